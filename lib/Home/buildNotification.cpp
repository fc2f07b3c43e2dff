/*
 * Builds a strip of notification cards and the states that can stand in for them.
 * NotificationsStrip stacks a shimmer, an empty notice, a card row and a failure view; setData
 * picks one, or hides the strip when no one is logged in. NotificationRow gives LazyRows a
 * function that makes the card for an index, and has the first cards enter one after another. A
 * GlassNotificationCard paints itself from two numbers, the angle of its turn and the progress of
 * its entrance, which its animations change before asking for a repaint. The measuring methods
 * share their helpers with the painting, so both agree.
 */
#include "Home/buildNotification.h"

#include "Home/HomeRecords.h"
#include "Providers/Notifications_Provider.h"
#include "Services/AppServices.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Clock.h"
#include "Services/TimeDate/convertToAgo.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/StateView.h"
#include "UI/MyCustomScrollBehavior.h"
#include "UI/ProviderList.h"
#include "Widget/LazyRows.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "Widget/Shimmer.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace notification_strip {

namespace {

constexpr int kContentInset = 14;
constexpr int kBodyLines = 3;
constexpr qreal kBodyLineHeight = 1.45;
constexpr int kTapSize = 14;

QColor whiteAt(qreal alpha)
{
    QColor c(Qt::white);
    c.setAlphaF(float(alpha));
    return c;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The text decides its own direction, so an Arabic title reads right to left on an English page
// too; the fallback serves only empty text.
Qt::LayoutDirection directionOf(const QString& text, Qt::LayoutDirection fallback)
{
    if (text.isEmpty())
        return fallback;
    return isArabic(text) ? Qt::RightToLeft : Qt::LeftToRight;
}

// The title pill's measures: its text, the bell beside it and the padding.
constexpr qreal kPillHeight = 22;
constexpr qreal kPillPadding = 8;
constexpr int kBellSize = 12;
constexpr qreal kBellGap = 4;

QFont pillFont(QFont font)
{
    font.setPixelSize(10);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    return font;
}

// The room for the title's text in a pill as wide as the card's content.
qreal pillTextRoom()
{
    // The card's width less 60: 28 for the insets, 16 for the paddings, 12 for the bell and 4 for
    // its gap.
    return kCardWidth - 2 * kContentInset - 2 * kPillPadding - kBellSize - kBellGap;
}

// The title in the lines the pill shows: one when it fits, else wrapped
// onto a second line (a short title in Arabic is wider than one line of
// the card); only what even two lines cannot hold ends in an ellipsis.
QStringList pillLines(const QString& title, const QFont& font, qreal room)
{
    const QFontMetricsF metrics(font);
    // An empty title leaves here too, so the list has at least one line and callers may subtract
    // one from its size.
    if (metrics.horizontalAdvance(title) <= room)
        return {title};
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(directionOf(title, Qt::LeftToRight));
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(room);
    QTextLine second = layout.createLine();
    if (second.isValid())
        second.setLineWidth(room);
    layout.endLayout();
    const QString one = title.mid(first.textStart(), first.textLength()).trimmed();
    if (!second.isValid())
        return {one};
    // Taken to the end of the title, not to the end of the second line: the words a third line
    // would hold are what makes elidedText shorten it. A title of three lines thus shows its first
    // line whole and its second with an ellipsis.
    const QString rest = title.mid(second.textStart()).trimmed();
    return {one, metrics.elidedText(rest, Qt::ElideRight, room)};
}

// The colour the strip's own texts and placeholders are drawn in: the
// page's text colour, so they stay readable in both themes.
QColor stripInk(const QWidget* widget)
{
    return AppScope::themeOf(widget).scheme->onSurface;
}

} // namespace

// ---- GlassNotificationCard -------------------------------------------------

GlassNotificationCard::GlassNotificationCard(const Json& notification, int position, QWidget* parent)
    : QWidget(parent),
      m_notification(notification),
      m_position(position),
      // The card shows a few lines: the rest is neither measured nor laid out
      // (the notification's page shows the whole).
      m_title(shownText(home::displayPrefix(notification, "title", kShownTextLimit))),
      m_body(shownText(home::displayPrefix(notification, "body", kShownTextLimit)))
{
    setObjectName(QStringLiteral("glassNotificationCard"));
    setFixedSize(kCardWidth, kCardHeight);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_title);
    setAccessibleDescription(m_body);
    // A title longer than the pill's two lines is read whole here.
    setPlainToolTip(this, m_title);
    // The back works its age out at paint; the tick has it painted again.
    relative_time::repaintOnTick(this);

