#pragma once
// A multipart/form-data upload with the shared headers and upload progress:
// text parts and files in the order they are added, files streamed from disk
// when the form is sent (never read into memory). Redirects are not
// followed: a redirect is an answer, read by the request's rule. Every upload
// of the administration goes through it.
//
//   MultipartForm form;
//   form.addSeasonCode().addText("ads_title", title).addNumberedFiles(paths);
//   form.post(net::apiAddress("API/Admin_kw/Ads/Ads_Add"), this, net::AnswerRule::Multipart,
//             [this](const net::AdminAnswer& answer) { ... },
//             [this](qint64 sent, qint64 total) { label->setText(MultipartForm::progressText(sent, total)); });

#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/Network/WriteTransport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class QNetworkReply;
class QObject;

class MultipartForm {
public:
    // An upload with no byte moving either way for this long is abandoned
    // (failed while its body is going out, unknown once it is all sent).
    static constexpr std::chrono::milliseconds kDefaultStallTimeout = net::kDefaultWriteLimit;
    // The stall time of every form that sets none of its own (tests shorten it).
    static void setDefaultStallTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds defaultStallTimeout();

    MultipartForm& addText(const QString& name, const QString& value);
    // The session's season code under name; without one the form is never
    // sent and its handler hears of a failure.
    MultipartForm& addSeasonCode(const QString& name = QStringLiteral("code"));
    // A file from disk under fileName (escaped for its header) with that
    // content type.
    MultipartForm& addFile(const QString& name, const QString& path, const QString& fileName,
                           const QByteArray& contentType);
    // A file under its own name as application/octet-stream.
    MultipartForm& addFileUnderOwnName(const QString& name, const QString& path);
    // One part per file, named by its position from 1 and its extension
    // ("1.pdf", "2.JPG", "3"), with the content type of that extension.
    MultipartForm& addNumberedFiles(const QStringList& paths, const QString& name = QStringLiteral("files[]"));
    // Bytes made in memory (an extracted picture) as a file part.
    MultipartForm& addBytes(const QString& name, const QByteArray& bytes, const QString& fileName,
                            const QByteArray& contentType);

    void setStallTimeout(std::chrono::milliseconds timeout) { m_stallTimeout = timeout; }
    // False when addSeasonCode found no season code.
    bool sendable() const { return !m_missingSeasonCode; }

    // Posts the form to url. When it cannot be sent (no season code, a file
    // that cannot be opened) nothing goes out, nullptr is returned and the
    // handler hears of a failure once control is back in the event loop.
    // An upload that stalls ends with TimeoutError. It is sent once, and goes
    // on when context is gone; only the handler and progress no longer run.
    QObject* send(const QString& url, QObject* context, net::ReplyHandler handler,
                        net::ProgressHandler progress = {}) const;
    // send, its answer read by rule (the multipart client's rule unless the
    // request is answered like a plain post) and logged unless a success.
    QObject* post(const QString& url, QObject* context, net::AnswerRule rule, net::AnswerHandler handler,
                  net::ProgressHandler progress = {}) const;

    // The extension of a file name with its dot (".pdf", ".JPG"), empty when
    // the name has none (a leading or trailing dot does not make one).
    static QString extensionOf(const QString& path);
    // A file part's name by its position from 1: "1.pdf", "2.JPG", "3".
    static QString numberedFileName(int position, const QString& path);
    // The content type of a file name's extension, application/octet-stream
    // for any other.
    static QByteArray contentTypeFor(const QString& fileName);
    // A file name as it may stand in a quoted header parameter: quotes and
    // line breaks percent-encoded, UTF-8.
    static QByteArray escapedFileName(const QString& fileName);
    // Upload progress as the whole percentage of bytes sent: "42% / 100%".
    static int progressPercent(qint64 sent, qint64 total);
    static QString progressText(qint64 sent, qint64 total);

private:
    struct Part {
        QString name;
        QString text;           // a text part's value
        QString path;           // a file part's file on disk
        QByteArray bytes;       // a file part made in memory
        QString fileName;
        QByteArray contentType;
        bool isFile = false;
    };

    QList<Part> m_parts;
    bool m_missingSeasonCode = false;
    std::optional<std::chrono::milliseconds> m_stallTimeout;
};
