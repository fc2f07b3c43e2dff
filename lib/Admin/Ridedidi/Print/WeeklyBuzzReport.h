#pragma once
// The weekly activity grid's records: one activity per column and day, the
// header groups the columns print under, the colour theme and the dates of
// the five school days. Filled from the server's grid report or with sample
// data for a template's preview; read by the grid screen and its printout.

#include "Services/Network/Json.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Grouped grids print blue, flat grids purple (the producer chooses).
enum class BuzzTheme { blue, purple };

// One activity of one column on one day. Empty texts stand for missing values.
struct BuzzCell {
    QString column;       // the column key: a subject, or a skill such as "Reading"
    QString subjectAr;    // the subject's Arabic name
    QString dayName;      // the day as the server spells it
    QString dayKey;       // "sunday" .. "thursday" for the printed days
    QString activity;     // may hold several lines ("\n")
    QString teacherName;  // who filled it
};

// A header group of adjacent columns.
struct SubjectGroup {
    QString title;        // printed over the group's columns in a grouped grid
    QString titleAr;      // carried along (and into slices), never printed
    QStringList columns;  // column keys in print order
    QStringList labels;   // on-screen captions parallel to columns; may be shorter
};

// Day key -> "d/m/yyyy" text.
using BuzzDayDates = QMap<QString, QString>;

struct WeeklyBuzzReport {
    QString schoolName;               // banner line; none when empty
    QString title;                    // the grid's title line
    QString periodLabel;              // after the title when not empty; part of the saved file's name
    QList<SubjectGroup> groups;       // in print order
    QList<BuzzCell> rows;             // in the server's order
    BuzzTheme theme = BuzzTheme::purple;
    std::optional<BuzzDayDates> dayDates;  // none: no dates printed

    // One group per distinct column of rows, in order of first appearance;
    // title the key, titleAr and the one label the first row's subjectAr.
    static QList<SubjectGroup> flatGroupsFrom(const QList<BuzzCell>& rows);

    // The activity of the first row with exactly this column and day key,
    // even when empty; an empty text when no row matches.
    QString activityFor(const QString& column, const QString& dayKey) const;

    // Some group (of the whole report) holds two or more columns.
    bool isGrouped() const;
};

namespace weekly_buzz {

// "BuzzTheme.blue" / "BuzzTheme.purple".
QString buzzThemeName(BuzzTheme theme);

// The five printed days, Sunday to Thursday: key and English name.
struct PrintedDay {
    QString key;
    QString name;
};
const QList<PrintedDay>& printedDays();

// Groups of a grouped grid when the server sends none: an "English" group of
// those of Reading, Grammar, Vocabulary and Writing that occur (in that
// order), then one single-column group per other column in order of first
// appearance, labelled with its first row's subjectAr.
QList<SubjectGroup> buildG5Groups(const QList<BuzzCell>& rows);

// The dates of Sunday..Thursday from a "week_start_date" value (a date, or a
// date and a time after a blank): the given day is Sunday whatever its
// weekday, the next four calendar days follow. None for null, blank or
// unparsable values.
std::optional<BuzzDayDates> buildDayDates(const Json* weekStartDate);

// "d/m/yyyy" without leading zeros.
QString dayDateText(const QDate& date);

// The grid report answer turned into a record. grouped: the plan's template
// is "buzz_grouped". On failure error holds the reason (the server's
// "message" when "success" is not true) and the result is empty.
struct ReadResult {
    std::optional<WeeklyBuzzReport> report;
    QString error;
};
ReadResult reportFromAnswer(const Json& answer, bool grouped);

// The distinct day keys of the rows in order of first appearance.
QStringList orderedDayKeys(const WeeklyBuzzReport& report);
// The dayName of the first row with the key when not empty, else the key.
QString dayLabel(const WeeklyBuzzReport& report, const QString& dayKey);

// One line of a day as the screen lists it.
struct DayEntry {
    QString caption;
    QString text;     // the day's non-blank activities of the column, one per line
    QString teacher;  // first non-empty teacher of the column on any day
};
// The entries of one day, group after group and column after column;
// columns without text are left out.
QList<DayEntry> dayEntries(const WeeklyBuzzReport& report, const QString& dayKey);

} // namespace weekly_buzz
