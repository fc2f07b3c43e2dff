#pragma once
// Which image decoder a reader may use.

#include <QByteArray>

class QImageReader;

namespace assets {

// Makes reader ask only the decoder of format (when it names one): a reader
// allowed to guess asks, and so loads, every image plug-in in turn before it
// uses even a built-in decoder such as PNG's. Contents of another format
// are still read, by guessing.
void useOnlyDecoderOf(QImageReader& reader, const QByteArray& format);

} // namespace assets
