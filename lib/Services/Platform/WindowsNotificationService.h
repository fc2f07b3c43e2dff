#pragma once
// Local notifications on Windows, through the shell's notification area
// (TrayBalloonNotifier): an icon and a balloon with the title and the body,
// the picture as the balloon's large icon when it loads. The payload stays
// in the application; a click on the balloon comes back as a tap, a time-out
// or a close drops it. Notifications are allowed when the notification area
// took the icon. Windows only.

#include "Services/Platform/NotificationService.h"

#include <memory>

class TrayBalloonNotifier;

class WindowsNotificationService final : public NotificationService {
    Q_OBJECT
public:
    explicit WindowsNotificationService(QObject* parent = nullptr);
    ~WindowsNotificationService() override;

    void initialize(const QString& defaultIcon, const QList<NotificationChannel>& channels,
                    const QList<NotificationChannelGroup>& groups, std::function<void(bool ok)> done) override;
    void isNotificationAllowed(std::function<void(bool allowed)> done) override;
    void createNotification(const NotificationContent& content, std::function<void(bool shown)> done) override;
    void setListeners(Listeners listeners) override;
    // A balloon reports only to the running process.
    void getInitialNotificationAction(bool remove, std::function<void(std::optional<ReceivedAction>)> done) override;

private:
    void show(const NotificationContent& content, const QImage& picture, std::function<void(bool)> done);

    std::unique_ptr<TrayBalloonNotifier> m_notifier;
    Listeners m_listeners;
};
