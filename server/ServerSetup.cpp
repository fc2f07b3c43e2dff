/*
 * Produces what a run of the school server needs besides the server itself: secrets, certificates
 * and the application's settings file. The secrets and certificates follow one pattern: use what
 * is already on disk, make it when absent, and hand back an empty optional with a message when
 * that fails. The settings are built as JSON text from a server's base URL and options, so the
 * application gets the same credential, key and cipher values the server was given. Writing that
 * text to disk is a separate step, so the JSON can also be used without a file.
 */
#include "ServerSetup.h"

#include "SampleData.h"
#include "SchoolServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <sodium.h>

namespace {

// The alphabet holds letters and digits only, so a text from here never contains ":" and can be
// joined to another with ":" and still be split without doubt.
QString randomText(int length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString text;
    // sizeof counts the literal's closing NUL, hence the minus one: 62 characters, and
    // randombytes_uniform(62) yields 0 to 61 with equal chance, so the NUL is never picked.
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return text;
}

// bytes counts the raw bytes, not the characters returned: 32 bytes become 44 characters of
// Base64, 8 bytes become 12.
QString randomBase64(int bytes)
{
    // The buffer can start uninitialised because randombytes_buf overwrites its whole length.
    QByteArray buffer(bytes, Qt::Uninitialized);
    randombytes_buf(buffer.data(), size_t(buffer.size()));
    return QString::fromLatin1(buffer.toBase64());
}

// The JSON library keeps strings as UTF-8 std::string, which is what toStdString() gives, so
// Arabic text passes through unchanged.
std::string str(const QString& text)
{
    return text.toStdString();
}

} // namespace

ServerSecrets ServerSecrets::generate()
{
    // sodium_init() must come before the random functions are used. It returns 1 when the library
    // was already initialised, so only a negative result is a failure and generate() may be called
    // repeatedly.
    if (sodium_init() < 0)
        qFatal("libsodium cannot be initialised");
    ServerSecrets secrets;
    secrets.credential = randomText(12) + QLatin1Char(':') + randomText(12);
    secrets.apiKey = randomText(7) + QLatin1Char(':') + randomText(7);
    secrets.cipherKey = randomBase64(32);
    secrets.cipherNonce = randomBase64(8);
    return secrets;
}

// An existing file is never rewritten here: if it cannot be read or lacks a value, the caller gets
// nullopt and a message instead of fresh secrets. Both failure paths write through error, so it
// must point to a string.
std::optional<ServerSecrets> ServerSecrets::loadOrCreate(const QString& path, QString* error)
{
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return std::nullopt;
        }
        const QByteArray text = file.readAll();
        // With exceptions turned off, text that is not JSON gives a discarded value that is not an
        // object. Each read below then returns an empty string, and the file is reported as
        // lacking its values.
        const Json root = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
        ServerSecrets secrets;
        // contains() has to be asked before root[key], because root is const and indexing a const
        // object with an absent key is undefined. A value that is not a string counts as absent.
        const auto read = [&root](const char* key) {
            return root.is_object() && root.contains(key) && root[key].is_string()
                ? QString::fromStdString(root[key].get<std::string>()) : QString();
        };
        secrets.credential = read("apiCredential");
        secrets.apiKey = read("apiKey");
        secrets.cipherKey = read("cipherKey");
        secrets.cipherNonce = read("cipherNonce");
        // All four values are needed together; one missing or empty value rejects the file, and no
        // single value is filled in.
        if (secrets.credential.isEmpty() || secrets.apiKey.isEmpty() || secrets.cipherKey.isEmpty()
            || secrets.cipherNonce.isEmpty()) {
            *error = QStringLiteral("%1 lacks apiCredential, apiKey, cipherKey or cipherNonce").arg(path);
            return std::nullopt;
        }
        return secrets;
    }

    const ServerSecrets secrets = generate();
    const Json root = {{"apiCredential", str(secrets.credential)}, {"apiKey", str(secrets.apiKey)},
                       {"cipherKey", str(secrets.cipherKey)}, {"cipherNonce", str(secrets.cipherNonce)}};
    // The result is not looked at because a folder that could not be made shows up as a failing
    // open() just below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place on commit(), so an interrupted
    // write leaves no partial file for the next run to reject.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return std::nullopt;
    }
    // Set before the secrets are written, so the permissions are narrowed while the file is still
    // empty.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A failed write needs no check of its own: QSaveFile remembers it and commit() then returns
    // false.
    out.write(QByteArray::fromStdString(root.dump(2)) + '\n');
    if (!out.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return std::nullopt;
    }
    return secrets;
}

