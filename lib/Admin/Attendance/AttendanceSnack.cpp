/*
 * Puts result bars up through the shared message bar of the design code, under one bar name that
 * the two readers at the end use to find the bar again. A result's outcome travels twice, as the
 * fill colour for the user and as the bar's tag for snackIsSuccess(), so nothing has to compare
 * colours.
 */
#include "Admin/Attendance/AttendanceSnack.h"

#include "UI/Design/RoundedBox.h"

namespace attendance_snack {

const QString kBarName = QStringLiteral("attendanceSnack");

design::MessageBarLook look(bool success)
{
    return {kBarName, QStringLiteral("attendanceSnackText"),
            success ? attendance_ui::kSuccessColour : attendance_ui::kFailureColour, Qt::white, 4};
}

} // namespace attendance_snack

namespace attendance_ui {

void showSnack(QWidget* screen, const QString& text, bool success, Scheduler* scheduler)
{
    // showMessageBar() may give no bar; only a bar that exists is tagged.
    if (auto* bar = design::showMessageBar(screen, text, attendance_snack::look(success), kSnackDurationMs, scheduler))
        bar->setTag(success);
}

void showNotice(QWidget* screen, const QString& text)
{
    // No fill of its own: the standard message colours of the theme.
    design::showMessageBar(screen, text,
                           {attendance_snack::kBarName, QStringLiteral("attendanceSnackText"), QColor(), QColor(), 4},
                           kSnackDurationMs);
}

QString snackText(const QWidget* screen)
{
    auto* bar = design::shownMessageBar(screen, attendance_snack::kBarName);
    return bar ? bar->text() : QString();
}

bool snackIsSuccess(const QWidget* screen)
{
    auto* bar = design::shownMessageBar(screen, attendance_snack::kBarName);
    return bar && bar->tag().toBool();
}

} // namespace attendance_ui
