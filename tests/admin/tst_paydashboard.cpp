// The payment dashboard: the per-class card models (percentages, colours,
// dates, fee types, the "is_fully_paid" forms, whole-number counts), the
// totals, and the screen against the local school server: its figures, a card
// opened, the newest load replacing older ones, and a failed load with its
// retry.

#include "FixtureStarted.h"
#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Pay/PayDashboard.h"
#include "Admin/Pay/PayDashboardModel.h"
#include "Model/SessionValues.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Json.h"
#include "UI/Design/StateView.h"
#include "Widget/PullToRefresh.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace paydashboard_test {

using pay_dashboard::ClassColour;

// Upper bound for each wait on the server, in milliseconds. It has to stay well above the longest
// delayed answer used below, 3000, or newestLoadReplacesOlder would give up before that answer
// arrives.
constexpr int kTimeoutMs = 20000;
const QString kPath = QStringLiteral("API/Admin_kw/Pay/payDashboard.php");

// Text that does not parse becomes a default Json instead of stopping the test, so a typo in a
// record shows up as wrong card values in the comparisons that follow.
Json parsed(const QString& text)
{
    const std::optional<Json> value = json::parse(text);
    return value.value_or(Json());
}

pay_dashboard::ClassCard cardOf(const QString& text)
{
    return pay_dashboard::readClass(parsed(text));
}

// Looks through all descendants by objectName and returns the first match, or null when there is
// none. Callers that use the pointer directly rely on an earlier labelText check of the same name.
QLabel* labelIn(const QWidget* parent, const char* name)
{
    return parent->findChild<QLabel*>(QString::fromLatin1(name));
}

// A label that is not there gives "<missing>", so the comparison fails with a readable text
// instead of the test dereferencing null.
QString labelText(const QWidget* parent, const char* name)
{
    QLabel* label = labelIn(parent, name);
    return label ? admintest::plain(label->text()) : QStringLiteral("<missing>");
}

// Builds a server answer with one record per title, ids counting from 1 and the same figures
// throughout: {"older"} gives [{"id":"1","title":"older",...}]. Titles go in unescaped, so one
// with a quote or a backslash would break the JSON.
QByteArray classList(const QStringList& titles)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (i)
            out += ',';
        out += QStringLiteral(R"({"id":"%1","title":"%2","total_students":"3","total_required_amount":"300",)"
                              R"("total_paid_amount":"100"})").arg(i + 1).arg(titles.at(i)).toUtf8();
    }
    return out + ']';
}

// The model tests work on JSON text alone. The screen tests each build a world first, then set the
// server's answer, then show the page, because showing it starts the first load. The class is
// declared in a .cpp file, so its moc output has to be included at the end of the file.
class TestPayDashboard : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and after each data row, also when a check failed
    // and returned early. The next test therefore starts with a new server and page; for the model
    // tests the pointer is null and the reset does nothing.
    void cleanup() { m_world.reset(); }

    void classCard_data();
    void classCard();
    void fullyPaidForms_data();
    void fullyPaidForms();
    void typesInVocabularyOrder();
    void totalsWithNegativeRemainder();
    void notAList();

    void showsServerFigures();
    void cardTable();
    void newestLoadReplacesOlder();
    void failureWithNothingCached_data();
    void failureWithNothingCached();
    void pullToRefreshLoadsAgain();

private:
    // Returns whether the world came up; callers must check it before using server() or showing a
    // page. The cache is emptied here because an answer kept from an earlier test could fill the
    // screen where a failure with nothing cached is expected.
    bool makeWorld()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), QStringLiteral("ar"), QSize(1000, 900));
        CacheHelper().clearStorage();
        return m_world->ready;
    }
    // Dereferences m_world, so it may be called only after makeWorld().
    SchoolServer& server() { return m_world->server(); }
    // Shows a new page and runs the event loop until its load ends or the time is up. The wait
    // stops at once if isLoading() is false, so it counts on the page having begun loading by the
    // time it is shown. The page is returned after a timeout too, which is why callers check
    // isLoading() themselves.
    PayDashboard* showDashboard()
    {
        auto* page = m_world->show(new PayDashboard());
        // Callers check the outcome.
        [[maybe_unused]] const bool loaded = QTest::qWaitFor([page] { return !page->isLoading(); }, kTimeoutMs);
        return page;
    }

    // Null until makeWorld() is called; replaced, never shared, between tests.
    std::unique_ptr<hometest::World> m_world;
};

