#include "UI/Assets.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace assets {

// The pictures and icons; the assets' root, bytes and fonts are in
// UI/AssetFiles.cpp (appcore).

namespace {

struct AssetCaches {
    QString root;  // the root they were filled under
    QHash<QString, QPixmap> pixmaps;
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
        cached.icons.clear();
    }
    return cached;
}

QHash<QString, QPixmap>& pixmapCache()
{
    return assetCaches().pixmaps;
}

QHash<QString, QPixmap>& iconCache()
{
    return assetCaches().icons;
}

} // namespace

QPixmap pixmap(const QString& assetName)
{
    auto& cache = pixmapCache();
    const auto it = cache.constFind(assetName);
    if (it != cache.constEnd())
        return *it;
    QPixmap loaded(path(assetName));
    cache.insert(assetName, loaded);
    return loaded;
}

QPixmap iconPixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio)
{
    if (name.isEmpty() || size <= 0)
        return {};
    const int pixels = qRound(size * devicePixelRatio);
    const QString key = name + QLatin1Char('|') + QString::number(color.rgba(), 16) + QLatin1Char('|')
        + QString::number(pixels) + QLatin1Char('|') + QString::number(devicePixelRatio);
    auto& cache = iconCache();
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

} // namespace assets
