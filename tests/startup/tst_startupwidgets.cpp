// The student-switch dialog, the Windows main page (close guard, update
// dialog, download dialog) and the window's ready step.

#include "StartupFakes.h"
#include "TestSchoolServer.h"

#include "MyHomePageWindows.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Platform/UrlOpener.h"
#include "Services/Platform/WindowManager.h"
#include "Services/Scheduler.h"
#include "Widget/OverlayDialog.h"
#include "Widget/SwapUserScreen.h"
#include "main.h"
#include "TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Returns the first open overlay with this object name anywhere below the host, or nullptr.
// Checking isOpen() matters because a closed overlay may still be a child of the host: closeGuard
// brings up "customShowDialog" twice, and a plain findChild could return the first, already closed
// one. Tests use the result both to wait for a dialog and to show that none is there.
OverlayDialog* openDialog(QWidget* host, const QString& name)
{
    for (OverlayDialog* dialog : host->findChildren<OverlayDialog*>(name)) {
        if (dialog->isOpen())
            return dialog;
    }
    return nullptr;
}

// Clicks the overlay widget itself, 2 pixels in from its top-left corner. This counts as outside
// only while the overlay's content stays clear of that corner.
void clickOutside(OverlayDialog* dialog)
{
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
}

} // namespace

namespace startupwidgetstest {

// Records the folders shown instead of opening a file browser.
class FolderOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl&) override { return false; }
    bool openFile(const QString&) override { return false; }
    // Reports success, so the caller sees a folder that opened; the other two calls report failure
    // and record nothing.
    bool showInFolder(const QString& path) override
    {
        shown << path;
        return true;
    }
    QStringList shown;
};

} // namespace startupwidgetstest

// Each test gets its own server, store, window and launcher fakes and host widget from init(). The
// scheduler and the update folder live as long as the test object, so advanced time and downloaded
// files carry over from one test to the next. The three download tests therefore offer different
// versions (1.0.39, 1.0.40, 1.0.41), which keeps their installer files apart.
class TestStartupWidgets : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSchoolServer> m_school;
    std::shared_ptr<FakeWindowManager> m_window;
    std::shared_ptr<FakeInstallerLauncher> m_launcher;
    std::shared_ptr<MemorySecureStore> m_store;
    std::unique_ptr<QWidget> m_host;
    ManualScheduler m_scheduler;
    QTemporaryDir m_updates;
    // Exit codes the page asked to quit with; the quit option appends here, so the test process
    // keeps running.
    QList<int> m_quits;
    int m_countRefreshes = 0;
    int m_sessionChecks = 0;

    // Signs in student 1001 and keeps 1002 as the second one. Keys without a suffix belong to the
    // active student, keys ending in "2" to the other. There is no "student3" entry, which
    // swapDialogShowsTheFailure relies on.
    void storeTwoStudents()
    {
        for (const auto& [key, value] : QList<QPair<QString, QString>>{
                 {"login_state", "true"}, {"user_login_id", "1001"}, {"user_login_email", "student1"},
                 {"Age", "2014"}, {"student2", "true"}, {"user_login_id2", "1002"},
                 {"user_login_email2", "student2"}, {"user_login_fullname2", "Sara Kareem"}, {"Age2", "2015"}})
            m_store->write(key, value, [](bool, const QString&) {});
        // Lets the event loop deliver what is already queued before the session is set to match
        // the stored student.
        QTest::qWait(0);
        session().loginState = true;
        session().userLoginId = QStringLiteral("1001");
    }

    // The page is a child of m_host and is deleted with it, so callers hold a plain pointer and
    // must not delete it. Options, settings and the server's answers have to be in place before
    // this call, since the page may start its update check by itself. Callers attach their signal
    // spies afterwards, which works because the results arrive later through the event loop.
    MyHomePageWindows* makePage()
    {
        auto* page = new MyHomePageWindows(new QLabel(QStringLiteral("frame")), m_host.get());
        page->resize(m_host->size());
        page->show();
        return page;
    }

