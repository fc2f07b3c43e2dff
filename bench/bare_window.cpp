// The smallest comparable program: a Qt Widgets window of the host's size
// with a network manager. Once its first frame is painted it prints
//
//   first-frame-ms N
//
// to standard error, N counted from process start, and stays open until it
// is stopped. With --tls it first readies the TLS backend, as any HTTPS
// client does before its first request. With --https it also makes one GET
// request to the school server named by VELMORA_SETTINGS (its "apiBaseUrl",
// trusting its "caCertificates"), as the application does from the start.

#include "Services/Diagnostics/ProcessClock.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QSslConfiguration>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class BareWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x1e, 0x1e, 0x2e));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("bare window"));
        if (m_reported)
            return;
        m_reported = true;
        // Runs once this frame has been flushed to the window.
        QTimer::singleShot(0, this, [] {
            std::fprintf(stderr, "first-frame-ms %lld\n", diagnostics::msSinceProcessStart());
            std::fflush(stderr);
        });
    }

private:
    bool m_reported = false;
};

// One GET to the local school server; the reply is read and let go.
void requestOnce(QNetworkAccessManager& network)
{
    QFile file(QString::fromLocal8Bit(qgetenv("VELMORA_SETTINGS")));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bare window: no settings file (VELMORA_SETTINGS)\n");
        return;
    }
    const QJsonObject settings = QJsonDocument::fromJson(file.readAll()).object();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> authorities = tls.caCertificates();
    for (const QJsonValue& path : settings.value(QStringLiteral("caCertificates")).toArray())
        authorities += QSslCertificate::fromPath(path.toString());
    tls.setCaCertificates(authorities);
    QNetworkRequest request(QUrl(settings.value(QStringLiteral("apiBaseUrl")).toString()));
    request.setSslConfiguration(tls);
    QNetworkReply* reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
        reply->readAll();
        if (reply->error() != QNetworkReply::NoError && reply->error() != QNetworkReply::ContentNotFoundError)
            std::fprintf(stderr, "bare window: request failed: %d\n", int(reply->error()));
        reply->deleteLater();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QNetworkAccessManager network;
    if (QCoreApplication::arguments().contains(QStringLiteral("--tls")))
        QSslConfiguration::defaultConfiguration();
    if (QCoreApplication::arguments().contains(QStringLiteral("--https")))
        requestOnce(network);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setGeometry(10, 10, 1280, 720);
    window.show();
    return QApplication::exec();
}
