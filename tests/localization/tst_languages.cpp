/*
 * Checks how texts are looked up in English and Arabic: which language object a code, a session or
 * a locale leads to, what chosen texts read, and how ages are worded. The tests work on state
 * shared through services() and session(), so init() resets it and loads settings from an
 * in-memory JSON document before each test row, and cleanup() resets it again. Most tests are
 * data-driven: a _data slot fills a table, and the slot of the same name runs once per row. Text
 * rows carry a pointer to a Languages member, which is then called on both the English and the
 * Arabic object. Two further tests walk the whole key table to pin its names and order and to
 * prove that each key has a text in both languages.
 */
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/TimeDate/convertToAgo.h"
#include "Services/Data/AppSettings.h"
#include "localization/AppLocalizationsDelegate.h"
#include "localization/LanguageAr.h"
#include "localization/LanguageData.h"
#include "localization/LanguageEn.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

// Lets the pointer-to-member type travel through the test tables with addColumn and QFETCH. The
// macro must stay at global scope, outside the unnamed namespace, and ahead of the first function
// that uses the type as a column.
Q_DECLARE_METATYPE(Languages::Accessor)

namespace {

// A settings file with the required entries and distinct texts for every
// setting that a keyed text shows.
QByteArray settingsJson()
{
    // Both languages go into one object under "en" and "ar", the form in which every translated
    // setting below is written.
    const auto localized = [](const QString& en, const QString& ar) {
        return QJsonObject{{QStringLiteral("en"), en}, {QStringLiteral("ar"), ar}};
    };
    // The rows of settingsTexts_data() repeat these translated texts, so a change here needs the
    // same change there. The two forms of a setting must also differ and must not be blank,
    // because everyKeyHasTwoTexts() calls the accessors that show them.
    const QJsonObject root{
        {QStringLiteral("apiBaseUrl"), QStringLiteral("https://school.example/")},
        {QStringLiteral("apiCredential"), QStringLiteral("user:secret")},
        {QStringLiteral("apiKey"), QStringLiteral("key")},
        {QStringLiteral("cipherKey"), QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=")},
        {QStringLiteral("cipherNonce"), QStringLiteral("AAECAwQFBgc=")},
        {QStringLiteral("appVersion"), QStringLiteral("1.0.0")},
        {QStringLiteral("localVersion"), QStringLiteral("1.0.0")},
        {QStringLiteral("branchAddressLine"), localized(QStringLiteral("Street 14, Erbil"), QStringLiteral("شارع ١٤، أربيل"))},
        {QStringLiteral("schoolSlogan"), localized(QStringLiteral("Learning together"), QStringLiteral("نتعلم معاً"))},
        {QStringLiteral("ibProgrammeText"),
         localized(QStringLiteral("The programme.\nFive sentences."), QStringLiteral("البرنامج.\nخمس جمل."))},
        {QStringLiteral("softwareMakerName"), localized(QStringLiteral("Maker Ltd"), QStringLiteral("شركة الصانع"))},
        {QStringLiteral("appManagerName"), localized(QStringLiteral("A. Manager"), QStringLiteral("المدير"))},
        {QStringLiteral("softwareCompany"),
         localized(QStringLiteral("Maker Software Company"), QStringLiteral("شركة الصانع للبرمجيات"))},
        {QStringLiteral("country"), localized(QStringLiteral("Iraq"), QStringLiteral("العراق"))},
    };
    // Serialised to bytes so that init() goes through AppSettings::fromJson() and its parsing
    // instead of filling the fields by hand.
    return QJsonDocument(root).toJson();
}

// Walks the key table from the start and returns the first entry whose name matches, or nullptr
// when there is none, so callers must test the result before using it. The pointer refers to the
// table's own entry, not to a copy, and is valid only as long as that table is.
const Languages::Key* findKey(const char* name)
{
    for (const Languages::Key& key : Languages::keys()) {
        // The names are C strings, so == would compare addresses; qstrcmp compares the characters,
        // case included, and gives 0 on a match.
        if (qstrcmp(key.name, name) == 0)
            return &key;
    }
    return nullptr;
}

} // namespace

// Qt Test finds the tests through the meta-object: the functions must stay under private slots,
// and the names init, cleanup and the _data suffix carry meaning. A _data slot whose name no
// longer matches its test leaves that test without rows, and QFETCH then fails.
class TestLanguages : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void texts_data();
    void texts();
    void releaseNotesKeepTheirLineBreaks();

