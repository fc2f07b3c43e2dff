// The settings page against the local school server: theme, language, font
// and modern look reach the preferences, the session and Home_Provider; the
// cache and reset tiles empty what they say and sign out; the update row and
// the share action; the link-check page. Also the classic look of the design
// widgets and the root app's cross-fade on a theme change.

#include "../home/HomeTestSupport.h"

#include "Forms/Setting.h"
#include "Forms/test.h"
#include "MainMenu.h"
#include "Providers/Home_Provider.h"
#include "Providers/Notifications_Provider.h"
#include "Providers/Provider_Check_of_Update.h"
#include "Services/Data/Preferences.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Network.h"
#include "Services/Platform/SecureStoreBackend.h"
#include "Services/Platform/StoreUpdateService.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppRouter.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/ShellContext.h"
#include "UI/Theme/ThemeCrossfade.h"
#include "Widget/OverlayDialog.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

#include <memory>

namespace settings_test {

// Text of the message bar now shown for context's window, or an empty string when there is no
// host, no bar or no label. Tests therefore read an empty result as no message.
QString shownMessage(QWidget* context)
{
    MessageHost* host = MessageHost::of(context);
    if (!host || !host->currentBar())
        return {};
    auto* text = host->currentBar()->findChild<QLabel*>(QStringLiteral("messageText"));
    return text ? text->text() : QString();
}

// Passes over dialogs that are closed but still in the widget tree, and returns null when none is
// open. Callers wait for a result first, then fetch the pointer.
OverlayDialog* openDialog(QWidget* root)
{
    for (OverlayDialog* dialog : root->findChildren<OverlayDialog*>(QStringLiteral("customShowDialog"))) {
        if (dialog->isOpen())
            return dialog;
    }
    return nullptr;
}

// Chooses row of a drop-down through its open list, as the keyboard does.
void choose(QComboBox* box, int row)
{
    // Opening the list and pressing Return takes the path of a real choice. Setting the index from
    // code would not emit the signal for a choice made by the user.
    box->showPopup();
    QAbstractItemView* view = box->view();
    // A failed check in this helper returns from the helper only. The calling test is marked as
    // failed but carries on with its next line.
    QTRY_VERIFY(view->isVisible());
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
}

// A store whose emptying fails.
class StubbornStore final : public SecureStoreBackend {
public:
    // Reading, writing and removing single keys work normally through the store in memory, so the
    // failure of removeAll() is the one thing that differs.
    void read(const QString& key, ReadCallback done) override { m_inner.read(key, std::move(done)); }
    void write(const QString& key, const QString& value, DoneCallback done) override
    {
        m_inner.write(key, value, std::move(done));
    }
    void remove(const QString& key, DoneCallback done) override { m_inner.remove(key, std::move(done)); }
    void removeAll(DoneCallback done) override
    {
        // The refusal is delivered from the event loop, after removeAll() has returned, so the
        // page has to cope with an answer that comes late.
        QTimer::singleShot(0, [done = std::move(done)] { done(false, QStringLiteral("locked")); });
    }

private:
    MemorySecureStore m_inner;
};

// A store service that reports what the page shows while it is asked, and
// answers that there is no update.
class WatchingStoreService final : public StoreUpdateService {
public:
    // Runs inside checkForUpdate(), before any answer is scheduled, so what it sees is the state
    // of the page in the middle of a check.
    std::function<void()> onQuery;
    int queries = 0;

    void checkForUpdate(QObject*, std::function<void(std::optional<AppUpdateInfo>)> done) override
    {
        ++queries;
        if (onQuery)
            onQuery();
        AppUpdateInfo info;
        info.availability = AppUpdateInfo::Availability::UpdateNotAvailable;
        // Answering later keeps the call and its result apart: the page has returned to the event
        // loop before done runs.
        QTimer::singleShot(0, [done = std::move(done), info] { done(info); });
    }
    // The update calls do nothing and leave their callbacks uncalled; the test answers that no
    // update is available and has no use for them.
    void performImmediateUpdate(QObject*, std::function<void(AppUpdateResult)>) override {}
    void startFlexibleUpdate(QObject*, std::function<void(AppUpdateResult)>) override {}
    void completeFlexibleUpdate() override {}
};

// Data column that lets one test body cover both the cache tile and the reset tile.
enum class Tile { Cache, Reset };

} // namespace settings_test

// Lets the enum travel through addColumn and QFETCH. The macro has to stand outside the namespace
// and before its first use as a column.
Q_DECLARE_METATYPE(settings_test::Tile)

using namespace settings_test;

