// The lesson-plan records: every reading rule as a table with its edge
// cases, each record's fields, the failures that end a whole list, the
// getters against a given time, the enumerations' texts and the JSON the
// editor's drafts write, compared byte for byte.

#include "TestMain.h"

#include "Admin/Ridedidi/Template/PlanJsonRules.h"
#include "Admin/Ridedidi/Template/PlanTemplate.h"
#include "Admin/Ridedidi/Template/TemplateDrafts.h"
#include "Admin/Ridedidi/Template/TemplateEnums.h"
#include "Admin/Ridedidi/Template/TemplateSummary.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"

#include <QTest>

#include <chrono>
#include <optional>

namespace plan_records_test {

// The marker of an absent key in the tables.
const QByteArray kAbsent("<absent>");
// The marker of "none" among expected texts.
const QString kNone = QStringLiteral("<none>");

// The value of a table's JSON text; null pointer for kAbsent.
struct Value {
    // An absent key leaves held empty, so get() hands the rule a null pointer, while the JSON text
    // null is held as a real value. A text that does not parse would also leave held empty and
    // then read as an absent key, so keep the JSON in the tables well formed.
    explicit Value(const QByteArray& text)
    {
        if (text != kAbsent)
            held = json::parse(QByteArrayView(text));
    }
    // The pointer aims into this object. The tests call get() on a temporary Value, which lives to
    // the end of the full expression, long enough for the rule to read it but not for a result to
    // keep pointing at it.
    const Json* get() const { return held ? &*held : nullptr; }
    std::optional<Json> held;
};

// Parses an array or any other JSON just as well as an object. Text that does not parse becomes a
// default Json instead of stopping the test, so a typing error in a row that expects a failure
// would go unnoticed.
Json object(const char* text)
{
    return json::parse(QByteArrayView(text)).value_or(Json());
}

// Builds the expected time in the zone of the machine that runs the test. Dates written without a
// zone are read in that same zone, so the comparisons hold wherever the tests run.
QDateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

} // namespace plan_records_test


// Qt Test runs the private slots in the order they are declared. For a test with a slot of the
// same name plus _data, it calls the _data slot first and then runs the test once per row. Each
// test fetches its columns by name and type, so a column renamed or retyped in the _data slot has
// to change in the test too.
class TestPlanRecords : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test and after each row of a table, even when a failed
    // comparison left the test early. The clock is shared by the whole process, so a fixed time
    // set by one test would otherwise reach the tests after it.
    void cleanup() { services().setClock(std::make_shared<SystemClock>()); }

    void strictInt_data();
    void strictInt();
    void intOrZero_data();
    void intOrZero();
    void lenientInt_data();
    void lenientInt();
    void parsedInt_data();
    void parsedInt();
    void intOrIntText_data();
    void intOrIntText();
    void intTextOrZero_data();
    void intTextOrZero();
    void textOr_data();
    void textOr();
    void requiredText_data();
    void requiredText();
    void optionalText_data();
    void optionalText();
    void trueOnly_data();
    void trueOnly();
    void looseDateTime_data();
    void looseDateTime();
    void looseDate_data();
    void looseDate();
    void textDateTime_data();
    void textDateTime();
    void isoInstants();

    void templateType_data();
    void templateType();
    void completionStatus_data();
    void completionStatus();

    void field_data();
    void field();
    void fieldOptions();
    void section_data();
    void section();
    void planTemplateWithoutTemplate();
    void planTemplateClassId_data();
    void planTemplateClassId();
    void planTemplateGetters_data();
    void planTemplateGetters();
    void planTemplateFailures_data();
    void planTemplateFailures();
    void availableTemplate();
    void availableTemplateFailures_data();
    void availableTemplateFailures();
    void availableTemplateTimes();
    void availableTemplatePrinted();
    void summaryList_data();
    void summaryList();
    void summaryRow();
    void summaryTimes();
    void summaryReadsTheClock();
    void assignments();
    void teacherStats_data();
    void teacherStats();
    void staffOptions();

    void fieldDraftJson_data();
    void fieldDraftJson();
    void sectionDraftJson();
};

// ---- reading rules ---------------------------------------------------------

#define PLAN_RECORDS_INT_TABLE() \
    QTest::addColumn<QByteArray>("value"); \
    QTest::addColumn<bool>("ok"); \
    QTest::addColumn<int>("expected")

// Accepts a JSON integer that fits an int and nothing else. The expected 0 of the failing rows is
// a filler that is not compared.
void TestPlanRecords::strictInt_data()
{
    using plan_records_test::kAbsent;
    // The columns have to be declared before the first row, and each row streams its values in
    // this order: value, ok, expected.
    PLAN_RECORDS_INT_TABLE();
    QTest::newRow("integer") << QByteArray("12") << true << 12;
    QTest::newRow("negative") << QByteArray("-3") << true << -3;
    QTest::newRow("absent") << kAbsent << false << 0;
    QTest::newRow("null") << QByteArray("null") << false << 0;
    QTest::newRow("text of a number") << QByteArray("\"12\"") << false << 0;
    QTest::newRow("fraction") << QByteArray("12.5") << false << 0;
    // The JSON type decides, not the amount: 12.0 is a whole number but is written as a real, so
    // it fails just like 12.5.
    QTest::newRow("whole real") << QByteArray("12.0") << false << 0;
    // This is 2 to the power 32. Cut down to 32 bits it would become 0 and look like a proper
    // value, so the rule has to report it as a failure.
    QTest::newRow("beyond int") << QByteArray("4294967296") << false << 0;
}

void TestPlanRecords::strictInt()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, ok);
    QFETCH(int, expected);
    // The flag starts as true, so a failing row proves that the rule itself cleared it, and a good
    // row proves that the rule did not clear it.
    bool read = true;
    const int result = plan_json::strictInt(plan_records_test::Value(value).get(), read);
    QCOMPARE(read, ok);
    // After a failure the returned number carries no meaning for the caller, so it is left
    // unchecked.
    if (ok)
        QCOMPARE(result, expected);
}

// Differs from strictInt in two rows: an absent key and a null give 0 without a failure. A value
// that is there still has to be a JSON integer, so the text "7" fails here although it looks like
// a number.
void TestPlanRecords::intOrZero_data()
{
    using plan_records_test::kAbsent;
    PLAN_RECORDS_INT_TABLE();
    QTest::newRow("absent") << kAbsent << true << 0;
    QTest::newRow("null") << QByteArray("null") << true << 0;
    QTest::newRow("integer") << QByteArray("7") << true << 7;
    QTest::newRow("text of a number fails") << QByteArray("\"7\"") << false << 0;
    QTest::newRow("fraction fails") << QByteArray("7.5") << false << 0;
    QTest::newRow("boolean fails") << QByteArray("true") << false << 0;
}

void TestPlanRecords::intOrZero()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, ok);
    QFETCH(int, expected);
    // True at the start for the same reason as in strictInt(): the absent and null rows then show
    // that a default of 0 does not count as a failure.
    bool read = true;
    const int result = plan_json::intOrZero(plan_records_test::Value(value).get(), read);
    QCOMPARE(read, ok);
    if (ok)
        QCOMPARE(result, expected);
}

// This rule cannot fail: whatever it cannot read becomes 0. The ok column is there because the
// shared table macro declares it; the test does not fetch it.
void TestPlanRecords::lenientInt_data()
{
    using plan_records_test::kAbsent;
    PLAN_RECORDS_INT_TABLE();
    QTest::newRow("integer") << QByteArray("7") << true << 7;
    QTest::newRow("text of a number") << QByteArray("\"7\"") << true << 7;
    // Blanks around the digits are ignored, so " 12 " reads as 12. The dates in
    // looseDateTime_data() are stricter and refuse a leading blank.
    QTest::newRow("text with blanks") << QByteArray("\" 12 \"") << true << 12;
    QTest::newRow("signed text") << QByteArray("\"-4\"") << true << -4;
    QTest::newRow("word") << QByteArray("\"x\"") << true << 0;
    QTest::newRow("empty text") << QByteArray("\"\"") << true << 0;
    QTest::newRow("null") << QByteArray("null") << true << 0;
    QTest::newRow("absent") << kAbsent << true << 0;
    // A fraction is not cut down to its whole part: 7.5 gives 0, not 7.
    QTest::newRow("fraction") << QByteArray("7.5") << true << 0;
    QTest::newRow("boolean") << QByteArray("true") << true << 0;
}

