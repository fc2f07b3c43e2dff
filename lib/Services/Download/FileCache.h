#pragma once
// The local file cache of the viewers and players, keyed by address: a
// document, photo or video fetched once is read from disk afterwards until
// it is older than the maximum age. Each address has a folder of its own
// named after a hash of the address, holding the file under its own (safe)
// name, so a file opened from the cache shows a meaningful name. Downloads go
// through FileDownload: no shared headers, never a partial file. The folders
// are the owner's only (0700) and the files 0600: they hold grade files,
// reports and attachments, which log-out empties with clear().

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class FileDownload;

class FileCache : public QObject {
    Q_OBJECT
public:
    // path is the cached file, empty with error set when it could not be had.
    using Done = std::function<void(const QString& path, const QString& error)>;
    using Progress = std::function<void(qint64 received, qint64 total)>;

    explicit FileCache(QString directory = defaultDirectory(), QObject* parent = nullptr);
    ~FileCache() override;

    // "files" in the user's cache folder for the application.
    static QString defaultDirectory();
    const QString& directory() const { return m_directory; }

    // Copies older than this are fetched again (30 days by default).
    void setMaxAge(std::chrono::seconds age) { m_maxAge = age; }

    // Where the file of url lives (whether or not it is there).
    QString pathFor(const QString& url) const;
    // The cached file of url when it is there and not older than the maximum age.
    std::optional<QString> freshFile(const QString& url) const;

    // The file of url: done runs at once (before returning) with a fresh
    // cached copy, or after downloading it. A stale copy is downloaded again;
    // when that fails the stale copy is still given. done and progress never
    // run after context is destroyed; a download whose requesters are all
    // gone is stopped. Several requests for one address share one download.
    void getFile(const QString& url, QObject* context, Done done, Progress progress = {});

    // Whether a download of url is running.
    bool isDownloading(const QString& url) const { return m_pending.contains(url); }

    void remove(const QString& url);
    // Removes every cached file and stops the running downloads (their
    // requesters are told nothing came).
    void clear();

private:
    struct Waiter {
        QPointer<QObject> context;
        bool guarded = false;  // false: asked without a context, always answered
        Done done;
        Progress progress;
        bool alive() const { return !guarded || context; }
    };
    struct Pending {
        FileDownload* download = nullptr;
        QList<Waiter> waiters;
    };
    void finish(const QString& url, bool ok, const QString& error);
    void dropWaitersOf(QObject* context);

    QString m_directory;
    std::chrono::seconds m_maxAge;
    QHash<QString, Pending> m_pending;
    QSet<QObject*> m_watched;
};

// The cache of the run; one in the user's cache folder unless another was installed.
FileCache& fileCache();
// Installs cache (null: back to the default one, made on next use).
void setFileCache(std::shared_ptr<FileCache> cache);
