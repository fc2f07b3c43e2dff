/*
 * Streams the answer to a GET request into a QSaveFile and puts it in place only when it is
 * complete. start() opens the file and sends the request, onReadyRead() writes each piece, and
 * onFinished() checks the answer and hands the file to a worker for the commit. Errors from these
 * steps meet in fail(), which discards the temporary file. m_reply, m_committing and m_done mark
 * the stages: transferring, committing, ended. Signals are emitted from this object's own thread,
 * not from the worker.
 */
#include "Services/Download/FileDownload.h"

#include "Services/AppServices.h"
#include "Services/Network/Network.h"
#include "Services/WorkPool.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

FileDownload::FileDownload(QString url, QString targetPath, QObject* parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_targetPath(std::move(targetPath))
{
}

FileDownload::~FileDownload()
{
    // Disconnected before abort(), which emits finished and would call back into an object being
    // destroyed. A file already handed to the commit is no longer in m_file, so it is not
    // cancelled.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    if (m_file)
        m_file->cancelWriting();
}

bool FileDownload::start()
{
    // An object serves one download: m_done stays set after success or failure, and another
    // start() returns false without a signal.
    if (m_reply || m_done || m_committing)
        return false;
    const QUrl address(m_url, QUrl::StrictMode);
    // "files/a.pdf" is a valid address in itself but has no scheme, so it is refused as relative.
    if (!address.isValid() || address.isRelative()) {
        fail(QStringLiteral("invalid address"));
        return false;
    }
    QDir().mkpath(QFileInfo(m_targetPath).absolutePath());
    m_file = std::make_unique<QSaveFile>(m_targetPath);
    if (!m_file->open(QIODevice::WriteOnly)) {
        fail(m_file->errorString());
        return false;
    }

    qDebug().noquote() << net::logLine(QStringLiteral("GET"), m_url);
    m_reply = services().network().get(net::makeRequest(m_url, false));
    // The bytes go to disk as they come; no need to hold a large file in memory.
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::readyRead, this, &FileDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        m_received = received;
        m_total = total > 0 ? total : -1;
        emit progress(m_received, m_total);
    });
    connect(m_reply, &QNetworkReply::finished, this, &FileDownload::onFinished);
    return true;
}

void FileDownload::abort()
{
    // Does nothing once the commit has begun, as m_reply is null by then.
    if (m_reply)
        m_reply->abort();
}

void FileDownload::onReadyRead()
{
    if (!m_reply || writeAvailable(m_reply))
        return;
    // Without the disconnect, abort() would run onFinished() before the file's own error is
    // reported.
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
    fail(m_file->errorString());
}

bool FileDownload::writeAvailable(QNetworkReply* reply)
{
    if (!m_file)
        return true;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means none is known, and bytes are still written; onFinished() commits only for 200
    // to 299.
    if (status != 0 && (status < 200 || status > 299))
        return true;  // an error page, not the file
    const QByteArray chunk = reply->readAll();
    return m_file->write(chunk) == chunk.size();
}

void FileDownload::onFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool fileAnswer = status >= 200 && status <= 299;
    if (fileAnswer && !writeAvailable(reply)) {  // anything left in the buffer
        fail(m_file->errorString(), status);
        return;
    }
    // An error page stays unread in the reply.
    const qint64 size = fileAnswer ? m_file->size() : reply->bytesAvailable();
    if (!net::isComplete(*reply, size)) {
        fail(reply->error() != QNetworkReply::NoError
                 ? net::errorKind(reply->error())
                 : QStringLiteral("incomplete answer: %1 bytes").arg(size),
             status);
        return;
    }
    if (!fileAnswer) {
        fail(QStringLiteral("status %1").arg(status), status);
        return;
    }
    // The commit flushes the file to disk, which a busy disk takes hundreds
    // of milliseconds to do: done on a worker, so the window goes on. The
    // file is finished there even when this download goes first.
    const std::shared_ptr<QSaveFile> file = std::move(m_file);
    // With m_reply already null, this flag keeps isRunning() true and makes start() refuse.
    m_committing = true;
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, file, size, status] {
        watcher->deleteLater();
        m_committing = false;
        const QString error = watcher->result();
        if (!error.isEmpty()) {
            fail(error, status);
            return;
        }
        m_done = true;
        m_received = size;
        m_total = size;
        emit progress(size, size);
        emit finished(true, QString());
    });
    // Set after the connection, so the end of the commit cannot be missed. The error text is read
    // on the worker and comes back as the result; empty means success.
    watcher->setFuture(QtConcurrent::run(workpool::pool(), [file] { return file->commit() ? QString() : file->errorString(); }));
}

void FileDownload::fail(const QString& error, int status)
{
    // The first outcome wins and later ones are ignored, so finished is not emitted twice. The
    // temporary file is discarded before receivers hear of the failure.
    if (m_done)
        return;
    m_done = true;
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    net::logFailure(QStringLiteral("GET"), m_url, status, error);
    emit finished(false, error);
}
