#pragma once
// What the home-page tests share: a local school server with the session in
// one of the test roles, the run's providers made afresh for each test, a
// private file cache, instant animations, a link opener that records, and a
// window holding the theme, the language and a navigator to push pages on.

#include "../providers/ProviderTestSupport.h"

#include "Home/Explore.h"
#include "Services/AppServices.h"
#include "Services/Data/Preferences.h"
#include "Services/Download/FileCache.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Network.h"
#include "Services/Platform/SecureStoreBackend.h"
#include "Services/Platform/UrlOpener.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/CachedNetworkImage.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <memory>

namespace hometest {

class RecordingUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override { urls.append(url); return true; }
    bool openFile(const QString& path) override { files.append(path); return true; }
    bool showInFolder(const QString&) override { return true; }
    QList<QUrl> urls;
    QStringList files;
};

// One test function's world. Build it in init() and drop it in cleanup():
//   void init() { m_world = std::make_unique<hometest::World>(QStringLiteral("guest")); }
class World {
public:
    explicit World(const QString& role, const QString& language = QStringLiteral("ar"), QSize size = {1280, 720})
    {
        animation::setDurationScale(0.0);
        // The built assets: the sources' plus the printouts' fonts.
        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
        ProviderList::takeDownRun();
        m_school = std::make_unique<TestSchoolServer>();
        ready = m_school->isReady();
        if (!ready)
            error = m_school->errorString();
        m_timings = std::make_unique<providertest::ShortTimings>();
        providertest::signIn(role);
        session().lang = language;
        setFileCache(std::make_shared<FileCache>(m_cache.filePath(QStringLiteral("files"))));
        opener = std::make_shared<RecordingUrlOpener>();
        setUrlOpener(opener);
        makeWindow(language, size);
    }

    // Readies a world kept across test rows for the next row as a new world
    // would start it, without starting the server again: the run's
    // providers, the pictures shown, the response cache, the preferences,
    // the secure store, the recorded requests and the server's faults and
    // text modes dropped, role signed in (any role: the server serves each)
    // and a new window. The server's data and the file cache stay.
    void renew(const QString& role, const QString& language = QStringLiteral("ar"), QSize size = {1280, 720})
    {
        window.reset();
        ProviderList::takeDownRun();
        CachedNetworkImage::clearCache();
        CacheHelper().clearStorage();
        services().preferences().clear();
        services().setSecureStore(std::make_shared<MemorySecureStore>());
        server().clearRequests();
        server().clearFaults();
        server().setHostileText(false);
        server().setLargeTexts(0);
        animation::setDurationScale(0.0);
        providertest::signIn(role);
        session().lang = language;
        opener = std::make_shared<RecordingUrlOpener>();
        setUrlOpener(opener);
        makeWindow(language, size);
    }

    ~World()
    {
        window.reset();
        ProviderList::takeDownRun();
        CachedNetworkImage::clearCache();
        setUrlOpener(nullptr);
        setFileCache(nullptr);
        m_timings.reset();
        m_school.reset();
    }

    SchoolServer& server() { return m_school->server(); }
    TestSchoolServer& school() { return *m_school; }

    // Shows page as the navigator's first page and lays it out.
    template <class Page>
    Page* show(Page* page)
    {
        navigator->push(SlideRightRoute(page));
        navigator->finishTransition();
        window->show();
        return page;
    }

    void setLanguage(const QString& language)
    {
        session().lang = language;
        scope->setLanguageCode(language);
        window->setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    }

    bool ready = false;
    QString error;
    std::shared_ptr<RecordingUrlOpener> opener;
    std::unique_ptr<QWidget> window;
    AppScope* scope = nullptr;
    Navigator* navigator = nullptr;

private:
    void makeWindow(const QString& language, QSize size)
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        scope = new AppScope(window.get());
        scope->setLanguageCode(language);
        window->setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        navigator = new Navigator(window.get());
        navigator->setGeometry(window->rect());
    }

    QTemporaryDir m_cache;
    std::unique_ptr<TestSchoolServer> m_school;
    std::unique_ptr<providertest::ShortTimings> m_timings;
};

// Whether every shown explore page has built all its sections: those below
// its first screenful take their data in the turns after its first frame, so
// a provider that has settled does not yet mean its section shows the data.
inline bool homeBuilt()
{
    const QWidgetList widgets = QApplication::allWidgets();
    return std::none_of(widgets.cbegin(), widgets.cend(), [](const QWidget* widget) {
        const auto* explore = qobject_cast<const Explore*>(widget);
        return explore && explore->isVisible() && explore->hasPendingSections();
    });
}