    auto* glow = new QGraphicsDropShadowEffect(this);
    glow->setOffset(0, 8);
    glow->setBlurRadius(20);
    // The card starts with its front up, so this is the colour flip() sets for the front.
    glow->setColor(withAlpha(home::notificationColours(position).second, 0.55));
    setGraphicsEffect(glow);

    m_turn = new QVariantAnimation(this);
    m_turn->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toReal();
        update();
    });
    // The entrance runs over its delay and its own time, in place until the
    // delay has passed.
    m_enter = new QVariantAnimation(this);
    m_enter->setStartValue(0.0);
    m_enter->setEndValue(1.0);
    connect(m_enter, &QVariantAnimation::valueChanged, this, [this] {
        // The animation's own value is not used: the time past the delay is worked out here and
        // eased afresh. With a delay of 100 ms and 400 ms of movement the duration is 500; at 300
        // ms the movement has run for 200, so progress is 0.5. During the delay the time is
        // negative and is held at 0.
        const int moving = animation::scaled(kEntranceMs);
        const int waited = m_enter->currentTime() - (m_enter->duration() - moving);
        const qreal progress = moving > 0 ? std::clamp(qreal(waited) / moving, 0.0, 1.0) : 1.0;
        m_entrance = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(progress);
        update();
    });
}

GlassNotificationCard::~GlassNotificationCard() = default;

// Laid out again on every call, so it follows a changed font with no cache to clear. bodyPlan and
// paintFront both take the pill's height from the number of these lines and so agree on where the
// body begins.
QStringList GlassNotificationCard::titleLines() const
{
    return pillLines(m_title, pillFont(font()), pillTextRoom());
}

bool GlassNotificationCard::titleFits() const
{
    // An ellipsis in a line is taken as the sign that pillLines had to cut the title. The half
    // pixel allows for rounding.
    const QFontMetricsF metrics(pillFont(font()));
    for (const QString& line : titleLines()) {
        if (line.contains(QChar(0x2026)) || metrics.horizontalAdvance(line) > pillTextRoom() + 0.5)
            return false;
    }
    return true;
}

// Where the front's body goes under the title pill and its fading line.
struct GlassNotificationCard::BodyPlan {
    qreal lineY = 0;        // the fading line under the pill
    QRectF box;             // the lines are drawn and clipped in it
    qreal lineHeight = 0;   // a line's step, with its leading
    qreal natural = 0;      // a line's own height, the fallback fonts' glyphs included
    int maxLines = 1;
    QFont font;
};

// Works from the top down: pill, fading line, text. With a one-line title and content beginning at
// 14, the pill ends at 36, the fading line is at 46 and the text begins at 57. The tap mark's 14
// pixels stay free at the bottom as long as one line fits above them.
GlassNotificationCard::BodyPlan GlassNotificationCard::bodyPlan(const QRectF& content) const
{
    BodyPlan plan;
    const QFontMetricsF titleMetrics(pillFont(font()));
    const qreal pillHeight = kPillHeight + (titleLines().size() - 1) * titleMetrics.height();
    plan.lineY = content.top() + pillHeight + 10;
    plan.font = font();
    plan.font.setPixelSize(12);
    plan.font.setWeight(QFont::Medium);
    const QFontMetricsF bodyMetrics(plan.font);
    // An Arabic body is drawn in a fallback font taller than the font's own
    // metrics: the laid-out line tells its real height.
    QTextLayout probe(m_body.isEmpty() ? QStringLiteral(" ") : m_body, plan.font);
    // Only the first line is laid out, since its height is all that is needed. An empty body is
    // measured as a space, so there is still a line to measure.
    probe.beginLayout();
    QTextLine first = probe.createLine();
    if (first.isValid())
        first.setLineWidth(content.width());
    probe.endLayout();
    plan.natural = std::max(bodyMetrics.height(), first.isValid() ? first.height() : 0.0);
    plan.lineHeight = plan.natural * kBodyLineHeight;
    qreal top = plan.lineY + 11;
    qreal bottom = content.bottom() - kTapSize;
    qreal width = content.width();
    // Under a two-line title one line with its leading no longer fits: the
    // line loses its leading, then comes closer to the fading line, then
    // runs down beside the tap mark; cut through its letters it was
    // unreadable.
    if (bottom - top < plan.lineHeight) {
        // With a natural height of 16 a step was 23.2; dropping the leading saves 7.2 and the move
        // up another 6. From here on the step equals the natural height, so a line is no longer
        // offset within it.
        plan.lineHeight = plan.natural;
        top = plan.lineY + 5;
    }
    if (bottom - top < plan.lineHeight) {
        bottom = content.bottom();
        // The line now runs level with the tap mark, so it gives up the mark's 14 pixels and a gap
        // of 4.
        width -= kTapSize + 4;
    }
    // The tap mark sits at the bottom right: a narrowed line keeps clear of it.
    plan.box = QRectF(content.left(), top, width, bottom - top);
    // A box 50 high with steps of 23.2 holds 2 lines. One line is drawn even when the box is lower
    // than a step; the clip in paintFront then cuts what sticks out.
    plan.maxLines = std::clamp(int(plan.box.height() / plan.lineHeight), 1, kBodyLines);
    return plan;
}

