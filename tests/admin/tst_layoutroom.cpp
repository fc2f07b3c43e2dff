// Room on narrow and wide windows, measured from the widgets' geometry: the
// staff files' filters keep beside the title at 500 pixels; a list's
// floating button leaves the last card's actions clear once scrolled to the
// end; the account menu opens inside the window in English; the message bar
// lets go of the presses meant for what it covered.

#include "AdminTestSupport.h"

#include "Admin/Admin_Page.h"
#include "Admin/AdsStaff_Manage.h"
#include "Admin/Ads_Manage.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Ridedidi/Template/ManageTemplatesScreen.h"
#include "Home/Event.h"
#include "Home/Photos.h"
#include "Home/Videos.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "UI/Design/MenuPlacement.h"
#include "UI/Design/PageFrame.h"
#include "UI/ScreenRegistry.h"
#include "UI/ShellContext.h"
#include "main.h"
#include "UI/Screen/Account/buildPopupMenuButton.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <functional>
#include <memory>

namespace layout_room {

constexpr int kWaitMs = 15000;

// widget's rectangle in window's coordinates.
QRect inWindow(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

QString text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Copies of the list's rows under document (a name, or name/key for a list
// inside one) until it holds rows rows, each with a primary key of its own.
void lengthenList(SampleData& data, const QString& document, int rows)
{
    const QStringList path = document.split(QLatin1Char('/'));
    Json* list = &data.value(path.first().toStdString());
    if (path.size() > 1)
        list = &(*list)[path.at(1).toStdString()];
    if (!list->is_array() || list->empty())
        return;
    const Json first = list->front();
    for (int next = 90000; int(list->size()) < rows; ++next) {
        Json copy = first;
        // The first key naming an id is the row's own.
        for (auto it = copy.begin(); it != copy.end(); ++it) {
            const std::string& key = it.key();
            if (key == "id" || key.starts_with("id_") || key.ends_with("_id")) {
                *it = it->is_number() ? Json(next) : Json(std::to_string(next));
                break;
            }
        }
        list->push_back(copy);
    }
}

// A list page by its screen name; the home page's tabs are built here, not
// by the screen registry.
QWidget* makeListPage(const QString& screen)
{
    if (screen == QLatin1String("Videos"))
        return new Videos;
    if (screen == QLatin1String("Photos"))
        return new Photos;
    if (screen == QLatin1String("Event"))
        return new Event(QStringLiteral("tabbar"));
    return screens::make(screen, {});
}

} // namespace layout_room

class tst_layoutroom : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    bool start(const QString& role, QSize size, const QString& language = QStringLiteral("ar"))
    {
        m_world = std::make_unique<hometest::World>(role, language, size);
        return m_world->ready;
    }

private slots:
    void cleanup() { m_world.reset(); }

    void staffFileFiltersBesideTheTitleAt500();
    void paymentFiltersFoldAt500();
    void floatingButtonClearsTheLastCard_data();
    void floatingButtonClearsTheLastCard();
    void menuStaysInsideTheWindow_data();
    void menuStaysInsideTheWindow();
    void accountMenuOpensInsideAnEnglishWindow();
    void accountMenuReadsInItsLanguage_data();
    void examMenuOpensOverItsCard_data();
    void examMenuOpensOverItsCard();
    void accountMenuReadsInItsLanguage();
    void messageBarLetsGoOfPresses();
    void hubBottomRowClearsTheMessageBar_data();
    void hubBottomRowClearsTheMessageBar();
};

// Before: at 500 pixels the two 160-pixel filters pushed the class filter
// under the title.
void tst_layoutroom::staffFileFiltersBesideTheTitleAt500()
{
    using namespace layout_room;
    QVERIFY(start(QStringLiteral("admin"), {500, 720}));
    auto* page = admintest::pushOver(*m_world, new AdsStaff_Manage);
    m_world->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    auto* frame = page->findChild<PageFrame*>();
    QVERIFY(frame);
    QWidget* window = m_world->window.get();
    const QRect bar = inWindow(frame->appBar(), window);
    const QRect title = inWindow(frame->titleLabel(), window);
    for (const char* name : {"staffFileClassFilter", "staffFileClearFilters"}) {
        auto* filter = page->findChild<QWidget*>(QLatin1String(name));
        QVERIFY(filter);
        QTRY_VERIFY(filter->isVisible());
        const QRect shown = inWindow(filter, window);
        QVERIFY2(bar.contains(shown), qPrintable(QStringLiteral("%1 %2 outside the bar %3").arg(QLatin1String(name), text(shown), text(bar))));
        QVERIFY2(!shown.intersects(title),
                 qPrintable(QStringLiteral("%1 %2 under the title %3").arg(QLatin1String(name), text(shown), text(title))));
    }
}

