/*
 * Runs delayed tasks either on Qt's timers or from a list whose clock moves only in advance().
 */
#include "Services/Scheduler.h"

#include <QTimer>

#include <algorithm>

void QtScheduler::singleShot(int ms, QObject* context, std::function<void()> task)
{
    QTimer::singleShot(ms, context, std::move(task));
}

void ManualScheduler::singleShot(int ms, QObject* context, std::function<void()> task)
{
    m_tasks.append(Task{m_now + std::max(ms, 0), m_next++, QPointer<QObject>(context), std::move(task)});
}

void ManualScheduler::advance(qint64 ms)
{
    const qint64 end = m_now + std::max<qint64>(ms, 0);
    for (;;) {
        auto due = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (due == m_tasks.end() || due->due > end)
            break;
        // Taken off the list before it runs, since the task may schedule others and so invalidate
        // the iterator.
        Task task = std::move(*due);
        m_tasks.erase(due);
        // A task due at 30 that asks for 50 more lands at 80, still inside the same advance(100).
        m_now = task.due;
        if (task.context)
            task.run();
    }
    m_now = end;
}

int ManualScheduler::pendingCount() const
{
    return int(std::count_if(m_tasks.begin(), m_tasks.end(), [](const Task& t) { return !t.context.isNull(); }));
}

Scheduler& qtScheduler()
{
    static QtScheduler scheduler;
    return scheduler;
}
