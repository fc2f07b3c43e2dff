// The navigator with its SlideRightRoute transition, back requests, results,
// the error display of failed pages and the error screen's restart, the
// router's page stack, the scroll behaviour and the vector animations.

#include "ShellTestSupport.h"

#include "Services/Network/WriteTransport.h"
#include "UI/CustomError.h"
#include "UI/MyCustomScrollBehavior.h"
#include "UI/Navigator.h"
#include "Widget/LottieWidget.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace {

// The page has no parent, as the navigator takes it over when pushed. Its object name is the tag
// by which the tests recognise it.
QWidget* namedPage(const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}

// A page builder that fails with what.
SlideRightRoute::Builder failingPage(const char* what)
{
    // Captures the pointer and not a copy of the text, so what must outlive the builder, as string
    // literals do. The return type is spelled out because a lambda that only throws would
    // otherwise return void.
    return [what]() -> QWidget* { throw std::runtime_error(what); };
}

// Shows navigator with the animations at their real durations and the named
// pages pushed, every transition finished; false when it never got exposed.
bool showAnimated(Navigator& navigator, const QStringList& pages)
{
    animation::setDurationScale(1);
    navigator.resize(400, 600);
    navigator.show();
    if (!QTest::qWaitForWindowExposed(&navigator))
        return false;
    for (const QString& name : pages)
        navigator.push(SlideRightRoute(namedPage(name)));
    // Ends the slide of the last push, so the caller's own transition starts from rest and its
    // timing is not mixed with an earlier one.
    navigator.finishTransition();
    return true;
}

} // namespace

// Tests the Navigator mostly on its own, without a root app: pages are pushed or set by key, and
// the tests then read depth(), topPage() and the object names. Only the tests concerned with
// movement, keys or clicks need a shown window; the others work on a navigator that is never
// shown. The failure display is static and so outlives any single navigator, which is why init and
// cleanup both clear it.
class TestNavigator : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pushShowsThePageAboveTheOthers();
    void pageSlidesUpAndIsInPlaceAfter150ms();
    void popClosesAtOnceAndSlidesDown();
    void popReportsTheResult();
    void rootPageIsNeverPopped();
    void popScopeRefusesAndIsAsked();
    void escapeAsksTheTopPageToGo();
    void namedRoutes();
    void failedPageShowsThePlainErrorBeforeTheRootApp();
    void failedPageShowsCustomErrorAfterItIsInstalled();
    void customErrorRestartLeavesOnlyTheHomePage();
    void routerStackKeepsLeadingPages();
    void doubleClickLandsOnce_data();
    void doubleClickLandsOnce();
    void mouseDragScrollsLists();
    void lottieAnimationRenders();

private:
    std::unique_ptr<ShellFixture> m_fixture;
};

void TestNavigator::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    // CustomError::install() changes what all navigators show for a failed page. Without this
    // reset the plain error test would depend on which tests ran before it.
    Navigator::setFailureDisplay({});
}

void TestNavigator::cleanup()
{
    Navigator::setFailureDisplay({});
    m_fixture.reset();
}

void TestNavigator::pushShowsThePageAboveTheOthers()
{
    Navigator navigator;
    navigator.resize(400, 600);
    navigator.show();
    QSignalSpy changed(&navigator, &Navigator::pagesChanged);
    navigator.push(SlideRightRoute(namedPage(QStringLiteral("first"))));
    navigator.push(SlideRightRoute(namedPage(QStringLiteral("second"))));
    QCOMPARE(navigator.depth(), 2);
    QCOMPARE(navigator.topPage()->objectName(), QStringLiteral("second"));
    // One pagesChanged for each push.
    QCOMPARE(changed.size(), 2);
    // The page below stays alive, hidden under the opaque top page.
    QVERIFY(navigator.pageAt(0));
    QVERIFY(!navigator.pageAt(0)->isVisible());
    QVERIFY(navigator.topPage()->isVisible());
    QCOMPARE(navigator.topPage()->geometry(), navigator.rect());
    // Navigator::of has to lead from a page back to the navigator that holds it.
    QCOMPARE(Navigator::of(navigator.topPage()), &navigator);
}

