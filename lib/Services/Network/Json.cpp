/*
 * Turns JSON text into order-preserving values and back, and reads single fields of a row as text
 * for display. Incoming text has its nesting measured before the parser builds anything, and
 * outgoing text goes through one dump that cannot fail on bad UTF-8. The row readers check for a
 * map before looking up a key, so a wrong shape gives a fallback or nothing instead of an
 * exception, and they share textOf for the text form.
 */
#include "Services/Network/Json.h"

#include <algorithm>

namespace json {

namespace {

// Whether text opens more than limit lists and maps inside each other.
// Brackets inside texts are skipped; for valid JSON (and for the valid start
// of invalid text, all the parser builds) the count is exact.
bool nestsDeeperThan(QByteArrayView text, int limit)
{
    int depth = 0;
    bool inText = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
            continue;
        }
        switch (c) {
        case '"':
            inText = true;
            break;
        case '[':
        case '{':
            // Counts before comparing: with a limit of 64 the 64th open bracket passes and the
            // 65th ends the scan.
            if (++depth > limit)
                return true;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace

std::optional<Json> parse(QByteArrayView text)
{
    if (nestsDeeperThan(text, kMaxDepth))
        return std::nullopt;
    // With exceptions off, a syntax error comes back as a discarded value, which becomes nullopt
    // below.
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<Json> parse(const QString& text)
{
    // The temporary UTF-8 array lives until the end of this statement, so the view stays valid for
    // the whole parse.
    return parse(QByteArrayView(text.toUtf8()));
}

QByteArray dump(const Json& value)
{
    // The default error handler would throw on invalid UTF-8.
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
        // Taken directly, because a dump would add quotes and escapes.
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
    // A stored null passes this test and reads as "null", not as fallback.
    if (it == row.end() || it->is_structured())
        return fallback;
    return textOf(*it);
}

QString fieldPrefix(const Json& row, std::string_view key, qsizetype maxChars, const QString& fallback)
{
    const Json* value = member(row, key);
    if (!value || !value->is_string())
        return field(row, key, fallback);
    const std::string& text = value->get_ref<const std::string&>();
    // A character takes four bytes at most in UTF-8.
    const std::size_t room = std::size_t(std::max<qsizetype>(maxChars + 1, 0)) * 4;
    if (text.size() <= room)
        return fromStd(text);
    // With maxChars 1, room is 8 bytes; if byte 8 is the middle of a three-byte character begun at
    // byte 7, the cut moves back to 7.
    std::size_t end = room;
    // Back to the start of a character: continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(text.data(), qsizetype(end));
}

std::optional<QString> optionalText(const Json& row, std::string_view key)
{
    const Json* value = member(row, key);
    if (!value || value->is_null())
        return std::nullopt;
    return textOf(*value);
}

const Json* member(const Json& row, std::string_view key)
{
    if (!row.is_object())
        return nullptr;
    const auto it = row.find(key);
    // The pointer reaches into row; adding or removing keys there can invalidate it.
    return it == row.end() ? nullptr : &*it;
}

std::optional<QString> scalarText(const Json& value)
{
    if (value.is_string() || value.is_number())
        return textOf(value);
    return std::nullopt;
}

bool setField(Json& row, std::string_view key, const QString& text)
{
    if (!row.is_object())
        return false;
    // An existing key keeps its place in the order; a new one goes to the end.
    row[std::string(key)] = toStd(text);
    return true;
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
