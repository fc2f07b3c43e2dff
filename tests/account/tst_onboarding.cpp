// The first-run pages: their texts and pictures, the automatic turning every
// 6 s up to the last page (stepped by a manual scheduler), dot taps, swipes
// and arrow keys and how the turning carries on after them, a hidden or
// destroyed screen, the placing of the indicator and the skip button, and
// skipping through a real router app to the root app.

#include "../shell/ShellTestSupport.h"

#include "MainMenu.h"
#include "Screen/Onboarding/OnboardingScreen.h"
#include "Services/AppServices.h"
#include "Services/Data/Preferences.h"
#include "Services/Scheduler.h"
#include "UI/AnimationTiming.h"
#include "UI/AppRouter.h"
#include "UI/Navigator.h"
#include "TestMain.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

namespace onboarding_test {

// Preference key the skip tests look up: absent before the button is pressed, true afterwards.
const QString kPageView = QStringLiteral("page_view");

// A click at a point of widget as the mouse sends it, through its window.
void clickAt(QWidget* widget, QPointF at)
{
    // The press is delivered to the native window, so the point is translated from widget to
    // window coordinates. The widget must already be on screen, because windowHandle() is null
    // until the native window exists.
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at.toPoint()));
}

// A sideways drag across widget, between 80 % and 20 % of its width.
void drag(QWidget* widget, bool rightwards)
{
    QWidget* window = widget->window();
    // Half the height keeps the whole drag on one horizontal line, so it cannot be taken for a
    // vertical gesture.
    const int y = widget->height() / 2;
    const QPoint left = widget->mapTo(window, QPoint(widget->width() / 5, y));
    const QPoint right = widget->mapTo(window, QPoint(widget->width() * 4 / 5, y));
    const QPoint from = rightwards ? left : right;
    const QPoint to = rightwards ? right : left;
    // On a widget 800 wide the drag runs between x 160 and x 640. Eight moves of 60 pixels give
    // the pager a gradual path, and the eighth ends exactly where the button is released.
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(window->windowHandle(), from + (to - from) * step / 8);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, to);
}

} // namespace onboarding_test

// Each test function gets its own fixture with a scheduler that stands still until advance() is
// called, so the page expected at a given second can be worked out exactly. Tests either use
// showScreen() or, where the time before the first show or the router matters, build the screen
// themselves.
class TestOnboarding : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pagesHoldTheIntroduction_data();
    void pagesHoldTheIntroduction();
    void turningStartsWhenFirstShown();
    void pagesTurnEverySixSecondsAndStayOnTheLast();
    void dotTapShowsItsPageAndTicksCarryOn();
    void swipes_data();
    void swipes();
    void arrowKeysTurnThePagesTheWayTheyLie();
    void hiddenScreenIsNotTurned();
    void tickAfterTheScreenWentChangesNothing();
    void indicatorFollowsTheCurrentPage();
    void indicatorAndSkipButtonSitOnTheirLines_data();
    void indicatorAndSkipButtonSitOnTheirLines();
    void skipStoresPageViewAndShowsTheRootApp_data();
    void skipStoresPageViewAndShowsTheRootApp();
    void skipOutsideARouterStillStoresPageView();

private:
    OnboardingScreen* showScreen(QSize size = {800, 600});

    std::unique_ptr<ShellFixture> m_fixture;
    // Declared after the fixture so that it is also destroyed before it: the screen works with a
    // raw pointer to the fixture's scheduler.
    std::unique_ptr<OnboardingScreen> m_screen;
};

void TestOnboarding::init()
{
    m_fixture = std::make_unique<ShellFixture>();
}

void TestOnboarding::cleanup()
{
    // The screen goes first. Its destruction takes its timer off the scheduler, which therefore
    // has to be alive still.
    m_screen.reset();
    m_fixture.reset();
}

