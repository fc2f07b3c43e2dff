/*
 * Checks the money, file-size, Arabic-detection and random-string helpers through their public
 * functions. Qt Test runs a slot once per row of the slot that has the same name plus _data, so
 * the rows hold the boundary cases and the bodies stay short. The random-string tests have no
 * rows, because their output can be judged by shape and spread but not predicted. The tests share
 * nothing but a constant, so their order does not matter.
 */
#include "Services/ArabicTextCheck.h"
#include "Services/Data/RandomData.h"
#include "Services/Data/convertSizefile.h"
#include "Widget/TextMoney.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTextUtils : public QObject {
    Q_OBJECT

private slots:
    void textMoney_data();
    void textMoney();
    void textMoneyRejectsNonNumbers_data();
    void textMoneyRejectsNonNumbers();

    void sizeFile_data();
    void sizeFile();

    void arabicText_data();
    void arabicText();

    void randomStringShape();
    void randomStringUsesWholeAlphabet();
};

// Left-to-right mark that TextMoney puts ahead of a minus sign; it keeps the sign on the left of
// the digits inside right-to-left text.
static const QString lrm = QStringLiteral(u"\u200E");

void TestTextUtils::textMoney_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0") << u"0"_s << u"0"_s;
    QTest::newRow("999") << u"999"_s << u"999"_s;
    QTest::newRow("1000") << u"1000"_s << u"1,000"_s;
    QTest::newRow("100000") << u"100000"_s << u"100,000"_s;
    QTest::newRow("1234567") << u"1234567"_s << u"1,234,567"_s;
    QTest::newRow("1500000") << u"1500000"_s << u"1,500,000"_s;
    // Exact, as the receipt prints it: no part of a dinar is rounded away.
    QTest::newRow("decimals kept") << u"1234.6"_s << u"1,234.6"_s;
    QTest::newRow("decimals kept below half") << u"1234.4"_s << u"1,234.4"_s;
    QTest::newRow("a half stays 0.5") << u"0.5"_s << u"0.5"_s;
    QTest::newRow("a half stays 2.5") << u"2.5"_s << u"2.5"_s;
    QTest::newRow("trailing zero decimals") << u"250000.00"_s << u"250,000"_s;
    QTest::newRow("blanks around") << u" 42 "_s << u"42"_s;
    QTest::newRow("exponent") << u"1e6"_s << u"1,000,000"_s;
    QTest::newRow("negative") << u"-1500"_s << lrm + u"-1,500"_s;
    QTest::newRow("negative with a fraction") << u"-999.5"_s << lrm + u"-999.5"_s;
    QTest::newRow("negative below one") << u"-0.4"_s << lrm + u"-0.4"_s;
    // Exact: no digit is lost to a binary double.
    QTest::newRow("beyond 64-bit") << u"12345678901234567890123"_s << u"12,345,678,901,234,567,890,123"_s;
    // The double nearest to this value is 0.5 itself, so a conversion through double would print
    // 0.5 and fail here.
    QTest::newRow("just below half") << u"0.49999999999999999"_s << u"0.49999999999999999"_s;
}

void TestTextUtils::textMoney()
{
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    // Starts as the opposite of the expected result, so a call that never writes the flag fails.
    bool ok = false;
    QCOMPARE(TextMoney(amount, &ok), expected);
    QVERIFY(ok);
    // Western digits only, whatever the locale of the process.
    static const QRegularExpression western(u"^\u200E?-?[0-9,]+(\\.[0-9]+)?$"_s);
    QVERIFY(western.match(TextMoney(amount)).hasMatch());
}

void TestTextUtils::textMoneyRejectsNonNumbers_data()
{
    QTest::addColumn<QString>("amount");

    QTest::newRow("empty") << QString();
    QTest::newRow("letters") << u"abc"_s;
    QTest::newRow("trailing letters") << u"12abc"_s;
    // Grouped output is not valid input: "1,500" is refused, so a formatted amount cannot be
    // passed through TextMoney again.
    QTest::newRow("group separator") << u"1,500"_s;
    // Qt's own number parsing accepts "nan" and "inf", so a successful conversion alone is not
    // enough to accept an amount.
    QTest::newRow("not a number") << u"nan"_s;
    QTest::newRow("infinity") << u"inf"_s;
}

