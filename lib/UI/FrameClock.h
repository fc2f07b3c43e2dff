#pragma once
// One clock for the endless animations of the interface (the news ticker,
// its live dot, the app bar's title, the section animations). Each asks for
// frames at its own interval; frames that fall due within a few milliseconds
// of one another are served in the same wake-up, so their repaints go out in
// one paint pass instead of one each, and the process wakes once for them.
// The clock sleeps while nobody asks for frames.

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class FrameClock : public QObject {
    Q_OBJECT
public:
    // A frame may come this much before it is due, to share a wake-up; the
    // next one is still due a whole interval after its own due time, so the
    // rate stays the asked one.
    static constexpr int kShareMs = 8;
    // Frames of intervals that are whole multiples of the beat fall on one
    // grid of beats, so that they come together whenever they start.
    static constexpr int kBeatMs = 25;

    // The clock of the run.
    static FrameClock& shared();

    // Calls tick every intervalMs from now on, until stop() or until owner
    // goes; a second start replaces the first.
    void start(QObject* owner, int intervalMs, std::function<void()> tick);
    // Keeps the frames of owner going at another interval, from the last one.
    void setInterval(QObject* owner, int intervalMs);
    void stop(QObject* owner);
    bool isRunning(const QObject* owner) const;
    // Owners with frames asked for.
    int clientCount() const;
    // Times the clock has woken to serve frames, over the run.
    quint64 wakeUps() const { return m_wakeUps; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Client {
        QPointer<QObject> owner;
        int intervalMs = 0;
        qint64 due = 0;
        std::function<void()> tick;
    };
    qsizetype find(const QObject* owner) const;
    // The time of a frame due at from: on the beat grid for an interval of
    // whole beats (never earlier), from itself otherwise.
    static qint64 onBeat(qint64 from, int intervalMs);
    void schedule();
    qint64 now() const;

    QList<Client> m_clients;
    QBasicTimer m_timer;
    QElapsedTimer m_clock;
    quint64 m_wakeUps = 0;
};
