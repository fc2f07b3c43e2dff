// The payment records every payment screen shares: the fee vocabulary, rows
// read through their text form, the exact money rules (which amounts are
// accepted, decimal sums, rounding half away from zero), the payment time;
// then the local school server's payment routes and student picker.

#include "Admin/Pay/PaymentItem.h"
#include "Model/Payment.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Json.h"
#include "Services/Network/Network.h"
#include "TestMain.h"
#include "Widget/TextMoney.h"

#include "AdminTestSupport.h"

#include <QTimeZone>

#include <memory>

namespace payrecords_test {

// Upper bound for one answer of the school server, used by get() and handed on by post(). get()
// stops waiting as soon as its answer is in, so the size of the bound costs time only when
// something has failed.
constexpr int kAnswerTimeoutMs = 20000;

Json row(const char* text)
{
    return json::parse(QByteArrayView(text)).value_or(Json());
}

// Keeps the order of the rows, so a comparison with an expected list checks the order as well as
// which payments came. The ids go through pay::payId, so a number 1001 and the text "1001" give
// the same entry.
QStringList idsOf(const Json& rows)
{
    QStringList ids;
    for (const Json& r : rows)
        ids.append(pay::payId(r));
    return ids;
}

// Qt Test finds the tests through the private slots: a slot named x_data fills the table and x
// then runs once for each of its rows. The tests of the record, money and time rules need no
// server; the ones that do call startServer() first.
class tst_PayRecords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs after every test function and every table row, so payments added, edited or deleted by
    // one test are gone before the next. For tests that started no server the pointer is null
    // already and the reset does nothing.
    void cleanup() { m_world.reset(); }

    void feeVocabulary();
    void feeLabels_data();
    void feeLabels();
    void methodsYearAndCurrency();
    void valueTexts_data();
    void valueTexts();
    void amountTexts_data();
    void amountTexts();
    void feeState_data();
    void feeState();
    void notes_data();
    void notes();
    void longTextsReadWhole_data();
    void longTextsReadWhole();
    void recordFigures_data();
    void recordFigures();
    void readablePayments_data();
    void readablePayments();

    void totals_data();
    void totals();
    void acceptance_data();
    void acceptance();
    void rounding_data();
    void rounding();
    void groupedLikeTextMoney_data();
    void groupedLikeTextMoney();
    void signAndZero();

    void paymentTimes_data();
    void paymentTimes();
    void refusedPaymentTimes_data();
    void refusedPaymentTimes();

    void sampleCoversTheVocabulary();
    void payShowBothForms();
    void payShowNullValuesListNothing_data();
    void payShowNullValuesListNothing();
    void addPayCreatesOnePaymentPerItem();
    void addPayRefusesMalformedItems_data();
    void addPayRefusesMalformedItems();
    void payCheckMultipleReadsWholeNumbers_data();
    void payCheckMultipleReadsWholeNumbers();
    void payCheckEditAndDelete();
    void studentPickerAndFeeState();

private:
    // Has to come before payments(), get() or post() in a test: payments() dereferences m_world,
    // which is null until this has run.
    void startServer();
    // Gives nothing when the answer is late, when its status is not 200 or when its body is not
    // JSON, so a caller checks the optional before it looks at the value.
    std::optional<Json> get(const QString& path, const QList<QPair<QString, QString>>& query);
    std::optional<Json> post(const QString& path, const FormBody& form);
    // Looks into the data the running server works on, not into a snapshot. A count that is to be
    // compared after a request must therefore be stored before it, as the addPay tests do with
    // "before".
    const Json& payments() { return m_world->server().data().value("payments"); }

    // Owned by the test that is running: startServer() fills it and cleanup() empties it.
    std::unique_ptr<hometest::World> m_world;
};

void tst_PayRecords::initTestCase()
{
    // The tests run in a fixed zone without daylight saving (UTC+3).
    const QDateTime noon(QDate(2026, 3, 5), QTime(12, 0), Qt::LocalTime);
    // The expected times further down rest on this offset of 10800 seconds: "11:07Z" is expected
    // as 14:07. A failure in initTestCase makes Qt Test skip the other tests, so a wrong zone
    // shows up once and not as a row of odd time mismatches.
    QCOMPARE(noon.offsetFromUtc(), 3 * 3600);
}

// ---- Vocabulary ---------------------------------------------------------

void tst_PayRecords::feeVocabulary()
{
    const QStringList codes{QStringLiteral("tuition"), QStringLiteral("clothes"), QStringLiteral("exam"),
                            QStringLiteral("books")};
    // List comparison covers the order too, so moving a fee type fails here just as dropping one
    // does.
    QCOMPARE(pay::feeTypes(), codes);
    QStringList labelCodes;
    for (const auto& entry : pay::feeTypeLabels())
        labelCodes.append(entry.first);
    // The codes and their labels are two separate lists; this ties them together, so a code added
    // to one of them alone, or at another place, is noticed.
    QCOMPARE(labelCodes, codes);
}

// Whatever is not exactly one of the four codes falls back to the tuition label: unknown, written
// in other case, absent, null, or not even a map. The label alone therefore does not prove that a
// row's fee type is tuition.
void tst_PayRecords::feeLabels_data()
{
    QTest::addColumn<QByteArray>("rowText");
    QTest::addColumn<QString>("label");
    QTest::newRow("tuition") << QByteArray(R"({"payment_type":"tuition"})") << QStringLiteral(u"قسط دراسي");
    QTest::newRow("clothes") << QByteArray(R"({"payment_type":"clothes"})") << QStringLiteral(u"ملابس");
    QTest::newRow("exam") << QByteArray(R"({"payment_type":"exam"})") << QStringLiteral(u"اجور اختبار");
    QTest::newRow("books") << QByteArray(R"({"payment_type":"books"})") << QStringLiteral(u"كتب");
    QTest::newRow("unknown code") << QByteArray(R"({"payment_type":"xyz"})") << QStringLiteral(u"قسط دراسي");
    QTest::newRow("other case") << QByteArray(R"({"payment_type":"Books"})") << QStringLiteral(u"قسط دراسي");
    QTest::newRow("absent") << QByteArray(R"({"money":"1"})") << QStringLiteral(u"قسط دراسي");
    QTest::newRow("null") << QByteArray(R"({"payment_type":null})") << QStringLiteral(u"قسط دراسي");
    QTest::newRow("not a row") << QByteArray(R"([1,2])") << QStringLiteral(u"قسط دراسي");
}

void tst_PayRecords::feeLabels()
{
    QFETCH(QByteArray, rowText);
    QFETCH(QString, label);
    const std::optional<Json> parsed = json::parse(QByteArrayView(rowText));
    // Checked apart from the label, so a slip in the table's JSON is reported as such and not as a
    // wrong label.
    QVERIFY(parsed);
    QCOMPARE(pay::feeLabelOf(*parsed), label);
}

void tst_PayRecords::methodsYearAndCurrency()
{
    // The order counts: the server tests below pick the methods by position, at(0) for cash and
    // at(1) for the card, and compare the stored text of the latter.
    QCOMPARE(pay::paymentMethods(), QStringList({QStringLiteral(u"نقداً"), QStringLiteral(u"فيزا")}));
    // The test that adds payments sends this default and reads it back as the literal "2026-2027",
    // so a new default year has to be changed there as well.
    QCOMPARE(pay::defaultPaymentYear(), QStringLiteral("2026-2027"));
    QCOMPARE(pay::defaultCurrency(), QStringLiteral(u"د.ع"));
}

