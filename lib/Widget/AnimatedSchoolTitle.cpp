#include "Widget/AnimatedSchoolTitle.h"

#include "UI/AnimationTiming.h"
#include "UI/FrameClock.h"
#include "UI/OnScreen.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace {

// Effects that move the text take 60 frames a second (a letter of the wave
// rises and falls within a quarter of a second); those that only change its
// colour or opacity look the same at 40 and take them on the beats of the
// shared clock, the ticker's, so they share its wake-ups.
constexpr int kFrameMs = 16;
constexpr int kSlowFrameMs = FrameClock::kBeatMs;

bool moves(TitleEffect effect)
{
    return effect == TitleEffect::Rotate || effect == TitleEffect::Scale || effect == TitleEffect::Wave;
}

} // namespace

AnimatedSchoolTitle::AnimatedSchoolTitle(QList<TitleStep> steps, QWidget* parent)
    : QWidget(parent), m_sequence(std::move(steps))
{
    setObjectName(QStringLiteral("animatedSchoolTitle"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_watch = new OnScreenWatch(this);
    connect(m_watch, &OnScreenWatch::changed, this, &AnimatedSchoolTitle::updateRunning);
    if (!animation::enabled())
        m_sequence.finish();
}

AnimatedSchoolTitle::~AnimatedSchoolTitle()
{
    // A window the widget is the top of closes after this part has gone:
    // the watch must not report it to this part.
    delete m_watch;
    FrameClock::shared().stop(this);
}

bool AnimatedSchoolTitle::isAnimating() const
{
    return FrameClock::shared().isRunning(this);
}

void AnimatedSchoolTitle::setColor(const QColor& color)
{
    m_color = color;
    m_shown = Look();
    update();
}

QSize AnimatedSchoolTitle::sizeHint() const
{
    const QFontMetrics metrics(fontFor(m_sequence.current()));
    const int width = metrics.horizontalAdvance(m_sequence.current().text) + 8;
    return QSize(qMin(width, 320), fontMetrics().height() * 2);
}

QSize AnimatedSchoolTitle::minimumSizeHint() const
{
    return QSize(40, fontMetrics().height());
}

QFont AnimatedSchoolTitle::fontFor(const TitleStep& step) const
{
    QFont f = font();
    if (step.pointSize > 0)
        f.setPointSize(step.pointSize);
    else
        f.setPointSizeF(f.pointSizeF() * 1.4);
    if (step.heaviest)
        f.setWeight(QFont::Black);
    return f;
}

void AnimatedSchoolTitle::updateRunning()
{
    // While it cannot be seen the script waits where it is.
    const bool run = m_watch->isOnScreen() && !m_sequence.finished() && animation::enabled();
    if (run && !isAnimating()) {
        m_shown = Look();
        update();
        m_clock.start();
        FrameClock::shared().start(this, kFrameMs, [this] { tick(); });
    } else if (!run && isAnimating()) {
        FrameClock::shared().stop(this);
    }
}

void AnimatedSchoolTitle::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_spanStep = -1;
}

void AnimatedSchoolTitle::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateRunning();
}

void AnimatedSchoolTitle::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateRunning();
}

void AnimatedSchoolTitle::tick()
{
    const qreal scale = std::max(animation::durationScale(), 0.001);
    const qint64 elapsed = m_clock.restart();
    advance(qint64(elapsed / scale));
    if (!isAnimating())
        return;
    // The whole text rests during a pause: wake up when it ends.
    const int next = m_sequence.pausing()
        ? std::max(kFrameMs, int(std::ceil(qreal(m_sequence.pauseRemainingMs()) * scale)))
        : moves(m_sequence.current().effect) ? kFrameMs : kSlowFrameMs;
    FrameClock::shared().setInterval(this, next);
}

void AnimatedSchoolTitle::advance(qint64 ms)
{
    m_sequence.advance(ms);
    if (m_sequence.finished())
        FrameClock::shared().stop(this);
    repaintIfChanged();
}

void AnimatedSchoolTitle::mousePressEvent(QMouseEvent* event)
{
    m_sequence.tap();
    repaintIfChanged();
    // The pause that follows starts now: the clock sleeps through it.
    if (isAnimating())
        tick();
    event->accept();
}

AnimatedSchoolTitle::Look AnimatedSchoolTitle::look() const
{
    Look now;
    now.step = m_sequence.stepIndex();
    now.round = m_sequence.round();
    now.whole = m_sequence.pausing() || m_sequence.finished();
    if (now.whole)
        return now;
    const TitleStep& step = m_sequence.current();
    const qreal p = m_sequence.progress();
    const qsizetype characters = step.text.size();
    switch (step.effect) {
    case TitleEffect::Typing:
        now.detail = qint64(std::ceil(p * characters));
        break;
    case TitleEffect::Typewriter:
        now.detail = qint64(std::ceil(p * characters)) * 2 + (int(p * 10) % 2 == 0 ? 1 : 0);
        break;
    case TitleEffect::Flicker: {
        const bool lit = p > 0.75 || int(p * 24) % 3 != 1;
        now.detail = !lit ? -1 : p > 0.85 ? qRound((1.0 - p) / 0.15 * 255) : 256;
        break;
    }
    default:
        // The moving effects change with every frame.
        now.detail = qint64(std::llround(p * step.durationMs));
        break;
    }
    return now;
}

