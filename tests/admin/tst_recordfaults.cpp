// Money documents and school records that must not come out wrong, against
// the local school server: the combined receipt of payments as the server
// holds them now (never two students, an edited or deleted payment's old
// copy, or an unreadable amount counted as 0), a unit edit that keeps its
// subject, the weekly report's 2xx answers and progress, the attendance
// deletion while a save runs, the student list's quick actions by role, the
// password text leaving the clipboard, one Arabic wording of printout
// failures, one rule for grouped activity grids, and the video's file name.

#include "AdminTestSupport.h"

#include "Admin/Admin_Page.h"
#include "Admin/Attendance/AttendanceScreen.h"
#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Attendance/Course.h"
#include "Admin/GradeForms.h"
#include "Admin/Pay/PayDetailsMultiple.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Pay/PaymentCard.h"
#include "Admin/Pay/PaymentItem.h"
#include "Admin/Pay/PaymentReceipt.h"
#include "Admin/ReportAdd.h"
#include "Admin/SecretClipboard.h"
#include "Admin/Share_Screen.h"
#include "Admin/StudentDetails.h"
#include "Admin/StudentItem.h"
#include "Admin/Student_Manage.h"
#include "Admin/UnitEdit.h"
#include "Admin/Unit_Manage.h"
#include "Admin/Ridedidi/Print/PrintWeeklyBuzzScreen.h"
#include "Admin/Ridedidi/Print/PrintoutTexts.h"
#include "Admin/Ridedidi/Print/ReportPdf.h"
#include "Admin/Ridedidi/Print/WeeklyBuzzPdf.h"
#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "Admin/Ridedidi/Template/PlanTemplate.h"
#include "Admin/Website/VideoAdd.h"
#include "Services/AppServices.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Scheduler.h"
#include "Services/Video/VideoFrameExtractor.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "Widget/Admin/ShowPDF.h"
#include "Widget/OverlayDialog.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace recordfaults_test {

// Upper bound in milliseconds for a single wait. The waits here poll or listen and go on as soon
// as their condition holds, so the large value is only spent in full when something never happens.
constexpr int kWaitMs = 20000;
// These paths serve both to look up recorded requests and to place faults on the local server.
// They have to match what the screens request, or a count reads too low and a fault is never met.
const QString kCheckPath = QStringLiteral("API/Admin_kw/Pay/payCheckMultiple");
const QString kShowPath = QStringLiteral("API/Admin_kw/Pay/payShow.php");
const QString kUnitEditPath = QStringLiteral("API/Admin_kw/Unit/Unit_Edit");
const QString kReportAddPath = QStringLiteral("API/Admin_kw/Report/Report_Add");
const QString kPushPath = QStringLiteral("API/Notification/Notification");
const QString kAttendancePath = QStringLiteral("API/Admin_kw/Attendance/attendance.php");
const QString kVideoAddPath = QStringLiteral("API/Admin_kw/Videos/Video_Add");

// One payment row as the server answers it.
Json payRow(const char* id, const char* student, const char* money, const char* currency = "د.ع")
{
    // The amount travels as text, so a caller can pass one that is not a number, such as "abc".
    // Everything but the id, student, amount and currency is the same in each row, so two rows can
    // only clash in what a test varies.
    return Json{{"pay_id", id},           {"student", student},         {"title", "الأول"},
                {"payment_type", "books"}, {"money", money},             {"currency", currency},
                {"payment_method", "نقداً"}, {"year", "2026-2027"},        {"date", "2026-03-05 14:07:00"}};
}

// Gathers the text of the labels a user could read on the page, in plain form. A message that
// exists but is hidden does not count as shown.
QStringList visibleTexts(const QWidget* page)
{
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        // isVisibleTo() asks whether the label would show if the page itself were shown. It skips
        // labels hidden on their own or through a parent, yet does not need the page to be on
        // screen at that moment.
        if (label->isVisibleTo(page))
            texts << admintest::plain(label->text());
    }
    return texts;
}

// A frame service that writes a small picture for any video.
class StillFrame final : public VideoFrameExtractor {
public:
    // The folder has to exist for as long as frames are asked for, since each call writes
    // still.jpg there and overwrites the one before.
    explicit StillFrame(QString folder) : m_folder(std::move(folder)) {}
    void extract(const QString&, QObject* context, Done done) override
    {
        const QString path = m_folder + QStringLiteral("/still.jpg");
        // The answer comes on a later turn of the event loop, never inside extract(). Passing the
        // context as receiver drops the call if that object is gone by then, and the lambda holds
        // its own copies of the path and callback, so it does not depend on this service staying
        // installed.
        QTimer::singleShot(0, context, [path, done = std::move(done)] {
            QImage picture(16, 16, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            // The callback is answered on both paths: with a path and no error, or with no path
            // and an error text. A caller waiting for the frame therefore does not hang when the
            // picture cannot be written.
            if (!picture.save(path, "JPEG")) {
                done(VideoFrame{std::nullopt, QStringLiteral("not written")});
                return;
            }
            done(VideoFrame{path, QString()});
        });
    }

private:
    QString m_folder;
};

} // namespace recordfaults_test

