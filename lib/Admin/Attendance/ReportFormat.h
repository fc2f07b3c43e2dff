#pragma once
// What the attendance report tabs compute without any widget: the date texts
// and the default range, attendance rates (mean, rounding, colour), the
// colour and icon of an attendance type, the teacher list, the weekday name
// of a lesson date, and the reading of report answers.

#include "Admin/Attendance/Course.h"
#include "Services/Network/Json.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace attendance_report {

// A report covers the last 30 days of 86,400 seconds by default.
inline constexpr qint64 kDefaultRangeSeconds = 2592000;

// The range picker offers 1 January 2020 through 1 January 2100.
QDate firstPickableDate();
QDate lastPickableDate();

// Year without leading zeros, two-digit month and day: 2026-03-05.
QString fmtDate(QDate date);

struct DateRange {
    QDate start;
    QDate end;
};
// end: the day of now; start: the day of now less kDefaultRangeSeconds.
DateRange defaultRange(const QDateTime& now);

// Rate colours: green from 80, amber from 50, red below.
inline const QColor kRateHigh{0x2E, 0x7D, 0x32};
inline const QColor kRateMiddle{0xF9, 0xA8, 0x25};
inline const QColor kRateLow{0xC6, 0x28, 0x28};

// A rate as a number: anything but a JSON number (missing, null, text)
// counts as 0.
double rateOf(const Json& row, std::string_view key = "attendance_rate");
QColor rateColour(double rate);
// Nearest whole number, halves away from zero (78.5 → 79, -0.5 → -1).
qint64 roundHalfAway(double value);
// The rows' mean "attendance_rate" as a whole number; 0 without rows.
qint64 meanRate(const QList<Json>& rows);

// The colour and icon name of an attendance type text: present, absent,
// excused, anything else grey with a question mark.
QColor colourForAType(const QString& aType);
QString iconForAType(const QString& aType);

// A value as shown in a count or a rate text: its text form, or fallback
// when the key is missing or null.
QString shownValue(const Json& row, std::string_view key, const QString& fallback = QStringLiteral("0"));
// row[key] as text, empty when missing or null.
QString textOf(const Json& row, std::string_view key);

// Ascending order of character codes (Unicode code points).
bool codePointLess(const QString& left, const QString& right);

struct TeacherOption {
    QString id;
    QString name;
};
// One entry per teacher id in courses (empty ids skipped); the first course
// of a teacher names him (the id when that course has no name); sorted by name.
QList<TeacherOption> buildTeachers(const QList<Course>& courses);

// "الاثنين" … "الأحد" for an ISO date text; empty when it does not parse.
QString dayName(const QString& dateText);

struct RosterStudent {
    QString id;
    QString name;
};
// A course report's rows as a roster sorted by name; empty for a failure or
// an answer whose "data" is not a list.
QList<RosterStudent> readRoster(const Json& answer);

// The maps of a "done" answer's "data", or none when "data" is not a list.
std::optional<QList<Json>> dataRows(const Json& answer);
// A "done" answer's "summary": an empty map when missing or null, none when
// it is anything else but a map.
std::optional<Json> summaryOf(const Json& answer);

// Rows grouped by the text of key, groups and rows in order of appearance.
QList<QPair<QString, QList<Json>>> groupBy(const QList<Json>& rows, std::string_view key);
// How many rows have exactly aType as "a_type".
int countType(const QList<Json>& rows, const QString& aType);

// "isBehaviorBad" is the number 1 or the text "1".
bool isBadBehaviour(const Json& row);
// A teacher report row's details: time, participation note, bad behaviour,
// those that apply joined by " • ".
QString detailsOf(const Json& row);

} // namespace attendance_report
