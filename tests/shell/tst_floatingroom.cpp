// The last row of every scrolled list a round floating button lies over
// scrolls clear of it in a window 500 pixels wide. The places are found
// from the code: every source that makes a floating button (the list
// pages' add buttons, the shell's docked contact button, the circular
// student menu) is opened, as its screen is registered or as the shell
// shows it. The buttons and the lists under them are found by what is on
// screen: every visible scroll area a shown button overlaps is scrolled to
// its end, and its last row (an item view's last item, or the lowest widget
// of a scroll area's content) must end above the button's top edge.

#include "SourceLines.h"
#include "WalkFixture.h"

#include "Account.h"
#include "Home/Event.h"
#include "Home/Photos.h"
#include "Home/Videos.h"
#include "HomeScreen.h"
#include "TestMain.h"
#include "UI/Design/FloatingRoom.h"
#include "Services/SnackBar_Message.h"
#include "UI/ScreenRegistry.h"
#include "myApp.h"

#include <QFileInfo>
#include <QAbstractItemView>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <optional>

namespace floatingroom_test {

// The classes round floating buttons are made of.
const QRegularExpression& madeButton()
{
    static const QRegularExpression made(
        QStringLiteral(R"(new\s+(FloatingButton|ContactFab|StudentFabMenu)\s*\()"));
    return made;
}

// The class of each source that makes a floating button: the file's name.
QStringList placesInTheCode()
{
    QStringList places;
    for (const sourcelines::Line& line : sourcelines::matching(madeButton()))
        places << QFileInfo(line.file).completeBaseName();
    places.removeDuplicates();
    places.sort();
    return places;
}

// The classes the sources make floating buttons of.
QStringList buttonClasses()
{
    QStringList classes;
    for (const sourcelines::Line& line : sourcelines::matching(madeButton()))
        classes << madeButton().match(line.text).captured(1);
    classes.removeDuplicates();
    return classes;
}

// Where a place is seen: a registered screen of the same name, or these.
const QHash<QString, QString> kOpenedAs{{QStringLiteral("Notifications"), QStringLiteral("Admin_Notifications")}};

} // namespace floatingroom_test

class TestFloatingRoom : public walk::WalkFixture {
    Q_OBJECT

    // The round floating buttons shown in window: widgets of the classes the
    // sources make them of.
    static QList<QWidget*> shownButtons(QWidget* window)
    {
        const QStringList classes = floatingroom_test::buttonClasses();
        QList<QWidget*> buttons;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->size().isEmpty())
                continue;
            for (const QString& name : classes) {
                if (widget->inherits(qPrintable(name))) {
                    buttons << widget;
                    break;
                }
            }
        }
        return buttons;
    }

    // Where the last row of area ends, in window's coordinates, with area
    // scrolled to its end; nullopt when it shows no row a test can find
    // (rows of an item view, or the widgets of a scroll area's content).
    static std::optional<int> lastRowEnd(QWidget* window, QAbstractScrollArea* area)
    {
        QScrollBar* bar = area->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        if (auto* view = qobject_cast<QAbstractItemView*>(area)) {
            QAbstractItemModel* model = view->model();
            if (!model || model->rowCount(view->rootIndex()) == 0)
                return std::nullopt;
            int bottom = -1;
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                const QRect rect = view->visualRect(model->index(row, 0, view->rootIndex()));
                if (!rect.isEmpty())
                    bottom = qMax(bottom, rect.bottom());
            }
            if (bottom < 0)
                return std::nullopt;
            return view->viewport()->mapTo(window, QPoint(0, bottom)).y();
        }
        auto* scrolled = qobject_cast<QScrollArea*>(area);
        QWidget* content = scrolled ? scrolled->widget() : area->viewport();
        if (!content)
            return std::nullopt;
        QRect rows;
        for (QWidget* child : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && !child->geometry().isEmpty())
                rows |= child->geometry();
        }
        if (rows.isEmpty())
            return std::nullopt;
        return content->mapTo(window, QPoint(0, rows.bottom())).y();
    }

    // Every visible scrolled list a shown floating button lies over, by
    // geometry, scrolled to its end: what still reaches under a button, one
    // line each; checked counts the lists with rows.
    static QStringList covered(QWidget* window, int* checked)
    {
        QStringList found;
        floating_room::update(window);
        QApplication::processEvents();
        const QList<QWidget*> buttons = shownButtons(window);
        for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
            if (!area->isVisible() || area->viewport()->size().isEmpty())
                continue;
            const QRect viewport(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
            QList<QWidget*> over;
            for (QWidget* button : buttons) {
                if (QRect(button->mapTo(window, QPoint(0, 0)), button->size()).intersects(viewport))
                    over << button;
            }
            if (over.isEmpty())
                continue;
            const std::optional<int> end = lastRowEnd(window, area);
            if (!end)
                continue;
            ++*checked;
            for (QWidget* button : over) {
                const int buttonTop = button->mapTo(window, QPoint(0, 0)).y();
                if (*end >= buttonTop)
                    found << QStringLiteral("%1 (%2): the last row ends at %3, under %4 from %5")
                                 .arg(area->objectName(), QString::fromLatin1(area->metaObject()->className()))
                                 .arg(*end)
                                 .arg(QString::fromLatin1(button->metaObject()->className()))
                                 .arg(buttonTop);
            }
        }
        return found;
    }

