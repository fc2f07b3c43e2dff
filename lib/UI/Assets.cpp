#include "UI/Assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace assets {

namespace {

QString& rootFolder()
{
    static QString folder;
    return folder;
}

QHash<QString, QPixmap>& pixmapCache()
{
    static QHash<QString, QPixmap> cache;
    return cache;
}

// Tinted icons by name, colour and pixel size: bars and buttons ask for the
// same few on every refresh and paint, and each miss parses an SVG file.
QHash<QString, QPixmap>& iconCache()
{
    static QHash<QString, QPixmap> cache;
    return cache;
}

} // namespace

void setRoot(const QString& folder)
{
    rootFolder() = folder;
    pixmapCache().clear();
    iconCache().clear();
}

QString root()
{
    if (rootFolder().isEmpty())
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/corvel_assets"));
    return rootFolder();
}

QString path(const QString& assetName)
{
    QString name = assetName;
    if (name.startsWith(QLatin1String("assets/")))
        name = name.mid(7);
    return QDir(root()).filePath(name);
}

QByteArray read(const QString& assetName)
{
    QFile file(path(assetName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString registerFont(const QString& assetName)
{
    static QHash<QString, QString> families;
    if (const auto it = families.constFind(assetName); it != families.constEnd())
        return *it;
    const QByteArray bytes = read(assetName);
    if (bytes.isEmpty())
        return {};
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty())
        return {};
    families.insert(assetName, names.first());
    return names.first();
}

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