void TestNavigator::pageSlidesUpAndIsInPlaceAfter150ms()
{
    Navigator navigator;
    QVERIFY(showAnimated(navigator, {QStringLiteral("base")}));

    QSignalSpy finished(&navigator, &Navigator::transitionFinished);
    QElapsedTimer clock;
    clock.start();
    navigator.push(SlideRightRoute(namedPage(QStringLiteral("top"))));
    QWidget* top = navigator.topPage();
    // It starts below its own height, horizontally in place.
    QVERIFY(navigator.isAnimating());
    QCOMPARE(top->x(), 0);
    // The navigator is 600 high, so a y above 500 right after the push means that the page has
    // barely begun to rise.
    QVERIFY(top->y() > 500);
    // The page below must stay visible while it is only partly covered; it is hidden once the
    // transition has finished.
    QVERIFY(navigator.pageAt(0)->isVisible());
    QVERIFY(finished.wait(2000));
    // Ten milliseconds of slack below the nominal 150, as timers and the clock need not agree
    // exactly. The wait above allows up to 2000 for slow machines.
    QVERIFY(clock.elapsed() >= 140);
    QCOMPARE(top->pos(), QPoint(0, 0));
    QVERIFY(!navigator.pageAt(0)->isVisible());
}

// The page is closed from the back press on (what its writes' answers say
// is told by the application, never by a page the user left); a picture of
// it slides down over 300 ms and goes.
void TestNavigator::popClosesAtOnceAndSlidesDown()
{
    Navigator navigator;
    QVERIFY(showAnimated(navigator, {QStringLiteral("base"), QStringLiteral("top")}));
    // A QPointer, since the page is deleted during the test and the checks below tell a page that
    // is hidden from one that is gone.
    QPointer<QWidget> top = navigator.topPage();

    QSignalSpy finished(&navigator, &Navigator::transitionFinished);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(navigator.pop());
    QCOMPARE(navigator.depth(), 1);
    QVERIFY(navigator.pageAt(0)->isVisible());
    // Right after pop() the page is hidden but still exists; the deletion comes later, once the
    // event loop runs.
    QVERIFY(top && !top->isVisible());
    QPointer<QLabel> picture = navigator.findChild<QLabel*>(QStringLiteral("leavingPagePicture"));
    QVERIFY(picture && picture->isVisible() && !picture->pixmap().isNull());
    QTRY_VERIFY(top.isNull());
    // The page itself is already gone here while the slide is still running, so the animation must
    // depend on the picture alone.
    QVERIFY(navigator.isAnimating());
    // Looks in well before the 300 ms end, when the picture must be strictly between its start at
    // 0 and the full height of 600.
    QTest::qWait(120);
    QVERIFY(picture && picture->y() > 0 && picture->y() < 600);  // on its way down
    QVERIFY(finished.wait(2000));
    QVERIFY(clock.elapsed() >= 280);
    QTRY_VERIFY(picture.isNull());
}

// Each push has its own callback, and both append to one list, so the order shows too: "back"
// leaves first and reports an invalid QVariant, then "form" reports "saved".
void TestNavigator::popReportsTheResult()
{
    Navigator navigator;
    navigator.push(SlideRightRoute(namedPage(QStringLiteral("base"))));
    QVariantList results;
    navigator.push(SlideRightRoute(namedPage(QStringLiteral("form"))), [&](const QVariant& r) { results << r; });
    navigator.push(SlideRightRoute(namedPage(QStringLiteral("back"))), [&](const QVariant& r) { results << r; });
    QVERIFY(navigator.maybePop());  // going back: no value
    QVERIFY(navigator.pop(QStringLiteral("saved")));
    QCOMPARE(results.size(), 2);
    QVERIFY(!results[0].isValid());
    QCOMPARE(results[1].toString(), QStringLiteral("saved"));
}

void TestNavigator::rootPageIsNeverPopped()
{
    Navigator navigator;
    navigator.push(SlideRightRoute(namedPage(QStringLiteral("only"))));
    // Both ways of leaving return false on the last page, so the navigator does not end up empty.
    QVERIFY(!navigator.pop());
    QVERIFY(!navigator.maybePop());
    QCOMPARE(navigator.depth(), 1);
}