private slots:
    // A message shown while a round floating button is docked at the bottom
    // (the home page's, a list's "+") stands above it, whole, and stays
    // drawn over it when the button is raised and the window resized.
    void messageClearsTheButtons_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("home") << QStringLiteral("home");
        QTest::newRow("news administration") << QStringLiteral("News_Manage");
    }
    void messageClearsTheButtons()
    {
        QFETCH(QString, page);
        const bool home = page == QLatin1String("home");
        REQUIRE_STARTED(start({.role = home ? QStringLiteral("student") : QStringLiteral("admin"), .size = QSize(500, 720)}),
                        "the local school server");
        QWidget* window = m_world->window.get();
        QWidget* shown = nullptr;
        std::unique_ptr<MyApp> app;
        if (home) {
            // The shell as a student runs it in a narrow window: the contact
            // button docked on the bottom bar.
            app = std::make_unique<MyApp>(*m_shell);
            app->resize(500, 720);
            app->show();
            QVERIFY(QTest::qWaitForWindowExposed(app.get()));
            window = app.get();
            shown = app->findChild<HomeScreen*>();
            waitSettled(window);
        } else {
            shown = makeScreen(page);
            QVERIFY(shown);
            showAndSettle(shown);
        }
        QVERIFY(shown);
        const QList<QWidget*> buttons = floating_room::buttonsIn(window);
        QVERIFY2(!buttons.isEmpty(), "no floating button shows");
        showMessage(QStringLiteral("تم الحفظ بنجاح"), shown);
        MessageHost* host = MessageHost::of(shown);
        QVERIFY(host && host->currentBar());
        QWidget* bar = host->currentBar();
        for (int round = 0; round < 2; ++round) {
            const QRect barAt(bar->mapTo(window, QPoint(0, 0)), bar->size());
            for (QWidget* button : buttons) {
                const QRect at(button->mapTo(window, QPoint(0, 0)), button->size());
                QVERIFY2(!barAt.intersects(at), qPrintable(QStringLiteral("the message %1,%2 %3x%4 under the button %5,%6")
                                                              .arg(barAt.x()).arg(barAt.y()).arg(barAt.width())
                                                              .arg(barAt.height()).arg(at.x()).arg(at.y())));
            }
            // The buttons raise themselves at every placing.
            for (QWidget* button : buttons)
                button->raise();
            window->resize(480, window->height());
            if (!home)
                m_world->navigator->setGeometry(window->rect());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QTest::qWait(50);
        }
    }

    void lastRowClearsTheButton_data()
    {
        QTest::addColumn<QString>("place");
        const QStringList places = floatingroom_test::placesInTheCode();
        QVERIFY2(places.size() >= 10, qPrintable(places.join(QStringLiteral(", "))));
        for (const QString& place : places)
            QTest::newRow(qPrintable(place)) << place;
    }
    void lastRowClearsTheButton()
    {
        QFETCH(QString, place);
        const QString screen = floatingroom_test::kOpenedAs.value(place, place);
        const bool shell = place == QLatin1String("HomeScreen") || place == QLatin1String("Account");
        REQUIRE_STARTED(start({.role = shell ? QStringLiteral("student") : walk::roleOf(screen), .size = {500, 800}}),
                        "the local school server");
        QWidget* window = m_world->window.get();
        std::unique_ptr<MyApp> app;
        if (place == QLatin1String("HomeScreen")) {
            // The shell as a student runs it in a narrow window: the contact
            // button docked on the bottom bar over the posts.
            app = std::make_unique<MyApp>(*m_shell);
            app->resize(500, 800);
            app->show();
            QVERIFY(QTest::qWaitForWindowExposed(app.get()));
            window = app.get();
        } else {
            QWidget* page = nullptr;
            if (place == QLatin1String("Account"))
                page = m_hooks.accountPage();
            else if (place == QLatin1String("Event"))
                page = new Event(QStringLiteral("tabbar"));
            else if (place == QLatin1String("Photos"))
                page = new Photos;
            else if (place == QLatin1String("Videos"))
                page = new Videos;
            else if (screens::names().contains(screen))
                page = makeScreen(screen);
            QVERIFY2(page, qPrintable(place + QStringLiteral(": no way to open it; name one")));
            m_world->show(page);
        }
        hometest::waitUntilQuiet(m_world->server(), 500, 10000, window, 50);
        QTest::qWait(100);
        int checked = 0;
        const QStringList found = covered(window, &checked);
        if (!found.isEmpty())
            hometest::save(window, QStringLiteral("floatingroom-%1.png").arg(place));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("\n") + found.join(QLatin1Char('\n'))));
        // The account page's student menu opens over the page, not over a
        // list; every other place lies over one with rows.
        if (place != QLatin1String("Account"))
            QVERIFY2(checked > 0, "no list with rows under the floating button");
    }
};

VELMORA_TEST_MAIN(TestFloatingRoom)
#include "tst_floatingroom.moc"
