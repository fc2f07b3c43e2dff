// showMessage, the confirmation dialog and the yes/no dialog.

#include "ShellTestSupport.h"

#include "Services/CustomShowDialog.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "Widget/OverlayDialog.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Drives showMessage, ConfirmationDialog and customShowDialog against a visible host widget and
// checks the result through the object names of the child widgets. A test that shows something
// first calls makeHost, which puts a language scope, a MessageHost and a page under one host, and
// then passes that page on as the context. The three-second lifetime of a message runs on the
// fixture's scheduler, so tests move time with advance() and never wait for it. The slots share
// the member fields, which init and makeHost fill and cleanup releases.
class TestMessages : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void messageShowsTheTextOnThePrimaryColour();
    void nullTextShowsNothingAndKeepsTheShownMessage();
    void emptyTextShowsAnEmptyBar();
    void secondMessageReplacesTheFirst();
    void messageHidesAfterThreeSeconds();
    void actionHidesTheMessage();
    void actionLabelFollowsTheLanguage_data();
    void actionLabelFollowsTheLanguage();
    void messageFloatsAtTheFoot();

    void confirmationCancelFollowsTheLanguage_data();
    void confirmationCancelFollowsTheLanguage();
    void confirmationCancelCloses();
    void confirmDoesNotCloseByItself();
    void confirmActionMayClose();

    void yesNoDialogButtonsAreArabic();
    void yesNoDialogNoCloses();
    void yesNoDialogYesRunsItsAction();
    void yesNoDialogClickOutsideCloses();

private:
    QWidget* makeHost(const QString& lang = QStringLiteral("ar"));
    QWidget* bar() const;

    // Declared before m_host because the MessageHost inside the host is given a raw pointer to
    // this fixture's scheduler.
    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<QWidget> m_host;
    // The page and the scope are children of m_host and are set anew by makeHost, so both are
    // usable only between makeHost and cleanup.
    QWidget* m_page = nullptr;
    AppScope* m_scope = nullptr;
};

void TestMessages::init()
{
    m_fixture = std::make_unique<ShellFixture>();
}

// The host goes first: the MessageHost in it was built on the fixture's scheduler, which must not
// disappear underneath it.
void TestMessages::cleanup()
{
    m_host.reset();
    m_fixture.reset();
}

// Returns the page that callers pass as context. The language is set on the scope before any
// message or dialog is built, so their labels can be read right after they are shown.
QWidget* TestMessages::makeHost(const QString& lang)
{
    // A root app's host: scope and message host, with a page inside.
    m_host = std::make_unique<QWidget>();
    m_scope = new AppScope(m_host.get());
    m_scope->setLanguageCode(lang);
    new MessageHost(m_host.get(), m_fixture->scheduler.get());
    m_page = new QWidget(m_host.get());
    m_page->setGeometry(0, 0, 600, 500);
    m_host->resize(600, 500);
    // bar() counts only widgets whose isVisible() is true, and a child is visible only when its
    // ancestors are shown too.
    m_host->show();
    return m_page;
}

// Searches the whole host for widgets named messageBar and counts the visible ones. Null stands
// both for no bar and for two at once, so QVERIFY(bar()) demands exactly one.
QWidget* TestMessages::bar() const
{
    const QList<QWidget*> bars = m_host->findChildren<QWidget*>(QStringLiteral("messageBar"));
    QWidget* shown = nullptr;
    for (QWidget* b : bars) {
        if (b->isVisible()) {
            if (shown)
                return nullptr;  // two bars at once
            shown = b;
        }
    }
    return shown;
}

