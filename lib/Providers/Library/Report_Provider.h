#pragma once
// The weekly reports, "API/student_report.php": the signed-in student's
// ("&xs=") or, for an administrator or the owner, every student's.

#include "Providers/Library/StudentPdfListProvider.h"

class Report_Provider : public StudentPdfListProvider {
    Q_OBJECT
public:
    explicit Report_Provider(QObject* parent = nullptr);

    void getData() { load(); }
};
