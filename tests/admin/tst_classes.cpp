// The classes screens against the local school server: the fee texts of the
// cards, the edit form's starting values and what it sends, its outcomes, and
// the list's reload after the form closes.

#include "AdminTestSupport.h"

#include "Admin/ClassDetails.h"
#include "Admin/Class_Manage.h"
#include "Admin/EditClass.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Model/SessionValues.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "Widget/TextMoney.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace classes_test {

// The local server's request log and its faults are looked up by these paths. The reload test
// counts requests to the first one, and the edit tests read or fault the second.
const QString kShowPath = QStringLiteral("API/Admin_kw/Class/Class_Show.php");
const QString kEditPath = QStringLiteral("API/Admin_kw/Class/Class_Edit");
// The upper limit of a wait, not a fixed delay: a wait ends as soon as its condition holds.
constexpr int kTimeoutMs = 20000;

// Two rows chosen for their gaps. Class 6 has a zero exam fee and an empty clothes fee; class 1
// has a fee of 0, no books_cost key at all and a date that cannot be read. The order counts: tests
// that read admin_classes[0] expect class 6 there.
Json sampleClasses()
{
    return Json::parse(R"([
        {"id": "6", "title": "KG1", "total_students": "24", "cost": "1500000", "books_cost": "250000",
         "exam_cost": "0.00", "clothes_cost": "", "currency": "IQD", "createdate": "2025-09-01 08:00:00"},
        {"id": "1", "title": "أول ابتدائي", "total_students": "31", "cost": "0", "exam_cost": "50000",
         "clothes_cost": "75000", "currency": "د.ع", "createdate": "not a date"}
    ])");
}

// Looks the cards up afresh at each call, so it can be polled while a list loads. Pointers from an
// earlier call should not be kept across a reload.
QList<QWidget*> classCards(const QWidget* page)
{
    return admintest::cards(page, QStringLiteral("classCard"));
}

} // namespace classes_test

// A test that needs a screen builds its own world through makeWorld(), openList() or openForm(),
// and cleanup() drops it again, so a change to the server's rows does not reach the next test. The
// two tests of fee texts call plain functions and need no world.
class TestClasses : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // Dereferences m_world, so it may be called only once makeWorld() has run in the same test.
    SchoolServer& server() { return m_world->server(); }

    // Replaces the world and gives its server the sample rows before a screen is opened, so the
    // first load already finds them. Calling it a second time in a test would drop rows that the
    // test has changed.
    bool makeWorld()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        if (!m_world->ready)
            return false;
        server().data().value("admin_classes") = classes_test::sampleClasses();
        return true;
    }

    // Returns the list only once both sample cards exist, or null when the world or the load
    // fails, so callers check the pointer first. It suits the two sample rows alone: a test with
    // other rows has to push the page itself and wait for its own count.
    Class_Manage* openList()
    {
        if (!makeWorld())
            return nullptr;
        auto* page = admintest::pushOver(*m_world, new Class_Manage);
        if (!QTest::qWaitFor([page] { return classes_test::classCards(page).size() == 2; }, classes_test::kTimeoutMs))
            return nullptr;
        return page;
    }

    // Opens the form directly, without the list. The arguments run title, cost, clothes, exam,
    // books, id and students, all of them strings, so the compiler would not notice two that were
    // swapped. They match sample class 6 except for the cost, which is 0 here.
    EditClass* openForm()
    {
        if (!makeWorld())
            return nullptr;
        return admintest::pushOver(*m_world, new EditClass(QStringLiteral("KG1"), QStringLiteral("0"), QString(),
                                                           QStringLiteral("0.00"), QStringLiteral("250000"),
                                                           QStringLiteral("6"), QStringLiteral("24")));
    }

