#pragma once
// Local notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Notifications are
// allowed when the service answers. The payload of each notification stays
// in the application, keyed by the id the service gave it; the service's
// "default" action (a click on the notification) comes back as a tap with
// that payload. The picture travels as the "image-data" hint, downloaded
// first; a picture that cannot be loaded leaves the notification without
// one.

#include "Services/Platform/NotificationService.h"

#include <QDBusConnection>
#include <QHash>
#include <QImage>
#include <QPointer>

#include <optional>

class QDBusAbstractInterface;
class FreedesktopNotificationsProxy;

class FreedesktopNotificationService final : public NotificationService {
    Q_OBJECT
public:
    explicit FreedesktopNotificationService(QDBusConnection bus = QDBusConnection::sessionBus(),
                                            QObject* parent = nullptr);
    ~FreedesktopNotificationService() override;

    void initialize(const QString& defaultIcon, const QList<NotificationChannel>& channels,
                    const QList<NotificationChannelGroup>& groups, std::function<void(bool ok)> done) override;
    void isNotificationAllowed(std::function<void(bool allowed)> done) override;
    void createNotification(const NotificationContent& content, std::function<void(bool shown)> done) override;
    void setListeners(Listeners listeners) override;
    // A notification of this service can only report to the running
    // process: no start is ever caused by a tap.
    void getInitialNotificationAction(bool remove, std::function<void(std::optional<ReceivedAction>)> done) override;

    // Notifications shown and not yet closed (tests).
    int pendingCount() const { return int(m_shown.size()); }

    static QString serviceName();   // "org.freedesktop.Notifications"
    static QString objectPath();    // "/org/freedesktop/Notifications"
    static QString interfaceName(); // "org.freedesktop.Notifications"

private:
    struct Shown {
        int appId = 0;
        NotificationPayload payload;
    };
    void notify(const NotificationContent& content, const QImage& picture, std::function<void(bool)> done);
    void send(const NotificationContent& content, const QImage& picture, std::function<void(bool)> done);
    void onActionInvoked(uint serverId, const QString& actionKey);
    void onClosed(uint serverId, uint reason);

    QDBusConnection m_bus;
    std::unique_ptr<FreedesktopNotificationsProxy> m_proxy;
    QHash<QString, NotificationChannel> m_channels;
    QHash<uint, Shown> m_shown;     // by the service's id
    QHash<int, uint> m_serverIds;   // the application's id to the service's
    // Whether the service reads the body as markup ("body-markup"); asked
    // once, before the first notification.
    std::optional<bool> m_bodyMarkup;
    Listeners m_listeners;
};
