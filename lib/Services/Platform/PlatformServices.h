#pragma once
// The platform services of the run, chosen in one place: the composition
// root installs the real ones at start-up, tests install fakes. Until one is
// installed, a service answers as "not available here".

#include <memory>

class DateTimePicker;
class FilePicker;
class InstallerLauncher;
class NotificationService;
class SingleInstance;
class WindowManager;

class PlatformServices {
public:
    static PlatformServices& instance();

    WindowManager& windowManager();
    void setWindowManager(std::shared_ptr<WindowManager> manager);

    // The desktop notification service when none was installed.
    NotificationService& notifications();
    void setNotifications(std::shared_ptr<NotificationService> service);

    InstallerLauncher& installerLauncher();
    void setInstallerLauncher(std::shared_ptr<InstallerLauncher> launcher);

    // None until the widgets install theirs (or a test its fake).
    FilePicker* filePicker() const { return m_filePicker.get(); }
    void setFilePicker(std::shared_ptr<FilePicker> picker);

    // None until the widgets install theirs (or a test its fake).
    DateTimePicker* dateTimePicker() const { return m_dateTimePicker.get(); }
    void setDateTimePicker(std::shared_ptr<DateTimePicker> picker);

    SingleInstance& singleInstance();
    void setSingleInstance(std::shared_ptr<SingleInstance> instance);

    void reset();

private:
    std::shared_ptr<WindowManager> m_windowManager;
    std::shared_ptr<NotificationService> m_notifications;
    std::shared_ptr<InstallerLauncher> m_installerLauncher;
    std::shared_ptr<FilePicker> m_filePicker;
    std::shared_ptr<DateTimePicker> m_dateTimePicker;
    std::shared_ptr<SingleInstance> m_singleInstance;
};

inline PlatformServices& platform() { return PlatformServices::instance(); }
