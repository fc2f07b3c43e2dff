// The school notification list against the local school server: the kinds'
// icons, colours and screens, the seen rule, what opening the list sends for
// each role, the count chip, the unseen marks, the empty state and what a
// tap opens through the shell.

#include "../home/HomeTestSupport.h"

#include "Home/HomeRecords.h"
#include "Home/News.h"
#include "Home/Notifications.h"
#include "Providers/Home_Provider.h"
#include "Providers/Notifications_Provider.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/Design/PageFrame.h"
#include "UI/ShellContext.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/ElidedLabel.h"
#include "Widget/EmptyPage.h"
#include "localization/Languages.h"
#include "LazyScroll.h"
#include "TestMain.h"

#include "Services/Network/WriteTransport.h"

#include <QLabel>
#include <QMutex>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace notificationlist_test {

// Both paths serve to look up recorded requests and to place faults, so they have to match what
// the page asks for letter by letter.
const QString kListPath = QStringLiteral("API/Notification/Notifications_Show.php");
const QString kSeenPath = QStringLiteral("API/Notification/Notification_CheckView");

// One notification as the server stores it. The payload and the view state are Json rather than
// text, so a test can pass a null. Title and body are made from the id: id "3" gives "Title 3" and
// "Body 3", which later checks rely on.
Json row(const char* id, const Json& payload, const Json& viewState, const char* type = "")
{
    return {{"id", id},
            {"title", std::string("Title ") + id},
            {"body", std::string("Body ") + id},
            {"date", "2025-12-10 08:30:00"},
            {"payload", payload},
            {"type", type},
            {"view_state", viewState}};
}

// The cards on screen, top to bottom.
QList<QWidget*> cardsOf(QWidget* page)
{
    // findChildren() gives the cards in the order of the object tree, which need not be the order
    // on screen, hence the sort by y. y() counts from the parent, so the order holds only while
    // all cards share one parent.
    QList<QWidget*> cards;
    for (QWidget* card : page->findChildren<QWidget*>(QStringLiteral("notificationCard"))) {
        if (card->isVisibleTo(page))
            cards.append(card);
    }
    std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return cards;
}

// False for a widget that does not exist as well as for a hidden one. A check of !shown()
// therefore accepts both, and a misspelt name would pass it unnoticed.
bool shown(QWidget* page, const char* name)
{
    QWidget* widget = page->findChild<QWidget*>(QString::fromLatin1(name));
    return widget && widget->isVisibleTo(page->window());
}

using hometest::tap;

// Warnings logged while a test runs, passed on to the handler below.
QMutex g_logLock;
// Guarded by g_logLock, because a Qt message handler is called on whichever thread logs.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

// Only warnings are kept, but every message is passed on, so the test's normal log stays complete.
// The lock ends with the if block, so the previous handler does not run while it is held.
void recordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg) {
        QMutexLocker lock(&g_logLock);
        g_warnings.append(message);
    }
    if (g_previous)
        g_previous(type, context, message);
}

// Looks for the needle anywhere in a line, so text around it does not matter.
bool warned(const QString& needle)
{
    QMutexLocker lock(&g_logLock);
    return std::any_of(g_warnings.cbegin(), g_warnings.cend(),
                       [&needle](const QString& line) { return line.contains(needle); });
}

} // namespace notificationlist_test

namespace notilist_t = notificationlist_test;

// The tests share one order of calls: start() a World, put rows and faults on its server, then
// open() the page. Opening is what sends the requests, so rows or faults set later could miss
// them. payloadTable() alone works without a World, as it calls only static functions and the icon
// drawing.
class TestNotificationList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void payloadTable_data();
    void payloadTable();
    void seenRule_data();
    void seenRule();

    void studentOpeningReadsAndMarksSeen();
    void othersRequestNothing_data();
    void othersRequestNothing();
    void failingMarkAsSeenChangesNothing();

    void chipCountsEveryRowAndUnseenCardsAreMarked();
    void emptyListShowsEmptyState_data();
    void emptyListShowsEmptyState();
    void freshAnswerReplacesCachedRows();
    void longTextsAreCut();
    void homeAndEndFromAnyFocus_data();
    void homeAndEndFromAnyFocus();
    void layoutFollowsTheLanguage_data();
    void layoutFollowsTheLanguage();
    void followsTheTheme_data();
    void followsTheTheme();

    void tapOpensTheNotificationsScreen_data();
    void tapOpensTheNotificationsScreen();

private:
    bool start(const QString& role, const QString& language = QStringLiteral("en"));
    void setSchoolRows(const Json& rows);
    Notifications* open();
    // Waits until the server recorded a request that was sent after every
    // earlier one had been (a probe of its own).
    bool settle();

    std::unique_ptr<hometest::World> m_world;
};

bool TestNotificationList::start(const QString& role, const QString& language)
{
    // The window is narrow on purpose of the checks: longTextsAreCut() needs a title that does not
    // fit on one line at this width.
    m_world = std::make_unique<hometest::World>(role, language, QSize(480, 760));
    return m_world->ready;
}

