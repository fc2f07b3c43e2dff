/*
 * Turns camera frames into one scanned text. makeSource picks the frame source, a substitute set
 * through setSourceFactory before the machine's camera, and the screen owns the source it is
 * given. Each frame goes through onFrame, which paints it, shrinks it if large and passes it to
 * decode, until a non-empty text sets m_scanned. From then on frames are dropped and the source
 * stays stopped. A long press on the picture switches cameras through the event filter and the
 * hold timer.
 */
#include "Admin/Pay/QRScannerScreen.h"

#include "Services/Qr/QrPlugin.h"
#include "Services/Video/MediaPlugin.h"
#include "UI/AppScope.h"
#include "UI/Design/PageFrame.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>

namespace qr_scanner_screen {

// Frames larger than this are scaled down before reading: a receipt's code
// stays readable and a full-resolution frame would stall the interface.
constexpr int kMaxDecodeSide = 1280;

// Holds the one factory that setSourceFactory writes and makeSource reads, so it is returned by
// reference. It starts empty, which means the real camera is used.
qrscan::SourceFactory& factoryOverride()
{
    static qrscan::SourceFactory factory;
    return factory;
}

// The cameras of this machine through the media plug-in: the chosen
// camera's pictures leave as images.
class CameraFrameSource final : public QrFrameSource {
public:
    // Takes ownership of the camera and relays its pictures as frameReady. The listener captures
    // this, so it must not outlive the object.
    explicit CameraFrameSource(std::unique_ptr<media::Camera> camera)
        : m_camera(std::move(camera))
    {
        m_camera->setFrameListener([this](const QImage& frame) { emit frameReady(frame); });
    }
    ~CameraFrameSource() override
    {
        // The listener goes first, so a picture delivered while the camera stops cannot emit from
        // an object being destroyed.
        m_camera->setFrameListener({});
        m_camera->stop();
    }

    void start(bool back) override { m_camera->start(back); }
    void stop() override { m_camera->stop(); }

private:
    std::unique_ptr<media::Camera> m_camera;
};

// The live picture, scaled to cover the whole area and cropped at its edges.
class PreviewArea final : public QWidget {
public:
    explicit PreviewArea(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("scannerPreview"));
        // The widget promises to paint all its pixels, so Qt does not erase it between frames. The
        // black fill in paintEvent keeps that promise before the first frame arrives.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void setFrame(const QImage& frame)
    {
        m_frame = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_frame.isNull())
            return;
        // Expanding makes the picture at least as large as the widget on both sides, and the
        // negative offset crops it evenly. A 640x480 frame in a 300x600 area becomes 800x600 and
        // is drawn from x = (300 - 800) / 2 = -250.
        const QSize covered = m_frame.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - covered.width()) / 2, (height() - covered.height()) / 2), covered);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_frame);
    }

private:
    QImage m_frame;
};

} // namespace qr_scanner_screen

namespace qrscan {

// Gives either found with a text or an error with found left false. An empty image is refused
// before the plug-in is asked for, so it does not cause a load.
Decoded decode(const QImage& source)
{
    Decoded decoded;
    if (source.isNull()) {
        decoded.error = QStringLiteral("empty image");
        return decoded;
    }
    // The first picture read loads the QR plug-in.
    const qr::Reader* reader = qrplugin::reader();
    if (!reader) {
        decoded.error = QStringLiteral("no QR reader installed");
        return decoded;
    }
    const qr::Result result = reader->readQr(source, qr::Options{});
    if (!result.found) {
        decoded.error = result.error;
        return decoded;
    }
    decoded.found = true;
    // Receipt texts are plain ASCII; the raw bytes are read as UTF-8.
    decoded.text = QString::fromUtf8(result.bytes);
    return decoded;
}

std::unique_ptr<QrFrameSource> makeSource()
{
    // An empty std::function tests false, so clearing the override falls through to the camera.
    if (const SourceFactory& factory = qr_scanner_screen::factoryOverride())
        return factory();
    // The first camera screen loads the media plug-in.
    media::Backend* backend = mediaplugin::backend();
    if (!backend || !backend->hasCamera())
        return nullptr;
    return std::make_unique<qr_scanner_screen::CameraFrameSource>(backend->createCamera());
}

void setSourceFactory(SourceFactory factory)
{
    qr_scanner_screen::factoryOverride() = std::move(factory);
}

} // namespace qrscan

QRScannerScreen::QRScannerScreen(std::function<void(const QString&)> onScan, std::unique_ptr<QrFrameSource> source,
                                 QWidget* parent)
    : QWidget(parent), m_onScan(std::move(onScan)), m_source(std::move(source))
{
    setObjectName(QStringLiteral("QRScannerScreen"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(titleText(), this);
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);

    auto* preview = new qr_scanner_screen::PreviewArea(m_frame->bodyWidget());
    m_preview = preview;
    m_preview->installEventFilter(this);
    m_frame->body()->addWidget(m_preview, 1);

    m_holdTimer = new QTimer(this);
    m_holdTimer->setSingleShot(true);
    // The hold time follows the platform's own press-and-hold setting.
    m_holdTimer->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(m_holdTimer, &QTimer::timeout, this, &QRScannerScreen::toggleCamera);

    // Without a source the screen still opens, with a black preview. The signal is connected
    // before the start so that the first frame is not missed.
    if (m_source) {
        connect(m_source.get(), &QrFrameSource::frameReady, this, &QRScannerScreen::onFrame);
        m_source->start(m_backCamera);
    }
}

QRScannerScreen::~QRScannerScreen()
{
    if (m_source)
        m_source->stop();
}

void QRScannerScreen::toggleCamera()
{
    // The side flips even without a source or after a scan, but the camera is restarted only while
    // a code is still being looked for.
    m_backCamera = !m_backCamera;
    if (m_source && !m_scanned)
        m_source->start(m_backCamera);
}

// A left press starts the hold timer; releasing or leaving the preview before it fires cancels the
// switch. The event is passed on, not consumed.
bool QRScannerScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_preview) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                m_holdTimer->start();
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::Leave:
            m_holdTimer->stop();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QRScannerScreen::onFrame(const QImage& frame)
{
    if (m_scanned)
        return;
    static_cast<qr_scanner_screen::PreviewArea*>(m_preview)->setFrame(frame);
    // The preview gets the full frame and only the decoder gets the reduced one. A 1920x1080 frame
    // is read at 1280x720; smaller frames are read as they are.
    QImage readable = frame;
    if (qMax(frame.width(), frame.height()) > qr_scanner_screen::kMaxDecodeSide)
        readable = frame.scaled(qr_scanner_screen::kMaxDecodeSide, qr_scanner_screen::kMaxDecodeSide,
                                Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const qrscan::Decoded decoded = qrscan::decode(readable);
    // A frame without a code, or a code without text, waits for the next.
    if (!decoded.found || decoded.text.isEmpty())
        return;
    // Set before stopping, so a frame that still arrives during or after the stop is ignored and
    // the callback cannot run twice.
    m_scanned = true;
    m_source->stop();
    // The callback may close this screen; it runs last.
    const auto onScan = m_onScan;
    // The local copy is what gets called: if the callback destroys this screen, m_onScan goes with
    // it, but the running function stays alive.
    if (onScan)
        onScan(decoded.text);
}
