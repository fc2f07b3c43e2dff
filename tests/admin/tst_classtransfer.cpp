// The class transfer against the local school server: the checks that refuse
// missing or equal classes before any request, the confirmation dialog, the
// request's keys and values, the confirm button held while it runs, every
// kind of answer, the server moving the class's students, and the partial
// transfer that is not available.

#include "AdminTestSupport.h"

#include "Admin/ClassStudentChange.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Network/Json.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/ScreenRegistry.h"
#include "Widget/OverlayDialog.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>

#include <memory>

namespace classtransfer_test {

// Used for finding the recorded requests, for setting faults and for the texts about an unknown
// outcome, so all three speak of the same request.
const QString kTransferPath = QStringLiteral("API/Admin_kw/Student/ClassStudent_Change");
// The longest a wait may take; it ends earlier when its condition is met.
constexpr int kWaitMs = 20000;

// The server's misbehaviour of one table row (a type of this file).
struct TransferFault {
    // answers() takes this out and hands it to setFault().
    Fault fault;
};

// Returns null for an unknown name. The callers use the result unchecked, so the names have to
// match the page's object names.
DropDown* picker(const QWidget* page, const char* name)
{
    return page->findChild<DropDown*>(QLatin1String(name));
}

// Chooses the entry carrying value, as the user does.
void choose(const QWidget* page, const char* name, const QString& value)
{
    DropDown* box = picker(page, name);
    // Looks for the entry's data, the class id, and not for its visible name. An id that is not in
    // the list gives -1, which means no choice.
    const int index = box->findData(value);
    box->setCurrentIndex(index);
    // An index set in code is not a user's choice, so the signal that reports one is emitted by
    // hand.
    emit box->activated(index);
}

// The kinds are chosen by position: 0 is the whole class, 1 the partial transfer.
void chooseKind(const QWidget* page, int index)
{
    DropDown* box = picker(page, "transferKindChoice");
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Null unless exactly one dialog is open and it is a confirmation. Two dialogs on top of each
// other therefore count as a failure too.
ConfirmationDialog* openDialog(const QWidget* page)
{
    const QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(page);
    return dialogs.size() == 1 ? qobject_cast<ConfirmationDialog*>(dialogs.first()) : nullptr;
}

QPushButton* dialogButton(const ConfirmationDialog* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

// A row as the server keeps it, with its ids as text. The class name is the same whatever classId
// is, so after a transfer both the id and the name show whether the server has changed the row.
Json student(const char* id, const char* classId)
{
    return {{"stud_id", id}, {"stud_name", "طالب"}, {"stud_username", std::string("moved") + id},
            {"class", "خامس ابتدائي"}, {"class_id", classId}};
}

} // namespace classtransfer_test

// Qt Test calls init() and cleanup() around each test and each data row, so each starts with a new
// server, window and message host. Most tests follow one path: openPage(), askToTransfer() for the
// two choices and the dialog, then confirm() for the request and its answer.
class tst_ClassTransfer : public QObject {
    Q_OBJECT

private slots:
    // Reports no failure itself: without a ready world it leaves out the message host, and the
    // tests check ready, with its error text, as their first step.
    void init()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("owner"));
        if (m_world->ready)
            new MessageHost(m_world->window.get(), &m_scheduler);
    }
    // Takes out the name that registeredByName() enters, so that it does not stay for later tests.
    void cleanup()
    {
        m_world.reset();
        screens::unregisterScreen(QStringLiteral("ClassStudentChange"));
    }

    void startsOnTheWholeTransfer();
    void checksBeforeAnyRequest_data();
    void checksBeforeAnyRequest();
    void cancelSendsNothing();
    void confirmedTransfer();
    void confirmHeldWhileSending();
    void answers_data();
    void answers();
    void partialTransferIsNotAvailable();
    void registeredByName();

private:
    // Null without a ready world. The tests have checked that before, so they use the page
    // directly.
    ClassStudentChange* openPage()
    {
        if (!m_world->ready)
            return nullptr;
        return m_world->show(new ClassStudentChange);
    }

    // Chooses both classes and opens the confirmation.
    ConfirmationDialog* askToTransfer(ClassStudentChange* page, const QString& from, const QString& to)
    {
        // Both classes have to be chosen before the press, because the page checks them then. If
        // it refuses, no dialog opens and the result is null.
        classtransfer_test::choose(page, "currentClassChoice", from);
        classtransfer_test::choose(page, "targetClassChoice", to);
        admintest::press(page->findChild<AppButton*>(QStringLiteral("transferAllButton")));
        return classtransfer_test::openDialog(page);
    }

