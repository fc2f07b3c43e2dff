#pragma once
// The application's one door to the platform's local notifications: the
// channels, showing a notification whose payload names a screen, a student
// and data, and the tap road that opens that screen, offering first to
// switch to the stored student the notification was meant for.
//
// Widget-free: the root app plugs in its navigator, the switch dialog, the
// count refresh and the router through Host.

#include "Services/Platform/NotificationService.h"
#include "UI/Router.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class Scheduler;

class NotificationController {
public:
    // What the tap road needs from the widgets.
    struct Host {
        // The root app's navigator exists and its screen is still shown.
        std::function<bool()> navigatorReady;
        // Opens the student-switch dialog for a slot ("", "2" or "3");
        // closed runs when the dialog has gone.
        std::function<void(const QString& suffix, std::function<void()> closed)> showSwapUserDialog;
        // Reloads the unread school notification counts.
        std::function<void()> refreshSchoolCounts;
        // Goes to a named route of the router; false with a reason on failure.
        std::function<bool(const QString& routeName, const RouteParams& params, QString* error)> goNamed;
    };

    // The waits of the tap road: for the navigator, and between tries of the
    // navigation.
    struct Timing {
        int navigatorWaitMs = 200;
        int navigatorWaits = 15;
        int navigateRetryMs = 300;
        int navigateTries = 15;
    };

    static void setHost(Host host);
    // A payload as the log shows it: "{key: value, ...}".
    static QString payloadText(const NotificationPayload& payload);
    static void setTiming(Timing timing);
    // The scheduler of the waits (real time unless a test sets another).
    static void setScheduler(Scheduler* scheduler);

    // The three channels and their group, in the service's terms.
    static QList<NotificationChannel> channels();
    static QList<NotificationChannelGroup> channelGroups();
    static QString defaultIcon();

    static void initializeLocalNotifications(std::function<void()> done = {});
    // Answers false at once and shows nothing.
    static void displayNotificationRationale(std::function<void(bool)> done);

    // id: a decimal text; payload: "screen", "type", "data" (the user id is
    // added as "userId"). done(false) when nothing was shown.
    static void showNotification(const QString& id, const QString& title, const QString& picture, const QString& body,
                                 NotificationPayload payload, bool withImage, const QString& groupKey, int userId,
                                 std::function<void(bool shown)> done = {});

    static void startListeningNotificationEvents();

    // The tap road; done runs when it is over (navigated, refused or given up).
    static void onActionReceivedMethod(const ReceivedAction& action, std::function<void()> done = {});
    static void onActionReceivedImplementationMethod(const ReceivedAction& action, std::function<void()> done = {});

    static QColor _getStudentColor(int userId);

    // _navigateToScreen: data, screen and user id, in this order.
    static void navigateToScreen(const QString& data, const QString& screen, const QString& userId,
                                 std::function<void()> done = {});
};