void TestNotificationList::setSchoolRows(const Json& rows)
{
    // Replaces the whole school list in the server's own data. It needs a started World, and a
    // page already open does not see the change until the list is requested again.
    m_world->school().data().value("notifications")["school"] = rows;
}

Notifications* TestNotificationList::open()
{
    // Makes a new page each time, so a second call tests a fresh opening and not the return to an
    // old page.
    auto* page = new Notifications(QStringLiteral("school"));
    m_world->show(page);
    return page;
}

bool TestNotificationList::settle()
{
    // Needed before any check that something was not sent, since such a check would pass too early
    // while a request is still on its way. The probe is recorded too, so it adds one to the
    // server's total count. When the wait runs out the result is false and the caller's QVERIFY
    // fails.
    const QString probe = QStringLiteral("API/Slider.php");
    bool answered = false;
    QObject context;
    net::get(net::apiAddress(probe), &context, [&answered](const net::Reply&) { answered = true; });
    // A write (the seen mark) goes out on a connection of its own and may
    // arrive after the probe: it is waited for as well.
    return QTest::qWaitFor([&] { return answered && net::writesInFlight() == 0; })
           && !m_world->server().requestsTo(probe).isEmpty();
}

void TestNotificationList::initTestCase()
{
    // Set once for the whole class, because payloadTable() draws icons without a World. The build
    // passes the source directory as a string literal, which the compiler joins with the rest of
    // the path.
    assets::setRoot(QStringLiteral(VELMORA_SOURCE_DIR "/lib/assets"));
}

void TestNotificationList::cleanup()
{
    // Does nothing after tapOpensTheNotificationsScreen() has run to its end, as that test drops
    // the World itself.
    m_world.reset();
}

// ---- Tables -----------------------------------------------------------

void TestNotificationList::payloadTable_data()
{
    QTest::addColumn<Json>("payload");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("kind");  // Notifications::Target::Kind
    QTest::addColumn<int>("page");  // RoutePage, for a route
    QTest::addColumn<QString>("adsType");

    using Kind = Notifications::Target::Kind;
    // The enum values travel through the table as plain ints, so they need no registration with
    // Qt's meta types, and a failed comparison prints a number.
    const int none = int(Kind::None);
    const int route = int(Kind::Route);
    const int news = int(Kind::News);
    // QColor made from a QRgb ignores the alpha part and is opaque, so the colours are written
    // without one: 0x42A5F5 becomes red 66, green 165, blue 245.
    const auto add = [](const char* name, Json payload, const char* icon, QRgb colour, int kind, RoutePage page,
                        const QString& adsType = {}) {
        QTest::newRow(name) << payload << QString::fromLatin1(icon) << QColor(colour) << kind << int(page) << adsType;
    };
    // The only kind whose screen gets a parameter: the type of the notification is handed on, here
    // "Class".
    add("ads", "ads", "campaign", 0x42A5F5, route, RoutePage::Ads, QStringLiteral("Class"));
    add("homework", "homework", "assignment", 0xAB47BC, route, RoutePage::Homework);
    add("degree", "degree", "grade", 0xFFCA28, route, RoutePage::Degrees);
    add("report", "report", "bar_chart", 0x26A69A, route, RoutePage::Report);
    add("unit", "unit", "menu_book", 0x66BB6A, route, RoutePage::Unit);
    add("Schedule", "Schedule", "calendar_month", 0xEF5350, route, RoutePage::Schedule);
    // News has a target kind of its own and no route, so the page column is only a filler that
    // payloadTable() does not compare. The same holds for the rows of kind None below.
    add("news", "news", "newspaper", 0x4DB6AC, news, RoutePage::Home);
    // From here on come the payloads that fall back to the bell look and open nothing. Some are
    // near misses of known ones: "degrees" beside "degree", "schedule" beside "Schedule", "ADS"
    // beside "ads". They show that the match is exact, case included.
    add("degrees", "degrees", "notifications", 0x78909C, none, RoutePage::Home);
    add("activities", "activities", "notifications", 0x78909C, none, RoutePage::Home);
    add("event", "event", "notifications", 0x78909C, none, RoutePage::Home);
    add("templates", "templates", "notifications", 0x78909C, none, RoutePage::Home);
    add("null", Json(), "notifications", 0x78909C, none, RoutePage::Home);
    add("schedule in lower case", "schedule", "notifications", 0x78909C, none, RoutePage::Home);
    add("ADS in capitals", "ADS", "notifications", 0x78909C, none, RoutePage::Home);
    add("unknown", "chat", "notifications", 0x78909C, none, RoutePage::Home);
}