    // Presses the dialog's confirm button and returns true once the transfer has finished,
    // whatever its outcome; false means that no end was reported in time.
    bool confirm(ClassStudentChange* page, ConfirmationDialog* dialog)
    {
        QSignalSpy finished(page, &ClassStudentChange::transferFinished);
        // Clears a message already showing, so that what a test reads afterwards comes from this
        // transfer.
        MessageHost::of(page)->hideCurrent();
        hometest::tap(classtransfer_test::dialogButton(dialog, "confirmButton"));
        // The signal may already have come during the tap. wait() would then wait for a second
        // one, so the spy is looked at first.
        return !finished.isEmpty() || finished.wait(classtransfer_test::kWaitMs);
    }

    // Declared before m_world and so destroyed after it: the message host in the world's window
    // was given a pointer to this scheduler.
    ManualScheduler m_scheduler;
    std::unique_ptr<hometest::World> m_world;
};

// The state before the user touches anything: the whole transfer is selected, no class is chosen
// and nothing has been sent.
void tst_ClassTransfer::startsOnTheWholeTransfer()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ClassStudentChange* page = openPage();
    QCOMPARE(page->findChild<PageFrame*>()->title(), ClassStudentChange::titleText());
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);

    DropDown* kind = classtransfer_test::picker(page, "transferKindChoice");
    QCOMPARE(kind->count(), 2);
    QCOMPARE(kind->itemText(0), ClassStudentChange::wholeKind());
    QCOMPARE(kind->itemText(1), ClassStudentChange::partialKind());
    QCOMPARE(kind->currentText(), ClassStudentChange::wholeKind());
    QVERIFY(!page->isPartial());

    for (const char* name : {"currentClassChoice", "targetClassChoice"}) {
        DropDown* classes = classtransfer_test::picker(page, name);
        QCOMPARE(classes->count(), 16);
        // -1 is "no choice". A preselected first entry would let a transfer start with a class
        // nobody picked.
        QCOMPARE(classes->currentIndex(), -1);
        QCOMPARE(classes->itemText(0), QStringLiteral("Nursery"));
        // The first entry carries the id 8, so an entry's position says nothing about its id; that
        // is why choose() looks for the data.
        QCOMPARE(classes->itemData(0).toString(), QStringLiteral("8"));
        QVERIFY(classes->isVisibleTo(page));
    }
    auto* button = page->findChild<AppButton*>(QStringLiteral("transferAllButton"));
    QCOMPARE(button->text(), ClassStudentChange::transferAllText());
    QVERIFY(button->isVisibleTo(page));
    // isVisibleTo() asks whether the widget would show if the page did, so the result does not
    // depend on the window being on screen.
    QVERIFY(!page->findChild<ProgressRing*>(QStringLiteral("transferSending"))->isVisibleTo(page));

    // findChildren() also returns hidden labels, so this proves that the texts exist on the page,
    // not that all of them show at once.
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>())
        texts << label->text();
    for (const QString& text :
         {ClassStudentChange::wholeExplanation(), ClassStudentChange::partialExplanation(),
          ClassStudentChange::chooseKindText(), ClassStudentChange::currentClassText(),
          ClassStudentChange::targetClassText(), ClassStudentChange::adviceText(),
          ClassStudentChange::adviceOrderText()})
        QVERIFY2(texts.contains(text), qPrintable(text));
    QVERIFY(m_world->server().requestsTo(classtransfer_test::kTransferPath).isEmpty());
}

// A missing class on either side gives the same message, and two equal classes give another. An
// empty text in a row means that the class is left unchosen.
void tst_ClassTransfer::checksBeforeAnyRequest_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("neither") << QString() << QString() << ClassStudentChange::chooseClassesText();
    QTest::newRow("only the current class") << QStringLiteral("5") << QString()
                                            << ClassStudentChange::chooseClassesText();
    QTest::newRow("only the target class") << QString() << QStringLiteral("10")
                                           << ClassStudentChange::chooseClassesText();
    QTest::newRow("the same class") << QStringLiteral("5") << QStringLiteral("5") << ClassStudentChange::sameClassText();
}

