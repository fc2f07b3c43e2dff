#pragma once
// The update check of the main page without its dialogs: the manifest
// "app/check_update.json", the version comparison and the installer download.
//
// Before either is used, the manifest's version must be digits and dots and
// its download address https. Versions compare component by component as
// numbers (1.1.0 is newer than 1.0.38). The installer is written under a
// temporary name, checked complete against the length the server announced,
// and only then renamed; an installer already on disk is started only when
// its length matches the announced one. Nothing goes through a shell.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class InstallerLauncher;
class QNetworkReply;
class QSaveFile;

namespace update {

// Digits separated by single dots ("1", "1.0.39"); nothing else.
bool isValidVersion(const QString& version);
// <0, 0 or >0 as a is older than, equal to or newer than b; missing
// components count as 0 (1.0 equals 1.0.0). None when either is not valid.
std::optional<int> compareVersions(const QString& a, const QString& b);

// The manifest's address: apiBaseUrl + "app/check_update.json".
QString manifestUrl();
// The folder of downloaded installers: the documents folder, then the
// display title, then "update".
QString defaultUpdateFolder();
// "app_" + version + ".exe".
QString installerFileName(const QString& version);

struct Manifest {
    QString version;   // empty: nothing is offered
    QUrl downloadUrl;
};

struct ManifestResult {
    std::optional<Manifest> manifest;
    QString error;     // why the manifest was refused
};
// Reads the manifest's body: an object whose "version" and "download_url"
// are texts; a non-empty version must be valid and the address https.
ManifestResult parseManifest(const QByteArray& body);

struct CheckResult {
    bool updateAvailable = false;
    Manifest manifest;
    QString error;     // empty when the check ran through
};

// checkForUpdate without the dialog: GETs the manifest (no shared headers,
// no cache) and compares its version with localVersion.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void check(const QString& url, const QString& localVersion, std::function<void(CheckResult)> done);
};

// downloadAndInstallUpdate without the dialog.
class InstallerDownload : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        StartedExisting,   // the installer on disk passed the check and was started
        Downloaded,        // downloaded, checked, renamed and started
        Failed,            // nothing was started
    };

    InstallerDownload(QString folder, InstallerLauncher& launcher, QObject* parent = nullptr);
    ~InstallerDownload() override;

    // The folder is created when missing. done runs once.
    void start(const QUrl& url, const QString& version, std::function<void(Outcome, QString error)> done);

    QString installerPath(const QString& version) const;

signals:
    // Only while a download runs (the progress dialog shows from the first).
    void downloadStarted();
    // total is -1 when the server announced no length.
    void progress(qint64 received, qint64 total);

private:
    void askLength(const QUrl& url, std::function<void(std::optional<qint64> length)> done);
    void download(const QUrl& url);
    void onReadyRead();
    void onFinished();
    // Starts the installer at m_path; started is the outcome when it runs.
    void launchInstaller(Outcome started);
    void finish(Outcome outcome, const QString& error);
    void removeOtherFiles();

    QString m_folder;
    InstallerLauncher& m_launcher;
    QString m_version;
    QString m_path;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_written = 0;
    bool m_failedWrite = false;
    std::function<void(Outcome, QString)> m_done;
};

} // namespace update
