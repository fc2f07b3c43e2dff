#pragma once
// Reads the QR code of a picked image file, as the QR sign-in needs it,
// through the QR plug-in (Services/Qr/QrPlugin.h): the image's pixels in 32
// bits, their luminance, a hybrid (local-block) binarizer and a QR decoder.
// The decoded text is never logged.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace qrimage {

// The text of the first QR code found in image; none when there is none or
// no reader is installed (qrplugin::available() tells the two apart).
// Byte-mode contents are read as UTF-8.
std::optional<QString> decodeQrText(const QImage& image);

} // namespace qrimage
