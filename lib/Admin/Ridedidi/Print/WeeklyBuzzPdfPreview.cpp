// The grid printout handed to the print preview from a screen.

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/Print/PrintoutTexts.h"
#include "Admin/Ridedidi/Print/WeeklyBuzzPdf.h"
#include "UI/Navigator.h"
#include "Widget/Admin/ShowPDF.h"

#include <QFile>
#include <QPointer>
#include <QWidget>

namespace weekly_buzz_pdf {

namespace weekly_buzz_preview {

// The preview over context's navigator; a written file (savedPath) goes with it.
bool pushPreview(QWidget* context, const QByteArray& pdf, const QString& fileName, const QString& savedPath = {})
{
    // Left for another page while the grid was built: nothing shows.
    if (!context->isVisible()) {
        // showReport has written the file before it gets here, and no preview will take it over,
        // so it is deleted.
        QFile::remove(savedPath);
        return false;
    }
    Navigator* navigator = Navigator::of(context);
    if (!navigator) {
        attendance_ui::showSnack(context, QStringLiteral("لا يمكن فتح المعاينة"), false);
        // As above, a saved file without a preview is not kept; the user is told, because the page
        // is still in view.
        QFile::remove(savedPath);
        return false;
    }
    ShowPDF::pushPrintout(*navigator, pdf, fileName, savedPath);
    return true;
}

QString failureText(const QString& error)
{
    return printout_texts::failureText(error);
}

QString errorOf(const pdfkit::PdfResult& result)
{
    // A failed result without words of its own still gets a text, since both callers take an empty
    // error to mean success.
    return result.ok() ? QString() : result.error.isEmpty() ? QStringLiteral("تعذر إنشاء المستند") : result.error;
}

} // namespace weekly_buzz_preview

bool printReport(QWidget* context, const WeeklyBuzzReport& report, pdfkit::Shown done, QWidget* pressed)
{
    return ShowPDF::buildFor(context, recipe(report), [context, done](const pdfkit::PdfResult& result) {
        if (const QString error = weekly_buzz_preview::errorOf(result); !error.isEmpty()) {
            if (done)
                done(false, error);
            else
                attendance_ui::showSnack(context, weekly_buzz_preview::failureText(error), false);
            return;
        }
        // The push can fail after a good build, so done may receive false together with an empty
        // error.
        const bool pushed = weekly_buzz_preview::pushPreview(context, result.pdf, printFileName());
        if (done)
            done(pushed, {});
    }, pressed);
}

bool showReport(QWidget* context, const WeeklyBuzzReport& report, pdfkit::Shown done)
{
    // Worked out once, so the saved file and the preview carry the same name.
    const QString fileName = showFileName(report.periodLabel);
    return ShowPDF::buildFor(context, recipe(report), [context, fileName, done](const pdfkit::PdfResult& result) {
        QString failure = weekly_buzz_preview::errorOf(result);
        SaveResult saved;
        if (result.ok()) {
            saved = saveToTemporaryFolder(result.pdf, fileName);
            // Empty after a successful save, which lets the checks below cover building and saving
            // alike.
            failure = saved.error;
        }
        // Unlike in printReport, the message shows even when done is given.
        if (!failure.isEmpty())
            attendance_ui::showSnack(context, weekly_buzz_preview::failureText(failure), false);
        // The && keeps pushPreview from running after a failure; otherwise saved.path goes along,
        // for the preview or for removal.
        const bool pushed = failure.isEmpty() && weekly_buzz_preview::pushPreview(context, result.pdf, fileName, saved.path);
        if (done)
            done(pushed, failure);
    });
}

} // namespace weekly_buzz_pdf
