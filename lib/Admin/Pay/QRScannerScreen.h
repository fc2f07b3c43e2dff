#pragma once
// The camera screen of the receipt check: it shows the live picture, reads
// QR codes from its frames and hands the first text it finds to its caller
// once. Frames come from a QrFrameSource, so the camera can be swapped for
// one that feeds prepared frames.

#include <QImage>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class PageFrame;
class QTimer;

// Delivers the frames of one camera at a time.
class QrFrameSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~QrFrameSource() override = default;
    // Starts the back camera when back is true, the front one otherwise (or
    // whichever camera exists when that side has none).
    virtual void start(bool back) = 0;
    virtual void stop() = 0;

signals:
    void frameReady(const QImage& frame);
};

namespace qrscan {

// What the QR reader found on a picture: a text, or the reader's reason for
// finding none.
struct Decoded {
    bool found = false;
    QString text;
    QString error;
};

// Reads QR symbols only, with the hybrid binarizer, from the picture's
// 32-bit ARGB pixels, through the QR plug-in (found is false without it).
Decoded decode(const QImage& image);

using SourceFactory = std::function<std::unique_ptr<QrFrameSource>()>;
// The frame source of this machine's cameras, or null when it has none.
std::unique_ptr<QrFrameSource> makeSource();
// Replaces the camera with another source; an empty factory restores it.
void setSourceFactory(SourceFactory factory);

} // namespace qrscan

class QRScannerScreen : public QWidget {
    Q_OBJECT
public:
    static QString titleText() { return QStringLiteral("وجه الباركود باتجاه الكاميرا"); }

    // onScan gets the raw text of the first code read; it runs once.
    QRScannerScreen(std::function<void(const QString& text)> onScan, std::unique_ptr<QrFrameSource> source,
                    QWidget* parent = nullptr);
    ~QRScannerScreen() override;

    bool usesBackCamera() const { return m_backCamera; }
    bool hasScanned() const { return m_scanned; }
    QWidget* preview() const { return m_preview; }
    // Switches between the back and the front camera.
    void toggleCamera();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onFrame(const QImage& frame);

    std::function<void(const QString&)> m_onScan;
    std::unique_ptr<QrFrameSource> m_source;
    PageFrame* m_frame = nullptr;
    QWidget* m_preview = nullptr;
    QTimer* m_holdTimer = nullptr;
    bool m_backCamera = true;
    bool m_scanned = false;
};
