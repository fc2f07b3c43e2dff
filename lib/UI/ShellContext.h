#pragma once
// What the shell's screens share: the interface state provider, the
// scheduler of delayed work, the window operations, the school's names, and
// the hooks through which the screens of other areas plug into the shell
// (pages, notification counts, the student switch). A hook left empty, or
// returning null, gives the shell's own fallback: an empty page for a page,
// no counts, no switch dialog.

#include "UI/Router.h"
#include "UI/ShellBranding.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class Home_Provider;
class QWidget;
class Scheduler;
class WindowManager;

struct ShellHooks {
    // The main shell's page for a navigation index (0 home ... 6 top),
    // built inside parent, so that it measures its texts in the shell's
    // font from the start.
    std::function<QWidget*(int index, QWidget* parent)> mainPage;
    // Pages the app bar pushes.
    std::function<QWidget*()> accountPage;
    std::function<QWidget*()> adminPage;
    std::function<QWidget*(const QString& type)> notificationsPage;
    // Router and notification-route pages (announcements, homework, news,
    // onboarding, ...); params are the path parameters, and "type" for the
    // announcements of a notification route.
    std::function<QWidget*(RoutePage page, const RouteParams& params)> routePage;
    // The root app's home page around the frame (the Windows main page with
    // its close guard and update check); by default the frame itself.
    std::function<QWidget*(QWidget* frame)> homePage;

    // The school notification counts of the three student slots, and their
    // reload (type "school"); done runs when the counts have been read.
    std::function<std::array<int, 3>()> schoolCounts;
    std::function<void(std::function<void()> done)> loadSchoolCounts;
    // The student-switch dialog for slot "2" or "3"; done runs when it closed.
    std::function<void(QWidget* context, const QString& slot, std::function<void()> done)> showSwapUserDialog;
    // Ends the application; by default the event loop is left.
    std::function<void()> quitApplication;
};

class ShellContext : public QObject {
    Q_OBJECT
public:
    ShellContext(Home_Provider& homeProvider, ShellHooks hooks, std::shared_ptr<Scheduler> scheduler,
                 std::shared_ptr<WindowManager> windowManager, ShellBranding branding, QObject* parent = nullptr);
    ~ShellContext() override;

    // The context made last and still alive: screens deep inside a page
    // reach the shell's hooks through it; null outside the shell (tests of
    // a lone screen).
    static ShellContext* current();

    Home_Provider& homeProvider() const { return m_homeProvider; }
    Scheduler& scheduler() const { return *m_scheduler; }
    // Null when no window operations are available (the title bar's buttons
    // then do nothing).
    WindowManager* windowManager() const { return m_windowManager.get(); }
    void setWindowManager(std::shared_ptr<WindowManager> windowManager);
    const ShellBranding& branding() const { return m_branding; }
    ShellHooks& hooks() { return m_hooks; }
    const ShellHooks& hooks() const { return m_hooks; }

    // The hooks with their fallbacks.
    // The main pages, index 0 to mainPageCount() - 1.
    static int mainPageCount();
    QWidget* makeMainPage(int index, QWidget* parent) const;
    QWidget* makeAccountPage() const;
    QWidget* makeAdminPage() const;
    QWidget* makeNotificationsPage(const QString& type) const;
    QWidget* makeRoutePage(RoutePage page, const RouteParams& params) const;
    QWidget* makeHomePage(QWidget* frame) const;
    std::array<int, 3> schoolCounts() const;
    void loadSchoolCounts(std::function<void()> done = {}) const;
    bool canSwapUser() const { return bool(m_hooks.showSwapUserDialog); }
    void showSwapUserDialog(QWidget* context, const QString& slot, std::function<void()> done) const;
    void quitApplication() const;

    // Start-up restores the session behind the splash: while it runs the
    // splash keeps its page past its hand-over time and hands over as soon
    // as the restore is done (MyApp reads the session when it is built).
    void holdHandOver();
    void releaseHandOver();
    bool handOverHeld() const { return m_handOverHeld; }
    // From the splash's picture of the root app until its fade ends, the
    // app is seen only as that picture: its pages leave what they would
    // build for their first frame until after the next frame.
    void setHandOverPictured(bool pictured) { m_handOverPictured = pictured; }
    bool handOverPictured() const { return m_handOverPictured; }

signals:
    // Emitted by the owner of the counts whenever they change.
    void schoolCountsChanged();
    // The signed-in account may have changed (sign-in, switch, log-out).
    void sessionChanged();
    // releaseHandOver() ended a hold.
    void handOverReleased();

private:
    Home_Provider& m_homeProvider;
    ShellHooks m_hooks;
    std::shared_ptr<Scheduler> m_scheduler;
    std::shared_ptr<WindowManager> m_windowManager;
    ShellBranding m_branding;
    bool m_handOverHeld = false;
    bool m_handOverPictured = false;
};