// Each test runs against a fresh hometest::World with the local school server, a window, a
// navigator and a signed-in student, plus an empty secure store. Pages are built late, after a
// test has set up the session, preferences or services they start from.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void themeButtonFlipsTheThemeBothWays();
    void languageChoice_data();
    void languageChoice();
    void fontChoice_data();
    void fontChoice();
    void modernLookCheckBox();
    void tileYesEmptiesAndSignsOut_data();
    void tileYesEmptiesAndSignsOut();
    void tileNoChangesNothing_data();
    void tileNoChangesNothing();
    void storeThatCannotBeEmptiedIsReported_data();
    void storeThatCannotBeEmptiedIsReported();
    void updateRowWaitsWhileChecking();
    void shareCopiesTheStoreLink();
    void longPressOnFooterOpensLinkCheck();
    void linkCheckOpensTheFourAddresses();

    void classicLookTokens();
    void designWidgetsFollowTheComponentStyle();
    void themeChangeCrossFades();
    void routerAndRootAppFadeOnce();

private:
    Setting* showSetting();
    // Fills everything the tiles empty: stored session, cached answer, file
    // and picture caches, notification list, a preference.
    void fillStores();

    std::unique_ptr<hometest::World> m_world;
    // Shared with services(), so a test can look straight into the values the page has written or
    // removed.
    std::shared_ptr<MemorySecureStore> m_store;
    // Set by fillStores(); the tile tests check afterwards whether the file is still there.
    QString m_cachedFile;
};

void TestSettings::init()
{
    m_world = std::make_unique<hometest::World>(QStringLiteral("student"));
    // When init() fails, Qt Test does not run the test function, so the tests need not check the
    // server again.
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    m_store = std::make_shared<MemorySecureStore>();
    // A new store for each test keeps a session written by one from being found by the next.
    services().setSecureStore(m_store);
    // Fixed starting point for the modern look; the check box test expects to find the box ticked.
    session().uiModern = true;
}

void TestSettings::cleanup()
{
    // Two tests switch animations on. Resetting here also covers a test that stopped at a failed
    // check before its own reset.
    animation::setDurationScale(0.0);
    m_world.reset();
    m_store.reset();
}

Setting* TestSettings::showSetting()
{
    return m_world->show(new Setting);
}

void TestSettings::fillStores()
{
    bool written = false;
    // The store answers through a callback, so the wait below is needed before the value can be
    // relied on. The id is the one tileNoChangesNothing() expects to find again.
    m_store->write(QStringLiteral("userLoginId"), QStringLiteral("1001"), [&](bool ok, const QString&) { written = ok; });
    QTRY_VERIFY(written);
    CacheHelper().writeRaw(QStringLiteral("https://example.invalid/API/x"), QByteArrayLiteral("[1]"));
    QVERIFY(CacheHelper::rawText(QStringLiteral("https://example.invalid/API/x")));

    // The file is placed by hand where the cache would keep this address, so no download is
    // needed. The folder may not exist yet, hence mkpath().
    m_cachedFile = fileCache().pathFor(QStringLiteral("https://example.invalid/files/report.pdf"));
    QVERIFY(QDir().mkpath(QFileInfo(m_cachedFile).absolutePath()));
    QFile file(m_cachedFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("report");
    file.close();

    auto* picture = new CachedNetworkImage(m_world->school().url(QStringLiteral("uploads/Events/0.jpg")),
                                           m_world->window.get());
    // The picture really is fetched from the local server, so its arrival has to be waited for.
    QTRY_COMPARE(picture->state(), CachedNetworkImage::State::Ready);
    QVERIFY(!picture->image().isNull());  // decoded into memory
    delete picture;
    // The decoded picture outlives the widget that loaded it. This is the memory cache the tiles
    // have to empty.
    QVERIFY(CachedNetworkImage::memoryCacheCount() > 0);

    Notifications_Provider& notifications = ProviderList::get<Notifications_Provider>();
    notifications.Notifications_Show_Data(QStringLiteral("school"));
    // Both conditions are needed: not loading is also true before a request starts, and an empty
    // list would leave the later check for zero without meaning.
    QTRY_VERIFY(!notifications.isLoading() && notifications.size() > 0);

    // This entry tells the two tiles apart: the cache tile keeps it and the reset tile removes it.
    services().preferences().setValue(QStringLiteral("fontFamily"), QStringLiteral("Tajawal"));
}

void TestSettings::themeButtonFlipsTheThemeBothWays()
{
    Setting* page = showSetting();
    Home_Provider& home = ProviderList::get<Home_Provider>();
    auto* button = page->findChild<QToolButton*>(QStringLiteral("themeButton"));
    QVERIFY(button);
    // The provider, the stored preference and the icon are compared after every tap, since each
    // could fall behind the others.
    QCOMPARE(home.themeName(), QStringLiteral("light"));
    QCOMPARE(button->property("iconName").toString(), QStringLiteral("lightbulb_outline"));

    hometest::tap(button);
    QCOMPARE(home.themeName(), QStringLiteral("dark"));
    QCOMPARE(services().preferences().text(QStringLiteral("theme_mode")), QStringLiteral("dark"));
    QCOMPARE(button->property("iconName").toString(), QStringLiteral("lightbulb"));

    // The second tap must write light explicitly; a button that merely dropped the stored value
    // would fail the next checks.
    hometest::tap(button);
    QCOMPARE(home.themeName(), QStringLiteral("light"));
    QCOMPARE(services().preferences().text(QStringLiteral("theme_mode")), QStringLiteral("light"));
    QCOMPARE(button->property("iconName").toString(), QStringLiteral("lightbulb_outline"));
}

void TestSettings::languageChoice_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("hint");
    // Row 0 is English and row 1 Arabic. The two rows named again choose the language that is
    // already active, which must still store it, notify and show the message.
    QTest::newRow("arabic to english") << "ar" << 0 << "en" << "EN";
    QTest::newRow("english to arabic") << "en" << 1 << "ar" << "عربي";
    QTest::newRow("arabic again") << "ar" << 1 << "ar" << "عربي";
    QTest::newRow("english again") << "en" << 0 << "en" << "EN";
}

