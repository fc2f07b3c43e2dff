/*
 * Lays out and paints plain text for the event pages. layOut() breaks a text into lines of a given
 * width and returns a Block, which the draw functions paint without measuring it again, so one
 * Block can serve several passes, as in drawWithShadows(). JustifiedText wraps the same pair in a
 * widget: its height comes from the whole text, while its painting uses just the part shown so
 * far. pressAtOnce() stands apart and sets up drag scrolling for a scroll area.
 */
#include "Home/EventText.h"

#include "UI/Design/ThinScrollBars.h"
#include "UI/MyCustomScrollBehavior.h"
#include "Widget/PlainLabel.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScroller>
#include <QScrollerProperties>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace eventtext {

Block layOut(const QString& text, const QFont& font, qreal width, int maxLines, Qt::Alignment alignment,
             Qt::LayoutDirection direction)
{
    Block block;
    // A zero or negative width, as before a first layout, becomes 1 so that lines can still be
    // made.
    block.width = std::max<qreal>(1, width);
    // A few lines never need more than a label shows: the rest is not laid
    // out. A whole text (maxLines 0) is the page the user opened to read it.
    block.layout = std::make_shared<QTextLayout>(maxLines > 0 ? ::shownText(text) : text, font);
    QTextOption option;
    option.setAlignment(alignment);
    option.setTextDirection(direction);
    // A word longer than the line is broken inside, so it does not run past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    block.layout->setTextOption(option);
    block.layout->setCacheEnabled(true);
    block.layout->beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = block.layout->createLine();
        if (!line.isValid())
            break;
        // With maxLines 2 and text for three lines, the third line lands here: lines stays 2,
        // height stays that of two lines and cut turns true.
        if (maxLines > 0 && block.lines == maxLines) {
            // One line too many: the text goes on past the last shown line.
            block.cut = true;
            // The extra line already belongs to the layout, so it is given no columns instead of
            // being left unset. It is not counted, and draw() stops before it.
            line.setNumColumns(0);
            line.setPosition(QPointF(0, y));
            break;
        }
        line.setLineWidth(block.width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++block.lines;
    }
    block.layout->endLayout();
    block.height = y;
    return block;
}

void draw(QPainter& painter, const Block& block, const QPointF& origin, const QColor& color)
{
    // A default Block has no layout at all, so both cases are checked before any line is read.
    if (!block.layout || block.lines == 0)
        return;
    if (!block.cut) {
        painter.save();
        painter.setPen(color);
        for (int i = 0; i < block.lines; ++i)
            block.layout->lineAt(i).draw(&painter, origin);
        painter.restore();
        return;
    }
    // Drawn into a layer whose last line is then faded from top to bottom.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Two spare pixels, rounded up: a width of 199.5 gives 202, which at a ratio of 2 becomes 404
    // image pixels.
    const QSize size(int(std::ceil(block.width + 2)), int(std::ceil(block.height + 2)));
    QImage layer(size * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the layer is drawn onto the outer one.
        QPainter p(&layer);
        p.setRenderHints(painter.renderHints());
        p.setPen(color);
        for (int i = 0; i < block.lines; ++i)
            block.layout->lineAt(i).draw(&p, QPointF(0, 0));
        const QTextLine last = block.layout->lineAt(block.lines - 1);
        QLinearGradient fade(0, last.y(), 0, last.y() + last.height());
        fade.setColorAt(0, QColor(0, 0, 0, 255));
        fade.setColorAt(1, QColor(0, 0, 0, 0));
        // This mode keeps the text's colour and multiplies its opacity by the gradient's. Just the
        // last line's strip is filled, so the lines above stay fully opaque.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(QRectF(0, last.y(), size.width(), last.height() + 2), fade);
    }
    painter.drawImage(origin, layer);
}

void drawWithShadows(QPainter& painter, const Block& block, const QPointF& origin, const QColor& color,
                     const QColor& shadow, const QList<QPointF>& offsets)
{
    for (const QPointF& offset : offsets)
        draw(painter, block, origin + offset, shadow);
    draw(painter, block, origin, color);
}

void drawSoftShadow(QPainter& painter, const QPainterPath& path, const QColor& color, const QPointF& offset,
                    qreal blur)
{
    // Copies of the fill spread over a disc, each faint, add up to a blur.
    const int steps = std::max(1, int(std::ceil(blur / 2)));
    QList<QPointF> spread;
    for (int i = -steps; i <= steps; ++i) {
        for (int j = -steps; j <= steps; ++j) {
            // Blur 3 gives 2 steps and 13 points, each step 0.75 pixels, so the copies reach 1.5
            // pixels from the centre.
            if (i * i + j * j <= steps * steps)
                spread.append(QPointF(i, j) * (blur / 2 / steps));
        }
    }
    QColor faint = color;
    // The opacity is shared out among the copies: 13 copies of an opaque colour get 3 / 13, about
    // 0.23 each, and grow dark where they overlap.
    faint.setAlphaF(float(std::min(1.0, color.alphaF() * 3.0 / double(spread.size()))));
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const QPointF& point : spread)
        painter.fillPath(path.translated(offset + point), faint);
    painter.restore();
}

} // namespace eventtext

namespace eventscroll {

void pressAtOnce(QAbstractScrollArea* area)
{
    MyCustomScrollBehavior::apply(area);
    design::useThinScrollBars(area);
    QScroller* scroller = QScroller::scroller(area->viewport());
    // This is a copy, so the changed delay takes effect when it is set back; the other metrics
    // keep their values.
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
    scroller->setScrollerProperties(properties);
}

} // namespace eventscroll

// m_text is declared before m_shown, so the shown length starts as the size of the text already
// cut. The leading :: picks the free function over the member of the same name.
JustifiedText::JustifiedText(const QString& text, Qt::LayoutDirection direction, QWidget* parent)
    : QWidget(parent), m_text(::shownText(text, kPageTextLimit)), m_direction(direction), m_shown(int(m_text.size()))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void JustifiedText::setShownLength(int length)
{
    // Just a repaint follows, as the height does not depend on the shown length.
    length = std::clamp(length, 0, int(m_text.size()));
    if (length == m_shown)
        return;
    m_shown = length;
    update();
}

void JustifiedText::setColor(const QColor& color)
{
    // An invalid colour brings back the palette's text colour in paintEvent().
    m_color = color;
    update();
}

int JustifiedText::heightForWidth(int width) const
{
    // The room of the whole text, so that typing it out moves nothing.
    const eventtext::Block block = eventtext::layOut(m_text, font(), width, 0, Qt::AlignJustify, m_direction);
    return int(std::ceil(block.height));
}

QSize JustifiedText::sizeHint() const
{
    // A widget still narrow or unsized is measured at 200, or it would ask for a very tall column.
    const int width = std::max(200, this->width());
    return {width, heightForWidth(width)};
}

QSize JustifiedText::minimumSizeHint() const
{
    return {50, fontMetrics().height()};
}

void JustifiedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Laid out anew at each paint, because the line breaks move as characters are added.
    const eventtext::Block block =
        eventtext::layOut(shownText(), font(), width(), 0, Qt::AlignJustify, m_direction);
    eventtext::draw(painter, block, QPointF(0, 0), m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
}

void JustifiedText::mouseReleaseEvent(QMouseEvent* event)
{
    // A release after the pointer has left the widget sends no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void JustifiedText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new font changes the wrapped height, so the parent has to ask for it again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}
