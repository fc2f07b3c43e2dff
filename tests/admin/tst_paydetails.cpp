// The payment details and edit form against the local school server: the
// details' lines (dates without padding, exact remainders, raw text for what
// does not parse, the note), the deletion and every kind of its answer, the
// edit form's start values and the fields sent in order, every kind of the
// edit's answer, the checks that send nothing, and the details closing after
// a save.

#include "AdminTestSupport.h"
#include "PopplerSupport.h"

#include "Admin/AdminSheet.h"
#include "Admin/Pay/PayDetails.h"
#include "Admin/Pay/PayEdit.h"
#include "Admin/Pay/PaymentItem.h"
#include "Model/SessionValues.h"
#include "Services/Data/number_to_word_arabic.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Json.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/TextField.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "Widget/Admin/ShowPDF.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <optional>

namespace paydetails_test {

// The same string sets a fault and looks up the recorded requests, so both sides of a test speak
// of the same address. The rows that work out the expected unknown-outcome text spell the path
// again and have to match this one.
const QString kDeletePath = QStringLiteral("API/Admin_kw/Pay/Pay_Delete");
const QString kEditPath = QStringLiteral("API/Admin_kw/Pay/Pay_Edit");
const QString kCheckPath = QStringLiteral("API/Admin_kw/Pay/payCheck");
// The upper bound in milliseconds for the waits that depend on an answer from the server. A wait
// ends as soon as its condition holds, so a passing test does not pay this time; only a failing
// one does.
constexpr int kWaitMs = 20000;

// A server misbehaviour as a table cell; none: the server's own answer.
struct PayFault {
    // An empty value means setFault is not called at all. deleteAnswers tests for that before
    // using it, while editAnswers dereferences it directly, so each row of editAnswers_data has to
    // carry a fault.
    std::optional<Fault> fault;
};

// Text that does not parse becomes an empty object instead of stopping the test. A typing error in
// a literal therefore shows up as a row whose fields are all absent.
Json rowOf(const char* text)
{
    return json::parse(QString::fromUtf8(text)).value_or(Json::object());
}

// The sample payment 1001 as the list hands it over, with changes.
Json sampleRow()
{
    // The money values are JSON strings, as is the number 1001, and the date has a blank between
    // day and time. The remainder that follows from it is 700000 - 250000 = 450000. The tests that
    // look into the server's data find the stored payment by this same number, 1001.
    return rowOf(R"({"pay_id":"1001","student":"أحمد علي حسن","title":"خامس ابتدائي","payment_type":"tuition",
        "money":"250000","currency":"د.ع","payment_method":"نقداً","year":"2026-2027",
        "date":"2026-03-05 14:07:00","note":"الدفعة الأولى","cost":"700000","total_paid_by_student":"250000"})");
}

// The row is taken by value, so calls can be nested and the caller's row stays as it was. An empty
// optional removes the key, while Json(nullptr) stores a JSON null under it; the rows "note
// absent" and "note null" depend on that difference.
Json withField(Json row, const char* key, const std::optional<Json>& value)
{
    if (value)
        row[key] = *value;
    else
        row.erase(key);
    return row;
}

// The keys keep the order of the form and would keep a repeated key twice. Comparing the result
// with a list therefore checks the order and the number of the fields as well as their names.
QStringList formKeys(const RecordedRequest& request)
{
    QStringList keys;
    for (const auto& [key, value] : request.form())
        keys.append(key);
    return keys;
}

} // namespace paydetails_test

// Test data columns are held as QVariant, so the type has to be known to Qt's meta-type system
// before addColumn and QFETCH use it. The macro specialises a Qt template and so stands at global
// scope, outside the namespace.
Q_DECLARE_METATYPE(paydetails_test::PayFault)

class tst_PayDetails : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // The message host receives a pointer to this scheduler. It is a member of the test object and
    // so outlives the world that cleanup() destroys after each test.
    ManualScheduler m_scheduler;

    SchoolServer& server() { return m_world->server(); }
    QWidget* root() { return m_world->navigator; }

    std::optional<QString> message() { return admintest::currentMessage(root()); }

    // The page goes on top of one that is already there, so the navigator's depth is 2 afterwards.
    // Tests count from that: 3 means a form or a preview was opened above, 1 means this page has
    // closed.
    PayDetails* openDetails(const Json& row) { return admintest::pushOver(*m_world, new PayDetails(row)); }
    PayEdit* openEdit(const Json& row) { return admintest::pushOver(*m_world, new PayEdit(row)); }

    // Presses the delete action and the sheet's confirm button; the sheet.
    AdminSheet* confirmDelete(PayDetails* page)
    {
        // The click runs its handler before it returns, so the sheet can be looked up in the next
        // statement without waiting.
        page->findChild<AppButton*>(QStringLiteral("payDeleteButton"))->click();
        const QList<AdminSheet*> sheets = AdminSheet::openSheets(page);
        // Exactly one sheet is accepted. None, or two from a doubled press, gives null, which the
        // callers turn into a failure through QVERIFY.
        if (sheets.size() != 1)
            return nullptr;
        // This press starts the request. The sheet may close once the answer arrives, so a caller
        // that looks at it after waiting has to hold it in a QPointer.
        sheets.first()->confirmButton()->click();
        return sheets.first();
    }

    // The spy is created before the click, otherwise a signal emitted during the click would be
    // missed. True means only that the attempt ended: saveFinished also comes after a refusal or a
    // lost connection, and success is told by the separate signal saved.
    bool saveAndWait(PayEdit* page)
    {
        QSignalSpy finished(page, &PayEdit::saveFinished);
        page->findChild<AppButton*>(QStringLiteral("payEditSaveButton"))->click();
        return QTest::qWaitFor([&finished] { return !finished.isEmpty(); }, paydetails_test::kWaitMs);
    }

private slots:
    // QTest calls this before each data row, not just before each test function, so every row gets
    // its own world. A failure in building it is not reported here; the tests check ready first
    // and print the stored error.
    void init()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        if (m_world->ready)
            new MessageHost(m_world->window.get(), &m_scheduler);
    }

    void cleanup()
    {
        // The world goes first, while the scheduler its message host was given still exists.
        m_world.reset();
        // registryRefusesWhatIsNoRow registers the screen for the whole process. The removal
        // stands here and not at the end of that test because a failed QVERIFY returns at once,
        // whereas cleanup() still runs.
        screens::unregisterScreen(QStringLiteral("PayDetails"));
    }

    void lines_data();
    void lines();
    void negativeRemainderKeepsItsSign();
    void longLinesShowWhole();
    void registryRefusesWhatIsNoRow();
    void deleteAnswers_data();
    void deleteAnswers();
    void deleteIsBusyWhileItRuns();
    void leavingDuringDeleteReleasesSheet();
    void editStartsAndSends_data();
    void editStartsAndSends();
    void editAnswers_data();
    void editAnswers();
    void editChecksSendNothing_data();
    void editChecksSendNothing();
    void savedEditClosesDetails();
    void editGoneBackKeepsDetails();
    void editFormSharesItsRow();
    void printsTheSingleReceipt();
    void printsWhatTheServerHoldsNow_data();
    void printsWhatTheServerHoldsNow();
    void printRefusesUnreadableRow();
    void unreadableAnswerIsNotGone_data();
    void unreadableAnswerIsNotGone();
    void serverReadsIdsStrictly_data();
    void serverReadsIdsStrictly();
};

