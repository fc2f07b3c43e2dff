// Lists that make their cards as they scroll show every row. Every
// registered screen, every page a builder pushes and every main page of the
// shell opens over answers of many ordinary rows; each list under it that
// makes its cards as it scrolls (LazyRows) and holds many rows opens with a
// screenful of cards and a little more, and scrolled to its end half a
// screen at a time it has made a card for every row, in the order of the
// rows, none over another; dragged to the end of its scroll bar at once, it
// shows its last row. Every source file that makes such a list must
// have been reached by one of the pages. A list of a few thousand rows
// taken to its end by its bar's handle, the End key or the wheel shows its
// last row, and every row the view passed has its card.

#include "BuilderPages.h"
#include "ReachedFiles.h"
#include "WalkFixture.h"

#include "LazyScroll.h"
#include "TestMain.h"
#include "Home/Event.h"
#include "Widget/LazyRows.h"
#include "Widget/PageKeys.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <numeric>

namespace lazyrows_test {

// The grown answers hold this many bytes of rows each: far more rows than a
// screen shows, few enough to scroll through quickly.
constexpr qsizetype kAnswerBytes = 40 * 1024;
// A list of fewer rows says nothing of making them as it scrolls.
constexpr int kManyRows = 80;
// At most what a list makes before it is scrolled (its first cards, the
// room under the view and the budget of a turn).
constexpr int kMadeAtOpen = 40;
// The widgets a list holds beside its cards (headings, states, its foot).
constexpr int kAroundCards = 20;
// How long a list dragged to its end may take to make every card up to it.
constexpr int kDragMs = 60000;

// Pages whose lists still make every row at once, and why: each is to be
// made as it scrolls (a page fixed passes, and its line goes).
const QHash<QString, QString>& stillMadeAtOnce()
{
    static const QHash<QString, QString> pages{
    };
    return pages;
}

// The scroll area the cards of rows scroll in: the nearest one above them
// that scrolls the way the cards follow each other.
QScrollArea* areaOf(const LazyRows* rows)
{
    const QList<QWidget*> cards = rows->cards();
    if (cards.isEmpty())
        return nullptr;
    for (QWidget* at = cards.constFirst()->parentWidget(); at; at = at->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(at))
            return area;
    }
    return nullptr;
}

// Whether the cards follow each other across rather than down.
bool across(const LazyRows* rows)
{
    const QList<QWidget*> cards = rows->cards();
    return cards.size() > 1 && cards.at(1)->y() == cards.at(0)->y() && cards.at(1)->x() != cards.at(0)->x();
}

// How a hand takes a list to its end.
enum class ToTheEnd { Handle, EndKey, Wheel };

// The height of the card of a row.
using Height = std::function<int(int row)>;

// Cards of uneven heights.
int unevenHeight(int row)
{
    return 24 + row % 4 * 16;
}

// A page of a heading with a button, a list of count rows whose cards are
// of the heights height gives, and a foot; the cards in a column of their
// own nested in the page, or in the page's column after the heading.
struct ListPage {
    QWidget window;
    QScrollArea* area = nullptr;
    QPushButton* button = nullptr;
    LazyRows* rows = nullptr;
    Height height;
    QWidget* holder = nullptr;

    ListPage(int count, bool nested, Height heightOf = unevenHeight)
        : height(std::move(heightOf))
    {
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        area = new QScrollArea(&window);
        area->setWidgetResizable(true);
        outer->addWidget(area);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        button = new QPushButton(QStringLiteral("عرض الكل"), content);
        column->addWidget(new QLabel(QStringLiteral("الدفعات"), content));
        column->addWidget(button);
        QBoxLayout* cards = column;
        holder = content;
        if (nested) {
            holder = new QWidget(content);
            cards = new QVBoxLayout(holder);
            cards->setContentsMargins(0, 0, 0, 0);
            cards->setSpacing(10);
            column->addWidget(holder);
        }
        column->addWidget(new QLabel(QStringLiteral("لا مزيد"), content));
        column->addStretch(1);
        area->setWidget(content);
        rows = new LazyRows(area, cards, nested ? 0 : 2, &window);
        rows->reset(count, make());
        window.resize(480, 720);
        window.show();
    }

    LazyRows::Make make() const
    {
        return [this](int index) -> QWidget* {
            auto* card = new QLabel(QString::number(index), holder);
            card->setFrameShape(QFrame::Box);
            card->setFixedHeight(height(index));
            return card;
        };
    }
};

