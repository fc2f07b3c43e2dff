/*
 * Shows notification content as tray balloons and reports displays and taps to the listeners.
 * createNotification fetches a picture first when the layout asks for one, then show converts
 * texts, payload and picture for the notifier, which works without Qt types. Taps come back
 * through the handler set in the constructor, with the payload converted back.
 */
#include "Services/Platform/WindowsNotificationService.h"

#include "Services/AppServices.h"
#include "Services/Network/Network.h"
#include "Services/Platform/TrayBalloonNotifier.h"

#include <QCoreApplication>
#include <QImage>
#include <QTimer>

#include <windows.h>

namespace windows_notifications {

// The application's own icon (resource 101 of the executable).
HICON applicationIcon()
{
    // A shared icon belongs to the system and must not be passed to DestroyIcon, unlike the icons
    // from iconFromImage.
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), IMAGE_ICON, 0, 0,
                                         LR_DEFAULTSIZE | LR_SHARED));
}

// Returns an icon that the caller must destroy, or null for a null image. The aspect ratio is
// kept: 1024 x 512 becomes 256 x 128. Smaller pictures grow, so 64 x 64 becomes 256 x 256.
HICON iconFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    // A photo is cut down to the largest size an icon has.
    return image.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation).toHICON();
}

TrayBalloonNotifier::Payload toPayload(const NotificationPayload& payload)
{
    TrayBalloonNotifier::Payload out;
    for (auto it = payload.begin(); it != payload.end(); ++it)
        out[it.key().toStdString()] = it.value().toStdString();
    return out;
}

NotificationPayload fromPayload(const TrayBalloonNotifier::Payload& payload)
{
    NotificationPayload out;
    for (const auto& [key, value] : payload)
        out.insert(QString::fromStdString(key), QString::fromStdString(value));
    return out;
}

} // namespace windows_notifications

WindowsNotificationService::WindowsNotificationService(QObject* parent)
    : NotificationService(parent)
{
    const QString tip = appSettings().displayTitle.isEmpty() ? QCoreApplication::applicationName()
                                                              : appSettings().displayTitle;
    m_notifier = std::make_unique<TrayBalloonNotifier>(windows_notifications::applicationIcon(), tip.toStdWString());
    // The listeners are read at the moment of the tap, so those set after construction are used
    // too.
    m_notifier->setTapHandler([this](int id, const TrayBalloonNotifier::Payload& payload) {
        if (m_listeners.onActionReceived)
            m_listeners.onActionReceived(ReceivedAction{id, QString(), windows_notifications::fromPayload(payload)});
    });
}

WindowsNotificationService::~WindowsNotificationService() = default;

void WindowsNotificationService::initialize(const QString&, const QList<NotificationChannel>&,
                                            const QList<NotificationChannelGroup>&, std::function<void(bool)> done)
{
    // The notification area has no channels: every balloon looks the same.
    QTimer::singleShot(0, this, [done = std::move(done)] {
        if (done)
            done(true);
    });
}

void WindowsNotificationService::isNotificationAllowed(std::function<void(bool)> done)
{
    // Asking has an effect: it puts the icon into the notification area if it is not there yet.
    // The result is taken now and only its delivery waits for the event loop.
    const bool allowed = m_notifier->allowed();
    QTimer::singleShot(0, this, [allowed, done = std::move(done)] {
        if (done)
            done(allowed);
    });
}

void WindowsNotificationService::createNotification(const NotificationContent& content,
                                                    std::function<void(bool)> done)
{
    if (content.bigPicture.isEmpty() || !content.bigPictureLayout) {
        // On this path done runs before createNotification returns; with a picture it runs from
        // the reply handler.
        show(content, {}, std::move(done));
        return;
    }
    // The picture comes first; without it the balloon still shows.
    net::getFile(content.bigPicture, this,
             [this, content, done = std::move(done)](const net::Reply& reply) mutable {
                 // Stays null when the download fails or the data is no readable image; show then
                 // passes a null icon and the balloon gets the standard information icon.
                 QImage picture;
                 if (reply.ok())
                     picture.loadFromData(reply.body);
                 show(content, picture, std::move(done));
             },
             /*sharedHeaders=*/false);
}

void WindowsNotificationService::show(const NotificationContent& content, const QImage& picture,
                                      std::function<void(bool)> done)
{
    HICON icon = windows_notifications::iconFromImage(picture);
    const bool shown = m_notifier->show(content.id, content.title.toStdWString(), content.body.toStdWString(), icon,
                                        windows_notifications::toPayload(content.payload));
    // The shell copies the icon.
    if (icon)
        DestroyIcon(icon);
    // The display listener runs before done, and only for a balloon that the notifier accepted;
    // done also hears of a failure.
    if (shown && m_listeners.onNotificationDisplayed)
        m_listeners.onNotificationDisplayed(content.id);
    if (done)
        done(shown);
}

void WindowsNotificationService::setListeners(Listeners listeners)
{
    m_listeners = std::move(listeners);
}

void WindowsNotificationService::getInitialNotificationAction(bool,
                                                              std::function<void(std::optional<ReceivedAction>)> done)
{
    // Payloads live only in the notifier's memory and end with the process, so there is no tap
    // from before the start to report.
    QTimer::singleShot(0, this, [done = std::move(done)] {
        if (done)
            done(std::nullopt);
    });
}
