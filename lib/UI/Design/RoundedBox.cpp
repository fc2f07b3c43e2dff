/*
 * Paints boxes with rounded corners and, built on them, a message bar that lies along the bottom
 * of a screen widget for a set time. Painting takes its shape from outline() and its colours from
 * fillColour() and borderColour(), which read the theme when asked. showMessageBar clears away
 * older bars of the same name, makes the new one and schedules its end. The bar follows its
 * screen's size through an event filter, and shownMessageBar finds the one still up.
 */
#include "UI/Design/RoundedBox.h"

#include "Services/Scheduler.h"
#include "UI/AppScope.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace design {

namespace rounded_box {
constexpr int kBarMargin = 12;
constexpr int kBarMinHeight = 48;
} // namespace rounded_box

RoundedBox::RoundedBox(QWidget* parent) : QWidget(parent) {}

RoundedBox::RoundedBox(const QColor& fill, qreal radius, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_radius(radius)
{
}

void RoundedBox::setFill(const QColor& fill)
{
    m_fill = fill;
    // An explicit colour ends the card fill; otherwise fillColour() would go on returning the
    // theme's colour and ignore m_fill.
    m_cardFill = false;
    update();
}

void RoundedBox::setCardFill()
{
    m_cardFill = true;
    update();
}

void RoundedBox::setBorder(const QColor& colour, qreal width)
{
    m_border = colour;
    m_borderWidth = width;
    update();
}

void RoundedBox::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void RoundedBox::setInset(qreal inset)
{
    m_inset = inset;
    update();
}

QColor RoundedBox::fillColour() const
{
    return m_cardFill ? AppScope::themeOf(this).cardColor : m_fill;
}

QColor RoundedBox::borderColour() const
{
    return m_border;
}

QPainterPath RoundedBox::outline() const
{
    // A negative radius stands for the theme's small radius, while 0 gives square corners. The
    // border's pen is centred on this path, so an inset of half its width, 0.5 for a width of 1,
    // keeps the whole line inside the widget.
    const qreal radius = m_radius < 0 ? AppScope::themeOf(this).tokens.radiusSmall : m_radius;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(m_inset, m_inset, -m_inset, -m_inset), radius, radius);
    return path;
}

void RoundedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = outline();
    // An invalid colour means no fill, leaving what lies behind in view. The border is likewise
    // left out when its colour is invalid or fully transparent.
    if (const QColor fill = fillColour(); fill.isValid())
        painter.fillPath(path, fill);
    if (const QColor border = borderColour(); border.isValid() && border.alpha() > 0) {
        painter.setPen(QPen(border, m_borderWidth));
        painter.drawPath(path);
    }
}

MessageBar::MessageBar(QWidget* screen, const QString& text, const MessageBarLook& look)
    : RoundedBox(look.fill, look.radius, screen), m_screen(screen), m_themeFill(!look.fill.isValid())
{
    setInset(0);
    setObjectName(look.name);
    setAttribute(Qt::WA_DeleteOnClose);
    // The bar lies over the screen's content, so clicks on it go through to what is underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setLayoutDirection(screen->layoutDirection());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);

    // Server messages and names reach this text: shown as written.
    m_label = plainLabel(text, this);
    m_label->setObjectName(look.textName);
    m_label->setWordWrap(true);
    m_label->setFont(withPixelSize(m_label->font(), 14, QFont::Medium));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, look.textColour.isValid()
                                               ? look.textColour
                                               : AppScope::themeOf(screen).scheme->onInverseSurface);
    m_label->setPalette(palette);
    row->addWidget(m_label, 1);

    // No layout of the screen holds the bar, so it has to watch the screen's resizing to keep its
    // place.
    screen->installEventFilter(this);
    place();
}

QString MessageBar::text() const
{
    return m_label->text();
}

QColor MessageBar::fillColour() const
{
    if (m_themeFill)
        return AppScope::themeOf(m_screen).scheme->inverseSurface;
    return RoundedBox::fillColour();
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event)
{
    // The screen already has its new size when this event arrives, so place() can measure it. The
    // event is passed on, as the screen needs it too.
    if (watched == m_screen && event->type() == QEvent::Resize)
        place();
    return RoundedBox::eventFilter(watched, event);
}

void MessageBar::place()
{
    using namespace rounded_box;
    if (!m_screen)
        return;
    // On a screen of 400 by 800 the bar is 376 wide. If its wrapped text needs a height of 70, its
    // top is at 800 - 12 - 70 = 718; a need of 30 is raised to 48, with the top at 740. On a
    // screen too low for the bar the top stays at 0, so the beginning of the text is kept in view.
    const int width = qMax(0, m_screen->width() - 2 * kBarMargin);
    const int wanted = heightForWidth(width);
    const int height = qMax(kBarMinHeight, wanted > 0 ? wanted : sizeHint().height());
    setGeometry(kBarMargin, qMax(0, m_screen->height() - kBarMargin - height), width, height);
    raise();
}

MessageBar* showMessageBar(QWidget* screen, const QString& text, const MessageBarLook& look, int durationMs,
                           Scheduler* scheduler)
{
    if (!screen)
        return nullptr;
    // One bar at a time: the newer message wins at once.
    const auto old = screen->findChildren<MessageBar*>(look.name, Qt::FindDirectChildrenOnly);
    // deleteLater() waits for the event loop, so the old bar is hidden first to leave the screen
    // at once. Bars under another name, or deeper inside the screen, are left alone.
    for (MessageBar* bar : old) {
        bar->hide();
        bar->deleteLater();
    }
    auto* bar = new MessageBar(screen, text, look);
    bar->show();
    bar->raise();
    Scheduler& timer = scheduler ? *scheduler : qtScheduler();
    // Each call ends the bar it made, so the time set for an older message does not cut a newer
    // one short.
    timer.singleShot(durationMs, bar, [bar] {
        bar->hide();
        bar->deleteLater();
    });
    return bar;
}

MessageBar* shownMessageBar(const QWidget* screen, const QString& name)
{
    if (!screen)
        return nullptr;
    const auto bars = screen->findChildren<MessageBar*>(name, Qt::FindDirectChildrenOnly);
    for (MessageBar* bar : bars) {
        // Skips bars that are hidden but not yet deleted. isHidden() tells the bar's own state, so
        // a bar still counts while the screen around it is out of view.
        if (!bar->isHidden())
            return bar;
    }
    return nullptr;
}

} // namespace design