// The card made for row, or null.
QWidget* cardOf(const LazyRows* rows, int row)
{
    for (QWidget* card : rows->cards()) {
        if (card->property("listRow").toInt() == row)
            return card;
    }
    return nullptr;
}

bool onScreen(const QScrollArea* area, const QWidget* card)
{
    return card && card->isVisible()
        && area->viewport()->rect().intersects(QRect(card->mapTo(area->viewport(), QPoint(0, 0)), card->size()));
}

// One notch of the wheel down over the middle of area's view.
void wheelDown(QScrollArea* area)
{
    QWidget* viewport = area->viewport();
    const QPointF at = QRectF(viewport->rect()).center();
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -QWheelEvent::DefaultDeltasPerStep),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

} // namespace lazyrows_test

Q_DECLARE_METATYPE(lazyrows_test::ToTheEnd)

class TestLazyRows : public walk::WalkFixture {
    Q_OBJECT

    reachedfiles::Reached m_reached;
    int m_listsChecked = 0;

    // Checks every list of many rows under root that makes its cards as it
    // scrolls, once root has settled; notes where each was.
    void checkLists(QWidget* root)
    {
        QVERIFY(root);
        waitSettled(root);
        // No list shown makes a widget for every one of many rows at once.
        qsizetype mostMade = 0;
        QString most;
        for (const QScrollArea* area : root->findChildren<QScrollArea*>()) {
            if (!area->isVisible() || !area->widget())
                continue;
            // The cards may sit in a column nested in the scrolled widget
            // (a centred column, a section): every widget shown under it counts.
            QList<QWidget*> holders = area->widget()->findChildren<QWidget*>();
            holders.prepend(area->widget());
            for (const QWidget* holder : std::as_const(holders)) {
                if (!holder->isVisible())
                    continue;
                const qsizetype made = holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();
                if (made > mostMade) {
                    mostMade = made;
                    most = area->objectName() + QLatin1Char('/') + holder->objectName();
                }
            }
        }
        const QString known = lazyrows_test::stillMadeAtOnce().value(QString::fromLatin1(QTest::currentDataTag()));
        if (!known.isEmpty())
            QEXPECT_FAIL("", qPrintable(known), Continue);
        QVERIFY2(mostMade <= lazyrows_test::kMadeAtOpen + lazyrows_test::kAroundCards,
                 qPrintable(QStringLiteral("%1 holds %2 widgets at once").arg(most).arg(mostMade)));
        for (LazyRows* rows : root->findChildren<LazyRows*>()) {
            m_reached.note(rows);
            if (rows->count() < lazyrows_test::kManyRows)
                continue;
            const qsizetype madeAtOpen = rows->cards().size();
            QVERIFY2(madeAtOpen > 0 && madeAtOpen <= lazyrows_test::kMadeAtOpen,
                     qPrintable(QStringLiteral("%1 cards made at once for %2 rows").arg(madeAtOpen).arg(rows->count())));
            QScrollArea* area = lazyrows_test::areaOf(rows);
            QVERIFY(area);
            // A list under the page pushed over it (its opener's) is checked
            // on its own page.
            if (!area->isVisible())
                continue;
            ++m_listsChecked;
            const bool sideways = lazyrows_test::across(rows);
            QScrollBar* bar = sideways ? area->horizontalScrollBar() : area->verticalScrollBar();
            // Its bar stands for every row: dragged to its end at once, the
            // list shows its last row (a paged list's next page, read as it
            // nears its end, comes under it).
            const int last = rows->count() - 1;
            bar->setSliderDown(true);
            bar->setSliderPosition(bar->maximum());
            bar->setSliderDown(false);
            const bool lastShown = QTest::qWaitFor(
                [rows, area, last] { return lazyrows_test::onScreen(area, lazyrows_test::cardOf(rows, last)); },
                lazyrows_test::kDragMs);
            QVERIFY2(lastShown, qPrintable(QStringLiteral("the last of %1 rows not on screen").arg(last + 1)));
            // Back at the start, the list is scrolled through.
            bar->setValue(bar->minimum());
            const int step = std::max(1, (sideways ? area->viewport()->width() : area->viewport()->height()) / 2);
            // Each half screen's cards made before the next, as a reader's
            // eye waits for them.
            for (int turn = 0; turn < 20000 && rows->cards().size() < rows->count(); ++turn) {
                QVERIFY(QTest::qWaitFor([rows] { return rows->isSettled(); }, lazyrows_test::kDragMs));
                bar->setValue(bar->value() + step);
            }
            // The last cards made laid out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QTest::qWait(20);
            const QList<QWidget*> cards = rows->cards();
            QCOMPARE(cards.size(), qsizetype(rows->count()));
            for (int i = 0; i < cards.size(); ++i) {
                QCOMPARE(cards.at(i)->property("listRow").toInt(), i);
                if (i == 0)
                    continue;
                // Each card after the one before it, never over it.
                const QRect before = cards.at(i - 1)->geometry();
                const QRect now = cards.at(i)->geometry();
                if (sideways)
                    QVERIFY2(!now.intersects(before), qPrintable(QString::number(i)));
                else
                    QVERIFY2(now.top() >= before.bottom(), qPrintable(QString::number(i)));
            }
        }
    }

