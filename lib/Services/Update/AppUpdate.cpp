/*
 * Finds out whether a newer version is offered, then fetches its installer and starts it.
 * UpdateChecker reads the manifest, has parseManifest apply the rules to it and compares versions.
 * InstallerDownload is a chain of asynchronous steps: start either checks an installer already on
 * disk through askLength or goes to download, whose bytes onReadyRead writes and onFinished
 * verifies. The steps share m_path, m_reply, m_file and m_done, so one object handles one
 * installer at a time. Each path through the chain ends in finish, which hands the outcome to the
 * caller.
 */
#include "Services/Update/AppUpdate.h"

#include "Services/AppServices.h"
#include "Services/Network/Json.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/Platform/InstallerLauncher.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace update {

namespace {

// Compares two digit strings as whole numbers, whatever their length.
int compareNumbers(QString a, QString b)
{
    // Leading zeros go but one digit stays: "007" becomes "7" and "000" becomes "0".
    while (a.size() > 1 && a.startsWith(QLatin1Char('0')))
        a.remove(0, 1);
    while (b.size() > 1 && b.startsWith(QLatin1Char('0')))
        b.remove(0, 1);
    // Without leading zeros the longer number is the larger: "10" beats "9", which a plain text
    // comparison would reverse. Nothing is converted to an integer, so long components cannot
    // overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

bool isHttpsAddress(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace

bool isValidVersion(const QString& version)
{
    // Each dot needs digits on both sides, so an empty text, "1.", ".1" and "1..2" are refused.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    return pattern.match(version).hasMatch();
}

std::optional<int> compareVersions(const QString& a, const QString& b)
{
    if (!isValidVersion(a) || !isValidVersion(b))
        return std::nullopt;
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    // The shorter version is filled up with zeros: 1.2 against 1.2.1 compares 0 with 1 in the
    // third place and is older.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const QString x = i < left.size() ? left.at(i) : QStringLiteral("0");
        const QString y = i < right.size() ? right.at(i) : QStringLiteral("0");
        // The first component that differs decides: for 1.1.0 against 1.0.38 the second one does,
        // and 38 is not looked at. The sign is reduced to -1 or 1 because a text comparison may
        // return other values.
        if (const int order = compareNumbers(x, y); order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}

QString manifestUrl()
{
    return net::apiAddress(QStringLiteral("app/check_update.json"));
}

QString defaultUpdateFolder()
{
    QString title = appSettings().displayTitle;
    // A slash in the title would split it into nested folders; "A/B" becomes "A_B".
    title.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    // As path components "." and ".." would name the documents folder itself or its parent, so
    // they are replaced like an empty title.
    if (title.isEmpty() || title == QLatin1String(".") || title == QLatin1String(".."))
        title = QStringLiteral("velmora");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).filePath(title + QStringLiteral("/update"));
}

QString installerFileName(const QString& version)
{
    return QStringLiteral("app_") + version + QStringLiteral(".exe");
}

ManifestResult parseManifest(const QByteArray& body)
{
    ManifestResult result;
    const std::optional<Json> value = json::parse(QByteArrayView(body));
    if (!value || !value->is_object()) {
        result.error = QStringLiteral("the update manifest is not a JSON object");
        return result;
    }
    const auto version = value->find("version");
    const auto address = value->find("download_url");
    // Both keys must be present as texts even when the version is empty. The end checks come
    // before the iterators are dereferenced.
    if (version == value->end() || !version->is_string() || address == value->end() || !address->is_string()) {
        result.error = QStringLiteral("the update manifest lacks the texts \"version\" and \"download_url\"");
        return result;
    }
    // Filled on the side and copied into the result only after the checks, so a result that holds
    // a manifest has passed them.
    Manifest manifest;
    manifest.version = json::fromStd(version->get<std::string>());
    // An empty version offers nothing, so the address is neither checked nor kept, and downloadUrl
    // stays empty.
    if (!manifest.version.isEmpty()) {
        if (!isValidVersion(manifest.version)) {
            result.error = QStringLiteral("the update manifest's version is not digits and dots");
            return result;
        }
        manifest.downloadUrl = QUrl(json::fromStd(address->get<std::string>()), QUrl::StrictMode);
        if (!isHttpsAddress(manifest.downloadUrl)) {
            result.error = QStringLiteral("the update manifest's download address is not https");
            return result;
        }
    }
    result.manifest = manifest;
    return result;
}

void UpdateChecker::check(const QString& url, const QString& localVersion, std::function<void(CheckResult)> done)
{
    net::ReadRequest request;
    request.url = url;
    request.shape = net::Shape::Object;
    request.cached = false;
    request.sharedHeaders = false;
    net::read(this, std::move(request), [localVersion, done = std::move(done)](net::ReadAnswer& answer) {
        CheckResult result;
        if (answer.failed()) {
            result.error = answer.unreadable()
                ? QStringLiteral("the update manifest is not a JSON object")
                : QStringLiteral("فشل تحميل ملف التحديث");
        } else {
            // The parsed value is written out as bytes again so that parseManifest remains the one
            // place with the manifest's rules.
            const ManifestResult manifest = parseManifest(QByteArray::fromStdString(answer.value.dump()));
            if (!manifest.manifest) {
                result.error = manifest.error;
            } else {
                result.manifest = *manifest.manifest;
                if (!result.manifest.version.isEmpty()) {
                    // The manifest's version was already validated by parseManifest, so a missing
                    // order can only come from localVersion.
                    const std::optional<int> order = compareVersions(result.manifest.version, localVersion);
                    if (!order)
                        result.error = QStringLiteral("the installed version is not digits and dots");
                    else
                        result.updateAvailable = *order > 0;
                }
            }
        }
        if (done)
            done(result);
    });
}

InstallerDownload::InstallerDownload(QString folder, InstallerLauncher& launcher, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_launcher(launcher)
{
}

InstallerDownload::~InstallerDownload()
{
    // abort() emits finished, so the connections are cut first; otherwise the handlers would run
    // on an object being destroyed. m_done is not called from here: destroying the object during a
    // transfer ends it without an outcome.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    if (m_file)
        m_file->cancelWriting();
}

QString InstallerDownload::installerPath(const QString& version) const
{
    return QDir(m_folder).filePath(installerFileName(version));
}

void InstallerDownload::start(const QUrl& url, const QString& version, std::function<void(Outcome, QString)> done)
{
    // Stored before the first check, because finish() takes the callback from m_done even for a
    // refusal.
    m_done = std::move(done);
    m_version = version;
    // The version becomes part of a file name, and digits and dots keep path separators out of it.
    if (!isValidVersion(version) || !isHttpsAddress(url)) {
        finish(Outcome::Failed, QStringLiteral("refused: the version must be digits and dots and the address https"));
        return;
    }
    if (!QDir().mkpath(m_folder)) {
        finish(Outcome::Failed, QStringLiteral("cannot create the update folder"));
        return;
    }
    m_path = installerPath(version);
    if (!QFileInfo(m_path).isFile()) {
        download(url);
        return;
    }
    // An installer from an earlier run is started only when it is whole.
    askLength(url, [this, url](std::optional<qint64> length) {
        const qint64 size = QFileInfo(m_path).size();
        // A missing length counts as a mismatch. With 50,000 bytes announced and 40,000 on disk,
        // or with no usable answer at all, the file is removed and fetched again.
        if (length && *length == size) {
            launchInstaller(Outcome::StartedExisting);
            return;
        }
        qDebug() << "The installer on disk is incomplete; it is downloaded again";
        QFile::remove(m_path);
        download(url);
    });
}

void InstallerDownload::askLength(const QUrl& url, std::function<void(std::optional<qint64>)> done)
{
    QNetworkRequest request = net::makeRequest(url.toString(), /*sharedHeaders=*/false);
    // Without this the server might announce the length of a compressed body, which would not
    // match the size on disk.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = services().network().head(request);
    // Kept in m_reply as well, so that the destructor can abort this request too.
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        std::optional<qint64> length;
        const QVariant header = reply->header(QNetworkRequest::ContentLengthHeader);
        // Only a plain 200 counts: the length of an error page or a redirect says nothing about
        // the installer.
        if (reply->error() == QNetworkReply::NoError
            && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 && header.isValid())
            length = header.toLongLong();
        // Runs last because it may call download(), which puts a new reply into m_reply.
        done(length);
    });
}

void InstallerDownload::download(const QUrl& url)
{
    // QSaveFile writes to a temporary file; nothing appears under m_path until commit().
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        finish(Outcome::Failed, QStringLiteral("cannot write the installer: ") + m_file->errorString());
        return;
    }
    emit downloadStarted();
    m_written = 0;
    m_failedWrite = false;
    QNetworkRequest request = net::makeRequest(url.toString(), /*sharedHeaders=*/false);
    // The bytes as sent, so their count is the announced length.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = services().network().get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, &InstallerDownload::onReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &InstallerDownload::progress);
    connect(reply, &QNetworkReply::finished, this, &InstallerDownload::onFinished);
}

void InstallerDownload::onReadyRead()
{
    if (!m_reply || !m_file || m_failedWrite)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Read before the status is judged, so that the body of an error page is drained from the
    // reply and dropped.
    const QByteArray bytes = m_reply->readAll();
    if (status != 200)
        return;  // an error page is not an installer
    // After a short write no more bytes are taken, and m_written counts only blocks written in
    // full.
    if (m_file->write(bytes) != bytes.size())
        m_failedWrite = true;
    else
        m_written += bytes.size();
}

void InstallerDownload::onFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    // Collects what arrived since the last readyRead. It must run before m_reply is cleared, since
    // it reads through that pointer.
    onReadyRead();
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    m_reply = nullptr;

