// The school server over real HTTPS: paging, the shared-header check, faults,
// the request record, sign-in with encrypted passwords, the upload folders,
// the sample content and the executable.

#include "Controllers.h"
#include "Services/Data/AppSettings.h"
#include "Services/Network/FormBody.h"
#include "TestSchoolServer.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

namespace {

// What a test keeps of a reply. send() and postMultipart() copy the values out before the reply is
// released, so an Answer can be held and compared after later requests. A status of 0 means that
// no HTTP status arrived, as when the server drops the connection.
struct Answer {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray contentType;
    // The name is lowered because send() stores its keys lowered, so "Content-Range" finds
    // "content-range". An absent header gives an empty array. An answer from postMultipart() has
    // no headers stored, nor a contentType.
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    QHash<QByteArray, QByteArray> headers;
    // The last argument turns parse exceptions off: a body that is not JSON gives a discarded
    // value instead of ending the test with a throw. faultAnswers() asks for exactly that with
    // is_discarded().
    Json json() const { return Json::parse(body.constBegin(), body.constEnd(), nullptr, false); }
};

// Shared sends the headers of myHeaders() with the request. None leaves them out, so that the
// request carries just the extra ones a test passes, besides what Qt adds itself.
enum class Headers { Shared, None };

// Lets an expected text be compared whatever JSON type the value has: "33" and 33 both give 33,
// without quotes. Null gives the text "null", so an empty text and a null stay apart in a
// comparison.
QString textOf(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so each row has its own server and
// client. The expected values count on that: both rows of postAddKeepsPartsAndPictures() expect
// the new post to be 301, which would not hold if a post of one row lived on into the next.
class TestSchoolServerTests : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pagedList_data();
    void pagedList();
    void listFilters();

    void headerCheck_data();
    void headerCheck();

    void faultAnswers_data();
    void faultAnswers();
    void faultCountsDown();
    void faultDelays();
    void faultDrops();

    void requestRecord();

    void login_data();
    void login();
    void loginRefusesPlainOrMangledPassword();

    void filesServed_data();
    void filesServed();
    void fileRange();
    void fileTraversalRefused_data();
    void fileTraversalRefused();
    void uploadedPictureServed();
    void postAddKeepsPartsAndPictures_data();
    void postAddKeepsPartsAndPictures();
    void postAddRefusesEmptyTitle_data();
    void postAddRefusesEmptyTitle();
    void unknownPath();

    void sampleRowsAreTexts();
    void sampleFilesExist();
    void notificationsSeen();
    void hostileTextKeepsMeaning_data();
    void hostileTextKeepsMeaning();
    void hostileTextDecoratesEveryName_data();
    void hostileTextDecoratesEveryName();
    void hostileTextKeepsLookups_data();
    void hostileTextKeepsLookups();

    void executableWritesSettings();

private:
    // The extra headers are set after the shared ones, and an extra header with the name of a
    // shared one takes its place.
    Answer send(const QString& method, const QString& path, Headers headers = Headers::Shared,
                const QByteArray& body = {}, const QList<QPair<QByteArray, QByteArray>>& extra = {});
    Answer get(const QString& path, Headers headers = Headers::Shared) { return send(QStringLiteral("GET"), path, headers); }
    Answer postForm(const QString& path, const FormBody& form, Headers headers = Headers::Shared)
    {
        return send(QStringLiteral("POST"), path, headers, form.encoded(),
                    {{QByteArrayLiteral("Content-Type"), FormBody::contentType()}});
    }
    // A multipart post as the new-post screen sends it: text fields, then
    // one "images[]" part per picture named by its position.
    Answer postMultipart(const QString& path, const QList<QPair<QString, QString>>& fields,
                         const QList<QByteArray>& pictures);
    QByteArray rawRequest(const QByteArray& target);
    QString clientEncrypt(const QString& plain) const;

    // Declared before the client, so it is destroyed after it, in the same order as cleanup()
    // uses. Requests and replies belong to the client and should be gone before the server they
    // talk to.
    std::unique_ptr<TestSchoolServer> m_school;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// A failed check returns from init(), and Qt Test then skips the test function for that row. The
// tests can therefore use both pointers without checking them. The _data functions run before
// init(), so they must not touch the server.
void TestSchoolServerTests::init()
{
    m_school = std::make_unique<TestSchoolServer>();
    QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
    m_network = std::make_unique<QNetworkAccessManager>();
}

// The client goes first, together with any reply still waiting for its deleteLater(), and the
// server after it.
void TestSchoolServerTests::cleanup()
{
    m_network.reset();
    m_school.reset();
}

// Sends one request and waits for its end through the event loop. The server lives on the same
// thread, so a blocking wait would keep it from ever answering. A failure is not checked here: it
// comes back as status and error, which the fault tests compare themselves.
Answer TestSchoolServerTests::send(const QString& method, const QString& path, Headers headers, const QByteArray& body,
                                   const QList<QPair<QByteArray, QByteArray>>& extra)
{
    QNetworkRequest request(QUrl(m_school->url(path)));
    if (headers == Headers::Shared) {
        for (const auto& [name, value] : myHeaders())
            request.setRawHeader(name, value);
    }
    // setRawHeader() replaces a header already set under that name, so this loop has to follow the
    // shared one for the extra values to win.
    for (const auto& [name, value] : extra)
        request.setRawHeader(name, value);
    // Takes the method as text, so GET and POST share one path through this helper. For a GET the
    // body is simply empty.
    QNetworkReply* reply = m_network->sendCustomRequest(request, method.toLatin1(), body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // wait() looks for a new emission, so it would sit out the full ten seconds if the reply had
    // already finished. No events are processed between this check and the wait, so the signal
    // cannot slip in between them.
    if (!reply->isFinished())
        finished.wait(10000);
    Answer answer;
    // Without a response the attribute is an invalid QVariant, whose toInt() is 0. faultDrops()
    // relies on this to recognise a dropped connection.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.error = reply->error();
    answer.contentType = reply->rawHeader("Content-Type");
    // Of two headers whose names differ just in case, the later one stays, since both land on the
    // same lowered key.
    for (const auto& [name, value] : reply->rawHeaderPairs())
        answer.headers.insert(name.toLower(), value);
    // Released through the event loop rather than deleted at once, as Qt asks for a reply. All
    // that is needed has been copied by now.
    reply->deleteLater();
    return answer;
}

// Builds the body part by part in the order given, text fields before pictures.
// postAddKeepsPartsAndPictures() compares the recorded parts by position, so the order of the two
// loops is part of what is tested.
Answer TestSchoolServerTests::postMultipart(const QString& path, const QList<QPair<QString, QString>>& fields,
                                            const QList<QByteArray>& pictures)
{
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        multiPart->append(part);
    }
    // The file names count from 1 while the list counts from 0: two pictures are sent as "1" and
    // "2". The field name is the same for both, so their order and file name tell them apart.
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"images[]\"; filename=\"%1\"").arg(i + 1));
        part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
        part.setBody(pictures.at(i));
        multiPart->append(part);
    }
    // No Content-Type is set here. Qt writes it from the multipart object, with the boundary it
    // chose; a value set by hand would not name that boundary.
    QNetworkRequest request(QUrl(m_school->url(path)));
    for (const auto& [name, value] : myHeaders())
        request.setRawHeader(name, value);
    QNetworkReply* reply = m_network->post(request, multiPart);
    // The multipart body is read while the request is being sent, so it has to live as long as the
    // reply. As a child of the reply it is deleted with it.
    multiPart->setParent(reply);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(10000);
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.error = reply->error();
    reply->deleteLater();
    return answer;
}

// Returns the status line and headers, with whatever part of the body came in the same reads. If
// the encrypted connection fails it returns a text that starts with "not encrypted", which fails
// the caller's check on the status line and is shown as its message.
QByteArray TestSchoolServerTests::rawRequest(const QByteArray& target)
{
    // Sent as is, so that no client library tidies the path first. The
    // server runs on this thread: wait through the event loop only.
    QSslSocket socket;
    // The spy is in place before connecting, so the signal cannot be missed.
    QSignalSpy encrypted(&socket, &QSslSocket::encrypted);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_school->server().port());
    if (!encrypted.wait(10000))
        return "not encrypted: " + socket.errorString().toUtf8();
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    QSignalSpy readyRead(&socket, &QSslSocket::readyRead);
    // Data already waiting is read before any further wait, because readyRead is not emitted again
    // for bytes that have arrived. The loop ends at the blank line after the headers, or when
    // nothing comes for ten seconds.
    while (!answer.contains("\r\n\r\n") && (socket.bytesAvailable() > 0 || readyRead.wait(10000)))
        answer += socket.readAll();
    return answer;
}

