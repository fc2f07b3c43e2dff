// Sample printouts of a template: the evaluation report's sections and
// criteria, the activity grid's groups and columns (flat, grouped, weekday
// fields dropped, a field repeating its section's name), the fall-backs for
// blank names and no sections, weekday names in both languages, and the
// placeholder day dates with and without a week start.

#include "TestMain.h"

#include "Admin/Ridedidi/Template/TemplatePreviewBuilder.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"

#include <QTest>

#include <memory>

// Feeds TemplatePreviewBuilder with SectionDraft lists built in memory and compares the returned
// reports member by member. The field and section helpers build the input, while titlesOf and
// columnsOf flatten the returned groups so that one comparison covers a whole grid. A test with
// data takes its rows from the slot of the same name ending in _data, and the names fetched must
// match the columns declared there. The tests share one piece of state, the clock held by
// services(), which cleanup takes away again. QTest carries column values by metatype, which is
// what this declaration serves.
Q_DECLARE_METATYPE(QList<SectionDraft>)

namespace template_preview_test {

// An empty key falls back to the label as given, blanks included, so a test passes the second
// argument only where the two must differ.
FieldDraft field(const QString& label, const QString& key = QString())
{
    FieldDraft draft;
    draft.labelEn = label;
    draft.fieldKey = key.isEmpty() ? label : key;
    return draft;
}

// Sets the name and the fields only; called with the name alone it gives a section without fields,
// the case that leads to the sample criterion.
SectionDraft section(const QString& name, const QList<FieldDraft>& fields = {})
{
    SectionDraft draft;
    draft.nameEn = name;
    draft.fields = fields;
    return draft;
}

// Keeps the order of the groups, so comparing the result checks their number and sequence as well
// as the titles.
QStringList titlesOf(const QList<SubjectGroup>& groups)
{
    QStringList out;
    for (const SubjectGroup& group : groups)
        out.append(group.title);
    return out;
}

// One inner list per group keeps the borders between groups: {{Reading, Grammar}, {Drawing}} does
// not equal a single list of the three.
QList<QStringList> columnsOf(const QList<SubjectGroup>& groups)
{
    QList<QStringList> out;
    for (const SubjectGroup& group : groups)
        out.append(group.columns);
    return out;
}

class TestTemplatePreview : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this after a failed test too, so the fixed date of placeholderDatesFromTheClock
    // cannot leak into whatever runs next.
    void cleanup() { services().setClock(nullptr); }

    void ratingPreview()
    {
        // Four sections, one more than there are themes in the cycle, so that the last one shows
        // the cycle starting over. The first has blanks to trim and a field with only a key, the
        // second a blank name and no fields.
        const QList<SectionDraft> sections{
            section(QStringLiteral("  English "), {field(QStringLiteral(" Reading ")), field(QString(), QStringLiteral("writing_key"))}),
            section(QStringLiteral("   ")),
            section(QStringLiteral("Math"), {field(QStringLiteral("Numbers"))}),
            section(QStringLiteral("Science"), {field(QStringLiteral("Experiments"))}),
        };
        const StudentWeeklyReport report =
            TemplatePreviewBuilder::buildRatingPreview(QStringLiteral("  Weekly Evaluation  "), sections);
        // A preview has no real student or week, so fixed texts fill those places; the template's
        // own name, trimmed, lands in the class name.
        QCOMPARE(report.studentName(), QStringLiteral("اسم الطالب (معاينة)"));
        QCOMPARE(report.week(), QStringLiteral("الأسبوع 1"));
        QCOMPARE(report.className(), QStringLiteral("Weekly Evaluation"));
        QCOMPARE(report.coordinatorName(), QString());
        // The blank section is kept rather than skipped, so each section stays at the index it had
        // in the draft.
        QCOMPARE(report.sections().size(), 4);

        const ReportSection& english = report.sections().at(0);
        QCOMPARE(english.title, QStringLiteral("English"));
        QCOMPARE(english.theme, SectionTheme::blue);
        // The first label is trimmed and the second, being empty, gives way to its key. No
        // criterion carries a rating.
        QCOMPARE(english.criteria,
                 (QList<ReportCriterion>{{QStringLiteral("Reading"), RatingLevel::none},
                                         {QStringLiteral("writing_key"), RatingLevel::none}}));
        // Absent values, not empty strings: the two would compare as different here.
        QCOMPARE(english.comment, std::nullopt);
        QCOMPARE(english.teacherName, std::nullopt);

        // Blank name: its number; no fields: the sample criterion.
        const ReportSection& blank = report.sections().at(1);
        // The number is the position counted from 1, so index 1 reads as 2.
        QCOMPARE(blank.title, QStringLiteral("قسم 2"));
        QCOMPARE(blank.theme, SectionTheme::green);
        QCOMPARE(blank.criteria, (QList<ReportCriterion>{{QStringLiteral("معيار تجريبي"), RatingLevel::none}}));
        QCOMPARE(report.sections().at(2).theme, SectionTheme::orange);
        // Index 3 is back at the first theme: the order is blue, green, orange, then blue again.
        QCOMPARE(report.sections().at(3).theme, SectionTheme::blue);
    }

