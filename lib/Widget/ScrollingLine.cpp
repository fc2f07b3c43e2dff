/*
 * Derives the line's position from elapsed time alone and repaints it frame by frame while it may
 * move. Show, hide, text, font and ticker changes all end in updateRunning(), which starts or
 * holds the motion and sets off the chain of frames in scheduleFrame(). Frames carry no position:
 * offset() feeds elapsedMs() to ScrollingMotion::travelled(), so a late frame costs smoothness,
 * not distance. Starting and stopping raise m_generation, and a frame asked for under an older
 * number does nothing. The text layout is built on demand and shared by measuring and painting.
 */
#include "Widget/ScrollingLine.h"

#include "Services/Scheduler.h"
#include "UI/AnimationTiming.h"
#include "Widget/PlainLabel.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace scrolling_line {

// Counts from its first call, and one timer serves all lines on the default clock. They only
// subtract one reading from another, so the zero point does not matter.
qint64 monotonicMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

// The ramps of a round of distance: shrunk alike when the round is shorter
// than both together.
struct Ramps {
    qreal up = 0;
    qreal down = 0;
    qreal cruise = 0;    // distance at full speed
    qreal cruiseMs = 0;
    qreal totalMs = 0;
};

// A text 300 wide makes a round of 340: ramps of 15 and 8, then 317 at full speed in 5283 ms, 6183
// ms in all. A distance of 11.5 halves the ramps to 7.5 and 4 with no cruise, but the ramp times
// stay whole, so totalMs is at least 900 and travelled() can divide by it.
Ramps rampsFor(qreal distance)
{
    Ramps ramps;
    ramps.up = ScrollingMotion::accelerationDistance();
    ramps.down = ScrollingMotion::decelerationDistance();
    const qreal both = ramps.up + ramps.down;
    if (distance < both) {
        const qreal scale = distance > 0 ? distance / both : 0;
        ramps.up *= scale;
        ramps.down *= scale;
    }
    ramps.cruise = std::max<qreal>(0, distance - ramps.up - ramps.down);
    ramps.cruiseMs = ramps.cruise / ScrollingMotion::kVelocity * 1000;
    ramps.totalMs = ScrollingMotion::kAccelerationMs + ramps.cruiseMs + ScrollingMotion::kDecelerationMs;
    return ramps;
}

} // namespace scrolling_line

qreal ScrollingMotion::accelerationDistance()
{
    // The speed rises evenly from rest: half of what full speed would cover.
    return kVelocity * kAccelerationMs / 1000.0 / 2;
}

qreal ScrollingMotion::decelerationDistance()
{
    // The speed falls as (1 - s)^2 (an ease-out of the change): a third of
    // what full speed would cover.
    return kVelocity * kDecelerationMs / 1000.0 / 3;
}

qint64 ScrollingMotion::roundMs(qreal distance)
{
    return std::llround(scrolling_line::rampsFor(distance).totalMs);
}

qreal ScrollingMotion::travelled(qreal distance, qint64 ms)
{
    if (distance <= 0 || ms <= 0)
        return 0;
    const scrolling_line::Ramps ramps = scrolling_line::rampsFor(distance);
    // Divides by the unrounded totalMs; the rounded roundMs() would shift the start of each round
    // a little further from the ramps.
    const qreal rounds = std::floor(qreal(ms) / ramps.totalMs);
    const qreal t = qreal(ms) - rounds * ramps.totalMs;
    qreal within = 0;
    if (t < kAccelerationMs) {
        const qreal s = t / kAccelerationMs;
        within = ramps.up * s * s;
    } else if (t < kAccelerationMs + ramps.cruiseMs) {
        within = ramps.up + kVelocity * (t - kAccelerationMs) / 1000;
    } else {
        const qreal s = std::min<qreal>(1, (t - kAccelerationMs - ramps.cruiseMs) / kDecelerationMs);
        within = ramps.up + ramps.cruise + ramps.down * (1 - std::pow(1 - s, 3));
    }
    return rounds * distance + std::min(distance, within);
}

ScrollingLine::ScrollingLine(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("scrollingLine"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_frames = &qtScheduler();
    m_now = &scrolling_line::monotonicMs;
}

// Defined here because the unique_ptr needs the complete QTextLayout to delete it, and the header
// only declares that class.
ScrollingLine::~ScrollingLine() = default;

void ScrollingLine::setTicker(Scheduler* frames, NowMs nowMs)
{
    // Cleared by hand before the clock is swapped: stopping through updateRunning() would subtract
    // a start taken on the old clock from a reading of the new one.
    m_running = false;
    ++m_generation;
    m_frames = frames ? frames : &qtScheduler();
    m_now = nowMs ? std::move(nowMs) : NowMs(&scrolling_line::monotonicMs);
    m_held = 0;
    updateRunning();
    update();
}

void ScrollingLine::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(::shownText(text));
    // Characters as read: the direction marks isolating the items count not.
    int shown = 0;
    // Stops at the 40th counted character, so a long text is not walked to its end. It counts
    // UTF-16 units: a character stored as a surrogate pair counts twice.
    for (auto c = m_text.cbegin(); c != m_text.cend() && shown < ScrollingMotion::kMinScrollingLength; ++c)
        shown += c->category() != QChar::Other_Format ? 1 : 0;
    m_scrolls = shown >= ScrollingMotion::kMinScrollingLength;
    forgetLayout();
    // A new text is a new line: its motion starts from the lead.
    m_running = false;
    ++m_generation;
    m_held = 0;
    updateRunning();
    updateGeometry();
    update();
}