// Before: at 500 by 720 the pinned filter card took 440 pixels above the
// payments it filters. Folded, it leaves most of the window to the list; its
// button opens every field.
void tst_layoutroom::paymentFiltersFoldAt500()
{
    QVERIFY(start(QStringLiteral("admin"), {500, 720}));
    auto* page = admintest::pushOver(*m_world, new PayManage(false));
    m_world->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    auto* card = page->findChild<QWidget*>(QStringLiteral("payFilterCard"));
    auto* fold = page->findChild<QAbstractButton*>(QStringLiteral("payFiltersFold"));
    auto* fee = page->findChild<QWidget*>(QStringLiteral("payFeePicker"));
    auto* search = page->findChild<QWidget*>(QStringLiteral("paySearchField"));
    QVERIFY(card && fold && fee && search);
    QTRY_VERIFY(card->isVisible() && fold->isVisible());
    QVERIFY(search->isVisible());
    QVERIFY(!fee->isVisible());
    QVERIFY2(card->height() <= 720 / 4, qPrintable(QString::number(card->height())));
    fold->click();
    QTRY_VERIFY(fee->isVisible());
    for (const char* name : {"payYearPicker", "payClassPicker", "payStudentPicker"})
        QVERIFY2(page->findChild<QWidget*>(QLatin1String(name))->isVisible(), name);
    fold->click();
    QTRY_VERIFY(!fee->isVisible());
    // Wide: two columns, no fold.
    m_world->window->resize(1280, 720);
    m_world->navigator->setGeometry(m_world->window->rect());
    QTRY_VERIFY(fee->isVisible());
    QVERIFY(!fold->isVisible());
}

void tst_layoutroom::floatingButtonClearsTheLastCard_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("card");
    // The sample list made long enough to scroll at that size ("" when it is).
    QTest::addColumn<QString>("lengthen");
    // A button pressed for the list to show ("" none).
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("role");
    const QSize narrow(500, 720);
    const QSize wide(1280, 720);
    struct List {
        const char* name;
        const char* screen;
        const char* button;
        const char* card;
        const char* lengthen;
        const char* press = "";
        const char* role = "admin";
    };
    // Every administration list with a floating button.
    const List lists[] = {
        {"templates", "ManageTemplatesScreen", "newTemplateButton", "templateCard", "ridedidi/templates"},
        {"announcements", "Ads_Manage", "adsAddButton", "adCard", ""},
        {"staff files", "AdsStaff_Manage", "staffFileAddButton", "staffFileCard", "staff_files"},
        {"news", "News_Manage", "newsAddButton", "newsAdminCard", ""},
        {"news panel", "NewsPanel_Manage", "newsPanelAddButton", "newsPanelCard", "news_panel"},
        {"events", "Event_Manage", "eventAddButton", "eventAdminCard", ""},
        {"videos", "Video_Manage", "videoAddButton", "videoCard", ""},
        {"activities", "Activities_Manage", "activitiesAddButton", "activityAdminCard", ""},
        {"reports", "Report_Manage", "reportAddButton", "reportCard", ""},
        {"students", "Student_Manage", "studentAddButton", "studentCard", ""},
        {"units", "Unit_Manage", "unitAddButton", "unitCard", ""},
        {"calendar", "ManageCalender", "calenderAddButton", "calenderEventCard", ""},
        {"notifications", "Admin_Notifications", "sendCustomButton", "notificationCard", ""},
        {"payments", "PayManage", "payAddButton", "paymentCard", "", "payShowAllButton"},
        {"photo grid, add", "Photos_Manage", "photosAddButton", "photoAdminCell", ""},
        {"photo grid, columns", "Photos_Manage", "photosColumnsButton", "photoAdminCell", ""},
        // The pages of the home tabs with a floating button, for students and
        // for the administration.
        {"videos, student", "Videos", "videosShortVideosButton", "videoPosterEntry", "", "", "student"},
        {"photos, student", "Photos", "photosColumnsButton", "photoCell", "", "", "student"},
        {"events, student", "Event", "eventsLayoutButton", "eventCard", "", "", "student"},
        {"events grid, student", "Event", "eventsLayoutButton", "eventCell", "", "eventsLayoutButton", "student"},
        {"events, administration", "Event", "eventsLayoutButton", "eventCard", ""},
        {"events grid, administration", "Event", "eventsLayoutButton", "eventCell", "", "eventsLayoutButton"},
    };
    for (const List& list : lists) {
        for (const QSize& size : {narrow, wide}) {
            QTest::addRow("%s, %d", list.name, size.width())
                << QString::fromLatin1(list.screen) << size << QString::fromLatin1(list.button)
                << QString::fromLatin1(list.card) << QString::fromLatin1(list.lengthen)
                << QString::fromLatin1(list.press) << QString::fromLatin1(list.role);
        }
    }
}

