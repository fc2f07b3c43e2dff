// The evaluation report's text rules and record: which texts count as
// Arabic (the first strong letter), the shaping into presentation forms
// (each contextual form, harakat dropped, lam with alef, the word Allah as
// one character, no phrase ligatures, logical order kept), and the report's
// teacher and coordinator getters.

#include "Admin/Ridedidi/Print/ReportText.h"
#include "Admin/Ridedidi/Print/StudentWeeklyReport.h"
#include "TestMain.h"

#include <QtTest>

namespace reporttext_test {

// The code units of text as "FE91 FE90", for readable failures.
QString units(const QString& text)
{
    // Each unit is padded to four digits, so a blank reads "0020" and the entries line up when
    // expected and actual text are printed below each other.
    QStringList parts;
    for (QChar c : text)
        parts << QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return parts.join(QLatin1Char(' '));
}

// Takes UTF-16 units, so one entry is one character here. A character above U+FFFF would need its
// two surrogates as separate entries.
QString fromUnits(std::initializer_list<char16_t> codes)
{
    QString text;
    for (char16_t c : codes)
        text += QChar(c);
    return text;
}

// Sets just the title and the teacher; the teacher getters are tested without criteria, comments
// or themes.
ReportSection section(const QString& title, std::optional<QString> teacher)
{
    ReportSection s;
    s.title = title;
    s.teacherName = std::move(teacher);
    return s;
}

} // namespace reporttext_test