// XORs the UTF-8 bytes with the Salsa20 key stream, so the output is as long as the input, and the
// same call on the output gives the input back. "Student1pass" is 12 bytes, stays 12 bytes and
// becomes 16 Base64 characters. Key and nonce come from the settings of the running server, so the
// result is good for that server.
QString TestSchoolServerTests::clientEncrypt(const QString& plain) const
{
    // The client's side of the cipher, from the settings the client reads.
    const QByteArray key = QByteArray::fromBase64(m_school->settings().cipherKey.toLatin1());
    const QByteArray nonce = QByteArray::fromBase64(m_school->settings().cipherNonce.toLatin1());
    const QByteArray input = plain.toUtf8();
    // The length is counted in UTF-8 bytes, not characters, which matters for the Arabic password
    // in login_data(). The array is filled completely by the cipher, so it needs no initial value.
    QByteArray output(input.size(), Qt::Uninitialized);
    crypto_stream_salsa20_xor(reinterpret_cast<unsigned char*>(output.data()),
                              reinterpret_cast<const unsigned char*>(input.constData()), quint64(input.size()),
                              reinterpret_cast<const unsigned char*>(nonce.constData()),
                              reinterpret_cast<const unsigned char*>(key.constData()));
    return QString::fromLatin1(output.toBase64());
}

// ---------------------------------------------------------------------------
// Paged lists

void TestSchoolServerTests::pagedList_data()
{
    // Each path already has a query, because pagedList() appends "&_page=..." to it. The document
    // column names the sample list that the pages together must cover.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("document");

    QTest::newRow("news") << "API/News_show.php?code=25-26" << "news";
    QTest::newRow("events") << "API/Events_show.php?code=null" << "events";
    QTest::newRow("videos") << "API/Videos_show.php?code=25-26&isLogin=true&user=1001" << "videos";
    QTest::newRow("photos") << "API/Photos_show.php?code=25-26" << "photos";
    // An empty search text has to behave like no search: the pages are compared with the whole
    // book list.
    QTest::newRow("books, empty search") << "API/library_show.php?code=25-26&s=" << "books";
}

// Reads pages from 0 until an empty one and checks that together they give each row of the sample
// list once. The row count alone would not notice one row sent twice and another left out, so the
// ids are collected in a set as well.
void TestSchoolServerTests::pagedList()
{
    QFETCH(QString, path);
    QFETCH(QString, document);
    const Json& sample = m_school->data().value(document.toStdString());
    // With 20 rows or fewer there would be no second page, and the test would pass without having
    // tried any paging.
    QVERIFY2(sample.size() > 20, "the sample list should fill more than one page");

    QSet<QString> ids;
    int rows = 0;
    int page = 0;
    for (;; ++page) {
        const Answer answer = get(path + QStringLiteral("&_page=%1&_limit=20").arg(page));
        QCOMPARE(answer.status, 200);
        const Json list = answer.json();
        QVERIFY2(list.is_array(), answer.body.constData());
        // Leaving before the counters are touched makes page the number of pages that had rows,
        // and ++page is skipped too. The comparison after the loop depends on it.
        if (list.empty())
            break;
        QVERIFY(list.size() <= 20);
        // The sample has more than 20 rows, so the first page must be full; later pages may be
        // shorter.
        if (page == 0)
            QCOMPARE(list.size(), size_t(20));
        for (const Json& row : list)
            ids.insert(textOf(row["id"]));
        rows += int(list.size());
        // Ends the loop if a server ignored _page and sent rows for ever. Pages 0 to 9 may have
        // rows, so a sample list can grow to 200 rows before this bound has to be raised.
        QVERIFY(page < 10);
    }
    QCOMPARE(rows, int(sample.size()));
    QCOMPARE(ids.size(), rows);   // no row twice across pages
    // The number of pages, rounded up. 45 rows give (45 + 19) / 20 = 3, for pages of 20, 20 and 5;
    // 40 rows give 59 / 20 = 2, since the empty page that ends the loop is not counted.
    QCOMPARE(page, int((sample.size() + 19) / 20));

    // Far past the end, still an empty list.
    QCOMPARE(get(path + QStringLiteral("&_page=99&_limit=20")).body, QByteArray("[]"));
}

void TestSchoolServerTests::listFilters()
{
    // Book search.
    const Json books = get(QStringLiteral("API/library_show.php?code=x&s=tolkien&_page=0&_limit=20")).json();
    // The check for an empty list matters: the loop below would pass on no books at all.
    QVERIFY(books.is_array() && !books.empty());
    for (const Json& book : books)
        QCOMPARE(textOf(book["author"]), QStringLiteral("J. R. R. Tolkien"));
    // The search word is sent as percent-encoded UTF-8, so this also checks that the server
    // decodes a query before comparing Arabic text.
    QCOMPARE(get(QStringLiteral("API/library_show.php?code=x&s=%D9%83%D9%84%D9%8A%D9%84%D8%A9&_page=0&_limit=20"))
                 .json().size(), size_t(5));  // "كليلة"

    // Galleries, then one gallery's photos.
    const Json galleries = get(QStringLiteral("API/Photos_show.php?code=x&GET_gallery=true")).json();
    QCOMPARE(galleries.size(), size_t(5));
    // Photos outside any gallery form a group of their own, whose gallery is null. It is one of
    // the five entries counted above.
    QVERIFY(std::any_of(galleries.begin(), galleries.end(), [](const Json& g) { return g["gallery"].is_null(); }));
    const Json sports = get(QStringLiteral("API/Photos_show.php?code=x&_page=0&_limit=20&gallery=Sports%20Day")).json();
    // 15 is below the limit of 20, so the whole gallery fits on page 0 and the count is its full
    // size.
    QCOMPARE(sports.size(), size_t(15));
    for (const Json& photo : sports)
        QCOMPARE(textOf(photo["gallery"]), QStringLiteral("Sports Day"));

    // A guest's videos do not say what the viewer liked.
    const Json guest = get(QStringLiteral("API/Videos_show.php?code=x&isLogin=false&_page=0&_limit=2")).json();
    QCOMPARE(guest.size(), size_t(2));
    // The key itself must be absent, not null or false. For a signed-in user, below, it must be
    // present.
    QVERIFY(!guest[0].contains("user_like_status"));
    const Json student = get(QStringLiteral("API/Videos_show.php?code=x&isLogin=true&user=1001&_page=0&_limit=2")).json();
    QVERIFY(student[0].contains("user_like_status"));

    // Explore: latest news and events, audience of the announcements.
    QCOMPARE(get(QStringLiteral("API/Explore.php?code=x&x=news")).json().size(), size_t(10));
    // The first element is compared, so this checks the order of the events and not merely that
    // event 33 is among them.
    QCOMPARE(textOf(get(QStringLiteral("API/Explore.php?code=x&x=event")).json()[0]["id"]), QStringLiteral("33"));
    const Json forGuest = get(QStringLiteral("API/Ads/Ads_Expore.php?code=x&login=false")).json();
    // The homework slot is present for a guest but null, while the one for all holds an
    // announcement. The signed-in student below gets objects in both slots of his own.
    QVERIFY(forGuest["homework"].is_null() && forGuest["all"].is_object());
    const Json forStudent = get(QStringLiteral("API/Ads/Ads_Expore.php?code=x&login=true&id=1001&class=5")).json();
    QVERIFY(forStudent["homework"].is_object() && forStudent["student"].is_object());

    // Photos of one event; an event without photos answers [].
    QCOMPARE(get(QStringLiteral("API/Events_Photos.php?code=x&x=30")).json().size(), size_t(3));
    QCOMPARE(get(QStringLiteral("API/Events_Photos.php?code=x&x=1")).body, QByteArray("[]"));
}

// ---------------------------------------------------------------------------
// Shared headers

void TestSchoolServerTests::headerCheck_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("authorization");
    QTest::addColumn<QByteArray>("credentialOverride");  // empty: the right one
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QByteArray>("apiKey");              // "-": absent, empty: the right one
    QTest::addColumn<int>("status");

    // The rows that spoil one header share this address, so the differences in status come from
    // the headers alone.
    const QString news = QStringLiteral("API/News_show.php?code=x&_page=0&_limit=20");
    QTest::newRow("all three") << news << true << QByteArray() << true << QByteArray() << 200;
    QTest::newRow("key missing") << news << true << QByteArray() << true << QByteArray("-") << 401;
    QTest::newRow("key wrong") << news << true << QByteArray() << true << QByteArray("abc:def") << 401;
    QTest::newRow("authorization missing") << news << false << QByteArray() << true << QByteArray() << 401;
    QTest::newRow("credential wrong") << news << true << QByteArray("user:wrong") << true << QByteArray() << 401;
    // A wrong or absent credential or key is answered with 401, but an absent Accept with 406. The
    // other two headers are right here, so nothing else can be the cause of the refusal.
    QTest::newRow("accept missing") << news << true << QByteArray() << false << QByteArray() << 406;
    QTest::newRow("login without key") << "API/login" << true << QByteArray() << true << QByteArray("-") << 401;
    // The rows from here on send none of the three headers and still expect 200: they are the
    // paths that must stay open without them.
    QTest::newRow("session check, none needed") << "API/Notification/update_fcm_token" << false << QByteArray() << false
                                                << QByteArray("-") << 200;
    QTest::newRow("update manifest, none needed") << "app/check_update.json" << false << QByteArray() << false
                                                  << QByteArray("-") << 200;
    QTest::newRow("upload folder, none needed") << "uploads/News/news-1.jpg" << false << QByteArray() << false
                                                << QByteArray("-") << 200;
}

