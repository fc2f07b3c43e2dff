/*
 * Turns the server's grid answer into a WeeklyBuzzReport and answers the questions the screen and
 * the printout ask of it. reportFromAnswer checks the answer step by step, reads the rows first
 * and then takes the header groups from the server or derives them from those rows. Columns and
 * days are matched by exact key text, and where rows disagree on a caption the first row decides.
 * The functions keep no state besides two constant lists, so a report can be queried in any order
 * once it is filled.
 */
#include "Admin/Ridedidi/Print/WeeklyBuzzReport.h"

#include "Services/FailureWords.h"

#include <QSet>

namespace weekly_buzz {

namespace weekly_buzz_read {

// The text form of row[key]; an empty text when missing or null.
QString textOrEmpty(const Json& row, std::string_view key)
{
    const Json* value = json::member(row, key);
    if (!value || value->is_null())
        return {};
    return json::textOf(*value);
}

BuzzCell cellFrom(const Json& row)
{
    BuzzCell cell;
    const Json* column = json::member(row, "column_en");
    // subject_en steps in only when column_en is missing or null; an empty column_en stays as the
    // key.
    cell.column = column && !column->is_null() ? json::textOf(*column) : textOrEmpty(row, "subject_en");
    cell.subjectAr = textOrEmpty(row, "subject_ar");
    cell.dayName = textOrEmpty(row, "day_en");
    cell.dayKey = textOrEmpty(row, "day_key");
    cell.activity = textOrEmpty(row, "activity");
    cell.teacherName = textOrEmpty(row, "teacher_name");
    return cell;
}

const QStringList& englishSkills()
{
    // This order is the print order of the English group, whatever order the rows come in.
    static const QStringList skills{QStringLiteral("Reading"), QStringLiteral("Grammar"), QStringLiteral("Vocabulary"),
                                    QStringLiteral("Writing")};
    return skills;
}

} // namespace weekly_buzz_read

QString buzzThemeName(BuzzTheme theme)
{
    return theme == BuzzTheme::blue ? QStringLiteral("BuzzTheme.blue") : QStringLiteral("BuzzTheme.purple");
}

const QList<PrintedDay>& printedDays()
{
    // A day's index is also its distance from the week's start in buildDayDates, so reordering the
    // list would shift the dates.
    static const QList<PrintedDay> days{{QStringLiteral("sunday"), QStringLiteral("Sunday")},
                                        {QStringLiteral("monday"), QStringLiteral("Monday")},
                                        {QStringLiteral("tuesday"), QStringLiteral("Tuesday")},
                                        {QStringLiteral("wednesday"), QStringLiteral("Wednesday")},
                                        {QStringLiteral("thursday"), QStringLiteral("Thursday")}};
    return days;
}

// The first pass notes the distinct columns and their Arabic names, the second builds the groups.
// Rows for Math, Writing, Reading and Math again give English with Reading and Writing, then Math.
QList<SubjectGroup> buildG5Groups(const QList<BuzzCell>& rows)
{
    QStringList order;
    QMap<QString, QString> arabic;
    for (const BuzzCell& row : rows) {
        if (arabic.contains(row.column))
            continue;
        order << row.column;
        arabic.insert(row.column, row.subjectAr);
    }

    QList<SubjectGroup> groups;
    const QStringList& skills = weekly_buzz_read::englishSkills();
    SubjectGroup english;
    english.title = QStringLiteral("English");
    for (const QString& skill : skills) {
        if (arabic.contains(skill)) {
            english.columns << skill;
            english.labels << arabic.value(skill);
        }
    }
    // Without any of the four skills no empty English header is made.
    if (!english.columns.isEmpty())
        groups << english;
    for (const QString& column : order) {
        // Already placed in the English group; a second group would print the column twice.
        if (skills.contains(column))
            continue;
        groups << SubjectGroup{column, arabic.value(column), {column}, {arabic.value(column)}};
    }
    return groups;
}

QString dayDateText(const QDate& date)
{
    return QString::number(date.day()) + QLatin1Char('/') + QString::number(date.month()) + QLatin1Char('/')
           + QString::number(date.year());
}

std::optional<BuzzDayDates> buildDayDates(const Json* weekStartDate)
{
    if (!weekStartDate || weekStartDate->is_null())
        return std::nullopt;
    const QString text = json::textOf(*weekStartDate).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Keeps what stands before the first blank, so "2025-09-28 00:00:00" becomes "2025-09-28".
    const QString head = text.section(QLatin1Char(' '), 0, 0);
    QDate start = QDate::fromString(head, Qt::ISODate);
    if (!start.isValid()) {
        // Second try for a head that does not read as a plain date: it is parsed as a date with a
        // time, and the time is dropped.
        const QDateTime moment = QDateTime::fromString(head, Qt::ISODate);
        if (!moment.isValid())
            return std::nullopt;
        start = moment.date();
    }
    // Calendar days, not hours: the dates stay right across a clock change.
    BuzzDayDates dates;
    const QList<PrintedDay>& days = printedDays();
    // A start of 2025-09-28 gives sunday "28/9/2025", tuesday "30/9/2025" and wednesday
    // "1/10/2025".
    for (int i = 0; i < days.size(); ++i)
        dates.insert(days[i].key, dayDateText(start.addDays(i)));
    return dates;
}

// The first check that fails ends the reading with a reason and no report, so a caller never gets
// a half-filled one.
ReadResult reportFromAnswer(const Json& answer, bool grouped)
{
    using weekly_buzz_read::textOrEmpty;
    if (!answer.is_object())
        return {std::nullopt, failure_words::unreadableText()};
    const Json* success = json::member(answer, "success");
    // Only a real boolean true passes; a number 1 or the text "true" counts as failure.
    if (!success || !success->is_boolean() || !success->get<bool>()) {
        const Json* message = json::member(answer, "message");
        const QString text = message && !message->is_null() ? json::textOf(*message) : QStringLiteral("تعذر جلب بيانات التقرير");
        return {std::nullopt, failure_words::userWords(std::nullopt, text)};
    }

    const Json* rowList = json::member(answer, "rows");
    if (!rowList || !rowList->is_array())
        return {std::nullopt, QStringLiteral("بيانات التقرير غير صالحة: \"rows\" ليست قائمة")};
    WeeklyBuzzReport report;
    for (const Json& row : *rowList) {
        // One malformed row rejects the whole answer instead of leaving a gap in the grid.
        if (!row.is_object())
            return {std::nullopt, QStringLiteral("بيانات التقرير غير صالحة: صف ليس كائناً")};
        report.rows << weekly_buzz_read::cellFrom(row);
    }
    // A missing or unreadable start date is no failure; the report just has no dates.
    report.dayDates = buildDayDates(json::member(answer, "week_start_date"));

    const Json* groupList = json::member(answer, "groups");
    // A missing, empty or non-list "groups" leads to groups derived from the rows, while a
    // malformed entry inside the list fails the answer.
    if (groupList && groupList->is_array() && !groupList->empty()) {
        for (const Json& item : *groupList) {
            const Json* columns = json::member(item, "columns");
            if (!item.is_object() || !columns || !columns->is_array())
                return {std::nullopt, QStringLiteral("بيانات التقرير غير صالحة: \"columns\" ليست قائمة")};
            SubjectGroup group;
            group.title = textOrEmpty(item, "title_en");
            group.titleAr = group.title;
            for (const Json& column : *columns)
                group.columns << json::textOf(column);
            // The column keys double as captions here, as no separate labels are read from the
            // answer.
            group.labels = group.columns;
            report.groups << group;
        }
    } else {
        report.groups = grouped ? buildG5Groups(report.rows) : WeeklyBuzzReport::flatGroupsFrom(report.rows);
    }

    const Json* isGrouped = json::member(answer, "is_grouped");
    const bool serverGrouped = isGrouped && isGrouped->is_boolean() && isGrouped->get<bool>();
    // Either the plan or the server can make the grid blue. The server's flag touches only the
    // colour; the derived groups above follow the grouped argument alone.
    report.theme = grouped || serverGrouped ? BuzzTheme::blue : BuzzTheme::purple;
    report.schoolName = textOrEmpty(answer, "school_name");
    report.title = textOrEmpty(answer, "title_en");
    report.periodLabel = textOrEmpty(answer, "period_label");
    return {report, {}};
}

QStringList orderedDayKeys(const WeeklyBuzzReport& report)
{
    QStringList keys;
    for (const BuzzCell& row : report.rows)
        if (!keys.contains(row.dayKey))
            keys << row.dayKey;
    return keys;
}

QString dayLabel(const WeeklyBuzzReport& report, const QString& dayKey)
{
    // The search stops at the first row with the key, so a blank dayName there gives the key even
    // if a later row has a name.
    for (const BuzzCell& row : report.rows)
        if (row.dayKey == dayKey)
            return row.dayName.isEmpty() ? dayKey : row.dayName;
    return dayKey;
}

QList<DayEntry> dayEntries(const WeeklyBuzzReport& report, const QString& dayKey)
{
    QList<DayEntry> entries;
    for (const SubjectGroup& group : report.groups) {
        for (int c = 0; c < group.columns.size(); ++c) {
            const QString& column = group.columns[c];
            QStringList lines;
            QString teacher;
            // Rows of other days are visited too, because the teacher may be named only there.
            for (const BuzzCell& row : report.rows) {
                if (row.column != column)
                    continue;
                if (teacher.isEmpty())
                    teacher = row.teacherName;
                // Blankness is judged on the trimmed text, but the activity is listed with its own
                // spacing.
                if (row.dayKey == dayKey && !row.activity.trimmed().isEmpty())
                    lines << row.activity;
            }
            const QString text = lines.join(QLatin1Char('\n'));
            if (text.trimmed().isEmpty())
                continue;
            // labels may be shorter than columns, hence the bounds check; a missing or empty label
            // gives way to the key.
            QString caption = c < group.labels.size() && !group.labels[c].isEmpty() ? group.labels[c] : column;
            // The group's size counts, not the number of entries: Reading is captioned "English -
            // " plus its label even when the other skills are blank that day.
            if (group.columns.size() >= 2)
                caption = group.title + QStringLiteral(" - ") + caption;
            entries << DayEntry{caption, text, teacher};
        }
    }
    return entries;
}

} // namespace weekly_buzz

QList<SubjectGroup> WeeklyBuzzReport::flatGroupsFrom(const QList<BuzzCell>& rows)
{
    QList<SubjectGroup> groups;
    // The set answers whether a column was met; the list keeps the order of first appearance.
    QSet<QString> seen;
    for (const BuzzCell& row : rows) {
        if (seen.contains(row.column))
            continue;
        seen.insert(row.column);
        groups << SubjectGroup{row.column, row.subjectAr, {row.column}, {row.subjectAr}};
    }
    return groups;
}

QString WeeklyBuzzReport::activityFor(const QString& column, const QString& dayKey) const
{
    // The first match wins even when blank, whereas dayEntries joins the activities of all
    // matching rows.
    for (const BuzzCell& row : rows)
        if (row.column == column && row.dayKey == dayKey)
            return row.activity;
    return {};
}

// An English group holding a single skill does not make the grid grouped.
bool WeeklyBuzzReport::isGrouped() const
{
    for (const SubjectGroup& group : groups)
        if (group.columns.size() >= 2)
            return true;
    return false;
}
