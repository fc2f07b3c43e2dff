// The news entry and edit forms: their checks, the entry's URL-encoded form
// with the cover as a light JPEG in standard Base64, the unawaited push with
// the saved texts and its local echo, the status line, the translation
// button's direction and failure, and the answers of both saves.

#include "WebsiteFormsFixture.h"

#include "Admin/Website/News_add.h"
#include "Admin/Website/News_edit.h"
#include "Model/PushRequest.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Data/AppSettings.h"
#include "TestMain.h"
#include "UI/Design/PageFrame.h"
#include "UI/ScreenRegistry.h"

#include <QLabel>

namespace tst_newsforms {

const QString kAddPath = QStringLiteral("API/Admin_kw/News/News_Add");
const QString kEditPath = QStringLiteral("API/Admin_kw/News/News_Edit");
const QString kListPath = QStringLiteral("API/News_show.php");

using webformtest::kNotSaved;
using webformtest::setFault;
using webformtest::shows;

// The answer rows of the plain rule, shared by the entry and the edit.
void plainAnswerRows(const QString& success)
{
    // Both saves share the refusal body and the connection message and differ only in the success
    // text. The call also sets up the data columns: a row added after it must stream fault, body,
    // status and message in that order, as entryAnswers_data does.
    webformtest::answerRows(success, QByteArray(R"({"error":true,"msg":"no"})"),
                            QStringLiteral("تاكد من الاتصال بالانترنيت"));
}

} // namespace tst_newsforms

namespace news_test = tst_newsforms;


// All tests share one fixture member, so nothing may be carried over between them. Qt calls init
// and cleanup around each test function and around each of its data rows, which gives each row a
// newly installed fixture.
class TestNewsForms : public QObject {
    Q_OBJECT

    webformtest::Fixture m_fix;

    // The form is built without a parent and handed to the fixture, which puts it on the page
    // stack. The result can be null, so callers check it before use.
    News_add* openAdd() { return m_fix.open(new News_add); }

    // The id has to be one that the server's data holds: editSendsItsForm looks for row 44 in its
    // news afterwards. The constructor takes id, title, English and Arabic in this order, all
    // strings, so the compiler would not notice a swap.
    News_edit* openEdit(const QString& title = QStringLiteral("تكريم الطلبة المتفوقين (44)"))
    {
        return m_fix.open(new News_edit(QStringLiteral("44"), title,
                                        QStringLiteral("The school honoured the top students of the first term."),
                                        QStringLiteral("كرمت إدارة المدرسة الطلبة المتفوقين للفصل الأول.")));
    }

    // A filled entry with its cover, saved.
    News_add* savedAdd(const QString& title = QStringLiteral("يوم العلوم"))
    {
        News_add* add = openAdd();
        if (!add)
            return nullptr;
        webformtest::Fixture::fill(add, title, QStringLiteral("Science day"), QStringLiteral("يوم العلوم في المدرسة"));
        if (!m_fix.choose(add, m_fix.png) || !webformtest::Fixture::saved(add))
            return nullptr;
        return add;
    }

    // After a request that the test waits for, whether no push was sent.
    bool noPushSent()
    {
        // The result is dropped, as only the wait matters. The save does not wait for its push, so
        // a count taken at once could be zero while a push is still on its way.
        webformtest::firstListed(news_test::kListPath);
        return m_fix.server().requestsTo(webformtest::kPushPath).isEmpty();
    }

private slots:
    void initTestCase()
    {
        // The picture and the file that is no picture are made once for the whole class. If this
        // check fails, Qt runs none of the tests.
        QVERIFY(m_fix.makeFiles());
    }

    void init()
    {
        // A failure here makes Qt skip the test or data row that would have followed, so test
        // bodies can rely on an installed fixture.
        QVERIFY(m_fix.install());
    }

    void cleanup()
    {
        // Qt calls this after a failed test too, so a test that returns early from a QVERIFY needs
        // no tidying of its own.
        m_fix.reset();
    }

