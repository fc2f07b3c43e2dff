#include "Services/Network/Network.h"

#include "Services/AppServices.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>

namespace net {

QString apiAddress(const QString& path)
{
    return appSettings().apiBaseUrl + path;
}

QNetworkRequest makeRequest(const QString& url, bool sharedHeaders)
{
    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    request.setTransferTimeout(kTimeoutMs);
    if (sharedHeaders) {
        for (const auto& [name, value] : myHeaders())
            request.setRawHeader(name, value);
    }
    return request;
}

void handle(QNetworkReply* reply, QObject* context, ReplyHandler handler)
{
    QPointer<QNetworkReply> guard(reply);
    if (context) {
        QObject::connect(context, &QObject::destroyed, reply, [guard] {
            if (guard) {
                guard->disconnect();
                guard->abort();
                guard->deleteLater();
            }
        });
    }
    QObject::connect(reply, &QNetworkReply::finished, context ? context : reply,
                     [reply, handler = std::move(handler)] {
        Reply result;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        result.status = status.isValid() ? status.toInt() : 0;
        result.body = reply->readAll();
        result.error = reply->error();
        result.errorString = reply->errorString();
        reply->deleteLater();
        if (handler)
            handler(result);
    });
}

QNetworkReply* get(const QString& url, QObject* context, ReplyHandler handler, bool sharedHeaders)
{
    qDebug().noquote() << logLine(QStringLiteral("GET"), url);
    QNetworkReply* reply = services().network().get(makeRequest(url, sharedHeaders));
    handle(reply, context, std::move(handler));
    return reply;
}

QNetworkReply* postForm(const QString& url, const FormBody& form, QObject* context, ReplyHandler handler,
                        bool sharedHeaders)
{
    qDebug().noquote() << logLine(QStringLiteral("POST"), url);
    QNetworkRequest request = makeRequest(url, sharedHeaders);
    request.setHeader(QNetworkRequest::ContentTypeHeader, FormBody::contentType());
    QNetworkReply* reply = services().network().post(request, form.encoded());
    handle(reply, context, std::move(handler));
    return reply;
}

QString logLine(const QString& method, const QString& url)
{
    const QUrl parsed(url);
    return method + QLatin1Char(' ') + parsed.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
}

} // namespace net