// Line numbers start at 1, as lineText takes them. Most rows change a single field of the sample
// payment, so a failing row points to the one field whose formatting differs.
void tst_PayDetails::lines_data()
{
    using paydetails_test::rowOf;
    using paydetails_test::sampleRow;
    using paydetails_test::withField;
    QTest::addColumn<Json>("row");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("pay id") << sampleRow() << 1 << QStringLiteral("رقم الدفع: 1001");
    QTest::newRow("student") << sampleRow() << 2 << QStringLiteral("الطالب: أحمد علي حسن");
    QTest::newRow("class") << sampleRow() << 3 << QStringLiteral("الصف: خامس ابتدائي");
    QTest::newRow("fee label") << withField(sampleRow(), "payment_type", Json("books")) << 4
                               << QStringLiteral("تصنيف الدفعة: كتب");
    // A fee code the details do not know is shown with the label of tuition. The edit form treats
    // the same code differently: it keeps "xyz" as it is and sends it back, which the row "type
    // xyz kept" checks.
    QTest::newRow("unknown fee") << withField(sampleRow(), "payment_type", Json("xyz")) << 4
                                 << QStringLiteral("تصنيف الدفعة: قسط دراسي");
    QTest::newRow("year") << sampleRow() << 5 << QStringLiteral("السنة: 2026-2027");
    QTest::newRow("amount") << sampleRow() << 6 << QStringLiteral("المبلغ: 250,000 د.ع");
    QTest::newRow("amount as number") << withField(sampleRow(), "money", Json(250000)) << 6
                                      << QStringLiteral("المبلغ: 250,000 د.ع");
    QTest::newRow("bad amount raw") << withField(sampleRow(), "money", Json("12abc")) << 6
                                    << QStringLiteral("المبلغ: 12abc");
    // The expected words come from the same converter, so this row only proves that the line uses
    // it for the amount. The next row states the words literally, which also fixes what the
    // converter gives for 150000.
    QTest::newRow("words") << withField(sampleRow(), "money", Json("150000")) << 7
                           << QStringLiteral("المبلغ كتابتاً: ") + Tafqeet::convert(QStringLiteral("150000"));
    // The figures and words of one payment read as its receipt prints them:
    // exact, with the words of the amount shown.
    QTest::newRow("words of zero decimals") << withField(sampleRow(), "money", Json("150000.00")) << 7
                                            << QStringLiteral("المبلغ كتابتاً: مائة وخمسون ألفًا");
    QTest::newRow("amount with a fraction") << withField(sampleRow(), "money", Json("100.5")) << 6
                                            << QStringLiteral("المبلغ: 100.5 د.ع");
    QTest::newRow("words with a fraction") << withField(sampleRow(), "money", Json("100.5")) << 7
                                           << QStringLiteral("المبلغ كتابتاً: مائة فاصلة خمسة");
    QTest::newRow("no words for a negative") << withField(sampleRow(), "money", Json("-5")) << 7
                                             << QStringLiteral("المبلغ كتابتاً: ");
    QTest::newRow("no words for no number") << withField(sampleRow(), "money", Json("12abc")) << 7
                                            << QStringLiteral("المبلغ كتابتاً: ");
    QTest::newRow("method") << sampleRow() << 8 << QStringLiteral("طريقة الدفع: نقداً");
    QTest::newRow("date blank") << sampleRow() << 9 << QStringLiteral("التاريخ: 2026-03-05");
    QTest::newRow("time blank") << sampleRow() << 10 << QStringLiteral("الوقت: 14:07:00");
    QTest::newRow("date T") << withField(sampleRow(), "date", Json("2026-03-05T09:05:03")) << 9
                            << QStringLiteral("التاريخ: 2026-03-05");
    QTest::newRow("time T") << withField(sampleRow(), "date", Json("2026-03-05T09:05:03")) << 10
                            << QStringLiteral("الوقت: 09:05:03");
    QTest::newRow("date raw") << withField(sampleRow(), "date", Json("garbage")) << 9
                              << QStringLiteral("التاريخ: garbage");
    QTest::newRow("time of raw date") << withField(sampleRow(), "date", Json("garbage")) << 10
                                      << QStringLiteral("الوقت: ");
    QTest::newRow("cost") << sampleRow() << 11 << QStringLiteral("المبلغ الكلي المطلوب (قسط دراسي): 700,000  د.ع");
    // The remainder is worked out from two fields of the row: cost 700000 less paid 250000 gives
    // 450,000. It is not a field of its own.
    QTest::newRow("remaining") << sampleRow() << 12 << QStringLiteral("المبلغ المتبقي: 450,000  د.ع");
    QTest::newRow("paid") << sampleRow() << 13 << QStringLiteral("المبلغ المدفوع: 250,000  د.ع");

    const Json bare = withField(withField(sampleRow(), "cost", std::nullopt), "total_paid_by_student", std::nullopt);
    // A figure the row lacks is not 0: it shows as absent, and so does the
    // remainder worked out of it.
    QTest::newRow("cost absent") << bare << 11 << QStringLiteral("المبلغ الكلي المطلوب (قسط دراسي): —  د.ع");
    QTest::newRow("remaining of absent") << bare << 12 << QStringLiteral("المبلغ المتبقي: —  د.ع");
    QTest::newRow("paid absent") << bare << 13 << QStringLiteral("المبلغ المدفوع: —  د.ع");
    // With one of the two figures missing, the other is still shown; only the remainder becomes a
    // dash. Counting the missing cost as 0 would give -250,000 here, a debt that nobody has
    // recorded.
    const Json noCost = withField(sampleRow(), "cost", std::nullopt);
    QTest::newRow("no remainder without cost") << noCost << 12 << QStringLiteral("المبلغ المتبقي: —  د.ع");
    QTest::newRow("paid without cost") << noCost << 13 << QStringLiteral("المبلغ المدفوع: 250,000  د.ع");
    const Json noPaid = withField(sampleRow(), "total_paid_by_student", std::nullopt);
    QTest::newRow("no remainder without paid") << noPaid << 12 << QStringLiteral("المبلغ المتبقي: —  د.ع");
    QTest::newRow("cost without paid") << noPaid << 11
                                       << QStringLiteral("المبلغ الكلي المطلوب (قسط دراسي): 700,000  د.ع");
    QTest::newRow("null cost is absent") << withField(sampleRow(), "cost", Json(nullptr)) << 11
                                         << QStringLiteral("المبلغ الكلي المطلوب (قسط دراسي): —  د.ع");

    // Both rows built on this one put in their own cost, so what they take from it is the paid
    // sum, a JSON number 0.1 and not text. They expect 1000000.3 - 0.1 = 1,000,000.2 and 0.6 - 0.1
    // = 0.5. As 0.1 has no exact binary form, a remainder printed from plain doubles could show
    // stray digits.
    const Json exact = withField(withField(sampleRow(), "cost", Json("0.3")), "total_paid_by_student", Json(0.1));
    QTest::newRow("exact remainder") << withField(exact, "cost", Json("1000000.3")) << 12
                                     << QStringLiteral("المبلغ المتبقي: 1,000,000.2  د.ع");
    QTest::newRow("a half stays a half") << withField(exact, "cost", Json("0.6")) << 12
                                         << QStringLiteral("المبلغ المتبقي: 0.5  د.ع");
    QTest::newRow("cost with a fraction") << withField(sampleRow(), "cost", Json("700000.25")) << 11
                                          << QStringLiteral("المبلغ الكلي المطلوب (قسط دراسي): 700,000.25  د.ع");
    // An overpaid fee gives 100000 - 150000 = -50,000. The remainder is not cut off at 0. The
    // expected text has no direction mark because lines() compares the text after
    // admintest::plain; the mark itself is checked in negativeRemainderKeepsItsSign.
    QTest::newRow("paid above cost")
        << withField(withField(sampleRow(), "cost", Json("100000")), "total_paid_by_student", Json("150000")) << 12
        << QStringLiteral("المبلغ المتبقي: -50,000  د.ع");
    QTest::newRow("bad cost raw") << withField(sampleRow(), "cost", Json("n/a")) << 11
                                  << QStringLiteral("المبلغ الكلي المطلوب (قسط دراسي): n/a  د.ع");
    QTest::newRow("no remainder of bad cost") << withField(sampleRow(), "cost", Json("n/a")) << 12
                                              << QStringLiteral("المبلغ المتبقي: —  د.ع");
    QTest::newRow("bad paid raw") << withField(sampleRow(), "total_paid_by_student", Json("x")) << 13
                                  << QStringLiteral("المبلغ المدفوع: x  د.ع");

    QTest::newRow("note text") << sampleRow() << 14 << QStringLiteral("الملاحظة: الدفعة الأولى");
    QTest::newRow("note absent") << withField(sampleRow(), "note", std::nullopt) << 14
                                 << QStringLiteral("الملاحظة: لايوجد");
    QTest::newRow("note null") << withField(sampleRow(), "note", Json(nullptr)) << 14
                               << QStringLiteral("الملاحظة: لايوجد");
    // The four letters "null" stored as text count as no note, the same as a real JSON null. This
    // concerns the display only: the edit form sends the stored "null" back unchanged.
    QTest::newRow("note \"null\"") << withField(sampleRow(), "note", Json("null")) << 14
                                   << QStringLiteral("الملاحظة: لايوجد");
    // The blank between amount and currency stays when the currency is missing. In the next row
    // there is no amount either, and the dash then stands alone without that blank.
    QTest::newRow("no currency") << rowOf(R"({"money":"5"})") << 6 << QStringLiteral("المبلغ: 5 ");
    QTest::newRow("amount absent") << rowOf(R"({"pay_id":"5"})") << 6 << QStringLiteral("المبلغ: —");
    // A method or currency is a few words: a long one shows its first 200
    // characters and an ellipsis, in every line it is part of.
    const QString longWord = QString(5000, QLatin1Char('m'));
    // The cut text is 201 characters long: the first 200 of the 5000 and the single ellipsis
    // character U+2026, not three points.
    const QString cutWord = QString(200, QLatin1Char('m')) + QChar(0x2026);
    QTest::newRow("long method cut") << withField(sampleRow(), "payment_method", Json(longWord.toStdString())) << 8
                                     << QStringLiteral("طريقة الدفع: ") + cutWord;
    QTest::newRow("long currency cut") << withField(sampleRow(), "currency", Json(longWord.toStdString())) << 13
                                       << QStringLiteral("المبلغ المدفوع: 250,000  ") + cutWord;
}