    void choiceFollowsTheLanguage_data();
    void choiceFollowsTheLanguage();
    void choiceFollowsTheSessionLanguage();
    void chooseTakesTheActiveForm();

    void settingsTexts_data();
    void settingsTexts();
    void settingsTextsAreEmptyWithoutSettings();

    void delegateSupportedLocales_data();
    void delegateSupportedLocales();
    void delegateLoad_data();
    void delegateLoad();

    void languageList();

    void keyTableHasEveryKey();
    void everyKeyHasTwoTexts();

    void agesFollowTheGrammar_data();
    void agesFollowTheGrammar();
};

void TestLanguages::init()
{
    // Reset comes first so that nothing set by an earlier row, such as a clock or other settings,
    // mixes with the settings loaded next.
    services().reset();
    const AppSettings::LoadResult loaded = AppSettings::fromJson(settingsJson(), QString());
    // QVERIFY2 leaves init() on failure, so the dereference of loaded.settings below is reached
    // only after a successful load. A failure here also keeps the test function itself from
    // running, and the loader's error text is what gets reported.
    QVERIFY2(loaded, qPrintable(loaded.error));
    services().setSettings(*loaded.settings);
}

// Qt Test calls this after each row, including one that failed halfway, so a test may change the
// settings, clock or session without undoing it itself.
void TestLanguages::cleanup()
{
    services().reset();
}