    void initialStates()
    {
        News_add* add = openAdd();
        QVERIFY(add);
        QCOMPARE(add->frame()->title(), QStringLiteral("اضافة خبر جديد"));
        BilingualFields* fields = add->fields();
        QVERIFY(fields->title().isEmpty() && fields->english().isEmpty() && fields->arabic().isEmpty());
        // Arabic is the direction before anything is typed. The rows of translationDirection that
        // open an edit form and type nothing rely on the same start value.
        QVERIFY(fields->translateToArabic());
        QVERIFY(!fields->isTranslating());
        // The button holds its place from the start, unusable until a
        // description is written.
        QVERIFY(fields->translateButton()->isVisibleTo(add));
        QVERIFY(!fields->translateButton()->isEnabled());
        QVERIFY(!fields->translatingView()->isVisibleTo(add));
        QVERIFY(!add->pictureChosen());
        QVERIFY(!add->preview()->isVisibleTo(add));
        // "0" is the value for no status to show, and the label is hidden for as long as it
        // stands. pushMessageLine checks the values that replace it.
        QCOMPARE(add->pushMessage(), QStringLiteral("0"));
        QVERIFY(!add->pushLabel()->isVisibleTo(add));
        QVERIFY(add->saveButton()->isVisibleTo(add));
        QCOMPARE(add->saveButton()->text(), QStringLiteral("أضافة ألأن"));
        QCOMPARE(add->findChild<AppButton*>(QStringLiteral("websitePictureButton"))->text(), QStringLiteral("تحميل صورة"));

        // The edit opens through the registry with the list's keys.
        registerWebsiteForms();
        // The screen is looked up by name, so the registration has to come first. The values
        // travel as strings under keys that must match those the registered maker reads; the
        // checks on id and the three texts below would catch a renamed key.
        QWidget* made = screens::make(QStringLiteral("News_edit"),
                                      {{QStringLiteral("id"), QStringLiteral("44")},
                                       {QStringLiteral("title"), QStringLiteral("عنوان")},
                                       {QStringLiteral("descriptionEn"), QStringLiteral("English")},
                                       {QStringLiteral("descriptionAr"), QStringLiteral("عربي")}});
        // The cast gives null both for a missing screen and for a widget of another class, so the
        // one check after it covers both.
        auto* edit = qobject_cast<News_edit*>(made);
        QVERIFY(edit);
        m_fix.open(edit);
        QCOMPARE(edit->frame()->title(), QStringLiteral("تعديل بيانات الخبر"));
        QCOMPARE(edit->id(), QStringLiteral("44"));
        QCOMPARE(edit->fields()->title(), QStringLiteral("عنوان"));
        QCOMPARE(edit->fields()->english(), QStringLiteral("English"));
        QCOMPARE(edit->fields()->arabic(), QStringLiteral("عربي"));
        QCOMPARE(edit->saveButton()->text(), QStringLiteral("تحديث ألأن"));
        QVERIFY(qobject_cast<News_add*>(screens::make(QStringLiteral("News_add"))));
    }

