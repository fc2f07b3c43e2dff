// The contact form against the local school server: which fields it refuses
// and that nothing is sent then, the form it posts, closing on acceptance
// with the message over the page below, refused and dropped sends keeping
// the text, the sign-in panel of guests and staff, the form's width and a
// fresh form on every opening.

#include "../home/HomeTestSupport.h"

#include "Forms/ContactUs.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/TextField.h"

#include "Services/Network/WriteTransport.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include "Services/Network/AdminAnswer.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "TestMain.h"

namespace contactform_test {

// One relative path serves setFault, requestsTo and net::apiAddress, so the fault a test sets, the
// requests it counts and the address its expected notices are built from stay tied to the same
// endpoint.
const QString kContactPath = QStringLiteral("API/User/Contact/AddContact");
// The texts from here to kFailed are compared whole with what the form shows, in the Arabic that
// startWorld asks for, so a change of wording in the form must be repeated here.
const QString kSubjectError = QStringLiteral("الرجاء إدخال الموضوع");
const QString kMessageError = QStringLiteral("الرجاء كتابة رسالتك");
const QString kSent = QStringLiteral("تم الإرسال بنجاح");
const QString kFailed = QStringLiteral("فشل الإرسال");

// Reads the text from the bar of the MessageHost found for context. No host, no bar and no label
// all give an empty string, so a test may poll this before the message appears, but an empty
// result does not tell which of the three was missing.
QString shownMessage(QWidget* context)
{
    MessageHost* host = MessageHost::of(context);
    if (!host || !host->currentBar())
        return {};
    auto* text = host->currentBar()->findChild<QLabel*>(QStringLiteral("messageText"));
    return text ? text->text() : QString();
}

// Looks the button up by object name and gives null where the form is not built, as for guests and
// staff. Callers that tap the result must therefore have opened the page as a student; signInPanel
// does its own lookup and expects null.
AppButton* sendButton(ContactUs* page)
{
    return page->findChild<AppButton*>(QStringLiteral("contactSendButton"));
}

// Replaces both texts through the setters, without key events. Tests that depend on real typing,
// such as the one about the question on leaving, use QTest::keyClicks instead.
void fill(ContactUs* page, const QString& subject, const QString& message)
{
    page->subjectField()->lineEdit()->setText(subject);
    page->messageEdit()->setPlainText(message);
}

// Presses the dialog's button named name as the user does.
void pressDialogButton(QWidget* dialog, const char* name)
{
    // Inside a helper, a failed QVERIFY2 by default returns from the helper and not from the test
    // that called it: the failure is recorded and the caller goes on. The name doubles as the
    // failure message, so a renamed button is told at once.
    auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    // The dialog may still be on its way in when it is found, so the tap waits until its button is
    // visible.
    QTRY_VERIFY(button->isVisible());
    hometest::tap(button);
}

// Accepts null, because the question can be gone by the time its words are read; the words checks
// then fail on an empty string instead of crashing.
QString dialogText(const QWidget* dialog)
{
    auto* text = dialog ? dialog->findChild<QLabel*>(QStringLiteral("dialogText")) : nullptr;
    return text ? text->text() : QString();
}

} // namespace contactform_test

// Each test builds its own world with startWorld, opens the form over a plain page with openForm,
// sets a fault on the local server if it needs one, and presses the send button. The outcome is
// read from three places: the page, the navigator's top page and depth, and the requests the
// server recorded. Since cleanup drops the world, no recorded request or fault passes from one
// test to the next.
class TestContactForm : public QObject {
    Q_OBJECT

private:
    // Owns the server, navigator and window that the tests reach through it. Page pointers taken
    // from openForm must not be used after it is reset.
    std::unique_ptr<hometest::World> m_world;
    // Kept to prove which page is on top after the form closes and to read the message shown over
    // it. A QPointer turns null when the widget is deleted, so it does not dangle between two
    // worlds.
    QPointer<QWidget> m_below;