// Each test, and each row of a data-driven one, builds its own world with makeWorld() and drives
// real screens against that world's server, then checks both the screen and the requests recorded
// there. Qt Test runs the private slots in the order they are declared, which the first test
// relies on. The assets root, the platform services and the clipboard outlive a world, so
// cleanup() or the test itself has to put back what it changed.
class tst_RecordFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // An empty folder used as the assets root when a test needs every asset to be missing.
    QTemporaryDir m_noAssets;

    // Valid only after makeWorld(), because it dereferences m_world without a check.
    SchoolServer& server() { return m_world->server(); }

    // Returns the readiness instead of verifying it, since QVERIFY only leaves the function it
    // stands in. Each test wraps the call in its own QVERIFY so that it stops there. An assignment
    // builds the new world before the old one is released, so cleanup() emptying m_world is what
    // keeps two from existing side by side.
    bool makeWorld(const QString& role = QStringLiteral("admin"))
    {
        m_world = std::make_unique<hometest::World>(role);
        return m_world->ready;
    }

    // The payments list with every payment shown, in selection mode.
    PayManage* listAllPayments()
    {
        // The spy is attached before the click so that an early signal is not missed, and the wait
        // looks at what the spy has collected, not at the next signal. Selection starts only once
        // the load has ended; a timeout gives null, which callers verify.
        auto* page = admintest::pushOver(*m_world, new PayManage(false));
        QSignalSpy ended(page, &PayManage::paymentsLoadEnded);
        page->showAllButton()->click();
        if (!QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, recordfaults_test::kWaitMs))
            return nullptr;
        page->toggleSelectionMode();
        return page;
    }

    // Ticks the payment through the page's own row, so the selection holds the copy the list
    // loaded. False means the id is not listed; callers verify it, or a test could go on with
    // fewer payments than it names. It returns straight after the toggle and does not walk the
    // list any further.
    bool tick(PayManage* page, const QString& payId)
    {
        for (const pay::Payment& row : page->payments()) {
            if (row.id == payId) {
                page->toggleSelected(row);
                return true;
            }
        }
        return false;
    }

    // The combined screen the print button opened, once loaded.
    PayDetailsMultiple* printTicked(PayManage* page)
    {
        // The depth is taken before the click so that the push shows as exactly one more page. The
        // transition is then finished before topPage() is read, and the cast makes sure the new
        // page is the combined screen. Null stands for no push, another page, or a load that did
        // not end in time.
        const int depth = m_world->navigator->depth();
        page->printButton()->click();
        if (!QTest::qWaitFor([&] { return m_world->navigator->depth() == depth + 1; }, recordfaults_test::kWaitMs))
            return nullptr;
        m_world->navigator->finishTransition();
        auto* combined = qobject_cast<PayDetailsMultiple*>(m_world->navigator->topPage());
        if (!combined || !QTest::qWaitFor([combined] { return !combined->isLoading(); }, recordfaults_test::kWaitMs))
            return nullptr;
        return combined;
    }

