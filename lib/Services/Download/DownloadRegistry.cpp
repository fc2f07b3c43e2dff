/*
 * Keeps a JSON object of addresses and file paths on disk and uses it to choose where a document
 * goes. Nothing read is held between calls: existingFile() and record() each go through load()
 * again. planDocumentDownload() asks the registry first and only then builds a new name. It
 * records nothing itself, so record() has to follow once the file is saved.
 */
#include "Services/Download/DownloadRegistry.h"

#include "Services/Data/PrivateStorage.h"
#include "Services/Download/DownloadNaming.h"
#include "Services/Network/Json.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

DownloadRegistry::DownloadRegistry(QString storePath)
    : m_storePath(std::move(storePath))
{
}

QString DownloadRegistry::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("downloads.json"));
}

QHash<QString, QString> DownloadRegistry::load() const
{
    QHash<QString, QString> entries;
    QFile file(m_storePath);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const QByteArray text = file.readAll();
    const std::optional<Json> parsed = json::parse(QByteArrayView(text));
    // A store that cannot be parsed counts as empty, so the next record() replaces it with one
    // holding the new entry alone.
    if (!parsed || !parsed->is_object()) {
        qWarning().noquote() << "Download record unreadable, starting afresh:" << m_storePath;
        return entries;
    }
    for (const auto& [url, path] : parsed->items()) {
        if (path.is_string())
            entries.insert(json::fromStd(url), json::fromStd(path.get<std::string>()));
    }
    return entries;
}

std::optional<QString> DownloadRegistry::existingFile(const QString& url) const
{
    const QString path = load().value(url);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

bool DownloadRegistry::record(const QString& url, const QString& path)
{
    QHash<QString, QString> entries = load();
    entries.insert(url, QFileInfo(path).absoluteFilePath());
    Json document = Json::object();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        // Entries whose file is gone are dropped at each rewrite. This covers the new one too, so
        // the file has to exist before record() is called.
        if (QFileInfo(it.value()).isFile())
            document[json::toStd(it.key())] = json::toStd(it.value());
    }
    // Which documents were saved where is the user's business only.
    privatestorage::ensureDirectory(QFileInfo(m_storePath).absolutePath());
    QSaveFile file(m_storePath);
    // Permissions are narrowed before the first byte is written, and only commit() replaces the
    // old store, so a failure on the way leaves it as it was.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(json::dump(document)) < 0 || !file.commit()) {
        qWarning().noquote() << "Download record not written:" << file.errorString();
        return false;
    }
    return true;
}

DownloadTarget planDocumentDownload(const QString& folder, const QString& title, const QString& url, qint64 nowMs,
                                    const DownloadRegistry& registry)
{
    if (const auto existing = registry.existingFile(url))
        return {*existing, true};
    const QString name = downloadnaming::uniqueFileName(QDir(folder), downloadnaming::documentFileName(title, url, nowMs));
    // When uniqueFileName() finds no free name, its empty answer comes out of pathInside() as an
    // empty path.
    return {downloadnaming::pathInside(folder, name), false};
}
