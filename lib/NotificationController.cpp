/*
 * Shows local notifications and leads the user from a tapped one to its screen. A tap reaches
 * navigateToScreen, which finds the route for the payload's screen. When the payload names a user
 * other than the session's, the road first waits for the navigator and offers to switch accounts;
 * otherwise it navigates directly. The steps are asynchronous and pass done along by moving it, so
 * one continuation travels the whole road and runs at its end. The host functions, timing and
 * scheduler sit in one shared state that is read again at each step.
 */
#include "NotificationController.h"

#include "Services/AppServices.h"
#include "Services/Data/SecureStorage.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Data/SessionKeys.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Scheduler.h"
#include "Widget/SwitchStudentSlots.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

#include <memory>

namespace {

// The host's functions may be unset, so the steps below test them before calling.
struct ControllerState {
    NotificationController::Host host;
    NotificationController::Timing timing;
    Scheduler* scheduler = nullptr;
};

// Built at the first call, so the setters can be used at any point of the start-up without
// depending on the order in which statics are constructed.
ControllerState& state()
{
    static ControllerState s;
    return s;
}

Scheduler& scheduler()
{
    // Without a scheduler of its own the road runs on Qt's timers.
    return state().scheduler ? *state().scheduler : qtScheduler();
}

// The context of the road's timers: the application, so they end with it.
QObject* timerContext()
{
    return QCoreApplication::instance();
}

bool navigatorReady()
{
    // An unset function counts as not ready, so the waiting goes on instead of failing.
    const auto& ready = state().host.navigatorReady;
    return ready && ready();
}

void finish(const std::function<void()>& done)
{
    if (done)
        done();
}

// Step 4: up to navigateTries tries, navigateRetryMs apart.
void navigate(const QString& route, const QString& screen, const QString& data, int attempt,
              std::function<void()> done)
{
    // Only the "ads" route receives the notification's data, as its "type"; for other routes the
    // parameters stay empty.
    RouteParams params;
    if (route == QLatin1String("ads"))
        params.insert(QStringLiteral("type"), data);
    QString error;
    const auto& goNamed = state().host.goNamed;
    // A missing router counts as a failed try like any other. As the host is read anew each time,
    // one that is set between two tries is still used.
    const bool went = goNamed ? goNamed(route, params, &error) : false;
    if (!goNamed)
        error = QStringLiteral("no router");
    if (went) {
        qDebug().noquote() << "✅ تم التنقل إلى: " + route;
        finish(done);
        return;
    }
    qDebug().noquote() << QStringLiteral("⏳ محاولة تنقل فاشلة (") + QString::number(attempt) + QStringLiteral("): ")
                              + error;
    // attempt counts from 0. With navigateTries at 3 the tries are 0, 1 and 2; at 2 the test 2 + 1
    // >= 3 ends the road after two pauses. The first try is made even if the limit is 0, and done
    // runs after giving up too.
    if (attempt + 1 >= state().timing.navigateTries) {
        qDebug().noquote() << QStringLiteral("❌ فشل التنقل إلى الشاشة ") + screen + QStringLiteral(" بعد عدة محاولات");
        finish(done);
        return;
    }
    // The lambda is mutable because done is moved out of it into the next try.
    scheduler().singleShot(state().timing.navigateRetryMs, timerContext(),
                           [route, screen, data, attempt, done = std::move(done)]() mutable {
                               navigate(route, screen, data, attempt + 1, std::move(done));
                           });
}

// Step 3, after the navigator was found: the switch offer for a stored
// student, then the navigation.
void offerSwitch(const QString& route, const QString& screen, const QString& data, const QString& userId,
                 std::function<void()> done)
{
    findUserSuffix(userId, [route, screen, data, done = std::move(done)](std::optional<QString> suffix) mutable {
        const auto& show = state().host.showSwapUserDialog;
        // Also taken when the host has no dialog to show. The navigation then goes ahead under the
        // account that is active now.
        if (!suffix || !show) {
            qDebug() << "❌ User not found in stored accounts";
            navigate(route, screen, data, 0, std::move(done));
            return;
        }
        // The dialog's callback brings no answer, so the road continues the same way whatever was
        // chosen. It goes on only when the host calls it.
        show(*suffix, [route, screen, data, done = std::move(done)]() mutable {
            // The store decides who is active after the dialog.
            secureStorage().getValue(sessionkeys::UserLoginId,
                                     [route, screen, data, done = std::move(done)](std::optional<QString> id) mutable {
                // An id missing from the store leaves an empty text in the session.
                session().userLoginId = id.value_or(QString());
                // Comes after the id is written, so whoever reacts to the change reads the new
                // account, and before the counts are fetched for it.
                noteSessionChange();
                if (navigatorReady() && state().host.refreshSchoolCounts)
                    state().host.refreshSchoolCounts();
                navigate(route, screen, data, 0, std::move(done));
            });
        });
    });
}

// Polls until the navigator is there, since a tap can arrive before the interface is built. The
// switch dialog needs it; the navigation has tries of its own.
void waitForNavigator(const QString& route, const QString& screen, const QString& data, const QString& userId,
                      int waits, std::function<void()> done)
{
    if (navigatorReady()) {
        offerSwitch(route, screen, data, userId, std::move(done));
        return;
    }
    // waits is the number of pauses already made. With navigatorWaits at 2 the navigator is looked
    // for at 0, 1 and 2, so three times with two pauses between; after that the switch offer is
    // left out.
    if (waits >= state().timing.navigatorWaits) {
        qDebug() << "⚠️ تعذر عرض نافذة تبديل الحساب (context غير جاهز)، سيتم المتابعة للتنقل مباشرة";
        navigate(route, screen, data, 0, std::move(done));
        return;
    }
    scheduler().singleShot(state().timing.navigatorWaitMs, timerContext(),
                           [route, screen, data, userId, waits, done = std::move(done)]() mutable {
                               waitForNavigator(route, screen, data, userId, waits + 1, std::move(done));
                           });
}

} // namespace