    // Starts role's world over answers of many rows, opens a page made by
    // make (the lists are under the window), then checks its lists. A page
    // whose opener finds nothing to open over such answers (a template
    // list of grown rows has no template to edit) opens over the sample.
    void openAndCheck(const QString& role, const std::function<QWidget*()>& make)
    {
        REQUIRE_STARTED(start({.role = role}), "the local school server");
        m_world->server().setLargeAnswers(lazyrows_test::kAnswerBytes, SampleData::Growth::ManyRows);
        QWidget* page = make();
        if (!page) {
            qWarning("not opened over answers of many rows; opened over the sample");
            REQUIRE_STARTED(start({.role = role}), "the local school server");
            m_world->server().setLargeAnswers(0, SampleData::Growth::ManyRows);
            page = make();
        }
        QVERIFY(page);
        // A page made alone is shown; one a builder opened is shown already.
        if (page->window() == page)
            m_world->show(page);
        checkLists(page->window());
    }

private slots:
    void toTheEnd_data()
    {
        QTest::addColumn<lazyrows_test::ToTheEnd>("how");
        QTest::addColumn<bool>("nested");
        using lazyrows_test::ToTheEnd;
        for (const bool nested : {true, false}) {
            const char* where = nested ? "own column" : "page's column";
            QTest::addRow("handle dragged, %s", where) << ToTheEnd::Handle << nested;
            QTest::addRow("End key on a button, %s", where) << ToTheEnd::EndKey << nested;
            QTest::addRow("wheel, %s", where) << ToTheEnd::Wheel << nested;
        }
    }

    // A list of 2,000 rows taken to its end at once (the handle, End) shows
    // its last row at the end of the view; wheeled to its end, a notch at a
    // time as the cards come, it has made a card for every row.
    void toTheEnd()
    {
        QFETCH(lazyrows_test::ToTheEnd, how);
        QFETCH(bool, nested);
        constexpr int kRows = 2000;
        pagekeys::install();
        lazyrows_test::ListPage page(kRows, nested);
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        LazyRows* rows = page.rows;
        QScrollArea* area = page.area;
        QScrollBar* bar = area->verticalScrollBar();
        QTRY_VERIFY(!rows->cards().isEmpty() && bar->maximum() > 0 && rows->isSettled());
        QVERIFY(rows->cards().size() < kRows / 10);
        switch (how) {
        case lazyrows_test::ToTheEnd::Handle:
            lazyscroll::dragToEnd(bar);
            break;
        case lazyrows_test::ToTheEnd::EndKey:
            page.button->setFocus();
            QTest::keyClick(page.button, Qt::Key_End);
            break;
        case lazyrows_test::ToTheEnd::Wheel:
            // A notch at a time, each as the cards where the view came are made.
            for (int notch = 0; notch < 100000 && bar->value() < bar->maximum(); ++notch) {
                QVERIFY(QTest::qWaitFor([rows] { return rows->isSettled(); }, lazyrows_test::kDragMs));
                lazyrows_test::wheelDown(area);
            }
            break;
        }
        const auto lastShown = [rows, area, bar] {
            return bar->value() == bar->maximum() && lazyrows_test::onScreen(area, lazyrows_test::cardOf(rows, kRows - 1));
        };
        QTRY_VERIFY_WITH_TIMEOUT(lastShown(), lazyrows_test::kDragMs);
        if (how != lazyrows_test::ToTheEnd::Wheel)
            return;
        // Every row the view passed has its card, in the order of the rows.
        QTRY_COMPARE_WITH_TIMEOUT(rows->cards().size(), qsizetype(kRows), lazyrows_test::kDragMs);
        const QList<QWidget*> cards = rows->cards();
        for (int row = 0; row < kRows; ++row)
            QCOMPARE(cards.at(row)->property("listRow").toInt(), row);
    }

