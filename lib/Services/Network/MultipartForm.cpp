/*
 * Collects the parts of an upload, then writes them as one multipart body and hands it to the
 * write transport. The add methods only append to a list, so the order of calls is the order on
 * the wire, and files from disk are first reached for in send. A form that cannot go out still
 * answers through its handler, later and from the event loop. post wraps send: it reads the answer
 * by the given rule, logs it, announces a change that was or may have been stored, and then calls
 * the caller's handler.
 */
#include "Services/Network/MultipartForm.h"

#include "Services/AppServices.h"
#include "Services/FailureWords.h"
#include "Services/Network/StoredWrites.h"
#include "Services/Network/WriteTransport.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <memory>

namespace multipart_form {

std::chrono::milliseconds g_stallTimeout{0};  // 0: net::writeLimit()

// A form that is not sent still answers its handler, as a request would:
// later, from the event loop, and not once context is gone.
void answerUnsent(const QString& url, QObject* context, const net::ReplyHandler& handler, const QString& reason)
{
    // Logged before the handler is looked at, so a form sent without one still leaves a trace.
    qWarning().noquote() << net::logLine(QStringLiteral("POST"), url) << "not sent:" << reason;
    if (!handler)
        return;
    net::Reply reply;
    reply.error = QNetworkReply::UnknownNetworkError;
    reply.errorString = reason;
    QObject* target = context ? context : QCoreApplication::instance();
    // Handler and reply are captured by value, since the caller's stack is gone when the queued
    // call runs. The context is the call's receiver, so destroying it drops the call; without one
    // the application object stands in.
    QMetaObject::invokeMethod(target, [handler, reply] { handler(reply); }, Qt::QueuedConnection);
}

} // namespace multipart_form

void MultipartForm::setDefaultStallTimeout(std::chrono::milliseconds timeout)
{
    // The built-in default is stored as 0, so that defaultStallTimeout asks net::writeLimit() on
    // each call instead of keeping a fixed number. A zero or negative timeout has the same effect.
    multipart_form::g_stallTimeout = timeout == kDefaultStallTimeout ? std::chrono::milliseconds(0) : timeout;
}

std::chrono::milliseconds MultipartForm::defaultStallTimeout()
{
    return multipart_form::g_stallTimeout.count() > 0 ? multipart_form::g_stallTimeout : net::writeLimit();
}

MultipartForm& MultipartForm::addText(const QString& name, const QString& value)
{
    Part part;
    part.name = name;
    part.text = value;
    m_parts.append(part);
    return *this;
}

MultipartForm& MultipartForm::addSeasonCode(const QString& name)
{
    if (const std::optional<QString>& code = session().seasonCode)
        return addText(name, *code);
    // The chain of add calls goes on, and the refusal comes in send. Nothing clears this flag, so
    // the form stays unsendable whatever is added later.
    m_missingSeasonCode = true;
    return *this;
}

MultipartForm& MultipartForm::addFile(const QString& name, const QString& path, const QString& fileName,
                                      const QByteArray& contentType)
{
    // Only the path is kept here; a file that cannot be read shows up in send, not at this call.
    Part part;
    part.name = name;
    part.path = path;
    part.fileName = fileName;
    part.contentType = contentType;
    part.isFile = true;
    m_parts.append(part);
    return *this;
}

MultipartForm& MultipartForm::addFileUnderOwnName(const QString& name, const QString& path)
{
    return addFile(name, path, QFileInfo(path).fileName(), QByteArrayLiteral("application/octet-stream"));
}

MultipartForm& MultipartForm::addNumberedFiles(const QStringList& paths, const QString& name)
{
    for (int i = 0; i < paths.size(); ++i) {
        // The content type is taken from the numbered name, which keeps the extension: "a.pdf" and
        // "b" become "1.pdf" as application/pdf and "2" as application/octet-stream.
        const QString fileName = numberedFileName(i + 1, paths.at(i));
        addFile(name, paths.at(i), fileName, contentTypeFor(fileName));
    }
    return *this;
}

MultipartForm& MultipartForm::addBytes(const QString& name, const QByteArray& bytes, const QString& fileName,
                                       const QByteArray& contentType)
{
    // path stays empty, which is how send knows to append the bytes instead of opening a file.
    Part part;
    part.name = name;
    part.bytes = bytes;
    part.fileName = fileName;
    part.contentType = contentType;
    part.isFile = true;
    m_parts.append(part);
    return *this;
}

QObject* MultipartForm::send(const QString& url, QObject* context, net::ReplyHandler handler,
                             net::ProgressHandler progress) const
{
    if (m_missingSeasonCode) {
        multipart_form::answerUnsent(url, context, handler, QStringLiteral("no season code"));
        return nullptr;
    }

    // A fresh boundary for each send. The contents are not searched for it; two random 64-bit
    // numbers make a clash with them practically impossible.
    const QByteArray boundary = "boundary_.oOo._"
        + QByteArray::number(QRandomGenerator::global()->generate64(), 36)
        + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    net::RequestBody body;
    for (const Part& part : m_parts) {
        // Each part opens with two dashes and the boundary on a line of its own. Field names get
        // the same escaping as file names, because both stand inside quotes.
        QByteArray head = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + escapedFileName(part.name) + '"';
        if (part.isFile)
            head += "; filename=\"" + escapedFileName(part.fileName) + "\"\r\nContent-Type: " + part.contentType;
        // The first line break ends the last header and the second makes the empty line that
        // separates headers from content.
        head += "\r\n\r\n";
        body.append(head);
        if (!part.isFile) {
            body.append(part.text.toUtf8());
        } else if (part.path.isEmpty()) {
            body.append(part.bytes);
        } else if (!body.appendFile(part.path)) {
            // Every file is checked before anything is sent: one that cannot
            // be read stops the upload whole.
            multipart_form::answerUnsent(url, context, handler, QStringLiteral("a file could not be read"));
            return nullptr;
        }
        // This line break belongs to the next delimiter, not to the content, so a file arrives
        // without extra bytes at its end.
        body.append(QByteArrayLiteral("\r\n"));
    }
    // The two dashes after the boundary mark the end of the form; a form without parts consists of
    // this line alone.
    body.append("--" + boundary + "--\r\n");

    // Redirects are not followed: a redirect is the upload's answer, read by
    // its rule. The write limit takes the place of a transfer time-out, which
    // would cut a large upload on a slow line.
    net::WriteRequest request;
    request.url = url;
    request.headers = requestHeaders(true);
    request.contentType = "multipart/form-data; boundary=\"" + boundary + '"';
    request.body = std::move(body);
    // A time set on this form wins over the shared default, which is read now, so changing the
    // default later does not touch an upload already handed over.
    return net::sendWrite(std::move(request), context, std::move(handler), std::move(progress),
                          m_stallTimeout.value_or(defaultStallTimeout()));
}

