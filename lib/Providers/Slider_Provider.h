#pragma once
// The home slider's images and their automatic movement: every 7 s the pager
// moves to the next slide (back to the first after the last). A long press on
// a slide switches the movement off or on.

#include "Providers/CachedRead.h"
#include "Providers/ChangeNotifier.h"
#include "Services/Network/Json.h"
#include "Providers/ScrollController.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QList>
#include <QPointer>

#include <memory>

class Scheduler;

class Slider_Provider : public ChangeNotifier {
    Q_OBJECT
public:
    explicit Slider_Provider(QObject* parent = nullptr);
    ~Slider_Provider() override;

    static QString enabledText() { return QStringLiteral("تم تفعيل التحريك التلقائي ✔"); }
    static QString disabledText() { return QStringLiteral(" تم تعطيل التحريك التلقائي X"); }

    bool isLoading() const { return m_isLoading; }
    // Rows with "img", a file of "uploads/Slider/".
    const QList<Json>& items() const { return m_items; }
    // The page the automatic movement went to last.
    int currentIndex() const { return m_currentIndex; }

    // The slider screen hands in its pager's controller (first page
    // currentIndex); the provider holds one of its own until then.
    PageController* pageController() const { return m_pageController; }
    void setPageController(PageController* controller);

    // Whether the automatic movement runs.
    bool isMoving() const { return m_timer == Timer::Moving; }
    // Whether the timer runs at all (the idle placeholder included).
    bool isTimerActive() const { return m_timer != Timer::Stopped; }

    // While held (its band cannot be seen) the movement waits without a
    // tick due; released, the next turn comes a whole period later.
    void setHeld(bool held);
    bool isHeld() const { return m_held; }

    // The clock of the timer: the run's real time unless a test hands in
    // another. A running timer starts its period afresh on the new clock.
    void setScheduler(std::shared_ptr<Scheduler> scheduler);

    QString address() const;

    // Reads the slider items; every answer restarts the automatic movement.
    // When the read cannot start (no server address), tries again after 3 s.
    void getData();
    // Switches the automatic movement off or on and says so.
    void changeTimer();
    // Stops the movement and drops answers still on their way.
    void close();

private:
    enum class Timer { Stopped, Placeholder, Moving };

    void startMovement();
    void stopTimer();
    // Schedules the next tick of the current timer.
    void arm(int delayMs);
    void step();

    bool m_isLoading = true;
    QList<Json> m_items;
    int m_currentIndex = 0;
    QPointer<PageController> m_pageController;
    std::shared_ptr<Scheduler> m_scheduler;
    Timer m_timer = Timer::Stopped;
    bool m_held = false;
    // Each start or stop begins a new generation: a tick of an earlier one
    // does nothing, so one chain of ticks runs at a time.
    quint64 m_timerGeneration = 0;
    // The context of the pending tick; replaced with every generation so a
    // scheduler drops the ticks of earlier ones instead of keeping them.
    std::unique_ptr<QObject> m_tickContext;
    QPointer<FetchStream> m_read;
    quint64 m_generation = 0;
    providers::StartRetry m_startRetry;
};