// Each row is one server record and what its card must show. The share is paid over required, good
// only above one half, and the bar is the share held between 0 and 1. Values follow the order of
// the columns, and QFETCH finds them by column name.
void TestPayDashboard::classCard_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("students");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<bool>("good");
    QTest::addColumn<double>("bar");
    QTest::addColumn<int>("colour");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("remaining");

    // Nothing required means nothing to divide by: the share is 0.0% although 5,000 was paid,
    // while the remainder is still worked out as 0 - 5,000.
    QTest::newRow("nothing required") << R"({"id":"1","title":"أول ابتدائي","total_students":"20",
        "total_required_amount":"0","total_paid_amount":"5000"})" << "20" << "0.0%" << false << 0.0
        << int(ClassColour::Blue) << "أول ابتدائي" << "غير محدد" << "-5,000";
    // Figures may come as text or as JSON numbers, here mixed in one record. 1500 of 1000 is shown
    // as 150.0%, but the bar stops at 1.0.
    QTest::newRow("paid above required") << R"({"id":"2","title":"ثاني متوسط","total_students":4,
        "total_required_amount":"1000","total_paid_amount":1500})" << "4" << "150.0%" << true << 1.0
        << int(ClassColour::Green) << "ثاني متوسط" << "غير محدد" << "-500";
    // The limit itself does not count as good: 500 of 1000 stays false, and the next row, with
    // 501, turns true.
    QTest::newRow("exactly half") << R"({"id":"3","title":"رابع اعدادي","total_students":"7",
        "total_required_amount":"1000","total_paid_amount":"500"})" << "7" << "50.0%" << false << 0.5
        << int(ClassColour::Orange) << "رابع اعدادي" << "غير محدد" << "500";
    QTest::newRow("just above half") << R"({"id":"4","title":"Grade 4","total_students":"7",
        "total_required_amount":"1000","total_paid_amount":"501"})" << "7" << "50.1%" << true << 0.501
        << int(ClassColour::Teal) << "Grade 4" << "غير محدد" << "499";
    // The title fits two colours. KG wins, giving Purple where "ابتدائي" alone gives Blue, so the
    // order in which the title is tested matters. The date loses its time and its leading zeros.
    QTest::newRow("KG before ابتدائي") << R"({"id":"5","title":"KG ابتدائي","total_students":"1",
        "total_required_amount":"10","total_paid_amount":"2.5","createdate":"2024-09-01 10:00:00"})"
        << "1" << "25.0%" << false << 0.25 << int(ClassColour::Purple) << "KG ابتدائي" << "1/9/2024" << "7.5";
    // Amounts the row lacks are absent, not 0: no share and no remainder.
    QTest::newRow("Nursery, amounts absent") << R"({"id":"6","title":"Nursery","total_students":"1","createdate":"2026-03-05"})"
        << "1" << "—" << false << 0.0 << int(ClassColour::Purple) << "Nursery" << "5/3/2026" << "—";
    // One missing amount is enough to leave out both the share and the remainder; the 700 paid is
    // not shown as an overpayment against 0.
    QTest::newRow("required absent") << R"({"id":"6","title":"x","total_students":"2","total_paid_amount":"700"})"
        << "2" << "—" << false << 0.0 << int(ClassColour::Teal) << "x" << "غير محدد" << "—";
    QTest::newRow("paid null") << R"({"id":"6","title":"x","total_students":"2","total_required_amount":"700",
        "total_paid_amount":null})" << "2" << "—" << false << 0.0 << int(ClassColour::Teal) << "x" << "غير محدد" << "—";
    // A required amount that is present but does not read gives "غير مقروء", and this wins over
    // the "—" of the null beside it. A date that does not read is shown as it came.
    QTest::newRow("title absent, count 12.0 as text") << R"({"id":"7","createdate":"garbage","total_students":"12.0",
        "total_required_amount":"abc","total_paid_amount":null})" << "12" << "غير مقروء" << false << 0.0
        << int(ClassColour::Grey) << "غير محدد" << "garbage" << "غير مقروء";
    // Exponent notation reads, so "1e2" is 100. With -20 paid the share is -20.0%, the bar stays
    // at 0 rather than going negative, and the remainder is 100 - (-20) = 120. A null title is
    // treated like an absent one.
    QTest::newRow("title null, count 12.0 as number") << R"({"id":"8","title":null,"total_students":12.0,"total_required_amount":"1e2",
        "total_paid_amount":"-20"})" << "12" << "-20.0%" << false << 0.0 << int(ClassColour::Grey)
        << "غير محدد" << "غير محدد" << "120";
    // Spaces around a count and a leading plus sign are accepted.
    QTest::newRow("signed and blank counts") << R"({"id":"9","title":"x","total_students":" +15 ",
        "total_required_amount":"2","total_paid_amount":"0.5"})" << "15" << "25.0%" << false << 0.25
        << int(ClassColour::Teal) << "x" << "غير محدد" << "1.5";
    // A count must be whole: "12.0" reads as 12 in the rows above, but "12.5" is refused and not
    // rounded. The amounts do not depend on the count, so the share still shows.
    QTest::newRow("count with a fraction") << R"({"id":"10","title":"x","total_students":"12.5",
        "total_required_amount":"1","total_paid_amount":"1"})" << "—" << "100.0%" << true << 1.0
        << int(ClassColour::Teal) << "x" << "غير محدد" << "0";
    // The whole text has to be a number; the leading 15 is not picked out of "15a".
    QTest::newRow("count with letters") << R"({"id":"10","title":"x","total_students":"15a",
        "total_required_amount":"1","total_paid_amount":"1"})" << "—" << "100.0%" << true << 1.0
        << int(ClassColour::Teal) << "x" << "غير محدد" << "0";
    // An absent count and one that does not read both show "—", unlike the amounts, where the two
    // cases have different texts.
    QTest::newRow("count absent") << R"({"id":"10","title":"x","total_required_amount":"1","total_paid_amount":"1"})"
        << "—" << "100.0%" << true << 1.0 << int(ClassColour::Teal) << "x" << "غير محدد" << "0";
}

