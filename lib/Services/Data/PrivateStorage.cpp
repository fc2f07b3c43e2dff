/*
 * Creates and restricts the application's folders and files so that only their owner can use them,
 * and manages a folder of temporary printouts in the cache. The ensure functions create what is
 * missing; the restrict functions only change what exists. Symbolic links are passed over when
 * restricting, because a mode change would land on the link's target, possibly outside these
 * folders.
 */
#include "Services/Data/PrivateStorage.h"

#include "Services/Data/Preferences.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace privatestorage {

namespace {

constexpr QFileDevice::Permissions kFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString applicationFolder(QStandardPaths::StandardLocation location)
{
    return QDir(QStandardPaths::writableLocation(location)).filePath(QStringLiteral("velmora"));
}

} // namespace

bool ensureDirectory(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Missing parents are made one by one, each owner-only from the start.
    QStringList missing;
    // Walks up to the nearest existing ancestor. With only "/a" present, "/a/b/c" gives the list
    // "/a/b", "/a/b/c"; prepending puts parents first, as mkdir needs them.
    for (QFileInfo at(absolute); !at.exists(); at = QFileInfo(at.absolutePath())) {
        missing.prepend(at.absoluteFilePath());
        if (at.isRoot() || at.absolutePath() == at.absoluteFilePath())
            break;
    }
    for (const QString& folder : std::as_const(missing)) {
        // mkdir also fails when another process has just made the folder, so an existing directory
        // counts as success.
        if (!QDir().mkdir(folder, kFolder) && !QFileInfo(folder).isDir())
            return false;
        QFile::setPermissions(folder, kFolder);
    }
    // The requested folder is restricted even if it was there before, while parents that already
    // existed keep their mode.
    return QFileInfo(absolute).isDir() && QFile::setPermissions(absolute, kFolder);
}

bool ensureFile(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        // The mode is given at creation, so the file is never wider for a moment.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kFile) && !file.exists())
            return false;
        file.close();
    }
    return QFile::setPermissions(path, kFile);
}

bool restrictFile(const QString& path)
{
    const QFileInfo info(path);
    // A missing file or a link counts as success, since there is nothing to restrict.
    if (!info.exists() || info.isSymLink())
        return true;
    return QFile::setPermissions(path, kFile);
}

void restrictTree(const QString& path)
{
    const QFileInfo root(path);
    if (!root.isDir() || root.isSymLink())
        return;
    QFile::setPermissions(path, kFolder);
    // Hidden and system entries must be asked for, or they would keep their old mode. Without the
    // FollowSymlinks flag the walk does not descend into linked folders.
    QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        if (entry.isSymLink())
            continue;
        QFile::setPermissions(entry.filePath(), entry.isDir() ? kFolder : kFile);
    }
}

QString dataDirectory()
{
    return applicationFolder(QStandardPaths::GenericDataLocation);
}

QString cacheDirectory()
{
    return applicationFolder(QStandardPaths::GenericCacheLocation);
}

QString configDirectory()
{
    return applicationFolder(QStandardPaths::GenericConfigLocation);
}

QString printoutDirectory()
{
    const QString path = QDir(cacheDirectory()).filePath(QStringLiteral("printouts"));
    // An empty result means the folder could not be made or restricted, so callers must test it
    // before building a file path.
    return ensureDirectory(path) ? path : QString();
}

void clearPrintouts()
{
    const QString path = QDir(cacheDirectory()).filePath(QStringLiteral("printouts"));
    const QFileInfo folder(path);
    if (!folder.isDir() || folder.isSymLink())
        return;
    QDir(path).removeRecursively();
}

void secureApplicationFolders()
{
    // Old printouts go first, so the walk over the cache does not spend time on them.
    clearPrintouts();
    restrictTree(dataDirectory());
    restrictTree(cacheDirectory());
    // The configuration folder is not walked: only the folder itself and the preferences file are
    // restricted, and other files in it keep their modes.
    if (QFileInfo(configDirectory()).isDir()) {
        QFile::setPermissions(configDirectory(), kFolder);
        restrictFile(Preferences::defaultPath());
    }
}

} // namespace privatestorage