void TestPlanRecords::lenientInt()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    // The rule takes no flag, so a caller cannot tell a real 0 from a value that was unreadable.
    QCOMPARE(plan_json::lenientInt(plan_records_test::Value(value).get()), expected);
}

// Reads an integer or the text of one, as lenientInt does, but reports the rest as a failure: "x",
// null, 7.5 and an absent key clear the flag where lenientInt would give 0.
void TestPlanRecords::parsedInt_data()
{
    using plan_records_test::kAbsent;
    PLAN_RECORDS_INT_TABLE();
    QTest::newRow("integer") << QByteArray("7") << true << 7;
    QTest::newRow("text of a number") << QByteArray("\"12\"") << true << 12;
    QTest::newRow("word fails") << QByteArray("\"x\"") << false << 0;
    QTest::newRow("absent fails") << kAbsent << false << 0;
    QTest::newRow("null fails") << QByteArray("null") << false << 0;
    QTest::newRow("fraction fails") << QByteArray("7.5") << false << 0;
}

void TestPlanRecords::parsedInt()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, ok);
    QFETCH(int, expected);
    // Only the rule can turn this to false, so the four failing rows depend on it doing so for an
    // absent key as well as for a bad value.
    bool read = true;
    const int result = plan_json::parsedInt(plan_records_test::Value(value).get(), read);
    QCOMPARE(read, ok);
    if (ok)
        QCOMPARE(result, expected);
}

// Takes the number in either spelling and demands that there is one. Null and an absent key fail
// here, which is the difference from intTextOrZero.
void TestPlanRecords::intOrIntText_data()
{
    using plan_records_test::kAbsent;
    PLAN_RECORDS_INT_TABLE();
    QTest::newRow("text of a number") << QByteArray("\"12\"") << true << 12;
    QTest::newRow("integer") << QByteArray("12") << true << 12;
    // The whole text has to be a number. "1x" must not read as 1 with the rest dropped.
    QTest::newRow("text that is no number fails") << QByteArray("\"1x\"") << false << 0;
    QTest::newRow("null fails") << QByteArray("null") << false << 0;
    QTest::newRow("absent fails") << kAbsent << false << 0;
    // A real is refused even when it is whole, as in strictInt_data().
    QTest::newRow("real fails") << QByteArray("12.0") << false << 0;
}

void TestPlanRecords::intOrIntText()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, ok);
    QFETCH(int, expected);
    bool read = true;
    const int result = plan_json::intOrIntText(plan_records_test::Value(value).get(), read);
    QCOMPARE(read, ok);
    if (ok)
        QCOMPARE(result, expected);
}

// Like intOrIntText, but null and an absent key give 0. A value that is present and unreadable,
// such as "three" or 3.5, is still a failure and does not fall back to 0.
void TestPlanRecords::intTextOrZero_data()
{
    using plan_records_test::kAbsent;
    PLAN_RECORDS_INT_TABLE();
    QTest::newRow("text of a number") << QByteArray("\"3\"") << true << 3;
    QTest::newRow("integer") << QByteArray("3") << true << 3;
    QTest::newRow("null") << QByteArray("null") << true << 0;
    QTest::newRow("absent") << kAbsent << true << 0;
    QTest::newRow("word fails") << QByteArray("\"three\"") << false << 0;
    QTest::newRow("fraction fails") << QByteArray("3.5") << false << 0;
}

void TestPlanRecords::intTextOrZero()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, ok);
    QFETCH(int, expected);
    // With the flag true from the start, the null and absent rows show a 0 that was accepted, and
    // the last two rows a 0 that was refused.
    bool read = true;
    const int result = plan_json::intTextOrZero(plan_records_test::Value(value).get(), read);
    QCOMPARE(read, ok);
    if (ok)
        QCOMPARE(result, expected);
}

#define PLAN_RECORDS_TEXT_TABLE() \
    QTest::addColumn<QByteArray>("value"); \
    QTest::addColumn<bool>("ok"); \
    QTest::addColumn<QString>("expected")

// The fallback stands in for an absent key or a null, not for a value of the wrong type: 5 and
// false are failures.
void TestPlanRecords::textOr_data()
{
    using plan_records_test::kAbsent;
    PLAN_RECORDS_TEXT_TABLE();
    // Has to stay the same text that textOr() passes to the rule, since the first two rows expect
    // it back.
    const QString fallback = QStringLiteral("rating_report");
    QTest::newRow("absent") << kAbsent << true << fallback;
    QTest::newRow("null") << QByteArray("null") << true << fallback;
    QTest::newRow("text") << QByteArray("\"buzz_flat\"") << true << QStringLiteral("buzz_flat");
    // An empty text is a value in its own right and is not replaced by the fallback.
    QTest::newRow("empty text") << QByteArray("\"\"") << true << QString();
    QTest::newRow("number fails") << QByteArray("5") << false << plan_records_test::kNone;
    QTest::newRow("boolean fails") << QByteArray("false") << false << plan_records_test::kNone;
}

void TestPlanRecords::textOr()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    bool read = true;
    // The fallback is given in the test and not in the table, so both literals have to be changed
    // together.
    const QString result = plan_json::textOr(plan_records_test::Value(value).get(), QStringLiteral("rating_report"), read);
    QCOMPARE(read, ok);
    if (ok)
        QCOMPARE(result, expected);
}

// The key has to be there and hold a text. An empty text passes, so "required" speaks of presence
// and type, not of content.
void TestPlanRecords::requiredText_data()
{
    using plan_records_test::kAbsent;
    PLAN_RECORDS_TEXT_TABLE();
    QTest::newRow("text") << QByteArray("\"Reading\"") << true << QStringLiteral("Reading");
    // The bytes in the table are UTF-8. This row shows that they arrive as the same characters in
    // the QString and are not read byte by byte.
    QTest::newRow("Arabic") << QByteArray("\"القراءة\"") << true << QStringLiteral("القراءة");
    QTest::newRow("empty text") << QByteArray("\"\"") << true << QString();
    QTest::newRow("absent fails") << kAbsent << false << plan_records_test::kNone;
    QTest::newRow("null fails") << QByteArray("null") << false << plan_records_test::kNone;
    QTest::newRow("number fails") << QByteArray("5") << false << plan_records_test::kNone;
}

void TestPlanRecords::requiredText()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    bool read = true;
    const QString result = plan_json::requiredText(plan_records_test::Value(value).get(), read);
    QCOMPARE(read, ok);
    if (ok)
        QCOMPARE(result, expected);
}

// Three outcomes have to be kept apart: no value, an empty text and a failure. The marker stands
// for no value, because an empty expected text already means that an empty text was read.
void TestPlanRecords::optionalText_data()
{
    using plan_records_test::kAbsent;
    PLAN_RECORDS_TEXT_TABLE();
    QTest::newRow("absent") << kAbsent << true << plan_records_test::kNone;
    QTest::newRow("null") << QByteArray("null") << true << plan_records_test::kNone;
    QTest::newRow("text") << QByteArray("\"Mr. Omar\"") << true << QStringLiteral("Mr. Omar");
    QTest::newRow("empty text") << QByteArray("\"\"") << true << QString();
    // The marker in this row is not compared, as the test stops at the failed flag. A wrong type
    // is a failure here and not simply "none".
    QTest::newRow("number fails") << QByteArray("7") << false << plan_records_test::kNone;
}

void TestPlanRecords::optionalText()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    bool read = true;
    const std::optional<QString> result = plan_json::optionalText(plan_records_test::Value(value).get(), read);
    QCOMPARE(read, ok);
    // An empty optional is turned into the marker, so one text comparison covers both cases: "Mr.
    // Omar" gives itself and null gives the marker.
    if (ok)
        QCOMPARE(result.value_or(plan_records_test::kNone), expected);
}

// The JSON boolean true is the one value that counts. The number 1 and the texts "1" and "true"
// give false without any sign of failure, so a sender that writes flags in those forms is read as
// "no".
void TestPlanRecords::trueOnly_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("number 1") << QByteArray("1") << false;
    QTest::newRow("text 1") << QByteArray("\"1\"") << false;
    QTest::newRow("text true") << QByteArray("\"true\"") << false;
    QTest::newRow("null") << QByteArray("null") << false;
    QTest::newRow("absent") << plan_records_test::kAbsent << false;
}

