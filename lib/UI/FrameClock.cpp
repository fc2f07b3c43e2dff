/*
 * Keeps a list of owners, each with an interval, a due time and a tick, and arms one timer for the
 * earliest due time. A change to the list arms the timer again. On a wake-up the due clients first
 * get their next due time, then their ticks run, then the timer is armed anew.
 */
#include "UI/FrameClock.h"

#include <QTimerEvent>

#include <algorithm>

FrameClock& FrameClock::shared()
{
    static FrameClock clock;
    return clock;
}

qint64 FrameClock::now() const
{
    return m_clock.isValid() ? m_clock.elapsed() : 0;
}

qint64 FrameClock::onBeat(qint64 from, int intervalMs)
{
    // From 110, an interval of 50 gives 125, the next multiple of 25; an interval of 40 is off the
    // grid and stays at 110.
    if (intervalMs % kBeatMs != 0)
        return from;
    return (from + kBeatMs - 1) / kBeatMs * kBeatMs;
}

qsizetype FrameClock::find(const QObject* owner) const
{
    for (qsizetype i = 0; i < m_clients.size(); ++i) {
        if (m_clients[i].owner == owner)
            return i;
    }
    return -1;
}

void FrameClock::start(QObject* owner, int intervalMs, std::function<void()> tick)
{
    if (!owner)
        return;
    if (!m_clock.isValid())
        m_clock.start();
    intervalMs = std::max(1, intervalMs);
    Client client{owner, intervalMs, onBeat(now() + intervalMs, intervalMs), std::move(tick)};
    if (const qsizetype at = find(owner); at >= 0) {
        // The destroyed connection of the first start stays in force, so it is not made twice.
        m_clients[at] = std::move(client);
    } else {
        m_clients.append(std::move(client));
        // A client that goes without stopping leaves no dangling frames.
        connect(owner, &QObject::destroyed, this, [this] {
            // The QPointer is already null when destroyed is emitted, so gone clients are found by
            // that.
            m_clients.removeIf([](const Client& c) { return c.owner.isNull(); });
            schedule();
        });
    }
    schedule();
}

void FrameClock::setInterval(QObject* owner, int intervalMs)
{
    const qsizetype at = find(owner);
    if (at < 0)
        return;
    Client& client = m_clients[at];
    intervalMs = std::max(1, intervalMs);
    if (client.intervalMs == intervalMs)
        return;
    // Due less the old interval is the last frame: due 200 at interval 50, changed to 100, gives
    // 250.
    client.due = onBeat(client.due + intervalMs - client.intervalMs, intervalMs);
    client.intervalMs = intervalMs;
    schedule();
}

void FrameClock::stop(QObject* owner)
{
    const qsizetype at = find(owner);
    if (at < 0)
        return;
    m_clients.removeAt(at);
    disconnect(owner, &QObject::destroyed, this, nullptr);
    schedule();
}

bool FrameClock::isRunning(const QObject* owner) const
{
    return find(owner) >= 0;
}

int FrameClock::clientCount() const
{
    return int(m_clients.size());
}

void FrameClock::schedule()
{
    if (m_clients.isEmpty()) {
        m_timer.stop();
        return;
    }
    qint64 next = m_clients.first().due;
    for (const Client& client : std::as_const(m_clients))
        next = std::min(next, client.due);
    // An overdue frame gives 0 and wakes at once.
    m_timer.start(int(std::clamp<qint64>(next - now(), 0, 1 << 30)), Qt::PreciseTimer, this);
}

void FrameClock::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    ++m_wakeUps;
    const qint64 at = now();
    // The ticks run on a copy: a tick may start or stop clients.
    QList<QPointer<QObject>> due;
    for (Client& client : m_clients) {
        if (client.due > at + kShareMs)
            continue;
        // Counted from the due time: a frame due at 100 but served at 95 is next due at 150 for an
        // interval of 50.
        client.due += client.intervalMs;
        // Fell behind (a busy or sleeping process): start afresh from now.
        if (client.due <= at)
            client.due = onBeat(at + client.intervalMs, client.intervalMs);
        due.append(client.owner);
    }
    for (const QPointer<QObject>& owner : std::as_const(due)) {
        if (!owner)
            continue;
        const qsizetype i = find(owner);
        if (i < 0)
            continue;
        // Copied, since the tick may stop its own client and so destroy the stored function while
        // it runs.
        const std::function<void()> tick = m_clients[i].tick;
        if (tick)
            tick();
    }
    schedule();
}
