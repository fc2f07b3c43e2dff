// The QR reader on the barcode library (see QrBackend.h).

#include "Services/Qr/QrBackend.h"

// text() as UTF-8 (the library's coming default).
#define ZX_USE_UTF8 1
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>

#include <QObject>

class QrReaderPlugin : public QObject, public qr::Reader {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VELMORA_QR_READER_IID FILE "qrreader.json")
    Q_INTERFACES(qr::Reader)
public:
    qr::Result readQr(const QImage& source, const qr::Options& options) const override
    {
        qr::Result read;
        if (source.isNull()) {
            read.error = QStringLiteral("empty image");
            return read;
        }
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        // Each pixel is the word (a << 24 | r << 16 | g << 8 | b); in memory
        // that word is B, G, R, A on little-endian machines and A, R, G, B
        // otherwise.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        constexpr ZXing::ImageFormat kLayout = ZXing::ImageFormat::BGRX;
#else
        constexpr ZXing::ImageFormat kLayout = ZXing::ImageFormat::XRGB;
#endif
        const ZXing::ImageView view(image.constBits(), image.width(), image.height(), kLayout,
                                    int(image.bytesPerLine()));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        hints.setBinarizer(ZXing::Binarizer::LocalAverage);
        hints.setTryHarder(options.tryHarder);
        hints.setTryRotate(options.tryRotate);
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (!result.isValid()) {
            read.error = result.error() ? QString::fromStdString(ZXing::ToString(result.error()))
                                        : QStringLiteral("no QR code found");
            return read;
        }
        read.found = true;
        const ZXing::ByteArray& bytes = result.bytes();
        read.bytes = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        read.text = QString::fromStdString(result.text());
        return read;
    }
};

#include "QrReaderPlugin.moc"