QRectF GlassNotificationCard::bodyBox() const
{
    // The insets have to match those in paintFace, or the box reported here is not the one
    // painted.
    return bodyPlan(QRectF(rect()).adjusted(kContentInset, kContentInset, -kContentInset, -kContentInset)).box;
}

// A line counts with the full width of the box, however short its text, but with its real height,
// so the result can be compared with bodyBox() to see whether the letters fit. An empty body gives
// an empty rectangle.
QRectF GlassNotificationCard::bodyLinesRect() const
{
    const BodyPlan plan = bodyPlan(QRectF(rect()).adjusted(kContentInset, kContentInset, -kContentInset, -kContentInset));
    if (m_body.isEmpty())
        return {};
    // Laid out and placed as the front paints them.
    QTextLayout layout(m_body, plan.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QRectF taken;
    for (int lines = 0; lines < plan.maxLines; ++lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(plan.box.width());
        // Half the leading goes above the line and half below. The same sum stands in paintFront,
        // and the two have to change together.
        const qreal y = plan.box.top() + lines * plan.lineHeight + (plan.lineHeight - plan.natural) / 2;
        taken |= QRectF(plan.box.left(), y, plan.box.width(), line.height());
    }
    layout.endLayout();
    return taken;
}

QString GlassNotificationCard::backText() const
{
    std::optional<QDateTime> date = home::parseDate(home::displayText(m_notification, "date"));
    const Languages& texts = AppScope::textsOf(this);
    const QLocale locale = texts.isEnglish() ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(QLocale::Arabic);
    // When no date can be read from the notification the present time stands in, so the back shows
    // the text for an age of nothing.
    return convertToAgo(date ? *date : services().clock().now(), texts, locale);
}

// m_frontUp changes at once and is what the next flip goes by, while m_angle follows through the
// animation. A flip in mid-turn starts from the current angle: at 60 degrees on the way to 180 it
// runs from 60 back to 0 without a jump, and takes the full duration for it.
void GlassNotificationCard::flip()
{
    m_frontUp = !m_frontUp;
    const qreal target = m_frontUp ? 0.0 : 180.0;
    // The back's glow is its own second colour: the dark one.
    if (auto* glow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect())) {
        const auto [dark, light] = home::notificationColours(m_position);
        glow->setColor(withAlpha(m_frontUp ? light : dark, 0.55));
    }
    // Stopped first because start() has no effect on an animation that is still running.
    m_turn->stop();
    const int duration = animation::scaled(kFlipMs);
    if (duration <= 0) {
        m_angle = target;
        update();
    } else {
        m_turn->setDuration(duration);
        m_turn->setStartValue(m_angle);
        m_turn->setEndValue(target);
        m_turn->start();
    }
    // Sent as the turn starts, not when it ends: listeners learn which side is coming up.
    emit flipped(m_frontUp);
}

