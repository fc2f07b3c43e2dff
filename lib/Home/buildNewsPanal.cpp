/*
 * Draws a one-row news ticker: a badge, a thin bar, a line of text that scrolls without end, and a
 * pulsing dot. NewsPanel lays the parts out, and its setData hands the text on and shows or hides
 * the row. The two moving parts, TickerText and LiveDot, run on the shared FrameClock, each under
 * its own pointer, while their OnScreenWatch reports them on screen and animation is on. A frame
 * works its picture out from the time elapsed and not from the frame before, so a late frame does
 * not slow the motion. TickerMotion holds the arithmetic that turns time into distance.
 */
#include "Home/buildNewsPanal.h"

#include "Services/ArabicTextCheck.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"
#include "UI/FrameClock.h"
#include "UI/OnScreen.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace news_panel {

namespace {

const QColor kLiveGreen(0x6F, 0xE0, 0x8D);
constexpr int kDotDiameter = 7;
constexpr int kBarWidth = 2;

// Distances covered while speeding up and slowing down: the speed changes
// evenly, so each is half of what full speed would cover in that time.
constexpr qreal accelerationDistance()
{
    return TickerMotion::kVelocity * TickerMotion::kAccelerationMs / 1000.0 / 2;
}
constexpr qreal decelerationDistance()
{
    return TickerMotion::kVelocity * TickerMotion::kDecelerationMs / 1000.0 / 2;
}

} // namespace

// The ramps keep their full time and only the stretch at full speed varies. A distance of 460
// leaves 400 pixels after ramps of 40 and 20, which take 5000 ms, so the pass lasts 6500 ms. At 60
// pixels or less that stretch is held at zero and the pass lasts 1500 ms.
int TickerMotion::passMs(qreal distance)
{
    const qreal cruise = std::max<qreal>(0, distance - accelerationDistance() - decelerationDistance());
    return kAccelerationMs + kDecelerationMs + int(std::lround(cruise / kVelocity * 1000));
}

// Three stretches: speeding up with the square of the time, full speed, then slowing down. For a
// distance of 460, 500 ms gives 40 * 0.25 = 10 pixels, 3000 ms gives 40 + 160 = 200, and 6250 ms,
// halfway through the last ramp, gives 440 + 15 = 455.
qreal TickerMotion::travelled(qreal distance, int ms)
{
    const qreal ramps = accelerationDistance() + decelerationDistance();
    // A pass shorter than both ramps shrinks them alike.
    const qreal rampScale = distance < ramps ? distance / ramps : 1.0;
    // A distance of 30 halves the ramps to 20 and 10, so the pass still ends at 30.
    const qreal up = accelerationDistance() * rampScale;
    const qreal down = decelerationDistance() * rampScale;
    const int total = passMs(distance);
    const int cruiseMs = total - kAccelerationMs - kDecelerationMs;
    const int t = std::clamp(ms, 0, total);
    if (t < kAccelerationMs) {
        const qreal s = qreal(t) / kAccelerationMs;
        return up * s * s;
    }
    if (t < kAccelerationMs + cruiseMs)
        return up + kVelocity * (t - kAccelerationMs) / 1000.0;
    const qreal s = qreal(t - kAccelerationMs - cruiseMs) / kDecelerationMs;
    const qreal cruise = std::max<qreal>(0, distance - up - down);
    return std::min(distance, up + cruise + down * (1 - (1 - s) * (1 - s)));
}

// ---- NewsBadge -----------------------------------------------------------

