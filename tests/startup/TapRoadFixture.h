#pragma once
// The tap road's widgets as a test plays them: a navigator that may be late,
// a switch dialog that switches at once, a router that may refuse, and time
// that moves only when told to.

#include "NotificationController.h"
#include "Services/Scheduler.h"
#include "Widget/SwapUserLogic.h"

#include <QCoreApplication>
#include <QStringList>
#include <QtTest>

struct TapRoadFixture {
    ManualScheduler scheduler;
    int navigatorReadyAfterMs = 0;  // -1: never
    int goFailures = 0;             // the first n navigations fail
    QStringList dialogs;            // suffixes the switch dialog opened for
    QStringList goes;               // "route" or "route:type" of every try
    int countRefreshes = 0;

    void install()
    {
        NotificationController::setScheduler(&scheduler);
        NotificationController::setTiming({});
        NotificationController::Host host;
        host.navigatorReady = [this] {
            return navigatorReadyAfterMs >= 0 && scheduler.elapsed() >= navigatorReadyAfterMs;
        };
        host.showSwapUserDialog = [this](const QString& suffix, std::function<void()> closed) {
            dialogs << suffix;
            swapuser::swapStudentSlot(suffix, [closed = std::move(closed)](const SwapResult&) { closed(); });
        };
        host.refreshSchoolCounts = [this] { ++countRefreshes; };
        host.goNamed = [this](const QString& route, const RouteParams& params, QString* error) {
            goes << (params.contains("type") ? route + ":" + params.value("type") : route);
            if (goes.size() <= goFailures) {
                *error = QStringLiteral("the router is not running yet");
                return false;
            }
            return true;
        };
        NotificationController::setHost(std::move(host));
    }
    void uninstall()
    {
        NotificationController::setHost({});
        NotificationController::setScheduler(nullptr);
    }

    // Runs events and moves time on in small steps until done or limit.
    bool runUntil(const std::function<bool()>& done, qint64 limitMs = 20000)
    {
        while (scheduler.elapsed() <= limitMs) {
            // Store answers come on later turns of the event loop; let a
            // chain of them run out before time moves.
            for (int spin = 0; spin < 200; ++spin) {
                QCoreApplication::processEvents();
                if (done())
                    return true;
            }
            scheduler.advance(50);
        }
        return false;
    }
};