// The delay is made part of the animation's duration, and the handler set up in the constructor
// takes it off again. When the scaled time is zero the card stands in place at once, without
// waiting for its delay.
void GlassNotificationCard::playEntrance(int delayMs)
{
    const int duration = animation::scaled(kEntranceMs);
    if (duration <= 0) {
        m_entrance = 1;
        update();
        return;
    }
    // At zero the card is painted fully transparent and shifted by the whole entrance distance, so
    // it stays unseen until its delay is over.
    m_entrance = 0;
    m_enter->stop();
    m_enter->setDuration(animation::scaled(delayMs) + duration);
    m_enter->start();
    update();
}

void GlassNotificationCard::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that slides off the card before the release does not flip it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        flip();
    QWidget::mouseReleaseEvent(event);
}

void GlassNotificationCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        flip();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GlassNotificationCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_entrance);
    painter.translate(kEntranceDistance * (1 - m_entrance), 0);
    // A turn about the vertical axis through the middle; past the half turn
    // the back is drawn, turned so it does not read mirrored.
    const bool front = m_angle < 90;
    const QPointF centre = QRectF(rect()).center();
    QTransform turn;
    // The steps act on the card in reverse order: its centre moves to the origin, it turns, and
    // the centre moves back.
    turn.translate(centre.x(), centre.y());
    // At 120 degrees the back is drawn at -60. At 90, where the sides change over, the card stands
    // edge on, so the change is not seen.
    turn.rotate(front ? m_angle : m_angle - 180, Qt::YAxis);
    turn.translate(-centre.x(), -centre.y());
    // Combined with the shift set above; replacing the transform would lose the entrance movement.
    painter.setTransform(turn, true);
    paintFace(painter, front);
    // Drawn under the same transform as the face and after it, so the ring lies on top and turns
    // with the card.
    if (hasFocus()) {
        painter.setPen(QPen(whiteAt(0.8), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), kCornerRadius - 2, kCornerRadius - 2);
    }
}

void GlassNotificationCard::paintFace(QPainter& painter, bool front) const
{
    const auto [dark, light] = home::notificationColours(m_position);
    const QColor first = front ? dark : light;
    const QColor second = front ? light : dark;
    // The half pixel puts the one pixel border on pixel centres, so it is drawn whole and inside
    // the card.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, second);
    painter.setBrush(gradient);
    painter.setPen(QPen(whiteAt(0.12), 1));
    painter.drawRoundedRect(box, kCornerRadius, kCornerRadius);

    const QRectF content = QRectF(rect()).adjusted(kContentInset, kContentInset, -kContentInset, -kContentInset);
    if (front)
        paintFront(painter, content);
    else
        paintBack(painter, content);
}

