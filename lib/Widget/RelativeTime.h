#pragma once
// A label showing how long ago something happened ("منذُ 5 دقائق"): the text
// is worked out again against the clock each time the label is shown and
// about once a minute while it is, so a card made (or kept) earlier never
// shows a stale age. Every follower wakes on one shared tick.

#include "Services/Network/Json.h"

#include <QDateTime>

#include <functional>
#include <string_view>

class ElidedLabel;
class QLabel;
class QObject;
class QWidget;

namespace relative_time {

// Shows when's age in label from now on; an invalid when shows nothing.
void follow(QLabel* label, const QDateTime& when);
// The same for the server date-time row[key]; nothing for a missing one.
void follow(QLabel* label, const Json& row, std::string_view key);
// Shows text() in label from now on, read again on each tick: for a line
// that holds an age among other words.
void follow(QLabel* label, std::function<QString()> text);
// The same for a label that elides its text.
void follow(ElidedLabel* label, const Json& row, std::string_view key);
void follow(ElidedLabel* label, std::function<QString()> text);
// Repaints widget on each tick while it is visible: for a card that paints
// its age itself, working it out at paint.
void repaintOnTick(QWidget* widget);
// Runs onTick on each tick for as long as context lives: for ages kept
// outside a label (table cells, texts handed on).
void onTick(QObject* context, std::function<void()> onTick);
// Every follower reads its age again now: the clock moved by more than a
// tick (the machine woke from sleep, a test moved its clock).
void tickNow();

} // namespace relative_time
