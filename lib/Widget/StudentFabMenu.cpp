/*
 * Paints the round floating buttons and runs the ring menu of three student buttons. In the menu
 * one number, m_progress from 0 to 1, drives the picture: setOpen() animates it, setProgress()
 * places the student buttons by it, and the ring overlay reads it through a pointer when painting.
 * Ring and docked button are both children of the overlay parent, so their coordinates share one
 * origin. Items come in through setItems() and a press goes out as switchRequested(); the menu
 * does not switch students or close itself on it. place() has to run before the ring is shown,
 * because it gives the ring its size and centre.
 */
#include "Widget/StudentFabMenu.h"

#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/FloatingRoom.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/CountBadge.h"
#include "Widget/PlainLabel.h"
#include "localization/Languages.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>
#include <QVariantAnimation>

#include <cmath>

RoundFab::RoundFab(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kSize, kSize);
    // The lists under it keep their last row clear of it.
    floating_room::follow(this);
}

void RoundFab::setIconName(const QString& name)
{
    m_icon = name;
    update();
}

void RoundFab::setIconSize(qreal size)
{
    m_iconSize = size;
    update();
}

void RoundFab::setFillColor(const QColor& color)
{
    m_fill = color;
    update();
}

void RoundFab::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    // The shadow, painted before the disc so that it lies beneath. On a 56 pixel button it spans y
    // 4 to 56 and the disc y 2 to 54, so it shows two pixels lower.
    painter.drawEllipse(QRectF(rect()).adjusted(2, 4, -2, 0));
    const QColor fill = m_fill.isValid() ? m_fill : theme.scheme->primaryContainer;
    painter.setBrush(isDown() ? fill.darker(110) : fill);
    painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    if (!m_icon.isEmpty()) {
        // The pulse sends fractional sizes, drawn in whole pixels (18.4 becomes 18). The minimum
        // of 1 keeps the pixmap from having no size.
        const int size = qMax(1, qRound(m_iconSize));
        const QRect iconRect((width() - size) / 2, (height() - size) / 2, size, size);
        painter.drawPixmap(iconRect, assets::iconPixmap(m_icon, theme.scheme->onPrimaryContainer, size, devicePixelRatioF()));
    } else if (!text().isEmpty()) {
        painter.setPen(theme.scheme->onPrimaryContainer);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

ContactFab::ContactFab(QWidget* parent)
    : RoundFab(parent)
{
    setObjectName(QStringLiteral("contactFab"));
    setIconName(QStringLiteral("phone"));
    setIconSize(24);
    m_pulse = new QVariantAnimation(this);
    m_pulse->setStartValue(18.0);
    m_pulse->setEndValue(24.0);
    m_pulse->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setIconSize(value.toReal()); });
    // Back and forth without end.
    connect(m_pulse, &QVariantAnimation::finished, this, [this] {
        // A backward animation starts from its end value, so after growing to 24 the next leg
        // shrinks from 24. Looping the animation instead would jump back to 18. stop() does not
        // emit finished, so hiding the button does not turn the direction.
        m_pulse->setDirection(m_pulse->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                   : QAbstractAnimation::Forward);
        if (isVisible())
            m_pulse->start();
    });
}

// With animations off nothing starts and the icon keeps the size it last had. A leg cut short by
// hiding begins again from its own start, as the direction is kept.
void ContactFab::showEvent(QShowEvent* event)
{
    RoundFab::showEvent(event);
    if (animation::enabled()) {
        m_pulse->setDuration(animation::scaled(kPulseMs));
        m_pulse->start();
    }
}

void ContactFab::hideEvent(QHideEvent* event)
{
    RoundFab::hideEvent(event);
    m_pulse->stop();
}

StudentFabItemButton::StudentFabItemButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(kHeight, kHeight);
    m_badge = new CountBadge(this);
}

void StudentFabItemButton::setEnabledSlotsActive(bool active)
{
    m_enabledSlotsActive = active;
    update();
}

void StudentFabItemButton::setFillColor(const QColor& color)
{
    m_fill = color;
    update();
}

// Slot 1 counts as active even when its item is disabled. foreground() asks this first, so such a
// slot keeps the full yellow and is not faded.
bool StudentFabItemButton::looksActive() const
{
    return m_item.slot == 1 || (m_enabledSlotsActive && m_item.enabled);
}

