/*
 * Shows notifications through the desktop's D-Bus notification service and hands clicks and
 * dismissals back to the listeners. createNotification fetches the picture if there is one, notify
 * finds out once whether the service reads markup, and send makes the Notify call. Its answer
 * carries the server's id, which ties two maps together: m_serverIds leads from the application's
 * id to the server's, m_shown from the server's id back to the application's id and payload. The
 * service's signals are looked up in m_shown, and a closed notification leaves both maps. The
 * D-Bus calls are asynchronous, with watchers that are children of this object, so their callbacks
 * do not run once it is destroyed.
 */
#include "Services/Platform/FreedesktopNotificationService.h"

#include "Services/AppServices.h"
#include "Services/Network/Network.h"

#include <QCoreApplication>
#include <QDBusAbstractInterface>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QLoggingCategory>
#include <QTimer>

namespace {

Q_LOGGING_CATEGORY(lcNotify, "velmora.notifications")

// The largest side of a picture sent to the service; bigger ones are scaled
// down so the D-Bus message stays small.
constexpr int kMaxPictureSide = 512;

// The "image-data" hint: (iiibiiay) = width, height, row stride, alpha,
// bits per sample, channels, RGBA bytes.
struct NotificationImage {
    // Fields are streamed in this order by both operators below; the order and types make up the
    // D-Bus signature, so a change here has to be made in all three places. The defaults describe
    // the RGBA8888 format that imageHint converts to.
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray data;
};

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image)
{
    argument.beginStructure();
    argument << image.width << image.height << image.rowStride << image.hasAlpha << image.bitsPerSample
             << image.channels << image.data;
    argument.endStructure();
    return argument;
}

// Nothing here receives a picture, but qDBusRegisterMetaType needs both directions.
const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage& image)
{
    argument.beginStructure();
    argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha >> image.bitsPerSample
        >> image.channels >> image.data;
    argument.endStructure();
    return argument;
}

NotificationImage imageHint(const QImage& source)
{
    QImage image = source;
    // Scaling keeps the proportions: 1024 x 256 becomes 512 x 128. Smaller pictures are not
    // enlarged.
    if (image.width() > kMaxPictureSide || image.height() > kMaxPictureSide)
        image = image.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_RGBA8888);
    NotificationImage hint;
    hint.width = image.width();
    hint.height = image.height();
    // Taken after the conversion, as it depends on the format: 512 pixels of 4 bytes make a stride
    // of 2048, and 128 such rows 262144 bytes. The QByteArray copies them, so it does not depend
    // on the local image.
    hint.rowStride = int(image.bytesPerLine());
    hint.data = QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return hint;
}

} // namespace

Q_DECLARE_METATYPE(NotificationImage)

// The service's two signals as Qt signals: QDBusAbstractInterface connects a
// subclass's signals to the D-Bus signals of the same name and signature.
class FreedesktopNotificationsProxy : public QDBusAbstractInterface {
    Q_OBJECT
public:
    explicit FreedesktopNotificationsProxy(const QDBusConnection& bus, QObject* parent = nullptr)
        : QDBusAbstractInterface(FreedesktopNotificationService::serviceName(),
                                 FreedesktopNotificationService::objectPath(),
                                 "org.freedesktop.Notifications", bus, parent)
    {
    }

signals:
    // Spelled as on the bus, capital letter included: D-Bus names are case-sensitive, and under
    // another name the signal would no longer arrive.
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);
};

QString FreedesktopNotificationService::serviceName()
{
    return QStringLiteral("org.freedesktop.Notifications");
}

QString FreedesktopNotificationService::objectPath()
{
    return QStringLiteral("/org/freedesktop/Notifications");
}

QString FreedesktopNotificationService::interfaceName()
{
    return QStringLiteral("org.freedesktop.Notifications");
}

FreedesktopNotificationService::FreedesktopNotificationService(QDBusConnection bus, QObject* parent)
    : NotificationService(parent), m_bus(std::move(bus))
{
    // Has to come before the first notification with a picture, because Qt can marshal a custom
    // type inside a hint only once it is registered.
    qDBusRegisterMetaType<NotificationImage>();
    m_proxy = std::make_unique<FreedesktopNotificationsProxy>(m_bus);
    // The proxy does not ask the bus for the service: the connections below
    // only subscribe to its signals.
    connect(m_proxy.get(), &FreedesktopNotificationsProxy::ActionInvoked, this,
            &FreedesktopNotificationService::onActionInvoked);
    connect(m_proxy.get(), &FreedesktopNotificationsProxy::NotificationClosed, this,
            &FreedesktopNotificationService::onClosed);
}

