/*
 * Answers requests for the file behind an address from disk when the copy is fresh, and otherwise
 * through one shared download. getFile() adds each request as a waiter to the address's entry in
 * m_pending; when the FileDownload ends, finish() takes the entry out and answers its waiters.
 * pathFor() derives the location from the address alone, so lookup, download and removal agree on
 * it without an index. A waiter with a context is dropped when that object is destroyed, and a
 * download left without waiters is stopped.
 */
#include "Services/Download/FileCache.h"

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Data/PrivateStorage.h"
#include "Services/Download/DownloadNaming.h"
#include "Services/Download/FileDownload.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

// The 30 days are kept as seconds: 24 * 30 * 3600 = 2,592,000.
FileCache::FileCache(QString directory, QObject* parent)
    : QObject(parent)
    , m_directory(std::move(directory))
    , m_maxAge(std::chrono::hours(24 * 30))
{
}

FileCache::~FileCache()
{
    // Pending downloads are children; their callbacks die with them.
    m_pending.clear();
}

QString FileCache::defaultDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("files"));
}

QString FileCache::pathFor(const QString& url) const
{
    // The whole address is hashed, query included, so two addresses ending in the same name get
    // separate folders. The 40 hex digits kept are 160 bits of the SHA-256.
    const QByteArray key = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex().left(40);
    QString name = downloadnaming::safeFileName(QUrl(url).path(QUrl::FullyDecoded).section(QLatin1Char('/'), -1));
    if (name.isEmpty())
        name = QStringLiteral("file");
    return QDir(m_directory).filePath(QString::fromLatin1(key) + QLatin1Char('/') + name);
}

std::optional<QString> FileCache::freshFile(const QString& url) const
{
    const QString path = pathFor(url);
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    const qint64 ageSeconds = info.lastModified().secsTo(services().clock().now());
    // A copy aged exactly the maximum is still fresh. finish() stamps the time compared here from
    // the same clock service.
    if (ageSeconds > m_maxAge.count())
        return std::nullopt;
    return path;
}

void FileCache::getFile(const QString& url, QObject* context, Done done, Progress progress)
{
    if (const auto fresh = freshFile(url)) {
        if (done)
            done(*fresh, QString());
        return;
    }

    // One connection per context is enough however many files it asks for. The pointer is
    // forgotten on destruction, so a later object at the same memory address is watched anew.
    if (context && !m_watched.contains(context)) {
        m_watched.insert(context);
        connect(context, &QObject::destroyed, this, [this, context] {
            m_watched.remove(context);
            dropWaitersOf(context);
        });
    }
    // A destroyed context and a missing one both leave a null QPointer; guarded tells them apart.
    Waiter waiter{context, context != nullptr, std::move(done), std::move(progress)};
    auto it = m_pending.find(url);
    if (it != m_pending.end()) {
        it->waiters.append(std::move(waiter));
        return;
    }

    // Grade files and reports are personal: their folders are the owner's
    // only before the first byte is written.
    privatestorage::ensureDirectory(m_directory);
    privatestorage::ensureDirectory(QFileInfo(pathFor(url)).absolutePath());
    auto* download = new FileDownload(url, pathFor(url), this);
    // The entry and both connections must be in place before start(), which can emit finished at
    // once, for instance on an invalid address; finish() then still finds its waiters.
    m_pending.insert(url, Pending{download, {std::move(waiter)}});
    connect(download, &FileDownload::progress, this, [this, url](qint64 received, qint64 total) {
        const auto pending = m_pending.constFind(url);
        if (pending == m_pending.constEnd())
            return;
        for (const Waiter& waiter : pending->waiters) {
            if (waiter.alive() && waiter.progress)
                waiter.progress(received, total);
        }
    });
    connect(download, &FileDownload::finished, this, [this, url](bool ok, const QString& error) {
        finish(url, ok, error);
    });
    download->start();
}

void FileCache::finish(const QString& url, bool ok, const QString& error)
{
    // Taken out before the callbacks run, so one that asks for the same address again does not
    // join the ended download. That download is still emitting its signal here, hence
    // deleteLater().
    const Pending pending = m_pending.take(url);
    if (pending.download)
        pending.download->deleteLater();
    QString path;
    if (ok) {
        path = pathFor(url);
        // A fresh copy counts from now, whatever time the file system keeps.
        QFile file(path);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(services().clock().now(), QFileDevice::FileModificationTime);
        privatestorage::restrictFile(path);
    } else if (QFileInfo(pathFor(url)).isFile()) {
        path = pathFor(url);  // the stale copy beats nothing
    }
    for (const Waiter& waiter : pending.waiters) {
        if (waiter.alive() && waiter.done)
            waiter.done(path, path.isEmpty() ? error : QString());
    }
}

void FileCache::dropWaitersOf(QObject* context)
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        it->waiters.removeIf([context](const Waiter& waiter) {
            // Qt clears QPointers before it emits destroyed, so the dying context shows up here as
            // null rather than as an equal pointer.
            return waiter.guarded && (!waiter.context || waiter.context == context);
        });
        if (it->waiters.isEmpty()) {
            FileDownload* download = it->download;
            it = m_pending.erase(it);
            download->disconnect(this);
            download->deleteLater();  // aborts and removes its temporary file
        } else {
            ++it;
        }
    }
}

void FileCache::remove(const QString& url)
{
    // The name holds no separator, so the parent removed is this address's hash folder and not the
    // whole cache.
    QDir(QFileInfo(pathFor(url)).absolutePath()).removeRecursively();
}

void FileCache::clear()
{
    // Downloads still running would write into the emptied folder: they stop
    // first, and whoever waits for one hears that nothing came.
    const QHash<QString, Pending> pending = std::exchange(m_pending, {});
    for (const Pending& entry : pending) {
        // abort() can emit finished, which must not reach finish() here: the waiters are answered
        // below, once the folder is emptied.
        entry.download->disconnect(this);
        entry.download->abort();
        entry.download->deleteLater();
    }
    QDir(m_directory).removeRecursively();
    for (const Pending& entry : pending) {
        for (const Waiter& waiter : entry.waiters) {
            if (waiter.alive() && waiter.done)
                waiter.done(QString(), QStringLiteral("the file cache was emptied"));
        }
    }
}

namespace {

std::shared_ptr<FileCache>& installedCache()
{
    static std::shared_ptr<FileCache> cache;
    return cache;
}

} // namespace

FileCache& fileCache()
{
    auto& cache = installedCache();
    if (!cache)
        cache = std::make_shared<FileCache>();
    return *cache;
}

// A reference obtained from fileCache() lasts only while its cache stays installed or has another
// owner.
void setFileCache(std::shared_ptr<FileCache> cache)
{
    installedCache() = std::move(cache);
}
