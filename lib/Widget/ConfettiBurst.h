#pragma once
// A one-shot burst of paper confetti: BurstController keeps the burst's time
// (stepped through a Scheduler, so tests move it by hand) and ConfettiBurst
// paints the pieces of the controller's current moment over whatever lies
// below it. The pieces are shot in all directions from an origin, fall under
// gravity and air drag, spin and flutter, and fade out over the last part.
// With interface animations off the controller still runs its full duration
// in one step and nothing is painted.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

class Scheduler;

class BurstController : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = 3000;
    // The frame step while animations are on.
    static constexpr int kFrameMs = 16;

    // scheduler null: the run's real-time scheduler.
    explicit BurstController(int durationMs = kDefaultDurationMs, std::shared_ptr<Scheduler> scheduler = {},
                             QObject* parent = nullptr);
    ~BurstController() override;

    int durationMs() const { return m_durationMs; }
    bool isRunning() const { return m_running; }
    // Milliseconds into the current (or last) burst.
    int elapsedMs() const { return m_elapsedMs; }
    // 0 at the start of a burst, 1 at its end.
    qreal progress() const;
    // Bursts started by this controller.
    int startCount() const { return m_starts; }
    // A number drawn anew for every burst: the pieces' layout.
    quint32 seed() const { return m_seed; }

    // Starts a burst from its beginning (a running one starts over).
    void start();
    void stop();

signals:
    void started();
    // Every step of a running burst.
    void progressed();
    void finished();

private:
    void scheduleStep();

    std::shared_ptr<Scheduler> m_scheduler;
    int m_durationMs;
    int m_elapsedMs = 0;
    bool m_running = false;
    int m_starts = 0;
    quint32 m_seed = 0;
    // Steps scheduled for an earlier burst are ignored.
    quint64 m_generation = 0;
};

class ConfettiBurst : public QWidget {
    Q_OBJECT
public:
    struct Piece {
        QPointF velocity;   // px/s at launch
        QSizeF size;
        QColor colour;
        qreal spin;         // degrees per second
        qreal flutter;      // turns per second of the paper's flip
        qreal angle;        // degrees at launch
        bool round;         // a round paper dot instead of a strip
    };

    // Transparent for the mouse; follows controller's steps.
    explicit ConfettiBurst(BurstController* controller, QWidget* parent = nullptr);

    // Where the pieces start, in the widget's coordinates; by default the
    // top centre.
    void setOrigin(std::function<QPointF(const QSize&)> origin);
    QPointF origin() const;

    // The pieces of a burst for a seed and a reach (the larger the reach, the
    // faster they fly); the same seed gives the same pieces.
    static QList<Piece> pieces(quint32 seed, qreal reach);
    // Where a piece is t seconds after launch (relative to the origin).
    static QPointF offsetAt(const Piece& piece, qreal t);
    // The pieces' opacity at a moment of the burst (0..1).
    static qreal opacityAt(qreal progress);

    static constexpr int kPieceCount = 110;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BurstController* m_controller;
    std::function<QPointF(const QSize&)> m_origin;
    QList<Piece> m_pieces;
    quint32 m_piecesSeed = 0;
    qreal m_piecesReach = 0;
};
