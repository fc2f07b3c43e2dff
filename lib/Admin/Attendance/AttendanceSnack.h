#pragma once
// The attendance screens tell results in a snack bar of their own (green for
// success, red for failure) rather than through the shared showMessage, and
// share one colour per attendance state across the sheet and the reports.

#include <QColor>
#include <QString>

class QWidget;
class Scheduler;

namespace attendance_ui {

// Snack bar backgrounds.
inline const QColor kSuccessColour{0x2E, 0x7D, 0x32};
inline const QColor kFailureColour{0xC6, 0x28, 0x28};

// Attendance state colours.
inline const QColor kPresentColour{0x2E, 0x7D, 0x32};
inline const QColor kAbsentColour{0xC6, 0x28, 0x28};
inline const QColor kExcusedColour{0x15, 0x65, 0xC0};
inline const QColor kUnmarkedColour{0x9E, 0x9E, 0x9E};

inline constexpr int kSnackDurationMs = 4000;

// Shows text in a bar along the bottom of screen for kSnackDurationMs; a new
// bar replaces the one shown. The bar is a child of screen named
// "attendanceSnack" with its text in the label "attendanceSnackText".
// scheduler times the bar (real time when null).
void showSnack(QWidget* screen, const QString& text, bool success, Scheduler* scheduler = nullptr);

// The same bar in the standard message colours, neither success nor
// failure: a change whose outcome is not known.
void showNotice(QWidget* screen, const QString& text);

// The text of the bar shown on screen now, or a null text.
QString snackText(const QWidget* screen);
// Whether the bar shown on screen now is a success bar (false without one).
bool snackIsSuccess(const QWidget* screen);

} // namespace attendance_ui
