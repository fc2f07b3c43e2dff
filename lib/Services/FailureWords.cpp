#include "Services/FailureWords.h"

#include "UI/Theme/BidiText.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace failure_words {

namespace {

// Put before a text the connection or a library gave.
const QStringList& quotingPrefixes()
{
    static const QStringList prefixes{QStringLiteral("خطأ في الاتصال: "), QStringLiteral("حدث خطأ غير متوقع: "),
                                      QStringLiteral("فشل الاتصال: "), QStringLiteral("Exception: ")};
    return prefixes;
}

} // namespace

bool hasConnectionWords(const QString& text)
{
    if (std::any_of(quotingPrefixes().cbegin(), quotingPrefixes().cend(),
                    [&text](const QString& prefix) { return text.startsWith(prefix); }))
        return true;
    // "Exception", "FormatException", "RemoteHostClosedError", "HTTP/1.1 500",
    // "… server replied: …", an address, and the reader's own reasons.
    static const QRegularExpression words(QStringLiteral(
        R"((\bException\b|[a-z](Exception|Error)\b|\bHTTP/\d|server replied|://|)"
        R"(\banswer too large\b|\bnot JSON\b|\bnot an object\b|\bnot a list\b))"));
    return words.match(text).hasMatch();
}

QString unreadableText()
{
    return QStringLiteral("تعذرت قراءة رد الخادم");
}

QString statusText(int status)
{
    return QStringLiteral("تعذر الاتصال بالخادم (رمز %1)").arg(bidi::isolateLtr(QString::number(status)));
}

QString noConnectionText()
{
    return QStringLiteral("تعذر الاتصال بالخادم، تحقق من الاتصال ثم أعد المحاولة");
}

QString userWords(std::optional<int> status, const QString& message)
{
    if (!message.trimmed().isEmpty() && !hasConnectionWords(message))
        return message;
    if (status == 200)
        return unreadableText();
    if (status)
        return statusText(*status);
    return noConnectionText();
}

} // namespace failure_words