// A click on widget (its middle by default) as the mouse sends it, through
// its window: lists that scroll by dragging see it as a user's tap.
inline void tap(QWidget* widget, QPoint at = QPoint(-1, -1))
{
    // A row built in the turn that brought its data is shown and placed by
    // its layout in a later turn; until then it sits hidden at the corner,
    // where no user could tap it.
    if (!widget->isVisible()) {
        const QPointer<QWidget> guard(widget);
        if (!QTest::qWaitFor([&guard] { return !guard || guard->isVisible(); }) || !guard) {
            qWarning("tap: the widget was never shown");
            return;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
}

// One notch of the wheel at point of widget (its own coordinates), as the
// window system hands it to the window: through the window, to the widget
// under the pointer and on to the ones around it that the widget leaves it
// to. delta > 0 turns it away from the user (up the page).
inline void wheel(QWidget* widget, QPoint point, int delta)
{
    QWidget* window = widget->window();
    const QPointF local = widget->mapTo(window, point);
    QWheelEvent event(local, window->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Handed over as the window system's (sendEvent would mark it as the
    // program's own, which Qt neither propagates nor lets give the focus).
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(window->windowHandle(), &event);
    QCoreApplication::processEvents();
}

// End then Home pressed with the keyboard focus given to place, as the
// keyboard sends them: to the focused widget, or to the window once the
// focus went with a card the list put away. What went wrong with bar, the
// list's; empty when End reached its end and Home its top.
inline QString endsByKeys(QWidget* place, QScrollBar* bar)
{
    QWidget* window = place->window();
    place->setFocus(Qt::TabFocusReason);
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !(focused == place || place->isAncestorOf(focused)))
        return QStringLiteral("it took no focus");
    const auto press = [window](Qt::Key key) {
        QWidget* now = QApplication::focusWidget();
        QTest::keyClick(now ? now : window, key);
    };
    bar->setValue(bar->minimum());
    const int end = bar->maximum();
    if (end <= bar->minimum())
        return QStringLiteral("the list is no longer than its view");
    press(Qt::Key_End);
    // As far as the list reached when End came (one measuring its rows as
    // they come may shrink it then).
    if (bar->value() < end && bar->value() != bar->maximum())
        return QStringLiteral("End left the list at %1 of %2").arg(bar->value()).arg(end);
    press(Qt::Key_Home);
    if (bar->value() != bar->minimum())
        return QStringLiteral("Home left the list at %1").arg(bar->value());
    return {};
}

// A sideways drag across widget, from 80 % to 20 % of its width or back,
// through its window as the mouse sends it.
inline void swipe(QWidget* widget, bool leftwards)
{
    QWindow* window = widget->window()->windowHandle();
    const int y = widget->height() / 2;
    const QPoint right = widget->mapTo(widget->window(), QPoint(widget->width() * 4 / 5, y));
    const QPoint left = widget->mapTo(widget->window(), QPoint(widget->width() / 5, y));
    const QPoint from = leftwards ? right : left;
    const QPoint to = leftwards ? left : right;
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(window, from + (to - from) * step / 8);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

// The requests the server recorded to path, as their raw queries.
using providertest::formKeys;
using providertest::queriesTo;

// Screenshots: the build's artifacts folder, whether every picture shown
// under root has arrived or failed, and a grab of window saved there.
inline QString artifactsDir()
{
    const QString dir = QStringLiteral(VELMORA_BINARY_DIR "/artifacts");
    QDir().mkpath(dir);
    return dir;
}

inline bool picturesSettled(const QWidget* root)
{
    const QList<CachedNetworkImage*> pictures = root->findChildren<CachedNetworkImage*>();
    for (const CachedNetworkImage* picture : pictures) {
        if (picture->isVisibleTo(root->window()) && picture->state() == CachedNetworkImage::State::Loading)
            return false;
    }
    return true;
}

// The reads whose answers the app has not taken yet. The server answers at
// once, but on a loaded machine the answer can wait longer than any quiet
// spell before the app handles it and asks for what follows.
inline qsizetype readsRunning()
{
    const QList<QNetworkReply*> replies =
        services().network().findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    return std::count_if(replies.cbegin(), replies.cend(), [](const QNetworkReply* reply) { return reply->isRunning(); });
}

// Waits until the server has had no new request for quietMs, no read is on
// its way, every shown home page has built its sections (and, with
// picturesUnder, every picture under it has arrived or failed), at most
// atMostMs: pages go on asking for rows and pictures after they show.
template <typename Server>
inline void waitUntilQuiet(const Server& server, int quietMs, int atMostMs, const QWidget* picturesUnder = nullptr,
                           int stepMs = 25)
{
    qsizetype seen = -1;
    QElapsedTimer quiet;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < atMostMs) {
        QTest::qWait(stepMs);
        const qsizetype now = server.requests().size();
        if (now != seen) {
            seen = now;
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs && net::parsesInFlight() == 0 && readsRunning() == 0 && homeBuilt()
                   && (!picturesUnder || picturesSettled(picturesUnder))) {
            break;
        }
    }
}

// Closes every visible top-level window but keep: sheets, menus and dialogs
// a page left open must not carry over into the next test row.
inline void closeStrayWindows(const QWidget* keep)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != keep && top->isVisible())
            top->close();
    }
}

inline void save(QWidget* window, const QString& name)
{
    QApplication::processEvents();
    const QImage image = window->grab().toImage();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(QDir(artifactsDir()).filePath(name)));
}

// Waits until every picture under page has arrived or failed, then a little
// longer so that the last of them is painted before the grab.
inline void settle(QWidget* page, int paintMs = 50)
{
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(page), 15000);
    QTest::qWait(paintMs);
}

// A screenshot test function's world in a named theme, with a secure store in
// memory (pages that read the stored sign-in need one). start() in each test
// function, finish() in cleanup(); -> reaches the world.
class ScreenshotFixture {
public:
    bool start(const QString& role, const QString& language, const QString& theme, QSize size = {1280, 720})
    {
        services().setSecureStore(std::make_shared<MemorySecureStore>());
        m_world = std::make_unique<World>(role, language, size);
        if (!m_world->ready)
            qWarning("%s", qPrintable(m_world->error));
        m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
        return m_world->ready;
    }

    void finish()
    {
        m_world.reset();
        services().setSecureStore(nullptr);
    }

    World* operator->() const { return m_world.get(); }

private:
    std::unique_ptr<World> m_world;
};

} // namespace hometest