// Before: scrolled to the end, the floating button still covered the last
// card's actions (templates at 500 pixels, announcements at 1280). Each list
// is long enough to scroll, and is scrolled to its very end, pages loaded on
// the way included.
void tst_layoutroom::floatingButtonClearsTheLastCard()
{
    using namespace layout_room;
    QFETCH(QString, screen);
    QFETCH(QSize, size);
    QFETCH(QString, button);
    QFETCH(QString, card);
    QFETCH(QString, lengthen);
    QFETCH(QString, press);
    QFETCH(QString, role);
    QVERIFY(start(role, size));
    ShellHooks hooks;
    velmora::registerShellScreens(hooks);
    if (!lengthen.isEmpty())
        lengthenList(m_world->server().data(), lengthen, 30);
    QWidget* page = makeListPage(screen);
    QVERIFY(page);
    admintest::pushOver(*m_world, page);
    m_world->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    if (!press.isEmpty()) {
        QAbstractButton* first = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((first = page->findChild<QAbstractButton*>(press)) && first->isEnabled(), kWaitMs);
        first->click();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!page->findChildren<QWidget*>(card).isEmpty(), kWaitMs);
    QTest::qWait(50);
    auto* floating = page->findChild<QAbstractButton*>(button);
    QVERIFY(floating && floating->isVisible());
    // The list's scroll area: the innermost one holding the cards (some
    // lists draw their cards in a scroll area of their own).
    QAbstractScrollArea* list = nullptr;
    const QWidget* someCard = page->findChildren<QWidget*>(card).constFirst();
    for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>()) {
        if (area->isAncestorOf(someCard) && (!list || list->isAncestorOf(area)))
            list = area;
    }
    QVERIFY(list);
    // At its end, again while further pages come in.
    QScrollBar* bar = list->verticalScrollBar();
    int lastMaximum = -1;
    for (int round = 0; round < 60 && bar->maximum() != lastMaximum; ++round) {
        lastMaximum = bar->maximum();
        bar->setValue(bar->maximum());
        hometest::waitUntilQuiet(m_world->server(), 200, 5000, page, 20);
        QTest::qWait(30);
    }
    bar->setValue(bar->maximum());
    QTest::qWait(50);
    QVERIFY2(bar->maximum() > 0, "the list does not scroll: too few rows to tell");
    QWidget* window = m_world->window.get();
    const QRect buttonRect = inWindow(floating, window);
    // The last card on screen: the one lowest down among those shown.
    QWidget* last = nullptr;
    for (QWidget* each : page->findChildren<QWidget*>(card)) {
        if (each->isVisible() && (!last || inWindow(each, window).bottom() > inWindow(last, window).bottom()))
            last = each;
    }
    QVERIFY(last);
    int actions = 0;
    for (QAbstractButton* action : last->findChildren<QAbstractButton*>()) {
        if (!action->isVisible())
            continue;
        ++actions;
        const QRect actionRect = inWindow(action, window);
        QVERIFY2(!actionRect.intersects(buttonRect),
                 qPrintable(QStringLiteral("%1 %2 under the button %3")
                                .arg(action->objectName(), text(actionRect), text(buttonRect))));
    }
    // A card without buttons of its own is pressed as a whole.
    if (actions == 0) {
        const QRect cardRect = inWindow(last, window);
        QVERIFY2(!cardRect.intersects(buttonRect),
                 qPrintable(QStringLiteral("the card %1 under the button %2").arg(text(cardRect), text(buttonRect))));
    }
}