// Numbers, texts and booleans have a text form; absent, null, lists and maps have none. A number
// and the same digits as text must come out alike, since rows carry money in both forms.
void tst_PayRecords::valueTexts_data()
{
    QTest::addColumn<QByteArray>("rowText");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    QTest::newRow("JSON number") << QByteArray(R"({"v":250000})") << true << QStringLiteral("250000");
    QTest::newRow("same as text") << QByteArray(R"({"v":"250000"})") << true << QStringLiteral("250000");
    QTest::newRow("fraction") << QByteArray(R"({"v":100.5})") << true << QStringLiteral("100.5");
    QTest::newRow("negative") << QByteArray(R"({"v":-5})") << true << QStringLiteral("-5");
    QTest::newRow("text kept with blanks") << QByteArray(R"({"v":" 1 "})") << true << QStringLiteral(" 1 ");
    // The empty text is a value that is there. textOf() gives an empty string here and for an
    // absent field, so the "present" column is what tells the two apart.
    QTest::newRow("empty text") << QByteArray(R"({"v":""})") << true << QString();
    // At this level the word "null" is ordinary text; treating it as nothing is a rule of noteOf()
    // alone among the readers tested here.
    QTest::newRow("the text null") << QByteArray(R"({"v":"null"})") << true << QStringLiteral("null");
    QTest::newRow("boolean") << QByteArray(R"({"v":true})") << true << QStringLiteral("true");
    QTest::newRow("absent") << QByteArray(R"({"w":1})") << false << QString();
    QTest::newRow("null") << QByteArray(R"({"v":null})") << false << QString();
    QTest::newRow("list") << QByteArray(R"({"v":[1]})") << false << QString();
    QTest::newRow("map") << QByteArray(R"({"v":{"a":1}})") << false << QString();
    QTest::newRow("row is a list") << QByteArray(R"([{"v":1}])") << false << QString();
}

void tst_PayRecords::valueTexts()
{
    QFETCH(QByteArray, rowText);
    QFETCH(bool, present);
    QFETCH(QString, text);
    // value() throws when the table's text is not JSON, so a typing slip cannot pass for an absent
    // field.
    const Json r = json::parse(QByteArrayView(rowText)).value();
    const std::optional<QString> value = pay::valueText(r, "v");
    QCOMPARE(value.has_value(), present);
    QCOMPARE(pay::textOf(r, "v"), text);
    // An empty optional must not be dereferenced, so the value is compared only in the rows that
    // expect one.
    if (present)
        QCOMPARE(*value, text);
}

// Three outcomes: an amount that reads is grouped and followed by its currency, one that does not
// read is shown as stored without the currency, and an absent or null one becomes a dash.
void tst_PayRecords::amountTexts_data()
{
    QTest::addColumn<QByteArray>("rowText");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("id");
    const QString iqd = QStringLiteral(u" د.ع");
    QTest::newRow("number") << QByteArray(R"({"pay_id":1043,"money":250000,"currency":"د.ع"})")
                            << QStringLiteral("250,000") + iqd << QStringLiteral("1043");
    QTest::newRow("text") << QByteArray(R"({"pay_id":"1043","money":"250000","currency":"د.ع"})")
                          << QStringLiteral("250,000") + iqd << QStringLiteral("1043");
    QTest::newRow("two decimals") << QByteArray(R"({"pay_id":"7","money":"150000.00","currency":"د.ع"})")
                                  << QStringLiteral("150,000") + iqd << QStringLiteral("7");
    // The amount of a record is shown exactly. Money's groupedText() would round the same 100.5 to
    // 101, so the two forms are not interchangeable.
    QTest::newRow("a half stays a half") << QByteArray(R"({"money":"100.5","currency":"$"})") << QStringLiteral("100.5 $")
                                    << QString();
    // U+200E is the left-to-right mark. It keeps the minus sign in front of the digits when the
    // amount stands in right-to-left text beside an Arabic currency.
    QTest::newRow("negative") << QByteArray(R"({"money":"-1500","currency":"د.ع"})")
                              << QStringLiteral(u"\u200E-1,500") + iqd << QString();
    // The blank between amount and currency stays even when there is no currency to follow it.
    QTest::newRow("no currency") << QByteArray(R"({"money":"5"})") << QStringLiteral("5 ") << QString();
    QTest::newRow("not a number") << QByteArray(R"({"money":"abc","currency":"د.ع"})") << QStringLiteral("abc")
                                  << QString();
    // The exponent lies beyond what Money accepts, so the text counts as unreadable and is shown
    // as it came, like "abc".
    QTest::newRow("not finite") << QByteArray(R"({"money":"1e999","currency":"د.ع"})") << QStringLiteral("1e999")
                                << QString();
    QTest::newRow("absent") << QByteArray(R"({"currency":"د.ع"})") << QStringLiteral("—") << QString();
    QTest::newRow("null") << QByteArray(R"({"money":null,"currency":"د.ع"})") << QStringLiteral("—") << QString();
}

void tst_PayRecords::amountTexts()
{
    QFETCH(QByteArray, rowText);
    QFETCH(QString, amount);
    QFETCH(QString, id);
    const Json r = json::parse(QByteArrayView(rowText)).value();
    QCOMPARE(pay::Payment::of(r).amountText(), amount);
    QCOMPARE(pay::payId(r), id);
}

// Complete means that the state reads as exactly "1". The JSON number 1 has that same text, while
// " 1", "1.0" and true read as other texts and count as not complete; nothing is trimmed or
// converted first.
void tst_PayRecords::feeState_data()
{
    QTest::addColumn<QByteArray>("rowText");
    QTest::addColumn<bool>("complete");
    QTest::newRow("1") << QByteArray(R"({"state":"1"})") << true;
    QTest::newRow("number 1") << QByteArray(R"({"state":1})") << true;
    QTest::newRow("0") << QByteArray(R"({"state":"0"})") << false;
    QTest::newRow("2") << QByteArray(R"({"state":"2"})") << false;
    QTest::newRow("blank around") << QByteArray(R"({"state":" 1"})") << false;
    QTest::newRow("1.0") << QByteArray(R"({"state":"1.0"})") << false;
    QTest::newRow("true") << QByteArray(R"({"state":true})") << false;
    QTest::newRow("absent") << QByteArray(R"({})") << false;
}

void tst_PayRecords::feeState()
{
    QFETCH(QByteArray, rowText);
    QFETCH(bool, complete);
    QCOMPARE(pay::feesComplete(json::parse(QByteArrayView(rowText)).value()), complete);
}

// Absent, null and the lower-case text "null" all mean that there is no note. An empty note is
// still a note, and "NULL" is kept, so the comparison is sensitive to case.
void tst_PayRecords::notes_data()
{
    QTest::addColumn<QByteArray>("rowText");
    QTest::addColumn<bool>("hasNote");
    QTest::addColumn<QString>("note");
    QTest::newRow("absent") << QByteArray(R"({})") << false << QString();
    QTest::newRow("null") << QByteArray(R"({"note":null})") << false << QString();
    QTest::newRow("the text null") << QByteArray(R"({"note":"null"})") << false << QString();
    QTest::newRow("other case kept") << QByteArray(R"({"note":"NULL"})") << true << QStringLiteral("NULL");
    QTest::newRow("empty") << QByteArray(R"({"note":""})") << true << QString();
    QTest::newRow("text") << QByteArray(R"({"note":"دفعة أولى"})") << true << QStringLiteral(u"دفعة أولى");
}

void tst_PayRecords::notes()
{
    QFETCH(QByteArray, rowText);
    QFETCH(bool, hasNote);
    QFETCH(QString, note);
    const std::optional<QString> value = pay::noteOf(json::parse(QByteArrayView(rowText)).value());
    QCOMPARE(value.has_value(), hasNote);
    if (hasNote)
        QCOMPARE(*value, note);
}

// Guard: a text of the record reads as the server stored it whatever its
// length, the same through every copy of the record, though a long one is
// read out of the row only when asked for.
void tst_PayRecords::longTextsReadWhole_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::newRow("short") << qsizetype(12);
    // 2048 characters of two bytes each make 4096 bytes. The next entry has 4096 characters and so
    // 8192 bytes; counting characters instead of bytes would put both on the same side of the
    // bound.
    QTest::newRow("at the bound") << qsizetype(4096 / 2);
    QTest::newRow("past the bound") << qsizetype(4096);
    QTest::newRow("1.5 million") << qsizetype(1500000);
}

