#pragma once
// A count from the server on a button ("12" comments, "3" replies): read as a
// whole number, never shown as the server's own text, and isolated so its
// digits keep their place in a line of either direction.

#include "Services/Network/Json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace count_text {

// The whole number of text: digits only, with blanks around them; none for
// anything else (a sign, a fraction, a word, an override mark) or past the
// largest count a button can show.
std::optional<qint64> wholeCount(const QString& text);
// The whole number in row[key], a JSON number or a text of digits; none when
// the key is missing or holds anything else.
std::optional<qint64> countField(const Json& row, std::string_view key);

// The count as a button shows it: its digits, isolated left to right; "0"
// for no count.
QString shownCount(std::optional<qint64> count);
inline QString shownCount(const Json& row, std::string_view key) { return shownCount(countField(row, key)); }
inline QString shownCount(const QString& text) { return shownCount(wholeCount(text)); }

} // namespace count_text
