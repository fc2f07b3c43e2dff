/*
 * Turns rating levels and themes into fixed text names, cycles the themes over section positions,
 * and holds a report built once from moved-in values. The questions about teachers go through
 * distinctTeacherNames, which builds its list anew from the sections on each call, so their
 * answers cannot disagree.
 */
#include "Admin/Ridedidi/Print/StudentWeeklyReport.h"

namespace weekly_report {

QString ratingLevelName(RatingLevel level)
{
    switch (level) {
    case RatingLevel::excellent:
        return QStringLiteral("RatingLevel.excellent");
    case RatingLevel::good:
        return QStringLiteral("RatingLevel.good");
    case RatingLevel::needsSupport:
        return QStringLiteral("RatingLevel.needsSupport");
    // Breaks out to the shared return below, so a value outside the enum also reads as none.
    case RatingLevel::none:
        break;
    }
    return QStringLiteral("RatingLevel.none");
}

QString sectionThemeName(SectionTheme theme)
{
    switch (theme) {
    case SectionTheme::blue:
        break;
    case SectionTheme::green:
        return QStringLiteral("SectionTheme.green");
    case SectionTheme::orange:
        return QStringLiteral("SectionTheme.orange");
    }
    return QStringLiteral("SectionTheme.blue");
}

SectionTheme themeForSection(int index)
{
    // A negative position never comes from a list; it still lands on a theme.
    const int slot = ((index % 3) + 3) % 3;
    // Index 4 gives slot 1, green. Index -1 gives -1 % 3 = -1, then 2 once 3 is added, so orange.
    return slot == 0 ? SectionTheme::blue : slot == 1 ? SectionTheme::green : SectionTheme::orange;
}

} // namespace weekly_report

StudentWeeklyReport::StudentWeeklyReport(QString studentName, QString week, QString className, QString coordinatorName,
                                         QList<ReportSection> sections)
    : m_studentName(std::move(studentName))
    , m_week(std::move(week))
    , m_className(std::move(className))
    , m_coordinatorName(std::move(coordinatorName))
    , m_sections(std::move(sections))
{
}

QStringList StudentWeeklyReport::distinctTeacherNames() const
{
    QStringList names;
    for (const ReportSection& section : m_sections) {
        if (!section.teacherName)
            continue;
        // Trimmed before comparing, so names that differ only in outer spaces count as one
        // teacher; a difference in letter case still makes two.
        const QString name = section.teacherName->trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

std::optional<QString> StudentWeeklyReport::singleTeacherName() const
{
    const QStringList names = distinctTeacherNames();
    if (names.size() == 1)
        return names.first();
    return std::nullopt;
}

bool StudentWeeklyReport::hasMultipleTeachers() const
{
    return distinctTeacherNames().size() > 1;
}

bool StudentWeeklyReport::hasCoordinator() const
{
    return !m_coordinatorName.trimmed().isEmpty();
}