void TestPayDashboard::classCard()
{
    QFETCH(QString, record);
    QFETCH(QString, students);
    QFETCH(QString, percent);
    QFETCH(bool, good);
    QFETCH(double, bar);
    QFETCH(int, colour);
    QFETCH(QString, title);
    QFETCH(QString, date);
    QFETCH(QString, remaining);

    const pay_dashboard::ClassCard card = cardOf(record);
    QCOMPARE(pay_dashboard::countText(card.students), students);
    QCOMPARE(card.percentText(), percent);
    QCOMPARE(card.percentIsGood(), good);
    // Compared with a tolerance because the fraction is a double; QVERIFY2 prints the actual value
    // when it is off.
    QVERIFY2(qAbs(card.barFraction() - bar) < 1e-9, qPrintable(QString::number(card.barFraction())));
    QCOMPARE(int(card.colour()), colour);
    QCOMPARE(card.titleText(), title);
    QCOMPARE(pay_dashboard::formatDate(card.createDate), date);
    // The remainder is missing both for an absent amount and for one that does not read, and the
    // rows expect a different text for each.
    QCOMPARE(admintest::plain(pay_dashboard::figureText(card.remaining(), card.amountsFigure())), remaining);
    // None of the records above has "types", which must give an empty list and not an error.
    QVERIFY(card.types.isEmpty());
}

// The value column holds raw JSON, quotes included, so 1 and "1" are separate cases. Only true,
// the number 1 and the text "1" mean fully paid; the words "yes" and "true" as text do not.
void TestPayDashboard::fullyPaidForms_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("fullyPaid");
    QTest::newRow("true") << "true" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("1.0") << "1.0" << true;
    QTest::newRow("text 1") << R"("1")" << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("text 0") << R"("0")" << false;
    QTest::newRow("yes") << R"("yes")" << false;
    QTest::newRow("text true") << R"("true")" << false;
    QTest::newRow("null") << "null" << false;
    // A null QString stands for leaving the key out, which is a different case from the row above,
    // where the key is there with a JSON null.
    QTest::newRow("absent") << QString() << false;
}

void TestPayDashboard::fullyPaidForms()
{
    QFETCH(QString, value);
    QFETCH(bool, fullyPaid);
    // The flag carries its own leading comma because it is put straight after the last member: for
    // the row "1" the record ends in 75001.5,"is_fully_paid":1}}}. When absent nothing is added,
    // so no stray comma is left.
    const QString flag = value.isNull() ? QString() : QStringLiteral(R"(,"is_fully_paid":)") + value;
    const pay_dashboard::ClassCard card = cardOf(
        QStringLiteral(R"({"id":"1","types":{"exam":{"total_students":"3","paid_students":2,"unpaid_students":"1",)"
                       R"("cost":"25000.5","total_paid_amount":"50001","total_required_amount":75001.5%1}}})").arg(flag));
    // Checked before first(), which must not be called on an empty list. QCOMPARE returns from the
    // test when it fails.
    QCOMPARE(card.types.size(), 1);
    const pay_dashboard::TypeSummary& type = card.types.first();
    QCOMPARE(type.fullyPaid, fullyPaid);
    QCOMPARE(type.code, QStringLiteral("exam"));
    // The three counts are sent as text, number and text, and all have to read alike.
    QCOMPARE(type.totalStudents, std::optional<qint64>(3));
    QCOMPARE(type.paidStudents, std::optional<qint64>(2));
    QCOMPARE(type.unpaidStudents, std::optional<qint64>(1));
    // Halves round away from zero before grouping.
    QCOMPARE(pay_dashboard::moneyText(type.cost), QStringLiteral("25,000.5"));
    QCOMPARE(pay_dashboard::moneyText(type.requiredAmount), QStringLiteral("75,001.5"));
}

