#pragma once
// Delayed work on the UI thread. Screens ask a Scheduler instead of starting
// timers themselves, so tests can step time with ManualScheduler instead of
// waiting for it.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs task once, ms milliseconds from now, unless context has been
    // destroyed by then.
    virtual void singleShot(int ms, QObject* context, std::function<void()> task) = 0;
};

// Real time, through QTimer.
class QtScheduler final : public Scheduler {
public:
    void singleShot(int ms, QObject* context, std::function<void()> task) override;
};

// Time that moves only when told to.
class ManualScheduler final : public Scheduler {
public:
    void singleShot(int ms, QObject* context, std::function<void()> task) override;

    // Moves time on by ms, running every task that falls due on the way in
    // the order of its due time (tasks scheduled meanwhile included).
    void advance(qint64 ms);
    qint64 elapsed() const { return m_now; }
    // Tasks still waiting whose context is alive.
    int pendingCount() const;

private:
    struct Task {
        qint64 due;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> run;
    };
    QList<Task> m_tasks;
    qint64 m_now = 0;
    quint64 m_next = 0;
};

// The scheduler of the run (real time).
Scheduler& qtScheduler();
