#include "login/QrImageReader.h"

#include "Services/Qr/QrPlugin.h"

#include <QStringDecoder>

namespace qrimage {

std::optional<QString> decodeQrText(const QImage& source)
{
    if (source.isNull())
        return std::nullopt;
    // The first picture read loads the QR plug-in.
    const qr::Reader* reader = qrplugin::reader();
    if (!reader)
        return std::nullopt;
    qr::Options options;
    options.tryHarder = true;
    options.tryRotate = true;
    const qr::Result result = reader->readQr(source, options);
    if (!result.found)
        return std::nullopt;

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(result.bytes);
    if (utf8.hasError())
        text = result.text;  // not UTF-8: the reader's guess
    return text;
}

} // namespace qrimage
