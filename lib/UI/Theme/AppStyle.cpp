/*
 * Draws and measures the application's buttons, menus, tick boxes and tool buttons on top of a
 * base style, taking colours from the AppScope theme around the widget. Widgets opt in through
 * dynamic properties: "buttonRole" on push buttons and "roomyItems" on menus. Polishing a widget
 * sets up its behaviour and puts an event filter on popups, which are fitted to their owner at
 * each show. Sizes and drawing are worked out in separate methods that must use the same paddings
 * and labels, or texts would be cut off or sit off centre.
 */
#include "UI/Theme/AppStyle.h"

#include "UI/AppScope.h"
#include "UI/Design/MenuPlacement.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Design/WheelValues.h"
#include "UI/MyCustomScrollBehavior.h"
#include "Widget/PageKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleFactory>

#include <algorithm>
#include <QStyleOptionButton>
#include <QStyleOptionMenuItem>
#include <QStyleOptionToolButton>

namespace {

// None covers widgets that are no push button as well as push buttons without a known role; their
// drawing stays with the base style, apart from the icon case in drawControl().
enum class Role { None, Raised, Text };

Role roleOf(const QWidget* widget)
{
    // A null widget also ends here, so the drawing methods may pass on whatever Qt gave them.
    if (!qobject_cast<const QPushButton*>(widget))
        return Role::None;
    const QString role = widget->property("buttonRole").toString();
    if (role == QLatin1String("raised"))
        return Role::Raised;
    if (role == QLatin1String("text"))
        return Role::Text;
    return Role::None;
}

QColor withAlpha(QColor color, qreal alpha)
{
    // Replaces the colour's own alpha instead of multiplying it.
    color.setAlphaF(float(alpha));
    return color;
}

// Marks a popup that already has the event filter, since a widget can be polished more than once.
constexpr char kThemedPopup[] = "themedPopup";

// A popup takes the theme's palette and its owner's direction. A menu whose
// owner gave it a palette of its own keeps that; a drop-down's list always
// follows the theme (the stock drop-down hands it the light default menu
// palette).
void fitPopup(QWidget* popup)
{
    QWidget* owner = popup->parentWidget();
    // Without a parent there is no theme, direction or window to follow, so the popup stays as it
    // is.
    if (!owner)
        return;
    if (const AppScope* scope = AppScope::of(owner)) {
        // Setting a palette raises WA_SetPalette, and so does the call below. The "themePalette"
        // mark tells the two apart: a palette set here is renewed at every show and so follows a
        // theme change, while one set by the menu's owner stays.
        const bool ownPalette = popup->testAttribute(Qt::WA_SetPalette) && !popup->property("themePalette").toBool()
                                && !qobject_cast<QComboBox*>(owner);
        if (!ownPalette) {
            popup->setPalette(AppScope::paletteFor(scope->theme()));
            popup->setProperty("themePalette", true);
        }
    }
    // The owner's direction, unless the popup's maker gave it one of its
    // own (a menu of Arabic items over a bar laid out left to right).
    static const char* const kOwnersDirection = "ownersDirection";
    // The same device as for the palette: the attribute alone cannot tell a direction copied from
    // the owner on an earlier show from one the popup's maker chose.
    if (!popup->testAttribute(Qt::WA_SetLayoutDirection) || popup->property(kOwnersDirection).toBool()) {
        popup->setLayoutDirection(owner->layoutDirection());
        popup->setProperty(kOwnersDirection, true);
    }
    // A drop-down's list stays inside its window: a long list scrolls
    // instead of reaching past the window's edges.
    if (qobject_cast<QComboBox*>(owner)) {
        const QWidget* window = owner->window();
        // Taken in global coordinates, because a popup is a window of its own and its geometry is
        // global too.
        const QRect bounds(window->mapToGlobal(QPoint(0, 0)), window->size());
        // Height is cut first, so that the moves after it can satisfy both edges. In a window from
        // y 100 to 699, a list 300 high at 500 would end at 799; it moves up to 400 and ends at
        // 699.
        QRect list = popup->geometry();
        if (bounds.height() > 0 && list.height() > bounds.height())
            list.setHeight(bounds.height());
        if (list.bottom() > bounds.bottom())
            list.moveBottom(bounds.bottom());
        if (list.top() < bounds.top())
            list.moveTop(bounds.top());
        if (list != popup->geometry())
            popup->setGeometry(list);
    }
}

} // namespace