QObject* MultipartForm::post(const QString& url, QObject* context, net::AnswerRule rule,
                             net::AnswerHandler handler, net::ProgressHandler progress) const
{
    // A form that was not sent has been logged already.
    auto sent = std::make_shared<bool>(false);
    // The handler is built before send returns, so it learns through the shared flag whether the
    // form went out. The flag is set only after send returns, which relies on the handler not
    // running inside send. Everything else is captured by value, so the form itself may be gone by
    // then.
    QObject* reply = send(
        url, context,
        [url, rule, sent, noSeason = m_missingSeasonCode, handler = std::move(handler)](const net::Reply& reply) {
            net::AdminAnswer answer = net::readAnswer(reply, rule);
            answer.url = url;
            if (*sent)
                net::logAnswer(QStringLiteral("POST"), url, answer);
            else  // why it was never sent, in the user's words (answerText tells it)
                answer.message = noSeason ? failure_words::noSeasonWords() : failure_words::fileUnreadableWords();
            // Unknown counts as well, because the server may have stored the change although its
            // answer could not be read. The announcement comes before the caller's handler runs.
            if (answer.outcome == net::AnswerOutcome::Success || answer.outcome == net::AnswerOutcome::Unknown)
                net::announceStored(url);
            if (handler)
                handler(answer);
        },
        std::move(progress));
    *sent = reply != nullptr;
    return reply;
}

QString MultipartForm::extensionOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // The last dot decides: "a.tar.gz" gives ".gz". A name without a dot yields -1 and falls under
    // the same test as a leading dot.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot);
}

QString MultipartForm::numberedFileName(int position, const QString& path)
{
    return QString::number(position) + extensionOf(path);
}

QByteArray MultipartForm::contentTypeFor(const QString& fileName)
{
    // Extensions are listed in lower case without their dot, the form the lookup below compares
    // with.
    struct Type {
        const char* extension;
        const char* contentType;
    };
    static constexpr Type types[] = {
        {"pdf", "application/pdf"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"png", "image/png"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"bmp", "image/bmp"},
        {"heic", "image/heic"},
        {"svg", "image/svg+xml"},
        {"mp4", "video/mp4"},
        {"mov", "video/quicktime"},
        {"webm", "video/webm"},
        {"m4v", "video/x-m4v"},
        {"mkv", "video/x-matroska"},
        {"avi", "video/x-msvideo"},
        {"3gp", "video/3gpp"},
        {"mpeg", "video/mpeg"},
        {"mpg", "video/mpeg"},
        {"wmv", "video/x-ms-wmv"},
        {"mp3", "audio/mpeg"},
        {"m4a", "audio/mp4"},
        {"wav", "audio/wav"},
        {"doc", "application/msword"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"ppt", "application/vnd.ms-powerpoint"},
        {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {"zip", "application/zip"},
        {"rar", "application/vnd.rar"},
        {"7z", "application/x-7z-compressed"},
        {"txt", "text/plain"},
        {"csv", "text/csv"},
    };
    // ".JPG" becomes "jpg"; a name without an extension becomes an empty text, which matches no
    // entry and falls through to the general type.
    const QString extension = extensionOf(fileName).mid(1).toLower();
    for (const Type& type : types) {
        if (extension == QLatin1String(type.extension))
            return QByteArray(type.contentType);
    }
    return QByteArrayLiteral("application/octet-stream");
}

QByteArray MultipartForm::escapedFileName(const QString& fileName)
{
    // A raw quote would end the header parameter early and a raw line break would end the header
    // line. Percent signs already in the name are left as they are.
    QByteArray escaped = fileName.toUtf8();
    escaped.replace('"', "%22");
    escaped.replace('\r', "%0D");
    escaped.replace('\n', "%0A");
    return escaped;
}

int MultipartForm::progressPercent(qint64 sent, qint64 total)
{
    // Also covers a total that is not known yet, and keeps the division below from dividing by
    // zero.
    if (total <= 0 || sent <= 0)
        return 0;
    // Rounded to the nearest whole: 2 of 3 bytes gives 67, and 997 of 1000 already gives 100, so
    // 100 does not prove that the upload is complete. The cap holds the result at 100 when sent
    // exceeds total.
    return int(std::lround(std::min<double>(double(sent) / double(total), 1.0) * 100.0));
}

QString MultipartForm::progressText(qint64 sent, qint64 total)
{
    return QString::number(progressPercent(sent, total)) + QStringLiteral("% / 100%");
}
