#pragma once
// Server answers stay as order-preserving JSON: key order, numbers such as
// 85.0 and top-level scalars survive a round trip, which Qt's JSON classes
// would not guarantee.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

using Json = nlohmann::ordered_json;
Q_DECLARE_METATYPE(Json)

namespace json {

// The deepest nesting of lists and maps parse accepts. The API's answers nest
// four levels at most; a value's copy, dump and comparison recurse once per
// level, so an answer nested thousands of levels deep would exhaust the stack
// long after it was parsed. 64 leaves ample room for any real answer and
// keeps that recursion shallow on every thread.
inline constexpr int kMaxDepth = 64;

// Parses UTF-8 JSON text; nullopt when it is not JSON or nests deeper than
// kMaxDepth (checked before any value is built). Every text that comes from
// outside the program is decoded here.
std::optional<Json> parse(QByteArrayView text);
std::optional<Json> parse(const QString& text);

// Compact JSON text (UTF-8, non-ASCII kept as is; invalid UTF-8 replaced).
QByteArray dump(const Json& value);
QString dumpText(const Json& value);

// The text form of a value as screens use it: null → "null", true/false →
// "true"/"false", numbers in JSON notation, texts as they are, lists and maps
// as JSON text.
QString textOf(const Json& value);

// The text form of row[key]; fallback when row is not a map, lacks the key or
// holds a list or map there (no field of a row is one: such a value reads as
// absent).
QString field(const Json& row, std::string_view key, const QString& fallback = QStringLiteral("null"));

// field(row, key, fallback) converting at most enough of a long text to hold
// maxChars + 1 characters (never half a character): for a caller that shows
// maxChars at most and marks the cut, a text of megabytes costs no more
// than that.
QString fieldPrefix(const Json& row, std::string_view key, qsizetype maxChars,
                    const QString& fallback = QStringLiteral("null"));

// The text form of row[key]; none when row is not a map, lacks the key or
// holds null there.
std::optional<QString> optionalText(const Json& row, std::string_view key);

// Whether value can be read as a row: a map. Lists of rows skip anything
// else, and changes leave it untouched.
inline bool isRow(const Json& value) { return value.is_object(); }

// row[key], or nullptr when row is not a map or lacks the key.
const Json* member(const Json& row, std::string_view key);

// The text of a field that must be a text or a number (an id, a count);
// nullopt for anything else, null included.
std::optional<QString> scalarText(const Json& value);

// Sets row[key] to text; false, row unchanged, when row is not a map.
bool setField(Json& row, std::string_view key, const QString& text);

std::string toStd(const QString& text);
QString fromStd(const std::string& text);

} // namespace json
