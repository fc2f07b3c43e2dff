#pragma once
// A stand-in for the school's web server: HTTPS on 127.0.0.1, the school API
// with sample content in Arabic and English, and the upload folders. It
// records every request and can be told, per path, to misbehave.

#include "SampleData.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QHttpServerRequest;
class QTcpSocket;
class SchoolHttpServer;

// One part of a multipart/form-data body, as sent.
struct RecordedPart {
    QString name;               // the part's "name"
    QString fileName;           // its "filename"; empty for a text field
    bool hasFileName = false;   // a "filename" was given (an empty one included)
    QByteArray contentType;     // its Content-Type, empty when it had none
    QByteArray bytes;
    QString text() const { return QString::fromUtf8(bytes); }
};

struct RecordedRequest {
    QString method;                                  // "GET", "POST", ...
    QString path;                                    // without the leading "/", e.g. "API/News_show.php"
    QList<QPair<QString, QString>> query;            // decoded, in order
    QByteArray rawQuery;                             // as sent, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;    // as sent
    QByteArray body;                                 // as sent
    QString rawPath;                                 // the path as received, percent-encoded, with its leading "/"
    QList<RecordedPart> parts;                       // a multipart/form-data body's parts in order; empty otherwise
    QByteArray header(const QByteArray& name) const; // case-insensitive, empty when absent
    bool hasHeader(const QByteArray& name) const;    // case-insensitive
    QString queryValue(const QString& key) const;
    bool hasQuery(const QString& key) const;
    QList<QPair<QString, QString>> form() const;     // body decoded as a URL-encoded form
    QString formValue(const QString& key) const;     // first value of key in form(), empty when absent
    QString partValue(const QString& name) const;    // text of the first part of that name, empty when absent
    QList<RecordedPart> partsNamed(const QString& name) const;
};
Q_DECLARE_METATYPE(RecordedRequest)

// An answer to one request.
struct Response {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers;  // further headers

    static Response json(const QByteArray& jsonText, int status = 200);
    static Response file(const QString& path);     // 404 when absent
    // Bytes with the content type of fileName's suffix ("x.jpg": image/jpeg).
    static Response fileContent(const QByteArray& bytes, const QString& fileName);
    // {"error": true, "message": message} with status.
    static Response error(int status, const QString& message);
};

// How to answer a path instead of its normal answer.
struct Fault {
    int status = 0;            // answer with this status (0: the normal status)
    QByteArray body = {};           // body for that status (JSON text or anything)
    int delayMs = 0;           // wait before answering
    bool drop = false;         // close the connection without an answer
    bool malformed = false;    // answer 200 with a body that is not JSON
    int times = -1;            // how many requests it applies to (-1: until cleared)
    int truncateBodyTo = -1;   // send the normal answer's full length but only this many body bytes, then close
    bool emptyBody = false;    // answer the status (200 when 0) with no body at all
    // Handle the request as usual (a change is stored) and then close the
    // connection without an answer, after delayMs: a server or proxy that
    // fails between storing and answering.
    bool closeAfterRequest = false;

    // Rules written by hand, "path=rule;path=rule", a rule being one of
    // close, drop, delay:<ms>, cut:<bytes>, status:<code>, malformed (a
    // path ending in "/" covers the paths under it). Empty and error unset
    // when a rule cannot be read.
    static QList<QPair<QString, Fault>> parseRules(const QString& text, QString* error);
};
Q_DECLARE_METATYPE(Fault)

class SchoolServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString certificateFile;   // PEM
        QString privateKeyFile;    // PEM
        QString filesDirectory;    // upload folders and sample files served as they are (empty: the sample files)
        quint16 port = 0;          // 0: any free port
        QString credential;        // expected "user:password" of the Basic authorization
        QString apiKey;            // expected X-API-KEY
        QString cipherKey;         // Base64, to decrypt sign-in passwords
        QString cipherNonce;
        QString dataDirectory;     // sample content (*.json), empty: the sample data of the sources
        bool hostileText = false;  // decorate the sample's human texts (SampleData::setHostileText)
    };

    // Whether a route expects the shared headers (authorization, Accept,
    // X-API-KEY). Automatic: paths under "API/" do, others do not.
    enum class HeaderCheck { Automatic, Shared, None };

    explicit SchoolServer(Options options, QObject* parent = nullptr);
    ~SchoolServer() override;

    bool start();
    quint16 port() const;
    QString baseUrl() const;   // "https://127.0.0.1:<port>/"
    QString errorString() const { return m_error; }
    const Options& options() const { return m_options; }

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString& path) const;
    void clearRequests();

    // path without the leading "/"; a path ending in "/" applies to every
    // path under it. Faults apply before the header check.
    void setFault(const QString& path, const Fault& fault);
    void clearFaults();

    SampleData& data();

    // Hostile text for every later answer: the sample's human texts carry
    // markup, a mnemonic and a direction mark (SampleData::setHostileText).
    // Before start() it applies once the sample is loaded.
    void setHostileText(bool on);
    bool hostileText() const { return m_options.hostileText; }
    // Large texts in every later JSON answer to a GET: each human text of the
    // answer repeated up to characters characters (SampleData::lengthenTexts);
    // 0 turns it off.
    void setLargeTexts(qsizetype characters) { m_largeTexts = characters; }
    qsizetype largeTexts() const { return m_largeTexts; }
    // Every later JSON answer holding a list of rows (and every later JSON
    // answer to a GET when growth is HugeTexts) grown to about bytes
    // (SampleData::growAnswer); 0 turns it off.
    void setLargeAnswers(qsizetype bytes, SampleData::Growth growth)
    {
        m_largeAnswers = bytes;
        m_growth = growth;
    }

    // A handler answers one path (without the leading "/"); registered by
    // the route files. Paths under a registered prefix ending in "/" go to
    // the prefix's handler when no exact route matches.
    using Handler = std::function<Response(const RecordedRequest& request)>;
    void route(const QString& path, Handler handler);
    void route(const QString& path, Handler handler, HeaderCheck check);

    // Decrypts a sign-in password (Base64 of Salsa20 under the cipher
    // key and nonce); empty when it cannot be decoded.
    QString decryptPassword(const QString& encrypted) const;
    // The other direction, for tests and the sample accounts.
    QString encryptPassword(const QString& plain) const;

    // The sample content and files of the sources.
    static QString defaultDataDirectory();
    static QString defaultFilesDirectory();

signals:
    void requestReceived(const RecordedRequest& request);

private:
    friend class SchoolHttpServer;
    struct Route {
        Handler handler;
        bool sharedHeaders = false;
    };
    void dispatch(const QHttpServerRequest& request, QTcpSocket* socket);
    Response answer(const RecordedRequest& request) const;
    bool headersAccepted(const RecordedRequest& request, Response* refusal) const;
    const Route* findRoute(const QString& path) const;
    bool takeFault(const QString& path, Fault* fault);

    Options m_options;
    std::unique_ptr<SchoolHttpServer> m_server;
    std::unique_ptr<SampleData> m_data;
    QHash<QString, Route> m_routes;
    QHash<QString, Fault> m_faults;
    QList<RecordedRequest> m_requests;
    quint16 m_port = 0;
    QString m_error;
    qsizetype m_largeTexts = 0;
    qsizetype m_largeAnswers = 0;
    SampleData::Growth m_growth = SampleData::Growth::ManyRows;
    qint64 m_grownAnswers = 0;
};