    void rowsComeAtTheEnd_data()
    {
        QTest::addColumn<int>("estimated");
        QTest::addColumn<int>("measured");
        QTest::addColumn<bool>("endShown");
        QTest::addColumn<bool>("readAgain");
        for (const bool readAgain : {false, true}) {
            const char* how = readAgain ? "the list read again" : "the rows added";
            for (const bool endShown : {false, true}) {
                const char* when = endShown ? "once the end shows" : "before the end is laid out";
                QTest::addRow("taller than estimated, %s %s", how, when) << 24 << 160 << endShown << readAgain;
                QTest::addRow("shorter than estimated, %s %s", how, when) << 160 << 24 << endShown << readAgain;
            }
        }
    }

    // A list dragged to its end whose next page comes (as a paged list reads
    // it when near its end) keeps showing the row that was last, its end at
    // the view's end, whether the cards there were laid out yet or not and
    // however their heights differ from those of the cards made before;
    // the rows that came follow it, made as the view comes to them.
    void rowsComeAtTheEnd()
    {
        QFETCH(int, estimated);
        QFETCH(int, measured);
        QFETCH(bool, endShown);
        QFETCH(bool, readAgain);
        constexpr int kRows = 400;
        constexpr int kMore = 200;
        // The first screenful of one height, the rest of another.
        lazyrows_test::ListPage page(kRows, true, [estimated, measured](int row) { return row < 40 ? estimated : measured; });
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        LazyRows* rows = page.rows;
        QScrollArea* area = page.area;
        QScrollBar* bar = area->verticalScrollBar();
        QTRY_VERIFY(!rows->cards().isEmpty() && bar->maximum() > 0 && rows->isSettled());
        lazyscroll::dragToEnd(bar);
        if (endShown) {
            QTRY_VERIFY_WITH_TIMEOUT(rows->isSettled() && bar->value() == bar->maximum()
                                         && lazyrows_test::onScreen(area, lazyrows_test::cardOf(rows, kRows - 1)),
                                     lazyrows_test::kDragMs);
        }
        if (readAgain) {
            // The rows read so far, and the next page after them.
            QList<int> before(kRows);
            std::iota(before.begin(), before.end(), 0);
            QList<int> after(kRows + kMore);
            std::iota(after.begin(), after.end(), 0);
            rows->update(before, after, page.make());
        } else {
            rows->grow(kRows + kMore);
        }
        QCOMPARE(rows->count(), kRows + kMore);
        const auto endKept = [&] {
            const QWidget* last = lazyrows_test::cardOf(rows, kRows - 1);
            return rows->isSettled() && lazyrows_test::onScreen(area, last)
                && last->mapTo(area->viewport(), QPoint(0, last->height())).y() == area->viewport()->height();
        };
        QTRY_VERIFY_WITH_TIMEOUT(endKept(), lazyrows_test::kDragMs);
        // Held there while the cards around it are laid out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTRY_VERIFY(rows->isSettled());
        QVERIFY(endKept());
        // The rows that came are under it: scrolled on, the view meets the next.
        bar->setValue(bar->value() + area->viewport()->height() / 2);
        QTRY_VERIFY_WITH_TIMEOUT(rows->isSettled() && lazyrows_test::onScreen(area, lazyrows_test::cardOf(rows, kRows)),
                                 lazyrows_test::kDragMs);
    }