void TestSettings::languageChoice()
{
    QFETCH(QString, before);
    QFETCH(int, row);
    QFETCH(QString, code);
    QFETCH(QString, hint);
    // The language is set before the page is built, so the page starts with the right row marked.
    m_world->setLanguage(before);
    // A value that is no language code. Choosing the active language would otherwise pass even if
    // nothing were written.
    services().preferences().setValue(QStringLiteral("lang"), QStringLiteral("unset"));
    Setting* page = showSetting();
    Home_Provider& home = ProviderList::get<Home_Provider>();
    auto* languages = page->findChild<DropDown*>(QStringLiteral("languageDropDown"));
    QVERIFY(languages);
    // An index of -1 makes the box show its hint text instead of a chosen row.
    QCOMPARE(languages->currentIndex(), -1);
    // The active language is marked.
    const int active = before == QLatin1String("en") ? 0 : 1;
    QVERIFY(languages->itemData(active, Qt::BackgroundRole).isValid());
    // With two rows, 1 - active is the other one: 0 becomes 1 and 1 becomes 0.
    QVERIFY(!languages->itemData(1 - active, Qt::BackgroundRole).isValid());

    // Attached after the set-up, so that only notifications caused by the choice are counted.
    QSignalSpy changed(&home, &Home_Provider::changed);
    choose(languages, row);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(home.locale(), (AppLocale{code, QString()}));
    QCOMPARE(services().preferences().text(QStringLiteral("lang")), code);
    QCOMPARE(session().lang, code);
    // The message is worded in the language just chosen, not in the one the page was showing
    // before.
    QTRY_COMPARE(shownMessage(page), Languages::of(code).languageChanged());
    // Nothing stays chosen: the hint shows the active language.
    QCOMPARE(languages->currentIndex(), -1);
    // Looks for the short language name within the hint, leaving room for other words around it.
    QVERIFY2(languages->placeholderText().contains(hint), qPrintable(languages->placeholderText()));
    // The mark has moved to the chosen row, or stayed there if that language was active already.
    QVERIFY(languages->itemData(row, Qt::BackgroundRole).isValid());
}

void TestSettings::fontChoice_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("family");
    // The list shows neutral labels, font 1 to font 3; the family name is what gets stored, so the
    // label must never reach the preferences.
    QTest::newRow("font 1") << 0 << "Tajawal";
    QTest::newRow("font 2") << 1 << "Droid Arabic Kufi";
    QTest::newRow("font 3") << 2 << "SF Pro";
}

void TestSettings::fontChoice()
{
    QFETCH(int, row);
    QFETCH(QString, family);
    Setting* page = showSetting();
    Home_Provider& home = ProviderList::get<Home_Provider>();
    auto* fonts = page->findChild<DropDown*>(QStringLiteral("fontDropDown"));
    QVERIFY(fonts);
    QCOMPARE(fonts->itemText(row), QStringLiteral("font %1").arg(row + 1));
    // Starts from a family that none of the rows offers, so each choice is a real change. It is
    // done before the spy exists, which keeps its own notification out of the count.
    home.updateFontFamily(QStringLiteral("Other"));
    QSignalSpy changed(&home, &Home_Provider::changed);
    choose(fonts, row);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(services().preferences().text(QStringLiteral("fontFamily")), family);
    QCOMPARE(home.fontFamily(), family);
    // The list returns to having no choice and the hint stays the general prompt; unlike the
    // language list, it does not name the active entry.
    QCOMPARE(fonts->currentIndex(), -1);
    QCOMPARE(fonts->placeholderText(), AppScope::textsOf(page).selectFontType());
}

