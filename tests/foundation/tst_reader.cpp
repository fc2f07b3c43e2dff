// The shared reader against the local school server: reads of one JSON value
// sent as form posts (a check answered with null, a text or an object), the
// end of a session (401), which signs the user out in every read, also in
// those that read the body whatever the status, and what the user reads for
// each way a read fails, in Arabic and in English. Large answers (a cached
// entry or the server's, parsed off the window's thread): the cached one
// first, then the server's, an identity change or a gone owner meanwhile,
// and the entry stored for the next read. The caller's records made beside
// the parse: off the window's thread for a large answer, handed over in the
// order of the answers, counted while they are made.

#include "SignOuts.h"
#include "TestSchoolServer.h"

#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/FailureWords.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "TestMain.h"

#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <memory>
#include <optional>

namespace reader_test {

const QString kCheckPath = QStringLiteral("API/Admin_kw/Student/Check_username");
const QString kBranchPath = QStringLiteral("API/Admin_kw/Branch/staff_branch");
const QString kListPath = QStringLiteral("API/News_show.php");
const QString kSessionEnded = QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً");
// What a user reads, written out as the user must read it.
const QString kUnreadable = QStringLiteral("تعذرت قراءة رد الخادم");
const QString kNoInternet = QStringLiteral("تعذر الاتصال بالإنترنت");
const QString kNotFound = QStringLiteral("الرابط غير موجود");
const QString kTooLarge = QStringLiteral("رد الخادم أكبر من أن يُعرض");
const QString kTimedOut = QStringLiteral("انتهت مهلة الاتصال بالخادم");
// A failing status: its number isolated left to right in the Arabic line.
QString failedStatus(int status)
{
    return QStringLiteral("تعذر الاتصال بالخادم (رمز \u2066%1\u2069)").arg(status);
}
constexpr int kTimeoutMs = 60000;

// A list of rows of about a kilobyte each, named by tag: from 300 rows on
// it is parsed off the window's thread (net::kParseAsideBytes).
Json newsRows(int count, const char* tag)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back(Json{{"news_id", std::to_string(i)}, {"news_title", std::string(tag) + std::to_string(i)},
                            {"news_text", std::string(1000, 'n')}});
    }
    return rows;
}

Fault serving(const Json& rows)
{
    Fault fault;
    fault.status = 200;
    fault.body = json::dump(rows);
    return fault;
}

// Every answer one read hands over, in order.
struct Answers {
    QList<net::ReadAnswer> list;
    bool ended() const { return !list.isEmpty() && !list.last().cached; }
};

} // namespace reader_test