void TestNotificationList::payloadTable()
{
    QFETCH(Json, payload);
    QFETCH(QString, icon);
    QFETCH(QColor, colour);
    QFETCH(int, kind);
    QFETCH(int, page);
    QFETCH(QString, adsType);

    const Json record = notilist_t::row("1", payload, "False", "Class");
    const QString kindText = Notifications::payloadOf(record);
    // A null payload has to come out as empty text, and not as the word "null". The text is taken
    // from the Json only when there is one, because get<std::string>() throws on a null.
    QCOMPARE(kindText, payload.is_null() ? QString() : QString::fromStdString(payload.get<std::string>()));
    QCOMPARE(Notifications::_iconForPayload(kindText), icon);
    QCOMPARE(Notifications::_colorForPayload(kindText), colour);
    // Every icon of the table is drawn.
    QVERIFY2(!assets::icon(icon, Qt::black).isNull(), qPrintable(icon));

    // Every row passes the type "Class", also those that expect no parameters. So a homework
    // target that carried the type along would fail the comparison of params.
    const Notifications::Target target = Notifications::_navigateTarget(kindText, QStringLiteral("Class"));
    QCOMPARE(int(target.kind), kind);
    // Page and parameters mean something only for a route; for news and none just the kind is
    // compared.
    if (target.kind == Notifications::Target::Kind::Route) {
        QCOMPARE(int(target.page), page);
        const RouteParams expected = adsType.isEmpty() ? RouteParams{} : RouteParams{{QStringLiteral("type"), adsType}};
        QCOMPARE(target.params, expected);
    }
}

void TestNotificationList::seenRule_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<bool>("seen");
    QTest::newRow("True") << notilist_t::row("1", "ads", "True") << true;
    // Only the exact text "True" counts as seen. Other case, a trailing blank, null and a missing
    // field all leave the notification unseen.
    QTest::newRow("true in lower case") << notilist_t::row("1", "ads", "true") << false;
    QTest::newRow("False") << notilist_t::row("1", "ads", "False") << false;
    QTest::newRow("null") << notilist_t::row("1", "ads", Json()) << false;
    // Written by hand because row() always adds a view_state.
    QTest::newRow("missing") << Json{{"id", "1"}, {"payload", "ads"}} << false;
    QTest::newRow("True with a blank") << notilist_t::row("1", "ads", "True ") << false;
}

void TestNotificationList::seenRule()
{
    QFETCH(Json, record);
    QFETCH(bool, seen);
    // The bare rule is checked first, so a failure here points to the rule and one further down to
    // the card.
    QCOMPARE(home::notificationSeen(record), seen);

    // The card shows the same mark.
    QVERIFY(start(QStringLiteral("student")));
    setSchoolRows(Json::array({record}));
    // A fixed answer takes the place of the server's own handling of the mark. The record keeps
    // the view state of this data row even if the mark arrives before the list is read.
    m_world->server().setFault(notilist_t::kSeenPath, Fault{200, "{\"error\":false}"});
    Notifications* page = open();
    // The "missing" row has neither title, body nor date, and still has to get its card.
    QTRY_COMPARE(notilist_t::cardsOf(page).size(), 1);
    // The card's property is the opposite of the rule: a record with "true" in lower case is not
    // seen, so unseen has to be true.
    QCOMPARE(notilist_t::cardsOf(page).first()->property("unseen").toBool(), !seen);
}

// ---- Requests -----------------------------------------------------------

void TestNotificationList::studentOpeningReadsAndMarksSeen()
{
    QVERIFY(start(QStringLiteral("student")));
    // Counted from the server's data instead of written as a number, so the test follows when the
    // school's rows change.
    const int rows = int(m_world->school().data().value("notifications")["school"].size());
    Notifications* page = open();

    // The cards are made as the list scrolls to them: scrolled to its end,
    // every notification has its card.
    QVERIFY(lazyscroll::scrollUntil(page->findChild<QScrollArea*>(QStringLiteral("notificationsList")),
                                    [page, rows] { return notilist_t::cardsOf(page).size() >= rows; }));
    QCOMPARE(int(notilist_t::cardsOf(page).size()), rows);
    // Waits for the first mark; the count is taken again after settle(), which catches a second
    // mark that comes late.
    QTRY_COMPARE(m_world->server().requestsTo(notilist_t::kSeenPath).size(), 1);
    QVERIFY(settle());
    // The whole list of queries is compared, so a repeated read, another id or an extra parameter
    // fails as well.
    QCOMPARE(hometest::queriesTo(m_world->server(), notilist_t::kListPath),
             QStringList{QStringLiteral("id=1001&type=school")});
    const QList<RecordedRequest> seen = m_world->server().requestsTo(notilist_t::kSeenPath);
    QCOMPARE(seen.size(), 1);
    const RecordedRequest& request = seen.first();
    QCOMPARE(request.method, QStringLiteral("POST"));
    // Exactly these two fields: the mark names the user and the list, and no single notification.
    QCOMPARE(hometest::formKeys(request), (QStringList{QStringLiteral("id"), QStringLiteral("type")}));
    QCOMPARE(request.formValue(QStringLiteral("id")), QStringLiteral("1001"));
    QCOMPARE(request.formValue(QStringLiteral("type")), QStringLiteral("school"));
    // Only the presence of the two headers is checked, not their values.
    QVERIFY(request.hasHeader("X-API-KEY"));
    QVERIFY(request.hasHeader("authorization"));
    // Only the list and the mark: no count is asked from here.
    QVERIFY(m_world->server().requestsTo(QStringLiteral("API/Notification/Notification_Count.php")).isEmpty());

    // Each opening sends both again.
    m_world->navigator->pop();
    // Brings the page change to its end at once, so the second opening does not start in the
    // middle of the first one's leaving.
    m_world->navigator->finishTransition();
    open();
    QTRY_COMPARE(m_world->server().requestsTo(notilist_t::kSeenPath).size(), 2);
    QTRY_COMPARE(hometest::queriesTo(m_world->server(), notilist_t::kListPath).size(), 2);
}