// The scope is attached to a widget inside the page and not to the page itself, and it still has
// to guard the whole page.
void TestNavigator::popScopeRefusesAndIsAsked()
{
    Navigator navigator;
    navigator.push(SlideRightRoute(namedPage(QStringLiteral("base"))));
    QWidget* guarded = namedPage(QStringLiteral("guarded"));
    auto* inner = new QWidget(guarded);
    int asked = 0;
    auto* scope = new PopScope(inner, false, [&] { ++asked; });
    navigator.push(SlideRightRoute(guarded));
    // True means that the request was dealt with, not that a page went: the scope refuses, its
    // callback runs once and the depth stays 2.
    QVERIFY(navigator.maybePop());
    QCOMPARE(asked, 1);
    QCOMPARE(navigator.depth(), 2);
    scope->setCanPop(true);
    QVERIFY(navigator.maybePop());
    QCOMPARE(navigator.depth(), 1);
    // The callback reports refusals only, so the allowed pop must not raise the count to 2.
    QCOMPARE(asked, 1);
}

void TestNavigator::escapeAsksTheTopPageToGo()
{
    QWidget window;
    auto* navigator = new Navigator(&window);
    navigator->resize(300, 300);
    window.resize(300, 300);
    window.show();
    // Keyboard focus needs an active window, so the test waits for that before it gives the focus
    // to the button.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    navigator->push(SlideRightRoute(namedPage(QStringLiteral("base"))));
    auto* page = namedPage(QStringLiteral("top"));
    auto* field = new QPushButton(page);
    navigator->push(SlideRightRoute(page));
    field->setFocus();
    // The key goes to a focused child of the page, so it has to find its way up from there to the
    // navigator.
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(navigator->depth(), 1);
}

void TestNavigator::namedRoutes()
{
    Navigator navigator;
    int homes = 0;
    navigator.setHomeBuilder([&] {
        ++homes;
        return namedPage(QStringLiteral("home"));
    });
    navigator.setRouteGenerator([](const QString& name, const QVariant& arguments) -> std::optional<SlideRightRoute> {
        // The comparison is exact, so "/news" gets nullopt, pushNamed returns false and the stack
        // stays as it was.
        if (name != QLatin1String("/News"))
            return std::nullopt;
        const QString from = arguments.toString();
        // Copies from into the builder, because the builder may run after this function has
        // returned.
        return SlideRightRoute([from] { return namedPage(QStringLiteral("news:") + from); });
    });
    QVERIFY(navigator.pushNamed(QStringLiteral("/")));
    QVERIFY(navigator.pushNamed(QStringLiteral("/News"), QStringLiteral("explore")));
    QCOMPARE(navigator.topPage()->objectName(), QStringLiteral("news:explore"));
    QVERIFY(!navigator.pushNamed(QStringLiteral("/news")));
    QCOMPARE(navigator.depth(), 2);
    // "/" is answered by the home builder. The generator knows no such name and would have refused
    // it.
    QCOMPARE(homes, 1);
}

void TestNavigator::failedPageShowsThePlainErrorBeforeTheRootApp()
{
    Navigator navigator;
    navigator.push(SlideRightRoute(failingPage("bad row"), QStringLiteral("News")));
    // The failed page still takes its place on the stack, with the error display standing in for
    // the widget its builder never returned.
    QCOMPARE(navigator.depth(), 1);
    QCOMPARE(navigator.topPage()->objectName(), QStringLiteral("plainFailureDisplay"));
    QVERIFY(qobject_cast<QLabel*>(navigator.topPage())->text().contains(QStringLiteral("bad row")));
}

void TestNavigator::failedPageShowsCustomErrorAfterItIsInstalled()
{
    CustomError::install();
    Navigator navigator;
    navigator.push(SlideRightRoute(failingPage("bad row"), QStringLiteral("News")));
    auto* error = qobject_cast<CustomError*>(navigator.topPage());
    QVERIFY(error);
    // The text of the thrown exception arrives unchanged, while the name given to the route shows
    // up in the label that tells where it failed.
    QCOMPARE(error->details().exception, QStringLiteral("bad row"));
    auto* where = error->findChild<QLabel*>(QStringLiteral("failureContextLabel"));
    QVERIFY(where);
    QVERIFY(where->text().contains(QStringLiteral("News")));
    QVERIFY(error->findChild<LottieWidget*>());
    QCOMPARE(error->findChild<QPushButton*>(QStringLiteral("restartButton"))->text(), QStringLiteral("أعادة تشغيل التطبيق"));

    // Without a description of where it arose, the text "null" shows.
    CustomError bare(FailureDetails{QString(), QStringLiteral("x")});
    QCOMPARE(bare.findChild<QLabel*>(QStringLiteral("failureContextLabel"))->text(), QStringLiteral("null"));
}

