// The explore page against the local school server: the requests each kind
// of visitor causes and their order on a pull to refresh, the loads that
// happen once a run, the ticker, the notification section and its flip
// cards, the slider's automatic turning on a manual clock, its long press
// and its tap, and the section headers.

#include "HomeTestSupport.h"

#include "Home/Event.h"
#include "Home/Explore.h"
#include "Home/HomeRecords.h"
#include "Home/News.h"
#include "Home/buildAds.h"
#include "Home/buildEvent.h"
#include "Home/buildNews.h"
#include "Home/buildNewsPanal.h"
#include "Home/buildNotification.h"
#include "Home/buildStack_Slider.h"
#include "Providers/Explore_Provider.h"
#include "Providers/Home_Provider.h"
#include "Providers/Notifications_Provider.h"
#include "Providers/ProviderTimings.h"
#include "Providers/ScrollController.h"
#include "Providers/Slider_Provider.h"
#include "Services/Platform/NotificationService.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/FrameClock.h"
#include "UI/ShellContext.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace explore_test {

const QString kTicker = QStringLiteral("API/Explore/news_panel.php");
const QString kAds = QStringLiteral("API/Ads/Ads_Expore.php");
const QString kExploreLists = QStringLiteral("API/Explore.php");
const QString kCount = QStringLiteral("API/Notification/Notification_Count.php");
const QString kList = QStringLiteral("API/Notification/Notifications_Show.php");

// Whether notifications may be shown, answered on the next turn of the event
// loop, or held until the test answers.
class FakeNotifications final : public NotificationService {
public:
    bool allowed = true;
    bool holdAnswers = false;
    int asked = 0;
    QList<std::function<void(bool)>> pending;

    void initialize(const QString&, const QList<NotificationChannel>&, const QList<NotificationChannelGroup>&,
                    std::function<void(bool)> done) override
    {
        QTimer::singleShot(0, [done = std::move(done)] { done(true); });
    }
    void isNotificationAllowed(std::function<void(bool)> done) override
    {
        ++asked;
        if (holdAnswers) {
            pending.append(std::move(done));
            return;
        }
        QTimer::singleShot(0, [a = allowed, done = std::move(done)] { done(a); });
    }
    void createNotification(const NotificationContent&, std::function<void(bool)> done) override
    {
        QTimer::singleShot(0, [done = std::move(done)] { done(false); });
    }
    void setListeners(Listeners) override {}
    void getInitialNotificationAction(bool, std::function<void(std::optional<ReceivedAction>)> done) override
    {
        QTimer::singleShot(0, [done = std::move(done)] { done(std::nullopt); });
    }
    void answerAll()
    {
        const QList<std::function<void(bool)>> answers = std::exchange(pending, {});
        for (const auto& answer : answers)
            answer(allowed);
    }
};

bool exploreSettled()
{
    const Explore_Provider& explore = ProviderList::get<Explore_Provider>();
    return !explore.isTickerLoading() && !explore.isAdsLoading() && !explore.isNewsLoading()
        && !explore.isEventsLoading() && !explore.isReading() && hometest::homeBuilt();
}

// A section of the page filled from a provider: its widget, whether the
// provider holds its answer and whether the section shows the answer's rows.
struct SectionProbe {
    const char* name;
    QWidget* (*widget)(Explore*);
    bool (*answered)();
    bool (*showsRows)(Explore*);
};

const QList<SectionProbe>& sectionProbes()
{
    static const QList<SectionProbe> probes{
        {"announcements", [](Explore* page) -> QWidget* { return page->adsBlocks(); },
         [] { return !ProviderList::get<Explore_Provider>().isAdsLoading(); },
         [](Explore* page) {
             return !page->adsBlocks()->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^adsBlock_"))).isEmpty();
         }},
        {"notifications", [](Explore* page) { return page->notificationsSection(); },
         [] { return !ProviderList::get<Notifications_Provider>().isLoading(); },
         [](Explore* page) { return page->notificationsStrip()->content() == NotificationsStrip::Content::Rows; }},
        {"news", [](Explore* page) -> QWidget* { return page->newsCarousel(); },
         [] { return !ProviderList::get<Explore_Provider>().isNewsLoading(); },
         [](Explore* page) { return !page->newsCarousel()->cards().isEmpty(); }},
        {"events", [](Explore* page) -> QWidget* { return page->eventsGrid(); },
         [] { return !ProviderList::get<Explore_Provider>().isEventsLoading(); },
         [](Explore* page) { return !page->eventsGrid()->findChildren<QWidget*>(QStringLiteral("eventCard")).isEmpty(); }},
    };
    return probes;
}

// What each shown section of a page was in the first frame of its window
// (the first repaint of the page's viewport in a window repaint: a grab of
// the page is no frame).
class FirstFrameSections : public QObject {
public:
    struct Seen {
        const char* name;
        bool inView;
        bool answered;
        bool showsRows;
    };

    FirstFrameSections(Explore* page, QWidget* window) : QObject(page), m_page(page), m_window(window)
    {
        window->installEventFilter(this);
        page->scrollArea()->viewport()->installEventFilter(this);
    }

    bool painted = false;
    QList<Seen> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest && m_page->isVisible())
            m_inFrame = true;
        if (m_inFrame && !painted && event->type() == QEvent::Paint && watched != m_window) {
            painted = true;
            QWidget* viewport = m_page->scrollArea()->viewport();
            for (const SectionProbe& probe : sectionProbes()) {
                QWidget* section = probe.widget(m_page);
                if (section->isHidden())
                    continue;
                const bool inView = section->mapTo(viewport, QPoint(0, 0)).y() < viewport->height();
                seen.append({probe.name, inView, probe.answered(), probe.showsRows(m_page)});
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Explore* m_page;
    QPointer<QWidget> m_window;
    bool m_inFrame = false;
};

QList<bool> rowsShown(Explore* page)
{
    QList<bool> shown;
    for (const SectionProbe& probe : sectionProbes())
        shown.append(probe.showsRows(page));
    return shown;
}

int exploreRequests(SchoolServer& server)
{
    return int(server.requestsTo(kTicker).size() + server.requestsTo(kAds).size()
               + server.requestsTo(kExploreLists).size());
}

// Positions in the server's record of the requests to paths.
QList<int> positionsOf(const SchoolServer& server, const QStringList& paths)
{
    QList<int> positions;
    const QList<RecordedRequest> all = server.requests();
    for (int i = 0; i < all.size(); ++i) {
        if (paths.contains(all.at(i).path))
            positions.append(i);
    }
    return positions;
}

QString shownMessage(QWidget* context)
{
    MessageHost* host = MessageHost::of(context);
    if (!host || !host->currentBar())
        return {};
    auto* text = host->currentBar()->findChild<QLabel*>(QStringLiteral("messageText"));
    return text ? text->text() : QString();
}

// Counts the events of one type a widget receives.
class EventCount : public QObject {
public:
    EventCount(QWidget* widget, QEvent::Type type) : QObject(widget), m_type(type) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type)
            ++count;
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
};

// Makes a shown page unseen in one of the ways a user does, and seen again.
enum class Unseen { Minimised, Hidden, Covered };

void makeUnseen(Unseen how, QWidget* window, Navigator* navigator)
{
    switch (how) {
    case Unseen::Minimised:
        window->showMinimized();
        break;
    case Unseen::Hidden:
        window->hide();
        break;
    case Unseen::Covered: {
        auto* cover = new QWidget;
        cover->setAutoFillBackground(true);
        navigator->push(SlideRightRoute(cover));
        navigator->finishTransition();
        break;
    }
    }
}