void tst_layoutroom::menuStaysInsideTheWindow_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("expected");
    const QRect window(100, 50, 500, 400);
    QTest::newRow("past the right edge") << QRect(520, 80, 200, 150) << QRect(400, 80, 200, 150);
    QTest::newRow("past the bottom") << QRect(150, 400, 200, 150) << QRect(150, 300, 200, 150);
    QTest::newRow("past the left edge") << QRect(60, 80, 200, 150) << QRect(100, 80, 200, 150);
    QTest::newRow("inside stays") << QRect(150, 80, 200, 150) << QRect(150, 80, 200, 150);
    QTest::newRow("wider than the window keeps its start") << QRect(90, 80, 600, 150) << QRect(100, 80, 600, 150);
}

void tst_layoutroom::menuStaysInsideTheWindow()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, expected);
    QCOMPARE(design::menuRectInside(wanted, QRect(100, 50, 500, 400)), expected);
}

// Before: the ⋮ button at the right end of the English app bar opened its
// menu from its left side, past the window's right edge.
void tst_layoutroom::accountMenuOpensInsideAnEnglishWindow()
{
    using namespace layout_room;
    QVERIFY(start(QStringLiteral("student"), {700, 500}, QStringLiteral("en")));
    QWidget* window = m_world->window.get();
    auto* bar = new QWidget;
    bar->setLayoutDirection(Qt::LeftToRight);
    admintest::pushOver(*m_world, bar);
    QToolButton* button = buildPopupMenuButton(bar);
    button->resize(40, 40);
    button->move(bar->width() - button->width(), 0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QMenu* menu = button->menu();
    QVERIFY(menu);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    QTRY_VERIFY(menu->isVisible());
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    QVERIFY2(inside.contains(menu->geometry()),
             qPrintable(QStringLiteral("menu %1 window %2").arg(text(menu->geometry()), text(inside))));
    menu->hide();
}

// An exam card's ⋮ menu opens over the card, toward its middle, never past
// it to the window's edge, wherever Qt first put it beside the button.
void tst_layoutroom::examMenuOpensOverItsCard_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("outwards");
    for (const QSize& size : {QSize(500, 720), QSize(1280, 720), QSize(1920, 1080)}) {
        QTest::addRow("%d opened outwards", size.width()) << size << true;
        QTest::addRow("%d opened inwards", size.width()) << size << false;
    }
}

void tst_layoutroom::examMenuOpensOverItsCard()
{
    using namespace layout_room;
    QFETCH(QSize, size);
    QFETCH(bool, outwards);
    // A teacher's own exams carry the menu.
    QVERIFY(start(QStringLiteral("staff"), size));
    // As the application does at its start.
    design::installMenuRules();
    ShellHooks hooks;
    velmora::registerShellScreens(hooks);
    QWidget* page = screens::make(QStringLiteral("ExamsScreen"));
    QVERIFY(page);
    m_world->show(page);
    QToolButton* button = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((button = page->findChild<QToolButton*>(QStringLiteral("examMenuButton"))) && button->isVisible(),
                             10000);
    QWidget* card = button->parentWidget();
    QMenu* menu = button->menu();
    QVERIFY(menu);
    const QRect buttonAt(button->mapToGlobal(QPoint(0, 0)), button->size());
    const QRect cardAt(card->mapToGlobal(QPoint(0, 0)), card->size());
    // Where Qt puts it: beside the button, to one side or the other.
    const int width = menu->sizeHint().width();
    const bool buttonAtLeft = buttonAt.center().x() < cardAt.center().x();
    const int x = (buttonAtLeft == outwards) ? buttonAt.right() + 1 - width : buttonAt.left();
    menu->popup(QPoint(x, buttonAt.bottom() + 1));
    QTRY_VERIFY(menu->isVisible());
    const QRect menuAt = menu->geometry();
    menu->hide();
    QVERIFY2(menuAt.left() >= cardAt.left() && menuAt.right() <= cardAt.right(),
             qPrintable(QStringLiteral("menu %1 card %2").arg(text(menuAt), text(cardAt))));
}

// The account menu's items start where their language reads from (Arabic
// at the right) over a bar of the other direction, once it is open.
void tst_layoutroom::accountMenuReadsInItsLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("barDirection");
    QTest::addColumn<int>("expected");
    QTest::newRow("Arabic over a left-to-right bar") << QStringLiteral("ar") << int(Qt::LeftToRight) << int(Qt::RightToLeft);
    QTest::newRow("English over a right-to-left bar") << QStringLiteral("en") << int(Qt::RightToLeft) << int(Qt::LeftToRight);
}

