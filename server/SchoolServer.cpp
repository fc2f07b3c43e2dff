/*
 * Runs a local HTTPS server that answers from sample data and keeps a record of what it was asked.
 * start() loads the data, encrypts the account passwords and listens. From then on dispatch()
 * turns each request into a RecordedRequest, stores and signals it, takes a matching fault, and
 * builds the answer from that fault or through answer(). answer() finds the route, checks the
 * shared headers where the route wants them and runs its handler. Routes and faults are looked up
 * by a path without leading slashes, so they must be registered that way.
 */
#include "SchoolServer.h"

#include "SampleData.h"
#include "routes/Routes.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>

#include <sodium.h>

#include <exception>
#include <optional>

// ---------------------------------------------------------------------------
// Requests and answers

namespace {

QList<QPair<QString, QString>> decodePairs(const QByteArray& text)
{
    // As PHP reads a query or a form: "+" is a blank, then %XX.
    QList<QPair<QString, QString>> pairs;
    // split() of an empty text gives one empty piece; leaving here skips that work for requests
    // without a query.
    if (text.isEmpty())
        return pairs;
    for (QByteArray part : text.split('&')) {
        if (part.isEmpty())
            continue;
        // Must come before the percent decoding: "a+b%2Bc" becomes "a b+c", whereas the other
        // order would turn the encoded plus into a blank too.
        part.replace('+', ' ');
        // Cut at the first "=" while the text is still encoded, so "x=1=2" gives "x" and "1=2",
        // and a "%3D" inside a key does not split it. A piece without "=" is a key with an empty
        // value.
        const qsizetype eq = part.indexOf('=');
        const QByteArray key = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}

// A parameter of a header value ("name" of `form-data; name="a"; filename="1"`),
// quoted or not; nullopt when absent.
std::optional<QByteArray> headerParameter(const QByteArray& value, const QByteArray& parameter)
{
    // Split at the ";" outside quotes: a quoted file name may hold one.
    QList<QByteArray> pieces(1);
    // True while the scan is between two quotes; pieces starts with one empty entry, so last() is
    // valid from the first character on.
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        // A backslash inside quotes takes the next character with it, so an escaped quote does not
        // end the quoted text. Both characters are kept here; the backslash goes when the value is
        // returned.
        if (quoted && c == '\\' && i + 1 < value.size()) {
            pieces.last() += c;
            pieces.last() += value.at(++i);
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted)
            pieces.append(QByteArray());
        else
            pieces.last() += c;
    }
    for (const QByteArray& piece : pieces) {
        const QByteArray item = piece.trimmed();
        const qsizetype eq = item.indexOf('=');
        // Skips pieces without "=", such as the leading "form-data", and compares the whole name,
        // so a search for "name" does not stop at "filename".
        if (eq < 0 || item.left(eq).trimmed().compare(parameter, Qt::CaseInsensitive) != 0)
            continue;
        QByteArray text = item.mid(eq + 1).trimmed();
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        // Only the escaped quote is unescaped; other backslashes stay in the value.
        if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"')) {
            text = text.mid(1, text.size() - 2);
            text.replace("\\\"", "\"");
        }
        return text;
    }
    return std::nullopt;
}

// The parts of a multipart/form-data body, in order; none when the content
// type is another or the body does not follow its boundary.
QList<RecordedPart> parseMultipart(const QByteArray& contentType, const QByteArray& body)
{
    QList<RecordedPart> parts;
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return parts;
    const std::optional<QByteArray> boundary = headerParameter(contentType, "boundary");
    if (!boundary || boundary->isEmpty())
        return parts;
    // In the body each boundary is preceded by two dashes. The end of a part also includes the
    // line break before them, which belongs to the delimiter and not to the part's bytes.
    const QByteArray delimiter = "--" + *boundary;
    const QByteArray partEnd = "\r\n" + delimiter;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--")
            break;  // the closing delimiter
        if (body.mid(at, 2) == "\r\n")
            at += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        if (headersEnd < 0)
            break;
        // The search starts right after the blank line, so an empty part is found as well: its end
        // lies at headersEnd + 4 and its bytes have length 0. Without an end the unfinished part
        // is left out, and the parts read so far are returned.
        const qsizetype next = body.indexOf(partEnd, headersEnd + 4);
        if (next < 0)
            break;
        RecordedPart part;
        // Splitting at the line feed leaves a carriage return at the end of each line; trimmed()
        // below removes it from the value.
        for (const QByteArray& line : body.mid(at, headersEnd - at).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(headerParameter(value, "name").value_or(QByteArray()));
                // An upload field without a chosen file can send filename="", so the presence of
                // the parameter is kept apart from its text: hasFileName is true while fileName is
                // empty.
                if (const auto fileName = headerParameter(value, "filename")) {
                    part.hasFileName = true;
                    part.fileName = QString::fromUtf8(*fileName);
                }
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        part.bytes = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        // Steps over the line break only, so that at stands on the next delimiter, as it did on
        // entering the loop.
        at = next + 2;
    }
    return parts;
}

