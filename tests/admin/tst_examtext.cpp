// The mark texts the exam screens share: digits of the three scripts and the
// three decimal separators, what does and does not read as a mark, how marks
// are written back, and the exam type colours with their order of tests.

#include "TestMain.h"

#include "Admin/Exam/ExamText.h"

#include <QTest>

#include <optional>

namespace examtext_test {

// Checks the free functions of exam_text directly, without a server or a screen. Each table-driven
// test takes its rows from the slot of the same name ending in _data, so one failing row is
// reported under its own name and the others still run.
class TestExamText : public QObject {
    Q_OBJECT

private slots:
    void normalizesDigitsAndSeparators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // All ten digits in order, so a single wrong or shifted mapping shows up; the next row
        // does the same for the other digit block.
        QTest::newRow("arabic-indic") << QStringLiteral("٠١٢٣٤٥٦٧٨٩") << QStringLiteral("0123456789");
        QTest::newRow("extended") << QStringLiteral("۰۱۲۳۴۵۶۷۸۹") << QStringLiteral("0123456789");
        QTest::newRow("arabic decimal") << QStringLiteral("٨٥٫٥") << QStringLiteral("85.5");
        // A comma is read as a decimal separator and never as grouping: this text means a little
        // over one, not one thousand two hundred and thirty-four.
        QTest::newRow("comma is a point") << QStringLiteral("1,234") << QStringLiteral("1.234");
        // Normalizing only replaces characters. Refusing text that is no number is left to
        // parseDegree.
        QTest::newRow("letters kept") << QStringLiteral("a٣b") << QStringLiteral("a3b");
        QTest::newRow("empty") << QString() << QString();
    }
    void normalizesDigitsAndSeparators()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(exam_text::normalizeDigits(text), expected);
    }

    void parsesDegrees_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        // Read only in rows that parse; the 0.0 of the others is a filler.
        QTest::addColumn<double>("value");
        QTest::newRow("arabic with separator") << QStringLiteral("٨٥٫٥") << true << 85.5;
        QTest::newRow("comma") << QStringLiteral("85,5") << true << 85.5;
        QTest::newRow("point") << QStringLiteral("85.5") << true << 85.5;
        QTest::newRow("extended digits") << QStringLiteral("۸۵") << true << 85.0;
        QTest::newRow("blanks around") << QStringLiteral("  ٢٠ ") << true << 20.0;
        // Parsing sets no range. A negative mark, like one above the full mark, reads as a number,
        // so limits have to be checked by whoever uses the value.
        QTest::newRow("negative") << QStringLiteral("-5") << true << -5.0;
        QTest::newRow("exponent") << QStringLiteral("1e2") << true << 100.0;
        QTest::newRow("leading point") << QStringLiteral(".5") << true << 0.5;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << false << 0.0;
        QTest::newRow("lone point") << QStringLiteral(".") << false << 0.0;
        QTest::newRow("blank") << QStringLiteral("   ") << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("word") << QStringLiteral("ممتاز") << false << 0.0;
        QTest::newRow("infinity word") << QStringLiteral("inf") << false << 0.0;
        // The comma turns into a point, which gives "1.000.5"; with two points it is refused like
        // "1.2.3".
        QTest::newRow("grouping") << QStringLiteral("1,000.5") << false << 0.0;
    }
    void parsesDegrees()
    {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        QFETCH(double, value);
        const std::optional<double> parsed = exam_text::parseDegree(text);
        // Compared before the value is touched, since dereferencing an empty optional is
        // undefined.
        QCOMPARE(parsed.has_value(), parses);
        if (parses)
            QCOMPARE(*parsed, value);
    }

    void writesMarks_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 100.0 << QStringLiteral("100");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
        QTest::newRow("half") << 12.5 << QStringLiteral("12.5");
        QTest::newRow("stored 17.0") << 17.0 << QStringLiteral("17");
        QTest::newRow("stored 17.5") << 17.5 << QStringLiteral("17.5");
        // 0.1 has no exact binary form. Writing it with 17 significant digits would give
        // 0.10000000000000001, so the shortest text that reads back the same is expected.
        QTest::newRow("shortest") << 0.1 << QStringLiteral("0.1");
        QTest::newRow("negative whole") << -3.0 << QStringLiteral("-3");
    }
    void writesMarks()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(exam_text::fmt(value), expected);
    }

    void colorsExamTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("colour");
        QTest::newRow("monthly") << QStringLiteral("شهري") << QStringLiteral("#1e88e5");
        QTest::newRow("half year") << QStringLiteral("نصف سنة") << QStringLiteral("#f57c00");
        QTest::newRow("final") << QStringLiteral("نهائي") << QStringLiteral("#8e24aa");
        QTest::newRow("daily") << QStringLiteral("يومي") << QStringLiteral("#00897b");
        // Holds two type words; the monthly colour wins, which fixes the order in which the words
        // are tested.
        QTest::newRow("monthly before final") << QStringLiteral("شهري نهائي") << QStringLiteral("#1e88e5");
        // The type word is looked for anywhere in the text, not compared with the whole of it.
        QTest::newRow("inside a longer text") << QStringLiteral("اختبار يومي 3") << QStringLiteral("#00897b");
        // Text without a known type word gets the fallback colour, and so does an empty type.
        QTest::newRow("other") << QStringLiteral("quiz") << QStringLiteral("#546e7a");
        QTest::newRow("empty") << QString() << QStringLiteral("#546e7a");
    }
    void colorsExamTypes()
    {
        QFETCH(QString, type);
        QFETCH(QString, colour);
        QCOMPARE(exam_text::typeColor(type).name(), colour);
    }

    void lineIsTranslucentGrey()
    {
        const QColor line = exam_text::lineColour();
        // The mask drops the alpha byte that rgb() carries on top of the three colour bytes. Alpha
        // is checked on its own below.
        QCOMPARE(line.rgb() & 0xFFFFFF, 0x9E9E9Eu);
        // Compared in whole percent, because QColor stores alpha as an integer and 0.25 does not
        // come back exactly.
        QCOMPARE(qRound(line.alphaF() * 100), 25);
    }
};

} // namespace examtext_test

using examtext_test::TestExamText;
VELMORA_TEST_MAIN(TestExamText)
#include "tst_examtext.moc"
