// Plain requests against the local school server: an answer whose
// connection closes mid-body is a failure for every kind of request, even
// when the part that came is valid JSON; the headers go out in one order;
// a failure's log line holds method, address without query and status.

#include "TestMain.h"
#include "TestSchoolServer.h"

#include "Controllers.h"
#include "Services/Network/Json.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <memory>

namespace {

enum class Kind { Get, Form, Multipart };

// Sends one request of that kind and waits for its answer.
std::optional<net::Reply> send(Kind kind, const QString& url, QObject* context)
{
    std::optional<net::Reply> result;
    const auto handler = [&result](const net::Reply& reply) { result = reply; };
    switch (kind) {
    case Kind::Get:
        net::get(url, context, handler);
        break;
    case Kind::Form:
        net::postForm(url, FormBody{{QStringLiteral("message"), QStringLiteral("سلام")}}, context, handler);
        break;
    case Kind::Multipart: {
        MultipartForm form;
        form.addBytes(QStringLiteral("image"), QByteArrayLiteral("\x89PNG picture bytes"), QStringLiteral("a.png"),
                      QByteArrayLiteral("image/png"));
        form.send(url, context, handler);
        break;
    }
    }
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, 15000))
        return std::nullopt;
    return result;
}

Fault answer(int status, const QByteArray& body, int truncateTo = -1)
{
    Fault fault;
    fault.status = status;
    fault.body = body;
    fault.truncateBodyTo = truncateTo;
    return fault;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestNetwork : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSchoolServer> m_school;

private slots:
    void init()
    {
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
    }
    void cleanup() { m_school.reset(); }

    void cutAnswerIsAFailure_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("status");       // of net::Reply; 0: no whole answer
        QTest::addColumn<QByteArray>("body");  // expected when status is not 0

        const struct {
            const char* name;
            Kind kind;
            const char* path;
        } kinds[] = {
            {"GET", Kind::Get, "API/Notification/Notification_Count.php"},
            {"form POST", Kind::Form, "API/User/Contact/AddContact"},
            {"multipart POST", Kind::Multipart, "API/Student/StudentImg"},
        };
        for (const auto& k : kinds) {
            const QString path = QString::fromLatin1(k.path);
            // "91" cut after "9": what came is valid JSON, and still no answer.
            QTest::addRow("%s: whole", k.name) << k.kind << path << answer(200, "91") << 200 << QByteArray("91");
            QTest::addRow("%s: cut to valid JSON", k.name) << k.kind << path << answer(200, "91", 1) << 0 << QByteArray();
            QTest::addRow("%s: cut to nothing", k.name) << k.kind << path << answer(200, "91", 0) << 0 << QByteArray();
            QTest::addRow("%s: 404 whole", k.name) << k.kind << path << answer(404, "{}") << 404 << QByteArray("{}");
            QTest::addRow("%s: 404 cut", k.name) << k.kind << path << answer(404, "{}  ", 2) << 0 << QByteArray();
        }
    }
    void cutAnswerIsAFailure()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, path);
        QFETCH(Fault, fault);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_school->server().setFault(path, fault);

        const std::optional<net::Reply> reply = send(kind, m_school->url(path), this);
        QVERIFY(reply.has_value());
        QCOMPARE(reply->status, status);
        QCOMPARE(reply->answered(), status != 0);
        QCOMPARE(reply->ok(), status == 200);
        if (status != 0) {
            QCOMPARE(reply->body, body);
        } else {
            QVERIFY(reply->body.isEmpty());
            QVERIFY(reply->error != QNetworkReply::NoError);
            QCOMPARE(reply->errorString, net::errorKind(reply->error));
        }
        QCOMPARE(m_school->server().requestsTo(path).size(), 1);
    }

    // A read's answer is JSON parsed once: a large one on a worker thread
    // before its handler runs (the window's thread only hands it on), a small
    // one when first asked for; a body that is not JSON reads as none.
    void answersParseOnceAsideWhenLarge_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("aside");
        QTest::addColumn<bool>("isJson");
        QByteArray large = "[";
        while (large.size() < net::kParseAsideBytes)
            large += "{\"panel_title\":\"" + QByteArray(1000, 'x') + "\"},";
        large.back() = ']';
        QTest::newRow("small list") << QByteArray("[{\"a\":1}]") << false << true;
        QTest::newRow("large list") << large << true << true;
        QTest::newRow("large, not JSON") << large.left(large.size() - 1) << true << false;
    }
    void answersParseOnceAsideWhenLarge()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, aside);
        QFETCH(bool, isJson);
        const QString path = QStringLiteral("API/Explore/news_panel.php");
        m_school->server().setFault(path, answer(200, body));
        bool parsedBeforeHandler = false;
        std::optional<net::Reply> result;
        net::get(m_school->url(path), this, [&](const net::Reply& reply) {
            parsedBeforeHandler = bool(reply.parsed);
            result = reply;
        });
        QVERIFY(QTest::qWaitFor([&result] { return result.has_value(); }, 15000));
        QCOMPARE(parsedBeforeHandler, aside);
        QCOMPARE(result->json().has_value(), isJson);
        if (isJson)
            QCOMPARE(json::dump(*result->json()), json::dump(*json::parse(QByteArrayView(body))));
        // Copies share the one parse; taken from a shared reply, it is copied.
        const net::Reply copy = *result;
        QCOMPARE(&copy.json(), &result->json());
        const std::optional<Json> taken = copy.takeJson();
        QCOMPARE(taken.has_value(), isJson);
        QCOMPARE(result->json().has_value(), isJson);
    }

    // A large answer whose context goes while it is parsed reaches no one.
    // Qt's raster engine borrows the global pool's threads for a large fill
    // and waits for them on the window's thread: a parse there would hold
    // every paint until it ended. With each of those threads taken, a large
    // answer is still parsed and handed over.
    void largeAnswerParsedWhileQtsPoolIsTaken()
    {
        const QString path = QStringLiteral("API/Explore/news_panel.php");
        QByteArray large = "[";
        while (large.size() < 4 * net::kParseAsideBytes)
            large += "{\"panel_title\":\"" + QByteArray(1000, 'x') + "\"},";
        large.back() = ']';
        m_school->server().setFault(path, answer(200, large));
        QThreadPool* qtPool = QThreadPool::globalInstance();
        QSemaphore release;
        const int taken = qtPool->maxThreadCount();
        for (int i = 0; i < taken; ++i)
            qtPool->start([&release] { release.acquire(); });
        const auto freeQtPool = qScopeGuard([&] {
            release.release(taken);
            qtPool->waitForDone();
        });
        std::optional<net::Reply> result;
        net::get(m_school->url(path), this, [&result](const net::Reply& reply) { result = reply; });
        QVERIFY(QTest::qWaitFor([&result] { return result.has_value(); }, 15000));
        QVERIFY(result->parsed);
        QVERIFY(result->json().has_value());
    }

    void contextGoneWhileParsingHearsNothing()
    {
        const QString path = QStringLiteral("API/Explore/news_panel.php");
        m_school->server().setFault(path, answer(200, "[\"" + QByteArray(16 * net::kParseAsideBytes, 'x') + "\"]"));
        auto* context = new QObject;
        bool called = false;
        net::get(m_school->url(path), context, [&called](const net::Reply&) { called = true; });
        // Gone once the answer arrived, before its parse is handed on.
        QVERIFY(QTest::qWaitFor([this, &path] { return !m_school->server().requestsTo(path).isEmpty(); }, 15000));
        QVERIFY(QTest::qWaitFor([context] { return context->findChildren<QObject*>().size() > 0; }, 15000));
        delete context;
        QTest::qWait(300);
        QVERIFY(!called);
    }

    // A worker that drops the last holder of a value (a parse's copy of its
    // handler) frees it there and then: the pool that frees for the window
    // is made, used and ended on the window's thread only.
    void freedAsideOnAWorkerInPlace()
    {
        QThread* worker = nullptr;
        QThread* freedOn = nullptr;
        bool freedBeforeReturn = false;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            worker = QThread::currentThread();
            net::freeAside(std::shared_ptr<void>(new int(0), [&freedOn](void* value) {
                freedOn = QThread::currentThread();
                delete static_cast<int*>(value);
            }));
            freedBeforeReturn = freedOn != nullptr;
        }));
        thread->start();
        QVERIFY(thread->wait(15000));
        QVERIFY(freedBeforeReturn);
        QCOMPARE(freedOn, worker);
    }

    void multipartCarriesItsParts()
    {
        const QString path = QStringLiteral("API/Student/StudentImg");
        m_school->server().setFault(path, answer(200, R"({"image1": "a.png"})"));
        const std::optional<net::Reply> reply = send(Kind::Multipart, m_school->url(path), this);
        QVERIFY(reply && reply->ok());
        const RecordedRequest request = m_school->server().requestsTo(path).value(0);
        QCOMPARE(request.method, QStringLiteral("POST"));
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QVERIFY(request.body.contains("name=\"image\"; filename=\"a.png\""));
        QVERIFY(request.body.contains("\x89PNG picture bytes"));
    }

    void sharedHeadersGoInOrder_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("path");
        QTest::newRow("GET") << Kind::Get << QStringLiteral("API/Slider.php");
        QTest::newRow("form POST") << Kind::Form << QStringLiteral("API/User/Contact/AddContact");
        QTest::newRow("multipart POST") << Kind::Multipart << QStringLiteral("API/Student/StudentImg");
    }
    void sharedHeadersGoInOrder()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, path);
        // Whatever the route makes of the request: only the headers count.
        QVERIFY(send(kind, m_school->url(path), this).has_value());
        QCOMPARE(m_school->server().requestsTo(path).size(), 1);
        const RecordedRequest request = m_school->server().requestsTo(path).first();
        QCOMPARE(headerOrder(request, {"authorization", "Accept", "X-API-KEY"}),
                 (QList<QByteArray>{"authorization", "Accept", "X-API-KEY"}));
        QCOMPARE(request.header("authorization"), myHeaders().at(0).second);
    }

    void requestHeaders_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QByteArray>("userAgent");
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::newRow("none") << false << QByteArray() << QList<QByteArray>{};
        QTest::newRow("shared") << true << QByteArray() << QList<QByteArray>{"authorization", "Accept", "X-API-KEY"};
        QTest::newRow("shared and agent")
            << true << QByteArray("Agent/1") << QList<QByteArray>{"authorization", "Accept", "X-API-KEY", "User-Agent"};
        QTest::newRow("agent only") << false << QByteArray("Agent/1") << QList<QByteArray>{"User-Agent"};
    }
    void requestHeaders()
    {
        QFETCH(bool, shared);
        QFETCH(QByteArray, userAgent);
        QFETCH(QList<QByteArray>, names);
        const HeaderList headers = ::requestHeaders(shared, userAgent);
        QList<QByteArray> sent;
        for (const auto& [name, value] : headers)
            sent.append(name);
        QCOMPARE(sent, names);
        // The request carries them in that order.
        const QNetworkRequest request = net::makeRequest(m_school->url(QStringLiteral("API/Slider.php")), shared, userAgent);
        QCOMPARE(request.rawHeaderList(), names);
        if (!userAgent.isEmpty())
            QCOMPARE(request.rawHeader("User-Agent"), userAgent);
    }

    // Method and address, never the query (a season code) or user info.
    void failureLogHoldsNoQuery()
    {
        QTest::ignoreMessage(QtWarningMsg,
                             "GET https://127.0.0.1:8443/API/News_show.php failed: status 0 RemoteHostClosedError");
        net::logFailure(QStringLiteral("GET"), QStringLiteral("https://user:pw@127.0.0.1:8443/API/News_show.php?code=25-26#x"), 0,
                        net::errorKind(QNetworkReply::RemoteHostClosedError));
    }
};

VELMORA_TEST_GUILESS_MAIN(TestNetwork)
#include "tst_network.moc"