void tst_ClassTransfer::checksBeforeAnyRequest()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ClassStudentChange* page = openPage();
    // choose() is skipped for an empty value, so the list stays at the -1 it opened with.
    if (!from.isEmpty())
        classtransfer_test::choose(page, "currentClassChoice", from);
    if (!to.isEmpty())
        classtransfer_test::choose(page, "targetClassChoice", to);
    admintest::press(page->findChild<AppButton*>(QStringLiteral("transferAllButton")));

    QCOMPARE(admintest::currentMessage(page), std::optional<QString>(message));
    // The refusal comes before the question: no dialog may open for a transfer that cannot run.
    QVERIFY(OverlayDialog::openDialogs(page).isEmpty());
    // Lets pending events run first, so that a request started by the press has a chance to show
    // up in the check below.
    QCoreApplication::processEvents();
    QVERIFY(m_world->server().requestsTo(classtransfer_test::kTransferPath).isEmpty());
    QVERIFY(!page->isSending());
}

void tst_ClassTransfer::cancelSendsNothing()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ClassStudentChange* page = openPage();
    // A QPointer turns null when the dialog is deleted, so it can be checked without touching
    // freed memory.
    QPointer<ConfirmationDialog> dialog = askToTransfer(page, QStringLiteral("5"), QStringLiteral("10"));
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(), ClassStudentChange::confirmTitle());
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogText"))->text(), ClassStudentChange::confirmText());
    QCOMPARE(classtransfer_test::dialogButton(dialog, "confirmButton")->text(), ClassStudentChange::confirmLabel());
    QCOMPARE(classtransfer_test::dialogButton(dialog, "cancelButton")->text(), QStringLiteral("الغاء العملية"));

    hometest::tap(classtransfer_test::dialogButton(dialog, "cancelButton"));
    // Waited for, as the dialog need not be gone the moment its button is pressed.
    QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialogs(page).isEmpty(), classtransfer_test::kWaitMs);
    QCoreApplication::processEvents();
    QVERIFY(m_world->server().requestsTo(classtransfer_test::kTransferPath).isEmpty());
    // Cancelling gives up the question only; both choices stay for another try.
    QCOMPARE(page->currentClass(), QStringLiteral("5"));
    QCOMPARE(page->targetClass(), QStringLiteral("10"));
}

void tst_ClassTransfer::confirmedTransfer()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // A reference into the server's own data: the rows added here are the ones the server works
    // on, and the loop at the end reads its changes through the same reference.
    Json& students = m_world->server().data().value("admin_students");
    if (!students.is_array())
        students = Json::array();
    // Two students in class 13, which is moved, and one in class 14, which must stay where it is.
    students.push_back(classtransfer_test::student("9101", "13"));
    students.push_back(classtransfer_test::student("9102", "13"));
    students.push_back(classtransfer_test::student("9103", "14"));

    ClassStudentChange* page = openPage();
    ConfirmationDialog* dialog = askToTransfer(page, QStringLiteral("13"), QStringLiteral("10"));
    QVERIFY(dialog);
    QVERIFY(confirm(page, dialog));

    const QList<RecordedRequest> requests = m_world->server().requestsTo(classtransfer_test::kTransferPath);
    // One press, one request: a second one would ask the server for the transfer again.
    QCOMPARE(requests.size(), 1);
    const RecordedRequest& request = requests.first();
    QCOMPARE(request.method, QStringLiteral("POST"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // Compared in order, so a further, missing or moved key fails here.
    QCOMPARE(hometest::formKeys(request), (QStringList{QStringLiteral("class_old"), QStringLiteral("class_new"),
                                                       QStringLiteral("change_type"), QStringLiteral("code")}));
    QCOMPARE(request.formValue(QStringLiteral("class_old")), QStringLiteral("13"));
    QCOMPARE(request.formValue(QStringLiteral("class_new")), QStringLiteral("10"));
    QCOMPARE(request.formValue(QStringLiteral("change_type")), QStringLiteral("all"));
    // The season of the test world's session, sent along with the two classes.
    QCOMPARE(request.formValue(QStringLiteral("code")), QStringLiteral("25-26"));

    // Only the dialog closes; the screen keeps its choices.
    QCOMPARE(admintest::currentMessage(page), std::optional<QString>(ClassStudentChange::savedText()));
    QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialogs(page).isEmpty(), classtransfer_test::kWaitMs);
    QCOMPARE(classtransfer_test::picker(page, "currentClassChoice")->currentData().toString(), QStringLiteral("13"));
    QCOMPARE(classtransfer_test::picker(page, "targetClassChoice")->currentData().toString(), QStringLiteral("10"));
    QVERIFY(!page->isSending());

    // The server moved the class, and only it.
    QStringList classes;
    for (const Json& row : students) {
        const QString id = json::field(row, "stud_id");
        // Only the three students added above have ids that start with 910; rows the server may
        // already hold are passed over.
        if (id.startsWith(QLatin1String("910")))
            classes << json::field(row, "class_id") + QLatin1Char(':') + json::field(row, "class");
    }
    // The moved rows get the target's id and also its name, and the third keeps both. As all three
    // began with the same name, the changed name can only come from the server's transfer.
    QCOMPARE(classes, (QStringList{QStringLiteral("10:السادس الابتدائي"), QStringLiteral("10:السادس الابتدائي"),
                                   QStringLiteral("14:خامس ابتدائي")}));
}

