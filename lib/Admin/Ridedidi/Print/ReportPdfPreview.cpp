// Handing the evaluation report to the print preview.

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/Print/PrintoutTexts.h"
#include "Admin/Ridedidi/Print/ReportPdf.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/Navigator.h"
#include "Widget/Admin/ShowPDF.h"

#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QWidget>

namespace report_pdf {

namespace report_preview {

// The preview over context, unless context has gone or is no longer shown.
// A written file (savedPath) goes with the preview, or at once when none opens.
bool pushPreview(QWidget* context, const QByteArray& pdf, const QString& fileName, const QString& savedPath = {})
{
    Navigator* navigator = context && context->isVisible() ? Navigator::of(context) : nullptr;
    if (!navigator) {
        QFile::remove(savedPath);
        return false;
    }
    ShowPDF::pushPrintout(*navigator, pdf, fileName, savedPath);
    return true;
}

void tellFailure(QWidget* context, const QString& error)
{
    qWarning().noquote() << "weekly report printout failed:" << error;
    if (context)
        attendance_ui::showSnack(context, printout_texts::failureText(error), false);
}

} // namespace report_preview

bool printReport(QWidget* context, const StudentWeeklyReport& report, QString* failure)
{
    const QPointer<QWidget> screen(context);
    const Result result = build(report);
    if (!result.ok()) {
        if (failure)
            *failure = result.error;
        else
            report_preview::tellFailure(screen, result.error);
        return false;
    }
    const QDate today = services().clock().now().toLocalTime().date();
    return report_preview::pushPreview(screen, result.pdf, printFileName(report, today));
}

bool showReport(QWidget* context, const StudentWeeklyReport& report)
{
    const QPointer<QWidget> screen(context);
    const Result result = build(report);
    if (!result.ok()) {
        report_preview::tellFailure(screen, result.error);
        return false;
    }
    const QString fileName = showFileName(report.studentName());
    const SavedFile saved = pdfkit::savePrintout(result.pdf, fileName);
    if (!saved.ok()) {
        report_preview::tellFailure(screen, saved.error);
        return false;
    }
    return report_preview::pushPreview(screen, result.pdf, fileName, saved.path);
}

} // namespace report_pdf