// Each row's tag must be the exact name of the key, because texts() searches the key table for the
// tag. The expected strings are compared character by character, so leading and trailing spaces,
// punctuation and spelling all count: "Added date : " ends in a space that must be there. Changing
// a text in a language class means changing its row too.
void TestLanguages::texts_data()
{
    QTest::addColumn<Languages::Accessor>("accessor");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("arabic");

    QTest::newRow("ok") << &Languages::ok
        << QStringLiteral("Ok")
        << QStringLiteral("موافق");
    QTest::newRow("weekBuzz") << &Languages::weekBuzz
        << QStringLiteral("Week Buzz")
        << QStringLiteral("طنين الأسبوع");
    QTest::newRow("hour") << &Languages::hour
        << QStringLiteral("hour")
        << QStringLiteral("ساعة");
    QTest::newRow("ago") << &Languages::ago
        << QStringLiteral("ago")
        << QStringLiteral("منذُ");
    QTest::newRow("momentsAgo") << &Languages::momentsAgo
        << QStringLiteral("Moments ago")
        << QStringLiteral("منذُ لحظات");
    QTest::newRow("confirmDeleteQuestion") << &Languages::confirmDeleteQuestion
        << QStringLiteral("Do you really want to delete?")
        << QStringLiteral("هل انت متأكد حقًا من الحذف ؟");
    QTest::newRow("displaySettings") << &Languages::displaySettings
        << QStringLiteral("Display Settings")
        << QStringLiteral("أعدادات العرض");
    QTest::newRow("logoutOfApp") << &Languages::logoutOfApp
        << QStringLiteral("Logout of the App")
        << QStringLiteral("تسحيل خروج من التطبيق");
    QTest::newRow("allStudentsLoggedOut") << &Languages::allStudentsLoggedOut
        << QStringLiteral("All student data will be logged out:")
        << QStringLiteral("سيتم تسجيل الخروج من كل البيانات الطالب :");
    QTest::newRow("whatsNewQuestion") << &Languages::whatsNewQuestion
        << QStringLiteral("What's new in the app?!")
        << QStringLiteral("ما الجديد في التطبيق ؟!");
    // The two forms break differently. In English, points 7, 8 and 9 share the last line, giving
    // six breaks; in Arabic each of the nine points has its own line, giving eight.
    // releaseNotesKeepTheirLineBreaks() counts on these numbers.
    QTest::newRow("releaseNotes") << &Languages::releaseNotes
        << QStringLiteral("1-Improve the video player. \n"
                  "2-Improve the photo gallery. \n"
                  " 3- The possibility of multiple logins for 3 students at the same time. \n"
                  " 4- Fix the notification problem. \n"
                  "5-General improvements to the application. \n"
                  " 6- Download and save images and files. \n"
                  " 7- Open the required window when you click on the notification. 8- Download and share PDF files for grades, reports, and unit files. 9- Improve the security of the application to maintain privacy.")
        << QStringLiteral("1-تحسين مشغل الفيديو. \n"
                  " 2-تحسين معرض الصوره. \n"
                  " 3- امكانية تسجيل الدخول متعددة 3 طلاب في نفس الوقت. \n"
                  " 4- اصلاح مشكله الاشعارات. \n"
                  " 5-تحسينات عامة على التطبيق. \n"
                  " 6-تحميل وحفظ الصور والملفات. \n"
                  " 7-فتح النافذة المطلوبة عند الضغط على الاشعار. \n"
                  " 8-تحميل ومشاركة ملفات البي دي اف للدرجات وتقارير وملفات اليونيت.\n"
                  " 9 تحسين امان التطبيق للحفاظ على الخصوصية.");
    // The symbol lies outside the 16-bit range and takes two UTF-16 units in a QString, so this
    // row also shows that such characters come through whole.
    QTest::newRow("whatsNew") << &Languages::whatsNew
        << QStringLiteral("What's new 🔥")
        << QStringLiteral("ما الجديد 🔥");
    QTest::newRow("week") << &Languages::week
        << QStringLiteral("Week")
        << QStringLiteral("ألاسبوع ال");
    QTest::newRow("notAvailableNow") << &Languages::notAvailableNow
        << QStringLiteral("It is currently not available")
        << QStringLiteral("غير متوفرة حالياً");
    QTest::newRow("changePictureHint") << &Languages::changePictureHint
        << QStringLiteral("Set to your profile picture to choose the new one")
        << QStringLiteral("'قم بالضبط على صورتك الشخصية لاختيار الصورة الجديدة");
    QTest::newRow("changeThemeApplication") << &Languages::changeThemeApplication
        << QStringLiteral(" : Change Theme Application")
        << QStringLiteral(" : تغير ثيم التطبيق");
    QTest::newRow("noUpdates") << &Languages::noUpdates
        << QStringLiteral("Great, no updates")
        << QStringLiteral("رائع, لاتوجد تحديثات");
    QTest::newRow("searchBookHint") << &Languages::searchBookHint
        << QStringLiteral("Search for (book name, author, etc.)")
        << QStringLiteral("البحث عن (اسم الكتاب, المؤلف ,الخ)");
    QTest::newRow("more") << &Languages::more
        << QStringLiteral("More>")
        << QStringLiteral("المزيد>");
    QTest::newRow("loginFirst") << &Languages::loginFirst
        << QStringLiteral("Login First !")
        << QStringLiteral("سجل الدخول اولاً !");
    QTest::newRow("posts") << &Languages::posts
        << QStringLiteral("posts")
        << QStringLiteral("منشورات");
    QTest::newRow("activityDetails") << &Languages::activityDetails
        << QStringLiteral("Activitie Details")
        << QStringLiteral("تفاصيل النشاط");
    QTest::newRow("noDegreesYet") << &Languages::noDegreesYet
        << QStringLiteral("There are no Degree yet!")
        << QStringLiteral("لا توجد درجات حتى الان !");
    QTest::newRow("authenticationInProgress") << &Languages::authenticationInProgress
        << QStringLiteral("Authentication is in progress")
        << QStringLiteral("جارِ المصادقة");
    QTest::newRow("addedDate") << &Languages::addedDate
        << QStringLiteral("Added date : ")
        << QStringLiteral("تاريخ الاضافة : ");
    QTest::newRow("privacyStudentsOnly") << &Languages::privacyStudentsOnly
        << QStringLiteral("The application is intended for the use of school students only and does not collect any personal data from users other than school students.")
        << QStringLiteral("التطبيق مخصص لاستخدام طلاب المدرسة فقط ولا يقوم بجمع أي بيانات شخصية لمستخدمين غير طلاب المدرسة.");
    QTest::newRow("classLabel") << &Languages::classLabel
        << QStringLiteral("Class")
        << QStringLiteral("الصف");
    QTest::newRow("popUpsStudent") << &Languages::popUpsStudent
        << QStringLiteral("POP-Ups Student")
        << QStringLiteral("تبليغ طالب");
    QTest::newRow("exitAppQuestion") << &Languages::exitAppQuestion
        << QStringLiteral("Do you want to exit an App?")
        << QStringLiteral("هل أنت متاكد من الخروج من التطبيق؟");
    QTest::newRow("calendar") << &Languages::calendar
        << QStringLiteral("Calendar")
        << QStringLiteral("التقويم");
    QTest::newRow("today") << &Languages::today
        << QStringLiteral("Today")
        << QStringLiteral("اليوم");
    QTest::newRow("noEventsOnThisDay") << &Languages::noEventsOnThisDay
        << QStringLiteral("No events on this day")
        << QStringLiteral("لا توجد أحداث في هذا اليوم");
}