// A status outside the table still gets a word, so the status line keeps its three fields.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 416: return "Range Not Satisfiable";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

// Goes by the last suffix alone, in any case: "photo.JPG" is image/jpeg, while "a.tar.gz" is
// looked up as "gz" and gets the general binary type. The content is not looked at.
QByteArray contentTypeFor(const QString& path)
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("jpeg"), "image/jpeg"},
        {QStringLiteral("png"), "image/png"},
        {QStringLiteral("gif"), "image/gif"},
        {QStringLiteral("webp"), "image/webp"},
        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("mp4"), "video/mp4"},
        {QStringLiteral("webm"), "video/webm"},
        {QStringLiteral("mov"), "video/quicktime"},
        {QStringLiteral("pdf"), "application/pdf"},
        {QStringLiteral("json"), "application/json; charset=utf-8"},
        {QStringLiteral("txt"), "text/plain; charset=utf-8"},
        {QStringLiteral("html"), "text/html; charset=utf-8"},
        {QStringLiteral("doc"), "application/msword"},
        {QStringLiteral("docx"), "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {QStringLiteral("xlsx"), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {QStringLiteral("exe"), "application/vnd.microsoft.portable-executable"},
    };
    return types.value(QFileInfo(path).suffix().toLower(), "application/octet-stream");
}

QString methodName(QHttpServerRequest::Method method)
{
    // valueToKey() returns null for a value that is no single enumerator. The keys are written
    // like "Get", hence the upper case, which dispatch() relies on when it compares with "HEAD"
    // and "GET".
    const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QString::fromLatin1(key).toUpper() : QStringLiteral("UNKNOWN");
}

// Writes head and body as one block. truncateBodyTo is -1 for the whole body; 0 or more sends at
// most that many bytes and then closes the connection.
void writeResponse(QTcpSocket* socket, const Response& response, bool withBody, int truncateBodyTo = -1)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    // The full size is announced even when the body is left out or cut. A HEAD request thus learns
    // the length, and a body of 200 bytes cut to 10 still promises 200, which lets the client
    // notice the loss.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: keep-alive\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    if (withBody)
        out += truncateBodyTo >= 0 ? response.body.left(truncateBodyTo) : response.body;
    socket->write(out);
    // On its way now, not at the next turn of the loop: a delayed answer
    // reaches the client when its delay says.
    socket->flush();
    if (truncateBodyTo >= 0)
        socket->disconnectFromHost();  // the announced length never arrives
}

// QSslKey has to be told the algorithm, so the file is tried as an EC key and then as an RSA key;
// a mismatch gives a null key. No passphrase is passed. *key is written only on success.
bool loadSslKey(const QString& path, QSslKey* key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pem = file.readAll();
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa}) {
        QSslKey candidate(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!candidate.isNull()) {
            *key = candidate;
            return true;
        }
    }
    return false;
}