void TestPayDashboard::typesInVocabularyOrder()
{
    // "books" comes before "tuition" here, so a reader that merely kept the order of the record
    // would fail. "transport" is a well-formed entry of a kind the model does not list, and
    // "clothes" and "exam" hold values that are not records; none of the three gives a summary.
    const pay_dashboard::ClassCard card = cardOf(QStringLiteral(
        R"({"id":"1","types":{"books":{"cost":"1"},"transport":{"cost":"2"},"tuition":{"cost":"3"},)"
        R"("clothes":null,"exam":"x"}})"));
    QStringList codes;
    for (const pay_dashboard::TypeSummary& type : card.types)
        codes.append(type.code);
    QCOMPARE(codes, (QStringList{QStringLiteral("tuition"), QStringLiteral("books")}));
    QCOMPARE(card.types.first().label, pay::feeLabel(QStringLiteral("tuition")));

    // "types" that is not a map gives no boxes.
    QVERIFY(cardOf(QStringLiteral(R"({"id":"1","types":[1,2]})")).types.isEmpty());
}

void TestPayDashboard::totalsWithNegativeRemainder()
{
    // The first class is complete. The second has a bad count and a bad required amount, the third
    // only a bad paid amount, and the text between them is not a record at all.
    const std::optional<QList<pay_dashboard::ClassCard>> cards = pay_dashboard::readAnswer(parsed(QStringLiteral(
        R"([{"id":"1","total_students":"10","total_required_amount":"1000.25","total_paid_amount":"2000"},)"
        R"({"id":"2","total_students":"x","total_required_amount":"nan","total_paid_amount":"0.5"},)"
        R"("not a record",)"
        R"({"id":"3","total_students":5,"total_required_amount":100,"total_paid_amount":"abc"}])")));
    QVERIFY(cards);
    // The stray text is skipped without making the whole answer fail, so three of the four entries
    // remain.
    QCOMPARE(cards->size(), 3);
    const pay_dashboard::Totals totals = pay_dashboard::totalsOf(*cards);
    // Students and amounts are left out separately: the third class adds its 5 to the first one's
    // 10 although its amounts are not summed.
    QCOMPARE(totals.students, qint64(15));
    // "nan" and "abc" do not read (nor the count "x"): their classes are left
    // out of the sums (never counted as 0) and named.
    QCOMPARE(totals.leftOut, (QStringList{QStringLiteral("غير محدد"), QStringLiteral("غير محدد")}));
    // Both sums leave out a class when either of its amounts does not read. The 0.5 paid by the
    // second class and the 100 required of the third are therefore missing here, and 1000.25 -
    // 2000 gives -999.75.
    QCOMPARE(totals.required.plainText(), QStringLiteral("1000.25"));
    QCOMPARE(totals.paid.plainText(), QStringLiteral("2000.0"));
    QCOMPARE(totals.remaining().plainText(), QStringLiteral("-999.75"));
    QCOMPARE(admintest::plain(pay_dashboard::moneyText(totals.remaining())), QStringLiteral("-999.75"));
}

void TestPayDashboard::notAList()
{
    // An answer that is not a list gives no value, whereas an empty list gives a value with no
    // cards. The screen depends on the difference: the first is shown as a failure, the second as
    // the empty state.
    QVERIFY(!pay_dashboard::readAnswer(parsed(QStringLiteral(R"({"error":true})"))));
    QVERIFY(!pay_dashboard::readAnswer(Json()));
    QVERIFY(pay_dashboard::readAnswer(parsed(QStringLiteral("[]")))->isEmpty());
}