void TestLanguages::texts()
{
    QFETCH(Languages::Accessor, accessor);
    QFETCH(QString, english);
    QFETCH(QString, arabic);

    // The inner parentheses are needed because a call binds tighter than .*; without them the
    // compiler would try to call accessor itself.
    QCOMPARE((Languages::of(QStringLiteral("en")).*accessor)(), english);
    QCOMPARE((Languages::of(QStringLiteral("ar")).*accessor)(), arabic);

    // The key table reaches the same accessor under the key's name.
    const Languages::Key* key = findKey(QTest::currentDataTag());
    // Stops the row with its tag as the message when the name is not in the table; the next line
    // would otherwise dereference a null pointer.
    QVERIFY2(key, QTest::currentDataTag());
    // Catches an entry tied to the wrong member. If the table paired "week" with
    // &Languages::weekBuzz, both text comparisons above would still pass, as they use the row's
    // own accessor, and only this check would fail.
    QVERIFY(key->text == accessor);
}

// Splits the notes at each break and looks at the pieces. Text with n breaks gives n + 1 pieces,
// so the six English breaks make 7 and the eight Arabic ones make 9. The size is compared first,
// which tells a lost break apart from a changed wording.
void TestLanguages::releaseNotesKeepTheirLineBreaks()
{
    const QStringList english = Languages::of(QStringLiteral("en")).releaseNotes().split(QLatin1Char('\n'));
    QCOMPARE(english.size(), 7);
    // The space at the end belongs to the text: the notes have a space before the break, and
    // split() removes only the break itself.
    QCOMPARE(english.first(), QStringLiteral("1-Improve the video player. "));
    QVERIFY(english.last().startsWith(QLatin1String(" 7- Open the required window")));

    const QStringList arabic = Languages::of(QStringLiteral("ar")).releaseNotes().split(QLatin1Char('\n'));
    QCOMPARE(arabic.size(), 9);
    QCOMPARE(arabic.last(), QStringLiteral(" 9 تحسين امان التطبيق للحفاظ على الخصوصية."));
}

void TestLanguages::choiceFollowsTheLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<bool>("english");

    // Arabic is chosen only for Arabic; any other code resolves to the
    // application's first locale, English.
    QTest::newRow("en") << QStringLiteral("en") << true;
    QTest::newRow("ar") << QStringLiteral("ar") << false;
    // Hindi counts as a supported locale in delegateSupportedLocales_data(), yet its texts are the
    // English ones.
    QTest::newRow("hi") << QStringLiteral("hi") << true;
    // An empty code is not the same as giving no code. Languages::of() without an argument follows
    // the session, which starts in Arabic, while an empty code must give English.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("fr") << QStringLiteral("fr") << true;
    QTest::newRow("unknown code") << QStringLiteral("xx") << true;
    QTest::newRow("deprecated Hebrew code") << QStringLiteral("iw") << true;
}

void TestLanguages::choiceFollowsTheLanguage()
{
    QFETCH(QString, lang);
    QFETCH(bool, english);

    // The choice is checked in three ways: by the flag, by the concrete class and by a sample
    // text. An object of the right class with a wrong flag, or the reverse, therefore fails.
    const Languages& texts = Languages::of(lang);
    QCOMPARE(texts.isEnglish(), english);
    if (english) {
        // Casting the address rather than the reference makes a mismatch yield a null pointer,
        // which QVERIFY reports, instead of throwing std::bad_cast.
        QVERIFY(dynamic_cast<const LanguageEn*>(&texts));
        QCOMPARE(texts.ok(), QStringLiteral("Ok"));
    } else {
        QVERIFY(dynamic_cast<const LanguageAr*>(&texts));
        QCOMPARE(texts.ok(), QStringLiteral("موافق"));
    }
}