void TestNotificationList::othersRequestNothing_data()
{
    QTest::addColumn<QString>("role");
    QTest::newRow("guest") << QStringLiteral("guest");
    QTest::newRow("teacher") << QStringLiteral("staff");
    QTest::newRow("administrator") << QStringLiteral("admin");
}

void TestNotificationList::othersRequestNothing()
{
    QFETCH(QString, role);
    QVERIFY(start(role));
    Notifications* page = open();
    // Without this wait the count below would also pass when a request was merely slow to arrive.
    QVERIFY(settle());
    // Counts requests to all paths, so starting the World may not leave any behind either.
    QCOMPARE(m_world->server().requests().size(), 1);  // the probe only
    // The provider holds nothing yet: its loading state shows, without a count.
    QVERIFY(notilist_t::shown(page, "notificationsLoading"));
    QVERIFY(!notilist_t::shown(page, "notificationsCountChip"));
    QVERIFY(notilist_t::cardsOf(page).isEmpty());
}

void TestNotificationList::failingMarkAsSeenChangesNothing()
{
    QVERIFY(start(QStringLiteral("student")));
    // The middle row is the seen one, so a failure that wrongly marked all rows, or none, would
    // show in the three checks below.
    setSchoolRows(Json::array({notilist_t::row("3", "ads", "False", "All"), notilist_t::row("2", "news", "True"),
                               notilist_t::row("1", Json(), "False")}));
    // Only the mark fails; the list is answered as usual, which is what separates the two effects.
    m_world->server().setFault(notilist_t::kSeenPath, Fault{500});
    {
        // Clears the lines of an earlier run before the handler goes in. The block gives the lock
        // back, as recordWarnings() takes the same mutex, which is not recursive.
        QMutexLocker lock(&notilist_t::g_logLock);
        notilist_t::g_warnings.clear();
    }
    // g_previous is assigned only after the new handler is in place. A message logged in between
    // finds it null, which is why recordWarnings() tests it.
    notilist_t::g_previous = qInstallMessageHandler(notilist_t::recordWarnings);
    // The handler is process-wide. The guard puts the old one back also when a failing check
    // returns early.
    const auto restore = qScopeGuard([] { qInstallMessageHandler(notilist_t::g_previous); });

    Notifications* page = open();
    QTRY_COMPARE(notilist_t::cardsOf(page).size(), 3);
    // The failure is logged with the method, the path and the status.
    QTRY_VERIFY(notilist_t::warned(QStringLiteral("POST ") + net::apiAddress(notilist_t::kSeenPath)
                                              + QStringLiteral(" failed: status 500")));
    // 1001 is the student's id, sent in the form of the mark; it may not turn up in any warning.
    QVERIFY(!notilist_t::warned(QStringLiteral("1001")));
    QVERIFY(settle());

    QCOMPARE(m_world->server().requestsTo(notilist_t::kSeenPath).size(), 1);
    // Read again after settle(), so the marks are judged once the failed answer has been dealt
    // with.
    const QList<QWidget*> cards = notilist_t::cardsOf(page);
    QCOMPARE(cards[0]->property("unseen").toBool(), true);
    QCOMPARE(cards[1]->property("unseen").toBool(), false);
    QCOMPARE(cards[2]->property("unseen").toBool(), true);
    // The chip counts all three rows and not only the two unseen ones.
    QCOMPARE(page->findChild<QWidget*>(QStringLiteral("notificationsCountChip"))->property("count").toInt(), 3);
    QVERIFY(notilist_t::shown(page, "notificationsList"));
    // The failure stays in the log: no message bar may come up for the user. A missing host would
    // make that check meaningless, so it is tested as well.
    MessageHost* host = MessageHost::of(page);
    QVERIFY(host && !host->currentBar());
    // The server still holds the marks it had.
    QCOMPARE(json::field(m_world->school().data().value("notifications")["school"][0], "view_state"),
             QStringLiteral("False"));
}

// ---- The screen -----------------------------------------------------------

void TestNotificationList::homeAndEndFromAnyFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("the list") << QStringLiteral("list");
    QTest::newRow("a card") << QStringLiteral("card");
}