void makeSeen(Unseen how, QWidget* window, Navigator* navigator)
{
    switch (how) {
    case Unseen::Minimised:
        window->showNormal();
        break;
    case Unseen::Hidden:
        window->show();
        break;
    case Unseen::Covered:
        navigator->pop();
        navigator->finishTransition();
        break;
    }
}

void addUnseenRows()
{
    QTest::addColumn<int>("how");
    QTest::newRow("window minimised") << int(Unseen::Minimised);
    QTest::newRow("window hidden") << int(Unseen::Hidden);
    QTest::newRow("page pushed over it") << int(Unseen::Covered);
}

} // namespace explore_test

using namespace explore_test;

class TestExplore : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void requestsFollowTheVisitor_data();
    void requestsFollowTheVisitor();
    void exploreLoadsOnceAndAgainOnRefresh();
    void refreshReadsNotificationsBeforeTheExploreData();
    void refreshOfAGuestReloadsTheExploreData();

    void tickerFollowsItsText_data();
    void tickerFollowsItsText();
    void tickerOfThousandsOfLines();
    void tickerMotion_data();
    void tickerMotion();
    void tickerRedrawsAChangedLine_data();
    void tickerRedrawsAChangedLine();
    void tickerAndDotMoveOnlyWhileShown_data();
    void tickerAndDotMoveOnlyWhileShown();
    void tickerAndDotWaitWhileUnseen_data();
    void tickerAndDotWaitWhileUnseen();
    void tickerRepaintsOnlyItsStrip();

    void warmStartBuildsTheFirstScreenfulFirst_data();
    void warmStartBuildsTheFirstScreenfulFirst();

    void notificationSectionOnlyForAStudent_data();
    void notificationSectionOnlyForAStudent();
    void signedOutStudentSeesNoNotifications();
    void flipCardShowsTheBackThenTheFront();

    void sliderTurnsEverySevenSeconds();
    void dotTapLeavesTheTurningsCounter();
    void thousandsOfDotsStayInTheBand_data();
    void thousandsOfDotsStayInTheBand();
    void longPressSwitchesTheTurning();
    void leavingStopsTheTimer();
    void sliderWaitsWhileUnseen_data();
    void sliderWaitsWhileUnseen();
    void tapOpensTheGalleryOnThatSlide();

    void headersFollowTheLanguage_data();
    void headersFollowTheLanguage();
    void moreOpensTheListsOfEachSection();
    void websiteChipOpensTheSchoolSite();
    void notificationChipsFitAt500_data();
    void notificationChipsFitAt500();
    void notificationBodyClearsATwoLineTitle_data();
    void notificationBodyClearsATwoLineTitle();

private:
    void start(const QString& role, const QString& language = QStringLiteral("ar"), QSize size = {1280, 720});
    Explore* openExplore();
    void useManualClock();

    std::unique_ptr<hometest::World> m_world;
    std::shared_ptr<FakeNotifications> m_notifications;
    std::shared_ptr<ManualScheduler> m_clock;
};

void TestExplore::start(const QString& role, const QString& language, QSize size)
{
    m_world = std::make_unique<hometest::World>(role, language, size);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    m_notifications = std::make_shared<FakeNotifications>();
    platform().setNotifications(m_notifications);
    // The providers' messages reach the snack bar as in the running shell.
    QPointer<QWidget> window(m_world->window.get());
    ProviderList::run().setMessageSink([window](const QString& text) {
        if (window)
            showMessage(text, window.data());
    });
}

void TestExplore::cleanup()
{
    m_world.reset();
    platform().setNotifications(nullptr);
    m_notifications.reset();
    m_clock.reset();
}

Explore* TestExplore::openExplore()
{
    return m_world->show(new Explore);
}

void TestExplore::useManualClock()
{
    m_clock = std::make_shared<ManualScheduler>();
    ProviderTimings::current().sliderStepMs = 7000;
    ProviderList::get<Slider_Provider>().setScheduler(m_clock);
}

// ---- requests ---------------------------------------------------------------

void TestExplore::requestsFollowTheVisitor_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("adsQuery");
    QTest::addColumn<int>("notificationReads");

    QTest::newRow("guest") << QStringLiteral("guest") << QStringLiteral("code=null&login=false") << 0;
    QTest::newRow("student") << QStringLiteral("student") << QStringLiteral("code=25-26&login=true&id=1001&class=5") << 2;
    QTest::newRow("staff") << QStringLiteral("staff") << QStringLiteral("code=25-26&login=false") << 0;
    QTest::newRow("admin") << QStringLiteral("admin") << QStringLiteral("code=25-26&admin=true") << 0;
}

void TestExplore::requestsFollowTheVisitor()
{
    QFETCH(QString, role);
    QFETCH(QString, adsQuery);
    QFETCH(int, notificationReads);
    start(role);
    openExplore();
    QTRY_VERIFY(exploreSettled());
    QCOMPARE(hometest::queriesTo(m_world->server(), kAds), QStringList{adsQuery});
    QCOMPARE(m_world->server().requestsTo(kTicker).size(), 1);
    QCOMPARE(hometest::queriesTo(m_world->server(), kExploreLists).size(), 2);
    if (notificationReads > 0) {
        QTRY_VERIFY(!ProviderList::get<Notifications_Provider>().isLoading());
        QTRY_COMPARE(m_notifications->asked, 1);
    }
    QCOMPARE(hometest::queriesTo(m_world->server(), kCount),
             notificationReads ? QStringList{QStringLiteral("id=1001&type=school")} : QStringList{});
    QCOMPARE(hometest::queriesTo(m_world->server(), kList),
             notificationReads ? QStringList{QStringLiteral("id=1001&type=school")} : QStringList{});
    QCOMPARE(m_notifications->asked, notificationReads ? 1 : 0);
}

void TestExplore::exploreLoadsOnceAndAgainOnRefresh()
{
    start(QStringLiteral("guest"));
    Explore* first = openExplore();
    QTRY_VERIFY(exploreSettled());
    QCOMPARE(exploreRequests(m_world->server()), 4);
    delete first;

    Explore* second = openExplore();
    QSignalSpy finished(second->pullToRefresh(), &PullToRefresh::refreshFinished);
    second->pullToRefresh()->trigger();
    QTRY_COMPARE(finished.count(), 1);
    // The second page sent nothing of its own: only the refresh read again.
    QCOMPARE(m_world->server().requestsTo(kTicker).size(), 2);
    QCOMPARE(m_world->server().requestsTo(kAds).size(), 2);
    QCOMPARE(m_world->server().requestsTo(kExploreLists).size(), 4);
    QVERIFY(!ProviderList::get<Explore_Provider>().isReading());
}