void tst_PayDetails::lines()
{
    QFETCH(Json, row);
    QFETCH(int, line);
    QFETCH(QString, expected);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    PayDetails* page = openDetails(row);
    // lineText may hold invisible direction marks, so the text is compared in its plain form and
    // the expected strings can be written without them.
    QCOMPARE(admintest::plain(page->lineText(line)), expected);
    // Merely opening the details must not leave them busy, since a busy page has its edit button
    // disabled.
    QVERIFY(!page->isBusy());
}

// The remainder is 100000 - 150000.5 = -50,000.5. This test reads lineText directly, because
// admintest::plain would take away the very mark it looks for.
void tst_PayDetails::negativeRemainderKeepsItsSign()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Json row = paydetails_test::sampleRow();
    row["cost"] = "100000";
    row["total_paid_by_student"] = "150000.5";
    PayDetails* page = openDetails(row);
    // The left-to-right mark keeps the minus on the left inside Arabic text.
    QVERIFY(page->lineText(12).contains(QStringLiteral(u"\u200E-50,000.5")));
    QCOMPARE(admintest::plain(page->lineText(13)), QStringLiteral("المبلغ المدفوع: 150,000.5  د.ع"));
}

// Lines of hundreds of characters wrap on as many rows as their text needs
// at the page's width, narrow or wide, and never run into the next line.
void tst_PayDetails::longLinesShowWhole()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    QString name;
    // Whole phrases of 16 characters are added until 300 is reached, so the name ends at 19 * 16 =
    // 304 characters. The blanks inside give the label places to wrap; a single word of that
    // length would test something else.
    while (name.size() < 300)
        name += QStringLiteral("عبد الرحمن محمد ");
    QString note;
    while (note.size() < 700)
        note += QStringLiteral("دفعة القسط الثاني عن طريق ولي الأمر ");
    Json row = paydetails_test::sampleRow();
    row["student"] = name.toStdString();
    row["note"] = note.toStdString();
    PayDetails* page = openDetails(row);
    // The window is resized after the page was opened, so the heights measured below belong to a
    // layout that had to follow a new width.
    m_world->window->resize(900, 700);
    QList<QLabel*> lines;
    // The labels are named payLine1 up to payLine followed by kLineCount, whereas the list starts
    // at 0, so line n is at index n - 1. The checks below need at least 14 lines.
    for (int n = 1; n <= PayDetails::kLineCount; ++n) {
        auto* line = page->findChild<QLabel*>(QStringLiteral("payLine%1").arg(n));
        QVERIFY(line);
        lines.append(line);
    }
    // Sizes mean nothing before the first layout, so the test waits until the first line is shown
    // and has a width.
    QTRY_VERIFY(lines.first()->isVisible() && lines.first()->width() > 0);
    for (QLabel* line : std::as_const(lines)) {
        // What a wrapped label of that font needs at that width.
        QLabel needed;
        needed.setFont(line->font());
        needed.setWordWrap(true);
        needed.setText(line->text());
        const int height = needed.heightForWidth(line->width());
        QVERIFY2(line->height() >= height, qPrintable(QStringLiteral("%1 at %2: %3 < %4")
                                                          .arg(line->objectName())
                                                          .arg(line->width())
                                                          .arg(line->height())
                                                          .arg(height)));
    }
    // The name and the note take several rows.
    QVERIFY(lines.at(1)->height() > 2 * lines.at(0)->height());
    QVERIFY(lines.at(13)->height() > 4 * lines.at(0)->height());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QWidget* above = lines.at(i - 1);
        const QWidget* below = lines.at(i);
        // Both edges are mapped to the page because the labels need not share a parent, and
        // positions relative to different parents cannot be compared. Touching is allowed,
        // overlapping is not.
        QVERIFY(above->mapTo(page, QPoint(0, above->height())).y() <= below->mapTo(page, QPoint(0, 0)).y());
    }
}

