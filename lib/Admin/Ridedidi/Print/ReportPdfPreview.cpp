// Handing the evaluation report to the print preview.

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/Print/PrintoutTexts.h"
#include "Admin/Ridedidi/Print/ReportPdf.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/Navigator.h"
#include "UI/SlideRightRoute.h"
#include "Widget/Admin/ShowPDF.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

namespace report_pdf {

namespace report_preview {

// The preview over context, unless context has gone or is no longer shown.
bool pushPreview(QWidget* context, const QByteArray& pdf, const QString& fileName)
{
    if (!context || !context->isVisible())
        return false;
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        return false;
    navigator->push(SlideRightRoute([pdf, fileName]() -> QWidget* { return new ShowPDF(pdf, fileName); },
                                    QStringLiteral("ShowPDF")));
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
    const SavedFile saved = saveInFolder(result.pdf, fileName);
    if (!saved.ok()) {
        report_preview::tellFailure(screen, saved.error);
        return false;
    }
    return report_preview::pushPreview(screen, result.pdf, fileName);
}

} // namespace report_pdf