// Without an argument, of() must look at session().lang on each call. The test goes from Arabic to
// English and back, so a choice remembered from the first call would fail at the second step, and
// one that could change only once would fail at the last.
void TestLanguages::choiceFollowsTheSessionLanguage()
{
    QCOMPARE(session().lang, QStringLiteral("ar"));
    QVERIFY(!Languages::of().isEnglish());
    QCOMPARE(Languages::of().logOut(), QStringLiteral("تسجيل خروج"));

    session().lang = QStringLiteral("en");
    QVERIFY(Languages::of().isEnglish());
    QCOMPARE(Languages::of().logOut(), QStringLiteral("Log Out"));

    session().lang = QStringLiteral("ar");
    QVERIFY(!Languages::of().isEnglish());
}

// The object picks the form by its own language, not by the session's: the session starts in
// Arabic, yet the object for "en" must return the English argument.
void TestLanguages::chooseTakesTheActiveForm()
{
    const QString english = QStringLiteral("Delete");
    const QString arabic = QStringLiteral("حذف");
    QCOMPARE(Languages::of(QStringLiteral("en")).choose(english, arabic), english);
    QCOMPARE(Languages::of(QStringLiteral("ar")).choose(english, arabic), arabic);
}

// The expected texts come from settingsJson(). Some accessors return the setting as it is, while
// others put a fixed label in front: programmingBy joins "Programming: " and the softwareMakerName
// entry "Maker Ltd", and managedBy joins "Manage by: " and the appManagerName entry.
void TestLanguages::settingsTexts_data()
{
    QTest::addColumn<Languages::Accessor>("accessor");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("arabic");

    QTest::newRow("branchAddressLine") << &Languages::branchAddressLine
        << QStringLiteral("Street 14, Erbil") << QStringLiteral("شارع ١٤، أربيل");
    QTest::newRow("schoolSlogan") << &Languages::schoolSlogan
        << QStringLiteral("Learning together") << QStringLiteral("نتعلم معاً");
    QTest::newRow("ibProgrammeText") << &Languages::ibProgrammeText
        << QStringLiteral("The programme.\nFive sentences.") << QStringLiteral("البرنامج.\nخمس جمل.");
    QTest::newRow("programmingBy") << &Languages::programmingBy
        << QStringLiteral("Programming: Maker Ltd") << QStringLiteral("برمجة : شركة الصانع");
    QTest::newRow("managedBy") << &Languages::managedBy
        << QStringLiteral("Manage by: A. Manager") << QStringLiteral("بأدارة : المدير");
    QTest::newRow("softwareCompany") << &Languages::softwareCompany
        << QStringLiteral("Maker Software Company") << QStringLiteral("شركة الصانع للبرمجيات");
    QTest::newRow("country") << &Languages::country
        << QStringLiteral("Iraq") << QStringLiteral("العراق");
}

// Depends on the settings that init() has put in force; the accessors have no such texts of their
// own.
void TestLanguages::settingsTexts()
{
    QFETCH(Languages::Accessor, accessor);
    QFETCH(QString, english);
    QFETCH(QString, arabic);

    QCOMPARE((Languages::of(QStringLiteral("en")).*accessor)(), english);
    QCOMPARE((Languages::of(QStringLiteral("ar")).*accessor)(), arabic);
}

// Replaces the loaded settings twice within one test. With default settings a plain text is empty,
// but a labelled one keeps its label, so programmingBy still gives the Arabic prefix with nothing
// after it. The second replacement must show up at once in both languages.
void TestLanguages::settingsTextsAreEmptyWithoutSettings()
{
    // The texts are read when asked for, so they follow the settings in force.
    services().setSettings(AppSettings{});
    QCOMPARE(Languages::of(QStringLiteral("en")).schoolSlogan(), QString());
    QCOMPARE(Languages::of(QStringLiteral("ar")).programmingBy(), QStringLiteral("برمجة : "));

    AppSettings settings;
    // The first value is the English form and the second the Arabic one, as the two comparisons
    // below confirm.
    settings.schoolSlogan = {QStringLiteral("New slogan"), QStringLiteral("شعار جديد")};
    services().setSettings(settings);
    QCOMPARE(Languages::of(QStringLiteral("en")).schoolSlogan(), QStringLiteral("New slogan"));
    QCOMPARE(Languages::of(QStringLiteral("ar")).schoolSlogan(), QStringLiteral("شعار جديد"));
}