void TestExplore::refreshReadsNotificationsBeforeTheExploreData()
{
    start(QStringLiteral("student"));
    m_notifications->holdAnswers = true;
    m_notifications->allowed = false;  // the explanation step runs as well
    Explore* page = openExplore();
    QTRY_VERIFY(exploreSettled());
    QCOMPARE(m_notifications->asked, 1);
    m_notifications->answerAll();
    QTRY_VERIFY(!ProviderList::get<Notifications_Provider>().isLoading());
    m_world->server().clearRequests();

    QSignalSpy finished(page->pullToRefresh(), &PullToRefresh::refreshFinished);
    page->pullToRefresh()->trigger();
    QVERIFY(ProviderList::get<Notifications_Provider>().isLoading());
    QTRY_COMPARE(m_world->server().requestsTo(kCount).size(), 1);
    QTRY_COMPARE(m_world->server().requestsTo(kList).size(), 1);
    QCOMPARE(m_notifications->asked, 2);
    // Until the permission step has answered, the explore data wait.
    QCOMPARE(exploreRequests(m_world->server()), 0);
    QCOMPARE(finished.count(), 0);

    m_notifications->answerAll();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(exploreRequests(m_world->server()), 4);
    const QList<int> notificationReads = positionsOf(m_world->server(), {kCount, kList});
    const QList<int> exploreReads = positionsOf(m_world->server(), {kTicker, kAds, kExploreLists});
    QCOMPARE(notificationReads.size(), 2);
    QCOMPARE(exploreReads.size(), 4);
    QVERIFY(notificationReads.last() < exploreReads.first());
}

void TestExplore::refreshOfAGuestReloadsTheExploreData()
{
    start(QStringLiteral("guest"));
    Explore* page = openExplore();
    QTRY_VERIFY(exploreSettled());
    m_world->server().clearRequests();
    // A slow answer keeps the refresh going until it has come.
    Fault slow;
    slow.delayMs = 150;
    m_world->server().setFault(kAds, slow);
    QSignalSpy finished(page->pullToRefresh(), &PullToRefresh::refreshFinished);
    page->pullToRefresh()->trigger();
    QVERIFY(page->pullToRefresh()->isRefreshing());
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(m_world->server().requestsTo(kAds).size(), 1);
    QCOMPARE(exploreRequests(m_world->server()), 4);
    QCOMPARE(m_world->server().requestsTo(kCount).size() + m_world->server().requestsTo(kList).size(), 0);
    QCOMPARE(m_notifications->asked, 0);
}

// ---- warm start ---------------------------------------------------------------

void TestExplore::warmStartBuildsTheFirstScreenfulFirst_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("grabbed");  // a picture of the page taken before its first frame
    // The splash's picture, which the window shows instead of the page
    // until the fade ends: what arrives after it waits for the next frame.
    QTest::addColumn<bool>("pictured");
    QTest::newRow("guest") << QStringLiteral("guest") << false << false;
    QTest::newRow("student") << QStringLiteral("student") << false << false;
    QTest::newRow("guest, grabbed") << QStringLiteral("guest") << true << false;
    QTest::newRow("guest, behind the hand-over picture") << QStringLiteral("guest") << true << true;
}

// With every answer cached, the first frame shows the sections within it
// built and builds none below it; a few turns later the page is what a page
// built at once would be.
void TestExplore::warmStartBuildsTheFirstScreenfulFirst()
{
    QFETCH(QString, role);
    QFETCH(bool, grabbed);
    QFETCH(bool, pictured);
    start(role);
    const bool student = role == QLatin1String("student");
    Explore* cold = openExplore();
    QTRY_VERIFY(exploreSettled());
    if (student)
        QTRY_VERIFY(!ProviderList::get<Notifications_Provider>().isLoading());
    QTRY_VERIFY(hometest::homeBuilt());
    const QList<bool> coldRows = rowsShown(cold);
    const int coldRange = cold->scrollArea()->verticalScrollBar()->maximum();
    QVERIFY(coldRange > 0);
    delete cold;

    // A new run with the answers of the last one cached, in a window shown
    // anew; the server's own answers come well after the first frame.
    m_world->window->hide();
    QCoreApplication::processEvents();
    ProviderList::takeDownRun();
    Fault slow;
    slow.delayMs = 400;
    for (const QString& path : {kTicker, kAds, kExploreLists, kCount, kList})
        m_world->server().setFault(path, slow);
    auto* warm = new Explore;
    auto* firstFrame = new FirstFrameSections(warm, m_world->window.get());
    std::unique_ptr<ShellContext> shell;
    if (pictured)
        shell = std::make_unique<ShellContext>(ProviderList::get<Home_Provider>(), ShellHooks{}, nullptr, nullptr,
                                               ShellBranding{});
    m_world->show(warm);
    // As the splash takes one to fade from, before any answer has come.
    if (grabbed)
        QVERIFY(!m_world->window->grab().isNull());
    if (shell)
        shell->setHandOverPictured(true);
    QTRY_VERIFY(firstFrame->painted);

    // Within the first screenful every answered section shows its rows
    // (none behind the picture); below it some wait (one above may have been
    // built before a section above it took its height and pushed it down).
    int within = 0;
    int waiting = 0;
    int answered = 0;
    for (const FirstFrameSections::Seen& seen : std::as_const(firstFrame->seen)) {
        if (!seen.answered)
            continue;
        ++answered;
        if (seen.inView && !pictured) {
            QVERIFY2(seen.showsRows, seen.name);
            ++within;
        } else if (!seen.showsRows) {
            ++waiting;
        }
    }
    if (pictured) {
        QVERIFY(answered > 0);
        QCOMPARE(waiting, answered);
    } else {
        QVERIFY(within > 0);
        QVERIFY(waiting > 0);
    }
    QVERIFY(warm->hasPendingSections());

    QSignalSpy built(warm, &Explore::sectionsBuilt);
    QTRY_COMPARE(built.count(), 1);
    QVERIFY(hometest::homeBuilt());
    QCOMPARE(rowsShown(warm), coldRows);
    QTRY_COMPARE(warm->scrollArea()->verticalScrollBar()->maximum(), coldRange);
    QTRY_VERIFY(exploreSettled());
    QCOMPARE(rowsShown(warm), coldRows);
    QCOMPARE(built.count(), 1);
    if (shell)
        shell->setHandOverPictured(false);
}

// ---- ticker -------------------------------------------------------------------

void TestExplore::tickerFollowsItsText_data()
{
    QTest::addColumn<QByteArray>("panel");  // the ticker rows; empty: the sample
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("rightToLeft");

    QTest::newRow("sample") << QByteArray() << 0 << true << true;
    QTest::newRow("english") << QByteArray(R"([{"panel_title": "Open day"}, {"panel_title": "Sports week"}])") << 0
                             << true << false;
    QTest::newRow("empty list") << QByteArray("[]") << 0 << false << false;
    QTest::newRow("empty title") << QByteArray(R"([{"panel_title": ""}])") << 0 << false << false;
    QTest::newRow("server fault") << QByteArray() << 503 << false << false;
}