private slots:
    void init()
    {
        // A failure here makes Qt Test skip the test function, so no test takes an unusable folder
        // for an empty assets root.
        QVERIFY(m_noAssets.isValid());
    }

    void cleanup()
    {
        // cleanup() also runs after a test that stopped at a failed check, so the real assets root
        // comes back here and not at the end of the test that moved it.
        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
        // The world may be absent or not ready when a test failed early, and server() needs it.
        // Faults are cleared while the server can still be reached, then the world goes, and the
        // platform services are reset after the screens that used them.
        if (m_world && m_world->ready)
            server().clearFaults();
        m_world.reset();
        platform().reset();
    }

    // Runs first: no printout's fonts are loaded yet in this process.
    void printoutFailuresReadInArabic()
    {
        QVERIFY(makeWorld());
        // Fonts already cached would let a printout succeed with no assets on disk, and the
        // failures below would never come up.
        QVERIFY2(!report_pdf::reportFontsCached(), "runs first, before any printout of this process loads the report's fonts");
        const QString fonts = printout_texts::failureText(printout_texts::assetsFailureText(QString()));

        // The template editor words its own failure.
        auto* editor = admintest::pushOver(*m_world, new CreateTemplateScreen(1, false));
        // The editor is loaded completely before the assets root moves, so the screen itself is
        // built normally and only the preview finds the fonts missing.
        QTRY_VERIFY_WITH_TIMEOUT(!editor->isStaffLoading() && !editor->isLoading(), recordfaults_test::kWaitMs);
        QVERIFY(!editor->sections().isEmpty());
        assets::setRoot(m_noAssets.path());
        const int depth = m_world->navigator->depth();
        QSignalSpy finished(editor, &CreateTemplateScreen::previewFinished);
        editor->previewTemplate();
        // There is no wait between the call and this check: the preview has to report its failure
        // before previewTemplate() returns. The unchanged depth then shows that no preview page
        // was opened.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!finished.first().first().toBool());
        QCOMPARE(m_world->navigator->depth(), depth);
        // The shown text only has to begin with the shared wording, which leaves room for details
        // after it.
        const QString shown = attendance_ui::snackText(editor);
        QVERIFY2(shown.startsWith(printout_texts::previewFailureText(printout_texts::assetsFailureText(QString()))),
                 qPrintable(shown));
        QVERIFY(!attendance_ui::snackIsSuccess(editor));

        // Both writers tell a missing font in the same Arabic words.
        QVERIFY(!report_pdf::printReport(editor, StudentWeeklyReport()));
        QVERIFY2(attendance_ui::snackText(editor).startsWith(fonts), qPrintable(attendance_ui::snackText(editor)));
        QVERIFY(!attendance_ui::snackText(editor).contains(QStringLiteral("Failed")));
        QVERIFY(!weekly_buzz_pdf::printReport(editor, WeeklyBuzzReport()));
        QVERIFY2(attendance_ui::snackText(editor).startsWith(fonts), qPrintable(attendance_ui::snackText(editor)));
    }

    // Two students ticked together: the list reads them again and the combined
    // screen refuses to sum them; the receipt builder refuses them itself.
    void combinedReceiptOfTwoStudents()
    {
        QVERIFY(makeWorld());
        PayManage* page = listAllPayments();
        QVERIFY(page);
        // 1036 is ticked before 1035 on purpose: the request checked below must carry "1036,1035",
        // the order of ticking.
        QVERIFY(tick(page, QStringLiteral("1036")));
        QVERIFY(tick(page, QStringLiteral("1035")));
        // Counted before printing, so that one more request proves the combined screen asked the
        // server again and did not reuse the rows of the list.
        const int checks = server().requestsTo(recordfaults_test::kCheckPath).size();
        PayDetailsMultiple* combined = printTicked(page);
        QVERIFY(combined);
        const QList<RecordedRequest> sent = server().requestsTo(recordfaults_test::kCheckPath);
        QCOMPARE(sent.size(), checks + 1);
        QCOMPARE(sent.last().formValue(QStringLiteral("payIds")), QStringLiteral("1036,1035"));
        // Both rows are still listed so the user can see what was ticked. What is withheld is the
        // total and the print button, which is not created at all, so findChild() gives null.
        QCOMPARE(combined->rows().size(), 2);
        QVERIFY(!combined->canCombine());
        QVERIFY(combined->totalText().isEmpty());
        QVERIFY(!combined->findChild<AppButton*>(QStringLiteral("combinedPrintButton")));
        QTRY_VERIFY(recordfaults_test::visibleTexts(combined).contains(pay::mixedRowsText()));
        // Asked anyway, nothing prints.
        const int depth = m_world->navigator->depth();
        // Calls the print step directly, past the missing button, to show that the refusal does
        // not rest on the button alone.
        combined->_generatePdf();
        QCOMPARE(m_world->navigator->depth(), depth);

        QString error;
        // The builder is checked without the screen, as other callers may reach it with rows
        // nobody has compared. Next comes one student with 100 in dinars and 200 in dollars, which
        // has no single total and gets the same refusal text.
        QVERIFY(!pay::combinedReceiptPdf(combined->rows(), &error));
        QCOMPARE(error, pay::mixedRowsText());
        QVERIFY(!pay::combinedReceiptPdf({recordfaults_test::payRow("1", "أ", "100"),
                                          recordfaults_test::payRow("2", "أ", "200", "$")},
                                         &error));
        QCOMPARE(error, pay::mixedRowsText());
        // The counterpart: the same student and currency do build a receipt, so the refusals above
        // come from the mix and not from the short test rows.
        QVERIFY(pay::combinedReceiptPdf({recordfaults_test::payRow("1", "أ", "100"),
                                         recordfaults_test::payRow("2", "أ", "200")},
                                        &error));
    }

    // A payment edited and another deleted after they were ticked: the
    // receipt holds what the server holds now.
    void combinedReceiptAfterEditAndDelete()
    {
        QVERIFY(makeWorld());
        PayManage* page = listAllPayments();
        QVERIFY(page);
        for (const char* id : {"1001", "1003", "1004"})
            QVERIFY(tick(page, QString::fromLatin1(id)));

        // The edit and the deletion are posted straight to the server, past the list page, which
        // therefore keeps its old copies just as it would if another device had made the changes.
        const std::optional<Json> edited = admintest::postAndRead(
            QStringLiteral("API/Admin_kw/Pay/Pay_Edit"),
            FormBody{{QStringLiteral("id"), QStringLiteral("1003")}, {QStringLiteral("money"), QStringLiteral("55000")},
                     {QStringLiteral("currency"), QStringLiteral("د.ع")},
                     {QStringLiteral("payment_method"), pay::paymentMethods().at(0)},
                     {QStringLiteral("payment_type"), QStringLiteral("clothes")},
                     {QStringLiteral("year"), QStringLiteral("2026-2027")}, {QStringLiteral("note"), QStringLiteral("null")},
                     {QStringLiteral("code"), QStringLiteral("25-26")}});
        // A reply without an "error" field reads as an error through the default of true, so only
        // an explicit false lets the test go on.
        QVERIFY(edited && edited->value("error", true) == false);
        const std::optional<Json> deleted = admintest::postAndRead(
            QStringLiteral("API/Admin_kw/Pay/Pay_Delete"),
            FormBody{{QStringLiteral("id"), QStringLiteral("1004")}, {QStringLiteral("code"), QStringLiteral("25-26")}});
        QVERIFY(deleted && deleted->value("error", true) == false);
        // The list still shows the ticked copies.
        QCOMPARE(page->selectedRows().size(), 3);

        PayDetailsMultiple* combined = printTicked(page);
        QVERIFY(combined);
        // 1004 is gone, the other two keep the order they were ticked in, and the amount of 1003
        // is the edited 55000, which only a fresh read can supply.
        QStringList ids;
        for (const Json& row : combined->rows())
            ids << pay::payId(row);
        QCOMPARE(ids, (QStringList{QStringLiteral("1001"), QStringLiteral("1003")}));
        QCOMPARE(pay::textOf(combined->rows().at(1), "money"), QStringLiteral("55000"));
        // The deleted payment is named, and no receipt leaves it out.
        QCOMPARE(combined->missingIds(), QStringList{QStringLiteral("1004")});
        QVERIFY(!combined->canCombine());
        QVERIFY(combined->totalText().isEmpty());
        QVERIFY(!combined->findChild<AppButton*>(QStringLiteral("combinedPrintButton")));
        // Both sides pass through admintest::plain, so formatting in the message does not decide
        // the comparison.
        QTRY_VERIFY(recordfaults_test::visibleTexts(combined).contains(
            admintest::plain(PayDetailsMultiple::missingText({QStringLiteral("1004")}))));

        // Back on the list, the deleted one has left the list and the
        // selection: the two left print.
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // The removal is waited for, not expected at once after the pop. The selection has to
        // shrink with the list, from 3 to 2, or the next print would ask for 1004 again and be
        // refused once more.
        QTRY_VERIFY(std::none_of(page->payments().cbegin(), page->payments().cend(),
                                 [](const pay::Payment& row) { return row.id == QLatin1String("1004"); }));
        QCOMPARE(page->selectedRows().size(), 2);
        combined = printTicked(page);
        QVERIFY(combined);
        QVERIFY(combined->missingIds().isEmpty());
        QCOMPARE(combined->rows().size(), 2);
        QVERIFY(combined->canCombine());
        // 250,000 + 55,000, not the 60,000 ticked nor the deleted 25,000.
        QCOMPARE(admintest::plain(combined->totalText()), QStringLiteral("305,000 د.ع"));

        // The depth is read again here because the second combined screen is now on the stack.
        // Only a built document opens one more page, and its bytes must begin with the PDF
        // signature.
        const int depth = m_world->navigator->depth();
        auto* print = combined->findChild<AppButton*>(QStringLiteral("combinedPrintButton"));
        QVERIFY(print);
        print->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, recordfaults_test::kWaitMs);
        m_world->navigator->finishTransition();
        auto* preview = qobject_cast<ShowPDF*>(m_world->navigator->topPage());
        QVERIFY(preview);
        QVERIFY(preview->pdf().startsWith("%PDF"));
    }

    // An amount that does not read is never summed as 0: the server's answer
    // holding one is a failed read (with its retry), and paper refuses such
    // rows with the payment named, whoever builds it.
    void combinedReceiptWithUnreadableAmount()
    {
        QVERIFY(makeWorld());
        const QList<Json> rows{recordfaults_test::payRow("1043", "أ", "100000"),
                               recordfaults_test::payRow("1044", "أ", "abc")};
        // The server is made to answer with one good row and one whose amount is "abc", for
        // exactly the two ids the screen asks about.
        const QByteArray answer = QByteArray::fromStdString(Json::array({rows.at(0), rows.at(1)}).dump());
        server().setFault(recordfaults_test::kCheckPath, admintest::answer(answer));
        auto* combined = m_world->show(new PayDetailsMultiple({QStringLiteral("1043"), QStringLiteral("1044")}));
        QTRY_VERIFY_WITH_TIMEOUT(!combined->isLoading(), recordfaults_test::kWaitMs);
        // The readable payment 1043 is dropped together with 1044: one bad amount fails the whole
        // read. The missing ids stay empty too, because neither payment was deleted and calling
        // them missing would mislead the user.
        QVERIFY(combined->rows().isEmpty());
        QVERIFY(combined->missingIds().isEmpty());
        QVERIFY(!combined->failureText().isEmpty());
        QVERIFY(!combined->canCombine());
        QVERIFY(combined->totalText().isEmpty());
        QVERIFY(!combined->findChild<AppButton*>(QStringLiteral("combinedPrintButton")));

        QString error;
        QVERIFY(!pay::combinedReceiptPdf(rows, &error));
        // The error names 1044, the row with "abc", and not 1043, so staff know which payment to
        // correct.
        QCOMPARE(error, pay::unreadableAmountText(QStringLiteral("1044")));
        // Printed anyway: refused with the payment named.
        QVERIFY(!pay::printCombinedReceipt(combined, rows));
        QVERIFY(admintest::shownMessage(m_world->window.get()).contains(QStringLiteral("1044")));
    }

    // A unit whose subject id is not a whole number keeps it.
    void unitEditKeepsTheGivenSubject_data()
    {
        // A value of -1 in "picked" means the user never touches the subject picker. The first
        // three rows then expect the given text back unchanged, while the last expects the picked
        // 3 to replace "abc".
        QTest::addColumn<QString>("given");
        QTest::addColumn<int>("picked");
        QTest::addColumn<QString>("sent");
        QTest::newRow("text kept") << QStringLiteral("abc") << -1 << QStringLiteral("abc");
        QTest::newRow("decimal kept") << QStringLiteral("2.5") << -1 << QStringLiteral("2.5");
        QTest::newRow("whole number") << QStringLiteral("2") << -1 << QStringLiteral("2");
        QTest::newRow("picked replaces") << QStringLiteral("abc") << 3 << QStringLiteral("3");
    }

    void unitEditKeepsTheGivenSubject()
    {
        QFETCH(QString, given);
        QFETCH(int, picked);
        QFETCH(QString, sent);
        QVERIFY(makeWorld());
        // screens::make() finds a screen by its name, so the unit screens must be registered
        // before the form is asked for.
        registerUnitAdminScreens();
        const Json row{{"id", "700"},     {"title", "Unit 1"},     {"pdf", "unit-sample.pdf"}, {"year", "2026-2027"},
                       {"class_id", "8"}, {"type", "Summary"},     {"subjectID", json::toStd(given)}};
        // The form is made through the registry with the row as JSON text, so the subject id has
        // to survive that round trip as well as the form itself.
        QWidget* made = screens::make(QStringLiteral("UnitEdit"), {{QStringLiteral("rowJson"), json::dumpText(row)}});
        auto* form = qobject_cast<UnitEdit*>(made);
        QVERIFY(form);
        admintest::pushOver(*m_world, form);
        // With "abc" no entry of the picker can match, so its index stays -1. Saving must then
        // send the id the row came with, not one derived from the empty selection.
        if (picked >= 0)
            form->pickSubject(picked);
        else if (given == QLatin1String("abc"))
            QCOMPARE(form->subjectPicker()->currentIndex(), -1);
        QSignalSpy finished(form, &UnitForm::saveFinished);
        form->save();
        // The count is looked at first because wait() only sees signals that arrive after it
        // starts, and a save that ended at once would otherwise run into the timeout.
        QVERIFY(finished.count() > 0 || finished.wait(recordfaults_test::kWaitMs));
        const QList<RecordedRequest> edits = server().requestsTo(recordfaults_test::kUnitEditPath);
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits.first().formValue(QStringLiteral("subjectID")), sent);
    }

    // Any 2xx with a readable body is a stored report, with its push; the
    // progress rounds as every upload does.
    void weeklyReportTwoHundreds_data()
    {
        // The three rows differ only in the HTTP status; the body is the same, so a different
        // outcome can only come from how the status is judged.
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("201") << 201;
        QTest::newRow("202") << 202;
    }

    void weeklyReportTwoHundreds()
    {
        QFETCH(int, status);
        QVERIFY(makeWorld());
        auto picker = std::make_shared<admintest::PresetPicker>();
        platform().setFilePicker(picker);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n%%EOF\n");
        file.close();
        // The fault replaces the answer of the report upload alone. The request is still recorded,
        // which the count at the end depends on, and the push goes to its own path.
        server().setFault(recordfaults_test::kReportAddPath,
                          admintest::answer(R"({"error": false, "msg": "ok", "id": "77"})", status));
        auto* form = admintest::pushOver(
            *m_world, new ReportAdd(QStringLiteral("Student"), QStringLiteral("Sara Kareem"), QStringLiteral("1002")));
        // The picker hands out this path when the form asks for a file, so it must be set before
        // the button is clicked.
        picker->next = path;
        QSignalSpy chosen(form, &GradeForm::fileChosen);
        form->fileButton()->click();
        QVERIFY(chosen.wait(recordfaults_test::kWaitMs) || !chosen.isEmpty());

        // Progress is fed in by hand before any upload starts. 996 of 1000 is 99.6 and shows 100,
        // 374 is 37.4 and shows 37, and 375 is exactly 37.5 and shows 38, so a half rounds up;
        // cutting off the decimals would give 99, 37 and 37.
        form->setUploadProgress(996, 1000);
        QCOMPARE(form->progressLabel()->text(), QStringLiteral("100% / 100%"));
        form->setUploadProgress(374, 1000);
        QCOMPARE(form->progressLabel()->text(), QStringLiteral("37% / 100%"));
        form->setUploadProgress(375, 1000);
        QCOMPARE(form->progressLabel()->text(), QStringLiteral("38% / 100%"));

        QSignalSpy finished(form, &GradeForm::saveFinished);
        form->actionButton()->click();
        QVERIFY(finished.wait(recordfaults_test::kWaitMs) || !finished.isEmpty());
        // One message, one stored report and one push are expected for each status. The push is
        // counted without a further wait, so it must have reached the server by the time the save
        // reports its end.
        QCOMPARE(admintest::shownMessage(m_world->window.get()), QStringLiteral("تم الرفع بنجاح"));
        QCOMPARE(server().requestsTo(recordfaults_test::kReportAddPath).size(), 1);
        QCOMPARE(server().requestsTo(recordfaults_test::kPushPath).size(), 1);
    }

    // The day's deletion is off while the marks are being sent.
    void attendanceDeleteWaitsForTheSave()
    {
        QVERIFY(makeWorld(QStringLiteral("staff")));
        // Students and course are written into the server's data before the screen opens, since
        // the screen reads them while loading. The students share class 77 with the course, which
        // gives the roster its marks to save.
        Json& roster = server().data().value("admin_students");
        for (const char* id : {"7701", "7702"})
            roster.push_back({{"stud_id", id}, {"stud_name", id}, {"class_id", "77"}});
        const Json course{{"cour_id", "90"}, {"subject", "3"},  {"day", "الاثنين"}, {"date_start", "08:00:00"},
                          {"date_end", "08:45:00"}, {"teacher", "3"}, {"class", "77"}};
        // The stored course carries a "code" field that the one handed to the screen does not
        // have.
        Json stored = course;
        stored["code"] = "25-26";
        server().data().value("attendance")["courses"].push_back(stored);
        auto* screen = admintest::pushOver(*m_world, new AttendanceScreen(Course::fromJson(course)));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), recordfaults_test::kWaitMs);
        // The button is on before the save, so finding it off later is the effect of the save and
        // not of the role or the course.
        QVERIFY(screen->deleteDayButton()->isEnabled());
        screen->markAllMenu()->findChild<QAction*>(QStringLiteral("markAllAbsent"))->trigger();

        // The delay is set only after loading, so it holds back the save and not the first read.
        // Those 400 ms keep the request under way while the checks below run.
        server().setFault(recordfaults_test::kAttendancePath, admintest::slow(400));
        QSignalSpy saved(screen, &AttendanceScreen::saveFinished);
        screen->saveButton()->click();
        // Checked right after the click with no wait: the screen must block the deletion in the
        // same step that starts the save, leaving no gap for a second click.
        QVERIFY(screen->isSaving());
        QVERIFY(!screen->deleteDayButton()->isEnabled());
        // Asked directly while saving, no question opens.
        screen->deleteDay();
        QVERIFY(OverlayDialog::openDialogs(screen).isEmpty());
        QVERIFY(saved.wait(recordfaults_test::kWaitMs));
        QCOMPARE(saved.first().first().toInt(), 0);
        // The delay is lifted before waiting for the screen to settle. The delete button must then
        // be on again, or one save would lock the deletion for as long as the screen stays open.
        server().clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), recordfaults_test::kWaitMs);
        QVERIFY(screen->deleteDayButton()->isEnabled());
        // Looks at every request the attendance path received in this test, so a deletion sent
        // without asking would also be caught.
        for (const RecordedRequest& request : server().requestsTo(recordfaults_test::kAttendancePath))
            QVERIFY(request.formValue(QStringLiteral("action")) != QLatin1String("delete_by_class"));
    }

    // Each role gets the quick actions of the hub blocks it sees.
    void quickActionsFollowTheHubRoles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("screens");
        // The order matters, because the tiles are compared as a list and not as a set. Roles with
        // an empty list still get the sheet, only without tiles.
        const QStringList all{QStringLiteral("PayManage"), QStringLiteral("ReportAdd"), QStringLiteral("DegreeAdd"),
                              QStringLiteral("Add_TopStudent"), QStringLiteral("AdsAdd")};
        QTest::newRow("owner") << QStringLiteral("owner") << all;
        QTest::newRow("admin") << QStringLiteral("admin") << all;
        QTest::newRow("employee") << QStringLiteral("employee") << QStringList{QStringLiteral("PayManage")};
        QTest::newRow("staff") << QStringLiteral("staff") << QStringList();
        QTest::newRow("student") << QStringLiteral("student") << QStringList();
    }

    void quickActionsFollowTheHubRoles()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, screens);
        QVERIFY(makeWorld(role));
        auto* page = admintest::pushOver(*m_world, new Student_Manage);
        const Json row{{"stud_id", "1003"}, {"stud_name", "زينب محمد"}, {"class_id", "10"}, {"class", "السادس"},
                       {"state", "1"}};
        StudentSheet* sheet = page->_showQuickActions(row);
        QVERIFY(sheet);
        QStringList shown;
        // Tiles are found by object name and identified by their "screen" property, so the check
        // does not depend on their captions.
        for (QWidget* tile : sheet->findChildren<QWidget*>(QStringLiteral("quickActionTile")))
            shown << tile->property("screen").toString();
        QCOMPARE(shown, screens);
        // The second check goes through the actions themselves and asks the hub about each. The
        // sheet and the hub are thus held to the same table, and changing the roles of one without
        // the other fails here.
        for (const studentitem::QuickAction& action : studentitem::quickActions(row))
            QCOMPARE(admin_page::hubOffers(action.hubScreen), screens.contains(action.screen));
    }

    // The login text leaves the clipboard after a minute, or on quit, unless
    // the user copied something else meanwhile.
    void sharedPasswordLeavesTheClipboard()
    {
        QVERIFY(makeWorld());
        // Time moves only through advance(), so the minute passes at once and its last millisecond
        // can be tested exactly. The screen needs this clock before the first share, or the
        // clearing would be timed by another scheduler.
        ManualScheduler clock;
        QClipboard* clipboard = QGuiApplication::clipboard();
        auto* screen = m_world->show(new Share_Screen(QStringLiteral("سارة"), QStringLiteral("KG2"), QStringLiteral("s1"),
                                                      QStringLiteral("pw+1"), QString(), true));
        screen->setScheduler(&clock);
        screen->share();
        const QString copied = sharetext::sharedText(screen->details());
        QCOMPARE(clipboard->text(), copied);
        QTRY_COMPARE_WITH_TIMEOUT(admintest::shownMessage(screen), Share_Screen::copiedText(), recordfaults_test::kWaitMs);
        QVERIFY(Share_Screen::copiedText().contains(QStringLiteral("60")));
        // One millisecond before the limit the text is still there, and the next one empties the
        // clipboard, which fixes the limit from both sides.
        clock.advance(secretclipboard::kClearAfterMs - 1);
        QCOMPARE(clipboard->text(), copied);
        clock.advance(1);
        QVERIFY(clipboard->text().isEmpty());

        // Something else copied meanwhile stays.
        screen->share();
        // The previous share has to finish before the clipboard is changed, so that the user's
        // text is surely the later of the two copies. The full time then passes, and clearing must
        // compare the content first instead of wiping whatever it finds.
        QTRY_VERIFY(!screen->isSharing());
        clipboard->setText(QStringLiteral("the user's own text"));
        clock.advance(secretclipboard::kClearAfterMs);
        QCOMPARE(clipboard->text(), QStringLiteral("the user's own text"));

        // Quitting clears it, and only while it is still there.
        screen->share();
        QTRY_VERIFY(!screen->isSharing());
        QVERIFY(secretclipboard::pending());
        // Emits the quit signal directly, so its handlers run inside this call while the test
        // process lives on. The clock has not moved since the share, so the clearing cannot come
        // from the timer.
        QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
        QVERIFY(clipboard->text().isEmpty());
        QVERIFY(!secretclipboard::pending());
        // Runs out the time of the last share while the local clock still exists, after the quit
        // handling has already cleared the text.
        clock.advance(secretclipboard::kClearAfterMs);
    }

    // A grouped grid in capitals prints grouped, as the routing reads it.
    void groupedGridInAnyLetterCase_data()
    {
        // The flat rows are the counterpart: ignoring letter case must not turn every activity
        // grid into a grouped one.
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("grouped");
        QTest::newRow("lower") << QStringLiteral("buzz_grouped") << true;
        QTest::newRow("capitals") << QStringLiteral("BUZZ_GROUPED") << true;
        QTest::newRow("mixed") << QStringLiteral("Buzz_Grouped") << true;
        QTest::newRow("flat") << QStringLiteral("buzz_flat") << false;
        QTest::newRow("flat capitals") << QStringLiteral("BUZZ_FLAT") << false;
    }

    void groupedGridInAnyLetterCase()
    {
        QFETCH(QString, type);
        QFETCH(bool, grouped);
        QVERIFY(makeWorld(QStringLiteral("staff")));
        QVERIFY(PlanTemplate::isBuzzType(type));
        QCOMPARE(PlanTemplate::isGroupedBuzzType(type), grouped);
        // Plan 9201 is answered as a flat grid without groups: the type decides.
        auto* screen = m_world->show(new PrintWeeklyBuzzScreen(9201, type));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), recordfaults_test::kWaitMs);
        QVERIFY2(screen->report(), qPrintable(screen->errorText().value_or(QString())));
        // The theme stands for the layout chosen: blue for the grouped types and anything else for
        // the flat ones. As the plan is the same in every row, only the type can make the
        // difference.
        QCOMPARE(screen->report()->theme == BuzzTheme::blue, grouped);
    }

    // The video goes under the name the school's server expects, whatever
    // the picked file is called.
    void videoPartName()
    {
        QVERIFY(makeWorld());
        QTemporaryDir folder;
        // The name has a space, capitals and another extension, so any part of it leaking into the
        // upload would show in the file name or content type checked below.
        const QString path = folder.filePath(QStringLiteral("Sports Day.MOV"));
        QFile video(path);
        QVERIFY(video.open(QIODevice::WriteOnly));
        video.write(QByteArray(2048, 'v'));
        video.close();
        auto picker = std::make_shared<admintest::PresetPicker>();
        platform().setFilePicker(picker);
        auto frames = std::make_shared<recordfaults_test::StillFrame>(folder.path());
        videoframes::install(frames);
        auto* add = admintest::pushOver(*m_world, new VideoAdd);
        QSignalSpy settled(add, &VideoAdd::frameSettled);
        picker->next = path;
        add->pickVideo();
        // The frame service answers on a later turn of the event loop, so waiting for the signal
        // after the pick is enough. Publishing comes only once the frame has settled.
        QVERIFY(settled.wait(recordfaults_test::kWaitMs));
        add->descriptionEdit()->setPlainText(QStringLiteral("حفل"));
        QSignalSpy finished(add, &VideoAdd::uploadFinished);
        add->publishButton()->click();
        QVERIFY(finished.count() > 0 || finished.wait(recordfaults_test::kWaitMs));
        // Takes the test's frame service out again before its temporary folder is deleted at the
        // end of this function.
        videoframes::install(nullptr);
        const QList<RecordedRequest> uploads = server().requestsTo(recordfaults_test::kVideoAddPath);
        QCOMPARE(uploads.size(), 1);
        // The part is looked up by name, since the form may carry others and their order is not
        // promised. Name and type are fixed as video.mp4 and video/mp4, while the bytes must
        // arrive exactly as they were in the picked file.
        const auto part = std::find_if(uploads.first().parts.cbegin(), uploads.first().parts.cend(),
                                       [](const RecordedPart& each) { return each.name == QLatin1String("video"); });
        QVERIFY(part != uploads.first().parts.cend());
        QCOMPARE(part->fileName, QStringLiteral("video.mp4"));
        QCOMPARE(part->contentType, QByteArray("video/mp4"));
        QCOMPARE(part->bytes, QByteArray(2048, 'v'));
    }
};

// The class has Q_OBJECT and lives in a source file, so the moc output has to be included below
// it; without that the meta-object code is not linked and the slots cannot be run.
VELMORA_TEST_MAIN(tst_RecordFaults)
#include "tst_recordfaults.moc"
