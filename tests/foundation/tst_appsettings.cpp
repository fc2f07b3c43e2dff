// Settings come from one file; a missing file, a missing secret or a bad base
// address stops start-up with a message that names the culprit.

#include "Services/Data/AppSettings.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray validSettings()
{
    return QByteArrayLiteral(R"({
        "apiBaseUrl": "https://school.example/",
        "apiCredential": "user:secret",
        "apiKey": "abc:def",
        "cipherKey": "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=",
        "cipherNonce": "AAECAwQFBgc=",
        "displayTitle": "مدرسة النور",
        "appVersion": "1.0.37",
        "branches": {"1": {"address": "Street 1", "phone": "0770"}, "2": {"address": "Street 2", "phone": "0771"}},
        "schoolSlogan": {"en": "Learn", "ar": "تعلم"}
    })");
}

QByteArray replaced(const char* key, const char* value)
{
    QByteArray text = validSettings();
    const QByteArray pattern = QByteArray(QByteArray("\"") + key + "\": ");
    const qsizetype start = text.indexOf(pattern);
    Q_ASSERT(start >= 0);
    const qsizetype valueStart = start + pattern.size();
    const qsizetype valueEnd = text.indexOf(',', valueStart);
    return text.left(valueStart) + value + text.mid(valueEnd);
}

QByteArray without(const char* key)
{
    QByteArray text = validSettings();
    const qsizetype start = text.indexOf(QByteArray(QByteArray("\"") + key + "\""));
    Q_ASSERT(start >= 0);
    const qsizetype end = text.indexOf('\n', start);
    return text.left(start) + text.mid(end + 1);
}

} // namespace

class TestAppSettings : public QObject {
    Q_OBJECT

private slots:
    void readsEveryField()
    {
        QTemporaryDir dir;
        const auto result = AppSettings::fromJson(validSettings(), dir.path());
        QVERIFY2(result, qPrintable(result.error));
        const AppSettings& s = *result.settings;
        QCOMPARE(s.apiBaseUrl, QStringLiteral("https://school.example/"));
        QCOMPARE(s.apiCredential, QStringLiteral("user:secret"));
        QCOMPARE(s.displayTitle, QStringLiteral("مدرسة النور"));
        QCOMPARE(s.branches.value(QStringLiteral("2")).phone, QStringLiteral("0771"));
        QCOMPARE(s.schoolSlogan.ar, QStringLiteral("تعلم"));
    }

    void refusesBadSettings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("named");
        QTest::newRow("not json") << QByteArray("{oops") << QStringLiteral("JSON");
        QTest::newRow("no credential") << without("apiCredential") << QStringLiteral("\"apiCredential\"");
        QTest::newRow("no api key") << without("apiKey") << QStringLiteral("\"apiKey\"");
        QTest::newRow("no cipher key") << without("cipherKey") << QStringLiteral("\"cipherKey\"");
        QTest::newRow("no nonce") << without("cipherNonce") << QStringLiteral("\"cipherNonce\"");
        QTest::newRow("empty key") << replaced("apiKey", "\"\"") << QStringLiteral("\"apiKey\"");
        QTest::newRow("http url") << replaced("apiBaseUrl", "\"http://school.example/\"") << QStringLiteral("\"apiBaseUrl\"");
        QTest::newRow("url without slash") << replaced("apiBaseUrl", "\"https://school.example/api\"") << QStringLiteral("\"apiBaseUrl\"");
        QTest::newRow("not a url") << replaced("apiBaseUrl", "\"school\"") << QStringLiteral("\"apiBaseUrl\"");
        QTest::newRow("short key") << replaced("cipherKey", "\"AAEC\"") << QStringLiteral("\"cipherKey\"");
        QTest::newRow("nonce not base64") << replaced("cipherNonce", "\"%%%%\"") << QStringLiteral("\"cipherNonce\"");
        QTest::newRow("credential without colon") << replaced("apiCredential", "\"usersecret\"") << QStringLiteral("\"apiCredential\"");
        QTest::newRow("missing certificate") << replaced("appVersion", "\"1\", \"caCertificates\": [\"nope.pem\"]")
                                             << QStringLiteral("\"caCertificates\"");
    }

    void refusesBadSettings()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const auto result = AppSettings::fromJson(content, dir.path());
        QVERIFY(!result);
        QVERIFY2(result.error.contains(named), qPrintable(result.error));
    }

    void missingFileNamesThePath()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("absent.json"));
        const auto result = AppSettings::load(path);
        QVERIFY(!result);
        QVERIFY(result.error.contains(path));
        QVERIFY(result.error.contains(QStringLiteral("VELMORA_SETTINGS")));
    }

    void certificatesResolveBesideTheFile()
    {
        QTemporaryDir dir;
        QFile pem(dir.filePath(QStringLiteral("ca.pem")));
        QVERIFY(pem.open(QIODevice::WriteOnly));
        pem.close();
        QFile file(dir.filePath(QStringLiteral("settings.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(replaced("appVersion", "\"1\", \"caCertificates\": [\"ca.pem\"]"));
        file.close();
        const auto result = AppSettings::load(file.fileName());
        QVERIFY2(result, qPrintable(result.error));
        QCOMPARE(result.settings->caCertificates, QStringList{pem.fileName()});
    }

    void environmentVariableChoosesTheFile()
    {
        qputenv("VELMORA_SETTINGS", "/somewhere/settings.json");
        QCOMPARE(AppSettings::defaultPath(), QStringLiteral("/somewhere/settings.json"));
        qunsetenv("VELMORA_SETTINGS");
        QVERIFY(AppSettings::defaultPath().endsWith(QStringLiteral("velmora/settings.json")));
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