// Salsa20 XORs the input with a key stream, so this one function both encrypts and decrypts. Equal
// input with equal key and nonce gives equal output, of the same length as the input. *ok is
// false, and the result empty, when the key or the nonce is not valid Base64 or has the wrong
// size.
QByteArray salsa20(const QByteArray& input, const QString& keyBase64, const QString& nonceBase64, bool* ok)
{
    const QByteArray key = QByteArray::fromBase64(keyBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray nonce = QByteArray::fromBase64(nonceBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    *ok = key.size() == crypto_stream_salsa20_KEYBYTES && nonce.size() == crypto_stream_salsa20_NONCEBYTES;
    // libsodium reads a fixed number of bytes through the bare pointers below, so a shorter key or
    // nonce must not get past this point.
    if (!*ok)
        return {};
    QByteArray output(input.size(), Qt::Uninitialized);
    crypto_stream_salsa20_xor(reinterpret_cast<unsigned char*>(output.data()),
                              reinterpret_cast<const unsigned char*>(input.constData()),
                              static_cast<unsigned long long>(input.size()),
                              reinterpret_cast<const unsigned char*>(nonce.constData()),
                              reinterpret_cast<const unsigned char*>(key.constData()));
    return output;
}

} // namespace

// The first header of that name wins. An absent header and an empty one both give an empty result;
// hasHeader() tells them apart.
QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Keys are compared after decoding and with their case; of repeated keys the first counts. Use
// hasQuery() to tell "?a=" from a query without "a".
QString RecordedRequest::queryValue(const QString& key) const
{
    for (const auto& [k, v] : query) {
        if (k == key)
            return v;
    }
    return {};
}

bool RecordedRequest::hasQuery(const QString& key) const
{
    for (const auto& pair : query) {
        if (pair.first == key)
            return true;
    }
    return false;
}

// Decodes the body anew on each call and does not look at the content type, so it gives useful
// pairs only for a urlencoded body. Fields of a multipart body are in parts.
QList<QPair<QString, QString>> RecordedRequest::form() const
{
    return decodePairs(body);
}

QString RecordedRequest::formValue(const QString& key) const
{
    for (const auto& [k, v] : form()) {
        if (k == key)
            return v;
    }
    return {};
}

// Gives the first part of that name; partsNamed() is for fields sent several times and keeps their
// order.
QString RecordedRequest::partValue(const QString& name) const
{
    for (const RecordedPart& part : parts) {
        if (part.name == name)
            return part.text();
    }
    return {};
}

QList<RecordedPart> RecordedRequest::partsNamed(const QString& name) const
{
    QList<RecordedPart> matching;
    for (const RecordedPart& part : parts) {
        if (part.name == name)
            matching.append(part);
    }
    return matching;
}

// Takes text that is already JSON and does not check it. contentType keeps the default of
// Response.
Response Response::json(const QByteArray& jsonText, int status)
{
    Response response;
    response.status = status;
    response.body = jsonText;
    return response;
}

Response Response::file(const QString& path)
{
    QFile file(path);
    // The isFile() check turns folders away as well as missing paths; both end as a 404 with a
    // JSON body.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return error(404, QStringLiteral("file not found"));
    return fileContent(file.readAll(), path);
}

Response Response::fileContent(const QByteArray& bytes, const QString& fileName)
{
    Response response;
    response.body = bytes;
    response.contentType = contentTypeFor(fileName);
    return response;
}

// Building the body through Json escapes quotes and control characters in the message. The result
// looks like {"error":true,"message":"not found"}.
Response Response::error(int status, const QString& message)
{
    const Json body = {{"error", true}, {"message", message.toStdString()}};
    return json(QByteArray::fromStdString(body.dump()), status);
}

// ---------------------------------------------------------------------------
// The HTTP server

class SchoolHttpServer final : public QAbstractHttpServer {
public:
    explicit SchoolHttpServer(SchoolServer& owner)
        : m_owner(owner)
    {
    }

protected:
    // Returning true tells the base class that the request is taken, even if dispatch() answers
    // later or drops the connection. Unknown paths therefore get their 404 from answer().
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        m_owner.dispatch(request, socket);
        return true;
    }

    void missingHandler(const QHttpServerRequest&, QTcpSocket* socket) override
    {
        writeResponse(socket, Response::error(404, QStringLiteral("not found")), true);
    }

private:
    // Not owned: the SchoolServer holds this object in m_server and must outlive it.
    SchoolServer& m_owner;
};

// ---------------------------------------------------------------------------
// SchoolServer

