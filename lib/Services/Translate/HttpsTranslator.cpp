/*
 * Sends a text to the configured service as one JSON POST and turns whatever comes back into a
 * Translation. translate checks the address and the target before it builds a request, and a
 * refusal is reported through a timer so that done does not run inside the call. An answer goes
 * through readAnswer, while a transfer without one yields the network's error text. Either way a
 * failure is logged without the text, and then done gets the result.
 */
#include "Services/Translate/HttpsTranslator.h"

#include "Services/AppServices.h"
#include "Services/Network/Json.h"
#include "Services/Network/Network.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QTimer>
#include <QUrl>

namespace https_translator {

// done runs later, as the interface promises, with a failure for reason.
void failLater(QObject* context, Translator::Done done, const QString& reason)
{
    // The zero timer fires from the event loop, after the caller has returned. With context as its
    // receiver, it is dropped if context is destroyed first.
    QTimer::singleShot(0, context, [done = std::move(done), reason] { done(Translation{std::nullopt, reason}); });
}

} // namespace https_translator

HttpsTranslator::HttpsTranslator(QString address, int timeoutMs) : m_address(std::move(address)), m_timeoutMs(timeoutMs)
{
}

bool HttpsTranslator::acceptsAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

void HttpsTranslator::translate(const QString& text, const QString& target, QObject* context, Done done)
{
    if (!acceptsAddress(m_address)) {
        // The text goes nowhere but over TLS.
        https_translator::failLater(context, std::move(done), QStringLiteral("the service address is not https"));
        return;
    }
    if (target != QLatin1String("ar") && target != QLatin1String("en")) {
        https_translator::failLater(context, std::move(done), QStringLiteral("unknown target language"));
        return;
    }

    QNetworkRequest request{QUrl(m_address, QUrl::StrictMode)};
    // The timeout limits how long the transfer may stand still, not how long it takes in all.
    request.setTransferTimeout(m_timeoutMs);
    // A redirect could lead the text elsewhere, or turn the POST into a GET.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    const Json body = {
        {"q", json::toStd(text)},
        {"source", "auto"},
        {"target", json::toStd(target)},
        {"format", "text"},
    };
    qDebug().noquote() << net::logLine(QStringLiteral("POST"), m_address);
    QNetworkReply* reply = services().network().post(request, json::dump(body));
    // The handler takes a copy of the address and does not capture this: translation::service()
    // may replace the client while its request is still under way.
    const QString address = m_address;
    net::handle(reply, context, [address, done = std::move(done)](const net::Reply& answer) {
        Translation result = answer.answered() ? readAnswer(answer.status, answer.body)
                                               : Translation{std::nullopt, answer.errorString};
        if (!result.ok()) {
            // An answer with another status is logged with a fixed phrase, since the status is
            // passed separately; otherwise the failure text itself says what went wrong.
            const bool unread = answer.answered() && answer.status != 200;
            net::logFailure(QStringLiteral("POST"), address, answer.status,
                            unread ? QStringLiteral("not a translation") : result.failure);
        }
        done(result);
    });
}

Translation HttpsTranslator::readAnswer(int status, const QByteArray& body)
{
    // Since redirects are not followed, a 302 counts as a failure here like an error status.
    if (status != 200)
        return {std::nullopt, QStringLiteral("status ") + QString::number(status)};
    const std::optional<Json> value = json::parse(QByteArrayView(body));
    if (!value || !value->is_object())
        return {std::nullopt, QStringLiteral("the answer is not a JSON object")};
    const Json* translated = json::member(*value, "translatedText");
    if (!translated || !translated->is_string())
        return {std::nullopt, QStringLiteral("the answer holds no translation")};
    const QString text = json::fromStd(translated->get<std::string>());
    // An empty translation would only clear the field it is meant to fill.
    if (text.trimmed().isEmpty())
        return {std::nullopt, QStringLiteral("the translation is empty")};
    // The text goes back untrimmed; trimming served only the test for emptiness, so line breaks at
    // its ends survive.
    return {text, QString()};
}
