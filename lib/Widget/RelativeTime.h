#pragma once
// A label showing how long ago something happened ("منذُ 5 دقائق"): the text
// is worked out again against the clock each time the label is shown and
// about once a minute while it is, so a card made (or kept) earlier never
// shows a stale age.

#include "Services/Network/Json.h"

#include <QDateTime>

#include <string_view>

class QLabel;

namespace relative_time {

// Shows when's age in label from now on; an invalid when shows nothing.
void follow(QLabel* label, const QDateTime& when);
// The same for the server date-time row[key]; nothing for a missing one.
void follow(QLabel* label, const Json& row, std::string_view key);

} // namespace relative_time
