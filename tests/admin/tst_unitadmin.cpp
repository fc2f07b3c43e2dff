// The administration's teaching units: the list with its filters, its
// deletions and their withdrawals, the delete-all on a long press, and the
// add and edit forms with the class step, the PDF as Base64 and the push.

#include "AdminTestSupport.h"

#include "Admin/UnitAdd.h"
#include "Admin/UnitEdit.h"
#include "Admin/UnitForm.h"
#include "Admin/Unit_Manage.h"
#include "Admin/AdminListScaffold.h"
#include "Model/SessionValues.h"
#include "Providers/Admin_Unit_Manage_Provider.h"
#include "Providers/Home_Provider.h"
#include "Services/Data/AppSettings.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Scheduler.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/ShellContext.h"
#include "utils/lookup_lists.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <memory>

namespace tst_unitadmin {

// Upper limit for the waits on page loads, saves and deletions. A wait ends as soon as its
// condition holds, so the large value costs time only when a test fails.
constexpr int kTimeoutMs = 60000;
// The Base64 text of this file must contain both "+" and "/", because addSendsTheWholePdfAndPushes
// checks how these two characters travel. A replacement without them fails that test.
const QString kSamplePdf = QStringLiteral(VELMORA_SOURCE_DIR "/server/files/uploads/activities/unit-plus-slash.pdf");
const QString kOtherPdf = QStringLiteral(VELMORA_SOURCE_DIR "/server/files/uploads/activities/unit-sample.pdf");
const QString kAddPath = QStringLiteral("API/Admin_kw/Unit/Unit_Add");
const QString kEditPath = QStringLiteral("API/Admin_kw/Unit/Unit_Edit");
const QString kDeletePath = QStringLiteral("API/Admin_kw/Unit/Unit_Delete");
const QString kDeleteAllPath = QStringLiteral("API/Admin_kw/Unit/Unit_Delete_All");
const QString kPushPath = QStringLiteral("API/Notification/Notification");
const QString kWithdrawPath = QStringLiteral("API/Notification/remove_Notification");

// Stands in for the platform's file dialog. pickFile answers with whatever next holds, but from
// the event loop and not inside the call, so the form has to cope with an answer that arrives
// after chosePDF has returned. The two counters let choose() tell the question from the answer.
class UnitPicker final : public FilePicker {
public:
    // An empty optional plays the user cancelling the dialog.
    std::optional<QString> next;
    int asked = 0;
    void pickFile(const QString&, const QStringList& filters, std::function<void(std::optional<QString>)> done) override
    {
        ++asked;
        lastFilters = filters;
        // The path is copied when the question is asked, so changing next later does not alter an
        // answer still on its way. The timer keeps a bare pointer to the picker, which therefore
        // has to live until the timer has fired.
        QTimer::singleShot(0, [this, path = next, done = std::move(done)] {
            done(path);
            // Counted after done has run, so whoever waits for this number finds the form already
            // updated.
            ++answered;
        });
    }
    int answered = 0;
    void pickFiles(const QString&, const QStringList&, std::function<void(std::optional<QStringList>)> done) override
    {
        // Choosing several files is answered as a cancel and touches neither counter.
        QTimer::singleShot(0, [done = std::move(done)] { done(std::nullopt); });
    }
    QStringList lastFilters;
};

// Three rows built so that one filter value singles out one row: ids 700, 699 and 698 have
// subjects 1, 2 and 3, and only the first is in class 8 with the type Summary. The other two are
// Schedule rows of class 10. The expected counts in the list tests rest on this.
Json unitRows()
{
    Json rows = Json::array();
    for (int i = 0; i < 3; ++i) {
        rows.push_back({{"id", std::to_string(700 - i)},
                        {"title", "Unit " + std::to_string(i + 1)},
                        {"type", i == 0 ? "Summary" : "Schedule"},
                        {"subjectID", std::to_string(i + 1)},
                        {"class", i == 0 ? "8" : "10"},
                        {"class_id", i == 0 ? "8" : "10"},
                        {"class_title", i == 0 ? "Nursery" : "السادس الابتدائي"},
                        {"datacreate", "2025-12-10 09:00:00"},
                        {"pdf", "unit-sample.pdf"},
                        {"year", "2026-2027"}});
    }
    return rows;
}

// Builds the expected form fields as an ordered list and not as a map, so a comparison with a
// recorded form checks the order of the fields as well as their values.
QList<QPair<QString, QString>> pairs(std::initializer_list<std::pair<const char*, QString>> list)
{
    QList<QPair<QString, QString>> out;
    for (const auto& [key, value] : list)
        out.append({QString::fromUtf8(key), value});
    return out;
}

// Takes the id from the same lookup list by its title, so most tests need no fixed class ids. The
// first match wins, and an unknown title gives an empty string.
QString classIdOf(const QString& title)
{
    for (const LookupRow& row : classesList()) {
        if (row.title == title)
            return row.idText();
    }
    return {};
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tst_unitadmin

// Each test builds its own world, pushes the list or a form over it, acts through the page's
// methods or buttons, and then compares what the server recorded with what the page shows. The
// server's faults replace single answers to play refusals and lost connections. init and cleanup
// also run around each data row, so no rows, picker counts or recorded requests carry over.
class TestUnitAdmin : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // Shared with platform(), so the test can set the next answer and read the counters while the
    // form uses the same picker.
    std::shared_ptr<tst_unitadmin::UnitPicker> m_picker;

    SchoolServer& server() { return m_world->server(); }

    // The rows are replaced once the world is ready and before a page is pushed, so a list's first
    // load already finds the three known units. Callers must stop on false, since the world is
    // then not usable.
    bool makeWorld(const QString& language = QStringLiteral("ar"))
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), language);
        if (!m_world->ready)
            return false;
        server().data().value("admin_units") = tst_unitadmin::unitRows();
        return true;
    }

    // Returns the page only when all three cards are there, so a test can use them at once. A
    // world that is not ready or a list that does not fill in time gives nullptr, which the
    // caller's QVERIFY turns into a failure.
    Unit_Manage* openList(const QString& language = QStringLiteral("ar"))
    {
        if (!makeWorld(language))
            return nullptr;
        auto* page = admintest::pushOver(*m_world, new Unit_Manage);
        if (!QTest::qWaitFor([page] { return unitCards(page).size() == 3; }, tst_unitadmin::kTimeoutMs))
            return nullptr;
        return page;
    }

    static QList<QWidget*> unitCards(QWidget* page)
    {
        return admintest::cards(page, QStringLiteral("unitCard"), admintest::Seen::InPage);
    }

    UnitAdd* openAdd()
    {
        if (!makeWorld())
            return nullptr;
        return admintest::pushOver(*m_world, new UnitAdd);
    }

    // Picks path (or cancels with none) and waits for the picker's answer.
    static bool choose(UnitForm* form, tst_unitadmin::UnitPicker& picker, const std::optional<QString>& path)
    {
        picker.next = path;
        // Both counts are taken before the call, so the checks below see only this choice and not
        // an earlier one in the same test.
        const int asked = picker.asked;
        const int answered = picker.answered;
        form->chosePDF();
        // The form must ask exactly once and within the call itself. Without this check, a button
        // that does nothing would only show up as a timeout.
        if (picker.asked != asked + 1)
            return false;
        // After the answer the form must hold a file exactly when a path was given. A cancel
        // therefore counts as a success only if the form ends up without a file, even if it had
        // one before.
        return QTest::qWaitFor([&] { return picker.answered > answered; }, 5000)
            && form->fileChosen() == path.has_value();
    }

    // True means that the save has ended, not that it was accepted: the refused and dropped
    // uploads in addOutcomes pass here too. The result has to be read from the message and the
    // recorded requests.
    static bool saved(UnitForm* form)
    {
        // The spy is connected before save(), because the signal may come during the call. wait()
        // only notices later signals, so the count is looked at first.
        QSignalSpy finished(form, &UnitForm::saveFinished);
        form->save();
        return finished.count() > 0 || finished.wait(tst_unitadmin::kTimeoutMs);
    }