void TestPayDashboard::showsServerFigures()
{
    REQUIRE_STARTED(makeWorld(), "the local school server");
    PayDashboard* page = showDashboard();
    QVERIFY(!page->isLoading());
    QVERIFY(page->failureText().isEmpty());
    // Showing the page must send exactly one request, carrying the season code of the session.
    const QList<RecordedRequest> requests = server().requestsTo(kPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().queryValue(QStringLiteral("code")), session().seasonCodeText());

    const QList<pay_dashboard::ClassCard>& cards = page->cards();
    // Guards the indexing below, which takes the last two classes apart from the first.
    QVERIFY(cards.size() >= 3);
    QCOMPARE(page->states()->currentWidget(), page->area());
    // The cards are made as the list scrolls: at its foot, every class has one, in the server's order.
    QScrollBar* bar = page->area()->verticalScrollBar();
    // The lambda runs anew on each try. The foot has to be sought again every time, because newly
    // made cards can lengthen the list and move its maximum.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bar->setValue(bar->maximum());
            return page->findChildren<QWidget*>(QStringLiteral("payClassCard")).size() == cards.size();
        }(),
        10000);
    QList<QWidget*> shown = page->findChildren<QWidget*>(QStringLiteral("payClassCard"));
    // findChildren returns widgets in the order of the object tree, which need not be their order
    // on screen, so they are sorted by row before being matched with the classes.
    std::sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) {
        return a->property("listRow").toInt() < b->property("listRow").toInt();
    });
    for (qsizetype i = 0; i < shown.size(); ++i)
        QCOMPARE(shown.at(i)->property("classId").toString(), cards.at(i).id);
    // Back to the top, so that the first card is in view when it is pressed below.
    bar->setValue(0);

    // The sample ends with a "KG" class requiring nothing and without types,
    // then one without a title whose date does not read.
    const pay_dashboard::ClassCard& kg = cards.at(cards.size() - 2);
    QCOMPARE(kg.colour(), ClassColour::Purple);
    QCOMPARE(kg.percentText(), QStringLiteral("0.0%"));
    QVERIFY(kg.types.isEmpty());
    const pay_dashboard::ClassCard& untitled = cards.last();
    QCOMPARE(untitled.titleText(), QStringLiteral("غير محدد"));
    QCOMPARE(pay_dashboard::formatDate(untitled.createDate), QStringLiteral("garbage"));
    QCOMPARE(untitled.types.size(), 1);
    QVERIFY(!untitled.types.first().fullyPaid);  // "yes"

    // The tiles and the banner show the totals, rounded.
    const pay_dashboard::Totals totals = page->totals();
    QCOMPARE(labelText(page, "paySummaryStudents"), QString::number(totals.students));
    QCOMPARE(labelText(page, "paySummaryRequired"), admintest::plain(pay_dashboard::moneyText(totals.required)));
    QCOMPARE(labelText(page, "paySummaryRemaining"), admintest::plain(pay_dashboard::moneyText(totals.remaining())));
    QCOMPARE(labelText(page, "payPaidTotal"),
             QStringLiteral("إجمالي المبلغ المدفوع: ") + admintest::plain(pay_dashboard::moneyText(totals.paid))
                 + QStringLiteral(" د.ع"));

    // A tap opens the first card: its details and one box per fee type held.
    QWidget* first = shown.first();
    auto* details = first->findChild<QWidget*>(QStringLiteral("payClassDetails"));
    // The details exist before the card is opened and are only hidden, so their labels can be read
    // on a closed card too.
    QVERIFY(details && !details->isVisible());
    admintest::press(first->findChild<QWidget*>(QStringLiteral("payClassHeader")));
    QTRY_VERIFY(details->isVisible());
    QCOMPARE(first->property("expanded").toBool(), true);
    const QList<QWidget*> boxes = details->findChildren<QWidget*>(QStringLiteral("payTypeBox"));
    QCOMPARE(boxes.size(), cards.first().types.size());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        QCOMPARE(boxes.at(i)->property("code").toString(), cards.first().types.at(i).code);
        QCOMPARE(boxes.at(i)->property("fullyPaid").toBool(), cards.first().types.at(i).fullyPaid);
    }
    QCOMPARE(labelText(details, "payDetailDate"), QStringLiteral("1/9/2024"));
    // A second press on the same header closes the card again.
    admintest::press(first->findChild<QWidget*>(QStringLiteral("payClassHeader")));
    QTRY_VERIFY(!details->isVisible());
}