// Before: Home and End did nothing in the list, whatever had the focus.
void TestNotificationList::homeAndEndFromAnyFocus()
{
    QFETCH(QString, focus);
    QVERIFY(start(QStringLiteral("student")));
    Json rows = Json::array();
    // Ids run from 60 down to 1, enough rows to overflow the window. row() copies the text, so the
    // temporary QByteArray may end with the statement.
    for (int id = 60; id > 0; --id)
        rows.push_back(notilist_t::row(QByteArray::number(id).constData(), "homework", "True"));
    setSchoolRows(rows);
    Notifications* page = open();
    // Not all 60 are waited for, since cards are made only as the list scrolls to them.
    QTRY_VERIFY(notilist_t::cardsOf(page).size() > 3);
    auto* area = page->findChild<QScrollArea*>(QStringLiteral("notificationsList"));
    QVERIFY(area);
    // Without a scroll range, Home and End would have nowhere to go and the test would prove
    // nothing.
    QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
    // value(0) gives null on an empty list instead of asserting, and the QVERIFY below turns that
    // into a plain test failure.
    QWidget* place = focus == QLatin1String("list") ? static_cast<QWidget*>(area) : notilist_t::cardsOf(page).value(0);
    QVERIFY(place);
    // The helper answers with a text that says what went wrong, empty when both keys worked, and
    // QVERIFY2 prints it.
    const QString fault = hometest::endsByKeys(place, area->verticalScrollBar());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestNotificationList::chipCountsEveryRowAndUnseenCardsAreMarked()
{
    QVERIFY(start(QStringLiteral("student")));
    // The last row has "true" in lower case, which does not count as seen, so two of the three
    // cards have to be marked.
    setSchoolRows(Json::array({notilist_t::row("3", "homework", "False"), notilist_t::row("2", "degree", "True"),
                               notilist_t::row("1", "unit", "true")}));
    // The server keeps its marks, whichever request it answers first.
    m_world->server().setFault(notilist_t::kSeenPath, Fault{200, "{\"error\":false}"});
    Notifications* page = open();
    QTRY_COMPARE(notilist_t::cardsOf(page).size(), 3);

    auto* chip = page->findChild<QWidget*>(QStringLiteral("notificationsCountChip"));
    QVERIFY(chip && chip->isVisibleTo(page));
    QCOMPARE(chip->property("count").toInt(), 3);
    QVERIFY(!notilist_t::shown(page, "notificationsLoading"));
    QVERIFY(!notilist_t::shown(page, "notificationsEmpty"));

    const QList<QWidget*> cards = notilist_t::cardsOf(page);
    const QList<bool> unseen{true, false, true};
    const QStringList payloads{QStringLiteral("homework"), QStringLiteral("degree"), QStringLiteral("unit")};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(cards[i]->property("unseen").toBool(), unseen[i]);
        QCOMPARE(cards[i]->property("payload").toString(), payloads[i]);
        auto* dot = cards[i]->findChild<QWidget*>(QStringLiteral("notificationUnseenDot"));
        QVERIFY(dot);
        // Every card owns a dot, and a seen card hides it. That is why its existence and its
        // visibility are checked apart.
        QCOMPARE(dot->isVisibleTo(cards[i]), unseen[i]);
        auto* title = cards[i]->findChild<ElidedLabel*>(QStringLiteral("notificationTitle"));
        // The weight of the title is a second mark beside the dot: bold while unseen, a little
        // lighter once seen.
        QCOMPARE(title->font().weight(), unseen[i] ? QFont::Bold : QFont::DemiBold);
        auto* icon = cards[i]->findChild<QWidget*>(QStringLiteral("notificationIcon"));
        QCOMPARE(icon->property("iconName").toString(), Notifications::_iconForPayload(payloads[i]));
    }
    QCOMPARE(cards[0]->findChild<ElidedLabel*>(QStringLiteral("notificationTitle"))->text(), QStringLiteral("Title 3"));
    QVERIFY(!cards[0]->findChild<ElidedLabel*>(QStringLiteral("notificationTime"))->text().isEmpty());
    // Cards keep their order, 16 in from the sides.
    QVERIFY(cards[0]->y() < cards[1]->y() && cards[1]->y() < cards[2]->y());
    const QWidget* column = cards[0]->parentWidget();
    QCOMPARE(cards[0]->x(), 16);
    // QRect::right() is the last pixel inside, hence the extra 1. In a column 480 wide, a card
    // from x 16 and 448 wide ends at 463, and 480 - 463 - 1 gives 16. The gap below is reckoned
    // with bottom() in the same way.
    QCOMPARE(column->width() - cards[0]->geometry().right() - 1, 16);
    QCOMPARE(cards[1]->y() - cards[0]->geometry().bottom() - 1, 10);
}

void TestNotificationList::emptyListShowsEmptyState_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("No Notifications");
    QTest::newRow("ar") << QStringLiteral("ar") << QStringLiteral("لا توجد أشعارات");
}