void tst_PayRecords::longTextsReadWhole()
{
    QFETCH(qsizetype, length);
    // Two bytes a character in UTF-8: the bound of bytes falls inside the list.
    const QString text = QString(length, QChar(u'ب'));
    // The record's rows hold UTF-8, so the stored string is twice as long in bytes as the text is
    // in characters.
    const std::string stored = json::toStd(text);
    // One text fills every text field, which lets a single expected value serve them all. The
    // payment type is no known code here, and feeType() must still return it as stored; the
    // fallback to tuition belongs to the label.
    const Json row{{"pay_id", "7"},       {"student", stored}, {"title", stored}, {"payment_type", stored},
                   {"payment_method", stored}, {"currency", stored}, {"year", stored}, {"date", stored},
                   {"note", stored},      {"money", "250000"}};
    const pay::Payment payment = pay::Payment::of(row);
    // Copied before any text has been read and asked first in the loop. The copy must reach the
    // long texts by itself, and the original must still have them after the copy has been read.
    const pay::Payment copy = payment;
    for (const pay::Payment* record : {&copy, &payment}) {
        QCOMPARE(record->student(), text);
        QCOMPARE(record->className(), text);
        QCOMPARE(record->feeType(), text);
        QCOMPARE(record->method(), text);
        QCOMPARE(record->currency(), text);
        QCOMPARE(record->year(), text);
        QCOMPARE(record->date(), text);
        // A missing note turns into an empty string here and fails against the text, without
        // dereferencing an empty optional.
        QCOMPARE(record->note().value_or(QString()), text);
        // The stored date is a run of letters: date() hands it over unchanged while time() finds
        // nothing to read in it.
        QVERIFY(!record->time());
        // The currency is one of the long texts as well, so the finished amount has to contain all
        // of it.
        QCOMPARE(record->amountText(), pay::moneyText(*pay::Money::parse(QStringLiteral("250000")), text));
    }
    // The text "null" is still no note.
    QVERIFY(!pay::Payment::of(Json{{"pay_id", "7"}, {"money", "1"}, {"note", "null"}}).note());
}

// ---- The record ---------------------------------------------------------

// A figure the row lacks stays absent, never 0, and so does what is worked
// out of it; one that does not read keeps its text.
void tst_PayRecords::recordFigures_data()
{
    QTest::addColumn<QByteArray>("rowText");
    QTest::addColumn<QString>("cost");       // plainText; "absent", or "raw:<text>"
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("remaining");  // plainText or "absent"
    // 700000 - 250000.5 = 449999.5. plainText() writes whole amounts with one decimal, which is
    // why the cost is expected as "700000.0".
    QTest::newRow("both") << QByteArray(R"({"cost":"700000","total_paid_by_student":"250000.5"})")
                          << QStringLiteral("700000.0") << QStringLiteral("250000.5") << QStringLiteral("449999.5");
    // Shows that JSON numbers are worked out in decimals too: in binary doubles 0.3 - 0.1 gives
    // 0.19999999999999998, not 0.2.
    QTest::newRow("numbers") << QByteArray(R"({"cost":0.3,"total_paid_by_student":0.1})") << QStringLiteral("0.3")
                             << QStringLiteral("0.1") << QStringLiteral("0.2");
    QTest::newRow("cost absent") << QByteArray(R"({"total_paid_by_student":"250000"})") << QStringLiteral("absent")
                                 << QStringLiteral("250000.0") << QStringLiteral("absent");
    QTest::newRow("paid null") << QByteArray(R"({"cost":"100","total_paid_by_student":null})")
                               << QStringLiteral("100.0") << QStringLiteral("absent") << QStringLiteral("absent");
    // A cost of zero is known and takes part in the sum: 0 - 5 = -5. What remains is not cut off
    // at zero when more was paid than the cost.
    QTest::newRow("cost zero is a figure") << QByteArray(R"({"cost":"0","total_paid_by_student":"5"})")
                                           << QStringLiteral("0.0") << QStringLiteral("5.0") << QStringLiteral("-5.0");
    // The cost has no amount, yet its text stays available through costStored. Nothing remaining
    // can be worked out from it, although the paid figure reads.
    QTest::newRow("cost unreadable") << QByteArray(R"({"cost":"n/a","total_paid_by_student":"5"})")
                                     << QStringLiteral("raw:n/a") << QStringLiteral("5.0") << QStringLiteral("absent");
}

void tst_PayRecords::recordFigures()
{
    QFETCH(QByteArray, rowText);
    QFETCH(QString, cost);
    QFETCH(QString, paid);
    QFETCH(QString, remaining);
    const pay::Payment payment = pay::Payment::of(json::parse(QByteArrayView(rowText)).value());
    // Folds the two members of a figure into one text so that a single column can express all
    // three states: the amount if it reads, "raw:" and the stored text if it does not, "absent" if
    // the row had nothing.
    const auto shown = [](const std::optional<pay::Money>& amount, const std::optional<QString>& stored) {
        if (amount)
            return amount->plainText();
        return stored ? QStringLiteral("raw:") + *stored : QStringLiteral("absent");
    };
    QCOMPARE(shown(payment.cost, payment.costStored), cost);
    QCOMPARE(shown(payment.paid, payment.paidStored), paid);
    const std::optional<pay::Money> left = payment.remaining();
    QCOMPARE(left ? left->plainText() : QStringLiteral("absent"), remaining);
}

// What a read hands over as payments: every row with its number (a whole
// number) and an amount that reads, or the whole answer is refused.
void tst_PayRecords::readablePayments_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("read");
    QTest::newRow("texts") << QByteArray(R"([{"pay_id":"1001","money":"250000"}])") << true;
    QTest::newRow("numbers") << QByteArray(R"([{"pay_id":1001,"money":250000.5}])") << true;
    // An empty list is a good answer with no payments in it, which is different from a refused
    // answer.
    QTest::newRow("empty list") << QByteArray("[]") << true;
    // The first row is fine and the second lacks its number; the whole answer is refused instead
    // of being handed over without the bad row.
    QTest::newRow("no number") << QByteArray(R"([{"pay_id":"1","money":"1"},{"money":"250000"}])") << false;
    QTest::newRow("null number") << QByteArray(R"([{"pay_id":null,"money":"250000"}])") << false;
    QTest::newRow("empty number") << QByteArray(R"([{"pay_id":"","money":"250000"}])") << false;
    QTest::newRow("text number") << QByteArray(R"([{"pay_id":"abc","money":"250000"}])") << false;
    QTest::newRow("negative number") << QByteArray(R"([{"pay_id":-4,"money":"250000"}])") << false;
    // The number must be whole and carry no sign, in either JSON form; the amount beside it may
    // have a fraction, as the accepted 250000.5 above shows.
    QTest::newRow("fraction number") << QByteArray(R"([{"pay_id":4.5,"money":"250000"}])") << false;
    QTest::newRow("no amount") << QByteArray(R"([{"pay_id":"1001"}])") << false;
    QTest::newRow("text amount") << QByteArray(R"([{"pay_id":"1001","money":"مئة"}])") << false;
    QTest::newRow("amount a list") << QByteArray(R"([{"pay_id":"1001","money":[1]}])") << false;
    QTest::newRow("not a row") << QByteArray(R"([{"pay_id":"1001","money":"1"},5])") << false;
    QTest::newRow("not a list") << QByteArray(R"({"pay_id":"1001","money":"1"})") << false;
}

void tst_PayRecords::readablePayments()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, read);
    std::optional<Json> parsed = json::parse(QByteArrayView(answer));
    QVERIFY(parsed);
    // Copied before the move below, because paymentRows() takes the answer over and what is left
    // in "parsed" afterwards cannot be relied on for the comparison.
    const Json sent = *parsed;
    const std::optional<Json> rows = pay::paymentRows(std::move(*parsed));
    QCOMPARE(rows.has_value(), read);
    // Read rows are handed over as they came.
    if (rows)
        QCOMPARE(*rows, sent);
}

// ---- Money --------------------------------------------------------------

