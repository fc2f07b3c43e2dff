#include "Widget/AnimatedSchoolTitle.h"

#include "UI/AnimationTiming.h"
#include "UI/FrameClock.h"
#include "UI/OnScreen.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <array>
#include <cmath>
#include <vector>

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

// What a laid-out text depends on besides its characters.
struct TextKey {
    QString text;
    QFont font;
    int dpi = 0;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    bool operator==(const TextKey&) const = default;
};

// A line of text laid out once and drawn the way QPainter::drawText(rect,
// flags, text) draws it (same lines, offsets, rounding and clipping), so a
// frame looks as before without shaping the text again.
class ShapedText {
public:
    explicit ShapedText(TextKey key) : m_key(std::move(key))
    {
        QString laidOut = m_key.text;
        for (QChar& c : laidOut) {
            if (c == QLatin1Char('\r') || c == QLatin1Char('\t'))
                c = QLatin1Char(' ');
            else if (c == QLatin1Char('\n'))
                c = QChar::LineSeparator;
        }
        m_layout = std::make_unique<QTextLayout>(laidOut, m_key.font);
        QTextOption option;
        option.setTextDirection(m_key.direction);
        option.setAlignment(Qt::AlignLeft);
        m_layout->setTextOption(option);
        m_leading = QFontMetricsF(m_key.font).leading();
        qreal top = -m_leading;
        m_layout->beginLayout();
        for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
            line.setLineWidth(0x01000000);
            // Lines start on whole pixels.
            top = std::ceil(top + m_leading);
            line.setPosition(QPointF(0, top));
            top += lineHeight(line);
        }
        m_layout->endLayout();
    }

    const TextKey& key() const { return m_key; }
    const QTextLayout& layout() const { return *m_layout; }

    // flags: a visual (absolute) alignment.
    void draw(QPainter& painter, const QRectF& r, int flags) const
    {
        if (m_key.text.isEmpty())
            return;
        // Lines below the rectangle's bottom are left out.
        int lines = 0;
        qreal height = -m_leading;
        qreal width = 0;
        while (lines < m_layout->lineCount()) {
            const QTextLine line = m_layout->lineAt(lines++);
            height = std::ceil(height + m_leading) + lineHeight(line);
            width = std::max(width, line.naturalTextWidth());
            if (height >= r.height())
                break;
        }
        qreal yoff = 0;
        if (flags & Qt::AlignBottom)
            yoff = r.height() - height;
        else if (flags & Qt::AlignVCenter)
            yoff = (r.height() - height) / 2;
        qreal xoff = 0;
        if (flags & Qt::AlignRight)
            xoff = r.width() - width;
        else if (flags & Qt::AlignHCenter)
            xoff = (r.width() - width) / 2;
        const bool clip = !r.contains(QRectF(r.x() + xoff, r.y() + yoff, width, height));
        if (clip) {
            painter.save();
            painter.setClipRect(r, Qt::IntersectClip);
        }
        for (int i = 0; i < lines; ++i) {
            const QTextLine line = m_layout->lineAt(i);
            const qreal advance = line.horizontalAdvance();
            xoff = 0;
            if (flags & Qt::AlignRight)
                xoff = r.width() - advance;
            else if (flags & Qt::AlignHCenter)
                xoff = (r.width() - advance) / 2;
            line.draw(&painter, QPointF(r.x() + xoff, r.y() + yoff));
        }
        if (clip)
            painter.restore();
    }

private:
    // Unrounded, unlike QTextLine::height().
    static qreal lineHeight(const QTextLine& line) { return line.ascent() + line.descent(); }

    TextKey m_key;
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_leading = 0;
};

// The alignment as the painter applies it for its layout direction.
int visualFlags(Qt::Alignment alignment, Qt::LayoutDirection direction)
{
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return int(alignment);
}

} // namespace

