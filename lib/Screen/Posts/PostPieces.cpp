/*
 * Builds the small widgets and picks the grey that post lists share. Each builder parents what it
 * makes to the caller's widget and ties its signal connections to the made widget, so both end
 * together; nothing is remembered between calls.
 */
#include "Screen/Posts/PostPieces.h"

#include "Services/ArabicTextCheck.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Chip.h"
#include "Widget/FlowLayout.h"
#include "Widget/PlainLabel.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace postpieces {

namespace {
constexpr int kChipGap = 6;
}

QColor greyText(const QWidget* context)
{
    const ThemeData& theme = AppScope::themeOf(context);
    return theme.scheme ? theme.scheme->onSurfaceVariant : QColor(Qt::gray);
}

QWidget* hashtagChips(const QStringList& tags, const QString& rowName, const QString& chipName, QWidget* parent,
                      std::function<void(const QString& tag)> onTag)
{
    // Callers must be ready for null: no empty row is made that would take up space in a layout.
    if (tags.isEmpty())
        return nullptr;
    auto* chips = new QWidget(parent);
    chips->setObjectName(rowName);
    auto* wrap = new FlowLayout(chips, kChipGap);
    for (const QString& tag : tags) {
        auto* chip = new Chip(buttonText(QStringLiteral("#") + tag), chips);
        chip->setObjectName(chipName);
        chip->setCheckable(false);
        chip->setLayoutDirection(isArabic(tag) ? Qt::RightToLeft : Qt::LeftToRight);
        // tag and onTag are copied into the connection, since it outlives this call; an empty
        // onTag makes a tap do nothing.
        QObject::connect(chip, &QAbstractButton::clicked, chips, [onTag, tag] {
            if (onTag)
                onTag(tag);
        });
        wrap->addWidget(chip);
    }
    return chips;
}

QToolButton* oneEntryMenu(QAction* action, const QString& iconName, design::ThemeColour iconColour, const QString& name,
                          QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    design::setThemedIcon(button, iconName, std::move(iconColour));
    button->setCursor(Qt::PointingHandCursor);
    // Made once and kept under the button (it opens without a modal loop of
    // its own), so that what holds the button holds its menu too.
    auto* menu = new QMenu(button);
    // addAction takes no ownership: the action stays with its own parent, and leaves the menu if
    // it is deleted earlier.
    menu->addAction(action);
    QObject::connect(button, &QToolButton::clicked, button,
                     [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    return button;
}

} // namespace postpieces