    // A card whose wrapped text grows after the list was laid out takes the
    // height of its new text, and the card under it moves down with it; the
    // same at another width. (Guard: the column keeps each card's heights.)
    void cardFollowsItsText()
    {
        QWidget window;
        auto* outer = new QVBoxLayout(&window);
        auto* area = new QScrollArea(&window);
        area->setWidgetResizable(true);
        outer->addWidget(area);
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->addStretch(1);
        area->setWidget(holder);
        auto* rows = new LazyRows(area, column, 0, &window);
        QList<QLabel*> texts(200);
        rows->reset(200, [holder, &texts](int index) -> QWidget* {
            auto* card = new QWidget(holder);
            auto* text = new QLabel(QStringLiteral("سطر %1").arg(index), card);
            text->setWordWrap(true);
            (new QVBoxLayout(card))->addWidget(text);
            texts[index] = text;
            return card;
        });
        window.resize(480, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(rows->cards().size() > 3 && rows->isSettled());
        QWidget* first = lazyrows_test::cardOf(rows, 0);
        QWidget* second = lazyrows_test::cardOf(rows, 1);
        QVERIFY(first && second);
        QTRY_VERIFY(first->testAttribute(Qt::WA_Resized));
        const int lineHeight = first->height();
        texts[0]->setText(QStringList(40, QStringLiteral("كلمة طويلة نوعا ما")).join(QLatin1Char(' ')));
        const auto follows = [&] {
            return first->height() > 3 * lineHeight && second->y() > first->geometry().bottom();
        };
        QTRY_VERIFY(follows());
        const int tall = first->height();
        // Narrower: the text takes more lines.
        window.resize(300, 720);
        QTRY_VERIFY(first->height() > tall && follows());
    }

    void eventsToTheEnd_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<lazyrows_test::ToTheEnd>("how");
        using lazyrows_test::ToTheEnd;
        for (const bool grid : {false, true}) {
            const char* layout = grid ? "grid" : "column";
            QTest::addRow("%s, handle dragged", layout) << grid << ToTheEnd::Handle;
            QTest::addRow("%s, End key on a card", layout) << grid << ToTheEnd::EndKey;
        }
    }

    // The events page (as the router opens it) over a first page of 2,000
    // events and a short second one: taken to its end, it shows the last
    // event once the second page has come; Home on a card takes it back to
    // the first event.
    void eventsToTheEnd()
    {
        QFETCH(bool, grid);
        QFETCH(lazyrows_test::ToTheEnd, how);
        constexpr int kFirstPage = 2000;
        pagekeys::install();
        REQUIRE_STARTED(start({.role = QStringLiteral("student")}), "the local school server");
        SchoolServer& server = m_world->server();
        const Json& sample = server.data().value("events");
        // The server's second page: the sample's events past its first page.
        const qsizetype secondPage = qsizetype(sample.size()) - 20;
        QVERIFY(secondPage > 0 && secondPage < 20);
        Json events = Json::array();
        for (int i = 0; i < kFirstPage; ++i) {
            Json event = sample.at(0);
            event["id"] = std::to_string(50000 + i);
            events.push_back(event);
        }
        Fault first;
        first.status = 200;
        first.body = QByteArray::fromStdString(events.dump());
        first.times = -1;
        server.setFault(QStringLiteral("API/Events_show.php"), first);
        const int shown = kFirstPage + int(secondPage);

        QWidget* page = nullptr;
        for (const walk::Route& route : walk::routes()) {
            if (route.page == RoutePage::Event)
                page = makeShellPage(QStringLiteral("route:%1").arg(route.index));
        }
        QVERIFY(page);
        if (page->window() == page)
            m_world->show(page);
        waitSettled(page);
        auto* list = qobject_cast<Event*>(page);
        if (!list)
            list = page->findChild<Event*>();
        QVERIFY(list);
        if (grid)
            list->switchLayout();
        const int rowOfFirstPage = grid ? kFirstPage / 3 : kFirstPage;
        LazyRows* rows = list->findChild<LazyRows*>();
        QVERIFY(rows);
        QScrollArea* area = rows->area();
        QScrollBar* bar = area->verticalScrollBar();
        QTRY_VERIFY2_WITH_TIMEOUT(rows->count() >= rowOfFirstPage && bar->maximum() > 0 && rows->isSettled(),
                                  qPrintable(QStringLiteral("%1 rows, bar to %2, settled %3")
                                                 .arg(rows->count())
                                                 .arg(bar->maximum())
                                                 .arg(rows->isSettled())),
                                  lazyrows_test::kDragMs);
        QVERIFY2(rows->cards().size() < rows->count() / 10,
                 qPrintable(QStringLiteral("%1 cards for %2 rows").arg(rows->cards().size()).arg(rows->count())));
        // The pages after the first are the server's own.
        server.clearFaults();
        // A row of the list is an event in the column, a line of three in the grid.
        const auto rowOf = [grid](int event) { return grid ? event / 3 : event; };
        const auto toTheEnd = [&] {
            if (how == lazyrows_test::ToTheEnd::Handle) {
                lazyscroll::dragToEnd(bar);
            } else {
                QWidget* card = rows->cards().constFirst();
                for (QWidget* made : rows->cards()) {
                    if (lazyrows_test::onScreen(area, made))
                        card = made;
                }
                QTest::keyClick(card, Qt::Key_End);
            }
        };
        const auto lastShown = [&] {
            return rows->count() == rowOf(shown - 1) + 1 && bar->value() == bar->maximum()
                && lazyrows_test::onScreen(area, lazyrows_test::cardOf(rows, rowOf(shown - 1)));
        };
        // At its end the list reads its second page; taken there again, its
        // last event shows.
        toTheEnd();
        QTRY_VERIFY_WITH_TIMEOUT(rows->count() == rowOf(shown - 1) + 1, lazyrows_test::kDragMs);
        // Its room laid out under the view, as a hand sees the handle move up.
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() < bar->maximum(), lazyrows_test::kDragMs);
        toTheEnd();
        QTRY_VERIFY2_WITH_TIMEOUT(lastShown(),
                                  qPrintable(QStringLiteral("%1 rows, bar at %2 of %3, last made %4")
                                                 .arg(rows->count())
                                                 .arg(bar->value())
                                                 .arg(bar->maximum())
                                                 .arg(lazyrows_test::cardOf(rows, rowOf(shown - 1)) != nullptr)),
                                  lazyrows_test::kDragMs);
        QVERIFY(rows->cards().size() < rows->count() / 10);