    void entryChecksInOrder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("message");
        const QString fill = QStringLiteral("املئ حقول البيانات اولاً");
        const QString cover = QStringLiteral("اختر صورة الغلاف اولاً");
        // The first two rows lack one text each, with a picture chosen, so the message can come
        // only from the missing text.
        QTest::newRow("no title") << QString() << QStringLiteral("e") << QStringLiteral("ع") << true << fill;
        QTest::newRow("no English") << QStringLiteral("t") << QString() << QStringLiteral("ع") << true << fill;
        // Two things are missing here, which shows the order of the checks: the message asks for
        // the texts, not for the cover. The next row fills the texts and gets the cover message
        // instead.
        QTest::newRow("no Arabic, no picture") << QStringLiteral("t") << QStringLiteral("e") << QString() << false << fill;
        QTest::newRow("no picture") << QStringLiteral("t") << QStringLiteral("e") << QStringLiteral("ع") << false << cover;
        // Three spaces are not an empty title. The entry is saved, and the test then compares the
        // sent title with the same three spaces, so trimming anywhere on the way would fail this
        // row.
        QTest::newRow("blank title is content") << QStringLiteral("   ") << QStringLiteral("e") << QStringLiteral("ع")
                                                << true << QStringLiteral("تم اضافة الخبر بنجاح");
    }

    void entryChecksInOrder()
    {
        QFETCH(QString, title);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        QFETCH(bool, picture);
        QFETCH(QString, message);
        News_add* add = openAdd();
        QVERIFY(add);
        webformtest::Fixture::fill(add, title, english, arabic);
        if (picture)
            QVERIFY(m_fix.choose(add, m_fix.png));
        add->saveButton()->click();
        // Polled, because the row that is accepted shows its message only after the server has
        // answered, while the refused rows send nothing.
        QTRY_COMPARE_WITH_TIMEOUT(admintest::shownMessage(add), message, webformtest::kTimeoutMs);
        QTRY_VERIFY(!add->isSaving());
        const QList<RecordedRequest> adds = m_fix.server().requestsTo(news_test::kAddPath);
        // The expected message also decides the expected count: the success text means exactly one
        // request, any other text means none. For "no title" that gives 0, for "blank title is
        // content" 1. A reworded success text must be changed both here and in the data row.
        const bool sent = message == QStringLiteral("تم اضافة الخبر بنجاح");
        QCOMPARE(adds.size(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(adds.first().formValue(QStringLiteral("title")), title);
    }

    void cancelledPickerDropsThePicture()
    {
        News_add* add = openAdd();
        QVERIFY(add);
        webformtest::Fixture::fill(add, QStringLiteral("t"), QStringLiteral("e"), QStringLiteral("ع"));
        // A picture is chosen first so that the cancelled picker has something to drop; without it
        // the test would only repeat the "no picture" row.
        QVERIFY(m_fix.choose(add, m_fix.png));
        QVERIFY(add->preview()->isVisibleTo(add));
        QVERIFY(!add->preview()->pixmap().isNull());
        QCOMPARE(m_fix.picker->lastFilters, activity_form::imageFilters());
        // An empty optional is the picker's answer when nothing was chosen. It clears the earlier
        // choice instead of keeping it, so the save below is refused for want of a cover.
        QVERIFY(m_fix.choose(add, std::nullopt));
        QVERIFY(!add->preview()->isVisibleTo(add));
        add->saveButton()->click();
        QTRY_COMPARE(admintest::shownMessage(add), QStringLiteral("اختر صورة الغلاف اولاً"));
        QVERIFY(m_fix.server().requestsTo(news_test::kAddPath).isEmpty());
    }

    void fileThatIsNoPictureIsNotSent()
    {
        News_add* add = openAdd();
        QVERIFY(add);
        webformtest::Fixture::fill(add, QStringLiteral("t"), QStringLiteral("e"), QStringLiteral("ع"));
        // The file counts as chosen, so the form does not ask for a cover. The trouble shows on
        // saving, when the file cannot be read as a picture, and the save ends before any request
        // goes out.
        QVERIFY(m_fix.choose(add, m_fix.notAPicture));
        QVERIFY(webformtest::Fixture::saved(add));
        // Why, in the user's words: never the picture reader's English.
        QVERIFY(news_test::shows(add, QStringLiteral("تعذرت قراءة الملف المختار، فلم يُرسل شيء. اختر الملف من جديد.")));
        QVERIFY(!add->isSaving());
        QVERIFY(add->saveButton()->isVisibleTo(add));
        QVERIFY(m_fix.server().requestsTo(news_test::kAddPath).isEmpty());
        // What was typed stays.
        QCOMPARE(add->fields()->title(), QStringLiteral("t"));
    }

    void entrySendsItsFormInOrder()
    {
        News_add* add = openAdd();
        QVERIFY(add);
        // The season code is read from the session, not from the form. It is set before the save
        // because both the entry and its push must carry it.
        session().seasonCode = QStringLiteral("season-7");
        webformtest::Fixture::fill(add, QStringLiteral("يوم العلوم"), QStringLiteral("Science day\nin the yard"),
                      QStringLiteral("يوم العلوم في الساحة"));
        QVERIFY(m_fix.choose(add, m_fix.png));
        // The spy is made before the save because the push may finish before the test gets to wait
        // for it.
        QSignalSpy pushFinished(add, &WebsiteAddForm::pushFinished);
        QVERIFY(webformtest::Fixture::saved(add));
        QTRY_COMPARE(admintest::shownMessage(add), QStringLiteral("تم اضافة الخبر بنجاح"));

        const QList<RecordedRequest> adds = m_fix.server().requestsTo(news_test::kAddPath);
        QCOMPARE(adds.size(), 1);
        const RecordedRequest& request = adds.first();
        // The keys are compared as a list, so their order counts as well as their presence.
        QCOMPARE(hometest::formKeys(request), webformtest::keys({"title", "desc_en", "desc_ar", "image", "code"}));
        QCOMPARE(request.formValue(QStringLiteral("title")), QStringLiteral("يوم العلوم"));
        QCOMPARE(request.formValue(QStringLiteral("desc_en")), QStringLiteral("Science day\nin the yard"));
        QCOMPARE(request.formValue(QStringLiteral("desc_ar")), QStringLiteral("يوم العلوم في الساحة"));
        QCOMPARE(request.formValue(QStringLiteral("code")), QStringLiteral("season-7"));

        // Standard Base64 with "+" and "/", one line, of a JPEG at quality 20
        // that reached the server byte for byte.
        const QString base64 = request.formValue(QStringLiteral("image"));
        // These two characters tell the standard alphabet from the URL-safe one, which has "-" and
        // "_" instead. The plus sign also proves the form's escaping: sent bare in a URL-encoded
        // form, it would be read as a space. The check needs a sample picture whose encoding holds
        // both characters.
        QVERIFY(base64.contains(QLatin1Char('+')));
        QVERIFY(base64.contains(QLatin1Char('/')));
        QVERIFY(!base64.contains(QLatin1Char('\n')));
        const QByteArray bytes = webformtest::strictBase64(base64);
        // A JPEG starts with these two bytes.
        QVERIFY(bytes.startsWith("\xFF\xD8"));
        // Encoding the same file again at the form's own quality must give the same bytes, so any
        // loss or change on the way to the server shows here. The size check after it proves that
        // the quality setting takes effect, by comparing with the same picture at 95.
        QCOMPARE(bytes, *activity_form::encodeCover(m_fix.png, website_form::kPictureQuality));
        QVERIFY(bytes.size() < activity_form::encodeCover(m_fix.png, 95)->size());
        QImage decoded;
        QVERIFY(decoded.loadFromData(bytes, "JPEG"));
        // The dimensions are unchanged: the picture is made light by compression, not by scaling.
        QCOMPARE(decoded.size(), webformtest::samplePicture().size());

        // The public list shows the new item first, its picture as stored.
        const std::optional<Json> first = webformtest::firstListed(news_test::kListPath);
        QVERIFY(first);
        QCOMPARE(webformtest::text(*first, "title"), QStringLiteral("يوم العلوم"));
        QCOMPARE(webformtest::text(*first, "description_en"), QStringLiteral("Science day\nin the yard"));
        QCOMPARE(webformtest::text(*first, "description_ar"), QStringLiteral("يوم العلوم في الساحة"));
        // The server picks the stored name, so the test reads it back from the list and builds the
        // expected file path and push address from it.
        const QString stored = webformtest::text(*first, "image1");
        QVERIFY(!stored.isEmpty());
        // A missing file becomes an empty array, which cannot equal the bytes checked above, so
        // the comparison fails cleanly instead of reading an empty optional.
        QCOMPARE(m_fix.server().data().file(QStringLiteral("uploads/News/") + stored).value_or(QByteArray()), bytes);

        // The push and its echo here.
        QVERIFY(pushFinished.count() > 0 || pushFinished.wait(webformtest::kTimeoutMs));
        const QList<RecordedRequest> pushes = m_fix.server().requestsTo(webformtest::kPushPath);
        QCOMPARE(pushes.size(), 1);
        // The parts are joined with nothing between them, so the base address has to end in a
        // slash.
        const QString url = appSettings().apiBaseUrl + QStringLiteral("uploads/News/") + stored;
        // The body is the English text, then a space, a line break and a space, then the Arabic
        // text. Line breaks inside a description are kept: the one after "day" is part of the
        // English text.
        const QString body = QStringLiteral("Science day\nin the yard \n يوم العلوم في الساحة");
        QCOMPARE(pushes.first().form(), webformtest::pairs({{"data", url},
                                                            {"type", QStringLiteral("all")},
                                                            {"body", body},
                                                            {"user", QStringLiteral("0")},
                                                            {"title", QStringLiteral("يوم العلوم")},
                                                            {"with_img", QStringLiteral("true")},
                                                            {"fromUser", session().userLoginId},
                                                            {"payload", QStringLiteral("news")},
                                                            {"code", QStringLiteral("season-7")}}));
        // The local echo may come later than the server's record of the push, so it is polled for.
        // The size must be exactly 1 before the first entry is read.
        QTRY_COMPARE_WITH_TIMEOUT(m_fix.notifications->shown.size(), 1, webformtest::kTimeoutMs);
        const NotificationContent& shown = m_fix.notifications->shown.first();
        QCOMPARE(shown.id, 999);
        QCOMPARE(shown.title, QStringLiteral("يوم العلوم"));
        QCOMPARE(shown.body, body);
        QCOMPARE(shown.bigPicture, url);
        QCOMPARE(shown.groupKey, QStringLiteral("social"));
        QCOMPARE(shown.channelKey, QStringLiteral("social"));
        // The parentheses around the payload are needed: without them the preprocessor would split
        // the braced list at its commas and hand QCOMPARE too many arguments.
        QCOMPARE(shown.payload, (NotificationPayload{{QStringLiteral("screen"), QStringLiteral("news")},
                                                     {QStringLiteral("type"), QStringLiteral("all")},
                                                     {QStringLiteral("data"), url},
                                                     {QStringLiteral("userId"), QStringLiteral("0")}}));
        // The form keeps its values and stays.
        QCOMPARE(add->fields()->title(), QStringLiteral("يوم العلوم"));
        QVERIFY(add->pictureChosen());
        QCOMPARE(m_fix.topPage(), add);
    }

    void pushCarriesTheSavedTexts()
    {
        News_add* add = openAdd();
        QVERIFY(add);
        webformtest::Fixture::fill(add, QStringLiteral("saved title"), QStringLiteral("saved en"), QStringLiteral("محفوظ"));
        QVERIFY(m_fix.choose(add, m_fix.png));
        // The delayed answer keeps the form in its saving state long enough to check it and to
        // type over the fields. It has to be set before the click.
        m_fix.server().setFault(news_test::kAddPath, admintest::slow(300));
        QSignalSpy finished(add, &WebsiteForm::saveFinished);
        add->saveButton()->click();
        // Checked right after the click, with no wait: the form enters its saving state within the
        // click itself, which also takes the button away before it can be pressed twice.
        QVERIFY(add->isSaving());
        QVERIFY(add->savingView()->isVisibleTo(add));
        QVERIFY(!add->saveButton()->isVisibleTo(add));
        // Typed while the save runs.
        webformtest::Fixture::fill(add, QStringLiteral("typed later"), QStringLiteral("later"), QStringLiteral("لاحقا"));
        QVERIFY(finished.wait(webformtest::kTimeoutMs));
        QTRY_COMPARE_WITH_TIMEOUT(m_fix.server().requestsTo(webformtest::kPushPath).size(), 1, webformtest::kTimeoutMs);
        const RecordedRequest push = m_fix.server().requestsTo(webformtest::kPushPath).first();
        // The texts are taken when the save starts. Had the push read the fields after the answer,
        // its title here would be "typed later" instead of "saved title".
        QCOMPARE(push.formValue(QStringLiteral("title")), QStringLiteral("saved title"));
        QCOMPARE(push.formValue(QStringLiteral("body")), QStringLiteral("saved en \n محفوظ"));
        QTRY_COMPARE_WITH_TIMEOUT(m_fix.notifications->shown.size(), 1, webformtest::kTimeoutMs);
        QCOMPARE(m_fix.notifications->shown.first().title, QStringLiteral("saved title"));
        QCOMPARE(m_fix.notifications->shown.first().body, QStringLiteral("saved en \n محفوظ"));
    }

    void pushOutlivesTheForm()
    {
        News_add* add = openAdd();
        QVERIFY(add);
        webformtest::Fixture::fill(add, QStringLiteral("closing"), QStringLiteral("en"), QStringLiteral("ع"));
        QVERIFY(m_fix.choose(add, m_fix.png));
        // The answer is held back so that the form is closed while its save is still under way.
        m_fix.server().setFault(news_test::kAddPath, admintest::slow(300));
        add->saveButton()->click();
        // The guarded pointer turns null when the form is destroyed. The plain pointer must not be
        // used after the pop, so from here on the test looks only at the server and the
        // notifications.
        QPointer<News_add> gone(add);
        m_fix.world->navigator->pop();
        // Ending the page transition at once lets the popped form go; its deletion is then polled
        // for, as it need not happen within this call.
        m_fix.world->navigator->finishTransition();
        QTRY_VERIFY(!gone);
        // The save still ends, and its push is sent and shown here.
        QTRY_COMPARE_WITH_TIMEOUT(m_fix.server().requestsTo(webformtest::kPushPath).size(), 1, webformtest::kTimeoutMs);
        QCOMPARE(m_fix.server().requestsTo(webformtest::kPushPath).first().formValue(QStringLiteral("title")),
                 QStringLiteral("closing"));
        QTRY_COMPARE_WITH_TIMEOUT(m_fix.notifications->shown.size(), 1, webformtest::kTimeoutMs);
    }

    void entryAnswers_data()
    {
        // This call comes first because it also declares the columns that the extra row below
        // fills.
        news_test::plainAnswerRows(QStringLiteral("تم اضافة الخبر بنجاح"));
        // Stored, though the answer names no picture: no push to point at it.
        QTest::newRow("200 false without img") << 0 << QByteArray(R"({"error":false})") << 200
                                               << QStringLiteral("تم اضافة الخبر بنجاح");
    }

    void entryAnswers()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        News_add* add = openAdd();
        QVERIFY(add);
        news_test::setFault(m_fix.server(), news_test::kAddPath, fault, body, status);
        webformtest::Fixture::fill(add, QStringLiteral("t"), QStringLiteral("e"), QStringLiteral("ع"));
        QVERIFY(m_fix.choose(add, m_fix.png));
        QVERIFY(webformtest::Fixture::saved(add));
        QVERIFY(!add->isSaving());
        QVERIFY(add->saveButton()->isVisibleTo(add));
        // An empty expected message means that the form must stay silent. By now the save has
        // ended, so the check is made once and not polled.
        if (message.isEmpty())
            QVERIFY(admintest::shownMessage(add).isEmpty());
        else
            QTRY_VERIFY2(news_test::shows(add, message), qPrintable(admintest::shownMessage(add)));
        // Any 2xx that names the picture stores the news and sends its push.
        const QByteArray tag = QTest::currentDataTag();
        // The two tags are names of rows made by the shared helper, so renaming a row there
        // changes what is expected here. "200 false without img" is a different tag and falls to
        // the branch without a push, although its save succeeds.
        const bool pushes = tag == "200 false" || tag == "201";
        if (pushes) {
            QTRY_COMPARE_WITH_TIMEOUT(m_fix.server().requestsTo(webformtest::kPushPath).size(), 1,
                                      webformtest::kTimeoutMs);
            // The push takes its picture from the file name in the server's answer: given.jpg
            // becomes the base address followed by uploads/News/given.jpg.
            QCOMPARE(m_fix.server().requestsTo(webformtest::kPushPath).first().formValue(QStringLiteral("data")),
                     appSettings().apiBaseUrl + QStringLiteral("uploads/News/given.jpg"));
        } else {
            QVERIFY(noPushSent());
        }
        QCOMPARE(add->fields()->title(), QStringLiteral("t"));
    }

    void pushMessageLine_data()
    {
        QTest::addColumn<QByteArray>("pushAnswer");  // the server's "push_answer" setting
        QTest::addColumn<QString>("line");           // "0": hidden
        QTest::addColumn<bool>("shownHere");
        // With both values present the message wins, so the line is "m" and not "ok". The next row
        // has no message and falls back to the status.
        QTest::newRow("status and message") << QByteArray(R"({"body":{"status":"ok","message":"m"}})")
                                            << QStringLiteral("m") << true;
        QTest::newRow("status only") << QByteArray(R"({"body":{"status":"ok"}})") << QStringLiteral("ok") << true;
        // The line and the local echo are separate: an answer with neither value leaves the line
        // hidden, yet the push succeeded and is still shown here.
        QTest::newRow("empty object") << QByteArray(R"({"body":{}})") << QStringLiteral("0") << true;
        QTest::newRow("a JSON text") << QByteArray(R"({"body":"done"})") << QStringLiteral("done") << true;
        // The body is the same as in the first row, but the error status makes the push a failure:
        // its message is not shown and there is no echo.
        QTest::newRow("status 500") << QByteArray(R"({"status":500,"body":{"status":"ok","message":"m"}})")
                                    << QStringLiteral("0") << false;
        QTest::newRow("not JSON") << QByteArray(R"({"text":"<html>"})") << QStringLiteral("0") << false;
    }

    void pushMessageLine()
    {
        QFETCH(QByteArray, pushAnswer);
        QFETCH(QString, line);
        QFETCH(bool, shownHere);
        News_add* add = openAdd();
        QVERIFY(add);
        // The setting goes into the server's data before the save, because the push follows the
        // save's answer without any further step by the test.
        m_fix.server().data().value("push_answer") = Json::parse(pushAnswer.toStdString());
        webformtest::Fixture::fill(add, QStringLiteral("t"), QStringLiteral("e"), QStringLiteral("ع"));
        QVERIFY(m_fix.choose(add, m_fix.png));
        QSignalSpy pushFinished(add, &WebsiteAddForm::pushFinished);
        QVERIFY(webformtest::Fixture::saved(add));
        QTRY_COMPARE(admintest::shownMessage(add), QStringLiteral("تم اضافة الخبر بنجاح"));
        QVERIFY(pushFinished.count() > 0 || pushFinished.wait(webformtest::kTimeoutMs));
        QCOMPARE(add->pushMessage(), line);
        const bool visible = line != QStringLiteral("0");
        QCOMPARE(add->pushLabel()->isVisibleTo(add), visible);
        if (visible)
            QCOMPARE(add->pushLabel()->text(), line);
        if (shownHere) {
            QTRY_COMPARE_WITH_TIMEOUT(m_fix.notifications->shown.size(), 1, webformtest::kTimeoutMs);
            QCOMPARE(m_fix.notifications->shown.first().title, QStringLiteral("t"));
        } else {
            // The missing echo cannot be waited for directly. The failing answer is taken away
            // first so that it does not also govern what is sent during the check that follows.
            m_fix.server().data().value("push_answer") = Json();
            QVERIFY(m_fix.onlyTheNextIsShown(this));
        }
    }

    void translationDirection_data()
    {
        QTest::addColumn<QStringList>("start");   // the edit form's texts; none: the entry form
        QTest::addColumn<QStringList>("typing");  // "field:text", in order
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("source");
        // An empty list stands for the entry form; the test opens the edit form only when there
        // are start texts, and then reads exactly three: title, English and Arabic.
        const QStringList entry;
        QTest::newRow("only Arabic") << entry << QStringList{QStringLiteral("ar:مرحبا")} << true << QStringLiteral("en")
                                     << QStringLiteral("مرحبا");
        QTest::newRow("only English") << entry << QStringList{QStringLiteral("en:Hello")} << true << QStringLiteral("ar")
                                      << QStringLiteral("Hello");
        // Typing Arabic turns the direction to English, as the first row shows. Typing the title
        // afterwards turns it back to Arabic, so the source is "Hello" and not the Arabic text.
        QTest::newRow("title typed after Arabic")
            << entry << QStringList{QStringLiteral("en:Hello"), QStringLiteral("ar:مرحبا"), QStringLiteral("title:T")}
            << true << QStringLiteral("ar") << QStringLiteral("Hello");
        // Of the two descriptions, the one typed last is the source: English comes second here, so
        // "Hi" is translated to Arabic.
        QTest::newRow("English typed after Arabic")
            << entry << QStringList{QStringLiteral("ar:مرحبا"), QStringLiteral("en:Hi")} << true << QStringLiteral("ar")
            << QStringLiteral("Hi");
        QTest::newRow("both empty") << entry << QStringList{QStringLiteral("title:T")} << false << QString() << QString();
        QTest::newRow("edit opening with descriptions")
            << QStringList{QStringLiteral("T"), QStringLiteral("Hello"), QStringLiteral("مرحبا")} << QStringList{}
            << true << QStringLiteral("ar") << QStringLiteral("Hello");
        // Opening with texts is not typing, so the direction keeps its start value even with an
        // empty English field. One written description is enough to enable the button.
        QTest::newRow("edit opening with Arabic only")
            << QStringList{QStringLiteral("T"), QString(), QStringLiteral("مرحبا")} << QStringList{} << true
            << QStringLiteral("ar") << QString();
        // The text is typed at the end of what is there: "مرحبا" followed by " جدا" gives the
        // source "مرحبا جدا", and typing it turns the direction to English.
        QTest::newRow("edit, Arabic typed") << QStringList{QStringLiteral("T"), QStringLiteral("Hello"), QStringLiteral("مرحبا")}
                                            << QStringList{QStringLiteral("ar: جدا")} << true << QStringLiteral("en")
                                            << QStringLiteral("مرحبا جدا");
    }

    void translationDirection()
    {
        QFETCH(QStringList, start);
        QFETCH(QStringList, typing);
        QFETCH(bool, shown);
        QFETCH(QString, target);
        QFETCH(QString, source);
        // The cast gives both branches a common type: the two form classes are unrelated pointers
        // to the compiler, and the second converts once the first is a WebsiteForm.
        WebsiteForm* form = start.isEmpty()
            ? static_cast<WebsiteForm*>(openAdd())
            : m_fix.open(new News_edit(QStringLiteral("44"), start.at(0), start.at(1), start.at(2)));
        QVERIFY(form);
        BilingualFields* fields = form->fields();
        for (const QString& step : typing) {
            // Split at the first colon only, and the rest is taken as it is: "ar: جدا" gives the
            // name "ar" and a text that keeps its leading space.
            const qsizetype colon = step.indexOf(QLatin1Char(':'));
            const QString name = step.left(colon);
            // Any name other than "title" and "en" ends up in the Arabic field, so a misspelt name
            // in a row would not be reported.
            QPlainTextEdit* edit = name == QStringLiteral("title") ? fields->titleEdit()
                : name == QStringLiteral("en")                     ? fields->englishEdit()
                                                                   : fields->arabicEdit();
            webformtest::typeInto(edit, step.mid(colon + 1));
        }
        QCOMPARE(fields->translateButton()->isEnabled(), shown);
        // The button is disabled in such a row, so there is nothing to click, and its empty target
        // and source are not compared.
        if (!shown)
            return;
        QCOMPARE(fields->translateToArabic(), target == QStringLiteral("ar"));
        QCOMPARE(fields->translateButton()->text(), target == QStringLiteral("ar") ? QStringLiteral("توليد ترجمة عربية")
                                                                                  : QStringLiteral("توليد ترجمة أنكليزية"));
        // Both texts are kept from before the click, so that afterwards the source can be shown
        // unchanged and only the target replaced.
        const QString english = fields->english();
        const QString arabic = fields->arabic();
        fields->translateButton()->click();
        // Text already in the field the translation goes to is replaced
        // only when the user says so.
        const bool written = !(target == QStringLiteral("ar") ? arabic : english).isEmpty();
        if (written) {
            QVERIFY(m_fix.translator->requests.isEmpty());
            QVERIFY(webformtest::answerReplace(form, true));
        }
        QCOMPARE(m_fix.translator->requests.size(), 1);
        QCOMPARE(m_fix.translator->requests.first().target, target);
        QCOMPARE(m_fix.translator->requests.first().text, source);
        QVERIFY(fields->isTranslating());
        QVERIFY(fields->translatingView()->isVisibleTo(form));
        QVERIFY(!fields->translateButton()->isVisibleTo(form));

        QSignalSpy finished(fields, &BilingualFields::translationFinished);
        m_fix.translator->answer(QStringLiteral("ترجمة ✓"));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(fields->english(), target == QStringLiteral("en") ? QStringLiteral("ترجمة ✓") : english);
        QCOMPARE(fields->arabic(), target == QStringLiteral("ar") ? QStringLiteral("ترجمة ✓") : arabic);
        // The translated text is no edit: the direction stays.
        QCOMPARE(fields->translateToArabic(), target == QStringLiteral("ar"));
        QVERIFY(!fields->isTranslating());
        QVERIFY(!fields->translatingView()->isVisibleTo(form));
        QVERIFY(fields->translateButton()->isVisibleTo(form));
    }

    // Before: the button appeared between the descriptions with the first
    // letter typed, moving the Arabic field under the pointer, and a click
    // replaced typed Arabic with the machine's text unasked.
    void translationKeepsTheFieldsAndTheTypedText()
    {
        News_add* add = openAdd();
        QVERIFY(add);
        BilingualFields* fields = add->fields();
        // The box around the editor is measured, in the form's coordinates, as that is what a
        // shift in the layout would move. Each measurement follows a short wait that lets the
        // layout settle.
        QWidget* arabicBox = fields->arabicEdit()->parentWidget();
        QTest::qWait(50);
        const int top = arabicBox->mapTo(add, QPoint(0, 0)).y();
        webformtest::typeInto(fields->englishEdit(), QStringLiteral("H"));
        QTest::qWait(50);
        QCOMPARE(arabicBox->mapTo(add, QPoint(0, 0)).y(), top);
        QVERIFY(fields->translateButton()->isEnabled());
        webformtest::typeInto(fields->arabicEdit(), QStringLiteral("نص كتبته"));
        // English is typed last on purpose. After the Arabic text the direction would be English,
        // and the click would ask about replacing the English field instead.
        webformtest::typeInto(fields->englishEdit(), QStringLiteral("ello"));

        // Kept: nothing sent, the typed text stays.
        fields->translateButton()->click();
        QVERIFY(webformtest::answerReplace(add, false));
        QVERIFY(m_fix.translator->requests.isEmpty());
        QCOMPARE(fields->arabic(), QStringLiteral("نص كتبته"));
        QVERIFY(!fields->isTranslating());

        // Replaced when asked for; the field does not move while it runs.
        fields->translateButton()->click();
        QVERIFY(webformtest::answerReplace(add, true));
        QCOMPARE(m_fix.translator->requests.size(), 1);
        QVERIFY(fields->translatingView()->isVisibleTo(add));
        QTest::qWait(50);
        // Measured while the busy view stands in the button's place and compared after the answer
        // has brought the button back, so a difference in height between the two would show.
        const int shownTop = arabicBox->mapTo(add, QPoint(0, 0)).y();
        m_fix.translator->answer(QStringLiteral("مرحبا"));
        QCOMPARE(fields->arabic(), QStringLiteral("مرحبا"));
        QTest::qWait(50);
        QCOMPARE(arabicBox->mapTo(add, QPoint(0, 0)).y(), shownTop);

        // Typed into while the translation ran: what was typed stays.
        webformtest::typeInto(fields->englishEdit(), QStringLiteral("!"));
        fields->translateButton()->click();
        QVERIFY(webformtest::answerReplace(add, true));
        // Typed after the user agreed to the replacement but before the answer came. The late
        // answer must give way, leaving "مرحبا" with the typed " جدا" after it.
        webformtest::typeInto(fields->arabicEdit(), QStringLiteral(" جدا"));
        m_fix.translator->answer(QStringLiteral("ترجمة آلية"));
        QCOMPARE(fields->arabic(), QStringLiteral("مرحبا جدا"));
    }

    void translationFailure_data()
    {
        QTest::addColumn<bool>("configured");
        // The two rows fail in different ways: a translator that is there but answers with
        // nothing, and no translator at all.
        QTest::newRow("refused") << true;
        QTest::newRow("no service") << false;
    }

    void translationFailure()
    {
        QFETCH(bool, configured);
        News_edit* edit = openEdit();
        QVERIFY(edit);
        if (!configured)
            translation::install(std::make_shared<translation::Unavailable>(QStringLiteral("not configured")));
        BilingualFields* fields = edit->fields();
        const QString english = fields->english();
        const QString arabic = fields->arabic();
        QSignalSpy finished(fields, &BilingualFields::translationFinished);
        fields->translate();
        // The edit form opens with Arabic text, so the question about replacing it comes before
        // the failure can be reached, even with no service.
        QVERIFY(webformtest::answerReplace(edit, true));
        // This holds in both rows, so a missing service must not report its failure within the
        // call; it has to arrive later through the event loop.
        QVERIFY(fields->isTranslating());
        if (configured)
            m_fix.translator->answer(std::nullopt);
        // The refused answer has already raised the signal by now, while the missing service may
        // raise it later; looking at the count before waiting covers both.
        QVERIFY(finished.count() > 0 || finished.wait(webformtest::kTimeoutMs));
        QCOMPARE(finished.first().first().toBool(), false);
        QTRY_COMPARE(admintest::shownMessage(edit), QStringLiteral("تعذرت الترجمة"));
        QVERIFY(!fields->isTranslating());
        QVERIFY(fields->translateButton()->isVisibleTo(edit));
        QCOMPARE(fields->english(), english);
        QCOMPARE(fields->arabic(), arabic);
        QVERIFY(fields->translateToArabic());
    }

    void editSendsItsForm()
    {
        News_edit* edit = openEdit();
        QVERIFY(edit);
        edit->fields()->titleEdit()->setPlainText(QStringLiteral("  "));
        edit->fields()->englishEdit()->setPlainText(QStringLiteral("New English"));
        QVERIFY(webformtest::Fixture::saved(edit));
        QTRY_COMPARE(admintest::shownMessage(edit), QStringLiteral("تم تعديل الخبر بنجاح"));
        const QList<RecordedRequest> edits = m_fix.server().requestsTo(news_test::kEditPath);
        QCOMPARE(edits.size(), 1);
        // A title of blanks is content, sent as it is.
        QCOMPARE(edits.first().form(),
                 webformtest::pairs({{"id", QStringLiteral("44")},
                                     {"title", QStringLiteral("  ")},
                                     {"desc_en", QStringLiteral("New English")},
                                     {"desc_ar", QStringLiteral("كرمت إدارة المدرسة الطلبة المتفوقين للفصل الأول.")}}));
        // The form stays with its values; no push.
        QCOMPARE(m_fix.topPage(), edit);
        QCOMPARE(edit->fields()->english(), QStringLiteral("New English"));
        QVERIFY(noPushSent());
        // The public list shows the change.
        bool found = false;
        for (const Json& row : m_fix.server().data().value("news")) {
            if (webformtest::text(row, "id") == QStringLiteral("44")) {
                found = true;
                QCOMPARE(webformtest::text(row, "description_en"), QStringLiteral("New English"));
                // The stored picture name stays as it was, because the edit sends no image.
                QCOMPARE(webformtest::text(row, "image1"), QStringLiteral("news-1.jpg"));
            }
        }
        QVERIFY(found);
    }

    void editNeedsEveryText()
    {
        News_edit* edit = openEdit();
        QVERIFY(edit);
        edit->fields()->titleEdit()->clear();
        edit->saveButton()->click();
        // Checked straight after the click: the refusal happens within it and no save begins.
        QVERIFY(!edit->isSaving());
        QTRY_COMPARE(admintest::shownMessage(edit), QStringLiteral("املئ حقول البيانات اولاً"));
        // The round trip to the server gives a wrongly sent edit time to be recorded before the
        // next line looks for it, and shows that the server was answering.
        QCOMPARE(webformtest::firstListed(news_test::kListPath).has_value(), true);
        QVERIFY(m_fix.server().requestsTo(news_test::kEditPath).isEmpty());
    }

    void editAnswers_data()
    {
        // Only the shared rows apply. The entry's extra row concerns the picture name in the
        // answer, which matters for a push, and the edit sends none.
        news_test::plainAnswerRows(QStringLiteral("تم تعديل الخبر بنجاح"));
    }

    void editAnswers()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        // The title differs from the helper's default, so the last check proves that the form kept
        // the value it was opened with for this test.
        News_edit* edit = openEdit(QStringLiteral("عنوان معدل"));
        QVERIFY(edit);
        // The fault is tied to the edit's path and must be set before the save, which would
        // otherwise get the server's ordinary answer.
        news_test::setFault(m_fix.server(), news_test::kEditPath, fault, body, status);
        QVERIFY(webformtest::Fixture::saved(edit));
        QVERIFY(!edit->isSaving());
        QVERIFY(edit->saveButton()->isVisibleTo(edit));
        if (message.isEmpty())
            QVERIFY(admintest::shownMessage(edit).isEmpty());
        else
            QTRY_VERIFY2(news_test::shows(edit, message), qPrintable(admintest::shownMessage(edit)));
        // Every outcome leaves the form open with its values.
        QCOMPARE(m_fix.topPage(), edit);
        QCOMPARE(edit->fields()->title(), QStringLiteral("عنوان معدل"));
    }
};

VELMORA_TEST_MAIN(TestNewsForms)
#include "tst_newsforms.moc"
