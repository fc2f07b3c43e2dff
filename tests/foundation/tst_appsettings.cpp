// Settings come from one file; a missing file, a missing secret or a bad base
// address stops start-up with a message that names the culprit. So does a
// settings file or CA certificate another user could change; a settings file
// others can read loads with a warning that names it. The contact blocks are
// optional, but a malformed telephone or branch entry is refused by name.

#include "Services/Data/AppSettings.h"
#include "FileModes.h"
#include "TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// Checks how AppSettings turns JSON into settings: fromJson() gets bytes held in memory, load()
// gets files written to a temporary folder. The inputs grow from one valid text, which replaced()
// and without() edit by plain text search and the contact helpers extend through replaced(), so
// its layout of one member per line and one blank after each colon has to stay. Tests with a _data
// slot run once for each row it adds. The result carries settings, error and warnings, and it is
// tested for success before settings is read.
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
        "localVersion": "1.0.38",
        "installerPublisher": "Velmora School Software",
        "branches": {"1": {"address": "Street 1", "phone": "0770"}, "2": {"address": "Street 2", "phone": "0771"}},
        "schoolSlogan": {"en": "Learn", "ar": "تعلم"}
    })");
}

// Swaps the value of one member for raw JSON, quotes included, so a caller can put in text, a
// number or something malformed. As nothing is escaped, the value may also bring further members:
// "1", "caCertificates": ["ca.pem"] given for appVersion ends that member at "1" and adds a list
// after it.
QByteArray replaced(const char* key, const char* value)
{
    QByteArray text = validSettings();
    // The quotes, colon and blank tie the match to a whole key as validSettings() writes it.
    const QByteArray pattern = QByteArray(QByteArray("\"") + key + "\": ");
    const qsizetype start = text.indexOf(pattern);
    // Catches a mistyped key in debug builds; Q_ASSERT does nothing where QT_NO_DEBUG is defined.
    Q_ASSERT(start >= 0);
    const qsizetype valueStart = start + pattern.size();
    // The old value is taken to end at the first comma, which holds for the plain texts replaced
    // in these tests. An object such as branches would be cut at its first inner comma.
    const qsizetype valueEnd = text.indexOf(',', valueStart);
    return text.left(valueStart) + value + text.mid(valueEnd);
}


// Drops a member together with its line, trailing comma included. The member must not be the last
// one: the comma before it would then be left dangling, and the text would fail as broken JSON
// rather than for the missing key.
QByteArray without(const char* key)
{
    QByteArray text = validSettings();
    const qsizetype start = text.indexOf(QByteArray(QByteArray("\"") + key + "\""));
    Q_ASSERT(start >= 0);
    const qsizetype end = text.indexOf('\n', start);
    return text.left(start) + text.mid(end + 1);
}

// The valid settings with a contact hub and an about block (JSON texts).
QByteArray withContactHub(const QByteArray& hub, const QByteArray& about = QByteArray("{}"))
{
    // Both blocks land beside appVersion in the top-level object. The comma search in replaced()
    // runs on the untouched valid text, so commas inside hub or about do no harm. The joined bytes
    // are a temporary that lives until the full expression ends, long enough for the const char*
    // parameter.
    return replaced("appVersion", QByteArray("\"1\", \"contactHub\": " + hub + ", \"about\": " + about).constData());
}

// Varies the phone list alone; about keeps its default empty object, so a refusal can only come
// from the phones.
QByteArray hubWithPhones(const QByteArray& phones)
{
    return withContactHub("{\"phones\": " + phones + "}");
}

QByteArray hubWithBranches(const QByteArray& branches)
{
    return withContactHub("{\"branches\": " + branches + "}");
}