// While a request runs, neither the dialog's button nor a direct call may start another.
void tst_ClassTransfer::confirmHeldWhileSending()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ClassStudentChange* page = openPage();
    ConfirmationDialog* dialog = askToTransfer(page, QStringLiteral("5"), QStringLiteral("10"));
    QVERIFY(dialog);
    // A slow answer keeps the request running during the checks that follow. It is set before the
    // tap, which sends the request.
    m_world->server().setFault(classtransfer_test::kTransferPath, admintest::slow(1500));
    QSignalSpy finished(page, &ClassStudentChange::transferFinished);
    QPushButton* confirmButton = classtransfer_test::dialogButton(dialog, "confirmButton");
    hometest::tap(confirmButton);

    // During the request the progress ring takes the place of the transfer button; the end of the
    // test checks the swap back.
    QVERIFY(page->isSending());
    QVERIFY(!confirmButton->isEnabled());
    QVERIFY(page->findChild<ProgressRing*>(QStringLiteral("transferSending"))->isVisibleTo(page));
    QVERIFY(!page->findChild<AppButton*>(QStringLiteral("transferAllButton"))->isVisibleTo(page));
    // The dialog stays open while the request runs; a second press sends nothing.
    QVERIFY(classtransfer_test::openDialog(page));
    hometest::tap(confirmButton);
    // Goes past the disabled button and calls the page itself, with the classes the other way
    // round. The page has to turn this down on its own, or the students would be sent back again.
    page->changeClassAll(QStringLiteral("10"), QStringLiteral("5"), dialog);

    QVERIFY(finished.wait(classtransfer_test::kWaitMs));
    // One signal and one request after three attempts: the tap on the disabled button and the
    // direct call left no trace.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(m_world->server().requestsTo(classtransfer_test::kTransferPath).size(), 1);
    QVERIFY(!page->isSending());
    QVERIFY(page->findChild<AppButton*>(QStringLiteral("transferAllButton"))->isVisibleTo(page));
    QVERIFY(!page->findChild<ProgressRing*>(QStringLiteral("transferSending"))->isVisibleTo(page));
}

// Each row gives the server's answer, the message expected and whether the dialog closes. Only a
// clear "error": false with a good status closes it; in all other cases the user can try again
// from the open dialog.
void tst_ClassTransfer::answers_data()
{
    using classtransfer_test::TransferFault;
    QTest::addColumn<TransferFault>("fault");
    QTest::addColumn<std::optional<QString>>("message");
    QTest::addColumn<bool>("dialogCloses");

    // Stands for no message at all, which is not the same as a message with an empty text.
    const std::optional<QString> none;
    QTest::newRow("success") << TransferFault{admintest::answer(R"({"error": false})")}
                             << std::optional<QString>(ClassStudentChange::savedText()) << true;
    QTest::newRow("refused") << TransferFault{admintest::answer(R"({"error": true})")} << none << false;
    // The body alone would mean success, so this row shows that the status is heeded first.
    QTest::newRow("status 500") << TransferFault{admintest::answer(R"({"error": false})", 500)}
                                << std::optional<QString>(ClassStudentChange::connectionText()) << false;
    // Taken with an answer nobody can read: the student may be moved.
    QTest::newRow("not JSON") << TransferFault{admintest::notJson()}
                              << std::optional<QString>(net::unknownText(classtransfer_test::kTransferPath, true)) << false;
    // Answered without saying whether the student was moved: it may be.
    QTest::newRow("error not a boolean") << TransferFault{admintest::answer(R"({"error": "true"})")}
                                         << std::optional<QString>(net::unknownText(classtransfer_test::kTransferPath, true))
                                         << false;
    // Valid JSON but a list, so there is no error key to read and the outcome stays unknown.
    QTest::newRow("a list") << TransferFault{admintest::answer(R"([])")}
                            << std::optional<QString>(net::unknownText(classtransfer_test::kTransferPath, true)) << false;
    // No answer came at all, so the text is asked for without the second argument that the rows
    // with an answer pass as true.
    QTest::newRow("closed without an answer")
        << TransferFault{admintest::dropped()}
        << std::optional<QString>(net::unknownText(QStringLiteral("API/Admin_kw/Student/ClassStudent_Change"))) << false;
}

