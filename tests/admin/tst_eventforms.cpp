// The event entry and edit forms: the entry's form with the poster in
// standard Base64 and its push with the payload "event", the edit's four
// fields or six with a new poster, the body-first reading of both answers,
// the edit closing after a stored change, and the photo upload it opens.

#include "WebsiteFormsFixture.h"

#include "Admin/Website/Event_Add.h"
#include "Admin/Website/Event_Edit.h"
#include "Model/PushRequest.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Data/AppSettings.h"
#include "TestMain.h"
#include "UI/Design/PageFrame.h"
#include "UI/ScreenRegistry.h"
#include "Widget/CachedNetworkImage.h"

#include <QLabel>

namespace tst_eventforms {

// The server records requests by path, so the tests use these strings both to count what a form
// sent and to replace the answer it gets. They have to match the paths the forms post to, because
// a count of zero on a mistyped path would pass unnoticed.
const QString kAddPath = QStringLiteral("API/Admin_kw/Event/Event_Add");
const QString kEditPath = QStringLiteral("API/Admin_kw/Event/Event_Edit");
const QString kListPath = QStringLiteral("API/Events_show.php");

using webformtest::kNotSaved;
using webformtest::setFault;
using webformtest::shows;

// The answer rows of the body-first rule, shared by the entry and the edit.
void bodyFirstRows(const QString& success)
{
    // The body is decoded first: one that is not JSON fails whatever the status.
    webformtest::answerRows(success, QByteArray(R"({"error":true})"), kNotSaved);
}

// Reads the event from the server's own data, so a test sees what was stored and not what an
// answer claimed. The result is null when no row has the id. The tests look the row up after the
// save has ended.
const Json* eventRow(SchoolServer& server, const QString& id)
{
    for (const Json& row : server.data().value("events")) {
        if (webformtest::text(row, "id") == id)
            return &row;
    }
    return nullptr;
}

} // namespace tst_eventforms

namespace event_test = tst_eventforms;

// Each test slot runs between init() and cleanup(), on a newly installed fixture with its own
// server, pages and recorded requests. A slot named with _data fills the table for the slot of the
// same name, which then runs once per row. The tests drive the real forms and judge them by three
// things: the requests recorded, the server's data and the page on top.
class TestEventForms : public QObject {
    Q_OBJECT

    webformtest::Fixture m_fix;
    std::optional<QVariantMap> m_imagesArguments;

    // The page goes to the fixture and the tests do not delete it. They check the returned pointer
    // before using it.
    Event_Add* openAdd() { return m_fix.open(new Event_Add); }

    // Event 31 of the sample, over a first page it returns to.
    Event_Edit* openEdit()
    {
        // The tests compare against these exact texts later: a title typed into is expected as
        // this title plus the addition, and poster-1.jpg is the name the server's row for event 31
        // holds before an edit.
        return m_fix.open(new Event_Edit(QStringLiteral("31"), QStringLiteral("يوم الأبواب المفتوحة (31)"),
                                         QStringLiteral("The school welcomes parents and visitors on its open day."),
                                         QStringLiteral("تستقبل المدرسة أولياء الأمور والزوار في يوم الأبواب المفتوحة."),
                                         QStringLiteral("poster-1.jpg")));
    }

    // Reading the list first gives a push already on its way time to reach the server. Without
    // that round trip the check could pass merely because the push had not arrived yet. The list
    // itself is not looked at.
    bool noPushSent()
    {
        webformtest::firstListed(event_test::kListPath);
        return m_fix.server().requestsTo(webformtest::kPushPath).isEmpty();
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first test, because the picture files are only read afterwards and
        // can be shared. If it fails, Qt Test runs none of the tests.
        QVERIFY(m_fix.makeFiles());
    }

    // A failure here skips the test that would follow, so no test runs on a half-installed
    // fixture.
    void init()
    {
        QVERIFY(m_fix.install());
        // One object of this class serves all the tests, so a value left by an earlier one would
        // otherwise still be set.
        m_imagesArguments.reset();
    }

    void cleanup()
    {
        screens::unregisterScreen(QStringLiteral("Event_Images"));
        m_fix.reset();
    }