// Builds the headers by hand from the columns and sends with Headers::None, since the shared set
// could not leave one out or spoil it.
void TestSchoolServerTests::headerCheck()
{
    QFETCH(QString, path);
    QFETCH(bool, authorization);
    QFETCH(QByteArray, credentialOverride);
    QFETCH(bool, accept);
    QFETCH(QByteArray, apiKey);
    QFETCH(int, status);

    const AppSettings& settings = m_school->settings();
    QList<QPair<QByteArray, QByteArray>> headers;
    if (authorization) {
        // An empty override stands for the right credential, which is known just to the running
        // server and so cannot be written in the data rows. The API key column works the same way.
        const QByteArray credential = credentialOverride.isEmpty() ? settings.apiCredential.toUtf8() : credentialOverride;
        headers.append({QByteArrayLiteral("AUTHORIZATION"), "Basic " + credential.toBase64()});  // names are case-insensitive
    }
    if (accept)
        headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")});
    // Absent and empty are told apart by "-": that value leaves the header out, while an empty one
    // sends the right key.
    if (apiKey != "-")
        headers.append({QByteArrayLiteral("x-api-key"), apiKey.isEmpty() ? settings.apiKey.toUtf8() : apiKey});

    // The paths without a dot are the ones posted to: "API/login" has none, "API/News_show.php"
    // and "uploads/News/news-1.jpg" have one. A new row has to fit this, or it is sent with the
    // wrong method.
    const bool post = !path.contains(QLatin1Char('.'));
    const Answer answer = send(post ? QStringLiteral("POST") : QStringLiteral("GET"), path, Headers::None,
                               post ? QByteArray("student=1001&type=x") : QByteArray(), headers);
    QCOMPARE(answer.status, status);
    // A refusal must still be a JSON object with a message, not a bare status.
    if (status != 200) {
        const Json body = answer.json();
        QVERIFY2(body.is_object() && body.contains("message"), answer.body.constData());
    }
}

// ---------------------------------------------------------------------------
// Faults

void TestSchoolServerTests::faultAnswers_data()
{
    QTest::addColumn<QString>("faultPath");
    QTest::addColumn<QString>("requestPath");
    // 0 leaves the status of the normal answer alone, which is why the malformed row expects 200.
    QTest::addColumn<int>("faultStatus");
    QTest::addColumn<QByteArray>("faultBody");
    QTest::addColumn<bool>("malformed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");  // empty: not compared

    const QString news = QStringLiteral("API/News_show.php");
    const QString newsPage = news + QStringLiteral("?code=x&_page=0&_limit=20");
    // Each of these must come through with its body byte for byte, whatever the status. The same
    // body is both set and expected.
    for (const int code : {401, 403, 404, 422, 500, 503}) {
        QTest::newRow(qPrintable(QStringLiteral("status %1").arg(code)))
            << news << newsPage << code << QByteArray("{\"reason\":\"test\"}") << false << code
            << QByteArray("{\"reason\":\"test\"}");
    }
    // The Arabic text shows that the fault body is passed on as raw UTF-8. The fault is on the
    // sign-in, so faultAnswers() sends this one as a form.
    QTest::newRow("429 with message") << QStringLiteral("API/login") << QStringLiteral("API/login") << 429
                                      << QByteArray("{\"message\":\"انتظر\"}") << false << 429
                                      << QByteArray("{\"message\":\"انتظر\"}");
    QTest::newRow("malformed body") << news << newsPage << 0 << QByteArray() << true << 200 << QByteArray();
    // The fault is set on a folder and the request names a file in it: a fault path ending in a
    // slash covers what lies below it.
    QTest::newRow("folder fault") << QStringLiteral("uploads/") << QStringLiteral("uploads/News/news-1.jpg") << 500
                                  << QByteArray() << false << 500 << QByteArray();
}

// Sends the same request three times: twice with the fault set, to show that it is not used up by
// the first answer, and once after clearing, to show that nothing of it remains.
void TestSchoolServerTests::faultAnswers()
{
    QFETCH(QString, faultPath);
    QFETCH(QString, requestPath);
    QFETCH(int, faultStatus);
    QFETCH(QByteArray, faultBody);
    QFETCH(bool, malformed);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    Fault fault;
    fault.status = faultStatus;
    fault.body = faultBody;
    fault.malformed = malformed;
    m_school->server().setFault(faultPath, fault);

    // The sign-in is a form post; the other paths are read.
    const auto request = [&] {
        // No password is sent. That still suits the last check, which expects 200: a refused
        // sign-in is answered with 200 too, as the refused rows of login() show.
        if (requestPath == QLatin1String("API/login"))
            return postForm(requestPath, FormBody{{QStringLiteral("usernamexmoro"), QStringLiteral("x")}});
        return get(requestPath, requestPath.startsWith(QLatin1String("API/")) ? Headers::Shared : Headers::None);
    };
    const Answer answer = request();
    QCOMPARE(answer.status, status);
    if (!body.isEmpty())
        QCOMPARE(answer.body, body);
    if (malformed) {
        QVERIFY(!answer.body.isEmpty());
        // A malformed body has to be present and yet fail to parse. An empty body would fail to
        // parse as well, so the check above rules that out first.
        QVERIFY2(answer.json().is_discarded(), answer.body.constData());
    }
    // The fault stays until cleared.
    QCOMPARE(request().status, status);
    m_school->server().clearFaults();
    QCOMPARE(request().status, 200);
}

void TestSchoolServerTests::faultCountsDown()
{
    const QString path = QStringLiteral("API/Slider.php?code=x");
    // The values follow the order of the members of Fault; the last one is times. With 2, the
    // first two requests get 503 and the third gets the normal answer.
    m_school->server().setFault(QStringLiteral("API/Slider.php"), Fault{503, {}, 0, false, false, 2});
    QCOMPARE(get(path).status, 503);
    QCOMPARE(get(path).status, 503);
    QCOMPARE(get(path).status, 200);
    // Requests answered by a fault are recorded like the others, so all three are counted.
    QCOMPARE(m_school->server().requestsTo(QStringLiteral("API/Slider.php")).size(), 3);
}

// send() gives up after ten seconds, so a delay used here has to stay well below that.
void TestSchoolServerTests::faultDelays()
{
    constexpr int delayMs = 300;
    Fault fault;
    fault.delayMs = delayMs;
    m_school->server().setFault(QStringLiteral("API/Calender.php"), fault);
    QElapsedTimer timer;
    // Started before the request goes out, so the measured time covers the whole delay. Just the
    // lower bound is checked: a slow machine may add to it.
    timer.start();
    const Answer answer = get(QStringLiteral("API/Calender.php?code=x"));
    QVERIFY(timer.elapsed() >= delayMs);
    QCOMPARE(answer.status, 200);           // the normal answer, late
    QCOMPARE(answer.json().size(), m_school->data().value("calendar").size());
}

// A dropped connection shows on the client as status 0 with RemoteHostClosedError and no body. The
// server has still recorded the request, so a test can tell a dropped request from one that was
// not sent.
void TestSchoolServerTests::faultDrops()
{
    SchoolServer& server = m_school->server();
    const QString path = QStringLiteral("API/Calender.php?code=x");
    Fault fault;
    fault.drop = true;
    server.setFault(QStringLiteral("API/Calender.php"), fault);
    Answer answer = get(path);
    QCOMPARE(answer.status, 0);
    QCOMPARE(answer.error, QNetworkReply::RemoteHostClosedError);
    QVERIFY(answer.body.isEmpty());
    // Qt's client sends a request again when its connection closes unanswered.
    QVERIFY(!server.requestsTo(QStringLiteral("API/Calender.php")).isEmpty());

    // Dropped once, then answered (whether Qt's client tries again on its
    // own depends on the state of its connection).
    fault.times = 1;
    server.setFault(QStringLiteral("API/Calender.php"), fault);
    get(path);
    QCOMPARE(get(path).status, 200);

    // Dropped after a delay.
    fault.times = -1;
    fault.delayMs = 50;
    server.setFault(QStringLiteral("API/Calender.php"), fault);
    answer = get(path);
    QCOMPARE(answer.status, 0);
    QCOMPARE(answer.error, QNetworkReply::RemoteHostClosedError);

    server.clearFaults();
    QCOMPARE(get(path).status, 200);
}

