// The grade-file and weekly-report forms and lists against the local school
// server: what the uploads, edits, deletions, pushes and withdrawals send, the
// outcome of every kind of add answer, the form's checks in "Main" mode, the
// upload progress, the week badges and the lists' reloads.

#include "AdminTestSupport.h"
#include "../providers/ProviderTestSupport.h"

#include "Admin/AdminListScaffold.h"
#include "Admin/DegreeAdd.h"
#include "Admin/DegreeEdit.h"
#include "Admin/Degree_Manage.h"
#include "Admin/GradeForms.h"
#include "Admin/ReportAdd.h"
#include "Admin/ReportEdit.h"
#include "Admin/Report_Manage.h"
#include "Model/SessionValues.h"
#include "Providers/PagedListProvider.h"
#include "Providers/ScrollController.h"
#include "Services/Network/Network.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace gradefiles_test {

// These paths pick out what the server recorded in requestsTo, and several also name the request
// that setFault spoils, so a path that differs from what the code sends makes a check count zero
// requests.
const QString kDegreeAdd = QStringLiteral("API/Admin_kw/Degree/Degree_Add");
const QString kDegreeEdit = QStringLiteral("API/Admin_kw/Degree/Degree_Edit");
const QString kDegreeDelete = QStringLiteral("API/Admin_kw/Degree/Degree_Delete");
const QString kDegreeShow = QStringLiteral("API/Admin_kw/Degree/Degree_Show.php");
const QString kReportAdd = QStringLiteral("API/Admin_kw/Report/Report_Add");
const QString kReportEdit = QStringLiteral("API/Admin_kw/Report/Report_Edit");
const QString kReportDelete = QStringLiteral("API/Admin_kw/Report/Report_Delete");
const QString kReportShow = QStringLiteral("API/Admin_kw/Report/Report_Show.php");
const QString kStudents = QStringLiteral("API/Admin_kw/Student/Student_Show.php");
const QString kPush = QStringLiteral("API/Notification/Notification");
const QString kWithdraw = QStringLiteral("API/Notification/remove_Notification");
// An upper limit, not a delay: the waits below return as soon as their condition holds, so only a
// failing test spends the whole time.
constexpr int kTimeoutMs = 20000;

// The exact texts the screens show. Both families share the success text, but a status 500 on an
// add gives kConnection for a degree and kReportFailed for a report, so the two cannot be merged.
const QString kUploaded = QStringLiteral("تم الرفع بنجاح");
const QString kUploadError = QStringLiteral("حدث خطأ أثناء الرفع");
const QString kConnection = QStringLiteral("تاكد من الاتصال بالانترنيت");
const QString kReportFailed = QStringLiteral("لم يتم الرفع، تأكد من الاتصال بالانترنيت");
const QString kDegreeFailedPrefix = QStringLiteral("لم يتم حفظ بنجاح\n ");

// A small PDF whose Base64 holds "+" and "/", so that the form encoding is
// seen to keep them.
QByteArray samplePdf()
{
    // This header is nine bytes, a multiple of three, so the bytes after it start a fresh Base64
    // group: fb ff bf becomes "+/+/" and fb ef be becomes "++++". Changing the header's length
    // shifts the groups and can lose both characters.
    QByteArray bytes("%PDF-1.4\n");
    bytes.append(QByteArray::fromHex("fbffbffbefbe"));
    bytes.append("\n%%EOF\n");
    return bytes;
}

// Stands in for the system file dialog, which a test cannot operate. It hands back a path set
// beforehand, and does so from the event loop, so callers meet the same late answer as with a real
// dialog.
class PresetPicker final : public FilePicker {
public:
    // What the next single-file pick answers. An empty optional means that the user cancelled, and
    // the value stays in place until choose() sets another.
    std::optional<QString> next;
    void pickFile(const QString&, const QStringList&, std::function<void(std::optional<QString>)> done) override
    {
        // The path is copied when the pick starts, so changing next afterwards does not alter an
        // answer under way. The zero timer lets pickFile return before done runs.
        QTimer::singleShot(0, [path = next, done = std::move(done)] { done(path); });
    }
    void pickFiles(const QString&, const QStringList&, std::function<void(std::optional<QStringList>)> done) override
    {
        // Picking several files always ends as a cancellation; the tests here only choose one.
        QTimer::singleShot(0, [done = std::move(done)] { done(std::nullopt); });
    }
};

// Keeps the order and any repeated names, so comparing the result with a list checks the exact
// sequence of parts and not just their presence.
QStringList partNames(const RecordedRequest& request)
{
    QStringList names;
    for (const RecordedPart& part : request.parts)
        names << part.name;
    return names;
}

} // namespace gradefiles_test

class TestGradeFiles : public QObject {
    Q_OBJECT

private:
    // Repeats the namespace constant under a short name for the test functions.
    static constexpr int kTimeoutMs = gradefiles_test::kTimeoutMs;
    // Holds the server, window and navigator of the current test. It is rebuilt for each test
    // function and data row, so no recorded request or planted fault is carried over.
    std::unique_ptr<hometest::World> m_world;
    // Shared with the platform services, which hand it to the forms, while the test keeps this
    // pointer to set the next answer.
    std::shared_ptr<gradefiles_test::PresetPicker> m_picker;
    // Lives as long as the test object, so the directory is shared by all tests, while the PDF
    // inside it is written anew by makeWorld.
    QTemporaryDir m_dir;
    QString m_pdfPath;

    // Valid only between makeWorld and cleanup, as it reads through m_world.
    SchoolServer& server() { return m_world->server(); }

