// The file half of the assets helper (UI/Assets.h): where the assets are,
// their bytes and their fonts. Widget-free, so that appcore (the printouts)
// reads assets too; the pictures and icons stay in UI/Assets.cpp.

#include "UI/Assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>

namespace assets {

namespace asset_files {

QString& rootFolder()
{
    static QString folder;
    return folder;
}

} // namespace asset_files

void setRoot(const QString& folder)
{
    // The picture and icon caches notice the change of root themselves.
    asset_files::rootFolder() = folder;
}

QString root()
{
    if (asset_files::rootFolder().isEmpty())
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/corvel_assets"));
    return asset_files::rootFolder();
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

} // namespace assets
