#include "Services/Data/ShownCount.h"

#include "UI/Theme/BidiText.h"

namespace count_text {

namespace {
// Past a trillion no count is real; the bound also keeps the digits within
// a 64-bit number.
constexpr qsizetype kMaxDigits = 12;
} // namespace

std::optional<qint64> wholeCount(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > kMaxDigits)
        return std::nullopt;
    for (const QChar letter : digits) {
        if (letter < u'0' || letter > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 count = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(count) : std::nullopt;
}

std::optional<qint64> countField(const Json& row, std::string_view key)
{
    const Json* value = json::member(row, key);
    if (value == nullptr)
        return std::nullopt;
    const std::optional<QString> text = json::scalarText(*value);
    return text ? wholeCount(*text) : std::nullopt;
}

QString shownCount(std::optional<qint64> count)
{
    return bidi::isolateLtr(QString::number(count.value_or(0)));
}

} // namespace count_text