void TestPlanRecords::trueOnly()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, expected);
    QCOMPARE(plan_json::trueOnly(plan_records_test::Value(value).get()), expected);
}

#define PLAN_RECORDS_DATE_TABLE() \
    QTest::addColumn<QByteArray>("value"); \
    QTest::addColumn<bool>("ok"); \
    QTest::addColumn<QDateTime>("expected")

// The rule reports no failures: what it cannot read gives no value. The expected column shows that
// as an invalid QDateTime, and the ok column, true in every row, is there because the shared macro
// declares it.
void TestPlanRecords::looseDateTime_data()
{
    using namespace plan_records_test;
    PLAN_RECORDS_DATE_TABLE();
    const QDateTime none;
    QTest::newRow("absent") << kAbsent << true << none;
    QTest::newRow("null") << QByteArray("null") << true << none;
    QTest::newRow("empty text") << QByteArray("\"\"") << true << none;
    // A text without a zone is taken as local time, whether a blank or a T stands between date and
    // time. The expected value is therefore built by local() and not from UTC.
    QTest::newRow("blank between date and time is local")
        << QByteArray("\"2025-03-05 21:07:00\"") << true << local(2025, 3, 5, 21, 7);
    QTest::newRow("T between date and time") << QByteArray("\"2025-03-05T21:07:00\"") << true
                                             << local(2025, 3, 5, 21, 7);
    QTest::newRow("date alone is midnight") << QByteArray("\"2025-03-05\"") << true << local(2025, 3, 5);
    QTest::newRow("minutes only") << QByteArray("\"2025-03-05 09:05\"") << true << local(2025, 3, 5, 9, 5);
    // The digits after the point are a fraction of a second, so .250 is 250 milliseconds. local()
    // has no parameter for milliseconds, hence the plain QDateTime, which is local by default.
    QTest::newRow("fraction of a second") << QByteArray("\"2025-03-05 09:05:01.250\"") << true
                                          << QDateTime(QDate(2025, 3, 5), QTime(9, 5, 1, 250));
    // With a zone given, the instant is fixed and the result is converted to local time. The clock
    // time it shows then depends on the zone of the machine, so the expected value goes through
    // toLocalTime() as well.
    QTest::newRow("Z is that instant")
        << QByteArray("\"2025-03-05 21:07:00Z\"") << true
        << QDateTime(QDate(2025, 3, 5), QTime(21, 7), Qt::UTC).toLocalTime();
    // The offset is subtracted to reach UTC: 21:07 at +03:00 is 18:07 UTC, which is then shown in
    // local time.
    QTest::newRow("an offset is that instant")
        << QByteArray("\"2025-03-05T21:07:00+03:00\"") << true
        << QDateTime(QDate(2025, 3, 5), QTime(18, 7), Qt::UTC).toLocalTime();
    // The number is turned into its digits first, and 20250305 then reads as year 2025, month 03,
    // day 05. textDateTime refuses the same number.
    QTest::newRow("a number prints as a basic date") << QByteArray("20250305") << true << local(2025, 3, 5);
    QTest::newRow("words give none") << QByteArray("\"next week\"") << true << none;
    // An impossible day is not rolled over into March; the whole text gives no value. The same
    // goes for hour 25 in the next row.
    QTest::newRow("no such day gives none") << QByteArray("\"2025-02-30\"") << true << none;
    QTest::newRow("no such hour gives none") << QByteArray("\"2025-03-05 25:00:00\"") << true << none;
    // The text is not trimmed before it is read, so one blank in front is enough to lose the date.
    QTest::newRow("leading blank gives none") << QByteArray("\" 2025-03-05\"") << true << none;
}

void TestPlanRecords::looseDateTime()
{
    QFETCH(QByteArray, value);
    QFETCH(QDateTime, expected);
    const std::optional<QDateTime> result = plan_json::looseDateTime(plan_records_test::Value(value).get());
    // An invalid expected time means that the optional has to be empty. Checking this first makes
    // sure that a result is never compared with an invalid time below.
    QCOMPARE(result.has_value(), expected.isValid());
    if (result) {
        QCOMPARE(result->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        // Two QDateTime values can name one instant in different time specs and still compare
        // equal, so the spec needs a check of its own. Without it, a result left in UTC would
        // pass.
        QCOMPARE(result->timeSpec(), Qt::LocalTime);
    }
}

// Follows looseDateTime in giving no value for whatever it cannot read, with no failure reported.
void TestPlanRecords::looseDate_data()
{
    using namespace plan_records_test;
    PLAN_RECORDS_DATE_TABLE();
    const QDateTime none;
    QTest::newRow("absent") << kAbsent << true << none;
    QTest::newRow("null") << QByteArray("null") << true << none;
    QTest::newRow("empty text") << QByteArray("\"\"") << true << none;
    QTest::newRow("date") << QByteArray("\"2025-03-09\"") << true << local(2025, 3, 9);
    // The time of day is kept: 08:00 stays in the result and is not cut back to midnight. Code
    // that needs a bare day has to drop the time itself.
    QTest::newRow("date and time") << QByteArray("\"2025-03-09 08:00:00\"") << true
                                   << local(2025, 3, 9, 8);
    QTest::newRow("words give none") << QByteArray("\"Sunday\"") << true << none;
}

void TestPlanRecords::looseDate()
{
    QFETCH(QByteArray, value);
    QFETCH(QDateTime, expected);
    // An empty result becomes an invalid QDateTime, which equals the invalid time in the table's
    // "none" rows, so one comparison covers both outcomes.
    QCOMPARE(plan_json::looseDate(plan_records_test::Value(value).get()).value_or(QDateTime()), expected);
}

// Splits bad input in two. A text that is no date gives no value and the record goes on; a value
// that is not a text at all is a failure. The summary rows show both sides with a deadline of
// "soon" and one of 5.
void TestPlanRecords::textDateTime_data()
{
    using namespace plan_records_test;
    PLAN_RECORDS_DATE_TABLE();
    const QDateTime none;
    QTest::newRow("absent") << kAbsent << true << none;
    QTest::newRow("null") << QByteArray("null") << true << none;
    QTest::newRow("text") << QByteArray("\"2025-03-05 21:07:00\"") << true << local(2025, 3, 5, 21, 7);
    QTest::newRow("unparsable text gives none") << QByteArray("\"soon\"") << true << none;
    QTest::newRow("empty text gives none") << QByteArray("\"\"") << true << none;
    // The same digits are accepted as a date by looseDateTime, so swapping one rule for the other
    // changes which answers are refused.
    QTest::newRow("number fails") << QByteArray("20250305") << false << none;
    QTest::newRow("boolean fails") << QByteArray("false") << false << none;
}

void TestPlanRecords::textDateTime()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, ok);
    QFETCH(QDateTime, expected);
    // The flag tells the two empty results apart: for "soon" it stays true, for 20250305 it turns
    // false, and in neither case is there a date.
    bool read = true;
    const std::optional<QDateTime> result = plan_json::textDateTime(plan_records_test::Value(value).get(), read);
    QCOMPARE(read, ok);
    if (ok)
        QCOMPARE(result.value_or(QDateTime()), expected);
}

void TestPlanRecords::isoInstants()
{
    // Two spellings of one instant read alike; the local one differs from
    // the UTC one by the zone's offset on that day.
    const auto a = plan_json::parseIsoDateTime(QStringLiteral("2026-01-01T06:05:00Z"));
    // Also shows an offset without a colon after a blank separator. 09:05 less three hours is
    // 06:05 UTC, the instant of the text with the Z.
    const auto b = plan_json::parseIsoDateTime(QStringLiteral("2026-01-01 09:05:00+0300"));
    QVERIFY(a && b);
    QCOMPARE(a->toMSecsSinceEpoch(), b->toMSecsSinceEpoch());
    const auto localText = plan_json::parseIsoDateTime(QStringLiteral("2026-01-01 06:05:00"));
    QVERIFY(localText);
    QCOMPARE(localText->timeSpec(), Qt::LocalTime);
    // Without a zone the clock time is taken as it stands, 06:05, in whatever zone the machine
    // has. The instant is not compared, because it differs from zone to zone.
    QCOMPARE(localText->time(), QTime(6, 5));
    // An offset of 25 hours is out of range. The text is refused as a whole; the offset is not
    // dropped to leave 09:05 as a local time.
    QVERIFY(!plan_json::parseIsoDateTime(QStringLiteral("2026-01-01 09:05:00+25:00")));
}