class TestReader : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_timeoutMs = HavloHelper::timeoutMs();
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        m_signOuts = std::make_unique<SignOutCount>();
        SessionValues& values = session();
        values.loginState = true;
        values.adminState = true;
        values.userLoginId = QStringLiteral("2");
        values.seasonCode = QStringLiteral("25-26");
    }

    void cleanup()
    {
        net::setAnswerLimit(0);
        HavloHelper::setTimeoutMs(m_timeoutMs);
        session().lang = QStringLiteral("ar");
        m_signOuts.reset();
        m_school.reset();
    }

    // One value read by a post: every JSON value is the answer, null, a text
    // and an empty list included; what holds none, or another status, fails.
    void valueRead_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");   // "<drop>": closed without an answer; "<bad>": not JSON
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QByteArray>("value");  // the value handed over, as JSON text
        QTest::addColumn<bool>("failingStatus");
        QTest::addColumn<QString>("words");     // what the user reads for a failure
        using namespace reader_test;
        QTest::newRow("null") << 200 << QByteArray("null") << true << QByteArray("null") << false << QString();
        QTest::newRow("the text False") << 200 << QByteArray("\"False\"") << true << QByteArray("\"False\"") << false
                                        << QString();
        QTest::newRow("an object") << 200 << QByteArray(R"({"username":"a"})") << true
                                   << QByteArray(R"({"username":"a"})") << false << QString();
        QTest::newRow("an empty list is a value") << 200 << QByteArray("[]") << true << QByteArray("[]") << false
                                                  << QString();
        QTest::newRow("a number") << 200 << QByteArray("7") << true << QByteArray("7") << false << QString();
        QTest::newRow("false, 201") << 201 << QByteArray("false") << true << QByteArray("false") << false << QString();
        QTest::newRow("no content") << 204 << QByteArray() << false << QByteArray() << false << kUnreadable;
        QTest::newRow("not JSON") << 200 << QByteArray("<bad>") << false << QByteArray() << false << kUnreadable;
        QTest::newRow("status 500") << 500 << QByteArray("null") << false << QByteArray() << true << failedStatus(500);
        QTest::newRow("status 404") << 404 << QByteArray("false") << false << QByteArray() << true << kNotFound;
        QTest::newRow("no answer") << 0 << QByteArray("<drop>") << false << QByteArray() << false << kNoInternet;
    }
    void valueRead()
    {
        using namespace reader_test;
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, answered);
        QFETCH(QByteArray, value);
        QFETCH(bool, failingStatus);
        QFETCH(QString, words);
        Fault fault;
        if (body == "<drop>") {
            fault.drop = true;
        } else if (body == "<bad>") {
            fault.malformed = true;
        } else {
            fault.status = status;
            fault.body = body;
            fault.emptyBody = body.isEmpty();
        }
        m_school->server().setFault(kCheckPath, fault);

        net::ReadRequest request;
        request.url = net::apiAddress(kCheckPath);
        request.form = FormBody{{QStringLiteral("uname"), QStringLiteral("a+b c")}};
        request.shape = net::Shape::Value;
        const Answers answers = readAll(std::move(request));
        QCOMPARE(answers.list.size(), 1);
        const net::ReadAnswer& answer = answers.list.first();
        QCOMPARE(answer.cached, false);
        QCOMPARE(answer.failed(), !answered);
        // A value is never "empty": an empty list is what the server said.
        QVERIFY(!answer.empty());
        if (answered) {
            QVERIFY(answer.rows());
            QCOMPARE(answer.value, *json::parse(QByteArrayView(value)));
        } else {
            QCOMPARE(answer.failure, words);
        }
        QCOMPARE(answer.failingStatus(), failingStatus);

        // Sent as the form post it is, on the reads' connections, with the
        // shared headers; nothing is cached.
        const QList<RecordedRequest> sent = m_school->server().requestsTo(kCheckPath);
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.first().method, QStringLiteral("POST"));
        QCOMPARE(sent.first().body, QByteArray("uname=a%2Bb%20c"));
        QCOMPARE(sent.first().header("Content-Type"), FormBody::contentType());
        QVERIFY(!sent.first().header("X-API-KEY").isEmpty());
        QCOMPARE(m_signOuts->count(), 0);
    }

    // A 401 ends the session in every read: the user is signed out and the
    // read fails in those words, also where the body is read whatever the
    // status. Another status of such a read is still its answer.
    void sessionEndSignsOut_data()
    {
        QTest::addColumn<bool>("anyStatus");
        QTest::addColumn<bool>("post");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("signsOut");
        QTest::newRow("401, body read whatever the status") << true << true << 401 << true;
        QTest::newRow("401, a get read whatever the status") << true << false << 401 << true;
        QTest::newRow("401") << false << true << 401 << true;
        QTest::newRow("403, body read whatever the status") << true << true << 403 << false;
        QTest::newRow("500, body read whatever the status") << true << false << 500 << false;
    }
    void sessionEndSignsOut()
    {
        using namespace reader_test;
        QFETCH(bool, anyStatus);
        QFETCH(bool, post);
        QFETCH(int, status);
        QFETCH(bool, signsOut);
        const Json refusal{{"status", "error"}, {"message", "x"}};
        m_school->server().setFault(kBranchPath, Fault{status, QByteArray::fromStdString(refusal.dump())});

        net::ReadRequest request;
        request.url = net::apiAddress(kBranchPath);
        if (post)
            request.form = FormBody{{QStringLiteral("action"), QStringLiteral("list")}};
        request.shape = net::Shape::Object;
        request.anyStatus = anyStatus;
        request.cached = false;
        const Answers answers = readAll(std::move(request));
        QCOMPARE(answers.list.size(), 1);
        const net::ReadAnswer& answer = answers.list.first();
        QCOMPARE(m_signOuts->count(), signsOut ? 1 : 0);
        QCOMPARE(session().loginState, !signsOut);
        if (signsOut) {
            QVERIFY(answer.failed());
            QCOMPARE(answer.status, std::optional<int>(401));
            QCOMPARE(answer.failure, kSessionEnded);
            QVERIFY(answer.failingStatus());
        } else if (anyStatus) {
            // The server's own state, read as the answer.
            QVERIFY(answer.rows());
            QCOMPARE(answer.value, refusal);
        }
        QCOMPARE(m_school->server().requestsTo(kBranchPath).size(), 1);
    }

    // What the user reads for each way a list read fails, and what the
    // reader tells its caller, row by row: a list holding anything but
    // objects is a failure, never an empty list.
    void failureWords_data()
    {
        using namespace reader_test;
        using Problem = net::ReadProblem;
        QTest::addColumn<QString>("language");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<qint64>("limit");          // the answer limit (0: the application's)
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("words");
        const auto status = [](int code, const QByteArray& body) {
            Fault fault;
            fault.status = code;
            fault.body = body;
            return fault;
        };
        Fault drop;
        drop.drop = true;
        Fault slow;
        slow.delayMs = 3000;
        Fault malformed;
        malformed.malformed = true;
        // A list of four kilobytes of rows.
        QByteArray large = "[";
        for (int i = 0; i < 100; ++i)
            large += QByteArrayLiteral(R"({"id":"1","news_title":"a row of some length"},)");
        large += "{}]";
        for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
            const bool en = language == QLatin1String("en");
            const auto row = [&language](const char* name) -> QTestData& {
                return QTest::addRow("%s %s", name, qPrintable(language));
            };
            row("401") << language << status(401, R"({"error":"expired"})") << qint64(0) << int(Problem::SessionEnded)
                       << (en ? QStringLiteral("Your session has ended. Please sign in again.") : kSessionEnded);
            row("403") << language << status(403, R"({"error":"no"})") << qint64(0) << int(Problem::Status)
                       << (en ? QStringLiteral("You are not allowed to see this content.")
                              : QStringLiteral("لا تملك صلاحية الوصول لهذا المحتوى"));
            row("404") << language << status(404, "{}") << qint64(0) << int(Problem::Status)
                       << (en ? QStringLiteral("The address was not found on the server.") : kNotFound);
            row("500") << language << status(500, R"({"error":"db down"})") << qint64(0) << int(Problem::Status)
                       << (en ? QStringLiteral("The server could not answer (code 500).") : failedStatus(500));
            row("time-out") << language << slow << qint64(0) << int(Problem::TimedOut)
                            << (en ? QStringLiteral("The server took too long to answer.") : kTimedOut);
            row("no answer") << language << drop << qint64(0) << int(Problem::NoAnswer)
                             << (en ? QStringLiteral("Could not connect to the internet.") : kNoInternet);
            row("too large") << language << status(200, large) << qint64(1024) << int(Problem::TooLarge)
                             << (en ? QStringLiteral("The server's answer was too large to show.") : kTooLarge);
            const QString unreadable = en ? QStringLiteral("The server's answer could not be read.") : kUnreadable;
            row("not JSON") << language << malformed << qint64(0) << int(Problem::NotJson) << unreadable;
            row("an object for a list") << language << status(200, R"({"data":[]})") << qint64(0)
                                        << int(Problem::WrongShape) << unreadable;
            row("[false]") << language << status(200, "[false]") << qint64(0) << int(Problem::WrongShape) << unreadable;
            row("[\"error\"]") << language << status(200, R"(["error"])") << qint64(0) << int(Problem::WrongShape)
                               << unreadable;
            row("a row and a text") << language << status(200, R"([{"id":"1"},"error"])") << qint64(0)
                                    << int(Problem::WrongShape) << unreadable;
        }
    }
    void failureWords()
    {
        using namespace reader_test;
        QFETCH(QString, language);
        QFETCH(Fault, fault);
        QFETCH(qint64, limit);
        QFETCH(int, problem);
        QFETCH(QString, words);
        session().lang = language;
        // Only a delayed answer is meant to outlast the wait; on a busy
        // machine any other answer may take longer than the short one.
        HavloHelper::setTimeoutMs(fault.delayMs > 0 ? 500 : 20000);
        net::setAnswerLimit(limit);
        m_school->server().setFault(kListPath, fault);

        net::ReadRequest request;
        request.url = net::apiAddress(kListPath);
        request.cached = false;
        const Answers answers = readAll(std::move(request));
        QCOMPARE(answers.list.size(), 1);
        const net::ReadAnswer& answer = answers.list.first();
        QVERIFY(answer.failed());
        QCOMPARE(int(answer.problem), problem);
        QCOMPARE(answer.failure, words);
    }

    // A large cached entry is parsed off the window's thread and handed over
    // before the server's answer, which follows it: a new list, or the same
    // one told as unchanged. What a read hands over is never a stale half.
    void largeCachedEntryThenServer_data()
    {
        QTest::addColumn<bool>("same");
        QTest::newRow("the server's list differs") << false;
        QTest::newRow("the server's list is the same") << true;
    }
    void largeCachedEntryThenServer()
    {
        using namespace reader_test;
        QFETCH(bool, same);
        const QString url = net::apiAddress(kListPath);
        const Json stored = newsRows(400, "stored");
        QVERIFY(json::dump(stored).size() >= net::kParseAsideBytes);
        CacheHelper::writeRaw(FetchStream::keyFor(url), json::dump(stored));
        const Json served = same ? stored : newsRows(400, "served");
        m_school->server().setFault(kListPath, serving(served));

        Answers answers;
        QObject owner;
        net::ReadRequest request;
        request.url = url;
        net::read(&owner, std::move(request), [&answers](net::ReadAnswer& answer) { answers.list.append(answer); });
        // The entry is being parsed aside: the window's thread goes on.
        QCOMPARE(net::parsesInFlight(), 1);
        QVERIFY(answers.list.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(answers.ended(), kTimeoutMs);
        QTest::qWait(50);

        QCOMPARE(answers.list.size(), 2);
        const net::ReadAnswer& cached = answers.list.at(0);
        QVERIFY(cached.rows() && cached.cached);
        QCOMPARE(cached.value, stored);
        const net::ReadAnswer& server = answers.list.at(1);
        QVERIFY(server.rows() && !server.cached && !server.stale);
        QCOMPARE(server.unchanged, same);
        QCOMPARE(server.value, served);
        QCOMPARE(m_school->server().requestsTo(kListPath).size(), 1);
    }

    // The person, season or branch changes while a large cached entry is
    // parsed: the entry is not the one now shown, so no rows of it are
    // handed over and the read fails as for another identity.
    void identityChangeWhileEntryIsParsed()
    {
        using namespace reader_test;
        const QString url = net::apiAddress(kListPath);
        CacheHelper::writeRaw(FetchStream::keyFor(url), json::dump(newsRows(400, "stored")));
        m_school->server().setFault(kListPath, serving(newsRows(400, "served")));

        Answers answers;
        QObject owner;
        net::ReadRequest request;
        request.url = url;
        net::read(&owner, std::move(request), [&answers](net::ReadAnswer& answer) { answers.list.append(answer); });
        session().seasonCode = QStringLiteral("26-27");
        QTRY_VERIFY_WITH_TIMEOUT(answers.ended(), kTimeoutMs);
        QTest::qWait(50);

        QCOMPARE(answers.list.size(), 1);
        const net::ReadAnswer& answer = answers.list.first();
        QVERIFY(answer.failed());
        QCOMPARE(answer.problem, net::ReadProblem::IdentityChanged);
        QCOMPARE(answer.failure, QStringLiteral("تغيّر الحساب أو الموسم أو الفرع، أعد المحاولة"));
    }

    // The owner goes, or a later read takes the slot, while a large answer
    // is parsed aside: nothing of the dropped read is handed over after.
    void nothingAfterTheReadIsDropped_data()
    {
        QTest::addColumn<bool>("cachedEntry");  // the stored entry is parsed; otherwise the server's answer
        QTest::addColumn<bool>("laterRead");    // a later read takes the slot; otherwise the owner goes
        QTest::newRow("owner gone, entry parsed") << true << false;
        QTest::newRow("owner gone, answer parsed") << false << false;
        QTest::newRow("later read, entry parsed") << true << true;
        QTest::newRow("later read, answer parsed") << false << true;
    }
    void nothingAfterTheReadIsDropped()
    {
        using namespace reader_test;
        QFETCH(bool, cachedEntry);
        QFETCH(bool, laterRead);
        const QString url = net::apiAddress(kListPath);
        if (cachedEntry)
            CacheHelper::writeRaw(FetchStream::keyFor(url), json::dump(newsRows(400, "stored")));
        // Megabytes, so its parse outlasts a turn of the test's waits.
        const Json served = newsRows(cachedEntry ? 400 : 8000, "served");
        m_school->server().setFault(kListPath, serving(served));

        int dropped = 0;
        Answers later;
        auto owner = std::make_unique<QObject>();
        QPointer<FetchStream> slot;
        net::ReadRequest request;
        request.url = url;
        net::read(owner.get(), slot, request, [&dropped](net::ReadAnswer&) { ++dropped; });
        if (!cachedEntry)
            QTRY_VERIFY_WITH_TIMEOUT(net::parsesInFlight() > 0, kTimeoutMs);
        QCOMPARE(net::parsesInFlight(), 1);
        if (laterRead)
            net::read(owner.get(), slot, request, [&later](net::ReadAnswer& answer) { later.list.append(answer); });
        else
            owner.reset();
        if (laterRead)
            QTRY_VERIFY_WITH_TIMEOUT(later.ended(), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(net::parsesInFlight(), 0, kTimeoutMs);
        QTest::qWait(100);
        QCOMPARE(dropped, 0);
        if (laterRead) {
            QVERIFY(!later.list.isEmpty());
            QCOMPARE(later.list.last().value, served);
        }
    }

    // A large answer is stored as it is handed over: a read of its key at
    // once, and the next read of the list, find it.
    void largeAnswerStoredForTheNextRead()
    {
        using namespace reader_test;
        const QString url = net::apiAddress(kListPath);
        const Json served = newsRows(400, "served");
        m_school->server().setFault(kListPath, serving(served));
        net::ReadRequest request;
        request.url = url;

        std::optional<QByteArray> storedAtOnce;
        Answers first;
        QObject owner;
        net::read(&owner, request, [&first, &storedAtOnce, url](net::ReadAnswer& answer) {
            first.list.append(answer);
            storedAtOnce = CacheHelper::rawText(FetchStream::keyFor(url));
        });
        QTRY_VERIFY_WITH_TIMEOUT(first.ended(), kTimeoutMs);
        QCOMPARE(first.list.size(), 1);
        QCOMPARE(first.list.first().value, served);
        QCOMPARE(storedAtOnce, std::optional<QByteArray>(json::dump(served)));

        const Answers second = readAll(request);
        QCOMPARE(second.list.size(), 2);
        QVERIFY(second.list.at(0).cached);
        QCOMPARE(second.list.at(0).value, served);
        QVERIFY(second.list.at(1).unchanged);
        QCOMPARE(second.list.at(1).value, served);
    }

    // A read's own records are made beside the parse: for a large answer,
    // off the window's thread, the cached entry's and the server's alike;
    // each answer carries those of its own rows.
    void recordsMadeBesideTheParse_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("aside");
        QTest::addColumn<int>("textBytes");
        QTest::newRow("small") << 3 << false << 1000;
        QTest::newRow("large") << 400 << true << 1000;
        QTest::newRow("two rows of long texts") << 2 << true << 300 * 1024;
    }
    void recordsMadeBesideTheParse()
    {
        using namespace reader_test;
        QFETCH(int, rows);
        QFETCH(bool, aside);
        QFETCH(int, textBytes);
        const QString url = net::apiAddress(kListPath);
        Json stored = newsRows(rows, "stored");
        Json served = newsRows(rows, "served");
        for (Json* list : {&stored, &served}) {
            for (Json& row : *list)
                row["news_text"] = std::string(std::size_t(textBytes), 'n');
        }
        CacheHelper::writeRaw(FetchStream::keyFor(url), json::dump(stored));
        m_school->server().setFault(kListPath, serving(served));

        auto threads = std::make_shared<QSet<QThread*>>();
        auto guard = std::make_shared<QMutex>();
        net::ReadRequest request;
        request.url = url;
        request.prepare = [threads, guard](const Json& list) -> std::any {
            {
                QMutexLocker locked(guard.get());
                threads->insert(QThread::currentThread());
            }
            QStringList titles;
            for (const Json& row : list)
                titles.append(json::field(row, "news_title"));
            return titles;
        };
        const Answers answers = readAll(std::move(request));
        QCOMPARE(answers.list.size(), 2);
        const auto titlesOf = [](const char* tag, int count) {
            QStringList titles;
            for (int i = 0; i < count; ++i)
                titles.append(QString::fromLatin1(tag) + QString::number(i));
            return titles;
        };
        net::ReadAnswer cached = answers.list.at(0);
        net::ReadAnswer server = answers.list.at(1);
        QVERIFY(cached.cached && cached.preparedAs<QStringList>());
        QCOMPARE(*cached.preparedAs<QStringList>(), titlesOf("stored", rows));
        QVERIFY(!server.cached && server.preparedAs<QStringList>());
        QCOMPARE(*server.preparedAs<QStringList>(), titlesOf("served", rows));
        QCOMPARE(threads->contains(QThread::currentThread()), !aside);
    }

    // The cached entry's records are still being made when the server's
    // answer, or a failure, could come: they are handed over first all the
    // same, the work is counted while it runs, and nothing of it lands once
    // the owner is gone.
    void recordsKeepTheOrderOfTheAnswers_data()
    {
        QTest::addColumn<bool>("serverFails");
        QTest::addColumn<bool>("ownerGoes");
        QTest::newRow("then the server's rows") << false << false;
        QTest::newRow("then a failure") << true << false;
        QTest::newRow("the owner goes meanwhile") << false << true;
    }
    void recordsKeepTheOrderOfTheAnswers()
    {
        using namespace reader_test;
        QFETCH(bool, serverFails);
        QFETCH(bool, ownerGoes);
        const QString url = net::apiAddress(kListPath);
        CacheHelper::writeRaw(FetchStream::keyFor(url), json::dump(newsRows(400, "stored")));
        Fault fault = serving(newsRows(3, "served"));
        if (serverFails)
            fault = Fault{500, QByteArray("{}")};
        m_school->server().setFault(kListPath, fault);

        // The stored entry's records wait until the test lets them go on.
        auto held = std::make_shared<QSemaphore>();
        net::ReadRequest request;
        request.url = url;
        request.prepare = [held](const Json& list) -> std::any {
            const QString first = json::field(list.at(0), "news_title");
            if (first.startsWith(QLatin1String("stored")))
                held->tryAcquire(1, kTimeoutMs);
            return QStringList{first, QString::number(list.size())};
        };
        Answers answers;
        auto owner = std::make_unique<QObject>();
        net::read(owner.get(), std::move(request), [&answers](net::ReadAnswer& answer) { answers.list.append(answer); });
        QCOMPARE(net::parsesInFlight(), 1);
        QTest::qWait(200);
        QVERIFY(answers.list.isEmpty());
        QCOMPARE(net::parsesInFlight(), 1);
        if (ownerGoes)
            owner.reset();
        held->release();
        QTRY_COMPARE_WITH_TIMEOUT(net::parsesInFlight(), 0, kTimeoutMs);
        if (ownerGoes) {
            QTest::qWait(100);
            QVERIFY(answers.list.isEmpty());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(answers.ended(), kTimeoutMs);
        QTest::qWait(50);
        QCOMPARE(answers.list.size(), 2);
        net::ReadAnswer cached = answers.list.at(0);
        QVERIFY(cached.cached && cached.preparedAs<QStringList>());
        QCOMPARE(*cached.preparedAs<QStringList>(), QStringList({QStringLiteral("stored0"), QStringLiteral("400")}));
        net::ReadAnswer server = answers.list.at(1);
        QCOMPARE(server.failed(), serverFails);
        if (serverFails) {
            QVERIFY(server.stale);
            QCOMPARE(server.failure, failedStatus(500));
        } else {
            QVERIFY(server.preparedAs<QStringList>());
            QCOMPARE(*server.preparedAs<QStringList>(), QStringList({QStringLiteral("served0"), QStringLiteral("3")}));
        }
    }

private:
    reader_test::Answers readAll(net::ReadRequest request)
    {
        reader_test::Answers answers;
        QObject owner;
        net::read(&owner, std::move(request), [&answers](net::ReadAnswer& answer) { answers.list.append(answer); });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(answers.ended(), reader_test::kTimeoutMs); }();
        // Nothing more follows the end.
        QTest::qWait(50);
        return answers;
    }

    std::unique_ptr<TestSchoolServer> m_school;
    std::unique_ptr<SignOutCount> m_signOuts;
    int m_timeoutMs = 0;
};

VELMORA_TEST_GUILESS_MAIN(TestReader)
#include "tst_reader.moc"
