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

// Parses UTF-8 JSON text; nullopt when it is not JSON.
std::optional<Json> parse(QByteArrayView text);
std::optional<Json> parse(const QString& text);

// Compact JSON text (UTF-8, non-ASCII kept as is; invalid UTF-8 replaced).
QByteArray dump(const Json& value);
QString dumpText(const Json& value);

// The text form of a value as screens use it: null → "null", true/false →
// "true"/"false", numbers in JSON notation, texts as they are, lists and maps
// as JSON text.
QString textOf(const Json& value);

// The text form of row[key]; fallback when row is not a map or lacks the key.
QString field(const Json& row, std::string_view key, const QString& fallback = QStringLiteral("null"));

std::string toStd(const QString& text);
QString fromStd(const std::string& text);

} // namespace json