void TestSettings::modernLookCheckBox()
{
    Setting* page = showSetting();
    Home_Provider& home = ProviderList::get<Home_Provider>();
    auto* check = page->findChild<QCheckBox*>(QStringLiteral("uiModernCheck"));
    QVERIFY(check);
    QVERIFY(check->isChecked());

    check->click();
    QVERIFY(!check->isChecked());
    QCOMPARE(services().preferences().value(QStringLiteral("uiModern")).toBool(), false);
    // A missing value also reads as false, so the line above alone would not prove that the choice
    // was stored.
    QVERIFY(services().preferences().contains(QStringLiteral("uiModern")));
    QVERIFY(!session().uiModern);
    QVERIFY(!home.flexThemeUiModern());

    check->click();
    QVERIFY(check->isChecked());
    // With false as the fallback, true has to come from the preferences.
    QVERIFY(services().preferences().flag(QStringLiteral("uiModern"), false));
    QVERIFY(session().uiModern);
    QVERIFY(home.flexThemeUiModern());

    // The box shows the session value when the page rebuilds.
    session().uiModern = false;
    // Selecting a tab is used here simply to make the provider notify the page, without touching
    // the look through the check box.
    home.onItemTapped(0);
    QVERIFY(!check->isChecked());
}

void TestSettings::tileYesEmptiesAndSignsOut_data()
{
    QTest::addColumn<Tile>("tile");
    QTest::newRow("cache") << Tile::Cache;
    QTest::newRow("reset") << Tile::Reset;
}

void TestSettings::tileYesEmptiesAndSignsOut()
{
    QFETCH(Tile, tile);
    // Runs before the page is built, so the page opens on a session that has something to lose.
    fillStores();
    QVERIFY(session().loginState);
    Setting* page = showSetting();
    const QString name = tile == Tile::Cache ? QStringLiteral("cacheTile") : QStringLiteral("resetTile");
    hometest::tap(page->findChild<QWidget*>(name));
    // The dialog may open a moment after the tap, so it is waited for before its pointer is
    // fetched.
    QTRY_VERIFY(openDialog(m_world->window.get()));
    OverlayDialog* dialog = openDialog(m_world->window.get());
    const Languages& texts = AppScope::textsOf(page);
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
             tile == Tile::Cache ? texts.deleteStorage() : texts.resetApplication());
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogText"))->text(),
             tile == Tile::Cache ? texts.deleteStorageQuestion() : texts.deleteAllDataQuestion());
    QSignalSpy closed(dialog, &OverlayDialog::finished);
    hometest::tap(dialog->findChild<QPushButton*>(QStringLiteral("yesButton")));
    // The checks that follow do not wait, so the emptying has to be complete by the time the
    // dialog reports that it has finished.
    QTRY_COMPARE(closed.size(), 1);

    // Memory and store agree: signed out, nothing stored, nothing cached.
    QVERIFY(!session().loginState);
    // Compared with a freshly built SessionValues, so the field must be back at its default,
    // whatever that is.
    QCOMPARE(session().userLoginId, SessionValues().userLoginId);
    QVERIFY(m_store->values().isEmpty());
    QVERIFY(!CacheHelper::rawText(QStringLiteral("https://example.invalid/API/x")));
    QVERIFY(!QFile::exists(m_cachedFile));
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 0);
    // The list held entries before, so zero shows that the provider itself was cleared and not
    // just the files behind it.
    QCOMPARE(ProviderList::get<Notifications_Provider>().size(), 0);
    // Only the reset forgets the preferences.
    QCOMPARE(services().preferences().contains(QStringLiteral("fontFamily")), tile == Tile::Cache);
    // Nothing to report.
    QCOMPARE(shownMessage(page), QString());
}

void TestSettings::tileNoChangesNothing_data()
{
    // Borrows the rows of the yes test, so a tile added there is covered here too.
    tileYesEmptiesAndSignsOut_data();
}