    // Covers three openings: an empty entry form, an edit built by the registry from named
    // arguments, and an edit built directly for an event that has no poster.
    void initialStates()
    {
        Event_Add* add = openAdd();
        QVERIFY(add);
        QCOMPARE(add->frame()->title(), QStringLiteral("أضافة حدث جديد"));
        QVERIFY(add->fields()->title().isEmpty());
        QVERIFY(!add->fields()->translateButton()->isEnabled());
        QVERIFY(!add->pictureChosen());
        // "0" is the value before any push. Once a push has gone through, the message changes and
        // the label appears, as entrySendsItsFormAndPushes() checks.
        QCOMPARE(add->pushMessage(), QStringLiteral("0"));
        // isVisibleTo() asks whether the label would show if the form did. isVisible() would also
        // be false for a label that is merely in a window not on screen, and so would prove
        // nothing.
        QVERIFY(!add->pushLabel()->isVisibleTo(add));
        QCOMPARE(add->findChild<AppButton*>(QStringLiteral("websitePictureButton"))->text(),
                 QStringLiteral("تحميل صورة الغلاف"));

        // Has to come before make(), which can only build screens that are registered by name.
        registerWebsiteForms();
        QVERIFY(qobject_cast<Event_Add*>(screens::make(QStringLiteral("Event_Add"))));
        // The registry passes arguments by key, so the checks below compare each of the five
        // values: a key the form reads under another name would show up as a wrong or empty field.
        auto* edit = qobject_cast<Event_Edit*>(screens::make(
            QStringLiteral("Event_Edit"), {{QStringLiteral("id"), QStringLiteral("31")},
                                           {QStringLiteral("title"), QStringLiteral("عنوان")},
                                           {QStringLiteral("descriptionEn"), QStringLiteral("English")},
                                           {QStringLiteral("descriptionAr"), QStringLiteral("عربي")},
                                           {QStringLiteral("poster"), QStringLiteral("poster-1.jpg")}}));
        QVERIFY(edit);
        m_fix.open(edit);
        QCOMPARE(edit->frame()->title(), QStringLiteral("تعديل بيانات الحدث"));
        QCOMPARE(edit->id(), QStringLiteral("31"));
        QCOMPARE(edit->poster(), QStringLiteral("poster-1.jpg"));
        QCOMPARE(edit->fields()->title(), QStringLiteral("عنوان"));
        QCOMPARE(edit->fields()->english(), QStringLiteral("English"));
        QCOMPARE(edit->fields()->arabic(), QStringLiteral("عربي"));
        // Opening with descriptions shows the button, towards Arabic.
        QVERIFY(edit->fields()->translateButton()->isVisibleTo(edit));
        QCOMPARE(edit->fields()->translateButton()->text(), QStringLiteral("توليد ترجمة عربية"));
        QVERIFY(!edit->pictureChosen());
        // The form holds the bare file name and puts the poster folder in front of it:
        // poster-1.jpg is loaded from uploads/Events/Posters/poster-1.jpg under the API address.
        QCOMPARE(edit->currentPoster()->url(), net::apiAddress(QStringLiteral("uploads/Events/Posters/poster-1.jpg")));
        QCOMPARE(edit->currentPoster()->size(), QSize(100, 150));
        QCOMPARE(edit->findChild<QLabel*>(QStringLiteral("eventPosterText"))->text(), QStringLiteral("تحميل صورة الغلاف"));
        QCOMPARE(edit->imagesButton()->text(), QStringLiteral("اضافة صور الحدث"));
        QCOMPARE(edit->saveButton()->text(), QStringLiteral("تحديث ألأن"));

        // An event without a poster asks for none.
        auto* bare = m_fix.open(new Event_Edit(QStringLiteral("33"), QStringLiteral("t"), QStringLiteral("e"),
                                               QStringLiteral("ع"), QStringLiteral("null")));
        // The poster passed in is the four-letter text "null", not an empty string. The form has
        // to treat it as no poster, or it would request a picture of that name.
        QVERIFY(bare->currentPoster()->url().isEmpty());
    }