SchoolServer::SchoolServer(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    // Lets a RecordedRequest travel as a signal argument through queued connections, which copy it
    // by its meta type.
    qRegisterMetaType<RecordedRequest>();
    if (m_options.dataDirectory.isEmpty())
        m_options.dataDirectory = defaultDataDirectory();
    if (m_options.filesDirectory.isEmpty())
        m_options.filesDirectory = defaultFilesDirectory();
    // Needs the final data folder, so the defaults are filled in first, and must exist before the
    // routes are registered, because data() dereferences it. The files themselves are read only in
    // start().
    m_data = std::make_unique<SampleData>(m_options.dataDirectory);
    registerRoutes(*this);
}

SchoolServer::~SchoolServer() = default;

QString SchoolServer::defaultDataDirectory()
{
    return QStringLiteral(SCHOOL_SERVER_DATA_DIR);
}

QString SchoolServer::defaultFilesDirectory()
{
    return QStringLiteral(SCHOOL_SERVER_FILES_DIR);
}

// Each failure leaves a message in m_error and m_server null, so a later call is not refused as
// already started.
bool SchoolServer::start()
{
    if (m_server) {
        m_error = QStringLiteral("the server is already started");
        return false;
    }
    // Has to run before the first use of the cipher, which is the password encryption below. A
    // result of 1 means that the library was already initialised, so only negative values are
    // failures.
    if (sodium_init() < 0) {
        m_error = QStringLiteral("libsodium cannot be initialised");
        return false;
    }
    if (!m_data->load(&m_error))
        return false;
    // Stands between load() and setHostileText(): the latter keeps a copy of the documents to put
    // back when it is turned off, and that copy must already hold the encrypted passwords.
    m_data->encryptAccountPasswords([this](const QString& plain) { return encryptPassword(plain); });
    m_data->setHostileText(m_options.hostileText);

    const QList<QSslCertificate> chain = QSslCertificate::fromPath(m_options.certificateFile, QSsl::Pem);
    if (chain.isEmpty()) {
        m_error = QStringLiteral("no PEM certificate in %1").arg(m_options.certificateFile);
        return false;
    }
    QSslKey key;
    if (!loadSslKey(m_options.privateKeyFile, &key)) {
        m_error = QStringLiteral("no PEM private key in %1").arg(m_options.privateKeyFile);
        return false;
    }

    auto server = std::make_unique<SchoolHttpServer>(*this);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificateChain(chain);
    ssl.setPrivateKey(key);
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients are not asked for certificates
    // TLS is set up before listen(), so that the first connection already meets it.
    server->sslSetup(ssl);

    // An m_options.port of 0 lets the system choose a free port; the returned number is the real
    // one, and 0 is returned only on failure. Listening on the loopback address keeps the server
    // unreachable from other machines.
    const quint16 port = server->listen(QHostAddress::LocalHost, m_options.port);
    if (port == 0) {
        m_error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(m_options.port);
        return false;
    }
    m_port = port;
    m_server = std::move(server);
    return true;
}

quint16 SchoolServer::port() const
{
    return m_port;
}

QString SchoolServer::baseUrl() const
{
    // Ends with a slash, so a route path such as "API/news" can be appended as it is.
    return QStringLiteral("https://127.0.0.1:%1/").arg(m_port);
}

QList<RecordedRequest> SchoolServer::requests() const
{
    return m_requests;
}