void tst_PayDetails::registryRefusesWhatIsNoRow()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    registerPayDetails();
    admintest::pushOver(*m_world, new QWidget);
    // Three ways of not being a row: valid JSON that is a list, text that is no JSON, and valid
    // JSON that is a string. Parsing alone would let the first and the third through, so the
    // screen also has to insist on an object.
    for (const QString& text : {QStringLiteral("[1,2]"), QStringLiteral("not json"), QStringLiteral("\"text\"")}) {
        QVERIFY(!screens::make(QStringLiteral("PayDetails"), {{QStringLiteral("paymentJson"), text}}));
        QCOMPARE(message(), std::optional<QString>(PayDetails::badRowText()));
        // The message is the same for all three texts. Without hiding it, the one left from the
        // previous text would satisfy the comparison even if the next refusal said nothing.
        MessageHost::of(root())->hideCurrent();
    }
    QWidget* screen = screens::make(QStringLiteral("PayDetails"),
                                    {{QStringLiteral("paymentJson"), json::dumpText(paydetails_test::sampleRow())}});
    auto* details = qobject_cast<PayDetails*>(screen);
    QVERIFY(details);
    QCOMPARE(pay::payId(details->payment()), QStringLiteral("1001"));
    // This screen was made by the registry but never pushed onto the navigator, so the test has to
    // delete it.
    delete screen;
}

// The column deleted says whether the sheet and the details are expected to close. An empty
// expected text means that no message is shown, which is different from a message with empty text.
void tst_PayDetails::deleteAnswers_data()
{
    using paydetails_test::PayFault;
    QTest::addColumn<PayFault>("fault");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::addColumn<bool>("deleted");

    const std::optional<QString> none;
    QTest::newRow("server deletes") << PayFault{} << std::optional<QString>(PayDetails::deletedText()) << true;
    QTest::newRow("200 error false") << PayFault{admintest::answer(R"({"error": false})")}
                                     << std::optional<QString>(PayDetails::deletedText()) << true;
    // A plain refusal without any text shows no message. The sheet staying open is then the only
    // sign that nothing was deleted.
    QTest::newRow("200 error true") << PayFault{admintest::answer(R"({"error": true})")} << none << false;
    // Answered without saying whether it was deleted: it may be.
    const QString deleteUnknown = net::unknownText(QStringLiteral("API/Admin_kw/Pay/Pay_Delete"), true);
    QTest::newRow("no error key") << PayFault{admintest::answer(R"({"msg": "x"})")}
                                  << std::optional<QString>(deleteUnknown) << false;
    // The text "false" is not the boolean false. Taking it for success would close the details of
    // a payment that may still exist.
    QTest::newRow("error not boolean") << PayFault{admintest::answer(R"({"error": "false"})")}
                                       << std::optional<QString>(deleteUnknown) << false;
    // For a deletion the status outweighs the body: "error": false with status 500 is no success.
    // The edit decides the other way round, as its row "error false on 500" shows.
    QTest::newRow("500") << PayFault{admintest::answer(R"({"error": false})", 500)}
                         << std::optional<QString>(QStringLiteral("تاكد من الاتصال بالانترنيت")) << false;
    // Taken with an answer nobody can read: the payment may be deleted.
    QTest::newRow("not JSON") << PayFault{admintest::notJson()}
                              << std::optional<QString>(deleteUnknown) << false;
    QTest::newRow("no connection") << PayFault{admintest::dropped()}
                                   << std::optional<QString>(net::unknownText(QStringLiteral("API/Admin_kw/Pay/Pay_Delete"))) << false;
}

void tst_PayDetails::deleteAnswers()
{
    using namespace paydetails_test;
    QFETCH(PayFault, fault);
    QFETCH(std::optional<QString>, expected);
    QFETCH(bool, deleted);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    PayDetails* page = openDetails(sampleRow());
    QCOMPARE(m_world->navigator->depth(), 2);
    if (fault.fault)
        server().setFault(kDeletePath, *fault.fault);
    QSignalSpy finished(page, &PayDetails::deleteFinished);
    // On success the sheet closes while the test is still waiting, so a plain pointer might dangle
    // by the time it is checked. The QPointer turns null when the sheet is destroyed, and the
    // checks below accept that.
    QPointer<AdminSheet> sheet = confirmDelete(page);
    QVERIFY(sheet);
    // The text is read before the wait, while the sheet is certain to exist.
    QCOMPARE(admintest::plain(sheet->textLabel()->text()), QStringLiteral("العنوان : أحمد علي حسن - خامس ابتدائي"));
    QVERIFY(QTest::qWaitFor([&finished] { return !finished.isEmpty(); }, kWaitMs));
    server().clearFaults();

    const QList<RecordedRequest> sent = server().requestsTo(kDeletePath);
    // Only the first request is examined and their number is left open here. That a running
    // deletion is not sent twice is checked in deleteIsBusyWhileItRuns.
    QVERIFY(!sent.isEmpty());
    QCOMPARE(formKeys(sent.first()), (QStringList{QStringLiteral("id"), QStringLiteral("code")}));
    QCOMPARE(sent.first().formValue(QStringLiteral("id")), QStringLiteral("1001"));
    QCOMPARE(sent.first().formValue(QStringLiteral("code")), session().seasonCodeText());
    QCOMPARE(message(), expected);
    if (deleted) {
        // The sheet and then the details go.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet || !sheet->isOpen(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 1, kWaitMs);
    } else {
        // After anything but a success the sheet has to stay open with its confirm button visible
        // again, so that the user can try once more from where they were.
        QVERIFY(sheet && sheet->isOpen());
        QCOMPARE(m_world->navigator->depth(), 2);
        QCOMPARE(m_world->navigator->topPage(), page);
        QVERIFY(!page->isBusy());
        QVERIFY(sheet->confirmButton()->isVisibleTo(sheet));
    }
    // Only the server's own answer tells something about its data. Under a fault the reply is
    // prescribed by the test, so the stored payments are not looked at, not even in the row that
    // reports a success.
    if (!fault.fault) {
        // The kept payment went: its number is unknown now.
        QVERIFY(!pay::payId(sampleRow()).isEmpty());
        bool kept = false;
        for (const Json& row : server().data().value("payments")) {
            if (pay::payId(row) == QLatin1String("1001"))
                kept = true;
        }
        QVERIFY(!kept);
    }
}