// Returns null when the window does not appear in time. QVERIFY cannot be used in a function that
// returns a value, so callers check the pointer before using it. A second call replaces the
// earlier screen.
OnboardingScreen* TestOnboarding::showScreen(QSize size)
{
    m_screen = std::make_unique<OnboardingScreen>(m_fixture->scheduler.get());
    m_screen->resize(size);
    m_screen->show();
    if (!QTest::qWaitForWindowExposed(m_screen.get()))
        return nullptr;
    return m_screen.get();
}

void TestOnboarding::pagesHoldTheIntroduction_data()
{
    // One row per page, in the order the pages are shown; index counts from 0.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("image");

    // The first text has two blanks after its second word.
    QTest::newRow("welcome") << 0 << QStringLiteral("مرحباً بكم  في تطبيقنا الرسمي") << "assets/images/q1.jpg";
    QTest::newRow("contact") << 1 << QStringLiteral("يوفر التطبيق تواصل بين المدرسة والطالب") << "assets/images/q2.jpg";
    QTest::newRow("grades") << 2 << QStringLiteral("اطلع على درجات الطالب من اي مكان") << "assets/images/q3.jpg";
    QTest::newRow("children") << 3 << QStringLiteral("تابع مستوى ابنائك من منزلك") << "assets/images/q4.jpg";
    QTest::newRow("report") << 4 << QStringLiteral("اقرأ تقرير مفصل عن الطالب") << "assets/images/q5.jpg";
    QTest::newRow("news") << 5 << QStringLiteral("اطلع على كافة الاخبار و وسائط المدرسة") << "assets/images/q6.jpg";
}

void TestOnboarding::pagesHoldTheIntroduction()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, image);
    OnboardingScreen* screen = showScreen();
    QVERIFY(screen);
    // The sizes are settled first, because at(index) below is valid only for an index inside the
    // list.
    QCOMPARE(screen->pages().size(), 6);
    QCOMPARE(screen->pager()->pageCount(), 6);

    const OnboardingScreen::Data& data = screen->pages().at(index);
    QCOMPARE(data.title, QStringLiteral("velmora"));
    QCOMPARE(data.text, text);
    QCOMPARE(data.image, image);
    QCOMPARE(data.icon, QStringLiteral("school"));

    // The same row is checked twice, once in the screen's data and once in the view the pager made
    // from it, so a page built from the wrong entry fails here.
    auto* view = qobject_cast<onboarding::PageView*>(screen->pager()->pageAt(index));
    QVERIFY(view);
    QCOMPARE(view->data().text, text);
    QCOMPARE(view->accessibleDescription(), text);
    QVERIFY2(view->hasPicture(), qPrintable(image));
    QCOMPARE(screen->skipButton()->text(), QStringLiteral("تخطي"));
    // The swipe and arrow key tests rest on this direction: the next page lies to the left.
    QCOMPARE(screen->layoutDirection(), Qt::RightToLeft);
}

// Builds the screen by hand instead of through showScreen(), since the state before the first show
// is what matters here.
void TestOnboarding::turningStartsWhenFirstShown()
{
    m_screen = std::make_unique<OnboardingScreen>(m_fixture->scheduler.get());
    m_screen->resize(800, 600);
    QVERIFY(!m_screen->isAutoPageScrollRunning());
    QCOMPARE(m_fixture->scheduler->pendingCount(), 0);
    // Longer than one 6 s interval, so a timer started in the constructor would already have
    // turned the page.
    m_fixture->scheduler->advance(7000);
    QCOMPARE(m_screen->currentPage(), 0);

    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    QVERIFY(m_screen->isAutoPageScrollRunning());
    QCOMPARE(m_fixture->scheduler->pendingCount(), 1);
    // The interval counts from the show at 7 s, not from construction: nothing at 12.999 s, page 1
    // at 13 s.
    m_fixture->scheduler->advance(5999);
    QCOMPARE(m_screen->currentPage(), 0);
    m_fixture->scheduler->advance(1);
    QCOMPARE(m_screen->currentPage(), 1);

    // Showing it again starts no second timer.
    m_screen->hide();
    m_screen->show();
    QCOMPARE(m_fixture->scheduler->pendingCount(), 1);
}

