#pragma once
// The schedules published as announcements, a page of the student-area hub
// without a title bar. Only a signed-in student, administrator or owner sees
// the list; anybody else reads the sign-in text.

#include "library/AdsListPage.h"

class AdsSchedule : public AdsListPage {
    Q_OBJECT
public:
    // flag: set by the hub; it changes nothing on the screen.
    explicit AdsSchedule(bool flag, QWidget* parent = nullptr);

    bool flag() const { return m_flag; }

private:
    bool m_flag = false;
};