void tst_PayDetails::deleteIsBusyWhileItRuns()
{
    using namespace paydetails_test;
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    PayDetails* page = openDetails(sampleRow());
    // The answer is a refusal on purpose: after a success the page would close, and the checks at
    // the end need it alive to see that it is usable again.
    server().setFault(kDeletePath, admintest::answer(R"({"error": true})", 200, 1500));
    QSignalSpy finished(page, &PayDetails::deleteFinished);
    AdminSheet* sheet = confirmDelete(page);
    QVERIFY(sheet);
    // These checks follow the click without returning to the event loop. The answer cannot have
    // been handled yet, so the page and the sheet must both still be busy.
    QVERIFY(page->isBusy());
    QVERIFY(sheet->isBusy());
    QVERIFY(!sheet->confirmButton()->isVisibleTo(sheet));
    QVERIFY(!page->findChild<AppButton*>(QStringLiteral("payEditButton"))->isEnabled());
    // A second request cannot start while one runs.
    page->PayDelete_Code(QStringLiteral("1001"));
    QVERIFY(QTest::qWaitFor([&finished] { return !finished.isEmpty(); }, kWaitMs));
    // Together the two counts show that the direct call above did nothing: had it started a
    // request, a second one would be recorded, and had it been turned away with a signal, there
    // would be two signals.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(server().requestsTo(kDeletePath).size(), 1);
    QVERIFY(!page->isBusy());
    QVERIFY(page->findChild<AppButton*>(QStringLiteral("payEditButton"))->isEnabled());
}

void tst_PayDetails::leavingDuringDeleteReleasesSheet()
{
    using namespace paydetails_test;
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // The page is destroyed after the pop and the sheet may be as well, so both are watched
    // through QPointer rather than kept as plain pointers.
    QPointer<PayDetails> page = openDetails(sampleRow());
    server().setFault(kDeletePath, admintest::answer(R"({"error": false})", 200, 1500));
    QPointer<AdminSheet> sheet = confirmDelete(page);
    QVERIFY(sheet && sheet->isBusy());
    QVERIFY(m_world->navigator->pop());
    // Ends the page change at once, so that the release of the page does not depend on how long an
    // animation runs.
    m_world->navigator->finishTransition();
    QTRY_VERIFY_WITH_TIMEOUT(!page, kWaitMs);
    // No sheet stays behind, busy for a screen that went.
    QTRY_VERIFY_WITH_TIMEOUT(!sheet || !sheet->isOpen(), kWaitMs);
    QCOMPARE(m_world->navigator->depth(), 1);
}

// The columns type to currency are used twice: as the values the form starts with and as the
// values it sends. Only where the two differ does a row list the difference in sentOtherwise.
void tst_PayDetails::editStartsAndSends_data()
{
    using paydetails_test::sampleRow;
    using paydetails_test::withField;
    QTest::addColumn<Json>("row");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("currency");
    // What is sent otherwise than shown: "key=value", or "-key" for a field
    // the payment does not hold and the form leaves out.
    QTest::addColumn<QStringList>("sentOtherwise");

    const QString cash = QStringLiteral("نقداً");
    const QString note = QStringLiteral("الدفعة الأولى");
    const QString dinar = QStringLiteral("د.ع");
    QTest::newRow("as stored") << sampleRow() << QStringLiteral("tuition") << cash << QStringLiteral("2026-2027") << note
                               << dinar << QStringList();
    QTest::newRow("type xyz kept") << withField(sampleRow(), "payment_type", Json("xyz")) << QStringLiteral("xyz")
                                   << cash << QStringLiteral("2026-2027") << note << dinar << QStringList();
    // A detail the payment lacks shows unset and is not sent.
    QTest::newRow("type absent") << withField(sampleRow(), "payment_type", std::nullopt) << QString() << cash
                                 << QStringLiteral("2026-2027") << note << dinar
                                 << QStringList{QStringLiteral("-payment_type")};
    QTest::newRow("method visa") << withField(sampleRow(), "payment_method", Json("فيزا")) << QStringLiteral("tuition")
                                 << QStringLiteral("فيزا") << QStringLiteral("2026-2027") << note << dinar << QStringList();
    QTest::newRow("method other kept") << withField(sampleRow(), "payment_method", Json("شيك"))
                                       << QStringLiteral("tuition") << QStringLiteral("شيك")
                                       << QStringLiteral("2026-2027") << note << dinar << QStringList();
    QTest::newRow("method absent") << withField(sampleRow(), "payment_method", std::nullopt)
                                   << QStringLiteral("tuition") << QString() << QStringLiteral("2026-2027") << note
                                   << dinar << QStringList{QStringLiteral("-payment_method")};
    QTest::newRow("year listed") << withField(sampleRow(), "year", Json("2023-2024")) << QStringLiteral("tuition")
                                 << cash << QStringLiteral("2023-2024") << note << dinar << QStringList();
    // A year the row holds is kept even if it is not among those offered, as the row's name says.
    // Replacing it with an offered one would change the payment's year on a save that touched only
    // the amount.
    QTest::newRow("year unlisted kept") << withField(sampleRow(), "year", Json("2019-2020"))
                                        << QStringLiteral("tuition") << cash << QStringLiteral("2019-2020") << note
                                        << dinar << QStringList();
    // The form shows 2027-2028 as its start value, but the payment has no year. The field must
    // stay out of the request, or saving an untouched form would write a year nobody chose.
    QTest::newRow("year absent") << withField(sampleRow(), "year", std::nullopt) << QStringLiteral("tuition") << cash
                                 << QStringLiteral("2027-2028") << note << dinar << QStringList{QStringLiteral("-year")};
    // The note field is empty because "null" counts as no note, yet the stored text goes back as
    // it was. An untouched note must not be changed to an empty one by a save.
    QTest::newRow("note \"null\"") << withField(sampleRow(), "note", Json("null")) << QStringLiteral("tuition") << cash
                                   << QStringLiteral("2026-2027") << QString() << dinar << QStringList{QStringLiteral("note=null")};
    QTest::newRow("note null") << withField(sampleRow(), "note", Json(nullptr)) << QStringLiteral("tuition") << cash
                               << QStringLiteral("2026-2027") << QString() << dinar << QStringList{QStringLiteral("-note")};
    // An empty currency is acceptable here because the payment had none to begin with. Emptying
    // the currency of a payment that has one is refused, which editChecksSendNothing covers.
    QTest::newRow("no currency") << withField(sampleRow(), "currency", std::nullopt) << QStringLiteral("tuition")
                                 << cash << QStringLiteral("2026-2027") << note << QString()
                                 << QStringList{QStringLiteral("-currency")};
    QTest::newRow("other currency") << withField(sampleRow(), "currency", Json("$")) << QStringLiteral("tuition")
                                    << cash << QStringLiteral("2026-2027") << note << QStringLiteral("$") << QStringList();
}