void TestOnboarding::pagesTurnEverySixSecondsAndStayOnTheLast()
{
    OnboardingScreen* screen = showScreen();
    QVERIFY(screen);
    QSignalSpy changes(screen, &OnboardingScreen::currentPageChanged);
    QList<int> seen;
    // Steps through 40 s one second at a time, so a turn that comes early or late is caught at the
    // second it happens.
    for (int second = 1; second <= 40; ++second) {
        m_fixture->scheduler->advance(1000);
        // Whole division gives the number of ticks so far, capped at the last index: second 5
        // gives 0, second 6 gives 1, second 30 gives 5, and second 36 would give 6 but stays at 5.
        const int expected = std::min(second / 6, 5);
        QCOMPARE(screen->currentPage(), expected);
        // Comparing with the whole number requires the turn to be complete when advance() returns,
        // with the pager not left between two pages.
        QCOMPARE(screen->pager()->position(), qreal(expected));
    }
    // Five changes for six pages. The tick at 36 s finds the last page already shown and must not
    // signal again.
    QCOMPARE(changes.size(), 5);
    for (int i = 0; i < changes.size(); ++i)
        QCOMPARE(changes.at(i).at(0).toInt(), i + 1);
    // The timer keeps running on the last page until the screen goes.
    QCOMPARE(m_fixture->scheduler->pendingCount(), 1);
    // From 40 s to 100 s ten more ticks pass, at 42 s through 96 s, and none of them wraps round
    // to the first page.
    m_fixture->scheduler->advance(60000);
    QCOMPARE(screen->currentPage(), 5);
    QVERIFY(screen->pager()->pageAt(5)->isVisible());
    QVERIFY(!screen->pager()->pageAt(4)->isVisible());
}

void TestOnboarding::dotTapShowsItsPageAndTicksCarryOn()
{
    OnboardingScreen* screen = showScreen();
    QVERIFY(screen);
    // Stops one second after the tick at 6 s, so the tap falls inside an interval and a restarted
    // timer would show up as a later tick.
    m_fixture->scheduler->advance(7000);
    QCOMPARE(screen->currentPage(), 1);

    onboarding::PageIndicator* dots = screen->indicator();
    // dotRect() is in the indicator's own coordinates, which is what clickAt() expects for the
    // widget passed to it.
    onboarding_test::clickAt(dots, dots->dotRect(3).center());
    QCOMPARE(screen->currentPage(), 3);
    QCOMPARE(screen->pager()->position(), 3.0);
    QVERIFY(screen->pager()->pageAt(3)->isVisible());

    // The tap came at 7 s. Had it restarted the interval, the next turn would come at 13 s; it
    // must still come at 12 s.
    m_fixture->scheduler->advance(4999);  // 11.999 s
    QCOMPARE(screen->currentPage(), 3);
    m_fixture->scheduler->advance(1);  // 12 s
    QCOMPARE(screen->currentPage(), 4);

    // Back to the first page by its dot; the turning goes on from there.
    onboarding_test::clickAt(dots, dots->dotRect(0).center());
    QCOMPARE(screen->currentPage(), 0);
    m_fixture->scheduler->advance(6000);  // 18 s
    QCOMPARE(screen->currentPage(), 1);
}

void TestOnboarding::swipes_data()
{
    QTest::addColumn<int>("seconds");  // time before the swipe
    QTest::addColumn<bool>("rightwards");
    QTest::addColumn<int>("after");     // page after the swipe
    QTest::addColumn<int>("nextTick");  // page after the next tick

    // Right to left: the next page lies to the left, so a drag to the right
    // brings it in.
    QTest::newRow("back from the fourth page") << 18 << false << 2 << 3;
    // Page 1 at 7 s, page 2 after the drag, page 3 at the 12 s tick.
    QTest::newRow("forward from the second page") << 7 << true << 2 << 3;
    // There is no page before the first, so the drag springs back to 0 and the 6 s tick turns to 1
    // as usual.
    QTest::newRow("back on the first page stays") << 1 << false << 0 << 1;
    // The last page is reached at 30 s. After dragging back to 4, the 36 s tick brings 5 again, so
    // reaching the end does not stop the turning for good.
    QTest::newRow("back from the last page") << 31 << false << 4 << 5;
}

