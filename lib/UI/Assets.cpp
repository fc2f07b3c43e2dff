#include "UI/Assets.h"
#include "UI/ImageDecoders.h"

#include <QCache>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace assets {

// The pictures and icons; the assets' root, bytes and fonts are in
// UI/AssetFiles.cpp (appcore).

namespace {

// Pictures up to this size are kept once decoded (logos, icons, avatars);
// larger ones belong to the widget that shows them and go with it.
constexpr qsizetype kKeptPictureBytes = 1024 * 1024;
constexpr qsizetype kPictureCacheBytes = 4 * 1024 * 1024;

struct AssetCaches {
    QString root;  // the root they were filled under
    // Decoded pictures by name, or by name and size for the sized ones.
    QCache<QString, QPixmap> pixmaps{kPictureCacheBytes};
    QHash<QString, QSize> sizes;
    // Tinted icons by name, colour and pixel size: bars and buttons ask for
    // the same few on every refresh and paint, and each miss parses an SVG file.
    QHash<QString, QPixmap> icons;
};

// The caches of the current root: a new root (setRoot) empties them.
AssetCaches& assetCaches()
{
    static AssetCaches cached;
    const QString current = root();
    if (cached.root != current) {
        cached.root = current;
        cached.pixmaps.clear();
        cached.sizes.clear();
        cached.icons.clear();
    }
    return cached;
}

// The decoder named after the file's suffix (see useOnlyDecoderOf).
QByteArray formatOf(const QString& filePath)
{
    const QString suffix = QFileInfo(filePath).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return QByteArrayLiteral("jpeg");
    if (suffix == QLatin1String("png") || suffix == QLatin1String("gif") || suffix == QLatin1String("webp")
        || suffix == QLatin1String("svg") || suffix == QLatin1String("bmp"))
        return suffix.toLatin1();
    return {};
}

// Decodes the file, scaled down to pixels with mode when pixels is valid.
QImage decode(const QString& assetName, const QSize& pixels, Qt::AspectRatioMode mode)
{
    const QString file = path(assetName);
    const QByteArray format = formatOf(file);
    QImageReader reader(file, format);
    useOnlyDecoderOf(reader, format);
    if (pixels.isValid() && !pixels.isEmpty()) {
        const QSize natural = reader.size();
        if (natural.isValid()) {
            const QSize wanted = natural.scaled(pixels, mode).boundedTo(natural).expandedTo(QSize(1, 1));
            if (wanted != natural)
                reader.setScaledSize(wanted);
        }
    }
    return toDrawingFormat(reader.read());
}

qsizetype bytesOf(const QPixmap& pixmap)
{
    return std::max<qsizetype>(1, qsizetype(pixmap.width()) * pixmap.height() * 4);
}

// The pixmap of key, decoded by make on a miss; kept when small.
template <class Make>
QPixmap kept(const QString& key, Make make)
{
    auto& cache = assetCaches().pixmaps;
    if (const QPixmap* hit = cache.object(key))
        return *hit;
    QPixmap made = make();
    const qsizetype bytes = bytesOf(made);
    if (!made.isNull() && bytes <= kKeptPictureBytes)
        cache.insert(key, new QPixmap(made), bytes);
    return made;
}

} // namespace

QPixmap pixmap(const QString& assetName)
{
    return kept(assetName, [&] { return QPixmap::fromImage(decode(assetName, {}, Qt::KeepAspectRatio)); });
}

QSize pixelSize(const QString& assetName)
{
    auto& sizes = assetCaches().sizes;
    if (const auto it = sizes.constFind(assetName); it != sizes.constEnd())
        return *it;
    const QString file = path(assetName);
    const QByteArray format = formatOf(file);
    QImageReader reader(file, format);
    useOnlyDecoderOf(reader, format);
    const QSize size = reader.size();
    sizes.insert(assetName, size);
    return size;
}