// Compares with the decoded path without leading slashes and without the query: "API/news" finds a
// request for "/API/news?page=2".
QList<RecordedRequest> SchoolServer::requestsTo(const QString& path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void SchoolServer::clearRequests()
{
    m_requests.clear();
}

// A second fault for the same path replaces the first. A path ending in "/" covers everything
// below it, unless a longer folder or the exact path has a fault of its own.
void SchoolServer::setFault(const QString& path, const Fault& fault)
{
    m_faults.insert(path, fault);
}

void SchoolServer::clearFaults()
{
    m_faults.clear();
}

void SchoolServer::setHostileText(bool on)
{
    // Before start() there are no loaded documents to change, so the wish is only stored and
    // start() applies it after loading.
    m_options.hostileText = on;
    if (m_server)
        m_data->setHostileText(on);
}

SampleData& SchoolServer::data()
{
    return *m_data;
}

void SchoolServer::route(const QString& path, Handler handler)
{
    route(path, std::move(handler), HeaderCheck::Automatic);
}

void SchoolServer::route(const QString& path, Handler handler, HeaderCheck check)
{
    // With Automatic the path decides: "API/news" gets the header check, "uploads/" does not.
    // Shared asks for the check on any path.
    const bool shared = check == HeaderCheck::Shared
        || (check == HeaderCheck::Automatic && path.startsWith(QLatin1String("API/")));
    m_routes.insert(path, Route{std::move(handler), shared});
}

// Undoes encryptPassword(): Base64 first, then the cipher. Text that is not strict Base64, an
// empty text and an unusable key or nonce all give an empty string.
QString SchoolServer::decryptPassword(const QString& encrypted) const
{
    const auto decoded = QByteArray::fromBase64Encoding(encrypted.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return {};
    bool ok = false;
    const QByteArray plain = salsa20(decoded.decoded, m_options.cipherKey, m_options.cipherNonce, &ok);
    return ok ? QString::fromUtf8(plain) : QString();
}

QString SchoolServer::encryptPassword(const QString& plain) const
{
    bool ok = false;
    const QByteArray encrypted = salsa20(plain.toUtf8(), m_options.cipherKey, m_options.cipherNonce, &ok);
    return ok ? QString::fromLatin1(encrypted.toBase64()) : QString();
}

// An exact path wins; otherwise the longest registered path that ends in "/" and starts the
// requested one. For "uploads/Student/x.jpg" the route "uploads/Student/" (16 characters) beats
// "uploads/" (8). The result points into m_routes, so it must not be kept past a change of that
// container.
const SchoolServer::Route* SchoolServer::findRoute(const QString& path) const
{
    if (const auto it = m_routes.constFind(path); it != m_routes.constEnd())
        return &*it;
    const Route* best = nullptr;
    qsizetype bestLength = 0;
    for (auto it = m_routes.constBegin(); it != m_routes.constEnd(); ++it) {
        const QString& prefix = it.key();
        if (prefix.endsWith(QLatin1Char('/')) && path.startsWith(prefix) && prefix.size() > bestLength) {
            best = &*it;
            bestLength = prefix.size();
        }
    }
    return best;
}

// Finds the fault for a path and uses up one of its times, so it must be called just once per
// request. A negative count is not lowered and lasts until clearFaults() or a replacement.
bool SchoolServer::takeFault(const QString& path, Fault* fault)
{
    auto it = m_faults.find(path);
    if (it == m_faults.end()) {
        // The longest folder fault covering the path.
        qsizetype bestLength = 0;
        for (auto candidate = m_faults.begin(); candidate != m_faults.end(); ++candidate) {
            const QString& prefix = candidate.key();
            if (prefix.endsWith(QLatin1Char('/')) && path.startsWith(prefix) && prefix.size() > bestLength) {
                it = candidate;
                bestLength = prefix.size();
            }
        }
        if (bestLength == 0)
            return false;
    }
    if (it->times == 0) {
        m_faults.erase(it);
        return false;
    }
    *fault = *it;
    // With times at 2 the first request lowers it to 1, the second lowers it to 0 and removes the
    // entry, and the third finds no fault. The caller's copy is taken before this, since erasing
    // destroys the entry.
    if (it->times > 0 && --it->times == 0)
        m_faults.erase(it);
    return true;
}

// Reads rules such as "API/news=delay:500;uploads/=status:503", one fault per item and in the
// order written. A single unreadable item discards the whole list. An empty text also gives an
// empty list but leaves *error untouched, so the message is what tells the two apart.
QList<QPair<QString, Fault>> Fault::parseRules(const QString& text, QString* error)
{
    QList<QPair<QString, Fault>> rules;
    for (const QString& item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Without "=" the index is -1: left() then returns the whole item and the rule stays
        // empty, which is refused below as unknown.
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString path = item.left(equals).trimmed();
        const QString rule = equals < 0 ? QString() : item.mid(equals + 1).trimmed();
        const QString name = rule.section(QLatin1Char(':'), 0, 0);
        bool numeric = true;
        // For a rule without a number, such as "drop", this sets numeric to false. Only delay, cut
        // and status look at it, so "delay:" or "cut:x" is refused.
        const int value = rule.section(QLatin1Char(':'), 1).toInt(&numeric);
        Fault fault;
        bool known = true;
        if (name == QLatin1String("close"))
            fault.closeAfterRequest = true;
        else if (name == QLatin1String("drop"))
            fault.drop = true;
        else if (name == QLatin1String("malformed"))
            fault.malformed = true;
        else if (name == QLatin1String("delay") && numeric && value >= 0)
            fault.delayMs = value;
        else if (name == QLatin1String("cut") && numeric && value >= 0)
            fault.truncateBodyTo = value;
        else if (name == QLatin1String("status") && numeric && value >= 100 && value <= 599)
            fault.status = value;
        else
            known = false;
        if (!known || path.isEmpty()) {
            if (error)
                *error = QStringLiteral("cannot read the fault rule \"%1\"").arg(item.trimmed());
            return {};
        }
        // Request paths carry no leading slash when faults are looked up, so "/API/news" has to
        // become "API/news" to match. A lone "/" becomes the empty path, which is that of a
        // request for the root.
        QString key = path;
        while (key.startsWith(QLatin1Char('/')))
            key.remove(0, 1);
        rules.append({key, fault});
    }
    return rules;
}

// Checks credential, API key and Accept in this order; the first that fails decides the refusal,
// and *refusal is written only then. An empty credential or key in the options refuses each
// request instead of switching its check off.
bool SchoolServer::headersAccepted(const RecordedRequest& request, Response* refusal) const
{
    // The Basic scheme name is case-insensitive; the credential itself is not.
    const QByteArray authorization = request.header("authorization").trimmed();
    const QByteArray expected = m_options.credential.toUtf8().toBase64();
    // "Basic " has 6 characters; more than that means there is something after it to compare. The
    // credential is compared in its Base64 form, so nothing sent by the client is decoded.
    const bool basic = authorization.size() > 6 && authorization.left(6).compare("Basic ", Qt::CaseInsensitive) == 0;
    if (m_options.credential.isEmpty() || !basic || authorization.mid(6).trimmed() != expected) {
        *refusal = Response::error(401, QStringLiteral("Unauthorized: missing or wrong authorization"));
        return false;
    }
    if (m_options.apiKey.isEmpty() || request.header("x-api-key") != m_options.apiKey.toUtf8()) {
        *refusal = Response::error(401, QStringLiteral("Unauthorized: missing or wrong API key"));
        return false;
    }
    if (!request.header("accept").contains("application/json")) {
        *refusal = Response::error(406, QStringLiteral("Not acceptable: the API answers application/json"));
        return false;
    }
    return true;
}

// The route is looked up before the headers are checked, so an unknown path gives 404 even without
// credentials. A handler's exception becomes a 500 and does not reach the HTTP server's code.
Response SchoolServer::answer(const RecordedRequest& request) const
{
    const Route* route = findRoute(request.path);
    if (!route)
        return Response::error(404, QStringLiteral("not found: %1").arg(request.path));
    Response refusal;
    if (route->sharedHeaders && !headersAccepted(request, &refusal))
        return refusal;
    try {
        return route->handler(request);
    } catch (const std::exception& failure) {
        // Sample data a test changed into an unexpected shape, for example.
        return Response::error(500, QStringLiteral("the route failed: %1").arg(QString::fromUtf8(failure.what())));
    }
}

// Handles one request from its arrival to the written answer. The request is recorded before any
// fault applies, so requests() also shows those whose connection is dropped.
void SchoolServer::dispatch(const QHttpServerRequest& httpRequest, QTcpSocket* socket)
{
    RecordedRequest request;
    const QUrl url = httpRequest.url();
    request.method = methodName(httpRequest.method());
    request.rawPath = url.path(QUrl::FullyEncoded);
    QString path = url.path(QUrl::FullyDecoded);
    // Clients may join the base address and a path with two slashes; "//API/news" and "/API/news"
    // both become "API/news". rawPath keeps the path as it was sent.
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    request.path = path;
    request.rawQuery = url.query(QUrl::FullyEncoded).toUtf8();
    request.query = decodePairs(request.rawQuery);
    request.headers = httpRequest.headers();
    request.body = httpRequest.body();
    // Needs headers and body filled in already, since the boundary is read from the content type.
    request.parts = parseMultipart(request.header("content-type"), request.body);

    m_requests.append(request);
    // Comes before takeFault(), so a directly connected slot can still set a fault for this very
    // request.
    emit requestReceived(request);

    const bool withBody = request.method != QLatin1String("HEAD");
    Fault fault;
    const bool faulty = takeFault(request.path, &fault);
    Response response;
    // The order gives the precedence: empty body, malformed, status, drop. None of these four runs
    // the route, so its handler changes no data. A fault that only closes, delays or cuts falls
    // through to answer(): with "close" the request takes effect and just its answer is lost.
    if (faulty && fault.emptyBody) {
        response.status = fault.status ? fault.status : 200;
    } else if (faulty && fault.malformed) {
        response.status = fault.status ? fault.status : 200;
        response.contentType = "text/html; charset=utf-8";
        response.body = fault.body.isEmpty() ? QByteArrayLiteral("<br />\n<b>Warning</b>: the answer broke off {\"id\": ")
                                             : fault.body;
    } else if (faulty && fault.status != 0) {
        response = Response::json(fault.body, fault.status);
        // A status fault without a text of its own gets a JSON error such as "fault 503".
        if (fault.body.isEmpty())
            response = Response::error(fault.status, QStringLiteral("fault %1").arg(fault.status));
    } else if (!(faulty && fault.drop)) {
        response = answer(request);
        if (m_largeTexts > 0 && request.method == QLatin1String("GET") && response.contentType.startsWith("application/json")) {
            // The last argument turns exceptions off: a body that is not JSON gives a discarded
            // value and is sent unchanged.
            Json value = Json::parse(response.body.cbegin(), response.body.cend(), nullptr, false);
            if (!value.is_discarded()) {
                SampleData::lengthenTexts(value, m_largeTexts);
                response.body = QByteArray::fromStdString(value.dump());
            }
        }
        // Works on the body as the step above left it, so both enlargements can apply to one
        // answer. The copied rows count their ids from 1000000 in the first grown answer and from
        // 2000000 in the second.
        if (m_largeAnswers > 0 && response.contentType.startsWith("application/json")) {
            Json value = Json::parse(response.body.cbegin(), response.body.cend(), nullptr, false);
            // Answers with rows grow for any method. One without rows grows only for GET and with
            // HugeTexts, as ManyRows has nothing to repeat in it.
            const bool grows = SampleData::holdsRows(value)
                || (m_growth == SampleData::Growth::HugeTexts && request.method == QLatin1String("GET"));
            if (!value.is_discarded() && grows) {
                // Each answer's copies have ids of their own, as further pages' rows do.
                SampleData::growAnswer(value, m_largeAnswers, m_growth, 1000000 * ++m_grownAnswers);
                response.body = QByteArray::fromStdString(value.dump());
            }
        }
    }

    // Both kinds end the connection without sending a byte; they differ in whether the route ran
    // above.
    const bool drop = faulty && (fault.drop || fault.closeAfterRequest);
    const int delay = faulty ? fault.delayMs : 0;
    const int truncate = faulty ? fault.truncateBodyTo : -1;
    // A delay also holds back a dropped connection, so the client can be made to wait before it is
    // cut off.
    if (delay <= 0) {
        if (drop)
            socket->abort();
        else
            writeResponse(socket, response, withBody, truncate);
        return;
    }
    // The response is captured by value, as this function has returned by the time the timer
    // fires. The socket may be deleted meanwhile, which the QPointer shows as null, or the client
    // may have left. With this as context, the call is cancelled if the server is destroyed first.
    QTimer::singleShot(delay, this, [socket = QPointer<QTcpSocket>(socket), response, drop, withBody, truncate] {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (drop)
            socket->abort();
        else
            writeResponse(socket, response, withBody, truncate);
    });
}