void tst_PayRecords::totals_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("total");
    // Texts that do not read add nothing, and a sum of nothing is zero rather than an error. A
    // caller who must know about bad amounts has to parse them one by one.
    QTest::newRow("nothing parses") << QStringList{QString(), QStringLiteral("abc")} << QStringLiteral("0.0");
    QTest::newRow("none") << QStringList{} << QStringLiteral("0.0");
    QTest::newRow("whole") << QStringList{QStringLiteral("100000"), QStringLiteral("50000")}
                           << QStringLiteral("150000.0");
    QTest::newRow("one fraction") << QStringList{QStringLiteral("100.5")} << QStringLiteral("100.5");
    // The plainest case for decimal sums: doubles would give 0.30000000000000004 here.
    QTest::newRow("decimal sum") << QStringList{QStringLiteral("0.1"), QStringLiteral("0.2")} << QStringLiteral("0.3");
    // The blanks around the first amount are ignored and 1e3 is 1000, so the sum is 250000 + 1000
    // = 251000.
    QTest::newRow("blanks and exponent") << QStringList{QStringLiteral(" 250000 "), QStringLiteral("1e3")}
                                         << QStringLiteral("251000.0");
    QTest::newRow("trailing zeros") << QStringList{QStringLiteral("150000.00")} << QStringLiteral("150000.0");
    QTest::newRow("cancel out") << QStringList{QStringLiteral("-5"), QStringLiteral("5")} << QStringLiteral("0.0");
    QTest::newRow("negative result") << QStringList{QStringLiteral("-0.25"), QStringLiteral("0.1")}
                                     << QStringLiteral("-0.15");
    // The amounts have different numbers of decimals and signs. They must be brought to three
    // decimals first, and the borrow then runs through all the zeros: 1000.000 - 0.001 = 999.999.
    QTest::newRow("borrow across digits") << QStringList{QStringLiteral("1000"), QStringLiteral("-0.001")}
                                          << QStringLiteral("999.999");
    QTest::newRow("small exponent") << QStringList{QStringLiteral("1.5e-1"), QStringLiteral(".5")}
                                    << QStringLiteral("0.65");
    QTest::newRow("point without fraction") << QStringList{QStringLiteral("5.")} << QStringLiteral("5.0");
    QTest::newRow("refused count as nothing")
        << QStringList{QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("1e999"), QStringLiteral("100")}
        << QStringLiteral("100.0");
    // Twenty whole digits are added to a figure in the eighteenth decimal place. A double keeps
    // about 15 to 17 significant digits and would lose the small amount altogether.
    QTest::newRow("beyond double precision")
        << QStringList{QStringLiteral("12345678901234567890.1"), QStringLiteral("0.000000000000000001")}
        << QStringLiteral("12345678901234567890.100000000000000001");
}

void tst_PayRecords::totals()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, total);
    QCOMPARE(pay::sumOf(amounts).plainText(), total);

    // The same sum through the operators, in reverse order.
    pay::Money sum;
    // The loop skips unreadable texts itself, so it checks two things against sumOf(): that the
    // order of adding does not matter, and that "counts as nothing" means just leaving the text
    // out.
    for (auto it = amounts.crbegin(); it != amounts.crend(); ++it) {
        if (const std::optional<pay::Money> amount = pay::Money::parse(*it))
            sum = sum + *amount;
    }
    QCOMPARE(sum.plainText(), total);
}

void tst_PayRecords::acceptance_data()
{
    // The "plain" column is meaningful for accepted texts only; it also shows that different
    // spellings of an amount end in one form, such as "+5" and "5.0", or "000120.50" and "120.5".
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("plain");
    QTest::newRow("blanks around") << QStringLiteral(" 250000 ") << true << QStringLiteral("250000.0");
    QTest::newRow("tab and newline") << QStringLiteral("\t42\n") << true << QStringLiteral("42.0");
    QTest::newRow("exponent") << QStringLiteral("1e3") << true << QStringLiteral("1000.0");
    QTest::newRow("exponent with sign") << QStringLiteral("2.5E+2") << true << QStringLiteral("250.0");
    QTest::newRow("negative exponent") << QStringLiteral("25e-2") << true << QStringLiteral("0.25");
    QTest::newRow("zero") << QStringLiteral("0") << true << QStringLiteral("0.0");
    // Zero carries no sign, so "-0.0" gives the same text as "0".
    QTest::newRow("negative zero") << QStringLiteral("-0.0") << true << QStringLiteral("0.0");
    QTest::newRow("negative") << QStringLiteral("-5") << true << QStringLiteral("-5.0");
    QTest::newRow("plus sign") << QStringLiteral("+5") << true << QStringLiteral("5.0");
    QTest::newRow("leading point") << QStringLiteral(".5") << true << QStringLiteral("0.5");
    QTest::newRow("leading zeros") << QStringLiteral("000120.50") << true << QStringLiteral("120.5");
    // An accepted exponent is written out in full, here as a 1 with 400 zeros behind it. The limit
    // on the exponent is thus also what keeps a short input from growing into an enormous text.
    QTest::newRow("largest exponent") << QStringLiteral("1e400") << true
                                      << QStringLiteral("1") + QString(400, u'0') + QStringLiteral(".0");
    QTest::newRow("empty") << QString() << false << QString();
    QTest::newRow("blank") << QStringLiteral("   ") << false << QString();
    QTest::newRow("letters") << QStringLiteral("abc") << false << QString();
    QTest::newRow("nan") << QStringLiteral("nan") << false << QString();
    QTest::newRow("NaN") << QStringLiteral("NaN") << false << QString();
    QTest::newRow("inf") << QStringLiteral("inf") << false << QString();
    QTest::newRow("-inf") << QStringLiteral("-inf") << false << QString();
    QTest::newRow("Infinity") << QStringLiteral("Infinity") << false << QString();
    QTest::newRow("1e999") << QStringLiteral("1e999") << false << QString();
    QTest::newRow("exponent too small") << QStringLiteral("1e-401") << false << QString();
    // The exponent itself, 99999999999, is larger than a 32-bit integer can hold. It must be
    // refused as too large and not wrap round to some small exponent.
    QTest::newRow("huge exponent text") << QStringLiteral("1e99999999999") << false << QString();
    // Shown amounts use this separator, so a grouped text cannot be parsed again; calculations
    // have to start from the stored text.
    QTest::newRow("group separator") << QStringLiteral("1,000") << false << QString();
    QTest::newRow("blank inside") << QStringLiteral("1 000") << false << QString();
    QTest::newRow("hexadecimal") << QStringLiteral("0x10") << false << QString();
    QTest::newRow("two signs") << QStringLiteral("--5") << false << QString();
    QTest::newRow("exponent without digits") << QStringLiteral("1e") << false << QString();
    QTest::newRow("exponent alone") << QStringLiteral("e3") << false << QString();
    QTest::newRow("point alone") << QStringLiteral(".") << false << QString();
    // QChar::isDigit() is true for these digits as well, so the parser's digit test has to be
    // limited to 0 to 9 for this entry to hold.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral(u"١٢٣") << false << QString();
    QTest::newRow("currency after") << QStringLiteral(u"5000 د.ع") << false << QString();
}

void tst_PayRecords::acceptance()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, plain);
    const std::optional<pay::Money> money = pay::Money::parse(text);
    QCOMPARE(money.has_value(), accepted);
    if (accepted)
        QCOMPARE(money->plainText(), plain);
}

void tst_PayRecords::rounding_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("rounded");
    // The sum is rounded, not its parts: 100000.4 + 50000.2 = 150000.6 gives 150001, whereas
    // rounding each amount first would give 100000 + 50000 = 150000.
    QTest::newRow("sum 150000.6") << QStringList{QStringLiteral("100000.4"), QStringLiteral("50000.2")}
                                  << QStringLiteral("150001");
    // The decimals add up to exactly one half, 0.3 + 0.2, and the half goes up. An error in the
    // last place of an inexact sum could tip this to 150000.
    QTest::newRow("sum 150000.5") << QStringList{QStringLiteral("100000.3"), QStringLiteral("50000.2")}
                                  << QStringLiteral("150001");
    QTest::newRow("half") << QStringList{QStringLiteral("0.5")} << QStringLiteral("1");
    QTest::newRow("minus half") << QStringList{QStringLiteral("-0.5")} << QStringLiteral("-1");
    QTest::newRow("2.5 away from zero") << QStringList{QStringLiteral("2.5")} << QStringLiteral("3");
    QTest::newRow("-2.5 away from zero") << QStringList{QStringLiteral("-2.5")} << QStringLiteral("-3");
    // The nearest double to this text is 0.5 itself, which would round to 1. The expected 0 holds
    // only if the digits are kept exactly.
    QTest::newRow("just below half") << QStringList{QStringLiteral("0.4999999999999999999")} << QStringLiteral("0");
    // The rounded value is zero, so the minus sign has to go as well; "-0" would be wrong.
    QTest::newRow("small negative has no sign") << QStringList{QStringLiteral("-0.4")} << QStringLiteral("0");
    // The digit 5 stands in the second decimal place here. Rounding has to look at the first
    // decimal, which is 0, and not at the first digit that is not zero.
    QTest::newRow("hundredths") << QStringList{QStringLiteral("0.05")} << QStringLiteral("0");
    // Rounding up carries through every digit and makes the number one digit longer.
    QTest::newRow("carry") << QStringList{QStringLiteral("999.5")} << QStringLiteral("1000");
    QTest::newRow("whole") << QStringList{QStringLiteral("150000.00")} << QStringLiteral("150000");
    QTest::newRow("nothing") << QStringList{QStringLiteral("abc")} << QStringLiteral("0");
}