    // The language is fixed to Arabic here; a test that needs another one calls setLanguage
    // afterwards and before openForm. A failed QVERIFY2 in this helper ends the helper, not the
    // test.
    void startWorld(const QString& role, QSize size = {1280, 720})
    {
        m_world = std::make_unique<hometest::World>(role, QStringLiteral("ar"), size);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // The page the form is opened from (the account page in the application).
        auto* below = new QWidget;
        below->setObjectName(QStringLiteral("pageBelow"));
        m_below = m_world->show(below);
    }

    // Pushes a new form above the page below. Ending the transition at once and then handling the
    // queued events lets a test measure and tap the page straight away. The returned pointer is
    // plain, so a test that expects the page to close puts it in a QPointer before pressing send
    // or going back.
    ContactUs* openForm()
    {
        auto* page = new ContactUs;
        m_world->navigator->push(SlideRightRoute(page));
        m_world->navigator->finishTransition();
        QCoreApplication::processEvents();
        return page;
    }

private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one. That
    // is why the animation scale is put back here too: entranceFadesAndSlidesIn may return early,
    // before its own last line restores it.
    void cleanup()
    {
        m_world.reset();
        animation::setDurationScale(0.0);
    }

    // Every row leaves at least one field refused, so validation can demand for all of them that
    // nothing was sent. The flags say which field must carry an error; the other must stay without
    // one.
    void validation_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("subjectRefused");
        QTest::addColumn<bool>("messageRefused");
        QTest::newRow("both empty") << "" << "" << true << true;
        // The accepted value has spaces around it on purpose: " x " counts as filled in, while "
        // " in the next row counts as empty.
        QTest::newRow("empty subject") << "" << " x " << true << false;
        QTest::newRow("blank subject") << "   " << " x " << true << false;
        QTest::newRow("empty message") << " x " << "" << false << true;
        QTest::newRow("blank message") << " x " << "   " << false << true;
        // Line breaks and a tab are blank as well, so a message of "\n\t \n" is refused like an
        // empty one.
        QTest::newRow("message of line breaks") << " x " << "\n\t \n" << false << true;
        QTest::newRow("both blank") << "   " << "   " << true << true;
    }

    void validation()
    {
        QFETCH(QString, subject);
        QFETCH(QString, message);
        QFETCH(bool, subjectRefused);
        QFETCH(bool, messageRefused);
        startWorld(QStringLiteral("student"));
        ContactUs* page = openForm();
        QVERIFY(page->form());

        // The subject goes in key by key, which lets the check below notice an error raised while
        // typing. The message is set whole, so that a row's tabs and line breaks arrive exactly as
        // written.
        QTest::keyClicks(page->subjectField()->lineEdit(), subject);
        page->messageEdit()->setPlainText(message);
        QCOMPARE(page->subjectField()->text(), subject);
        // Nothing is checked while typing.
        QVERIFY(page->subjectField()->errorText().isEmpty());
        QVERIFY(page->messageError().isEmpty());

        // The errors are read right after the tap, without waiting: the refusal has to come from
        // the page itself and not from an answer of the server.
        hometest::tap(sendButton(page));
        QCOMPARE(page->subjectField()->errorText(), subjectRefused ? contactform_test::kSubjectError : QString());
        QCOMPARE(page->subjectField()->errorLabel()->isVisible(), subjectRefused);
        QCOMPARE(page->messageError(), messageRefused ? contactform_test::kMessageError : QString());
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("contactMessageError"))->isVisible(), messageRefused);
        QVERIFY(!page->isSending());
        QVERIFY(sendButton(page)->isVisible());
        // What was typed stays for correcting.
        QCOMPARE(page->subjectField()->text(), subject);
        QCOMPARE(page->messageEdit()->toPlainText(), message);

        // A request, were one sent, would be recorded before this probe's
        // answer came and every write ended.
        bool probed = false;
        QObject probe;
        net::get(net::apiAddress(QStringLiteral("API/Slider.php")), &probe, [&probed](const net::Reply&) { probed = true; });
        QTRY_VERIFY_WITH_TIMEOUT(probed, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, 20000);
        QVERIFY(m_world->server().requestsTo(contactform_test::kContactPath).isEmpty());
        // A refused form stays open; only an accepted message may bring the page below back.
        QCOMPARE(m_world->navigator->topPage(), page);
    }

    void errorsClearOnTheNextPress()
    {
        startWorld(QStringLiteral("student"));
        ContactUs* page = openForm();
        hometest::tap(sendButton(page));
        QCOMPARE(page->subjectField()->errorText(), contactform_test::kSubjectError);
        QCOMPARE(page->messageError(), contactform_test::kMessageError);
        // The second press really sends. A refusal with 500 keeps the page open, so its error
        // texts can still be read afterwards; an accepted message would close it.
        m_world->server().setFault(contactform_test::kContactPath, Fault{500, QByteArrayLiteral("{}")});
        contactform_test::fill(page, QStringLiteral("موضوع"), QStringLiteral("رسالة"));
        // Typing alone leaves the errors until the next press.
        QCOMPARE(page->subjectField()->errorText(), contactform_test::kSubjectError);
        hometest::tap(sendButton(page));
        QVERIFY(page->subjectField()->errorText().isEmpty());
        QVERIFY(page->messageError().isEmpty());
        // Exactly one request shows both that the corrected form went out and that the first
        // press, with two empty fields, sent nothing.
        QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(contactform_test::kContactPath).size(), 1, 20000);
    }

    void sendsTrimmedFormAndCloses()
    {
        startWorld(QStringLiteral("student"));
        ContactUs* page = openForm();
        // Closing deletes the page, and this pointer turning null is how the test learns of it.
        // After that the plain page pointer must not be touched.
        QPointer<ContactUs> watched(page);
        // A slow answer, so that the sending state can be seen.
        m_world->server().setFault(contactform_test::kContactPath, Fault{0, {}, 800});
        // The outer blanks must go and the inner ones stay: the subject loses its two leading
        // spaces and the trailing space and tab, while the message loses the first and last line
        // break with the spaces beside them but keeps the break between its two lines.
        contactform_test::fill(page, QStringLiteral("  سؤال عن الدوام \t"),
                               QStringLiteral("\n  متى يبدأ الدوام بعد العطلة؟\nشكراً  \n"));
        // The spy starts after the fields are filled and just before the tap, so its count of one
        // belongs to the start of sending. It is read without waiting, which requires the page to
        // enter that state during the press itself.
        QSignalSpy sending(page, &ContactUs::sendingChanged);
        hometest::tap(sendButton(page));
        QCOMPARE(sending.size(), 1);
        QVERIFY(page->isSending());
        QVERIFY(!sendButton(page)->isVisible());
        auto* sendingView = page->findChild<QWidget*>(QStringLiteral("contactSendingView"));
        QVERIFY(sendingView->isVisible());
        QVERIFY(sendingView->findChild<QWidget*>(QStringLiteral("contactSendingAnimation"))->isVisible());
        // A second press while sending sends nothing more.
        sendButton(page)->click();

        // The timeout has to cover the delayed answer as well as the closing of the page.
        QTRY_VERIFY_WITH_TIMEOUT(!watched, 20000);
        const QList<RecordedRequest> requests = m_world->server().requestsTo(contactform_test::kContactPath);
        QCOMPARE(requests.size(), 1);
        const RecordedRequest& request = requests.first();
        QCOMPARE(request.method, QStringLiteral("POST"));
        // Lists are compared in order and in length, so an extra, missing or moved field fails
        // here. The parentheses around the expected list keep the preprocessor from splitting the
        // macro's arguments at its commas.
        QCOMPARE(hometest::formKeys(request),
                 (QStringList{QStringLiteral("id"), QStringLiteral("subject"), QStringLiteral("message"),
                              QStringLiteral("code")}));
        QCOMPARE(request.formValue(QStringLiteral("id")), QStringLiteral("1001"));
        QCOMPARE(request.formValue(QStringLiteral("subject")), QStringLiteral("سؤال عن الدوام"));
        QCOMPARE(request.formValue(QStringLiteral("message")), QStringLiteral("متى يبدأ الدوام بعد العطلة؟\nشكراً"));
        QCOMPARE(request.formValue(QStringLiteral("code")), QStringLiteral("25-26"));
        // The page below is back on top and carries the message.
        QCOMPARE(m_world->navigator->depth(), 1);
        QCOMPARE(m_world->navigator->topPage(), m_below.data());
        QCOMPARE(contactform_test::shownMessage(m_below), contactform_test::kSent);
    }

    // Rows with a status are plain refusals by the server. The two with status 0 lose the answer
    // instead, by a dropped connection or by a body cut to 2 bytes; -1 leaves the body uncut.
    void failedSendKeepsText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("truncateBodyTo");
        QTest::newRow("server error") << 500 << false << -1;
        QTest::newRow("unavailable") << 503 << false << -1;
        QTest::newRow("refused form") << 422 << false << -1;
        // Sent whole without a readable answer: the message may have arrived.
        QTest::newRow("dropped connection") << 0 << true << -1;
        QTest::newRow("answer cut short") << 0 << false << 2;
    }

    void failedSendKeepsText()
    {
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(int, truncateBodyTo);
        startWorld(QStringLiteral("student"));
        ContactUs* page = openForm();
        Fault fault;
        fault.status = status;
        fault.body = status ? QByteArrayLiteral("{\"error\":true}") : QByteArray();
        fault.drop = drop;
        fault.truncateBodyTo = truncateBodyTo;
        m_world->server().setFault(contactform_test::kContactPath, fault);
        const QString subject = QStringLiteral("طلب كشف درجات");
        const QString message = QStringLiteral("أرجو إرسال كشف درجات الفصل الأول");
        contactform_test::fill(page, subject, message);
        hometest::tap(sendButton(page));
        // The status alone decides which notice is due. The 500, 503 and 422 rows expect kFailed,
        // while the dropped and the cut answer expect net::unknownText for this address, because
        // the school may have the message already.
        const bool unknown = status == 0;
        const QString expected = unknown ? net::unknownText(net::apiAddress(contactform_test::kContactPath))
                                         : contactform_test::kFailed;
        // The notice is looked for on the form itself, not on the page below, since a failed send
        // leaves the form open.
        QTRY_COMPARE_WITH_TIMEOUT(contactform_test::shownMessage(page), expected, 20000);
        QTRY_VERIFY(!page->isSending());
        // Sent once, never repeated by the network layer.
        QCOMPARE(m_world->server().requestsTo(contactform_test::kContactPath).size(), 1);
        QCOMPARE(m_world->navigator->topPage(), page);
        QCOMPARE(page->subjectField()->text(), subject);
        QCOMPARE(page->messageEdit()->toPlainText(), message);
        QVERIFY(sendButton(page)->isVisible());
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("contactSendingView"))->isVisible());

        // The same text goes again once the server takes it (after the
        // question an unknown outcome asks).
        m_world->server().clearFaults();
        QPointer<ContactUs> watched(page);
        hometest::tap(sendButton(page));
        // After a plain refusal the press sends at once. After a lost answer the form first asks,
        // and the test has to confirm before anything goes out.
        if (unknown) {
            QTRY_VERIFY(page->resendQuestion());
            contactform_test::pressDialogButton(page->resendQuestion(), "confirmButton");
        }
        QTRY_VERIFY_WITH_TIMEOUT(!watched, 20000);
        // The last recorded request is the repeated one, and its subject shows that the kept text
        // was sent without being typed again.
        QCOMPARE(m_world->server().requestsTo(contactform_test::kContactPath).last().formValue(QStringLiteral("subject")), subject);
    }

    // A send whose answer never came may have reached the school: the next
    // press asks first and sends nothing until the student confirms; a
    // cancel sends nothing, a confirm sends once. A send the server refused
    // asks nothing.
    void secondSendAfterAnUnknownOutcomeAsks_data()
    {
        QTest::addColumn<bool>("unknown");
        QTest::newRow("dropped connection") << true;
        QTest::newRow("server error") << false;
    }
    void secondSendAfterAnUnknownOutcomeAsks()
    {
        QFETCH(bool, unknown);
        startWorld(QStringLiteral("student"));
        ContactUs* page = openForm();
        Fault fault;
        fault.status = unknown ? 0 : 500;
        fault.drop = unknown;
        m_world->server().setFault(contactform_test::kContactPath, fault);
        contactform_test::fill(page, QStringLiteral("طلب كشف درجات"), QStringLiteral("أرجو إرسال كشف الدرجات"));
        hometest::tap(sendButton(page));
        // Any message will do here, because failedSendKeepsText already compares the exact wording
        // of both outcomes.
        QTRY_VERIFY_WITH_TIMEOUT(!contactform_test::shownMessage(page).isEmpty(), 20000);
        QTRY_VERIFY(!page->isSending());
        QCOMPARE(m_world->server().requestsTo(contactform_test::kContactPath).size(), 1);
        m_world->server().clearFaults();
        hometest::tap(sendButton(page));
        // Handles the queued events before looking for the question, so its absence after a plain
        // refusal means something.
        QCoreApplication::processEvents();
        if (!unknown) {
            QVERIFY(!page->resendQuestion());
            // Two requests in all: the one refused with 500 and the repeat, which went out without
            // a question.
            QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(contactform_test::kContactPath).size(), 2, 20000);
            return;
        }
        // Held in a QPointer because cancelling may hide the dialog or delete it; the wait after
        // the cancel accepts either.
        QPointer<ConfirmationDialog> question = page->resendQuestion();
        QVERIFY(question);
        QTRY_VERIFY(question->isVisible());
        const QString words = contactform_test::dialogText(question);
        QVERIFY2(words.contains(QStringLiteral("قد تكون المدرسة استلمتها")), qPrintable(words));
        QVERIFY2(words.contains(QStringLiteral("اتصل بالمدرسة")), qPrintable(words));
        // The forbidden word would send the student to check something. Only the staff can open
        // such a list, so the question must not contain it.
        QVERIFY2(!words.contains(QStringLiteral("تحقق")), qPrintable(words));
        contactform_test::pressDialogButton(question, "cancelButton");
        QTRY_VERIFY(!question || !question->isVisible());
        // That nothing was sent cannot be polled for. The pause gives a wrongly sent request time
        // to reach the server before the count is read.
        QTest::qWait(200);
        QCOMPARE(m_world->server().requestsTo(contactform_test::kContactPath).size(), 1);
        QVERIFY(!page->isSending());

        QPointer<ContactUs> watched(page);
        // The question has to come again: cancelling does not settle whether the first message
        // arrived. The final count of 2 is the lost first send plus the one confirmed here.
        hometest::tap(sendButton(page));
        QTRY_VERIFY(page->resendQuestion());
        contactform_test::pressDialogButton(page->resendQuestion(), "confirmButton");
        QTRY_VERIFY_WITH_TIMEOUT(!watched, 20000);
        QCOMPARE(m_world->server().requestsTo(contactform_test::kContactPath).size(), 2);
    }

    // Leaving after an unknown outcome: the question says what a student
    // can do (the school may have the message; call it, or send again only
    // when sure), never to check a list only the staff can open.
    void leaveQuestionAfterAnUnknownOutcome_data()
    {
        // mayHave and call are phrases the question must contain in that language; check is a word
        // that it must not contain.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("mayHave");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("check");
        QTest::newRow("ar") << "ar" << "قد تكون رسالتك قد وصلت إلى المدرسة" << "تتصل بالمدرسة هاتفيًا" << "تحقق";
        QTest::newRow("en") << "en" << "the school may already have your message" << "call the school" << "Check";
    }
    void leaveQuestionAfterAnUnknownOutcome()
    {
        QFETCH(QString, language);
        QFETCH(QString, mayHave);
        QFETCH(QString, call);
        QFETCH(QString, check);
        startWorld(QStringLiteral("student"));
        // startWorld always begins in Arabic, so the language changes here, before the form is
        // built.
        m_world->setLanguage(language);
        ContactUs* page = openForm();
        Fault fault;
        fault.drop = true;
        m_world->server().setFault(contactform_test::kContactPath, fault);
        // Typed as the user types, which the guard keeps.
        QTest::keyClicks(page->subjectField()->lineEdit(), QStringLiteral("Marks"));
        QTest::keyClicks(page->messageEdit(), QStringLiteral("When does the term start?"));
        hometest::tap(sendButton(page));
        QTRY_VERIFY_WITH_TIMEOUT(!contactform_test::shownMessage(page).isEmpty(), 20000);
        QTRY_VERIFY(!page->isSending());
        QVERIFY(page->mayHaveArrived());
        UnsavedChangesGuard* guard = UnsavedChangesGuard::of(page);
        QVERIFY(guard);
        // A send with an unknown outcome does not count as saved. The guard still sees the typed
        // text as unsaved, and that is what makes it ask below.
        QVERIFY(guard->hasChanges());
        // The call returns true although the page asks before leaving, so its result alone does
        // not prove that the page has gone.
        QVERIFY(m_world->navigator->maybePop());
        QTRY_VERIFY(guard->question());
        const QString words = contactform_test::dialogText(guard->question());
        QVERIFY2(words.contains(mayHave), qPrintable(words));
        QVERIFY2(words.contains(call), qPrintable(words));
        QVERIFY2(!words.contains(check), qPrintable(words));
    }

    // A message typed in English reads from the left in the Arabic form
    // ("When does…?", not "?When does…"); one in Arabic from the right.
    void messageReadsAsTyped()
    {
        // Student world in Arabic, so the left-to-right results below can only come from the typed
        // text.
        startWorld(QStringLiteral("student"));
        ContactUs* page = openForm();
        QTest::keyClicks(page->messageEdit(), QStringLiteral("When does the term start?"));
        QTest::keyClicks(page->subjectField()->lineEdit(), QStringLiteral("Term"));
        QCOMPARE(page->messageEdit()->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(page->messageEdit()->document()->firstBlock().textDirection(), Qt::LeftToRight);
        QCOMPARE(page->subjectField()->lineEdit()->layoutDirection(), Qt::LeftToRight);
        // Replacing the English text turns the direction of the first block again: it follows the
        // present content and is not fixed by what was typed first.
        page->messageEdit()->setPlainText(QStringLiteral("متى يبدأ الفصل؟"));
        QCOMPARE(page->messageEdit()->document()->firstBlock().textDirection(), Qt::RightToLeft);
    }

    void noSeasonCodeSendsNothing()
    {
        startWorld(QStringLiteral("student"));
        // The code is taken away after the world is up and before the form opens. The form then
        // has both texts but lacks a value that it must post.
        session().seasonCode.reset();
        ContactUs* page = openForm();
        contactform_test::fill(page, QStringLiteral("موضوع"), QStringLiteral("رسالة"));
        hometest::tap(sendButton(page));
        // Read without waiting, because the page gives up before any request is made. The probe
        // further down then confirms that none reached the server.
        QCOMPARE(contactform_test::shownMessage(page), contactform_test::kFailed);
        QVERIFY(!page->isSending());
        QCOMPARE(page->subjectField()->text(), QStringLiteral("موضوع"));
        QCOMPARE(m_world->navigator->topPage(), page);
        bool probed = false;
        QObject probe;
        net::get(net::apiAddress(QStringLiteral("API/Slider.php")), &probe, [&probed](const net::Reply&) { probed = true; });
        QTRY_VERIFY_WITH_TIMEOUT(probed, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, 20000);
        QVERIFY(m_world->server().requestsTo(contactform_test::kContactPath).isEmpty());
    }

    // Left while the message is on its way: the page's own text goes with
    // it, and the application tells that the message arrived.
    void closedPageTellsThroughTheApplication()
    {
        startWorld(QStringLiteral("student"));
        ContactUs* page = openForm();
        QPointer<ContactUs> watched(page);
        // The delay keeps the answer away long enough for the page to be left while its message is
        // still under way.
        m_world->server().setFault(contactform_test::kContactPath, Fault{0, {}, 300});
        contactform_test::fill(page, QStringLiteral("موضوع"), QStringLiteral("رسالة"));
        hometest::tap(sendButton(page));
        QVERIFY(page->isSending());
        // Going back while the message is on its way.
        QVERIFY(m_world->navigator->maybePop());
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!watched);
        // The message's own answer has come once no write is in flight; a
        // probe on another connection would tell nothing of it.
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, 20000);
        // Lets the events queued by the finished write run, so that the notice is up before it is
        // read.
        QCoreApplication::processEvents();
        QCOMPARE(m_world->navigator->depth(), 1);
        // The text differs from kSent: the form that would have said it is gone, so the general
        // notice for a completed write to this address appears over the page below.
        QCOMPARE(contactform_test::shownMessage(m_below),
                 write_notice::text(write_notice::Outcome::Done, net::apiAddress(contactform_test::kContactPath)));
        QCOMPARE(m_world->server().requestsTo(contactform_test::kContactPath).size(), 1);
    }

    void signInPanel_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("guest") << "guest";
        QTest::newRow("teacher") << "staff";
        QTest::newRow("employee") << "employee";
        QTest::newRow("administrator") << "admin";
        QTest::newRow("owner") << "owner";
    }

    // Looks for the form's parts by type and by name, so that a field left in the page, even a
    // hidden one, fails the test.
    void signInPanel()
    {
        QFETCH(QString, role);
        startWorld(role);
        ContactUs* page = openForm();
        QVERIFY(!page->form());
        QVERIFY(!page->findChild<TextField*>());
        QVERIFY(!page->findChild<QPlainTextEdit*>());
        QVERIFY(!page->findChild<AppButton*>(QStringLiteral("contactSendButton")));
        auto* panel = page->findChild<QWidget*>(QStringLiteral("contactSignInPanel"));
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("contactSignInTitle"))->text(),
                 QStringLiteral("يرجى تسجيل الدخول"));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("contactSignInHint"))->text(),
                 QStringLiteral("سجّل الدخول أولاً حتى تتمكن من إرسال رسالتك إلينا"));
        QCOMPARE(page->title(), QStringLiteral("تواصل معنا"));
    }

    // 700 and 701 lie on both sides of the limit: at 700 the form still takes all the room it has,
    // and with one pixel more that room must exceed kFormMaxWidth.
    void formWidth_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("capped");
        QTest::newRow("narrow") << 480 << false;
        QTest::newRow("exactly 700") << 700 << false;
        QTest::newRow("701") << 701 << true;
        QTest::newRow("wide") << 1280 << true;
    }

    void formWidth()
    {
        QFETCH(int, windowWidth);
        QFETCH(bool, capped);
        startWorld(QStringLiteral("student"), QSize(windowWidth, 720));
        ContactUs* page = openForm();
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("contactScroll"));
        QVERIFY(scroll && scroll->widget());
        // The page's own side margins leave this much room to the form.
        const int available = scroll->widget()->width() - 2 * AppScope::themeOf(page).tokens.spaceL;
        if (capped)
            QVERIFY(available > ContactUs::kFormMaxWidth);
        QTRY_COMPARE(page->form()->width(), capped ? ContactUs::kFormMaxWidth : available);
        // Centred in the page.
        const QRect form(page->form()->mapTo(scroll->widget(), QPoint(0, 0)), page->form()->size());
        QVERIFY(qAbs(form.center().x() - scroll->widget()->rect().center().x()) <= 1);
        // The send button spans the form.
        QCOMPARE(contactform_test::sendButton(page)->width(), page->form()->width());
    }

    // Goes from capped to uncapped and back to capped, which shows that the width is worked out
    // anew in both directions. The navigator is given the window's rectangle by hand after each
    // change.
    void formFollowsWindowResize()
    {
        startWorld(QStringLiteral("student"), QSize(1000, 720));
        ContactUs* page = openForm();
        QTRY_COMPARE(page->form()->width(), ContactUs::kFormMaxWidth);
        m_world->window->resize(700, 720);
        m_world->navigator->setGeometry(m_world->window->rect());
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("contactScroll"));
        QTRY_COMPARE(page->form()->width(), scroll->widget()->width() - 2 * AppScope::themeOf(page).tokens.spaceL);
        m_world->window->resize(900, 720);
        m_world->navigator->setGeometry(m_world->window->rect());
        QTRY_COMPARE(page->form()->width(), ContactUs::kFormMaxWidth);
    }

    void freshFormOnEachOpening()
    {
        startWorld(QStringLiteral("student"));
        ContactUs* first = openForm();
        QPointer<ContactUs> watched(first);
        // With only the subject filled in, the press sends nothing but leaves both a text and an
        // error behind, the two things that the second form must not inherit.
        contactform_test::fill(first, QStringLiteral("موضوع"), QString());
        hometest::tap(sendButton(first));
        QCOMPARE(first->messageError(), contactform_test::kMessageError);
        QVERIFY(m_world->navigator->maybePop());
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!watched);

        // The first page is known to be deleted by now, so whatever the second one shows cannot
        // belong to it.
        ContactUs* second = openForm();
        QVERIFY(second->subjectField()->text().isEmpty());
        QVERIFY(second->messageEdit()->toPlainText().isEmpty());
        QVERIFY(second->subjectField()->errorText().isEmpty());
        QVERIFY(second->messageError().isEmpty());
        QVERIFY(!second->isSending());
        QVERIFY(sendButton(second)->isVisible());
    }

    void entranceFadesAndSlidesIn()
    {
        startWorld(QStringLiteral("student"));
        // Slowed down, so that a busy machine still finds it under way.
        animation::setDurationScale(6.0);
        // openForm ends only the navigator's transition. The form's own entrance runs on, at six
        // times its usual length, and is what the next checks catch half done.
        ContactUs* page = openForm();
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("contactScroll"));
        const int restingTop = AppScope::themeOf(page).tokens.spaceXl;
        // Under way: the form is faded and stands lower than its place.
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(page->form()->graphicsEffect());
        QVERIFY(fade);
        QVERIFY(fade->opacity() < 1.0);
        // The slide is made with the layout's top margin, so a margin above its resting value
        // means that the form stands lower.
        QVERIFY(scroll->widget()->layout()->contentsMargins().top() > restingTop);
        // Done: in place and drawn without the effect.
        QTRY_VERIFY_WITH_TIMEOUT(!page->form()->graphicsEffect(), 60000);
        QCOMPARE(scroll->widget()->layout()->contentsMargins().top(), restingTop);
        animation::setDurationScale(0.0);
    }

private:
    // Lets the tests call sendButton without the namespace, since the class stands outside
    // contactform_test.
    static AppButton* sendButton(ContactUs* page) { return contactform_test::sendButton(page); }
};

VELMORA_TEST_MAIN(TestContactForm)
#include "tst_contactform.moc"