void TestOnboarding::swipes()
{
    QFETCH(int, seconds);
    QFETCH(bool, rightwards);
    QFETCH(int, after);
    QFETCH(int, nextTick);
    OnboardingScreen* screen = showScreen();
    QVERIFY(screen);
    m_fixture->scheduler->advance(seconds * 1000);

    onboarding_test::drag(screen->pager(), rightwards);
    QCOMPARE(screen->currentPage(), after);
    // The drag has to settle fully on a page, not merely change the current index.
    QCOMPARE(screen->pager()->position(), qreal(after));

    // The page shown fills the pager; in right to left an earlier page lies
    // off to the right.
    QWidget* shown = screen->pager()->pageAt(after);
    QCOMPARE(shown->geometry(), screen->pager()->rect());
    // The first page has no earlier neighbour to look at.
    if (after > 0)
        QVERIFY(screen->pager()->pageAt(after - 1)->x() >= screen->pager()->width());

    // The first multiple of six after the swipe: 7 gives 12 and 31 gives 36. For 18 it gives 24,
    // because the tick at 18 s has already fired.
    const int nextTickAt = (seconds / 6 + 1) * 6;
    m_fixture->scheduler->advance((nextTickAt - seconds) * 1000);
    QCOMPARE(screen->currentPage(), nextTick);
}

void TestOnboarding::arrowKeysTurnThePagesTheWayTheyLie()
{
    OnboardingScreen* screen = showScreen();
    QVERIFY(screen);
    // Left goes forward and Right goes back, following the right-to-left order of the pages.
    QTest::keyClick(screen, Qt::Key_Left);
    QCOMPARE(screen->currentPage(), 1);
    QTest::keyClick(screen, Qt::Key_Left);
    QCOMPARE(screen->currentPage(), 2);
    QTest::keyClick(screen, Qt::Key_Right);
    QCOMPARE(screen->currentPage(), 1);
    QTest::keyClick(screen, Qt::Key_Right);
    // One press more than there are pages to go back: 1 to 0, then 0 stays 0 instead of wrapping
    // or going negative.
    QTest::keyClick(screen, Qt::Key_Right);
    QCOMPARE(screen->currentPage(), 0);
    QCOMPARE(screen->pager()->position(), 0.0);
}

void TestOnboarding::hiddenScreenIsNotTurned()
{
    OnboardingScreen* screen = showScreen();
    QVERIFY(screen);
    m_fixture->scheduler->advance(6000);
    QCOMPARE(screen->currentPage(), 1);

    screen->hide();
    m_fixture->scheduler->advance(12000);  // ticks at 12 s and 18 s pass
    QCOMPARE(screen->currentPage(), 1);
    // The timer stays scheduled while the screen is hidden; its ticks pass without turning a page.
    QCOMPARE(m_fixture->scheduler->pendingCount(), 1);

    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    // Missed ticks are not made up. The 24 s tick turns one page, from 1 to 2, where catching up
    // would have led to page 4.
    m_fixture->scheduler->advance(6000);  // 24 s
    QCOMPARE(screen->currentPage(), 2);
}

void TestOnboarding::tickAfterTheScreenWentChangesNothing()
{
    OnboardingScreen* screen = showScreen();
    QVERIFY(screen);
    m_fixture->scheduler->advance(6000);
    QCOMPARE(screen->currentPage(), 1);
    QCOMPARE(m_fixture->scheduler->pendingCount(), 1);

    // Destroys the screen while its next tick is still scheduled; the destructor has to withdraw
    // it or the scheduler would call into a deleted object.
    m_screen.reset();
    QCOMPARE(m_fixture->scheduler->pendingCount(), 0);
    m_fixture->scheduler->advance(60000);
    QCOMPARE(m_fixture->scheduler->pendingCount(), 0);
    // 6000 and 60000 ms together, which proves the clock did run on and the quiet minute was not
    // just a scheduler standing still.
    QCOMPARE(m_fixture->scheduler->elapsed(), qint64(66000));
}