void tst_PayRecords::rounding()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, rounded);
    QCOMPARE(pay::sumOf(amounts).roundedText(), rounded);
}

void tst_PayRecords::groupedLikeTextMoney_data()
{
    // The "grouped" column belongs to groupedText() alone, which rounds to whole units first and
    // then sets the separators: 1234567.5 becomes 1234568 and then "1,234,568".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("grouped");
    QTest::newRow("thousands") << QStringLiteral("1234567.5") << QStringLiteral("1,234,568");
    QTest::newRow("exact hundreds") << QStringLiteral("999") << QStringLiteral("999");
    QTest::newRow("two decimals") << QStringLiteral("150000.00") << QStringLiteral("150,000");
    QTest::newRow("negative") << QStringLiteral("-1234.5") << QStringLiteral(u"\u200E-1,235");
    // Once rounded to zero the amount has neither the minus sign nor the left-to-right mark that
    // goes with it.
    QTest::newRow("rounds to zero") << QStringLiteral("-0.4") << QStringLiteral("0");
    QTest::newRow("exponent") << QStringLiteral(" 2.5e6 ") << QStringLiteral("2,500,000");
}

// Money's rounded grouped form; TextMoney shows the exact one, as paper does.
void tst_PayRecords::groupedLikeTextMoney()
{
    QFETCH(QString, text);
    QFETCH(QString, grouped);
    const std::optional<pay::Money> money = pay::Money::parse(text);
    QVERIFY(money);
    QCOMPARE(money->groupedText(), grouped);
    bool ok = false;
    // TextMoney gets the original text and is held against the exact form, so a half such as in
    // "1234567.5" must survive here although groupedText() rounded it.
    QCOMPARE(TextMoney(text, &ok), money->exactGroupedText());
    // "ok" starts out false, so this also shows that TextMoney reported success.
    QVERIFY(ok);
}

void tst_PayRecords::signAndZero()
{
    // A default Money is zero, which is what lets the loop in totals() start from one and add to
    // it.
    QVERIFY(pay::Money().isZero());
    QVERIFY(!pay::Money().isNegative());
    QCOMPARE(pay::Money().plainText(), QStringLiteral("0.0"));
    // A zero that was typed with a minus sign must not count as negative, or screens that ask
    // isNegative() would treat it as a debt.
    QVERIFY(pay::Money::parse(QStringLiteral("-0"))->isZero());
    QVERIFY(!pay::Money::parse(QStringLiteral("-0"))->isNegative());
    QVERIFY(pay::Money::parse(QStringLiteral("-0.01"))->isNegative());
    QVERIFY(!pay::Money::parse(QStringLiteral("0.01"))->isZero());

    // The running total passes through both states: -5 + 2.5 = -2.5 is still negative, and adding
    // 2.5 once more gives zero, where the sign has to be dropped.
    pay::Money total = *pay::Money::parse(QStringLiteral("-5"));
    total += *pay::Money::parse(QStringLiteral("2.5"));
    QVERIFY(total.isNegative());
    QCOMPARE(total.plainText(), QStringLiteral("-2.5"));
    total += *pay::Money::parse(QStringLiteral("2.5"));
    QVERIFY(total.isZero());
    QVERIFY(!total.isNegative());
}

// ---- Payment time -------------------------------------------------------

void tst_PayRecords::paymentTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("local");
    // Builds the expected value on a day of March 2026 in local time. The seconds and milliseconds
    // default to zero, which is also what a text without them must give.
    const auto at = [](int day, int hour, int minute, int second = 0, int ms = 0) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second, ms), Qt::LocalTime);
    };
    // A text without a zone is taken as local time and is not shifted.
    QTest::newRow("blank, no zone") << QStringLiteral("2026-03-05 14:07:00") << at(5, 14, 7);
    QTest::newRow("T, no zone") << QStringLiteral("2026-03-05T14:07:00") << at(5, 14, 7);
    QTest::newRow("no seconds") << QStringLiteral("2026-03-05 14:07") << at(5, 14, 7);
    // ".25" is a fraction of a second, so it means 250 milliseconds and not 25.
    QTest::newRow("fraction") << QStringLiteral("2026-03-05T14:07:09.25") << at(5, 14, 7, 9, 250);
    // A date without a time stands for the local midnight at which that day begins.
    QTest::newRow("date only") << QStringLiteral("2026-03-05") << at(5, 0, 0);
    QTest::newRow("blanks around") << QStringLiteral(" 2026-03-05 14:07:00 ") << at(5, 14, 7);
    QTest::newRow("Z") << QStringLiteral("2026-03-05T11:07:00Z") << at(5, 14, 7);
    // 22:30 UTC plus three hours is 01:30 on the next day, so the date has to move along with the
    // time.
    QTest::newRow("Z across midnight") << QStringLiteral("2026-03-04T22:30:00Z") << at(5, 1, 30);
    QTest::newRow("own offset") << QStringLiteral("2026-03-05T14:07:00+03:00") << at(5, 14, 7);
    // 14:07 at +01:00 is 13:07 UTC and so 16:07 in the test zone.
    QTest::newRow("other offset") << QStringLiteral("2026-03-05T14:07:00+01:00") << at(5, 16, 7);
    // A negative offset is added to reach UTC: 09:07 + 2:00 = 11:07 UTC, which is 14:07 local.
    QTest::newRow("negative offset") << QStringLiteral("2026-03-05 09:07:00-02:00") << at(5, 14, 7);
    // The minutes of the offset count too: 14:07 - 5:30 = 08:37 UTC, which is 11:37 local.
    QTest::newRow("offset without colon") << QStringLiteral("2026-03-05T14:07:00+0530") << at(5, 11, 37);
    QTest::newRow("hours-only offset") << QStringLiteral("2026-03-05T14:07:00+03") << at(5, 14, 7);
}

void tst_PayRecords::paymentTimes()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, local);
    const std::optional<QDateTime> time = pay::paymentTime(text);
    QVERIFY(time);
    // Comparing two QDateTime values asks whether they are the same instant and would accept a
    // result left in UTC. Checking the time spec, the date and the time one by one requires that
    // the result was really converted to local time.
    QCOMPARE(time->timeSpec(), Qt::LocalTime);
    QCOMPARE(time->date(), local.date());
    QCOMPARE(time->time(), local.time());
}

void tst_PayRecords::refusedPaymentTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("letters") << QStringLiteral("yesterday");
    QTest::newRow("month 13") << QStringLiteral("2026-13-01");
    // The shape of the text is right, but there is no such day. It must be refused and not carried
    // over into March.
    QTest::newRow("30 February") << QStringLiteral("2026-02-30 10:00:00");
    QTest::newRow("hour 25") << QStringLiteral("2026-03-05 25:00:00");
    QTest::newRow("day first") << QStringLiteral("05/03/2026");
    // Blanks are ignored at the ends of the text only; between the time and its offset one makes
    // the whole text unreadable.
    QTest::newRow("blank before offset") << QStringLiteral("2026-03-05 14:07:00 +03:00");
    QTest::newRow("offset hour 24") << QStringLiteral("2026-03-05T14:07:00+24:00");
    // A zone is accepted after a time only; a bare date stands for a local day and cannot carry
    // one.
    QTest::newRow("zone without time") << QStringLiteral("2026-03-05Z");
}

void tst_PayRecords::refusedPaymentTimes()
{
    QFETCH(QString, text);
    QVERIFY(!pay::paymentTime(text));
}

// ---- Local school server ------------------------------------------------

void tst_PayRecords::startServer()
{
    // Each call builds a new world, and any world a previous call left would be destroyed by the
    // assignment.
    m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
    // The world explains in "error" why it did not come up, and that text goes into the test
    // report.
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
}

