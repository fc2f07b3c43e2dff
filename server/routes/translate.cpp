// A stand-in for the machine-translation service the news and event forms
// ask, in the service's own form: a POST of
//   {"q": text, "source": "auto", "target": "ar" | "en", "format": "text"}
// answered with {"translatedText": ...}. Its translation is made up but
// fixed: the target in brackets, then the text word by word, the words of a
// small dictionary replaced and the others kept. A body that is not such an
// object, a blank text or another target is refused with status 400.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QRegularExpression>
#include <QStringList>

using namespace routes;

namespace translate_route {

// English word → Arabic word; read backwards for English.
const QList<QPair<QString, QString>>& dictionary()
{
    static const QList<QPair<QString, QString>> words = {
        {QStringLiteral("school"), QStringLiteral("مدرسة")},
        {QStringLiteral("news"), QStringLiteral("أخبار")},
        {QStringLiteral("event"), QStringLiteral("حدث")},
        {QStringLiteral("day"), QStringLiteral("يوم")},
        {QStringLiteral("students"), QStringLiteral("الطلاب")},
        {QStringLiteral("holiday"), QStringLiteral("عطلة")},
        {QStringLiteral("welcome"), QStringLiteral("أهلاً")},
        {QStringLiteral("new"), QStringLiteral("جديد")},
    };
    return words;
}

QString translateWord(const QString& word, bool toArabic)
{
    for (const auto& [english, arabic] : dictionary()) {
        if (toArabic && word.compare(english, Qt::CaseInsensitive) == 0)
            return arabic;
        if (!toArabic && word == arabic)
            return english;
    }
    return word;
}

QString madeUpTranslation(const QString& text, const QString& target)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words = text.simplified().split(blanks, Qt::SkipEmptyParts);
    for (QString& word : words)
        word = translateWord(word, target == QLatin1String("ar"));
    return QLatin1Char('[') + target + QStringLiteral("] ") + words.join(QLatin1Char(' '));
}

Response refusal(const char* message)
{
    return json({{"error", message}}, 400);
}

} // namespace translate_route

void registerTranslateRoutes(SchoolServer& server)
{
    using namespace translate_route;
    server.route(QStringLiteral("translate"), [](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const Json body = Json::parse(request.body.toStdString(), nullptr, false);
        if (!body.is_object())
            return refusal("the request is not a JSON object");
        const auto q = body.find("q");
        const auto target = body.find("target");
        if (q == body.end() || !q->is_string() || fromStd(q->get<std::string>()).trimmed().isEmpty())
            return refusal("nothing to translate");
        if (target == body.end() || !target->is_string())
            return refusal("no target language");
        const QString language = fromStd(target->get<std::string>());
        if (language != QLatin1String("ar") && language != QLatin1String("en"))
            return refusal("unsupported target language");
        return json({{"translatedText", toStd(madeUpTranslation(fromStd(q->get<std::string>()), language))}});
    });
}