void tst_layoutroom::accountMenuReadsInItsLanguage()
{
    using namespace layout_room;
    QFETCH(QString, language);
    QFETCH(int, barDirection);
    QFETCH(int, expected);
    QVERIFY(start(QStringLiteral("student"), {700, 500}, language));
    QWidget* window = m_world->window.get();
    auto* bar = new QWidget;
    bar->setLayoutDirection(Qt::LayoutDirection(barDirection));
    admintest::pushOver(*m_world, bar);
    QToolButton* button = buildPopupMenuButton(bar);
    button->resize(40, 40);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QMenu* menu = button->menu();
    QVERIFY(menu);
    for (int opening = 0; opening < 2; ++opening) {
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(int(menu->layoutDirection()), expected);
        // The items' texts start at that side: their starts line up there,
        // their ends (texts of other lengths) do not.
        QList<int> lefts;
        QList<int> rights;
        for (QAction* action : menu->actions()) {
            const QImage picture = menu->grab(menu->actionGeometry(action)).toImage();
            const QRgb ground = picture.pixel(picture.width() / 2, 1);
            int left = picture.width();
            int right = -1;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    if (picture.pixel(x, y) != ground) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            QVERIFY2(right >= 0, qPrintable(action->text()));
            lefts << left;
            rights << right;
        }
        const auto spread = [](const QList<int>& edges) {
            return *std::max_element(edges.cbegin(), edges.cend()) - *std::min_element(edges.cbegin(), edges.cend());
        };
        const QList<int>& starts = expected == Qt::RightToLeft ? rights : lefts;
        const QList<int>& ends = expected == Qt::RightToLeft ? lefts : rights;
        const QString where = QStringLiteral("texts from %1 to %2").arg(
            QString::number(lefts.first()) + QLatin1Char('/') + QString::number(lefts.last()),
            QString::number(rights.first()) + QLatin1Char('/') + QString::number(rights.last()));
        QVERIFY2(spread(starts) <= 3 && spread(ends) > 3, qPrintable(where));
        menu->hide();
    }
}

// Before: the bar took every press on it for its three seconds and its
// fade; now a press puts it away and the fading bar lets presses through.
void tst_layoutroom::messageBarLetsGoOfPresses()
{
    QVERIFY(start(QStringLiteral("admin"), {500, 720}));
    ManualScheduler scheduler;
    auto* host = new MessageHost(m_world->window.get(), &scheduler);
    m_world->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    host->show(QStringLiteral("تم التحقق منك بنجاح , مسموح لك بالتحكم"));
    QWidget* bar = host->currentBar();
    QVERIFY(bar && bar->isVisible());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(10, bar->height() / 2));
    QVERIFY(!host->currentBar());
    QVERIFY(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTRY_VERIFY(!bar->isVisible());
}

void tst_layoutroom::hubBottomRowClearsTheMessageBar_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("500") << QSize(500, 720);
    QTest::newRow("1280") << QSize(1280, 720);
}

// Before: the check's message ("تم التحقق منك بنجاح ...") floated over the
// hub's bottom row of buttons and took their presses; scrolled to its end,
// the hub now leaves that row clear of the bar.
void tst_layoutroom::hubBottomRowClearsTheMessageBar()
{
    using namespace layout_room;
    QFETCH(QSize, size);
    QVERIFY(start(QStringLiteral("owner"), size));
    ManualScheduler scheduler;
    auto* page = admintest::pushOver(*m_world, new Admin_Page(&scheduler));
    m_world->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(page->sessionAccepted(), kWaitMs);
    QWidget* bar = nullptr;
    QTRY_VERIFY((bar = MessageHost::of(page)->currentBar()) != nullptr);
    auto* area = page->findChild<QScrollArea*>(QStringLiteral("adminSections"));
    QVERIFY(area);
    QTest::qWait(50);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QTest::qWait(50);
    QWidget* window = m_world->window.get();
    const QRect barRect = inWindow(bar, window);
    QAbstractButton* lowest = nullptr;
    for (QAbstractButton* button : area->widget()->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && (!lowest || inWindow(button, window).bottom() > inWindow(lowest, window).bottom()))
            lowest = button;
    }
    QVERIFY(lowest);
    QVERIFY2(!inWindow(lowest, window).intersects(barRect),
             qPrintable(QStringLiteral("%1 %2 under the bar %3")
                            .arg(lowest->text(), text(inWindow(lowest, window)), text(barRect))));
}

VELMORA_TEST_MAIN(tst_layoutroom)
#include "tst_layoutroom.moc"
