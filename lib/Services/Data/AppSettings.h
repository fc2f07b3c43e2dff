#pragma once
// The build's configuration, read once from one settings file (JSON). The
// file lives at $VELMORA_SETTINGS, or settings.json in the user's
// configuration folder for the application. Secrets have no built-in value.
// The file holds the secrets and names the CA certificates to trust, so it
// and those certificates must be changeable by their owner only.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct LocalizedSetting {
    QString en;
    QString ar;
};

struct BranchContact {
    QString address;
    QString phone;
};

// A telephone number as shown (national form) and as dialled ("tel:" link,
// international form without blanks).
struct ContactPhone {
    QString display;
    QString tel;
};

// A branch on the contact page: its name and map position.
struct BranchPlace {
    QString name;
    double lat = 0;
    double lng = 0;
};

// The contact page's channels beside the school's Facebook page and web site.
struct ContactHubSettings {
    QString whatsappUrl;   // chat link with its prefilled message
    QString instagramUrl;
    QString callUrl;       // the banner's "call now" ("tel:" link)
    QList<ContactPhone> phones;
    QList<BranchPlace> branches;
};

// The about page's handles and links of the application's manager.
struct AboutSettings {
    QString messagingHandle;
    QString videoChannelHandle;
    QString phone;         // as shown
    QString facebookUrl;
    QString instagramUrl;
    QString phoneUrl;      // "tel:" link
};

struct AppSettings {
    QString apiBaseUrl;          // https, ends in "/"
    QString apiCredential;       // "user:password" of the Basic authorization
    QString apiKey;              // X-API-KEY
    QString cipherKey;           // Base64 of 32 bytes
    QString cipherNonce;         // Base64 of 8 bytes
    QString displayTitle;        // window title, splash, update folder
    QString schoolFullNameAr;
    QString schoolFullNameEn;    // app bar title; the display title when absent
    QString schoolInitials;      // app bar title; the display title in capitals when absent
    QString splashSubtitle;      // short name and city under the splash title
    QString schoolDisplayName;   // title of the free-text push and of the teaching-unit, grade-file and report pushes
    QString schoolShortName;     // card badges and captions; in the activity push's title
    QString schoolArabicName;    // on the login cards; the Arabic full name when absent
    QString loginCardsTitle;     // the login cards' document title
    QString shareClosingLine;    // last line of the shared login text
    QString appPageUrl;          // the school's application page, after the shared login text
    QString schoolWebsiteUrl;
    QString schoolFacebookUrl;
    QString contactPhone1;
    QString contactPhone2;
    QString appStoreUrl;
    QString appVersion;          // sent to the server as "version"
    QString localVersion;        // installed version, compared with the update manifest (digits and dots)
    QString installerPublisher;  // signer an update installer must carry (Windows); empty: none starts
    QString appBuildNumber;
    QString printHeaderTitle;
    QString printHeaderSubtitle;
    QString academicYear;
    QHash<QString, BranchContact> branches;  // by branch id ("1", "2")
    LocalizedSetting branchAddressLine;
    LocalizedSetting schoolSlogan;
    LocalizedSetting ibProgrammeText;
    LocalizedSetting softwareMakerName;  // after "Programming: "
    LocalizedSetting appManagerName;     // after "Manage by: "
    LocalizedSetting softwareCompany;
    LocalizedSetting country;            // of the school's address
    ContactHubSettings contactHub;
    AboutSettings about;
    QStringList caCertificates;  // absolute paths of extra CA certificates (PEM)
    // Address of the hosted-video player, followed by the video id; a local
    // server answers it with a stand-in page.
    QString videoEmbedBase = QStringLiteral("https://www.youtube.com/embed/");
    // Address (https) of the machine-translation service the news and event
    // forms may ask; translation is off while it is empty.
    QString translationServiceUrl;

    struct LoadResult;
    // Reads and checks a settings file. On failure the result carries a
    // message that names the file or the setting at fault. A file (or a CA
    // certificate it names) that another user could change is refused: it is
    // group- or world-writable, or belongs to a user other than this one or
    // root. A file others can read loads with a warning.
    static LoadResult load(const QString& path);
    static LoadResult fromJson(const QByteArray& text, const QString& baseDirectory);
    // $VELMORA_SETTINGS or the default location.
    static QString defaultPath();
};

struct AppSettings::LoadResult {
    std::optional<AppSettings> settings;
    QString error;
    QStringList warnings;  // for the log; they name the file, never its content
    explicit operator bool() const { return settings.has_value(); }
};