// ---------------------------------------------------------------------------
// The request record

void TestSchoolServerTests::requestRecord()
{
    QSignalSpy received(&m_school->server(), &SchoolServer::requestReceived);
    // Starts from an empty record, so that the counts below are exact. The spy keeps its own
    // count, which clearing the record does not touch.
    m_school->server().clearRequests();

    FormBody form;
    // The subject has both a plus sign and a blank. In a form a bare "+" is read as a blank, so
    // the two come back apart just if the plus sign was percent-encoded.
    form.add(QStringLiteral("id"), QStringLiteral("1001"))
        .add(QStringLiteral("subject"), QStringLiteral("a+b c"))
        .add(QStringLiteral("message"), QStringLiteral("مرحبا"))
        .add(QStringLiteral("code"), QStringLiteral("25-26"));
    // Written by hand to hold what a query builder might tidy: keys out of order, a key sent
    // twice, a percent-encoded letter and "+" for a blank.
    const QByteArray rawQuery = "b=2&a=1&a=3&t=%D8%B3+x";
    const Answer answer = postForm(QStringLiteral("API/User/Contact/AddContact?") + QString::fromLatin1(rawQuery), form);
    QCOMPARE(answer.status, 200);

    QCOMPARE(received.size(), 1);
    // The signal's argument arrives in the spy as a QVariant. Its body is compared with the stored
    // request, so a listener and a later reader see the same thing.
    const RecordedRequest signalled = received.at(0).at(0).value<RecordedRequest>();
    const QList<RecordedRequest> all = m_school->server().requests();
    QCOMPARE(all.size(), 1);
    // Refers into the local list, not into the server, so it stays valid while the requests below
    // add to the record.
    const RecordedRequest& request = all.first();
    QCOMPARE(signalled.body, request.body);

    QCOMPARE(request.method, QStringLiteral("POST"));
    QCOMPARE(request.path, QStringLiteral("API/User/Contact/AddContact"));
    // The raw query keeps the escapes as sent, while the parsed list below has them decoded:
    // "%D8%B3+x" becomes "س x". The list also keeps the order and both values of a.
    QCOMPARE(request.rawQuery, rawQuery);
    const QList<QPair<QString, QString>> query = {
        {QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")},
        {QStringLiteral("a"), QStringLiteral("3")}, {QStringLiteral("t"), QStringLiteral("س x")}};
    QCOMPARE(request.query, query);
    // For a key sent twice, 1 and then 3, the first value is returned.
    QCOMPARE(request.queryValue(QStringLiteral("a")), QStringLiteral("1"));
    QCOMPARE(request.body, form.encoded());
    QCOMPARE(request.formValue(QStringLiteral("subject")), QStringLiteral("a+b c"));
    QCOMPARE(request.formValue(QStringLiteral("message")), QStringLiteral("مرحبا"));
    // The header was sent as "X-API-KEY" and is looked up in small letters, so the lookup must
    // ignore case. The next line does the same with capitals.
    QCOMPARE(request.header("x-api-key"), m_school->settings().apiKey.toUtf8());
    // Takes the first entry of myHeaders() to be the authorization; the order checked further down
    // agrees with that.
    QCOMPARE(request.header("AUTHORIZATION"), myHeaders().at(0).second);
    QCOMPARE(request.header("content-type"), FormBody::contentType());
    QVERIFY(!request.hasHeader("X-Not-Sent"));
    // Names and order as sent.
    QStringList names;
    for (const auto& header : request.headers)
        names << QString::fromLatin1(header.first);
    // Headers added by Qt may stand before or after, so the three shared ones are found by the
    // first and compared as a run. They must be neighbours, in this order and with these exact
    // capitals.
    const qsizetype authorization = names.indexOf(QStringLiteral("authorization"));
    QVERIFY(authorization >= 0);
    QCOMPARE(names.mid(authorization, 3), (QStringList{QStringLiteral("authorization"), QStringLiteral("Accept"),
                                                        QStringLiteral("X-API-KEY")}));
    QCOMPARE(m_school->server().requestsTo(QStringLiteral("API/User/Contact/AddContact")).size(), 1);

    // The contact message was kept.
    const Json& messages = m_school->data().value("contact_messages");
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(textOf(messages[0]["message"]), QStringLiteral("مرحبا"));

    // A doubled slash after the base names the same file.
    QCOMPARE(get(QStringLiteral("/Photos/photo-1.jpg?v=%41"), Headers::None).status, 200);
    const RecordedRequest photo = m_school->server().requests().last();
    QCOMPARE(photo.method, QStringLiteral("GET"));
    QCOMPARE(photo.path, QStringLiteral("Photos/photo-1.jpg"));
    QCOMPARE(photo.rawPath, QStringLiteral("/Photos/photo-1.jpg"));
    QCOMPARE(photo.queryValue(QStringLiteral("v")), QStringLiteral("A"));
    // One signal for the form post and one for the photo, counted since the start of the test.
    QCOMPARE(received.size(), 2);

    m_school->server().clearRequests();
    QVERIFY(m_school->server().requests().isEmpty());
}

// ---------------------------------------------------------------------------
// Sign-in

void TestSchoolServerTests::login_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("id");         // empty: refused
    QTest::addColumn<QString>("kindKey");    // "class" for students, "type" for staff
    QTest::addColumn<QString>("kindValue");

    const QString student = QStringLiteral("طالب");
    const QString staff = QStringLiteral("استاذ");
    QTest::newRow("student") << "student1" << "Student1pass" << student << "1001" << "class" << "الصف الخامس";
    QTest::newRow("student, Arabic password") << "student2" << "كلمة-سر-2" << student << "1002" << "class" << "الصف الرابع";
    // The blanks stand for what a person typed. login() trims the name before sending it, so this
    // row passes through the client's side of the trimming.
    QTest::newRow("student, user name padded") << " student3 " << "Student3pass" << student << "1003" << "class"
                                               << "الصف السادس";
    QTest::newRow("owner") << "owner" << "Owner1pass" << staff << "1" << "type" << "owner";
    QTest::newRow("admin") << "admin" << "Admin1pass" << staff << "2" << "type" << "admin";
    QTest::newRow("teacher") << "teacher" << "Teacher1pass" << staff << "3" << "type" << "staff";
    QTest::newRow("employee") << "employee" << "Employee1pass" << staff << "4" << "type" << "employee";
    // Differs from the right password in the case of the last letter alone.
    QTest::newRow("wrong password") << "student1" << "Student1pasS" << student << "" << "" << "";
    QTest::newRow("unknown user") << "nobody" << "Student1pass" << student << "" << "" << "";
    // The name and password of this row and the next are right, but the account is of the other
    // kind, so the type sent has to be checked as well.
    QTest::newRow("student as staff") << "student1" << "Student1pass" << staff << "" << "" << "";
    QTest::newRow("staff as student") << "admin" << "Admin1pass" << student << "" << "" << "";
}

// Signs in as the client does, with the password encrypted by clientEncrypt(). The answer is told
// by its content and not by its status, since a refusal also comes with 200.
void TestSchoolServerTests::login()
{
    QFETCH(QString, userName);
    QFETCH(QString, password);
    QFETCH(QString, type);
    QFETCH(QString, id);
    QFETCH(QString, kindKey);
    QFETCH(QString, kindValue);

    FormBody form;
    form.add(QStringLiteral("usernamexmoro"), userName.trimmed())
        .add(QStringLiteral("passxmoro"), clientEncrypt(password))
        .add(QStringLiteral("typexmoro"), type)
        .add(QStringLiteral("code"), QStringLiteral("device-1"))
        .add(QStringLiteral("os"), QStringLiteral("Windows"))
        .add(QStringLiteral("version"), QStringLiteral("1.0.37"))
        .add(QStringLiteral("fcm_token"), QString());
    const Answer answer = postForm(QStringLiteral("API/login"), form);
    QCOMPARE(answer.status, 200);
    const Json body = answer.json();
    QVERIFY2(body.is_object(), answer.body.constData());
    // A refused sign-in is recognised by the lack of an id, and the remaining checks do not apply
    // to it.
    if (id.isEmpty()) {
        QVERIFY2(!body.contains("id"), answer.body.constData());
        return;
    }
    QCOMPARE(textOf(body["id"]), id);
    // The kind of account shows in a different key for each side: a student has the name of his
    // class, staff have their role.
    QCOMPARE(textOf(body[kindKey.toStdString()]), kindValue);
    for (const char* key : {"name", "image1", "username"})
        QVERIFY2(body.contains(key), key);
    // Staff rows have "type" as their kindKey, so for them no claim is made about a birthday.
    if (kindKey == QLatin1String("class"))
        QVERIFY(body.contains("birthday"));
}