void TestSettings::tileNoChangesNothing()
{
    QFETCH(Tile, tile);
    fillStores();
    Setting* page = showSetting();
    // The counts are taken before the tap and compared with afterwards, as their exact size
    // depends on what the school server delivers.
    const int notifications = int(ProviderList::get<Notifications_Provider>().size());
    const int pictures = CachedNetworkImage::memoryCacheCount();
    hometest::tap(page->findChild<QWidget*>(tile == Tile::Cache ? QStringLiteral("cacheTile") : QStringLiteral("resetTile")));
    QTRY_VERIFY(openDialog(m_world->window.get()));
    OverlayDialog* dialog = openDialog(m_world->window.get());
    QSignalSpy closed(dialog, &OverlayDialog::finished);
    hometest::tap(dialog->findChild<QPushButton*>(QStringLiteral("noButton")));
    QTRY_COMPARE(closed.size(), 1);
    // The signal carries the dialog's result. Rejected shows that it closed through the no
    // button's path and not by confirming.
    QCOMPARE(closed.first().first().toInt(), int(OverlayDialog::Rejected));

    // Goes through the same places the yes test expects to be emptied, so the two lists should be
    // kept in step.
    QVERIFY(session().loginState);
    QCOMPARE(session().userLoginId, QStringLiteral("1001"));
    QCOMPARE(m_store->values().value(QStringLiteral("userLoginId")), QStringLiteral("1001"));
    QVERIFY(CacheHelper::rawText(QStringLiteral("https://example.invalid/API/x")));
    QVERIFY(QFile::exists(m_cachedFile));
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), pictures);
    QCOMPARE(int(ProviderList::get<Notifications_Provider>().size()), notifications);
    QCOMPARE(services().preferences().text(QStringLiteral("fontFamily")), QStringLiteral("Tajawal"));
}

void TestSettings::storeThatCannotBeEmptiedIsReported_data()
{
    tileYesEmptiesAndSignsOut_data();
}

void TestSettings::storeThatCannotBeEmptiedIsReported()
{
    QFETCH(Tile, tile);
    // Replaces the store set by init(). The page is built afterwards and meets the failing store
    // as soon as a tile empties it.
    services().setSecureStore(std::make_shared<StubbornStore>());
    Setting* page = showSetting();
    hometest::tap(page->findChild<QWidget*>(tile == Tile::Cache ? QStringLiteral("cacheTile") : QStringLiteral("resetTile")));
    QTRY_VERIFY(openDialog(m_world->window.get()));
    OverlayDialog* dialog = openDialog(m_world->window.get());
    QSignalSpy closed(dialog, &OverlayDialog::finished);
    hometest::tap(dialog->findChild<QPushButton*>(QStringLiteral("yesButton")));
    // The dialog must finish even though the store refused; waiting for a success that never comes
    // would leave it open.
    QTRY_COMPARE(closed.size(), 1);
    // Signed out in memory anyway, and told that the computer still holds it.
    QVERIFY(!session().loginState);
    // Looks for one word of the failure message, so the rest of its wording may change. The
    // message can come after the dialog has closed, hence the wait.
    QTRY_VERIFY(shownMessage(page).contains(QStringLiteral("تعذر")));
}

void TestSettings::updateRowWaitsWhileChecking()
{
    auto service = std::make_shared<WatchingStoreService>();
    Provider_Check_of_Update& update = ProviderList::get<Provider_Check_of_Update>();
    // Set before the page is built, so a check started from the page already goes to the watching
    // service.
    update.setStoreService(service);
    Setting* page = showSetting();
    auto* row = page->findChild<QStackedWidget*>(QStringLiteral("updateRow"));
    QVERIFY(row);
    QCOMPARE(row->currentWidget()->objectName(), QStringLiteral("updateReady"));
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("updateTitle"))->text(),
             QStringLiteral("2026 / ") + appSettings().displayTitle);

    // While the store is asked, a notification shows the waiting row.
    QString shownWhileAsking;
    // notifyListeners() makes the page redraw its row in the middle of the check. If the waiting
    // text is missing, the name of the shown widget is kept instead, so a failed comparison tells
    // which row was up.
    service->onQuery = [&] {
        update.notifyListeners();
        shownWhileAsking = row->currentWidget()->findChild<QLabel*>(QStringLiteral("updateWaitingText"))
                               ? row->currentWidget()->findChild<QLabel*>(QStringLiteral("updateWaitingText"))->text()
                               : row->currentWidget()->objectName();
    };
    // Listens from before the tap, as the message about the result may come at any time after it.
    QSignalSpy messages(&update, &Provider_Check_of_Update::messageRequested);
    hometest::tap(page->findChild<QToolButton*>(QStringLiteral("updateButton")));
    // Exactly one question to the store, asked before the tap returns.
    QCOMPARE(service->queries, 1);
    QCOMPARE(shownWhileAsking, QStringLiteral("يرجى الانتظار"));
    // The check is over: the row is back.
    QCOMPARE(row->currentWidget()->objectName(), QStringLiteral("updateReady"));
    // Asked as "account": the no-update answer is told (a "splash" check stays quiet).
    QTRY_COMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), Languages::of().noUpdates());
}