void TestOnboarding::indicatorFollowsTheCurrentPage()
{
    OnboardingScreen* screen = showScreen();
    QVERIFY(screen);
    onboarding::PageIndicator* dots = screen->indicator();
    QCOMPARE(dots->count(), 6);
    m_fixture->scheduler->advance(12000);
    QCOMPARE(screen->currentPage(), 2);

    for (int i = 0; i < dots->count(); ++i) {
        const QRectF dot = dots->dotRect(i);
        QCOMPARE(dot.height(), 10.0);
        // The current dot is stretched to 38 while the others stay round, so dotRect() depends on
        // the current page and must be asked again after a turn.
        QCOMPARE(dot.width(), i == 2 ? 38.0 : 10.0);
        QCOMPARE(dots->dotColour(i), i == 2 ? QColor(Qt::white) : QColor(0x9E, 0x9E, 0x9E));
    }
    // Right to left: the first dot at the right, 6 apart.
    QVERIFY(dots->dotRect(0).left() > dots->dotRect(1).right());
    // QRectF::right() is left plus width, so this difference is the true gap. With QRect it would
    // be off by one.
    QCOMPARE(dots->dotRect(0).left() - dots->dotRect(1).right(), 6.0);
}

void TestOnboarding::indicatorAndSkipButtonSitOnTheirLines_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << QSize(1280, 800);
    QTest::newRow("narrow") << QSize(420, 760);
    QTest::newRow("low") << QSize(900, 420);
}

void TestOnboarding::indicatorAndSkipButtonSitOnTheirLines()
{
    QFETCH(QSize, size);
    OnboardingScreen* screen = showScreen(size);
    QVERIFY(screen);
    const QRect indicator = screen->indicator()->geometry();
    // Converted to QRectF because QRect::center() rounds to whole pixels. One pixel of slack
    // remains for the geometry itself, which is whole numbers.
    QVERIFY(std::abs(QRectF(indicator).center().x() - size.width() / 2.0) <= 1);
    // At a height of 800 the indicator's centre lies at 680, at 420 it lies at 357.
    QVERIFY(std::abs(QRectF(indicator).center().y() - size.height() * 0.85) <= 1);

    const QRect skip = screen->skipButton()->geometry();
    // Six pixels free on either side, so a window 1280 wide gives a button of 1268.
    QCOMPARE(skip.left(), 6);
    QCOMPARE(skip.width(), size.width() - 12);
    // A low window keeps the button whole above its bottom edge.
    const qreal line = std::min(size.height() * 0.965, size.height() - skip.height() / 2.0);
    // At a height of 420 the usual line is 405.3, which leaves 14.7 below it. A button taller than
    // 29.4 would be cut off there, so its line moves up to half its height above the edge.
    QVERIFY(std::abs(QRectF(skip).center().y() - line) <= 1);
    // QRect::bottom() is the last row inside the rectangle, so a button flush with the window's
    // edge still passes.
    QVERIFY(skip.bottom() < size.height());

    // The page's column: icon, title and text in order, centred.
    auto* view = qobject_cast<onboarding::PageView*>(screen->pager()->pageAt(0));
    QVERIFY(view);
    QCOMPARE(view->entrance(), 1.0);
    QCOMPARE(view->iconRect().size(), QSizeF(130, 130));
    QCOMPARE(view->titleRect().top() - view->iconRect().bottom(), 50.0);
    QCOMPARE(view->textRect().top() - view->titleRect().bottom(), 10.0);
    QVERIFY(std::abs(view->iconRect().center().x() - size.width() / 2.0) <= 1);
    // Matters most for the low window, where the whole column has to fit above an indicator
    // centred at 357.
    QVERIFY(view->textRect().bottom() < indicator.top());
}