// Checks that the sign-in takes just the encrypted password, and that its Base64 text has to be
// percent-encoded on the way.
void TestSchoolServerTests::loginRefusesPlainOrMangledPassword()
{
    // The body is put together by hand because FormBody would encode the password itself, and then
    // a bare "+" could not be sent. The type is encoded here, so the password is the one value
    // sent as given.
    const auto attempt = [this](const QByteArray& passxmoro) {
        const QByteArray body = "usernamexmoro=student1&passxmoro=" + passxmoro
            + "&typexmoro=" + QByteArray("طالب").toPercentEncoding() + "&code=d&os=Windows&version=1.0.37&fcm_token=";
        return send(QStringLiteral("POST"), QStringLiteral("API/login"), Headers::Shared, body,
                    {{QByteArrayLiteral("Content-Type"), FormBody::contentType()}}).json();
    };
    // Letters and a digit, twelve in all, are well-formed Base64, so this value has to be refused
    // by what it decodes to and not by its form.
    QVERIFY(attempt("Student1pass").contains("error"));                      // not encrypted
    QVERIFY(!attempt("null").contains("id"));                                 // encryption failed on the client
    const QByteArray encrypted = clientEncrypt(QStringLiteral("Student1pass")).toLatin1();
    // Percent-encoding turns "+" into "%2B", "/" into "%2F" and "=" into "%3D", all of which
    // Base64 may contain.
    QVERIFY(attempt(encrypted.toPercentEncoding()).contains("id"));         // as the client must send it
    // Whether the text has a plus sign depends on the key and nonce of this server, so the last
    // check runs just when there is one to be misread.
    if (encrypted.contains('+'))
        QVERIFY(!attempt(encrypted).contains("id"));                         // "+" read as a blank
}

// ---------------------------------------------------------------------------
// Files

void TestSchoolServerTests::filesServed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contentType");

    QTest::newRow("news picture") << "uploads/News/news-1.jpg" << "uploads/News/news-1.jpg" << QByteArray("image/jpeg");
    // The leading slash doubles the one at the end of the base address, and the same file must be
    // found. The second column has the name on disk, without it.
    QTest::newRow("photo, doubled slash") << "/Photos/photo-2.jpg" << "Photos/photo-2.jpg" << QByteArray("image/jpeg");
    QTest::newRow("video") << "Video/video-1.webm" << "Video/video-1.webm" << QByteArray("video/webm");
    QTest::newRow("default avatar") << "userprofile/img_avatar1.png" << "userprofile/img_avatar1.png"
                                    << QByteArray("image/png");
    QTest::newRow("announcement PDF") << "uploads/ads/notice-1.pdf" << "uploads/ads/notice-1.pdf"
                                      << QByteArray("application/pdf");
}

// Compares the answer with the file in the folder the server itself was given, so the test needs
// no copy of the content. No shared headers are sent, as files are open to read.
void TestSchoolServerTests::filesServed()
{
    QFETCH(QString, path);
    QFETCH(QString, file);
    QFETCH(QByteArray, contentType);

    QFile onDisk(QDir(m_school->server().options().filesDirectory).filePath(file));
    QVERIFY(onDisk.open(QIODevice::ReadOnly));
    const QByteArray bytes = onDisk.readAll();
    // Two empty contents would compare equal and prove nothing.
    QVERIFY(!bytes.isEmpty());

    const Answer answer = get(path, Headers::None);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.contentType, contentType);
    QCOMPARE(answer.body, bytes);
}

void TestSchoolServerTests::fileRange()
{
    // Both ends of a byte range count, so 4-11 is 11 - 4 + 1 = 8 bytes, which is the mid(4, 8)
    // compared below. The status must be 206, not 200.
    const Answer answer = send(QStringLiteral("GET"), QStringLiteral("Video/video-1.webm"), Headers::None, {},
                               {{QByteArrayLiteral("Range"), QByteArrayLiteral("bytes=4-11")}});
    QFile video(QDir(m_school->server().options().filesDirectory).filePath(QStringLiteral("Video/video-1.webm")));
    QVERIFY(video.open(QIODevice::ReadOnly));
    QCOMPARE(answer.status, 206);
    QCOMPARE(answer.body, video.readAll().mid(4, 8));
    // The total after the slash is the size of the file and is left open here.
    QVERIFY(answer.header("Content-Range").startsWith("bytes 4-11/"));

    // A range that starts past the end has nothing to send and is answered with 416. For that the
    // video has to stay under a million bytes.
    const Answer beyond = send(QStringLiteral("GET"), QStringLiteral("Video/video-1.webm"), Headers::None, {},
                               {{QByteArrayLiteral("Range"), QByteArrayLiteral("bytes=999999-")}});
    QCOMPARE(beyond.status, 416);
}

// The first three targets lead out of the served folder: the first ".." leaves uploads, the second
// the folder above it. They differ in what is escaped, "%2e" for a dot and "%2f" for a slash. The
// last one names a folder instead of a file.
void TestSchoolServerTests::fileTraversalRefused_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("dot dot") << QByteArray("/uploads/../../data/accounts.json");
    QTest::newRow("encoded dot dot") << QByteArray("/uploads/%2e%2e/%2e%2e/data/accounts.json");
    QTest::newRow("encoded slash") << QByteArray("/uploads%2f..%2f..%2fdata%2faccounts.json");
    QTest::newRow("folder itself") << QByteArray("/uploads/News");
}

// Uses rawRequest(), since QUrl or the network classes could resolve the dots before the server
// sees them.
void TestSchoolServerTests::fileTraversalRefused()
{
    QFETCH(QByteArray, target);
    const QByteArray answer = rawRequest(target);
    // Either status will do: the target may be refused as malformed or simply not be found.
    QVERIFY2(answer.startsWith("HTTP/1.1 404") || answer.startsWith("HTTP/1.1 400"), answer.constData());
    // The accounts document has a key of this name, so the word would show that its content had
    // come through.
    QVERIFY(!answer.contains("password"));
}

// Uploads a picture as Base64 in a form field, then reads it back under the name from the answer.
// The bytes must be the same, so any "+" in the Base64 text has to survive the form encoding.
void TestSchoolServerTests::uploadedPictureServed()
{
    QFile picture(QDir(m_school->server().options().filesDirectory).filePath(QStringLiteral("uploads/Student/student-2.jpg")));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    const QByteArray bytes = picture.readAll();

    FormBody form;
    form.add(QStringLiteral("image"), QString::fromLatin1(bytes.toBase64()))
        .add(QStringLiteral("student"), QStringLiteral("1001"))
        .add(QStringLiteral("old"), QStringLiteral("student-1.jpg"));
    const Json answer = postForm(QStringLiteral("API/Student/StudentImg"), form).json();
    // The name is chosen by the server, so just its ending is checked before it is used in the
    // address.
    const QString name = textOf(answer["image1"]);
    QVERIFY(name.endsWith(QLatin1String(".jpg")));
    const Answer served = get(QStringLiteral("uploads/Student/") + name, Headers::None);
    QCOMPARE(served.status, 200);
    QCOMPARE(served.body, bytes);

    // Not a picture: refused.
    FormBody broken;
    broken.add(QStringLiteral("image"), QStringLiteral("bm90IGFuIGltYWdl")).add(QStringLiteral("student"), QStringLiteral("1001"));
    QCOMPARE(postForm(QStringLiteral("API/Student/StudentImg"), broken).status, 422);
}

void TestSchoolServerTests::postAddKeepsPartsAndPictures_data()
{
    QTest::addColumn<QStringList>("pictureFiles");
    QTest::newRow("two pictures") << QStringList{QStringLiteral("uploads/post/0/post-3.jpg"),
                                                 QStringLiteral("uploads/post/1003/post-2.jpg")};
    QTest::newRow("no picture") << QStringList{};
}