void TestSettings::shareCopiesTheStoreLink()
{
    Setting* page = showSetting();
    // Emptied first, so a link left over from elsewhere cannot make the comparison pass.
    QGuiApplication::clipboard()->clear();
    auto* share = page->findChild<AppButton*>(QStringLiteral("shareAppButton"));
    QVERIFY(share);
    QCOMPARE(share->text(), AppScope::textsOf(page).shareTheApp());
    hometest::tap(share);
    // Without this an unset address would equal an empty clipboard and the test would prove
    // nothing.
    QVERIFY(!appSettings().appStoreUrl.isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), appSettings().appStoreUrl);
    QTRY_COMPARE(shownMessage(page), QStringLiteral("تم نسخ رابط التطبيق"));
}

void TestSettings::longPressOnFooterOpensLinkCheck()
{
    auto scheduler = std::make_shared<ManualScheduler>();
    // Provides the manual scheduler that times the press. It is created before the page, so the
    // length of a press can be set to the millisecond.
    ShellContext shell(ProviderList::get<Home_Provider>(), {}, scheduler, nullptr, ShellBranding{});
    Setting* page = showSetting();
    auto* footer = page->findChild<QWidget*>(QStringLiteral("settingFooter"));
    QVERIFY(footer);
    QCOMPARE(footer->findChild<QLabel*>(QStringLiteral("footerTitle"))->text(), appSettings().displayTitle);
    const QPoint at = footer->rect().center();

    // A short press does nothing.
    QTest::mousePress(footer, Qt::LeftButton, {}, at);
    // A pending entry shows that the press has started its timer; only then does advancing the
    // clock mean anything.
    QTRY_COMPARE(scheduler->pendingCount(), 1);
    scheduler->advance(200);
    QTest::mouseRelease(footer, Qt::LeftButton, {}, at);
    // 200 ms held and 1000 ms more take the clock well past the 500 ms limit, so a timer the
    // release failed to cancel would open the page here.
    scheduler->advance(1000);
    QCOMPARE(m_world->navigator->depth(), 1);

    // A held one opens the link-check page.
    QTest::mousePress(footer, Qt::LeftButton, {}, at);
    QTRY_COMPARE(scheduler->pendingCount(), 1);
    // The limit is 500 ms: nothing at 499, the page at 500.
    scheduler->advance(499);
    QCOMPARE(m_world->navigator->depth(), 1);
    scheduler->advance(1);
    QCOMPARE(m_world->navigator->depth(), 2);
    // The page has already opened while the button was still down; this release must not open
    // another or close it.
    QTest::mouseRelease(footer, Qt::LeftButton, {}, at);
    QVERIFY(qobject_cast<test*>(m_world->navigator->topPage()));
    // The opening transition is finished before going back, so that pop() starts from a settled
    // stack, and the return is finished before the right click.
    m_world->navigator->finishTransition();
    m_world->navigator->pop();
    m_world->navigator->finishTransition();
    QTRY_COMPARE(m_world->navigator->depth(), 1);

    // A right click is the desktop's long press.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, footer->mapToGlobal(at));
    // Sent directly to the footer and handled before sendEvent() returns, so the depth can be
    // checked at once and no timer is involved.
    QApplication::sendEvent(footer, &menu);
    QCOMPARE(m_world->navigator->depth(), 2);
    QVERIFY(qobject_cast<test*>(m_world->navigator->topPage()));
}

void TestSettings::linkCheckOpensTheFourAddresses()
{
    test* page = m_world->show(new test);
    QCOMPARE(page->findChild<PageFrame*>()->title(), QStringLiteral("Test"));
    // Paths of growing depth, in the order of the buttons; button names count from 1, so the first
    // path belongs to linkTestButton1.
    const QStringList paths{QStringLiteral("home"), QStringLiteral("home/details"), QStringLiteral("home/details/1"),
                            QStringLiteral("home/newstest/33/x")};
    QList<QUrl> expected;
    for (int i = 0; i < paths.size(); ++i) {
        // The full address is built by the same function for the button's text and for the opened
        // link, so the test holds for whichever server is configured.
        const QString address = net::apiAddress(paths.at(i));
        auto* button = page->findChild<AppButton*>(QStringLiteral("linkTestButton%1").arg(i + 1));
        QVERIFY(button);
        // Host and path, without the scheme.
        const QUrl url(address);
        QVERIFY(button->text().startsWith(url.host()));
        QVERIFY(button->text().endsWith(url.path()));
        QVERIFY(!button->text().contains(QStringLiteral("://")));
        hometest::tap(button);
        expected.append(url);
    }
    // Compares the complete list, so a missing, repeated or misplaced opening fails as well as a
    // wrong address.
    QCOMPARE(m_world->opener->urls, expected);
}

