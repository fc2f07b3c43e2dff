#pragma once
// What the QR plug-in (qrreader.so beside the application library) provides:
// reading a QR code from a picture. The plug-in alone links the barcode
// library, so it is loaded only when a code is first read (the receipt
// check's camera or picture, the QR sign-in's picture).

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtPlugin>

namespace qr {

// How hard to look. Only QR symbols are looked for, with the hybrid
// (local-block) binarizer.
struct Options {
    // Looks at more rows and scales: slower, finds more.
    bool tryHarder = true;
    // Also looks at the picture turned by 90 degrees.
    bool tryRotate = true;
};

// The first QR code found on a picture, or the reader's reason for none.
struct Result {
    bool found = false;
    // The code's raw bytes, and the reader's own text of them (its guess of
    // the character set, for contents that are not UTF-8).
    QByteArray bytes;
    QString text;
    QString error;
};

class Reader {
public:
    virtual ~Reader() = default;
    // Reads image in any format; a null image finds nothing.
    virtual Result readQr(const QImage& image, const Options& options) const = 0;
};

} // namespace qr

#define VELMORA_QR_READER_IID "org.velmora.QrReader/1.0"
Q_DECLARE_INTERFACE(qr::Reader, VELMORA_QR_READER_IID)