// Sends the query and turns the answer that arrives later into a plain return value, so the tests
// read from top to bottom.
std::optional<Json> tst_PayRecords::get(const QString& path, const QList<QPair<QString, QString>>& query)
{
    QStringList pairs;
    // The values are percent-encoded but the keys are sent as they stand, so a key must not hold
    // characters that have a meaning in a query.
    for (const auto& [key, value] : query)
        pairs.append(key + u'=' + percentEncode(value));
    bool done = false;
    net::Reply reply;
    // Declared after "reply" and "done", which the callback writes through references, and so
    // destroyed before them when the function returns.
    QObject context;
    net::get(net::apiAddress(path) + u'?' + pairs.join(u'&'), &context, [&](const net::Reply& r) {
        reply = r;
        done = true;
    });
    // qWaitFor() keeps the event loop running while it waits, which lets the answer arrive on this
    // same thread; a blocking wait would hold it up until the timeout.
    if (!QTest::qWaitFor([&done] { return done; }, kAnswerTimeoutMs) || reply.status != 200)
        return std::nullopt;
    return json::parse(QByteArrayView(reply.body));
}

std::optional<Json> tst_PayRecords::post(const QString& path, const FormBody& form)
{
    // A refusal by the server is still an answer: callers get its JSON and look at "error" there,
    // while an empty optional means that no usable answer came.
    return admintest::postAndRead(path, form, kAnswerTimeoutMs);
}

// The sample shows every fee type and method, both years, money as text and
// as a number, one "150000.00" and one unknown fee type; every row's money
// and date are read by the shared rules.
void tst_PayRecords::sampleCoversTheVocabulary()
{
    // The other server tests lean on this sample, and some of them would prove little if it lost
    // one of the cases gathered here.
    startServer();
    QSet<QString> types;
    QSet<QString> methods;
    QSet<QString> years;
    bool numberMoney = false;
    bool textMoney = false;
    bool twoDecimals = false;
    for (const Json& r : payments()) {
        types.insert(pay::textOf(r, "payment_type"));
        methods.insert(pay::textOf(r, "payment_method"));
        years.insert(pay::textOf(r, "year"));
        numberMoney |= r.at("money").is_number();
        textMoney |= r.at("money").is_string();
        // Compares the stored text, since after parsing "150000.00" could not be told from
        // "150000".
        twoDecimals |= pay::textOf(r, "money") == QLatin1String("150000.00");
        // The message is the id of the payment, so a failure names the row of the sample that has
        // to be corrected.
        QVERIFY2(pay::Money::parse(pay::textOf(r, "money")), qPrintable(pay::payId(r)));
        QVERIFY2(pay::paymentTime(pay::textOf(r, "date")), qPrintable(pay::payId(r)));
        // Cost and total paid only have to be there in some text form; whether they read as
        // amounts is not asked here.
        QVERIFY(pay::valueText(r, "cost"));
        QVERIFY(pay::valueText(r, "total_paid_by_student"));
    }
    for (const QString& code : pay::feeTypes())
        QVERIFY2(types.contains(code), qPrintable(code));
    // Takes the known codes away from the types found. Something must be left over, because the
    // fallback label for unknown types needs a row to be seen on.
    QVERIFY(!(types - QSet<QString>(pay::feeTypes().cbegin(), pay::feeTypes().cend())).isEmpty());
    for (const QString& method : pay::paymentMethods())
        QVERIFY(methods.contains(method));
    QVERIFY(years.size() >= 2);
    QVERIFY(numberMoney);
    QVERIFY(textMoney);
    QVERIFY(twoDecimals);
}

void tst_PayRecords::payShowBothForms()
{
    startServer();
    const QString path = QStringLiteral("API/Admin_kw/Pay/payShow.php");
    const QString code = QStringLiteral("season");

    // The first form of the request: isAll with a fee type, and no year, student or class. "all"
    // as the type switches the filter off, so the count must equal all the stored payments.
    const std::optional<Json> all = get(path, {{QStringLiteral("code"), code}, {QStringLiteral("isAll"), QStringLiteral("1")},
                                               {QStringLiteral("type"), QStringLiteral("all")}});
    QVERIFY(all && all->is_array());
    QCOMPARE(all->size(), payments().size());
    for (const Json& r : *all) {
        // Student and class ids stay on the server; the fee state comes along.
        QVERIFY(!r.contains("stud_id"));
        QVERIFY(!r.contains("class_id"));
        QVERIFY(pay::valueText(r, "state"));
    }

    const std::optional<Json> exams = get(path, {{QStringLiteral("code"), code}, {QStringLiteral("isAll"), QStringLiteral("1")},
                                                 {QStringLiteral("type"), QStringLiteral("exam")}});
    QVERIFY(exams && exams->is_array());
    // Counted from the server's own rows, so adding an exam payment to the sample does not break
    // the test.
    qsizetype expected = 0;
    for (const Json& r : payments())
        expected += pay::textOf(r, "payment_type") == QLatin1String("exam") ? 1 : 0;
    // Without this a sample with no exam payments would compare zero with zero and the filter
    // would go untested.
    QVERIFY(expected > 0);
    QCOMPARE(qsizetype(exams->size()), expected);
    for (const Json& r : *exams)
        QCOMPARE(pay::textOf(r, "payment_type"), QStringLiteral("exam"));

    // One student in one class and year: student 1001 (class 5) paid four
    // fee types in 2026-2027, the books as the JSON number 120000.
    const auto perStudent = [&](const QString& year, const QString& type) {
        return get(path, {{QStringLiteral("code"), code}, {QStringLiteral("year"), year},
                          {QStringLiteral("student"), QStringLiteral("1001")}, {QStringLiteral("class"), QStringLiteral("5")},
                          {QStringLiteral("type"), type}});
    };
    const std::optional<Json> student = perStudent(QStringLiteral("2026-2027"), QStringLiteral("all"));
    QVERIFY(student && student->is_array());
    QCOMPARE(student->size(), std::size_t(4));
    for (const Json& r : *student) {
        QCOMPARE(pay::textOf(r, "student"), QStringLiteral(u"أحمد علي حسن"));
        QCOMPARE(pay::textOf(r, "year"), QStringLiteral("2026-2027"));
        QVERIFY(pay::feesComplete(r));
    }
    const std::optional<Json> books = perStudent(QStringLiteral("2026-2027"), QStringLiteral("books"));
    QVERIFY(books && books->size() == 1);
    // The type of the value has to survive storage and sending; a number turned into text on the
    // way would still satisfy the comparison of texts below.
    QVERIFY(books->at(0).at("money").is_number());
    QCOMPARE(pay::textOf(books->at(0), "money"), QStringLiteral("120000"));
    const std::optional<Json> otherYear = perStudent(QStringLiteral("2024-2025"), QStringLiteral("all"));
    // No match is an empty list that arrived properly, not a failed request.
    QVERIFY(otherYear && otherYear->is_array() && otherYear->empty());
}

// A picker without a choice sends the word "null". It must match nothing, and not act as "any",
// which would list payments nobody had asked for. The last entry has real values that do not
// belong together: student 1001 is in class 5.
void tst_PayRecords::payShowNullValuesListNothing_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("student");
    QTest::addColumn<QString>("classId");
    QTest::newRow("student null") << QStringLiteral("2026-2027") << QStringLiteral("null") << QStringLiteral("5");
    QTest::newRow("class null") << QStringLiteral("2026-2027") << QStringLiteral("1001") << QStringLiteral("null");
    QTest::newRow("year null") << QStringLiteral("null") << QStringLiteral("1001") << QStringLiteral("5");
    QTest::newRow("all null") << QStringLiteral("null") << QStringLiteral("null") << QStringLiteral("null");
    QTest::newRow("student of another class") << QStringLiteral("2026-2027") << QStringLiteral("1001")
                                              << QStringLiteral("4");
}

void tst_PayRecords::payShowNullValuesListNothing()
{
    QFETCH(QString, year);
    QFETCH(QString, student);
    QFETCH(QString, classId);
    startServer();
    const std::optional<Json> rows =
        get(QStringLiteral("API/Admin_kw/Pay/payShow.php"),
            {{QStringLiteral("code"), QStringLiteral("season")}, {QStringLiteral("year"), year},
             {QStringLiteral("student"), student}, {QStringLiteral("class"), classId},
             {QStringLiteral("type"), QStringLiteral("all")}});
    QVERIFY(rows);
    // The dumped text is compared because empty() is true for null and for an empty map as well;
    // only a list gives "[]".
    QCOMPARE(json::dumpText(*rows), QStringLiteral("[]"));
}

