// The smallest comparable program: a Qt Widgets window of the host's size
// with a network manager. Once its first frame is painted it prints
//
//   first-frame-ms N cpu-ms C
//
// to standard error, N counted from process start, C its processor time (every
// thread), and stays open until it is stopped. With --tls it first readies
// the TLS backend, as any HTTPS client does before its first request. With
// --https it also makes one GET request to the school server named by
// VELMORA_SETTINGS (its "apiBaseUrl", trusting its "caCertificates"), as the
// application does from the start. With --ticker a strip at its top scrolls
// one line of text as the home page's news ticker does (80 pixels a second,
// 40 frames a second, drawn from a picture of the line made once): the least
// an idle page showing a ticker costs.

#include "Services/Diagnostics/ProcessClock.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QTimer>
#include <QTimerEvent>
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
            std::fprintf(stderr, "first-frame-ms %lld cpu-ms %lld\n", diagnostics::msSinceProcessStart(),
                         diagnostics::processCpuMs());
            std::fflush(stderr);
        });
    }

private:
    bool m_reported = false;
};

class TickerStrip final : public QWidget {
public:
    static constexpr int kHeight = 36;
    static constexpr int kFrameMs = 25;
    static constexpr int kPixelsPerSecond = 80;

    explicit TickerStrip(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        const QString text = QStringLiteral("bare window ticker line, the same length as a few headlines  ").repeated(3);
        const QFontMetrics metrics(font());
        m_line = QPixmap(metrics.horizontalAdvance(text) + 1, kHeight);
        m_line.fill(QColor(0x3f, 0x51, 0xb5));
        QPainter painter(&m_line);
        painter.setPen(Qt::white);
        painter.drawText(m_line.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter.end();
        m_clock.start();
        m_frames.start(kFrameMs, Qt::PreciseTimer, this);
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() != m_frames.timerId()) {
            QWidget::timerEvent(event);
            return;
        }
        const int offset = int(m_clock.elapsed() * kPixelsPerSecond / 1000 % m_line.width());
        if (offset == m_offset)
            return;
        m_offset = offset;
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x3f, 0x51, 0xb5));
        for (int x = -m_offset; x < width(); x += m_line.width())
            painter.drawPixmap(x, 0, m_line);
    }

private:
    QPixmap m_line;
    QBasicTimer m_frames;
    QElapsedTimer m_clock;
    int m_offset = -1;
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
    if (QCoreApplication::arguments().contains(QStringLiteral("--ticker")))
        (new TickerStrip(&window))->setGeometry(0, 120, 1280, TickerStrip::kHeight);
    window.show();
    return QApplication::exec();
}
