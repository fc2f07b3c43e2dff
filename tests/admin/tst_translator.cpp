// The HTTPS translation client against the local school server's stand-in:
// the request it sends and what it sends it to, the answers it reads, the
// addresses it refuses, the setting that switches it on, and that neither a
// text nor its translation reaches the log.

#include "TestMain.h"
#include "TestSchoolServer.h"

#include "Services/AppServices.h"
#include "Services/Network/Json.h"
#include "Services/Translate/HttpsTranslator.h"
#include "Services/Translate/Translator.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace tst_translator {

constexpr int kTimeoutMs = 20000;
// The same path builds the service address, plants the faults and finds the recorded requests, so
// the three cannot drift apart.
const QString kPath = QStringLiteral("translate");

// What one translation came back with, and how often done ran.
struct Outcome {
    // Empty until done has run. Tests therefore compare calls with 1 before they look into result:
    // run reports -1 calls for a callback that came too early and 0 for one that never came.
    std::optional<Translation> result;
    int calls = 0;
};

Fault once(int status, const QByteArray& body)
{
    Fault fault;
    fault.status = status;
    fault.body = body;
    fault.times = 1;
    return fault;
}

class TestTranslator : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSchoolServer> m_school;

    SchoolServer& server() { return m_school->server(); }
    // Valid only between init and cleanup, while m_school exists. The address belongs to the
    // server of the current test and must not be kept for the next.
    QString serviceUrl() const { return m_school->url(kPath); }

    // Translates through translator and waits for done; done must not run
    // before translate returns.
    static Outcome run(Translator& translator, const QString& text, const QString& target)
    {
        // Shared with the callback and not captured by reference, so the memory stays valid for as
        // long as the translator holds on to the callback, even after a timeout here.
        auto outcome = std::make_shared<Outcome>();
        // Lives until run returns. After a timeout its destruction also ends the translator's
        // right to call back, which doneNeverRunsOnceTheContextIsGone tests by itself.
        QObject context;
        translator.translate(text, target, &context, [outcome](const Translation& result) {
            outcome->result = result;
            ++outcome->calls;
        });
        // A callback that ran inside translate is reported as -1, so that every test comparing
        // calls with 1 fails on it without a check of its own.
        if (outcome->calls != 0)
            return Outcome{std::nullopt, -1};
        if (!QTest::qWaitFor([outcome] { return outcome->calls > 0; }, kTimeoutMs))
            return Outcome{std::nullopt, 0};
        // A second call would show up within a few turns of the loop.
        QTest::qWait(20);
        return *outcome;
    }

    void useServiceSetting(const QString& address)
    {
        // Works on a copy of the current settings and changes one field, so the rest of the run's
        // settings stay as they were.
        AppSettings settings = appSettings();
        settings.translationServiceUrl = address;
        services().setSettings(settings);
    }