void tst_PayRecords::addPayCreatesOnePaymentPerItem()
{
    startServer();
    const std::size_t before = payments().size();
    // The highest number already in use. The new payments are expected to take the next two in the
    // order of the items, whatever the sample holds.
    qint64 highest = 0;
    for (const Json& r : payments())
        highest = qMax(highest, pay::payId(r).toLongLong());

    // The items travel as one JSON text inside a form field. Their amounts are written with blanks
    // and with an exponent on purpose, to show below that the server stores what was typed and
    // does not tidy it.
    const FormBody form{{QStringLiteral("student"), QStringLiteral("1002")},
                        {QStringLiteral("class"), QStringLiteral("4")},
                        {QStringLiteral("currency"), pay::defaultCurrency()},
                        {QStringLiteral("payment_method"), pay::paymentMethods().at(1)},
                        {QStringLiteral("year"), pay::defaultPaymentYear()},
                        {QStringLiteral("items"),
                         QStringLiteral(R"([{"payment_type":"tuition","money":" 250000 "},{"payment_type":"books","money":"1e3"}])")},
                        {QStringLiteral("code"), QStringLiteral("season")}};
    const std::optional<Json> answer = post(QStringLiteral("API/Admin_kw/Pay/addPay"), form);
    QVERIFY(answer && answer->is_object());
    // The default is the bad outcome: an answer without an "error" field reads as true and fails
    // the test.
    QCOMPARE(answer->value("error", true), false);
    const Json ids = answer->value("pay_ids", Json());
    QVERIFY(ids.is_array());
    QCOMPARE(ids.size(), std::size_t(2));
    QCOMPARE(json::textOf(ids.at(0)), QString::number(highest + 1));
    QCOMPARE(json::textOf(ids.at(1)), QString::number(highest + 2));
    QCOMPARE(payments().size(), before + 2);

    // Read back in the order asked, the amounts as typed.
    const std::optional<Json> rows = post(
        QStringLiteral("API/Admin_kw/Pay/payCheckMultiple"),
        FormBody{{QStringLiteral("payIds"), json::textOf(ids.at(1)) + u',' + json::textOf(ids.at(0))},
                 {QStringLiteral("code"), QStringLiteral("season")}});
    QVERIFY(rows && rows->is_array());
    QCOMPARE(idsOf(*rows), QStringList({json::textOf(ids.at(1)), json::textOf(ids.at(0))}));
    const Json& tuition = rows->at(1);
    QCOMPARE(pay::textOf(tuition, "payment_type"), QStringLiteral("tuition"));
    QCOMPARE(pay::textOf(tuition, "money"), QStringLiteral(" 250000 "));
    // The form carried the student's number only; the server has to supply the name.
    QCOMPARE(pay::textOf(tuition, "student"), QStringLiteral("Sara Kareem"));
    QCOMPARE(pay::textOf(tuition, "payment_method"), QStringLiteral(u"فيزا"));
    QCOMPARE(pay::textOf(tuition, "currency"), QStringLiteral(u"د.ع"));
    QCOMPARE(pay::textOf(tuition, "year"), QStringLiteral("2026-2027"));
    // No note was sent with the form, and the new payment must read as having none.
    QVERIFY(!pay::noteOf(tuition));
    QVERIFY(pay::paymentTime(pay::textOf(tuition, "date")));
    QCOMPARE(pay::textOf(rows->at(0), "money"), QStringLiteral("1e3"));
    // Sara had paid 150000.00 of tuition for the year before.
    QCOMPARE(pay::Money::parse(pay::textOf(tuition, "total_paid_by_student"))->plainText(),
             QStringLiteral("400000.0"));

    // The student's list for the year now shows them, newest first.
    const std::optional<Json> list =
        get(QStringLiteral("API/Admin_kw/Pay/payShow.php"),
            {{QStringLiteral("code"), QStringLiteral("season")}, {QStringLiteral("year"), QStringLiteral("2026-2027")},
             {QStringLiteral("student"), QStringLiteral("1002")}, {QStringLiteral("class"), QStringLiteral("4")},
             {QStringLiteral("type"), QStringLiteral("all")}});
    QVERIFY(list && list->size() >= 2);
    // Only the first two entries are compared, since older payments of the same student may follow
    // them.
    QCOMPARE(idsOf(*list).mid(0, 2), QStringList({json::textOf(ids.at(1)), json::textOf(ids.at(0))}));
}

// Each entry breaks one rule while the rest of the form stays valid, so a refusal can be put down
// to that one rule.
void tst_PayRecords::addPayRefusesMalformedItems_data()
{
    QTest::addColumn<QString>("student");
    QTest::addColumn<QString>("items");
    const QString student = QStringLiteral("1001");
    QTest::newRow("empty") << student << QString();
    QTest::newRow("not JSON") << student << QStringLiteral("tuition=5");
    QTest::newRow("a map") << student << QStringLiteral(R"({"payment_type":"tuition","money":"5"})");
    QTest::newRow("no items") << student << QStringLiteral("[]");
    QTest::newRow("no money") << student << QStringLiteral(R"([{"payment_type":"tuition"}])");
    // Sent amounts must be JSON text, although stored rows may hold their money as a number.
    QTest::newRow("money as number") << student << QStringLiteral(R"([{"payment_type":"tuition","money":5}])");
    QTest::newRow("unknown type") << student << QStringLiteral(R"([{"payment_type":"xyz","money":"5"}])");
    QTest::newRow("not finite") << student << QStringLiteral(R"([{"payment_type":"tuition","money":"nan"}])");
    // The first item is good. It must not be stored either: a request is carried out as a whole or
    // not at all.
    QTest::newRow("second bad") << student
                                << QStringLiteral(R"([{"payment_type":"tuition","money":"5"},{"payment_type":"exam"}])");
    // Here the items are in order and the student's number is what has to be refused.
    QTest::newRow("unknown student") << QStringLiteral("99999")
                                     << QStringLiteral(R"([{"payment_type":"tuition","money":"5"}])");
}

void tst_PayRecords::addPayRefusesMalformedItems()
{
    QFETCH(QString, student);
    QFETCH(QString, items);
    startServer();
    const std::size_t before = payments().size();
    const std::optional<Json> answer =
        post(QStringLiteral("API/Admin_kw/Pay/addPay"),
             FormBody{{QStringLiteral("student"), student}, {QStringLiteral("class"), QStringLiteral("5")},
                      {QStringLiteral("currency"), pay::defaultCurrency()},
                      {QStringLiteral("payment_method"), pay::paymentMethods().at(0)},
                      {QStringLiteral("year"), pay::defaultPaymentYear()}, {QStringLiteral("items"), items},
                      {QStringLiteral("code"), QStringLiteral("season")}});
    QVERIFY(answer && answer->is_object());
    // The default is false this time, so an answer that lacks "error" does not pass for a refusal.
    QCOMPARE(answer->value("error", false), true);
    QVERIFY(answer->contains("msg") && answer->at("msg").is_string());
    QVERIFY(!json::textOf(answer->at("msg")).isEmpty());
    QVERIFY(!answer->contains("pay_ids"));
    // The refusal must leave the payments as they were, which the entry with one good item depends
    // on in particular.
    QCOMPARE(payments().size(), before);
}

// The list is split at commas and each part must consist of digits alone. A part that does not is
// dropped by itself and the others are still answered: "1001x,1002" finds 1002.
void tst_PayRecords::payCheckMultipleReadsWholeNumbers_data()
{
    QTest::addColumn<QString>("payIds");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("two") << QStringLiteral("1001,1002") << QStringList{QStringLiteral("1001"), QStringLiteral("1002")};
    QTest::newRow("one") << QStringLiteral("1005") << QStringList{QStringLiteral("1005")};
    QTest::newRow("order kept") << QStringLiteral("1003,1001") << QStringList{QStringLiteral("1003"), QStringLiteral("1001")};
    // A number given twice yields its payment once, so nothing that adds up the rows counts it
    // double.
    QTest::newRow("repeated once") << QStringLiteral("1001,1001") << QStringList{QStringLiteral("1001")};
    // The blank stays part of " 1002", which therefore is no number; the parts are not trimmed.
    QTest::newRow("blank is no number") << QStringLiteral("1001, 1002") << QStringList{QStringLiteral("1001")};
    QTest::newRow("tail is no number") << QStringLiteral("1001x,1002") << QStringList{QStringLiteral("1002")};
    QTest::newRow("sign is no number") << QStringLiteral("+1001,-1002") << QStringList{};
    QTest::newRow("fraction is no number") << QStringLiteral("1001.0") << QStringList{};
    // A well-formed number without a payment is left out quietly; the answer is still a list and
    // not an error.
    QTest::newRow("unknown") << QStringLiteral("999999") << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("commas only") << QStringLiteral(",,") << QStringList{};
}

