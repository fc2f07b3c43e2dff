/*
 * Turns loosely typed JSON values into integers, texts, booleans and date-times. The free
 * functions take a pointer that may be null; those that can fail clear the caller's flag and hand
 * back a fallback, and many are built on a stricter one. Reader wraps them for a single object: a
 * wrapper that can fail runs its rule with a fresh flag and passes that flag to check, which turns
 * the first failure into an error text. Reading carries on after a failure, so values from a
 * Reader count only once ok() has been asked.
 */
#include "Admin/Ridedidi/Template/PlanJsonRules.h"

#include <QRegularExpression>

#include <limits>

namespace plan_json {

QString printed(const Json& value)
{
    return json::textOf(value);
}

// Surrounding white space is accepted, so " 42 " gives 42, while "4.0", "1e3" and an empty text
// give none.
std::optional<int> parseDecimal(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?[0-9]+)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // Reading 64 bits first lets 2147483648 reach the range check below and be refused there; ok
    // catches digits too many even for 64 bits.
    const qlonglong value = match.captured(1).toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

std::optional<QDateTime> parseIsoDateTime(const QString& text)
{
    // year, month, day, then optionally hour, minute, second, fraction and a
    // zone ("Z" or an offset, hours with optional minutes).
    static const QRegularExpression pattern(QStringLiteral(
        "^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})"
        "(?:[T ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?"
        "( ?[zZ]| ?([-+])([0-9]{2})(?::?([0-9]{2}))?)?)?$"));
    // The dashes are optional, so "20240115" matches too: the year first takes six digits, then
    // backs off to four to leave two each for month and day. The zone is nested in the time part,
    // so a date alone cannot carry one.
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Groups 1 to 3 are the date, 4 to 7 the time, 8 the whole zone, and 9 to 11 the sign, hours
    // and minutes of an offset.
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // The pattern checks only digit counts; a day such as 2024-02-30 is refused here.
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (match.hasCaptured(4)) {
        int millis = 0;
        // Pads, then cuts to three digits: "5" becomes "500", and "1234567" becomes 123, cut off
        // and not rounded.
        if (match.hasCaptured(7))
            millis = QString(match.captured(7) + QStringLiteral("00")).left(3).toInt();
        time = QTime(number(4), match.hasCaptured(5) ? number(5) : 0, match.hasCaptured(6) ? number(6) : 0, millis);
        if (!time.isValid())
            return std::nullopt;
    }
    if (!match.hasCaptured(8))
        return QDateTime(date, time, Qt::LocalTime);
    int offset = 0;
    // "Z" leaves group 9 uncaptured and the offset at 0. "-03:30" gives (3 * 3600 + 30 * 60) * -1
    // = -12600 seconds.
    if (match.hasCaptured(9)) {
        const int minutes = match.hasCaptured(11) ? number(11) : 0;
        if (number(10) > 23 || minutes > 59)
            return std::nullopt;
        offset = (number(10) * 3600 + minutes * 60) * (match.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    const QDateTime instant = offset == 0 ? QDateTime(date, time, Qt::UTC) : QDateTime(date, time, Qt::OffsetFromUTC, offset);
    // The instant stays the same but the calendar day may change: 23:00 "Z" on 1 January is 02:00
    // on 2 January in a zone three hours ahead.
    return instant.toLocalTime();
}

int strictInt(const Json* value, bool& ok)
{
    if (value && value->is_number_integer()) {
        // Unsigned values are compared as unsigned, because a huge one read as signed first could
        // wrap to a negative number and pass the range check. A number with a fraction part, even
        // 5.0, does not count as an integer.
        if (value->is_number_unsigned() ? value->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                                        : (value->get<std::int64_t>() >= std::numeric_limits<int>::min()
                                           && value->get<std::int64_t>() <= std::numeric_limits<int>::max()))
            return int(value->get<std::int64_t>());
    }
    ok = false;
    return 0;
}

int intOrZero(const Json* value, bool& ok)
{
    if (!value || value->is_null())
        return 0;
    return strictInt(value, ok);
}

int lenientInt(const Json* value)
{
    // The flag is local, so a failure stays hidden and the caller cannot tell it from a real 0.
    bool ok = true;
    const int number = parsedInt(value, ok);
    return ok ? number : 0;
}

int parsedInt(const Json* value, bool& ok)
{
    if (value && value->is_number_integer())
        return strictInt(value, ok);
    // An absent value stands in as the text "null", which the pattern refuses, so absent and JSON
    // null fail alike. An integer too large for int has already failed above.
    if (const std::optional<int> number = parseDecimal(value ? printed(*value) : QStringLiteral("null")))
        return *number;
    ok = false;
    return 0;
}

int intOrIntText(const Json* value, bool& ok)
{
    // Only texts are parsed here: 12 and "12" both give 12, but null and booleans go to strictInt
    // and fail.
    if (value && value->is_string()) {
        if (const std::optional<int> number = parseDecimal(printed(*value)))
            return *number;
        ok = false;
        return 0;
    }
    return strictInt(value, ok);
}

int intTextOrZero(const Json* value, bool& ok)
{
    if (!value || value->is_null())
        return 0;
    return intOrIntText(value, ok);
}

std::optional<int> optionalInt(const Json* value, bool& ok)
{
    if (!value || value->is_null())
        return std::nullopt;
    return strictInt(value, ok);
}

QString textOr(const Json* value, const QString& fallback, bool& ok)
{
    if (!value || value->is_null())
        return fallback;
    return requiredText(value, ok);
}

QString requiredText(const Json* value, bool& ok)
{
    if (value && value->is_string())
        return json::fromStd(value->get<std::string>());
    ok = false;
    return QString();
}

std::optional<QString> optionalText(const Json* value, bool& ok)
{
    if (!value || value->is_null())
        return std::nullopt;
    return requiredText(value, ok);
}

bool trueOnly(const Json* value)
{
    // The number 1 and the text "true" count as false, without any failure being reported.
    return value && value->is_boolean() && value->get<bool>();
}

bool boolOr(const Json* value, bool fallback, bool& ok)
{
    if (!value || value->is_null())
        return fallback;
    if (value->is_boolean())
        return value->get<bool>();
    // A wrong type still returns the fallback, so only the flag tells it from an absent value.
    ok = false;
    return fallback;
}

std::optional<QDateTime> looseDate(const Json* value)
{
    if (!value || value->is_null())
        return std::nullopt;
    // Printing comes before parsing, so even the number 20240115 reads as 15 January 2024.
    const QString text = printed(*value);
    if (text.isEmpty())
        return std::nullopt;
    return parseIsoDateTime(text);
}

std::optional<QDateTime> looseDateTime(const Json* value)
{
    if (!value || value->is_null())
        return std::nullopt;
    QString text = printed(*value);
    if (text.isEmpty())
        return std::nullopt;
    // Only the first blank is replaced; in "2024-01-15 08:30:00 +03:00" the second one stays, and
    // the pattern allows it before the offset.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        text[blank] = QLatin1Char('T');
    return parseIsoDateTime(text);
}

std::optional<QDateTime> textDateTime(const Json* value, bool& ok)
{
    if (!value || value->is_null())
        return std::nullopt;
    // Only a wrong type clears ok. A text that is no date gives none with ok untouched, so the
    // record around it can still be read.
    if (!value->is_string()) {
        ok = false;
        return std::nullopt;
    }
    return parseIsoDateTime(printed(*value));
}

QDateTime requiredDateTime(const Json* value, bool& ok)
{
    if (value && value->is_string()) {
        if (const std::optional<QDateTime> parsed = parseIsoDateTime(printed(*value)))
            return *parsed;
    }
    // A wrong type and an unreadable text both end here, with an invalid date-time as the result.
    ok = false;
    return QDateTime();
}

QString printedDateTime(const QDateTime& value)
{
    return value.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Keeps a reference to the object and the bare record pointer, so both must outlive the reader. A
// failure noted here has an empty key, which gives "TemplateField: not an object" without a dot.
Reader::Reader(const Json& object, const char* record) : m_object(object), m_record(record)
{
    if (!object.is_object())
        fail({}, QStringLiteral("not an object"));
}

const Json* Reader::at(std::string_view key) const
{
    return json::member(m_object, key);
}

void Reader::fail(std::string_view key, const QString& why)
{
    // The first failure wins. m_ok and m_error change together, so later failures cannot overwrite
    // the text that names the first.
    if (!m_ok)
        return;
    m_ok = false;
    m_error = QString::fromLatin1(m_record);
    if (!key.empty())
        m_error += QLatin1Char('.') + QString::fromUtf8(key.data(), qsizetype(key.size()));
    m_error += QStringLiteral(": ") + why;
}

void Reader::check(std::string_view key, bool ok, const char* rule)
{
    if (ok)
        return;
    // The value is looked up again just to name its type, giving for example "TemplateField.id:
    // absent where an integer is needed".
    const Json* value = at(key);
    const QString kind = !value ? QStringLiteral("absent") : QString::fromLatin1(value->type_name());
    fail(key, QStringLiteral("%1 where %2 is needed").arg(kind, QString::fromLatin1(rule)));
}

int Reader::strictInt(std::string_view key)
{
    // The flag starts true for each field, so check blames this key and not an earlier one. The
    // namespace prefix is needed because the bare name would find this member function instead.
    bool ok = true;
    const int value = plan_json::strictInt(at(key), ok);
    check(key, ok, "an integer");
    return value;
}

int Reader::intOrZero(std::string_view key)
{
    bool ok = true;
    const int value = plan_json::intOrZero(at(key), ok);
    check(key, ok, "an integer or null");
    return value;
}

int Reader::lenientInt(std::string_view key) const
{
    // This rule cannot fail, so there is nothing to check and the reader stays unchanged.
    return plan_json::lenientInt(at(key));
}

int Reader::parsedInt(std::string_view key)
{
    bool ok = true;
    const int value = plan_json::parsedInt(at(key), ok);
    check(key, ok, "a whole number");
    return value;
}

int Reader::intOrIntText(std::string_view key)
{
    bool ok = true;
    const int value = plan_json::intOrIntText(at(key), ok);
    check(key, ok, "an integer or its text");
    return value;
}

int Reader::intTextOrZero(std::string_view key)
{
    bool ok = true;
    const int value = plan_json::intTextOrZero(at(key), ok);
    check(key, ok, "an integer, its text or null");
    return value;
}

std::optional<int> Reader::optionalInt(std::string_view key)
{
    bool ok = true;
    const std::optional<int> value = plan_json::optionalInt(at(key), ok);
    check(key, ok, "an integer or null");
    return value;
}

QString Reader::textOr(std::string_view key, const QString& fallback)
{
    bool ok = true;
    QString value = plan_json::textOr(at(key), fallback, ok);
    check(key, ok, "a text or null");
    return value;
}

QString Reader::requiredText(std::string_view key)
{
    bool ok = true;
    QString value = plan_json::requiredText(at(key), ok);
    check(key, ok, "a text");
    return value;
}

std::optional<QString> Reader::optionalText(std::string_view key)
{
    bool ok = true;
    std::optional<QString> value = plan_json::optionalText(at(key), ok);
    check(key, ok, "a text or null");
    return value;
}

bool Reader::trueOnly(std::string_view key) const
{
    return plan_json::trueOnly(at(key));
}

bool Reader::boolOr(std::string_view key, bool fallback)
{
    bool ok = true;
    const bool value = plan_json::boolOr(at(key), fallback, ok);
    check(key, ok, "a boolean or null");
    return value;
}

std::optional<QDateTime> Reader::looseDateTime(std::string_view key) const
{
    // An unreadable date looks just like a missing one and leaves ok() as it was.
    return plan_json::looseDateTime(at(key));
}

std::optional<QDateTime> Reader::looseDate(std::string_view key) const
{
    return plan_json::looseDate(at(key));
}

std::optional<QDateTime> Reader::textDateTime(std::string_view key)
{
    bool ok = true;
    std::optional<QDateTime> value = plan_json::textDateTime(at(key), ok);
    check(key, ok, "a date text or null");
    return value;
}

QDateTime Reader::requiredDateTime(std::string_view key)
{
    bool ok = true;
    QDateTime value = plan_json::requiredDateTime(at(key), ok);
    check(key, ok, "a date text");
    return value;
}

} // namespace plan_json