    // Follows one entry from the refused first click to the notification. The later steps depend
    // on the poster name the server chose, so the list is read before the push is checked.
    void entrySendsItsFormAndPushes()
    {
        Event_Add* add = openAdd();
        QVERIFY(add);
        // Set before saving because the season travels with the push: "season-9" is expected again
        // as its "code".
        session().seasonCode = QStringLiteral("season-9");
        webformtest::Fixture::fill(add, QStringLiteral("Open day"), QStringLiteral("Parents are welcome"),
                                   QStringLiteral("أهلا بأولياء الأمور"));
        // All the texts are filled but no picture is chosen, so this click must only ask for one.
        // The single request counted below shows that it sent nothing.
        add->saveButton()->click();
        QTRY_COMPARE(admintest::shownMessage(add), QStringLiteral("اختر صورة الغلاف اولاً"));
        QVERIFY(m_fix.choose(add, m_fix.png));
        // The spy has to exist before the save. The push may finish while a later step is still
        // waiting on the server, and a signal sent before the spy was connected would be lost.
        QSignalSpy pushFinished(add, &WebsiteAddForm::pushFinished);
        QVERIFY(webformtest::Fixture::saved(add));
        QTRY_COMPARE(admintest::shownMessage(add), QStringLiteral("تم اضافة الحدث بنجاح"));

        const QList<RecordedRequest> adds = m_fix.server().requestsTo(event_test::kAddPath);
        QCOMPARE(adds.size(), 1);
        QCOMPARE(hometest::formKeys(adds.first()), webformtest::keys({"title", "desc_en", "desc_ar", "poster", "code"}));
        // The decoded field must equal, byte for byte, what encodeCover makes of the same file at
        // the same quality. A picture encoded twice or at another quality would fail here.
        const QByteArray bytes = webformtest::strictBase64(adds.first().formValue(QStringLiteral("poster")));
        QCOMPARE(bytes, *activity_form::encodeCover(m_fix.png, website_form::kPictureQuality));

        // The public list shows the new event first, with its poster.
        const std::optional<Json> first = webformtest::firstListed(event_test::kListPath);
        QVERIFY(first);
        QCOMPARE(webformtest::text(*first, "title"), QStringLiteral("Open day"));
        QCOMPARE(webformtest::text(*first, "description_ar"), QStringLiteral("أهلا بأولياء الأمور"));
        // The name is not known beforehand, so it is taken from the list. It then leads to the
        // stored file and to the address expected in the push.
        const QString poster = webformtest::text(*first, "Poster");
        QVERIFY(!poster.isEmpty());
        // A missing file becomes an empty array, which cannot equal the picture, so the comparison
        // fails with a message where reading an empty optional would be undefined.
        QCOMPARE(m_fix.server().data().file(QStringLiteral("uploads/Events/Posters/") + poster).value_or(QByteArray()),
                 bytes);

        // The count is asked first because wait() sees only signals sent from now on. If the push
        // had already finished, waiting alone would run into the timeout.
        QVERIFY(pushFinished.count() > 0 || pushFinished.wait(webformtest::kTimeoutMs));
        const QString url = appSettings().apiBaseUrl + QStringLiteral("uploads/Events/Posters/") + poster;
        // Both descriptions go into one text, English first, joined by a space, a line break and a
        // space.
        const QString body = QStringLiteral("Parents are welcome \n أهلا بأولياء الأمور");
        const QList<RecordedRequest> pushes = m_fix.server().requestsTo(webformtest::kPushPath);
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().form(), webformtest::pairs({{"data", url},
                                                            {"type", QStringLiteral("all")},
                                                            {"body", body},
                                                            {"user", QStringLiteral("0")},
                                                            {"title", QStringLiteral("Open day")},
                                                            {"with_img", QStringLiteral("true")},
                                                            {"fromUser", session().userLoginId},
                                                            {"payload", QStringLiteral("event")},
                                                            {"code", QStringLiteral("season-9")}}));
        QCOMPARE(add->pushMessage(), QStringLiteral("تم"));
        QVERIFY(add->pushLabel()->isVisibleTo(add));
        // The notification on the device comes after the push, so it is polled for. The check on
        // the size also has to pass before first() may be called.
        QTRY_COMPARE_WITH_TIMEOUT(m_fix.notifications->shown.size(), 1, webformtest::kTimeoutMs);
        const NotificationContent& shown = m_fix.notifications->shown.first();
        QCOMPARE(shown.id, 999);
        QCOMPARE(shown.title, QStringLiteral("Open day"));
        QCOMPARE(shown.body, body);
        QCOMPARE(shown.bigPicture, url);
        // The notification carries the push's "payload" value under the key "screen", and the
        // poster address again under "data".
        QCOMPARE(shown.payload.value(QStringLiteral("screen")), QStringLiteral("event"));
        QCOMPARE(shown.payload.value(QStringLiteral("data")), url);
        // The entry form stays open after a stored event, unlike the edit, which closes.
        QCOMPARE(m_fix.topPage(), add);
    }

    // Texts and picture are complete, so the missing season is the one thing that can hold the
    // form back.
    void entryWithoutSeasonIsNotSent()
    {
        Event_Add* add = openAdd();
        QVERIFY(add);
        session().seasonCode.reset();
        webformtest::Fixture::fill(add, QStringLiteral("t"), QStringLiteral("e"), QStringLiteral("ع"));
        QVERIFY(m_fix.choose(add, m_fix.png));
        // saved() is true here although nothing was sent: it tells that the saving ended, not that
        // it succeeded. The tests therefore check the outcome separately.
        QVERIFY(webformtest::Fixture::saved(add));
        // Why, in the user's words: never the log's "no season code".
        QVERIFY(event_test::shows(add, QStringLiteral("لم يُحدَّد الموسم الدراسي، فلم يُرسل شيء. اختر الموسم ثم أعد المحاولة.")));
        QVERIFY(!add->isSaving());
        QVERIFY(m_fix.server().requestsTo(event_test::kAddPath).isEmpty());
    }

    void entryAnswers_data()
    {
        // Has to come first: it sets up the table's columns, and the extra row below can only be
        // added once they exist.
        event_test::bodyFirstRows(QStringLiteral("تم اضافة الحدث بنجاح"));
        // Stored, though the answer names no poster: no push to point at it.
        QTest::newRow("200 false without img") << 0 << QByteArray(R"({"error":false})") << 200
                                               << QStringLiteral("تم اضافة الحدث بنجاح");
    }

    // Saves a complete entry against each prepared answer. Whatever the answer, the form must come
    // out of saving with its button back, so that the user can try again.
    void entryAnswers()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        Event_Add* add = openAdd();
        QVERIFY(add);
        // The answer is replaced before the save, since the form's request would otherwise get the
        // server's normal one.
        event_test::setFault(m_fix.server(), event_test::kAddPath, fault, body, status);
        webformtest::Fixture::fill(add, QStringLiteral("t"), QStringLiteral("e"), QStringLiteral("ع"));
        QVERIFY(m_fix.choose(add, m_fix.png));
        QVERIFY(webformtest::Fixture::saved(add));
        QVERIFY(!add->isSaving());
        QVERIFY(add->saveButton()->isVisibleTo(add));
        // An empty message marks a row where the form stays silent. There is nothing to wait for
        // then, so it is checked once, while an expected message is polled for.
        if (message.isEmpty())
            QVERIFY(admintest::shownMessage(add).isEmpty());
        else
            QTRY_VERIFY2(event_test::shows(add, message), qPrintable(admintest::shownMessage(add)));
        // Any 2xx that names the poster stores the event and sends its push.
        const QByteArray tag = QTest::currentDataTag();
        // The choice is made by the row's tag, so renaming either row in the shared table would
        // move it to the branch that expects no push.
        if (tag == "200 false" || tag == "201") {
            QTRY_COMPARE_WITH_TIMEOUT(m_fix.server().requestsTo(webformtest::kPushPath).size(), 1,
                                      webformtest::kTimeoutMs);
            const RecordedRequest push = m_fix.server().requestsTo(webformtest::kPushPath).first();
            // The address is built from the name in the answer: given.jpg becomes the base address
            // plus uploads/Events/Posters/given.jpg.
            QCOMPARE(push.formValue(QStringLiteral("data")),
                     appSettings().apiBaseUrl + QStringLiteral("uploads/Events/Posters/given.jpg"));
            QCOMPARE(push.formValue(QStringLiteral("payload")), QStringLiteral("event"));
        } else {
            // Reached by the failing rows and also by "200 false without img", where the event
            // counts as stored but has no poster to show.
            QVERIFY(noPushSent());
        }
    }

    void editSendsFourFieldsWithoutAPoster()
    {
        Event_Edit* edit = openEdit();
        QVERIFY(edit);
        // The success message is read on the page underneath, because the edit form closes once
        // the change is stored.
        QWidget* below = m_fix.world->navigator->pageAt(0);
        // A poster chosen and then dropped again keeps the current one.
        QVERIFY(m_fix.choose(edit, m_fix.png));
        QVERIFY(edit->preview()->isVisibleTo(edit));
        // Choosing again without a file drops the earlier picture. If it were kept, the form below
        // would carry "poster" and "posterOLD" as well.
        QVERIFY(m_fix.choose(edit, std::nullopt));
        QVERIFY(!edit->preview()->isVisibleTo(edit));
        webformtest::typeInto(edit->fields()->titleEdit(), QStringLiteral(" ✓"));
        QVERIFY(webformtest::Fixture::saved(edit));
        QTRY_COMPARE(admintest::shownMessage(below), QStringLiteral("تم تعديل الحدث بنجاح"));
        const QList<RecordedRequest> edits = m_fix.server().requestsTo(event_test::kEditPath);
        QCOMPARE(edits.size(), 1);
        // The whole form is compared, so any extra field fails the test. The edit names its texts
        // description_en and description_ar, while the entry sends desc_en and desc_ar; the two
        // are not interchangeable.
        QCOMPARE(edits.first().form(),
                 webformtest::pairs({{"id", QStringLiteral("31")},
                                     {"title", QStringLiteral("يوم الأبواب المفتوحة (31) ✓")},
                                     {"description_en", QStringLiteral("The school welcomes parents and visitors on its open day.")},
                                     {"description_ar", QStringLiteral("تستقبل المدرسة أولياء الأمور والزوار في يوم الأبواب المفتوحة.")}}));
        // Stored: the form closes; the poster is the one it had.
        QTRY_COMPARE(m_fix.topPage(), below);
        const Json* row = event_test::eventRow(m_fix.server(), QStringLiteral("31"));
        QVERIFY(row);
        QCOMPARE(webformtest::text(*row, "title"), QStringLiteral("يوم الأبواب المفتوحة (31) ✓"));
        QCOMPARE(webformtest::text(*row, "Poster"), QStringLiteral("poster-1.jpg"));
        // Changing an event does not notify anyone; only the entry pushes.
        QVERIFY(noPushSent());
    }

    void editSendsSixFieldsWithANewPoster()
    {
        Event_Edit* edit = openEdit();
        QVERIFY(edit);
        QWidget* below = m_fix.world->navigator->pageAt(0);
        // A tap on the current poster asks for a new one.
        m_fix.picker->next = m_fix.png;
        // The count is taken before the tap and compared as a difference, so any earlier request
        // to the picker does not matter.
        const int asked = m_fix.picker->asked;
        m_fix.world->window->show();
        // The press is aimed at a widget on screen, so the window has to be exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(m_fix.world->window.get()));
        admintest::press(edit->findChild<QWidget*>(QStringLiteral("eventPosterTap")));
        // The picker is asked during the press itself, so this is compared at once. The chosen
        // picture may arrive later, which is why the next check polls.
        QCOMPARE(m_fix.picker->asked, asked + 1);
        QTRY_VERIFY(edit->pictureChosen());
        QVERIFY(edit->preview()->isVisibleTo(edit));
        QVERIFY(webformtest::Fixture::saved(edit));
        QTRY_COMPARE(admintest::shownMessage(below), QStringLiteral("تم تعديل الحدث بنجاح"));
        const QList<RecordedRequest> edits = m_fix.server().requestsTo(event_test::kEditPath);
        QCOMPARE(edits.size(), 1);
        QCOMPARE(hometest::formKeys(edits.first()),
                 webformtest::keys({"id", "title", "description_en", "description_ar", "poster", "posterOLD"}));
        // The former name goes along with the new picture, in addition to the four fields an edit
        // without a new poster sends.
        QCOMPARE(edits.first().formValue(QStringLiteral("posterOLD")), QStringLiteral("poster-1.jpg"));
        const QByteArray bytes = webformtest::strictBase64(edits.first().formValue(QStringLiteral("poster")));
        QCOMPARE(bytes, *activity_form::encodeCover(m_fix.png, website_form::kPictureQuality));
        QTRY_COMPARE(m_fix.topPage(), below);
        // The public list shows the new poster, stored under a name of the server's.
        const Json* row = event_test::eventRow(m_fix.server(), QStringLiteral("31"));
        QVERIFY(row);
        const QString poster = webformtest::text(*row, "Poster");
        // The new picture does not take over the old name. The row has to point to the new file,
        // whose content is compared next.
        QVERIFY(poster != QStringLiteral("poster-1.jpg"));
        QCOMPARE(m_fix.server().data().file(QStringLiteral("uploads/Events/Posters/") + poster).value_or(QByteArray()),
                 bytes);
    }

    // The form is opened with an old poster name that contains directories. A picture has to be
    // chosen, because only then does an edit involve the old name at all.
    void editRefusesAPathAsOldPoster()
    {
        auto* edit = m_fix.open(new Event_Edit(QStringLiteral("31"), QStringLiteral("t"), QStringLiteral("e"),
                                               QStringLiteral("ع"), QStringLiteral("../../secret.jpg")));
        QVERIFY(edit);
        QVERIFY(m_fix.choose(edit, m_fix.png));
        QVERIFY(webformtest::Fixture::saved(edit));
        // A refusal is silent and keeps the form; nothing changed.
        QVERIFY(admintest::shownMessage(edit).isEmpty());
        QCOMPARE(m_fix.topPage(), edit);
        // Read from the server's row, since the form itself holds the other name. The row still
        // has the poster it started with.
        QCOMPARE(webformtest::text(*event_test::eventRow(m_fix.server(), QStringLiteral("31")), "Poster"),
                 QStringLiteral("poster-1.jpg"));
    }

    void editNeedsEveryText()
    {
        Event_Edit* edit = openEdit();
        QVERIFY(edit);
        // One empty field out of three is enough to stop the save; title and English text stay
        // filled.
        edit->fields()->arabicEdit()->clear();
        edit->saveButton()->click();
        // Checked straight after the click: the fields are tested before saving starts, so the
        // form never enters that state.
        QVERIFY(!edit->isSaving());
        QTRY_COMPARE(admintest::shownMessage(edit), QStringLiteral("املئ حقول البيانات اولاً"));
        // A round trip to the server before counting, so that an edit sent by mistake would have
        // been recorded by now.
        QVERIFY(webformtest::firstListed(event_test::kListPath));
        QVERIFY(m_fix.server().requestsTo(event_test::kEditPath).isEmpty());
        QCOMPARE(m_fix.topPage(), edit);
    }

    // The button offers to translate away from the language typed last. Typing Arabic turns it
    // towards English, typing in the title turns it back towards Arabic, and after Arabic and then
    // English it points to Arabic again.
    void editDirectionFollowsTyping()
    {
        Event_Edit* edit = openEdit();
        QVERIFY(edit);
        BilingualFields* fields = edit->fields();
        webformtest::typeInto(fields->arabicEdit(), QStringLiteral("!"));
        QCOMPARE(fields->translateButton()->text(), QStringLiteral("توليد ترجمة أنكليزية"));
        webformtest::typeInto(fields->titleEdit(), QStringLiteral("."));
        QCOMPARE(fields->translateButton()->text(), QStringLiteral("توليد ترجمة عربية"));
        webformtest::typeInto(fields->arabicEdit(), QStringLiteral("؟"));
        webformtest::typeInto(fields->englishEdit(), QStringLiteral("!"));
        QCOMPARE(fields->translateButton()->text(), QStringLiteral("توليد ترجمة عربية"));
        fields->translateButton()->click();
        // The Arabic field holds text: asked before it is replaced.
        QVERIFY(m_fix.translator->requests.isEmpty());
        // Only the user's consent sends the request, so the translator has none before this line
        // and exactly one after it.
        QVERIFY(webformtest::answerReplace(edit, true));
        QCOMPARE(m_fix.translator->requests.size(), 1);
        QCOMPARE(m_fix.translator->requests.first().target, QStringLiteral("ar"));
        // The text sent is the English field as it stands now, including the "!" typed above, and
        // not the description the form was opened with.
        QCOMPARE(m_fix.translator->requests.first().text, fields->english());
    }

    void editAnswers_data()
    {
        // The same table as for the entry, with the edit's own success text. No row about a
        // missing poster name is added, as an edit sends no push.
        event_test::bodyFirstRows(QStringLiteral("تم تعديل الحدث بنجاح"));
    }

    // Saves an unchanged edit against each prepared answer and checks whether the form closes or
    // stays usable.
    void editAnswers()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        Event_Edit* edit = openEdit();
        QVERIFY(edit);
        QWidget* below = m_fix.world->navigator->pageAt(0);
        // A closed form may be deleted, which leaves the plain pointer dangling. The guard turns
        // null in that case and is checked before the form is touched again.
        QPointer<Event_Edit> guard(edit);
        event_test::setFault(m_fix.server(), event_test::kEditPath, fault, body, status);
        QVERIFY(webformtest::Fixture::saved(edit));
        // Only a stored edit (any 2xx) closes the form.
        const QByteArray tag = QTest::currentDataTag();
        const bool closes = tag == "200 false" || tag == "201";
        // The message is looked for through the page underneath, which exists whether or not the
        // form has closed.
        if (message.isEmpty())
            QVERIFY(admintest::shownMessage(below).isEmpty());
        else
            QTRY_VERIFY2(event_test::shows(below, message), qPrintable(admintest::shownMessage(below)));
        // One comparison covers both outcomes: the page underneath must be on top for the two
        // stored rows and must not be for the others.
        QCOMPARE(m_fix.topPage() == below, closes);
        if (!closes) {
            QVERIFY(guard);
            QVERIFY(!edit->isSaving());
            QVERIFY(edit->saveButton()->isVisibleTo(edit));
            // After a failed save the form still holds its texts, so nothing has to be typed
            // again.
            QCOMPARE(edit->fields()->title(), QStringLiteral("يوم الأبواب المفتوحة (31)"));
        }
    }

    void photosButtonOpensTheUpload()
    {
        Event_Edit* edit = openEdit();
        QVERIFY(edit);
        // Not part of the application: nothing opens.
        screens::unregisterScreen(QStringLiteral("Event_Images"));
        // With no screen registered under the name, the click must leave the edit on top and not
        // open an empty page.
        edit->imagesButton()->click();
        QCOMPARE(m_fix.topPage(), edit);

        screens::registerScreen(QStringLiteral("Event_Images"), [this](const QVariantMap& arguments) -> QWidget* {
            m_imagesArguments = arguments;
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("eventImagesStandIn"));
            return page;
        });
        edit->imagesButton()->click();
        QWidget* top = m_fix.topPage();
        QVERIFY(top);
        QCOMPARE(top->objectName(), QStringLiteral("eventImagesStandIn"));
        QVERIFY(m_imagesArguments);
        // The upload gets the event's id and nothing else. The outer parentheses are needed
        // because the preprocessor would otherwise split the braces at their commas and see too
        // many macro arguments.
        QCOMPARE(*m_imagesArguments, (QVariantMap{{QStringLiteral("id"), QStringLiteral("31")}}));
        // Going back must reveal the same edit form: the upload is stacked on top of it and does
        // not replace it.
        m_fix.world->navigator->pop();
        QCOMPARE(m_fix.topPage(), edit);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code has to be included here, after the class.
VELMORA_TEST_MAIN(TestEventForms)
#include "tst_eventforms.moc"
