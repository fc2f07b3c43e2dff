// The request layer of the administration screens against the local school
// server: one reading of change answers for each client rule, URL-encoded
// forms in their key order, multipart uploads with their part names, types,
// bytes and progress, nothing sent without a season code, a stalled upload
// given up, and uploads stored by the server under its own names and served
// back.

#include "TestMain.h"
#include "TestSchoolServer.h"

#include "Controllers.h"
#include "Services/AppServices.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/MultipartForm.h"
#include "routes/RouteSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace std::chrono_literals;

namespace adminlayer_test {

// Given to the session before each test and expected back as the text of the "code" field. It has
// to differ from the word "null", which is what an unset code is sent as, or the two cases could
// not be told apart.
const QString kCode = QStringLiteral("season-code-7f3a");

Fault answerWith(int status, const QByteArray& body)
{
    Fault fault;
    fault.status = status;
    fault.body = body;
    return fault;
}

// Flags the body as malformed instead of supplying one, but still lets the caller pick the status.
// That separates rules which look at the status first from rules which decode first: a malformed
// 500 is OtherStatus under Plain and Failure under DecodeFirst.
Fault notJson(int status)
{
    Fault fault;
    fault.status = status;
    fault.malformed = true;
    return fault;
}

// Leaves the status unset, because no answer is meant to reach the client. The rows using it
// expect status 0 and the outcome Unknown: the request may have been handled before the connection
// closed.
Fault dropped()
{
    Fault fault;
    fault.drop = true;
    return fault;
}

// The bytes can hold anything from 0 to 255, including NUL, CR, LF and quotes, so content that
// passes through a text conversion or is cut at a line break fails the byte comparisons. The
// contents differ from run to run.
QByteArray randomBytes(qsizetype size)
{
    // Skips the zero fill; the loop below overwrites each byte before the array is returned.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Writes bytes to a new file named name in folder; its path.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // A failed open and a short write both give a null path, which callers can check for before
    // they build a form from it.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// A file that cannot be opened reads as empty, so compare the result only with content known not
// to be empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes the caller's optional by reference because the handler fills that same object later, while
// the wait runs the event loop. A by-value parameter would stay empty until the timeout. Returns a
// copy of the answer, or nothing after 20 seconds.
std::optional<net::AdminAnswer> waitForAnswer(const std::optional<net::AdminAnswer>& answer)
{
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 20000))
        return std::nullopt;
    return answer;
}

} // namespace adminlayer_test

using namespace adminlayer_test;

// Each test first tells the server how to answer a path, then posts through the client code, waits
// in the event loop for the handler to fill a local optional, and finally compares both the answer
// and the request the server recorded. Qt Test runs init and cleanup around each data row, so rows
// share neither a server nor files. The session and the default stall timeout are global, and
// cleanup has to put them back.
class TestAdminLayer : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSchoolServer> m_school;
    // Holds the files a test uploads; destroying it removes the folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_files;

    // Posts one form or multipart request by rule and waits for its answer.
    std::optional<net::AdminAnswer> postByRule(const QString& path, net::AnswerRule rule)
    {
        std::optional<net::AdminAnswer> answer;
        const auto handler = [&answer](const net::AdminAnswer& a) { answer = a; };
        // Multipart is the one rule sent as a multipart body; the others go as URL-encoded forms.
        // Both carry the same two fields, though the season code comes first here and last in the
        // other branch.
        if (rule == net::AnswerRule::Multipart) {
            MultipartForm form;
            form.addSeasonCode().addText(QStringLiteral("id"), QStringLiteral("12"));
            // The form goes out of scope at the end of this branch, before the wait below begins,
            // so an upload under way must not depend on the MultipartForm object that started it.
            form.post(m_school->url(path), this, rule, handler);
        } else {
            net::postFormAnswer(m_school->url(path),
                                FormBody{{QStringLiteral("id"), QStringLiteral("12")},
                                         {QStringLiteral("code"), session().seasonCodeText()}},
                                this, rule, handler);
        }
        return waitForAnswer(answer);
    }

