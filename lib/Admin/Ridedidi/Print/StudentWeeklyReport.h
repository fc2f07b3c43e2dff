#pragma once
// A student's weekly evaluation report as it prints: the heading values and
// one block per template section, each rating its criteria. Filled from the
// server's printable report or with sample data for a template preview;
// never changed once built.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// In this order (the index is the printed column: 0, 1, 2; none prints no mark).
enum class RatingLevel { excellent, good, needsSupport, none };
// In this order; section i takes the theme of index i % 3.
enum class SectionTheme { blue, green, orange };

namespace weekly_report {

// "RatingLevel." + the value's name.
QString ratingLevelName(RatingLevel level);
// "SectionTheme." + the value's name.
QString sectionThemeName(SectionTheme theme);
// The theme of section number index (from 0): blue, green, orange, blue, ...
SectionTheme themeForSection(int index);

} // namespace weekly_report

struct ReportCriterion {
    QString label;                          // the criterion's English label
    RatingLevel level = RatingLevel::none;

    bool operator==(const ReportCriterion&) const = default;
};

struct ReportSection {
    QString title;                          // the section's English name, never null
    QList<ReportCriterion> criteria;
    std::optional<QString> comment;         // the teacher's comment on the section
    SectionTheme theme = SectionTheme::blue;
    std::optional<QString> teacherName;     // the teacher who owns the section

    bool operator==(const ReportSection&) const = default;
};

class StudentWeeklyReport {
public:
    StudentWeeklyReport() = default;
    StudentWeeklyReport(QString studentName, QString week, QString className, QString coordinatorName,
                        QList<ReportSection> sections);

    const QString& studentName() const { return m_studentName; }
    const QString& week() const { return m_week; }
    const QString& className() const { return m_className; }
    const QString& coordinatorName() const { return m_coordinatorName; }  // may be empty
    const QList<ReportSection>& sections() const { return m_sections; }

    // The sections' teacher names, trimmed, without null or blank ones, each
    // once, in order of first appearance.
    QStringList distinctTeacherNames() const;
    // The only distinct teacher name; none for no teacher or two and more.
    std::optional<QString> singleTeacherName() const;
    bool hasMultipleTeachers() const;
    // The coordinator's name is not blank.
    bool hasCoordinator() const;

    bool operator==(const StudentWeeklyReport&) const = default;

private:
    QString m_studentName;
    QString m_week;
    QString m_className;
    QString m_coordinatorName;
    QList<ReportSection> m_sections;
};