void TestPayDashboard::cardTable()
{
    REQUIRE_STARTED(makeWorld(), "the local school server");
    // Set before the page is shown, since its first load starts then. The six records cover each
    // colour, both sides of the one-half limit, a missing title, a missing amount and a missing
    // count.
    server().setFault(kPath, admintest::answer(QByteArrayLiteral(
        R"([{"id":"1","title":"KG ابتدائي","total_students":"12.0","total_required_amount":"0",)"
        R"("total_paid_amount":"0"},)"
        R"({"id":"2","title":"ثاني متوسط","total_students":"4","total_required_amount":"1000",)"
        R"("total_paid_amount":"1500.5","createdate":"2024-09-01 10:00:00"},)"
        R"({"id":"3","total_students":"4","total_required_amount":"1000","total_paid_amount":"500"},)"
        R"({"id":"4","title":"x","total_students":"4","total_required_amount":"1000","total_paid_amount":"501"},)"
        // No required amount, and a fee type without its cost or its required amount.
        R"({"id":"5","title":"ثالث ابتدائي","total_students":"6","total_paid_amount":"300",)"
        R"("types":{"tuition":{"total_students":"6","paid_students":"1.0","unpaid_students":5,"total_paid_amount":"300"}}},)"
        // No count of students.
        R"({"id":"6","title":"خامس اعدادي","total_required_amount":"200","total_paid_amount":"100"}])")));
    PayDashboard* page = showDashboard();
    QVERIFY(!page->isLoading());
    QList<QWidget*> cards = page->findChildren<QWidget*>(QStringLiteral("payClassCard"));
    QScrollBar* scroll = page->area()->verticalScrollBar();
    // Cards are made while scrolling, so the list is sent to its foot and the cards collected
    // again on each try, until all six exist. The later indexing into expected relies on that
    // number.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            scroll->setValue(scroll->maximum());
            cards = page->findChildren<QWidget*>(QStringLiteral("payClassCard"));
            return cards.size() == 6;
        }(),
        kTimeoutMs);
    std::sort(cards.begin(), cards.end(), [](const QWidget* a, const QWidget* b) {
        return a->property("listRow").toInt() < b->property("listRow").toInt();
    });
    // What one card must show. Tone is the name held in the label's property, and bar is the
    // filled part from 0 to 1.
    struct Expected {
        QString title;
        QString percent;
        QString tone;
        double bar;
        QColor avatar;
        QString students;
    };
    const QList<Expected> expected{
        {QStringLiteral("KG ابتدائي"), QStringLiteral("0.0%"), QStringLiteral("orange"), 0.0,
         PayDashboard::classColour(ClassColour::Purple), QStringLiteral("12")},
        {QStringLiteral("ثاني متوسط"), QStringLiteral("150.0%"), QStringLiteral("green"), 1.0,
         PayDashboard::classColour(ClassColour::Green), QStringLiteral("4")},
        {QStringLiteral("غير محدد"), QStringLiteral("50.0%"), QStringLiteral("orange"), 0.5,
         PayDashboard::classColour(ClassColour::Grey), QStringLiteral("4")},
        {QStringLiteral("x"), QStringLiteral("50.1%"), QStringLiteral("green"), 0.501,
         PayDashboard::classColour(ClassColour::Teal), QStringLiteral("4")},
        {QStringLiteral("ثالث ابتدائي"), QStringLiteral("—"), QStringLiteral("orange"), 0.0,
         PayDashboard::classColour(ClassColour::Blue), QStringLiteral("6")},
        {QStringLiteral("خامس اعدادي"), QStringLiteral("50.0%"), QStringLiteral("orange"), 0.5,
         PayDashboard::classColour(ClassColour::Orange), QStringLiteral("—")},
    };
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const QWidget* card = cards.at(i);
        const Expected& want = expected.at(i);
        QCOMPARE(labelText(card, "payClassTitle"), want.title);
        // Every title starts at the right, beside the avatar, even one that opens in Latin letters.
        QLabel* title = labelIn(card, "payClassTitle");
        // The text's right edge must lie in the last quarter of the label. The title "x" is the
        // telling case: laid out by its own Latin direction it would start at the left.
        QVERIFY2(admintest::inkRight(title) > title->width() * 3 / 4, qPrintable(want.title));
        QCOMPARE(labelText(card, "payClassPercent"), QStringLiteral("نسبة الدفع الكلية: ") + want.percent);
        QLabel* percent = labelIn(card, "payClassPercent");
        QCOMPARE(percent->property("tone").toString(), want.tone);
        // The property and the painted colour are checked separately, since a tone could be set
        // without the palette following it.
        QCOMPARE(percent->palette().color(QPalette::WindowText),
                 want.tone == QLatin1String("green") ? PayDashboard::good(false) : PayDashboard::pending(false));
        QVERIFY(qAbs(card->findChild<QWidget*>(QStringLiteral("payClassBar"))->property("fraction").toDouble() - want.bar)
                < 1e-9);
        QCOMPARE(card->findChild<QWidget*>(QStringLiteral("payClassAvatar"))->property("colour").value<QColor>(),
                 want.avatar);
        QCOMPARE(labelText(card, "payClassStudents"), QStringLiteral("إجمالي الطلاب: ") + want.students);
    }
    // Read from a card that was never opened. 1,000 - 1,500.5 leaves -500.5, and the minus sign is
    // kept.
    QCOMPARE(labelText(cards.at(1), "payDetailRemaining"), QStringLiteral("-500.5 د.ع"));
    QCOMPARE(labelText(cards.at(1), "payDetailPaid"), QStringLiteral("1,500.5 د.ع"));
    QCOMPARE(labelText(cards.at(1), "payDetailDate"), QStringLiteral("1/9/2024"));
    QCOMPARE(labelText(cards.at(0), "payDetailDate"), QStringLiteral("غير محدد"));
    // The amount the row lacks shows "—", and nothing is worked out from it.
    QCOMPARE(labelText(cards.at(4), "payDetailRequired"), QStringLiteral("—"));
    QCOMPARE(labelText(cards.at(4), "payDetailPaid"), QStringLiteral("300 د.ع"));
    QCOMPARE(labelText(cards.at(4), "payDetailRemaining"), QStringLiteral("—"));
    // The fifth card is opened because its one fee type lacks both its cost and its required
    // amount.
    admintest::press(cards.at(4)->findChild<QWidget*>(QStringLiteral("payClassHeader")));
    QWidget* details = cards.at(4)->findChild<QWidget*>(QStringLiteral("payClassDetails"));
    QTRY_VERIFY(details->isVisible());
    QCOMPARE(labelText(details, "payTypeCost"), QStringLiteral("السعر: —"));
    // Only the missing side becomes "—"; the 300 that was sent is still shown. In the next check
    // the text "1.0" and the number of students give 1 / 6.
    QCOMPARE(labelText(details, "payTypePaidAmount"), QStringLiteral("مدفوع: 300 / —"));
    QCOMPARE(labelText(details, "payTypePaidStudents"), QStringLiteral("دفعوا: 1 / 6"));
    // Totals of the classes whose figures the server sent: the students
    // 12 + 4 + 4 + 4 + 6, the required 0 + 1,000 × 3 + 200 less the paid
    // 0 + 1,500.5 + 500 + 501 + 100, exact as paper prints them. The two
    // classes left out are named.
    QCOMPARE(labelText(page, "paySummaryStudents"), QStringLiteral("30"));
    QCOMPARE(labelText(page, "paySummaryRequired"), QStringLiteral("3,200"));
    // 3,200 - 2,601.5. The fifth class's 300 is in neither sum, as its required amount is missing,
    // while the sixth still adds its 200 and 100 although it has no count.
    QCOMPARE(labelText(page, "paySummaryRemaining"), QStringLiteral("598.5"));
    QCOMPARE(labelText(page, "payPaidTotal"), QStringLiteral("إجمالي المبلغ المدفوع: 2,601.5 د.ع"));
    // A class is named when either its amounts or its count is incomplete, so both the fifth and
    // the sixth appear.
    QCOMPARE(labelText(page, "payLeftOut"),
             QStringLiteral("لم تُحسب في المجاميع أرقام 2 من الصفوف ناقصة أو تعذرت قراءتها: ثالث ابتدائي، خامس اعدادي"));
}