// The proxy takes ownership of the base style; null selects Fusion.
AppStyle::AppStyle(QStyle* base)
    : QProxyStyle(base ? base : QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void AppStyle::install()
{
    // The rules of the wheel and of the page's keys hold in every window.
    design::installWheelRule();
    pagekeys::install();
    // The two rules above are asked for on each call, but the style is set once; a second AppStyle
    // would replace the first and polish the widgets again.
    if (qobject_cast<AppStyle*>(QApplication::style()))
        return;
    // The application takes ownership of the style.
    QApplication::setStyle(new AppStyle);
}

void AppStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (roleOf(widget) != Role::None) {
        // Makes Qt repaint the button when the mouse enters or leaves; without it the hover tint
        // in drawControl() would not follow the mouse.
        widget->setAttribute(Qt::WA_Hover);
        widget->setCursor(Qt::PointingHandCursor);
    }
    // The root apps' scroll behaviour: lists and scroll areas can be dragged
    // with the mouse. Text and table views keep the mouse for selecting.
    if ((qobject_cast<QScrollArea*>(widget) || qobject_cast<QListView*>(widget)) && AppScope::of(widget))
        MyCustomScrollBehavior::apply(static_cast<QAbstractScrollArea*>(widget));
    // A drop-down's list scrolls with the slim themed bars of the pages.
    if (auto* box = qobject_cast<QComboBox*>(widget); box && box->view())
        design::useThinScrollBars(box->view());
    // A wheel never gives a value the focus.
    design::keepValueFromWheel(widget);
    // Every menu keeps the shared menu rules, however its page builds it.
    if (qobject_cast<QMenu*>(widget))
        design::installMenuRules();
    // Fitting waits for the show event, because the owner's theme, direction and window position
    // may still change between polishing and showing.
    if (widget->windowType() == Qt::Popup && !widget->property(kThemedPopup).isValid()) {
        widget->setProperty(kThemedPopup, true);
        widget->installEventFilter(this);
    }
}

// The filter runs before the popup handles its own show event, and the event is passed on, not
// swallowed.
bool AppStyle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType())
        fitPopup(static_cast<QWidget*>(watched));
    return QProxyStyle::eventFilter(watched, event);
}