// Support depends on the language and not on the territory, hence the pairs en_US with en_GB and
// ar with ar_IQ. French, Hebrew and the C locale stand for the refused side.
void TestLanguages::delegateSupportedLocales_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("supported");

    QTest::newRow("en_US") << QLocale(QStringLiteral("en_US")) << true;
    QTest::newRow("en_GB") << QLocale(QStringLiteral("en_GB")) << true;
    QTest::newRow("ar") << QLocale(QStringLiteral("ar")) << true;
    QTest::newRow("ar_IQ") << QLocale(QStringLiteral("ar_IQ")) << true;
    QTest::newRow("hi_IN") << QLocale(QStringLiteral("hi_IN")) << true;
    QTest::newRow("fr_FR") << QLocale(QStringLiteral("fr_FR")) << false;
    QTest::newRow("he (from iw)") << QLocale(QStringLiteral("iw")) << false;
    QTest::newRow("C") << QLocale::c() << false;
}

void TestLanguages::delegateSupportedLocales()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, supported);

    QCOMPARE(AppLocalizationsDelegate::isSupported(locale), supported);
    // Asks again with only the language code, which drops the territory: en_GB becomes "en". Both
    // forms of isSupported() must give the same answer for a row.
    QCOMPARE(AppLocalizationsDelegate::isSupported(QLocale::languageToCode(locale.language())), supported);
}

// Loading is more lenient than isSupported(): fr_FR is refused there but still gets a usable
// object here, the English one. Only the Arabic rows expect Arabic, with or without a territory.
void TestLanguages::delegateLoad_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("english");

    QTest::newRow("en_US") << QLocale(QStringLiteral("en_US")) << true;
    QTest::newRow("ar") << QLocale(QStringLiteral("ar")) << false;
    QTest::newRow("ar_IQ") << QLocale(QStringLiteral("ar_IQ")) << false;
    QTest::newRow("hi_IN gets English") << QLocale(QStringLiteral("hi_IN")) << true;
    QTest::newRow("fr_FR") << QLocale(QStringLiteral("fr_FR")) << true;
}

void TestLanguages::delegateLoad()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, english);

    // load() takes the locale from the row and not from the session, so the English rows pass
    // although the session starts in Arabic.
    const Languages& texts = AppLocalizationsDelegate::load(locale);
    QCOMPARE(texts.isEnglish(), english);
    QCOMPARE(texts.whatsNew(), english ? QStringLiteral("What's new 🔥") : QStringLiteral("ما الجديد 🔥"));
    QVERIFY(!AppLocalizationsDelegate::shouldReload());
}

void TestLanguages::languageList()
{
    // The order is part of the expectation, since entries are compared position by position. Each
    // name is written in its own language, and the flag field may hold plain letters, as "IQ"
    // does.
    const QList<LanguageData> expected{
        {QStringLiteral("🇺🇸"), QStringLiteral("English"), QStringLiteral("en")},
        {QStringLiteral("IQ"), QStringLiteral("العربية"), QStringLiteral("ar")},
    };
    const QList<LanguageData> list = LanguageData::languageList();
    // Must come before the loop: QCOMPARE returns on a difference, so expected.at(i) is never
    // asked for an index beyond its end.
    QCOMPARE(list.size(), expected.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        QCOMPARE(list.at(i).flag, expected.at(i).flag);
        QCOMPARE(list.at(i).name, expected.at(i).name);
        QCOMPARE(list.at(i).languageCode, expected.at(i).languageCode);
    }
    // Every offered language is one the application can show.
    for (const LanguageData& language : list)
        QVERIFY(AppLocalizationsDelegate::isSupported(language.languageCode));
}

