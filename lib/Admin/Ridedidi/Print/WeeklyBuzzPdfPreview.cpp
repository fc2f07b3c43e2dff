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
    Navigator* navigator = Navigator::of(context);
    if (!navigator) {
        attendance_ui::showSnack(context, QStringLiteral("لا يمكن فتح المعاينة"), false);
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

} // namespace weekly_buzz_preview

bool printReport(QWidget* context, const WeeklyBuzzReport& report, QString* failure)
{
    const QPointer<QWidget> screen(context);
    const Result result = build(report);
    if (!screen)
        return false;
    if (!result.ok() && failure) {
        *failure = result.error;
        return false;
    }
    if (!result.ok()) {
        attendance_ui::showSnack(screen, weekly_buzz_preview::failureText(result.error), false);
        return false;
    }
    return weekly_buzz_preview::pushPreview(screen, result.pdf, printFileName());
}

bool showReport(QWidget* context, const WeeklyBuzzReport& report)
{
    const QPointer<QWidget> screen(context);
    const Result result = build(report);
    if (!result.ok()) {
        if (screen)
            attendance_ui::showSnack(screen, weekly_buzz_preview::failureText(result.error), false);
        return false;
    }
    const QString fileName = showFileName(report.periodLabel);
    const SaveResult saved = saveToTemporaryFolder(result.pdf, fileName);
    if (!screen) {
        QFile::remove(saved.path);
        return false;
    }
    if (!saved.ok()) {
        attendance_ui::showSnack(screen, weekly_buzz_preview::failureText(saved.error), false);
        return false;
    }
    return weekly_buzz_preview::pushPreview(screen, result.pdf, fileName, saved.path);
}

} // namespace weekly_buzz_pdf