bool ScrollingLine::scrolls() const
{
    return m_scrolls;
}

void ScrollingLine::forgetLayout()
{
    m_layout.reset();
}

// Also sets m_width, which is out of date after forgetLayout(). Call this before reading it, as
// textWidth() and paintEvent() do.
const QTextLayout& ScrollingLine::layout() const
{
    if (m_layout)
        return *m_layout;
    // Laid out once, not on every frame, and no more of a text than a label
    // shows: a line of megabytes would take seconds each time, and would
    // scroll for days.
    m_layout = std::make_unique<QTextLayout>(::shownText(m_text), font());
    QTextOption option(Qt::AlignAbsolute | Qt::AlignLeft);
    // Left to right whatever the script, so the joined titles keep their order.
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    QTextLine line = m_layout->createLine();
    if (line.isValid())
        line.setLineWidth(std::numeric_limits<int>::max() / 4);
    m_layout->endLayout();
    m_width = line.isValid() ? line.naturalTextWidth() : 0;
    return *m_layout;
}

qint64 ScrollingLine::elapsedMs() const
{
    return m_running ? std::max<qint64>(0, m_now() - m_startedAt) : m_held;
}

qreal ScrollingLine::textWidth() const
{
    layout();
    return m_width;
}

// Keeps falling as the motion goes on: a text 300 wide starts at 20 and stands at -320 after one
// round. paintEvent() brings the value back into view.
qreal ScrollingLine::offset() const
{
    return ScrollingMotion::kLead - ScrollingMotion::travelled(ScrollingMotion::roundDistance(textWidth()), elapsedMs());
}

QString ScrollingLine::shownText() const
{
    if (scrolls())
        return m_text;
    return QFontMetricsF(font()).elidedText(::shownText(m_text), Qt::ElideRight, width());
}

QSize ScrollingLine::sizeHint() const
{
    return {200, int(std::ceil(QFontMetricsF(font()).height()))};
}

QSize ScrollingLine::minimumSizeHint() const
{
    return {0, int(std::ceil(QFontMetricsF(font()).height()))};
}

void ScrollingLine::updateRunning()
{
    const bool run = scrolls() && isVisible() && animation::enabled();
    if (run == m_running)
        return;
    ++m_generation;
    if (run) {
        // Dating the start back by the held time resumes the motion where it stopped: 800 held
        // with the clock at 5000 gives a start of 4200.
        m_startedAt = m_now() - m_held;
        m_running = true;
        scheduleFrame();
    } else {
        // Has to come before m_running is cleared, since elapsedMs() would then return the old
        // m_held.
        m_held = elapsedMs();
        m_running = false;
    }
}

void ScrollingLine::scheduleFrame()
{
    const quint64 generation = m_generation;
    m_frames->singleShot(ScrollingMotion::kFrameMs, this, [this, generation] {
        if (generation != m_generation || !m_running)
            return;
        update();
        emit advanced();
        scheduleFrame();
    });
}

void ScrollingLine::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateRunning();
}

void ScrollingLine::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateRunning();
}

void ScrollingLine::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The round follows the text's width: start it again.
        forgetLayout();
        m_running = false;
        ++m_generation;
        m_held = 0;
        updateRunning();
        updateGeometry();
    }
}

void ScrollingLine::paintEvent(QPaintEvent*)
{
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    if (!scrolls()) {
        painter.setLayoutDirection(m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        painter.drawText(rect(), Qt::AlignCenter, shownText());
        return;
    }
    const QTextLayout& line = layout();
    const qreal w = m_width;
    const qreal distance = ScrollingMotion::roundDistance(w);
    const qreal top = (height() - line.boundingRect().height()) / 2;
    qreal x = offset();
    // Skips the rounds already gone out at the left: x = -320 with w = 300 gives ceil(20 / 340) =
    // 1 round, so x = 20. The loop below then draws about as many copies after hours as at the
    // start.
    if (x + w < 0)
        x += std::ceil((-w - x) / distance) * distance;
    const QRectF clip(rect());
    for (; x < width(); x += distance)
        line.draw(&painter, QPointF(x, top), {}, clip.translated(-x, -top));
}