// ---- enumerations ----------------------------------------------------------

void TestPlanRecords::templateType_data()
{
    // An unknown text, a null and an absent key all read as ratingReport without a failure, and a
    // value that is no text is a failure. The enumerators are stored as int because the column is
    // declared so; the test casts its result to match.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("expected");
    QTest::newRow("rating_report") << QByteArray("\"rating_report\"") << true << int(TemplateType::ratingReport);
    QTest::newRow("buzz_flat") << QByteArray("\"buzz_flat\"") << true << int(TemplateType::buzzFlat);
    QTest::newRow("buzz_grouped") << QByteArray("\"buzz_grouped\"") << true << int(TemplateType::buzzGrouped);
    // Letter case does not matter for the type. It does for completionStatus, where capitals are
    // not recognised.
    QTest::newRow("capitals read in any case") << QByteArray("\"BUZZ_FLAT\"") << true << int(TemplateType::buzzFlat);
    QTest::newRow("mixed case grouped") << QByteArray("\"Buzz_Grouped\"") << true << int(TemplateType::buzzGrouped);
    QTest::newRow("other text") << QByteArray("\"weekly\"") << true << int(TemplateType::ratingReport);
    QTest::newRow("null") << QByteArray("null") << true << int(TemplateType::ratingReport);
    QTest::newRow("absent") << plan_records_test::kAbsent << true << int(TemplateType::ratingReport);
    QTest::newRow("number fails") << QByteArray("2") << false << int(TemplateType::ratingReport);
}

void TestPlanRecords::templateType()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, ok);
    QFETCH(int, expected);
    bool read = true;
    const TemplateType type = plan_enums::templateTypeFromJson(plan_records_test::Value(value).get(), read);
    QCOMPARE(read, ok);
    // Unlike in the number tests, the result is compared after a failure too, so the rule has to
    // return ratingReport even when it clears the flag. The check that follows strips the quotes
    // and lowers the case, so "BUZZ_FLAT" has to go out as buzz_flat. "weekly" is left out there,
    // since it was read as another type and cannot come back as itself.
    QCOMPARE(int(type), expected);
    // A known type is sent back in its one spelling, whatever the case it was read in.
    if (ok && value.startsWith("\"") && value != "\"weekly\"")
        QCOMPARE(plan_enums::templateTypeJson(type).toUtf8(), value.mid(1, value.size() - 2).toLower());
}

void TestPlanRecords::completionStatus_data()
{
    // Exactly "completed" in small letters means completed. Everything else, including capitals, a
    // number, null and an absent key, counts as incomplete, and there is no flag to report a
    // failure.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("completed") << QByteArray("\"completed\"") << int(CompletionStatus::completed);
    QTest::newRow("incomplete") << QByteArray("\"incomplete\"") << int(CompletionStatus::incomplete);
    QTest::newRow("capitals") << QByteArray("\"COMPLETED\"") << int(CompletionStatus::incomplete);
    QTest::newRow("number") << QByteArray("1") << int(CompletionStatus::incomplete);
    QTest::newRow("null") << QByteArray("null") << int(CompletionStatus::incomplete);
    QTest::newRow("absent") << plan_records_test::kAbsent << int(CompletionStatus::incomplete);
}

void TestPlanRecords::completionStatus()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    QCOMPARE(int(plan_enums::completionStatusFromJson(plan_records_test::Value(value).get())), expected);
    // The checks from here on do not use the row; they are simply repeated for each one. The name
    // functions give the type and the enumerator joined by a dot, which is the form that
    // availableTemplatePrinted() expects, while the JSON functions give the text that is sent.
    QCOMPARE(plan_enums::completionStatusName(CompletionStatus::completed), QStringLiteral("CompletionStatus.completed"));
    QCOMPARE(plan_enums::completionStatusName(CompletionStatus::incomplete), QStringLiteral("CompletionStatus.incomplete"));
    QCOMPARE(plan_enums::completionStatusJson(CompletionStatus::completed), QStringLiteral("completed"));
    QCOMPARE(plan_enums::templateTypeName(TemplateType::buzzFlat), QStringLiteral("TemplateType.buzzFlat"));
    QCOMPARE(plan_enums::templateTypeName(TemplateType::buzzGrouped), QStringLiteral("TemplateType.buzzGrouped"));
    QCOMPARE(plan_enums::templateTypeName(TemplateType::ratingReport), QStringLiteral("TemplateType.ratingReport"));
}

// ---- teachers' side --------------------------------------------------------

void TestPlanRecords::field_data()
{
    // A field needs an integer id and texts for field_key and field_type. label_en may be absent
    // but must not be a number. is_required cannot fail: anything but a JSON true is read as
    // false.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("required");
    // Holds the members without the braces, so a row can append is_required and close the object
    // itself. Every row that expects success is built on it, which lets field() compare fixed
    // values.
    const QByteArray base(R"("id": 4, "field_key": "Reading", "label_en": "Reading", "field_type": "rating")");
    QTest::newRow("required true") << QByteArray("{" + base + R"(, "is_required": true})") << true << true;
    QTest::newRow("required 1 is not") << QByteArray("{" + base + R"(, "is_required": 1})") << true << false;
    QTest::newRow("required text true is not") << QByteArray("{" + base + R"(, "is_required": "true"})") << true << false;
    QTest::newRow("required absent") << QByteArray("{" + base + "}") << true << false;
    // The id of a field is read strictly, so "4" fails. The id of a section accepts the text of a
    // number, as section_data() shows.
    QTest::newRow("id as text fails") << QByteArray(R"({"id": "4", "field_key": "k", "field_type": "text"})") << false << false;
    QTest::newRow("no id fails") << QByteArray(R"({"field_key": "k", "field_type": "text"})") << false << false;
    QTest::newRow("null key fails") << QByteArray(R"({"id": 4, "field_key": null, "field_type": "text"})") << false << false;
    QTest::newRow("no type fails") << QByteArray(R"({"id": 4, "field_key": "k"})") << false << false;
    QTest::newRow("number label fails") << QByteArray(R"({"id": 4, "field_key": "k", "field_type": "text", "label_en": 3})")
                                        << false << false;
    QTest::newRow("not an object fails") << QByteArray("[1]") << false << false;
}

void TestPlanRecords::field()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(bool, required);
    QString error;
    const std::optional<TemplateField> field = TemplateField::fromJson(plan_records_test::object(json.constData()), &error);
    QCOMPARE(field.has_value(), ok);
    // The error text has to be filled exactly when no field is returned. A success that leaves a
    // message behind fails the test as well.
    QCOMPARE(error.isEmpty(), ok);
    if (ok) {
        QCOMPARE(field->id, 4);
        QCOMPARE(field->fieldKey, QStringLiteral("Reading"));
        QCOMPARE(field->labelEn, QStringLiteral("Reading"));
        QCOMPARE(field->fieldType, QStringLiteral("rating"));
        QCOMPARE(field->isRequired, required);
    } else {
        // The message has to begin with the name of the record that could not be read, so that a
        // failure deep inside a plan can be traced to its source.
        QVERIFY2(error.startsWith(QLatin1String("TemplateField")), qPrintable(error));
    }
}

// The JSON shape of the options decides where they go: a list fills options, an object fills
// optionsMap, and a text or a null fills neither. None of these shapes makes the field fail.
void TestPlanRecords::fieldOptions()
{
    // Puts the given JSON in place of the options and reads the field. value() throws when the
    // field cannot be read, so a failure cannot pass for a field without options.
    const auto read = [](const char* options) {
        const QByteArray text = QByteArray(R"({"id": 1, "field_key": "k", "field_type": "select", "options": )") + options + "}";
        return TemplateField::fromJson(plan_records_test::object(text.constData())).value();
    };
    const TemplateField list = read(R"(["Excellent", "Good", 3, null])");
    QVERIFY(list.options && !list.optionsMap);
    // Entries that are not texts are kept and written out as text: 3 becomes "3" and null becomes
    // the word "null". The list keeps its length and order.
    QCOMPARE(list.optionTexts(), (QStringList{QStringLiteral("Excellent"), QStringLiteral("Good"), QStringLiteral("3"),
                                               QStringLiteral("null")}));
    const TemplateField map = read(R"({"scale": ["A", "B"], "criteria": ["Speaking"]})");
    QVERIFY(!map.options && map.optionsMap);
    QCOMPARE(json::dump((*map.optionsMap)["scale"]), QByteArray(R"(["A","B"])"));
    // A single text with commas is not split into "A", "B" and "C". optionTexts() has to cope with
    // missing options and gives an empty list.
    const TemplateField joined = read(R"("A,B,C")");
    QVERIFY(!joined.options && !joined.optionsMap);
    QVERIFY(joined.optionTexts().isEmpty());
    const TemplateField none = read("null");
    QVERIFY(!none.options && !none.optionsMap);
}