void tst_PayDetails::editStartsAndSends()
{
    using namespace paydetails_test;
    QFETCH(Json, row);
    QFETCH(QString, type);
    QFETCH(QString, method);
    QFETCH(QString, year);
    QFETCH(QString, note);
    QFETCH(QString, currency);
    QFETCH(QStringList, sentOtherwise);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    PayEdit* page = openEdit(row);
    QCOMPARE(page->feeType(), type);
    QCOMPARE(page->method(), method);
    QCOMPARE(page->year(), year);
    QCOMPARE(page->noteEdit()->toPlainText(), note);
    QCOMPARE(page->currencyField()->text(), currency);
    // The field holds the bare digits without the thousands separators of the details, and the
    // same text is sent as money.
    QCOMPARE(page->amountField()->text(), QStringLiteral("250000"));
    QCOMPARE(admintest::plain(page->findChild<QLabel*>(QStringLiteral("payEditStudent"))->text()),
             QStringLiteral("الطالب: أحمد علي حسن"));

    QSignalSpy saved(page, &PayEdit::saved);
    QVERIFY(saveAndWait(page));
    const QList<RecordedRequest> sent = server().requestsTo(kEditPath);
    QCOMPARE(sent.size(), 1);
    // The list is in the order of sending, since the form is compared as a sequence of pairs. The
    // changes from sentOtherwise are applied to it below.
    QList<QPair<QString, QString>> expected{{QStringLiteral("id"), QStringLiteral("1001")},
                                                  {QStringLiteral("money"), QStringLiteral("250000")},
                                                  {QStringLiteral("currency"), currency},
                                                  {QStringLiteral("payment_method"), method},
                                                  {QStringLiteral("payment_type"), type},
                                                  {QStringLiteral("year"), year},
                                                  {QStringLiteral("note"), note},
                                                  {QStringLiteral("code"), session().seasonCodeText()}};
    // "-year" gives the key "year" and removes that pair. "note=null" gives the key "note" and the
    // value "null"; the value is everything after the first equals sign, so it may contain further
    // ones.
    for (const QString& change : sentOtherwise) {
        const bool leftOut = change.startsWith(QLatin1Char('-'));
        const QString key = leftOut ? change.mid(1) : change.section(QLatin1Char('='), 0, 0);
        for (qsizetype i = 0; i < expected.size(); ++i) {
            if (expected.at(i).first != key)
                continue;
            if (leftOut)
                expected.removeAt(i);
            else
                expected[i].second = change.section(QLatin1Char('='), 1);
            // Each key stands in the list once, and after a removal the remaining indexes have
            // shifted, so the search ends with the first match.
            break;
        }
    }
    // One comparison covers names, values, order and the absence of additional fields, because the
    // recorded pairs must equal the expected ones exactly.
    QCOMPARE(sent.first().form(), expected);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(message(), std::optional<QString>(PayEdit::savedText()));
    QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 1, kWaitMs);

    // The server kept the change: payCheck reads it back.
    bool found = false;
    for (const Json& stored : server().data().value("payments")) {
        if (pay::payId(stored) != QLatin1String("1001"))
            continue;
        found = true;
        // What was sent is stored; a field left out keeps its stored value.
        for (const auto& [key, value] : std::as_const(expected)) {
            // The id only selects the payment, and the code is what the session adds to each
            // request. Neither is one of the edited details, so they are left out of the
            // comparison with the stored row.
            if (key != QLatin1String("id") && key != QLatin1String("code"))
                QCOMPARE(pay::textOf(stored, key.toLatin1().constData()), value);
        }
    }
    // Without this check the test would pass if the payment had vanished from the server, since
    // the loop would then compare nothing.
    QVERIFY(found);
}

void tst_PayDetails::editAnswers_data()
{
    using paydetails_test::PayFault;
    QTest::addColumn<PayFault>("fault");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::addColumn<bool>("closes");

    QTest::newRow("error false") << PayFault{admintest::answer(R"({"error": false})")}
                                 << std::optional<QString>(PayEdit::savedText()) << true;
    // For an edit the flag in the body decides, even under status 500: "error": false means the
    // change was stored. Treating it as a failure would invite the user to save again.
    QTest::newRow("error false on 500") << PayFault{admintest::answer(R"({"error": false})", 500)}
                                        << std::optional<QString>(PayEdit::savedText()) << true;
    // The server's own reason is shown word for word although the status is 400. The next row has
    // no msg, and then no message appears at all.
    QTest::newRow("refused with msg") << PayFault{admintest::answer(R"({"error": true, "msg": "السنة مغلقة"})", 400)}
                                      << std::optional<QString>(QStringLiteral("السنة مغلقة")) << false;
    QTest::newRow("refused without msg") << PayFault{admintest::answer(R"({"error": true})")}
                                         << std::optional<QString>() << false;
    // Answered without saying, or with what cannot be read: the edit may be stored.
    QTest::newRow("error not boolean") << PayFault{admintest::answer(R"({"error": 0})")}
                                       << std::optional<QString>(net::unknownText(QStringLiteral("API/Admin_kw/Pay/Pay_Edit"), true))
                                       << false;
    QTest::newRow("not JSON") << PayFault{admintest::notJson()}
                              << std::optional<QString>(net::unknownText(QStringLiteral("API/Admin_kw/Pay/Pay_Edit"), true)) << false;
    QTest::newRow("no connection") << PayFault{admintest::dropped()} << std::optional<QString>(net::unknownText(QStringLiteral("API/Admin_kw/Pay/Pay_Edit"))) << false;
}

void tst_PayDetails::editAnswers()
{
    using namespace paydetails_test;
    QFETCH(PayFault, fault);
    QFETCH(std::optional<QString>, expected);
    QFETCH(bool, closes);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    PayEdit* page = openEdit(sampleRow());
    // An amount other than the stored one is typed in, so the check after a refusal can tell what
    // the user typed from a form that was filled again from its row.
    page->amountField()->setText(QStringLiteral("300000"));
    server().setFault(kEditPath, *fault.fault);
    QSignalSpy saved(page, &PayEdit::saved);
    QVERIFY(saveAndWait(page));
    server().clearFaults();
    QCOMPARE(message(), expected);
    // saveAndWait returns true for refusals too. Only the number of saved signals tells a stored
    // edit from an attempt that merely ended.
    QCOMPARE(saved.size(), closes ? 1 : 0);
    if (closes) {
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 1, kWaitMs);
        // The page has closed and may already be destroyed, so the checks on its widgets below
        // must not run for this case.
        return;
    }
    // The form stays with what was typed, ready for another try.
    QCOMPARE(m_world->navigator->topPage(), page);
    QVERIFY(!page->isSaving());
    QCOMPARE(page->amountField()->text(), QStringLiteral("300000"));
    QVERIFY(page->findChild<AppButton*>(QStringLiteral("payEditSaveButton"))->isVisibleTo(page));
    QVERIFY(!page->findChild<ProgressRing*>(QStringLiteral("payEditSaving"))->isVisibleTo(page));
}

void tst_PayDetails::editChecksSendNothing_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty amount") << QString() << QStringLiteral("د.ع") << PayEdit::missingFieldsText();
    QTest::newRow("empty currency") << QStringLiteral("1000") << QString() << PayEdit::missingFieldsText();
    QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("د.ع") << PayEdit::badAmountText();
    QTest::newRow("nan") << QStringLiteral("nan") << QStringLiteral("د.ع") << PayEdit::badAmountText();
    QTest::newRow("inf") << QStringLiteral("inf") << QStringLiteral("د.ع") << PayEdit::badAmountText();
    QTest::newRow("blank") << QStringLiteral(" ") << QStringLiteral("د.ع") << PayEdit::badAmountText();
    QTest::newRow("two points") << QStringLiteral("1.2.3") << QStringLiteral("د.ع") << PayEdit::badAmountText();
}

