/*
 * Pins the Arabic wording Tafqeet::convert gives for whole amounts, and the inputs it must refuse.
 * One table pairs amounts with words; from a thousand up these follow groups of three digits
 * counted from the right, with nothing said for a group of zeros. The other table holds inputs
 * whose result must be empty. Zero gives an empty text too, so a caller cannot tell it from a
 * refusal by the result alone.
 */
#include "Services/Data/number_to_word_arabic.h"
#include "TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Receipts print these words as they are, so every expectation is compared
// character for character: one blank between words, none at the ends.
class TestTafqeet : public QObject {
    Q_OBJECT

private slots:
    void convert_data();
    void convert();
    void rejectsNonDigits_data();
    void rejectsNonDigits();
};

void TestTafqeet::convert_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("words");

    // Zero and units: the zero word is cleaned away entirely.
    QTest::newRow("0") << u"0"_s << QString();
    QTest::newRow("00") << u"00"_s << QString();
    QTest::newRow("1") << u"1"_s << u"واحد"_s;
    QTest::newRow("2") << u"2"_s << u"اثنان"_s;
    QTest::newRow("5") << u"5"_s << u"خمسة"_s;
    // Padding is accepted in these short amounts ("05", "012"), while rejectsNonDigits_data
    // expects nothing for "0500".
    QTest::newRow("05 leading zero") << u"05"_s << u"خمسة"_s;
    QTest::newRow("10") << u"10"_s << u"عشرة"_s;
    QTest::newRow("11") << u"11"_s << u"أحد عشر"_s;
    QTest::newRow("12") << u"12"_s << u"اثنى عشر"_s;

    // Teens and tens.
    QTest::newRow("13") << u"13"_s << u"ثلاثة عشر"_s;
    QTest::newRow("19") << u"19"_s << u"تسعة عشر"_s;
    QTest::newRow("20 zero unit cleaned") << u"20"_s << u"عشرون"_s;
    // The unit comes before the ten, joined by و: one and twenty.
    QTest::newRow("21") << u"21"_s << u"واحد وعشرون"_s;
    QTest::newRow("99") << u"99"_s << u"تسعة وتسعون"_s;

    // Hundreds: a dropped zero word leaves no blank behind.
    QTest::newRow("100") << u"100"_s << u"مائة"_s;
    QTest::newRow("101") << u"101"_s << u"مائة وواحد"_s;
    QTest::newRow("112") << u"112"_s << u"مائة واثنى عشر"_s;
    QTest::newRow("250") << u"250"_s << u"مئتان وخمسون"_s;
    QTest::newRow("300") << u"300"_s << u"ثلاثمائة"_s;
    QTest::newRow("305") << u"305"_s << u"ثلاثمائة وخمسة"_s;
    QTest::newRow("012 leading zero") << u"012"_s << u"اثنى عشر"_s;

    // Thousands: one, dual, plural (3 to 10), singular accusative (11+).
    QTest::newRow("1000") << u"1000"_s << u"ألف"_s;
    QTest::newRow("1001") << u"1001"_s << u"ألف وواحد"_s;
    QTest::newRow("1050 remainder without zeros") << u"1050"_s << u"ألف وخمسون"_s;
    QTest::newRow("2000 dual") << u"2000"_s << u"ألفان"_s;
    QTest::newRow("2500") << u"2500"_s << u"ألفان وخمسمائة"_s;
    QTest::newRow("3000 plural") << u"3000"_s << u"ثلاثة آلاف"_s;
    QTest::newRow("10000 plural") << u"10000"_s << u"عشرة آلاف"_s;
    QTest::newRow("11000 singular") << u"11000"_s << u"أحد عشر ألفًا"_s;
    QTest::newRow("20000") << u"20000"_s << u"عشرون ألفًا"_s;
    // A count ending in two zeros takes the bare ألف, while 20 in the row above takes ألفًا.
    QTest::newRow("100000") << u"100000"_s << u"مائة ألف"_s;
    // One and two never stand before the counted word: the word and its dual
    // say them; a dual hundred before it drops its nūn.
    QTest::newRow("101000") << u"101000"_s << u"مائة ألف وألف"_s;
    QTest::newRow("102000") << u"102000"_s << u"مائة ألف وألفان"_s;
    QTest::newRow("200000 dual in construct") << u"200000"_s << u"مئتا ألف"_s;
    QTest::newRow("201000") << u"201000"_s << u"مئتا ألف وألف"_s;
    // The last two digits of the count choose the form: 205 ends in 05, so the plural follows, and
    // مئتان keeps its ending because خمسة stands between.
    QTest::newRow("205000 plural after hundreds") << u"205000"_s << u"مئتان وخمسة آلاف"_s;
    QTest::newRow("510000 plural after hundreds") << u"510000"_s << u"خمسمائة وعشرة آلاف"_s;

    // Millions, billions, trillions.
    QTest::newRow("1000001") << u"1000001"_s << u"مليون وواحد"_s;
    // Splits into 1, 250 and 000: the million word alone, 250 with ألفًا, and no word for the last
    // group.
    QTest::newRow("1250000") << u"1250000"_s << u"مليون ومئتان وخمسون ألفًا"_s;
    QTest::newRow("2000000 dual") << u"2000000"_s << u"مليونان"_s;
    QTest::newRow("5000000 plural") << u"5000000"_s << u"خمسة ملايين"_s;
    QTest::newRow("12000000") << u"12000000"_s << u"اثنى عشر مليونًا"_s;
    QTest::newRow("1000000000") << u"1000000000"_s << u"مليار"_s;
    QTest::newRow("3000000000") << u"3000000000"_s << u"ثلاثة مليارات"_s;
    // The 99 at the end of each count asks for the accusative three times; the last group has no
    // counted word.
    QTest::newRow("999999999999")
        << u"999999999999"_s
        << u"تسعمائة وتسعة وتسعون مليارًا وتسعمائة وتسعة وتسعون مليونًا وتسعمائة وتسعة وتسعون ألفًا وتسعمائة وتسعة وتسعون"_s;
    QTest::newRow("1000000000000 (13 digits)") << u"1000000000000"_s << u"تريليون"_s;
    QTest::newRow("2000000000000") << u"2000000000000"_s << u"تريليونان"_s;
    // The longest amount accepted in this table; 15 digits are refused below.
    QTest::newRow("10000000000000 (14 digits)") << u"10000000000000"_s << u"عشرة تريليونات"_s;
}