NewsBadge::NewsBadge(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("newsBadge"));
    setFixedHeight(kRowHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    m_label = new QLabel(AppScope::textsOf(parent).choose(QStringLiteral("News"), QStringLiteral("أخبار")), this);
    m_label->setObjectName(QStringLiteral("newsBadgeText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    QFont font = m_label->font();
    font.setPixelSize(11);
    font.setWeight(QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
    layout->addWidget(m_label);
}

void NewsBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

// ---- TickerText ----------------------------------------------------------

TickerText::TickerText(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tickerText"));
    setFixedHeight(kRowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // It fills its whole box: nothing under it is painted again per frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_watch = new OnScreenWatch(this);
    connect(m_watch, &OnScreenWatch::changed, this, &TickerText::updateRunning);
}

TickerText::~TickerText()
{
    // A window the widget is the top of closes after this part has gone:
    // the watch must not report it to this part.
    delete m_watch;
    // The clock's callback captures this, so its entry has to go before the object does.
    FrameClock::shared().stop(this);
}

QFont TickerText::tickerFont() const
{
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::Medium);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    return f;
}

qreal TickerText::textWidth() const
{
    if (m_textWidth < 0)
        m_textWidth = QFontMetricsF(tickerFont()).horizontalAdvance(m_text);
    return m_textWidth;
}

// Has to be called when the text or its font changes: linePictures compares only colours, height
// and pixel ratio, and would go on returning pictures of the old line.
void TickerText::dropLayout()
{
    m_textWidth = -1;
    m_line.clear();
}

// Returns the kept pictures while colours, height and pixel ratio stay the same, and remakes them
// otherwise. The reference is to m_line itself, so it holds only until the next remake or
// dropLayout.
const QList<QPixmap>& TickerText::linePictures(const QColor& color, const QColor& background) const
{
    const qreal ratio = devicePixelRatioF();
    const int height = int(std::ceil(this->height() * ratio));
    const qreal width = textWidth() + 1;
    if (!m_line.isEmpty() && m_lineColor == color && m_lineBackground == background
        && m_line.constFirst().height() == height && m_line.constFirst().devicePixelRatio() == ratio)
        return m_line;
    m_line.clear();
    if (width <= 1 || height <= 0)
        return m_line;
    // A long line goes into pieces side by side: a picture much wider than
    // this may not be made.
    constexpr int kMaxPictureWidth = 8192;
    // The limit is in device pixels, the pieces in logical ones: at ratio 2 each covers at most
    // 4096, so a width of 5000 gives one of 4096 and one of 904.
    const qreal pieceWidth = std::floor(kMaxPictureWidth / ratio);
    for (qreal left = 0; left < width; left += pieceWidth) {
        const qreal shown = std::min(pieceWidth, width - left);
        QPixmap picture(int(std::ceil(shown * ratio)), height);
        picture.setDevicePixelRatio(ratio);
        // On its own background the picture is opaque: each frame copies it
        // instead of blending it.
        picture.fill(background);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(tickerFont());
        painter.setPen(color);
        painter.setLayoutDirection(m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // Each piece draws the whole line moved left by its own offset, so that its slice falls
        // inside the picture. Without AlignAbsolute a right-to-left line would be aligned to the
        // right end instead.
        painter.drawText(QRectF(-left, 0, width, this->height()), Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter,
                         m_text);
        painter.end();
        m_line.append(picture);
    }
    m_lineColor = color;
    m_lineBackground = background;
    return m_line;
}

// New text starts its motion over: with the clock stopped, updateRunning finds the line at rest
// and starts it from zero. Equal text returns early, so setting the same titles again does not
// make the line jump.
void TickerText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    dropLayout();
    m_rightToLeft = isArabic(text);
    setAccessibleName(text);
    m_elapsed = 0;
    FrameClock::shared().stop(this);
    updateRunning();
    update();
}

bool TickerText::isScrolling() const
{
    return FrameClock::shared().isRunning(this);
}

void TickerText::setElapsed(qint64 ms)
{
    m_elapsed = std::max<qint64>(0, ms);
    m_shownPositions = drawnPositions();
    update();
}

void TickerText::tick()
{
    m_elapsed = m_clock.elapsed();
    // Slow parts of the pass move less than a pixel a frame: nothing to draw.
    const QList<int> positions = drawnPositions();
    if (positions == m_shownPositions)
        return;
    m_shownPositions = positions;
    update();
}

// Walks the repetitions one pass apart from the leading edge to the far side. The gap within a
// pass keeps the step above zero, so the loop ends. Positions count from the start edge and are
// mirrored for right-to-left text: in a view 300 wide, a text 100 wide at 16 is drawn at 300 - 16
// - 100 = 184.
QList<int> TickerText::drawnPositions() const
{
    QList<int> positions;
    if (m_text.isEmpty())
        return positions;
    const qreal w = textWidth();
    const qreal distance = TickerMotion::passDistance(w);
    for (qreal from = leadingEdge(); from < width(); from += distance) {
        if (from + w < 0)
            continue;
        positions.append(int(std::round(m_rightToLeft ? width() - from - w : from)));
    }
    return positions;
}

// For a text 400 wide a pass is 460 pixels and 6500 ms. At 500 ms the edge is at 16 - 10 = 6. At
// 7000 ms, 500 ms into the second pass, it is at 6 - 460 = -454 and the repetition after it stands
// at 6, so the change of pass is not seen.
qreal TickerText::leadingEdge() const
{
    const qreal distance = TickerMotion::passDistance(textWidth());
    const int pass = TickerMotion::passMs(distance);
    const qint64 passes = pass > 0 ? m_elapsed / pass : 0;
    const int within = pass > 0 ? int(m_elapsed % pass) : 0;
    // Repetitions stand one pass apart, so after the first pass the picture
    // repeats; only the first pass starts from the inset with nothing before.
    const qreal shift = TickerMotion::travelled(distance, within) + (passes > 0 ? distance : 0);
    return TickerMotion::kStartInset - shift;
}

// A call that finds the state already right does nothing, so a repeated show or watch signal does
// not set the motion back.
void TickerText::updateRunning()
{
    const bool run = m_watch->isOnScreen() && !m_text.isEmpty() && animation::enabled();
    if (run && !isScrolling()) {
        // Each start plays the motion from its beginning.
        m_clock.start();
        FrameClock::shared().start(this, kFrameMs, [this] { tick(); });
    } else if (!run && isScrolling()) {
        FrameClock::shared().stop(this);
    }
}

void TickerText::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateRunning();
}

void TickerText::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateRunning();
}

void TickerText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        dropLayout();
        // The pass length follows the text's width.
        FrameClock::shared().stop(this);
        updateRunning();
    }
}