void TestNotificationList::emptyListShowsEmptyState()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QVERIFY(start(QStringLiteral("student"), language));
    // An answer without rows is not the same as no answer: here the empty state shows, while the
    // page of a guest stays at its loading state.
    setSchoolRows(Json::array());
    Notifications* page = open();
    QTRY_VERIFY(notilist_t::shown(page, "notificationsEmpty"));
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("notificationsEmptyText"))->text(), text);
    // The chip is left out altogether rather than shown with a zero.
    QVERIFY(!notilist_t::shown(page, "notificationsCountChip"));
    QVERIFY(!notilist_t::shown(page, "notificationsLoading"));
    QVERIFY(notilist_t::cardsOf(page).isEmpty());
}

void TestNotificationList::freshAnswerReplacesCachedRows()
{
    QVERIFY(start(QStringLiteral("student")));
    setSchoolRows(Json::array({notilist_t::row("2", "ads", "False", "All"), notilist_t::row("1", "news", "False")}));
    m_world->server().setFault(notilist_t::kSeenPath, Fault{200, "{\"error\":false}"});
    // This opening fills the provider. The page is not used again after the pop below.
    Notifications* first = open();
    QTRY_COMPARE(notilist_t::cardsOf(first).size(), 2);
    m_world->navigator->pop();
    m_world->navigator->finishTransition();

    // The list stays in the provider: the next opening shows it at once and
    // takes the fresh answer when it comes.
    setSchoolRows(Json::array({notilist_t::row("2", "ads", "True", "All"), notilist_t::row("1", "news", "True"),
                               notilist_t::row("0", "unit", "True")}));
    m_world->server().setFault(notilist_t::kListPath, Fault{0, {}, 300});
    Notifications* page = open();
    // Compared at once, without a retry: until the fresh answer is handled, the page shows the two
    // rows the provider kept.
    QCOMPARE(notilist_t::cardsOf(page).size(), 2);
    // Still unseen although the server now says "True", which proves that the card comes from the
    // kept rows and not from the new answer.
    QVERIFY(notilist_t::cardsOf(page).first()->property("unseen").toBool());
    // The third row exists only in the fresh answer, so its card is the sign that the kept rows
    // were replaced. After that the other two have to be seen as well.
    QTRY_COMPARE(notilist_t::cardsOf(page).size(), 3);
    for (QWidget* card : notilist_t::cardsOf(page))
        QVERIFY(!card->property("unseen").toBool());
    QTRY_COMPARE(page->findChild<QWidget*>(QStringLiteral("notificationsCountChip"))->property("count").toInt(), 3);
}

void TestNotificationList::longTextsAreCut()
{
    QVERIFY(start(QStringLiteral("student")));
    // Only this row gets long texts; the short row beside it serves as the measure for the uncut
    // title and for the height of one line.
    Json longRow = notilist_t::row("2", "report", "False");
    longRow["title"] = "A title far too long to be shown on one line of a narrow card in this list";
    longRow["body"] = "First line of the text that goes on and on. Second line of the text that goes on and on. "
                      "Third line of the text that goes on and on. Fourth line of the text.";
    setSchoolRows(Json::array({longRow, notilist_t::row("1", "report", "False")}));
    m_world->server().setFault(notilist_t::kSeenPath, Fault{200, "{\"error\":false}"});
    Notifications* page = open();
    QTRY_COMPARE(notilist_t::cardsOf(page).size(), 2);
    const QList<QWidget*> cards = notilist_t::cardsOf(page);

    auto* title = cards[0]->findChild<ElidedLabel*>(QStringLiteral("notificationTitle"));
    QVERIFY(title->isElided());
    // U+2026 is the single ellipsis character, not three dots. shownText() is compared because
    // text() gives the title as it was set.
    QVERIFY(title->shownText().endsWith(QChar(0x2026)));
    QVERIFY(!cards[1]->findChild<ElidedLabel*>(QStringLiteral("notificationTitle"))->isElided());

    auto* longBody = cards[0]->findChild<QWidget*>(QStringLiteral("notificationBody"));
    auto* shortBody = cards[1]->findChild<QWidget*>(QStringLiteral("notificationBody"));
    // The body reports the lines it draws. The long text would fill more than two, so the second
    // one has to end in the ellipsis.
    const QStringList lines = longBody->property("shownLines").toStringList();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.last().endsWith(QChar(0x2026)));
    QCOMPARE(shortBody->property("shownLines").toStringList(), QStringList{QStringLiteral("Body 1")});
    // Two lines take twice the height of one.
    QCOMPARE(longBody->height(), 2 * shortBody->height());
}

void TestNotificationList::layoutFollowsTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Notifications");
    QTest::newRow("ar") << QStringLiteral("ar") << QStringLiteral("ألاشعارات");
}