void TestPlanRecords::section_data()
{
    // The failing rows fill id, canFill and fields with values that are not compared, because
    // section() returns once the failure is confirmed.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("canFill");
    QTest::addColumn<int>("fields");
    // The id may be the text of a number, and "12" gives 12. With can_fill absent the section may
    // be filled, and with fields absent it has none.
    QTest::newRow("id as text of a number") << QByteArray(R"({"id": "12", "name_en": "English"})") << true << 12 << true << 0;
    QTest::newRow("integer id, can_fill false")
        << QByteArray(R"({"id": 3, "can_fill": false, "fields": [{"id": 1, "field_key": "a", "field_type": "text"}]})")
        << true << 3 << false << 1;
    // Null counts as absent for both keys: can_fill falls back to true and fields to an empty
    // list. The fallback is true, so filling is blocked by an explicit false and not by a gap in
    // the answer.
    QTest::newRow("can_fill null is true") << QByteArray(R"({"id": 3, "can_fill": null, "fields": null})") << true << 3
                                           << true << 0;
    QTest::newRow("no id fails") << QByteArray(R"({"name_en": "English"})") << false << 0 << true << 0;
    QTest::newRow("id word fails") << QByteArray(R"({"id": "x"})") << false << 0 << true << 0;
    // The leniency of the id does not extend to the other numbers: subject_id and
    // assigned_teacher_id as texts make the section fail.
    QTest::newRow("subject_id text fails") << QByteArray(R"({"id": 3, "subject_id": "3"})") << false << 0 << true << 0;
    QTest::newRow("can_fill text fails") << QByteArray(R"({"id": 3, "can_fill": "yes"})") << false << 0 << true << 0;
    QTest::newRow("teacher as text fails") << QByteArray(R"({"id": 3, "assigned_teacher_id": "7"})") << false << 0 << true
                                           << 0;
    QTest::newRow("fields not a list fails") << QByteArray(R"({"id": 3, "fields": {"a": 1}})") << false << 0 << true << 0;
    QTest::newRow("a field that is no object fails") << QByteArray(R"({"id": 3, "fields": ["a"]})") << false << 0 << true
                                                     << 0;
    // The field lacks its field_type. One field that cannot be read makes the whole section fail;
    // it is not skipped to leave a shorter form.
    QTest::newRow("a bad field fails") << QByteArray(R"({"id": 3, "fields": [{"id": 1, "field_key": "a"}]})") << false << 0
                                       << true << 0;
}

void TestPlanRecords::section()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(int, id);
    QFETCH(bool, canFill);
    QFETCH(int, fields);
    QString error;
    const std::optional<TemplateSection> section = TemplateSection::fromJson(plan_records_test::object(json.constData()), &error);
    QCOMPARE(section.has_value(), ok);
    QCOMPARE(error.isEmpty(), ok);
    // There is no section to look into after a failure. Going on would read an empty optional.
    if (!ok)
        return;
    QCOMPARE(section->id, id);
    QCOMPARE(section->canFill, canFill);
    QCOMPARE(int(section->fields.size()), fields);
}

void TestPlanRecords::planTemplateWithoutTemplate()
{
    // The sections stand beside the template key and not inside it, so a plan can be read from the
    // sections alone. The second section gives its id as a text and nothing more, which tests the
    // defaults of all its other keys.
    const auto plan = PlanTemplate::fromJson(plan_records_test::object(
        R"({"success": true, "sections": [{"id": 1, "name_en": "English", "subject_id": 4, "assigned_teacher_id": 3,
            "assigned_teacher_name": "Mr. Omar Saleh", "fields": [{"id": 9, "field_key": "Reading", "field_type": "rating",
            "options": {"scale": ["Excellent"]}, "is_required": true}]}, {"id": "2"}]})"));
    QVERIFY(plan);
    QCOMPARE(plan->id, 0);
    QCOMPARE(plan->code, QString());
    QCOMPARE(plan->nameEn, QString());
    // The missing type falls back to rating_report, and this is why requiresStudent() is true
    // below for a plan that names no type.
    QCOMPARE(plan->templateType, QStringLiteral("rating_report"));
    QVERIFY(!plan->classId);
    QVERIFY(!plan->deadline);
    QVERIFY(!plan->weekStartDate);
    QVERIFY(plan->requiresStudent());
    QCOMPARE(plan->sections.size(), 2);
    const TemplateSection& first = plan->sections.first();
    // The subject is an optional and can be absent, while the teacher's id is a plain int. The
    // teacher's name is an optional as well, and the second section, which has no name, leaves it
    // empty.
    QCOMPARE(first.subjectId, std::optional<int>(4));
    QCOMPARE(first.assignedTeacherId, 3);
    QCOMPARE(first.assignedTeacherName.value_or(QString()), QStringLiteral("Mr. Omar Saleh"));
    QCOMPARE(first.fields.size(), 1);
    QVERIFY(first.fields.first().optionsMap);
    QCOMPARE(plan->sections.last().id, 2);
    QVERIFY(!plan->sections.last().assignedTeacherName);

    // A null template counts as an empty one as well.
    const auto nullTemplate = PlanTemplate::fromJson(plan_records_test::object(R"({"template": null})"));
    QVERIFY(nullTemplate);
    QVERIFY(nullTemplate->sections.isEmpty());
}

void TestPlanRecords::planTemplateClassId_data()
{
    // An unreadable class id means that the plan has no class; the plan itself is still read. An
    // empty text gives no class either, not class 0, which lenientInt would have made of it.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");   // -1: no class
    QTest::newRow("integer") << QByteArray("7") << 7;
    QTest::newRow("text of a number") << QByteArray("\"7\"") << 7;
    QTest::newRow("empty text") << QByteArray("\"\"") << -1;
    QTest::newRow("word") << QByteArray("\"seven\"") << -1;
    QTest::newRow("null") << QByteArray("null") << -1;
    QTest::newRow("real") << QByteArray("7.5") << -1;
}

void TestPlanRecords::planTemplateClassId()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    // The value is pasted in as raw JSON, so a row decides between 7 and "7" by its own quotes.
    const QByteArray text = R"({"template": {"class_id": )" + value + "}}";
    const auto plan = PlanTemplate::fromJson(plan_records_test::object(text.constData()));
    QVERIFY(plan);
    // Turns "no class" into the -1 of the table. This works as long as no row expects -1 as a real
    // class id.
    QCOMPARE(plan->classId.value_or(-1), expected);
}

void TestPlanRecords::planTemplateGetters_data()
{
    // The plan keeps its type as text, and its getters compare that text in any letter case.
    // "weekly" is neither a rating report nor a weekly buzz here, although templateTypeFromJson
    // would read it as ratingReport.
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("requiresStudent");
    QTest::addColumn<bool>("weeklyBuzz");
    QTest::newRow("rating_report") << QStringLiteral("rating_report") << true << false;
    QTest::newRow("Rating_Report") << QStringLiteral("Rating_Report") << true << false;
    QTest::newRow("buzz_flat") << QStringLiteral("buzz_flat") << false << true;
    QTest::newRow("BUZZ_FLAT") << QStringLiteral("BUZZ_FLAT") << false << true;
    QTest::newRow("buzz_grouped") << QStringLiteral("buzz_grouped") << false << true;
    // Beginning with "buzz" is not enough: this type is no weekly buzz, and it does not require a
    // student either.
    QTest::newRow("Buzzword") << QStringLiteral("Buzzword") << false << false;
    QTest::newRow("weekly") << QStringLiteral("weekly") << false << false;
}

