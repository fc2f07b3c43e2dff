/*
 * Turns a JSON settings file into a checked AppSettings value, or into an error message with no
 * settings at all. load() checks who may change the file, reads it and hands the bytes to
 * fromJson(), which checks required values first, then fills in optional ones and their fallbacks,
 * and lastly the certificate list. The first problem ends the work, so a caller sees one error at
 * a time and never a half-filled result. Warnings are added by load() alone, after everything else
 * has succeeded.
 */
#include "Services/Data/AppSettings.h"

#include "Services/Network/Json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>

#include <unistd.h>

namespace {

using Result = AppSettings::LoadResult;

// The empty optional is what makes the result test false; the message alone does not mark a
// failure.
Result failure(const QString& message)
{
    return Result{std::nullopt, message, {}};
}

// An absent key and a value of another type both give an empty text. A required setting written as
// the number 5 is therefore reported as missing or empty, not converted to "5".
QString text(const Json& root, const char* key)
{
    const auto it = root.find(key);
    if (it == root.end() || !it->is_string())
        return {};
    return json::fromStd(it->get<std::string>());
}

// Why another user could change the file at path (it would then choose the
// secrets or the trusted CAs), or empty when only its owner can.
QString writableByOthers(const QString& path)
{
    const QFileInfo info(path);
    // Either write bit is enough to refuse: mode 0664 fails on the group bit, while 0644 passes
    // here and later only draws the warning about readers.
    if (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
        return QStringLiteral("it is writable by other users (allow only its owner to write it: chmod go-w)");
    const uint owner = info.ownerId();
    // Root is accepted as owner because it can change any file anyway. The comparison uses the
    // effective user id, the one that governs the process's file access.
    if (owner != uint(::geteuid()) && owner != 0)
        return QStringLiteral("it belongs to another user (user id %1)").arg(owner);
    return {};
}

// Each language is read on its own: a missing "ar" stays empty and does not borrow the "en" text.
// A plain string in place of the object leaves both empty.
LocalizedSetting localized(const Json& root, const char* key)
{
    LocalizedSetting value;
    const auto it = root.find(key);
    if (it != root.end() && it->is_object()) {
        value.en = text(*it, "en");
        value.ar = text(*it, "ar");
    }
    return value;
}

} // namespace

QString AppSettings::defaultPath()
{
    const QByteArray fromEnvironment = qgetenv("VELMORA_SETTINGS");
    // A variable that is set but empty counts as unset, so the default path is used.
    if (!fromEnvironment.isEmpty())
        return QString::fromLocal8Bit(fromEnvironment);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("velmora/settings.json"));
}

AppSettings::LoadResult AppSettings::load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return failure(QStringLiteral("Settings file not found: %1 (set VELMORA_SETTINGS to its path)").arg(path));
    // The check comes before the file is opened, so the content of a refused file is never parsed.
    if (const QString reason = writableByOthers(path); !reason.isEmpty())
        return failure(QStringLiteral("Settings file refused: %1: %2").arg(path, reason));
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Settings file cannot be read: %1: %2").arg(path, file.errorString()));
    // The file's own folder is passed as the base, so relative certificate paths do not depend on
    // the directory the application was started from.
    Result result = fromJson(file.readAll(), QFileInfo(path).absolutePath());
    // fromJson() sees only bytes and cannot name the file, so the path is put in front of its
    // message here.
    if (!result) {
        result.error = QStringLiteral("%1: %2").arg(path, result.error);
        return result;
    }
    if (QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        result.warnings << QStringLiteral("the settings file %1 holds secrets and is readable by other users; "
                                          "allow only its owner to read it (chmod 600)").arg(path);
    return result;
}