// Defined here because the proxy's class is complete only in this file, and the unique_ptr needs
// the complete type to delete it.
FreedesktopNotificationService::~FreedesktopNotificationService() = default;

void FreedesktopNotificationService::initialize(const QString& defaultIcon, const QList<NotificationChannel>& channels,
                                                const QList<NotificationChannelGroup>& groups,
                                                std::function<void(bool ok)> done)
{
    // The desktop service knows neither channels nor groups: the channel's
    // importance becomes the urgency of its notifications.
    Q_UNUSED(defaultIcon);
    Q_UNUSED(groups);
    // A repeated call replaces the earlier channels instead of adding to them.
    m_channels.clear();
    for (const NotificationChannel& channel : channels)
        m_channels.insert(channel.key, channel);
    // Answered on a later turn, as an asynchronous service would. With this as context, done is
    // not called if the object is gone by then.
    QTimer::singleShot(0, this, [done = std::move(done)] {
        if (done)
            done(true);
    });
}

// No permission is asked for: notifications count as allowed when a service answers
// GetServerInformation within 5 seconds. Without a bus connection the answer is false, still given
// on a later turn.
void FreedesktopNotificationService::isNotificationAllowed(std::function<void(bool allowed)> done)
{
    if (!m_bus.isConnected()) {
        QTimer::singleShot(0, this, [done = std::move(done)] {
            if (done)
                done(false);
        });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(),
                                                       QStringLiteral("GetServerInformation"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher* w) {
        const bool allowed = !w->isError();
        if (!allowed)
            qCInfo(lcNotify).noquote() << "The notification service does not answer:" << w->error().message();
        w->deleteLater();
        if (done)
            done(allowed);
    });
}

void FreedesktopNotificationService::createNotification(const NotificationContent& content,
                                                        std::function<void(bool shown)> done)
{
    // Both are needed for a picture: its address and the layout that shows it. Otherwise the
    // download is skipped.
    if (content.bigPicture.isEmpty() || !content.bigPictureLayout) {
        notify(content, {}, std::move(done));
        return;
    }
    // The picture comes first; without it the notification still shows.
    net::getFile(content.bigPicture, this,
             [this, content, done = std::move(done)](const net::Reply& reply) mutable {
                 QImage picture;
                 if (reply.ok())
                     picture.loadFromData(reply.body);
                 // Covers a failed download as well as data that is not an image; send leaves the
                 // image hint out for a null picture.
                 if (picture.isNull())
                     qCInfo(lcNotify) << "The notification's picture could not be loaded; shown without it";
                 notify(content, picture, std::move(done));
             },
             /*sharedHeaders=*/false);
}

void FreedesktopNotificationService::notify(const NotificationContent& content, const QImage& picture,
                                            std::function<void(bool)> done)
{
    // Tests whether the answer is known, not whether it is true: m_bodyMarkup is an optional, and
    // a known false also goes straight to send.
    if (m_bodyMarkup) {
        send(content, picture, std::move(done));
        return;
    }
    // A service that reads markup would style the body, follow its links and
    // load its pictures: such a body is sent escaped. One that does not
    // shows it as it is.
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(),
                                                       QStringLiteral("GetCapabilities"));
    // Notifications created before the first answer each ask for themselves; the first answer is
    // kept and the later ones are ignored. An error or a timeout after 5 seconds is kept as well,
    // as true.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, content, picture, done = std::move(done)](QDBusPendingCallWatcher* w) mutable {
        QDBusPendingReply<QStringList> reply = *w;
        w->deleteLater();
        // Unknown counts as markup: an escaped body is safe either way.
        if (!m_bodyMarkup)
            m_bodyMarkup = reply.isError() || reply.value().contains(QStringLiteral("body-markup"));
        send(content, picture, std::move(done));
    });
}