// Compares the complete list of names in table order, so a missing, extra, repeated, renamed or
// moved key fails. A new key has to be added here at the same position as in the table.
void TestLanguages::keyTableHasEveryKey()
{
    const QStringList expected{
        "ok", "loggedInAsStudent", "weeklyPlan", "schedule", "summary", "newsletter", "weekBuzz", "info",
        "photos", "comments", "day", "after", "hour", "minute", "seconds", "ago", "momentsAgo",
        "confirmDeletion", "confirmDeleteQuestion", "imageViewer", "translationToEnglish",
        "translationToArabic", "turnOffRotation", "turnOnRotation", "displaySettings", "backgroundColor",
        "showTypeTitle", "facebook", "webSite", "phoneNumber", "branchAddressLine", "help",
        "policyAndPrivacy", "about", "logOut", "shuffle", "newLogin", "maxThreeStudents", "logoutOfApp",
        "signOutQuestion", "allStudentsLoggedOut", "no", "yes", "studentLoginHint", "login", "studentAge",
        "studentLevel", "applicationManager", "setting", "whatsNewQuestion", "releaseNotes",
        "appVersionLabel", "close", "rateTheApp", "whatsNew", "contactUs", "noDataYet", "week", "pleaseWait",
        "notAvailableNow", "noClassification", "loginCredentialsHint", "changePictureSteps",
        "changePictureHint", "shareTheApp", "changeThemeApplication", "changeLanguageApp", "selectFontType",
        "fontType", "deleteEntireCache", "repairStepHint", "resetApplication", "clearAllStoredData",
        "checkForUpdateLabel", "noUpdates", "deleteAllDataQuestion", "deleteStorage",
        "deleteStorageQuestion", "languageChanged", "searchBookHint", "quantityAvailable", "eventList",
        "views", "adminApplication", "fromWebsite", "share", "latestNews", "latestEvents", "ibProgramme",
        "ibProgrammeText", "more", "latestNotifications", "schoolSlogan", "loginFirst", "newsList",
        "noNotifications", "notifications", "topStudents", "topDistinguishedStudents", "socialMedia", "home",
        "library", "activities", "top", "following", "follow", "posts", "follower", "download",
        "downloadCompleted", "readLess", "readMore", "waitDownloading", "activityDetails", "pleaseLogin",
        "noDegreesYet", "noReportsYet", "username", "password", "authenticationInProgress", "smartLogin",
        "fillInFirst", "addedDate", "moreInformation", "aboutApplication", "programmingBy", "managedBy",
        "instagram", "phone", "softwareCompany", "privacyDataOwnership", "privacyPasswordEncrypted",
        "privacyNoAds", "privacyStudentsOnly", "privacyDataUse", "country", "whatsapp", "homework", "videos",
        "videosPlayer", "news", "events", "newsDetails", "cancelProcess", "noMoreData", "all", "classLabel",
        "student", "complaints", "unit", "announcement", "report", "exitApp", "exitAppQuestion",
        "flashMessages", "alertClass", "popUpsStudent", "gallery", "calendar", "today", "noEventsOnThisDay",
    };
    QStringList names;
    for (const Languages::Key& key : Languages::keys())
        names << QString::fromLatin1(key.name);
    QCOMPARE(names, expected);
}

// Calls every accessor on both objects, which also covers keys that texts_data() has no row for.
// Keys such as schoolSlogan and country take their text from the settings, so the test passes only
// with those loaded by init(). A new key whose wording is the same in both languages would fail as
// well.
void TestLanguages::everyKeyHasTwoTexts()
{
    const Languages& english = Languages::of(QStringLiteral("en"));
    const Languages& arabic = Languages::of(QStringLiteral("ar"));
    for (const Languages::Key& key : Languages::keys()) {
        const QString en = (english.*key.text)();
        const QString ar = (arabic.*key.text)();
        // Trimming first makes a text of spaces alone count as empty. The key's name is the
        // message, as a loop has no row tag to show which key failed.
        QVERIFY2(!en.trimmed().isEmpty(), key.name);
        QVERIFY2(!ar.trimmed().isEmpty(), key.name);
        // A column copied into the other language would show here.
        QVERIFY2(en != ar, key.name);
    }
}