void GlassNotificationCard::paintFront(QPainter& painter, const QRectF& content) const
{
    const qreal dpr = devicePixelRatioF();
    const Qt::LayoutDirection pageDirection = layoutDirection();

    // The title in a pill with a bell, on two lines when one does not hold it.
    const QFont titleFont = pillFont(font());
    const QFontMetricsF titleMetrics(titleFont);
    const QStringList titleRows = titleLines();
    qreal widest = 0;
    for (const QString& line : titleRows)
        widest = std::max(widest, titleMetrics.horizontalAdvance(line));
    const qreal lineStep = titleMetrics.height();
    const qreal pillHeight = kPillHeight + (titleRows.size() - 1) * lineStep;
    // A widest line of 60 makes a pill 92 wide: 16 of padding, 12 for the bell, 4 for the gap and
    // 60 for the text.
    const qreal pillWidth = std::min(content.width(), 2 * kPillPadding + kBellSize + kBellGap + widest);
    const Qt::LayoutDirection titleDirection = directionOf(m_title, pageDirection);
    const bool rtl = titleDirection == Qt::RightToLeft;
    const QRectF pill(rtl ? content.right() - pillWidth : content.left(), content.top(), pillWidth, pillHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(whiteAt(0.18));
    painter.drawRoundedRect(pill, kPillHeight / 2, kPillHeight / 2);
    const QPixmap bell = assets::iconPixmap(QStringLiteral("notifications"), Qt::white, kBellSize, dpr);
    // The bell stands where reading begins, on the right for a right-to-left title, and stays
    // level with the first line when there are two.
    const qreal bellX = rtl ? pill.right() - kPillPadding - kBellSize : pill.left() + kPillPadding;
    painter.drawPixmap(QPointF(bellX, pill.top() + (kPillHeight - kBellSize) / 2.0), bell);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    painter.setLayoutDirection(titleDirection);
    for (int i = 0; i < titleRows.size(); ++i) {
        // With a line step of 12 the lines begin 5 and 17 below the pill's top, and the pill, then
        // 34 high, leaves 5 under the second line as well.
        const QRectF lineBox(rtl ? pill.left() + kPillPadding : bellX + kBellSize + kBellGap,
                             pill.top() + (kPillHeight - lineStep) / 2.0 + i * lineStep,
                             pill.width() - 2 * kPillPadding - kBellSize - kBellGap, lineStep);
        painter.drawText(lineBox, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                         titleRows.at(i));
    }

    // A line fading out in the reading direction.
    const BodyPlan plan = bodyPlan(content);
    const qreal lineY = plan.lineY;
    QLinearGradient fade(rtl ? content.right() : content.left(), 0, rtl ? content.left() : content.right(), 0);
    fade.setColorAt(0, whiteAt(0.6));
    fade.setColorAt(1, whiteAt(0));
    painter.fillRect(QRectF(content.left(), lineY, content.width(), 1), fade);

    // The body: at most three lines; the last one fades out when cut.
    const QFont& bodyFont = plan.font;
    const qreal lineHeight = plan.lineHeight;
    constexpr int tapSize = kTapSize;
    const QRectF bodyBox = plan.box;
    const int maxLines = plan.maxLines;
    const Qt::LayoutDirection bodyDirection = directionOf(m_body, pageDirection);
    QTextLayout layout(m_body, bodyFont);
    QTextOption option;
    option.setTextDirection(bodyDirection);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(Qt::AlignAbsolute | (bodyDirection == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    bool cut = false;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A valid line beyond the last one allowed proves that text is left over. It counts in
        // lineCount() but was given neither width nor place, so the drawing loop below also stops
        // at lines.
        if (lines == maxLines) {
            cut = true;
            break;
        }
        line.setLineWidth(bodyBox.width());
        line.setPosition(QPointF(0, lines * lineHeight + (lineHeight - plan.natural) / 2));
        ++lines;
    }
    layout.endLayout();
    painter.save();
    painter.setClipRect(bodyBox);
    for (int i = 0; i < layout.lineCount() && i < lines; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (cut && i == lines - 1) {
            // The fade lies where reading ends: in a left-to-right box 100 wide the letters are
            // full white up to 65 and vanish at 100. Right to left it is mirrored.
            QLinearGradient lastFade(bodyDirection == Qt::RightToLeft ? bodyBox.left() : bodyBox.right(), 0,
                                     bodyDirection == Qt::RightToLeft ? bodyBox.left() + bodyBox.width() * 0.35
                                                                       : bodyBox.right() - bodyBox.width() * 0.35,
                                     0);
            lastFade.setColorAt(0, whiteAt(0));
            lastFade.setColorAt(1, Qt::white);
            painter.setPen(QPen(QBrush(lastFade), 1));
        } else {
            painter.setPen(Qt::white);
        }
        line.draw(&painter, bodyBox.topLeft());
    }
    // The clip has to go before the tap mark is drawn, since the mark lies outside the body's box.
    painter.restore();

    // The invitation to turn the card, at the bottom right.
    const QPixmap tap = assets::iconPixmap(QStringLiteral("touch_app"), whiteAt(0.4), tapSize, dpr);
    painter.drawPixmap(QPointF(content.right() - tapSize, content.bottom() - tapSize), tap);
}

// Centres the clock in its ring and the age text under it as one block. The ring is 42 across;
// with text 16 high the block is 42 + 12 + 16 = 70 and begins 35 above the middle.
void GlassNotificationCard::paintBack(QPainter& painter, const QRectF& content) const
{
    constexpr int clockSize = 22;
    constexpr qreal circle = clockSize + 2 * 10;
    QFont timeFont = font();
    timeFont.setPixelSize(13);
    timeFont.setWeight(QFont::ExtraBold);
    const QString text = backText();
    const QFontMetricsF metrics(timeFont);
    const qreal lineHeight = metrics.height() * 1.4;
    const QRectF textBox(content.left(), 0, content.width(), lineHeight * 2);
    QRectF measured = metrics.boundingRect(textBox, Qt::AlignHCenter | Qt::TextWordWrap, text);
    // Held to two line steps, so a long text cannot push the ring further up.
    const qreal textHeight = std::min(measured.height(), textBox.height());
    const qreal total = circle + 12 + textHeight;
    const qreal top = content.center().y() - total / 2;

    const QRectF ring(content.center().x() - circle / 2, top, circle, circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(whiteAt(0.15));
    painter.drawEllipse(ring);
    const QPixmap clock = assets::iconPixmap(QStringLiteral("schedule"), Qt::white, clockSize, devicePixelRatioF());
    painter.drawPixmap(QPointF(ring.center().x() - clockSize / 2.0, ring.center().y() - clockSize / 2.0), clock);

    const QRectF textRect(content.left(), ring.bottom() + 12, content.width(), textHeight);
    painter.setFont(timeFont);
    painter.setLayoutDirection(directionOf(text, layoutDirection()));
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // A soft shadow under the text.
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawText(textRect.translated(0, 1.5), flags, text);
    painter.setPen(Qt::white);
    painter.drawText(textRect, flags, text);
}

// ---- NotificationRow -------------------------------------------------------

NotificationRow::NotificationRow(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("notificationRow"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QString());
    setAutoFillBackground(false);
    MyCustomScrollBehavior::apply(this);
}

// The first call builds the content widget and the lazy list, and only that call plays entrances;
// later ones go through the same LazyRows.
void NotificationRow::setNotifications(const QList<Json>& notifications)
{
    const bool first = !m_cards;
    if (first) {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("notificationRowContent"));
        content->setAutoFillBackground(false);
        auto* row = new QHBoxLayout(content);
        // The right margin is one card spacing short, and the fixed spacer added below makes up
        // the same amount.
        row->setContentsMargins(kEndPadding, kRowPadding, kEndPadding - kCardSpacing, kRowPadding);
        row->setSpacing(kCardSpacing);
        row->addSpacing(kCardSpacing);
        row->addStretch(1);
        setWidget(content);
        // Thousands of notifications open with the cards in view and a few
        // more; the others are made as the row is scrolled to them.
        m_cards = new LazyRows(this, row, 0, content);
    }
    QWidget* content = widget();
    // Notifications read again as they are shown change nothing on screen;
    // changed ones keep the row's place.
    m_cards->show(m_notifications, notifications, [this, content](int index) -> QWidget* {
        // Cards can be made after this call has returned, so the function reads the member list
        // and not the argument. The index is also the position that picks the card's colours.
        return new GlassNotificationCard(m_notifications.at(index), index, content);
    });
    if (!first)
        return;
    // Only the cards in view at first enter one after another; the others
    // are simply there when scrolled to.
    const int inView = std::max(1, (std::max(width(), kCardWidth) - kEndPadding) / (kCardWidth + kCardSpacing) + 1);
    const QList<GlassNotificationCard*> made = cards();
    // inView counts steps of a card and its gap: with room for 2.4 steps the division gives 2, and
    // the added one covers the card seen in part. A row narrower than a card counts as one card
    // wide. Fewer cards may have been made, hence both limits.
    for (int i = 0; i < made.size() && i < inView; ++i)
        made.at(i)->playEntrance(i * kEntranceStaggerMs);
}

QList<GlassNotificationCard*> NotificationRow::cards() const
{
    QList<GlassNotificationCard*> made;
    if (!m_cards)
        return made;
    // The cast holds because the function given to LazyRows makes nothing but
    // GlassNotificationCard.
    for (QWidget* card : m_cards->cards())
        made.append(static_cast<GlassNotificationCard*>(card));
    return made;
}

// ---- ShimmerRow ------------------------------------------------------------

ShimmerRow::ShimmerRow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("notificationShimmerRow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QColor ink = stripInk(parent);
    m_shimmer = new Shimmer(withAlpha(ink, 0.08), withAlpha(ink, 0.22), this);
    layout->addWidget(m_shimmer);
    placeShapes();
}

// The shapes take the paddings and card size of the real row, so they stand in for its cards. They
// are plain coordinates that no layout mirrors: for right to left they are counted from the right
// edge here, so a new width or direction has to place them again.
void ShimmerRow::placeShapes()
{
    QList<Shimmer::Shape> shapes;
    for (int i = 0; i < kCards; ++i) {
        const int start = kEndPadding + i * (kCardWidth + kCardSpacing);
        const int x = layoutDirection() == Qt::RightToLeft ? width() - start - kCardWidth : start;
        shapes.append({QRectF(x, kRowPadding, kCardWidth, kCardHeight), qreal(kCornerRadius)});
    }
    m_shimmer->setShapes(shapes);
}

void ShimmerRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeShapes();
}

void ShimmerRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeShapes();
}