void tst_PayDetails::editChecksSendNothing()
{
    using namespace paydetails_test;
    QFETCH(QString, amount);
    QFETCH(QString, currency);
    QFETCH(QString, expected);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    PayEdit* page = openEdit(sampleRow());
    page->amountField()->setText(amount);
    page->currencyField()->setText(currency);
    // The button is pressed directly and not through saveAndWait: the refusal happens within the
    // click, so the message can be compared in the next statement.
    page->findChild<AppButton*>(QStringLiteral("payEditSaveButton"))->click();
    QCOMPARE(message(), std::optional<QString>(expected));
    QVERIFY(!page->isSaving());
    QVERIFY(page->findChild<AppButton*>(QStringLiteral("payEditSaveButton"))->isVisibleTo(page));
    // An empty record right after the click is what keeps a bad amount from ever reaching the
    // stored payment. The typed text is left in the field so that it can be corrected.
    QVERIFY(server().requestsTo(kEditPath).isEmpty());
    QCOMPARE(page->amountField()->text(), amount);
}

void tst_PayDetails::savedEditClosesDetails()
{
    using namespace paydetails_test;
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    PayDetails* details = openDetails(sampleRow());
    details->findChild<AppButton*>(QStringLiteral("payEditButton"))->click();
    // The form opens once the payment is read again.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 3, kWaitMs);
    m_world->navigator->finishTransition();
    // A depth of 3 only says that something opened above the details. The cast makes sure that it
    // is the edit form before its fields are used.
    auto* edit = qobject_cast<PayEdit*>(m_world->navigator->topPage());
    QVERIFY(edit);
    QCOMPARE(pay::payId(edit->payment()), QStringLiteral("1001"));
    edit->amountField()->setText(QStringLiteral("260000"));
    QVERIFY(saveAndWait(edit));
    // The form closes with true and the details follow it.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 1, kWaitMs);
    // The value typed into the form is what was sent, not the 250000 the payment was opened with.
    QCOMPARE(server().requestsTo(kEditPath).first().formValue(QStringLiteral("money")), QStringLiteral("260000"));
}

// The counterpart of savedEditClosesDetails: the details close only after a save. Leaving the form
// by going back takes the depth from 3 to 2, keeps the same page on top and sends no edit.
void tst_PayDetails::editGoneBackKeepsDetails()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    PayDetails* details = openDetails(paydetails_test::sampleRow());
    details->openEdit();
    QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 3, paydetails_test::kWaitMs);
    m_world->navigator->finishTransition();
    QVERIFY(m_world->navigator->pop());
    m_world->navigator->finishTransition();
    QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 2, paydetails_test::kWaitMs);
    QCOMPARE(m_world->navigator->topPage(), details);
    QVERIFY(server().requestsTo(paydetails_test::kEditPath).isEmpty());
}

void tst_PayDetails::editFormSharesItsRow()
{
    // A row whose texts run to megabytes is handed to the form, not copied;
    // the form still sends back each untouched field as the row holds it.
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Json row = paydetails_test::sampleRow();
    // The blanks around the currency are deliberate. If the form sent a trimmed or otherwise
    // tidied text, the value recorded below would differ from the stored one.
    row["currency"] = "  د.ع ";
    row["note"] = "null";
    const auto shared = std::make_shared<const Json>(row);
    PayEdit* page = admintest::pushOver(*m_world, new PayEdit(shared));
    // The addresses are compared, not the contents: equal contents would also be found in a copy.
    // The row is const, so neither the form nor the test can change it under the other.
    QCOMPARE(&page->payment(), shared.get());
    QVERIFY(saveAndWait(page));
    const RecordedRequest request = server().requestsTo(paydetails_test::kEditPath).first();
    QCOMPARE(request.formValue(QStringLiteral("currency")), QStringLiteral("  د.ع "));
    QCOMPARE(request.formValue(QStringLiteral("note")), QStringLiteral("null"));
    QCOMPARE(request.formValue(QStringLiteral("money")), QStringLiteral("250000"));
}

void tst_PayDetails::printsTheSingleReceipt()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    PayDetails* page = openDetails(paydetails_test::sampleRow());
    page->findChild<AppButton*>(QStringLiteral("payPrintButton"))->click();
    // The preview does not open within the click. The payment is first read again from the server,
    // so the depth has to be waited for.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 3, paydetails_test::kWaitMs);
    m_world->navigator->finishTransition();
    auto* preview = qobject_cast<ShowPDF*>(m_world->navigator->topPage());
    QVERIFY(preview);
    // The file is named after the student in the row, with the ending .pdf.
    QCOMPARE(preview->fileName(), QStringLiteral("أحمد علي حسن.pdf"));
    QVERIFY(preview->pdf().startsWith("%PDF"));
}

// The shown copy was read with the list: the receipt is built from the
// server's copy read when print is pressed, and nothing prints for a payment
// deleted since or when that read fails.
void tst_PayDetails::printsWhatTheServerHoldsNow_data()
{
    QTest::addColumn<Json>("shown");
    QTest::addColumn<int>("checkStatus");   // 0: the server's own answer
    QTest::addColumn<bool>("previews");
    QTest::addColumn<QString>("told");      // empty: nothing
    using namespace paydetails_test;
    QTest::newRow("unchanged") << sampleRow() << 0 << true << QString();
    // The page shows 99000 while the server holds 250000, which stands for an edit made after the
    // list was read. The receipt is still printed, but the user is told that the payment has
    // changed.
    QTest::newRow("edited since") << withField(sampleRow(), "money", Json("99000")) << 0 << true
                                  << PayDetails::changedText();
    // A number the server does not hold stands for a payment deleted after the list was read. The
    // read itself succeeds; it just finds no such payment, and that is what separates this row
    // from the failed reads below.
    QTest::newRow("deleted since") << withField(sampleRow(), "pay_id", Json("424242")) << 0 << false
                                   << PayDetails::goneText();
    // A failed read is told in the reader's words for its status; an answer
    // that is not a list of payments is a failure too, never "gone".
    QTest::newRow("read fails") << sampleRow() << 500 << false << ApiException(500, QString()).userText();
    QTest::newRow("answer not a list") << sampleRow() << 200 << false << QStringLiteral("تعذرت قراءة رد الخادم");
}

