// Writes against a faulty local school server, one table over the kinds of
// write (a form: the account picture; JSON: a lesson plan; multipart: a new
// post; a like with its push) and the faults:
// - the server handles the request and closes without answering: the write
//   was sent once (exactly one request recorded), its outcome is unknown and
//   no follow-up (stored name, push) happens;
// - the answer comes after the read time-out: the write still ends done;
// - the context that started it (the page) is destroyed mid-request: the
//   write completes and what it changes outside the page (the stored picture
//   name, the like's push) matches the server;
// - nothing listens at the address: failed, nothing recorded.

#include "TestMain.h"
#include "TestSchoolServer.h"

#include "Admin/Ridedidi/Template/AdminTemplateController.h"
#include "Forms/AccountActions.h"
#include "Screen/Posts/LikeRequest.h"
#include "Services/AppServices.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/Network/WriteTransport.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace writefaults_test {

enum class Kind { Form, Json, Multipart, Like };
enum class Scenario { CloseAfterRequest, SlowAnswer, ContextClosed, Refused };
enum class Outcome { None, Done, Failed, Unknown };

constexpr int kWaitMs = 30000;
// The read time-out of this test and the answer's delay past it.
constexpr int kReadTimeoutMs = 1500;
constexpr int kSlowAnswerMs = 3500;

QString pathOf(Kind kind)
{
    switch (kind) {
    case Kind::Form: return account::uploadPath();
    case Kind::Json: return QStringLiteral("API/Ridedidi/save_plan");
    case Kind::Multipart: return QStringLiteral("API/Post/Post_Add");
    case Kind::Like: return LikeRequest::addPath();
    }
    return {};
}

const QString kLikePushPath = QStringLiteral("API/Notification/Notification");

QString pngFile(QTemporaryDir& folder)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    return image.save(path, "PNG") ? path : QString();
}

// A post of somebody else than the signed-in student, to like.
std::pair<QString, QString> otherPost(TestSchoolServer& school)
{
    for (const Json& row : school.data().value("posts")) {
        const QString author = json::field(row, "user");
        if (!author.isEmpty() && author != QLatin1String("0") && author != session().userLoginId)
            return {json::field(row, "id"), author};
    }
    return {};
}

} // namespace writefaults_test

Q_DECLARE_METATYPE(writefaults_test::Kind)
Q_DECLARE_METATYPE(writefaults_test::Scenario)
Q_DECLARE_METATYPE(writefaults_test::Outcome)

class TestWriteFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSchoolServer> m_school;
    QTemporaryDir m_files;

    // Starts one write of kind under context; outcome is set when its
    // handler runs.
    void start(writefaults_test::Kind kind, QObject* context, writefaults_test::Outcome* outcome)
    {
        using namespace writefaults_test;
        switch (kind) {
        case Kind::Form:
            account::uploadImage(pngFile(m_files), context, [outcome](const account::UploadResult& result) {
                *outcome = result.ok() ? Outcome::Done
                    : result.outcome == account::UploadOutcome::Unknown ? Outcome::Unknown : Outcome::Failed;
            });
            break;
        case Kind::Json: {
            // The weekly grid of template 2, one section for any teacher.
            const QByteArray body = R"({"plan_id":null,"template_id":2,"section_id":4,"teacher_id":"3",)"
                                    R"("student_id":null,"period_label":null,"values":[{"field_id":9,"value_text":"Tablet"}]})";
            const QString url = net::apiAddress(pathOf(kind));
            net::postJson(url, body, context, [outcome, url](const net::Reply& reply) {
                const plans::Outcome<Json> answer = plan_requests::answerOf(QStringLiteral("POST"), url, reply);
                *outcome = answer.ok() ? Outcome::Done
                    : answer.error.kind == plans::PlanError::Kind::Unknown ? Outcome::Unknown : Outcome::Failed;
            });
            break;
        }
        case Kind::Multipart: {
            MultipartForm form;
            form.addText(QStringLiteral("user"), session().userLoginId)
                .addText(QStringLiteral("title"), QStringLiteral("رحلة الصف الخامس"))
                .addText(QStringLiteral("hashtag"), QString())
                .addText(QStringLiteral("withImg"), QStringLiteral("true"))
                .addFile(QStringLiteral("images[]"), pngFile(m_files), QStringLiteral("1"), "image/png");
            form.post(net::apiAddress(pathOf(kind)), context, net::AnswerRule::Multipart,
                      [outcome](const net::AdminAnswer& answer) {
                *outcome = answer.succeeded() ? Outcome::Done
                    : answer.outcome == net::AnswerOutcome::Unknown ? Outcome::Unknown : Outcome::Failed;
            });
            break;
        }
        case Kind::Like: {
            const auto [postId, author] = otherPost(*m_school);
            auto unknown = std::make_shared<bool>(false);
            QVERIFY(post::sendPostLike(postId, author, false, post::LikeSender::Feed, context,
                                       [outcome, unknown](bool accepted) {
                *outcome = accepted ? Outcome::Done : *unknown ? Outcome::Unknown : Outcome::Failed;
            }, [unknown] { *unknown = true; }));
            break;
        }
        }
    }

    int postsCount() { return int(m_school->data().value("posts").size()); }

