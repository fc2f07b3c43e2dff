#pragma once
// Room under the last row of every scrolled list a round floating button
// lies over. A floating button (the list pages' add buttons, the shell's
// docked round buttons) is followed from its construction; each vertically
// scrolled area inside the widget the button floats over gets, below its
// content, as much room as the button reaches into its viewport and a gap,
// so that the last row scrolls clear of the button at any window size.
//
// The room is given as the bottom contents margin of a QScrollArea's widget,
// which its layout keeps free; a content widget that sizes itself reads it
// from contentsMargins() (it is told by a ContentsRectChange event). An
// area that lays out its own rows reads roomOf() (it is told by a
// DynamicPropertyChange event).

#include <QList>

class QAbstractScrollArea;
class QWidget;

namespace floating_room {

// Below the button's top edge, the last row keeps this much more.
inline constexpr int kGap = 8;

// Follows button (a round floating button) for as long as it lives.
void follow(QWidget* button);

// The room the content of area is given now (0 with no button over it).
int roomOf(const QAbstractScrollArea* area);

// The floating buttons followed that are shown over area now.
QList<QWidget*> buttonsOver(const QAbstractScrollArea* area);

// The floating buttons followed that are shown in window now.
QList<QWidget*> buttonsIn(const QWidget* window);

// Gives every area of window its room at once (it is otherwise given one
// turn of the event loop after a button or an area moved or changed size).
void update(QWidget* window);

} // namespace floating_room
