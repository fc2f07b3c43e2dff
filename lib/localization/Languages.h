#pragma once
// The keyed interface texts that exist in both English and Arabic. Screens
// ask Languages::of() for the active object and read a text by its key; the
// texts that exist only in Arabic are written where they are shown.

#include <QList>
#include <QString>

#include <optional>

// Every key, in one place: the accessors of Languages, LanguageEn and
// LanguageAr and the keys() table are all generated from this list, so a key
// added here has to be given a text in both languages or the build fails.
#define VELMORA_LANGUAGE_KEYS(X) \
    X(ok) X(loggedInAsStudent) X(weeklyPlan) X(schedule) X(summary) X(newsletter) X(weekBuzz) \
    X(info) X(photos) X(comments) X(day) X(after) X(hour) X(minute) X(seconds) X(ago) X(momentsAgo) \
    X(confirmDeletion) X(confirmDeleteQuestion) X(imageViewer) X(translationToEnglish) \
    X(translationToArabic) X(turnOffRotation) X(turnOnRotation) X(displaySettings) \
    X(backgroundColor) X(showTypeTitle) X(facebook) X(webSite) X(phoneNumber) X(branchAddressLine) \
    X(help) X(policyAndPrivacy) X(about) X(logOut) X(shuffle) X(newLogin) X(maxThreeStudents) \
    X(logoutOfApp) X(signOutQuestion) X(allStudentsLoggedOut) X(no) X(yes) X(studentLoginHint) \
    X(login) X(studentAge) X(studentLevel) X(applicationManager) X(setting) X(whatsNewQuestion) \
    X(releaseNotes) X(appVersionLabel) X(close) X(rateTheApp) X(whatsNew) X(contactUs) X(noDataYet) \
    X(week) X(pleaseWait) X(notAvailableNow) X(noClassification) X(loginCredentialsHint) \
    X(changePictureSteps) X(changePictureHint) X(shareTheApp) X(changeThemeApplication) \
    X(changeLanguageApp) X(selectFontType) X(fontType) X(deleteEntireCache) X(repairStepHint) \
    X(resetApplication) X(clearAllStoredData) X(checkForUpdateLabel) X(noUpdates) \
    X(deleteAllDataQuestion) X(deleteStorage) X(deleteStorageQuestion) X(languageChanged) \
    X(searchBookHint) X(quantityAvailable) X(eventList) X(views) X(adminApplication) X(fromWebsite) \
    X(share) X(latestNews) X(latestEvents) X(ibProgramme) X(ibProgrammeText) X(more) \
    X(latestNotifications) X(schoolSlogan) X(loginFirst) X(newsList) X(noNotifications) \
    X(notifications) X(topStudents) X(topDistinguishedStudents) X(socialMedia) X(home) X(library) \
    X(activities) X(top) X(following) X(follow) X(posts) X(follower) X(download) \
    X(downloadCompleted) X(readLess) X(readMore) X(waitDownloading) X(activityDetails) \
    X(pleaseLogin) X(noDegreesYet) X(noReportsYet) X(username) X(password) \
    X(authenticationInProgress) X(smartLogin) X(fillInFirst) X(addedDate) X(moreInformation) \
    X(aboutApplication) X(programmingBy) X(managedBy) X(instagram) X(phone) X(softwareCompany) \
    X(privacyDataOwnership) X(privacyPasswordEncrypted) X(privacyNoAds) X(privacyStudentsOnly) \
    X(privacyDataUse) X(country) X(whatsapp) X(homework) X(videos) X(videosPlayer) X(news) X(events) \
    X(newsDetails) X(cancelProcess) X(noMoreData) X(all) X(classLabel) X(student) X(complaints) \
    X(unit) X(announcement) X(report) X(exitApp) X(exitAppQuestion) X(flashMessages) X(alertClass) \
    X(popUpsStudent) X(gallery) X(calendar) X(today) X(noEventsOnThisDay)

class Languages {
public:
    using Accessor = QString (Languages::*)() const;
    struct Key {
        const char* name;
        Accessor text;
    };

    virtual ~Languages() = default;

#define VELMORA_DECLARE_TEXT(key) virtual QString key() const = 0;
    VELMORA_LANGUAGE_KEYS(VELMORA_DECLARE_TEXT)
#undef VELMORA_DECLARE_TEXT

    // True for the English object. A display site shows the English form of
    // a text when this holds and the Arabic form otherwise.
    virtual bool isEnglish() const = 0;
    // For the bilingual texts that are not keyed.
    QString choose(const QString& english, const QString& arabic) const
    {
        remember(english, arabic);
        return isEnglish() ? english : arabic;
    }

    // text, a keyed text of from or a bilingual text chosen before, in
    // to's language; nullopt when text is neither. A page kept across a
    // language switch (it holds typed input) retranslates its fixed texts
    // with it.
    static std::optional<QString> translated(const QString& text, const Languages& from, const Languages& to);

    // The object for an interface language code, resolved as the application
    // resolves its locale: "ar" gives Arabic; "en" and any other code
    // (unsupported or empty) fall back to English.
    static const Languages& of(const QString& lang);
    // The object for the session's language.
    static const Languages& of();

    // Every key with its accessor, in table order.
    static const QList<Key>& keys();

protected:
    Languages() = default;
    // Notes a bilingual pair shown, for translated().
    static void remember(const QString& english, const QString& arabic);
    Languages(const Languages&) = default;
    Languages& operator=(const Languages&) = default;
};

// Declares a language's overrides of every keyed text.
#define VELMORA_OVERRIDE_TEXT(key) QString key() const override;
