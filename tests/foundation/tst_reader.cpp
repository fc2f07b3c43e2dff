// The shared reader against the local school server: reads of one JSON value
// sent as form posts (a check answered with null, a text or an object), and
// the end of a session (401), which signs the user out in every read, also
// in those that read the body whatever the status.

#include "SignOuts.h"
#include "TestSchoolServer.h"

#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/FailureWords.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>
#include <optional>

namespace reader_test {

const QString kCheckPath = QStringLiteral("API/Admin_kw/Student/Check_username");
const QString kBranchPath = QStringLiteral("API/Admin_kw/Branch/staff_branch");
const QString kSessionEnded = QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً");
constexpr int kTimeoutMs = 15000;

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
        QTest::newRow("null") << 200 << QByteArray("null") << true << QByteArray("null") << false;
        QTest::newRow("the text False") << 200 << QByteArray("\"False\"") << true << QByteArray("\"False\"") << false;
        QTest::newRow("an object") << 200 << QByteArray(R"({"username":"a"})") << true
                                   << QByteArray(R"({"username":"a"})") << false;
        QTest::newRow("an empty list is a value") << 200 << QByteArray("[]") << true << QByteArray("[]") << false;
        QTest::newRow("a number") << 200 << QByteArray("7") << true << QByteArray("7") << false;
        QTest::newRow("false, 201") << 201 << QByteArray("false") << true << QByteArray("false") << false;
        QTest::newRow("no content") << 204 << QByteArray() << false << QByteArray() << false;
        QTest::newRow("not JSON") << 200 << QByteArray("<bad>") << false << QByteArray() << false;
        QTest::newRow("status 500") << 500 << QByteArray("null") << false << QByteArray() << true;
        QTest::newRow("status 404") << 404 << QByteArray("false") << false << QByteArray() << true;
        QTest::newRow("no answer") << 0 << QByteArray("<drop>") << false << QByteArray() << false;
    }
    void valueRead()
    {
        using namespace reader_test;
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, answered);
        QFETCH(QByteArray, value);
        QFETCH(bool, failingStatus);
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
            QVERIFY(!answer.failure.isEmpty());
            QCOMPARE(answer.failure, failure_words::userWords(answer.status, answer.failure));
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
};

VELMORA_TEST_GUILESS_MAIN(TestReader)
#include "tst_reader.moc"
