#include "Services/FailureWords.h"

#include "Services/AppServices.h"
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

// The reader's own sentences with their English forms. A page shows the
// form of its language; the Arabic forms are what the reader and the status
// table hand over.
struct Sentence {
    const char* arabic;
    const char* english;
};

const QList<Sentence>& sentences()
{
    static const QList<Sentence> list{
        {"انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً", "Your session has ended. Please sign in again."},
        {"رد الخادم أكبر من أن يُعرض", "The server's answer was too large to show."},
        {"تعذرت قراءة رد الخادم", "The server's answer could not be read."},
        {"تعذر الاتصال بالخادم، تحقق من الاتصال ثم أعد المحاولة",
         "Could not reach the server. Check the connection and try again."},
        {"تعذر الاتصال بالإنترنت", "Could not connect to the internet."},
        {"انتهت مهلة الاتصال بالخادم", "The server took too long to answer."},
        {"شهادة الخادم غير موثوقة", "The server's certificate is not trusted."},
        {"الرابط غير موجود", "The address was not found on the server."},
        {"لا تملك صلاحية الوصول لهذا المحتوى", "You are not allowed to see this content."},
        {"بيانات الطلب غير صحيحة", "The server did not accept the request's data."},
        {"تغيّر الحساب أو الموسم أو الفرع، أعد المحاولة",
         "The account, season or branch changed. Try again."},
        {"تعذرت قراءة الملف المختار، فلم يُرسل شيء. اختر الملف من جديد.",
         "The chosen file could not be read, so nothing was sent. Choose the file again."},
        {"لم يُحدَّد الموسم الدراسي، فلم يُرسل شيء. اختر الموسم ثم أعد المحاولة.",
         "No school season is chosen, so nothing was sent. Choose the season and try again."},
        {"لم يُحدَّد الموسم الدراسي", "No school season is chosen."},
        // A read the server refused without a message of its own: what was
        // not loaded, as the lesson plans' and templates' pages say it.
        {"فشل تحميل القوالب", "Could not load the templates."},
        {"فشل تحميل القوالب المتاحة", "Could not load the available templates."},
        {"فشل تحميل القالب", "Could not load the template."},
        {"فشل تحميل بيانات القالب", "Could not load the template's data."},
        {"فشل تحميل الإحصائية", "Could not load the statistics."},
        {"فشل تحميل بيانات الخطة", "Could not load the plan's data."},
        {"فشل تحميل الخطة المشتركة", "Could not load the shared plan."},
        {"تعذر جلب الخطط", "Could not fetch the plans."},
        {"تعذر جلب بيانات التقرير", "Could not fetch the report's data."},
        {"تعذر جلب إحصائيات الخطط", "Could not fetch the plans' statistics."},
        // An answer of theirs that came but could not be read.
        {"تعذر قراءة بيانات القالب", "The template's data could not be read."},
        {"تعذر قراءة الإحصائية", "The statistics could not be read."},
        // A write the server refused without a message of its own.
        {"فشل حفظ القالب", "Could not save the template."},
        {"فشل تحديث حالة القالب", "Could not change the template's status."},
        {"فشل الحذف", "Could not delete."},
        // A template with no section the signed-in teacher may fill.
        {"لا يوجد قسم مخصص لك ضمن هذا القالب حالياً", "No section of this template is assigned to you for now."},
    };
    return list;
}

// The server answered with a failing status: "رمز n" / "code n".
const QRegularExpression& statusSentence()
{
    static const QRegularExpression status(QStringLiteral("^(?:تعذر الاتصال بالخادم \\(رمز|فشل الطلب برمز) \\D*(\\d+)"));
    return status;
}

bool english()
{
    return session().lang == QLatin1String("en");
}

// The English form of a failing status.
const QRegularExpression& englishStatusSentence()
{
    static const QRegularExpression status(QStringLiteral("^The server could not answer \\(code (\\d+)\\)\\.$"));
    return status;
}

// text in the interface's language when it is one of the reader's
// sentences; otherwise as it is.
QString inLanguage(const QString& text)
{
    return wordsIn(text, english());
}

} // namespace

QString wordsIn(const QString& text, bool inEnglish)
{
    for (const Sentence& sentence : sentences()) {
        if (text == QString::fromUtf8(sentence.arabic) || text == QString::fromUtf8(sentence.english))
            return QString::fromUtf8(inEnglish ? sentence.english : sentence.arabic);
    }
    if (const QRegularExpressionMatch status = statusSentence().match(text); status.hasMatch())
        return inEnglish ? QStringLiteral("The server could not answer (code %1).").arg(status.captured(1))
                         : statusText(status.captured(1).toInt());
    if (const QRegularExpressionMatch status = englishStatusSentence().match(text); status.hasMatch())
        return inEnglish ? text : statusText(status.captured(1).toInt());
    return text;
}

QString wordsIn(const QString& text)
{
    return inLanguage(text);
}

QString ledWords(const QString& arabicLead, const QString& englishLead, const QString& words, bool inEnglish)
{
    return (inEnglish ? englishLead : arabicLead) + wordsIn(words, inEnglish);
}

QString ledWords(const QString& arabicLead, const QString& englishLead, const QString& words)
{
    return ledWords(arabicLead, englishLead, words, english());
}

QString errorLead(bool inEnglish)
{
    return inEnglish ? QStringLiteral("Error: ") : QStringLiteral("خطأ: ");
}

QString retryWords(bool inEnglish)
{
    return inEnglish ? QStringLiteral("Try again") : QStringLiteral("إعادة المحاولة");
}

bool saysSessionEnded(const QString& text)
{
    return wordsIn(text, false) == sessionEndedText();
}

namespace {

// A refusal's body quoted whole when it is JSON ("… ({"error":"x"})"): the
// program's words, cut off; a sentence of the server's stays.
QString withoutQuotedJson(const QString& text)
{
    static const QRegularExpression quoted(QStringLiteral("\\s*\\([\\[{].*\\)\\s*$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QString cut = text;
    cut.remove(quoted);
    return cut;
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

QString sessionEndedText()
{
    return QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً");
}

QString tooLargeText()
{
    return QStringLiteral("رد الخادم أكبر من أن يُعرض");
}

QString fileUnreadableText()
{
    return QStringLiteral("تعذرت قراءة الملف المختار، فلم يُرسل شيء. اختر الملف من جديد.");
}

QString noSeasonText()
{
    return QStringLiteral("لم يُحدَّد الموسم الدراسي، فلم يُرسل شيء. اختر الموسم ثم أعد المحاولة.");
}

QString fileUnreadableWords()
{
    return inLanguage(fileUnreadableText());
}

QString noSeasonWords()
{
    return inLanguage(noSeasonText());
}

QString userWords(std::optional<int> status, const QString& message)
{
    if (status == 401)
        return inLanguage(sessionEndedText());
    const QString said = withoutQuotedJson(message);
    if (!said.trimmed().isEmpty() && !hasConnectionWords(said))
        return inLanguage(said);
    // Any 2xx came whole with a success status: what failed is its reading.
    if (status && *status >= 200 && *status <= 299)
        return inLanguage(unreadableText());
    if (status)
        return inLanguage(statusText(*status));
    return inLanguage(noConnectionText());
}

} // namespace failure_words