// These tests call the text functions and the report record directly and build no PDF. Nearly all
// are table-driven: Qt Test runs the slot ending in _data first and then the slot of the same name
// once for each row.
class TestReportText : public QObject {
    Q_OBJECT

private slots:
    void isArabicText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("arabic");
        QTest::newRow("Latin name then Arabic") << QStringLiteral("Ali علي") << false;
        // Digits do not decide the direction. They are passed over until the first letter, here an
        // Arabic one.
        QTest::newRow("digits then Arabic") << QStringLiteral("12 علي") << true;
        QTest::newRow("Arabic then Latin") << QStringLiteral("علي Ali") << true;
        QTest::newRow("punctuation then Arabic") << QStringLiteral("- (\"علي\")") << true;
        // Without any letter the answer is false, as it is for the empty text.
        QTest::newRow("digits only") << QStringLiteral("2025/10/12") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("Latin only") << QStringLiteral("Reading") << false;
        // Text that has already been shaped must still count as Arabic, not just the letters of
        // the basic block.
        QTest::newRow("presentation forms") << fromUnitsText(0xFECB) << true;
        QTest::newRow("Allah ligature") << fromUnitsText(0xFDF2) << true;
        QTest::newRow("supplement letter") << fromUnitsText(0x0750) << true;
        // The emoji lies above U+FFFF and takes two UTF-16 units. Neither half may be taken for a
        // letter, so the Arabic word after it decides.
        QTest::newRow("emoji then Arabic") << (QString::fromUcs4(U"\U0001F600 ") + QStringLiteral("علي")) << true;
        // Hebrew is written from right to left too, but it does not count as Arabic.
        QTest::newRow("Hebrew then Latin") << QStringLiteral("שלום Ali") << false;
        QTest::newRow("upper case Latin first") << QStringLiteral("Z علي") << false;
    }
    void isArabicText()
    {
        QFETCH(QString, text);
        QFETCH(bool, arabic);
        QCOMPARE(report_text::isArabicText(text), arabic);
    }

    void fixArabic_data()
    {
        using reporttext_test::fromUnits;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shaped");
        // The four forms of this letter are FE8F alone, FE90 at the end, FE91 at the start and
        // FE92 in the middle. The next two rows use the other three.
        QTest::newRow("isolated") << QStringLiteral("ب") << fromUnits({0xFE8F});
        QTest::newRow("initial and final") << QStringLiteral("بب") << fromUnits({0xFE91, 0xFE90});
        QTest::newRow("medial") << QStringLiteral("ببب") << fromUnits({0xFE91, 0xFE92, 0xFE90});
        QTest::newRow("heh in four forms")
            << QStringLiteral("ه هب بهب به") << fromUnits({0xFEE9, 0x20, 0xFEEB, 0xFE90, 0x20, 0xFE91, 0xFEEC, 0xFE90, 0x20, 0xFE91, 0xFEEA});
        // Dal and alef join only to the letter before them. Nothing joins to the dal, and neither
        // it nor the alef joins onward, so all three letters stay in their isolated form.
        QTest::newRow("right-joining letter ends the join")
            << QStringLiteral("داب") << fromUnits({0xFEA9, 0xFE8D, 0xFE8F});
        QTest::newRow("dual then right-joining") << QStringLiteral("با") << fromUnits({0xFE91, 0xFE8E});
        QTest::newRow("hamza joins nothing") << QStringLiteral("بءب") << fromUnits({0xFE8F, 0xFE80, 0xFE8F});
        QTest::newRow("word") << QStringLiteral("محمد") << fromUnits({0xFEE3, 0xFEA4, 0xFEE4, 0xFEAA});
        // The mark is dropped and must not break the join: the two letters take the same forms as
        // in "initial and final".
        QTest::newRow("fatha removed, letters still joined") << QStringLiteral("بَب") << fromUnits({0xFE91, 0xFE90});
        QTest::newRow("shadda, sukun, tanwin removed")
            << QStringLiteral("مُحَمَّدٌ") << fromUnits({0xFEE3, 0xFEA4, 0xFEE4, 0xFEAA});
        QTest::newRow("superscript alef removed") << (QStringLiteral("ه") + QChar(0x0670)) << fromUnits({0xFEE9});
        QTest::newRow("Quranic mark removed") << (QStringLiteral("ب") + QChar(0x06D6)) << fromUnits({0xFE8F});
        QTest::newRow("extended mark removed") << (QStringLiteral("ب") + QChar(0x08F0)) << fromUnits({0xFE8F});
        // Two letters become one character, so the shaped text can be shorter than the input.
        QTest::newRow("lam alef isolated") << QStringLiteral("لا") << fromUnits({0xFEFB});
        // The seen joins to the lam, which gives the ligature its final form FEFC. The alef in it
        // does not join onward, so the meem after it stands isolated.
        QTest::newRow("lam alef final") << QStringLiteral("سلام") << fromUnits({0xFEB3, 0xFEFC, 0xFEE1});
        QTest::newRow("lam alef with hamza above") << QStringLiteral("لأ") << fromUnits({0xFEF7});
        QTest::newRow("lam alef with hamza below") << QStringLiteral("بلإ") << fromUnits({0xFE91, 0xFEFA});
        QTest::newRow("lam alef with madda") << QStringLiteral("لآ") << fromUnits({0xFEF5});
        QTest::newRow("Allah") << QStringLiteral("الله") << fromUnits({0xFDF2});
        // The marks between the letters must not hide the word, so it is recognised as if they
        // were not there.
        QTest::newRow("Allah with harakat") << QStringLiteral("اللَّه") << fromUnits({0xFDF2});
        // The dal does not join onward, so the word after it starts unjoined and may become the
        // one character.
        QTest::newRow("Allah after a right-joining letter")
            << QStringLiteral("عبدالله") << fromUnits({0xFECB, 0xFE92, 0xFEAA, 0xFDF2});
        // Here the alef is joined to the beh before it. The single character has no joined form,
        // so the letters are shaped one by one.
        QTest::newRow("joined to the letter before: no ligature")
            << QStringLiteral("بالله") << fromUnits({0xFE91, 0xFE8E, 0xFEDF, 0xFEE0, 0xFEEA});
        // The tatweel itself is kept unchanged but counts as joining on both sides, so the letters
        // around it take their initial and final forms.
        QTest::newRow("tatweel joins") << QStringLiteral("بـب") << fromUnits({0xFE91, 0x0640, 0xFE90});
        QTest::newRow("Latin and digits unchanged") << QStringLiteral("Ali 12") << QStringLiteral("Ali 12");
        QTest::newRow("mixed keeps logical order")
            << QStringLiteral("Ali علي 3") << (QStringLiteral("Ali ") + fromUnits({0xFECB, 0xFEE0, 0xFEF2}) + QStringLiteral(" 3"));
        // These two letters have their forms in another block, at FB50 and up: an initial form
        // followed by a final one.
        QTest::newRow("Persian letters") << QStringLiteral("پگ") << fromUnits({0xFB58, 0xFB93});
        QTest::newRow("empty") << QString() << QString();
    }
    void fixArabic()
    {
        QFETCH(QString, text);
        QFETCH(QString, shaped);
        // Both sides go through units(), so a failure shows code points and not glyphs that may
        // look alike.
        QCOMPARE(reporttext_test::units(report_text::fixArabic(text)), reporttext_test::units(shaped));
    }

    // Shaping only changes how letters are drawn: read back (NFKC), a text
    // without harakat is the text it was, first letter first.
    void shapedTextReadsBack_data()
    {
        // The texts carry no harakat on purpose: fixArabic drops them, and they could not be read
        // back.
        QTest::addColumn<QString>("text");
        QTest::newRow("greeting") << QStringLiteral("مرحبا بكم");
        QTest::newRow("name") << QStringLiteral("عبدالله صباح");
        QTest::newRow("comment") << QStringLiteral("تقرأ بطلاقة وتشارك في الصف");
        QTest::newRow("lam alef") << QStringLiteral("السلام عليكم");
        QTest::newRow("mixed") << QStringLiteral("Week 2 — الأسبوع الثاني");
    }
    void shapedTextReadsBack()
    {
        QFETCH(QString, text);
        const QString shaped = report_text::fixArabic(text);
        // Without this check a function that returned its input unchanged would pass the
        // comparison below.
        QVERIFY(shaped != text);
        // NFKC replaces presentation forms and ligatures by the plain letters. The original is
        // normalised as well, so the two are compared in the same form.
        QCOMPARE(shaped.normalized(QString::NormalizationForm_KC), text.normalized(QString::NormalizationForm_KC));
    }

    void noPhraseLigatures()
    {
        const QString shaped = report_text::fixArabic(QStringLiteral("بسم الله الرحمن الرحيم"));
        QVERIFY(!shaped.contains(QChar(0xFDFD)));  // the basmala
        QVERIFY(shaped.contains(QChar(0xFDF2)));
        // Four words keep their three blanks, so no words were merged into one character.
        QCOMPARE(shaped.count(QLatin1Char(' ')), 3);
        QVERIFY(!report_text::fixArabic(QStringLiteral("صلى الله عليه وسلم")).contains(QChar(0xFDFA)));
    }

    void recordNames()
    {
        QCOMPARE(weekly_report::ratingLevelName(RatingLevel::excellent), QStringLiteral("RatingLevel.excellent"));
        QCOMPARE(weekly_report::ratingLevelName(RatingLevel::needsSupport), QStringLiteral("RatingLevel.needsSupport"));
        QCOMPARE(weekly_report::ratingLevelName(RatingLevel::none), QStringLiteral("RatingLevel.none"));
        QCOMPARE(weekly_report::sectionThemeName(SectionTheme::orange), QStringLiteral("SectionTheme.orange"));
        // The numeric values matter too: code that turns a number into a level, as the printout
        // test does with RatingLevel(c % 4), relies on this order.
        QCOMPARE(int(RatingLevel::good), 1);
        QCOMPARE(int(SectionTheme::green), 1);
    }

    void themeCycle_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<SectionTheme>("theme");
        QTest::newRow("0") << 0 << SectionTheme::blue;
        QTest::newRow("1") << 1 << SectionTheme::green;
        QTest::newRow("2") << 2 << SectionTheme::orange;
        // The three themes repeat, so index 3 starts again with the first, and 7 leaves a
        // remainder of 1 and gets the second.
        QTest::newRow("3") << 3 << SectionTheme::blue;
        QTest::newRow("7") << 7 << SectionTheme::green;
    }
    void themeCycle()
    {
        QFETCH(int, index);
        QFETCH(SectionTheme, theme);
        QCOMPARE(weekly_report::themeForSection(index), theme);
    }

    void teachers_data()
    {
        using reporttext_test::section;
        QTest::addColumn<QList<ReportSection>>("sections");
        QTest::addColumn<QStringList>("distinct");
        QTest::addColumn<std::optional<QString>>("single");
        QTest::addColumn<bool>("multiple");
        const std::optional<QString> none;
        QTest::newRow("no sections") << QList<ReportSection>() << QStringList() << none << false;
        // A missing name and one made of blanks are treated alike; neither counts as a teacher.
        QTest::newRow("no teacher names")
            << QList<ReportSection>{section(QStringLiteral("A"), none), section(QStringLiteral("B"), QStringLiteral("   "))}
            << QStringList() << none << false;
        QTest::newRow("same teacher after trimming")
            << QList<ReportSection>{section(QStringLiteral("A"), QStringLiteral(" Mr. Omar ")),
                                    section(QStringLiteral("B"), none),
                                    section(QStringLiteral("C"), QStringLiteral("Mr. Omar"))}
            << QStringList{QStringLiteral("Mr. Omar")} << std::optional<QString>(QStringLiteral("Mr. Omar")) << false;
        // The repeated name is listed once, at the place where it first appeared. With more than
        // one teacher there is no single one, so that getter returns nullopt.
        QTest::newRow("two teachers in first-appearance order")
            << QList<ReportSection>{section(QStringLiteral("A"), QStringLiteral("ست هدى")),
                                    section(QStringLiteral("B"), QStringLiteral("Mr. Omar")),
                                    section(QStringLiteral("C"), QStringLiteral("ست هدى"))}
            << QStringList{QStringLiteral("ست هدى"), QStringLiteral("Mr. Omar")} << none << true;
        // Names are compared with their case, so "omar" and "Omar" are two teachers.
        QTest::newRow("letter case differs")
            << QList<ReportSection>{section(QStringLiteral("A"), QStringLiteral("omar")),
                                    section(QStringLiteral("B"), QStringLiteral("Omar"))}
            << QStringList{QStringLiteral("omar"), QStringLiteral("Omar")} << none << true;
    }
    void teachers()
    {
        QFETCH(QList<ReportSection>, sections);
        QFETCH(QStringList, distinct);
        QFETCH(std::optional<QString>, single);
        QFETCH(bool, multiple);
        const StudentWeeklyReport report(QStringLiteral("Sara"), QStringLiteral("1"), QStringLiteral("KG 2"), QString(), sections);
        // The three getters have to agree: no name or several names give no single teacher, and
        // only two or more distinct names count as multiple.
        QCOMPARE(report.distinctTeacherNames(), distinct);
        QCOMPARE(report.singleTeacherName(), single);
        QCOMPARE(report.hasMultipleTeachers(), multiple);
    }

    void coordinator_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("named");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("  \t ") << false;
        // The blanks around the name do not matter for having a coordinator, but the getter still
        // returns them, so whoever prints the name has to trim it.
        QTest::newRow("name") << QStringLiteral(" Ms. Rana ") << true;
    }
    void coordinator()
    {
        QFETCH(QString, name);
        QFETCH(bool, named);
        const StudentWeeklyReport report(QStringLiteral("Sara"), QStringLiteral("1"), QStringLiteral("KG 2"), name, {});
        QCOMPARE(report.hasCoordinator(), named);
        QCOMPARE(report.coordinatorName(), name);  // kept as given
    }

private:
    // Builds a text of one UTF-16 unit for the rows of isArabicText_data that need a character by
    // its code.
    static QString fromUnitsText(char16_t code) { return QString(QChar(code)); }
};

VELMORA_TEST_MAIN(TestReportText)
#include "tst_reporttext.moc"