void TestExplore::tickerFollowsItsText()
{
    QFETCH(QByteArray, panel);
    QFETCH(int, fault);
    QFETCH(bool, shown);
    QFETCH(bool, rightToLeft);
    start(QStringLiteral("guest"));
    if (!panel.isEmpty())
        m_world->school().data().value("news_panel") = *json::parse(QByteArrayView(panel));
    if (fault) {
        Fault failure;
        failure.status = fault;
        m_world->server().setFault(kTicker, failure);
    }
    Explore* page = openExplore();
    NewsPanel* ticker = page->newsPanel();
    // Nothing while the ticker loads.
    QVERIFY(ProviderList::get<Explore_Provider>().isTickerLoading());
    QVERIFY(!ticker->isVisible());

    QTRY_VERIFY(!ProviderList::get<Explore_Provider>().isTickerLoading());
    QCOMPARE(ticker->isVisible(), shown);
    const QString text = Explore::shownTicker();
    if (!shown)
        return;
    QCOMPARE(ticker->height(), news_panel::kRowHeight);
    QVERIFY(ticker->badge()->isVisible());
    QCOMPARE(ticker->badge()->label()->text(), Languages::of().choose(QStringLiteral("News"), QStringLiteral("أخبار")));
    QVERIFY(ticker->liveDot()->isVisible());
    QCOMPARE(ticker->ticker()->text(), text);
    QCOMPARE(ticker->ticker()->isRightToLeft(), rightToLeft);
    // The text starts at its inset from the start edge and, a second on,
    // has moved as far as the speeding up takes it.
    QCOMPARE(ticker->ticker()->leadingEdge(), qreal(news_panel::TickerMotion::kStartInset));
    ticker->ticker()->setElapsed(1000);
    QCOMPARE(ticker->ticker()->leadingEdge(), qreal(news_panel::TickerMotion::kStartInset - 40));
}

// A ticker of thousands of lines runs no more of them than it shows: its
// first lines in order, cut where a label cuts its text.
void TestExplore::tickerOfThousandsOfLines()
{
    Json lines = Json::array();
    for (int i = 1; i <= 5000; ++i) {
        Json line;
        line["panel_title"] = "Line " + std::to_string(i);
        lines.push_back(line);
    }
    start(QStringLiteral("guest"));
    m_world->school().data().value("news_panel") = lines;
    Explore* page = openExplore();
    QTRY_VERIFY(!ProviderList::get<Explore_Provider>().isTickerLoading());
    QVERIFY(page->newsPanel()->isVisible());
    const QString text = page->newsPanel()->ticker()->text();
    QCOMPARE(text, Explore::shownTicker());
    const QString separator = Explore_Provider::tickerSeparator();
    // What a label shows of the lines and separators, and the line that
    // crosses it (each line's isolating marks aside).
    QString plain = text;
    plain.remove(QRegularExpression(QStringLiteral("[\\x{2066}-\\x{2069}]")));
    QVERIFY2(plain.size() <= kShownTextLimit + separator.size() + QStringLiteral("Line 5000").size(),
             qPrintable(QString::number(plain.size())));
    int shown = 0;
    qsizetype from = 0;
    for (int i = 1; i <= 5000; ++i) {
        const QString line = QStringLiteral("Line %1").arg(i);
        const qsizetype at = text.indexOf(line, from);
        if (at < 0)
            break;
        // The next line, not one that starts like it ("Line 1" in "Line 10").
        QVERIFY(at + line.size() >= text.size() || !text.at(at + line.size()).isDigit());
        from = at + line.size();
        shown = i;
    }
    QVERIFY2(shown > 100 && shown < 5000, qPrintable(QString::number(shown)));
    QVERIFY(!text.contains(QStringLiteral("Line 5000")));
}

void TestExplore::tickerMotion_data()
{
    QTest::addColumn<qreal>("distance");
    QTest::addColumn<int>("passMs");
    QTest::addColumn<int>("ms");
    QTest::addColumn<qreal>("travelled");

    // 200 pixels: 40 while speeding up over 1 s, 140 at 80 px/s (1.75 s),
    // 20 while slowing down over 0.5 s.
    QTest::newRow("start") << 200.0 << 3250 << 0 << 0.0;
    QTest::newRow("half of the speeding up") << 200.0 << 3250 << 500 << 10.0;
    QTest::newRow("full speed reached") << 200.0 << 3250 << 1000 << 40.0;
    QTest::newRow("cruising") << 200.0 << 3250 << 2000 << 120.0;
    QTest::newRow("slowing down begins") << 200.0 << 3250 << 2750 << 180.0;
    QTest::newRow("half of the slowing down") << 200.0 << 3250 << 3000 << 195.0;
    QTest::newRow("pass over") << 200.0 << 3250 << 3250 << 200.0;
    QTest::newRow("past the pass") << 200.0 << 3250 << 5000 << 200.0;
    // The shortest pass (an empty text and the gap) is only the ramps.
    QTest::newRow("only the ramps") << 60.0 << 1500 << 1500 << 60.0;
}

void TestExplore::tickerMotion()
{
    QFETCH(qreal, distance);
    QFETCH(int, passMs);
    QFETCH(int, ms);
    QFETCH(qreal, travelled);
    QCOMPARE(news_panel::TickerMotion::passMs(distance), passMs);
    QCOMPARE(news_panel::TickerMotion::travelled(distance, ms), travelled);
}

// The ticker lays its line out once and only moves it from frame to frame:
// after a change of text or font it must draw the new line, as a
// ticker made with them draws it.
void TestExplore::tickerRedrawsAChangedLine_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("text") << QStringLiteral("text");
    QTest::newRow("font") << QStringLiteral("font");
    QTest::newRow("back to the first text") << QStringLiteral("back");
}

void TestExplore::tickerRedrawsAChangedLine()
{
    QFETCH(QString, change);
    const QString first = QStringLiteral("يوم مفتوح للعائلات");
    const QString second = QStringLiteral("Open day for families");
    const auto frame = [](news_panel::TickerText& ticker) {
        ticker.resize(420, news_panel::kRowHeight);
        ticker.setElapsed(1700);
        return ticker.grab().toImage();
    };
    news_panel::TickerText ticker;
    ticker.setText(first);
    const QImage before = frame(ticker);
    // The ticker sets its own size and weight; the style is the widget's.
    QFont italic = ticker.font();
    italic.setItalic(true);

    news_panel::TickerText fresh;
    if (change == QLatin1String("text")) {
        ticker.setText(second);
        fresh.setText(second);
    } else if (change == QLatin1String("font")) {
        ticker.setFont(italic);
        fresh.setFont(italic);
        fresh.setText(first);
    } else {
        ticker.setText(second);
        QVERIFY(frame(ticker) != before);
        ticker.setText(first);
        fresh.setText(first);
    }
    const QImage after = frame(ticker);
    QCOMPARE(after, frame(fresh));
    if (change != QLatin1String("back"))
        QVERIFY(after != before);
    else
        QCOMPARE(after, before);
}

// The ticker draws fewer frames than before: it must still move on its own,
// show its line, keep its place while hidden and pick up again when shown;
// the live dot likewise pulses only while shown.
void TestExplore::tickerAndDotMoveOnlyWhileShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("arabic") << QStringLiteral("يوم مفتوح للعائلات • بدء التسجيل للفصل الثاني");
    QTest::newRow("english") << QStringLiteral("Open day for families • Registration for the second term");
}