// Follows a new post all the way: the parts as recorded, the row in the feed, and the pictures as
// served. The row without pictures takes the same path, with the picture loops running zero times.
void TestSchoolServerTests::postAddKeepsPartsAndPictures()
{
    QFETCH(QStringList, pictureFiles);
    QList<QByteArray> pictures;
    for (const QString& file : pictureFiles) {
        QFile picture(QDir(m_school->server().options().filesDirectory).filePath(file));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        pictures.append(picture.readAll());
    }
    const QString withImg = pictures.isEmpty() ? QStringLiteral("false") : QStringLiteral("true");
    const Answer answer = postMultipart(QStringLiteral("API/Post/Post_Add"),
                                        {{QStringLiteral("user"), QStringLiteral("0")},
                                         {QStringLiteral("title"), QStringLiteral("معرض العلوم السنوي")},
                                         {QStringLiteral("hashtag"), QStringLiteral("علوم, معرض")},
                                         {QStringLiteral("withImg"), withImg}},
                                        pictures);
    QCOMPARE(answer.status, 200);
    // Compared with a JSON boolean, so the text "false" would not pass.
    QVERIFY(answer.json()["error"] == Json(false));

    // Every part is recorded in order, with its file name and bytes.
    const QList<RecordedRequest> sent = m_school->server().requestsTo(QStringLiteral("API/Post/Post_Add"));
    QCOMPARE(sent.size(), 1);
    QStringList names, fileNames;
    for (const RecordedPart& part : sent.first().parts) {
        names << part.name;
        // A part without a file name is shown as "-", which keeps it apart from a part whose file
        // name is empty.
        fileNames << (part.hasFileName ? part.fileName : QStringLiteral("-"));
    }
    QStringList expectedNames{QStringLiteral("user"), QStringLiteral("title"), QStringLiteral("hashtag"), QStringLiteral("withImg")};
    // One entry for each of the four text fields. With two pictures the list becomes -, -, -, -,
    // 1, 2.
    QStringList expectedFiles(4, QStringLiteral("-"));
    QStringList stored;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        expectedNames << QStringLiteral("images[]");
        expectedFiles << QString::number(i + 1);
        // A stored picture is named after the post and its position: the first picture of post 301
        // is "post-301-1.jpg".
        stored << QStringLiteral("post-301-%1.jpg").arg(i + 1);
    }
    QCOMPARE(names, expectedNames);
    QCOMPARE(fileNames, expectedFiles);
    QCOMPARE(sent.first().partValue(QStringLiteral("title")), QStringLiteral("معرض العلوم السنوي"));
    // The comparison of names above has settled that there are as many images as pictures, so the
    // index is good for both lists.
    const QList<RecordedPart> images = sent.first().partsNamed(QStringLiteral("images[]"));
    for (qsizetype i = 0; i < images.size(); ++i) {
        QCOMPARE(images.at(i).bytes, pictures.at(i));
        QCOMPARE(images.at(i).contentType, QByteArray("image/jpeg"));
    }

    // The post heads the feed, its pictures are served from the author's folder.
    const Json feed = get(QStringLiteral("API/Post/Post_Show.php?_page=0&_limit=20")).json();
    const Json& first = feed[0];
    QCOMPARE(textOf(first["post_id"]), QStringLiteral("301"));
    QCOMPARE(textOf(first["user"]), QStringLiteral("0"));
    QCOMPARE(textOf(first["post_title"]), QStringLiteral("معرض العلوم السنوي"));
    QCOMPARE(textOf(first["hashtag"]), QStringLiteral("علوم, معرض"));
    // Two pictures give "post-301-1.jpg,post-301-2.jpg". Without pictures the joined text is
    // empty, so img has to be an empty text: a null would come out of textOf() as "null" and fail.
    QCOMPARE(textOf(first["img"]), stored.join(QLatin1Char(',')));
    QCOMPARE(textOf(first["total_likes"]), QStringLiteral("0"));
    QCOMPARE(textOf(first["total_comments"]), QStringLiteral("0"));
    // A new post has not been edited, so its update date is null, while its post date is a full
    // timestamp.
    QVERIFY(first["post_dateupdate"].is_null());
    QVERIFY(QDateTime::fromString(textOf(first["post_date"]), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // Both pictures are asked for in the folder of user 0, although one of the source files
        // came from the folder of user 1003: the author decides where they are stored.
        const Answer served = get(QStringLiteral("uploads/post/0/") + stored.at(i), Headers::None);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.contentType, QByteArray("image/jpeg"));
        QCOMPARE(served.body, pictures.at(i));
    }
}

void TestSchoolServerTests::postAddRefusesEmptyTitle_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("title");
    QTest::newRow("empty title") << "0" << "";
    QTest::newRow("user not an id") << "../0" << "نص";
}

// A refused post must leave nothing behind, neither a row nor a picture. It carries a real picture
// so that there is something that could have been stored.
void TestSchoolServerTests::postAddRefusesEmptyTitle()
{
    QFETCH(QString, user);
    QFETCH(QString, title);
    const size_t before = m_school->data().value("posts").size();
    QFile picture(QDir(m_school->server().options().filesDirectory).filePath(QStringLiteral("uploads/post/0/post-1.jpg")));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    const Answer answer = postMultipart(QStringLiteral("API/Post/Post_Add"),
                                        {{QStringLiteral("user"), user}, {QStringLiteral("title"), title},
                                         {QStringLiteral("hashtag"), QString()}, {QStringLiteral("withImg"), QStringLiteral("true")}},
                                        {picture.readAll()});
    QCOMPARE(answer.status, 200);
    const Json body = answer.json();
    // As with the sign-in, the refusal comes with status 200 and is told by the body, here with a
    // text for the user in msg.
    QVERIFY(body["error"] == Json(true));
    QVERIFY(body["msg"].is_string() && !textOf(body["msg"]).isEmpty());
    QCOMPARE(m_school->data().value("posts").size(), before);
    // 301 is the number the post would have been given, and this is the name its picture would
    // have had.
    QCOMPARE(get(QStringLiteral("uploads/post/0/post-301-1.jpg"), Headers::None).status, 404);
}

void TestSchoolServerTests::unknownPath()
{
    const Answer answer = get(QStringLiteral("API/No_such.php?code=x"));
    QCOMPARE(answer.status, 404);
    // Even an unknown address is answered with a JSON object, so the client can read it like any
    // other error.
    QVERIFY(answer.json().is_object());
    QCOMPARE(get(QStringLiteral("uploads/News/none.jpg"), Headers::None).status, 404);
}

// ---------------------------------------------------------------------------
// Sample content