void StudentFabItemButton::setItem(const shell::StudentFabItem& item)
{
    m_item = item;
    setObjectName(QStringLiteral("studentFabItem%1").arg(item.slot));
    setText(item.label);
    setEnabled(item.enabled);
    setCursor(item.switches ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_badge->setCount(item.count);
    // Moved after setCount(), so the width read here is the one the badge has with the new count.
    m_badge->move(width() - m_badge->width() - 6, 4);
    update();
}

namespace {

// Shared by shownLabel() and paintEvent(): a label measured in one font and drawn in another could
// overrun its box.
QFont studentFabLabelFont(QFont font)
{
    font.setPointSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

// The 8 pixels taken off match the label's rectangle in paintEvent(); change both together.
QString StudentFabItemButton::shownLabel() const
{
    // ElideRight cuts the logical end; drawn in the label's direction the
    // ellipsis lands where the name ends.
    return QFontMetrics(studentFabLabelFont(font())).elidedText(shownText(m_item.label), Qt::ElideRight, width() - 8);
}

// The first letter with a strong direction decides. Digits, spaces and punctuation are passed
// over, so "12 Ali" runs left to right.
Qt::LayoutDirection StudentFabItemButton::labelDirection() const
{
    for (const QChar c : m_item.label) {
        switch (c.direction()) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return AppScope::textsOf(this).isEnglish() ? Qt::LeftToRight : Qt::RightToLeft;
}

QColor StudentFabItemButton::foregroundOf(bool active)
{
    return active ? QColor(0xFF, 0xEB, 0x3B) : QColor(Qt::white);
}

QColor StudentFabItemButton::foreground() const
{
    if (looksActive())
        return foregroundOf(true);
    QColor white(Qt::white);
    if (!m_item.enabled)
        white.setAlphaF(0.4f);
    return white;
}

void StudentFabItemButton::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Deep enough that the yellow of the active student reads on it; the
    // white of the others, lighter still, then reads too.
    painter.setBrush(design::fillFor(m_fill.isValid() ? m_fill : theme.scheme->primary, foregroundOf(true)));
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));

    const QColor color = foreground();
    // The slot's number in a rounded square, 58 high (64 when active and 55
    // when not, where stored slots look active).
    const int glyph = m_enabledSlotsActive ? (looksActive() ? 64 : 55) : 58;
    // Whole-number division: 58 gives 38, 64 gives 42 and 55 gives 36. With 38 the square ends at
    // y 48, and the label gets y 50 to 88 of the 90.
    const int iconSize = glyph * 2 / 3;
    const QRectF box((width() - iconSize) / 2.0, 10, iconSize, iconSize);
    painter.setPen(QPen(color, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), 6, 6);
    QFont number = font();
    number.setPixelSize(int(iconSize * 0.55));
    number.setBold(true);
    painter.setFont(number);
    painter.drawText(box, Qt::AlignCenter, QString::number(m_item.slot));

    painter.setFont(studentFabLabelFont(font()));
    painter.setPen(color);
    QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
    option.setTextDirection(labelDirection());
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(4, box.bottom() + 2, width() - 8, height() - box.bottom() - 4), shownLabel(), option);
}

namespace {

// The ring behind the student buttons; a press outside the buttons closes it.
class RingOverlay : public QWidget {
public:
    RingOverlay(QWidget* parent, StudentFabMenu* menu, const qreal* progress)
        : QWidget(parent), m_menu(menu), m_progress(progress)
    {
        setObjectName(QStringLiteral("studentMenuRing"));
    }
    // In the overlay's own coordinates; place() sets it.
    QPointF centre;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal p = *m_progress;
        if (p <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const StudentFabStyle& style = m_menu->style();
        QColor ringColor = style.color.isValid() ? style.color : AppScope::themeOf(this).scheme->primary;
        ringColor.setAlphaF(float(style.ringOpacity));
        // In the default style the full ring runs from radius 70 to 210, and at half progress from
        // 35 to 105. Both edges grow in step, so the band's middle stays where setProgress() puts
        // the buttons.
        const qreal outer = style.ringDiameter / 2.0 * p;
        const qreal inner = std::max(0.0, outer - style.ringWidth * p);
        QPainterPath ring;
        ring.addEllipse(centre, outer, outer);
        QPainterPath hole;
        hole.addEllipse(centre, inner, inner);
        painter.fillPath(ring.subtracted(hole), ringColor);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Accepted so that the press does not pass on to the overlay parent. The overlay covers
        // that whole widget, so the ring's hole and the corners close the menu too.
        event->accept();
        m_menu->setOpen(false);
    }

private:
    StudentFabMenu* m_menu;
    const qreal* m_progress;
};

} // namespace

StudentFabMenu::StudentFabMenu(QWidget* overlayParent, QObject* parent)
    : StudentFabMenu(overlayParent, StudentFabStyle{}, parent)
{
}