void TestPlanRecords::planTemplateGetters()
{
    QFETCH(QString, type);
    QFETCH(bool, requiresStudent);
    QFETCH(bool, weeklyBuzz);
    // Passes the type in the row's own letter case. The id is given as a text on purpose, and "15"
    // has to read as 15.
    Json answer = {{"template", {{"id", "15"}, {"template_type", json::toStd(type)}, {"deadline", "2025-03-05 21:07:00"}}}};
    const auto plan = PlanTemplate::fromJson(answer);
    QVERIFY(plan);
    QCOMPARE(plan->id, 15);
    QCOMPARE(plan->requiresStudent(), requiresStudent);
    QCOMPARE(plan->isWeeklyBuzz(), weeklyBuzz);
    // Wherever the type is read as an enumeration, the same rule holds: any letter case.
    bool ok = true;
    // Points into answer, so answer has to stay alive and unchanged while the value is read below.
    const Json* typeValue = json::member(answer["template"], "template_type");
    if (type == QLatin1String("BUZZ_FLAT"))
        QCOMPARE(plan_enums::templateTypeFromJson(typeValue, ok), TemplateType::buzzFlat);
    if (type == QLatin1String("Rating_Report"))
        QCOMPARE(plan_enums::templateTypeFromJson(typeValue, ok), TemplateType::ratingReport);
    QVERIFY(ok);
    const QDateTime deadline = plan_records_test::local(2025, 3, 5, 21, 7);
    QCOMPARE(*plan->deadline, deadline);
    // The deadline itself still belongs to the open time: at 21:07:00 the plan is not expired, one
    // second later it is.
    QVERIFY(!plan->isExpired(deadline));
    QVERIFY(plan->isExpired(deadline.addSecs(1)));
    QVERIFY(!plan->isExpired(deadline.addSecs(-60)));
}

void TestPlanRecords::planTemplateFailures_data()
{
    // Each row breaks one thing at one level: the answer, the template object, a member of the
    // template, the list of sections or a section in it. The failure has to reach the top in each
    // case.
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("answer not an object") << QByteArray("[]");
    QTest::newRow("template is a text") << QByteArray(R"({"template": "x"})");
    QTest::newRow("type is a number") << QByteArray(R"({"template": {"template_type": 1}})");
    QTest::newRow("name is a number") << QByteArray(R"({"template": {"name_en": 1}})");
    QTest::newRow("sections not a list") << QByteArray(R"({"sections": {}})");
    QTest::newRow("a section that is no object") << QByteArray(R"({"sections": [1]})");
    // The first section is good and the second has no id. The plan fails as a whole instead of
    // arriving with one section.
    QTest::newRow("a section without id") << QByteArray(R"({"sections": [{"id": 1}, {"name_en": "x"}]})");
}

void TestPlanRecords::planTemplateFailures()
{
    QFETCH(QByteArray, json);
    QString error;
    QVERIFY(!PlanTemplate::fromJson(plan_records_test::object(json.constData()), &error));
    // The caller relies on the message to explain the failure, so an empty one counts as a fault
    // even though no plan was returned.
    QVERIFY(!error.isEmpty());
}

void TestPlanRecords::availableTemplate()
{
    // Covers the mild cases in one row: a null description gives none, an empty stats object gives
    // a total of 0, and the type is read in capitals.
    const auto row = AvailableTemplate::fromJson(plan_records_test::object(
        R"({"template_id": 8, "name_en": "Week 3", "description": null, "stats": {}, "template_type": "BUZZ_FLAT",
            "deadline": "2025-03-05 21:07:00", "week_start_date": "2025-03-02", "created_at": "2025-02-27 10:00:00"})"));
    QVERIFY(row);
    QCOMPARE(row->templateId, 8);
    QCOMPARE(row->nameEn, QStringLiteral("Week 3"));
    QVERIFY(!row->description);
    QCOMPARE(row->stats.total, 0);
    QCOMPARE(row->templateType, TemplateType::buzzFlat);
    QCOMPARE(*row->weekStartDate, plan_records_test::local(2025, 3, 2));
    QCOMPARE(*row->createdAt, plan_records_test::local(2025, 2, 27, 10));

    // A deadline that is a text but no date is dropped, and the row is still read. The keys that
    // are left out, such as name_en, do not make it fail.
    const auto counted = AvailableTemplate::fromJson(plan_records_test::object(
        R"({"template_id": 9, "stats": {"total": 4}, "template_type": "buzz_grouped", "deadline": "no date"})"));
    QVERIFY(counted);
    QCOMPARE(counted->stats.total, 4);
    QCOMPARE(counted->templateType, TemplateType::buzzGrouped);
    QVERIFY(!counted->deadline);
}

void TestPlanRecords::availableTemplateFailures_data()
{
    // The rows are whole lists, because one bad row has to fail the list. stats must be present
    // and be an object: an empty one passes, as the good rows here show, but an absent key, a null
    // or a number fails. The total, the id and the type are checked for their JSON type too.
    QTest::addColumn<QByteArray>("list");
    QTest::newRow("a row without stats") << QByteArray(R"([{"template_id": 1, "stats": {}}, {"template_id": 2}])");
    QTest::newRow("stats null") << QByteArray(R"([{"template_id": 1, "stats": null}])");
    QTest::newRow("stats a number") << QByteArray(R"([{"template_id": 1, "stats": 3}])");
    QTest::newRow("total as text") << QByteArray(R"([{"template_id": 1, "stats": {"total": "3"}}])");
    QTest::newRow("id as text") << QByteArray(R"([{"template_id": "1", "stats": {}}])");
    QTest::newRow("type a number") << QByteArray(R"([{"template_id": 1, "stats": {}, "template_type": 2}])");
    QTest::newRow("a row that is no object") << QByteArray(R"([{"template_id": 1, "stats": {}}, 5])");
}

void TestPlanRecords::availableTemplateFailures()
{
    QFETCH(QByteArray, list);
    // Kept in a variable because readList takes a pointer to the value, in the same way that the
    // reading rules do.
    const Json value = plan_records_test::object(list.constData());
    QString error;
    QVERIFY(!plan_json::readList<AvailableTemplate>(&value, &error));
    QVERIFY(!error.isEmpty());
}

void TestPlanRecords::availableTemplateTimes()
{
    using namespace std::chrono_literals;
    // A row with just an id, empty stats and a deadline is enough, as the getters tested here work
    // from the deadline and the time they are given.
    const auto row = AvailableTemplate::fromJson(
        plan_records_test::object(R"({"template_id": 1, "stats": {}, "deadline": "2025-03-05 21:07:00"})"));
    QVERIFY(row);
    const QDateTime deadline = plan_records_test::local(2025, 3, 5, 21, 7);
    // The remaining time is the deadline less the given time: one hour before gives 1h, at the
    // deadline 0, and 90 seconds after it -90s.
    QCOMPARE(row->timeRemaining(deadline.addSecs(-3600)), std::optional(std::chrono::milliseconds(1h)));
    QCOMPARE(row->timeRemaining(deadline), std::optional(std::chrono::milliseconds(0)));
    // After the deadline the remaining time is negative here.
    QCOMPARE(row->timeRemaining(deadline.addSecs(90)), std::optional(std::chrono::milliseconds(-90s)));
    QVERIFY(row->isExpired(deadline.addSecs(90)));
    // At the deadline the remaining time is 0 and the row is not yet expired. A test for "no time
    // left" with zero included would disagree with isExpired().
    QVERIFY(!row->isExpired(deadline));
    // Without a deadline there is no remaining time and the row does not expire, whatever the
    // given time is.
    const auto open = AvailableTemplate::fromJson(plan_records_test::object(R"({"template_id": 1, "stats": {}})"));
    QVERIFY(!open->timeRemaining(deadline));
    QVERIFY(!open->isExpired(deadline));
}

void TestPlanRecords::availableTemplatePrinted()
{
    const auto row = AvailableTemplate::fromJson(plan_records_test::object(
        R"({"template_id": 8, "name_en": "Week 3", "description": "Plans", "stats": {"total": 2},
            "template_type": "buzz_flat", "deadline": "2025-03-05 21:07:00"})"));
    QVERIFY(row);
    // The text is compared as a whole, so the order of the members, the indents and the missing
    // comma after the last one all count. Times are printed with three digits of milliseconds, and
    // an absent date is printed as null.
    QCOMPARE(row->toString(), QStringLiteral("AvailableTemplate(\n"
                                             "  templateId: 8,\n"
                                             "  nameEn: Week 3,\n"
                                             "  description: Plans,\n"
                                             "  stats: TemplateStats(total: 2),\n"
                                             "  templateType: TemplateType.buzzFlat,\n"
                                             "  deadline: 2025-03-05 21:07:00.000,\n"
                                             "  weekStartDate: null,\n"
                                             "  createdAt: null\n"
                                             ")"));
}