void TestExplore::tickerAndDotMoveOnlyWhileShown()
{
    QFETCH(QString, text);
    animation::setDurationScale(1.0);
    const auto restore = qScopeGuard([] { animation::setDurationScale(0.0); });
    QWidget window;
    window.resize(600, news_panel::kRowHeight);
    NewsPanel* panel = buildNewsPanal(false, text, &window);
    panel->setGeometry(window.rect());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    news_panel::TickerText* ticker = panel->ticker();
    news_panel::LiveDot* dot = panel->liveDot();
    QVERIFY(ticker->isScrolling());
    QVERIFY(dot->isPulsing());

    // It moves by itself, past the speeding up, and what it draws is the line.
    QTRY_VERIFY(ticker->leadingEdge() < news_panel::TickerMotion::kStartInset - 2);
    const QColor background = AppScope::themeOf(ticker).scheme->primary;
    const QImage shot = ticker->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int inked = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            inked += shot.pixel(x, y) != background.rgb() ? 1 : 0;
    }
    QVERIFY2(inked > 100, qPrintable(QString::number(inked)));
    const qreal firstFade = dot->fade();
    QTRY_VERIFY(!qFuzzyCompare(dot->fade(), firstFade));
    QVERIFY(dot->fade() >= 0.3 - 1e-9 && dot->fade() <= 1.0 + 1e-9);

    // Hidden: both stop and the line keeps its place.
    panel->hide();
    QVERIFY(!ticker->isScrolling());
    QVERIFY(!dot->isPulsing());
    const qreal held = ticker->leadingEdge();
    QTest::qWait(3 * news_panel::TickerText::kFrameMs);
    QCOMPARE(ticker->leadingEdge(), held);

    // Shown again: both run again, the line from its start.
    panel->show();
    QVERIFY(ticker->isScrolling());
    QVERIFY(dot->isPulsing());
    QTRY_VERIFY(ticker->leadingEdge() < news_panel::TickerMotion::kStartInset - 2);
}

// The ticker and the dot draw and wake the process only while they can be
// seen: not while the window is minimised or hidden, nor while a page pushed
// over the home page covers them (the home page itself stays shown through
// the navigator's top inset), and they move again when seen.
void TestExplore::tickerAndDotWaitWhileUnseen_data()
{
    addUnseenRows();
}

void TestExplore::tickerAndDotWaitWhileUnseen()
{
    QFETCH(int, how);
    animation::setDurationScale(1.0);
    const auto restore = qScopeGuard([] { animation::setDurationScale(0.0); });
    QWidget window;
    window.resize(600, 300);
    auto* navigator = new Navigator(&window);
    navigator->setGeometry(window.rect());
    navigator->setTopInset(40);
    auto* home = new QWidget;
    NewsPanel* panel = buildNewsPanal(false, QStringLiteral("يوم مفتوح للعائلات • بدء التسجيل للفصل الثاني"), home);
    panel->setGeometry(0, 120, 600, news_panel::kRowHeight);
    navigator->push(SlideRightRoute(home));
    navigator->finishTransition();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    news_panel::TickerText* ticker = panel->ticker();
    news_panel::LiveDot* dot = panel->liveDot();
    QTRY_VERIFY(ticker->isScrolling() && dot->isPulsing());
    auto* tickerPaints = new EventCount(ticker, QEvent::Paint);
    auto* dotPaints = new EventCount(dot, QEvent::Paint);
    QTRY_VERIFY(tickerPaints->count > 2 && dotPaints->count > 2);

    makeUnseen(Unseen(how), &window, navigator);
    QTRY_VERIFY(!ticker->isScrolling());
    QVERIFY(!dot->isPulsing());
    // A frame asked for before they stopped may still be on its way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (Unseen(how) == Unseen::Covered)
        QVERIFY(home->isVisible());
    // Over many of their frames: nothing asks the clock for frames, it does
    // not wake, and neither is painted.
    QCOMPARE(FrameClock::shared().clientCount(), 0);
    const quint64 wakeUps = FrameClock::shared().wakeUps();
    tickerPaints->count = 0;
    dotPaints->count = 0;
    QTest::qWait(10 * news_panel::LiveDot::kFrameMs);
    QCOMPARE(FrameClock::shared().wakeUps(), wakeUps);
    QCOMPARE(tickerPaints->count, 0);
    QCOMPARE(dotPaints->count, 0);

    makeSeen(Unseen(how), &window, navigator);
    QTRY_VERIFY(ticker->isScrolling() && dot->isPulsing());
    QTRY_VERIFY(tickerPaints->count > 2 && dotPaints->count > 2);
    QTRY_VERIFY(ticker->leadingEdge() < news_panel::TickerMotion::kStartInset - 2);
}

// A frame of the ticker repaints the ticker alone: neither its row, nor the
// badge, nor the window behind.
void TestExplore::tickerRepaintsOnlyItsStrip()
{
    animation::setDurationScale(1.0);
    const auto restore = qScopeGuard([] { animation::setDurationScale(0.0); });
    QWidget window;
    window.resize(600, 200);
    NewsPanel* panel = buildNewsPanal(false, QStringLiteral("Open day for families • Registration for the second term"),
                                      &window);
    panel->setGeometry(0, 80, 600, news_panel::kRowHeight);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Once the first full paint is out, count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    auto* tickerPaints = new EventCount(panel->ticker(), QEvent::Paint);
    const QList<QWidget*> others{&window, panel, panel->badge(), panel->badge()->label()};
    QList<EventCount*> otherPaints;
    for (QWidget* other : others)
        otherPaints.append(new EventCount(other, QEvent::Paint));
    QTRY_VERIFY(tickerPaints->count > 5);
    for (qsizetype i = 0; i < others.size(); ++i)
        QVERIFY2(otherPaints[i]->count == 0, qPrintable(others[i]->objectName()));
}

// ---- notifications ---------------------------------------------------------------

void TestExplore::notificationSectionOnlyForAStudent_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("shown");

    QTest::newRow("guest") << QStringLiteral("guest") << false;
    QTest::newRow("staff") << QStringLiteral("staff") << false;
    QTest::newRow("admin") << QStringLiteral("admin") << false;
    QTest::newRow("student") << QStringLiteral("student") << true;
}

void TestExplore::notificationSectionOnlyForAStudent()
{
    QFETCH(QString, role);
    QFETCH(bool, shown);
    start(role);
    Explore* page = openExplore();
    QTRY_VERIFY(exploreSettled());
    QCOMPARE(page->notificationsSection()->isVisible(), shown);
    if (!shown) {
        QCOMPARE(page->notificationsStrip()->content(), NotificationsStrip::Content::Hidden);
        return;
    }
    QTRY_COMPARE(page->notificationsStrip()->content(), NotificationsStrip::Content::Rows);
    QCOMPARE(page->notificationsStrip()->height(), notification_strip::kStripHeight);
    const Json& rows = m_world->school().data().value("notifications").at("school");
    // The cards are made as the row is scrolled to them: scrolled to its
    // end, every notification has its card.
    notification_strip::NotificationRow* row = page->notificationsStrip()->row();
    const auto scrolledToEnd = [row, &rows] {
        row->horizontalScrollBar()->setValue(row->horizontalScrollBar()->maximum());
        return row->cards().size() == qsizetype(rows.size());
    };
    QTRY_VERIFY(scrolledToEnd());
    const QList<notification_strip::GlassNotificationCard*> cards = row->cards();
    QCOMPARE(cards.size(), int(rows.size()));
    for (int i = 0; i < cards.size(); ++i) {
        QCOMPARE(cards.at(i)->title(), home::displayText(rows.at(i), "title"));
        QCOMPARE(cards.at(i)->body(), home::displayText(rows.at(i), "body"));
        QCOMPARE(cards.at(i)->position(), i);
    }
}

void TestExplore::signedOutStudentSeesNoNotifications()
{
    start(QStringLiteral("student"));
    Explore* page = openExplore();
    QTRY_COMPARE(page->notificationsStrip()->content(), NotificationsStrip::Content::Rows);
    delete page;
    session().resetToSignedOut();
    m_world->server().clearRequests();

    page = openExplore();
    QVERIFY(!ProviderList::get<Notifications_Provider>().items().isEmpty());
    QVERIFY(!page->notificationsSection()->isVisible());
    QCOMPARE(page->notificationsStrip()->content(), NotificationsStrip::Content::Hidden);
    QCOMPARE(m_notifications->asked, 1);
    QSignalSpy finished(page->pullToRefresh(), &PullToRefresh::refreshFinished);
    page->pullToRefresh()->trigger();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(m_world->server().requestsTo(kCount).size() + m_world->server().requestsTo(kList).size(), 0);
    QVERIFY(!page->notificationsSection()->isVisible());
}