void TestNotificationList::layoutFollowsTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QVERIFY(start(QStringLiteral("student"), language));
    setSchoolRows(Json::array({notilist_t::row("1", "ads", "False", "All")}));
    m_world->server().setFault(notilist_t::kSeenPath, Fault{200, "{\"error\":false}"});
    Notifications* page = open();
    QTRY_COMPARE(notilist_t::cardsOf(page).size(), 1);

    auto* frame = page->findChild<PageFrame*>(QStringLiteral("notificationsFrame"));
    QCOMPARE(frame->title(), title);
    QCOMPARE(frame->titleLabel()->font().pixelSize(), 20);
    QCOMPARE(frame->titleLabel()->palette().color(QPalette::WindowText), Notifications::kNavy);

    // Arabic runs from right to left. Each comparison of positions below yields true exactly in
    // that case, so one line covers both languages.
    const bool rtl = language == QLatin1String("ar");
    QWidget* card = notilist_t::cardsOf(page).first();
    const QRect icon = card->findChild<QWidget*>(QStringLiteral("notificationIcon"))->geometry();
    const QRect text = card->findChild<QWidget*>(QStringLiteral("notificationTitle"))->geometry();
    const QRect dot = card->findChild<QWidget*>(QStringLiteral("notificationUnseenDot"))->geometry();
    // The icon at the start, the dot at the end.
    QCOMPARE(icon.center().x() > text.center().x(), rtl);
    QCOMPARE(dot.center().x() < text.center().x(), rtl);
    // The icon's distance from the card's start edge, which is the right one in Arabic. In a card
    // 448 wide an icon whose last pixel is 433 gives 448 - 1 - 433 = 14.
    QCOMPARE(rtl ? card->width() - 1 - icon.right() : icon.left(), 14);
    auto* chip = frame->findChild<QWidget*>(QStringLiteral("notificationsCountChip"));
    // The count stands after the title in reading order: to its right in English, to its left in
    // Arabic.
    QCOMPARE(chip->geometry().center().x() < frame->titleLabel()->geometry().center().x(), rtl);

    // A change of language retitles the page.
    m_world->setLanguage(rtl ? QStringLiteral("en") : QStringLiteral("ar"));
    // Asks only that the title is no longer the old one; the new wording is covered by the other
    // data row.
    QTRY_VERIFY(frame->title() != title);
}

void TestNotificationList::followsTheTheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The light theme keeps the page's own light look; the dark theme gives it
// the theme's dark surfaces (before: the page stayed white in a dark
// application), its texts reading on them. The teal line stays in both.
void TestNotificationList::followsTheTheme()
{
    QFETCH(bool, dark);
    QVERIFY(start(QStringLiteral("student")));
    setSchoolRows(Json::array({notilist_t::row("1", "homework", "False")}));
    Notifications* page = open();
    QTRY_COMPARE(notilist_t::cardsOf(page).size(), 1);
    // Switched while the page shows.
    m_world->scope->setTheme(dark ? apptheme::buildDarkTheme(QString(), true)
                                  : apptheme::buildLightTheme(QString(), true));
    // Delivers the events that the change of theme has queued, before colours are read.
    QCoreApplication::processEvents();
    // Taken after the switch, so the expected dark colours come from the theme now in force and
    // need no copy here.
    const ThemeData& theme = AppScope::themeOf(page);
    const QColor title = dark ? theme.scheme->onSurface : Notifications::kNavy;
    const QColor bar = dark ? theme.scheme->surface : QColor(Qt::white);
    const QColor ground = dark ? theme.pageBackground : Notifications::kBackground;
    // The dark card colour is laid over the page background first, because the picture shows the
    // blend of the two and not the card colour itself.
    const QColor card = dark ? design::over(theme.cardColor, theme.pageBackground) : QColor(Qt::white);

    auto* frame = page->findChild<PageFrame*>(QStringLiteral("notificationsFrame"));
    QTRY_COMPARE(frame->titleLabel()->palette().color(QPalette::WindowText), title);
    // grab() draws the widget into a picture of its own, so nothing lying over the window on
    // screen can disturb the pixels.
    const QImage barPicture = frame->appBar()->grab().toImage();
    // A spot 8 pixels right of the title at half height, where the bar's ground shows and no
    // letter does.
    const QPoint blank(frame->titleLabel()->geometry().right() + 8, barPicture.height() / 2);
    QCOMPARE(barPicture.pixelColor(blank), bar);
    // The teal line along the bar's foot.
    QCOMPARE(barPicture.pixelColor(0, barPicture.height() - 1), Notifications::kTeal);
    const QImage body = page->findChild<QWidget*>(QStringLiteral("notificationColumn"))->grab().toImage();
    // The cards stand 16 pixels in from the sides, so the corner at (2, 2) shows the ground of the
    // page.
    QCOMPARE(body.pixelColor(2, 2), ground);
    QWidget* cardWidget = notilist_t::cardsOf(page).first();
    const QImage cardPicture = cardWidget->grab().toImage();
    // Near the foot of the card, in the middle, below its texts. The comparison goes through rgb()
    // because a QColor keeps finer steps than a picture's 8 bits per channel, and a blended colour
    // might differ only there.
    QCOMPARE(cardPicture.pixelColor(cardWidget->width() / 2, cardWidget->height() - 4).rgb(), card.rgb());
    // Exact colours alone would accept a title nobody can read, so its contrast is measured on
    // both grounds it is checked against.
    QVERIFY(design::contrastRatio(title, bar) >= design::kMinTextContrast);
    QVERIFY(design::contrastRatio(title, card) >= design::kMinTextContrast);
}

