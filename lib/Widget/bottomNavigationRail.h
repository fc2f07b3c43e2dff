#pragma once
// The rail beside the main pages in windows 600 or more wide: the school
// logo in a circle over a rule of underscores, then seven destinations (the
// fourth is the contact page); only the selected destination shows its label.

#include "UI/ShellRules.h"

#include <QList>
#include <QWidget>

class Home_Provider;
class Languages;
class NavigationButton;

class bottomNavigationRail : public QWidget {
    Q_OBJECT
public:
    bottomNavigationRail(Home_Provider& provider, QWidget* parent = nullptr);

    void refresh(int index, const Languages& texts);
    NavigationButton* destination(int index) const;
    int selectedIndex() const;

    static constexpr int kWidth = 80;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Home_Provider& m_provider;
    QList<NavigationButton*> m_destinations;
};