void TestExplore::flipCardShowsTheBackThenTheFront()
{
    start(QStringLiteral("student"), QStringLiteral("en"));
    Explore* page = openExplore();
    QTRY_COMPARE(page->notificationsStrip()->content(), NotificationsStrip::Content::Rows);
    notification_strip::GlassNotificationCard* card = page->notificationsStrip()->row()->cards().first();
    QSignalSpy flipped(card, &notification_strip::GlassNotificationCard::flipped);
    QVERIFY(card->isFrontUp());

    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    QTRY_COMPARE(flipped.count(), 1);
    QVERIFY(!card->isFrontUp());
    QCOMPARE(card->angle(), 180.0);
    const Json& first = m_world->school().data().value("notifications").at("school").at(0);
    QCOMPARE(card->backText(), home::relativeTime(first, "date"));
    QVERIFY(!card->backText().isEmpty());

    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    QTRY_COMPARE(flipped.count(), 2);
    QVERIFY(card->isFrontUp());
    QCOMPARE(card->angle(), 0.0);
    QCOMPARE(flipped.at(0).at(0).toBool(), false);
    QCOMPARE(flipped.at(1).at(0).toBool(), true);
}

// ---- slider ---------------------------------------------------------------------

void TestExplore::sliderTurnsEverySevenSeconds()
{
    start(QStringLiteral("guest"));
    useManualClock();
    Explore* page = openExplore();
    Slider_Provider& slider = ProviderList::get<Slider_Provider>();
    SliderBlock* band = page->slider();
    QCOMPARE(band->height(), stack_slider::kHeight);
    QCOMPARE(slider.pageController(), band->pageController());
    QVERIFY(band->isShowingPlaceholder());
    QTRY_VERIFY(!slider.isLoading());
    QVERIFY(!band->isShowingPlaceholder());
    QCOMPARE(band->pager()->pageCount(), 3);
    QVERIFY(band->indicator()->isVisible());
    QCOMPARE(band->indicator()->count(), 3);
    QVERIFY(slider.isMoving());

    QSignalSpy steps(band->pageController(), &PageController::animateRequested);
    m_clock->advance(6999);
    QCOMPARE(steps.count(), 0);
    QList<int> pages;
    for (int expected : {1, 2, 0}) {
        m_clock->advance(expected == 1 ? 1 : 7000);
        QCOMPARE(steps.count(), int(pages.size()) + 1);
        QCOMPARE(steps.last().at(1).toInt(), 300);
        pages.append(steps.last().at(0).toInt());
        QCOMPARE(band->pager()->currentPage(), expected);
        QCOMPARE(band->indicator()->dotWidth(expected), stack_slider::ExpandingDots::kExpansion * stack_slider::ExpandingDots::kDotSize);
    }
    QCOMPARE(pages, (QList<int>{1, 2, 0}));
    QCOMPARE(slider.currentIndex(), 0);
}

void TestExplore::dotTapLeavesTheTurningsCounter()
{
    start(QStringLiteral("guest"));
    useManualClock();
    Explore* page = openExplore();
    Slider_Provider& slider = ProviderList::get<Slider_Provider>();
    QTRY_VERIFY(!slider.isLoading());
    stack_slider::ExpandingDots* dots = page->slider()->indicator();
    dots->setPosition(0);

    QTest::mouseClick(dots, Qt::LeftButton, {}, dots->dotRect(2).center().toPoint());
    QCOMPARE(page->slider()->pager()->currentPage(), 2);
    QCOMPARE(slider.currentIndex(), 0);
    QCOMPARE(dots->activeness(2), 1.0);
    QColor orange(0xFF, 0x98, 0x00);
    orange.setAlphaF(0.8f);
    QCOMPARE(dots->dotColour(2).rgba(), orange.rgba());
    QColor grey(0x9E, 0x9E, 0x9E);
    grey.setAlphaF(0.7f);
    QCOMPARE(dots->dotColour(0).rgba(), grey.rgba());
    QCOMPARE(dots->dotWidth(0), qreal(stack_slider::ExpandingDots::kDotSize));

    // The next automatic step goes on from the provider's own page.
    m_clock->advance(7000);
    QCOMPARE(slider.currentIndex(), 1);
    QCOMPARE(page->slider()->pager()->currentPage(), 1);
}

void TestExplore::thousandsOfDotsStayInTheBand_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("ar") << QStringLiteral("ar");
    QTest::newRow("en") << QStringLiteral("en");
}

// A slider of 5,000 slides: the row of dots stays inside the band with the
// current slide's dot in view, and a click (sent to the window, as a mouse's)
// on a dot in view selects that dot's slide, near the current one and at
// both ends of the dots shown.
void TestExplore::thousandsOfDotsStayInTheBand()
{
    QFETCH(QString, language);
    constexpr int kSlides = 5000;
    // Inside the offscreen screen: a press held by the page's drag scroller
    // is handed on to the widget at its place on the screen.
    start(QStringLiteral("guest"), language, QSize(760, 560));
    useManualClock();
    Json slides = Json::array();
    for (int index = 0; index < kSlides; ++index)
        slides.push_back(Json{{"img", "slide-" + std::to_string(index % 3 + 1) + ".jpg"}});
    m_world->school().data().value("slider") = slides;
    Explore* page = openExplore();
    QTRY_VERIFY(!ProviderList::get<Slider_Provider>().isLoading());
    SliderBlock* band = page->slider();
    stack_slider::ExpandingDots* dots = band->indicator();
    QTRY_COMPARE(dots->count(), kSlides);
    QVERIFY(dots->isVisible());
    HorizontalPager* pager = band->pager();
    pager->jumpToPage(kSlides / 2);
    QTRY_COMPARE(pager->currentPage(), kSlides / 2);

    QWidget* window = m_world->window.get();
    const auto clickDot = [&](int slide) {
        const QPointF centre = dots->dotRect(slide).center();
        QVERIFY2(dots->rect().contains(centre.toPoint()),
                 qPrintable(QStringLiteral("dot %1 out of view at %2").arg(slide).arg(centre.x())));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, dots->mapTo(window, centre.toPoint()));
        QTRY_COMPARE(pager->currentPage(), slide);
    };
    for (int round = 0; round < 2; ++round) {
        QVERIFY2(band->rect().contains(dots->geometry()),
                 qPrintable(QStringLiteral("dots %1 wide in a band %2 wide").arg(dots->width()).arg(band->width())));
        const int current = pager->currentPage();
        QVERIFY(dots->rect().contains(dots->dotRect(current).toAlignedRect()));
        clickDot(current + 1);
        clickDot(current - 1);
        // On to the last (then the first) dot whose centre is in view.
        const int step = round == 0 ? 1 : -1;
        int end = pager->currentPage();
        while (dots->rect().contains(dots->dotRect(end + step).center().toPoint()))
            end += step;
        QVERIFY2(std::abs(end - pager->currentPage()) > 8, qPrintable(QString::number(end)));
        clickDot(end);
    }
}