void TestPayDashboard::newestLoadReplacesOlder()
{
    REQUIRE_STARTED(makeWorld(), "the local school server");
    // This answer is held back for 1500 ms so that a second load can overtake it.
    server().setFault(kPath, admintest::answer(classList({QStringLiteral("older")}), 200, 1500));
    // Not opened through showDashboard(), which would wait until the first load had ended and
    // leave nothing to replace.
    auto* page = m_world->show(new PayDashboard());
    QStringList seen;
    // Notes the first title on screen each time a load finishes, so an older answer that showed
    // only briefly would still leave its mark.
    connect(page, &PayDashboard::loadFinished, page, [page, &seen] {
        seen.append(page->cards().isEmpty() ? QStringLiteral("<none>") : page->cards().first().titleText());
    });
    // The first request must have reached the server before the answer is changed; otherwise it
    // could be given "newer" itself and the test would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(kPath).size(), 1, kTimeoutMs);
    QVERIFY(page->isLoading());

    server().setFault(kPath, admintest::answer(classList({QStringLiteral("newer")})));
    page->load();
    // The whole list is compared: a first entry "older" could never be undone by later ones, so
    // the wait would time out.
    QTRY_COMPARE_WITH_TIMEOUT(seen, QStringList{QStringLiteral("newer")}, kTimeoutMs);

    // A third load answered later than the first would have been: had the
    // first read not been dropped, its answer would show before this one.
    server().setFault(kPath, admintest::answer(classList({QStringLiteral("newest")}), 200, 3000));
    page->refreshButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(seen.contains(QStringLiteral("newest")), kTimeoutMs);
    QVERIFY2(!seen.contains(QStringLiteral("older")), qPrintable(seen.join(u',')));
    QCOMPARE(page->cards().first().titleText(), QStringLiteral("newest"));
    // All three loads reached the server, so the older answer was dropped by the page and not
    // simply never asked for.
    QCOMPARE(server().requestsTo(kPath).size(), 3);
}