private slots:
    void init()
    {
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        SessionValues& values = session();
        values.loginState = true;
        values.userLoginId = QStringLiteral("1001");
        values.userLoginFullname = QStringLiteral("أحمد علي حسن");
        values.userLoginImage = QStringLiteral("student-1.jpg");
        values.seasonCode = QStringLiteral("25-26");
        net::setReadTimeoutMs(writefaults_test::kReadTimeoutMs);
    }
    void cleanup()
    {
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, writefaults_test::kWaitMs);
        net::setReadTimeoutMs(0);
        m_school.reset();
    }

    void writeFaults_data()
    {
        using namespace writefaults_test;
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Scenario>("scenario");
        const std::pair<Kind, const char*> kinds[] = {
            {Kind::Form, "form"}, {Kind::Json, "JSON"}, {Kind::Multipart, "multipart"}, {Kind::Like, "like"}};
        const std::pair<Scenario, const char*> scenarios[] = {{Scenario::CloseAfterRequest, "closed after the request"},
                                                              {Scenario::SlowAnswer, "answer after the read time-out"},
                                                              {Scenario::ContextClosed, "page closed mid-request"},
                                                              {Scenario::Refused, "connection refused"}};
        for (const auto& [kind, kindName] : kinds) {
            for (const auto& [scenario, scenarioName] : scenarios)
                QTest::addRow("%s: %s", kindName, scenarioName) << kind << scenario;
        }
    }
    void writeFaults()
    {
        using namespace writefaults_test;
        QFETCH(Kind, kind);
        QFETCH(Scenario, scenario);
        const QString path = pathOf(kind);
        const int postsBefore = postsCount();
        const QString imageBefore = session().userLoginImage;

        Fault fault;
        if (scenario == Scenario::CloseAfterRequest)
            fault.closeAfterRequest = true;
        else if (scenario == Scenario::SlowAnswer)
            fault.delayMs = kSlowAnswerMs;
        else if (scenario == Scenario::ContextClosed)
            fault.delayMs = 1500;
        fault.times = 1;
        m_school->server().setFault(path, fault);

        if (scenario == Scenario::Refused) {
            // A port nothing listens on.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 port = probe.serverPort();
            probe.close();
            AppSettings settings = appSettings();
            settings.apiBaseUrl = QStringLiteral("https://127.0.0.1:%1/").arg(port);
            services().setSettings(settings);
        }

        auto context = std::make_unique<QObject>();
        Outcome outcome = Outcome::None;
        QSignalSpy received(&m_school->server(), &SchoolServer::requestReceived);
        start(kind, context.get(), &outcome);
        if (QTest::currentTestFailed())
            return;

        if (scenario == Scenario::ContextClosed) {
            // The page goes once the server has the request; the write goes on.
            QTRY_VERIFY_WITH_TIMEOUT(!m_school->server().requestsTo(path).isEmpty(), kWaitMs);
            context.reset();
            QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kWaitMs);
            // The follow-up of the like is sent by the application, not the page.
            if (kind == Kind::Like)
                QTRY_COMPARE_WITH_TIMEOUT(m_school->server().requestsTo(kLikePushPath).size(), 1, kWaitMs);
            QCOMPARE(outcome, Outcome::None);  // nobody left to tell
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(outcome != Outcome::None, kWaitMs);
        }

        const int sent = int(m_school->server().requestsTo(path).size());
        switch (scenario) {
        case Scenario::CloseAfterRequest:
            QCOMPARE(outcome, Outcome::Unknown);
            QCOMPARE(sent, 1);
            break;
        case Scenario::SlowAnswer:
            QCOMPARE(outcome, Outcome::Done);
            QCOMPARE(sent, 1);
            break;
        case Scenario::ContextClosed:
            QCOMPARE(sent, 1);
            break;
        case Scenario::Refused:
            QCOMPARE(outcome, Outcome::Failed);
            QCOMPARE(received.size(), 0);
            QVERIFY(m_school->server().requests().isEmpty());
            break;
        }

        // What the write changes outside the page follows the server.
        const bool stored = scenario != Scenario::Refused;
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kWaitMs);
        QTest::qWait(200);  // a push that should not follow would be recorded by now
        switch (kind) {
        case Kind::Form:
            if (scenario == Scenario::SlowAnswer || scenario == Scenario::ContextClosed)
                QVERIFY2(session().userLoginImage.startsWith(QStringLiteral("student-1001-")),
                         qPrintable(session().userLoginImage));
            else
                QCOMPARE(session().userLoginImage, imageBefore);  // unknown: nothing read, nothing stored
            break;
        case Kind::Multipart:
            QCOMPARE(postsCount(), postsBefore + (stored ? 1 : 0));
            break;
        case Kind::Like: {
            // A push only after an answer that accepted the like.
            const bool answered = scenario == Scenario::SlowAnswer || scenario == Scenario::ContextClosed;
            QCOMPARE(m_school->server().requestsTo(kLikePushPath).size(), answered ? 1 : 0);
            break;
        }
        case Kind::Json:
            break;
        }
    }

    // The rules a person sets by hand read as the faults a test sets.
    void faultRulesByHand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("readable");
        QTest::newRow("every rule") << "API/a=close; /uploads/=delay:300;API/b=status:500;API/c=cut:5;API/d=drop;API/e=malformed"
                                    << QStringList{"API/a", "uploads/", "API/b", "API/c", "API/d", "API/e"} << true;
        QTest::newRow("unknown rule") << "API/a=close;API/b=slow" << QStringList{} << false;
        QTest::newRow("no path") << "=close" << QStringList{} << false;
        QTest::newRow("status out of range") << "API/a=status:99" << QStringList{} << false;
        QTest::newRow("delay not a number") << "API/a=delay:soon" << QStringList{} << false;
    }
    void faultRulesByHand()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paths);
        QFETCH(bool, readable);
        QString error;
        const QList<QPair<QString, Fault>> rules = Fault::parseRules(text, &error);
        QStringList read;
        for (const auto& rule : rules)
            read << rule.first;
        QCOMPARE(read, paths);
        QCOMPARE(error.isEmpty(), readable);
        if (!readable)
            return;
        QVERIFY(rules[0].second.closeAfterRequest);
        QCOMPARE(rules[1].second.delayMs, 300);
        QCOMPARE(rules[2].second.status, 500);
        QCOMPARE(rules[3].second.truncateBodyTo, 5);
        QVERIFY(rules[4].second.drop);
        QVERIFY(rules[5].second.malformed);
    }

    // The read time-out of this test is short; the slow answers above last
    // longer than it, which a read does not survive.
    void readsStillTimeOut()
    {
        Fault slow;
        slow.delayMs = writefaults_test::kSlowAnswerMs;
        slow.times = 1;
        m_school->server().setFault(QStringLiteral("API/Slider.php"), slow);
        std::optional<net::Reply> result;
        net::get(net::apiAddress(QStringLiteral("API/Slider.php")), this,
                 [&result](const net::Reply& reply) { result = reply; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), writefaults_test::kWaitMs);
        QVERIFY(!result->answered());
    }

    // A write given up after its limit with no byte moving: unknown, sent once.
    void silentServerEndsUnknown()
    {
        const QString path = QStringLiteral("API/User/Contact/AddContact");
        Fault silent;
        silent.delayMs = 60000;
        silent.times = 1;
        m_school->server().setFault(path, silent);
        net::setWriteLimit(std::chrono::milliseconds(1500));
        std::optional<net::Reply> result;
        net::postForm(net::apiAddress(path), FormBody{{QStringLiteral("id"), QStringLiteral("1001")}}, this,
                      [&result](const net::Reply& reply) { result = reply; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), writefaults_test::kWaitMs);
        net::setWriteLimit(std::chrono::milliseconds(0));
        QVERIFY(result->unknown());
        QCOMPARE(result->error, QNetworkReply::TimeoutError);
        QCOMPARE(m_school->server().requestsTo(path).size(), 1);
        QVERIFY(net::unknownText(net::apiAddress(path)).contains(QStringLiteral("رسائل التواصل")));
    }
};

VELMORA_TEST_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