void tst_PayRecords::payCheckMultipleReadsWholeNumbers()
{
    QFETCH(QString, payIds);
    QFETCH(QStringList, found);
    startServer();
    const std::optional<Json> rows =
        post(QStringLiteral("API/Admin_kw/Pay/payCheckMultiple"),
             FormBody{{QStringLiteral("payIds"), payIds}, {QStringLiteral("code"), QStringLiteral("season")}});
    QVERIFY(rows && rows->is_array());
    QCOMPARE(idsOf(*rows), found);
}

void tst_PayRecords::payCheckEditAndDelete()
{
    startServer();
    const QString check = QStringLiteral("API/Admin_kw/Pay/payCheck");
    // Reads a single payment back from the server, so each step below is judged by what was stored
    // and not by the reply to the change.
    const auto checked = [&](const QString& id) {
        return post(check, FormBody{{QStringLiteral("payId"), id}, {QStringLiteral("code"), QStringLiteral("season")}});
    };
    std::optional<Json> rows = checked(QStringLiteral("1005"));
    QVERIFY(rows && rows->size() == 1);
    QCOMPARE(pay::textOf(rows->at(0), "money"), QStringLiteral("150000.00"));
    // payCheck follows the strict rule for numbers too: with a blank in front it finds nothing,
    // although 1005 exists.
    rows = checked(QStringLiteral(" 1005"));
    QVERIFY(rows && rows->is_array() && rows->empty());

    // Changes every field at once. The note is sent as the word "null", which noteOf() must
    // afterwards read as no note.
    const std::optional<Json> edited =
        post(QStringLiteral("API/Admin_kw/Pay/Pay_Edit"),
             FormBody{{QStringLiteral("id"), QStringLiteral("1005")}, {QStringLiteral("money"), QStringLiteral("175000")},
                      {QStringLiteral("currency"), QStringLiteral("$")},
                      {QStringLiteral("payment_method"), pay::paymentMethods().at(0)},
                      {QStringLiteral("payment_type"), QStringLiteral("exam")},
                      {QStringLiteral("year"), QStringLiteral("2025-2026")}, {QStringLiteral("note"), QStringLiteral("null")},
                      {QStringLiteral("code"), QStringLiteral("season")}});
    QVERIFY(edited && edited->is_object());
    QCOMPARE(edited->value("error", true), false);
    rows = checked(QStringLiteral("1005"));
    QVERIFY(rows && rows->size() == 1);
    // Amount and currency come from the edit together; the former 150000.00 must be gone.
    QCOMPARE(pay::Payment::of(rows->at(0)).amountText(), QStringLiteral("175,000 $"));
    QCOMPARE(pay::feeLabelOf(rows->at(0)), QStringLiteral(u"اجور اختبار"));
    QVERIFY(!pay::noteOf(rows->at(0)));

    const auto deleted = [&](const QString& id) {
        return post(QStringLiteral("API/Admin_kw/Pay/Pay_Delete"),
                    FormBody{{QStringLiteral("id"), id}, {QStringLiteral("code"), QStringLiteral("season")}});
    };
    std::optional<Json> answer = deleted(QStringLiteral("1005"));
    QVERIFY(answer && answer->is_object());
    QCOMPARE(answer->value("error", true), false);
    rows = checked(QStringLiteral("1005"));
    QVERIFY(rows && rows->empty());
    // The payment no longer exists, so deleting it again has to be reported as an error and not as
    // a second success.
    answer = deleted(QStringLiteral("1005"));
    QVERIFY(answer && answer->is_object());
    QCOMPARE(answer->value("error", false), true);
}

void tst_PayRecords::studentPickerAndFeeState()
{
    startServer();
    const auto pickerRows = [&](const QString& classId) {
        return get(QStringLiteral("API/Admin_kw/Student/GetData.php"),
                   {{QStringLiteral("code"), QStringLiteral("season")}, {QStringLiteral("type"), QStringLiteral("student")},
                    {QStringLiteral("class"), classId}});
    };
    // As with the payments, a class of "null" lists nobody instead of everybody.
    std::optional<Json> rows = pickerRows(QStringLiteral("null"));
    QVERIFY(rows && rows->is_array() && rows->empty());

    rows = pickerRows(QStringLiteral("4"));
    QVERIFY(rows && rows->is_array());
    QStringList ids;
    // The expected students come from the server's own data in its own order, and the order is
    // part of the comparison below.
    for (const Json& r : m_world->server().data().value("admin_students")) {
        if (pay::textOf(r, "class_id") == QLatin1String("4"))
            ids.append(pay::textOf(r, "stud_id"));
    }
    // Keeps the comparison from passing on two empty lists.
    QVERIFY(!ids.isEmpty());
    QStringList shownIds;
    for (const Json& r : *rows) {
        QStringList keys;
        for (auto it = r.begin(); it != r.end(); ++it)
            keys.append(QString::fromStdString(it.key()));
        // The order of the keys is checked too. Sorted by name, "state" would come first, so this
        // holds only while the JSON objects keep the order in which their keys were added.
        QCOMPARE(keys, QStringList({QStringLiteral("stud_id"), QStringLiteral("stud_name"), QStringLiteral("title"),
                                    QStringLiteral("state")}));
        QVERIFY(!pay::textOf(r, "title").isEmpty());
        shownIds.append(pay::textOf(r, "stud_id"));
    }
    QCOMPARE(shownIds, ids);
    // The loop after the update checks student 1002 only if it comes across her, so it matters
    // that this class really lists her.
    QVERIFY(shownIds.contains(QStringLiteral("1002")));

    // Sara Kareem (1002) has not completed her fees; the switch saves "1".
    const auto update = [&](const QString& id, const QString& state) {
        return post(QStringLiteral("API/Admin_kw/Student/Student_updateState"),
                    FormBody{{QStringLiteral("id"), id}, {QStringLiteral("state"), state}});
    };
    std::optional<Json> answer = update(QStringLiteral("1002"), QStringLiteral("1"));
    QVERIFY(answer && answer->is_object());
    QCOMPARE(answer->value("error", true), false);
    rows = pickerRows(QStringLiteral("4"));
    QVERIFY(rows);
    for (const Json& r : *rows) {
        if (pay::textOf(r, "stud_id") == QLatin1String("1002"))
            QVERIFY(pay::feesComplete(r));
    }
    // Her payments carry the new state.
    const std::optional<Json> paid = post(
        QStringLiteral("API/Admin_kw/Pay/payCheck"),
        FormBody{{QStringLiteral("payId"), QStringLiteral("1005")}, {QStringLiteral("code"), QStringLiteral("season")}});
    QVERIFY(paid && paid->size() == 1);
    QVERIFY(pay::feesComplete(paid->at(0)));

    // The student exists, but "2" is no state the switch can have; it must be refused and not
    // stored as "not complete".
    answer = update(QStringLiteral("1002"), QStringLiteral("2"));
    QVERIFY(answer && answer->is_object());
    QCOMPARE(answer->value("error", false), true);
    // The other way round: the state is valid and the student is unknown.
    answer = update(QStringLiteral("99999"), QStringLiteral("0"));
    QVERIFY(answer && answer->is_object());
    QCOMPARE(answer->value("error", false), true);
}

} // namespace payrecords_test

using payrecords_test::tst_PayRecords;
// The using line above lets the test class be named here without its namespace. The include below
// brings in the code moc generates, which Q_OBJECT needs when the class is defined in a source
// file and not in a header.
VELMORA_TEST_MAIN(tst_PayRecords)
#include "tst_payrecords.moc"