// Special cases come first and return; what none of them takes goes to the base style. The base
// draws a whole push button by asking the proxy for its bevel and its label in turn, which is how
// the role buttons reach the two parts at the end.
void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const
{
    // A tick box's or radio button's text runs the way its words do: the
    // painter would lay it out in the application's direction, which stays
    // left to right while each window sets its own.
    if (element == CE_CheckBoxLabel || element == CE_RadioButtonLabel) {
        // The saved state keeps the automatic direction from reaching whatever is painted next.
        painter->save();
        painter->setLayoutDirection(Qt::LayoutDirectionAuto);
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
        return;
    }
    if (element == CE_MenuItem) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // The platform's style lays an item's text out in the application's
        // direction; a menu of the other one draws it here.
        if (item && !item->text.isEmpty() && item->direction != QGuiApplication::layoutDirection()
            && item->menuItemType == QStyleOptionMenuItem::Normal) {
            // A copy without text lets the base draw the background, the icon and the tick, so the
            // words are not painted twice.
            QStyleOptionMenuItem bare = *item;
            bare.text.clear();
            QProxyStyle::drawControl(element, &bare, painter, widget);
            const int padding = widget && widget->property("roomyItems").toBool() ? kRoomyItemPadding : 8;
            // The icon column is kept free on both sides, so one rectangle serves either
            // direction. With padding 8 and an icon width of 20, an item 200 wide leaves 144 for
            // the text, starting at 28.
            const QRect textRect = item->rect.adjusted(padding + item->maxIconWidth, 0, -padding - item->maxIconWidth, 0);
            const Qt::Alignment side = item->direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
            const bool selected = item->state & State_Selected;
            // AlignAbsolute keeps left and right literal; without it Qt may swap them for
            // right-to-left layouts. The text is cut at the first tab, which in a menu separates
            // label and shortcut.
            proxy()->drawItemText(painter, textRect,
                                  int(side | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextShowMnemonic
                                      | Qt::TextSingleLine),
                                  item->palette, item->state & State_Enabled,
                                  item->text.section(QLatin1Char('\t'), 0, 0),
                                  selected ? QPalette::HighlightedText : QPalette::Text);
            return;
        }
    }
    const Role role = roleOf(widget);
    if (element == CE_PushButtonLabel && role == Role::None) {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        // The platform's style lays an icon and a text out in the
        // application's direction and the icon in the button's: in a dialog
        // of the other direction the icon lands on the text. Drawn here as
        // one centred group, the icon first in the button's direction.
        if (button && !button->icon.isNull() && !button->text.isEmpty()
            && button->direction != QGuiApplication::layoutDirection() && !(button->features & QStyleOptionButton::HasMenu)) {
            const bool enabled = button->state & State_Enabled;
            const QSize iconSize = button->iconSize;
            const QString label = button->text;
            // The ampersand that marks a mnemonic is not drawn, so it must not count towards the
            // width.
            const int textWidth = button->fontMetrics.horizontalAdvance(QString(label).remove(QLatin1Char('&')));
            const int total = iconSize.width() + 4 + textWidth;
            const QRect area = button->rect;
            // Laid out left to right first and mirrored afterwards. In a button 200 wide, a 16
            // pixel icon and a text of 60 make a group of 80: the icon covers 59 to 74 and the
            // text starts at 79. Mirrored, the icon covers 125 to 140 and the text's rectangle
            // ends at 120.
            QRect iconRect(area.center().x() - total / 2, area.center().y() - iconSize.height() / 2, iconSize.width(),
                           iconSize.height());
            // right() is the icon's last pixel, so adding 5 leaves the gap of 4 counted in the
            // total. The 2 extra pixels give the text some slack.
            QRect textRect(iconRect.right() + 5, area.top(), textWidth + 2, area.height());
            iconRect = visualRect(button->direction, area, iconRect);
            textRect = visualRect(button->direction, area, textRect);
            button->icon.paint(painter, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
            proxy()->drawItemText(painter, textRect, int(Qt::AlignCenter | Qt::TextShowMnemonic), button->palette,
                                  enabled, label, QPalette::ButtonText);
            return;
        }
    }
    // Of a role button only the bevel and the label are drawn below; its other elements stay with
    // the base.
    if (role == Role::None || (element != CE_PushButtonBevel && element != CE_PushButtonLabel)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button)
        return;
    const ThemeData& theme = AppScope::themeOf(widget);
    const ColorScheme& scheme = *theme.scheme;
    const RaisedButtonStyle& raised = *theme.raisedButton;
    const bool enabled = option->state & State_Enabled;
    // A checked button looks the same as one held down.
    const bool down = option->state & (State_Sunken | State_On);
    const bool hover = option->state & State_MouseOver;

    QColor foreground;
    // A raised style may leave its foreground unset, and the scheme's primary colour then takes
    // its place.
    if (role == Role::Raised)
        foreground = enabled ? raised.foreground.value_or(scheme.primary) : raised.disabledForeground;
    else
        foreground = enabled ? theme.textButtonForeground : withAlpha(scheme.onSurface, 0.38);

    if (element == CE_PushButtonBevel) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The larger inset at the bottom leaves room for the shadow, which is the same shape one
        // pixel lower. A button 40 high gets a shape from 1 to 38 and a shadow down to 39, inside
        // the widget.
        const QRectF area = QRectF(option->rect).adjusted(1, 1, -1, -2);
        QPainterPath shape;
        // The classic look squares both kinds to its button radius.
        qreal radius = role == Role::Raised ? raised.cornerRadius : area.height() / 2.0;
        // Capped at half the height, where the ends are already full half circles.
        if (!theme.modern)
            radius = qMin<qreal>(theme.tokens.radiusMedium, area.height() / 2.0);
        shape.addRoundedRect(area, radius, radius);
        // A text button gets neither shadow nor fill; its shape serves only for the tint below.
        if (role == Role::Raised) {
            if (enabled) {
                // Elevation 1: a faint shadow under the button.
                QPainterPath shadow;
                shadow.addRoundedRect(area.translated(0, 1), radius, radius);
                painter->fillPath(shadow, withAlpha(scheme.shadow, 0.18));
            }
            QColor background = enabled ? raised.background.value_or(scheme.surface) : raised.disabledBackground;
            painter->fillPath(shape, background);
        }
        // The tint is the label's colour laid thinly over the fill. Pressed wins over hover, and a
        // disabled button gets none.
        if (enabled && (hover || down))
            painter->fillPath(shape, withAlpha(foreground, down ? 0.12 : 0.08));
        painter->restore();
        return;
    }

    // The label: icon and text centred, in the role's colour.
    painter->save();
    painter->setPen(foreground);
    // The label as the theme writes it, which sizeFromContents() makes room for when the theme
    // uses capitals.
    const QString label = apptheme::buttonLabel(theme, button->text);
    QRect textRect = option->rect;
    if (!button->icon.isNull()) {
        const QSize iconSize = button->iconSize;
        const int textWidth = option->fontMetrics.horizontalAdvance(label);
        // The gap of 8 counts only when there is a text, so a lone icon sits in the middle. With
        // an icon of 18 and a text of 60 the group is 86 wide, and in a button 200 wide the icon
        // starts at 99 - 43 = 56.
        const int total = iconSize.width() + (label.isEmpty() ? 0 : 8 + textWidth);
        QRect iconRect(0, 0, iconSize.width(), iconSize.height());
        iconRect.moveCenter(option->rect.center());
        iconRect.moveLeft(option->rect.center().x() - total / 2);
        iconRect = visualRect(option->direction, option->rect, iconRect);
        button->icon.paint(painter, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        // The text is centred in what is left, and taking the icon and gap off one side shifts
        // that centre by half of their width. In the same example the text starts near 83, just
        // after the icon and its gap.
        textRect.adjust(iconSize.width() + 8, 0, 0, 0);
        // Mirrored like the icon, so that in a right-to-left button the free space is on the
        // icon's side.
        textRect = visualRect(option->direction, option->rect, textRect);
    }
    painter->drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, label);
    painter->restore();
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const
{
    // Zero makes a combo box open a plain list at the box instead of a menu-like popup laid over
    // it.
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                  const QWidget* widget) const
{
    // With neither a separate menu part nor a delay, the button opens its menu at once when
    // pressed. Clearing HasMenu on a copy keeps the base from drawing its small arrow; the other
    // menu modes keep theirs.
    if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        control == CC_ToolButton && tool && (tool->features & QStyleOptionToolButton::HasMenu)
        && !(tool->features & (QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::PopupDelay))) {
        QStyleOptionToolButton plain = *tool;
        plain.features &= ~QStyleOptionToolButton::HasMenu;
        QProxyStyle::drawComplexControl(control, &plain, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    // A tick box outside an AppScope has no theme of its own to follow and keeps the base's look.
    if (element != PE_IndicatorCheckBox || !AppScope::of(widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const ColorScheme& scheme = *AppScope::themeOf(widget).scheme;
    const bool enabled = option->state & State_Enabled;
    const bool partly = option->state & State_NoChange;
    // The partly ticked state is filled like a ticked one and differs only in its mark, a dash.
    const bool ticked = partly || (option->state & State_On);
    QColor ink = ticked ? scheme.primary : scheme.onSurfaceVariant;
    if (!enabled)
        ink = withAlpha(scheme.onSurface, 0.38);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The box is square even when its rectangle is not: 18 by 18 gives a side of 16, centred.
    const qreal side = qMin(option->rect.width(), option->rect.height()) - 2.0;
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(option->rect).center());
    // The ring shows only for focus that came from the keyboard, not after a mouse click.
    if (option->state & State_HasFocus && option->state & State_KeyboardFocusChange) {
        painter->setPen(QPen(withAlpha(scheme.primary, 0.5), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box.adjusted(-2, -2, 2, 2), 4, 4);
    }
    if (!ticked) {
        painter->setPen(QPen(ink, 2));
        painter->setBrush(Qt::NoBrush);
        // A pen 2 wide paints one pixel to each side of its line, so the inset by 1 puts the
        // frame's outer edge where the filled box has its own.
        painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        painter->drawRoundedRect(box, 2, 2);
        // The mark must stand out from the fill, which is primary when enabled and a faded
        // onSurface when disabled.
        painter->setPen(
            QPen(enabled ? scheme.onPrimary : scheme.surface, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        if (partly) {
            painter->drawLine(QPointF(box.left() + side * 0.25, box.center().y()),
                              QPointF(box.right() - side * 0.25, box.center().y()));
        } else {
            QPainterPath tick;
            // Points are fractions of the side, so the tick scales with the box: for a side of 16
            // it runs from about (3.5, 8.3) down to (6.7, 11.5) and up to (12.5, 4.8).
            tick.moveTo(box.left() + side * 0.22, box.top() + side * 0.52);
            tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.72);
            tick.lineTo(box.left() + side * 0.78, box.top() + side * 0.30);
            painter->drawPath(tick);
        }
    }
    painter->restore();
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const
{
    // The property is read from the menu itself, here, in drawControl() and in pixelMetric(); the
    // padding added on both sides here is the one drawControl() insets the text by.
    if (type == CT_MenuItem && widget && widget->property("roomyItems").toBool()) {
        QSize item = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* menuItem = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Separators and other special items keep the base's size.
        if (menuItem && menuItem->menuItemType == QStyleOptionMenuItem::Normal)
            item = QSize(item.width() + 2 * kRoomyItemPadding, std::max(item.height(), kRoomyItemHeight));
        return item;
    }
    const Role role = roleOf(widget);
    if (type != CT_PushButton || role == Role::None)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const ThemeData& theme = AppScope::themeOf(widget);
    // Room for the label in capitals (classic look).
    QSize content = size;
    // Only the difference between the shown and the stored label is added, and never a negative
    // one: a label 30 wide that takes 38 in capitals adds 8.
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option); button && theme.uppercaseButtonLabels)
        content.rwidth() += qMax(0, option->fontMetrics.horizontalAdvance(apptheme::buttonLabel(theme, button->text))
                                        - option->fontMetrics.horizontalAdvance(button->text));
    // For role buttons the base is not asked, so its own margins do not come on top of the theme's
    // padding.
    if (role == Role::Raised) {
        const QMargins padding = theme.raisedButton->padding;
        return content + QSize(padding.left() + padding.right(), padding.top() + padding.bottom() + 1);
    }
    // A text button has a fixed padding of 12 at each side and 8 above and below: contents of 60
    // by 20 give 84 by 36.
    return content + QSize(24, 16);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Only menus marked as roomy get the wider margin around their items; a call without a widget
    // goes to the base.
    if ((metric == PM_MenuHMargin || metric == PM_MenuVMargin) && widget && widget->property("roomyItems").toBool())
        return kRoomyMenuMargin;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