    // Builds the world first, then installs the picker and writes the PDF that it will offer.
    // Returns false if the world is not ready or the file cannot be opened, which the caller must
    // check before using server().
    bool makeWorld(const QString& language = QStringLiteral("ar"))
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), language);
        if (!m_world->ready)
            return false;
        m_picker = std::make_shared<gradefiles_test::PresetPicker>();
        platform().setFilePicker(m_picker);
        m_pdfPath = m_dir.filePath(QStringLiteral("grades.pdf"));
        QFile file(m_pdfPath);
        // WriteOnly truncates, so a second call in the same directory replaces the PDF instead of
        // adding to it.
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // The QFile is closed when it goes out of scope on return, so the bytes are flushed before
        // a form reads the path.
        file.write(gradefiles_test::samplePdf());
        return true;
    }

    // A template so that the caller gets back the concrete form type and not a base pointer.
    template <class Form>
    Form* open(Form* form)
    {
        return admintest::pushOver(*m_world, form);
    }

    // Returns true once the form reports the end of the pick, and that includes a cancelled one:
    // passing an empty optional also gives true. Use hasChosenFile() to learn whether a file is
    // held.
    bool choose(GradeForm* form, const std::optional<QString>& path)
    {
        m_picker->next = path;
        // The spy must exist before the click, or an early signal would be missed. wait() only
        // sees signals that come while it runs, hence the second test for one already recorded.
        QSignalSpy chosen(form, &GradeForm::fileChosen);
        form->fileButton()->click();
        return chosen.wait(kTimeoutMs) || !chosen.isEmpty();
    }

    // Acts as a user choosing a student by id. It fails if the id is not in the list, so the
    // student list must have loaded first.
    bool pickStudent(GradeForm* form, const QString& id)
    {
        DropDown* picker = form->studentPicker();
        const int index = picker->findData(id);
        if (index < 0)
            return false;
        picker->setCurrentIndex(index);
        // A Qt combo box sends activated only for a user's own choice, not for setCurrentIndex, so
        // the signal is emitted by hand to let the form take over the student.
        emit picker->activated(index);
        return form->pickedStudent() == id;
    }

    // True means that the save came to an end, not that it succeeded; the tests read the outcome
    // from message() and the recorded requests. Tests where the form should refuse to start click
    // the button directly, as there is no end to wait for.
    bool save(GradeForm* form)
    {
        QSignalSpy finished(form, &GradeForm::saveFinished);
        form->actionButton()->click();
        return finished.wait(kTimeoutMs) || !finished.isEmpty();
    }

    // An add form for student 1002 from the student list, with the PDF chosen.
    GradeAddForm* readyAdd(gradeforms::Family family)
    {
        // The base pointer lets one helper serve both families. The result is null when the pick
        // was not reported in time, so each test checks it before going on.
        GradeAddForm* form = nullptr;
        if (family == gradeforms::Family::Degree)
            form = open(new DegreeAdd(QStringLiteral("Student"), QStringLiteral("Sara Kareem"), QStringLiteral("1002")));
        else
            form = open(new ReportAdd(QStringLiteral("Student"), QStringLiteral("Sara Kareem"), QStringLiteral("1002")));
        if (!choose(form, m_pdfPath))
            return nullptr;
        return form;
    }

    // Reads the message shown at the moment of the call and does not wait for one, so call it
    // after the signal that ends the action.
    QString message() { return admintest::shownMessage(m_world->window.get()); }

