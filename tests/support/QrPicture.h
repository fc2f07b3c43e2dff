#pragma once
// A QR code of bytes as the app prints it (libqrencode): module pixels per
// module, black on white, with the four-module quiet zone.

#include "Admin/LoginQrPayload.h"

#include <QImage>
#include <QPainter>

namespace testqr {

inline QImage picture(const QByteArray& bytes, int module)
{
    const loginqr::QrMatrix matrix = loginqr::encodeQr(bytes);
    if (matrix.isNull())
        return {};
    const int side = (matrix.width + 8) * module;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < matrix.width; ++y) {
        for (int x = 0; x < matrix.width; ++x) {
            if (matrix.dark(x, y))
                painter.fillRect((x + 4) * module, (y + 4) * module, module, module, Qt::black);
        }
    }
    return image;
}

} // namespace testqr
