#pragma once
// The about page: who made and who manages the application, the manager's
// handles and contact buttons, and a closing credit block with the year.
// Every name, handle and link comes from the settings.

#include "UI/Design/PageFrame.h"

class QLabel;

class About_App : public PageFrame {
    Q_OBJECT
public:
    explicit About_App(QWidget* parent = nullptr);

    // "©" and the clock's current year, as the page draws it now.
    static QString copyrightText();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    QLabel* m_programmingBy = nullptr;
    QLabel* m_managedBy = nullptr;
};
