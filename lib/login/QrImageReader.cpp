#include "login/QrImageReader.h"

// text() as UTF-8 (the library's coming default).
#define ZX_USE_UTF8 1
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>

#include <QStringDecoder>

namespace qrimage {

std::optional<QString> decodeQrText(const QImage& source)
{
    if (source.isNull())
        return std::nullopt;
    // ARGB32 keeps alpha highest in a 32-bit word: B, G, R, A in memory.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::BGRX,
                                int(image.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setBinarizer(ZXing::Binarizer::LocalAverage);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;

    const ZXing::ByteArray& bytes = result.bytes();
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (utf8.hasError())
        text = QString::fromStdString(result.text());  // not UTF-8: the decoder's guess
    return text;
}

} // namespace qrimage