private slots:
    void init()
    {
        // A fresh server per row starts with no faults set and no requests recorded. Checks such
        // as "exactly one request to this path" count on that.
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        m_files = std::make_unique<QTemporaryDir>();
        QVERIFY(m_files->isValid());
        // Tests start with a season code set. Those that need it missing reset it themselves
        // before they build their form.
        session().seasonCode = kCode;
    }
    void cleanup()
    {
        // stalledUploadIsUnknown shortens this shared default to two seconds. Restoring it here
        // rather than at the end of that test also covers the case where one of its checks fails
        // and returns early; otherwise later uploads could be given up too soon.
        MultipartForm::setDefaultStallTimeout(MultipartForm::kDefaultStallTimeout);
        session().seasonCode.reset();
        m_files.reset();
        m_school.reset();
    }

    // A row pairs a rule and a prepared server answer with the outcome, status and message the
    // client must report. The same answer appears under several rules on purpose, since the
    // differences between rules are what the table pins down. To add a rule, cover at least
    // success, refusal, a missing marker, a body that is not JSON, an error status and a dropped
    // connection.
    void answerRules_data()
    {
        QTest::addColumn<net::AnswerRule>("rule");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<net::AnswerOutcome>("outcome");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");  // "-": none

        using R = net::AnswerRule;
        using O = net::AnswerOutcome;
        // Stands for "no message" because the column holds a plain QString. The test turns an
        // absent message into the same "-", so a message that is present but empty would not match
        // it.
        const QString none = QStringLiteral("-");
        const QString x = QStringLiteral("x");

        // Form posts: only 200 is read.
        QTest::newRow("plain: error false") << R::Plain << answerWith(200, R"({"error": false})") << O::Success << 200 << none;
        QTest::newRow("plain: error true with msg")
            << R::Plain << answerWith(200, R"({"error": true, "msg": "x"})") << O::Refused << 200 << x;
        QTest::newRow("plain: error true without msg") << R::Plain << answerWith(200, R"({"error": true})") << O::Refused << 200 << none;
        // The marker must be a real boolean. The text "false" is neither success nor refusal, and
        // since the status was 200 the change may have been stored, so the result is Unknown. A
        // null or missing "error", a list and a bare false end the same way.
        QTest::newRow("plain: error as text") << R::Plain << answerWith(200, R"({"error": "false"})") << O::Unknown << 200 << none;
        QTest::newRow("plain: error null") << R::Plain << answerWith(200, R"({"error": null})") << O::Unknown << 200 << none;
        QTest::newRow("plain: no error") << R::Plain << answerWith(200, R"({"msg": "x"})") << O::Unknown << 200 << none;
        QTest::newRow("plain: list") << R::Plain << answerWith(200, "[]") << O::Unknown << 200 << none;
        QTest::newRow("plain: bare false") << R::Plain << answerWith(200, "false") << O::Unknown << 200 << none;
        QTest::newRow("plain: not JSON") << R::Plain << notJson(200) << O::Unknown << 200 << none;
        // The body claims success, but under this rule a 500 decides the matter before the body
        // counts. The next row shows that a malformed body makes no difference there.
        QTest::newRow("plain: 500") << R::Plain << answerWith(500, R"({"error": false})") << O::OtherStatus << 500 << none;
        QTest::newRow("plain: 500 not JSON") << R::Plain << notJson(500) << O::OtherStatus << 500 << none;
        // A 201 is read just like a 200 here. The 204 in the next row has nothing to decode, yet
        // its status says the request was accepted, so it is Unknown and not a failure.
        QTest::newRow("plain: 201") << R::Plain << answerWith(201, R"({"error": false})") << O::Success << 201 << none;
        QTest::newRow("plain: 204 empty") << R::Plain << answerWith(204, "") << O::Unknown << 204 << none;
        QTest::newRow("plain: dropped") << R::Plain << dropped() << O::Unknown << 0 << none;

        // Staff deletion: decoded first, then the status, then "error".
        QTest::newRow("decode first: error false")
            << R::DecodeFirst << answerWith(200, R"({"error": false})") << O::Success << 200 << none;
        QTest::newRow("decode first: error true")
            << R::DecodeFirst << answerWith(200, R"({"error": true, "msg": "x"})") << O::Refused << 200 << x;
        QTest::newRow("decode first: error as text")
            << R::DecodeFirst << answerWith(200, R"({"error": "false"})") << O::Unknown << 200 << none;
        QTest::newRow("decode first: not JSON") << R::DecodeFirst << notJson(200) << O::Unknown << 200 << none;
        // The body decodes, so the status gets its turn and a 500 gives OtherStatus even with
        // "error": false. The 404 row shows that a list is enough to pass the decoding step.
        QTest::newRow("decode first: 500 JSON")
            << R::DecodeFirst << answerWith(500, R"({"error": false})") << O::OtherStatus << 500 << none;
        QTest::newRow("decode first: 404 list") << R::DecodeFirst << answerWith(404, "[]") << O::OtherStatus << 404 << none;
        // This is where the order of steps shows: decoding fails before the status is considered,
        // so the result is Failure, while Plain reports OtherStatus for the same answer. With
        // status 200 a malformed body is Unknown instead, because the change may have been saved.
        QTest::newRow("decode first: 500 not JSON") << R::DecodeFirst << notJson(500) << O::Failure << 500 << none;
        QTest::newRow("decode first: dropped") << R::DecodeFirst << dropped() << O::Unknown << 0 << none;

        // Branch switch: decoded whatever the status, which is never read.
        QTest::newRow("status field: success")
            << R::DecodeFirstStatusField << answerWith(200, R"({"status": "success", "message": "x"})") << O::Success << 200 << x;
        QTest::newRow("status field: other with message")
            << R::DecodeFirstStatusField << answerWith(200, R"({"status": "error", "message": "x"})") << O::Refused << 200 << x;
        QTest::newRow("status field: no status, no message")
            << R::DecodeFirstStatusField << answerWith(200, R"({"staff": null})") << O::Unknown << 200 << none;
        // The "status" text in the body wins over the HTTP status, so a 500 can still be a success
        // and, in the next row, a 404 a refusal. The HTTP status is still reported in the answer.
        QTest::newRow("status field: success under 500")
            << R::DecodeFirstStatusField << answerWith(500, R"({"status": "success"})") << O::Success << 500 << none;
        QTest::newRow("status field: refusal under 404")
            << R::DecodeFirstStatusField << answerWith(404, R"({"status": "fail", "message": "x"})") << O::Refused << 404 << x;
        // A number where a text is expected spoils the whole answer: Failure, despite "success"
        // and a 200. The push rule is more lenient and turns a message of 3 into the text "3".
        QTest::newRow("status field: message not a text")
            << R::DecodeFirstStatusField << answerWith(200, R"({"status": "success", "message": 5})") << O::Failure << 200 << none;
        QTest::newRow("status field: list") << R::DecodeFirstStatusField << answerWith(200, "[]") << O::Unknown << 200 << none;
        QTest::newRow("status field: 500 not JSON") << R::DecodeFirstStatusField << notJson(500) << O::Failure << 500 << none;
        // Reads "error" and "msg" as Plain does, but lets the body decide even under a 500.
        // Compare the Plain row with the same 500 answer, which gives OtherStatus.
        QTest::newRow("status ignored: 500 success")
            << R::StatusIgnored << answerWith(500, R"({"error": false})") << O::Success << 500 << none;
        QTest::newRow("status ignored: 500 refusal with msg")
            << R::StatusIgnored << answerWith(500, R"({"error": true, "msg": "x"})") << O::Refused << 500 << x;
        QTest::newRow("status ignored: error as text")
            << R::StatusIgnored << answerWith(200, R"({"error": "false"})") << O::Unknown << 200 << none;
        QTest::newRow("status ignored: 200 not JSON") << R::StatusIgnored << notJson(200) << O::Unknown << 200 << none;
        QTest::newRow("status field: dropped") << R::DecodeFirstStatusField << dropped() << O::Unknown << 0 << none;
        // Without the rule's marker only a 2xx may have stored the change;
        // another status failed.
        QTest::newRow("status ignored: 500 without error")
            << R::StatusIgnored << answerWith(500, R"({"msg": "x"})") << O::Failure << 500 << none;
        QTest::newRow("status field: 500 without status")
            << R::DecodeFirstStatusField << answerWith(500, R"({"message": "x"})") << O::Failure << 500 << none;
        // The Arabic text says the change was saved, but the rule goes by the "status" field
        // alone. Without it a 200 is Unknown, and the message is not handed on either.
        QTest::newRow("status field: saved without status")
            << R::DecodeFirstStatusField << answerWith(200, R"({"message": "تم الحفظ"})") << O::Unknown << 200 << none;

        // The lesson plans: "success" a boolean, under any status.
        QTest::newRow("success flag: true")
            << R::SuccessFlag << answerWith(200, R"({"success": true, "message": "x"})") << O::Success << 200 << x;
        QTest::newRow("success flag: false under 422")
            << R::SuccessFlag << answerWith(422, R"({"success": false, "message": "x"})") << O::Refused << 422 << x;
        // As with "error", the flag must be a boolean; the text "true" does not count as success.
        QTest::newRow("success flag: as text")
            << R::SuccessFlag << answerWith(200, R"({"success": "true"})") << O::Unknown << 200 << none;
        QTest::newRow("success flag: saved without it")
            << R::SuccessFlag << answerWith(201, R"({"message": "تم الحفظ"})") << O::Unknown << 201 << none;
        // The same missing flag gives Failure under a 500 but Unknown under the 201 in the row
        // before, because only a 2xx leaves open that the plan was stored.
        QTest::newRow("success flag: 500 without it")
            << R::SuccessFlag << answerWith(500, R"({"message": "x"})") << O::Failure << 500 << none;
        QTest::newRow("success flag: not JSON") << R::SuccessFlag << notJson(200) << O::Unknown << 200 << none;

        // The multipart client: outside 200-299 a failure, any 2xx read.
        QTest::newRow("multipart: error false")
            << R::Multipart << answerWith(200, R"({"error": false})") << O::Success << 200 << none;
        QTest::newRow("multipart: error true")
            << R::Multipart << answerWith(200, R"({"error": true, "msg": "x"})") << O::Refused << 200 << x;
        QTest::newRow("multipart: error as text")
            << R::Multipart << answerWith(200, R"({"error": "false"})") << O::Unknown << 200 << none;
        QTest::newRow("multipart: not JSON") << R::Multipart << notJson(200) << O::Unknown << 200 << none;
        QTest::newRow("multipart: 201") << R::Multipart << answerWith(201, R"({"error": false})") << O::Success << 201 << none;
        // An error status is Failure under this rule, where Plain says OtherStatus for the same
        // answer. The body's "error": false has no say.
        QTest::newRow("multipart: 500") << R::Multipart << answerWith(500, R"({"error": false})") << O::Failure << 500 << none;
        QTest::newRow("multipart: 404") << R::Multipart << answerWith(404, R"({"error": false})") << O::Failure << 404 << none;
        QTest::newRow("multipart: dropped") << R::Multipart << dropped() << O::Unknown << 0 << none;
        QTest::newRow("multipart 2xx: 203 error true")
            << R::Multipart << answerWith(203, R"({"error": true, "msg": "x"})") << O::Refused << 203 << x;
        // A 2xx whose body cannot be decoded is Unknown whichever 2xx it is; the two rows after
        // this one check the same for Plain with 201 and for the status field rule with 200.
        QTest::newRow("multipart 2xx: 202 not JSON") << R::Multipart << notJson(202) << O::Unknown << 202 << none;
        QTest::newRow("plain: 201 not JSON") << R::Plain << notJson(201) << O::Unknown << 201 << none;
        QTest::newRow("status field: 200 not JSON") << R::DecodeFirstStatusField << notJson(200) << O::Unknown << 200 << none;

        // The pushes: any 2xx whose map says "status": "ok".
        QTest::newRow("push: 200 ok") << R::StatusOk << answerWith(200, R"({"status": "ok", "message": 3})") << O::Success << 200 << QStringLiteral("3");
        QTest::newRow("push: 201 ok") << R::StatusOk << answerWith(201, R"({"status": "ok"})") << O::Success << 201 << none;
        QTest::newRow("push: 202 ok") << R::StatusOk << answerWith(202, R"({"status": "ok", "message": "x"})") << O::Success << 202 << x;
        // A decoded 2xx body that does not say "ok" is a refusal, even when "status" is missing or
        // the body is a list, as the next two rows show. The other rules call such bodies Unknown.
        QTest::newRow("push: status error") << R::StatusOk << answerWith(200, R"({"status": "error", "message": "x"})") << O::Refused << 200 << x;
        QTest::newRow("push: error flag only") << R::StatusOk << answerWith(200, R"({"error": false})") << O::Refused << 200 << none;
        QTest::newRow("push: list") << R::StatusOk << answerWith(200, "[]") << O::Refused << 200 << none;
        // The "ok" counts only under a 2xx; with a 500 the result is OtherStatus.
        QTest::newRow("push: 500 ok") << R::StatusOk << answerWith(500, R"({"status": "ok"})") << O::OtherStatus << 500 << none;
        QTest::newRow("push: 202 not JSON") << R::StatusOk << notJson(202) << O::Unknown << 202 << none;
        QTest::newRow("push: dropped") << R::StatusOk << dropped() << O::Unknown << 0 << none;

        // The writes whose body is never read.
        QTest::newRow("status only: 200 not JSON") << R::StatusOnly << notJson(200) << O::Success << 200 << none;
        // The body says "error": true and the outcome is still Success with no message, because
        // the status alone decides. A malformed or empty body does no harm for the same reason.
        QTest::newRow("status only: 202 refusal body") << R::StatusOnly << answerWith(202, R"({"error": true})") << O::Success << 202 << none;
        QTest::newRow("status only: 404") << R::StatusOnly << answerWith(404, R"({"error": false})") << O::OtherStatus << 404 << none;
        QTest::newRow("status only: 204 empty") << R::StatusOnly << answerWith(204, "") << O::Success << 204 << none;
        // With no status to go by, even this rule cannot tell whether the write happened.
        QTest::newRow("status only: dropped") << R::StatusOnly << dropped() << O::Unknown << 0 << none;
    }
    // One path serves all the rules, since the prepared answer replaces whatever that path would
    // otherwise return. The checks cover the outcome, the status, the message, the body and the
    // reason, so a new outcome has to fit each of them.
    void answerRules()
    {
        QFETCH(net::AnswerRule, rule);
        QFETCH(Fault, fault);
        QFETCH(net::AnswerOutcome, outcome);
        QFETCH(int, status);
        QFETCH(QString, message);
        const QString path = QStringLiteral("API/Admin_kw/Staff/Staff_Delete");
        m_school->server().setFault(path, fault);

        const std::optional<net::AdminAnswer> answer = postByRule(path, rule);
        // A failed QVERIFY returns from the test, so the lines below can dereference the optional.
        QVERIFY(answer.has_value());
        QCOMPARE(answer->outcome, outcome);
        QCOMPARE(answer->status, status);
        QCOMPARE(answer->message.value_or(QStringLiteral("-")), message);
        QCOMPARE(answer->succeeded(), outcome == net::AnswerOutcome::Success);
        // A success or refusal hands on what the server said (a rule that
        // reads only the status reads nothing); nothing else does.
        const bool read = (outcome == net::AnswerOutcome::Success || outcome == net::AnswerOutcome::Refused)
                          && rule != net::AnswerRule::StatusOnly;
        // For example, a Plain refusal must hand on its body, an Unknown 200 must leave it null,
        // and a StatusOnly success must leave it null too.
        QCOMPARE(!answer->body.is_null(), read);
        // A refusal carries a reason as well; only a success leaves it empty.
        QCOMPARE(answer->reason.isEmpty(), outcome == net::AnswerOutcome::Success);
        // Qt sends a request again on a connection closed before any answer.
        if (status != 0)
            QCOMPARE(m_school->server().requestsTo(path).size(), 1);
        else
            QVERIFY(!m_school->server().requestsTo(path).isEmpty());
    }

    // Keys go in the caller's order; an unset season code is written "null".
    void formKeepsOrderAndSeasonCodeText_data()
    {
        QTest::addColumn<bool>("withCode");
        QTest::addColumn<QString>("sent");
        QTest::newRow("set") << true << kCode;
        QTest::newRow("unset") << false << QStringLiteral("null");
    }
    void formKeepsOrderAndSeasonCodeText()
    {
        QFETCH(bool, withCode);
        QFETCH(QString, sent);
        // Must happen before the FormBody below is built, because seasonCodeText() is evaluated as
        // the fields are listed.
        if (!withCode)
            session().seasonCode.reset();
        const QString path = QStringLiteral("API/Admin_kw/Staff/Staff_Delete");
        m_school->server().setFault(path, answerWith(200, R"({"error": false})"));
        std::optional<net::AdminAnswer> answer;
        // The empty "img" value is deliberate: a field without a value must still be sent in its
        // place, not dropped from the form.
        net::postFormAnswer(m_school->url(path),
                            FormBody{{QStringLiteral("staff_id"), QStringLiteral("7")},
                                     {QStringLiteral("img"), QString()},
                                     {QStringLiteral("code"), session().seasonCodeText()}},
                            this, net::AnswerRule::DecodeFirst, [&answer](const net::AdminAnswer& a) { answer = a; });
        QVERIFY(waitForAnswer(answer).has_value());
        QVERIFY(answer->succeeded());
        // value(0) gives an empty record if nothing was recorded, so a missing request shows up as
        // a failed comparison and not as an out-of-range access.
        const RecordedRequest request = m_school->server().requestsTo(path).value(0);
        // The parentheses around the expected list keep its commas from being taken as separators
        // between macro arguments.
        QCOMPARE(request.form(), (QList<QPair<QString, QString>>{{QStringLiteral("staff_id"), QStringLiteral("7")},
                                                                 {QStringLiteral("img"), QString()},
                                                                 {QStringLiteral("code"), sent}}));
        // Relies on the authorization entry being the first one in myHeaders(); putting another
        // header in front of it there breaks this check.
        QCOMPARE(request.header("authorization"), myHeaders().at(0).second);
    }

    // An uploaded file is renamed to its position plus its own extension, so the third file
    // "README" becomes "3". The rows fix what counts as an extension and which content type
    // follows from it.
    void numberedNamesAndTypes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contentType");
        const auto row = [](const char* path, int position, const char* name, const char* type) {
            QTest::newRow(path) << QString::fromUtf8(path) << position << QString::fromUtf8(name) << QByteArray(type);
        };
        row("/home/a/report.pdf", 1, "1.pdf", "application/pdf");
        // The extension keeps its case in the new name, while the lookup of the type ignores case:
        // "photo.JPG" as second file gives "2.JPG" and image/jpeg.
        row("/home/a/photo.JPG", 2, "2.JPG", "image/jpeg");
        row("/home/a/README", 3, "3", "application/octet-stream");
        row("/home/a/scan.jpeg", 4, "4.jpeg", "image/jpeg");
        row("/home/a/shot.png", 5, "5.png", "image/png");
        row("/home/a/anim.gif", 6, "6.gif", "image/gif");
        row("/home/a/pic.webp", 7, "7.webp", "image/webp");
        row("/home/a/clip.mp4", 8, "8.mp4", "video/mp4");
        row("/home/a/letter.doc", 9, "9.doc", "application/msword");
        row("/home/a/letter.docx", 10, "10.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
        row("/home/a/sheet.xls", 11, "11.xls", "application/vnd.ms-excel");
        row("/home/a/sheet.xlsx", 12, "12.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        row("/home/a/slides.ppt", 13, "13.ppt", "application/vnd.ms-powerpoint");
        row("/home/a/slides.PPTX", 14, "14.PPTX", "application/vnd.openxmlformats-officedocument.presentationml.presentation");
        row("/home/a/all.zip", 15, "15.zip", "application/zip");
        row("/home/a/notes.txt", 16, "16.txt", "text/plain");
        // Only the part after the last dot is kept, so "archive.tar.gz" becomes "17.gz". An
        // extension with no type of its own falls back to application/octet-stream.
        row("/home/a/archive.tar.gz", 17, "17.gz", "application/octet-stream");
        // A leading dot does not start an extension, a trailing dot leaves none, and a dot in a
        // folder name is not looked at. These three rows therefore give a bare number.
        row("/home/a/.hidden", 18, "18", "application/octet-stream");
        row("/home/a/trailing.", 19, "19", "application/octet-stream");
        row("/home/a.d/plain", 20, "20", "application/octet-stream");
        row("/home/a/درجات.PDF", 21, "21.PDF", "application/pdf");
    }
    void numberedNamesAndTypes()
    {
        QFETCH(QString, path);
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QByteArray, contentType);
        QCOMPARE(MultipartForm::numberedFileName(position, path), name);
        // The type is asked for both the new name and the original path. They must agree, since
        // renaming is not allowed to change how a file is declared.
        QCOMPARE(MultipartForm::contentTypeFor(name), contentType);
        QCOMPARE(MultipartForm::contentTypeFor(path), contentType);
    }

    // The name sits between quotes in a header line of its part. A raw quote would end the value
    // early and a raw line break would end the header, so these characters are percent-encoded.
    void escapedFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("plain") << QStringLiteral("a.pdf") << QByteArray("a.pdf");
        QTest::newRow("quote") << QStringLiteral("a\"b\".pdf") << QByteArray("a%22b%22.pdf");
        QTest::newRow("line feed") << QStringLiteral("a\nb.pdf") << QByteArray("a%0Ab.pdf");
        QTest::newRow("line break") << QStringLiteral("a\r\nb.pdf") << QByteArray("a%0D%0Ab.pdf");
        // A semicolon is harmless inside the quotes and stays as it is; the Arabic name likewise
        // goes out as raw UTF-8 without percent codes.
        QTest::newRow("semicolon stays") << QStringLiteral("a;b.pdf") << QByteArray("a;b.pdf");
        QTest::newRow("arabic as UTF-8") << QStringLiteral("صورة.png") << QStringLiteral("صورة.png").toUtf8();
    }
    void escapedFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, escaped);
        QCOMPARE(MultipartForm::escapedFileName(name), escaped);
    }

    void progressTexts_data()
    {
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        // A total of zero must not lead to a division by zero; it reads as nothing sent.
        QTest::newRow("unknown total") << qint64(0) << qint64(0) << QStringLiteral("0% / 100%");
        QTest::newRow("nothing yet") << qint64(0) << qint64(300) << QStringLiteral("0% / 100%");
        QTest::newRow("a third") << qint64(1) << qint64(3) << QStringLiteral("33% / 100%");
        // Percentages are rounded, not cut off: 2 of 3 is 66.7 and reads 67, and 1 of 200 is
        // exactly 0.5 and reads 1.
        QTest::newRow("two thirds") << qint64(2) << qint64(3) << QStringLiteral("67% / 100%");
        QTest::newRow("half up") << qint64(1) << qint64(200) << QStringLiteral("1% / 100%");
        QTest::newRow("all") << qint64(4096) << qint64(4096) << QStringLiteral("100% / 100%");
        // More bytes sent than the total, here 5 of 3, is capped at 100 instead of showing 167.
        QTest::newRow("beyond") << qint64(5) << qint64(3) << QStringLiteral("100% / 100%");
    }
    void progressTexts()
    {
        QFETCH(qint64, sent);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        QCOMPARE(MultipartForm::progressText(sent, total), text);
    }

    // Parts at the server in order, with their names, file names, types and
    // the files' very bytes, under the shared headers.
    void uploadCarriesItsParts()
    {
        const QByteArray pdf = randomBytes(70000);
        const QByteArray jpg = randomBytes(3000);
        const QByteArray bare = randomBytes(10);
        const QByteArray own = randomBytes(500);
        const QByteArray poster = randomBytes(200);
        // The list order decides the numbers: the files arrive as "1.pdf", "2.JPG" and "3", and
        // the Arabic name of the first does not reach the server.
        const QStringList numbered = {writeFile(*m_files, QStringLiteral("تقرير.pdf"), pdf),
                                      writeFile(*m_files, QStringLiteral("photo.JPG"), jpg),
                                      writeFile(*m_files, QStringLiteral("README"), bare)};
        // Holds quotes, a semicolon and a line feed to test escaping through a real upload, so the
        // file system under the temporary folder must accept such names.
        const QString ownName = QStringLiteral("my \"pic\";\nv2.png");
        const QString ownPath = writeFile(*m_files, ownName, own);
        QVERIFY(!numbered.contains(QString()) && !ownPath.isEmpty());

        const QString path = QStringLiteral("API/Admin_kw/Ads/Ads_Add");
        // The "ads_id" in the answer lets the test check that the decoded body reaches the handler
        // along with the outcome.
        m_school->server().setFault(path, answerWith(200, R"({"error": false, "ads_id": "41"})"));
        MultipartForm form;
        // The order of these calls is the order of the parts in the body, and the expected list
        // further down repeats it.
        form.addSeasonCode()
            .addText(QStringLiteral("ads_title"), QStringLiteral("عنوان الإعلان"))
            .addText(QStringLiteral("withFile"), QStringLiteral("true"))
            .addNumberedFiles(numbered)
            .addFileUnderOwnName(QStringLiteral("image"), ownPath)
            .addBytes(QStringLiteral("poster"), poster, QStringLiteral("poster.jpg"), QByteArrayLiteral("image/jpeg"));
        std::optional<net::AdminAnswer> answer;
        QVERIFY(form.post(m_school->url(path), this, net::AnswerRule::Multipart,
                          [&answer](const net::AdminAnswer& a) { answer = a; }));
        QVERIFY(waitForAnswer(answer).has_value());
        QVERIFY2(answer->succeeded(), qPrintable(answer->reason));
        QCOMPARE(json::field(answer->body, "ads_id"), QStringLiteral("41"));

        const RecordedRequest request = m_school->server().requestsTo(path).value(0);
        QCOMPARE(headerOrder(request, {"authorization", "Accept", "X-API-KEY"}),
                 (QList<QByteArray>{"authorization", "Accept", "X-API-KEY"}));
        QCOMPARE(request.header("authorization"), myHeaders().at(0).second);
        // Only the start is compared, because the boundary after it is not fixed.
        QVERIFY(request.header("content-type").startsWith("multipart/form-data; boundary="));

        struct Expected {
            QString name;
            QString fileName;  // empty: a text part
            QByteArray contentType;
            QByteArray bytes;
        };
        // The types come from three places: numbered files get theirs from the extension, the
        // poster keeps the one passed to addBytes, and the file sent under its own name is
        // application/octet-stream although it ends in ".png".
        const QList<Expected> expected = {
            {QStringLiteral("code"), {}, {}, kCode.toUtf8()},
            {QStringLiteral("ads_title"), {}, {}, QStringLiteral("عنوان الإعلان").toUtf8()},
            {QStringLiteral("withFile"), {}, {}, "true"},
            {QStringLiteral("files[]"), QStringLiteral("1.pdf"), "application/pdf", pdf},
            {QStringLiteral("files[]"), QStringLiteral("2.JPG"), "image/jpeg", jpg},
            {QStringLiteral("files[]"), QStringLiteral("3"), "application/octet-stream", bare},
            {QStringLiteral("image"), QStringLiteral("my %22pic%22;%0Av2.png"), "application/octet-stream", own},
            {QStringLiteral("poster"), QStringLiteral("poster.jpg"), "image/jpeg", poster},
        };
        // Must come before the loop, which reads request.parts at each expected index and would
        // run past the end if parts were missing.
        QCOMPARE(request.parts.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const RecordedPart& part = request.parts.at(i);
            QCOMPARE(part.name, expected.at(i).name);
            // Checked apart from the name itself, so a text part that wrongly carries an empty
            // file name is still caught.
            QCOMPARE(part.hasFileName, !expected.at(i).fileName.isEmpty());
            QCOMPARE(part.fileName, expected.at(i).fileName);
            QCOMPARE(part.contentType, expected.at(i).contentType);
            QCOMPARE(part.bytes, expected.at(i).bytes);
        }
    }

    // Reported as bytes sent of the whole body, never backwards, ending whole.
    void progressReachesTheWhole()
    {
        // Three mebibytes, 3145728 bytes, give the upload room for more than one progress report,
        // though the test asks for at least one.
        const QString file = writeFile(*m_files, QStringLiteral("big.mp4"), randomBytes(3 * 1024 * 1024));
        QVERIFY(!file.isEmpty());
        const QString path = QStringLiteral("API/Admin_kw/AdsStaff/Ads_Add");
        m_school->server().setFault(path, answerWith(200, R"({"error": false})"));
        MultipartForm form;
        form.addSeasonCode().addNumberedFiles({file});
        QList<QPair<qint64, qint64>> reports;
        std::optional<net::AdminAnswer> answer;
        form.post(
            m_school->url(path), this, net::AnswerRule::Multipart, [&answer](const net::AdminAnswer& a) { answer = a; },
            [&reports](qint64 sent, qint64 total) { reports.append({sent, total}); });
        QVERIFY(waitForAnswer(answer).has_value());
        QVERIFY2(answer->succeeded(), qPrintable(answer->reason));

        QVERIFY(!reports.isEmpty());
        // The whole is the full recorded body, boundaries and part headers included, which is why
        // it must come out larger than the file alone.
        const qint64 total = m_school->server().requestsTo(path).value(0).body.size();
        QVERIFY(total > 3 * 1024 * 1024);
        int percent = 0;
        for (const auto& [sent, whole] : reports) {
            QCOMPARE(whole, total);
            // Compares whole percents, so several reports in a row may share one value; only a
            // step back fails.
            QVERIFY(MultipartForm::progressPercent(sent, whole) >= percent);
            percent = MultipartForm::progressPercent(sent, whole);
        }
        QCOMPARE(reports.last().first, total);
        QCOMPARE(MultipartForm::progressText(reports.last().first, reports.last().second), QStringLiteral("100% / 100%"));
    }

    // A form without its season code, or with a file that cannot be read,
    // sends nothing and its caller hears of a failure.
    void unsendableFormSendsNothing_data()
    {
        QTest::addColumn<bool>("withCode");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("words");  // what the user is told, never the log's reason
        QTest::newRow("no season code")
            << false << true << QStringLiteral("no season code")
            << QStringLiteral("لم يُحدَّد الموسم الدراسي، فلم يُرسل شيء. اختر الموسم ثم أعد المحاولة.");
        QTest::newRow("file gone") << true << false << QStringLiteral("a file could not be read")
                                   << QStringLiteral("تعذرت قراءة الملف المختار، فلم يُرسل شيء. اختر الملف من جديد.");
    }
    void unsendableFormSendsNothing()
    {
        QFETCH(bool, withCode);
        QFETCH(bool, fileExists);
        QFETCH(QString, reason);
        QFETCH(QString, words);
        // The code has to be gone before addSeasonCode() runs below, as the form is already
        // expected to be unsendable right after it is built.
        if (!withCode)
            session().seasonCode.reset();
        // In the second case the path lies in the temporary folder but nothing was ever written
        // there, so opening it fails.
        const QString file = fileExists ? writeFile(*m_files, QStringLiteral("a.pdf"), "%PDF-1.4")
                                        : m_files->filePath(QStringLiteral("gone.pdf"));
        const QString path = QStringLiteral("API/Admin_kw/Staff/Staff_Edit");
        MultipartForm form;
        form.addText(QStringLiteral("id"), QStringLiteral("3")).addSeasonCode().addNumberedFiles({file});
        // sendable() reflects the season code only. With the file gone it still says true, and the
        // missing file comes to light in post(), which then returns false.
        QCOMPARE(form.sendable(), withCode);

        // Has to be registered before the post that logs the warning. Qt Test also fails the test
        // if the message never appears, so this checks the logged reason as well. The port is
        // matched by pattern because it is not fixed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^POST https://127\\.0\\.0\\.1:\\d+/")
                                                              + QRegularExpression::escape(path) + QStringLiteral(" not sent: ")
                                                              + QRegularExpression::escape(reason) + QLatin1Char('$')));
        std::optional<net::AdminAnswer> answer;
        int progressCalls = 0;
        // The false result says nothing was sent, yet the handler is still called later. A caller
        // that reports an error on false and again in its handler would tell the user twice.
        QVERIFY(!form.post(
            m_school->url(path), this, net::AnswerRule::Plain, [&answer](const net::AdminAnswer& a) { answer = a; },
            [&progressCalls](qint64, qint64) { ++progressCalls; }));
        QVERIFY(!answer.has_value());  // told from the event loop, as a request would be
        QVERIFY(waitForAnswer(answer).has_value());
        QCOMPARE(answer->outcome, net::AnswerOutcome::Failure);
        // Status 0 with Failure differs from a dropped connection, which is status 0 with Unknown:
        // here it is certain that nothing reached the server.
        QCOMPARE(answer->status, 0);
        QCOMPARE(answer->reason, reason);
        QCOMPARE(progressCalls, 0);
        // Told in the user's words, not as a lost connection.
        QCOMPARE(net::failureWords(*answer), words);
        // The text passed last is not what comes back; a form that was never sent is explained by
        // its own cause.
        QCOMPARE(net::answerText(*answer, m_school->url(path), QStringLiteral("لم يتم حفظ بنجاح")), words);

        // A request sent after it arrives; nothing came before it.
        std::optional<net::AdminAnswer> probe;
        net::postFormAnswer(m_school->url(QStringLiteral("API/Admin_kw/Season/Season_Kill")),
                            FormBody{{QStringLiteral("id"), QStringLiteral("1")}}, this, net::AnswerRule::Plain,
                            [&probe](const net::AdminAnswer& a) { probe = a; });
        QVERIFY(waitForAnswer(probe).has_value());
        // Takes the requests to all paths, so a form sent to the wrong address would be noticed
        // too. The probe's own outcome does not matter, only that it is the single request
        // recorded.
        const QList<RecordedRequest> requests = m_school->server().requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().path, QStringLiteral("API/Admin_kw/Season/Season_Kill"));
    }

    // The server takes the whole body and then keeps silent: after the stall
    // time without a byte moving the upload is given up, as unknown (the
    // server has the whole request and may have stored it).
    void stalledUploadIsUnknown()
    {
        const QString path = QStringLiteral("API/Admin_kw/Activities/Activities_image_Update");
        Fault silent;
        // Two minutes is far beyond both the 2-second stall limit and the 30-second wait below, so
        // an answer can only come from the upload being given up.
        silent.delayMs = 120000;
        m_school->server().setFault(path, silent);
        // Set before the form is made and posted, and put back in cleanup.
        MultipartForm::setDefaultStallTimeout(2s);
        const QString file = writeFile(*m_files, QStringLiteral("cover.png"), randomBytes(20000));
        MultipartForm form;
        // No season code is added here, and the post is still accepted: a form is held back for a
        // missing code only if it asked for one.
        form.addText(QStringLiteral("id"), QStringLiteral("5"))
            .addText(QStringLiteral("deleteIMG"), QStringLiteral("false"))
            .addNumberedFiles({file});

        std::optional<net::AdminAnswer> answer;
        QVERIFY(form.post(m_school->url(path), this, net::AnswerRule::Multipart,
                          [&answer](const net::AdminAnswer& a) { answer = a; }));
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 30000);
        QCOMPARE(answer->outcome, net::AnswerOutcome::Unknown);
        QCOMPARE(answer->status, 0);
        // Only the start of the reason is compared, so further details may follow the kind of
        // error.
        QVERIFY(answer->reason.startsWith(net::errorKind(QNetworkReply::TimeoutError)));
        // It was a stall after the upload, not a request that never left.
        const QList<RecordedRequest> requests = m_school->server().requestsTo(path);
        // Exactly one request means the upload was not sent a second time after the timeout.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().partsNamed(QStringLiteral("files[]")).value(0).bytes, readFile(file));
    }

    // The server keeps an upload under a name of its own choosing and serves
    // it back byte for byte.
    void storedUploadIsServedBack()
    {
        const QString path = QStringLiteral("API/Admin_kw/Upload_Probe");
        SampleData& data = m_school->data();
        // The route stores each "files[]" part and answers with the names it was kept under, in
        // the order received. The captured reference to the sample data belongs to m_school, which
        // lives until cleanup.
        m_school->server().route(path, [&data](const RecordedRequest& request) {
            Json names = Json::array();
            for (const RecordedPart& part : request.partsNamed(QStringLiteral("files[]")))
                names.push_back(routes::toStd(routes::storeUpload(data, QStringLiteral("uploads/ads/"), part)));
            return routes::json({{"error", false}, {"files", names}});
        });
        const QByteArray pdf = randomBytes(40000);
        // Goes with a file whose extension contains a quote, so the stored name must come out
        // usable even when the client's name is awkward.
        const QByteArray odd = randomBytes(900);
        const QStringList files = {writeFile(*m_files, QStringLiteral("lesson.pdf"), pdf),
                                   writeFile(*m_files, QStringLiteral("notes.p\"df"), odd)};
        QVERIFY(!files.contains(QString()));

        MultipartForm form;
        form.addSeasonCode().addNumberedFiles(files);
        std::optional<net::AdminAnswer> answer;
        form.post(m_school->url(path), this, net::AnswerRule::Multipart, [&answer](const net::AdminAnswer& a) { answer = a; });
        QVERIFY(waitForAnswer(answer).has_value());
        QVERIFY2(answer->succeeded(), qPrintable(answer->reason));
        const Json* names = json::member(answer->body, "files");
        // The size is checked here because the loop below reads one name for each uploaded file.
        QVERIFY(names && names->is_array() && names->size() == 2);

        const QList<QByteArray> contents = {pdf, odd};
        QStringList stored;
        for (qsizetype i = 0; i < contents.size(); ++i) {
            const QString name = json::textOf(names->at(std::size_t(i)));
            QVERIFY(routes::isBareFileName(name));
            // For the first file the client sent "1.pdf", so the server must have picked something
            // else. The next check makes sure two uploads never end up under one name, where the
            // second would replace the first.
            QVERIFY(name != MultipartForm::numberedFileName(int(i) + 1, files.at(i)));
            QVERIFY(!stored.contains(name));
            stored.append(name);

            // Declared inside the loop so that the wait for the second file does not end at once
            // on the first file's reply.
            std::optional<net::Reply> served;
            // Asks for the same "uploads/ads/" folder the route stored into; the two texts must be
            // changed together.
            net::get(m_school->url(QStringLiteral("uploads/ads/") + name), this,
                     [&served](const net::Reply& reply) { served = reply; }, false);
            QTRY_VERIFY_WITH_TIMEOUT(served.has_value(), 20000);
            QCOMPARE(served->status, 200);
            QCOMPARE(served->body, contents.at(i));
        }
        // The stored name keeps the extension of an ordinary file even though the rest of the name
        // is new.
        QVERIFY(stored.first().endsWith(QStringLiteral(".pdf")));
    }

    // Names a client sends back are never taken as paths.
    void clientFileNamesAreNotPaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bare");
        QTest::newRow("stored name") << QStringLiteral("upload-3.pdf") << true;
        QTest::newRow("arabic name") << QStringLiteral("صورة.jpg") << true;
        QTest::newRow("empty") << QString() << false;
        // "." and ".." contain no separator, yet they name folders, so a search for slashes alone
        // would let them through.
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("parent") << QStringLiteral("..") << false;
        QTest::newRow("climbing") << QStringLiteral("../../config.php") << false;
        QTest::newRow("folder") << QStringLiteral("staff/1.jpg") << false;
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
        // A backslash and a drive letter with a colon act as path syntax on Windows. They are
        // refused whatever system the server runs on.
        QTest::newRow("backslash") << QStringLiteral("..\\x.jpg") << false;
        QTest::newRow("drive") << QStringLiteral("C:x.jpg") << false;
        QTest::newRow("line break") << QStringLiteral("a\nb.jpg") << false;
        // The NUL is joined in as a QChar so that it really is part of the string. Interfaces that
        // take C strings would stop there and see only "a".
        QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral(".jpg") << false;
    }
    void clientFileNamesAreNotPaths()
    {
        QFETCH(QString, name);
        QFETCH(bool, bare);
        QCOMPARE(routes::isBareFileName(name), bare);
    }
};

VELMORA_TEST_GUILESS_MAIN(TestAdminLayer)
#include "tst_adminlayer.moc"
