#pragma once
// The login sessions of students or of teachers, page by page.

#include "Providers/PagedListProvider.h"

class Admin_Season_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Admin_Season_Provider(QObject* parent = nullptr);
    QString address(int page) const override;

    // Teachers' sessions when set, students' otherwise; kept by close. The
    // screen flips it, then reloads.
    bool showStaff() const { return m_showStaff; }
    void setShowStaff(bool showStaff) { m_showStaff = showStaff; }

private:
    bool m_showStaff = false;
};
