#pragma once
// The grade report's printout: an A4 document in Arabic, right to left
// (portrait up to 4 exams, landscape from 5), with the heading, the figure
// boxes, the band counts and one table row per student, its heading row
// repeated on every page and "n / N" at the foot of each page.

#include "Admin/Exam/GradeReport.h"
#include "Services/Pdf/PdfKit.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace degree_report_pdf {

struct Result {
    QByteArray pdf;      // the document; empty on failure
    QString error;       // why the document could not be built (fonts, logo)
    bool ok() const { return !pdf.isEmpty(); }
};

// The printout's recipe (pdfkit::buildAside): rows in the order to print; exams as the report covers them; today gives
// the printed date. The heading lines come from the printHeaderTitle and
// printHeaderSubtitle settings.
pdfkit::Recipe degreeReportRecipe(const QList<StudentExam>& exams, const QList<grade_report::StudentAggregate>& rows,
                                  double threshold, const QDate& today);
// The same made at once.
Result buildDegreeReportPdf(const QList<StudentExam>& exams, const QList<grade_report::StudentAggregate>& rows,
                            double threshold, const QDate& today);

// "تقرير_الدرجات" + class title + subject title (each when filtered and
// known) + the single exam's name or "<n>_امتحانات" + "yyyy-MM-dd_HHmm",
// joined by "_", unsafe characters and blanks folded into "_", ".pdf".
QString buildReportFileName(std::optional<int> classFilter, std::optional<int> subjectFilter,
                            const QList<StudentExam>& selected, const QDateTime& now);

} // namespace degree_report_pdf