private slots:
    void init()
    {
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        // With no translator installed, translation::service() goes by the setting, which
        // serviceFollowsTheSetting depends on. cleanup does the same again, so nothing is carried
        // over to the next test.
        translation::install(nullptr);
    }

    void cleanup()
    {
        translation::install(nullptr);
        m_school.reset();
    }

    void translatesThroughTheService_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        QTest::newRow("to Arabic") << QStringLiteral("School news day") << QStringLiteral("ar")
                                   << QStringLiteral("[ar] مدرسة أخبار يوم");
        QTest::newRow("to English") << QStringLiteral("عطلة  المدرسة") << QStringLiteral("en")
                                    << QStringLiteral("[en] holiday المدرسة");
    }

    void translatesThroughTheService()
    {
        QFETCH(QString, text);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        // Neither the text nor its translation may reach the log.
        TestSecrets::add(text, QStringLiteral("text to translate"));
        TestSecrets::add(expected, QStringLiteral("translation"));
        HttpsTranslator translator(serviceUrl());
        const Outcome outcome = run(translator, text, target);
        // Must stay ahead of the next line, which dereferences a result that is only there when
        // the callback has run.
        QCOMPARE(outcome.calls, 1);
        QVERIFY2(outcome.result->ok(), qPrintable(outcome.result->failure));
        QCOMPARE(*outcome.result->text, expected);

        const QList<RecordedRequest> sent = server().requestsTo(kPath);
        QCOMPARE(sent.size(), 1);
        const RecordedRequest& request = sent.first();
        QCOMPARE(request.method, QStringLiteral("POST"));
        QVERIFY(request.header("Content-Type").startsWith("application/json"));
        const std::optional<Json> body = json::parse(QByteArrayView(request.body));
        QVERIFY(body && body->is_object());
        // Collected in the order they were sent and compared as a list, so a missing, extra or
        // moved key fails. Sorted by name they would be format, q, source, target.
        QStringList keys;
        for (const auto& [key, value] : body->items())
            keys.append(QString::fromStdString(key));
        QCOMPARE(keys, (QStringList{QStringLiteral("q"), QStringLiteral("source"), QStringLiteral("target"),
                                    QStringLiteral("format")}));
        // The text has to arrive unchanged. In the English row that includes its two spaces in a
        // row, so the client may not tidy it up first.
        QCOMPARE(json::field(*body, "q"), text);
        QCOMPARE(json::field(*body, "source"), QStringLiteral("auto"));
        QCOMPARE(json::field(*body, "target"), target);
        QCOMPARE(json::field(*body, "format"), QStringLiteral("text"));
        // The school's credentials stay with the school's server.
        QVERIFY(!request.hasHeader("authorization"));
        QVERIFY(!request.hasHeader("X-API-KEY"));
    }

    void failsOnAnswersItCannotRead_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<QString>("reason");
        // The malformed flag shapes this answer, so the row leaves status and body blank.
        QTest::newRow("not JSON") << 0 << QByteArray() << true << QStringLiteral("the answer is not a JSON object");
        QTest::newRow("a list") << 200 << QByteArray("[\"x\"]") << false
                                << QStringLiteral("the answer is not a JSON object");
        QTest::newRow("no translation") << 200 << QByteArray("{\"text\": \"x\"}") << false
                                        << QStringLiteral("the answer holds no translation");
        // A number is not turned into text: 5 counts as no translation, the same as a missing
        // field.
        QTest::newRow("translation not a text") << 200 << QByteArray("{\"translatedText\": 5}") << false
                                                << QStringLiteral("the answer holds no translation");
        // Two blanks count as empty, so the translation is judged without its surrounding white
        // space.
        QTest::newRow("empty translation") << 200 << QByteArray("{\"translatedText\": \"  \"}") << false
                                           << QStringLiteral("the translation is empty");
        // The body holds a usable translation, yet the call fails with the status as its reason.
        // The 201 row shows the same for another success code: the status is looked at before the
        // body.
        QTest::newRow("500 with JSON") << 500 << QByteArray("{\"translatedText\": \"x\"}") << false
                                       << QStringLiteral("status 500");
        QTest::newRow("500 without JSON") << 500 << QByteArray("oops") << false << QStringLiteral("status 500");
        QTest::newRow("201") << 201 << QByteArray("{\"translatedText\": \"x\"}") << false << QStringLiteral("status 201");
        // A redirect ends the translation like any other unexpected status, and the test's count
        // of one request holds for it too.
        QTest::newRow("redirect") << 302 << QByteArray() << false << QStringLiteral("status 302");
    }

    void failsOnAnswersItCannotRead()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, malformed);
        QFETCH(QString, reason);
        Fault fault = once(status, body);
        fault.malformed = malformed;
        server().setFault(kPath, fault);
        HttpsTranslator translator(serviceUrl());
        const Outcome outcome = run(translator, QStringLiteral("school"), QStringLiteral("ar"));
        QCOMPARE(outcome.calls, 1);
        QVERIFY(!outcome.result->ok());
        QCOMPARE(outcome.result->failure, reason);
        // One request per translation: a failure is reported and not tried again.
        QCOMPARE(server().requestsTo(kPath).size(), 1);
    }

    void failsOnTheServiceRefusal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("target");
        QTest::newRow("empty text") << QString() << QStringLiteral("ar");
        QTest::newRow("blank text") << QStringLiteral("  ") << QStringLiteral("en");
    }

    void failsOnTheServiceRefusal()
    {
        QFETCH(QString, text);
        QFETCH(QString, target);
        HttpsTranslator translator(serviceUrl());
        const Outcome outcome = run(translator, text, target);
        QCOMPARE(outcome.calls, 1);
        QVERIFY(!outcome.result->ok());
        QCOMPARE(outcome.result->failure, QStringLiteral("status 400"));
    }

    void failsWithoutConnection()
    {
        Fault drop;
        drop.drop = true;
        server().setFault(kPath, drop);
        HttpsTranslator translator(serviceUrl());
        const Outcome outcome = run(translator, QStringLiteral("school"), QStringLiteral("ar"));
        QCOMPARE(outcome.calls, 1);
        QVERIFY(!outcome.result->ok());
        // Only the presence of a reason is required, since its wording for a broken connection is
        // not fixed here.
        QVERIFY(!outcome.result->failure.isEmpty());
    }

    void timesOut()
    {
        Fault slow;
        slow.delayMs = 3000;
        slow.times = 1;
        server().setFault(kPath, slow);
        // The client gives up after 300 ms while the answer is held back for 3000 ms, so the
        // timeout wins by a wide margin even on a slow machine.
        HttpsTranslator translator(serviceUrl(), 300);
        const Outcome outcome = run(translator, QStringLiteral("school"), QStringLiteral("ar"));
        QCOMPARE(outcome.calls, 1);
        QVERIFY(!outcome.result->ok());
        QCOMPARE(outcome.result->failure, QStringLiteral("OperationCanceledError"));
    }

    void refusesWhatItWillNotSend_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        // The %1 stands for the server's port, filled in by the test. The address then leads to a
        // live server, so an empty request list means the client held back and not that nobody was
        // listening.
        QTest::newRow("http") << QStringLiteral("http://127.0.0.1:%1/translate") << QStringLiteral("ar")
                              << QStringLiteral("the service address is not https");
        QTest::newRow("no scheme") << QStringLiteral("127.0.0.1:%1/translate") << QStringLiteral("ar")
                                   << QStringLiteral("the service address is not https");
        QTest::newRow("empty") << QString() << QStringLiteral("ar") << QStringLiteral("the service address is not https");
        // The address is in order here, which leaves the target language as the only ground for
        // refusal.
        QTest::newRow("other language") << QStringLiteral("https://127.0.0.1:%1/translate") << QStringLiteral("fr")
                                        << QStringLiteral("unknown target language");
    }

    void refusesWhatItWillNotSend()
    {
        QFETCH(QString, address);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        // The empty address has no place for the port, and QString::arg would warn about the
        // missing marker.
        if (address.contains(QStringLiteral("%1")))
            address = address.arg(server().port());
        HttpsTranslator translator(address);
        const Outcome outcome = run(translator, QStringLiteral("school"), target);
        // A refusal needs no network, yet it too must come through the event loop: run would
        // report -1 if done were called from within translate.
        QCOMPARE(outcome.calls, 1);
        QVERIFY(!outcome.result->ok());
        QCOMPARE(outcome.result->failure, reason);
        QVERIFY(server().requestsTo(kPath).isEmpty());
    }

    void doneNeverRunsOnceTheContextIsGone()
    {
        Fault slow;
        slow.delayMs = 300;
        slow.times = 1;
        server().setFault(kPath, slow);
        HttpsTranslator translator(serviceUrl());
        int calls = 0;
        auto context = std::make_unique<QObject>();
        translator.translate(QStringLiteral("school"), QStringLiteral("ar"), context.get(),
                             [&calls](const Translation&) { ++calls; });
        // Waits until the request has reached the server, so that the context goes away with the
        // answer still pending and not before anything was sent.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(kPath).size(), 1, kTimeoutMs);
        context.reset();
        // Twice the 300 ms delay, so the late answer has had time to arrive and would have raised
        // the count.
        QTest::qWait(600);
        QCOMPARE(calls, 0);
    }

    void serviceFollowsTheSetting()
    {
        // No setting: every translation fails, nothing is sent.
        useServiceSetting(QString());
        Outcome outcome = run(translation::service(), QStringLiteral("school"), QStringLiteral("ar"));
        QCOMPARE(outcome.calls, 1);
        QVERIFY(!outcome.result->ok());
        QCOMPARE(outcome.result->failure, QStringLiteral("not configured"));
        QVERIFY(server().requestsTo(kPath).isEmpty());

        // With it: the HTTPS client of that address.
        useServiceSetting(serviceUrl());
        // service() is asked again after the change of setting, and the cast shows which kind of
        // translator it now gives.
        auto* client = dynamic_cast<HttpsTranslator*>(&translation::service());
        QVERIFY(client);
        QCOMPARE(client->address(), serviceUrl());
        outcome = run(translation::service(), QStringLiteral("welcome"), QStringLiteral("ar"));
        QVERIFY(outcome.result && outcome.result->ok());
        QCOMPARE(*outcome.result->text, QStringLiteral("[ar] أهلاً"));
        // One request over the whole test, so the unconfigured attempt above has still sent
        // nothing.
        QCOMPARE(server().requestsTo(kPath).size(), 1);
    }

    void settingIsAnHttpsAddress_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << QString() << true << QString();
        QTest::newRow("empty") << QStringLiteral(", \"translationServiceUrl\": \"\"") << true << QString();
        // Each entry starts with a comma because the test splices it in behind the last fixed
        // field, just before the closing brace.
        QTest::newRow("https") << QStringLiteral(", \"translationServiceUrl\": \"https://translate.example/translate\"")
                               << true << QStringLiteral("https://translate.example/translate");
        QTest::newRow("http") << QStringLiteral(", \"translationServiceUrl\": \"http://translate.example/translate\"")
                              << false << QString();
        // The scheme is right but three slashes leave the host empty, so checking for https alone
        // would let this address through.
        QTest::newRow("no host") << QStringLiteral(", \"translationServiceUrl\": \"https:///translate\"") << false
                                 << QString();
    }

    void settingIsAnHttpsAddress()
    {
        QFETCH(QString, entry);
        QFETCH(bool, loads);
        QFETCH(QString, expected);
        // Everything but the entry is the same in all rows, so a different outcome can only come
        // from translationServiceUrl.
        const QString text = QStringLiteral(
            "{\"apiBaseUrl\": \"https://127.0.0.1:9/\", \"apiCredential\": \"a:b\", \"apiKey\": \"k\", "
            "\"cipherKey\": \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\", \"cipherNonce\": \"AAAAAAAAAAA=\", "
            "\"appVersion\": \"1\", \"localVersion\": \"1\"") + entry + QStringLiteral("}");
        const AppSettings::LoadResult result = AppSettings::fromJson(text.toUtf8(), QString());
        QCOMPARE(bool(result), loads);
        // settings is read only after a successful load. After a failed one the error has to name
        // the entry, which shows that the file was turned down for this field and not for another.
        if (loads)
            QCOMPARE(result.settings->translationServiceUrl, expected);
        else
            QVERIFY(result.error.contains(QStringLiteral("translationServiceUrl")));
    }

    void runSettingsPointAtTheStandIn()
    {
        // The local server's settings for the run name its own stand-in.
        QCOMPARE(m_school->settings().translationServiceUrl, serviceUrl());
        QVERIFY(QUrl(serviceUrl()).scheme() == QLatin1String("https"));
    }
};

} // namespace tst_translator

using tst_translator::TestTranslator;
// The macro stands outside the namespace and takes the bare class name, which is why the using
// declaration comes first.
VELMORA_TEST_MAIN(TestTranslator)

#include "tst_translator.moc"