private slots:
    // A new picker for each run starts with both counters at zero and no path to give. It is
    // installed before any form exists.
    void init()
    {
        m_picker = std::make_shared<tst_unitadmin::UnitPicker>();
        platform().setFilePicker(m_picker);
    }

    // The world goes first, so its pages are torn down while the platform services they may use
    // are still in place.
    void cleanup()
    {
        m_world.reset();
        platform().reset();
    }

    // A unit's file is read and its body encoded in a worker thread; the
    // result comes back on the window's thread, and not at all once the form
    // that asked is gone.
    void bodyIsBuiltInAWorker_data()
    {
        QTest::addColumn<bool>("contextGone");
        QTest::newRow("form still open") << false;
        QTest::newRow("form closed first") << true;
    }

    void bodyIsBuiltInAWorker()
    {
        QFETCH(bool, contextGone);
        auto context = std::make_unique<QObject>();
        // The worker writes builtOn and built while the test reads them, so both are atomic.
        // doneOn and body are touched only by the callback, which is expected on the test's own
        // thread.
        std::atomic<QThread*> builtOn = nullptr;
        QThread* doneOn = nullptr;
        QByteArray body;
        std::atomic<bool> built = false;
        // The lambda holds references to locals of this test, so the function must not end
        // normally before the worker is through with them. Waiting for built below takes care of
        // that.
        unitform::buildInWorker([&built, &builtOn] {
            builtOn = QThread::currentThread();
            unitform::BuiltForm result;
            const std::optional<QByteArray> pdf = unitform::readFile(tst_unitadmin::kSamplePdf, &result.error);
            // If the file cannot be read, the form stays empty and the QVERIFY in the callback
            // reports it. encodeNow puts the costly encoding into the worker instead of leaving it
            // to whoever first asks for the body.
            if (pdf)
                result.form = unitform::addForm(QStringLiteral("U"), *pdf, QStringLiteral("8"), QStringLiteral("2026-2027"),
                                                QStringLiteral("Summary"), QStringLiteral("3"), QStringLiteral("c")).encodeNow();
            // Set last, so once the test sees true, builtOn has been stored as well.
            built = true;
            return result;
        }, context.get(), [&](const unitform::BuiltForm& result) {
            doneOn = QThread::currentThread();
            QVERIFY(result.form);
            body = result.form->encoded();
        });
        // No events are processed between the start of the worker and this line, so a result
        // queued for this thread cannot have been delivered yet. The context is gone before the
        // callback gets its chance.
        if (contextGone)
            context.reset();
        QTRY_VERIFY(built);
        // built turns true shortly before the worker returns its result. The extra time lets a
        // callback that should not come arrive, so its absence below means something.
        QTest::qWait(50);
        QVERIFY(builtOn.load() && builtOn.load() != QThread::currentThread());
        if (contextGone) {
            QVERIFY(!doneOn);
            return;
        }
        QTRY_VERIFY(doneOn);
        QCOMPARE(doneOn, QThread::currentThread());
        QFile file(tst_unitadmin::kSamplePdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto fields = decodeForm(body);
        // The title is field 0 and the PDF field 1. Base64 is pure ASCII, so toLatin1 loses
        // nothing.
        QCOMPARE(fields.value(1).first, QStringLiteral("pdf"));
        QCOMPARE(fields.value(1).second.toLatin1(), file.readAll().toBase64());
    }

    // The type column is what the form must choose by itself for the class, and payload is what
    // the push must then carry.
    void classStepAndPayload_data()
    {
        QTest::addColumn<QString>("classTitle");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("payload");
        QTest::newRow("KG2") << QStringLiteral("KG2") << QStringLiteral("Summary") << QStringLiteral("unit");
        QTest::newRow("Nursery") << QStringLiteral("Nursery") << QStringLiteral("Summary") << QStringLiteral("unit");
        QTest::newRow("first primary") << QStringLiteral("أول ابتدائي") << QStringLiteral("Summary") << QStringLiteral("unit");
        // The payload does not simply follow the type: the classes 7 and 8 get the type Summary
        // like KG2, yet their push says Schedule where KG2's says unit.
        QTest::newRow("middle 7") << QStringLiteral("الاول متوسط 7") << QStringLiteral("Summary") << QStringLiteral("Schedule");
        QTest::newRow("middle 8") << QStringLiteral("الثاني متوسط 8") << QStringLiteral("Summary") << QStringLiteral("Schedule");
        QTest::newRow("sixth primary") << QStringLiteral("السادس الابتدائي") << QStringLiteral("Schedule") << QStringLiteral("Schedule");
        QTest::newRow("middle 9") << QStringLiteral("الثالث متوسط 9") << QStringLiteral("Schedule") << QStringLiteral("Schedule");
    }

    void classStepAndPayload()
    {
        QFETCH(QString, classTitle);
        QFETCH(QString, type);
        QFETCH(QString, payload);
        UnitAdd* form = openAdd();
        QVERIFY(form);
        // Before a class, only the empty type, and the shuffle empties the title.
        QCOMPARE(form->typeChoices(), QStringList{QString()});
        form->titleField()->setText(QStringLiteral("draft"));
        form->generateTitle();
        QCOMPARE(form->titleField()->text(), QString());

        // A type picked before is replaced by the class's.
        const QString classId = tst_unitadmin::classIdOf(classTitle);
        QVERIFY(!classId.isEmpty());
        // Starts from another class with a type chosen by hand, so the check after the second
        // pickClass shows that the class replaces the type and does not merely fill an empty one.
        form->pickClass(tst_unitadmin::classIdOf(QStringLiteral("KG1")));
        form->pickType(QStringLiteral("Unit-Weekly Plan"));
        QCOMPARE(form->values().type, QStringLiteral("Unit-Weekly Plan"));
        form->pickClass(classId);
        QCOMPARE(form->values().type, type);
        QCOMPARE(form->typeChoices(), unitform::unitTypes());
        QCOMPARE(form->typePicker()->currentText(), type);
        // classId is an optional, which may be read here because a class has just been picked.
        QCOMPARE(*form->values().classId, classId);

        QVERIFY(choose(form, *m_picker, tst_unitadmin::kSamplePdf));
        QVERIFY(saved(form));
        const QList<RecordedRequest> pushes = server().requestsTo(tst_unitadmin::kPushPath);
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().formValue(QStringLiteral("payload")), payload);
        // The spaces at both ends belong to the text that is sent, and the type stands unchanged
        // between the two Arabic parts.
        QCOMPARE(pushes.first().formValue(QStringLiteral("body")), QStringLiteral(" تم أضافة ") + type + QStringLiteral(" جديدة "));
    }

    void addSendsTheWholePdfAndPushes()
    {
        UnitAdd* form = openAdd();
        QVERIFY(form);
        // Set before the save, because this value must come out as the code field of the upload.
        session().seasonCode = QStringLiteral("season-42");
        form->pickSubject(3);
        form->pickClass(tst_unitadmin::classIdOf(QStringLiteral("Nursery")));
        // The type has to be picked after the class: picking a class in the add form sets the
        // type, so the other order would lose this choice.
        form->pickType(QStringLiteral("Unit-Weekly Plan"));
        form->titleField()->setText(QStringLiteral("الوحدة الثالثة"));
        QVERIFY(choose(form, *m_picker, tst_unitadmin::kSamplePdf));
        QCOMPARE(m_picker->lastFilters.size(), 1);
        QVERIFY(m_picker->lastFilters.first().contains(QStringLiteral("*.pdf")));
        QVERIFY(saved(form));

        const QByteArray pdf = tst_unitadmin::fileBytes(tst_unitadmin::kSamplePdf);
        const QByteArray base64 = pdf.toBase64();
        // Makes sure that the sample is fit for the encoding check further down. An unreadable
        // file would fail here too, as its Base64 text is empty.
        QVERIFY(base64.contains('+') && base64.contains('/'));
        const QList<RecordedRequest> adds = server().requestsTo(tst_unitadmin::kAddPath);
        QCOMPARE(adds.size(), 1);
        QCOMPARE(adds.first().form(),
                 tst_unitadmin::pairs({{"title", QStringLiteral("الوحدة الثالثة")},
                                       {"pdf", QString::fromLatin1(base64)},
                                       {"class", QStringLiteral("8")},
                                       {"year", QStringLiteral("2026-2027")},
                                       {"type", QStringLiteral("Unit-Weekly Plan")},
                                       {"subjectID", QStringLiteral("3")},
                                       {"code", QStringLiteral("season-42")}}));
        // "+" and "/" travel percent-encoded, so the server decodes the file itself.
        QVERIFY(adds.first().body.contains("%2B"));
        QVERIFY(adds.first().body.contains("%2F"));
        const Json& stored = server().data().value("admin_units");
        QVERIFY(stored.is_array() && !stored.empty());
        // The new unit is expected in front of the three seeded rows, so stored[0] supplies the
        // name of the saved file here and the id for the push below.
        const QString name = QString::fromStdString(stored[0]["pdf"].get<std::string>());
        // A missing file counts as empty and so differs from the PDF. Equality means the bytes
        // survived Base64, the form encoding and the server's decoding.
        QCOMPARE(server().data().file(QStringLiteral("uploads/activities/") + name).value_or(QByteArray()), pdf);

        const QList<RecordedRequest> pushes = server().requestsTo(tst_unitadmin::kPushPath);
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(hometest::formKeys(pushes.first()),
                 (QStringList{QStringLiteral("data"), QStringLiteral("type"), QStringLiteral("body"), QStringLiteral("user"),
                              QStringLiteral("title"), QStringLiteral("with_img"), QStringLiteral("fromUser"),
                              QStringLiteral("payload"), QStringLiteral("code")}));
        // The push names the unit by the id the server gave it, so it can only be built once the
        // upload has been answered.
        QCOMPARE(pushes.first().formValue(QStringLiteral("data")), QString::fromStdString(stored[0]["id"].get<std::string>()));
        QCOMPARE(pushes.first().formValue(QStringLiteral("type")), QStringLiteral("class"));
        QCOMPARE(pushes.first().formValue(QStringLiteral("body")), QStringLiteral(" تم أضافة Unit-Weekly Plan جديدة "));
        QCOMPARE(pushes.first().formValue(QStringLiteral("user")), QStringLiteral("8"));
        QCOMPARE(pushes.first().formValue(QStringLiteral("title")), appSettings().schoolDisplayName);
        QCOMPARE(pushes.first().formValue(QStringLiteral("payload")), QStringLiteral("unit"));
        QTRY_COMPARE(admintest::shownMessage(form), QStringLiteral("تم الرفع بنجاح"));
        // An accepted push changes this text from "0", the value seen in the tests where no push
        // gets through, and makes the label visible.
        QCOMPARE(form->pushMessage(), QStringLiteral("تم"));
        QVERIFY(form->pushLabel()->isVisibleTo(form));
        QCOMPARE(form->pushLabel()->text(), QStringLiteral("تم"));
        // The form keeps its values and its file.
        QVERIFY(form->fileChosen());
        QCOMPARE(form->titleField()->text(), QStringLiteral("الوحدة الثالثة"));
    }

    // None of these rows may lead to a push. Either the upload did not succeed, or it succeeded
    // without a usable id, and the push needs the id for its data field.
    void addOutcomes_data()
    {
        QTest::addColumn<int>("fault");  // 0 answer, 1 dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused with msg") << 0 << QByteArray(R"({"error":true,"msg":"موجود مسبقا"})") << 200 << false
                                          << QStringLiteral("موجود مسبقا");
        QTest::newRow("refused without msg") << 0 << QByteArray(R"({"error":true})") << 200 << false
                                             << QStringLiteral("حدث خطأ أثناء الإضافة");
        // Here the id is the four-letter string "null", not a JSON null. Like a missing id it
        // suppresses the push, but the upload is still reported as done.
        QTest::newRow("id null") << 0 << QByteArray(R"({"error":false,"id":"null"})") << 200 << false
                                 << QStringLiteral("تم الرفع بنجاح");
        QTest::newRow("id missing") << 0 << QByteArray(R"({"error":false})") << 200 << false
                                    << QStringLiteral("تم الرفع بنجاح");
        // The body alone would pass as a success with id 9. The status must win, so the user gets
        // the connection message and no push goes out.
        QTest::newRow("status 500") << 0 << QByteArray(R"({"error":false,"id":"9"})") << 500 << false
                                    << QStringLiteral("تاكد من الاتصال بالانترنيت");
        QTest::newRow("no connection") << 1 << QByteArray() << 0 << false << net::unknownText(QStringLiteral("API/Admin_kw/Unit/Unit_Add"));
    }

    void addOutcomes()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, pushed);
        QFETCH(QString, message);
        UnitAdd* form = openAdd();
        QVERIFY(form);
        form->pickClass(tst_unitadmin::classIdOf(QStringLiteral("KG2")));
        QVERIFY(choose(form, *m_picker, tst_unitadmin::kSamplePdf));
        server().setFault(tst_unitadmin::kAddPath, fault == 1 ? admintest::dropped() : admintest::answer(body, status));
        QVERIFY(saved(form));
        // Only the beginning is compared, so a message may go on after the expected text.
        QTRY_VERIFY(admintest::shownMessage(form).startsWith(message));
        QCOMPARE(!server().requestsTo(tst_unitadmin::kPushPath).isEmpty(), pushed);
        // After each of these outcomes the form must be ready for another try: no longer saving,
        // with its save button back.
        QVERIFY(!form->isSaving());
        QVERIFY(form->saveButton()->isVisibleTo(form));
        QCOMPARE(form->pushMessage(), QStringLiteral("0"));
    }

    // The upload and the push are judged separately. The unit is already stored when the push is
    // refused, so the user still reads the success message, and only the push label stays hidden.
    void failedPushStillReportsTheUpload()
    {
        UnitAdd* form = openAdd();
        QVERIFY(form);
        form->pickClass(tst_unitadmin::classIdOf(QStringLiteral("الثالث متوسط 9")));
        QVERIFY(choose(form, *m_picker, tst_unitadmin::kSamplePdf));
        server().setFault(tst_unitadmin::kPushPath, admintest::answer(R"({"status":"error","message":"no"})"));
        QVERIFY(saved(form));
        QCOMPARE(server().requestsTo(tst_unitadmin::kPushPath).size(), 1);
        QTRY_COMPARE(admintest::shownMessage(form), QStringLiteral("تم الرفع بنجاح"));
        QCOMPARE(form->pushMessage(), QStringLiteral("0"));
        QVERIFY(!form->pushLabel()->isVisibleTo(form));
    }

    void addNeedsFileAndClass()
    {
        UnitAdd* form = openAdd();
        QVERIFY(form);
        // No file: nothing is sent and nothing shown.
        form->save();
        QVERIFY(!form->isSaving());
        QVERIFY(admintest::shownMessage(form).isEmpty());
        // A file but no class: the form says so.
        QVERIFY(choose(form, *m_picker, tst_unitadmin::kSamplePdf));
        form->save();
        QTRY_COMPARE(admintest::shownMessage(form), QStringLiteral("أختر الصف اولاً"));
        // Gives a request sent by mistake time to reach the server before its absence is checked.
        QTest::qWait(50);
        QVERIFY(server().requestsTo(tst_unitadmin::kAddPath).isEmpty());
    }

    void pickerCancelClearsTheChoice()
    {
        UnitAdd* form = openAdd();
        QVERIFY(form);
        // With the class set, the missing file is the only thing left that can hold back the save
        // at the end.
        form->pickClass(tst_unitadmin::classIdOf(QStringLiteral("KG2")));
        QVERIFY(choose(form, *m_picker, tst_unitadmin::kSamplePdf));
        QVERIFY(!form->chosenLabel()->text().isEmpty());
        QVERIFY(form->fileButton()->property("chosen").toBool());
        // Cancelling a second time round does not keep the earlier file: label, button state and
        // the file itself are all dropped.
        QVERIFY(choose(form, *m_picker, std::nullopt));
        QVERIFY(form->chosenLabel()->text().isEmpty());
        QVERIFY(!form->fileButton()->property("chosen").toBool());
        form->save();
        QVERIFY(!form->isSaving());
        QTest::qWait(50);
        QVERIFY(server().requestsTo(tst_unitadmin::kAddPath).isEmpty());
    }

    void editWithAndWithoutFile()
    {
        QVERIFY(makeWorld());
        // The values are those of the first seeded row except for the year, which is deliberately
        // one the year list does not offer.
        auto* form = admintest::pushOver(*m_world, new UnitEdit(QStringLiteral("700"), QStringLiteral("Unit 1"),
                                                                 QStringLiteral("unit-sample.pdf"), QStringLiteral("2019-2020"),
                                                                 QStringLiteral("8"), QStringLiteral("Summary"), 1));
        // A year outside the list shows no selection and is still sent.
        QCOMPARE(form->yearPicker()->currentIndex(), -1);
        QCOMPARE(form->typeChoices(), unitform::unitTypes());
        // Picking a class in the edit form sets only the class.
        form->pickClass(QStringLiteral("10"));
        QCOMPARE(form->values().type, QStringLiteral("Summary"));
        QVERIFY(saved(form));
        QTRY_COMPARE(admintest::shownMessage(form), QStringLiteral("تم تعديل بنجاح"));
        QList<RecordedRequest> edits = server().requestsTo(tst_unitadmin::kEditPath);
        QCOMPARE(edits.size(), 1);
        // Without a new file the pdf field is left out altogether. The old field still names the
        // stored file, and hasNewFile says that it stays.
        QCOMPARE(edits.first().form(), tst_unitadmin::pairs({{"id", QStringLiteral("700")},
                                                             {"title", QStringLiteral("Unit 1")},
                                                             {"old", QStringLiteral("unit-sample.pdf")},
                                                             {"class", QStringLiteral("10")},
                                                             {"year", QStringLiteral("2019-2020")},
                                                             {"type", QStringLiteral("Summary")},
                                                             {"subjectID", QStringLiteral("1")},
                                                             {"hasNewFile", QStringLiteral("false")}}));

        QVERIFY(choose(form, *m_picker, tst_unitadmin::kOtherPdf));
        QVERIFY(saved(form));
        edits = server().requestsTo(tst_unitadmin::kEditPath);
        QCOMPARE(edits.size(), 2);
        // With a new file the pdf field comes just before hasNewFile, and the old name is still
        // sent along with it.
        QCOMPARE(hometest::formKeys(edits.last()),
                 (QStringList{QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("old"), QStringLiteral("class"),
                              QStringLiteral("year"), QStringLiteral("type"), QStringLiteral("subjectID"),
                              QStringLiteral("pdf"), QStringLiteral("hasNewFile")}));
        QCOMPARE(edits.last().formValue(QStringLiteral("pdf")),
                 QString::fromLatin1(tst_unitadmin::fileBytes(tst_unitadmin::kOtherPdf).toBase64()));
        QCOMPARE(edits.last().formValue(QStringLiteral("hasNewFile")), QStringLiteral("true"));
        // Two edits have been stored by now, one of them with a new file, and neither may notify
        // anyone.
        QVERIFY(server().requestsTo(tst_unitadmin::kPushPath).isEmpty());

        // A cancelled picker sends the next edit without a file.
        QVERIFY(choose(form, *m_picker, std::nullopt));
        // This answer has no error field, so the form cannot tell a stored edit from a refused
        // one. It must claim neither and point to the list of units instead.
        server().setFault(tst_unitadmin::kEditPath, admintest::answer(R"({"msg":"x"})"));
        QVERIFY(saved(form));
        QCOMPARE(server().requestsTo(tst_unitadmin::kEditPath).last().formValue(QStringLiteral("hasNewFile")),
                 QStringLiteral("false"));
        // Answered without saying whether it was stored: it may be.
        QTRY_COMPARE(admintest::shownMessage(form), admintest::answeredUnknownText(QStringLiteral("قائمة الوحدات")));
    }

    void listShowsRowsAndFilters()
    {
        Unit_Manage* page = openList();
        QVERIFY(page);
        // The count in the title comes from the three seeded rows.
        QVERIFY(admintest::plain(page->frame()->title()).contains(QStringLiteral("(3)")));
        QVERIFY(!page->clearButton()->isVisibleTo(page));
        // No selection means no filter, which the placeholder spells out as "all".
        QCOMPARE(page->subjectSelector()->currentIndex(), -1);
        QCOMPARE(page->subjectSelector()->placeholderText(), QStringLiteral("المادة (الكل)"));

        page->chooseClass(QStringLiteral("8"));
        QVERIFY(page->clearButton()->isVisibleTo(page));
        QTRY_COMPARE(unitCards(page).size(), 1);
        // The class has to be part of the request to the server, so a list that only hid cards on
        // the page would not pass.
        QVERIFY(hometest::queriesTo(server(), QStringLiteral("API/Admin_kw/Unit/Unit_Show.php")).last().contains(QStringLiteral("class=8")));
        page->chooseSubject(std::nullopt);
        page->chooseClass(std::nullopt);
        QVERIFY(!page->clearButton()->isVisibleTo(page));
        QTRY_COMPARE(unitCards(page).size(), 3);

        // A reopened list shows the provider's kept filter.
        page->chooseSubject(2);
        QTRY_COMPARE(unitCards(page).size(), 1);
        // The transition is finished by hand so that the old page is out of the way before a new
        // one is pushed. The old page pointer is not used after this.
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        auto* again = admintest::pushOver(*m_world, new Unit_Manage);
        // Checked without waiting: the new page must show the kept filter from the start, not only
        // once its rows have loaded.
        QCOMPARE(again->subjectSelector()->currentData().toInt(), 2);
        QVERIFY(again->clearButton()->isVisibleTo(again));
        QTRY_COMPARE(unitCards(again).size(), 1);
        again->clearFilters();
        QTRY_COMPARE(unitCards(again).size(), 3);
        QVERIFY(!again->clearButton()->isVisibleTo(again));
    }

    void viewOpensThePdf()
    {
        Unit_Manage* page = openList();
        QVERIFY(page);
        // The provider's first item is the seeded row 700, hence the title "Unit 1" and the sample
        // file in the address.
        page->view(ProviderList::get<Admin_Unit_Manage_Provider>().items().first());
        m_world->navigator->finishTransition();
        auto* viewer = qobject_cast<PDFviewerPro*>(m_world->navigator->topPage());
        QVERIFY(viewer);
        QCOMPARE(viewer->url(), net::apiAddress(QStringLiteral("uploads/activities/unit-sample.pdf")));
        QCOMPARE(viewer->title(), QStringLiteral("Unit 1"));
        // The sample is a whole document the viewer opens.
        QTRY_COMPARE_WITH_TIMEOUT(viewer->state(), PDFviewerPro::State::Viewing, tst_unitadmin::kTimeoutMs);
    }

    void deleteRemovesAndWithdraws()
    {
        Unit_Manage* page = openList();
        QVERIFY(page);
        session().seasonCode = QStringLiteral("season-42");
        QWidget* card = admintest::cardOf(page, QStringLiteral("unitCard"), "unitId", QStringLiteral("700"),
                                          admintest::Seen::InPage);
        QVERIFY(card);
        AdminSheet* sheet = admintest::sheetFrom(page, card, QStringLiteral("unitDeleteButton"));
        QVERIFY(sheet);
        QVERIFY(admintest::plain(sheet->textLabel()->text()).contains(QStringLiteral("Unit 1")));
        // Connected before the click, so the end of the deletion cannot be missed.
        QSignalSpy finished(page, &Unit_Manage::deleteFinished);
        sheet->confirmButton()->click();
        QVERIFY(finished.wait(tst_unitadmin::kTimeoutMs));
        QTRY_COMPARE(admintest::shownMessage(page), QStringLiteral("تم الحذف بنجاح"));
        QTRY_COMPARE(unitCards(page).size(), 2);
        const QList<RecordedRequest> deletes = server().requestsTo(tst_unitadmin::kDeletePath);
        QCOMPARE(deletes.size(), 1);
        // The name of the stored PDF goes along with the id.
        QCOMPARE(deletes.first().form(), tst_unitadmin::pairs({{"id", QStringLiteral("700")},
                                                               {"oldpdf", QStringLiteral("unit-sample.pdf")}}));
        // The withdrawal is a request of its own that may come after the page has reported the
        // deletion, so it is waited for.
        QTRY_COMPARE(server().requestsTo(tst_unitadmin::kWithdrawPath).size(), 1);
        const RecordedRequest withdrawal = server().requestsTo(tst_unitadmin::kWithdrawPath).first();
        // These are the first seven keys of the push sent when adding, in the same order, without
        // payload and code.
        QCOMPARE(hometest::formKeys(withdrawal),
                 (QStringList{QStringLiteral("data"), QStringLiteral("type"), QStringLiteral("body"), QStringLiteral("user"),
                              QStringLiteral("title"), QStringLiteral("with_img"), QStringLiteral("fromUser")}));
        QCOMPARE(withdrawal.formValue(QStringLiteral("data")), QStringLiteral("700"));
        // The withdrawal repeats the wording of the add push, rebuilt from the row: id 700, type
        // Summary, class 8.
        QCOMPARE(withdrawal.formValue(QStringLiteral("body")), QStringLiteral(" تم أضافة Summary جديدة "));
        QCOMPARE(withdrawal.formValue(QStringLiteral("user")), QStringLiteral("8"));
    }

    // A refused deletion must leave everything as it was: the sheet stays open for another try,
    // the three cards remain, and no notification is withdrawn for a unit that still exists.
    void refusedDeleteKeepsTheSheet()
    {
        Unit_Manage* page = openList();
        QVERIFY(page);
        server().setFault(tst_unitadmin::kDeletePath, admintest::answer(R"({"error":true})"));
        QWidget* card = unitCards(page).first();
        AdminSheet* sheet = admintest::sheetFrom(page, card, QStringLiteral("unitDeleteButton"));
        QVERIFY(sheet);
        QSignalSpy finished(page, &Unit_Manage::deleteFinished);
        sheet->confirmButton()->click();
        QVERIFY(finished.wait(tst_unitadmin::kTimeoutMs));
        QVERIFY(sheet->isOpen());
        QCOMPARE(unitCards(page).size(), 3);
        QTest::qWait(50);
        QVERIFY(server().requestsTo(tst_unitadmin::kWithdrawPath).isEmpty());
        QVERIFY(!page->isDeleting());
    }

    void deleteAllNeedsALongPress()
    {
        // With a manual scheduler the hold time passes only when advance() is called, so the test
        // neither sleeps nor depends on the speed of the machine.
        auto scheduler = std::make_shared<ManualScheduler>();
        ShellContext shell(ProviderList::get<Home_Provider>(), {}, scheduler, nullptr, ShellBranding{});
        Unit_Manage* page = openList(QStringLiteral("en"));
        QVERIFY(page);
        session().seasonCode = QStringLiteral("season-42");
        HoldButton* button = page->deleteAllButton();
        const QPoint at = button->rect().center();

        // A tap does nothing.
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
        // Time moves on after the release, which would bring up the dialog if a tap left the hold
        // timer running.
        scheduler->advance(1000);
        QVERIFY(m_world->window->findChildren<ConfirmationDialog*>().isEmpty());

        // A held press opens the confirmation in the active language.
        QTest::mousePress(button, Qt::LeftButton, {}, at);
        // The hold timer must be registered before time is advanced, otherwise the step would pass
        // without firing it.
        QTRY_COMPARE(scheduler->pendingCount(), 1);
        scheduler->advance(HoldButton::kHoldMs);
        QList<ConfirmationDialog*> dialogs;
        // The dialog has to appear while the button is still down. The release follows only
        // afterwards.
        QTRY_VERIFY(!(dialogs = m_world->window->findChildren<ConfirmationDialog*>()).isEmpty());
        QTest::mouseRelease(button, Qt::LeftButton, {}, at);
        ConfirmationDialog* dialog = dialogs.first();
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("Confirm Deletion"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogText"))->text(),
                 QStringLiteral("Do you really want to delete?"));
        auto* confirm = dialog->findChild<QAbstractButton*>(QStringLiteral("confirmButton"));
        QVERIFY(confirm);
        QCOMPARE(confirm->text(), QStringLiteral("Delete"));

        // A refusal keeps the dialog open; a success closes it.
        server().setFault(tst_unitadmin::kDeleteAllPath, admintest::answer(R"({"error":true})"));
        QSignalSpy finished(page, &Unit_Manage::deleteFinished);
        // Two signals are watched because they mean different things: deleteFinished ends each
        // attempt, whether refused or not, while the dialog's own finished signal comes only when
        // it closes.
        QSignalSpy closed(dialog, &OverlayDialog::finished);
        confirm->click();
        QVERIFY(finished.wait(tst_unitadmin::kTimeoutMs));
        QCOMPARE(closed.count(), 0);
        confirm->click();
        // wait() needs a new signal, so the one from the refused attempt cannot satisfy it.
        QVERIFY(finished.wait(tst_unitadmin::kTimeoutMs));
        QTRY_COMPARE(closed.count(), 1);
        QTRY_COMPARE(admintest::shownMessage(page), QStringLiteral("تم الحذف الكل بنجاح"));
        const QList<RecordedRequest> all = server().requestsTo(tst_unitadmin::kDeleteAllPath);
        // One request for the refused attempt and one for the accepted. The last one must carry
        // nothing but the season code, with no list of ids.
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.last().form(), tst_unitadmin::pairs({{"code", QStringLiteral("season-42")}}));
        // Unlike a single deletion, deleting everything withdraws no notifications.
        QVERIFY(server().requestsTo(tst_unitadmin::kWithdrawPath).isEmpty());
    }

    // Screens are created by name through the registry, as callers without access to the classes
    // would do it. The made widgets have no navigator around them here, so the unique_ptrs own and
    // delete them.
    void registersUnderTheirNames()
    {
        QVERIFY(makeWorld());
        registerUnitAdminScreens();
        std::unique_ptr<QWidget> add(screens::make(QStringLiteral("UnitAdd")));
        QVERIFY(qobject_cast<UnitAdd*>(add.get()));
        // The edit form gets its unit as one JSON text. Row 1 is the second unit, with subject 2,
        // class 10 and type Schedule, and the form must unpack the string "2" into the number 2.
        const QString row = json::dumpText(tst_unitadmin::unitRows()[1]);
        std::unique_ptr<QWidget> edit(screens::make(QStringLiteral("UnitEdit"), {{QStringLiteral("rowJson"), row}}));
        auto* form = qobject_cast<UnitEdit*>(edit.get());
        QVERIFY(form);
        QCOMPARE(form->values().title, QStringLiteral("Unit 2"));
        QCOMPARE(*form->values().classId, QStringLiteral("10"));
        QCOMPARE(form->values().subject, 2);
        QCOMPARE(form->values().type, QStringLiteral("Schedule"));
        std::unique_ptr<QWidget> list(screens::make(QStringLiteral("Unit_Manage")));
        QVERIFY(qobject_cast<Unit_Manage*>(list.get()));
    }
};

// The test class with its Q_OBJECT macro is defined in this source file and not in a header, so
// its moc file has to be included here. Without it the class's meta-object code would be missing
// at link time.
VELMORA_TEST_MAIN(TestUnitAdmin)
#include "tst_unitadmin.moc"