// Only the class definition is needed at this point, so the two age functions may be defined
// further down. The moc include after it is required because a class with Q_OBJECT declared in a
// .cpp file has its meta-object code compiled as part of that same file.
VELMORA_TEST_GUILESS_MAIN(TestLanguages)
#include "tst_languages.moc"

// Before: "372 Day ago", "10 hour ago", "منذُ 2 يوم", "منذُ 3 دقيقة": the unit
// kept one form whatever the number.
void TestLanguages::agesFollowTheGrammar_data()
{
    QTest::addColumn<QString>("language");
    // Positive values lie in the past and negative ones in the future, so -2 * day stands for a
    // moment two days ahead.
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("expected");
    // Typed as qint64 so that products keep the column's type: 372 * day is 32,140,800 seconds as
    // a qint64.
    constexpr qint64 minute = 60;
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    QTest::newRow("en, one day") << "en" << day << "1 day ago";
    // Days are the largest unit expected, so more than a year is still counted in days.
    QTest::newRow("en, 372 days") << "en" << 372 * day << "372 days ago";
    QTest::newRow("en, 10 hours") << "en" << 10 * hour << "10 hours ago";
    QTest::newRow("en, one minute") << "en" << minute << "1 minute ago";
    // The cast is needed because Qt Test checks each value's type against its column, and a bare 5
    // would be an int.
    QTest::newRow("en, 5 seconds") << "en" << qint64(5) << "5 seconds ago";
    QTest::newRow("en, in two days") << "en" << -2 * day << "in 2 days";
    // One and two are expressed by the noun alone, in its singular or dual form, so no digit
    // appears in these rows.
    QTest::newRow("ar, one day") << "ar" << day << "منذُ يوم";
    QTest::newRow("ar, two days") << "ar" << 2 * day << "منذُ يومين";
    // From 3 to 10 the number is written and the noun takes its plural; this row and the 10-hour
    // row mark the two ends of that range.
    QTest::newRow("ar, 3 days") << "ar" << 3 * day << "منذُ 3 أيام";
    QTest::newRow("ar, 10 hours") << "ar" << 10 * hour << "منذُ 10 ساعات";
    // From 11 to 99 the noun is a singular with a different ending. Larger numbers go by their
    // last two digits: 372 leaves 72 and takes this same form.
    QTest::newRow("ar, 11 days") << "ar" << 11 * day << "منذُ 11 يومًا";
    QTest::newRow("ar, 372 days") << "ar" << 372 * day << "منذُ 372 يومًا";
    // 100 leaves 0 as its last two digits and takes the plain singular, while 103 in the next row
    // leaves 3 and goes back to the plural.
    QTest::newRow("ar, 100 days") << "ar" << 100 * day << "منذُ 100 يوم";
    QTest::newRow("ar, 103 days") << "ar" << 103 * day << "منذُ 103 أيام";
    QTest::newRow("ar, two minutes") << "ar" << 2 * minute << "منذُ دقيقتين";
    QTest::newRow("ar, 5 minutes") << "ar" << 5 * minute << "منذُ 5 دقائق";
    QTest::newRow("ar, 7 seconds") << "ar" << qint64(7) << "منذُ 7 ثوانٍ";
    // A future moment changes the leading word as well, while the noun follows the same number
    // rules.
    QTest::newRow("ar, in one hour") << "ar" << -hour << "بعد ساعة";
}

// Turns the row's offset into a moment relative to a fixed time and compares the whole phrase, so
// the leading word, number and noun form are checked together.
void TestLanguages::agesFollowTheGrammar()
{
    QFETCH(QString, language);
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, expected);
    const QDateTime now(QDate(2026, 3, 6), QTime(9, 15));
    // The clock must stand at the same moment from which the age is built. With a running clock,
    // the 5-second row could turn into 6 seconds between the two steps.
    services().setClock(std::make_shared<FixedClock>(now));
    const Languages& texts = Languages::of(language);
    // Derived from the chosen texts so that the number format and the words belong to the same
    // language.
    const QLocale locale = texts.isEnglish() ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(QLocale::Arabic);
    // The sign is flipped because addSecs() moves forward: 60 seconds ago becomes now minus 60,
    // and a row of -2 * day becomes now plus 172,800 seconds.
    QCOMPARE(convertToAgo(now.addSecs(-secondsAgo), texts, locale), expected);
}