void TestSchoolServerTests::sampleRowsAreTexts()
{
    // Every value of a list row is a text or null: ids, counts and flags too.
    for (const char* name : {"news", "events", "photos", "videos", "slider", "news_panel", "calendar", "books"}) {
        const Json& list = m_school->data().value(name);
        QVERIFY2(list.is_array() && !list.empty(), name);
        for (const Json& row : list) {
            for (const auto& [key, value] : row.items())
                QVERIFY2(value.is_string() || value.is_null(), qPrintable(QStringLiteral("%1.%2").arg(QLatin1String(name), QString::fromStdString(key))));
        }
    }
    for (const Json& row : m_school->data().value("calendar")) {
        for (const char* key : {"start", "end"}) {
            // fromString() gives an invalid date both for another format and for a day that does
            // not exist, so this checks more than the pattern.
            QVERIFY(QDateTime::fromString(textOf(row[key]), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
        }
    }
    // Counts are sent as texts, never numbers.
    QVERIFY(get(QStringLiteral("API/Notification/Notification_Count.php?id=1001&type=social")).json()["total"].is_string());
}

// Gathers the file names the sample rows mention, each with the folder that belongs to its kind of
// row, and checks them on disk at the end. A new picture in the sample data needs its file as
// well.
void TestSchoolServerTests::sampleFilesExist()
{
    const QDir files(m_school->server().options().filesDirectory);
    SampleData& data = m_school->data();
    // These two are not taken from a row: they are added by hand so that they are checked as well.
    QStringList referenced{QStringLiteral("uploads/Events/0.jpg"), QStringLiteral("userprofile/img_avatar1.png")};
    // Null, an empty text and the text "null" all mean that a row has no file, and are passed
    // over.
    const auto add = [&referenced](const QString& folder, const Json& value) {
        const QString name = value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
        if (!name.isEmpty() && name != QLatin1String("null"))
            referenced << folder + name;
    };
    for (const Json& row : data.value("news"))
        add(QStringLiteral("uploads/News/"), row.value("image1", Json()));
    for (const Json& row : data.value("events"))
        add(QStringLiteral("uploads/Events/Posters/"), row["Poster"]);
    // An object and not a list: the key is the event and names the folder its photos are in.
    for (const auto& [event, photos] : data.value("event_photos").items()) {
        for (const Json& row : photos)
            add(QStringLiteral("uploads/Events/%1/").arg(QString::fromStdString(event)), row["image1"]);
    }
    for (const Json& row : data.value("slider"))
        add(QStringLiteral("uploads/Slider/"), row["img"]);
    for (const Json& row : data.value("posts")) {
        const QString folder = QStringLiteral("uploads/post/%1/").arg(textOf(row["user"]));
        // One post can name several pictures, parted by commas: "a.jpg,b.jpg" of user 0 gives two
        // files under uploads/post/0/. textOf() turns a null into the word "null", so a post
        // without pictures must have an empty text here.
        for (const QString& name : textOf(row["img"]).split(QLatin1Char(','), Qt::SkipEmptyParts))
            referenced << folder + name;
        add(QStringLiteral("uploads/Student/"), row["image1"]);
    }
    for (const Json& row : data.value("photos"))
        add(QStringLiteral("Photos/"), row["image"]);
    for (const Json& row : data.value("videos")) {
        add(QStringLiteral("Video/"), row["video"]);
        add(QStringLiteral("uploads/VideoPoster/"), row["poster"]);
    }
    for (const Json& account : data.value("accounts")) {
        const bool student = account["kind"] == "student";
        add(student ? QStringLiteral("uploads/Student/") : QStringLiteral("uploads/staff/"), account["answer"]["image1"]);
    }
    for (const Json& year : data.value("top_students")) {
        for (const Json& row : year["students"])
            add(QStringLiteral("uploads/Student/"), row["image1"]);
    }
    // Two levels deep, audience and then slot. A slot may be null, so the type is checked before
    // its keys are read; just announcements with a PDF have a file to look for.
    for (const auto& [audience, ads] : data.value("ads_explore").items()) {
        for (const auto& [slot, ad] : ads.items()) {
            if (ad.is_object() && ad["file_type"] == "pdf")
                add(QStringLiteral("uploads/ads/"), ad["files"]);
        }
    }
    // Guards against the loops finding nothing, for instance after a key was renamed: an empty
    // list would pass the check below.
    QVERIFY(referenced.size() > 100);
    for (const QString& path : referenced)
        QVERIFY2(files.exists(path), qPrintable(path));
}

// The count is that of the unseen notifications, 5 of the 25 listed. Marking them as seen takes it
// to 0 for the kind named in the form and leaves the other kind as it was.
void TestSchoolServerTests::notificationsSeen()
{
    const QString count = QStringLiteral("API/Notification/Notification_Count.php?id=1001&type=school");
    QCOMPARE(textOf(get(count).json()["total"]), QStringLiteral("5"));
    QCOMPARE(get(QStringLiteral("API/Notification/Notifications_Show.php?id=1001&type=school")).json().size(), size_t(25));
    const Answer seen = postForm(QStringLiteral("API/Notification/Notification_CheckView"),
                                 FormBody{{QStringLiteral("id"), QStringLiteral("1001")},
                                          {QStringLiteral("type"), QStringLiteral("school")}});
    QCOMPARE(seen.status, 200);
    QCOMPARE(textOf(get(count).json()["total"]), QStringLiteral("0"));
    // The other kind is untouched.
    QCOMPARE(textOf(get(QStringLiteral("API/Notification/Notification_Count.php?id=1001&type=social")).json()["total"]),
             QStringLiteral("3"));
}

// ---------------------------------------------------------------------------
// The executable

void TestSchoolServerTests::executableWritesSettings()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString settingsPath = dir.filePath(QStringLiteral("settings.json"));
    const QString secretsPath = dir.filePath(QStringLiteral("secrets.json"));

    QProcess process;
    // Port 0 lets the system pick a free one, so the test does not collide with another server.
    // The port in use is then learned from the output and the settings.
    process.start(QStringLiteral(SCHOOL_SERVER_EXECUTABLE),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--certs"), TestSchoolServer::certificateDirectory(),
                   QStringLiteral("--secrets"), secretsPath, QStringLiteral("--settings-out"), settingsPath});
    QVERIFY(process.waitForStarted());
    QByteArray output;
    // The macro evaluates its expression again and again. Each time just the newly arrived bytes
    // are appended, so a line that comes in pieces is put together until its end is there.
    QTRY_VERIFY_WITH_TIMEOUT((output += process.readAllStandardOutput()).contains('\n'), 10000);
    QVERIFY2(output.startsWith("listening on https://127.0.0.1:"), output.constData());

    // Read as soon as the line has arrived, so the server must have written the settings before it
    // prints.
    const AppSettings::LoadResult loaded = AppSettings::load(settingsPath);
    QVERIFY2(loaded, qPrintable(loaded.error));
    const AppSettings& settings = *loaded.settings;
    // The whole output is compared, so the server must print this one line and nothing else up to
    // here, with the very address found in the settings.
    QCOMPARE(QByteArray("listening on " + settings.apiBaseUrl.toUtf8() + '\n'), output);
    QCOMPARE(settings.appVersion, QStringLiteral("1.0.37"));
    QCOMPARE(settings.localVersion, QStringLiteral("1.0.37"));
    QCOMPARE(settings.appBuildNumber, QStringLiteral("65"));
    QCOMPARE(settings.branches.size(), 2);
    QCOMPARE(settings.caCertificates, QStringList{TestSchoolServer::caCertificatePath()});
    // The process was given a secrets path in an empty folder, so it has to come up with a
    // credential of its own.
    QVERIFY(settings.apiCredential != m_school->settings().apiCredential);
    QVERIFY(QFile::exists(secretsPath));
    // The settings hold the credential and the API key, so neither the group nor others may read
    // them. The next line checks the same for writing.
    QCOMPARE(QFile::permissions(settingsPath) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    QCOMPARE(QFile::permissions(settingsPath) & (QFileDevice::WriteOther | QFileDevice::WriteGroup), QFileDevice::Permissions());
    QVERIFY(loaded.warnings.isEmpty());

    // The settings open the API.
    QNetworkRequest request(QUrl(settings.apiBaseUrl + QStringLiteral("API/Slider.php?code=x")));
    // Set by hand from the loaded settings, because myHeaders() is not tied to this second server.
    request.setRawHeader("authorization", "Basic " + settings.apiCredential.toUtf8().toBase64());
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-API-KEY", settings.apiKey.toUtf8());
    QNetworkReply* reply = m_network->get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    reply->deleteLater();

    // Waits for the end so that the process is gone before its QProcess object is destroyed. If a
    // check above fails, the function returns early and the destructor of QProcess ends the
    // process.
    process.kill();
    process.waitForFinished();
}

// The tests defined further down run as well: Qt Test finds them through the slots declared in the
// class, not by their place in the file.
VELMORA_TEST_GUILESS_MAIN(TestSchoolServerTests)
#include "tst_schoolserver.moc"

// Hostile text decorates the words of a row and nothing that carries a value;
// turned off, the plain row comes back.
void TestSchoolServerTests::hostileTextKeepsMeaning_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("decorated");   // keys whose text is decorated
    QTest::addColumn<QString>("kept");        // keys whose value stays
    QTest::newRow("news") << QStringLiteral("API/News_show.php?code=25-26&_page=0&_limit=5")
                          << QStringLiteral("title") << QStringLiteral("id,date");
    QTest::newRow("videos") << QStringLiteral("API/Videos_show.php?code=25-26&_page=0&_limit=5")
                            << QStringLiteral("description") << QStringLiteral("id,video");
    QTest::newRow("books") << QStringLiteral("API/library_show.php?s=&code=25-26&_page=0&_limit=5")
                           << QStringLiteral("title,author") << QStringLiteral("id");
}

// Reads the same page plain, decorated and plain again. Words must come back exactly as
// SampleData::decorate() makes them, while ids, dates and file names must not change at all.
void TestSchoolServerTests::hostileTextKeepsMeaning()
{
    // A key that a row lacks gives a fixed text, so a key absent on both sides compares equal and
    // one that disappeared does not.
    const auto field = [](const Json& row, const QString& key) {
        const auto it = row.find(key.toStdString());
        return it == row.end() ? QStringLiteral("(absent)") : textOf(*it);
    };
    QFETCH(QString, path);
    QFETCH(QString, decorated);
    QFETCH(QString, kept);
    const Json plain = get(path).json();
    QVERIFY(plain.is_array() && !plain.empty());

    m_school->server().setHostileText(true);
    QVERIFY(m_school->server().hostileText());
    const Json hostile = get(path).json();
    QVERIFY(hostile.is_array());
    QCOMPARE(hostile.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        for (const QString& key : decorated.split(QLatin1Char(','))) {
            const QString before = field(plain[i], key);
            const QString after = field(hostile[i], key);
            // There are no words to decorate in a blank, null or absent value. It has to stay as
            // it was, so that the app still sees it as empty.
            if (before.trimmed().isEmpty() || before == QLatin1String("null") || before == QLatin1String("(absent)")) {
                QCOMPARE(after, before);
                continue;
            }
            QCOMPARE(after, SampleData::decorate(before));
            // Makes sure that the decoration is hard to display: it has a tag, a bare ampersand
            // and, at the very end, the mark that turns the writing direction to right-to-left.
            QVERIFY(after.contains(QStringLiteral("<img src=x>")) && after.contains(QStringLiteral("R&D"))
                    && after.endsWith(QChar(0x202E)));
        }
        for (const QString& key : kept.split(QLatin1Char(',')))
            QCOMPARE(field(hostile[i], key), field(plain[i], key));
    }

    m_school->server().setHostileText(false);
    // The whole answer is compared as text, so a decoration left in any field would show.
    QCOMPARE(QString::fromStdString(get(path).json().dump()), QString::fromStdString(plain.dump()));
}

namespace {

// Every string of value under key, anywhere in it.
void collect(const Json& value, const std::string& key, bool under, QStringList& found)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            collect(it.value(), key, it.key() == key, found);
    } else if (value.is_array()) {
        for (const Json& element : value)
            collect(element, key, under, found);
    } else if (value.is_string() && under) {
        found << QString::fromStdString(value.get<std::string>());
    }
}