// ---- EmptyState ------------------------------------------------------------

EmptyState::EmptyState(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("notificationEmptyState"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addStretch(1);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("notificationEmptyIcon"));
    m_icon->setFixedSize(32, 32);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("notificationEmptyText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    QFont font = m_text->font();
    font.setPixelSize(13);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    m_text->setFont(font);
    column->addWidget(m_text);
    column->addStretch(1);
    refresh();
}

// The icon's colour is fixed in its pixmap and the text is set as a plain string, so neither
// follows the theme or the language by itself. A new parent may bring a change of both.
void EmptyState::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange
        || event->type() == QEvent::LanguageChange)
        refresh();
}

void EmptyState::refresh()
{
    const QColor ink = stripInk(this);
    m_icon->setPixmap(assets::iconPixmap(QStringLiteral("notifications_off"), withAlpha(ink, 0.38), 32, devicePixelRatioF()));
    m_text->setText(AppScope::textsOf(this).noNotifications());
    QPalette palette = m_text->palette();
    // The quiet text of the empty strip, still readable on the page.
    palette.setColor(QPalette::WindowText, withAlpha(ink, 0.7));
    // Set on the label and not on this widget, whose own palette change would call refresh()
    // again.
    m_text->setPalette(palette);
}

} // namespace notification_strip