void TestExplore::longPressSwitchesTheTurning()
{
    start(QStringLiteral("guest"));
    useManualClock();
    Explore* page = openExplore();
    Slider_Provider& slider = ProviderList::get<Slider_Provider>();
    QTRY_VERIFY(!slider.isLoading());
    QVERIFY(slider.isMoving());
    stack_slider::SliderPager* pager = page->slider()->pager();
    auto longPress = [pager] {
        QContextMenuEvent press(QContextMenuEvent::Mouse, pager->rect().center(), pager->mapToGlobal(pager->rect().center()));
        QApplication::sendEvent(pager, &press);
    };

    longPress();
    QVERIFY(!slider.isTimerActive());
    QCOMPARE(shownMessage(m_world->window.get()), QStringLiteral(" تم تعطيل التحريك التلقائي X"));
    QCOMPARE(m_clock->pendingCount(), 0);
    m_clock->advance(21000);
    QCOMPARE(slider.currentIndex(), 0);

    longPress();
    QVERIFY(slider.isMoving());
    QCOMPARE(shownMessage(m_world->window.get()), QStringLiteral("تم تفعيل التحريك التلقائي ✔"));
    m_clock->advance(7000);
    QCOMPARE(slider.currentIndex(), 1);
    // The long press opened nothing.
    QCOMPARE(m_world->navigator->depth(), 1);
}

void TestExplore::leavingStopsTheTimer()
{
    start(QStringLiteral("guest"));
    useManualClock();
    Explore* page = openExplore();
    Slider_Provider& slider = ProviderList::get<Slider_Provider>();
    QTRY_VERIFY(!slider.isLoading());
    QVERIFY(slider.isMoving());
    QCOMPARE(m_clock->pendingCount(), 1);

    delete page;
    QVERIFY(!slider.isTimerActive());
    QCOMPARE(m_clock->pendingCount(), 0);
    m_clock->advance(70000);
    QCOMPARE(slider.currentIndex(), 0);

    // Coming back starts it again once the list has arrived.
    page = openExplore();
    QVERIFY(slider.pageController() == page->slider()->pageController());
    QTRY_VERIFY(slider.isMoving());
    QCOMPARE(m_clock->pendingCount(), 1);
    m_clock->advance(7000);
    QCOMPARE(page->slider()->pager()->currentPage(), 1);
}

// While the explore page cannot be seen, the slider does not turn and no
// tick of it is due; seen again, it turns a whole period later.
void TestExplore::sliderWaitsWhileUnseen_data()
{
    addUnseenRows();
}

void TestExplore::sliderWaitsWhileUnseen()
{
    QFETCH(int, how);
    start(QStringLiteral("guest"));
    useManualClock();
    openExplore();
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    Slider_Provider& slider = ProviderList::get<Slider_Provider>();
    QTRY_VERIFY(!slider.isLoading());
    QTRY_VERIFY(!slider.isHeld());
    QCOMPARE(m_clock->pendingCount(), 1);
    m_clock->advance(7000);
    QCOMPARE(slider.currentIndex(), 1);

    makeUnseen(Unseen(how), m_world->window.get(), m_world->navigator);
    QTRY_VERIFY(slider.isHeld());
    QVERIFY(slider.isMoving());
    QCOMPARE(m_clock->pendingCount(), 0);
    m_clock->advance(21000);
    QCOMPARE(slider.currentIndex(), 1);

    makeSeen(Unseen(how), m_world->window.get(), m_world->navigator);
    QTRY_VERIFY(!slider.isHeld());
    QCOMPARE(m_clock->pendingCount(), 1);
    m_clock->advance(6999);
    QCOMPARE(slider.currentIndex(), 1);
    m_clock->advance(1);
    QCOMPARE(slider.currentIndex(), 2);
}

void TestExplore::tapOpensTheGalleryOnThatSlide()
{
    start(QStringLiteral("guest"));
    useManualClock();
    Explore* page = openExplore();
    Slider_Provider& slider = ProviderList::get<Slider_Provider>();
    QTRY_VERIFY(!slider.isLoading());
    stack_slider::SliderPager* pager = page->slider()->pager();
    pager->jumpToPage(2);
    QCOMPARE(slider.currentIndex(), 0);

    QTest::mouseClick(pager, Qt::LeftButton, {}, pager->rect().center());
    QTRY_COMPARE(m_world->navigator->depth(), 2);
    m_world->navigator->finishTransition();
    auto* gallery = qobject_cast<GalleryPhotosWidget*>(m_world->navigator->topPage());
    QVERIFY(gallery);
    QCOMPARE(gallery->count(), 3);
    QCOMPARE(gallery->currentIndex(), 2);
    QCOMPARE(gallery->currentUrl(), home::sliderImageUrl(slider.items().at(2)));
}

// ---- headers and links -----------------------------------------------------------

void TestExplore::headersFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("more");

    QTest::newRow("en") << QStringLiteral("en")
                        << QStringList{QStringLiteral("Latest Notifications"), QStringLiteral("Latest News"),
                                       QStringLiteral("Latest Events")}
                        << QStringLiteral("More>");
    QTest::newRow("ar") << QStringLiteral("ar")
                        << QStringList{QStringLiteral("أحدث ألأشعارات"), QStringLiteral("أحدث ألاخبار"),
                                       QStringLiteral("أحدث الاحداث")}
                        << QStringLiteral("المزيد>");
}

void TestExplore::headersFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, titles);
    QFETCH(QString, more);
    start(QStringLiteral("student"), language);
    Explore* page = openExplore();
    const QList<explore_page::SectionHeaderRow*> rows{page->notificationsHeader(), page->newsHeader(),
                                                      page->eventsHeader()};
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i)->titleLabel()->text(), titles.at(i));
        QCOMPARE(rows.at(i)->button()->text(), more);
        QCOMPARE(rows.at(i)->animation()->height(), 40);
    }
    // The badge speaks the page's language (before, "أخبار" on an English page).
    QCOMPARE(page->newsPanel()->badge()->label()->text(),
             language == QLatin1String("en") ? QStringLiteral("News") : QStringLiteral("أخبار"));

    // A change of language reaches the shown page.
    const QString other = language == QLatin1String("en") ? QStringLiteral("ar") : QStringLiteral("en");
    m_world->setLanguage(other);
    QCOMPARE(page->newsHeader()->titleLabel()->text(), (Languages::of(other).latestNews()));
    QCOMPARE(page->newsHeader()->button()->text(), (Languages::of(other).more()));
}

void TestExplore::moreOpensTheListsOfEachSection()
{
    start(QStringLiteral("student"));
    Explore* page = openExplore();
    Navigator* navigator = m_world->navigator;

    page->newsHeader()->button()->click();
    QCOMPARE(navigator->depth(), 2);
    QVERIFY(qobject_cast<News*>(navigator->topPage()));
    navigator->finishTransition();
    navigator->pop();
    navigator->finishTransition();

    page->eventsHeader()->button()->click();
    QCOMPARE(navigator->depth(), 2);
    QVERIFY(qobject_cast<Event*>(navigator->topPage()));
    navigator->finishTransition();
    navigator->pop();
    navigator->finishTransition();

    // Outside the shell the notification list has no page: nothing opens.
    QVERIFY(!ShellContext::current());
    page->notificationsHeader()->button()->click();
    QCOMPARE(navigator->depth(), 1);

    // Inside it, the shell's notification page of type "school".
    QStringList asked;
    ShellHooks hooks;
    hooks.notificationsPage = [&asked](const QString& type) -> QWidget* {
        asked.append(type);
        auto* list = new QWidget;
        list->setObjectName(QStringLiteral("notificationsPage"));
        return list;
    };
    auto shell = std::make_unique<ShellContext>(ProviderList::get<Home_Provider>(), hooks, nullptr, nullptr, ShellBranding{});
    page->notificationsHeader()->button()->click();
    QCOMPARE(navigator->depth(), 2);
    QCOMPARE(navigator->topPage()->objectName(), QStringLiteral("notificationsPage"));
    QCOMPARE(asked, QStringList{QStringLiteral("school")});
    navigator->finishTransition();
    navigator->pop();
    navigator->finishTransition();
    shell.reset();
}

