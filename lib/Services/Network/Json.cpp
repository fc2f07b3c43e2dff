#include "Services/Network/Json.h"

namespace json {

std::optional<Json> parse(QByteArrayView text)
{
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<Json> parse(const QString& text)
{
    return parse(QByteArrayView(text.toUtf8()));
}

QByteArray dump(const Json& value)
{
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString dumpText(const Json& value)
{
    return QString::fromUtf8(dump(value));
}

QString textOf(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return QStringLiteral("null");
    case Json::value_t::string:
        return fromStd(value.get_ref<const std::string&>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return dumpText(value);
    }
}

QString field(const Json& row, std::string_view key, const QString& fallback)
{
    if (!row.is_object())
        return fallback;
    const auto it = row.find(key);
    if (it == row.end())
        return fallback;
    return textOf(*it);
}

std::string toStd(const QString& text)
{
    return text.toStdString();
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace json