QImage image(const QString& assetName, const QSize& pixels, Qt::AspectRatioMode mode)
{
    if (!pixels.isValid() || pixels.isEmpty())
        return {};
    return decode(assetName, pixels, mode);
}

QImage coverImage(const QString& assetName, const QSize& pixels)
{
    if (!pixels.isValid() || pixels.isEmpty())
        return {};
    const QString file = path(assetName);
    const QByteArray format = formatOf(file);
    QImageReader reader(file, format);
    useOnlyDecoderOf(reader, format);
    const QSize natural = reader.size();
    if (natural.isValid() && !natural.isEmpty()) {
        // The centred part with the box's shape, then scaled down (never up)
        // to the box; the reader cuts before it scales.
        const qreal scale = std::max(pixels.width() / qreal(natural.width()), pixels.height() / qreal(natural.height()));
        const int width = std::clamp(int(std::lround(pixels.width() / scale)), 1, natural.width());
        const int height = std::clamp(int(std::lround(pixels.height() / scale)), 1, natural.height());
        reader.setClipRect(QRect((natural.width() - width) / 2, (natural.height() - height) / 2, width, height));
        if (pixels.width() < width && pixels.height() < height)
            reader.setScaledSize(pixels);
    }
    return toDrawingFormat(reader.read());
}

QPixmap coverPixmap(const QString& assetName, const QSizeF& logicalSize, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize pixels(int(std::ceil(logicalSize.width() * ratio)), int(std::ceil(logicalSize.height() * ratio)));
    QImage part = coverImage(assetName, pixels);
    if (part.isNull())
        return {};
    if (part.size() != pixels)
        part = part.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap made = QPixmap::fromImage(std::move(part));
    made.setDevicePixelRatio(ratio);
    return made;
}

QPixmap pixmap(const QString& assetName, const QSizeF& logicalSize, qreal devicePixelRatio, Qt::AspectRatioMode mode)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize pixels(int(std::ceil(logicalSize.width() * ratio)), int(std::ceil(logicalSize.height() * ratio)));
    if (pixels.isEmpty())
        return {};
    const QString key = assetName + QLatin1Char('|') + QString::number(pixels.width()) + QLatin1Char('x')
        + QString::number(pixels.height()) + QLatin1Char('|') + QString::number(int(mode)) + QLatin1Char('|')
        + QString::number(ratio);
    return kept(key, [&] {
        QPixmap made = QPixmap::fromImage(decode(assetName, pixels, mode));
        made.setDevicePixelRatio(ratio);
        return made;
    });
}

QPixmap iconPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio)
{
    if (name.isEmpty() || size <= 0)
        return {};
    const int pixels = qRound(size * devicePixelRatio);
    const QString key = name + QLatin1Char('|') + QString::number(color.rgba(), 16) + QLatin1Char('|')
        + QString::number(pixels) + QLatin1Char('|') + QString::number(devicePixelRatio);
    auto& cache = assetCaches().icons;
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QSvgRenderer renderer(path(QStringLiteral("icons/") + name + QStringLiteral(".svg")));
    if (!renderer.isValid())
        return {};
    QPixmap result(pixels, pixels);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        // Keep the shape, take the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), color);
    }
    result.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, result);
    return result;
}

QIcon icon(const QString& name, const QColor& color)
{
    QIcon result;
    for (int size : {16, 24, 32, 48, 64}) {
        const QPixmap pm = iconPixmap(name, color, size);
        if (pm.isNull())
            return {};
        result.addPixmap(pm);
    }
    return result;
}

void useOnlyDecoderOf(QImageReader& reader, const QByteArray& format)
{
    if (format.isEmpty())
        return;
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead())
        reader.setAutoDetectImageFormat(true);
}

QImage toDrawingFormat(QImage image)
{
    if (image.isNull())
        return image;
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return image.format() == format ? image : image.convertToFormat(format);
}

} // namespace assets