void TestTafqeet::convert()
{
    QFETCH(QString, amount);
    QFETCH(QString, words);
    QCOMPARE(Tafqeet::convert(amount), words);
}

void TestTafqeet::rejectsNonDigits_data()
{
    QTest::addColumn<QString>("amount");

    QTest::newRow("empty") << QString();
    QTest::newRow("15 digits") << u"123456789012345"_s;
    QTest::newRow("leading zero shortens value") << u"0500"_s;
    QTest::newRow("decimal point") << u"1500.0"_s;
    QTest::newRow("group separator") << u"1,500"_s;
    QTest::newRow("leading blank") << u" 15"_s;
    // In a regular expression $ also matches before a final line break, so a check anchored that
    // way would let this through.
    QTest::newRow("trailing line break") << u"15\n"_s;
    QTest::newRow("letters") << u"abc"_s;
    // QChar::isDigit accepts these digits too, so the check has to be for 0 to 9.
    QTest::newRow("arabic-indic digits") << u"١٥"_s;
    QTest::newRow("negative") << u"-5"_s;
    QTest::newRow("negative thousands") << u"-1500"_s;
}

void TestTafqeet::rejectsNonDigits()
{
    QFETCH(QString, amount);
    // QCOMPARE treats a null and an empty QString as equal, so either passes.
    QCOMPARE(Tafqeet::convert(amount), QString());
}

VELMORA_TEST_GUILESS_MAIN(TestTafqeet)
#include "tst_utils_tafqeet.moc"