// ---- NotificationsStrip ------------------------------------------------------

NotificationsStrip::NotificationsStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("notificationsStrip"));
    setFixedHeight(notification_strip::kStripHeight);
    auto* stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    m_shimmer = new notification_strip::ShimmerRow(this);
    m_empty = new notification_strip::EmptyState(this);
    m_row = new notification_strip::NotificationRow(this);
    stack->addWidget(m_shimmer);
    stack->addWidget(m_empty);
    stack->addWidget(m_row);
    // The error is passed as a function, since there may be none yet when the strip is built.
    m_failure = makeFailureView(this, QStringLiteral("notificationsStripFailure"), [this] { emit retryRequested(); },
                                [] { return ProviderList::get<Notifications_Provider>().loadError(); });
    stack->addWidget(m_failure);
    setVisible(false);
}

// The order of the checks decides the state. A failure counts only without rows, so a failed
// refresh does not take away rows that are there. A load still running with five rows in hand
// shows the shimmer the first time, and the rows once some have been shown before.
void NotificationsStrip::setData(bool isLoading, const QList<Json>& notifications, bool failed)
{
    auto* stack = static_cast<QStackedLayout*>(layout());
    if (!session().loginState) {
        m_content = Content::Hidden;
        setVisible(false);
        return;
    }
    if (failed && notifications.isEmpty()) {
        m_content = Content::Failed;
        stack->setCurrentWidget(m_failure);
    } else if (isLoading && (notifications.isEmpty() || !m_hasRows)) {
        // Rows shown stay while they are read again.
        m_content = Content::Loading;
        stack->setCurrentWidget(m_shimmer);
    } else if (notifications.isEmpty()) {
        m_content = Content::Empty;
        stack->setCurrentWidget(m_empty);
    } else {
        m_content = Content::Rows;
        if (!m_hasRows || notifications != m_row->notifications())
            m_row->setNotifications(notifications);
        // Not cleared again here: after the first rows, a reload brings the shimmer back only when
        // the list is empty.
        m_hasRows = true;
        stack->setCurrentWidget(m_row);
    }
    setVisible(true);
}

NotificationsStrip* buildNotification(bool isLoading, const QList<Json>& notifications, QWidget* parent)
{
    auto* strip = new NotificationsStrip(parent);
    strip->setData(isLoading, notifications);
    return strip;
}
