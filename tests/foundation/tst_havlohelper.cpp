// The cached reader over real HTTPS against the local school server: cached
// value first, fresh only when different, errors only with nothing cached,
// and the status, time-out and connection failures in the user's words.

#include "SignOuts.h"
#include "TestSchoolServer.h"

#include "Services/AppServices.h"
#include "Services/Data/Preferences.h"
#include "Services/Data/PrivateStorage.h"
#include "Services/Network/HavloCacheHelper.h"
#include "UI/Theme/BidiText.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <sys/stat.h>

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

// The permission bits of path (not following a final link), or -1.
int modeOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// Runs with the widest umask, so only explicit modes can narrow what is made.
class WideUmask {
public:
    WideUmask() : m_old(::umask(0)) {}
    ~WideUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

bool writeFile(const QString& path, int mode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1 && ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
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
        m_signOuts = std::make_unique<SignOutCount>();
        HavloHelper::setTimeoutMs(20000);
    }

    void cleanup()
    {
        m_signOuts.reset();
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
        QCOMPARE(CacheHelper().read(FetchStream::keyFor(url)), std::optional<Json>(outcome.values.first()));

        // The request carried the shared headers and the reader's agent.
        const QList<RecordedRequest> sent = m_school->server().requestsTo(QStringLiteral("API/News_show.php"));
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().header("authorization").startsWith("Basic "));
        QCOMPARE(sent.first().header("Accept"), QByteArray("application/json"));
        QCOMPARE(sent.first().header("X-API-KEY"), m_school->settings().apiKey.toUtf8());
        QCOMPARE(sent.first().header("User-Agent"), HavloHelper::userAgent());
        QCOMPARE(headerOrder(sent.first(), {"authorization", "Accept", "X-API-KEY", "User-Agent"}),
                 (QList<QByteArray>{"authorization", "Accept", "X-API-KEY", "User-Agent"}));
        QCOMPARE(sent.first().rawQuery, QByteArray("code=1&_page=0&_limit=20"));
    }

    void unchangedAnswerYieldsOnceAndWritesNothing()
    {
        const QString url = m_school->url(kPath);
        const Json fresh = run(url).values.value(0);
        // Same JSON, stored with other spacing: a write would compact it.
        const QByteArray spaced = QByteArray::fromStdString(fresh.dump(2));
        CacheHelper::writeRaw(FetchStream::keyFor(url), spaced);
        const Outcome outcome = run(url);
        QVERIFY(outcome.finished && !outcome.error);
        QCOMPARE(outcome.values.size(), 1);
        QCOMPARE(outcome.values.first(), fresh);
        QCOMPARE(CacheHelper::rawText(FetchStream::keyFor(url)), std::optional<QByteArray>(spaced));
    }

    void changedAnswerYieldsCachedThenFresh()
    {
        const QString url = m_school->url(kPath);
        const Json stale = list({"old"});
        CacheHelper().write(FetchStream::keyFor(url), stale);
        const Outcome outcome = run(url);
        QVERIFY(outcome.finished && !outcome.error);
        QCOMPARE(outcome.values.size(), 2);
        QCOMPARE(outcome.values.at(0), stale);
        QVERIFY(outcome.values.at(1) != stale);
        QCOMPARE(CacheHelper().read(FetchStream::keyFor(url)), std::optional<Json>(outcome.values.at(1)));
    }

    // Answers of every size take the same path (a large one is parsed and
    // compared on a worker thread): yielded once, not again when unchanged,
    // and stored unless over the entry bound, which also drops the older
    // entry under the address, so a list never opens on an out-of-date copy.
    void answerSizesAndTheEntryBound_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("stored");
        // Rows of about 1 KB; the entry bound is narrowed to 600 KB.
        QTest::newRow("small") << 2 << true;
        QTest::newRow("parsed aside, stored") << 400 << true;
        QTest::newRow("over the entry bound") << 900 << false;
    }
    void answerSizesAndTheEntryBound()
    {
        QFETCH(int, rows);
        QFETCH(bool, stored);
        const CacheHelper::Limits saved = CacheHelper::limits();
        const auto restore = qScopeGuard([saved] { CacheHelper::setLimits(saved); });
        CacheHelper::setLimits({saved.maxBytes, saved.maxAgeSeconds, 600 * 1024});
        Json answer = Json::array();
        for (int i = 0; i < rows; ++i)
            answer.push_back(Json{{"news_id", i}, {"news_title", std::string(1000, 'n')}});
        Fault fault;
        fault.status = 200;
        fault.body = json::dump(answer);
        m_school->server().setFault(QStringLiteral("API/News_show.php"), fault);
        const QString url = m_school->url(kPath);
        const Json older = list({"old"});
        CacheHelper().write(FetchStream::keyFor(url), older);

        const Outcome first = run(url);
        QVERIFY(first.finished && !first.error);
        QCOMPARE(first.values.size(), 2);
        QCOMPARE(first.values.at(0), older);
        QCOMPARE(first.values.at(1), answer);
        QCOMPARE(CacheHelper::rawText(FetchStream::keyFor(url)).has_value(), stored);
        if (stored)
            QCOMPARE(*CacheHelper::rawText(FetchStream::keyFor(url)), fault.body);

        // Unchanged: the stored copy, and nothing more; not stored, the fresh one alone.
        const Outcome second = run(url);
        QVERIFY(second.finished && !second.error);
        QCOMPARE(second.values.size(), 1);
        QCOMPARE(second.values.first(), answer);
    }

    void failures_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<int>("code");            // -1: none
        QTest::addColumn<QString>("message");     // prefix; empty: no error expected
        QTest::addColumn<bool>("entryRemoved");
        QTest::addColumn<bool>("signsOut");
        // What a page shows for it: the reader's words without what the
        // connection or a library said.
        QTest::addColumn<QString>("shown");

        const QString gone = QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً");
        const QString failedStatus = QStringLiteral("تعذر الاتصال بالخادم (رمز %1)").arg(bidi::isolateLtr(QStringLiteral("503")));
        QTest::newRow("401 cached") << Fault{401, "{}"} << true << 0 << QString() << true << true
            << QString();
        QTest::newRow("401 nothing cached") << Fault{401, "{}"} << false << 401 << gone << false << true
            << gone;
        QTest::newRow("403") << Fault{403, R"({"error":"no"})"} << false << 403
                             << QStringLiteral("لا تملك صلاحية الوصول لهذا المحتوى ({\"error\":\"no\"})") << false << false
            // The body quoted as JSON is the program's words: the page shows the sentence.
            << QStringLiteral("لا تملك صلاحية الوصول لهذا المحتوى");
        QTest::newRow("403 cached") << Fault{403, "{}"} << true << 0 << QString() << true << false
            << QString();
        QTest::newRow("404") << Fault{404, "{}"} << false << 404 << QStringLiteral("الرابط غير موجود") << false << false
            << QStringLiteral("الرابط غير موجود");
        QTest::newRow("404 cached") << Fault{404, "{}"} << true << 0 << QString() << false << false
            << QString();
        QTest::newRow("422") << Fault{422, R"("bad")"} << false << 422
                             << QStringLiteral("بيانات الطلب غير صحيحة (bad)") << false << false
            << QStringLiteral("بيانات الطلب غير صحيحة (bad)");
        // One sentence for a failing status, whichever way it came.
        QTest::newRow("429") << Fault{429, "{}"} << false << 429 << QStringLiteral("فشل الطلب برمز 429") << false << false
            << QStringLiteral("تعذر الاتصال بالخادم (رمز %1)").arg(bidi::isolateLtr(QStringLiteral("429")));
        QTest::newRow("503") << Fault{503, "{}"} << false << 503 << QStringLiteral("خطأ في الاتصال: ") << false << false
            << failedStatus;
        QTest::newRow("500 cached") << Fault{500, "{}"} << true << 0 << QString() << false << false
            << QString();
        Fault drop;
        drop.drop = true;
        QTest::newRow("dropped") << drop << false << -1 << QStringLiteral("تعذر الاتصال بالإنترنت") << false << false
            << QStringLiteral("تعذر الاتصال بالإنترنت");
        QTest::newRow("dropped cached") << drop << true << 0 << QString() << false << false
            << QString();
        Fault slow;
        slow.delayMs = 3000;
        QTest::newRow("time-out") << slow << false << -1 << QStringLiteral("انتهت مهلة الاتصال بالخادم") << false << false
            << QStringLiteral("انتهت مهلة الاتصال بالخادم");
        Fault malformed;
        malformed.malformed = true;
        QTest::newRow("not json") << malformed << false << 200 << QStringLiteral("خطأ في الاتصال: ") << false << false
            << QStringLiteral("تعذرت قراءة رد الخادم");
        // The connection closes after "9" of "91": valid JSON, yet no answer.
        Fault cut;
        cut.status = 200;
        cut.body = "91";
        cut.truncateBodyTo = 1;
        const QString offline = QStringLiteral("تعذر الاتصال بالإنترنت");
        QTest::newRow("cut to valid JSON") << cut << false << -1 << offline << false << false
            << offline;
        QTest::newRow("cut to valid JSON cached") << cut << true << 0 << QString() << false << false
            << QString();
    }

    void failures()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, cached);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(bool, entryRemoved);
        QFETCH(bool, signsOut);
        QFETCH(QString, shown);

        // Only a delayed answer is meant to outlast the wait; on a busy
        // machine any other answer may take longer than the short one.
        HavloHelper::setTimeoutMs(fault.delayMs > 0 ? 500 : 20000);
        session().loginState = true;
        const QString url = m_school->url(kPath);
        // The signed-in session's key: a 401 signs out before it is looked at.
        const QString key = FetchStream::keyFor(url);
        const Json stored = list({"1", "2"});
        if (cached)
            CacheHelper().write(key, stored);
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
            QCOMPARE(outcome.error->userText(), shown);
        }
        if (cached)
            QCOMPARE(!CacheHelper().read(key).has_value(), entryRemoved);
        // A failure never writes: the entry is what was stored, or none.
        if (!entryRemoved)
            QCOMPARE(CacheHelper().read(key), cached ? std::optional<Json>(stored) : std::nullopt);
        QCOMPARE(m_signOuts->count(), signsOut ? 1 : 0);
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
        CacheHelper::writeRaw(FetchStream::keyFor(url), QByteArrayLiteral("[{\"id\": "));
        QVERIFY(!CacheHelper().read(FetchStream::keyFor(url)).has_value());
        QVERIFY(!CacheHelper::rawText(FetchStream::keyFor(url)).has_value());

        CacheHelper::writeRaw(FetchStream::keyFor(url), QByteArrayLiteral("not json"));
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
        QVERIFY(CacheHelper().read(FetchStream::keyFor(first)).has_value());
        QVERIFY(!CacheHelper().read(FetchStream::keyFor(second)).has_value());
        run(second);
        QVERIFY(CacheHelper().read(FetchStream::keyFor(first)) != CacheHelper().read(FetchStream::keyFor(second)));
    }

    void nothingBeforeListenAndNothingAfterCancel()
    {
        const QString url = m_school->url(kPath);
        CacheHelper().write(FetchStream::keyFor(url), list({"1"}));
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

    // The stored answers are personal: the folder and every file of the
    // store (the SQLite side files too) are the owner's only, whatever the
    // umask, for a fresh folder and for one an earlier run left wide open.
    void storeIsOwnerOnly_data()
    {
        QTest::addColumn<bool>("leftWide");
        QTest::newRow("fresh folder") << false;
        QTest::newRow("left wide by an earlier run") << true;
    }

    void storeIsOwnerOnly()
    {
        QFETCH(bool, leftWide);
        const WideUmask umask;
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("share/velmora"));
        const QString database = QDir(folder).filePath(QStringLiteral("response-cache.sqlite"));
        if (leftWide) {
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
            for (const char* suffix : {"", "-wal", "-shm"}) {
                QFile file(database + QLatin1String(suffix));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.close();
                QCOMPARE(::chmod(QFile::encodeName(file.fileName()).constData(), 0666), 0);
            }
        }
        QVERIFY(CacheHelper::open(database));
        CacheHelper().write(m_school->url(kPath), list({"1"}));
        QCOMPARE(CacheHelper().read(m_school->url(kPath)), std::optional<Json>(list({"1"})));

        QCOMPARE(modeOf(folder), 0700);
        // A parent the store had to make is owner-only too; an existing one is not its own.
        if (!leftWide)
            QCOMPARE(modeOf(home.filePath(QStringLiteral("share"))), 0700);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const QString file = database + QLatin1String(suffix);
            QVERIFY2(modeOf(file) == 0600, qPrintable(QStringLiteral("%1: %2").arg(file).arg(modeOf(file), 0, 8)));
        }
        CacheHelper::close();
    }

    // Clearing (log-out) leaves no cached answer readable in the store's
    // files: neither in freed pages nor in the write-ahead log.
    void clearedAnswersLeaveNoTrace()
    {
        QTemporaryDir home;
        const QString database = home.filePath(QStringLiteral("response-cache.sqlite"));
        QVERIFY(CacheHelper::open(database));
        const std::string marker = "grade-report-of-a-student-1234567";
        for (int i = 0; i < 50; ++i)
            CacheHelper().write(m_school->url(kPath) + QString::number(i), Json::array({marker, std::string(2000, 'x')}));
        const auto storeHolds = [&database](const QByteArray& text) {
            for (const char* suffix : {"", "-wal"}) {
                QFile file(database + QLatin1String(suffix));
                if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                    return true;
            }
            return false;
        };
        QVERIFY(storeHolds(QByteArray::fromStdString(marker)));
        CacheHelper().clearStorage();
        QVERIFY(!CacheHelper().read(m_school->url(kPath) + QStringLiteral("0")));
        QVERIFY(!storeHolds(QByteArray::fromStdString(marker)));
        CacheHelper::close();
    }

    // At start the application's folders and what they hold are narrowed:
    // data and cache folders with everything under them, the configuration
    // folder with the preferences file. The settings file is only checked
    // (never changed) and links are not followed.
    void startNarrowsTheApplicationFolders()
    {
        const WideUmask umask;
        QTemporaryDir home;
        QHash<const char*, QByteArray> saved;
        for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            saved.insert(name, qgetenv(name));
            qputenv(name, home.filePath(QString::fromLatin1(name)).toUtf8());
        }
        const auto restore = qScopeGuard([&saved] {
            for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
                if (it.value().isEmpty())
                    qunsetenv(it.key());
                else
                    qputenv(it.key(), it.value());
            }
        });
        const QString data = privatestorage::dataDirectory();
        const QString cache = privatestorage::cacheDirectory();
        const QString config = privatestorage::configDirectory();
        QVERIFY(data.startsWith(home.path()) && cache.startsWith(home.path()) && config.startsWith(home.path()));
        const QStringList files{data + QStringLiteral("/response-cache.sqlite"), data + QStringLiteral("/velmora/downloads.json"),
                                cache + QStringLiteral("/velmora/files/3f2a/report.pdf")};
        for (const QString& file : files)
            QVERIFY(writeFile(file, 0666));
        const QString outside = home.filePath(QStringLiteral("outside.txt"));
        QVERIFY(writeFile(outside, 0644));
        QVERIFY(QFile::link(outside, cache + QStringLiteral("/velmora/files/link.txt")));
        QVERIFY(writeFile(Preferences::defaultPath(), 0644));
        const QString settings = QDir(config).filePath(QStringLiteral("settings.json"));
        QVERIFY(writeFile(settings, 0644));
        for (const QString& folder : QStringList{data, data + QStringLiteral("/velmora"), cache,
                                                 cache + QStringLiteral("/velmora/files/3f2a"), config})
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);

        privatestorage::secureApplicationFolders();

        for (const QString& folder : QStringList{data, data + QStringLiteral("/velmora"), cache, cache + QStringLiteral("/velmora"),
                                                 cache + QStringLiteral("/velmora/files/3f2a"), config})
            QVERIFY2(modeOf(folder) == 0700, qPrintable(folder));
        for (const QString& file : files)
            QVERIFY2(modeOf(file) == 0600, qPrintable(file));
        QCOMPARE(modeOf(Preferences::defaultPath()), 0600);
        QCOMPARE(modeOf(settings), 0644);
        QCOMPARE(modeOf(outside), 0644);
    }

    // A thousand distinct searches (every prefix typed into the library's
    // search is an address of its own) keep the store under its bound: the
    // least recently used entries leave first, so a search the reader keeps
    // coming back to stays and an early one goes; the side log is cut back
    // as it goes, and the store's file stays near the bound.
    void thousandSearchesStayUnderTheBound()
    {
        const CacheHelper::Limits saved = CacheHelper::limits();
        const auto restore = qScopeGuard([saved] { CacheHelper::setLimits(saved); });
        const QString database = QDir(m_school->storeDirectory()).filePath(QStringLiteral("response-cache.sqlite"));
        const auto search = [this](int i) {
            return m_school->url(QStringLiteral("API/library_show.php?code=1&s=%1&_page=0&_limit=20").arg(i));
        };
        const QString kept = search(0);
        const qint64 bound = 16 * 1024;
        CacheHelper::setLimits({bound, saved.maxAgeSeconds});
        const Outcome first = run(kept);
        QVERIFY(first.finished && !first.error);

        qint64 written = 0;
        qint64 largest = 0;
        qint64 largestLog = 0;
        for (int i = 1; i < 1000; ++i) {
            const Outcome outcome = run(search(i));
            QVERIFY2(outcome.finished && !outcome.error && outcome.values.size() == 1, qPrintable(QString::number(i)));
            written += search(i).toUtf8().size() + json::dump(outcome.values.first()).size();
            if (i % 10 == 0)
                QVERIFY2(CacheHelper().read(FetchStream::keyFor(kept)), qPrintable(QString::number(i)));
            largest = std::max(largest, CacheHelper::storedBytes().value_or(-1));
            largestLog = std::max(largestLog, QFileInfo(database + QStringLiteral("-wal")).size());
        }
        // The searches wrote many times what the bound holds.
        QVERIFY2(written > 4 * bound, qPrintable(QString::number(written)));
        QVERIFY2(largest <= bound, qPrintable(QStringLiteral("%1 bytes stored, bound %2").arg(largest).arg(bound)));
        QVERIFY(CacheHelper::rawText(FetchStream::keyFor(kept)));
        QVERIFY(CacheHelper::rawText(FetchStream::keyFor(search(999))));
        QVERIFY(!CacheHelper::rawText(FetchStream::keyFor(search(1))));
        QVERIFY2(largestLog <= 1280 * 1024, qPrintable(QStringLiteral("side log grew to %1 bytes").arg(largestLog)));

        // Closed, the side log is folded back and the file holds the bound's
        // bytes twice at most (rows and key index) and a few pages more.
        CacheHelper::close();
        QVERIFY(QFileInfo(database + QStringLiteral("-wal")).size() == 0);
        QVERIFY2(QFileInfo(database).size() <= 2 * bound + 16 * 4096,
                 qPrintable(QStringLiteral("store file of %1 bytes").arg(QFileInfo(database).size())));
        QVERIFY(CacheHelper::open(database));
        QVERIFY(CacheHelper().read(FetchStream::keyFor(kept)));
    }

    // An entry not used (read or written) for longer than the age bound is
    // gone; one read within it stays.
    void entriesUnusedPastTheAgeGo()
    {
        const CacheHelper::Limits saved = CacheHelper::limits();
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        CacheHelper::setClock([&now] { return now; });
        const auto restore = qScopeGuard([saved] {
            CacheHelper::setLimits(saved);
            CacheHelper::setClock({});
        });
        CacheHelper::setLimits({saved.maxBytes, 30LL * 24 * 3600});
        const qint64 day = 24LL * 3600 * 1000;
        const QString old = m_school->url(QStringLiteral("API/library_show.php?code=1&s=old"));
        const QString read = m_school->url(QStringLiteral("API/library_show.php?code=1&s=read"));
        const QString later = m_school->url(QStringLiteral("API/library_show.php?code=1&s=later"));
        CacheHelper().write(old, list({"1"}));
        CacheHelper().write(read, list({"2"}));
        now += 20 * day;
        QVERIFY(CacheHelper().read(read));
        CacheHelper().write(later, list({"3"}));
        QVERIFY(CacheHelper::rawText(old));

        now += 15 * day;
        CacheHelper().write(m_school->url(QStringLiteral("API/library_show.php?code=1&s=now")), list({"4"}));
        QVERIFY(!CacheHelper::rawText(old));
        QVERIFY(CacheHelper::rawText(read));
        QVERIFY(CacheHelper::rawText(later));
        QCOMPARE(CacheHelper::storedBytes().value_or(-1),
                 qint64(3 * json::dump(list({"2"})).size()) + read.toUtf8().size() + later.toUtf8().size()
                     + m_school->url(QStringLiteral("API/library_show.php?code=1&s=now")).toUtf8().size());
    }

    // A store left by an earlier version (key and value only) keeps its
    // entries, which count towards the bound from then on.
    void earlierStoreKeepsItsEntries()
    {
        QTemporaryDir home;
        const QString database = home.filePath(QStringLiteral("response-cache.sqlite"));
        const QString key = m_school->url(kPath);
        const QByteArray value = json::dump(list({"1", "2"}));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier-store"));
            db.setDatabaseName(database);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE response_cache (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)")));
            QVERIFY(query.prepare(QStringLiteral("INSERT INTO response_cache (key, value) VALUES (?, ?)")));
            query.addBindValue(key);
            query.addBindValue(value);
            QVERIFY(query.exec());
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("earlier-store"));
        QVERIFY(CacheHelper::open(database));
        QCOMPARE(CacheHelper().read(key), std::optional<Json>(list({"1", "2"})));
        QCOMPARE(CacheHelper::storedBytes(), std::optional<qint64>(key.toUtf8().size() + value.size()));
        CacheHelper::close();
    }

private:
    std::unique_ptr<TestSchoolServer> m_school;
    std::unique_ptr<SignOutCount> m_signOuts;
};

VELMORA_TEST_GUILESS_MAIN(TestHavloHelper)
#include "tst_havlohelper.moc"