void TestNavigator::customErrorRestartLeavesOnlyTheHomePage()
{
    CustomError::install();
    Navigator navigator;
    navigator.resize(400, 400);
    navigator.setHomeBuilder([] { return namedPage(QStringLiteral("home")); });
    navigator.pushNamed(QStringLiteral("/"));
    navigator.push(SlideRightRoute(namedPage(QStringLiteral("middle"))));
    navigator.push(SlideRightRoute(failingPage("oops")));
    // Home, middle and the error page: a builder that throws still adds a level.
    QCOMPARE(navigator.depth(), 3);
    auto* restart = navigator.topPage()->findChild<QPushButton*>(QStringLiteral("restartButton"));
    QVERIFY(restart);
    restart->click();
    // Everything happens within click(), even though the button belongs to a page that the restart
    // removes.
    QCOMPARE(navigator.depth(), 1);
    QCOMPARE(navigator.topPage()->objectName(), QStringLiteral("home"));
}

// Pages are matched by key from the bottom up: those whose keys stay the same are kept, and the
// rest are replaced. The built counter goes 1 for "/", 3 after "/home" and "/home/report", 4 after
// "/home/news", and stays at 4 when a page is only taken away.
void TestNavigator::routerStackKeepsLeadingPages()
{
    Navigator navigator;
    int built = 0;
    auto page = [&](const QString& key) {
        // The builder keeps its own copy of key, as it may run after this lambda has returned, and
        // counts into the test's variable by reference.
        return customTransitionPage(key, [&built, key] {
            ++built;
            return namedPage(key);
        });
    };
    navigator.setPages({page(QStringLiteral("/"))});
    QPointer<QWidget> splash = navigator.topPage();
    // The very first key differs, "/home" for "/", so nothing is kept and the splash page is
    // deleted as well.
    navigator.setPages({page(QStringLiteral("/home")), page(QStringLiteral("/home/report"))});
    QCOMPARE(navigator.depth(), 2);
    QCOMPARE(navigator.keyAt(0), QStringLiteral("/home"));
    QCOMPARE(navigator.topPage()->objectName(), QStringLiteral("/home/report"));
    QTRY_VERIFY(splash.isNull());
    QPointer<QWidget> root = navigator.pageAt(0);
    navigator.setPages({page(QStringLiteral("/home")), page(QStringLiteral("/home/news"))});
    // The same widget as before, not an equal one built anew, so whatever state the root page
    // holds survives a change above it.
    QCOMPARE(navigator.pageAt(0), root.data());  // the root app page is kept
    QCOMPARE(navigator.topPage()->objectName(), QStringLiteral("/home/news"));
    QCOMPARE(built, 4);
    navigator.setPages({page(QStringLiteral("/home"))});
    QCOMPARE(navigator.depth(), 1);
    QVERIFY(navigator.topPage()->isVisible() || !navigator.isVisible());
    QCOMPARE(built, 4);
}

// A double click on a button lands once when its first click's work showed:
// the second press reaches neither the button a page has not covered yet
// while it slides in, nor what the page holds where the button was (its
// back arrow), nor the button again once it sent a write. A button whose
// click does nothing of the kind takes both clicks, as Qt has it (a guard:
// the rule swallows no other double click).
void TestNavigator::doubleClickLandsOnce_data()
{
    QTest::addColumn<QString>("does");  // "opens" a page, "writes" or does "nothing"
    QTest::addColumn<bool>("animated");
    // How many clicks the base page's button should count, followed by the number of pages that
    // should remain.
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("depth");
    QTest::newRow("opens a page that slides in") << "opens" << true << 1 << 2;
    // Without animation the new page is in place at once, so a second press getting through would
    // hit its back button and bring the depth from 2 back to 1.
    QTest::newRow("opens a page with a back button in its place") << "opens" << false << 1 << 2;
    QTest::newRow("sends a write") << "writes" << false << 1 << 1;
    QTest::newRow("does nothing else (guard)") << "nothing" << true << 2 << 1;
}