void TestPayDashboard::failureWithNothingCached_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("words");
    // The number stands between the Unicode marks U+2066 and U+2069, which keep it left-to-right
    // inside the Arabic sentence. The text is compared as it is, so the marks are part of what is
    // expected.
    QTest::newRow("status 500") << 0 << QStringLiteral("تعذر الاتصال بالخادم (رمز \u2066500\u2069)");
    QTest::newRow("dropped") << 1 << QStringLiteral("تعذر الاتصال بالإنترنت");
    QTest::newRow("not a list") << 2 << QStringLiteral("تعذرت قراءة رد الخادم");
    // A list without a single record counts as unreadable, although one stray value among records
    // is merely skipped, as totalsWithNegativeRemainder shows.
    QTest::newRow("a list of values") << 3 << QStringLiteral("تعذرت قراءة رد الخادم");
}

void TestPayDashboard::failureWithNothingCached()
{
    QFETCH(int, kind);
    QFETCH(QString, words);
    REQUIRE_STARTED(makeWorld(), "the local school server");
    // The kinds match the numbers in the data rows: 0 an error status, 1 a dropped connection, 2
    // an object instead of a list, 3 a list holding no record. The last two arrive with a
    // successful status and fail only when read.
    if (kind == 0)
        server().setFault(kPath, admintest::answer(QByteArrayLiteral(R"({"message":"x"})"), 500));
    else if (kind == 1)
        server().setFault(kPath, admintest::dropped());
    else if (kind == 2)
        server().setFault(kPath, admintest::answer(QByteArrayLiteral(R"({"error":true})")));
    else
        server().setFault(kPath, admintest::answer(QByteArrayLiteral(R"([false])")));
    PayDashboard* page = showDashboard();
    QVERIFY(!page->isLoading());
    QVERIFY(!page->failureText().isEmpty());
    // In the user's words: neither the connection's error name nor the
    // reader's own prefix.
    QCOMPARE(page->failureText(), words);
    QCOMPARE(page->stateView()->state(), StateView::Failure);
    QCOMPARE(page->stateView()->messageLabel()->text(), page->failureText());
    QVERIFY(page->stateView()->isVisible());
    QVERIFY(page->cards().isEmpty());

    // The refresh icon tries again.
    server().clearFaults();
    // Created before the click, so that the signal of the retry cannot be missed.
    QSignalSpy finished(page, &PayDashboard::loadFinished);
    page->refreshButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && !page->cards().isEmpty(), kTimeoutMs);
    QVERIFY(!page->isLoading());
    QVERIFY(page->failureText().isEmpty());
    // After the retry the list has to replace the failure view, not just be filled behind it.
    QCOMPARE(page->states()->currentWidget(), page->area());
}

void TestPayDashboard::pullToRefreshLoadsAgain()
{
    REQUIRE_STARTED(makeWorld(), "the local school server");
    PayDashboard* page = showDashboard();
    QVERIFY(!page->isLoading());
    const qsizetype before = page->cards().size();
    // An empty answer afterwards empties the screen.
    server().setFault(kPath, admintest::answer(QByteArrayLiteral("[]")));
    page->pullToRefresh()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(kPath).size(), 2, kTimeoutMs);
    // The server counts the request as soon as it arrives, before the page has handled the answer,
    // so the end of the load needs its own wait.
    QTRY_VERIFY_WITH_TIMEOUT(page->cards().isEmpty() && !page->isLoading(), kTimeoutMs);
    // Without classes on screen beforehand, an empty list afterwards would not show that the
    // refresh had changed anything.
    QVERIFY(before > 0);
    // An empty answer is a success with its own message, kept apart from StateView::Failure.
    QCOMPARE(page->stateView()->state(), StateView::Empty);
    QCOMPARE(page->stateView()->messageLabel()->text(), PayDashboard::emptyText());
}

} // namespace paydashboard_test

using paydashboard_test::TestPayDashboard;
VELMORA_TEST_MAIN(TestPayDashboard)
#include "tst_paydashboard.moc"
