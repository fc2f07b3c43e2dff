/*
 * Runs a burst of confetti as a timer-driven clock and a painter that reads it.
 * BurstController::start() draws a seed and schedules steps one after another; each step adds to
 * the elapsed time and signals, and the widget answers by repainting. Painting turns the seed into
 * a list of pieces, kept until the seed or the widget's larger side changes, then computes every
 * position straight from the elapsed time. No piece is moved from frame to frame, so a skipped
 * repaint loses nothing. Restarting or stopping bumps a generation number, which makes the pending
 * step of the earlier run do nothing.
 */
#include "Widget/ConfettiBurst.h"

#include "Services/Scheduler.h"
#include "UI/AnimationTiming.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace confetti_burst {

// Air drag (per second) and gravity (px/s²): pieces slow quickly after the
// shot, then sink at a paper's pace.
constexpr qreal kDrag = 1.7;
constexpr qreal kGravity = 700.0;
// The fastest piece flies about this share of the reach before the drag
// stops it (its launch speed over the drag).
constexpr qreal kFlight = 0.6;
// The pieces fade out over the last quarter.
constexpr qreal kFadeFrom = 0.75;

// pieces() picks from these by a random index, so changing their number or order changes what a
// given seed looks like.
const QColor kColours[] = {
    QColor(0xFF, 0xD5, 0x4F), QColor(0xF0, 0x62, 0x92), QColor(0x4D, 0xD0, 0xE1), QColor(0xAE, 0xD5, 0x81),
    QColor(0xFF, 0xB7, 0x4D), QColor(0xFF, 0xFF, 0xFF), QColor(0x81, 0xD4, 0xFA), QColor(0xEF, 0x53, 0x50),
};

} // namespace confetti_burst

// The shared scheduler is not owned here, so it is wrapped with a deleter that does nothing. A
// duration of 0 or less becomes 1 ms, which keeps the division in progress() valid.
BurstController::BurstController(int durationMs, std::shared_ptr<Scheduler> scheduler, QObject* parent)
    : QObject(parent),
      m_scheduler(scheduler ? std::move(scheduler) : std::shared_ptr<Scheduler>(&qtScheduler(), [](Scheduler*) {})),
      m_durationMs(std::max(1, durationMs))
{
}

BurstController::~BurstController() = default;

qreal BurstController::progress() const
{
    return std::clamp(qreal(m_elapsedMs) / m_durationMs, 0.0, 1.0);
}

// The state is complete before started() goes out, so slots can already read the new seed and a
// progress of 0. If such a slot calls stop(), the step scheduled afterwards is still dropped,
// because m_running is false by then.
void BurstController::start()
{
    ++m_generation;
    ++m_starts;
    m_seed = QRandomGenerator::global()->generate();
    m_elapsedMs = 0;
    m_running = true;
    emit started();
    scheduleStep();
}

// Leaves the elapsed time where it was, and emits finished() only if a burst was running, so a
// second call is silent.
void BurstController::stop()
{
    if (!m_running)
        return;
    ++m_generation;
    m_running = false;
    emit finished();
}

// Time advances by the planned step, not by a clock: late timers slow the burst down instead of
// making it jump. The last step is cut to what is left; 3000 ms takes 187 steps of 16 ms (2992)
// and one of 8.
void BurstController::scheduleStep()
{
    const int left = m_durationMs - m_elapsedMs;
    // Without animations nothing is drawn in between: one step to the end.
    const int step = animation::enabled() ? std::min(kFrameMs, left) : left;
    const quint64 generation = m_generation;
    m_scheduler->singleShot(step, this, [this, step, generation] {
        if (generation != m_generation || !m_running)
            return;
        m_elapsedMs = std::min(m_durationMs, m_elapsedMs + step);
        if (m_elapsedMs >= m_durationMs) {
            // Cleared before the signals, so the repaint they cause finds no running burst and
            // wipes the last pieces.
            m_running = false;
            emit progressed();
            emit finished();
            return;
        }
        emit progressed();
        scheduleStep();
    });
}