void NotificationController::setHost(Host host)
{
    // Replaces the host as a whole: a function left unset in the new one is gone, not kept from
    // the old.
    state().host = std::move(host);
}

void NotificationController::setTiming(Timing timing)
{
    state().timing = timing;
}

void NotificationController::setScheduler(Scheduler* scheduler)
{
    // Only the pointer is kept, so the scheduler must outlive its use here. Null goes back to the
    // default one.
    state().scheduler = scheduler;
}

QList<NotificationChannel> NotificationController::channels()
{
    NotificationChannel warning;
    warning.key = QStringLiteral("warning");
    warning.name = QStringLiteral("إشعار مؤقت");
    warning.description = QStringLiteral("سيختفي هذا الإشعار");
    warning.importance = NotificationChannel::Importance::Low;
    warning.badge = false;
    warning.vibration = false;
    warning.locked = false;

    const QString sound = QStringLiteral("resource://raw/res_custom_notification");
    NotificationChannel student;
    // showNotification picks a channel by this key or by "social" below, so a renamed key has to
    // change there as well.
    student.key = QStringLiteral("student");
    student.name = QStringLiteral("إشعارات الطلاب");
    student.description = QStringLiteral("إشعارات دراسية عامة لجميع الطلاب");
    student.soundSource = sound;
    // Has to match the group declared in channelGroups().
    student.groupKey = QStringLiteral("main_group");
    student.groupAlertSummary = true;
    student.ledColor = Qt::white;

    // Starts as a copy, so sound, group and light colour are shared; a setting added to student
    // above this line applies to both channels.
    NotificationChannel social = student;
    social.key = QStringLiteral("social");
    social.name = QStringLiteral("إشعارات اجتماعية");
    social.description = QStringLiteral("إشعارات السوشيال لجميع الطلاب");
    return {warning, student, social};
}

QList<NotificationChannelGroup> NotificationController::channelGroups()
{
    return {NotificationChannelGroup{QStringLiteral("main_group"), QStringLiteral("إشعارات التطبيق")}};
}

QString NotificationController::defaultIcon()
{
    return QStringLiteral("resource://drawable/res_notification_app_icon");
}

void NotificationController::initializeLocalNotifications(std::function<void()> done)
{
    // The service's result is ignored: done runs whether or not the initialisation succeeded.
    platform().notifications().initialize(defaultIcon(), channels(), channelGroups(),
                                          [done = std::move(done)](bool) { finish(done); });
}

void NotificationController::displayNotificationRationale(std::function<void(bool)> done)
{
    // Answers no at once without asking anything, so a notification that is not allowed ends with
    // done(false).
    if (done)
        done(false);
}