QSize TickerText::sizeHint() const
{
    return {200, kRowHeight};
}

QSize TickerText::minimumSizeHint() const
{
    return {0, kRowHeight};
}

void TickerText::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    // WA_OpaquePaintEvent leaves the clearing to this function, so the whole box has to be filled
    // on every paint, even without text.
    painter.fillRect(rect(), theme.scheme->primary);
    if (m_text.isEmpty())
        return;
    const QList<QPixmap>& pieces = linePictures(theme.scheme->onPrimary, theme.scheme->primary);
    const QRect shown = rect();
    for (const int x : drawnPositions()) {
        qreal left = x;
        for (const QPixmap& piece : pieces) {
            const qreal pieceWidth = piece.width() / piece.devicePixelRatio();
            if (left < shown.right() + 1 && left + pieceWidth > shown.left())
                painter.drawPixmap(QPointF(left, 0), piece);
            left += pieceWidth;
        }
    }
}

// ---- LiveDot -------------------------------------------------------------

LiveDot::LiveDot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("liveDot"));
    setFixedSize(kRowHeight, kRowHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_watch = new OnScreenWatch(this);
    connect(m_watch, &OnScreenWatch::changed, this, &LiveDot::updateRunning);
}

LiveDot::~LiveDot()
{
    // A window the widget is the top of closes after this part has gone:
    // the watch must not report it to this part.
    delete m_watch;
    FrameClock::shared().stop(this);
}

// 0 ms gives 0.3, 450 ms 0.65, 900 ms 1.0, 1350 ms 0.65 again, and 1800 ms starts over at 0.3.
// Negative times count as 0.
qreal LiveDot::fadeAt(qint64 ms)
{
    // Forwards then back: 0.3 to 1.0 in one cycle, 1.0 to 0.3 in the next.
    const qreal t = qreal(std::max<qint64>(0, ms) % (2 * kCycleMs)) / kCycleMs;
    return t < 1.0 ? 0.3 + 0.7 * t : 1.0 - 0.7 * (t - 1.0);
}

bool LiveDot::isPulsing() const
{
    return FrameClock::shared().isRunning(this);
}

void LiveDot::tick()
{
    m_fade = fadeAt(m_clock.elapsed());
    // The dot covers 14.5 to 21.5 of its 36 pixel square. Rounded outwards and widened by a pixel
    // on each side, this repaints 10 by 10 pixels, soft edges included.
    update(dotRect().toAlignedRect().adjusted(-1, -1, 1, 1));
}

void LiveDot::updateRunning()
{
    const bool run = m_watch->isOnScreen() && animation::enabled();
    if (run && !isPulsing()) {
        m_clock.start();
        // Set back before the first frame, so a dot shown again does not open with the opacity it
        // had when it was hidden.
        m_fade = fadeAt(0);
        update(dotRect().toAlignedRect().adjusted(-1, -1, 1, 1));
        FrameClock::shared().start(this, kFrameMs, [this] { tick(); });
    } else if (!run && isPulsing()) {
        FrameClock::shared().stop(this);
    }
}

void LiveDot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateRunning();
}

void LiveDot::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateRunning();
}

QRectF LiveDot::dotRect() const
{
    const QRectF dot(0, 0, kDotDiameter, kDotDiameter);
    return dot.translated(QRectF(rect()).center() - dot.center());
}

void LiveDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppScope::themeOf(this).scheme->primary);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(m_fade);
    painter.setBrush(kLiveGreen);
    painter.drawEllipse(dotRect());
}

} // namespace news_panel

// ---- NewsPanel -----------------------------------------------------------

NewsPanel::NewsPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("newsPanel"));
    setFixedHeight(news_panel::kRowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_badge = new news_panel::NewsBadge(this);
    row->addWidget(m_badge);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("tickerBar"));
    m_bar->setFixedSize(news_panel::kBarWidth, news_panel::kRowHeight);
    row->addWidget(m_bar);
    m_ticker = new news_panel::TickerText(this);
    row->addWidget(m_ticker, 1);
    m_dot = new news_panel::LiveDot(this);
    row->addWidget(m_dot);
    setVisible(false);
}

void NewsPanel::setData(bool isTickerLoading, const QString& tickerText)
{
    // The text is handed on even while the row stays hidden, so it is in place when the row
    // appears.
    m_ticker->setText(tickerText);
    setVisible(!isTickerLoading && !tickerText.isEmpty());
}

void NewsPanel::paintEvent(QPaintEvent*)
{
    // The bar between the badge and the text.
    QPainter painter(this);
    // m_bar only holds the place in the layout; the panel paints the colour at its geometry.
    painter.fillRect(m_bar->geometry(), AppScope::themeOf(this).scheme->primary);
}

NewsPanel* buildNewsPanal(bool isTickerLoading, const QString& tickerText, QWidget* parent)
{
    auto* panel = new NewsPanel(parent);
    panel->setData(isTickerLoading, tickerText);
    return panel;
}