void TestSettings::classicLookTokens()
{
    // The modern look keeps the vocabulary's own measures and flat buttons.
    for (bool dark : {false, true}) {
        // The font family is left empty in both themes, so the component style is the one thing in
        // which they differ.
        const ThemeData modern = dark ? apptheme::buildDarkTheme(QString(), true) : apptheme::buildLightTheme(QString(), true);
        const ThemeData classic = dark ? apptheme::buildDarkTheme(QString(), false) : apptheme::buildLightTheme(QString(), false);
        // Default-built tokens are the modern ones; the classic theme is the one that departs from
        // them.
        QCOMPARE(modern.tokens, DesignTokens());
        QCOMPARE(modern.buttonElevation, 0);
        QVERIFY(!modern.uppercaseButtonLabels);
        QCOMPARE(apptheme::buttonLabel(modern, QStringLiteral("Share the app")), QStringLiteral("Share the app"));

        // The classic look: squarer buttons, fields, chips and dialogs,
        // lifted filled buttons, labels in capitals.
        QVERIFY(classic.tokens.radiusMedium < modern.tokens.radiusMedium);
        QVERIFY(classic.tokens.radiusSmall < modern.tokens.radiusSmall);
        QVERIFY(classic.tokens.radiusDialog < modern.tokens.radiusDialog);
        QVERIFY(classic.buttonElevation > 0);
        QCOMPARE(apptheme::buttonLabel(classic, QStringLiteral("Share the app")), QStringLiteral("SHARE THE APP"));
        // Arabic letters have no capitals, so the label comes through unchanged.
        QCOMPARE(apptheme::buttonLabel(classic, QStringLiteral("نعم")), QStringLiteral("نعم"));
        // Everything else is the same theme.
        QCOMPARE(classic.cardCornerRadius, modern.cardCornerRadius);
        QCOMPARE(classic.pageBackground, modern.pageBackground);
        QCOMPARE(classic.tokens.spaceL, modern.tokens.spaceL);
        // A change of component style counts as a new look, a change of font alone does not. The
        // cross-fade test expects the same distinction from the running app.
        QVERIFY(apptheme::changesLook(modern, classic));
        QVERIFY(!apptheme::changesLook(modern, dark ? apptheme::buildDarkTheme(QStringLiteral("Tajawal"), true)
                                                    : apptheme::buildLightTheme(QStringLiteral("Tajawal"), true)));
    }
    // Going from light to dark counts as a new look even when the component style stays the same.
    QVERIFY(apptheme::changesLook(apptheme::buildLightTheme(QString(), true), apptheme::buildDarkTheme(QString(), true)));
}

void TestSettings::designWidgetsFollowTheComponentStyle()
{
    // English is needed to see the labels switch to capitals.
    m_world->setLanguage(QStringLiteral("en"));
    auto* host = new QWidget;
    auto* filled = new AppButton(AppButton::Filled, QStringLiteral("Send"), host);
    auto* field = new DropDown(host);
    auto* page = m_world->show(host);
    // The drop-down carries no checks of its own; it is there to go through both theme changes and
    // be drawn in each.
    Q_UNUSED(field);
    Q_UNUSED(page);
    // Size and picture in the modern look, kept for comparison after the switch and again after
    // the way back.
    const QSize modernSize = filled->sizeHint();
    QCOMPARE(filled->shownText(), QStringLiteral("Send"));
    const QImage modernPicture = filled->grab().toImage();

    // The family in use is carried over, so any difference in size or picture comes from the
    // component style and not from another font.
    const QString family = m_world->scope->theme().fontFamily;
    m_world->scope->setTheme(apptheme::buildLightTheme(family, false));
    QCOMPARE(filled->shownText(), QStringLiteral("SEND"));
    // Capitals and the shadow take room.
    QVERIFY(filled->sizeHint().height() > modernSize.height());
    // The width need not grow, so equal is accepted here, while the height has to increase.
    QVERIFY(filled->sizeHint().width() >= modernSize.width());
    QVERIFY(filled->grab().toImage() != modernPicture);

    // Back to the modern look: as before.
    m_world->scope->setTheme(apptheme::buildLightTheme(family, true));
    QCOMPARE(filled->shownText(), QStringLiteral("Send"));
    QCOMPARE(filled->sizeHint(), modernSize);
    // Compared pixel by pixel: returning to the modern look may leave no trace of the classic one.
    QCOMPARE(filled->grab().toImage(), modernPicture);
}