void TestMessages::messageShowsTheTextOnThePrimaryColour()
{
    QWidget* page = makeHost();
    showMessage(QStringLiteral("تاكد من الاتصال بالانترنيت"), page);
    QVERIFY(bar());
    auto* text = bar()->findChild<QLabel*>(QStringLiteral("messageText"));
    QCOMPARE(text->text(), QStringLiteral("تاكد من الاتصال بالانترنيت"));
    QCOMPARE(text->font().weight(), QFont::Black);
    QCOMPARE(text->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Samples the rendered bar near its left edge at half height, so the check covers what is
    // painted and not merely what the palette says.
    QCOMPARE(bar()->grab().toImage().pixelColor(4, bar()->height() / 2), QColor(0x3A, 0x5F, 0x8A));
}

void TestMessages::nullTextShowsNothingAndKeepsTheShownMessage()
{
    QWidget* page = makeHost();
    // Neither a null QString nor an optional without a value counts as a message, so no bar may
    // appear for either call.
    showMessage(QString(), page);
    showMessage(std::optional<QString>(), page);
    QVERIFY(!bar());
    showMessage(QStringLiteral("first"), page);
    QWidget* first = bar();
    showMessage(QString(), page);
    // Comparing pointers shows that the null message left the same bar in place and did not
    // replace it with an equal one.
    QCOMPARE(bar(), first);
    QCOMPARE(first->findChild<QLabel*>(QStringLiteral("messageText"))->text(), QStringLiteral("first"));
}

void TestMessages::emptyTextShowsAnEmptyBar()
{
    QWidget* page = makeHost();
    // The optional does hold a value here, even though that value is a null QString, so it counts
    // as text and a bar appears. A plain null QString shows nothing.
    showMessage(std::optional<QString>(QString()), page);
    QVERIFY(bar());
    QCOMPARE(bar()->findChild<QLabel*>(QStringLiteral("messageText"))->text(), QString());
}

void TestMessages::secondMessageReplacesTheFirst()
{
    QWidget* page = makeHost();
    showMessage(QStringLiteral("first"), page);
    // A QPointer, because the first bar may be deleted once the second one shows. The check below
    // accepts both outcomes, deleted or merely hidden.
    QPointer<QWidget> first = bar();
    showMessage(QStringLiteral("second"), page);
    QVERIFY(bar());  // exactly one visible
    QVERIFY(bar() != first.data());
    QVERIFY(!first || !first->isVisible());
    QCOMPARE(bar()->findChild<QLabel*>(QStringLiteral("messageText"))->text(), QStringLiteral("second"));
    // The first one's timer does not hide the second.
    m_fixture->scheduler->advance(2999);
    QVERIFY(bar());
}

void TestMessages::messageHidesAfterThreeSeconds()
{
    QWidget* page = makeHost();
    showMessage(QStringLiteral("saved"), page);
    // Pins the boundary: after 2999 ms the bar still stands, and one more millisecond takes it
    // away.
    m_fixture->scheduler->advance(2999);
    QVERIFY(bar());
    m_fixture->scheduler->advance(1);
    QVERIFY(!bar());

    // Each message gets its own three seconds.
    showMessage(QStringLiteral("one"), page);
    m_fixture->scheduler->advance(2000);
    showMessage(QStringLiteral("two"), page);
    // Counting from "one", its deadline is at 3000 and that of "two" at 2000 + 3000 = 5000. This
    // step reaches 4000, so the first deadline has passed and the bar must still stand; the last
    // 1000 reaches 5000 and hides it.
    m_fixture->scheduler->advance(2000);
    QVERIFY(bar());
    m_fixture->scheduler->advance(1000);
    QVERIFY(!bar());
}

void TestMessages::actionHidesTheMessage()
{
    QWidget* page = makeHost();
    showMessage(QStringLiteral("saved"), page);
    auto* action = bar()->findChild<QPushButton*>(QStringLiteral("messageAction"));
    QTest::mouseClick(action, Qt::LeftButton);
    QVERIFY(!bar());
    // Carries the clock to the deadline of the message that was already dismissed; by then nothing
    // may come back.
    m_fixture->scheduler->advance(3000);
    QVERIFY(!bar());
}

void TestMessages::actionLabelFollowsTheLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("label");
    QTest::newRow("en") << "en" << "Ok";
    QTest::newRow("ar") << "ar" << "موافق";
}

void TestMessages::actionLabelFollowsTheLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QString, label);
    showMessage(QStringLiteral("x"), makeHost(lang));
    QCOMPARE(bar()->findChild<QPushButton*>(QStringLiteral("messageAction"))->text(), label);
}

// QRect's right() and bottom() name the last pixel inside, so comparing with width() - 1 and
// height() - 1 demands a gap of at least one pixel at those edges.
void TestMessages::messageFloatsAtTheFoot()
{
    QWidget* page = makeHost();
    showMessage(QStringLiteral("x"), page);
    const QRect shown = bar()->geometry();
    QVERIFY(shown.left() > 0);
    QVERIFY(shown.right() < m_host->width() - 1);
    QVERIFY(shown.bottom() < m_host->height() - 1);
    QVERIFY(shown.top() > m_host->height() / 2);
    m_host->resize(800, 600);
    // The bar has to follow the resize at once. A bottom() of 600 - 11 = 589 means that rows 590
    // to 599 stay free, a margin of 10 pixels.
    QCOMPARE(bar()->geometry().bottom(), 600 - 11);
}

void TestMessages::confirmationCancelFollowsTheLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("en") << "en" << "Cancel Process";
    QTest::newRow("ar") << "ar" << "الغاء العملية";
}

