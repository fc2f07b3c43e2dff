#pragma once
// Which document address was saved to which file, so that "already
// downloaded" is said only for the same document: a file that merely has
// the same name (another document with the same title, or the user's own
// file) is never taken for it and never overwritten.

#include <QHash>
#include <QString>

#include <optional>

class DownloadRegistry {
public:
    // The record lives in a JSON file at storePath.
    explicit DownloadRegistry(QString storePath = defaultPath());

    // The file the address was saved to, when it is still there.
    std::optional<QString> existingFile(const QString& url) const;
    // Remembers that url was saved to path; false when the record could
    // not be written.
    bool record(const QString& url, const QString& path);

    // downloads.json in the application's data folder.
    static QString defaultPath();

private:
    QHash<QString, QString> load() const;

    QString m_storePath;
};

// Where a document is downloaded to.
struct DownloadTarget {
    QString path;
    bool alreadyThere = false;  // this same address was saved there before
};

// The download folder's target for a document: the file saved earlier for
// this address, else a free name from the title (downloadnaming) inside
// folder. Empty path when no safe name is left.
DownloadTarget planDocumentDownload(const QString& folder, const QString& title, const QString& url, qint64 nowMs,
                                    const DownloadRegistry& registry);