void TestExplore::websiteChipOpensTheSchoolSite()
{
    start(QStringLiteral("guest"));
    Explore* page = openExplore();
    auto* chip = page->findChild<QAbstractButton*>(QStringLiteral("websiteChip"));
    QVERIFY(chip);
    QCOMPARE(chip->text(), Languages::of().webSite());
    chip->click();
    QCOMPARE(m_world->opener->urls, QList<QUrl>{QUrl(appSettings().schoolWebsiteUrl)});
    auto* title = page->findChild<QLabel*>(QStringLiteral("schoolTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), ShellBranding::fromSettings(appSettings()).fullNameEn);
}

void TestExplore::notificationChipsFitAt500_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Arabic") << QStringLiteral("ar");
    QTest::newRow("English") << QStringLiteral("en");
}

// At 500 pixels wide nothing of the notifications' chips is cut (one of the
// newcomer faults): a card's title pill shows its title whole, on a second
// line when one does not hold it ("تذكير من إدارة المدرسة" used to end in
// "…"); only a title longer than two lines is cut, on its second line, and
// reads whole in the card's tooltip. Every card is in the row or scrolled
// to, and the sections' "more" chips and titles hold their texts.
void TestExplore::notificationChipsFitAt500()
{
    QFETCH(QString, language);
    start(QStringLiteral("student"), language);
    m_world->window->resize(500, 800);
    m_world->navigator->setGeometry(m_world->window->rect());
    Explore* page = openExplore();
    QTRY_COMPARE(page->notificationsStrip()->content(), NotificationsStrip::Content::Rows);
    notification_strip::NotificationRow* row = page->notificationsStrip()->row();
    const QList<notification_strip::GlassNotificationCard*> cards = row->cards();
    QVERIFY(!cards.isEmpty());
    const QChar ellipsis(0x2026);
    bool reminderSeen = false;
    for (const notification_strip::GlassNotificationCard* card : cards) {
        const QStringList lines = card->titleLines();
        const QString report = card->title() + QStringLiteral(" -> ") + lines.join(QLatin1Char('|'));
        QVERIFY2(!lines.isEmpty() && lines.size() <= 2, qPrintable(report));
        QVERIFY2(!lines.first().contains(ellipsis), qPrintable(report));
        if (!card->titleFits()) {
            QVERIFY2(lines.size() == 2 && lines.last().endsWith(ellipsis), qPrintable(report));
            QVERIFY(card->toolTip().contains(card->title().toHtmlEscaped()));
        } else {
            QCOMPARE(lines.join(QLatin1Char(' ')).simplified(), card->title().simplified());
        }
        if (card->title() == QStringLiteral("تذكير من إدارة المدرسة")) {
            reminderSeen = true;
            QVERIFY2(card->titleFits(), qPrintable(report));
        }
        // In the row: shown, or reached by scrolling it.
        const QRect inRow(card->mapTo(row->widget(), QPoint(0, 0)), card->size());
        QVERIFY(row->widget()->rect().contains(inRow));
    }
    QVERIFY(reminderSeen);
    QVERIFY(row->widget()->width() <= row->viewport()->width() + row->horizontalScrollBar()->maximum());

    QWidget* window = m_world->window.get();
    for (explore_page::SectionHeaderRow* header : {page->notificationsHeader(), page->newsHeader(), page->eventsHeader()}) {
        QAbstractButton* more = header->button();
        const QRect chip(more->mapTo(window, QPoint(0, 0)), more->size());
        QVERIFY2(QFontMetrics(more->font()).horizontalAdvance(more->text()) <= more->width(), qPrintable(more->text()));
        QVERIFY2(chip.left() >= 0 && chip.right() < window->width(), qPrintable(more->text()));
        QLabel* title = header->titleLabel();
        QVERIFY2(title->fontMetrics().horizontalAdvance(title->text()) <= title->width(), qPrintable(title->text()));
    }
}

VELMORA_TEST_MAIN(TestExplore)
void TestExplore::notificationBodyClearsATwoLineTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<QString>("family");  // the interface font a user may pick; empty: the default
    const QString arabicTitle = QStringLiteral("تنبيه مهم من إدارة المدرسة إلى أولياء الأمور");
    const QString longBody = QStringLiteral("يرجى مراجعة إدارة المدرسة لاستلام نتائج الامتحانات "
                                            "النصفية قبل نهاية الأسبوع الحالي");
    for (const QString& family : {QString(), QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Noto Sans Arabic")}) {
        const QByteArray tag = family.isEmpty() ? QByteArray("default font") : family.toUtf8();
        QTest::addRow("Arabic, %s", tag.constData()) << arabicTitle << QStringLiteral("الدوام غداً عادي") << true << family;
        QTest::addRow("English, %s", tag.constData())
            << QStringLiteral("An important notice from the school office") << QStringLiteral("School is open tomorrow")
            << false << family;
        QTest::addRow("Arabic, long body, %s", tag.constData()) << arabicTitle << longBody << true << family;
    }
}

// Before: under a two-line title the one-line body's box was shorter than
// its line, and the clip cut through its letters. Now the box holds every
// line it shows, inside the card's content.
void TestExplore::notificationBodyClearsATwoLineTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(bool, rtl);
    QFETCH(QString, family);
    if (!family.isEmpty() && !QFontDatabase::families().contains(family))
        QFAIL(qPrintable(family + QStringLiteral(" is not installed (scripts/setup.sh installs it)")));
    QWidget holder;
    holder.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    if (!family.isEmpty()) {
        QFont chosen = holder.font();
        chosen.setFamilies({family});
        holder.setFont(chosen);
    }
    Json row = Json::object();
    row["title"] = json::toStd(title);
    row["body"] = json::toStd(body);
    row["date"] = "2025-12-10 09:00:00";
    auto* card = new notification_strip::GlassNotificationCard(row, 0, &holder);
    QCOMPARE(card->titleLines().size(), 2);
    const QRectF content = QRectF(card->rect()).adjusted(14, 14, -14, -14);
    const QRectF box = card->bodyBox();
    const QRectF lines = card->bodyLinesRect();
    const auto where = [&] {
        return QStringLiteral("box %1,%2 %3x%4, lines %5,%6 %7x%8")
            .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
            .arg(lines.x()).arg(lines.y()).arg(lines.width()).arg(lines.height());
    };
    QVERIFY2(!lines.isEmpty(), qPrintable(where()));
    QVERIFY2(content.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box), qPrintable(where()));
    QVERIFY2(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(lines), qPrintable(where()));
    // And it paints.
    QVERIFY(!card->grab().isNull());
}

#include "tst_explore.moc"