StudentFabMenu::StudentFabMenu(QWidget* overlayParent, const StudentFabStyle& style, QObject* parent)
    : QObject(parent), m_style(style), m_overlayParent(overlayParent)
{
    m_ring = new RingOverlay(overlayParent, this, &m_progress);
    m_ring->hide();
    for (int i = 0; i < 3; ++i) {
        auto* item = new StudentFabItemButton(m_ring);
        item->setEnabledSlotsActive(m_style.enabledSlotsActive);
        item->setFillColor(m_style.color);
        // Reads the item at the moment of the press, so a later setItems() needs no new
        // connection. An enabled item that does not switch takes the press without effect.
        connect(item, &StudentFabItemButton::clicked, this, [this, item] {
            if (item->item().switches)
                emit switchRequested(QString::number(item->item().slot));
        });
        m_items[size_t(i)] = item;
    }
    m_button = new RoundFab(overlayParent);
    m_button->setObjectName(QStringLiteral("studentMenuButton"));
    m_button->setIconName(m_style.closedIcon);
    m_button->setFixedSize(m_style.buttonSize, m_style.buttonSize);
    // At opacity 0 no fill is set and RoundFab falls back to the primary container.
    if (m_style.buttonOpacity > 0) {
        QColor fill = m_style.color.isValid() ? m_style.color : AppScope::themeOf(overlayParent).scheme->primary;
        fill.setAlphaF(float(m_style.buttonOpacity));
        m_button->setFillColor(fill);
    }
    connect(m_button, &RoundFab::clicked, this, [this] { setOpen(!m_open); });
    m_animation = new QVariantAnimation(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setProgress(v.toReal()); });
}

// The overlay parent owns both widgets, so they would outlive the menu, and the ring would keep
// pointers into it. If the parent went first, the QPointers are null and delete does nothing. The
// student buttons go with the ring.
StudentFabMenu::~StudentFabMenu()
{
    delete m_button.data();
    delete m_ring.data();
}

void StudentFabMenu::setOpen(bool open)
{
    if (m_open == open)
        return;
    // Set before any progress changes, because setProgress() reads it to decide whether to hide
    // the ring at 0.
    m_open = open;
    m_button->setIconName(open ? QStringLiteral("close") : m_style.closedIcon);
    m_animation->stop();
    const int duration = animation::scaled(m_style.animationMs);
    if (open) {
        place();
        m_ring->show();
        m_ring->raise();
        // Raised last, above the overlay; otherwise the overlay would cover the button and take
        // the presses meant for it.
        m_button->raise();
    }
    if (duration <= 0) {
        setProgress(open ? 1.0 : 0.0);
    } else {
        // Starts from the progress reached so far, so closing at 0.3 runs from 0.3 to 0, still
        // over the full duration.
        m_animation->setStartValue(m_progress);
        m_animation->setEndValue(open ? 1.0 : 0.0);
        m_animation->setDuration(duration);
        m_animation->start();
    }
    emit openChanged(open);
}

// Matched by position: the first entry goes to the button that item(1) returns, so pass the items
// in slot order.
void StudentFabMenu::setItems(const std::array<shell::StudentFabItem, 3>& items)
{
    for (size_t i = 0; i < 3; ++i)
        m_items[i]->setItem(items[i]);
}

StudentFabItemButton* StudentFabMenu::item(int slot) const
{
    return slot >= 1 && slot <= 3 ? m_items[size_t(slot - 1)] : nullptr;
}

// Hiding also closes an open ring, which would otherwise stay without its button. Showing the
// button again does not reopen it.
void StudentFabMenu::setVisible(bool visible)
{
    m_button->setVisible(visible);
    if (!visible && m_open)
        setOpen(false);
}

// Reads the button's position only when called, so call it again when the button or the overlay
// parent changes its geometry.
void StudentFabMenu::place()
{
    if (!m_overlayParent)
        return;
    m_ring->setGeometry(m_overlayParent->rect());
    auto* ring = static_cast<RingOverlay*>(m_ring.data());
    ring->centre = QRectF(m_button->geometry()).center();
    setProgress(m_progress);
}

void StudentFabMenu::setProgress(qreal progress)
{
    m_progress = progress;
    auto* ring = static_cast<RingOverlay*>(m_ring.data());
    // The buttons sit on the middle of the ring, spread over its upper half.
    const qreal radius = (m_style.ringDiameter - m_style.ringWidth) / 2.0 * progress;
    // Degrees counted anticlockwise from the right; the sine is negated below because y grows
    // downwards. At full size the radius is 140, so slot 2 sits 140 above the centre and slot 1
    // about 121 to the left and 70 up. Right to left, 150 becomes 30 and slots 1 and 3 change
    // sides.
    const qreal angles[3] = {150, 90, 30};
    const bool rtl = m_ring->layoutDirection() == Qt::RightToLeft;
    for (size_t i = 0; i < 3; ++i) {
        const qreal angle = (rtl ? 180 - angles[i] : angles[i]) * M_PI / 180.0;
        const QPointF at = ring->centre + QPointF(std::cos(angle) * radius, -std::sin(angle) * radius);
        StudentFabItemButton* item = m_items[i];
        item->move(qRound(at.x() - item->width() / 2.0), qRound(at.y() - item->height() / 2.0));
        // Near 0 the three buttons lie on top of each other at the centre, so they stay hidden
        // until the ring has begun to grow.
        item->setVisible(progress > 0.05);
    }
    // Progress is also 0 at the start of opening; without the m_open test that first step would
    // hide the ring just shown.
    if (progress <= 0 && !m_open)
        m_ring->hide();
    m_ring->update();
}
