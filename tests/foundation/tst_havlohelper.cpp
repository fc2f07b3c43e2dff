// The cached reader over real HTTPS against the local school server: cached
// value first, fresh only when different, errors only with nothing cached,
// and the status, time-out and connection failures in the user's words.

#include "TestSchoolServer.h"

#include "Services/AppServices.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kPath = QStringLiteral("API/News_show.php?code=1&_page=0&_limit=20");

struct Outcome {
    QList<Json> values;
    std::optional<ApiException> error;
    bool finished = false;
};

Outcome run(const QString& url)
{
    Outcome outcome;
    FetchStream stream(url);
    QObject::connect(&stream, &FetchStream::data, [&](const Json& v) { outcome.values << v; });
    QObject::connect(&stream, &FetchStream::error, [&](const ApiException& e) { outcome.error = e; });
    QSignalSpy finished(&stream, &FetchStream::finished);
    stream.listen();
    outcome.finished = finished.wait(15000);
    return outcome;
}

Json list(std::initializer_list<const char*> ids)
{
    Json rows = Json::array();
    for (const char* id : ids)
        rows.push_back(Json{{"id", id}, {"title", "خبر"}});
    return rows;
}

} // namespace

class TestHavloHelper : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        m_signOuts = 0;
        services().setSignOutHandler([this](std::function<void()> done) {
            ++m_signOuts;
            session().resetToSignedOut();
            done();
        });
        HavloHelper::setTimeoutMs(20000);
    }

    void cleanup()
    {
        m_school.reset();
        HavloHelper::setTimeoutMs(20000);
    }

    void freshAnswerIsYieldedAndStored()
    {
        const QString url = m_school->url(kPath);
        const Outcome outcome = run(url);
        QVERIFY(outcome.finished);
        QVERIFY(!outcome.error);
        QCOMPARE(outcome.values.size(), 1);
        QVERIFY(outcome.values.first().is_array());
        QCOMPARE(outcome.values.first().size(), std::size_t(20));
        QCOMPARE(CacheHelper().read(url), std::optional<Json>(outcome.values.first()));

        // The request carried the shared headers and the reader's agent.
        const QList<RecordedRequest> sent = m_school->server().requestsTo(QStringLiteral("API/News_show.php"));
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().header("authorization").startsWith("Basic "));
        QCOMPARE(sent.first().header("Accept"), QByteArray("application/json"));
        QCOMPARE(sent.first().header("X-API-KEY"), m_school->settings().apiKey.toUtf8());
        QCOMPARE(sent.first().header("User-Agent"), HavloHelper::userAgent());
        QCOMPARE(sent.first().rawQuery, QByteArray("code=1&_page=0&_limit=20"));
    }

    void unchangedAnswerYieldsOnceAndWritesNothing()
    {
        const QString url = m_school->url(kPath);
        const Json fresh = run(url).values.value(0);
        // Same JSON, stored with other spacing: a write would compact it.
        const QByteArray spaced = QByteArray::fromStdString(fresh.dump(2));
        CacheHelper::writeRaw(url, spaced);
        const Outcome outcome = run(url);
        QVERIFY(outcome.finished && !outcome.error);
        QCOMPARE(outcome.values.size(), 1);
        QCOMPARE(outcome.values.first(), fresh);
        QCOMPARE(CacheHelper::rawText(url), std::optional<QByteArray>(spaced));
    }

    void changedAnswerYieldsCachedThenFresh()
    {
        const QString url = m_school->url(kPath);
        const Json stale = list({"old"});
        CacheHelper().write(url, stale);
        const Outcome outcome = run(url);
        QVERIFY(outcome.finished && !outcome.error);
        QCOMPARE(outcome.values.size(), 2);
        QCOMPARE(outcome.values.at(0), stale);
        QVERIFY(outcome.values.at(1) != stale);
        QCOMPARE(CacheHelper().read(url), std::optional<Json>(outcome.values.at(1)));
    }

    void failures_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<int>("code");            // -1: none
        QTest::addColumn<QString>("message");     // prefix; empty: no error expected
        QTest::addColumn<bool>("entryRemoved");
        QTest::addColumn<bool>("signsOut");

        const QString gone = QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً");
        QTest::newRow("401 cached") << Fault{401, "{}"} << true << 0 << QString() << true << true;
        QTest::newRow("401 nothing cached") << Fault{401, "{}"} << false << 401 << gone << false << true;
        QTest::newRow("403") << Fault{403, R"({"error":"no"})"} << false << 403
                             << QStringLiteral("لا تملك صلاحية الوصول لهذا المحتوى ({\"error\":\"no\"})") << false << false;
        QTest::newRow("403 cached") << Fault{403, "{}"} << true << 0 << QString() << true << false;
        QTest::newRow("404") << Fault{404, "{}"} << false << 404 << QStringLiteral("الرابط غير موجود") << false << false;
        QTest::newRow("404 cached") << Fault{404, "{}"} << true << 0 << QString() << false << false;
        QTest::newRow("422") << Fault{422, R"("bad")"} << false << 422
                             << QStringLiteral("بيانات الطلب غير صحيحة (bad)") << false << false;
        QTest::newRow("429") << Fault{429, "{}"} << false << 429 << QStringLiteral("فشل الطلب برمز 429") << false << false;
        QTest::newRow("503") << Fault{503, "{}"} << false << 503 << QStringLiteral("خطأ في الاتصال: ") << false << false;
        QTest::newRow("500 cached") << Fault{500, "{}"} << true << 0 << QString() << false << false;
        Fault drop;
        drop.drop = true;
        QTest::newRow("dropped") << drop << false << -1 << QStringLiteral("تعذر الاتصال بالإنترنت") << false << false;
        QTest::newRow("dropped cached") << drop << true << 0 << QString() << false << false;
        Fault slow;
        slow.delayMs = 3000;
        QTest::newRow("time-out") << slow << false << -1 << QStringLiteral("انتهت مهلة الاتصال بالخادم") << false << false;
        Fault malformed;
        malformed.malformed = true;
        QTest::newRow("not json") << malformed << false << 200 << QStringLiteral("خطأ في الاتصال: ") << false << false;
    }

    void failures()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, cached);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(bool, entryRemoved);
        QFETCH(bool, signsOut);

        HavloHelper::setTimeoutMs(500);
        session().loginState = true;
        const QString url = m_school->url(kPath);
        const Json stored = list({"1", "2"});
        if (cached)
            CacheHelper().write(url, stored);
        m_school->server().setFault(QStringLiteral("API/News_show.php"), fault);

        const Outcome outcome = run(url);
        QVERIFY(outcome.finished);
        if (cached) {
            QCOMPARE(outcome.values.size(), 1);
            QCOMPARE(outcome.values.first(), stored);
        } else {
            QVERIFY(outcome.values.isEmpty());
        }
        if (message.isEmpty()) {
            QVERIFY(!outcome.error);
        } else {
            QVERIFY(outcome.error.has_value());
            QCOMPARE(outcome.error->code, code < 0 ? std::nullopt : std::optional<int>(code));
            QVERIFY2(outcome.error->message.startsWith(message), qPrintable(outcome.error->message));
        }
        if (cached)
            QCOMPARE(!CacheHelper().read(url).has_value(), entryRemoved);
        QCOMPARE(m_signOuts, signsOut ? 1 : 0);
        QCOMPARE(session().loginState, !signsOut);
    }

    void noConnection()
    {
        // Nothing listens on port 1.
        const Outcome outcome = run(QStringLiteral("https://127.0.0.1:1/") + kPath);
        QVERIFY(outcome.finished);
        QVERIFY(outcome.values.isEmpty());
        QVERIFY(outcome.error.has_value());
        QCOMPARE(outcome.error->code, std::nullopt);
        QCOMPARE(outcome.error->message, QStringLiteral("تعذر الاتصال بالإنترنت"));
        QCOMPARE(outcome.error->toString(), QStringLiteral("ApiException(null): تعذر الاتصال بالإنترنت"));
    }

    void corruptEntryIsDroppedAndReadAgain()
    {
        const QString url = m_school->url(kPath);
        CacheHelper::writeRaw(url, QByteArrayLiteral("[{\"id\": "));
        QVERIFY(!CacheHelper().read(url).has_value());
        QVERIFY(!CacheHelper::rawText(url).has_value());

        CacheHelper::writeRaw(url, QByteArrayLiteral("not json"));
        const Outcome outcome = run(url);
        QVERIFY(outcome.finished && !outcome.error);
        QCOMPARE(outcome.values.size(), 1);
        QVERIFY(outcome.values.first().is_array());
    }

    void wholeAddressIsTheKey()
    {
        const QString first = m_school->url(kPath);
        const QString second = m_school->url(QStringLiteral("API/News_show.php?code=1&_page=1&_limit=20"));
        run(first);
        QVERIFY(CacheHelper().read(first).has_value());
        QVERIFY(!CacheHelper().read(second).has_value());
        run(second);
        QVERIFY(CacheHelper().read(first) != CacheHelper().read(second));
    }

    void nothingBeforeListenAndNothingAfterCancel()
    {
        const QString url = m_school->url(kPath);
        CacheHelper().write(url, list({"1"}));
        {
            FetchStream idle(url);
            QTest::qWait(50);
        }
        QVERIFY(m_school->server().requestsTo(QStringLiteral("API/News_show.php")).isEmpty());

        Fault slow;
        slow.delayMs = 300;
        m_school->server().setFault(QStringLiteral("API/News_show.php"), slow);
        FetchStream stream(url);
        QSignalSpy values(&stream, &FetchStream::data);
        QSignalSpy finished(&stream, &FetchStream::finished);
        connect(&stream, &FetchStream::data, &stream, &FetchStream::cancel);
        stream.listen();
        QTRY_COMPARE(values.size(), 1);
        QTest::qWait(600);
        QCOMPARE(values.size(), 1);
        QCOMPARE(finished.size(), 0);
    }

    void listenerGoingAwayCancels()
    {
        const QString url = m_school->url(kPath);
        Fault slow;
        slow.delayMs = 300;
        m_school->server().setFault(QStringLiteral("API/News_show.php"), slow);
        auto stream = std::make_unique<FetchStream>(url);
        int calls = 0;
        {
            QObject listener;
            stream->listen(&listener, [&](const Json&) { ++calls; });
        }
        QTest::qWait(600);
        QCOMPARE(calls, 0);
    }

private:
    std::unique_ptr<TestSchoolServer> m_school;
    int m_signOuts = 0;
};

QTEST_GUILESS_MAIN(TestHavloHelper)
#include "tst_havlohelper.moc"