void NotificationController::showNotification(const QString& id, const QString& title, const QString& picture,
                                              const QString& body, NotificationPayload payload, bool withImage,
                                              const QString& groupKey, int userId, std::function<void(bool shown)> done)
{
    // The permission answer may come after this method has returned, so the arguments are captured
    // as copies.
    platform().notifications().isNotificationAllowed(
        [=, payload = std::move(payload), done = std::move(done)](bool allowed) mutable {
            if (!allowed) {
                displayNotificationRationale([done = std::move(done)](bool) {
                    if (done)
                        done(false);
                });
                return;
            }
            // Replaces a "userId" the caller may have put in. After a tap navigateToScreen
            // compares this text with the session's user id.
            payload.insert(QStringLiteral("userId"), QString::number(userId));
            bool ok = false;
            // Blanks around the number are accepted, so " 7 " gives 7; an empty text, "7a" or a
            // number beyond int leaves ok false and nothing is shown.
            const int number = id.trimmed().toInt(&ok, 10);
            if (!ok) {
                qWarning().noquote() << "The notification id is not a whole number:" << id;
                if (done)
                    done(false);
                return;
            }
            NotificationContent content;
            content.id = number;
            // Only the beginning counts and letter case matters: "social_5" goes to the social
            // channel, while "Social" or an empty key goes to the student one.
            content.channelKey = groupKey.startsWith(QLatin1String("social")) ? QStringLiteral("social")
                                                                              : QStringLiteral("student");
            content.title = title;
            content.body = body;
            content.groupKey = groupKey;
            content.color = _getStudentColor(userId);
            content.payload = payload;
            // Without withImage the picture argument is not used, even when it is filled.
            if (withImage) {
                content.bigPicture = picture;
                content.bigPictureLayout = true;
            }
            content.locked = false;
            content.keepLargeIconWhenExpanded = true;
            platform().notifications().createNotification(content, [done = std::move(done)](bool shown) {
                if (done)
                    done(shown);
            });
        });
}

void NotificationController::startListeningNotificationEvents()
{
    NotificationService::Listeners listeners;
    listeners.onActionReceived = [](const ReceivedAction& action) { onActionReceivedMethod(action); };
    // Creation, display and dismissal need no reaction here; only a tap is followed up.
    listeners.onNotificationCreated = [](int) {};
    listeners.onNotificationDisplayed = [](int) {};
    listeners.onDismissActionReceived = [](int) {};
    platform().notifications().setListeners(std::move(listeners));
}

void NotificationController::onActionReceivedMethod(const ReceivedAction& action, std::function<void()> done)
{
    qDebug() << "clicked";
    qDebug().noquote() << "🔔🔔🔔 onActionReceivedMethod CALLED! payload=" + NotificationController::payloadText(action.payload);
    onActionReceivedImplementationMethod(action, std::move(done));
}

void NotificationController::onActionReceivedImplementationMethod(const ReceivedAction& action,
                                                                  std::function<void()> done)
{
    qDebug().noquote() << "🔍 payload received: " + NotificationController::payloadText(action.payload);
    if (action.payload.isEmpty()) {
        qDebug() << "❌ payload فارغ أو null، توقف هنا";
        finish(done);
        return;
    }
    // A key missing from the payload gives an empty text: without "screen" the road ends in
    // navigateToScreen, without "userId" no switch is offered.
    navigateToScreen(action.payload.value(QStringLiteral("data")), action.payload.value(QStringLiteral("screen")),
                     action.payload.value(QStringLiteral("userId")), std::move(done));
}

QColor NotificationController::_getStudentColor(int userId)
{
    // The remainder of a negative number is negative in C++, so 3 is added and the remainder taken
    // again: -1 gives -1, then 2, then blue. 7 gives 1, yellow.
    switch (((userId % 3) + 3) % 3) {
    case 0:
        return QColor(Qt::red);
    case 1:
        return QColor(Qt::yellow);
    default:
        return QColor(Qt::blue);
    }
}

void NotificationController::navigateToScreen(const QString& data, const QString& screen, const QString& userId,
                                              std::function<void()> done)
{
    if (screen.isEmpty()) {
        finish(done);
        return;
    }
    const std::optional<QString> route = notificationRouteFor(screen);
    if (!route) {
        qDebug().noquote() << "❌ لا يوجد مسار مطابق للشاشة: " + screen;
        finish(done);
        return;
    }
    // An empty id or the active user's own skips both the wait for the navigator and the switch
    // offer.
    if (!userId.isEmpty() && userId != session().userLoginId) {
        waitForNavigator(*route, screen, data, userId, 0, std::move(done));
        return;
    }
    navigate(*route, screen, data, 0, std::move(done));
}

// Gives the payload as one line for the log, such as {data: 5, screen: ads}, and {} when it is
// empty.
QString NotificationController::payloadText(const NotificationPayload& payload)
{
    QStringList parts;
    for (auto it = payload.cbegin(); it != payload.cend(); ++it)
        parts.append(it.key() + QStringLiteral(": ") + it.value());
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}