    // With no sections the rating preview stays empty and makes up no sample section, unlike the
    // activity grid, which shows one sample group. Only the blank name gets a fixed text.
    void ratingPreviewWithoutSections()
    {
        const StudentWeeklyReport report = TemplatePreviewBuilder::buildRatingPreview(QStringLiteral("   "), {});
        QVERIFY(report.sections().isEmpty());
        QCOMPARE(report.className(), QStringLiteral("معاينة القالب"));
    }

    // The first two columns are the input and the last two the expected grid; each row must stream
    // its values in this order.
    void buzzGroups_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QList<SectionDraft>>("sections");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<QStringList>>("columns");

        QTest::newRow("grouped: weekdays dropped")
            << true
            << QList<SectionDraft>{section(QStringLiteral("Math"), {field(QStringLiteral("Sunday")),
                                                                    field(QStringLiteral("Monday")),
                                                                    field(QStringLiteral("Homework"))})}
            << QStringList{QStringLiteral("Math")} << QList<QStringList>{{QStringLiteral("Homework")}};
        // The comparison ignores case and outer blanks, and the column shows the section's
        // spelling, "Science", not the field's.
        QTest::newRow("grouped: a field repeating the section")
            << true
            << QList<SectionDraft>{section(QStringLiteral("Science"), {field(QStringLiteral("  science  "))})}
            << QStringList{QStringLiteral("Science")} << QList<QStringList>{{QStringLiteral("Science")}};
        // Weekdays are dropped in capitals too, the remaining labels are trimmed and keep their
        // order, and each group has its own columns.
        QTest::newRow("grouped: several fields")
            << true
            << QList<SectionDraft>{section(QStringLiteral("English"), {field(QStringLiteral("Reading")),
                                                                       field(QStringLiteral(" Grammar ")),
                                                                       field(QStringLiteral("THURSDAY"))}),
                                   section(QStringLiteral("Art"), {field(QStringLiteral("Drawing"))})}
            << QStringList{QStringLiteral("English"), QStringLiteral("Art")}
            << QList<QStringList>{{QStringLiteral("Reading"), QStringLiteral("Grammar")}, {QStringLiteral("Drawing")}};
        // When dropping weekdays leaves nothing, the section's title becomes the one column, so
        // the group is not left without any.
        QTest::newRow("grouped: only weekdays")
            << true
            << QList<SectionDraft>{section(QStringLiteral("Music"), {field(QStringLiteral("Sunday")),
                                                                     field(QStringLiteral("Tuesday"))})}
            << QStringList{QStringLiteral("Music")} << QList<QStringList>{{QStringLiteral("Music")}};
        // With no label to look at, the key decides, and its trailing blank does not hide the
        // weekday.
        QTest::newRow("grouped: Arabic weekday key, empty label")
            << true
            << QList<SectionDraft>{section(QStringLiteral("Math"), {field(QString(), QStringLiteral("الأحد ")),
                                                                    field(QStringLiteral("Quiz"))})}
            << QStringList{QStringLiteral("Math")} << QList<QStringList>{{QStringLiteral("Quiz")}};
        // The key alone is enough to drop a field, even under a label that is no weekday. The
        // helper copies the label into the key elsewhere, so those rows cannot tell the two checks
        // apart.
        QTest::newRow("grouped: weekday key under another label")
            << true
            << QList<SectionDraft>{section(QStringLiteral("Math"), {field(QStringLiteral("Day one"), QStringLiteral("sunday")),
                                                                    field(QStringLiteral("Quiz"))})}
            << QStringList{QStringLiteral("Math")} << QList<QStringList>{{QStringLiteral("Quiz")}};
        // Flat mode ignores the fields: Homework and Quiz do not appear, and the title is the only
        // column. A blank name gets a fixed word without a number, unlike in the rating preview.
        QTest::newRow("flat: one column per section")
            << false
            << QList<SectionDraft>{section(QStringLiteral("Math"), {field(QStringLiteral("Homework")),
                                                                    field(QStringLiteral("Quiz"))}),
                                   section(QStringLiteral(" Science ")), section(QStringLiteral("  "))}
            << QStringList{QStringLiteral("Math"), QStringLiteral("Science"), QStringLiteral("مجموعة")}
            << QList<QStringList>{{QStringLiteral("Math")}, {QStringLiteral("Science")}, {QStringLiteral("مجموعة")}};
        // Both modes fall back to the same single sample group, so an empty template still shows a
        // grid.
        QTest::newRow("no sections, flat") << false << QList<SectionDraft>{}
                                           << QStringList{QStringLiteral("مادة تجريبية")}
                                           << QList<QStringList>{{QStringLiteral("مادة تجريبية")}};
        QTest::newRow("no sections, grouped") << true << QList<SectionDraft>{}
                                              << QStringList{QStringLiteral("مادة تجريبية")}
                                              << QList<QStringList>{{QStringLiteral("مادة تجريبية")}};
    }

    void buzzGroups()
    {
        QFETCH(bool, grouped);
        QFETCH(QList<SectionDraft>, sections);
        QFETCH(QStringList, titles);
        QFETCH(QList<QStringList>, columns);
        // The date is given so that the result does not depend on the clock; the day dates
        // themselves are checked by other tests.
        const WeeklyBuzzReport report = TemplatePreviewBuilder::buildBuzzPreview(
            grouped, QStringLiteral("Activities"), sections, QDate(2025, 9, 7));
        QCOMPARE(titlesOf(report.groups), titles);
        QCOMPARE(columnsOf(report.groups), columns);
        // A draft supplies one text per group and column, which has to serve as the Arabic title
        // and as the column label too.
        for (const SubjectGroup& group : report.groups) {
            QCOMPARE(group.titleAr, group.title);
            QCOMPARE(group.labels, group.columns);
        }
        QVERIFY(report.rows.isEmpty());
        // The theme follows the grouped flag alone, whatever the sections hold.
        QCOMPARE(report.theme, grouped ? BuzzTheme::blue : BuzzTheme::purple);
    }

    void buzzHeading()
    {
        // No date is passed, so the day dates depend on the current day; only their presence is
        // checked below.
        const WeeklyBuzzReport report =
            TemplatePreviewBuilder::buildBuzzPreview(false, QStringLiteral("  "), {section(QStringLiteral("Math"))});
        QCOMPARE(report.title, QStringLiteral("معاينة القالب"));
        QCOMPARE(report.schoolName, QString());
        QCOMPARE(report.periodLabel, QStringLiteral("معاينة — بدون بيانات فعلية"));
        QVERIFY(report.dayDates);
        // The column and the day both exist in the grid, but with no rows the lookup yields an
        // empty text.
        QCOMPARE(report.activityFor(QStringLiteral("Math"), QStringLiteral("sunday")), QString());
        const WeeklyBuzzReport named = TemplatePreviewBuilder::buildBuzzPreview(
            true, QStringLiteral(" Grade 5 activities "), {section(QStringLiteral("Math"))});
        QCOMPARE(named.title, QStringLiteral("Grade 5 activities"));
    }

    void weekdayLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("weekday");
        QTest::newRow("Sunday") << QStringLiteral("Sunday") << true;
        QTest::newRow("lower case") << QStringLiteral("wednesday") << true;
        QTest::newRow("capitals, blanks") << QStringLiteral("  FRIDAY ") << true;
        // Blanks are ignored inside the word as well as around it.
        QTest::newRow("blank inside") << QStringLiteral("Thurs day") << true;
        QTest::newRow("saturday") << QStringLiteral("Saturday") << true;
        // The Arabic names are accepted with and without the hamza on the alef, as this row and
        // the next show.
        QTest::newRow("الأحد") << QStringLiteral("الأحد") << true;
        QTest::newRow("الاحد") << QStringLiteral("الاحد") << true;
        QTest::newRow("الإثنين") << QStringLiteral("الإثنين") << true;
        QTest::newRow("الاثنين") << QStringLiteral("الاثنين") << true;
        QTest::newRow("الثلاثاء") << QStringLiteral("الثلاثاء") << true;
        QTest::newRow("الاربعاء") << QStringLiteral("الاربعاء") << true;
        // The text ends in a blank that the row's name does not have.
        QTest::newRow("الخميس") << QStringLiteral("الخميس ") << true;
        QTest::newRow("الجمعة") << QStringLiteral("الجمعة") << true;
        QTest::newRow("السبت") << QStringLiteral("السبت") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("   ") << false;
        // Only full names count, so a short form stays an ordinary column.
        QTest::newRow("abbreviation") << QStringLiteral("Sun") << false;
        // The whole text has to be a weekday; starting with one is not enough, or real activities
        // would vanish from the grid.
        QTest::newRow("with more") << QStringLiteral("Sunday homework") << false;
        QTest::newRow("subject") << QStringLiteral("Homework") << false;
    }

    void weekdayLabels()
    {
        QFETCH(QString, text);
        QFETCH(bool, weekday);
        QCOMPARE(TemplatePreviewBuilder::isWeekdayLabel(text), weekday);
    }

    void placeholderDates_data()
    {
        QTest::addColumn<QDate>("weekStart");  // invalid: none
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("dates");  // Sunday .. Thursday
        // 7 September 2025 is a Sunday. Day and month are written without leading zeros, and the
        // next three rows all fall into this week.
        const QStringList september{QStringLiteral("7/9/2025"), QStringLiteral("8/9/2025"), QStringLiteral("9/9/2025"),
                                    QStringLiteral("10/9/2025"), QStringLiteral("11/9/2025")};
        // The 10th is a Wednesday, so the builder goes back three days to Sunday the 7th.
        QTest::newRow("none, on a Wednesday") << QDate() << QDate(2025, 9, 10) << september;
        QTest::newRow("none, on a Sunday") << QDate() << QDate(2025, 9, 7) << september;
        // Saturday the 13th still belongs to the week begun six days earlier; it does not move on
        // to the 14th.
        QTest::newRow("none, on a Saturday") << QDate() << QDate(2025, 9, 13) << september;
        // Wednesday 1 October goes back three days into September, so the month has to change
        // within the five dates.
        QTest::newRow("none, across a month")
            << QDate() << QDate(2025, 10, 1)
            << QStringList{QStringLiteral("28/9/2025"), QStringLiteral("29/9/2025"), QStringLiteral("30/9/2025"),
                           QStringLiteral("1/10/2025"), QStringLiteral("2/10/2025")};
        // A given start is used as it is: 30 December 2025 is a Tuesday, yet it goes under
        // "sunday" and is not moved back. The other date, today, has no effect then.
        QTest::newRow("week start, any weekday")
            << QDate(2025, 12, 30) << QDate(2025, 9, 10)
            << QStringList{QStringLiteral("30/12/2025"), QStringLiteral("31/12/2025"), QStringLiteral("1/1/2026"),
                           QStringLiteral("2/1/2026"), QStringLiteral("3/1/2026")};
        // Daylight saving starts on the last Sunday of March in Europe.
        QTest::newRow("across a clock change")
            << QDate(2026, 3, 29) << QDate(2025, 9, 10)
            << QStringList{QStringLiteral("29/3/2026"), QStringLiteral("30/3/2026"), QStringLiteral("31/3/2026"),
                           QStringLiteral("1/4/2026"), QStringLiteral("2/4/2026")};
    }

    void placeholderDates()
    {
        QFETCH(QDate, weekStart);
        QFETCH(QDate, today);
        QFETCH(QStringList, dates);
        // An invalid QDate in the data row stands for no week start and becomes an empty optional
        // here.
        const BuzzDayDates map = TemplatePreviewBuilder::buildPlaceholderDayDates(
            weekStart.isValid() ? std::optional<QDate>(weekStart) : std::nullopt, today);
        // Five entries, Sunday to Thursday; Friday and Saturday get no date.
        QCOMPARE(map.size(), 5);
        // Reading by a fixed list of keys makes the comparison independent of the map's own order.
        const QStringList keys{QStringLiteral("sunday"), QStringLiteral("monday"), QStringLiteral("tuesday"),
                               QStringLiteral("wednesday"), QStringLiteral("thursday")};
        QStringList got;
        for (const QString& key : keys)
            got.append(map.value(key));
        QCOMPARE(got, dates);
    }

    // Without a date the builder reads today from the application's clock.
    void placeholderDatesFromTheClock()
    {
        // A Wednesday late in the evening, local time; the expected week therefore runs from the
        // 7th to the 11th.
        services().setClock(
            std::make_shared<FixedClock>(QDateTime(QDate(2025, 9, 10), QTime(23, 30), Qt::LocalTime)));
        const WeeklyBuzzReport report =
            TemplatePreviewBuilder::buildBuzzPreview(false, QStringLiteral("x"), {section(QStringLiteral("Math"))});
        QVERIFY(report.dayDates);
        QCOMPARE(report.dayDates->value(QStringLiteral("sunday")), QStringLiteral("7/9/2025"));
        QCOMPARE(report.dayDates->value(QStringLiteral("thursday")), QStringLiteral("11/9/2025"));
        // A date passed in wins over the clock, which still says 10 September.
        const WeeklyBuzzReport given = TemplatePreviewBuilder::buildBuzzPreview(
            false, QStringLiteral("x"), {section(QStringLiteral("Math"))}, QDate(2025, 9, 14));
        QCOMPARE(given.dayDates->value(QStringLiteral("sunday")), QStringLiteral("14/9/2025"));
    }
};

} // namespace template_preview_test

using template_preview_test::TestTemplatePreview;
// The using line above lets the class be named here without its namespace. The moc file has to be
// included below because a class with Q_OBJECT is defined in this source file.
VELMORA_TEST_MAIN(TestTemplatePreview)
#include "tst_templatepreview.moc"