void TestSettings::themeChangeCrossFades()
{
    Home_Provider& home = ProviderList::get<Home_Provider>();
    // Declared before the app, which refers to it, so it is destroyed after it.
    ShellContext context(home, {}, std::make_shared<ManualScheduler>(), nullptr, ShellBranding{});
    MyApp app(context);
    app.resize(900, 600);
    app.show();
    QVERIFY(QTest::qWaitForWindowExposed(&app));
    QVERIFY(!app.scope()->theme().isDark());

    // Animations on: the old look lies over the new one and fades out.
    animation::setDurationScale(1.0);
    // Taken before the theme changes, to compare with the overlay later. RGB32 on both sides keeps
    // a differing alpha format from spoiling the comparison.
    const QImage lightLook = app.grab().toImage().convertToFormat(QImage::Format_RGB32);
    home.updateTheme(QStringLiteral("dark"));
    // The new theme applies at once; the fade is only a picture of the old look on top.
    QVERIFY(app.scope()->theme().isDark());
    // The overlay removes itself when it is done, so it is held by a pointer that turns null then.
    QPointer<ThemeCrossfade> fade = ThemeCrossfade::over(&app);
    QVERIFY(fade);
    QVERIFY(fade->isVisible());
    QCOMPARE(fade->geometry(), app.rect());
    // It starts as the light look, over the dark one.
    QCOMPARE(fade->opacity(), 1.0);
    QCOMPARE(fade->grab().toImage().convertToFormat(QImage::Format_RGB32), lightLook);
    // The app below is already drawn in dark colours while the light picture still covers it
    // completely.
    QCOMPARE(app.palette().color(QPalette::Window), QColor(0x11, 0x13, 0x18));
    // Clicks and focus go to the root app below.
    QVERIFY(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
    // childAt() passes over widgets that are transparent for mouse events, so it finds what lies
    // under the overlay.
    QVERIFY(app.childAt(app.rect().center()) != fade);
    QCOMPARE(fade->focusPolicy(), Qt::NoFocus);
    QSignalSpy finished(fade.data(), &ThemeCrossfade::finished);
    // wait() returns false if the signal came before it was called, so the count is looked at as
    // well. Deletion may follow a little later, which the next line allows for.
    QVERIFY(finished.wait(10000) || finished.size() == 1);
    QTRY_VERIFY_WITH_TIMEOUT(!fade, 10000);
    QVERIFY(!app.findChild<ThemeCrossfade*>());

    // A new font is no theme change; nor is a tab tap.
    home.updateFontFamily(QStringLiteral("Tajawal"));
    home.onItemTapped(0);
    QVERIFY(!ThemeCrossfade::over(&app));

    // The modern look fades too.
    home.updateFlexThemeUiModern(false);
    // The new look is in force at once here too, before the fade has run.
    QVERIFY(!app.scope()->theme().modern);
    QVERIFY(ThemeCrossfade::over(&app));
    // Waits until this fade is gone, so that the last part starts with nothing laid over the app.
    QTRY_VERIFY_WITH_TIMEOUT(!app.findChild<ThemeCrossfade*>(), 10000);

    // Animations off: the change lands at once, with nothing laid over.
    animation::setDurationScale(0.0);
    home.updateTheme(QStringLiteral("light"));
    QVERIFY(!app.scope()->theme().isDark());
    // Searches the whole tree without waiting: an overlay must not even be created when durations
    // are scaled to zero.
    QVERIFY(!app.findChild<ThemeCrossfade*>());
}

void TestSettings::routerAndRootAppFadeOnce()
{
    Home_Provider& home = ProviderList::get<Home_Provider>();
    // The router owns its context, while the provider is shared, so one theme change reaches both
    // the router and the root app inside it.
    AppRouter router(std::make_unique<ShellContext>(home, ShellHooks{}, std::make_shared<ManualScheduler>(), nullptr,
                                                    ShellBranding{}),
                     QStringLiteral("/home"));
    router.resize(900, 600);
    router.show();
    QVERIFY(QTest::qWaitForWindowExposed(&router));
    // The first navigation must be over before animations are switched on; otherwise its
    // transition could run alongside the fade.
    router.navigator()->finishTransition();
    auto* app = router.findChild<MyApp*>();
    QVERIFY(app);
    // A root app that is not visible yet would have nothing to fade, and the count of one below
    // would prove nothing.
    QTRY_VERIFY(app->isVisible());

    animation::setDurationScale(1.0);
    home.updateTheme(QStringLiteral("dark"));
    // One picture of the whole window, none more inside it.
    QVERIFY(ThemeCrossfade::over(&router));
    // Both the router and the root app follow the theme. A second overlay inside the first would
    // fade the same content twice.
    QCOMPARE(router.findChildren<ThemeCrossfade*>().size(), 1);
    QVERIFY(app->scope()->theme().isDark());
    // Both scopes carry the new theme, so suppressing the inner fade must not suppress the inner
    // theme change.
    QVERIFY(router.scope()->theme().isDark());
    QTRY_VERIFY_WITH_TIMEOUT(router.findChildren<ThemeCrossfade*>().isEmpty(), 10000);
}

VELMORA_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