private slots:
    // Qt Test runs this before every test function and every data row, and skips the test if a
    // check here fails.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(makeWorld(), "the local school server did not start");
    }

    void cleanup()
    {
        // The world goes first, so its forms are released while the picker they may call still
        // exists.
        m_world.reset();
        m_picker.reset();
    }

    void degreeUploadSendsItsFormAndPush()
    {
        GradeAddForm* form = readyAdd(gradeforms::Family::Degree);
        QVERIFY(form);
        // An add form opened for one student has its target fixed, so there is no picker at all,
        // not merely a hidden one.
        QVERIFY(form->studentPicker() == nullptr);
        QCOMPARE(form->title(), QStringLiteral("درجات اسبوعية"));
        // In form encoding a bare "+" is read as a space, so this title arrives unchanged only if
        // the sender escapes it.
        form->titleField()->setText(QStringLiteral("درجات + الشهر"));
        QVERIFY(save(form));
        QCOMPARE(message(), gradefiles_test::kUploaded);

        const QList<RecordedRequest> sent = server().requestsTo(gradefiles_test::kDegreeAdd);
        QCOMPARE(sent.size(), 1);
        // Comparing whole lists fixes both the set of fields and their order: an extra, missing or
        // moved field fails here.
        QCOMPARE(providertest::formKeys(sent.first()),
                 (QStringList{QStringLiteral("title"), QStringLiteral("pdf"), QStringLiteral("student"),
                              QStringLiteral("year"), QStringLiteral("code")}));
        QCOMPARE(sent.first().formValue(QStringLiteral("title")), QStringLiteral("درجات + الشهر"));
        const QString base64 = sent.first().formValue(QStringLiteral("pdf"));
        // Guards the sample itself: without both characters in the data, the comparison below
        // would say nothing about how they are encoded.
        QVERIFY(base64.contains(QLatin1Char('+')) && base64.contains(QLatin1Char('/')));
        QCOMPARE(QByteArray::fromBase64(base64.toLatin1()), gradefiles_test::samplePdf());
        QCOMPARE(sent.first().formValue(QStringLiteral("student")), QStringLiteral("1002"));
        QCOMPARE(sent.first().formValue(QStringLiteral("year")), QStringLiteral("2026-2027"));
        QCOMPARE(sent.first().formValue(QStringLiteral("code")), session().seasonCodeText());

        // The server kept the file under its own name and serves it.
        const Json& rows = server().data().value("admin_degrees");
        // The test server puts the new row at the front, so front() is the upload just made.
        QVERIFY(rows.is_array() && !rows.empty());
        // The id given by the server is kept to show below that the push refers to this very row.
        const QString newId = QString::fromStdString(rows.front()["degree_id"].get<std::string>());
        const QString stored = QString::fromStdString(rows.front()["pdf"].get<std::string>());
        QCOMPARE(rows.front()["title"].get<std::string>(), std::string("درجات + الشهر"));
        QVERIFY(stored != QLatin1String("grades.pdf"));
        // The reply comes through the event loop, so the wait below must see answered set before
        // served is read.
        net::Reply served;
        bool answered = false;
        net::get(gradeforms::pdfUrl(gradeforms::Family::Degree, stored), this, [&](const net::Reply& reply) {
            served = reply;
            answered = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, kTimeoutMs);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, gradefiles_test::samplePdf());

        const QList<RecordedRequest> pushes = server().requestsTo(gradefiles_test::kPush);
        QCOMPARE(pushes.size(), 1);
        // The push has nine fields. The withdrawal sent on deletion has the first seven of them,
        // without payload and code.
        QCOMPARE(providertest::formKeys(pushes.first()),
                 (QStringList{QStringLiteral("data"), QStringLiteral("type"), QStringLiteral("body"),
                              QStringLiteral("user"), QStringLiteral("title"), QStringLiteral("with_img"),
                              QStringLiteral("fromUser"), QStringLiteral("payload"), QStringLiteral("code")}));
        QCOMPARE(pushes.first().formValue(QStringLiteral("data")), newId);
        QCOMPARE(pushes.first().formValue(QStringLiteral("user")), QStringLiteral("1002"));
        QCOMPARE(pushes.first().formValue(QStringLiteral("body")), QStringLiteral("تم أضافة درجات جديدة"));
        QCOMPARE(pushes.first().formValue(QStringLiteral("payload")), QStringLiteral("degree"));
        QVERIFY(!form->isSaving());
        // The form keeps its values for another upload.
        QVERIFY(form->hasChosenFile());
    }

    // Unlike the degree upload, which is form encoded, the report goes as separate parts with code
    // in front. The PDF is still Base64 text inside one of them.
    void reportUploadSendsFiveTextParts()
    {
        GradeAddForm* form = readyAdd(gradeforms::Family::Report);
        QVERIFY(form);
        QCOMPARE(form->fileButton()->text(), QStringLiteral("رقع الملف التقرير PDF"));
        QVERIFY(save(form));
        QCOMPARE(message(), gradefiles_test::kUploaded);
        const QList<RecordedRequest> sent = server().requestsTo(gradefiles_test::kReportAdd);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(gradefiles_test::partNames(sent.first()),
                 (QStringList{QStringLiteral("code"), QStringLiteral("title"), QStringLiteral("pdf"),
                              QStringLiteral("student"), QStringLiteral("year")}));
        // A part with a file name would be a file upload; the PDF has to travel as plain text like
        // the other four.
        for (const RecordedPart& part : sent.first().parts)
            QVERIFY2(!part.hasFileName, qPrintable(part.name));
        // The test sets no title, so this is the form's default one.
        QCOMPARE(sent.first().partValue(QStringLiteral("title")), QStringLiteral("تقرير اسبوعي"));
        QCOMPARE(QByteArray::fromBase64(sent.first().partValue(QStringLiteral("pdf")).toLatin1()),
                 gradefiles_test::samplePdf());
        // Read without a wait, so the push must already have reached the server when saveFinished
        // arrives.
        const QList<RecordedRequest> pushes = server().requestsTo(gradefiles_test::kPush);
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().formValue(QStringLiteral("payload")), QStringLiteral("report"));
        QCOMPARE(pushes.first().formValue(QStringLiteral("body")), QStringLiteral("تم أضافة تقرير جديد عنك"));
        QCOMPARE(pushes.first().formValue(QStringLiteral("user")), QStringLiteral("1002"));
        QVERIFY(!form->isUploading());
    }

    // Each row describes one answer to the add request. An empty body without drop plants no
    // fault, so the server answers normally; seven rows for each family and one more for the
    // report make fifteen.
    void addOutcomes_data()
    {
        QTest::addColumn<bool>("report");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("pushFails");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("pushes");

        const QString refusal = QStringLiteral("الطالب غير موجود");
        const QByteArray refusalBody = QStringLiteral(R"({"error":true,"msg":"الطالب غير موجود"})").toUtf8();
        for (const bool report : {false, true}) {
            const char* family = report ? "report" : "degree";
            // The two endpoints name the new id differently, and an answer with the wrong key
            // would count as one without an id.
            const QByteArray idKey = report ? "id" : "degree_id";
            // The server's own text is shown when it sends one; the next row falls back to the
            // general upload error.
            QTest::addRow("%s: refused with msg", family) << report << refusalBody << 200 << false << false << refusal << 0;
            QTest::addRow("%s: refused without msg", family)
                << report << QByteArray(R"({"error":true})") << 200 << false << false << gradefiles_test::kUploadError << 0;
            // The id is the text "null", not a JSON null. The file counts as uploaded, but with no
            // usable id there is nothing for a push to refer to, so none is sent.
            QTest::addRow("%s: id null", family) << report << QByteArray(R"({"error":false,")" + idKey + R"(":"null"})")
                                                << 200 << false << false << gradefiles_test::kUploaded << 0;
            QTest::addRow("%s: id missing", family)
                << report << QByteArray(R"({"error":false})") << 200 << false << false << gradefiles_test::kUploaded << 0;
            // The body says error false, yet the status decides: a 500 is a failure whatever the
            // body claims.
            QTest::addRow("%s: status 500", family)
                << report << QByteArray(R"({"error":false})") << 500 << false << false
                << (report ? gradefiles_test::kReportFailed : gradefiles_test::kConnection) << 0;
            // With the connection dropped the form cannot know whether the file was stored, so the
            // text is the one for an unknown outcome, built from the request's path.
            QTest::addRow("%s: no connection", family)
                << report << QByteArray() << 0 << true << false
                << net::unknownText(report ? gradefiles_test::kReportAdd : gradefiles_test::kDegreeAdd) << 0;
            // A stored file whose push fails is still reported as uploaded.
            QTest::addRow("%s: push fails", family) << report << QByteArray() << 0 << false << true
                                                    << gradefiles_test::kUploaded << 1;
        }
        QTest::addRow("report: id empty") << true << QByteArray(R"({"error":false,"id":""})") << 200 << false << false
                                          << gradefiles_test::kUploaded << 0;
    }

    void addOutcomes()
    {
        QFETCH(bool, report);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(bool, pushFails);
        QFETCH(QString, expected);
        QFETCH(int, pushes);
        const QString path = report ? gradefiles_test::kReportAdd : gradefiles_test::kDegreeAdd;
        // drop takes precedence over body. The faults are planted before the form is opened, so
        // they are in place when its request goes out.
        if (drop)
            server().setFault(path, admintest::dropped());
        else if (!body.isEmpty())
            server().setFault(path, admintest::answer(body, status));
        if (pushFails)
            server().setFault(gradefiles_test::kPush, admintest::dropped());
        GradeAddForm* form = readyAdd(report ? gradeforms::Family::Report : gradeforms::Family::Degree);
        QVERIFY(form);
        QVERIFY(save(form));
        // The degree form may add something after the expected text, so only its start is
        // compared; the report's message must match in full.
        if (drop && !report)
            QVERIFY2(message().startsWith(expected), qPrintable(message()));
        else
            QCOMPARE(message(), expected);
        // At least, not exactly: a push whose connection drops may reach the server more than
        // once. With pushes at 0 this check holds for any count, so the next one demands that
        // there were none.
        QVERIFY(server().requestsTo(gradefiles_test::kPush).size() >= pushes);
        if (pushes == 0)
            QVERIFY(server().requestsTo(gradefiles_test::kPush).isEmpty());
        // The same end state is required after every outcome, good or bad: no push text left, the
        // progress label hidden and the button back for another try.
        QCOMPARE(form->pushMessage(), QStringLiteral("0"));
        QVERIFY(!form->isSaving());
        QVERIFY(!form->pushMessageLabel()->isVisible());
        QVERIFY(form->actionButton()->isVisible());
        server().clearFaults();
    }

    void mainModeNeedsStudentAndFile()
    {
        auto* form = open(new DegreeAdd(QStringLiteral("Main"), QString(), QString()));
        // Checked straight after opening, before the event loop has brought the student list.
        QVERIFY(form->isLoadingStudents());
        QVERIFY(form->loadingView()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!form->isLoadingStudents(), kTimeoutMs);
        QCOMPARE(providertest::queriesTo(server(), gradefiles_test::kStudents).size(), 1);
        QVERIFY(form->studentPicker()->count() > 2);
        // No student is preselected, so the user has to make a choice and cannot upload for the
        // first name by accident.
        QCOMPARE(form->studentPicker()->currentIndex(), -1);

        // Neither a file nor a student: nothing is sent.
        form->actionButton()->click();
        // Adds the file but still no student, so the second click shows that a file alone is not
        // enough.
        QVERIFY(choose(form, m_pdfPath));
        QCOMPARE(form->fileButton()->tint(), QColor(0x00, 0x89, 0x7B));
        form->actionButton()->click();
        // Lets queued events run before looking, so that a send put off to the event loop would
        // also have its chance to start.
        QCoreApplication::processEvents();
        QVERIFY(!form->isSaving());
        QVERIFY(server().requestsTo(gradefiles_test::kDegreeAdd).isEmpty());

        // A cancelled picker clears the choice again.
        QVERIFY(pickStudent(form, QStringLiteral("1003")));
        QVERIFY(choose(form, std::nullopt));
        QVERIFY(!form->hasChosenFile());
        QCOMPARE(form->fileButton()->tint(), QColor(0xE5, 0x39, 0x35));
        QVERIFY(form->chosenLabel()->text().isEmpty());
        form->actionButton()->click();
        QCoreApplication::processEvents();
        QVERIFY(server().requestsTo(gradefiles_test::kDegreeAdd).isEmpty());

        // Both: the upload goes for the picked student.
        QVERIFY(choose(form, m_pdfPath));
        QVERIFY(save(form));
        const QList<RecordedRequest> sent = server().requestsTo(gradefiles_test::kDegreeAdd);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().formValue(QStringLiteral("student")), QStringLiteral("1003"));
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(gradefiles_test::kPush).size(), 1, kTimeoutMs);
        QCOMPARE(server().requestsTo(gradefiles_test::kPush).first().formValue(QStringLiteral("user")),
                 QStringLiteral("1003"));
    }

    void titleGeneratorRestoresDefault()
    {
        auto* form = open(new ReportAdd(QStringLiteral("Student"), QStringLiteral("Sara"), QStringLiteral("1002")));
        form->titleField()->setText(QStringLiteral("عنوان آخر"));
        // Despite its name the button gives no random title here: it puts back the default one
        // over whatever was typed.
        form->shuffleButton()->click();
        QCOMPARE(form->title(), QStringLiteral("تقرير اسبوعي"));
        QCOMPARE(form->shuffleButton()->toolTip(), QStringLiteral("توليد عنوان"));
    }

    void studentPickerFailureOffersRetry()
    {
        server().setFault(gradefiles_test::kStudents, admintest::dropped());
        auto* form = open(new ReportAdd(QStringLiteral("Main"), QString(), QString()));
        QTRY_VERIFY_WITH_TIMEOUT(form->failureView()->isVisible(), kTimeoutMs);
        // The loading flag stays set while the failure is shown: it means that no list has arrived
        // yet, not that a request is running.
        QVERIFY(form->isLoadingStudents());
        // The fault must go before the retry, or the second request would be dropped as well.
        server().clearFaults();
        emit form->failureView()->retryRequested();
        QTRY_VERIFY_WITH_TIMEOUT(!form->isLoadingStudents(), kTimeoutMs);
        QVERIFY(form->studentPicker()->isVisible());
    }

    void progressTextWithDelayedServer()
    {
        GradeAddForm* form = readyAdd(gradeforms::Family::Report);
        QVERIFY(form);
        // Called directly, before any upload, to check the arithmetic alone: 37 of 100 gives "37%"
        // in the label and 370 on the bar, which counts in tenths of a percent.
        form->setUploadProgress(37, 100);
        QCOMPARE(form->progressLabel()->text(), QStringLiteral("37% / 100%"));
        QCOMPARE(form->progressBar()->value(), 370);

        server().setFault(gradefiles_test::kReportAdd, admintest::slow(2500));
        // save() would return only at the end, so the test sets up its own spy and clicks by
        // itself, to look at the form in the middle of the upload.
        QSignalSpy finished(form, &GradeForm::saveFinished);
        form->actionButton()->click();
        QVERIFY(form->isUploading());
        QVERIFY(form->progressBar()->isVisible());
        QVERIFY(form->busyView()->isVisible());
        // Every byte is out before the late answer comes.
        QTRY_COMPARE_WITH_TIMEOUT(form->progressLabel()->text(), QStringLiteral("100% / 100%"), kTimeoutMs);
        // All bytes sent is not the same as stored: the form must stay in its saving state until
        // the server has answered.
        QVERIFY(finished.isEmpty());
        QVERIFY(form->isSaving());
        QVERIFY(finished.wait(kTimeoutMs));
        QVERIFY(!form->progressBar()->isVisible());
        QCOMPARE(message(), gradefiles_test::kUploaded);
    }

    void editNeedsNewPdfAndCloses_data()
    {
        QTest::addColumn<bool>("report");
        QTest::newRow("degree") << false;
        QTest::newRow("report") << true;
    }

    void editNeedsNewPdfAndCloses()
    {
        QFETCH(bool, report);
        const QString path = report ? gradefiles_test::kReportEdit : gradefiles_test::kDegreeEdit;
        const QString id = report ? QStringLiteral("600") : QStringLiteral("800");
        const QString old = report ? QStringLiteral("report-1.pdf") : QStringLiteral("degree-1.pdf");
        GradeEditForm* form = nullptr;
        if (report)
            form = open(new ReportEdit(id, QStringLiteral("قديم"), old, QStringLiteral("1001"), QStringLiteral("2025-2026")));
        else
            form = open(new DegreeEdit(id, QStringLiteral("قديم"), old, QStringLiteral("1001"), QStringLiteral("2025-2026")));
        // The stored student can be selected only once the list has arrived, so the pickers are
        // read after this wait.
        QTRY_VERIFY_WITH_TIMEOUT(form->studentPicker()->count() > 0, kTimeoutMs);
        QCOMPARE(form->studentPicker()->currentData().toString(), QStringLiteral("1001"));
        QCOMPARE(form->yearPicker()->currentData().toString(), QStringLiteral("2025-2026"));
        // Taken while the edit form is open; closing it must bring the depth down by exactly one.
        const int depth = m_world->navigator->depth();

        // The old PDF's name is known, but that does not count as a file: without a newly chosen
        // one nothing is sent.
        form->actionButton()->click();
        QCoreApplication::processEvents();
        QVERIFY(server().requestsTo(path).isEmpty());

        QVERIFY(choose(form, m_pdfPath));
        form->titleField()->setText(QStringLiteral("جديد"));
        QPointer<GradeEditForm> guard(form);
        // A successful edit closes the form, so the test follows the server and the navigator
        // instead of a signal from the form.
        form->actionButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(path).size(), 1, kTimeoutMs);
        const RecordedRequest sent = server().requestsTo(path).first();
        // old carries the name of the stored file and pdf the new content, so both the former and
        // the new file appear in one request.
        QCOMPARE(providertest::formKeys(sent),
                 (QStringList{QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("old"),
                              QStringLiteral("student"), QStringLiteral("year"), QStringLiteral("pdf")}));
        QCOMPARE(sent.formValue(QStringLiteral("id")), id);
        QCOMPARE(sent.formValue(QStringLiteral("old")), old);
        QCOMPARE(QByteArray::fromBase64(sent.formValue(QStringLiteral("pdf")).toLatin1()), gradefiles_test::samplePdf());
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth - 1, kTimeoutMs);
        QCOMPARE(message(), QStringLiteral("تم تعديل بنجاح"));
        // Only additions notify the student; an edit sends no push.
        QVERIFY(server().requestsTo(gradefiles_test::kPush).isEmpty());
        // The change is kept for later reads.
        const Json& rows = server().data().value(report ? "admin_reports" : "admin_degrees");
        bool renamed = false;
        // Both id and title must match in the same row, so a new title written to another row does
        // not pass.
        for (const Json& row : rows)
            renamed = renamed || (json::field(row, report ? "id" : "degree_id") == id && json::field(row, "title") == QStringLiteral("جديد"));
        QVERIFY(renamed);
    }

    void editRefusalKeepsForm()
    {
        // Neither the student nor the year is offered by the pickers, which is how a row can look
        // after a student or a school year has gone.
        auto* form = open(new DegreeEdit(QStringLiteral("800"), QStringLiteral("t"), QStringLiteral("degree-1.pdf"),
                                         QStringLiteral("99999"), QStringLiteral("1999-2000")));
        QVERIFY(choose(form, m_pdfPath));
        // A stored student the list lacks shows no selection and is still sent.
        QTRY_VERIFY_WITH_TIMEOUT(form->studentPicker()->count() > 0, kTimeoutMs);
        QCOMPARE(form->studentPicker()->currentIndex(), -1);
        QCOMPARE(form->yearPicker()->currentIndex(), -1);
        server().setFault(gradefiles_test::kDegreeEdit, admintest::answer(R"({"error":true})"));
        const int depth = m_world->navigator->depth();
        QVERIFY(save(form));
        QCOMPARE(m_world->navigator->depth(), depth);
        // A refusal without a text shows no message, and the form stays open with its values.
        QVERIFY(!admintest::currentMessage(m_world->window.get()));
        QCOMPARE(server().requestsTo(gradefiles_test::kDegreeEdit).first().formValue(QStringLiteral("student")),
                 QStringLiteral("99999"));
        // Here error is text and not true or false, so the answer says neither yes nor no. The
        // second save also shows that the form still works after a refusal.
        server().setFault(gradefiles_test::kDegreeEdit, admintest::answer(R"({"error":"no"})"));
        QVERIFY(save(form));
        // Answered without saying whether it was stored: it may have been.
        QCOMPARE(message(), net::unknownText(gradefiles_test::kDegreeEdit, true));
    }

    void degreeDeletionWithdrawsAndLeavesAtOnce()
    {
        auto* page = admintest::pushOver(*m_world, new Degree_Manage);
        QTRY_VERIFY_WITH_TIMEOUT(!admintest::cards(page, QStringLiteral("degreeCard")).isEmpty(), kTimeoutMs);
        // Counted after the first cards appear, so the comparison at the end sees only requests
        // caused by the deletion.
        const qsizetype loads = server().requestsTo(gradefiles_test::kDegreeShow).size();
        QWidget* card = admintest::cardOf(page, QStringLiteral("degreeCard"), "degreeId", QStringLiteral("800"));
        QVERIFY(card);
        AdminSheet* sheet = admintest::sheetFrom(page, card, QStringLiteral("degreeDeleteButton"));
        QVERIFY(sheet);
        QVERIFY(admintest::plain(sheet->textLabel()->text()).contains(QStringLiteral("عنوان ملف الدرجات : ")));
        QSignalSpy done(page, &Degree_Manage::deleteFinished);
        sheet->confirmButton()->click();
        QVERIFY(done.wait(kTimeoutMs));
        QCOMPARE(message(), QStringLiteral("تم الحذف بنجاح"));
        const RecordedRequest sent = server().requestsTo(gradefiles_test::kDegreeDelete).first();
        QCOMPARE(providertest::formKeys(sent), (QStringList{QStringLiteral("id"), QStringLiteral("oldpdf")}));
        QCOMPARE(sent.formValue(QStringLiteral("id")), QStringLiteral("800"));
        QCOMPARE(sent.formValue(QStringLiteral("oldpdf")), QStringLiteral("degree-1.pdf"));
        // The deletion can finish before the withdrawal reaches the server, so this one is waited
        // for.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(gradefiles_test::kWithdraw).size(), 1, kTimeoutMs);
        const RecordedRequest withdrawal = server().requestsTo(gradefiles_test::kWithdraw).first();
        QCOMPARE(providertest::formKeys(withdrawal),
                 (QStringList{QStringLiteral("data"), QStringLiteral("type"), QStringLiteral("body"),
                              QStringLiteral("user"), QStringLiteral("title"), QStringLiteral("with_img"),
                              QStringLiteral("fromUser")}));
        QCOMPARE(withdrawal.formValue(QStringLiteral("data")), QStringLiteral("800"));
        QCOMPARE(withdrawal.formValue(QStringLiteral("user")), QStringLiteral("1001"));
        // The body is the same text as in the push sent on upload.
        QCOMPARE(withdrawal.formValue(QStringLiteral("body")), QStringLiteral("تم أضافة درجات جديدة"));
        // Gone at once, without a reload.
        QTRY_VERIFY_WITH_TIMEOUT(!admintest::cardOf(page, QStringLiteral("degreeCard"), "degreeId", QStringLiteral("800")),
                                 kTimeoutMs);
        // The degree list just takes the card out, while the report list has to reload because its
        // cards carry week numbers.
        QCOMPARE(server().requestsTo(gradefiles_test::kDegreeShow).size(), loads);
        QVERIFY(admintest::cardOf(page, QStringLiteral("degreeCard"), "degreeId", QStringLiteral("799")));
    }

    // An empty expected text means that no message may appear, as for a plain refusal; an answer
    // that is not a boolean gives the text for an unknown outcome.
    void deletionFailuresKeepTheSheet_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("refused") << QByteArray(R"({"error":true})") << 200 << QString();
        QTest::newRow("status 500") << QByteArray(R"({"error":false})") << 500 << gradefiles_test::kConnection;
        QTest::newRow("not a boolean") << QByteArray(R"({"error":"x"})") << 200
                                       << net::unknownText(gradefiles_test::kReportDelete, true);
    }

    void deletionFailuresKeepTheSheet()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, expected);
        auto* page = admintest::pushOver(*m_world, new Report_Manage);
        QTRY_VERIFY_WITH_TIMEOUT(!admintest::cards(page, QStringLiteral("reportCard")).isEmpty(), kTimeoutMs);
        // Planted after the list has loaded and before the sheet is confirmed, so only the
        // deletion meets it.
        server().setFault(gradefiles_test::kReportDelete, admintest::answer(body, status));
        AdminSheet* sheet = admintest::sheetFrom(page, admintest::cards(page, QStringLiteral("reportCard")).first(),
                                                 QStringLiteral("reportDeleteButton"));
        QVERIFY(sheet);
        QSignalSpy done(page, &Report_Manage::deleteFinished);
        sheet->confirmButton()->click();
        QVERIFY(done.wait(kTimeoutMs));
        QCOMPARE(admintest::shownMessage(m_world->window.get()), expected);
        // After a failure the sheet stays open for another try, and the notification must not be
        // withdrawn while the report may still exist.
        QVERIFY(AdminSheet::openSheets(page).contains(sheet));
        QVERIFY(server().requestsTo(gradefiles_test::kWithdraw).isEmpty());
    }

    void reportDeletionReloadsAndRenumbers()
    {
        auto* page = admintest::pushOver(*m_world, new Report_Manage);
        // More than two cards, so that a neighbour is left to move up when the first is deleted.
        QTRY_VERIFY_WITH_TIMEOUT(admintest::cards(page, QStringLiteral("reportCard")).size() > 2, kTimeoutMs);
        const QString week = QStringLiteral("ألاسبوع ال");
        QWidget* first = admintest::cardOf(page, QStringLiteral("reportCard"), "reportId", QStringLiteral("600"));
        QVERIFY(first);
        // Weeks are counted from the top of the list: report 600 comes first and is week 1, and
        // 599 below it is week 2.
        QCOMPARE(first->findChild<QLabel*>(QStringLiteral("reportWeekBadge"))->text(), week + QStringLiteral("1"));
        QWidget* second = admintest::cardOf(page, QStringLiteral("reportCard"), "reportId", QStringLiteral("599"));
        QCOMPARE(second->findChild<QLabel*>(QStringLiteral("reportWeekBadge"))->text(), week + QStringLiteral("2"));
        const qsizetype loads = server().requestsTo(gradefiles_test::kReportShow).size();

        AdminSheet* sheet = admintest::sheetFrom(page, first, QStringLiteral("reportDeleteButton"));
        QVERIFY(sheet);
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("تأكيد الحذف"));
        QSignalSpy done(page, &Report_Manage::deleteFinished);
        sheet->confirmButton()->click();
        QVERIFY(done.wait(kTimeoutMs));
        QCOMPARE(message(), QStringLiteral("تم الحذف بنجاح"));
        QCOMPARE(providertest::formKeys(server().requestsTo(gradefiles_test::kReportDelete).first()),
                 (QStringList{QStringLiteral("id"), QStringLiteral("oldpdf")}));
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(gradefiles_test::kWithdraw).size(), 1, kTimeoutMs);
        const RecordedRequest withdrawal = server().requestsTo(gradefiles_test::kWithdraw).first();
        QVERIFY(!providertest::formKeys(withdrawal).contains(QStringLiteral("code")));
        QVERIFY(!providertest::formKeys(withdrawal).contains(QStringLiteral("payload")));
        QCOMPARE(withdrawal.formValue(QStringLiteral("body")), QStringLiteral("تم أضافة تقرير جديد عنك"));
        QCOMPARE(withdrawal.formValue(QStringLiteral("data")), QStringLiteral("600"));

        // The list reloads from its first page and numbers the weeks again.
        QTRY_VERIFY_WITH_TIMEOUT(server().requestsTo(gradefiles_test::kReportShow).size() > loads, kTimeoutMs);
        // A new request alone does not mean that the list is rebuilt, so the test also waits for
        // 600 to go and for 599 to be there.
        QTRY_VERIFY_WITH_TIMEOUT(!admintest::cardOf(page, QStringLiteral("reportCard"), "reportId", QStringLiteral("600")),
                                 kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(admintest::cardOf(page, QStringLiteral("reportCard"), "reportId", QStringLiteral("599")),
                                 kTimeoutMs);
        // Looked up again because a reload may replace the cards, which would leave the earlier
        // pointer to 599 dangling.
        QWidget* renumbered = admintest::cardOf(page, QStringLiteral("reportCard"), "reportId", QStringLiteral("599"));
        QCOMPARE(renumbered->findChild<QLabel*>(QStringLiteral("reportWeekBadge"))->text(), week + QStringLiteral("1"));
    }

    void reportListReloadsAfterAdd()
    {
        auto* page = admintest::pushOver(*m_world, new Report_Manage);
        QTRY_VERIFY_WITH_TIMEOUT(!admintest::cards(page, QStringLiteral("reportCard")).isEmpty(), kTimeoutMs);
        const qsizetype loads = server().requestsTo(gradefiles_test::kReportShow).size();
        page->addButton()->click();
        m_world->navigator->finishTransition();
        auto* form = m_world->window->findChild<GradeAddForm*>();
        QVERIFY(form);
        QCOMPARE(form->family(), gradeforms::Family::Report);
        // From the list the form opens without a fixed student, so one has to be picked below
        // before saving.
        QVERIFY(!form->isStudentMode());
        QTRY_VERIFY_WITH_TIMEOUT(!form->isLoadingStudents(), kTimeoutMs);
        QVERIFY(choose(form, m_pdfPath));
        QVERIFY(pickStudent(form, QStringLiteral("1002")));
        QVERIFY(save(form));
        // Saving does not touch the list behind the form; the reload comes only when the form is
        // popped.
        QCOMPARE(server().requestsTo(gradefiles_test::kReportShow).size(), loads);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_VERIFY_WITH_TIMEOUT(server().requestsTo(gradefiles_test::kReportShow).size() > loads, kTimeoutMs);
        // The new report heads the list as week 1.
        const Json& rows = server().data().value("admin_reports");
        const QString newId = json::field(rows.front(), "id");
        // The reload has only been requested at this point, so the card is waited for before its
        // badge is read.
        QTRY_VERIFY_WITH_TIMEOUT(admintest::cardOf(page, QStringLiteral("reportCard"), "reportId", newId), kTimeoutMs);
        QCOMPARE(admintest::cardOf(page, QStringLiteral("reportCard"), "reportId", newId)
                     ->findChild<QLabel*>(QStringLiteral("reportWeekBadge"))
                     ->text(),
                 QStringLiteral("ألاسبوع ال1"));
    }

    void reportListInEnglishAndDark()
    {
        // The assignment in makeWorld builds the new world before it destroys the old one, so
        // without this reset two worlds would exist side by side.
        m_world.reset();
        QVERIFY(makeWorld(QStringLiteral("en")));
        m_world->scope->setTheme(apptheme::themeFor(QStringLiteral("dark"), QString(), true));
        auto* page = admintest::pushOver(*m_world, new Report_Manage);
        QTRY_VERIFY_WITH_TIMEOUT(!admintest::cards(page, QStringLiteral("reportCard")).isEmpty(), kTimeoutMs);
        QWidget* card = admintest::cards(page, QStringLiteral("reportCard")).first();
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("reportWeekBadge"))->text(), QStringLiteral("Week1"));
        QCOMPARE(page->frame()->title(), QStringLiteral("إدارة تقارير الطلاب"));
        // The actions open the PDF viewer and the edit form by the row.
        const int depth = m_world->navigator->depth();
        card->findChild<QAbstractButton*>(QStringLiteral("reportEditButton"))->click();
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->depth(), depth + 1);
        auto* edit = m_world->window->findChild<GradeEditForm*>();
        QVERIFY(edit);
        // The id is compared with the card's own property and not a fixed number, so the test
        // holds whichever report comes first.
        QCOMPARE(edit->fileId(), card->property("reportId").toString());
    }

    // Screens opened by name get their values as a map of strings instead of constructor
    // arguments; this checks that the values arrive in the right members.
    void registryNamesOpenTheScreens()
    {
        registerGradeAdminScreens();
        for (const QString& name : {QStringLiteral("DegreeAdd"), QStringLiteral("ReportAdd")}) {
            // The screen is made without being pushed on the navigator, so the test owns it and
            // the pointer deletes it.
            std::unique_ptr<QWidget> screen(screens::make(
                name, {{QStringLiteral("openMode"), QStringLiteral("Student")},
                       {QStringLiteral("targetStudentName"), QStringLiteral("Sara")},
                       {QStringLiteral("targetStudentId"), QStringLiteral("1002")}}));
            auto* form = qobject_cast<GradeAddForm*>(screen.get());
            QVERIFY(form);
            QVERIFY(form->isStudentMode());
            QCOMPARE(form->targetStudentId(), QStringLiteral("1002"));
        }
        // An edit form takes a whole row as JSON text, from which the id, old file name and year
        // are read.
        std::unique_ptr<QWidget> edit(screens::make(
            QStringLiteral("ReportEdit"),
            {{QStringLiteral("rowJson"), QStringLiteral(R"({"id":"7","title":"t","pdf":"a.pdf","student":"1001","year":"2025-2026"})")}}));
        auto* form = qobject_cast<GradeEditForm*>(edit.get());
        QVERIFY(form);
        QCOMPARE(form->fileId(), QStringLiteral("7"));
        QCOMPARE(form->oldPdf(), QStringLiteral("a.pdf"));
        QCOMPARE(form->year(), QStringLiteral("2025-2026"));
        // The list screens are only checked to be registered, not created.
        QVERIFY(screens::has(QStringLiteral("Degree_Manage")));
        QVERIFY(screens::has(QStringLiteral("Report_Manage")));
    }
};

// The class is declared in a .cpp with Q_OBJECT, so the moc output has to be included after it, or
// its meta-object code would be missing at link time.
VELMORA_TEST_MAIN(TestGradeFiles)
#include "tst_gradefiles.moc"
