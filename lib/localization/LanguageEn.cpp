/*
 * Supplies the English wording for each text key of Languages, either as a fixed literal or as the
 * English half of a pair held in the settings. Screens reach these methods through the object that
 * Languages::of() returns, and Languages::translated() calls them too, comparing their results
 * with a text on screen to find its key. That comparison takes the whole string, so spaces, case
 * and punctuation belong to the contract. The methods keep no state, and settings are read afresh
 * at each call.
 */
#include "localization/LanguageEn.h"
#include "Services/AppServices.h"

// Texts that are configuration of the build (branch address, slogan, the
// programme paragraph, the maker, manager and country) come from the settings.

QString LanguageEn::ok() const { return QStringLiteral("Ok"); }
// The sign-in service does not use this text: Check_login() reports signin::successMessage(),
// which is fixed Arabic, so a new wording here leaves its outcome message unchanged.
QString LanguageEn::loggedInAsStudent() const { return QStringLiteral("You have successfully logged in with your student name"); }
QString LanguageEn::weeklyPlan() const { return QStringLiteral("Weekly Plan"); }
QString LanguageEn::schedule() const { return QStringLiteral("Schedule"); }
QString LanguageEn::summary() const { return QStringLiteral("Summary"); }
QString LanguageEn::newsletter() const { return QStringLiteral("Newsletter"); }
QString LanguageEn::weekBuzz() const { return QStringLiteral("Week Buzz"); }
QString LanguageEn::info() const { return QStringLiteral("Info"); }
QString LanguageEn::photos() const { return QStringLiteral("Photos"); }
QString LanguageEn::comments() const { return QStringLiteral("Comments"); }
QString LanguageEn::day() const { return QStringLiteral("Day"); }
QString LanguageEn::after() const { return QStringLiteral("After"); }
// Lower case here, unlike Minute and Seconds below. The comparison in translated() is
// case-sensitive, so a label holding "Hour" would not be traced back to this key.
QString LanguageEn::hour() const { return QStringLiteral("hour"); }
QString LanguageEn::minute() const { return QStringLiteral("Minute"); }
QString LanguageEn::seconds() const { return QStringLiteral("Seconds"); }
QString LanguageEn::ago() const { return QStringLiteral("ago"); }
QString LanguageEn::momentsAgo() const { return QStringLiteral("Moments ago"); }
QString LanguageEn::confirmDeletion() const { return QStringLiteral("Confirm Deletion"); }
QString LanguageEn::confirmDeleteQuestion() const { return QStringLiteral("Do you really want to delete?"); }
QString LanguageEn::imageViewer() const { return QStringLiteral("Image viewer"); }
QString LanguageEn::translationToEnglish() const { return QStringLiteral("Translation to English"); }
QString LanguageEn::translationToArabic() const { return QStringLiteral("Translation to Arabic"); }
// This wording and the next must stay different. translated() returns the first key whose text
// matches, so with equal wording turnOffRotation, which stands earlier in the key list, would be
// chosen for both states.
QString LanguageEn::turnOffRotation() const { return QStringLiteral("Turn off rotation"); }
QString LanguageEn::turnOnRotation() const { return QStringLiteral("Turn On rotation"); }
QString LanguageEn::displaySettings() const { return QStringLiteral("Display Settings"); }
QString LanguageEn::backgroundColor() const { return QStringLiteral("Background Color"); }
QString LanguageEn::showTypeTitle() const { return QStringLiteral("Show Type"); }
QString LanguageEn::facebook() const { return QStringLiteral("Facebook"); }
QString LanguageEn::webSite() const { return QStringLiteral("Web Site"); }
QString LanguageEn::phoneNumber() const { return QStringLiteral("Phone Number"); }
// The result follows the settings as they are at the time of the call. An empty setting gives an
// empty string, which translated() turns away before it searches the keys.
QString LanguageEn::branchAddressLine() const { return appSettings().branchAddressLine.en; }
QString LanguageEn::help() const { return QStringLiteral("Help"); }
QString LanguageEn::policyAndPrivacy() const { return QStringLiteral("Policy and Privacy"); }
QString LanguageEn::about() const { return QStringLiteral("About"); }
QString LanguageEn::logOut() const { return QStringLiteral("Log Out"); }
QString LanguageEn::shuffle() const { return QStringLiteral("Shuffle"); }
QString LanguageEn::newLogin() const { return QStringLiteral("New Login"); }
// signin::saveStudent() returns this text when slots 1, 2 and 3 all hold other students. The
// number is written out here, so it has to change together with the slots searched there.
QString LanguageEn::maxThreeStudents() const { return QStringLiteral("Only 3 students are allowed to log in at the same time"); }
QString LanguageEn::logoutOfApp() const { return QStringLiteral("Logout of the App"); }
QString LanguageEn::signOutQuestion() const { return QStringLiteral("Are you sure to sign out?"); }
QString LanguageEn::allStudentsLoggedOut() const { return QStringLiteral("All student data will be logged out:"); }
QString LanguageEn::no() const { return QStringLiteral("No"); }
QString LanguageEn::yes() const { return QStringLiteral("Yes"); }
QString LanguageEn::studentLoginHint() const { return QStringLiteral("Log in to the application if you are a school student"); }
QString LanguageEn::login() const { return QStringLiteral("Login"); }
QString LanguageEn::studentAge() const { return QStringLiteral("Student Age"); }
QString LanguageEn::studentLevel() const { return QStringLiteral("Student Level"); }
// Only the role's label. The manager's name comes from the settings through managedBy(), so a
// change of manager needs no edit here.
QString LanguageEn::applicationManager() const { return QStringLiteral("Application Manager"); }
QString LanguageEn::setting() const { return QStringLiteral("Setting"); }
QString LanguageEn::whatsNewQuestion() const { return QStringLiteral("What's new in the app?!"); }
QString LanguageEn::releaseNotes() const
{
    // The adjacent literals are joined at compile time into a single string. Source lines add no
    // breaks of their own: only a newline escape ends a line, so the six of them make seven lines,
    // and a new item needs an escape before it to start its own line.
    return QStringLiteral(
        "1-Improve the video player. \n"
        "2-Improve the photo gallery. \n"
        " 3- The possibility of multiple logins for 3 students at the same time. \n"
        " 4- Fix the notification problem. \n"
        "5-General improvements to the application. \n"
        " 6- Download and save images and files. \n"
        " 7- Open the required window when you click on the notification. 8- Download and share PDF files for grades, reports, and unit files. 9- Improve the security of the application to maintain privacy.");
}
// Holds the label without the number. The number lives in appSettings().appVersion, which
// loginForm() also sends, and there is no space after the colon, so a caller that joins the two
// has to supply it.
QString LanguageEn::appVersionLabel() const { return QStringLiteral("App version:"); }
QString LanguageEn::close() const { return QStringLiteral("Close"); }
QString LanguageEn::rateTheApp() const { return QStringLiteral("Rate the app"); }
// The flame lies outside the 16-bit range and takes two QChar units, so size() gives 13 for 12
// visible characters. Code that cuts the text by index must not split that pair.
QString LanguageEn::whatsNew() const { return QStringLiteral("What's new 🔥"); }
QString LanguageEn::contactUs() const { return QStringLiteral("Contact Us"); }
QString LanguageEn::noDataYet() const { return QStringLiteral("No Data Yet"); }
QString LanguageEn::week() const { return QStringLiteral("Week"); }
QString LanguageEn::pleaseWait() const { return QStringLiteral("Please Wait..."); }
QString LanguageEn::notAvailableNow() const { return QStringLiteral("It is currently not available"); }
QString LanguageEn::noClassification() const { return QStringLiteral("No classification"); }
QString LanguageEn::loginCredentialsHint() const { return QStringLiteral("Using the username and password sent to you by the school to show you all your details"); }
QString LanguageEn::changePictureSteps() const { return QStringLiteral("You can change your profile picture by following these steps"); }
QString LanguageEn::changePictureHint() const { return QStringLiteral("Set to your profile picture to choose the new one"); }
QString LanguageEn::shareTheApp() const { return QStringLiteral("Share the app"); }
// The leading space and colon are part of the text. translated() does not trim, so a label that
// shows only the words after them would not match this key.
QString LanguageEn::changeThemeApplication() const { return QStringLiteral(" : Change Theme Application"); }
QString LanguageEn::changeLanguageApp() const { return QStringLiteral("Change Language App"); }
QString LanguageEn::selectFontType() const { return QStringLiteral("Select Font Type"); }
QString LanguageEn::fontType() const { return QStringLiteral("Font Type"); }
QString LanguageEn::deleteEntireCache() const { return QStringLiteral("Delete the entire cache"); }
QString LanguageEn::repairStepHint() const { return QStringLiteral("This step is considered a repair of the application"); }
QString LanguageEn::resetApplication() const { return QStringLiteral("Reset the application"); }
QString LanguageEn::clearAllStoredData() const { return QStringLiteral("Clear all stored data"); }
QString LanguageEn::checkForUpdateLabel() const { return QStringLiteral("Check for Update"); }
QString LanguageEn::noUpdates() const { return QStringLiteral("Great, no updates"); }
QString LanguageEn::deleteAllDataQuestion() const { return QStringLiteral("Are you sure to delete all stored data?"); }
QString LanguageEn::deleteStorage() const { return QStringLiteral("Delete storage"); }
QString LanguageEn::deleteStorageQuestion() const { return QStringLiteral("Are you sure you deleted the entire storage?"); }
// Languages::of() looks at session().lang each time it is called. Code that announces a switch
// gets this English wording only if it asks after the session's language has become English; asked
// before, the old language answers.
QString LanguageEn::languageChanged() const { return QStringLiteral("The language has been successfully changed"); }
QString LanguageEn::searchBookHint() const { return QStringLiteral("Search for (book name, author, etc.)"); }
QString LanguageEn::quantityAvailable() const { return QStringLiteral("Quantity Available"); }
QString LanguageEn::eventList() const { return QStringLiteral("Event List"); }
QString LanguageEn::views() const { return QStringLiteral("Views"); }
QString LanguageEn::adminApplication() const { return QStringLiteral("Admin Application"); }
QString LanguageEn::fromWebsite() const { return QStringLiteral("From Website"); }
// The lookup needs equality and not a prefix, so "Share" does not collide with "Share the app"
// from shareTheApp(), although that key comes earlier in the list.
QString LanguageEn::share() const { return QStringLiteral("Share"); }
QString LanguageEn::latestNews() const { return QStringLiteral("Latest News"); }
QString LanguageEn::latestEvents() const { return QStringLiteral("Latest Events"); }
QString LanguageEn::ibProgramme() const { return QStringLiteral("International Baccalaureate programme"); }
QString LanguageEn::ibProgrammeText() const { return appSettings().ibProgrammeText.en; }
QString LanguageEn::more() const { return QStringLiteral("More>"); }
QString LanguageEn::latestNotifications() const { return QStringLiteral("Latest Notifications"); }
// A configured text can happen to equal another key's wording. The search then stops at whichever
// key comes first in the header's list: a label reading "Home" would be taken for a slogan of
// "Home", since schoolSlogan stands before home.
QString LanguageEn::schoolSlogan() const { return appSettings().schoolSlogan.en; }
QString LanguageEn::loginFirst() const { return QStringLiteral("Login First !"); }
QString LanguageEn::newsList() const { return QStringLiteral("News List"); }
QString LanguageEn::noNotifications() const { return QStringLiteral("No Notifications"); }
QString LanguageEn::notifications() const { return QStringLiteral("Notifications"); }
QString LanguageEn::topStudents() const { return QStringLiteral("Top Students"); }
QString LanguageEn::topDistinguishedStudents() const { return QStringLiteral("Top Distinguished students"); }
QString LanguageEn::socialMedia() const { return QStringLiteral("Social Media"); }
QString LanguageEn::home() const { return QStringLiteral("Home"); }
QString LanguageEn::library() const { return QStringLiteral("Library"); }
QString LanguageEn::activities() const { return QStringLiteral("Activities"); }
QString LanguageEn::top() const { return QStringLiteral("Top"); }
QString LanguageEn::following() const { return QStringLiteral("Following"); }
QString LanguageEn::follow() const { return QStringLiteral("Follow"); }
QString LanguageEn::posts() const { return QStringLiteral("posts"); }
QString LanguageEn::follower() const { return QStringLiteral("Follower"); }
QString LanguageEn::download() const { return QStringLiteral("Download"); }
QString LanguageEn::downloadCompleted() const { return QStringLiteral("Download completed successfully"); }
QString LanguageEn::readLess() const { return QStringLiteral("Read Less"); }
QString LanguageEn::readMore() const { return QStringLiteral("Read More"); }
QString LanguageEn::waitDownloading() const { return QStringLiteral("Wait Downloading..."); }
QString LanguageEn::activityDetails() const { return QStringLiteral("Activitie Details"); }
QString LanguageEn::pleaseLogin() const { return QStringLiteral("Please login"); }
QString LanguageEn::noDegreesYet() const { return QStringLiteral("There are no Degree yet!"); }
QString LanguageEn::noReportsYet() const { return QStringLiteral("There are no Reports yet!"); }
// A label for the person at the screen. The request uses field names of its own, written in
// signin::loginForm(), so rewording this or the password label does not alter what the server
// receives.
QString LanguageEn::username() const { return QStringLiteral("Username"); }
QString LanguageEn::password() const { return QStringLiteral("Password"); }
QString LanguageEn::authenticationInProgress() const { return QStringLiteral("Authentication is in progress"); }
QString LanguageEn::smartLogin() const { return QStringLiteral("Smart Login"); }
QString LanguageEn::fillInFirst() const { return QStringLiteral("Fill in the information first"); }
// Ends with a space after the colon, so a date can be added directly: with "1 May" the label reads
// "Added date : 1 May". A trimmed copy, or one with the date added, no longer matches the key.
QString LanguageEn::addedDate() const { return QStringLiteral("Added date : "); }
QString LanguageEn::moreInformation() const { return QStringLiteral("More Information"); }
QString LanguageEn::aboutApplication() const { return QStringLiteral("About Application"); }
// Joins the fixed prefix and the configured name at each call; a name of "Maker" gives
// "Programming: Maker". translated() compares the joined text, so a label made before the name was
// changed in the settings is no longer recognised.
QString LanguageEn::programmingBy() const { return QStringLiteral("Programming: ") + appSettings().softwareMakerName.en; }
QString LanguageEn::managedBy() const { return QStringLiteral("Manage by: ") + appSettings().appManagerName.en; }
QString LanguageEn::instagram() const { return QStringLiteral("Instagram"); }
QString LanguageEn::phone() const { return QStringLiteral("Phone"); }
QString LanguageEn::softwareCompany() const { return appSettings().softwareCompany.en; }
QString LanguageEn::privacyDataOwnership() const { return QStringLiteral("All the data in the application is for our school, its students and staff. The data collected is never used in any other process or sold"); }
// The sentence relates to signin::loginForm(), which puts the result of
// EncryptData::encryptSalsa20() into the request in place of the typed password and builds no form
// when the encryption yields nothing.
QString LanguageEn::privacyPasswordEncrypted() const { return QStringLiteral("The password is encrypted to protect it from hacking"); }
QString LanguageEn::privacyNoAds() const { return QStringLiteral("We do not use Google ads, nor log in with a Google account, nor anything else"); }
QString LanguageEn::privacyStudentsOnly() const { return QStringLiteral("The application is intended for the use of school students only and does not collect any personal data from users other than school students."); }
QString LanguageEn::privacyDataUse() const { return QStringLiteral("All data collected or stored in the application is intended solely to improve the user experience and provide the required educational services within the school."); }
QString LanguageEn::country() const { return appSettings().country.en; }
QString LanguageEn::whatsapp() const { return QStringLiteral("Whatsapp"); }
QString LanguageEn::homework() const { return QStringLiteral("Homework"); }
QString LanguageEn::videos() const { return QStringLiteral("Videos"); }
QString LanguageEn::videosPlayer() const { return QStringLiteral("Videos Player"); }
QString LanguageEn::news() const { return QStringLiteral("News"); }
QString LanguageEn::events() const { return QStringLiteral("Events"); }
QString LanguageEn::newsDetails() const { return QStringLiteral("News Details"); }
QString LanguageEn::cancelProcess() const { return QStringLiteral("Cancel Process"); }
QString LanguageEn::noMoreData() const { return QStringLiteral("There is no More data"); }
QString LanguageEn::all() const { return QStringLiteral("All"); }
// The key is not simply class because every key becomes a method name through the header's macros,
// and class is a reserved word in C++.
QString LanguageEn::classLabel() const { return QStringLiteral("Class"); }
// Not the account type sent at sign-in. That value is the Arabic text of signin::accountTypeText()
// whatever the interface language, so rewording this label does not touch the request.
QString LanguageEn::student() const { return QStringLiteral("Student"); }
QString LanguageEn::complaints() const { return QStringLiteral("Complaints"); }
QString LanguageEn::unit() const { return QStringLiteral("Unit"); }
QString LanguageEn::announcement() const { return QStringLiteral("Announcement"); }
QString LanguageEn::report() const { return QStringLiteral("Report"); }
QString LanguageEn::exitApp() const { return QStringLiteral("Exit App"); }
QString LanguageEn::exitAppQuestion() const { return QStringLiteral("Do you want to exit an App?"); }
QString LanguageEn::flashMessages() const { return QStringLiteral("Flash Messages"); }
QString LanguageEn::alertClass() const { return QStringLiteral("Alert Class"); }
QString LanguageEn::popUpsStudent() const { return QStringLiteral("POP-Ups Student"); }
QString LanguageEn::gallery() const { return QStringLiteral("Gallery"); }
QString LanguageEn::calendar() const { return QStringLiteral("Calendar"); }
QString LanguageEn::today() const { return QStringLiteral("Today"); }
// The last key of the list. The order of the definitions here has no effect; translated() and
// keys() follow the order of the list in the header.
QString LanguageEn::noEventsOnThisDay() const { return QStringLiteral("No events on this day"); }
