/*
 * Draws one line of text, elided to the widget's width. The text goes through ::shownText twice,
 * once whole and once with kLineTextLimit, and only the second result is measured and drawn.
 * sizeHint() caches its advance and shownText() its elided form; a new text or font resets both
 * caches to -1, and a new width renews the elided form when it is next asked for.
 */
#include "Widget/ElidedLabel.h"

#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(::shownText(text)), m_line(::shownText(m_text, kLineTextLimit))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString& whole)
{
    // Eliding measures the whole text: a cut one keeps that short.
    const QString text = ::shownText(whole);
    if (m_text == text)
        return;
    m_text = text;
    // One line never shows more than a line's worth: measuring and eliding
    // the rest at every layout and paint would be work for nothing.
    m_line = ::shownText(m_text, kLineTextLimit);
    // Both caches belong to the old text: without the resets sizeHint() would report the old
    // advance and, at an unchanged width, shownText() the old line.
    m_advance = -1;
    m_shownWidth = -1;
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QString ElidedLabel::shownText() const
{
    if (m_shownWidth != width()) {
        m_shown = fontMetrics().elidedText(m_line, Qt::ElideRight, width());
        m_shownWidth = width();
    }
    return m_shown;
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    if (m_advance < 0)
        m_advance = metrics.horizontalAdvance(m_line);
    return QSize(m_advance, metrics.height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label below its text, which is then elided.
    return QSize(0, fontMetrics().height());
}

void ElidedLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_advance = -1;
        m_shownWidth = -1;
    }
    QWidget::changeEvent(event);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    const QRect area = QStyle::alignedRect(layoutDirection(), m_alignment, rect().size(), rect());
    painter.drawText(area, int(QStyle::visualAlignment(layoutDirection(), m_alignment)), shownText());
}
