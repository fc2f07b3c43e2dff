#pragma once
// Small pieces every post list draws the same way: the hashtag chips, the
// one-entry menu button of a post, and the grey of its secondary texts.

#include "UI/Design/ThemedIcon.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QToolButton;
class QWidget;

namespace postpieces {

// The theme's grey for times, stamps and icons.
QColor greyText(const QWidget* context);

// "#" + tag chips in a wrapping row (each in its own direction); onTag runs
// with the tapped tag. Null when there are no tags.
QWidget* hashtagChips(const QStringList& tags, const QString& rowName, const QString& chipName, QWidget* parent,
                      std::function<void(const QString& tag)> onTag);

// A flat button whose menu holds only action; the menu pops up without a
// modal loop of its own.
QToolButton* oneEntryMenu(QAction* action, const QString& iconName, design::ThemeColour iconColour, const QString& name,
                          QWidget* parent);

} // namespace postpieces