AppSettings::LoadResult AppSettings::fromJson(const QByteArray& content, const QString& baseDirectory)
{
    // Valid JSON is not enough: a top-level list such as [] is refused too, since the settings are
    // looked up by key.
    const std::optional<Json> parsed = json::parse(QByteArrayView(content));
    if (!parsed || !parsed->is_object())
        return failure(QStringLiteral("the settings are not a JSON object"));
    const Json& root = *parsed;

    AppSettings s;
    s.apiBaseUrl = text(root, "apiBaseUrl");
    s.apiCredential = text(root, "apiCredential");
    s.apiKey = text(root, "apiKey");
    s.cipherKey = text(root, "cipherKey");
    s.cipherNonce = text(root, "cipherNonce");

    // Required settings, secrets among them: none has a built-in value.
    const std::pair<const char*, const QString*> required[] = {
        {"apiBaseUrl", &s.apiBaseUrl}, {"apiCredential", &s.apiCredential}, {"apiKey", &s.apiKey},
        {"cipherKey", &s.cipherKey}, {"cipherNonce", &s.cipherNonce},
    };
    // The values are tested in table order and the first empty one ends the load. The table points
    // into s, so it must be built after the texts above have been read.
    for (const auto& [name, value] : required) {
        if (value->isEmpty())
            return failure(QStringLiteral("the setting \"%1\" is missing or empty").arg(QLatin1String(name)));
    }

    const QUrl base(s.apiBaseUrl, QUrl::StrictMode);
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty()
        || !s.apiBaseUrl.endsWith(QLatin1Char('/')))
        return failure(QStringLiteral("the setting \"apiBaseUrl\" must be an https address ending in \"/\""));
    if (!s.apiCredential.contains(QLatin1Char(':')))
        return failure(QStringLiteral("the setting \"apiCredential\" must have the form user:password"));

    // A decoding error yields an empty array, so malformed text fails the same size test as a key
    // of the wrong length. 32 bytes take 44 Base64 characters with padding. The decoded bytes
    // serve this check only; the setting keeps its text form.
    const QByteArray key = QByteArray::fromBase64(s.cipherKey.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (key.size() != 32)
        return failure(QStringLiteral("the setting \"cipherKey\" must be the Base64 text of 32 bytes"));
    const QByteArray nonce = QByteArray::fromBase64(s.cipherNonce.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (nonce.size() != 8)
        return failure(QStringLiteral("the setting \"cipherNonce\" must be the Base64 text of 8 bytes"));

    // The order of these fallbacks matters, as each one reads a value settled before it. If only
    // displayTitle is given, as "A", schoolDisplayName becomes "A" and then schoolShortName
    // becomes "A" as well.
    s.displayTitle = text(root, "displayTitle");
    if (s.displayTitle.isEmpty())
        s.displayTitle = QStringLiteral("velmora");
    s.schoolFullNameAr = text(root, "schoolFullNameAr");
    s.schoolFullNameEn = text(root, "schoolFullNameEn");
    s.schoolInitials = text(root, "schoolInitials");
    s.splashSubtitle = text(root, "splashSubtitle");
    // The push titles fall back on the display title rather than going out empty.
    s.schoolDisplayName = text(root, "schoolDisplayName");
    if (s.schoolDisplayName.isEmpty())
        s.schoolDisplayName = s.displayTitle;
    s.schoolShortName = text(root, "schoolShortName");
    if (s.schoolShortName.isEmpty())
        s.schoolShortName = s.schoolDisplayName;
    s.schoolArabicName = text(root, "schoolArabicName");
    // The fallback may be empty itself, so this name can stay empty without an error.
    if (s.schoolArabicName.isEmpty())
        s.schoolArabicName = s.schoolFullNameAr;
    s.loginCardsTitle = text(root, "loginCardsTitle");
    s.shareClosingLine = text(root, "shareClosingLine");
    s.appPageUrl = text(root, "appPageUrl");
    s.schoolWebsiteUrl = text(root, "schoolWebsiteUrl");
    s.schoolFacebookUrl = text(root, "schoolFacebookUrl");
    s.contactPhone1 = text(root, "contactPhone1");
    s.contactPhone2 = text(root, "contactPhone2");
    s.appStoreUrl = text(root, "appStoreUrl");
    s.appVersion = text(root, "appVersion");
    if (s.appVersion.isEmpty())
        return failure(QStringLiteral("the setting \"appVersion\" is missing or empty"));
    // The update check compares it with the manifest's version.
    s.localVersion = text(root, "localVersion");
    if (s.localVersion.isEmpty())
        return failure(QStringLiteral("the setting \"localVersion\" is missing or empty"));
    // "2" and "1.2.10" match; "v1.2", "1." and "1..2" do not. The pattern is static, so it is
    // built once and reused by later loads.
    static const QRegularExpression version(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    if (!version.match(s.localVersion).hasMatch())
        return failure(QStringLiteral("the setting \"localVersion\" must be digits separated by dots"));
    s.installerPublisher = text(root, "installerPublisher");
    s.appBuildNumber = text(root, "appBuildNumber");
    s.printHeaderTitle = text(root, "printHeaderTitle");
    s.printHeaderSubtitle = text(root, "printHeaderSubtitle");
    s.academicYear = text(root, "academicYear");
    s.branchAddressLine = localized(root, "branchAddressLine");
    s.schoolSlogan = localized(root, "schoolSlogan");
    s.ibProgrammeText = localized(root, "ibProgrammeText");
    s.softwareMakerName = localized(root, "softwareMakerName");
    s.appManagerName = localized(root, "appManagerName");
    s.softwareCompany = localized(root, "softwareCompany");
    s.country = localized(root, "country");
    // Presence of the key is tested, not its text: leaving it out keeps the default from the
    // header, while an empty or non-text value is refused as an invalid address. Plain http is
    // accepted here, unlike for apiBaseUrl.
    if (root.contains("videoEmbedBase")) {
        const QString embedBase = text(root, "videoEmbedBase");
        const QUrl embed(embedBase, QUrl::StrictMode);
        if (!embed.isValid() || (embed.scheme() != QLatin1String("https") && embed.scheme() != QLatin1String("http"))
            || embed.host().isEmpty() || !embedBase.endsWith(QLatin1Char('/')))
            return failure(QStringLiteral("the setting \"videoEmbedBase\" must be a web address ending in \"/\""));
        s.videoEmbedBase = embedBase;
    }

    s.translationServiceUrl = text(root, "translationServiceUrl");
    if (!s.translationServiceUrl.isEmpty()) {
        // The texts to translate go nowhere but over TLS.
        const QUrl service(s.translationServiceUrl, QUrl::StrictMode);
        if (!service.isValid() || service.scheme() != QLatin1String("https") || service.host().isEmpty())
            return failure(QStringLiteral("the setting \"translationServiceUrl\" must be an https address"));
    }

    if (const auto it = root.find("contactHub"); it != root.end()) {
        if (!it->is_object())
            return failure(QStringLiteral("the setting \"contactHub\" must be an object"));
        // The entries are written straight into s. A later failure return discards s, so a partly
        // filled hub never gets out.
        ContactHubSettings& hub = s.contactHub;
        hub.whatsappUrl = text(*it, "whatsappUrl");
        hub.instagramUrl = text(*it, "instagramUrl");
        hub.callUrl = text(*it, "callUrl");
        if (const auto phones = it->find("phones"); phones != it->end()) {
            if (!phones->is_array())
                return failure(QStringLiteral("the setting \"contactHub.phones\" must be a list of {display, tel}"));
            // One bad entry fails the whole load instead of being skipped: a "tel" of "12345" is
            // refused because it lacks the "tel:" prefix.
            for (const Json& phone : *phones) {
                ContactPhone entry{text(phone, "display"), text(phone, "tel")};
                if (entry.display.isEmpty() || !entry.tel.startsWith(QLatin1String("tel:")))
                    return failure(QStringLiteral("the setting \"contactHub.phones\" needs a display text and a \"tel:\" link in each entry"));
                hub.phones.append(entry);
            }
        }
        if (const auto branches = it->find("branches"); branches != it->end()) {
            if (!branches->is_array())
                return failure(QStringLiteral("the setting \"contactHub.branches\" must be a list of {name, lat, lng}"));
            for (const Json& branch : *branches) {
                // For an entry that is not an object, end() stands for "absent", so the test below
                // handles it together with a missing coordinate.
                const auto lat = branch.is_object() ? branch.find("lat") : branch.end();
                const auto lng = branch.is_object() ? branch.find("lng") : branch.end();
                BranchPlace place{text(branch, "name")};
                // The order of the tests matters: the iterators are compared with end() before
                // they are read, and the type is checked before get<double>(). The limits are
                // inclusive, so a latitude of 90 or -90 passes and 90.5 does not.
                if (place.name.isEmpty() || lat == branch.end() || lng == branch.end() || !lat->is_number()
                    || !lng->is_number() || std::abs(lat->get<double>()) > 90 || std::abs(lng->get<double>()) > 180)
                    return failure(QStringLiteral("the setting \"contactHub.branches\" needs a name and a latitude and longitude in each entry"));
                place.lat = lat->get<double>();
                place.lng = lng->get<double>();
                hub.branches.append(place);
            }
        }
    }
    if (const auto it = root.find("about"); it != root.end()) {
        if (!it->is_object())
            return failure(QStringLiteral("the setting \"about\" must be an object"));
        // The values are matched to AboutSettings by position and all are strings, so reordering
        // its fields without reordering this list would mix them up with no compile error.
        s.about = AboutSettings{text(*it, "messagingHandle"), text(*it, "videoChannelHandle"), text(*it, "phone"),
                                text(*it, "facebookUrl"), text(*it, "instagramUrl"), text(*it, "phoneUrl")};
    }

    if (const auto it = root.find("branches"); it != root.end()) {
        if (!it->is_object())
            return failure(QStringLiteral("the setting \"branches\" must map branch ids to address and phone"));
        // Address and phone are optional here: an entry lacking either is still stored, with an
        // empty text in its place.
        for (const auto& [id, contact] : it->items()) {
            s.branches.insert(json::fromStd(id), BranchContact{text(contact, "address"), text(contact, "phone")});
        }
    }

    if (const auto it = root.find("caCertificates"); it != root.end()) {
        if (!it->is_array())
            return failure(QStringLiteral("the setting \"caCertificates\" must be a list of file paths"));
        const QDir dir(baseDirectory);
        for (const Json& entry : *it) {
            if (!entry.is_string())
                return failure(QStringLiteral("the setting \"caCertificates\" must be a list of file paths"));
            // An absolute entry is kept as it is; a relative one is joined to the base, so
            // "ca.pem" with base "/etc/app" becomes "/etc/app/ca.pem".
            const QString path = dir.absoluteFilePath(json::fromStd(entry.get<std::string>()));
            if (!QFileInfo::exists(path))
                return failure(QStringLiteral("the setting \"caCertificates\" names a missing file: %1").arg(path));
            // Whoever can change a trusted CA can stand in for the school's server.
            if (const QString reason = writableByOthers(path); !reason.isEmpty())
                return failure(QStringLiteral("the setting \"caCertificates\" names a refused file: %1: %2").arg(path, reason));
            s.caCertificates << path;
        }
    }
    // Reached only when every check has passed. The warnings are left empty for load() to add to.
    return Result{std::move(s), {}, {}};
}
