/*
 * Builds sample reports from section drafts, so a template can be shown without a student or real
 * entries. buildRatingPreview turns each section into a block of unrated criteria, and
 * buildBuzzPreview turns it into a group of columns with dates from buildPlaceholderDayDates. Both
 * take labels from fieldLabel and put sample texts where names, criteria or sections are missing.
 */
#include "Admin/Ridedidi/Template/TemplatePreviewBuilder.h"

#include "Admin/Ridedidi/Template/PlanTemplate.h"

#include <QRegularExpression>
#include <QStringList>

namespace template_preview {

const QString kSampleTitle = QStringLiteral("معاينة القالب");

QString orSample(const QString& templateName)
{
    const QString name = templateName.trimmed();
    return name.isEmpty() ? kSampleTitle : name;
}

QString withoutBlanks(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Works on a copy, because remove changes the string in place.
    return QString(text).remove(blanks);
}

} // namespace template_preview

// A blank label falls back to the key, which is returned untrimmed.
QString TemplatePreviewBuilder::fieldLabel(const FieldDraft& field)
{
    const QString label = field.labelEn.trimmed();
    return label.isEmpty() ? field.fieldKey : label;
}

StudentWeeklyReport TemplatePreviewBuilder::buildRatingPreview(const QString& templateName,
                                                               const QList<SectionDraft>& sections)
{
    QList<ReportSection> printed;
    for (int i = 0; i < sections.size(); ++i) {
        const SectionDraft& section = sections.at(i);
        ReportSection block;
        const QString title = section.nameEn.trimmed();
        // The number is the position among all sections, so an unnamed section after two named
        // ones gets 3.
        block.title = title.isEmpty() ? QStringLiteral("قسم ") + QString::number(i + 1) : title;
        block.theme = weekly_report::themeForSection(i);
        for (const FieldDraft& field : section.fields)
            block.criteria.append({fieldLabel(field), RatingLevel::none});
        // A section without fields gets one sample criterion, so its block is not printed empty.
        if (section.fields.isEmpty())
            block.criteria.append({QStringLiteral("معيار تجريبي"), RatingLevel::none});
        printed.append(block);
    }
    return StudentWeeklyReport(QStringLiteral("اسم الطالب (معاينة)"), QStringLiteral("الأسبوع 1"),
                               template_preview::orSample(templateName), QString(), printed);
}

WeeklyBuzzReport TemplatePreviewBuilder::buildBuzzPreview(bool grouped, const QString& templateName,
                                                          const QList<SectionDraft>& sections,
                                                          std::optional<QDate> weekStartDate)
{
    WeeklyBuzzReport report;
    for (const SectionDraft& section : sections) {
        const QString trimmedName = section.nameEn.trimmed();
        const QString groupName = trimmedName.isEmpty() ? QStringLiteral("مجموعة") : trimmedName;
        QStringList dayFree;
        for (const FieldDraft& field : section.fields) {
            const QString label = fieldLabel(field);
            // Either text can mark a field as a weekday, so a field keyed "sunday" is left out
            // whatever its label says. Days are not columns of this grid; their dates are added
            // separately below.
            if (!isWeekdayLabel(label) && !isWeekdayLabel(field.fieldKey))
                dayFree.append(label.trimmed());
        }
        // A section holding one field named as itself is one column, not a heading over it.
        const bool repeatsName = dayFree.size() == 1 && dayFree.first().toLower() == groupName.toLower();
        // With fields Reading, Grammar and Sunday, a grouped "English" gets the columns Reading
        // and Grammar, and a flat one gets the single column English. A grouped section left with
        // no fields after the weekday filter also falls back to its own name.
        const QStringList columns =
            grouped && !dayFree.isEmpty() && !repeatsName ? dayFree : QStringList{groupName};
        report.groups.append({groupName, groupName, columns, columns});
    }
    // Reached only when there are no sections, since each section adds a group.
    if (report.groups.isEmpty()) {
        const QString sample = QStringLiteral("مادة تجريبية");
        report.groups.append({sample, sample, {sample}, {sample}});
    }
    report.title = template_preview::orSample(templateName);
    report.periodLabel = QStringLiteral("معاينة — بدون بيانات فعلية");
    report.theme = grouped ? BuzzTheme::blue : BuzzTheme::purple;
    report.dayDates = buildPlaceholderDayDates(weekStartDate);
    return report;
}

bool TemplatePreviewBuilder::isWeekdayLabel(const QString& text)
{
    // Built once, on the first call. Names must be entered in lower case and without blanks,
    // because the text is brought to that form before the comparison.
    static const QStringList names = [] {
        QStringList out;
        for (const char* name : {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"})
            out.append(QString::fromLatin1(name));
        // Spellings with and without hamza are separate entries, as the comparison does not fold
        // them.
        out << QStringLiteral("الأحد") << QStringLiteral("الاحد") << QStringLiteral("الاثنين")
            << QStringLiteral("الإثنين") << QStringLiteral("الثلاثاء") << QStringLiteral("الأربعاء")
            << QStringLiteral("الاربعاء") << QStringLiteral("الخميس") << QStringLiteral("الجمعة")
            << QStringLiteral("السبت");
        return out;
    }();
    const QString key = template_preview::withoutBlanks(text.trimmed().toLower());
    // The whole text must be a day name: "Sun day" matches, "Sunday work" does not.
    return !key.isEmpty() && names.contains(key);
}

// A given start date is used as it is, even if it is not a Sunday. Otherwise a Wednesday (3) goes
// back three days, and a Sunday (7 % 7 = 0) stays on itself.
BuzzDayDates TemplatePreviewBuilder::buildPlaceholderDayDates(std::optional<QDate> weekStartDate, const QDate& today)
{
    // Monday = 1 .. Sunday = 7: back to the latest Sunday.
    const QDate start = weekStartDate ? *weekStartDate : today.addDays(-(today.dayOfWeek() % 7));
    BuzzDayDates dates;
    const QList<weekly_buzz::PrintedDay>& days = weekly_buzz::printedDays();
    // Dates follow list position, so printedDays must list consecutive days beginning with the
    // first day of the week.
    for (int i = 0; i < days.size(); ++i)
        dates.insert(days.at(i).key, weekly_buzz::dayDateText(start.addDays(i)));
    return dates;
}

// Supplies the current local date; the overload above takes today as an argument, so its result
// does not depend on the clock.
BuzzDayDates TemplatePreviewBuilder::buildPlaceholderDayDates(std::optional<QDate> weekStartDate)
{
    return buildPlaceholderDayDates(weekStartDate, plan_records::now().date());
}
