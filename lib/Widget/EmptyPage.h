#pragma once
// The page shown where a screen of another area is not plugged in yet: the
// shared empty state, in a page frame (back button and the page's title in the
// interface's language) when it was pushed.

#include "UI/Design/PageFrame.h"

#include <QString>

class Languages;
class StateView;

class EmptyPage : public PageFrame {
    Q_OBJECT
public:
    // pageName is the screen's name ("Notifications", "Admin_Page"); the
    // title shown is its keyed text.
    EmptyPage(const QString& pageName, bool withBar, QWidget* parent = nullptr);
    QString pageName() const { return m_pageName; }
    StateView* stateView() const { return m_state; }

    // The title shown for a screen's name, in the given texts' language.
    static QString titleFor(const QString& pageName, const Languages& texts);

protected:
    void changeEvent(QEvent* event) override;

private:
    QString m_pageName;
    StateView* m_state = nullptr;
};