// ---- administrators' side --------------------------------------------------

void TestPlanRecords::summaryList_data()
{
    // A list is read whole or not at all. A key that may be absent still fails the list when its
    // type is wrong: no class_id gives 0, but "5" as a text ends the reading.
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("rows");   // -1: the list fails
    const QByteArray good(R"({"id": 1, "class_id": 5, "created_at": "2025-03-01 10:00:00"})");
    QTest::newRow("good rows") << QByteArray("[" + good + ", " + good + "]") << 2;
    QTest::newRow("empty list") << QByteArray("[]") << 0;
    QTest::newRow("class_id as text fails the list")
        << QByteArray("[" + good + R"(, {"id": 2, "class_id": "5", "created_at": "2025-03-01"}])") << -1;
    QTest::newRow("class_id absent is 0") << QByteArray(R"([{"id": 2, "created_at": "2025-03-01"}])") << 1;
    QTest::newRow("no created_at fails the list") << QByteArray("[" + good + R"(, {"id": 2}])") << -1;
    // created_at has to be there and has to be a date, so an unreadable text fails the list. A few
    // rows further down, the same kind of text as a deadline is accepted and gives no deadline.
    QTest::newRow("unparsable created_at fails the list")
        << QByteArray(R"([{"id": 2, "created_at": "yesterday"}])") << -1;
    QTest::newRow("created_at number fails the list") << QByteArray(R"([{"id": 2, "created_at": 20250301}])") << -1;
    QTest::newRow("id as text fails the list") << QByteArray(R"([{"id": "2", "created_at": "2025-03-01"}])") << -1;
    QTest::newRow("unparsable deadline is only none")
        << QByteArray(R"([{"id": 2, "deadline": "soon", "created_at": "2025-03-01"}])") << 1;
    QTest::newRow("deadline number fails the list")
        << QByteArray(R"([{"id": 2, "deadline": 5, "created_at": "2025-03-01"}])") << -1;
    // A single object is not taken for a list of one row.
    QTest::newRow("not a list") << QByteArray(R"({"id": 2})") << -1;
    QTest::newRow("a row that is no object") << QByteArray("[" + good + ", null]") << -1;
}

void TestPlanRecords::summaryList()
{
    QFETCH(QByteArray, list);
    QFETCH(int, rows);
    const Json value = plan_records_test::object(list.constData());
    QString error;
    const std::optional<QList<TemplateSummary>> read = plan_json::readList<TemplateSummary>(&value, &error);
    // A list that fails has to be distinguishable from an empty one: "[]" gives a list of 0 rows
    // and no message, while -1 expects no list at all together with a message.
    QCOMPARE(read.has_value(), rows >= 0);
    QCOMPARE(error.isEmpty(), rows >= 0);
    if (read) {
        QCOMPARE(int(read->size()), rows);
        // None of the good lists in the table holds a readable deadline; "soon" is the one that is
        // given, and it is dropped. A new row with a real deadline would break this check.
        for (const TemplateSummary& row : *read)
            QVERIFY(!row.deadline);
    }
}

void TestPlanRecords::summaryRow()
{
    // Fills the dates in three forms: a full time, a day for the week and a day for the creation.
    // The days alone read as midnight.
    const auto row = TemplateSummary::fromJson(plan_records_test::object(
        R"({"id": 4, "name_en": "Grade 5", "template_type": "buzz_grouped", "class_id": null,
            "deadline": "2025-03-05 21:07:00", "week_start_date": "2025-03-02", "completion_status": "completed",
            "created_at": "2025-03-01"})"));
    QVERIFY(row);
    QCOMPARE(row->id, 4);
    QCOMPARE(row->nameEn, QStringLiteral("Grade 5"));
    QCOMPARE(row->templateType, TemplateType::buzzGrouped);
    // Null gives class 0 and not an empty optional, which is what PlanTemplate uses for a missing
    // class.
    QCOMPARE(row->classId, 0);
    QCOMPARE(*row->deadline, plan_records_test::local(2025, 3, 5, 21, 7));
    QCOMPARE(*row->weekStartDate, plan_records_test::local(2025, 3, 2));
    QCOMPARE(row->completionStatus, CompletionStatus::completed);
    // Compared without an asterisk, because createdAt is a plain QDateTime. It can be one because
    // a row without a readable creation time is refused.
    QCOMPARE(row->createdAt, plan_records_test::local(2025, 3, 1));
}

void TestPlanRecords::summaryTimes()
{
    using namespace std::chrono_literals;
    const auto row = TemplateSummary::fromJson(
        plan_records_test::object(R"({"id": 1, "deadline": "2025-03-05 21:07:00", "created_at": "2025-03-01"})"));
    QVERIFY(row);
    const QDateTime deadline = plan_records_test::local(2025, 3, 5, 21, 7);
    // One minute short of a day: 23 * 3600 + 59 * 60 is 86340 seconds, and the getter has to
    // return it unrounded as 23h 59min.
    QCOMPARE(row->timeRemaining(deadline.addSecs(-(23 * 3600 + 59 * 60))),
             std::optional(std::chrono::milliseconds(23h + 59min)));
    QCOMPARE(row->timeRemaining(deadline), std::optional(std::chrono::milliseconds(0)));
    QVERIFY(!row->isExpired(deadline));
    // After the deadline: expired and no remaining time at all.
    QVERIFY(!row->timeRemaining(deadline.addMSecs(1)));
    QVERIFY(row->isExpired(deadline.addMSecs(1)));
    // With no deadline both getters stay quiet, so an empty remaining time can mean "expired" or
    // "no deadline". isExpired() is what tells the two apart.
    const auto open = TemplateSummary::fromJson(plan_records_test::object(R"({"id": 1, "created_at": "2025-03-01"})"));
    QVERIFY(!open->timeRemaining(deadline));
    QVERIFY(!open->isExpired(deadline));
}

void TestPlanRecords::summaryReadsTheClock()
{
    using namespace std::chrono_literals;
    const auto row = TemplateSummary::fromJson(
        plan_records_test::object(R"({"id": 1, "deadline": "2026-01-01 09:05:00", "created_at": "2025-12-01"})"));
    QVERIFY(row);
    // Set five minutes before the deadline. The test keeps its own pointer to the clock, so that
    // it can move the time after the clock has been handed over.
    const auto clock = std::make_shared<FixedClock>(plan_records_test::local(2026, 1, 1, 9, 0));
    services().setClock(clock);
    // Called without a time, the getter asks the clock of the services. From 09:00 to 09:05 leaves
    // 5min.
    QCOMPARE(row->timeRemaining(), std::optional(std::chrono::milliseconds(5min)));
    QVERIFY(!row->isExpired());
    // Moves the installed clock to one minute past the deadline. The same row now answers
    // differently, so the getters have to read the clock at each call and must not keep an earlier
    // time.
    clock->setNow(plan_records_test::local(2026, 1, 1, 9, 6));
    QVERIFY(!row->timeRemaining());
    QVERIFY(row->isExpired());
}

void TestPlanRecords::assignments()
{
    const Json list = plan_records_test::object(
        R"([{"id": "4", "name_en": "English", "assigned_teacher_id": 7, "assigned_teacher_name": "Ali"},
            {"id": 5, "name_en": null, "assigned_teacher_id": null}])");
    // The caller may pass a null pointer when it has no use for the message, so the reading must
    // not write through it unchecked.
    const auto rows = plan_json::readList<SectionAssignment>(&list, nullptr);
    QVERIFY(rows);
    QCOMPARE(rows->size(), 2);
    QCOMPARE(rows->at(0).id, 4);
    QCOMPARE(rows->at(0).assignedTeacherId, 7);
    QCOMPARE(rows->at(0).assignedTeacherName.value_or(QString()), QStringLiteral("Ali"));
    QCOMPARE(rows->at(1).id, 5);
    // A null name becomes an empty text and a null teacher becomes id 0, but a null or absent
    // teacher name stays an empty optional.
    QCOMPARE(rows->at(1).nameEn, QString());
    QCOMPARE(rows->at(1).assignedTeacherId, 0);
    QVERIFY(!rows->at(1).assignedTeacherName);
    // One list per rule: an absent id, an id that is no number, a teacher id given as a text and a
    // teacher name given as a number. The id accepts the text of a number, the teacher id does
    // not.
    for (const char* bad : {R"([{"name_en": "x"}])", R"([{"id": "x"}])", R"([{"id": 1, "assigned_teacher_id": "7"}])",
                            R"([{"id": 1, "assigned_teacher_name": 7}])"}) {
        const Json value = plan_records_test::object(bad);
        // The JSON is used as the message, since a loop has no row name to show which of the lists
        // was wrongly accepted.
        QVERIFY2(!plan_json::readList<SectionAssignment>(&value, nullptr), bad);
    }
}