void FreedesktopNotificationService::send(const NotificationContent& content, const QImage& picture,
                                          std::function<void(bool)> done)
{
    // An unknown channel key gives a default-constructed channel, so the notification is still
    // sent.
    const NotificationChannel channel = m_channels.value(content.channelKey);
    QVariantMap hints;
    // Urgency has to travel as a byte, hence uchar: a plain int would arrive as another D-Bus
    // type. 0 is low and 1 normal; critical, 2, is not used.
    hints.insert(QStringLiteral("urgency"),
                 QVariant::fromValue(uchar(channel.importance == NotificationChannel::Importance::Low ? 0 : 1)));
    if (!picture.isNull())
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(imageHint(picture)));
    if (!QCoreApplication::applicationName().isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), QCoreApplication::applicationName());

    // 0 asks for a new notification. If the application's id 7 is already shown as 42, sending 7
    // again passes 42 and the service updates that one in place.
    const uint replaces = m_serverIds.value(content.id, 0);
    const QString appName = appSettings().displayTitle.isEmpty() ? QCoreApplication::applicationName()
                                                                  : appSettings().displayTitle;
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(),
                                                       QStringLiteral("Notify"));
    // The default action is the click on the notification itself.
    const QString body = m_bodyMarkup.value_or(true) ? content.body.toHtmlEscaped() : content.body;
    // The order and types must match the Notify method: name, replaced id (unsigned), icon, title,
    // body, actions, hints, timeout. Actions are pairs of key and label, so the list has two
    // strings for the one action; -1 leaves the display time to the service.
    call << appName << replaces << QString() << content.title << body
         << QStringList{QStringLiteral("default"), content.title} << hints << int(-1);

    // The id and payload are captured as copies, because content is a reference that may be gone
    // when the answer comes.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, id = content.id, payload = content.payload, done = std::move(done)](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        if (reply.isError()) {
            qCWarning(lcNotify).noquote() << "The notification was not shown:" << reply.error().message();
            if (done)
                done(false);
            return;
        }
        const uint serverId = reply.value();
        // Recorded before the listeners run, so a click can be matched from here on. A replaced
        // notification that keeps its server id gets its entry overwritten with the new payload.
        m_serverIds.insert(id, serverId);
        m_shown.insert(serverId, Shown{id, payload});
        if (m_listeners.onNotificationCreated)
            m_listeners.onNotificationCreated(id);
        if (m_listeners.onNotificationDisplayed)
            m_listeners.onNotificationDisplayed(id);
        if (done)
            done(true);
    });
}

void FreedesktopNotificationService::setListeners(Listeners listeners)
{
    m_listeners = std::move(listeners);
}

// Always answers none, on a later turn: clicks reach this service just as signals while it is
// running.
void FreedesktopNotificationService::getInitialNotificationAction(
    bool remove, std::function<void(std::optional<ReceivedAction>)> done)
{
    Q_UNUSED(remove);
    QTimer::singleShot(0, this, [done = std::move(done)] {
        if (done)
            done(std::nullopt);
    });
}

void FreedesktopNotificationService::onActionInvoked(uint serverId, const QString& actionKey)
{
    // Only this application's notifications: every client of the service
    // receives every action signal.
    const auto it = m_shown.constFind(serverId);
    if (it == m_shown.cend())
        return;
    // The entry stays in m_shown, since a notification may remain open after a click; onClosed
    // removes it. A click on the notification itself is reported with an empty buttonKey.
    ReceivedAction action;
    action.id = it->appId;
    action.buttonKey = actionKey == QLatin1String("default") ? QString() : actionKey;
    action.payload = it->payload;
    if (m_listeners.onActionReceived)
        m_listeners.onActionReceived(action);
}

void FreedesktopNotificationService::onClosed(uint serverId, uint reason)
{
    const auto it = m_shown.find(serverId);
    if (it == m_shown.end())
        return;
    // Copied before the erase, which invalidates the iterator; the id is needed twice below.
    const int appId = it->appId;
    m_shown.erase(it);
    // The application's id may meanwhile belong to a newer notification. If 7 was shown as 42 and
    // then as 43, closing 42 must leave 7 pointing to 43, or the next update of 7 would open a
    // second one.
    if (m_serverIds.value(appId) == serverId)
        m_serverIds.remove(appId);
    // Reason 2: dismissed by the user.
    if (reason == 2 && m_listeners.onDismissActionReceived)
        m_listeners.onDismissActionReceived(appId);
}

#include "FreedesktopNotificationService.moc"