QRegion AnimatedSchoolTitle::effectArea() const
{
    const TitleStep& step = m_sequence.current();
    // Scaling grows from the middle of the widget; the other effects stay
    // within the text's own span (with room for overhanging glyphs) at the
    // reading-start end, where the text is drawn.
    if (step.effect == TitleEffect::Scale || m_sequence.pausing() || m_sequence.finished())
        return rect();
    // Measuring the text lays it out: once a step, not every frame.
    if (m_spanStep != m_sequence.stepIndex()) {
        const QFontMetrics metrics(fontFor(step));
        m_span = metrics.horizontalAdvance(step.text) + 2 * metrics.height();
        m_spanStep = m_sequence.stepIndex();
    }
    const int span = std::min(width(), m_span);
    if (layoutDirection() == Qt::RightToLeft)
        return QRegion(width() - span, 0, span, height());
    return QRegion(0, 0, span, height());
}

Qt::Alignment AnimatedSchoolTitle::textAlignment() const
{
    return Qt::AlignVCenter | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

void AnimatedSchoolTitle::repaintIfChanged()
{
    const Look now = look();
    if (now == m_shown)
        return;
    // A new step or a pause may draw anywhere; a frame within an effect
    // only where the effect draws.
    const bool sameEffect = now.step == m_shown.step && now.round == m_shown.round && now.whole == m_shown.whole;
    m_shown = now;
    if (sameEffect)
        update(effectArea());
    else
        update();
}

void AnimatedSchoolTitle::paintEvent(QPaintEvent*)
{
    const TitleStep& step = m_sequence.current();
    const qreal p = m_sequence.progress();
    const QString& text = step.text;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(fontFor(step));
    const QColor color = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    painter.setPen(color);
    const QFontMetrics metrics(painter.font());
    const int flags = int(textAlignment());
    const QRect area = rect();
    const bool whole = m_sequence.pausing() || m_sequence.finished();

    if (whole) {
        painter.drawText(area, flags, metrics.elidedText(text, Qt::ElideRight, area.width()));
        return;
    }

    switch (step.effect) {
    case TitleEffect::Fade: {
        const qreal opacity = p < 0.5 ? p / 0.5 : (p < 0.8 ? 1.0 : (1.0 - p) / 0.2);
        painter.setOpacity(opacity);
        painter.drawText(area, flags, text);
        break;
    }
    case TitleEffect::Colorize: {
        // Each character takes its colour over the text's own extent (not the
        // whole bar), so the sweep crosses one character every 200 ms. A
        // gradient with hard stops keeps joined letters shaped.
        QTextLayout layout(text, painter.font());
        QTextOption option;
        option.setTextDirection(layoutDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const qreal textWidth = std::max<qreal>(1.0, line.naturalTextWidth());
        const qreal left = layoutDirection() == Qt::RightToLeft ? area.right() + 1 - textWidth : area.left();
        QLinearGradient sweep(QPointF(left, 0), QPointF(left + textWidth, 0));
        sweep.setColorAt(0.0, color);
        sweep.setColorAt(1.0, color);
        const int count = int(text.size());
        for (int i = 0; i < count; ++i) {
            const qreal a = line.cursorToX(i);
            const qreal b = line.cursorToX(i + 1);
            const qreal from = std::clamp(std::min(a, b) / textWidth, 0.0, 1.0);
            const qreal to = std::clamp(std::max(a, b) / textWidth, 0.0, 1.0);
            if (to <= from)
                continue;
            const QColor c = colorizeCharacterColor(p, i, count, color);
            sweep.setColorAt(std::min(1.0, from + 0.0005), c);
            sweep.setColorAt(std::max(0.0, to - 0.0005), c);
        }
        painter.setPen(QPen(QBrush(sweep), 1));
        painter.drawText(area, flags, text);
        break;
    }
    case TitleEffect::Flicker: {
        const bool lit = p > 0.75 || int(p * 24) % 3 != 1;
        painter.setOpacity(lit ? (p > 0.85 ? (1.0 - p) / 0.15 : 1.0) : 0.15);
        painter.drawText(area, flags, text);
        break;
    }
    case TitleEffect::Rotate: {
        const qreal h = area.height();
        qreal dy = 0;
        qreal opacity = 1;
        if (p < 0.3) {
            dy = -h * (1 - p / 0.3) / 2;
            opacity = p / 0.3;
        } else if (p > 0.7) {
            dy = h * ((p - 0.7) / 0.3) / 2;
            opacity = 1 - (p - 0.7) / 0.3;
        }
        painter.setOpacity(opacity);
        painter.drawText(area.translated(0, int(dy)), flags, text);
        break;
    }
    case TitleEffect::Typing:
    case TitleEffect::Typewriter: {
        const int shown = int(std::ceil(p * text.size()));
        QString part = text.left(shown);
        if (step.effect == TitleEffect::Typewriter && int(p * 10) % 2 == 0)
            part += QLatin1Char('_');
        painter.drawText(area, flags, part);
        break;
    }
    case TitleEffect::Scale: {
        const qreal scale = p < 0.5 ? 0.5 + p : 1.0 + (p - 0.5);
        const qreal opacity = p < 0.5 ? p / 0.5 : 1.0 - (p - 0.5) / 0.5;
        painter.setOpacity(opacity);
        const QPointF centre = area.center();
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        painter.drawText(area, flags, text);
        break;
    }
    case TitleEffect::Wave: {
        // Each character rises in turn.
        const int width = metrics.horizontalAdvance(text);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        qreal x = rtl ? area.right() - width : area.left();
        const qreal baseline = area.center().y() + metrics.ascent() / 2.0 - 2;
        const qreal front = p * (text.size() + 1);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qreal distance = front - qreal(i);
            const qreal lift = (distance > 0 && distance < 1) ? std::sin(distance * M_PI) * metrics.height() * 0.35 : 0;
            painter.drawText(QPointF(x, baseline - lift), QString(text[i]));
            x += metrics.horizontalAdvance(text[i]);
        }
        break;
    }
    }
}
