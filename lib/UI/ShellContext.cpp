/*
 * Gives the shell's screens one object to ask for pages, counts, the student switch and quitting.
 * Each request tries its hook first and then falls back, so a caller needs no check of its own for
 * an empty hook. The object also passes on session changes as its own signal and keeps the flag
 * that lets start-up delay the splash's hand-over.
 */
#include "UI/ShellContext.h"

#include "Providers/Home_Provider.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Platform/WindowManager.h"
#include "Services/Scheduler.h"
#include "Widget/EmptyPage.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Titles of the fallback pages, picked by navigation index, so the order must match the Page enum
// in ShellRules.h; mainPageCount() takes its number from here.
const char* const kMainPageNames[] = {"Home", "Library", "Posts_Show", "SocialMedia", "TikTok", "Activities", "Top"};

// A guarded pointer: it turns null by itself when the context is destroyed, so the destructor has
// nothing to reset.
QPointer<ShellContext> g_current;

} // namespace

ShellContext::ShellContext(Home_Provider& homeProvider, ShellHooks hooks, std::shared_ptr<Scheduler> scheduler,
                           std::shared_ptr<WindowManager> windowManager, ShellBranding branding, QObject* parent)
    : QObject(parent),
      m_homeProvider(homeProvider),
      m_hooks(std::move(hooks)),
      m_scheduler(std::move(scheduler)),
      m_windowManager(std::move(windowManager)),
      m_branding(std::move(branding))
{
    g_current = this;
    // scheduler() dereferences the pointer without a check, so a null argument is replaced here.
    if (!m_scheduler)
        m_scheduler = std::make_shared<QtScheduler>();
    // Whoever changed the person, the shell's screens follow at once.
    connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, &ShellContext::sessionChanged);
}

ShellContext* ShellContext::current()
{
    return g_current.data();
}

ShellContext::~ShellContext() = default;

void ShellContext::setWindowManager(std::shared_ptr<WindowManager> windowManager)
{
    m_windowManager = std::move(windowManager);
}

int ShellContext::mainPageCount()
{
    return int(std::size(kMainPageNames));
}

QWidget* ShellContext::makeMainPage(int index, QWidget* parent) const
{
    if (m_hooks.mainPage) {
        if (QWidget* page = m_hooks.mainPage(index, parent))
            return page;
    }
    // An index outside the list still gets a page, titled with its number: 9 gives "9".
    const bool known = index >= 0 && index < int(std::size(kMainPageNames));
    auto* page = new EmptyPage(known ? QString::fromLatin1(kMainPageNames[index]) : QString::number(index), false);
    page->setParent(parent);
    return page;
}

QWidget* ShellContext::makeAccountPage() const
{
    if (m_hooks.accountPage) {
        if (QWidget* page = m_hooks.accountPage())
            return page;
    }
    return new EmptyPage(QStringLiteral("Account"), true);
}

QWidget* ShellContext::makeAdminPage() const
{
    if (m_hooks.adminPage) {
        if (QWidget* page = m_hooks.adminPage())
            return page;
    }
    return new EmptyPage(QStringLiteral("Admin_Page"), true);
}

QWidget* ShellContext::makeNotificationsPage(const QString& type) const
{
    if (m_hooks.notificationsPage) {
        if (QWidget* page = m_hooks.notificationsPage(type))
            return page;
    }
    return new EmptyPage(QStringLiteral("Notifications"), true);
}

QWidget* ShellContext::makeRoutePage(RoutePage page, const RouteParams& params) const
{
    if (m_hooks.routePage) {
        if (QWidget* made = m_hooks.routePage(page, params))
            return made;
    }
    return new EmptyPage(routePageName(page), true);
}

QWidget* ShellContext::makeHomePage(QWidget* frame) const
{
    if (m_hooks.homePage) {
        if (QWidget* page = m_hooks.homePage(frame))
            return page;
    }
    // Without a wrapper the caller gets back the very frame it passed in, not a new widget.
    return frame;
}

std::array<int, 3> ShellContext::schoolCounts() const
{
    return m_hooks.schoolCounts ? m_hooks.schoolCounts() : std::array<int, 3>{0, 0, 0};
}

void ShellContext::loadSchoolCounts(std::function<void()> done) const
{
    if (m_hooks.loadSchoolCounts) {
        // The hook receives done as it came, which may be empty because the argument has an empty
        // default.
        m_hooks.loadSchoolCounts(std::move(done));
        return;
    }
    // With nothing to load, done runs at once, before this call returns.
    if (done)
        done();
}

void ShellContext::showSwapUserDialog(QWidget* context, const QString& slot, std::function<void()> done) const
{
    if (m_hooks.showSwapUserDialog) {
        m_hooks.showSwapUserDialog(context, slot, std::move(done));
        return;
    }
    // No dialog can open, yet done still runs, so a caller waiting for it goes on.
    if (done)
        done();
}

void ShellContext::quitApplication() const
{
    if (m_hooks.quitApplication) {
        m_hooks.quitApplication();
        return;
    }
    QCoreApplication::quit();
}

void ShellContext::holdHandOver()
{
    // A flag and not a counter: one release ends any number of holds.
    m_handOverHeld = true;
}

void ShellContext::releaseHandOver()
{
    // A release without a hold emits nothing.
    if (!m_handOverHeld)
        return;
    // Cleared before the signal, so a slot that asks handOverHeld() already gets false.
    m_handOverHeld = false;
    emit handOverReleased();
}