// The folder is fixed when the program is built; the macro has to expand to a string literal for
// QStringLiteral to accept it.
QString ServerCertificates::defaultDirectory()
{
    return QStringLiteral(SCHOOL_SERVER_CERT_DIR);
}

// Existing files are returned as they are, and the script runs only when at least one of the three
// is missing or empty. The paths returned are absolute, so they hold if the working directory
// changes later. error must not be null.
std::optional<ServerCertificates> ServerCertificates::ensure(const QString& directory, QString* error)
{
    const QDir dir(directory);
    ServerCertificates certificates{dir.absoluteFilePath(QStringLiteral("ca.pem")),
                                    dir.absoluteFilePath(QStringLiteral("server.pem")),
                                    dir.absoluteFilePath(QStringLiteral("server.key"))};
    // size() is 0 for a file that does not exist, so one test covers missing and empty files. New
    // QFileInfo objects are made on each call, because the second call must see the files the
    // script has just written, not cached details.
    const auto present = [&] {
        return QFileInfo(certificates.caCertificate).size() > 0 && QFileInfo(certificates.certificate).size() > 0
            && QFileInfo(certificates.privateKey).size() > 0;
    };
    if (present())
        return certificates;

    QProcess script;
    // Puts the script's error output in the same stream as its normal output, so readAll() below
    // can quote both in the message.
    script.setProcessChannelMode(QProcess::MergedChannels);
    // The folder goes as an argument of its own, so spaces in the path need no quoting.
    script.start(QStringLiteral("bash"), {QStringLiteral(SCHOOL_SERVER_MAKE_CERT), dir.absolutePath()});
    // Blocks for up to two minutes. The result is false on a timeout and also when bash could not
    // be started.
    const bool finished = script.waitForFinished(120000);
    // An exit code of 0 is not enough: the three files must also be there now. The exit status is
    // tested first because the exit code means nothing after a crash.
    if (!finished || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0 || !present()) {
        *error = QStringLiteral("making the certificates in %1 failed: %2")
                     .arg(dir.absolutePath(), QString::fromLocal8Bit(script.readAll()).trimmed());
        return std::nullopt;
    }
    return certificates;
}

