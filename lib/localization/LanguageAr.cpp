/*
 * Supplies the Arabic wording of the interface, one accessor per text.
 * AppLocalizationsDelegate::load() hands out a shared LanguageAr as a Languages reference, through
 * which the texts are reached. Most accessors return a fixed literal; a few read the Arabic
 * variant of an appSettings() entry during the call, so their result depends on the settings. No
 * accessor takes an argument, so names, amounts and dates have to be joined on by the caller. The
 * Arabic stands directly in the literals, so the compiler must read the source as UTF-8 or the
 * texts come out garbled.
 */
#include "localization/LanguageAr.h"
#include "Services/AppServices.h"

// Texts that are configuration of the build (branch address, slogan, the
// programme paragraph, the maker, manager and country) come from the settings.

QString LanguageAr::ok() const { return QStringLiteral("موافق"); }
// Ends with "in the name of the student", so a name can follow directly; there is no trailing
// space, and the caller has to add one.
QString LanguageAr::loggedInAsStudent() const { return QStringLiteral("تم تسجيل الدخول بنجاح باسم الطالب"); }
QString LanguageAr::weeklyPlan() const { return QStringLiteral("الخطة الأسبوعية"); }
QString LanguageAr::schedule() const { return QStringLiteral("جدول"); }
QString LanguageAr::summary() const { return QStringLiteral("ملخص"); }
QString LanguageAr::newsletter() const { return QStringLiteral("النشرة الإخبارية"); }
QString LanguageAr::weekBuzz() const { return QStringLiteral("طنين الأسبوع"); }
QString LanguageAr::info() const { return QStringLiteral("معلومات"); }
QString LanguageAr::photos() const { return QStringLiteral("صور"); }
QString LanguageAr::comments() const { return QStringLiteral("تعليقات"); }
// The unit words take no count, while Arabic changes the noun with the number. 1, 2 and 5 hours
// all get the same word from hour(); seconds() is the one unit given in the plural.
QString LanguageAr::day() const { return QStringLiteral("يوم"); }
QString LanguageAr::after() const { return QStringLiteral("بعد"); }
QString LanguageAr::hour() const { return QStringLiteral("ساعة"); }
QString LanguageAr::minute() const { return QStringLiteral("دقيقة"); }
QString LanguageAr::seconds() const { return QStringLiteral("ثواني"); }
// In Arabic this word stands before the amount, where English puts "ago" after it. Code that joins
// a number, a unit and this word therefore needs a different order for each language. momentsAgo()
// already contains it and must not be combined with it again.
QString LanguageAr::ago() const { return QStringLiteral("منذُ"); }
QString LanguageAr::momentsAgo() const { return QStringLiteral("منذُ لحظات"); }
QString LanguageAr::confirmDeletion() const { return QStringLiteral("تأكيد الحذف"); }
QString LanguageAr::confirmDeleteQuestion() const { return QStringLiteral("هل انت متأكد حقًا من الحذف ؟"); }
QString LanguageAr::imageViewer() const { return QStringLiteral("عارض الصور"); }
QString LanguageAr::translationToEnglish() const { return QStringLiteral("ترجمة الى الانكليزي"); }
QString LanguageAr::translationToArabic() const { return QStringLiteral("ترجمة الى العربي"); }
// This and turnOnRotation() name the action, not the state, so the one to show is the opposite of
// the current setting: while rotation is on, the label is this one.
QString LanguageAr::turnOffRotation() const { return QStringLiteral("الغاء تفعيل الدوران"); }
QString LanguageAr::turnOnRotation() const { return QStringLiteral("تفعيل الدوران"); }
QString LanguageAr::displaySettings() const { return QStringLiteral("أعدادات العرض"); }
QString LanguageAr::backgroundColor() const { return QStringLiteral("لون الخلفية"); }
QString LanguageAr::showTypeTitle() const { return QStringLiteral("نوع العرض"); }
QString LanguageAr::facebook() const { return QStringLiteral("فيس بوك"); }
QString LanguageAr::webSite() const { return QStringLiteral("الموقع"); }
QString LanguageAr::phoneNumber() const { return QStringLiteral("رقم الهاتف"); }
// The setting is read again on each call and no copy is kept here, so the text follows whatever
// appSettings() holds at that moment. The .ar member picks the Arabic variant; there is no
// fallback to another language if it is empty.
QString LanguageAr::branchAddressLine() const { return appSettings().branchAddressLine.ar; }
QString LanguageAr::help() const { return QStringLiteral("المساعدة"); }
QString LanguageAr::policyAndPrivacy() const { return QStringLiteral("السياسة والخصوصية"); }
QString LanguageAr::about() const { return QStringLiteral("حول"); }
QString LanguageAr::logOut() const { return QStringLiteral("تسجيل خروج"); }
QString LanguageAr::shuffle() const { return QStringLiteral("تبديل"); }
QString LanguageAr::newLogin() const { return QStringLiteral("دخول جديد"); }
// The limit of 3 is written into the sentence, and item 3 of releaseNotes() repeats it. Neither
// follows a limit set in code, so a change of that number has to be made in both texts by hand.
QString LanguageAr::maxThreeStudents() const { return QStringLiteral("يسمح لك بتسجيل دخول 3 طلاب فقط في نفس الوقت"); }
QString LanguageAr::logoutOfApp() const { return QStringLiteral("تسحيل خروج من التطبيق"); }
// Asks about signing out of the account; exitAppQuestion() asks about leaving the application. The
// two sentences differ only in their last words, so they are easily swapped by mistake.
QString LanguageAr::signOutQuestion() const { return QStringLiteral("هل أنت متاكد من تسجيل الخروج؟"); }
// Ends in a colon without a space after it, so a list or name joined on the same line needs its
// own separator.
QString LanguageAr::allStudentsLoggedOut() const { return QStringLiteral("سيتم تسجيل الخروج من كل البيانات الطالب :"); }
QString LanguageAr::no() const { return QStringLiteral("لا"); }
QString LanguageAr::yes() const { return QStringLiteral("نعم"); }
QString LanguageAr::studentLoginHint() const { return QStringLiteral("سجل دخول للتطبيق اذا كنت احد الطلاب المدرسة"); }
QString LanguageAr::login() const { return QStringLiteral("تسجيل الدخول"); }
QString LanguageAr::studentAge() const { return QStringLiteral("عمر الطالب"); }
QString LanguageAr::studentLevel() const { return QStringLiteral("المرحلة الدراسية"); }
// adminApplication() returns the same words from a literal of its own, so a new wording here does
// not reach it.
QString LanguageAr::applicationManager() const { return QStringLiteral("مدير التطبيق"); }
QString LanguageAr::setting() const { return QStringLiteral("ألاعدادات"); }
QString LanguageAr::whatsNewQuestion() const { return QStringLiteral("ما الجديد في التطبيق ؟!"); }
// One string holds the whole list, with line breaks inside it, so the widget that shows it must
// allow several lines. The item numbers are typed by hand: a new entry needs its own number, and
// the entry before it needs a closing line break.
QString LanguageAr::releaseNotes() const
{
    // The compiler joins the adjacent literals into one before the program runs. QStringLiteral
    // puts its UTF-16 prefix on the first piece only, and the unprefixed pieces take over that
    // encoding, so the pieces must stay plain literals; a variable or a call between them would
    // not compile. Items after the first begin with a space, and the last has no line break, which
    // keeps an empty line from trailing the list.
    return QStringLiteral(
        "1-تحسين مشغل الفيديو. \n"
        " 2-تحسين معرض الصوره. \n"
        " 3- امكانية تسجيل الدخول متعددة 3 طلاب في نفس الوقت. \n"
        " 4- اصلاح مشكله الاشعارات. \n"
        " 5-تحسينات عامة على التطبيق. \n"
        " 6-تحميل وحفظ الصور والملفات. \n"
        " 7-فتح النافذة المطلوبة عند الضغط على الاشعار. \n"
        " 8-تحميل ومشاركة ملفات البي دي اف للدرجات وتقارير وملفات اليونيت.\n"
        " 9 تحسين امان التطبيق للحفاظ على الخصوصية.");
}
// Ends in a colon with no space, unlike addedDate(), so the version number has to bring its own.
QString LanguageAr::appVersionLabel() const { return QStringLiteral("أصدار التطبيق :"); }
QString LanguageAr::close() const { return QStringLiteral("أغلاق"); }
QString LanguageAr::rateTheApp() const { return QStringLiteral("تقيم التطبيق"); }
// The emoji lies outside the basic plane and takes two UTF-16 units in a QString: the text has 11
// characters but size() gives 12. Cutting it by index, for example with left(11), would split the
// pair and leave a broken character.
QString LanguageAr::whatsNew() const { return QStringLiteral("ما الجديد 🔥"); }
QString LanguageAr::contactUs() const { return QStringLiteral("تواصل معنا"); }
// Names no kind of data, so it fits an empty list of whatever content; noDegreesYet() and
// noReportsYet() name theirs.
QString LanguageAr::noDataYet() const { return QStringLiteral("لا توجد بيانات حتى الأن"); }
// Ends in the Arabic article "al-", which is written together with the word after it. What the
// caller appends must follow without a space, and trimming or adding a blank here would break the
// joined word.
QString LanguageAr::week() const { return QStringLiteral("ألاسبوع ال"); }
// The three dots belong to the text, as in waitDownloading(), so an animated or appended ellipsis
// would double them.
QString LanguageAr::pleaseWait() const { return QStringLiteral("الرجاء الانتظار..."); }
QString LanguageAr::notAvailableNow() const { return QStringLiteral("غير متوفرة حالياً"); }
QString LanguageAr::noClassification() const { return QStringLiteral("بدون تصنيف"); }
// Begins with "by using", so it is the second half of a sentence and needs a line such as login()
// above it to read as a whole.
QString LanguageAr::loginCredentialsHint() const { return QStringLiteral("بأستخدام اسم المستخدم وكلمة المرور المرسلة اليك من قبل المدرسة لتظهر لك كافة التفاصيل الخاصة بك"); }
// Announces "the following steps" and so makes sense only with the steps below it, such as
// changePictureHint().
QString LanguageAr::changePictureSteps() const { return QStringLiteral("يمكنك تغير صورتك الشخصية بأتباع الخطوات التالية"); }
QString LanguageAr::changePictureHint() const { return QStringLiteral("'قم بالضبط على صورتك الشخصية لاختيار الصورة الجديدة"); }
QString LanguageAr::shareTheApp() const { return QStringLiteral("مشاركة التطبيق"); }
QString LanguageAr::changeThemeApplication() const { return QStringLiteral(" : تغير ثيم التطبيق"); }
QString LanguageAr::changeLanguageApp() const { return QStringLiteral("تغير لغة التطبيق"); }
QString LanguageAr::selectFontType() const { return QStringLiteral("أختر نوع الخط"); }
QString LanguageAr::fontType() const { return QStringLiteral("نوع الخط"); }
QString LanguageAr::deleteEntireCache() const { return QStringLiteral("حذف التخزين المؤقت بالكامل"); }
QString LanguageAr::repairStepHint() const { return QStringLiteral("تعتبر هذا الخطوة اصلاح للتطبيق"); }
QString LanguageAr::resetApplication() const { return QStringLiteral("أعادة ضبط للتطبيق"); }
QString LanguageAr::clearAllStoredData() const { return QStringLiteral("مسح كل البيانات المخزنة"); }
QString LanguageAr::checkForUpdateLabel() const { return QStringLiteral("تحقق من وجود تحديث"); }
QString LanguageAr::noUpdates() const { return QStringLiteral("رائع, لاتوجد تحديثات"); }
// Speaks of all stored data, in the words of clearAllStoredData(), while deleteStorageQuestion()
// goes with deleteStorage(). Title and question should come from the same pair, or the user
// confirms something other than what the title says.
QString LanguageAr::deleteAllDataQuestion() const { return QStringLiteral("هل أنت متاكد من حذف كل البيانات المخزنة ؟"); }
QString LanguageAr::deleteStorage() const { return QStringLiteral("حذف التخزين"); }
QString LanguageAr::deleteStorageQuestion() const { return QStringLiteral("هل أنت متاكد من حذف التخزين بالكامل ؟"); }
QString LanguageAr::languageChanged() const { return QStringLiteral("تم تغير لغة التطبيق بنجاح"); }
QString LanguageAr::searchBookHint() const { return QStringLiteral("البحث عن (اسم الكتاب, المؤلف ,الخ)"); }
QString LanguageAr::quantityAvailable() const { return QStringLiteral("الكمية المتوفرة"); }
QString LanguageAr::eventList() const { return QStringLiteral("قائمة ألاحداث"); }
QString LanguageAr::views() const { return QStringLiteral("المشاهدات"); }
QString LanguageAr::adminApplication() const { return QStringLiteral("مدير التطبيق"); }
QString LanguageAr::fromWebsite() const { return QStringLiteral("من الموقع الرسمي"); }
QString LanguageAr::share() const { return QStringLiteral("مشاركة"); }
QString LanguageAr::latestNews() const { return QStringLiteral("أحدث ألاخبار"); }
QString LanguageAr::latestEvents() const { return QStringLiteral("أحدث الاحداث"); }
QString LanguageAr::ibProgramme() const { return QStringLiteral("برنامج البكالوريا الدولية"); }
// Only the heading, ibProgramme(), is fixed; the paragraph under it comes from the settings, so
// the two are changed in different places.
QString LanguageAr::ibProgrammeText() const { return appSettings().ibProgrammeText.ar; }
// The sign at the end is a mirrored character: in a right-to-left paragraph it is drawn on the
// left and points left, while in a left-to-right paragraph it is drawn on the right and points
// right. Text direction therefore decides where the arrow points.
QString LanguageAr::more() const { return QStringLiteral("المزيد>"); }
QString LanguageAr::latestNotifications() const { return QStringLiteral("أحدث ألأشعارات"); }
QString LanguageAr::schoolSlogan() const { return appSettings().schoolSlogan.ar; }
QString LanguageAr::loginFirst() const { return QStringLiteral("سجل الدخول اولاً !"); }
QString LanguageAr::newsList() const { return QStringLiteral("قائمة الاخبار"); }
QString LanguageAr::noNotifications() const { return QStringLiteral("لا توجد أشعارات"); }
QString LanguageAr::notifications() const { return QStringLiteral("ألاشعارات"); }
QString LanguageAr::topStudents() const { return QStringLiteral("الطلاب المتميزين"); }
QString LanguageAr::topDistinguishedStudents() const { return QStringLiteral("افضل طلاب المتميزين"); }
QString LanguageAr::socialMedia() const { return QStringLiteral("تواصل أجتماعي"); }
QString LanguageAr::home() const { return QStringLiteral("الرئيسية"); }
QString LanguageAr::library() const { return QStringLiteral("المكتبة"); }
QString LanguageAr::activities() const { return QStringLiteral("النشاطات"); }
QString LanguageAr::top() const { return QStringLiteral("المتميزين"); }
// The state "following", as opposed to follow(), which is the noun for the action.
QString LanguageAr::following() const { return QStringLiteral("متابع"); }
QString LanguageAr::follow() const { return QStringLiteral("متابعة"); }
QString LanguageAr::posts() const { return QStringLiteral("منشورات"); }
QString LanguageAr::follower() const { return QStringLiteral("تتابع"); }
QString LanguageAr::download() const { return QStringLiteral("تحميل"); }
QString LanguageAr::downloadCompleted() const { return QStringLiteral("تم التحميل بنجاح"); }
QString LanguageAr::readLess() const { return QStringLiteral("أقرأ أقل"); }
QString LanguageAr::readMore() const { return QStringLiteral("اقرأ أكثر"); }
QString LanguageAr::waitDownloading() const { return QStringLiteral("جاري التحميل..."); }
QString LanguageAr::activityDetails() const { return QStringLiteral("تفاصيل النشاط"); }
QString LanguageAr::pleaseLogin() const { return QStringLiteral("يرجى تسجيل الدخول"); }
QString LanguageAr::noDegreesYet() const { return QStringLiteral("لا توجد درجات حتى الان !"); }
QString LanguageAr::noReportsYet() const { return QStringLiteral("لا توجد تقارير حتى الان !"); }
QString LanguageAr::username() const { return QStringLiteral("أسم المستخدم"); }
QString LanguageAr::password() const { return QStringLiteral("كلمة المرور"); }
QString LanguageAr::authenticationInProgress() const { return QStringLiteral("جارِ المصادقة"); }
QString LanguageAr::smartLogin() const { return QStringLiteral("تسجيل الدخول الذكي"); }
QString LanguageAr::fillInFirst() const { return QStringLiteral("أملى البيانات اولاً"); }
// The space after the colon is part of the text, so a date can be appended directly.
QString LanguageAr::addedDate() const { return QStringLiteral("تاريخ الاضافة : "); }
QString LanguageAr::moreInformation() const { return QStringLiteral("مزيد من التفاصيل"); }
QString LanguageAr::aboutApplication() const { return QStringLiteral("حول التطبيق"); }
// The label's trailing space separates it from the name. With an empty name in the settings the
// label is still returned, ending in its colon and space, so a caller that wants to hide the line
// has to test the setting and not this result.
QString LanguageAr::programmingBy() const { return QStringLiteral("برمجة : ") + appSettings().softwareMakerName.ar; }
QString LanguageAr::managedBy() const { return QStringLiteral("بأدارة : ") + appSettings().appManagerName.ar; }
QString LanguageAr::instagram() const { return QStringLiteral("أنستجرام"); }
QString LanguageAr::phone() const { return QStringLiteral("الهاتف"); }
QString LanguageAr::softwareCompany() const { return appSettings().softwareCompany.ar; }
// The privacy sentences are statements to the user about how the whole application handles data.
// Nothing in this class ties them to that behaviour, so a change in what is collected, stored or
// shared has to be carried over into these texts by hand.
QString LanguageAr::privacyDataOwnership() const { return QStringLiteral("كل البيانات الموجودة في التطبيق هي خاصة بمدرستنا وطلابها وكادرها لا يتم استخدام البيانات التي تم جمعها مطلقاً في اي عملية أخرى او يتم بيعها"); }
QString LanguageAr::privacyPasswordEncrypted() const { return QStringLiteral("يتم تشفير كلمة المرور لحمايتها من الاختراق"); }
QString LanguageAr::privacyNoAds() const { return QStringLiteral("لا نستخدم أعلانات جوجل ولا تسجيل الدخول بأستخدام حساب جوجل ولا غيره"); }
QString LanguageAr::privacyStudentsOnly() const { return QStringLiteral("التطبيق مخصص لاستخدام طلاب المدرسة فقط ولا يقوم بجمع أي بيانات شخصية لمستخدمين غير طلاب المدرسة."); }
QString LanguageAr::privacyDataUse() const { return QStringLiteral("جميع البيانات التي يتم جمعها أو تخزينها في التطبيق تعود فقط لتحسين تجربة المستخدم وتقديم الخدمات التعليمية المطلوبة داخل المدرسة."); }
QString LanguageAr::country() const { return appSettings().country.ar; }
QString LanguageAr::whatsapp() const { return QStringLiteral("واتس اب"); }
QString LanguageAr::homework() const { return QStringLiteral("واجب"); }
QString LanguageAr::videos() const { return QStringLiteral("فيديوات"); }
QString LanguageAr::videosPlayer() const { return QStringLiteral("مشغل الفيديوات"); }
QString LanguageAr::news() const { return QStringLiteral("ألأخبار"); }
QString LanguageAr::events() const { return QStringLiteral("ألاحداث"); }
QString LanguageAr::newsDetails() const { return QStringLiteral("تفاصيل الخبر"); }
QString LanguageAr::cancelProcess() const { return QStringLiteral("الغاء العملية"); }
QString LanguageAr::noMoreData() const { return QStringLiteral("ليس هناك مزيد من البيانات"); }
// all(), classLabel() and student() are words for display. AdsCardList takes the untranslated keys
// "All", "Class" and "Student" as its list type, so these results must not be passed in their
// place; the same holds for homework() and schedule().
QString LanguageAr::all() const { return QStringLiteral("الكل"); }
QString LanguageAr::classLabel() const { return QStringLiteral("الصف"); }
QString LanguageAr::student() const { return QStringLiteral("الطالب"); }
QString LanguageAr::complaints() const { return QStringLiteral("الشكاوي"); }
// Returns the plural, "the units", although the name is singular, so it suits a heading rather
// than a single unit with a number.
QString LanguageAr::unit() const { return QStringLiteral("الوحدات"); }
// flashMessages(), alertClass() and popUpsStudent() are built on this same Arabic word, in the
// plural or with "class" or "student" added. Choosing another term means changing all four so that
// the screens keep agreeing.
QString LanguageAr::announcement() const { return QStringLiteral("تبليغ"); }
QString LanguageAr::report() const { return QStringLiteral("التقرير"); }
QString LanguageAr::exitApp() const { return QStringLiteral("الخروج من التطبيق"); }
QString LanguageAr::exitAppQuestion() const { return QStringLiteral("هل أنت متاكد من الخروج من التطبيق؟"); }
QString LanguageAr::flashMessages() const { return QStringLiteral("التبليغات"); }
QString LanguageAr::alertClass() const { return QStringLiteral("تبليغ صفي"); }
QString LanguageAr::popUpsStudent() const { return QStringLiteral("تبليغ طالب"); }
QString LanguageAr::gallery() const { return QStringLiteral("الوسائط"); }
QString LanguageAr::calendar() const { return QStringLiteral("التقويم"); }
QString LanguageAr::today() const { return QStringLiteral("اليوم"); }
// Mentions no date, so it holds for whichever calendar day is selected and not just for today().
QString LanguageAr::noEventsOnThisDay() const { return QStringLiteral("لا توجد أحداث في هذا اليوم"); }