// Runs one transfer from 5 to 10 for each answer. Whatever the answer, the sending state ends and
// both choices stay.
void tst_ClassTransfer::answers()
{
    QFETCH(classtransfer_test::TransferFault, fault);
    QFETCH(std::optional<QString>, message);
    QFETCH(bool, dialogCloses);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ClassStudentChange* page = openPage();
    QPointer<ConfirmationDialog> dialog = askToTransfer(page, QStringLiteral("5"), QStringLiteral("10"));
    QVERIFY(dialog);
    // Set once the dialog is open, so the confirmed request is the one that meets it.
    m_world->server().setFault(classtransfer_test::kTransferPath, fault.fault);
    QVERIFY(confirm(page, dialog));
    m_world->server().clearFaults();

    QCOMPARE(admintest::currentMessage(page), message);
    if (dialogCloses) {
        QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialogs(page).isEmpty(), classtransfer_test::kWaitMs);
    } else {
        // Open for another try, its button back.
        QVERIFY(dialog);
        QVERIFY(classtransfer_test::openDialog(page));
        QVERIFY(classtransfer_test::dialogButton(dialog, "confirmButton")->isEnabled());
    }
    QCOMPARE(page->currentClass(), QStringLiteral("5"));
    QCOMPARE(page->targetClass(), QStringLiteral("10"));
    QVERIFY(!page->isSending());
}

// Switches to the partial kind and back. The partial side shows its notice and a disabled button,
// and the classes chosen on the whole side survive the change.
void tst_ClassTransfer::partialTransferIsNotAvailable()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ClassStudentChange* page = openPage();
    classtransfer_test::choose(page, "currentClassChoice", QStringLiteral("3"));
    classtransfer_test::choose(page, "targetClassChoice", QStringLiteral("4"));

    classtransfer_test::chooseKind(page, 1);
    QVERIFY(page->isPartial());
    auto* kinds = page->findChild<QStackedWidget*>(QStringLiteral("transferKinds"));
    // The two kinds are pages of one stacked widget, told apart by object name, so only one of
    // them shows at a time.
    QCOMPARE(kinds->currentWidget()->objectName(), QStringLiteral("partialTransfer"));
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("partialNotAvailable"))->text(),
             ClassStudentChange::notAvailableText());
    auto* now = page->findChild<AppButton*>(QStringLiteral("transferNowButton"));
    QCOMPARE(now->text(), ClassStudentChange::transferNowText());
    QVERIFY(now->isVisibleTo(page));
    QVERIFY(!now->isEnabled());
    // Pressed although it is disabled: neither a dialog nor a message may come of it.
    admintest::press(now);
    QVERIFY(!page->findChild<AppButton*>(QStringLiteral("transferAllButton"))->isVisibleTo(page));
    QVERIFY(OverlayDialog::openDialogs(page).isEmpty());
    QCOMPARE(admintest::currentMessage(page), std::nullopt);

    // Back to the whole class: the classes chosen before are still there.
    classtransfer_test::chooseKind(page, 0);
    QCOMPARE(kinds->currentWidget()->objectName(), QStringLiteral("wholeTransfer"));
    QCOMPARE(classtransfer_test::picker(page, "currentClassChoice")->currentData().toString(), QStringLiteral("3"));
    QCOMPARE(classtransfer_test::picker(page, "targetClassChoice")->currentData().toString(), QStringLiteral("4"));
    QCoreApplication::processEvents();
    QVERIFY(m_world->server().requestsTo(classtransfer_test::kTransferPath).isEmpty());
}

// The registration has to come before make(), which looks the screen up by its name. The widget
// made is given no parent here, so the unique_ptr deletes it at the end of the test, before
// cleanup() drops the world.
void tst_ClassTransfer::registeredByName()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    registerClassStudentChange();
    std::unique_ptr<QWidget> page(screens::make(QStringLiteral("ClassStudentChange")));
    QVERIFY(qobject_cast<ClassStudentChange*>(page.get()));
}

// The moc output is included below because the Q_OBJECT class is declared in this .cpp file and
// not in a header.
VELMORA_TEST_MAIN(tst_ClassTransfer)
#include "tst_classtransfer.moc"
