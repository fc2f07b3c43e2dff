#pragma once
// One line of text that scrolls without end once it is long enough, and
// otherwise stands still, cut with an ellipsis when it does not fit. The
// line is laid out left to right and moves towards the left: each round
// speeds up, runs at full speed and comes to rest, and the next round
// follows at once. Its time comes from a scheduler (the frames) and a clock
// (where the motion stands), both replaceable, so tests step it.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QTextLayout;

class Scheduler;

// The motion of the line.
struct ScrollingMotion {
    static constexpr int kMinScrollingLength = 40;  // characters from which the line scrolls
    static constexpr qreal kGap = 40;               // blank space between two repetitions
    static constexpr qreal kVelocity = 60;          // full speed, pixels a second
    static constexpr qreal kLead = 20;              // blank space before the text at the start
    static constexpr int kAccelerationMs = 500;     // speed rises evenly to full
    static constexpr int kDecelerationMs = 400;     // speed falls away on an ease-out curve
    static constexpr int kFrameMs = 16;

    // Distances covered while speeding up and while slowing down.
    static qreal accelerationDistance();
    static qreal decelerationDistance();
    // The distance of one round for a text of that width: the text and the gap.
    static qreal roundDistance(qreal textWidth) { return textWidth + kGap; }
    // How long a round of that distance lasts.
    static qint64 roundMs(qreal distance);
    // How far the line has moved after ms of motion, over all rounds.
    static qreal travelled(qreal distance, qint64 ms);
};

class ScrollingLine : public QWidget {
    Q_OBJECT
public:
    using NowMs = std::function<qint64()>;

    explicit ScrollingLine(QWidget* parent = nullptr);
    ~ScrollingLine() override;

    // The frames come from frames, the time from nowMs (milliseconds on a
    // clock that never goes back); the motion starts again on them. By
    // default (and for null ones): the run's scheduler and a monotonic clock.
    void setTicker(Scheduler* frames, NowMs nowMs);

    QString text() const { return m_text; }
    // A different text starts the motion again from its beginning.
    void setText(const QString& text);

    // Whether the text is long enough to scroll.
    bool scrolls() const;
    // Whether frames are being asked for (a scrolling line on screen while
    // animations are on).
    bool isRunning() const { return m_running; }
    // Milliseconds of motion so far; it stands still while the line is not
    // running.
    qint64 elapsedMs() const;
    // Where the left edge of the first repetition stands, from the left
    // edge of the line; the lead at the start.
    qreal offset() const;
    qreal textWidth() const;
    // The still line as drawn at the current width (elided).
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A frame moved the line.
    void advanced();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateRunning();
    void scheduleFrame();
    // The text changed or its font: measured and laid out again when next drawn.
    void forgetLayout();
    // The line as drawn while it scrolls, laid out once.
    const QTextLayout& layout() const;

    QString m_text;
    bool m_scrolls = false;
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable qreal m_width = 0;
    Scheduler* m_frames = nullptr;
    NowMs m_now;
    bool m_running = false;
    qint64 m_startedAt = 0;  // clock time of the motion's start while running
    qint64 m_held = 0;       // motion so far while not running
    quint64 m_generation = 0;
};
