/*
 * Turns report answers and course lists into plain values for display, without keeping state
 * between calls. Rows are read through a few lookups: shownValue replaces a missing or null field
 * with a fallback, textOf builds on it, and rateOf does the same for numbers. dataRows and
 * summaryOf check an answer's shape first, and readRoster, groupBy and countType work on the
 * resulting rows. A bad field therefore ends as a default instead of an error, while a badly
 * shaped answer is reported as no value or, for a roster, as an empty list.
 */
#include "Admin/Attendance/ReportFormat.h"

#include "Admin/Attendance/ApiService.h"
#include "Admin/Attendance/AttendanceSnack.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace attendance_report {

namespace report_format {

// These texts are compared exactly with the type text, so a stray space or another spelling falls
// to the unmarked colour and icon.
const QString kPresent = QStringLiteral("حضور");
const QString kAbsent = QStringLiteral("غياب");
const QString kExcused = QStringLiteral("مجاز");

} // namespace report_format

QDate firstPickableDate()
{
    return QDate(2020, 1, 1);
}

QDate lastPickableDate()
{
    return QDate(2100, 1, 1);
}

QString fmtDate(QDate date)
{
    // Plain %1 markers, unlike %L1, write Latin digits whatever the locale. An invalid date gives
    // "0-00-00".
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

DateRange defaultRange(const QDateTime& now)
{
    const QDateTime end = now.toLocalTime();
    // Subtracts elapsed seconds, not calendar days: 31 March 10:00 gives 1 March to 31 March. If
    // the clocks went forward in between, 00:30 lands on 23:30, one day earlier.
    return {end.addSecs(-kDefaultRangeSeconds).date(), end.date()};
}

double rateOf(const Json& row, std::string_view key)
{
    const Json* value = json::member(row, key);
    return value && value->is_number() ? value->get<double>() : 0.0;
}

// Compares the unrounded rate: 79.6 is amber here although roundHalfAway makes it 80. NaN fails
// both tests and gets the low colour.
QColor rateColour(double rate)
{
    if (rate >= 80)
        return kRateHigh;
    if (rate >= 50)
        return kRateMiddle;
    return kRateLow;
}

qint64 roundHalfAway(double value)
{
    // std::llround rounds halves away from zero, whatever the rounding mode.
    return std::isfinite(value) ? std::llround(value) : 0;
}

// A row without a numeric rate still counts in the divisor: 80 and 77 give 78.5 and so 79, but 80
// and a missing rate give 40.
qint64 meanRate(const QList<Json>& rows)
{
    if (rows.isEmpty())
        return 0;
    double sum = 0;
    for (const Json& row : rows)
        sum += rateOf(row);
    return roundHalfAway(sum / double(rows.size()));
}

QColor colourForAType(const QString& aType)
{
    using namespace report_format;
    if (aType == kPresent)
        return attendance_ui::kPresentColour;
    if (aType == kAbsent)
        return attendance_ui::kAbsentColour;
    if (aType == kExcused)
        return attendance_ui::kExcusedColour;
    return attendance_ui::kUnmarkedColour;
}

// Tests the same three texts as colourForAType; a new type has to be added to both to keep colour
// and icon together.
QString iconForAType(const QString& aType)
{
    using namespace report_format;
    if (aType == kPresent)
        return QStringLiteral("check_circle");
    if (aType == kAbsent)
        return QStringLiteral("cancel");
    if (aType == kExcused)
        return QStringLiteral("assignment_turned_in");
    return QStringLiteral("help");
}

QString shownValue(const Json& row, std::string_view key, const QString& fallback)
{
    const Json* value = json::member(row, key);
    // Only a missing or null value takes the fallback; a number 0 or an empty text is passed on as
    // it is.
    if (!value || value->is_null())
        return fallback;
    return json::textOf(*value);
}

QString textOf(const Json& row, std::string_view key)
{
    return shownValue(row, key, QString());
}

// A plain comparison would put U+10000, stored as a surrogate pair starting with D800, before
// U+FFFD; comparing code points puts it after. A text that is a prefix of another sorts first.
bool codePointLess(const QString& left, const QString& right)
{
    // UTF-16 order differs from code point order only around surrogates.
    const QList<uint> a = left.toUcs4();
    const QList<uint> b = right.toUcs4();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

QList<TeacherOption> buildTeachers(const QList<Course>& courses)
{
    QList<TeacherOption> teachers;
    for (const Course& course : courses) {
        if (course.teacherId.isEmpty())
            continue;
        const bool known = std::any_of(teachers.cbegin(), teachers.cend(),
                                       [&course](const TeacherOption& option) { return option.id == course.teacherId; });
        // The first course decides the name for good: if it has none, the id stays as the name
        // even when a later course carries one.
        if (!known)
            teachers.append({course.teacherId, course.teacherFullName.value_or(course.teacherId)});
    }
    // Stable, so teachers with equal names stay in the order of their courses.
    std::stable_sort(teachers.begin(), teachers.end(),
                     [](const TeacherOption& a, const TeacherOption& b) { return codePointLess(a.name, b.name); });
    return teachers;
}

QString dayName(const QString& dateText)
{
    // Monday comes first to match QDate::dayOfWeek, which runs from 1 to 7: 2026-03-05 is a
    // Thursday, day 4, index 3.
    static const QStringList names{QStringLiteral("الاثنين"), QStringLiteral("الثلاثاء"), QStringLiteral("الأربعاء"),
                                   QStringLiteral("الخميس"),  QStringLiteral("الجمعة"),   QStringLiteral("السبت"),
                                   QStringLiteral("الأحد")};
    QDate date = QDate::fromString(dateText, Qt::ISODate);
    // A text refused as a date gets a second try as a date with time. The day is taken as written,
    // without conversion to local time.
    if (!date.isValid())
        date = QDateTime::fromString(dateText, Qt::ISODate).date();
    return date.isValid() ? names.at(date.dayOfWeek() - 1) : QString();
}

std::optional<QList<Json>> dataRows(const Json& answer)
{
    const Json* data = json::member(answer, "data");
    if (!data || !data->is_array())
        return std::nullopt;
    QList<Json> rows;
    for (const Json& row : *data) {
        // Entries that are not rows are dropped silently, so the list can be shorter than "data".
        if (json::isRow(row))
            rows.append(row);
    }
    return rows;
}

std::optional<Json> summaryOf(const Json& answer)
{
    const Json* summary = json::member(answer, "summary");
    if (!summary || summary->is_null())
        return Json::object();
    if (!summary->is_object())
        return std::nullopt;
    return *summary;
}

QList<RosterStudent> readRoster(const Json& answer)
{
    QList<RosterStudent> roster;
    if (!attendance::isDone(answer))
        return roster;
    // value_or returns the list by value, which keeps it alive for the whole loop. A row without
    // an id gets the text "null", and one without a name gets an empty name, which sorts to the
    // top.
    for (const Json& row : dataRows(answer).value_or(QList<Json>()))
        roster.append({shownValue(row, "stud_id", QStringLiteral("null")), textOf(row, "stud_name")});
    std::stable_sort(roster.begin(), roster.end(),
                     [](const RosterStudent& a, const RosterStudent& b) { return codePointLess(a.name, b.name); });
    return roster;
}

// Keys A, B, A give two groups: A with the first and third rows, then B with the second. Rows
// whose key is missing or null share the group "null" with rows holding that very text.
QList<QPair<QString, QList<Json>>> groupBy(const QList<Json>& rows, std::string_view key)
{
    QList<QPair<QString, QList<Json>>> groups;
    for (const Json& row : rows) {
        const QString value = shownValue(row, key, QStringLiteral("null"));
        auto group = std::find_if(groups.begin(), groups.end(), [&value](const auto& entry) { return entry.first == value; });
        if (group == groups.end())
            groups.append({value, {row}});
        else
            group->second.append(row);
    }
    return groups;
}

int countType(const QList<Json>& rows, const QString& aType)
{
    return int(std::count_if(rows.cbegin(), rows.cend(),
                             [&aType](const Json& row) { return shownValue(row, "a_type", QStringLiteral("null")) == aType; }));
}

bool isBadBehaviour(const Json& row)
{
    const Json* value = json::member(row, "isBehaviorBad");
    if (!value)
        return false;
    // A JSON true is neither a number nor a string, so it gives false.
    if (value->is_number())
        return value->get<double>() == 1.0;
    return value->is_string() && value->get<std::string>() == "1";
}

// A row with the time 08:30, no participation and the behaviour flag 1 gives two parts; empty ones
// leave no stray separator.
QString detailsOf(const Json& row)
{
    QStringList details;
    const QString time = textOf(row, "time");
    if (!time.isEmpty())
        details.append(time);
    const QString participation = textOf(row, "participation");
    if (!participation.isEmpty())
        details.append(QStringLiteral("مشاركة: ") + participation);
    if (isBadBehaviour(row))
        details.append(QStringLiteral("سلوك سيئ"));
    return details.join(QStringLiteral(" • "));
}

} // namespace attendance_report