        QWidget* card = lazyrows_test::cardOf(rows, rowOf(shown - 1));
        QTest::keyClick(card, Qt::Key_Home);
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() == 0 && lazyrows_test::onScreen(area, lazyrows_test::cardOf(rows, 0)),
                                 lazyrows_test::kDragMs);
    }

    void registeredScreens_data() { walk::addRows("screen", walk::registeredPages(true)); }

    void registeredScreens()
    {
        QFETCH(QString, role);
        QFETCH(QString, screen);
        openAndCheck(role, [this, screen] { return makeScreen(screen); });
    }

    void builderPages_data() { walk::addRows("page", walk::builderPages(true)); }

    void builderPages()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        // A page, or a sheet's panel, shown by its opener.
        openAndCheck(role, [this, page] { return builderpages::open(page, *m_world); });
    }

    // The shell's main pages, the pages of its app bar and the router's pages
    // whose lists no other page reaches.
    void shellPages_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("key");
        for (int index = 0; index < walk::mainPages(); ++index)
            QTest::addRow("main%d", index) << QStringLiteral("student") << QStringLiteral("main%1").arg(index);
        QTest::newRow("account") << QStringLiteral("student") << QStringLiteral("account");
        QTest::newRow("notifications") << QStringLiteral("student") << QStringLiteral("notifications");
        QTest::newRow("admin") << QStringLiteral("admin") << QStringLiteral("admin");
        // The router's events page: its list is reached by no main page.
        for (const walk::Route& route : walk::routes()) {
            if (route.page == RoutePage::Event)
                QTest::addRow("route %s", qPrintable(route.name))
                    << QStringLiteral("student") << QStringLiteral("route:%1").arg(route.index);
        }
    }

    void shellPages()
    {
        QFETCH(QString, role);
        QFETCH(QString, key);
        openAndCheck(role, [this, key] { return makeShellPage(key); });
    }

    // Every file that makes its cards as they scroll was reached above, and
    // some list was long enough to be scrolled through.
    void everyListReached()
    {
        QVERIFY(m_listsChecked > 0);
        QStringList stale;
        // The plan pages' shared parts name none of the pages that use them.
        const QHash<QString, QString> leftOut{
            {QStringLiteral("Admin/Ridedidi/PlanListParts.cpp"),
             QStringLiteral("the plan lists' parts, reached through the plan home, dashboard and print pages")}};
        const QStringList missing =
            reachedfiles::unreached(QRegularExpression(QStringLiteral(R"(new LazyRows\()")), m_reached, leftOut, &stale);
        QVERIFY2(stale.isEmpty(), qPrintable(stale.join(QStringLiteral(", "))));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("lists no page reached: ") + missing.join(QStringLiteral(", "))));
    }
};

VELMORA_TEST_MAIN(TestLazyRows)
#include "tst_lazyrows.moc"