void TestOnboarding::skipStoresPageViewAndShowsTheRootApp_data()
{
    // The row's dot is tapped before skipping, to show that the button works the same from the
    // first, a middle and the last page.
    QTest::addColumn<int>("dot");  // the page shown when skipping
    QTest::newRow("first page") << 0;
    QTest::newRow("fourth page") << 3;
    QTest::newRow("last page") << 5;
}

void TestOnboarding::skipStoresPageViewAndShowsTheRootApp()
{
    QFETCH(int, dot);
    ShellHooks hooks;
    // The router takes the page over and deletes it later; the guarded pointer turns null then,
    // which the last check waits for. It is declared before the router because the hook refers to
    // it.
    QPointer<OnboardingScreen> made;
    // Supplies the onboarding page driven by the fixture's scheduler and returns null for other
    // routes.
    hooks.routePage = [this, &made](RoutePage page, const RouteParams&) -> QWidget* {
        if (page != RoutePage::Onboarding)
            return nullptr;
        made = new OnboardingScreen(m_fixture->scheduler.get());
        return made.data();
    };
    AppRouter router(m_fixture->makeContext(std::move(hooks)), QStringLiteral("/onboarding"));
    router.resize(800, 600);
    router.show();
    QVERIFY(QTest::qWaitForWindowExposed(&router));
    // Brings the opening transition to its end, so that topPage() and the click positions belong
    // to a page at rest.
    router.navigator()->finishTransition();
    QVERIFY(made);
    QCOMPARE(router.navigator()->topPage(), made.data());
    // Makes sure the value found after the skip was stored by the skip and was not there from the
    // start.
    QVERIFY(!services().preferences().contains(onboarding_test::kPageView));

    onboarding::PageIndicator* dots = made->indicator();
    onboarding_test::clickAt(dots, dots->dotRect(dot).center());
    QCOMPARE(made->currentPage(), dot);

    QSignalSpy skipped(made.data(), &OnboardingScreen::skipped);
    QPushButton* skip = made->skipButton();
    QTest::mouseClick(skip->window()->windowHandle(), Qt::LeftButton, {},
                      skip->mapTo(skip->window(), skip->rect().center()));
    QCOMPARE(skipped.size(), 1);
    QCOMPARE(services().preferences().value(onboarding_test::kPageView), QVariant(true));
    // The address changes during the click itself; the transition to the new page is finished
    // afterwards.
    QCOMPARE(router.location(), QStringLiteral("/home"));
    router.navigator()->finishTransition();
    // A depth of one means the root app replaced the pages, so there is no way back to them.
    QCOMPARE(router.navigator()->depth(), 1);
    QVERIFY(qobject_cast<MyApp*>(router.navigator()->topPage()));
    // The pages go, and their timer with them.
    QTRY_VERIFY_WITH_TIMEOUT(!made, 10000);
}

void TestOnboarding::skipOutsideARouterStillStoresPageView()
{
    // Confirms the precondition: a router still current here would receive the skip and hide the
    // case being tested.
    QVERIFY(!AppRouter::current());
    OnboardingScreen* screen = showScreen();
    QVERIFY(screen);
    QSignalSpy skipped(screen, &OnboardingScreen::skipped);
    onboarding_test::clickAt(screen->skipButton(), screen->skipButton()->rect().center());
    QCOMPARE(skipped.size(), 1);
    // The fallback is false, so true can only come from a stored value.
    QVERIFY(services().preferences().flag(onboarding_test::kPageView, false));
    // Nothing to hand over to: the pages stay and keep turning.
    m_fixture->scheduler->advance(6000);
    QCOMPARE(screen->currentPage(), 1);
}

// The class with Q_OBJECT lives in this source file, so the generated moc file has to be included
// after it for the test to link.
VELMORA_TEST_MAIN(TestOnboarding)
#include "tst_onboarding.moc"