// value with the decoration of hostile text taken off every string.
Json undecorated(Json value)
{
    if (value.is_object() || value.is_array()) {
        for (Json& element : value)
            element = undecorated(element);
    } else if (value.is_string()) {
        value = SampleData::plain(QString::fromStdString(value.get<std::string>())).toStdString();
    }
    return value;
}

} // namespace

// The names people read besides titles and descriptions are decorated too,
// each wherever its key appears in the document; codes the app sends back
// keep their values.
void TestSchoolServerTests::hostileTextDecoratesEveryName_data()
{
    // The same key can be a name in one document and a code in another: class is "الصف الرابع" in
    // top_students but "5" in attendance. That is why each row names both document and key.
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("example");   // a plain text of the sample under key
    QTest::addColumn<bool>("decorated");
    QTest::addColumn<QString>("kept");      // texts under key that stay all the same
    QTest::newRow("class names") << "top_students" << "class" << "الصف الرابع" << true << QString();
    QTest::newRow("class of a sign-in") << "accounts" << "class" << "الصف الخامس" << true << QString();
    QTest::newRow("gallery names") << "photos" << "gallery" << "Art & Music" << true << QString();
    QTest::newRow("user names") << "admin_staff" << "username" << "admin" << true << QString();
    QTest::newRow("student user names") << "admin_students" << "stud_username" << "stu1006" << true << QString();
    QTest::newRow("sign-in user names") << "accounts" << "username" << "student1" << true << QString();
    QTest::newRow("e-mails") << "web_users" << "email" << "user1@example.invalid" << true << QString();
    QTest::newRow("day names") << "attendance" << "day" << "الأحد" << true << QString();
    QTest::newRow("attendance types") << "attendance" << "a_type" << "غياب" << true << QString();
    QTest::newRow("exam types") << "exams" << "exam_type" << "شهري" << true << QString();
    QTest::newRow("payment methods") << "payments" << "payment_method" << "نقداً" << true << QString();
    // These two option texts stay plain among others that are decorated. "Step" also stands under
    // columns, which a later row expects to keep its values.
    QTest::newRow("template options") << "ridedidi" << "options" << "Excellent" << true << QStringLiteral("Step,Result");
    QTest::newRow("session devices") << "login_sessions" << "os" << "Android" << true << QString();
    QTest::newRow("session user names") << "login_sessions" << "username" << "student2" << true << QString();
    QTest::newRow("class ids") << "attendance" << "class" << "5" << false << QString();
    QTest::newRow("season codes") << "login_sessions" << "code" << "S-4001" << false << QString();
    QTest::newRow("template field keys") << "ridedidi" << "field_key" << "Arabic" << false << QString();
    QTest::newRow("table columns") << "ridedidi" << "columns" << "Step" << false << QString();
    QTest::newRow("payment types") << "payments" << "payment_type" << "tuition" << false << QString();
    QTest::newRow("passwords") << "accounts" << "password" << "Student1pass" << false << QString();
}

// Collects the texts under one key before, during and after hostile text and compares them one by
// one. This reads the data straight from the server and not through an address.
void TestSchoolServerTests::hostileTextDecoratesEveryName()
{
    QFETCH(QString, document);
    QFETCH(QString, key);
    QFETCH(QString, example);
    QFETCH(bool, decorated);
    QFETCH(QString, kept);
    const QStringList keptTexts = kept.split(QLatin1Char(','), Qt::SkipEmptyParts);
    SampleData& data = m_school->server().data();
    QStringList before;
    collect(data.value(document.toStdString()), key.toStdString(), false, before);
    // If the example is not in the sample, the row would check nothing of interest, so it fails
    // with the start of what was found.
    QVERIFY2(before.contains(example), qPrintable(before.join(QLatin1Char('|')).left(300)));

    m_school->server().setHostileText(true);
    QStringList after;
    collect(data.value(document.toStdString()), key.toStdString(), false, after);
    QCOMPARE(after.size(), before.size());
    QVERIFY(after.contains(decorated ? SampleData::decorate(example) : example));
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QString& text = before.at(i);
        // A text counts as words if it has at least one letter. "5" or a date written in digits
        // stays plain even under a key that is decorated.
        const bool words = !text.trimmed().isEmpty() && text != QLatin1String("null")
                           && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
        const bool decorates = decorated && words && !keptTexts.contains(text);
        QCOMPARE(after.at(i), decorates ? SampleData::decorate(text) : text);
        // Taking the decoration off must give the original text, and must leave a text that was
        // not decorated unchanged.
        QCOMPARE(SampleData::plain(after.at(i)), text);
    }
    m_school->server().setHostileText(false);
    QStringList back;
    collect(data.value(document.toStdString()), key.toStdString(), false, back);
    // The decoration must not have been written into the data itself: with it turned off, the same
    // texts are back.
    QCOMPARE(back, before);
}

// What the server finds by a name (sign-in, a class's rows, a day's courses,
// a gallery's photos, counts by attendance type) it finds as well in hostile
// text, asked with the name as typed: the answer is the plain one with its
// names decorated.
void TestSchoolServerTests::hostileTextKeepsLookups_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("form");      // key, value, key, value, ...
    QTest::addColumn<QString>("expected");      // a text the plain answer holds
    const QString week = QStringLiteral("2000-01-01");
    // The password is not in the form here, because it is encrypted with the settings of the
    // running server and there is none yet when the data rows are built. hostileTextKeepsLookups()
    // adds it.
    QTest::newRow("sign-in by user name")
        << "POST" << "API/login"
        << QStringList{QStringLiteral("usernamexmoro"), QStringLiteral("student1"), QStringLiteral("typexmoro"),
                       QStringLiteral("طالب")}
        << "\"1001\"";
    // The ampersand of "Art & Music" is sent as "%26"; a bare one would end the parameter after
    // "Art ".
    QTest::newRow("photos of a gallery")
        << "GET" << "API/Photos_show.php?gallery=Art%20%26%20Music&_limit=100" << QStringList{} << "\"id\"";
    QTest::newRow("galleries") << "GET" << "API/Photos_show.php?GET_gallery=true" << QStringList{} << "Art & Music";
    QTest::newRow("courses of a day")
        << "POST" << "API/Admin_kw/Attendance/courses.php?code=25-26"
        << QStringList{QStringLiteral("action"), QStringLiteral("list"), QStringLiteral("day"), QStringLiteral("الأحد")}
        << "\"cour_id\"";
    QTest::newRow("attendance counted by type")
        << "POST" << "API/Admin_kw/Attendance/report.php"
        << QStringList{QStringLiteral("action"), QStringLiteral("student_report"), QStringLiteral("code"),
                       QStringLiteral("25-26"), QStringLiteral("stud_id"), QStringLiteral("1001"),
                       QStringLiteral("start_date"), week}
        << "\"absent\":";
    QTest::newRow("announcements of a class")
        << "GET" << "API/Ads/Ads_Show.php?login=true&type=Class&id=1001&class=KG2&_limit=100" << QStringList{}
        << "\"id\"";
    // Like the row before but without a class, which the server then has to find through the
    // student's id.
    QTest::newRow("announcements of the signed-in class")
        << "GET" << "API/Ads/Ads_Show.php?login=true&type=Class&id=1001&_limit=100" << QStringList{} << "\"id\"";
    QTest::newRow("units of a class")
        << "GET" << "API/activities.php?type=Schedule&class=KG2" << QStringList{} << "\"id\"";
}

void TestSchoolServerTests::hostileTextKeepsLookups()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QStringList, form);
    QFETCH(QString, expected);
    // Called once in plain and once in hostile text with the same undecorated names, as a person
    // would type them.
    const auto ask = [&] {
        if (method == QLatin1String("GET"))
            return get(path).json();
        FormBody body;
        // Takes the list two entries at a time as key and value; an entry left over at the end
        // would be ignored.
        for (qsizetype i = 0; i + 1 < form.size(); i += 2)
            body.add(form.at(i), form.at(i + 1));
        if (path == QLatin1String("API/login"))
            body.add(QStringLiteral("passxmoro"), clientEncrypt(QStringLiteral("Student1pass")));
        return postForm(path, body).json();
    };
    const Json plain = ask();
    // An empty list or an error could come back the same both times. The expected text makes sure
    // that the plain answer really found something.
    QVERIFY2(QString::fromStdString(plain.dump()).contains(expected), plain.dump().c_str());

    m_school->server().setHostileText(true);
    const Json hostile = ask();
    // If no name in the answer were decorated, the comparison below would hold without showing
    // anything.
    QVERIFY2(hostile.dump() != plain.dump(), "the answer holds no name");
    // With the decoration taken off, the answer must be the plain one in full: the same rows, the
    // same order and the same counts.
    QCOMPARE(QString::fromStdString(undecorated(hostile).dump()), QString::fromStdString(plain.dump()));
}