void TestTextUtils::textMoneyRejectsNonNumbers()
{
    QFETCH(QString, amount);
    bool ok = true;
    QCOMPARE(TextMoney(amount, &ok), QString());
    QVERIFY(!ok);
}

void TestTextUtils::sizeFile_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("expected");

    // The LL suffix gives the value the column's type, qint64; Qt Test does not accept a plain int
    // for it.
    QTest::newRow("0") << 0LL << u"0 B"_s;
    QTest::newRow("1023") << 1023LL << u"1023 B"_s;
    QTest::newRow("1024") << 1024LL << u"1.00 KB"_s;
    QTest::newRow("1536") << 1536LL << u"1.50 KB"_s;
    // 1048575 / 1024 is 1023.999, which rounds to 1024.00. The unit follows from the byte count
    // before rounding, so this stays in KB.
    QTest::newRow("1048575") << 1048575LL << u"1024.00 KB"_s;
    QTest::newRow("1048576") << 1048576LL << u"1.00 MB"_s;
    QTest::newRow("1572864") << 1572864LL << u"1.50 MB"_s;
    QTest::newRow("5 GiB stays in MB") << 5368709120LL << u"5120.00 MB"_s;
}

void TestTextUtils::sizeFile()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(convertSizeFile(bytes), expected);
}

void TestTextUtils::arabicText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("arabic");

    QTest::newRow("arabic") << u"مرحبا"_s << true;
    QTest::newRow("latin") << u"hello world"_s << false;
    QTest::newRow("latin with one arabic letter") << u"hello م world"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("digits") << u"12345"_s << false;
    QTest::newRow("arabic-indic digit") << u"\u0660"_s << true;
    QTest::newRow("supplement U+0750") << u"\u0750"_s << true;
    QTest::newRow("extended-A U+08A0") << u"\u08A0"_s << true;
    QTest::newRow("forms-A U+FB50") << u"\uFB50"_s << true;
    // U+FEFF is also the byte order mark, so a text holding nothing else still counts as Arabic.
    QTest::newRow("forms-B last U+FEFF") << u"\uFEFF"_s << true;
    QTest::newRow("hebrew") << u"\u05D0"_s << false;
    // U+0700 follows the basic Arabic block, which ends at U+06FF, and lies before the supplement
    // at U+0750.
    QTest::newRow("syriac between blocks") << u"\u0700"_s << false;
    QTest::newRow("just below forms-B") << u"\uFE6F"_s << false;
    QTest::newRow("emoji surrogates") << u"😀"_s << false;
}

void TestTextUtils::arabicText()
{
    QFETCH(QString, text);
    QFETCH(bool, arabic);
    QCOMPARE(isArabic(text), arabic);
}

void TestTextUtils::randomStringShape()
{
    static const QRegularExpression shape(u"^[A-Za-z0-9]{8}$"_s);
    const QString first = generateRandomString();
    const QString second = generateRandomString();
    QVERIFY2(shape.match(first).hasMatch(), qPrintable(first));
    QVERIFY2(shape.match(second).hasMatch(), qPrintable(second));
    // With 62^8, about 2.2e14, possible strings, two equal ones mean a repeated seed rather than
    // chance.
    QVERIFY(first != second);
}

void TestTextUtils::randomStringUsesWholeAlphabet()
{
    // 8000 uniform draws miss one of 62 characters with a probability far
    // below 1e-50; a narrowed alphabet or a biased range shows up here.
    QSet<QChar> seen;
    for (int i = 0; i < 1000; ++i) {
        for (const QChar c : generateRandomString())
            seen.insert(c);
    }
    // 26 capitals, 26 small letters and 10 digits.
    QCOMPARE(seen.size(), 62);
}

VELMORA_TEST_GUILESS_MAIN(TestTextUtils)
#include "tst_utils_text.moc"
