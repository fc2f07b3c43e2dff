#pragma once
// What the app bar's account button opens until the account page is built:
// the sign-in screen for a guest; for a signed-in account its name, the
// stored students, a further sign-in (students, up to three) and the
// log-out.

#include "UI/Design/PageFrame.h"

class SessionEntryPage : public PageFrame {
    Q_OBJECT
public:
    explicit SessionEntryPage(QWidget* parent = nullptr);

    // The page for the account button: Login for a guest, this page otherwise.
    static QWidget* create();

private:
    void addStudent();
    void logOut();
};