private slots:
    // Qt Test runs this before every test function and every data row. The fakes and options are
    // installed before any page or dialog is built.
    void init()
    {
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC)));
        m_store = std::make_shared<MemorySecureStore>();
        services().setSecureStore(m_store);
        m_window = std::make_shared<FakeWindowManager>();
        platform().setWindowManager(m_window);
        m_launcher = std::make_shared<FakeInstallerLauncher>();
        platform().setInstallerLauncher(m_launcher);
        platform().setNotifications(std::make_shared<FakeNotificationService>());
        m_host = std::make_unique<QWidget>();
        m_host->resize(900, 700);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        m_quits.clear();
        m_countRefreshes = m_sessionChecks = 0;

        SwapUserDialog::Options swap;
        // The dialog's delayed close runs on this scheduler, so tests step through it with
        // advance() instead of waiting in real time.
        swap.scheduler = &m_scheduler;
        swap.refreshSchoolCounts = [this] { ++m_countRefreshes; };
        swap.checkSession = [this] { ++m_sessionChecks; };
        SwapUserDialog::setOptions(swap);

        // Starting from a fresh Options also restores checkAtStart, which the close tests switch
        // off.
        MyHomePageWindows::Options page;
        page.updateFolder = m_updates.path();
        page.quit = [this](int code) { m_quits << code; };
        MyHomePageWindows::setOptions(page);
    }
    void cleanup()
    {
        // The host goes first: it deletes the page and its dialogs while the window fake and the
        // server they were built against are still there.
        m_host.reset();
        setUrlOpener(nullptr);
        platform().reset();
        m_school.reset();
    }

    void swapDialogSwitchesAndClosesAfter2s()
    {
        storeTwoStudents();
        bool closed = false;
        SwapUserDialog* dialog = showSwapUserDialog(m_host.get(), QStringLiteral("2"), [&] { closed = true; });
        // Becomes null when the dialog is deleted, so its end can be checked without touching a
        // dangling pointer.
        QPointer<SwapUserDialog> guard(dialog);
        // A click beside the content must not dismiss this dialog.
        clickOutside(dialog);
        QVERIFY(dialog->isOpen());
        QTest::mouseClick(dialog->findChild<QPushButton*>("swapButton"), Qt::LeftButton);
        QTRY_VERIFY(dialog->isSwitched());
        QVERIFY(!dialog->findChild<QPushButton*>("swapButton")->isVisible());
        QVERIFY(dialog->findChild<QLabel*>("switchedLabel")->isVisible());
        QCOMPARE(session().userLoginId, QStringLiteral("1002"));
        // The second student's id has moved to the key without a suffix, so the store agrees with
        // the session.
        QCOMPARE(m_store->values().value("user_login_id"), QStringLiteral("1002"));
        QTRY_COMPARE(m_countRefreshes, 1);
        QCOMPARE(m_sessionChecks, 1);
        // The close is due 2000 ms after the switch: at 1999 the dialog must still be open, and
        // one more millisecond closes it.
        m_scheduler.advance(1999);
        QVERIFY(!closed);
        QVERIFY(dialog->isOpen());
        m_scheduler.advance(1);
        QVERIFY(closed);
        // The closed callback may run before the object is deleted, hence the retry.
        QTRY_VERIFY(!guard);
    }

    void swapDialogShowsTheFailure()
    {
        storeTwoStudents();
        bool closed = false;
        // Slot "3" was never stored, so the switch has to fail and leave the session on 1001.
        SwapUserDialog* dialog = showSwapUserDialog(m_host.get(), QStringLiteral("3"), [&] { closed = true; });
        QTest::mouseClick(dialog->findChild<QPushButton*>("swapButton"), Qt::LeftButton);
        QTRY_COMPARE(dialog->errorText(), QStringLiteral("حدث خطأ أثناء تبديل المستخدم."));
        QVERIFY(!dialog->isSwitching());
        QVERIFY(dialog->findChild<QLabel*>("errorLabel")->isVisible());
        QVERIFY(dialog->findChild<QPushButton*>("swapButton")->isVisible());
        QCOMPARE(session().userLoginId, QStringLiteral("1001"));
        QCOMPARE(m_sessionChecks, 0);
        // Well past the 2 s that close a successful switch: after a failure the dialog stays until
        // the user cancels.
        m_scheduler.advance(5000);
        QVERIFY(!closed);
        QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        QVERIFY(closed);
    }

    void updateDialogDownloadsAndStarts()
    {
        m_school->data().value("update")["version"] = "1.0.39";
        Fault slow;
        // Holds the installer back for 300 ms so that the download dialog stays up long enough to
        // be seen.
        slow.delayMs = 300;
        m_school->server().setFault(QStringLiteral("app/velmora-setup.exe"), slow);
        MyHomePageWindows* page = makePage();
        QSignalSpy finished(page, &MyHomePageWindows::updateFinished);
        QTRY_VERIFY(openDialog(m_host.get(), "updateDialog"));
        OverlayDialog* dialog = openDialog(m_host.get(), "updateDialog");
        // It cannot be dismissed.
        clickOutside(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isOpen());
        // The single button is "updateNowButton", so the dialog offers no way to decline.
        QCOMPARE(dialog->findChildren<QPushButton*>().size(), 1);
        QTest::mouseClick(dialog->findChild<QPushButton*>("updateNowButton"), Qt::LeftButton);
        QVERIFY(!dialog->isOpen());
        QTRY_VERIFY(openDialog(m_host.get(), "downloadDialog"));
        QVERIFY(openDialog(m_host.get(), "downloadDialog")->findChild<QWidget*>("downloadProgress"));
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), true);
        // The installer is saved as app_<version>.exe in the update folder and is launched exactly
        // once.
        QCOMPARE(m_launcher->launched, QStringList{QDir(m_updates.path()).filePath("app_1.0.39.exe")});
        QVERIFY(!openDialog(m_host.get(), "downloadDialog"));
    }

    void truncatedDownloadLeavesThePage()
    {
        m_school->data().value("update")["version"] = "1.0.40";
        Fault truncated;
        // The server cuts the installer's body at 4096 bytes. The incomplete download must end in
        // updateFinished(false) and must never reach the launcher.
        truncated.truncateBodyTo = 4096;
        m_school->server().setFault(QStringLiteral("app/velmora-setup.exe"), truncated);
        MyHomePageWindows* page = makePage();
        QSignalSpy finished(page, &MyHomePageWindows::updateFinished);
        QTRY_VERIFY(openDialog(m_host.get(), "updateDialog"));
        QTest::mouseClick(openDialog(m_host.get(), "updateDialog")->findChild<QPushButton*>("updateNowButton"), Qt::LeftButton);
        // wait() only reports a signal that arrives while it is waiting; the second half accepts
        // one that came earlier, during the click.
        QVERIFY(finished.wait(20000) || !finished.isEmpty());
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(m_launcher->launched.isEmpty());
        QVERIFY(!openDialog(m_host.get(), "downloadDialog"));
        // No installer on disk: nothing to point at.
        QVERIFY(!openDialog(m_host.get(), "installerLocationDialog"));
        QVERIFY(page->isVisible());
    }

    // A whole installer that nothing could start is not dropped silently:
    // the page says where it is and opens its folder.
    void installerThatCannotStartIsShownWithItsFolder()
    {
        m_school->data().value("update")["version"] = "1.0.41";
        // The fake still records the attempt but reports that it failed, so the path is expected
        // in launched although the update finishes with false.
        m_launcher->succeed = false;
        auto opener = std::make_shared<startupwidgetstest::FolderOpener>();
        setUrlOpener(opener);
        MyHomePageWindows* page = makePage();
        QSignalSpy finished(page, &MyHomePageWindows::updateFinished);
        QTRY_VERIFY(openDialog(m_host.get(), "updateDialog"));
        QTest::mouseClick(openDialog(m_host.get(), "updateDialog")->findChild<QPushButton*>("updateNowButton"), Qt::LeftButton);
        QVERIFY(finished.wait(20000) || !finished.isEmpty());
        QCOMPARE(finished.first().first().toBool(), false);
        const QString installer = QDir(m_updates.path()).filePath(QStringLiteral("app_1.0.41.exe"));
        QCOMPARE(m_launcher->launched, QStringList{installer});
        OverlayDialog* dialog = openDialog(m_host.get(), "installerLocationDialog");
        QVERIFY(dialog);
        // The field shows the path with the platform's separators, while the opener below receives
        // the form with forward slashes.
        QCOMPARE(dialog->findChild<QLineEdit*>("installerPath")->text(), QDir::toNativeSeparators(installer));
        // The folder opens only on the button, not along with the dialog.
        QVERIFY(opener->shown.isEmpty());
        QTest::mouseClick(dialog->findChild<QPushButton*>("openFolderButton"), Qt::LeftButton);
        QCOMPARE(opener->shown, QStringList{installer});
        QVERIFY(!dialog->isOpen());
    }

    void noNewerVersionNoDialog_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::newRow("same") << "1.0.37";
        // Parts compare as numbers: 4 is below 37, although as text "1.0.4" would sort after
        // "1.0.37".
        QTest::newRow("older") << "1.0.4";
        QTest::newRow("empty") << "";
        // Would be newer if the suffix were ignored; a string that is not purely a version must
        // not offer an update.
        QTest::newRow("not a version") << "1.0.99-beta";
    }
    void noNewerVersionNoDialog()
    {
        QFETCH(QString, offered);
        m_school->data().value("update")["version"] = offered.toStdString();
        MyHomePageWindows* page = makePage();
        QSignalSpy checked(page, &MyHomePageWindows::updateCheckFinished);
        // Waiting for the end of the check gives the missing dialog its meaning; before that it
        // would be missing in any case.
        QVERIFY(checked.wait(15000));
        QVERIFY(!openDialog(m_host.get(), "updateDialog"));
    }

    // The check compares the manifest with the setting "localVersion", not
    // with "appVersion" (the version the requests carry).
    void updateCheckComparesTheLocalVersion_data()
    {
        QTest::addColumn<QString>("appVersion");
        QTest::addColumn<QString>("localVersion");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("offersUpdate");
        // In the first two rows appVersion would give the opposite answer: 9.9.9 is above the
        // offered 1.0.39 and 1.0.1 is below it. A check that used the wrong setting would fail
        // there.
        QTest::newRow("installed is older") << "9.9.9" << "1.0.37" << "1.0.39" << true;
        QTest::newRow("installed is newer") << "1.0.1" << "1.0.40" << "1.0.39" << false;
        QTest::newRow("installed is the same") << "1.0.1" << "1.0.39" << "1.0.39" << false;
    }
    void updateCheckComparesTheLocalVersion()
    {
        QFETCH(QString, appVersion);
        QFETCH(QString, localVersion);
        QFETCH(QString, offered);
        QFETCH(bool, offersUpdate);
        // Starts from the server's own settings so that only the two versions differ.
        AppSettings settings = m_school->settings();
        settings.appVersion = appVersion;
        settings.localVersion = localVersion;
        services().setSettings(settings);
        m_school->data().value("update")["version"] = offered.toStdString();
        MyHomePageWindows* page = makePage();
        QSignalSpy checked(page, &MyHomePageWindows::updateCheckFinished);
        QVERIFY(checked.wait(15000));
        QCOMPARE(openDialog(m_host.get(), "updateDialog") != nullptr, offersUpdate);
    }

    void closeGuard()
    {
        // Keeps the update dialog out of the way, as this test is about the close question only.
        MyHomePageWindows::options().checkAtStart = false;
        makePage();
        QTRY_VERIFY(m_window->isPreventClose());

        // With prevent-close on, the fake does not close but notifies its listeners, which makes
        // the page ask. "No" must leave the window open and quit nothing; the second request must
        // ask again, and "Yes" quits with code 0.
        m_window->close();
        QTRY_VERIFY(openDialog(m_host.get(), "customShowDialog"));
        OverlayDialog* dialog = openDialog(m_host.get(), "customShowDialog");
        QCOMPARE(dialog->findChild<QLabel*>() ? true : false, true);
        QTest::mouseClick(dialog->findChild<QPushButton*>("noButton"), Qt::LeftButton);
        QVERIFY(!dialog->isOpen());
        QVERIFY(m_quits.isEmpty());
        QVERIFY(!m_window->closed);

        m_window->close();
        QTRY_VERIFY(openDialog(m_host.get(), "customShowDialog"));
        QTest::mouseClick(openDialog(m_host.get(), "customShowDialog")->findChild<QPushButton*>("yesButton"),
                          Qt::LeftButton);
        QCOMPARE(m_quits, QList<int>{0});
    }

    void closeWithoutPreventCloseDoesNothing()
    {
        MyHomePageWindows::options().checkAtStart = false;
        MyHomePageWindows* page = makePage();
        QTRY_VERIFY(m_window->isPreventClose());
        m_window->setPreventClose(false);
        // Calls the handler directly, because with prevent-close off the fake's close() would not
        // notify anyone.
        page->onWindowClose();
        // Gives a dialog opened through the event loop the chance to appear before its absence is
        // checked.
        QTest::qWait(10);
        QVERIFY(!openDialog(m_host.get(), "customShowDialog"));
    }

    // The host window's close button while prevent-close is on: the window
    // stays and the listeners hear of it.
    void qtWindowManagerHoldsBackClose()
    {
        QWidget window;
        window.resize(300, 200);
        // The real manager on a plain widget, not the fake the other tests use.
        QtWindowManager manager(&window);
        bool ready = false;
        manager.waitUntilReadyToShow([&] { ready = true; });
        window.show();
        QTRY_VERIFY(ready);
        int requests = 0;
        const int listener = manager.addCloseListener([&] { ++requests; });
        manager.setPreventClose(true);
        // QWidget::close() returns false when the close event was refused.
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QTRY_COMPARE(requests, 1);
        // A close through the manager is held back in the same way as one from the window itself.
        manager.close();
        QTRY_COMPARE(requests, 2);
        QVERIFY(window.isVisible());
        // With the listener gone, the final close must go through and leave the count at 2.
        manager.removeCloseListener(listener);
        manager.setPreventClose(false);
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QCOMPARE(requests, 2);
    }

    void windowReadyStep()
    {
        // All three states are set so that the step has to undo each of them before it centers and
        // finally maximizes the window.
        m_window->fullScreen = m_window->maximized = m_window->minimized = true;
        velmora::windowReadyStep();
        QCOMPARE(m_window->calls, (QStringList{"titleBarHidden=1", "fullScreen=0", "unmaximize", "restore", "center",
                                               "background", "title", "focus", "maximize"}));
        QCOMPARE(m_window->title, appSettings().displayTitle);
        QCOMPARE(m_window->background.alpha(), 0);
        QVERIFY(m_window->maximized);

        // The first run left the fake neither full screen nor minimized but maximized, so only
        // maximized is cleared by hand. With nothing to undo, "fullScreen=0", "unmaximize" and
        // "restore" must be absent.
        m_window->calls.clear();
        m_window->maximized = false;
        velmora::windowReadyStep();
        QCOMPARE(m_window->calls, (QStringList{"titleBarHidden=1", "center", "background", "title", "focus",
                                               "maximize"}));
    }
};

VELMORA_TEST_MAIN(TestStartupWidgets)
#include "tst_startupwidgets.moc"