// Call it on a started server, since the URLs built here carry its port.
QByteArray clientSettingsJson(const SchoolServer& server, const QString& caCertificate)
{
    const QString base = server.baseUrl();
    const SchoolServer::Options& options = server.options();
    // A braced list whose entries are all pairs starting with a string becomes a JSON object, so
    // "branches" here is an object with the keys "1" and "2". Json::array marks the places where a
    // list is meant, such as the single entry of "caCertificates".
    const Json settings = {
        {"apiBaseUrl", str(base)},
        {"apiCredential", str(options.credential)},
        {"apiKey", str(options.apiKey)},
        {"cipherKey", str(options.cipherKey)},
        {"cipherNonce", str(options.cipherNonce)},
        {"displayTitle", "velmora"},
        {"schoolFullNameAr", "مدارس فيلمورا الأهلية"},
        {"schoolFullNameEn", "velmora International School"},
        {"schoolDisplayName", "مدارس فيلمورا"},
        {"schoolShortName", "فيلمورا"},
        {"schoolArabicName", "مدارس فيلمورا الأهلية"},
        {"loginCardsTitle", "بطاقات تسجيل الدخول"},
        {"shareClosingLine", "التطبيق الرسمي لمدارس فيلمورا الأهلية"},
        {"appPageUrl", str(base + QStringLiteral("app"))},
        {"schoolWebsiteUrl", str(base + QStringLiteral("home"))},
        {"schoolFacebookUrl", str(base + QStringLiteral("facebook"))},
        {"contactPhone1", "+964 770 000 0101"},
        {"contactPhone2", "+964 780 000 0202"},
        {"appStoreUrl", str(base + QStringLiteral("app/store"))},
        {"appVersion", "1.0.37"},
        {"localVersion", "1.0.37"},
        {"appBuildNumber", "65"},
        {"printHeaderTitle", "مدارس فيلمورا الأهلية"},
        {"printHeaderSubtitle", "Velmora Private Schools"},
        {"academicYear", "2025-2026"},
        {"branches", {
            {"1", {{"address", "بغداد - المنصور - شارع 14 رمضان"}, {"phone", "+964 770 000 0101"}}},
            {"2", {{"address", "بغداد - الكرادة - شارع 62"}, {"phone", "+964 780 000 0202"}}},
        }},
        {"branchAddressLine", {{"en", "Baghdad, Al-Mansour, 14 Ramadan Street"},
                               {"ar", "بغداد، المنصور، شارع 14 رمضان"}}},
        {"schoolSlogan", {{"en", "Learning today, leading tomorrow"}, {"ar", "نتعلم اليوم لنقود الغد"}}},
        {"ibProgrammeText", {{"en", "An IB World School candidate for the Primary Years Programme"},
                             {"ar", "مدرسة مرشحة لبرنامج السنوات الابتدائية الدولي"}}},
        {"softwareMakerName", {{"en", "Velmora Apps Studio"}, {"ar", "استوديو فيلمورا للتطبيقات"}}},
        {"appManagerName", {{"en", "Sara Kareem"}, {"ar", "سارة كريم"}}},
        {"softwareCompany", {{"en", "Velmora Software House"}, {"ar", "دار فيلمورا للبرمجيات"}}},
        {"country", {{"en", "Iraq"}, {"ar", "العراق"}}},
        {"contactHub", {
            {"whatsappUrl", "https://wa.me/9647700000101?text=Hello"},
            {"instagramUrl", str(base + QStringLiteral("instagram"))},
            {"callUrl", "tel:+9647700000101"},
            {"phones", Json::array({{{"display", "0770 000 0101"}, {"tel", "tel:+9647700000101"}},
                                    {{"display", "0780 000 0202"}, {"tel", "tel:+9647800000202"}}})},
            {"branches", Json::array({{{"name", "بغداد - المنصور"}, {"lat", 33.3152}, {"lng", 44.3661}},
                                      {{"name", "بغداد - الكرادة"}, {"lat", 33.3006}, {"lng", 44.4292}}})},
        }},
        {"about", {
            {"messagingHandle", "Telegram: @velmora_school"},
            {"videoChannelHandle", "YouTube: @velmora_school"},
            {"phone", "+964 770 000 0101"},
            {"facebookUrl", str(base + QStringLiteral("facebook"))},
            {"instagramUrl", str(base + QStringLiteral("instagram"))},
            {"phoneUrl", "tel:+9647700000101"},
        }},
        // Hosted videos play this server's stand-in page, without internet.
        {"videoEmbedBase", str(base + QStringLiteral("embed/"))},
        // The forms' translations come from this server's stand-in.
        {"translationServiceUrl", str(base + QStringLiteral("translate"))},
        {"caCertificates", Json::array({str(QFileInfo(caCertificate).absoluteFilePath())})},
    };
    return QByteArray::fromStdString(settings.dump(2)) + '\n';
}

// The steps run in order and the first failure skips the rest, so commit() is reached only after a
// complete write. On failure a file already at path keeps its old content.
bool writeClientSettings(const QString& path, const QByteArray& settings, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    // The settings carry the test secrets: readable and writable by the owner
    // only, which is also what the application demands of them.
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write(settings) != settings.size() || !out.commit()) {
        // error defaults to null in the declaration, so callers that need only the result may
        // leave it out.
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return false;
    }
    return true;
}
