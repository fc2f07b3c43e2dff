#pragma once
// The grade files, "API/Degree_show_pdf.php": the signed-in student's
// ("&id=") or, for an administrator or the owner, every student's.

#include "Providers/Library/StudentPdfListProvider.h"

class Degree_Provider : public StudentPdfListProvider {
    Q_OBJECT
public:
    explicit Degree_Provider(QObject* parent = nullptr);

    void getData_pdf() { load(); }
};