private slots:
    // Qt Test runs this after each test function and after each data row, also when a check has
    // failed. The screen name is taken out because emptyListSaysSo() registers it, and a
    // registration would otherwise outlive its test.
    void cleanup()
    {
        m_world.reset();
        screens::unregisterScreen(QStringLiteral("Class_Manage"));
    }

    // Text that reads as the number zero becomes empty, however it is written; other text comes
    // back unchanged. Blanks are ignored only in deciding: " 0 " counts as zero, while " 12 "
    // keeps both its blanks.
    void zeroToEmpty_data()
    {
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << QStringLiteral("0") << QString();
        QTest::newRow("decimal zero") << QStringLiteral("0.0") << QString();
        QTest::newRow("double zero") << QStringLiteral("00") << QString();
        QTest::newRow("zero with blanks") << QStringLiteral(" 0 ") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("amount") << QStringLiteral("250000") << QStringLiteral("250000");
        QTest::newRow("blanks kept") << QStringLiteral(" 12 ") << QStringLiteral(" 12 ");
        QTest::newRow("not a number") << QStringLiteral("abc") << QStringLiteral("abc");
    }

    // QString compares a null and an empty text as equal, so the rows expecting QString() accept
    // either.
    void zeroToEmpty()
    {
        QFETCH(QString, fee);
        QFETCH(QString, shown);
        QCOMPARE(_zeroToEmpty(fee), shown);
    }

    // The rows are JSON texts, so that a missing key, a null and an empty text can be told apart
    // in the input. All three give a dash, while a stored "0" is a real fee and shows as "0 IQD".
    void feeText_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("shown");
        // Thousands are grouped and a fraction is kept as it came: 1500000 becomes 1,500,000, and
        // 250000.5 becomes 250,000.5.
        QTest::newRow("amount") << QByteArray(R"({"cost": "1500000", "currency": "IQD"})")
                                << QStringLiteral("1,500,000 IQD");
        QTest::newRow("fraction") << QByteArray(R"({"cost": "250000.5", "currency": "IQD"})")
                                  << QStringLiteral("250,000.5 IQD");
        // A fee the row lacks is not a fee of 0.
        QTest::newRow("missing") << QByteArray(R"({"currency": "IQD"})") << QStringLiteral("—");
        QTest::newRow("empty") << QByteArray(R"({"cost": "", "currency": "IQD"})") << QStringLiteral("—");
        QTest::newRow("null") << QByteArray(R"({"cost": null, "currency": "IQD"})") << QStringLiteral("—");
        QTest::newRow("zero") << QByteArray(R"({"cost": "0", "currency": "IQD"})") << QStringLiteral("0 IQD");
        // Text that is no number is shown as it stands, with the currency still after it, rather
        // than hidden behind the dash.
        QTest::newRow("not a number") << QByteArray(R"({"cost": "abc", "currency": "IQD"})")
                                      << QStringLiteral("abc IQD");
        // Without a currency the amount stands alone, with nothing added in its place.
        QTest::newRow("no currency") << QByteArray(R"({"cost": "2500"})") << QStringLiteral("2,500");
    }

    void feeText()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, shown);
        QCOMPARE(admintest::plain(classFeeText(Json::parse(row.toStdString()), "cost")), shown);
    }

    // The cost "0" and the exam fee "0.00" open as empty fields, like the clothes fee that was
    // empty from the start; the books fee of 250000 is shown. What is sent for a field opened this
    // way is checked in untouchedFieldsGoBackAsStored().
    void formStartsFromTheFees()
    {
        EditClass* form = openForm();
        QVERIFY(form);
        QCOMPARE(form->titleField()->text(), QStringLiteral("KG1"));
        QCOMPARE(form->costField()->text(), QString());
        QCOMPARE(form->booksField()->text(), QStringLiteral("250000"));
        QCOMPARE(form->examField()->text(), QString());
        QCOMPARE(form->clothesField()->text(), QString());
    }

    // Changes two fields, clears a third and follows the save through to the server's row. The
    // save is asynchronous: the press starts it, and saveFinished marks its end.
    void editSendsTheFieldsAsTyped()
    {
        EditClass* form = openForm();
        QVERIFY(form);
        form->titleField()->lineEdit()->setText(QStringLiteral("KG 1"));
        form->costField()->lineEdit()->setText(QStringLiteral("1750000"));
        form->booksField()->lineEdit()->clear();
        // The spy has to exist before the press, as it records only signals emitted after its
        // creation.
        QSignalSpy finished(form, &EditClass::saveFinished);
        admintest::press(form->saveButton());
        // Asked straight after the press, before the wait below gives the answer time to arrive.
        QVERIFY(form->isSaving());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, classes_test::kTimeoutMs);
        QVERIFY(!form->isSaving());
        const QList<RecordedRequest> sent = server().requestsTo(classes_test::kEditPath);
        QCOMPARE(sent.size(), 1);
        // The lists are compared in order, so this fixes the sequence of the keys as well as the
        // absence of further ones.
        QCOMPARE(providertest::formKeys(sent.first()),
                 (QStringList{"title", "cost", "books_cost", "exam_cost", "clothes_cost", "subj_id", "code"}));
        QCOMPARE(sent.first().formValue(QStringLiteral("title")), QStringLiteral("KG 1"));
        QCOMPARE(sent.first().formValue(QStringLiteral("cost")), QStringLiteral("1750000"));
        // A field the user has cleared goes as empty text, neither as 0 nor as the 250000 it
        // opened with.
        QCOMPARE(sent.first().formValue(QStringLiteral("books_cost")), QString());
        QCOMPARE(sent.first().formValue(QStringLiteral("subj_id")), QStringLiteral("6"));
        QCOMPARE(admintest::shownMessage(form), QStringLiteral("تم تعديل بنجاح"));
        // The form keeps its values, and the server keeps the change.
        QCOMPARE(form->costField()->text(), QStringLiteral("1750000"));
        // Row 0 is class 6, the id the form was opened with and sent as subj_id.
        const Json& stored = server().data().value("admin_classes")[0];
        QCOMPARE(json::field(stored, "cost"), QStringLiteral("1750000"));
        QCOMPARE(json::field(stored, "books_cost"), QString());
    }

    // A field left as it opened goes back exactly as stored, whatever a line
    // field makes of it (a line break, more than a line holds), also once
    // the user has been in it; and nothing left so is an unsaved change.
    void untouchedFieldsGoBackAsStored_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cost");
        QTest::newRow("line breaks") << QStringLiteral("KG1\nروضة") << QStringLiteral(" 75000\n");
        // The title repeats 8 characters 5000 times, which makes 40000, and the cost is 40000
        // digits. Both exceed the 32767 characters a QLineEdit holds by default, so the field's
        // own text cannot be the source of what is sent.
        QTest::newRow("longer than a line holds")
            << QStringLiteral("صف طويل ").repeated(5000) << QStringLiteral("1").repeated(40000);
        // 4 characters times 300 is 1200, well within a line, so here the break alone sets the
        // field's text apart from the stored one. The cost "0" opens as an empty field and must
        // still go back as "0".
        QTest::newRow("a long title with a break") << QStringLiteral("KG1 ").repeated(300) + QStringLiteral("\nروضة")
                                                   << QStringLiteral("0");
    }

    void untouchedFieldsGoBackAsStored()
    {
        QFETCH(QString, title);
        QFETCH(QString, cost);
        // The world is made here and not through openForm(), because the title and the cost come
        // from the data row.
        QVERIFY(makeWorld());
        auto* form = admintest::pushOver(*m_world, new EditClass(title, cost, QString(), QStringLiteral("0.00"),
                                                                 QStringLiteral("250000"), QStringLiteral("6"),
                                                                 QStringLiteral("24")));
        // The user goes through the fields without changing them.
        for (TextField* field : {form->titleField(), form->costField()}) {
            // Focus and a click put the user into the field without typing a key, which must not
            // count as an edit.
            field->lineEdit()->setFocus();
            QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
        }
        // Focus moves on to a third field, so that the cost field, the last in the loop, has been
        // left as well.
        form->booksField()->lineEdit()->setFocus();
        // The guard is asked before the save, so the result cannot be due to a save having settled
        // the changes.
        UnsavedChangesGuard* guard = UnsavedChangesGuard::of(form);
        QVERIFY(guard);
        QVERIFY(!guard->hasChanges());
        QSignalSpy finished(form, &EditClass::saveFinished);
        admintest::press(form->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, classes_test::kTimeoutMs);
        const QList<RecordedRequest> sent = server().requestsTo(classes_test::kEditPath);
        QCOMPARE(sent.size(), 1);
        // Compared inside QVERIFY, so a failure names the expression and does not print texts of
        // 40000 characters.
        QVERIFY(sent.first().formValue(QStringLiteral("title")) == title);
        QVERIFY(sent.first().formValue(QStringLiteral("cost")) == cost);
        // The exam field opened empty for "0.00". Sending the field's text would give an empty
        // value; the stored text is expected instead.
        QCOMPARE(sent.first().formValue(QStringLiteral("exam_cost")), QStringLiteral("0.00"));
    }

    // A fee the row lacks (or holds as null) opens empty and, left empty,
    // goes as the empty text: every one of the five fields is sent, as the
    // school's script reads each key of its form. Typed in, it goes as typed.
    void everyFeeKeyIsSent_data()
    {
        // The first column drives the keyboard and the second is the clothes fee expected in the
        // request and in the server's row.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("clothes");
        QTest::newRow("left empty") << QString() << QString();
        // The dash is a marker for the test body and is not typed: it stands for one digit entered
        // and removed again.
        QTest::newRow("typed and cleared") << QStringLiteral("-") << QString();
        QTest::newRow("typed") << QStringLiteral("30000") << QStringLiteral("30000");
    }

    // Goes through the list and its edit button, so the gaps in the row pass through the same
    // steps as for a user: from the server's row to the card, and from there to the form.
    void everyFeeKeyIsSent()
    {
        QFETCH(QString, typed);
        QFETCH(QString, clothes);
        QVERIFY(makeWorld());
        // Class 6 loses its clothes key and gets a null exam fee. This has to happen before the
        // page is pushed, since the page loads the rows then. openList() cannot be used: it would
        // make a new world with the sample rows intact.
        Json& stored = server().data().value("admin_classes")[0];
        stored.erase("clothes_cost");
        stored["exam_cost"] = nullptr;
        auto* page = admintest::pushOver(*m_world, new Class_Manage);
        QTRY_COMPARE_WITH_TIMEOUT(classes_test::classCards(page).size(), 2, classes_test::kTimeoutMs);
        QWidget* card = admintest::cardOf(page, QStringLiteral("classCard"), "classId", QStringLiteral("6"));
        QVERIFY(card);
        card->findChild<QToolButton*>(QStringLiteral("classEditButton"))->click();
        // Ends the page change at once, so that topPage() below is read after it and not in the
        // middle of it.
        m_world->navigator->finishTransition();
        auto* form = qobject_cast<EditClass*>(m_world->navigator->topPage());
        QVERIFY(form);
        QCOMPARE(form->clothesField()->text(), QString());
        QCOMPARE(form->examField()->text(), QString());
        // Key events, rather than setText(), take the path of a user's typing. After "5" and
        // Backspace the field is empty again but has been edited, and it must be sent just like
        // one left alone.
        if (typed == QLatin1String("-")) {
            QTest::keyClicks(form->clothesField()->lineEdit(), QStringLiteral("5"));
            QTest::keyClick(form->clothesField()->lineEdit(), Qt::Key_Backspace);
        } else if (!typed.isEmpty()) {
            QTest::keyClicks(form->clothesField()->lineEdit(), typed);
        }
        QSignalSpy finished(form, &EditClass::saveFinished);
        admintest::press(form->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, classes_test::kTimeoutMs);
        const QList<RecordedRequest> sent = server().requestsTo(classes_test::kEditPath);
        QCOMPARE(sent.size(), 1);
        // The same seven keys as for a complete row: a fee the row lacks does not drop its key
        // from the form.
        QCOMPARE(providertest::formKeys(sent.first()),
                 (QStringList{"title", "cost", "books_cost", "exam_cost", "clothes_cost", "subj_id", "code"}));
        // The fees the row does have go back unchanged, so filling the gaps has not shifted a
        // value to a neighbouring key.
        QCOMPARE(sent.first().formValue(QStringLiteral("cost")), QStringLiteral("1500000"));
        QCOMPARE(sent.first().formValue(QStringLiteral("books_cost")), QStringLiteral("250000"));
        QCOMPARE(sent.first().formValue(QStringLiteral("exam_cost")), QString());
        QCOMPARE(sent.first().formValue(QStringLiteral("clothes_cost")), clothes);
        // The server read a whole form: its answer is JSON, and the form says so.
        QCOMPARE(admintest::shownMessage(form), QStringLiteral("تم تعديل بنجاح"));
        const Json& after = server().data().value("admin_classes")[0];
        QCOMPARE(json::field(after, "clothes_cost"), clothes);
        QCOMPARE(json::field(after, "exam_cost"), QString());
    }

    // The local server answers as the school's script does: a form lacking
    // one of the five keys gets a notice printed before the JSON, which is
    // then no answer the application can read.
    void serverWarnsOfAKeyLeftOut_data()
    {
        QTest::addColumn<QString>("leftOut");
        QTest::newRow("whole form") << QString();
        // One row for each key, named after it, so a failing row tells which key was left out.
        for (const char* key : {"title", "cost", "books_cost", "exam_cost", "clothes_cost"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }

    // Tests the local server itself, without a screen: the form is built by hand and posted
    // directly. The tests above rely on this behaviour, because a key left out by the edit form
    // shows up there as a failed save.
    void serverWarnsOfAKeyLeftOut()
    {
        QFETCH(QString, leftOut);
        QVERIFY(makeWorld());
        FormBody form;
        for (const char* key : {"title", "cost", "books_cost", "exam_cost", "clothes_cost"}) {
            // An empty leftOut equals none of the names, so the first data row adds all five keys.
            if (leftOut != QLatin1String(key))
                form.add(QString::fromLatin1(key), QStringLiteral("1"));
        }
        // The id and the season code are added in each case, so the one missing key is the only
        // difference from a whole form.
        form.add(QStringLiteral("subj_id"), QStringLiteral("6"));
        form.add(QStringLiteral("code"), session().seasonCodeText());
        // Stays empty until the callback runs, which tells "no answer yet" apart from an answer
        // that failed.
        std::optional<net::AdminAnswer> answered;
        net::postFormAnswer(net::apiAddress(classes_test::kEditPath), form, nullptr, net::AnswerRule::Plain,
                            [&answered](const net::AdminAnswer& answer) { answered = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(answered.has_value(), classes_test::kTimeoutMs);
        // The status is 200 in both cases, so the failure comes from the body that cannot be read
        // and not from the HTTP status.
        QCOMPARE(answered->succeeded(), leftOut.isEmpty());
        QCOMPARE(answered->status, 200);
    }

    void editOutcomes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // A refusal shows no message of the form's own; the empty text stands for that.
        QTest::newRow("refused") << QByteArray(R"({"error": true})") << 200 << QString();
        // Answered without saying whether it was stored: it may be.
        QTest::newRow("no error key") << QByteArray(R"({"ok": 1})") << 200
                                      << admintest::answeredUnknownText(QStringLiteral("قائمة الصفوف"));
        // The text "false" is not the boolean false, so it counts neither as stored nor as
        // refused.
        QTest::newRow("error not a boolean") << QByteArray(R"({"error": "false"})") << 200
                                             << admintest::answeredUnknownText(QStringLiteral("قائمة الصفوف"));
        // The status decides before the body: with 500, an "error": false does not make the save a
        // success.
        QTest::newRow("server error") << QByteArray(R"({"error": false})") << 500
                                      << QStringLiteral("تاكد من الاتصال بالانترنيت");
    }

    // Each outcome ends the save: saveFinished comes once, isSaving() is false again and the
    // fields keep their values, so the user can try again.
    void editOutcomes()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        EditClass* form = openForm();
        QVERIFY(form);
        // Only the edit path gets the prepared answer, and it is in place before the press that
        // sends the request.
        server().setFault(classes_test::kEditPath, admintest::answer(body, status));
        QSignalSpy finished(form, &EditClass::saveFinished);
        admintest::press(form->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, classes_test::kTimeoutMs);
        QCOMPARE(admintest::shownMessage(form), message);
        QVERIFY(!form->isSaving());
        QCOMPARE(form->booksField()->text(), QStringLiteral("250000"));
    }

    // Reads the card of class 1, the row with the gaps, and then checks that its delete button
    // does nothing.
    void cardsShowTheRows()
    {
        Class_Manage* page = openList();
        QVERIFY(page);
        QCOMPARE(admintest::plain(page->frame()->title()), QStringLiteral("أدارة المراحل الدراسية : 2"));
        QWidget* card = admintest::cardOf(page, QStringLiteral("classCard"), "classId", QStringLiteral("1"));
        QVERIFY(card);
        QStringList lines;
        for (QLabel* line : card->findChildren<QLabel*>(QStringLiteral("classCardLine")))
            lines.append(admintest::plain(line->text()));
        // The lines run students, fee, books, clothes, exam. The row has no books_cost and shows a
        // dash, while its cost "0" shows as an amount. listReloadsAfterTheFormCloses() relies on
        // the fee being the second line.
        QCOMPARE(lines, (QStringList{QStringLiteral("عدد الطلاب : 31"), QStringLiteral("القسط : 0 د.ع"),
                                     QStringLiteral("الكتب : —"), QStringLiteral("الزي : 75,000 د.ع"),
                                     QStringLiteral("الاختبار : 50,000 د.ع")}));
        // A date that cannot be read shows no age.
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("classCardAge"))->text(), QString());
        auto* remove = card->findChild<QToolButton*>(QStringLiteral("classDeleteButton"));
        QVERIFY(remove && !remove->isEnabled());
        // Counted before the click, so that a reload caused by it would show as a higher number.
        const qsizetype loads = server().requestsTo(classes_test::kShowPath).size();
        // A disabled Qt button ignores click(), so neither a page change nor a request may follow.
        remove->click();
        QCoreApplication::processEvents();
        QCOMPARE(m_world->navigator->topPage(), page);
        QCOMPARE(server().requestsTo(classes_test::kShowPath).size(), loads);
    }

    // The details open as a sheet belonging to the list page, not as a page of their own. The
    // sheet shows the date as the row holds it, and after dismiss() it no longer counts as open.
    void viewOpensTheDetails()
    {
        Class_Manage* page = openList();
        QVERIFY(page);
        QWidget* card = admintest::cardOf(page, QStringLiteral("classCard"), "classId", QStringLiteral("6"));
        QVERIFY(card);
        card->findChild<QToolButton*>(QStringLiteral("classViewButton"))->click();
        const QList<ClassDetailsSheet*> sheets = ClassDetailsSheet::openSheets(page);
        QCOMPARE(sheets.size(), 1);
        auto* title = sheets.first()->findChild<QLabel*>(QStringLiteral("classDetailsTitle"));
        QCOMPARE(admintest::plain(title->text()), QStringLiteral("أسم المرحلة : KG1"));
        auto* date = sheets.first()->findChild<QLabel*>(QStringLiteral("classDetailsDate"));
        QCOMPARE(admintest::plain(date->text()), QStringLiteral("تاريخ الاضافة : 2025-09-01 08:00:00"));
        sheets.first()->dismiss();
        QVERIFY(ClassDetailsSheet::openSheets(page).isEmpty());
    }

    // The list loads again when the form is left, not when it is opened. The count of requests is
    // taken before the click, compared once the form is on top, and expected one higher after the
    // pop.
    void listReloadsAfterTheFormCloses()
    {
        Class_Manage* page = openList();
        QVERIFY(page);
        QWidget* card = admintest::cardOf(page, QStringLiteral("classCard"), "classId", QStringLiteral("6"));
        QVERIFY(card);
        const qsizetype loads = server().requestsTo(classes_test::kShowPath).size();
        card->findChild<QToolButton*>(QStringLiteral("classEditButton"))->click();
        m_world->navigator->finishTransition();
        auto* form = qobject_cast<EditClass*>(m_world->navigator->topPage());
        QVERIFY(form);
        // The form opened from the card has the row's own cost, unlike the 0 that openForm()
        // passes.
        QCOMPARE(form->costField()->text(), QStringLiteral("1500000"));
        QCOMPARE(server().requestsTo(classes_test::kShowPath).size(), loads);
        form->costField()->lineEdit()->setText(QStringLiteral("1600000"));
        QSignalSpy finished(form, &EditClass::saveFinished);
        admintest::press(form->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, classes_test::kTimeoutMs);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // Waited for, since the reload starts on the return to the list and its request reaches
        // the server a little later.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(classes_test::kShowPath).size(), loads + 1, classes_test::kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            [page] {
                // The card is looked up again on each try: a reload may replace the cards, and the
                // pointer taken at the start of the test may then be stale.
                QWidget* shown = admintest::cardOf(page, QStringLiteral("classCard"), "classId", QStringLiteral("6"));
                if (!shown)
                    return false;
                const QList<QLabel*> lines = shown->findChildren<QLabel*>(QStringLiteral("classCardLine"));
                // The size is checked before at(1), which needs a second line to exist. That line
                // is the fee, so 1600000 has to appear there as 1,600,000.
                return lines.size() == 5 && admintest::plain(lines.at(1)->text()).contains(QStringLiteral("1,600,000"));
            }(),
            classes_test::kTimeoutMs);
    }

    // A list of many classes makes a screenful of cards at first, and
    // scrolled to its end a card for every class, once each, in the order
    // of the rows.
    void longListShowsEveryClassOnceInOrder()
    {
        QVERIFY(makeWorld());
        Json many = Json::array();
        QStringList ids;
        for (int i = 0; i < 300; ++i) {
            // Gives distinct ids out of numeric order: 5000, 6917, 5833, 7750 and so on. 3001 is
            // prime and does not divide 7919, so the first 3001 values of i give no id twice. A
            // list that sorted its rows by id would therefore fail the comparison at the end.
            const QString id = QString::number(5000 + (i * 7919) % 3001);
            ids << id;
            many.push_back({{"id", json::toStd(id)}, {"title", json::toStd(QStringLiteral("صف ") + id)},
                            {"total_students", "10"}, {"cost", "1000"}, {"currency", "IQD"}});
        }
        server().data().value("admin_classes") = many;
        auto* page = admintest::pushOver(*m_world, new Class_Manage);
        // Waits for the first cards only; waiting for 300 would not end, as the rest are made by
        // scrolling.
        QTRY_VERIFY_WITH_TIMEOUT(!page->showsLoading() && !classes_test::classCards(page).isEmpty(),
                                 classes_test::kTimeoutMs);
        // The title counts the rows received, not the cards made so far.
        QCOMPARE(admintest::plain(page->frame()->title()), QStringLiteral("أدارة المراحل الدراسية : 300"));
        // A bound, not an exact number, since a screenful depends on the sizes of window and card.
        // A failure prints the real count.
        QVERIFY2(classes_test::classCards(page).size() <= 40,
                 qPrintable(QString::number(classes_test::classCards(page).size())));
        // "At least" lets the scrolling stop even if a card were made twice; the comparison of the
        // ids below would then fail.
        QVERIFY(lazyscroll::scrollUntil(page->area(), [&] { return classes_test::classCards(page).size() >= ids.size(); }));
        // Laid out one under another, in the order of the rows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QList<QWidget*> cards = classes_test::classCards(page);
        // The search for child widgets follows the object tree, not the layout, so the cards are
        // put in order by their position.
        std::stable_sort(cards.begin(), cards.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
        QStringList shown;
        for (int i = 0; i < cards.size(); ++i) {
            shown << cards.at(i)->property("classId").toString();
            // QRect::bottom() is the top plus the height minus 1. After a card at 0 with height
            // 100 it is 99, so a next card at 100 passes and one that starts inside the first does
            // not.
            if (i > 0)
                QVERIFY(cards.at(i)->y() >= cards.at(i - 1)->geometry().bottom());
        }
        QCOMPARE(shown, ids);
    }

    // Makes the page through the screen registry, which also shows that registerClassScreens()
    // enters it under this name. An empty list has no cards to wait for, so the end of loading is
    // the signal here.
    void emptyListSaysSo()
    {
        QVERIFY(makeWorld());
        server().data().value("admin_classes") = Json::array();
        registerClassScreens();
        QWidget* made = screens::make(QStringLiteral("Class_Manage"));
        auto* page = admintest::pushOver(*m_world, qobject_cast<Class_Manage*>(made));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->showsLoading(), classes_test::kTimeoutMs);
        auto* empty = page->findChild<QLabel*>(QStringLiteral("classEmptyText"));
        // isVisible() also needs the label's parents to be shown, so a label that merely exists
        // does not pass.
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("لاتوجد مراحل حتى الان !"));
        QVERIFY(classes_test::classCards(page).isEmpty());
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included after
// it, as the last line does.
VELMORA_TEST_MAIN(TestClasses)
#include "tst_classes.moc"
