#pragma once
// Plain requests to the school server: form posts and GETs with or without the
// shared headers, answered through a callback that never outlives its context
// object (a screen or provider going away aborts its requests).

#include "Controllers.h"
#include "Services/Network/FormBody.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>

#include <functional>

class QObject;

namespace net {

// apiBaseUrl + path, by plain concatenation.
QString apiAddress(const QString& path);

// Transfer time-out of every request, in milliseconds.
inline constexpr int kTimeoutMs = 20000;

struct Reply {
    int status = 0;                        // 0 when no answer arrived
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    bool ok() const { return status == 200; }
    // An answer arrived (any status), as opposed to a transport failure.
    bool answered() const { return status > 0; }
};
using ReplyHandler = std::function<void(const Reply& reply)>;

QNetworkRequest makeRequest(const QString& url, bool sharedHeaders);

// The reply is aborted when context is destroyed first; handler then never runs.
QNetworkReply* get(const QString& url, QObject* context, ReplyHandler handler, bool sharedHeaders = true);
QNetworkReply* postForm(const QString& url, const FormBody& form, QObject* context, ReplyHandler handler,
                        bool sharedHeaders = true);
// Wires an already sent reply to a handler.
void handle(QNetworkReply* reply, QObject* context, ReplyHandler handler);

// Method and path of a request for the log: never headers, bodies or queries
// (queries can carry codes and ids).
QString logLine(const QString& method, const QString& url);

} // namespace net
