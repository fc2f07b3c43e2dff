#pragma once
// The bar below the main pages in narrow windows: seven items, the fourth an
// invisible place under the docked contact button (still active); tapping an
// item selects its page through Home_Provider.onItemTapped.

#include "UI/ShellRules.h"

#include <QList>
#include <QWidget>

class Home_Provider;
class Languages;
class NavigationButton;

class bottomNavigationBar : public QWidget {
    Q_OBJECT
public:
    bottomNavigationBar(Home_Provider& provider, QWidget* parent = nullptr);

    // The item at index selected, labels in the given language.
    void refresh(int index, const Languages& texts);
    NavigationButton* item(int index) const;
    int selectedIndex() const;

    static constexpr int kHeight = 64;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Home_Provider& m_provider;
    QList<NavigationButton*> m_items;
};