// ---- Taps -----------------------------------------------------------------

void TestNotificationList::tapOpensTheNotificationsScreen_data()
{
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("opened");  // "route", "news" or ""
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("type");
    QTest::newRow("ads of a class") << notilist_t::row("1", "ads", "False", "Class") << QStringLiteral("route")
                                    << int(RoutePage::Ads) << QStringLiteral("Class");
    // Without a type field the parameter is the text "null", and it is still sent. The record is
    // written by hand because row() always adds a type.
    QTest::newRow("ads without a type") << Json{{"payload", "ads"}, {"view_state", "False"}} << QStringLiteral("route")
                                        << int(RoutePage::Ads) << QStringLiteral("null");
    // A notification already seen opens its screen just like an unseen one.
    QTest::newRow("homework") << notilist_t::row("1", "homework", "True") << QStringLiteral("route")
                              << int(RoutePage::Homework) << QString();
    QTest::newRow("Schedule") << notilist_t::row("1", "Schedule", "False") << QStringLiteral("route")
                              << int(RoutePage::Schedule) << QString();
    // News goes past the route hook, so page and type are fillers here.
    QTest::newRow("news") << notilist_t::row("1", "news", "False") << QStringLiteral("news") << 0 << QString();
    QTest::newRow("null") << notilist_t::row("1", Json(), "False") << QString() << 0 << QString();
    QTest::newRow("degrees") << notilist_t::row("1", "degrees", "False") << QString() << 0 << QString();
}

void TestNotificationList::tapOpensTheNotificationsScreen()
{
    QFETCH(Json, record);
    QFETCH(QString, opened);
    QFETCH(int, page);
    QFETCH(QString, type);

    QVERIFY(start(QStringLiteral("student")));
    setSchoolRows(Json::array({record}));
    m_world->server().setFault(notilist_t::kSeenPath, Fault{200, "{\"error\":false}"});
    // Records each route the shell is asked for, with its parameters, so the test can also prove
    // that none was asked.
    QList<QPair<RoutePage, RouteParams>> asked;
    ShellHooks hooks;
    hooks.routePage = [&asked](RoutePage route, const RouteParams& params) -> QWidget* {
        // The stand-alone empty page takes the place of the real screen, so the test needs none of
        // that screen's data, and its name tells which route made it.
        asked.append({route, params});
        return new EmptyPage(routePageName(route), true);
    };
    // Declared before the shell, which is given it, and therefore destroyed after it.
    Home_Provider home;
    ShellContext shell(home, hooks, nullptr, nullptr, ShellBranding{});

    Notifications* list = open();
    QTRY_COMPARE(notilist_t::cardsOf(list).size(), 1);
    QWidget* card = notilist_t::cardsOf(list).first();
    // Remembered before the tap, to be compared with the same card afterwards. The list page stays
    // below the opened one, so the card is still there.
    const bool unseen = card->property("unseen").toBool();
    QCOMPARE(m_world->navigator->depth(), 1);
    notilist_t::tap(card);

    // Payloads without a target leave the list on top and ask the shell for nothing.
    if (opened.isEmpty()) {
        QCOMPARE(m_world->navigator->depth(), 1);
        QVERIFY(asked.isEmpty());
    } else if (opened == QLatin1String("news")) {
        QTRY_COMPARE(m_world->navigator->depth(), 2);
        auto* news = qobject_cast<News*>(m_world->navigator->topPage());
        QVERIFY(news);
        // The origin is handed to the page when it is opened and tells this way in from others.
        QCOMPARE(news->origin(), QStringLiteral("explore"));
        QVERIFY(asked.isEmpty());
    } else {
        QTRY_COMPARE(m_world->navigator->depth(), 2);
        // One tap asks once; a card that handled both press and release would show up here.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(int(asked.first().first), page);
        // No expected type means no parameters at all, not a parameter with an empty value.
        const RouteParams expected = type.isEmpty() ? RouteParams{} : RouteParams{{QStringLiteral("type"), type}};
        QCOMPARE(asked.first().second, expected);
        auto* made = qobject_cast<EmptyPage*>(m_world->navigator->topPage());
        QVERIFY(made);
        QCOMPARE(made->pageName(), routePageName(RoutePage(page)));
    }
    // No mark changes on a tap.
    QCOMPARE(card->property("unseen").toBool(), unseen);
    m_world->navigator->finishTransition();
    // The World is a member and would otherwise outlive the shell, the provider and the recorder,
    // which are locals of this test. Its pages go first, so none is left that could still reach
    // for them.
    m_world.reset();
}

VELMORA_TEST_MAIN(TestNotificationList)
#include "tst_notificationlist.moc"
