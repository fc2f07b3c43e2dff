#pragma once
// One item of the navigation bar or rail: an icon (another one when
// selected) with its label under it.

#include "UI/ShellRules.h"

#include <QAbstractButton>

class NavigationButton : public QAbstractButton {
    Q_OBJECT
public:
    NavigationButton(int index, QWidget* parent = nullptr);

    int index() const { return m_index; }
    void setItem(const shell::NavItem& item);
    const shell::NavItem& item() const { return m_item; }
    // Rail destinations show the label only while selected.
    void setLabelOnlyWhenSelected(bool only);
    // On the bottom bar's white ground the light scheme's colours stay
    // readable in either theme.
    void setOnWhite(bool onWhite) { m_onWhite = onWhite; }
    bool isLabelShown() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_index;
    shell::NavItem m_item;
    bool m_labelOnlyWhenSelected = false;
    bool m_onWhite = false;
};
