#pragma once
// One download of an address into a file, with progress. It asks without
// the shared headers of the school API. The bytes go to a temporary file
// beside the target that replaces the target only once the whole answer
// (status 200-299) has arrived, so a failed or aborted download leaves no
// partial file and an earlier copy untouched.

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include <QNetworkReply>
class QSaveFile;

class FileDownload : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    FileDownload(QString url, QString targetPath, QObject* parent = nullptr);
    ~FileDownload() override;

    const QString& url() const { return m_url; }
    const QString& targetPath() const { return m_targetPath; }

    // Creates the target's folder and sends the request. false (and
    // finished is emitted) when the target cannot be written.
    bool start();
    // Stops a running download; finished reports a failure.
    void abort();

    bool isRunning() const { return m_reply != nullptr || m_committing; }
    qint64 bytesReceived() const { return m_received; }
    qint64 bytesTotal() const { return m_total; }  // -1 while unknown

signals:
    // total is -1 while the server has not announced a length; the last
    // report of a successful download always has received == total.
    void progress(qint64 received, qint64 total);
    // Once per download.
    void finished(bool ok, const QString& error);

private:
    void onReadyRead();
    void onFinished();
    // Writes what reply holds to the file (nothing for an error page);
    // false when the file took less than all of it.
    bool writeAvailable(QNetworkReply* reply);
    // error names what failed (a transfer error's kind, never Qt's text,
    // which quotes the address); status is the answer's, 0 when none.
    void fail(const QString& error, int status = 0);

    QString m_url;
    QString m_targetPath;
    std::unique_ptr<QSaveFile> m_file;
    QPointer<QNetworkReply> m_reply;
    qint64 m_received = 0;
    qint64 m_total = -1;
    bool m_done = false;
    // The whole file is being flushed to disk, off the window's thread.
    bool m_committing = false;
};
