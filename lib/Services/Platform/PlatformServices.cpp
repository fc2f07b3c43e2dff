/*
 * Holds one shared set of platform services and hands them out by reference or pointer. Window
 * manager, notifications, installer launcher and single instance are created on first request if
 * none was installed; the two pickers have no such default and stay null until set. A setter
 * replaces the held object, so install services before other code asks for them and do not keep a
 * returned reference across a setter or reset().
 */
#include "Services/Platform/PlatformServices.h"

#include "Services/Platform/DateTimePicker.h"
#include "Services/Platform/FilePicker.h"
#ifdef Q_OS_WIN
#include "Services/Platform/WindowsNotificationService.h"
#else
#include "Services/Platform/FreedesktopNotificationService.h"
#endif
#include "Services/Platform/InstallerLauncher.h"
#include "Services/Platform/SingleInstance.h"
#include "Services/Platform/WindowManager.h"

PlatformServices& PlatformServices::instance()
{
    // Built on the first call, so it can be used during start-up whatever the order of other
    // static objects.
    static PlatformServices services;
    return services;
}

WindowManager& PlatformServices::windowManager()
{
    // The default is stored, so later calls return the same object. Setting a null manager brings
    // a fresh default on the next call.
    if (!m_windowManager)
        m_windowManager = std::make_shared<NullWindowManager>();
    return *m_windowManager;
}

void PlatformServices::setWindowManager(std::shared_ptr<WindowManager> manager)
{
    m_windowManager = std::move(manager);
}

NotificationService& PlatformServices::notifications()
{
    // The platform is chosen at compile time, and this condition must match the one around the
    // includes above, or the class named here is undeclared.
    if (!m_notifications)
#ifdef Q_OS_WIN
        m_notifications = std::make_shared<WindowsNotificationService>();
#else
        m_notifications = std::make_shared<FreedesktopNotificationService>();
#endif
    return *m_notifications;
}

void PlatformServices::setNotifications(std::shared_ptr<NotificationService> service)
{
    m_notifications = std::move(service);
}

InstallerLauncher& PlatformServices::installerLauncher()
{
    if (!m_installerLauncher)
        m_installerLauncher = std::make_shared<DesktopInstallerLauncher>();
    return *m_installerLauncher;
}

void PlatformServices::setInstallerLauncher(std::shared_ptr<InstallerLauncher> launcher)
{
    m_installerLauncher = std::move(launcher);
}

// A null picker is allowed and makes filePicker() return null, so callers of that getter must
// check it.
void PlatformServices::setFilePicker(std::shared_ptr<FilePicker> picker)
{
    m_filePicker = std::move(picker);
}

void PlatformServices::setDateTimePicker(std::shared_ptr<DateTimePicker> picker)
{
    m_dateTimePicker = std::move(picker);
}

SingleInstance& PlatformServices::singleInstance()
{
    if (!m_singleInstance)
        m_singleInstance = std::make_shared<LocalSocketSingleInstance>();
    return *m_singleInstance;
}

void PlatformServices::setSingleInstance(std::shared_ptr<SingleInstance> instance)
{
    m_singleInstance = std::move(instance);
}

// Drops this object's share of each service. The next request for one with a default builds a new
// one, which keeps state from leaking between tests.
void PlatformServices::reset()
{
    m_windowManager.reset();
    m_notifications.reset();
    m_installerLauncher.reset();
    m_filePicker.reset();
    m_dateTimePicker.reset();
    m_singleInstance.reset();
}
