#pragma once
// The platform's local notifications: channels, showing one notification
// with a payload that the application keeps, and the user's actions on them.
// Linux uses the desktop's notification service over D-Bus
// (FreedesktopNotificationService), Windows the shell's notification area
// (WindowsNotificationService); tests install a fake.

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The texts a notification carries for its tap ("screen", "type", "data",
// "userId").
using NotificationPayload = QMap<QString, QString>;

struct NotificationChannel {
    enum class Importance { Low, High };
    QString key;
    QString name;
    QString description;
    Importance importance = Importance::High;
    bool badge = true;
    QString soundSource;   // empty: no sound
    bool vibration = true;
    QString groupKey;      // empty: no group
    bool groupAlertSummary = false;
    bool locked = false;
    bool onlyAlertOnce = true;
    QColor ledColor;
};

struct NotificationChannelGroup {
    QString key;
    QString name;
};

struct NotificationContent {
    int id = 0;
    QString channelKey;
    QString title;
    QString body;
    QString groupKey;
    QColor color;
    QString bigPicture;          // an image address; empty: none
    bool bigPictureLayout = false;
    NotificationPayload payload;
    bool locked = false;
    bool keepLargeIconWhenExpanded = true;
};

// What the user did with a notification.
struct ReceivedAction {
    int id = 0;
    QString buttonKey;           // empty for a tap on the notification itself
    NotificationPayload payload;
};

class NotificationService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NotificationService() override = default;

    struct Listeners {
        std::function<void(const ReceivedAction&)> onActionReceived;
        std::function<void(int id)> onNotificationCreated;
        std::function<void(int id)> onNotificationDisplayed;
        std::function<void(int id)> onDismissActionReceived;
    };

    virtual void initialize(const QString& defaultIcon, const QList<NotificationChannel>& channels,
                            const QList<NotificationChannelGroup>& groups, std::function<void(bool ok)> done) = 0;
    // Whether notifications can be shown at all.
    virtual void isNotificationAllowed(std::function<void(bool allowed)> done) = 0;
    // done(false) when nothing was shown.
    virtual void createNotification(const NotificationContent& content, std::function<void(bool shown)> done) = 0;
    virtual void setListeners(Listeners listeners) = 0;
    // The action that started the application, if a tap did; with remove the
    // action is taken out of the pending events so it is handled once.
    virtual void getInitialNotificationAction(bool remove,
                                              std::function<void(std::optional<ReceivedAction>)> done) = 0;
};