// Everything here is looked up by what it was made from, so a changed font,
// direction, text or width never draws an old layout; the widget's changes
// also let go of what they made useless.
struct AnimatedSchoolTitle::TextCache {
    // The step whose text this holds.
    int step = -1;
    // The texts drawn last, newest first: the typewriter's cursor blinks
    // between two texts.
    std::array<std::unique_ptr<ShapedText>, 2> shaped;
    // The whole text elided to a width.
    TextKey elidedFrom;
    int elidedWidth = -1;
    QString elided;
    // The colour sweep's character edges over the text.
    TextKey sweepFor;
    qreal sweepWidth = 1;
    QList<qreal> sweepEdges;
    // The wave's characters, each laid out on its own, with their advances.
    TextKey waveFor;
    int waveWidth = 0;
    QList<int> waveAdvances;
    std::vector<std::unique_ptr<ShapedText>> waveLetters;

    const ShapedText& shape(TextKey key)
    {
        if (!shaped[0] || shaped[0]->key() != key) {
            if (shaped[1] && shaped[1]->key() == key) {
                std::swap(shaped[0], shaped[1]);
            } else {
                shaped[1] = std::move(shaped[0]);
                shaped[0] = std::make_unique<ShapedText>(std::move(key));
            }
        }
        return *shaped[0];
    }

    const QString& elide(const TextKey& key, int width)
    {
        if (elidedFrom != key || elidedWidth != width) {
            elided = QFontMetrics(key.font).elidedText(key.text, Qt::ElideRight, width);
            elidedFrom = key;
            elidedWidth = width;
        }
        return elided;
    }

    void measureSweep(const TextKey& key)
    {
        if (sweepFor == key && !sweepEdges.isEmpty())
            return;
        QTextLayout layout(key.text, key.font);
        QTextOption option;
        option.setTextDirection(key.direction);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        sweepWidth = std::max<qreal>(1.0, line.naturalTextWidth());
        sweepEdges.clear();
        for (int i = 0; i <= key.text.size(); ++i)
            sweepEdges.append(line.cursorToX(i));
        sweepFor = key;
    }

    void measureWave(const TextKey& key)
    {
        if (waveFor == key && !waveLetters.empty())
            return;
        const QFontMetrics metrics(key.font);
        waveWidth = metrics.horizontalAdvance(key.text);
        waveAdvances.clear();
        waveLetters.clear();
        for (const QChar c : key.text) {
            waveAdvances.append(metrics.horizontalAdvance(c));
            waveLetters.push_back(std::make_unique<ShapedText>(TextKey{QString(c), key.font, key.dpi, key.direction}));
        }
        waveFor = key;
    }
};

AnimatedSchoolTitle::AnimatedSchoolTitle(QList<TitleStep> steps, QWidget* parent)
    : QWidget(parent), m_sequence(std::move(steps)), m_text(std::make_unique<TextCache>())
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
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        *m_text = TextCache();
}

