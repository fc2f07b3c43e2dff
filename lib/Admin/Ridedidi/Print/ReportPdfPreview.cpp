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
    // A hidden context counts like a missing one, so a PDF finished after the user left the page
    // does not open a preview over another page.
    Navigator* navigator = context && context->isVisible() ? Navigator::of(context) : nullptr;
    if (!navigator) {
        // Only showReport passes a path, so a printReport call has no file to delete here.
        QFile::remove(savedPath);
        return false;
    }
    ShowPDF::pushPrintout(*navigator, pdf, fileName, savedPath);
    return true;
}

QString errorOf(const pdfkit::PdfResult& result)
{
    // A failed result without a message gets a fixed text, because both callers read an empty
    // string as success.
    return result.ok() ? QString() : result.error.isEmpty() ? QStringLiteral("Failed to write the report") : result.error;
}

void tellFailure(QWidget* context, const QString& error)
{
    // Logged before the widget test, so a failure with no context left still leaves a trace.
    qWarning().noquote() << "weekly report printout failed:" << error;
    if (context)
        attendance_ui::showSnack(context, printout_texts::failureText(error), false);
}

} // namespace report_preview

bool printReport(QWidget* context, const StudentWeeklyReport& report, pdfkit::Shown done, QWidget* pressed)
{
    // The date is taken when printing is asked for, in local time, so a build that ends after
    // midnight keeps the day it began on.
    const QDate today = services().clock().now().toLocalTime().date();
    const QString fileName = printFileName(report, today);
    return ShowPDF::buildFor(context, recipe(report), [context, fileName, done](const pdfkit::PdfResult& result) {
        // With a done callback the caller gets the error and no snack appears; the snack is the
        // fallback when there is no callback.
        if (const QString error = report_preview::errorOf(result); !error.isEmpty()) {
            if (done)
                done(false, error);
            else
                report_preview::tellFailure(context, error);
            return;
        }
        // A false pushed with an empty error tells done that the PDF was built but no preview
        // could open.
        const bool pushed = report_preview::pushPreview(context, result.pdf, fileName);
        if (done)
            done(pushed, {});
    }, pressed);
}

// Unlike printReport, this writes the PDF to a file before the preview opens, and shows the
// failure snack even when done is given.
bool showReport(QWidget* context, const StudentWeeklyReport& report, pdfkit::Shown done)
{
    const QString fileName = showFileName(report.studentName());
    return ShowPDF::buildFor(context, recipe(report), [context, fileName, done](const pdfkit::PdfResult& result) {
        QString failure = report_preview::errorOf(result);
        SavedFile saved;
        if (failure.isEmpty()) {
            // Build and save failures end up in the same string, so the steps below need one test
            // only.
            saved = pdfkit::savePrintout(result.pdf, fileName);
            failure = saved.error;
        }
        if (!failure.isEmpty())
            report_preview::tellFailure(context, failure);
        // The short circuit keeps the preview closed after a failure.
        const bool pushed = failure.isEmpty() && report_preview::pushPreview(context, result.pdf, fileName, saved.path);
        if (done)
            done(pushed, failure);
    });
}

} // namespace report_pdf