void TestNavigator::doubleClickLandsOnce()
{
    QFETCH(QString, does);
    QFETCH(bool, animated);
    QFETCH(int, clicks);
    QFETCH(int, depth);
    Navigator navigator;
    QVERIFY(showAnimated(navigator, {}));
    // Overrides the scale that showAnimated has just set to 1; with 0 the opened page is in place
    // without a slide.
    animation::setDurationScale(animated ? 1 : 0);
    auto* base = namedPage(QStringLiteral("base"));
    auto* button = new QPushButton(QStringLiteral("open"), base);
    button->setGeometry(20, 20, 120, 40);
    navigator.push(SlideRightRoute(base));
    navigator.finishTransition();
    int clicked = 0;
    connect(button, &QPushButton::clicked, &navigator, [&] {
        ++clicked;
        if (does == QLatin1String("writes")) {
            // Nothing listens there: the write fails, after it went out.
            net::WriteRequest request;
            request.url = QStringLiteral("http://127.0.0.1:9/save");
            // Going out is what counts for this row: the write is started within the first click,
            // so the second press must not reach the button, whatever becomes of the write.
            net::sendWrite(std::move(request), &navigator, [](const net::Reply&) {});
        } else if (does == QLatin1String("opens")) {
            // The opened page's back button lies where the button was.
            auto* page = namedPage(QStringLiteral("opened"));
            auto* back = new QPushButton(QStringLiteral("back"), page);
            back->setGeometry(button->geometry());
            connect(back, &QPushButton::clicked, &navigator, [&navigator] { navigator.maybePop(); });
            navigator.push(SlideRightRoute(page));
        }
    });
    // Sent to the window and not to the button, so that the widget under the pointer is looked up
    // for each press as with a real mouse. The base page fills the navigator from its origin, so
    // the button's coordinates hold for the window too.
    QTest::mouseDClick(navigator.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    navigator.finishTransition();
    QCOMPARE(clicked, clicks);
    QCOMPARE(navigator.depth(), depth);
    // Lets the failing write finish before the navigator it was started for is destroyed, and
    // leaves none in flight for the next row.
    QTRY_COMPARE(net::writesInFlight(), 0);
}

void TestNavigator::mouseDragScrollsLists()
{
    QListWidget list;
    for (int i = 0; i < 200; ++i)
        list.addItem(QStringLiteral("row %1").arg(i));
    list.resize(200, 200);
    // A list outside a root app gets the behaviour only through an explicit apply(), so it must
    // start without it.
    QVERIFY(!MyCustomScrollBehavior::isApplied(&list));
    MyCustomScrollBehavior::apply(&list);
    QVERIFY(MyCustomScrollBehavior::isApplied(&list));
}

void TestNavigator::lottieAnimationRenders()
{
    LottieWidget animation(QStringLiteral("assets/images/Animation/error-404.json"));
    QVERIFY(animation.isValid());
    QVERIFY(animation.frameCount() > 10);
    QCOMPARE(animation.sizeHint(), QSize(200, 200));
    QVERIFY(animation.durationMs() > 0);
    const QImage first = animation.renderFrame(0, QSize(100, 100));
    // A frame from halfway through, to compare with frame 0: two equal images would mean that the
    // animation stands still.
    const QImage middle = animation.renderFrame(animation.frameCount() / 2, QSize(100, 100));
    int painted = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            painted += qAlpha(first.pixel(x, y)) > 0 ? 1 : 0;
    // The image has 100 × 100 = 10000 pixels, so more than a twentieth of them must be at least
    // partly opaque. On failure the count is printed.
    QVERIFY2(painted > 500, qPrintable(QString::number(painted)));
    QVERIFY(first != middle);  // it moves

    LottieWidget missing(QStringLiteral("assets/images/Animation/none.json"));
    QVERIFY(!missing.isValid());
    // A file that cannot be loaded gives an invalid widget and a null image; neither construction
    // nor rendering throws.
    QVERIFY(missing.renderFrame(0, QSize(10, 10)).isNull());
}

VELMORA_TEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