// Only the cancel label depends on the language. Title, text and confirm label must appear exactly
// as the caller passed them, which is why they stay English in the Arabic row.
void TestMessages::confirmationCancelFollowsTheLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QString, cancel);
    auto* dialog = ConfirmationDialog::show(QStringLiteral("Confirm Deletion"), QStringLiteral("Do you really want to delete?"),
                                            QStringLiteral("Delete"), {}, makeHost(lang));
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->text(), cancel);
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->text(), QStringLiteral("Delete"));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("Confirm Deletion"));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogText"))->text(), QStringLiteral("Do you really want to delete?"));
}

void TestMessages::confirmationCancelCloses()
{
    int confirmed = 0;
    auto* dialog = ConfirmationDialog::show(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("Delete"),
                                            [&](ConfirmationDialog*) { ++confirmed; }, makeHost());
    QSignalSpy finished(dialog, &OverlayDialog::finished);
    QVERIFY(dialog->isVisible());
    dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    QCOMPARE(finished.size(), 1);
    // The first argument of finished is the result code; cancelling reports Rejected.
    QCOMPARE(finished.first().first().toInt(), int(OverlayDialog::Rejected));
    QCOMPARE(confirmed, 0);
    QVERIFY(OverlayDialog::openDialogs(m_page).isEmpty());
}

// Clicking twice and counting 2 shows that the button stays usable after the first click and that
// closing is left to the caller's action.
void TestMessages::confirmDoesNotCloseByItself()
{
    int confirmed = 0;
    auto* dialog = ConfirmationDialog::show(QStringLiteral("تحويل الصفوف الطلاب"), QStringLiteral("هل انت متاكد من عملية التحويل ؟"),
                                            QStringLiteral("تحويل"), [&](ConfirmationDialog*) { ++confirmed; }, makeHost());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
    QCOMPARE(confirmed, 2);
    QVERIFY(dialog->isOpen());
    QCOMPARE(OverlayDialog::openDialogs(m_page).size(), 1);
}

void TestMessages::confirmActionMayClose()
{
    auto* dialog = ConfirmationDialog::show(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("حذف"),
                                            [](ConfirmationDialog* self) { self->done(OverlayDialog::Accepted); }, makeHost());
    QSignalSpy finished(dialog, &OverlayDialog::finished);
    dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), int(OverlayDialog::Accepted));
}

// The host is English on purpose: these two labels are fixed Arabic and do not follow the scope's
// language, unlike the cancel label of ConfirmationDialog.
void TestMessages::yesNoDialogButtonsAreArabic()
{
    OverlayDialog* dialog = customShowDialog(makeHost(QStringLiteral("en")), QStringLiteral("Reset the application"),
                                             QStringLiteral("Are you sure to delete all stored data?"), {});
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("noButton"))->text(), QStringLiteral("لا"));
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("yesButton"))->text(), QStringLiteral("نعم"));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("Reset the application"));
}

void TestMessages::yesNoDialogNoCloses()
{
    int yes = 0;
    OverlayDialog* dialog = customShowDialog(makeHost(), QStringLiteral("t"), QStringLiteral("x"), [&](OverlayDialog*) { ++yes; });
    QSignalSpy finished(dialog, &OverlayDialog::finished);
    dialog->findChild<QPushButton*>(QStringLiteral("noButton"))->click();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(yes, 0);
}

// The yes action runs once and the dialog stays open with no finished signal, so an action that
// wants it closed has to do that itself.
void TestMessages::yesNoDialogYesRunsItsAction()
{
    int yes = 0;
    OverlayDialog* dialog = customShowDialog(makeHost(), QStringLiteral("t"), QStringLiteral("x"), [&](OverlayDialog*) { ++yes; });
    QSignalSpy finished(dialog, &OverlayDialog::finished);
    dialog->findChild<QPushButton*>(QStringLiteral("yesButton"))->click();
    QCOMPARE(yes, 1);
    QCOMPARE(finished.size(), 0);
    QVERIFY(dialog->isOpen());
}

void TestMessages::yesNoDialogClickOutsideCloses()
{
    OverlayDialog* dialog = customShowDialog(makeHost(), QStringLiteral("t"), QStringLiteral("x"), {});
    QSignalSpy finished(dialog, &OverlayDialog::finished);
    // A click on the card stays; one beside it closes.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->card()->geometry().center());
    QCOMPARE(finished.size(), 0);
    // Both clicks are sent to the dialog widget, so the position alone decides. This point near
    // the corner lies outside the card and counts as a rejection.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), int(OverlayDialog::Rejected));
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
VELMORA_TEST_MAIN(TestMessages)
#include "tst_messages.moc"