void TestPlanRecords::teacherStats_data()
{
    // Both numbers may come as an integer or as the text of one. A missing or null count is 0, a
    // missing teacher is a failure. A last_updated that is a text but no date is dropped, and one
    // that is a number fails.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("plans");
    QTest::addColumn<bool>("hasLast");
    QTest::newRow("count as text") << QByteArray(R"({"teacher_id": "7", "plans_count": "3", "last_updated": "2025-03-01 10:00:00"})")
                                   << true << 3 << true;
    QTest::newRow("count as integer") << QByteArray(R"({"teacher_id": 7, "plans_count": 2})") << true << 2 << false;
    QTest::newRow("count null") << QByteArray(R"({"teacher_id": 7, "plans_count": null})") << true << 0 << false;
    QTest::newRow("count absent, last unparsable") << QByteArray(R"({"teacher_id": 7, "last_updated": "never"})") << true << 0
                                                   << false;
    QTest::newRow("count word fails") << QByteArray(R"({"teacher_id": 7, "plans_count": "two"})") << false << 0 << false;
    QTest::newRow("count real fails") << QByteArray(R"({"teacher_id": 7, "plans_count": 2.5})") << false << 0 << false;
    QTest::newRow("no teacher fails") << QByteArray(R"({"plans_count": 2})") << false << 0 << false;
    QTest::newRow("last as number fails") << QByteArray(R"({"teacher_id": 7, "last_updated": 5})") << false << 0 << false;
}

void TestPlanRecords::teacherStats()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(int, plans);
    QFETCH(bool, hasLast);
    const auto stat = TeacherStat::fromJson(plan_records_test::object(json.constData()));
    QCOMPARE(stat.has_value(), ok);
    if (!ok)
        return;
    // A fixed value, because each row that succeeds names teacher 7, once as a text and otherwise
    // as an integer. A new good row has to use the same id.
    QCOMPARE(stat->teacherId, 7);
    QCOMPARE(stat->plansCount, plans);
    QCOMPARE(stat->lastUpdated.has_value(), hasLast);
}

void TestPlanRecords::staffOptions()
{
    // The id is read leniently, so "x" and an absent id both give 0 and the rows are kept. A
    // caller has to expect several entries with id 0 in one list.
    const Json list = plan_records_test::object(
        R"([{"id": 3, "name": "Mr. Omar Saleh"}, {"id": "5", "name": "ست هدى كريم"}, {"id": "x", "name": null}, {}])");
    const auto rows = plan_json::readList<StaffOption>(&list, nullptr);
    QVERIFY(rows);
    QCOMPARE(rows->size(), 4);
    QCOMPARE(rows->at(0).id, 3);
    QCOMPARE(rows->at(1).id, 5);
    QCOMPARE(rows->at(1).name, QStringLiteral("ست هدى كريم"));
    QCOMPARE(rows->at(2).id, 0);
    QCOMPARE(rows->at(2).name, QString());
    QCOMPARE(rows->at(3).id, 0);
    // The name is where a row can fail: null or absent gives an empty text, but a number fails the
    // list.
    const Json badName = plan_records_test::object(R"([{"id": 3, "name": 3}])");
    QVERIFY(!plan_json::readList<StaffOption>(&badName, nullptr));
}

// ---- drafts ----------------------------------------------------------------

void TestPlanRecords::fieldDraftJson_data()
{
    // The two flags choose the optional parts of the draft. Without an id the key is left out
    // altogether, while without options the key stays and holds null.
    QTest::addColumn<bool>("withId");
    QTest::addColumn<bool>("withOptions");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("new field without options")
        << false << false
        << QByteArray(R"({"field_key":" Notes ","label_en":" Notes ","field_type":"text","options":null,"order_index":2,"is_required":false})");
    QTest::newRow("saved field with options")
        << true << true
        << QByteArray(R"({"id":41,"field_key":" Notes ","label_en":" Notes ","field_type":"text","options":["ممتاز","Good"],"order_index":2,"is_required":false})");
}

void TestPlanRecords::fieldDraftJson()
{
    QFETCH(bool, withId);
    QFETCH(bool, withOptions);
    QFETCH(QByteArray, expected);
    FieldDraft field;
    if (withId)
        field.id = 41;
    // The blanks around the text are there on purpose: toJson() has to write them as they are, so
    // trimming is left to the code that fills the draft.
    field.fieldKey = QStringLiteral(" Notes ");
    field.labelEn = field.fieldKey;
    field.fieldType = QStringLiteral("text");
    if (withOptions)
        field.options = QStringList{QStringLiteral("ممتاز"), QStringLiteral("Good")};
    // The 2 is the position of the field. It is passed in by the caller and comes out as
    // order_index; the draft does not keep it.
    QCOMPARE(json::dump(field.toJson(2)), expected);
}

// Builds a new section from three fields that differ in what they leave unset, then turns it into
// a saved one without fields.
void TestPlanRecords::sectionDraftJson()
{
    SectionDraft section;
    section.nameEn = QStringLiteral("English ");
    section.assignedTeacherId = 7;
    FieldDraft a;
    a.id = 30;
    a.fieldKey = QStringLiteral("Reading");
    a.labelEn = QStringLiteral("Reading");
    a.fieldType = QStringLiteral("rating");
    a.options = QStringList{QStringLiteral("Excellent"), QStringLiteral("Good")};
    a.isRequired = true;
    // Sets no options and does not mark the field as required, so the expected text shows the
    // defaults: options null and is_required false. Its id 12 is lower than the 30 before it,
    // which shows that the fields are not sorted by id.
    FieldDraft b;
    b.id = 12;
    b.fieldKey = QStringLiteral("Comment");
    b.labelEn = QStringLiteral("Comment");
    b.fieldType = QStringLiteral("textarea");
    FieldDraft c;
    c.fieldKey = QStringLiteral("Table");
    c.labelEn = QStringLiteral("Table");
    c.fieldType = QStringLiteral("table");
    // An empty list is not the same as no list: this field writes [] where the one before it
    // writes null.
    c.options = QStringList{};
    section.fields = {a, b, c};
    // No "id" for a new section; the fields numbered 1, 2, 3 whatever their ids.
    QCOMPARE(json::dump(section.toJson(3)),
             QByteArray(R"({"name_en":"English ","order_index":3,"assigned_teacher_id":7,"fields":[)"
                        R"({"id":30,"field_key":"Reading","label_en":"Reading","field_type":"rating","options":["Excellent","Good"],"order_index":1,"is_required":true},)"
                        R"({"id":12,"field_key":"Comment","label_en":"Comment","field_type":"textarea","options":null,"order_index":2,"is_required":false},)"
                        R"({"field_key":"Table","label_en":"Table","field_type":"table","options":[],"order_index":3,"is_required":false}]})"));
    // With an id set, the same section writes it as the first key. An emptied list of fields is
    // written as [] and the key is not left out, and order_index follows the new argument, 1
    // instead of 3.
    section.id = 5;
    section.fields.clear();
    QCOMPARE(json::dump(section.toJson(1)),
             QByteArray(R"({"id":5,"name_en":"English ","order_index":1,"assigned_teacher_id":7,"fields":[]})"));
}

#undef PLAN_RECORDS_INT_TABLE
#undef PLAN_RECORDS_TEXT_TABLE
#undef PLAN_RECORDS_DATE_TABLE

// The class with Q_OBJECT is defined in a .cpp file, so the output of moc is included below it.
// Without that include the meta-object of the class, through which Qt Test finds the slots, would
// be missing when the program is linked.
VELMORA_TEST_MAIN(TestPlanRecords)
#include "tst_planrecords.moc"