void tst_PayDetails::printsWhatTheServerHoldsNow()
{
    QFETCH(Json, shown);
    QFETCH(int, checkStatus);
    QFETCH(bool, previews);
    QFETCH(QString, told);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    const QString checkPath = QStringLiteral("API/Admin_kw/Pay/payCheckMultiple");
    // With status 200 the body "{}" is valid JSON but an object where a list is expected. That
    // gives the row "answer not a list" its failure without any error status.
    if (checkStatus != 0)
        server().setFault(checkPath, Fault{.status = checkStatus, .body = QByteArrayLiteral("{}")});
    PayDetails* page = openDetails(shown);
    page->findChild<AppButton*>(QStringLiteral("payPrintButton"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(checkPath).size(), 1, paydetails_test::kWaitMs);
    QCOMPARE(server().requestsTo(checkPath).first().formValue(QStringLiteral("payIds")), pay::payId(shown));
    // A recorded request only shows that the read has begun. The page is done with the answer when
    // isPrinting is false again, and what follows may be judged only then.
    QTRY_VERIFY_WITH_TIMEOUT(!page->isPrinting(), paydetails_test::kWaitMs);
    if (previews) {
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 3, paydetails_test::kWaitMs);
        m_world->navigator->finishTransition();
        auto* preview = qobject_cast<ShowPDF*>(m_world->navigator->topPage());
        QVERIFY(preview);
        QVERIFY(preview->pdf().startsWith("%PDF"));
        // The server's 250,000, not the 99,000 shown.
        if (poppler_support::haveTools()) {
            QTemporaryDir folder;
            const QString text = poppler_support::rawText(
                poppler_support::written(folder.path(), preview->pdf(), QStringLiteral("receipt.pdf")));
            QVERIFY2(text.contains(QStringLiteral("250,000")), qPrintable(text));
            QVERIFY(!text.contains(QStringLiteral("99,000")));
        }
    } else {
        // The depth is already 2, so waiting for that value would succeed at once. The pause gives
        // a preview opened by mistake the time to appear before the depth is checked.
        QTest::qWait(100);
        QCOMPARE(m_world->navigator->depth(), 2);
    }
    // With nothing to tell, either no message or one without text is accepted. Otherwise the text
    // has to match exactly, also in the row where the preview opens.
    if (told.isEmpty())
        QVERIFY(!message().has_value() || message()->isEmpty());
    else
        QCOMPARE(message(), std::optional<QString>(told));
}

void tst_PayDetails::printRefusesUnreadableRow()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // The server itself holds an amount that does not read.
    const Json unreadable = paydetails_test::withField(paydetails_test::sampleRow(), "money", Json("12abc"));
    // The server's copy is made the same as the row shown, so the two do not differ. What stops
    // the receipt here is the amount "12abc" and not a change of the payment.
    server().setFault(QStringLiteral("API/Admin_kw/Pay/payCheckMultiple"),
                      Fault{.status = 200, .body = QByteArray::fromStdString(Json::array({unreadable}).dump())});
    PayDetails* page = openDetails(unreadable);
    page->_generatePdf();
    // Which message appears is left open; the test only asks that there is one. The page has to
    // stay on top, with no preview opened above it.
    QTRY_VERIFY_WITH_TIMEOUT(message().has_value() && !message()->isEmpty(), paydetails_test::kWaitMs);
    QTest::qWait(100);
    QCOMPARE(m_world->navigator->depth(), 2);
    QCOMPARE(m_world->navigator->topPage(), page);
}

// The payment read again (to print or edit it) in an answer that cannot be
// read whole is a failed read, never "this payment no longer exists".
void tst_PayDetails::unreadableAnswerIsNotGone_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("edit");
    // Both answers are proper lists, so a look at the outer form alone would accept them. This one
    // lacks pay_id: searching it for 1001 finds nothing, which must not be taken for a deleted
    // payment.
    const QByteArray noNumber = R"([{"student":"أحمد علي حسن","money":"250000","currency":"د.ع"}])";
    // This row does carry the number 1001, but its amount is a word. Finding the payment is
    // therefore not enough; its amount has to be readable too.
    const QByteArray textAmount = R"([{"pay_id":"1001","student":"أحمد علي حسن","money":"مئة","currency":"د.ع"}])";
    QTest::newRow("print, row without its number") << noNumber << false;
    QTest::newRow("print, text where the amount is") << textAmount << false;
    QTest::newRow("edit, row without its number") << noNumber << true;
    QTest::newRow("edit, text where the amount is") << textAmount << true;
}

void tst_PayDetails::unreadableAnswerIsNotGone()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, edit);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    const QString checkPath = QStringLiteral("API/Admin_kw/Pay/payCheckMultiple");
    server().setFault(checkPath, Fault{.status = 200, .body = answer});
    PayDetails* page = openDetails(paydetails_test::sampleRow());
    if (edit)
        page->openEdit();
    else
        page->_generatePdf();
    // Both flags are checked because the test runs for printing and for editing. The one that was
    // not started is false anyway, so the same condition serves both.
    QTRY_VERIFY_WITH_TIMEOUT(!page->isPrinting() && !page->isOpeningEdit(), paydetails_test::kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(message().has_value() && !message()->isEmpty(), paydetails_test::kWaitMs);
    // The text is the one given for an answer that is no list at all, so a single unreadable row
    // counts as a failure of the whole read.
    QCOMPARE(message(), std::optional<QString>(QStringLiteral("تعذرت قراءة رد الخادم")));
    QTest::qWait(100);
    QCOMPARE(m_world->navigator->depth(), 2);
    QCOMPARE(m_world->navigator->topPage(), page);
}

// A lenient reader such as C's atoi makes 1001 of the first four: it skips a blank, takes a sign
// and stops at the first character that is no digit. Each of them would then hit a payment that
// was not meant.
void tst_PayDetails::serverReadsIdsStrictly_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("decimal") << QStringLiteral("1001.0");
    QTest::newRow("sign") << QStringLiteral("+1001");
    QTest::newRow("blank") << QStringLiteral(" 1001");
    QTest::newRow("letters") << QStringLiteral("1001abc");
    QTest::newRow("empty") << QString();
}

void tst_PayDetails::serverReadsIdsStrictly()
{
    using namespace paydetails_test;
    QFETCH(QString, id);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    const Json row = withField(sampleRow(), "pay_id", Json(json::toStd(id)));
    PayDetails* details = openDetails(row);
    QSignalSpy finished(details, &PayDetails::deleteFinished);
    // The method is called directly, so no sheet is involved. The depth of 2 after the wait shows
    // that the details stayed open, as they do when nothing was deleted.
    details->PayDelete_Code(id);
    QVERIFY(QTest::qWaitFor([&finished] { return !finished.isEmpty(); }, kWaitMs));
    QCOMPARE(m_world->navigator->depth(), 2);

    PayEdit* edit = openEdit(row);
    edit->amountField()->setText(QStringLiteral("999"));
    QSignalSpy saved(edit, &PayEdit::saved);
    QVERIFY(saveAndWait(edit));
    // The attempt has ended but nothing was saved, and the message below gives the server's
    // reason: no payment has this number.
    QCOMPARE(saved.size(), 0);
    QCOMPARE(message(), std::optional<QString>(QStringLiteral("الدفعة غير موجودة")));

    // Payment 1001 is kept unchanged.
    int kept = 0;
    for (const Json& stored : server().data().value("payments")) {
        if (pay::payId(stored) == QLatin1String("1001")) {
            ++kept;
            QCOMPARE(pay::textOf(stored, "money"), QStringLiteral("250000"));
        }
    }
    QCOMPARE(kept, 1);
}

// The test class is declared in this source file, so the code moc generates for it has to be
// included here, after the class is complete.
VELMORA_TEST_MAIN(tst_PayDetails)
#include "tst_paydetails.moc"