    // Checked first: a failed write also leaves m_written short, and the checks below would report
    // it as a failed or incomplete download.
    if (m_failedWrite) {
        m_file->cancelWriting();
        finish(Outcome::Failed, QStringLiteral("cannot write the installer: ") + m_file->errorString());
        return;
    }
    // A connection that closed mid-answer fails here, like any transfer error.
    if (!net::isComplete(*reply, m_written) || status != 200) {
        m_file->cancelWriting();
        finish(Outcome::Failed, QStringLiteral("Failed to download update"));
        return;
    }
    if (!announced.isValid()) {
        m_file->cancelWriting();
        finish(Outcome::Failed, QStringLiteral("the server announced no length: the installer cannot be checked"));
        return;
    }
    // This catches a transfer that ended without an error but with the wrong count, for example
    // 990 bytes of 1000 announced.
    if (const qint64 length = announced.toLongLong(); m_written != length) {
        m_file->cancelWriting();
        finish(Outcome::Failed,
               QStringLiteral("the installer is incomplete (%1 of %2 bytes)").arg(m_written).arg(length));
        return;
    }
    // The rename to m_path happens here, after every check, so a failed download leaves no partial
    // file under the installer's name.
    if (!m_file->commit()) {
        finish(Outcome::Failed, QStringLiteral("cannot write the installer: ") + m_file->errorString());
        return;
    }
    m_file.reset();
    // Old installers are removed only once the new one is in place; a download that fails leaves
    // them alone.
    removeOtherFiles();
    launchInstaller(Outcome::Downloaded);
}

void InstallerDownload::launchInstaller(Outcome started)
{
    if (m_launcher.launch(m_path))
        finish(started, {});
    else
        finish(Outcome::Failed, QStringLiteral("the installer could not be started"));
}

void InstallerDownload::removeOtherFiles()
{
    // Older installers go; folders stay.
    const QFileInfoList entries = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // The new installer has m_version in its name and so is kept. A file that cannot be
        // deleted is only logged and does not stop the launch.
        if (!entry.fileName().contains(m_version) && !QFile::remove(entry.absoluteFilePath()))
            qDebug().noquote() << "Error: cannot delete" << entry.fileName();
    }
}

void InstallerDownload::finish(Outcome outcome, const QString& error)
{
    if (!error.isEmpty())
        qDebug().noquote() << "Error: " + error;
    // The callback is moved out before it runs, so that it may call start() again without its new
    // m_done being wiped afterwards. The explicit reset is needed because a moved-from
    // std::function has no defined content.
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(outcome, error);
}

} // namespace update