// The controller is kept as a plain pointer and read at every paint, so it must live as long as
// this widget can be painted.
ConfettiBurst::ConfettiBurst(BurstController* controller, QWidget* parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("confettiBurst"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    m_origin = [](const QSize& size) { return QPointF(size.width() / 2.0, 0); };
    connect(controller, &BurstController::started, this, [this] { update(); });
    connect(controller, &BurstController::progressed, this, [this] {
        if (isVisible())
            update();
    });
    connect(controller, &BurstController::finished, this, [this] { update(); });
}

// The function is called again at each paint with the current size, so the origin follows a
// resize; it must hold something callable.
void ConfettiBurst::setOrigin(std::function<QPointF(const QSize&)> origin)
{
    m_origin = std::move(origin);
    update();
}

QPointF ConfettiBurst::origin() const
{
    return m_origin(size());
}

// Everything random comes from one generator in a fixed order, so adding, removing or moving a
// draw changes the layout of every seed.
QList<ConfettiBurst::Piece> ConfettiBurst::pieces(quint32 seed, qreal reach)
{
    using namespace confetti_burst;
    QRandomGenerator random(seed);
    const auto between = [&random](qreal low, qreal high) { return low + random.generateDouble() * (high - low); };
    // Speed times 1/drag is the distance flown, hence the product: a reach of 800 gives 0.6 * 1.7
    // * 800 = 816 px/s, which drag alone would stop after 480 px. Reaches under 200 count as 200.
    const qreal fastest = kFlight * kDrag * std::max(reach, 200.0);
    QList<Piece> result;
    result.reserve(kPieceCount);
    for (int i = 0; i < kPieceCount; ++i) {
        // Evenly round the circle with some scatter, so no direction is left bare.
        const qreal direction = (i + between(-0.5, 0.5)) * 2.0 * std::numbers::pi / kPieceCount;
        // Mostly quick shots, a few slow ones that stay near the origin.
        const qreal speed = between(0.25, 1.0) * between(0.6, 1.0) * fastest;
        Piece piece;
        piece.velocity = QPointF(std::cos(direction) * speed, std::sin(direction) * speed);
        piece.round = random.bounded(6) == 0;
        const qreal length = between(7.0, 13.0);
        piece.size = piece.round ? QSizeF(length * 0.6, length * 0.6) : QSizeF(length, between(4.0, 6.5));
        piece.colour = kColours[random.bounded(int(std::size(kColours)))];
        piece.spin = between(-540.0, 540.0);
        piece.flutter = between(0.8, 2.4);
        piece.angle = between(0.0, 360.0);
        result.append(piece);
    }
    return result;
}

// The exact solution of the motion, with y growing downwards. A piece shot straight up at 816 px/s
// has, at t = 1, a decay of about 0.481 and a terminal speed of about 412, so y = 412 - 1228 *
// 0.481, some 179 px above the origin.
QPointF ConfettiBurst::offsetAt(const Piece& piece, qreal t)
{
    using namespace confetti_burst;
    // v' = g - k v on each axis (no gravity sideways).
    const qreal decay = (1.0 - std::exp(-kDrag * t)) / kDrag;
    const qreal terminal = kGravity / kDrag;
    const qreal x = piece.velocity.x() * decay;
    const qreal y = terminal * t + (piece.velocity.y() - terminal) * decay;
    return {x, y};
}

// Full until 0.75, then linear to 0: a progress of 0.9 gives 0.1 / 0.25 = 0.4.
qreal ConfettiBurst::opacityAt(qreal progress)
{
    using namespace confetti_burst;
    if (progress <= kFadeFrom)
        return 1.0;
    return std::clamp((1.0 - progress) / (1.0 - kFadeFrom), 0.0, 1.0);
}

void ConfettiBurst::paintEvent(QPaintEvent* event)
{
    if (!m_controller->isRunning() || !animation::enabled())
        return;
    const qreal reach = std::max(width(), height());
    if (m_controller->seed() != m_piecesSeed || m_pieces.isEmpty() || !qFuzzyCompare(reach, m_piecesReach)) {
        m_piecesSeed = m_controller->seed();
        m_piecesReach = reach;
        m_pieces = pieces(m_piecesSeed, reach);
    }
    const qreal progress = m_controller->progress();
    const qreal opacity = opacityAt(progress);
    if (opacity <= 0)
        return;
    const qreal t = m_controller->elapsedMs() / 1000.0;
    const QPointF from = origin();
    // Pieces are tested by their centre, so the area is widened: the largest strip, 13 by 6.5,
    // reaches about 7.3 px from its centre at any angle.
    const QRectF visible = QRectF(event->rect()).adjusted(-16, -16, 16, 16);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(opacity);
    for (const Piece& piece : std::as_const(m_pieces)) {
        const QPointF at = from + offsetAt(piece, t);
        if (!visible.contains(at))
            continue;
        // The paper flips: its height follows the cosine of the flutter,
        // and its back shows a shade darker.
        const qreal flip = std::cos(2.0 * std::numbers::pi * piece.flutter * t);
        // The floor of 0.12 keeps a piece seen edge-on as a thin line instead of letting it
        // vanish.
        const QSizeF size(piece.size.width(), piece.size.height() * std::max(0.12, std::abs(flip)));
        painter.save();
        painter.translate(at);
        painter.rotate(piece.angle + piece.spin * t);
        painter.setBrush(flip >= 0 ? piece.colour : piece.colour.darker(125));
        const QRectF box(-size.width() / 2, -size.height() / 2, size.width(), size.height());
        if (piece.round)
            painter.drawEllipse(box);
        else
            painter.drawRect(box);
        painter.restore();
    }
}