// Fills both blocks. The two instagramUrl values differ, so a reader that mixed up the blocks
// would be noticed, and each list has a second entry, so one that stopped after the first would be
// too.
QByteArray fullContactSettings()
{
    return withContactHub(R"({
        "whatsappUrl": "https://wa.me/9647700000101?text=Hello",
        "instagramUrl": "https://instagram.example/school",
        "callUrl": "tel:+9647700000101",
        "phones": [{"display": "0770 000 0101", "tel": "tel:+9647700000101"},
                   {"display": "0780 000 0202", "tel": "tel:+9647800000202"}],
        "branches": [{"name": "بغداد - المنصور", "lat": 33.3152, "lng": 44.3661},
                     {"name": "Pole", "lat": -90, "lng": 180}]
    })", R"({"messagingHandle": "Telegram: @school", "videoChannelHandle": "YouTube: @school",
             "phone": "+964 770 000 0101", "facebookUrl": "https://facebook.example/school",
             "instagramUrl": "https://instagram.example/maker", "phoneUrl": "tel:+9647700000101"})");
}

// One row for a data-driven test; name labels it in the test output and content is the complete
// settings text.
struct SettingsCase {
    const char* name;
    QByteArray content;
    QString named;  // what the refusal names
};

// Rows that have to load, which is why named stays empty. A link of the wrong type, such as
// callUrl 5, counts as absent, whereas a wrong type inside a phone or branch entry is refused in
// malformedContactCases().
QList<SettingsCase> optionalContactCases()
{
    return {
        {"neither block", validSettings(), {}},
        {"empty blocks", withContactHub("{}"), {}},
        {"empty lists", withContactHub(R"({"phones": [], "branches": []})"), {}},
        {"links only", withContactHub(R"({"whatsappUrl": "https://wa.me/1"})"), {}},
        {"a link that is not text", withContactHub(R"({"callUrl": 5})"), {}},
        {"partial about", withContactHub("{}", R"({"phone": "0770"})"), {}},
    };
}

// Rows that have to be refused. A bad entry is reported under the name of its list, and one bad
// entry is enough: "second phone bad" starts with a valid phone and still fails as a whole.
QList<SettingsCase> malformedContactCases()
{
    // The quotes belong to the expected text. "contactHub" with its closing quote does not occur
    // in "contactHub.phones", so a message that names the wrong level does not match.
    const QString hub = QStringLiteral("\"contactHub\"");
    const QString phones = QStringLiteral("\"contactHub.phones\"");
    const QString branches = QStringLiteral("\"contactHub.branches\"");
    const QString about = QStringLiteral("\"about\"");
    return {
        {"hub a list", withContactHub("[]"), hub},
        {"hub a text", withContactHub(R"("wa.me")"), hub},
        {"about a list", withContactHub("{}", "[1]"), about},
        {"about a number", withContactHub("{}", "3"), about},

        {"phones an object", hubWithPhones(R"({"display": "0770", "tel": "tel:+964770"})"), phones},
        {"phone a text", hubWithPhones(R"(["0770 000 0101"])"), phones},
        {"phone without tel", hubWithPhones(R"([{"display": "0770"}])"), phones},
        {"phone tel not a tel link", hubWithPhones(R"([{"display": "0770", "tel": "+9647700"}])"), phones},
        {"phone tel a web link", hubWithPhones(R"([{"display": "0770", "tel": "https://x.example"}])"), phones},
        {"phone without display", hubWithPhones(R"([{"tel": "tel:+9647700"}])"), phones},
        {"phone display a number", hubWithPhones(R"([{"display": 770, "tel": "tel:+9647700"}])"), phones},
        {"second phone bad",
         hubWithPhones(R"([{"display": "0770", "tel": "tel:+964770"}, {"display": "0780", "tel": "0780"}])"), phones},

        {"branches a text", hubWithBranches(R"("Baghdad")"), branches},
        {"branch a number", hubWithBranches("[5]"), branches},
        {"branch without name", hubWithBranches(R"([{"lat": 33.3, "lng": 44.3}])"), branches},
        {"branch without lng", hubWithBranches(R"([{"name": "A", "lat": 33.3}])"), branches},
        {"branch lat a text", hubWithBranches(R"([{"name": "A", "lat": "33.3", "lng": 44.3}])"), branches},
        {"branch lng null", hubWithBranches(R"([{"name": "A", "lat": 33.3, "lng": null}])"), branches},
        {"branch lat above 90", hubWithBranches(R"([{"name": "A", "lat": 90.5, "lng": 44.3}])"), branches},
        {"branch lat below -90", hubWithBranches(R"([{"name": "A", "lat": -91, "lng": 44.3}])"), branches},
        {"branch lng beyond 180", hubWithBranches(R"([{"name": "A", "lat": 33.3, "lng": 180.01}])"), branches},
        {"branch lng below -180", hubWithBranches(R"([{"name": "A", "lat": 33.3, "lng": -200}])"), branches},
    };
}

// An empty CA file and a settings file that lists it, beside each other.
bool writeSettingsListingCa(QFile& pem, QFile& settings)
{
    // Opening for writing creates the file, and that is all it is needed for: a listed certificate
    // that does not exist is refused, as the "missing certificate" row shows.
    if (!pem.open(QIODevice::WriteOnly))
        return false;
    pem.close();
    if (!settings.open(QIODevice::WriteOnly))
        return false;
    // The certificate is listed by its bare name, so it can only be found if the path is resolved
    // against the folder of the settings file.
    const QByteArray text = replaced("appVersion", "\"1\", \"caCertificates\": [\"ca.pem\"]");
    const bool written = settings.write(text) == text.size();
    // Closing flushes QFile's buffer, so load() finds the whole text on disk.
    settings.close();
    return written;
}

} // namespace

class TestAppSettings : public QObject {
    Q_OBJECT

private slots:
    void readsEveryField()
    {
        QTemporaryDir dir;
        const auto result = AppSettings::fromJson(validSettings(), dir.path());
        // A failed QVERIFY2 leaves the test function, so the settings below are not dereferenced
        // when loading failed; the error is printed instead.
        QVERIFY2(result, qPrintable(result.error));
        const AppSettings& s = *result.settings;
        QCOMPARE(s.apiBaseUrl, QStringLiteral("https://school.example/"));
        QCOMPARE(s.apiCredential, QStringLiteral("user:secret"));
        QCOMPARE(s.displayTitle, QStringLiteral("مدرسة النور"));
        // The top-level branches are a map with text keys such as "2", unlike contactHub.branches,
        // which is a list.
        QCOMPARE(s.branches.value(QStringLiteral("2")).phone, QStringLiteral("0771"));
        QCOMPARE(s.schoolSlogan.ar, QStringLiteral("تعلم"));
        QCOMPARE(s.appVersion, QStringLiteral("1.0.37"));
        QCOMPARE(s.localVersion, QStringLiteral("1.0.38"));
        QCOMPARE(s.installerPublisher, QStringLiteral("Velmora School Software"));
    }

    // The school's names: each falls back to the next broader one.
    void schoolNamesFallBack()
    {
        QTemporaryDir dir;
        // Neither a display name nor a short name is given, so both come from displayTitle. The
        // Arabic name takes schoolFullNameAr, which goes before displayTitle.
        const auto bare = AppSettings::fromJson(replaced("appVersion", "\"1\", \"schoolFullNameAr\": \"مدارس النور الأهلية\""),
                                                dir.path());
        QVERIFY2(bare, qPrintable(bare.error));
        QCOMPARE(bare.settings->schoolDisplayName, QStringLiteral("مدرسة النور"));
        QCOMPARE(bare.settings->schoolShortName, QStringLiteral("مدرسة النور"));
        QCOMPARE(bare.settings->schoolArabicName, QStringLiteral("مدارس النور الأهلية"));
        QVERIFY(bare.settings->shareClosingLine.isEmpty());

        // Here schoolArabicName is given itself and is used as it stands, not the displayTitle
        // that is also present.
        const auto named = AppSettings::fromJson(
            replaced("appVersion", "\"1\", \"schoolArabicName\": \"النور\", \"shareClosingLine\": \"التطبيق الرسمي\", "
                                   "\"appPageUrl\": \"https://school.example/app\", \"loginCardsTitle\": \"بطاقات\""),
            dir.path());
        QVERIFY2(named, qPrintable(named.error));
        QCOMPARE(named.settings->schoolArabicName, QStringLiteral("النور"));
        QCOMPARE(named.settings->shareClosingLine, QStringLiteral("التطبيق الرسمي"));
        QCOMPARE(named.settings->appPageUrl, QStringLiteral("https://school.example/app"));
        QCOMPARE(named.settings->loginCardsTitle, QStringLiteral("بطاقات"));
    }

    // Each row breaks one thing in the valid text and gives the words the message must contain.
    // Apart from the broken JSON, that is the key in quotes, so a refusal for some other reason
    // does not pass.
    void refusesBadSettings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("named");
        QTest::newRow("not json") << QByteArray("{oops") << QStringLiteral("JSON");
        QTest::newRow("no credential") << without("apiCredential") << QStringLiteral("\"apiCredential\"");
        QTest::newRow("no api key") << without("apiKey") << QStringLiteral("\"apiKey\"");
        QTest::newRow("no cipher key") << without("cipherKey") << QStringLiteral("\"cipherKey\"");
        QTest::newRow("no nonce") << without("cipherNonce") << QStringLiteral("\"cipherNonce\"");
        // A key that is present but empty is refused under the same name as a missing one.
        QTest::newRow("empty key") << replaced("apiKey", "\"\"") << QStringLiteral("\"apiKey\"");
        QTest::newRow("http url") << replaced("apiBaseUrl", "\"http://school.example/\"") << QStringLiteral("\"apiBaseUrl\"");
        QTest::newRow("url without slash") << replaced("apiBaseUrl", "\"https://school.example/api\"") << QStringLiteral("\"apiBaseUrl\"");
        QTest::newRow("not a url") << replaced("apiBaseUrl", "\"school\"") << QStringLiteral("\"apiBaseUrl\"");
        // This is proper Base64, but four digits carry only three bytes, so it is the length that
        // fails. The nonce row below fails earlier, on characters Base64 does not have.
        QTest::newRow("short key") << replaced("cipherKey", "\"AAEC\"") << QStringLiteral("\"cipherKey\"");
        QTest::newRow("nonce not base64") << replaced("cipherNonce", "\"%%%%\"") << QStringLiteral("\"cipherNonce\"");
        QTest::newRow("credential without colon") << replaced("apiCredential", "\"usersecret\"") << QStringLiteral("\"apiCredential\"");
        QTest::newRow("no local version") << without("localVersion") << QStringLiteral("\"localVersion\"");
        // A suffix makes the version invalid, while the plain "1.0.38" of the valid text loads.
        QTest::newRow("local version not a version") << replaced("localVersion", "\"1.0.38-beta\"")
                                                     << QStringLiteral("\"localVersion\"");
        QTest::newRow("missing certificate") << replaced("appVersion", "\"1\", \"caCertificates\": [\"nope.pem\"]")
                                             << QStringLiteral("\"caCertificates\"");
    }

    void refusesBadSettings()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, named);
        // The folder is new and empty, so the certificate "nope.pem" cannot be found in it.
        QTemporaryDir dir;
        const auto result = AppSettings::fromJson(content, dir.path());
        QVERIFY(!result);
        QVERIFY2(result.error.contains(named), qPrintable(result.error));
    }

    void readsContactHubAndAbout()
    {
        QTemporaryDir dir;
        const auto result = AppSettings::fromJson(fullContactSettings(), dir.path());
        QVERIFY2(result, qPrintable(result.error));
        const ContactHubSettings& hub = result.settings->contactHub;
        QCOMPARE(hub.whatsappUrl, QStringLiteral("https://wa.me/9647700000101?text=Hello"));
        QCOMPARE(hub.instagramUrl, QStringLiteral("https://instagram.example/school"));
        QCOMPARE(hub.callUrl, QStringLiteral("tel:+9647700000101"));
        // The size is checked first because at(1) on a shorter list would assert or read out of
        // range rather than fail as a test.
        QCOMPARE(hub.phones.size(), 2);
        QCOMPARE(hub.phones.at(1).display, QStringLiteral("0780 000 0202"));
        QCOMPARE(hub.phones.at(1).tel, QStringLiteral("tel:+9647800000202"));
        QCOMPARE(hub.branches.size(), 2);
        QCOMPARE(hub.branches.at(0).name, QStringLiteral("بغداد - المنصور"));
        QCOMPARE(hub.branches.at(0).lat, 33.3152);
        QCOMPARE(hub.branches.at(0).lng, 44.3661);
        // The limits themselves are positions, and whole numbers are numbers.
        QCOMPARE(hub.branches.at(1).lat, -90.0);
        QCOMPARE(hub.branches.at(1).lng, 180.0);
        const AboutSettings& about = result.settings->about;
        QCOMPARE(about.messagingHandle, QStringLiteral("Telegram: @school"));
        QCOMPARE(about.videoChannelHandle, QStringLiteral("YouTube: @school"));
        QCOMPARE(about.phone, QStringLiteral("+964 770 000 0101"));
        QCOMPARE(about.facebookUrl, QStringLiteral("https://facebook.example/school"));
        QCOMPARE(about.instagramUrl, QStringLiteral("https://instagram.example/maker"));
        QCOMPARE(about.phoneUrl, QStringLiteral("tel:+9647700000101"));
    }

    // Both blocks are optional, and so is every entry inside them: a missing
    // link leaves its text empty (its card still shows, and says it cannot
    // be opened when tapped).
    void contactHubAndAboutAreOptional_data()
    {
        QTest::addColumn<QByteArray>("content");
        for (const SettingsCase& row : optionalContactCases())
            QTest::newRow(row.name) << row.content;
    }

    // Checks only fields that no row fills with a usable value. whatsappUrl and about.phone are
    // left out, as "links only" and "partial about" set them.
    void contactHubAndAboutAreOptional()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const auto result = AppSettings::fromJson(content, dir.path());
        QVERIFY2(result, qPrintable(result.error));
        QVERIFY(result.settings->contactHub.phones.isEmpty());
        QVERIFY(result.settings->contactHub.branches.isEmpty());
        QVERIFY(result.settings->contactHub.callUrl.isEmpty());
        QVERIFY(result.settings->about.facebookUrl.isEmpty());
    }

    void refusesMalformedContactEntries_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("named");
        for (const SettingsCase& row : malformedContactCases())
            QTest::newRow(row.name) << row.content << row.named;
    }

    void refusesMalformedContactEntries()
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
        // The folder exists and only the file is absent. The message has to name both the path
        // tried and the variable that can point to another one.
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
        QFile file(dir.filePath(QStringLiteral("settings.json")));
        // Files are created with mode 0666 less the umask. With a umask of 0002 that gives 0664,
        // which is writable by the group and would be refused, hence the explicit modes below.
        QVERIFY(writeSettingsListingCa(pem, file));
        // Whatever the umask: only the owner may change either file.
        QVERIFY(QFile::setPermissions(pem.fileName(), permissionsOfMode(0644)));
        QVERIFY(QFile::setPermissions(file.fileName(), permissionsOfMode(0600)));
        const auto result = AppSettings::load(file.fileName());
        QVERIFY2(result, qPrintable(result.error));
        // The bare "ca.pem" of the settings comes back as the full path in the temporary folder.
        QCOMPARE(result.settings->caCertificates, QStringList{pem.fileName()});
    }

    // The file holds the secrets and the CAs to trust: only its owner may
    // change it or them. Modes are set after writing, so the umask of the
    // run does not matter.
    void fileOthersCanChangeIsRefused_data()
    {
        QTest::addColumn<int>("settingsMode");
        QTest::addColumn<int>("caMode");
        QTest::addColumn<bool>("otherOwner");      // the CA file belongs to another user
        QTest::addColumn<QString>("refused");      // empty: it loads; "{settings}", "{ca}": the paths
        // Expects one warning about a settings file that others can read. A CA file readable by
        // everyone, 0644 in most rows, gives none.
        QTest::addColumn<bool>("warned");
        QTest::newRow("owner only") << 0600 << 0644 << false << QString() << false;
        // 0400 takes write access from the owner too, so such a file could not be written after
        // its mode is set, except by root.
        QTest::newRow("read-only for the owner") << 0400 << 0444 << false << QString() << false;
        QTest::newRow("readable by the group") << 0640 << 0644 << false << QString() << true;
        QTest::newRow("readable by everyone") << 0644 << 0644 << false << QString() << true;
        QTest::newRow("writable by the group") << 0660 << 0644 << false
                                               << QStringLiteral("Settings file refused: {settings}: it is writable by other users")
                                               << false;
        // 0602 lets others write but not read, which shows that the write bit alone is enough for
        // a refusal.
        QTest::newRow("writable by everyone") << 0602 << 0644 << false
                                              << QStringLiteral("Settings file refused: {settings}: it is writable by other users")
                                              << false;
        QTest::newRow("CA writable by the group") << 0600 << 0664 << false
                                                  << QStringLiteral("{settings}: the setting \"caCertificates\" names a "
                                                                    "refused file: {ca}: it is writable by other users")
                                                  << false;
        QTest::newRow("CA writable by everyone") << 0600 << 0646 << false
                                                 << QStringLiteral("refused file: {ca}: it is writable by other users") << false;
        // Mode 0644 passes in the rows above, so here it is the owner alone that leads to the
        // refusal.
        QTest::newRow("CA of another user") << 0600 << 0644 << true
                                            << QStringLiteral("refused file: {ca}: it belongs to another user") << false;
    }

    void fileOthersCanChangeIsRefused()
    {
        QFETCH(int, settingsMode);
        QFETCH(int, caMode);
        QFETCH(bool, otherOwner);
        QFETCH(QString, refused);
        QFETCH(bool, warned);
        QTemporaryDir dir;
        QFile pem(dir.filePath(QStringLiteral("ca.pem")));
        QFile file(dir.filePath(QStringLiteral("settings.json")));
        QVERIFY(writeSettingsListingCa(pem, file));
        if (otherOwner) {
            // Only root can give a file away.
            if (::geteuid() != 0)
                QSKIP("needs root to give the CA file to another user");
            // chown takes numeric ids, so no account with this number has to exist.
            QCOMPARE(::chown(QFile::encodeName(pem.fileName()).constData(), 4242, 4242), 0);
        }
        // The file may belong to another user by now; changing its mode still works because that
        // branch is reached only as root.
        QVERIFY(QFile::setPermissions(pem.fileName(), permissionsOfMode(caMode)));
        QVERIFY(QFile::setPermissions(file.fileName(), permissionsOfMode(settingsMode)));

        const auto result = AppSettings::load(file.fileName());
        if (refused.isEmpty()) {
            QVERIFY2(result, qPrintable(result.error));
        } else {
            QVERIFY(!result);
            // The temporary folder gets its name at run time, so the rows hold placeholders that
            // are filled in here.
            refused.replace(QStringLiteral("{settings}"), file.fileName()).replace(QStringLiteral("{ca}"), pem.fileName());
            QVERIFY2(result.error.contains(refused), qPrintable(result.error));
        }
        if (warned) {
            // The count comes before first(), which must not be called on an empty list.
            QCOMPARE(result.warnings.size(), 1);
            QVERIFY2(result.warnings.first().contains(file.fileName()), qPrintable(result.warnings.first()));
            QVERIFY(result.warnings.first().contains(QStringLiteral("readable by other users")));
            // The warning names the file, never what it holds.
            QVERIFY(!result.warnings.first().contains(QStringLiteral("user:secret")));
        } else {
            // Refused rows come here as well, since their warned is false: a refusal is reported
            // as an error and not as a warning too.
            QVERIFY2(result.warnings.isEmpty(), qPrintable(result.warnings.join(QLatin1Char('\n'))));
        }
    }

    void environmentVariableChoosesTheFile()
    {
        // The path need not exist, because defaultPath() only returns it and opens nothing.
        qputenv("VELMORA_SETTINGS", "/somewhere/settings.json");
        QCOMPARE(AppSettings::defaultPath(), QStringLiteral("/somewhere/settings.json"));
        // Removes the variable for the fallback check and for whatever runs later in this process.
        // Only the end of the fallback path is compared, as its beginning depends on the machine.
        qunsetenv("VELMORA_SETTINGS");
        QVERIFY(AppSettings::defaultPath().endsWith(QStringLiteral("velmora/settings.json")));
    }
};

// The test class is declared in a source file, so its moc output is included below; without it the
// Q_OBJECT members would have no definitions.
VELMORA_TEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