void AnimatedSchoolTitle::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_text->elided.clear();
    m_text->elidedWidth = -1;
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
    const int flags = visualFlags(textAlignment(), painter.layoutDirection());
    const QRect area = rect();
    const bool whole = m_sequence.pausing() || m_sequence.finished();

    // Laid out once for the step; a frame only places and draws it.
    if (m_text->step != m_sequence.stepIndex()) {
        *m_text = TextCache();
        m_text->step = m_sequence.stepIndex();
    }
    const TextKey key{text, painter.font(), painter.device()->logicalDpiY(), painter.layoutDirection()};
    const auto draw = [&](const QString& shown, const QRectF& where) {
        TextKey drawn = key;
        drawn.text = shown;
        m_text->shape(std::move(drawn)).draw(painter, where, flags);
    };

    if (whole) {
        draw(m_text->elide(key, area.width()), area);
        return;
    }

    switch (step.effect) {
    case TitleEffect::Fade: {
        const qreal opacity = p < 0.5 ? p / 0.5 : (p < 0.8 ? 1.0 : (1.0 - p) / 0.2);
        painter.setOpacity(opacity);
        draw(text, area);
        break;
    }
    case TitleEffect::Colorize: {
        // Each character takes its colour over the text's own extent (not the
        // whole bar), so the sweep crosses one character every 200 ms. A
        // gradient with hard stops keeps joined letters shaped.
        TextKey sweepKey = key;
        sweepKey.direction = layoutDirection();
        m_text->measureSweep(sweepKey);
        const qreal textWidth = m_text->sweepWidth;
        const QList<qreal>& edges = m_text->sweepEdges;
        const qreal left = layoutDirection() == Qt::RightToLeft ? area.right() + 1 - textWidth : area.left();
        QLinearGradient sweep(QPointF(left, 0), QPointF(left + textWidth, 0));
        sweep.setColorAt(0.0, color);
        sweep.setColorAt(1.0, color);
        const int count = int(text.size());
        for (int i = 0; i < count; ++i) {
            const qreal a = edges[i];
            const qreal b = edges[i + 1];
            const qreal from = std::clamp(std::min(a, b) / textWidth, 0.0, 1.0);
            const qreal to = std::clamp(std::max(a, b) / textWidth, 0.0, 1.0);
            if (to <= from)
                continue;
            const QColor c = colorizeCharacterColor(p, i, count, color);
            sweep.setColorAt(std::min(1.0, from + 0.0005), c);
            sweep.setColorAt(std::max(0.0, to - 0.0005), c);
        }
        painter.setPen(QPen(QBrush(sweep), 1));
        draw(text, area);
        break;
    }
    case TitleEffect::Flicker: {
        const bool lit = p > 0.75 || int(p * 24) % 3 != 1;
        painter.setOpacity(lit ? (p > 0.85 ? (1.0 - p) / 0.15 : 1.0) : 0.15);
        draw(text, area);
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
        draw(text, area.translated(0, int(dy)));
        break;
    }
    case TitleEffect::Typing:
    case TitleEffect::Typewriter: {
        // The shown part changes a few times a second; it is laid out then.
        const int shown = int(std::ceil(p * text.size()));
        QString part = text.left(shown);
        if (step.effect == TitleEffect::Typewriter && int(p * 10) % 2 == 0)
            part += QLatin1Char('_');
        draw(part, area);
        break;
    }
    case TitleEffect::Scale: {
        // Drawn as text under the scaling, so it stays sharp at every size.
        const qreal scale = p < 0.5 ? 0.5 + p : 1.0 + (p - 0.5);
        const qreal opacity = p < 0.5 ? p / 0.5 : 1.0 - (p - 0.5) / 0.5;
        painter.setOpacity(opacity);
        const QPointF centre = area.center();
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        draw(text, area);
        break;
    }
    case TitleEffect::Wave: {
        // Each character rises in turn, each drawn on its own.
        const QFontMetrics metrics(painter.font());
        m_text->measureWave(key);
        const int width = m_text->waveWidth;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        qreal x = rtl ? area.right() - width : area.left();
        const qreal baseline = area.center().y() + metrics.ascent() / 2.0 - 2;
        const qreal front = p * (text.size() + 1);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qreal distance = front - qreal(i);
            const qreal lift = (distance > 0 && distance < 1) ? std::sin(distance * M_PI) * metrics.height() * 0.35 : 0;
            const QTextLine letter = m_text->waveLetters[size_t(i)]->layout().lineAt(0);
            // A line's top is kept in 1/64 pixel steps (cut toward zero) with
            // its ascent added after: placed so, the letter's baseline lands
            // where drawing it at the baseline puts it.
            const qreal top = (std::trunc((baseline - lift) * 64) - std::round(letter.ascent() * 64)) / 64;
            letter.draw(&painter, QPointF(x, top));
            x += m_text->waveAdvances[i];
        }
        break;
    }
    }
}
