// The student add and edit forms against the local school server: the user
// name check on every change and every kind of answer to it, answers that
// come late for a text the field no longer holds, both generators' formats,
// what each form sends (keys, order, values as typed, the password only as
// cipher text that decrypts to the typed one), how each form takes the
// answers to its save, and the points where the two forms differ.

#include "AdminTestSupport.h"

#include "Admin/StudentAdd.h"
#include "Admin/StudentEdit.h"
#include "Admin/StudentForm.h"
#include "Services/Data/encrypt_data.h"
#include "Services/Network/Json.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "TestSecrets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "UI/AppScope.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/DesignTokens.h"
#include "UI/ScreenRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

#include <memory>
#include <set>

namespace studentforms_test {

// The three paths do double duty: they pick requests out of the server's record and they name the
// route a fault is set on. A test that sees no request for a path therefore proves something only
// while the path is the one the form really uses.
const QString kCheckPath = QStringLiteral("API/Admin_kw/Student/Check_username");
const QString kAddPath = QStringLiteral("API/Admin_kw/Student/Student_Add");
const QString kEditPath = QStringLiteral("API/Admin_kw/Student/Student_Edit");
// Upper limit in milliseconds for each wait on a signal or condition. A wait ends as soon as its
// condition holds, so the limit costs time only when something fails. It must stay well above the
// 1500 ms delays that some tests give the server.
constexpr int kWaitMs = 20000;
// Draws per generator test. With four random characters or bytes a draw, 3000 draws give 12 000
// samples, enough for the tests to demand that each possible value turns up.
constexpr int kDraws = 3000;

// The student the edit tests open, kept by the server as the list holds it.
const QString kStudentId = QStringLiteral("7001");
const QString kStudentName = QStringLiteral("ليلى سامر");
const QString kStudentUsername = QStringLiteral("layla7001");
const QString kStudentPassword = QStringLiteral("Qw+7/z=Lm");

// Selects the form in data rows and in open(). It is separate from StudentForm::Kind, which the
// form itself reports.
enum class FormKind { Add, Edit };

// The server's misbehaviour of one table row (a type of this file).
struct FormFault {
    Fault fault;
};

// Looks the field up by object name anywhere below the form. The helpers and tests dereference the
// result without a check, so the names used here must match the object names the forms set.
TextField* field(const QWidget* form, const char* name)
{
    return form->findChild<TextField*>(QLatin1String(name));
}

QLineEdit* edit(const QWidget* form, const char* name)
{
    return field(form, name)->lineEdit();
}

QLabel* status(const QWidget* form)
{
    return form->findChild<QLabel*>(QStringLiteral("usernameStatus"));
}

// Asks whether the label would show if the form were shown, whatever the state of the window
// around it. Plain isVisible() would also be false when an ancestor is hidden.
bool statusShown(const QWidget* form)
{
    return status(form)->isVisibleTo(form);
}

// Reads the colour from the palette role that a label draws its text with, so it is the colour
// after the form's adjustment to the page.
QColor statusColour(const QWidget* form)
{
    return status(form)->palette().color(QPalette::WindowText);
}

// Names the page on top of the form's stack: "studentFormArea" while fields can be filled in,
// "studentSaving" while a save runs.
QString shownState(const QWidget* form)
{
    return form->findChild<QStackedWidget*>(QStringLiteral("studentFormStates"))->currentWidget()->objectName();
}

// A password the cipher turns into a text holding "+", so that the form's
// encoding of "+" is put to the test.
QString passwordWithPlusInCipher()
{
    // Candidates vary in every byte, so their cipher texts cover the whole
    // Base64 alphabet; the typed "+" and blank are put to the test too.
    QRandomGenerator source(1234);
    // The fixed seed makes each run try the same candidates in the same order. The limit keeps the
    // search from running without end if no cipher text ever holds a "+".
    for (int i = 0; i < 10000; ++i) {
        QString candidate;
        // The upper bound of bounded() is exclusive, so the codes run from 33 to 126: printable
        // ASCII without the blank. Such characters can be sent as key clicks.
        for (int c = 0; c < 6; ++c)
            candidate.append(QChar(source.bounded(33, 127)));
        // The fixed tail puts a "+" and an inner blank into each candidate, whatever was drawn. A
        // candidate is thus nine characters long, six drawn and three fixed.
        candidate.append(QStringLiteral("+ x"));
        const std::optional<QString> cipher = EncryptData::encryptSalsa20(candidate);
        if (cipher && cipher->contains(QLatin1Char('+')))
            return candidate;
    }
    // An empty string means that no candidate fitted. Callers check for it before they type
    // anything.
    return QString();
}

// The password a test types (its cipher text holds "+") and that cipher
// text, both kept out of the test's output; empty when none was found.
struct TypedPassword {
    QString password;
    QString cipher;
};

// Pairs the password with its cipher text so that tests can compare the sent value directly. That
// comparison relies on the cipher giving the same text for the same password each time, here and
// in the form.
TypedPassword typedPassword()
{
    const QString password = passwordWithPlusInCipher();
    if (password.isEmpty())
        return {};
    // Dereferenced without a check because the search above returns a password only after its
    // encryption gave a value. Both texts are registered as secrets before any comparison could
    // print them.
    const QString cipher = *EncryptData::encryptSalsa20(password);
    TestSecrets::add(password, QStringLiteral("typed password"));
    TestSecrets::add(cipher, QStringLiteral("typed password's cipher"));
    return {password, cipher};
}

// Builds a row in the shape of the server's student list. The password argument must already be
// cipher text, since the edit form decrypts what it finds there. State "1" starts the payment
// switch on, "0" starts it off.
Json studentRow(const QString& storedPassword, const QString& state = QStringLiteral("1"))
{
    return {{"stud_id", json::toStd(kStudentId)},
            {"stud_name", json::toStd(kStudentName)},
            {"birthday", "2013"},
            {"gender", "أنثى"},
            {"class", "خامس ابتدائي"},
            {"class_id", "5"},
            {"stud_username", json::toStd(kStudentUsername)},
            {"stud_password", json::toStd(storedPassword)},
            {"state", json::toStd(state)},
            {"image1", nullptr},
            {"date", "2026-09-01 08:00:00"}};
}

// Returns the first student whose field equals the value, or null. The pointer leads into the
// server's own list, so use it before the next save or insertion changes that list.
const Json* serverStudent(SampleData& data, const QString& key, const QString& value)
{
    for (const Json& row : data.value("admin_students")) {
        if (json::field(row, json::toStd(key)) == value)
            return &row;
    }
    return nullptr;
}

} // namespace studentforms_test

using studentforms_test::FormKind;

// QtTest calls init() before and cleanup() after each test function and each data row. Every case
// therefore starts with a new server, an unused request record and the one extra student, and no
// case may count on what another one stored.
class tst_StudentForms : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A failed start is not reported here. The world keeps its error, and each test that needs
        // the world checks ready first and prints that error.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        if (m_world->ready) {
            // Bars stay until the test hides them.
            new MessageHost(m_world->window.get(), &m_scheduler);
            // The student is put into the server's data before a form opens. This gives the edit
            // tests a record to change, and it makes the student's user name count as taken when a
            // form asks about it.
            SampleData& data = m_world->server().data();
            m_storedPassword = m_world->server().encryptPassword(studentforms_test::kStudentPassword);
            data.value("admin_students").push_back(studentforms_test::studentRow(m_storedPassword));
            TestSecrets::add(studentforms_test::kStudentPassword, QStringLiteral("student password"));
            TestSecrets::add(m_storedPassword, QStringLiteral("stored cipher"));
        }
    }
    void cleanup()
    {
        // The world, with its window and server, goes before the screen names are withdrawn. The
        // names are registered by registeredByName(), but withdrawing them here also covers a run
        // in which that test stops halfway.
        m_world.reset();
        screens::unregisterScreen(QStringLiteral("StudentAdd"));
        screens::unregisterScreen(QStringLiteral("StudentEdit"));
    }

    void usernameGenerator();
    void addPasswordGenerator();
    void editPasswordGenerator();
    void generatorsFollowTheirSource();

    void typingChecksEveryChange();
    void availability_data();
    void availability();
    void lateAnswerIsIgnored_data();
    void lateAnswerIsIgnored();
    void generatorButtons_data();
    void generatorButtons();

    void freshAddFormRefuses();
    void addWithoutClass();
    void uncheckedNameIsNeverSaved_data();
    void uncheckedNameIsNeverSaved();
    void addSendsWhatWasTyped();
    void savingShowsTheAnimation();
    void saveAnswers_data();
    void saveAnswers();

    void editStartsFromTheRow();
    void editSendsWithoutACheck();
    void editStatusLineAndOwnName();
    void editWithoutClassSends();
    void differences();
    void registeredByName();

private:
    // The form on the navigator: a new student, or the student of the
    // server's row.
    StudentForm* open(FormKind kind)
    {
        // A null form is the answer when the world did not start. Tests verify ready before they
        // call this, so they can use the result directly.
        if (!m_world->ready)
            return nullptr;
        StudentForm* form = nullptr;
        if (kind == FormKind::Add)
            form = new StudentAdd;
        else
            form = StudentEdit::fromRow(studentforms_test::studentRow(m_storedPassword));
        // Showing comes last, so the form is complete when it enters the navigator. Tests keep a
        // plain pointer and do not delete a form once it is shown.
        m_world->show(form);
        return form;
    }

    // Types text at the end of the user name as the keyboard does (one
    // check per key) and waits until the checks have ended.
    bool typeUsername(StudentForm* form, const QString& text)
    {
        // The spy has to exist before the first key, or a check that ends quickly would be missed.
        // Every key starts a check and every check ends with one signal, also when its answer is
        // out of date, so "ab+ " waits for four signals. The result is false when they do not
        // arrive in time.
        QSignalSpy finished(form, &StudentForm::checkFinished);
        QTest::keyClicks(studentforms_test::edit(form, "studentUsernameField"), text);
        return QTest::qWaitFor([&] { return finished.size() >= text.size(); }, studentforms_test::kWaitMs);
    }

    // Replaces the user name by text, checked once.
    bool replaceUsername(StudentForm* form, const QString& text)
    {
        // Sets all but the last character in code and types that one as a key. For "newpupil" the
        // field is set to "newpupi" and "l" is typed, so one check runs, about the full name. The
        // text needs at least one character, as the typed key is what starts the check.
        QLineEdit* line = studentforms_test::edit(form, "studentUsernameField");
        line->setText(text.left(text.size() - 1));
        return typeUsername(form, text.right(1));
    }

    // A free user name (checked) and class 5, as a user gets ready to add.
    bool prepareAdd(StudentForm* form, const QString& username)
    {
        // Stops early when the check times out or the name is taken, so a true result guarantees a
        // free name as well as a chosen class. It serves the edit form too, where the new name
        // needs the same check.
        if (!replaceUsername(form, username) || !form->isUsernameFree())
            return false;
        auto* classes = form->findChild<DropDown*>(QStringLiteral("studentClassChoice"));
        const int index = classes->findData(QStringLiteral("5"));
        // Setting an index in code is not a user's choice, so the signal that a click on an entry
        // would send is emitted by hand. The entry is found by the class id it carries, not by its
        // position or its words.
        classes->setCurrentIndex(index);
        emit classes->activated(index);
        return true;
    }

    bool save(StudentForm* form)
    {
        // The spy is set up before the press because the save could end within it. For the same
        // reason the result looks at signals already caught before it waits for a new one.
        QSignalSpy saved(form, &StudentForm::saveFinished);
        // Bars do not time out in these tests, so an old one is hidden first. Whatever bar is
        // found after the save then belongs to that save.
        MessageHost::of(form)->hideCurrent();
        admintest::press(form->findChild<AppButton*>(QStringLiteral("saveStudentButton")));
        return !saved.isEmpty() || saved.wait(studentforms_test::kWaitMs);
    }

    // Declared before the world so that it is destroyed after it: the message host in the world's
    // window holds a pointer to this scheduler.
    ManualScheduler m_scheduler;
    std::unique_ptr<hometest::World> m_world;
    // The student's password as the server encrypted it. The server's list and the row handed to
    // the edit form share this one value.
    QString m_storedPassword;
};

// Checks the shape of each name and then the spread of its random part. The shape alone would also
// accept a generator that leaves out some letters or digits.
void tst_StudentForms::usernameGenerator()
{
    const QRegularExpression format(QStringLiteral("^User_[A-Za-z0-9]{4}$"));
    std::set<QChar> seen;
    for (int i = 0; i < studentforms_test::kDraws; ++i) {
        const QString name = studentform::generateUsername();
        QVERIFY2(format.match(name).hasMatch(), qPrintable(name));
        // Skips the five characters of "User_", so the fixed prefix does not count towards the
        // characters seen.
        for (QChar c : name.mid(5))
            seen.insert(c);
    }
    // 12 000 draws reach every one of the 62 characters.
    QCOMPARE(int(seen.size()), 62);
}

// The add form's password is a plain number from 0 to 99 999 999, written without leading zeros.
void tst_StudentForms::addPasswordGenerator()
{
    // Zero has its own branch because the other one demands a first digit from 1 to 9. "0" and
    // "10000000" match, "007" and a number of nine digits do not.
    const QRegularExpression format(QStringLiteral("^(0|[1-9][0-9]{0,7})$"));
    int eightDigits = 0;
    for (int i = 0; i < studentforms_test::kDraws; ++i) {
        const QString password = studentform::generateAddPassword();
        QVERIFY2(format.match(password).hasMatch(), qPrintable(password));
        QVERIFY(password.toLongLong() < 100000000);
        if (password.size() == 8)
            ++eightDigits;
    }
    // Nine in ten draws have eight digits: the whole range is used.
    QVERIFY(eightDigits > studentforms_test::kDraws * 8 / 10);
}

// The edit form's password is four bytes in URL-safe Base64. Four bytes give six characters and
// two "=" as padding; four zero bytes become "AAAAAA==", four bytes of 34 become "IiIiIg==".
void tst_StudentForms::editPasswordGenerator()
{
    const QRegularExpression format(QStringLiteral("^[A-Za-z0-9_-]{6}==$"));
    std::set<int> bytesSeen;
    for (int i = 0; i < studentforms_test::kDraws; ++i) {
        const QString password = studentform::generateEditPassword();
        QVERIFY2(format.match(password).hasMatch(), qPrintable(password));
        // By default the decoder skips characters it does not know. With the abort option such
        // input makes the result false, so the check below can tell a clean decode from a patched
        // one.
        const auto decoded = QByteArray::fromBase64Encoding(password.toLatin1(), QByteArray::Base64UrlEncoding
                                                                                     | QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(decoded);
        QCOMPARE(decoded.decoded.size(), 4);
        for (char byte : decoded.decoded) {
            // A plain char may be signed, and a byte of 200 would then turn into a negative number
            // and pass the upper limit. The cast keeps the value between 0 and 255.
            const int value = static_cast<unsigned char>(byte);
            QVERIFY2(value <= 34, qPrintable(QString::number(value)));
            bytesSeen.insert(value);
        }
    }
    // The values 0 to 34 make 35, and both ends must turn up. Together with the limit in the loop
    // this pins the range exactly: neither wider nor narrower.
    QCOMPARE(int(bytesSeen.size()), 35);
}

void tst_StudentForms::generatorsFollowTheirSource()
{
    // The same seed gives the same values, another seed others: the
    // generators draw only from the source they are given.
    QRandomGenerator first(20260915);
    // Seeded like the first source, so it must repeat the first source's sequence step by step.
    QRandomGenerator second(20260915);
    QRandomGenerator other(7);
    // All three generators draw from the same source, so the order of the calls matters. Braces
    // guarantee evaluation from left to right, which keeps the lists comparable.
    const QStringList a{studentform::generateUsername(first), studentform::generateAddPassword(first),
                        studentform::generateEditPassword(first)};
    const QStringList b{studentform::generateUsername(second), studentform::generateAddPassword(second),
                        studentform::generateEditPassword(second)};
    const QStringList c{studentform::generateUsername(other), studentform::generateAddPassword(other),
                        studentform::generateEditPassword(other)};
    QCOMPARE(a, b);
    // One differing entry is enough for the lists to be unequal. It shows that the seed reaches
    // the result at all, which the equality above would not show for constant values.
    QVERIFY(a != c);
}

// Types four keys and expects four requests, each with the whole text as it stood after that key.
void tst_StudentForms::typingChecksEveryChange()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StudentForm* form = open(FormKind::Add);
    QVERIFY(typeUsername(form, QStringLiteral("ab+ ")));

    const QList<RecordedRequest> checks = m_world->server().requestsTo(studentforms_test::kCheckPath);
    QCOMPARE(checks.size(), 4);
    // The checks overlap, so the server may see them in another order.
    QStringList names;
    for (const RecordedRequest& check : checks) {
        QCOMPARE(check.method, QStringLiteral("POST"));
        // Compares the whole list of keys, so an extra field in the request fails as well as a
        // missing one.
        QCOMPARE(hometest::formKeys(check), QStringList{QStringLiteral("uname")});
        QVERIFY(!check.header("X-API-KEY").isEmpty());
        names << check.formValue(QStringLiteral("uname"));
    }
    // Each text is the start of the next one, and a shorter start sorts first. Sorting thus
    // restores the order of typing, whatever order the server saw.
    names.sort();
    // As typed: not trimmed, "+" not read as a blank.
    QCOMPARE(names, (QStringList{QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("ab+"),
                                 QStringLiteral("ab+ ")}));
    // The flag reflects the last text, "ab+ ", which no student has. Checking must be over too,
    // since all four signals have come.
    QVERIFY(form->isUsernameFree());
    QVERIFY(!form->isChecking());
}

// Lists the answers a check can get and what the free flag must be afterwards. Of the readable
// answers with a good status, null alone means free; false, empty containers, text and zero all
// mean taken. Answers that settle nothing leave the flag as the earlier check set it.
void tst_StudentForms::availability_data()
{
    QTest::addColumn<FormKind>("kind");
    QTest::addColumn<studentforms_test::FormFault>("fault");
    QTest::addColumn<bool>("free");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("words");

    const char* unreadable = "تعذرت قراءة رد الخادم";
    // The eleven entries are each run on both forms, which makes 22 cases. The row name is also
    // read by the test: a name that contains "status" marks an answer that leaves the status line
    // hidden.
    const struct {
        const char* name;
        Fault fault;
        bool free;     // the flag afterwards; it was set by the check before
        bool failed;   // the check failed: the add form says so
        const char* words = "";  // what it says
    } rows[] = {
        {"null", admintest::answer("null"), true, false},
        {"false", admintest::answer("false"), false, false},
        {"empty list", admintest::answer("[]"), false, false},
        {"empty map", admintest::answer("{}"), false, false},
        {"text", admintest::answer("\"x\""), false, false},
        {"zero", admintest::answer("0"), false, false},
        {"status 500 keeps the flag", admintest::answer("null", 500), true, false},
        {"status 404 keeps the flag", admintest::answer("false", 404), true, false},
        {"not JSON", admintest::notJson(), true, true, unreadable},
        // No content holds no value: neither free nor taken.
        {"no content", Fault{.status = 204, .times = 1, .emptyBody = true}, true, true, unreadable},
        {"no connection", admintest::dropped(), true, true, "تعذر الاتصال بالإنترنت"},
    };
    for (const auto& row : rows) {
        // The plain fault is wrapped to match the declared column type. QFETCH needs the very type
        // that addColumn() was given.
        const studentforms_test::FormFault fault{row.fault};
        const QString words = QString::fromUtf8(row.words);
        QTest::addRow("add, %s", row.name) << FormKind::Add << fault << row.free << row.failed << words;
        QTest::addRow("edit, %s", row.name) << FormKind::Edit << fault << row.free << row.failed << words;
    }
}

// Makes a first check succeed, then sets the fault and types one more character. The flag is known
// to be true before the faulty answer, so "kept" and "cleared" can be told apart.
void tst_StudentForms::availability()
{
    QFETCH(FormKind, kind);
    QFETCH(studentforms_test::FormFault, fault);
    QFETCH(bool, free);
    QFETCH(bool, failed);
    QFETCH(QString, words);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StudentForm* form = open(kind);
    QVERIFY(replaceUsername(form, QStringLiteral("newpupil")));
    QVERIFY(form->isUsernameFree());
    QCOMPARE(admintest::currentMessage(form), std::nullopt);

    // Set after the first check has ended, so the fault meets the check about "newpupil9" and not
    // the one about "newpupil".
    m_world->server().setFault(studentforms_test::kCheckPath, fault.fault);
    QVERIFY(typeUsername(form, QStringLiteral("9")));
    m_world->server().clearFaults();

    QCOMPARE(form->isUsernameFree(), free);
    QVERIFY(!form->isChecking());
    // The status line speaks only of a name the server answered about.
    const bool answered = !failed && !QByteArray(QTest::currentDataTag()).contains("status");
    // The line must stay hidden in two different cases: a check that failed outright, and one that
    // came back with status 500 or 404. The second does not count as failed in the table, hence
    // the look at the row's name.
    QCOMPARE(studentforms_test::statusShown(form), answered);
    if (answered)
        QCOMPARE(studentforms_test::status(form)->text(), free ? StudentForm::freeText() : StudentForm::takenText());
    const std::optional<QString> message = admintest::currentMessage(form);
    // This is a difference between the forms: after a failed check the add form shows a message,
    // while the edit form stays silent.
    if (failed && kind == FormKind::Add)
        QCOMPARE(message, std::optional<QString>(words));
    else
        QCOMPARE(message, std::nullopt);
    // What was typed stays.
    QCOMPARE(studentforms_test::edit(form, "studentUsernameField")->text(), QStringLiteral("newpupil9"));
}

// The two answers contradict each other in both rows. If the older one were applied last, the flag
// would be wrong in either direction. An object such as {"id": 1} is not null and so means taken.
void tst_StudentForms::lateAnswerIsIgnored_data()
{
    QTest::addColumn<QByteArray>("olderAnswer");
    QTest::addColumn<QByteArray>("newerAnswer");
    QTest::addColumn<bool>("free");
    QTest::newRow("older free, newer taken") << QByteArray("null") << QByteArray("false") << false;
    QTest::newRow("older taken, newer free") << QByteArray("{\"id\": 1}") << QByteArray("null") << true;
}

// Sends two checks whose answers may arrive in reverse order and demands that the one about the
// field's present text decides.
void tst_StudentForms::lateAnswerIsIgnored()
{
    QFETCH(QByteArray, olderAnswer);
    QFETCH(QByteArray, newerAnswer);
    QFETCH(bool, free);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StudentForm* form = open(FormKind::Add);
    // Each signal carries the text that was checked and whether its answer was used. The loop at
    // the end reads both arguments.
    QSignalSpy finished(form, &StudentForm::checkFinished);
    SchoolServer& server = m_world->server();
    QLineEdit* line = studentforms_test::edit(form, "studentUsernameField");

    // The delay of 1500 ms keeps the answer about "a" under way while "b" is typed and checked.
    server.setFault(studentforms_test::kCheckPath, admintest::answer(olderAnswer, 200, 1500));
    QTest::keyClicks(line, QStringLiteral("a"));
    // The fault may be replaced only after the server has the first request. Replaced sooner, the
    // newer answer could go to the check about "a".
    QTRY_COMPARE_WITH_TIMEOUT(server.requestsTo(studentforms_test::kCheckPath).size(), 1, studentforms_test::kWaitMs);
    server.setFault(studentforms_test::kCheckPath, admintest::answer(newerAnswer));
    QTest::keyClicks(line, QStringLiteral("b"));
    // Waits for both checks, the outdated one included, so the state below is final and cannot be
    // changed by an answer still to come.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, studentforms_test::kWaitMs);

    // Whenever the answer about "a" came, the field held "ab" by then.
    for (const QList<QVariant>& call : finished) {
        const bool aboutTheField = call.at(0).toString() == QLatin1String("ab");
        QCOMPARE(call.at(1).toBool(), aboutTheField);
    }
    // Must equal what the newer answer says. The status line and the end of checking follow from
    // that same answer.
    QCOMPARE(form->isUsernameFree(), free);
    QCOMPARE(studentforms_test::status(form)->text(), free ? StudentForm::freeText() : StudentForm::takenText());
    QVERIFY(!form->isChecking());
}

// The password formats repeat those of the two generator tests, so each button is tied to the
// generator of its own form.
void tst_StudentForms::generatorButtons_data()
{
    QTest::addColumn<FormKind>("kind");
    QTest::addColumn<QString>("passwordFormat");
    QTest::newRow("add") << FormKind::Add << QStringLiteral("^(0|[1-9][0-9]{0,7})$");
    QTest::newRow("edit") << FormKind::Edit << QStringLiteral("^[A-Za-z0-9_-]{6}==$");
}

void tst_StudentForms::generatorButtons()
{
    QFETCH(FormKind, kind);
    QFETCH(QString, passwordFormat);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StudentForm* form = open(kind);
    // Set up before the press, since pressing the button starts the check itself.
    QSignalSpy finished(form, &StudentForm::checkFinished);

    auto* usernameButton = form->findChild<QToolButton*>(QStringLiteral("generateUsernameButton"));
    QCOMPARE(usernameButton->toolTip(), StudentForm::usernameGeneratorTip());
    admintest::press(usernameButton);
    // Read straight after the press, with no wait between, so the button has to fill the field at
    // once.
    const QString name = studentforms_test::edit(form, "studentUsernameField")->text();
    QVERIFY2(QRegularExpression(QStringLiteral("^User_[A-Za-z0-9]{4}$")).match(name).hasMatch(), qPrintable(name));
    // Checked at once, and once.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, studentforms_test::kWaitMs);
    const QList<RecordedRequest> checks = m_world->server().requestsTo(studentforms_test::kCheckPath);
    QCOMPARE(checks.size(), 1);
    QCOMPARE(checks.first().formValue(QStringLiteral("uname")), name);
    QVERIFY(form->isUsernameFree());

    auto* passwordButton = form->findChild<QToolButton*>(QStringLiteral("generatePasswordButton"));
    QCOMPARE(passwordButton->toolTip(), StudentForm::passwordGeneratorTip());
    admintest::press(passwordButton);
    const QString password = studentforms_test::edit(form, "studentPasswordField")->text();
    QVERIFY2(QRegularExpression(passwordFormat).match(password).hasMatch(), qPrintable(password));
    // Still one request: a generated password must not start a user name check.
    QCOMPARE(m_world->server().requestsTo(studentforms_test::kCheckPath).size(), 1);
}

// A new form starts with no free name, and the save button must then send nothing and say what is
// missing.
void tst_StudentForms::freshAddFormRefuses()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StudentForm* form = open(FormKind::Add);
    QVERIFY(!form->isUsernameFree());
    // An empty, unchecked name is not said to be taken.
    QVERIFY(!studentforms_test::statusShown(form));

    auto* classes = form->findChild<DropDown*>(QStringLiteral("studentClassChoice"));
    // A class is chosen first, so the name is the one thing that can stop this save. Otherwise the
    // refusal might come from the class check.
    classes->setCurrentIndex(0);
    emit classes->activated(0);
    admintest::press(form->findChild<AppButton*>(QStringLiteral("saveStudentButton")));
    // Gives a request started by the press the chance to go out before the record is searched for
    // it.
    QCoreApplication::processEvents();
    QVERIFY(m_world->server().requestsTo(studentforms_test::kAddPath).isEmpty());
    QCOMPARE(admintest::currentMessage(form), std::optional<QString>(StudentForm::usernameMissingText()));
    MessageHost::of(form)->hideCurrent();

    // A taken name refuses alike.
    QVERIFY(replaceUsername(form, studentforms_test::kStudentUsername));
    // The name belongs to the student that init() put into the server's list, so the real check
    // answers that it is taken.
    QVERIFY(!form->isUsernameFree());
    admintest::press(form->findChild<AppButton*>(QStringLiteral("saveStudentButton")));
    QCoreApplication::processEvents();
    QVERIFY(m_world->server().requestsTo(studentforms_test::kAddPath).isEmpty());
}

// With a free name and no class, the save must stop at the class and ask for it. The test also
// covers the colour of the status line, as the line is showing at this point.
void tst_StudentForms::addWithoutClass()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StudentForm* form = open(FormKind::Add);
    QVERIFY(replaceUsername(form, QStringLiteral("pupil42")));
    QVERIFY(form->isUsernameFree());
    QCOMPARE(studentforms_test::status(form)->text(), StudentForm::freeText());
    // The free blue, deepened only as far as the page needs to read it.
    const QColor freeBlue(0x21, 0x96, 0xF3);
    const QColor shown = studentforms_test::statusColour(form);
    const QColor page = AppScope::themeOf(form).pageBackground;
    QCOMPARE(shown, design::readableOn(freeBlue, page));
    // The equality above compares with the helper's own result. This check measures the contrast
    // itself, so it also holds the helper to the limit.
    QVERIFY(design::contrastRatio(shown, page) >= design::kMinTextContrast);
    // The blue lies between 206 and 207 degrees on the colour circle. Two degrees leave room for
    // rounding to whole colour values but not for a change to another colour.
    QVERIFY(qAbs(shown.hslHue() - freeBlue.hslHue()) <= 2);

    admintest::press(form->findChild<AppButton*>(QStringLiteral("saveStudentButton")));
    QCoreApplication::processEvents();
    QCOMPARE(admintest::currentMessage(form), std::optional<QString>(StudentAdd::chooseClassText()));
    QVERIFY(m_world->server().requestsTo(studentforms_test::kAddPath).isEmpty());
}

// Three ways in which a check can end without telling whether the name is free: a failed status, a
// lost connection and a body that is no JSON.
void tst_StudentForms::uncheckedNameIsNeverSaved_data()
{
    QTest::addColumn<studentforms_test::FormFault>("fault");
    QTest::newRow("status 500") << studentforms_test::FormFault{admintest::answer("null", 500)};
    QTest::newRow("no connection") << studentforms_test::FormFault{admintest::dropped()};
    QTest::newRow("not JSON") << studentforms_test::FormFault{admintest::notJson()};
}

// The name's check got no usable answer: the main button says so and checks
// again, and saves only once the name is known to be free.
void tst_StudentForms::uncheckedNameIsNeverSaved()
{
    QFETCH(studentforms_test::FormFault, fault);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StudentForm* form = open(FormKind::Add);
    // Free before, so a kept flag would let an unchecked name through.
    QVERIFY(prepareAdd(form, QStringLiteral("freepupil")));
    // No check may be running when the fault is set, so that the typed key below starts the first
    // check to meet it.
    QTRY_VERIFY(!form->isChecking());
    // Every check fails until the faults are cleared.
    Fault always = fault.fault;
    always.times = -1;
    m_world->server().setFault(studentforms_test::kCheckPath, always);
    QVERIFY(typeUsername(form, QStringLiteral("7")));
    // The free flag keeps its earlier true value after such a check, as availability() shows. This
    // second flag is therefore what has to hold the save back.
    QVERIFY(form->isCheckFailed());
    MessageHost::of(form)->hideCurrent();

    // The count before the press. The press must raise it, which proves a new check and not just a
    // repeated message.
    const qsizetype checks = m_world->server().requestsTo(studentforms_test::kCheckPath).size();
    QSignalSpy finished(form, &StudentForm::checkFinished);
    admintest::press(form->findChild<AppButton*>(QStringLiteral("saveStudentButton")));
    QCOMPARE(admintest::currentMessage(form), std::optional<QString>(StudentForm::uncheckedText()));
    // wait() sees only signals that arrive while it waits. The second half covers a check that had
    // already ended during the press.
    QVERIFY(finished.wait(studentforms_test::kWaitMs) || !finished.isEmpty());
    QVERIFY(m_world->server().requestsTo(studentforms_test::kCheckPath).size() > checks);
    QVERIFY(m_world->server().requestsTo(studentforms_test::kAddPath).isEmpty());
    QVERIFY(form->isCheckFailed());

    // The server answers again: the name is free and the next press saves.
    m_world->server().clearFaults();
    // Drops the signals of the failing checks, so the next wait cannot be satisfied by an old one.
    finished.clear();
    MessageHost::of(form)->hideCurrent();
    admintest::press(form->findChild<AppButton*>(QStringLiteral("saveStudentButton")));
    QVERIFY(finished.wait(studentforms_test::kWaitMs) || !finished.isEmpty());
    QVERIFY(!form->isCheckFailed());
    QVERIFY(form->isUsernameFree());
    // The press that repeats the check does not save by itself, even when the name proves free.
    // The user presses once more, which save() does next.
    QVERIFY(m_world->server().requestsTo(studentforms_test::kAddPath).isEmpty());
    QVERIFY(save(form));
    const QList<RecordedRequest> adds = m_world->server().requestsTo(studentforms_test::kAddPath);
    QCOMPARE(adds.size(), 1);
    // The name sent is the one whose check had failed at first, with the typed "7" at its end.
    QCOMPARE(adds.first().formValue(QStringLiteral("username")), QStringLiteral("freepupil7"));
}

// Follows one student from the keyboard to the request, then to the emptied form and into the
// server's list. Blanks at the edges, double blanks and "+" are typed on purpose, because trimming
// or wrong encoding would change them.
void tst_StudentForms::addSendsWhatWasTyped()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    const auto [password, cipher] = studentforms_test::typedPassword();
    QVERIFY(!password.isEmpty());

    StudentForm* form = open(FormKind::Add);
    // Arabic cannot be typed key by key here; the name has no check.
    studentforms_test::edit(form, "studentNameField")->insert(QStringLiteral(" سارة  علي "));
    QTest::keyClicks(studentforms_test::edit(form, "studentBirthField"), QStringLiteral("2012 "));
    auto* gender = form->findChild<DropDown*>(QStringLiteral("studentGenderChoice"));
    QCOMPARE(gender->currentText(), StudentForm::genderMale());
    // The index is set in code, so the signal of a user's choice follows by hand, as in
    // prepareAdd().
    gender->setCurrentIndex(1);
    emit gender->activated(1);
    QTest::keyClicks(studentforms_test::edit(form, "studentPasswordField"), password);
    // The user name comes last because prepareAdd() also picks the class. It has a leading blank
    // and a "+", and both must survive the check and the save.
    QVERIFY(prepareAdd(form, QStringLiteral(" sara+2012")));

    QVERIFY(save(form));
    const QList<RecordedRequest> adds = m_world->server().requestsTo(studentforms_test::kAddPath);
    QCOMPARE(adds.size(), 1);
    const RecordedRequest& request = adds.first();
    QCOMPARE(request.method, QStringLiteral("POST"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // The list is compared in order, so swapped fields fail too.
    QCOMPARE(hometest::formKeys(request),
             (QStringList{QStringLiteral("name"), QStringLiteral("class"), QStringLiteral("birthday"),
                          QStringLiteral("gender"), QStringLiteral("username"), QStringLiteral("password"),
                          QStringLiteral("code")}));
    QCOMPARE(request.formValue(QStringLiteral("name")), QStringLiteral(" سارة  علي "));
    QCOMPARE(request.formValue(QStringLiteral("class")), QStringLiteral("5"));
    QCOMPARE(request.formValue(QStringLiteral("birthday")), QStringLiteral("2012 "));
    QCOMPARE(request.formValue(QStringLiteral("gender")), StudentForm::genderFemale());
    QCOMPARE(request.formValue(QStringLiteral("username")), QStringLiteral(" sara+2012"));
    // Compared with the cipher text worked out before the form was opened. After decoding, a "+"
    // lost on the way would show up here as a blank.
    QCOMPARE(request.formValue(QStringLiteral("password")), cipher);
    // In a form body a bare "+" stands for a blank, so a real one has to travel as "%2B".
    QVERIFY(request.body.contains("%2B"));
    QVERIFY(!request.body.contains(password.toUtf8()));
    // Decrypted twice, with the app's own code and with the test server's, so both sides must
    // agree on the cipher.
    QCOMPARE(EncryptData::decryptSalsa20(request.formValue(QStringLiteral("password"))), password);
    QCOMPARE(m_world->server().decryptPassword(request.formValue(QStringLiteral("password"))), password);
    QCOMPARE(request.formValue(QStringLiteral("code")), QStringLiteral("25-26"));

    // Ready for the next student of the same class.
    QCOMPARE(admintest::currentMessage(form), std::optional<QString>(StudentAdd::savedText()));
    // Name, user name and password belong to one student and are emptied. Birth year, class and
    // gender stay for the next one.
    QCOMPARE(studentforms_test::edit(form, "studentNameField")->text(), QString());
    QCOMPARE(studentforms_test::edit(form, "studentUsernameField")->text(), QString());
    QCOMPARE(studentforms_test::edit(form, "studentPasswordField")->text(), QString());
    QCOMPARE(studentforms_test::edit(form, "studentBirthField")->text(), QStringLiteral("2012 "));
    QCOMPARE(form->findChild<DropDown*>(QStringLiteral("studentClassChoice"))->currentData().toString(),
             QStringLiteral("5"));
    QCOMPARE(gender->currentText(), StudentForm::genderFemale());
    // Emptying the user name must also take back the free flag, or the old check would vouch for
    // an empty name.
    QVERIFY(!form->isUsernameFree());
    // The emptied name is not said to be taken.
    QVERIFY(!studentforms_test::statusShown(form));
    QCOMPARE(studentforms_test::shownState(form), QStringLiteral("studentFormArea"));

    // The server keeps the student for the list, the password as sent.
    const Json* row = studentforms_test::serverStudent(m_world->server().data(), QStringLiteral("stud_username"),
                                                       QStringLiteral(" sara+2012"));
    // Searched by the exact user name with its leading blank, so a name trimmed on either side
    // would not be found.
    QVERIFY(row);
    QCOMPARE(json::field(*row, "stud_name"), QStringLiteral(" سارة  علي "));
    QCOMPARE(json::field(*row, "class_id"), QStringLiteral("5"));
    QCOMPARE(json::field(*row, "stud_password"), cipher);
    // And now knows the name as taken.
    QVERIFY(replaceUsername(form, QStringLiteral(" sara+2012")));
    QVERIFY(!form->isUsernameFree());
}

// Watches the form in the middle of a save, then checks that it returns to its fields.
void tst_StudentForms::savingShowsTheAnimation()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StudentForm* form = open(FormKind::Add);
    QVERIFY(prepareAdd(form, QStringLiteral("slowpupil")));
    // Keeps the save open for 1500 ms, long enough to look at the form before the answer arrives.
    m_world->server().setFault(studentforms_test::kAddPath, admintest::slow(1500));
    QSignalSpy saved(form, &StudentForm::saveFinished);
    admintest::press(form->findChild<AppButton*>(QStringLiteral("saveStudentButton")));

    // Checked without a wait after the press: the saving state must begin at once, since it is
    // what blocks a second save.
    QVERIFY(form->isSaving());
    QCOMPARE(studentforms_test::shownState(form), QStringLiteral("studentSaving"));
    // A second press while saving sends nothing more.
    form->submit();
    QVERIFY(saved.wait(studentforms_test::kWaitMs));
    QCOMPARE(m_world->server().requestsTo(studentforms_test::kAddPath).size(), 1);
    QVERIFY(!form->isSaving());
    QCOMPARE(studentforms_test::shownState(form), QStringLiteral("studentFormArea"));
}

// Pairs each answer to a save with the message the user must see. A refusal with error true
// expects no bar, a failed status expects the connection text, and an answer that leaves the
// outcome open expects the text for an unknown result.
void tst_StudentForms::saveAnswers_data()
{
    QTest::addColumn<FormKind>("kind");
    QTest::addColumn<studentforms_test::FormFault>("fault");
    QTest::addColumn<QString>("message");  // "-": none; ends in "*": begins with

    using admintest::answer;
    using studentforms_test::FormFault;
    const QString connection = StudentForm::connectionText();
    QTest::newRow("add, refused") << FormKind::Add << FormFault{answer(R"({"error": true})")} << QStringLiteral("-");
    QTest::newRow("edit, refused") << FormKind::Edit << FormFault{answer(R"({"error": true})")} << QStringLiteral("-");
    // The body says error false, but the status is 500. The status must win, or a failed save
    // would be reported as stored.
    QTest::newRow("add, status 500") << FormKind::Add << FormFault{answer(R"({"error": false})", 500)} << connection;
    QTest::newRow("edit, status 500") << FormKind::Edit << FormFault{answer(R"({"error": false})", 500)} << connection;
    // Taken with an answer nobody can read: the student may be stored.
    // Answered with what cannot be read, or without saying: the student
    // may be stored, and the list says.
    const QString unknown = admintest::answeredUnknownText(QStringLiteral("قائمة الطلاب"));
    QTest::newRow("add, not JSON") << FormKind::Add << FormFault{admintest::notJson()} << unknown;
    QTest::newRow("edit, not JSON") << FormKind::Edit << FormFault{admintest::notJson()} << unknown;
    // The string "false" and, in the next row, the number 0 look like a success but are no
    // booleans. Neither may be taken as a yes or a no.
    QTest::newRow("add, error not a boolean") << FormKind::Add << FormFault{answer(R"({"error": "false"})")} << unknown;
    QTest::newRow("edit, error not a boolean") << FormKind::Edit << FormFault{answer(R"({"error": 0})")} << unknown;
    QTest::newRow("add, saved without error") << FormKind::Add << FormFault{answer(R"({"msg": "تم الحفظ"})")} << unknown;
    // A failed status in the user's words after the form's own.
    QTest::newRow("add, 500 not JSON") << FormKind::Add << FormFault{answer("<html>Internal error</html>", 500)}
                                       << connection;
    // A lost connection does not tell whether the request was carried out, so the expected text is
    // the one for an unknown outcome, built from the path of the save.
    QTest::newRow("add, no connection") << FormKind::Add << FormFault{admintest::dropped()}
                                        << net::unknownText(studentforms_test::kAddPath);
    QTest::newRow("edit, no connection") << FormKind::Edit << FormFault{admintest::dropped()}
                                         << net::unknownText(studentforms_test::kEditPath);
}

// Runs each row on its form and checks two things: the message, and that a save which did not
// succeed leaves the form as the user had it.
void tst_StudentForms::saveAnswers()
{
    QFETCH(FormKind, kind);
    QFETCH(studentforms_test::FormFault, fault);
    QFETCH(QString, message);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StudentForm* form = open(kind);
    const QString path = kind == FormKind::Add ? studentforms_test::kAddPath : studentforms_test::kEditPath;
    // Needed for the edit form too: it changes the user name, and the new name has to be checked
    // before a save goes out.
    QVERIFY(prepareAdd(form, QStringLiteral("keptpupil")));
    // Adds a character to the name and to the password, so the comparison at the end covers typed
    // text and not just starting values.
    QTest::keyClicks(studentforms_test::edit(form, "studentNameField"), QStringLiteral("X"));
    QTest::keyClicks(studentforms_test::edit(form, "studentPasswordField"), QStringLiteral("9"));
    const StudentForm::Values before = form->currentValues();

    m_world->server().setFault(path, fault.fault);
    QVERIFY(save(form));
    m_world->server().clearFaults();
    // Proves that the server received the save. Without it, a form that refused to send could pass
    // the rows that expect no message.
    QVERIFY(!m_world->server().requestsTo(path).isEmpty());

    const std::optional<QString> shown = admintest::currentMessage(form);
    if (message == QLatin1String("-")) {
        QCOMPARE(shown, std::nullopt);
    } else if (message.endsWith(QLatin1Char('*'))) {
        QVERIFY(shown);
        QVERIFY2(shown->startsWith(message.chopped(1)) && shown->size() > message.size() - 1, qPrintable(*shown));
    } else {
        QCOMPARE(shown, std::optional<QString>(message));
    }
    // Nothing typed is lost.
    const StudentForm::Values after = form->currentValues();
    QCOMPARE(after.name, before.name);
    QCOMPARE(after.username, before.username);
    QCOMPARE(after.password, before.password);
    QCOMPARE(after.classId, before.classId);
    // The name stays free after an unsuccessful save, so the user can press again without another
    // check.
    QVERIFY(form->isUsernameFree());
    QCOMPARE(studentforms_test::shownState(form), QStringLiteral("studentFormArea"));
}

// The edit form must open filled from the row alone, with the password readable and the user name
// accepted, and without asking the server anything.
void tst_StudentForms::editStartsFromTheRow()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StudentForm* form = open(FormKind::Edit);
    QCOMPARE(form->kind(), StudentForm::Kind::Edit);
    QCOMPARE(studentforms_test::edit(form, "studentNameField")->text(), studentforms_test::kStudentName);
    QCOMPARE(form->findChild<DropDown*>(QStringLiteral("studentClassChoice"))->currentData().toString(),
             QStringLiteral("5"));
    QCOMPARE(studentforms_test::edit(form, "studentBirthField")->text(), QStringLiteral("2013"));
    QCOMPARE(form->findChild<DropDown*>(QStringLiteral("studentGenderChoice"))->currentText(),
             StudentForm::genderFemale());
    QCOMPARE(studentforms_test::edit(form, "studentUsernameField")->text(), studentforms_test::kStudentUsername);
    // The stored cipher text, decrypted.
    QCOMPARE(studentforms_test::edit(form, "studentPasswordField")->text(), studentforms_test::kStudentPassword);
    auto* payment = form->findChild<QCheckBox*>(QStringLiteral("paymentSwitch"));
    QVERIFY(payment);
    QVERIFY(payment->isChecked());
    QCOMPARE(payment->text(), StudentForm::paymentPrefix() + QStringLiteral("✅"));
    // The name is the student's own, so it counts as free from the start. The status line stays
    // hidden because no check has taken place.
    QVERIFY(form->isUsernameFree());
    QVERIFY(!studentforms_test::statusShown(form));
    QVERIFY(m_world->server().requestsTo(studentforms_test::kCheckPath).isEmpty());

    // Another state of the row starts the switch off.
    auto* unpaid = StudentEdit::fromRow(studentforms_test::studentRow(m_storedPassword, QStringLiteral("0")));
    QVERIFY(!unpaid->findChild<QCheckBox*>(QStringLiteral("paymentSwitch"))->isChecked());
    QCOMPARE(unpaid->findChild<QCheckBox*>(QStringLiteral("paymentSwitch"))->text(),
             StudentForm::paymentPrefix() + QStringLiteral("❌"));
    // This form was never shown, so nothing else takes care of it and the test deletes it.
    delete unpaid;
}

// Changes all but the user name and expects the save to go out without a name check.
void tst_StudentForms::editSendsWithoutACheck()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    const auto [password, cipher] = studentforms_test::typedPassword();
    QVERIFY(!password.isEmpty());

    StudentForm* form = open(FormKind::Edit);
    QLineEdit* name = studentforms_test::edit(form, "studentNameField");
    QTest::keyClicks(name, QStringLiteral(" "));
    QLineEdit* passwordLine = studentforms_test::edit(form, "studentPasswordField");
    // The field starts with the decrypted password, so it is cleared first. Otherwise the typed
    // text would be added to the old one.
    passwordLine->clear();
    QTest::keyClicks(passwordLine, password);
    auto* payment = form->findChild<QCheckBox*>(QStringLiteral("paymentSwitch"));
    // The row has state "1", so one press turns the switch off and the request must carry "0".
    admintest::press(payment);
    QVERIFY(!payment->isChecked());
    QCOMPARE(payment->text(), StudentForm::paymentPrefix() + QStringLiteral("❌"));

    QVERIFY(save(form));
    QVERIFY(m_world->server().requestsTo(studentforms_test::kCheckPath).isEmpty());
    const QList<RecordedRequest> edits = m_world->server().requestsTo(studentforms_test::kEditPath);
    QCOMPARE(edits.size(), 1);
    const RecordedRequest& request = edits.first();
    // The edit form uses its own set of keys: the id comes first, gender stands before birthday,
    // the password is called "pass", and state is sent.
    QCOMPARE(hometest::formKeys(request),
             (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("class"),
                          QStringLiteral("gender"), QStringLiteral("birthday"), QStringLiteral("state"),
                          QStringLiteral("username"), QStringLiteral("pass")}));
    QCOMPARE(request.formValue(QStringLiteral("id")), studentforms_test::kStudentId);
    QCOMPARE(request.formValue(QStringLiteral("name")), studentforms_test::kStudentName + QLatin1Char(' '));
    QCOMPARE(request.formValue(QStringLiteral("class")), QStringLiteral("5"));
    QCOMPARE(request.formValue(QStringLiteral("gender")), StudentForm::genderFemale());
    QCOMPARE(request.formValue(QStringLiteral("birthday")), QStringLiteral("2013"));
    QCOMPARE(request.formValue(QStringLiteral("state")), QStringLiteral("0"));
    QCOMPARE(request.formValue(QStringLiteral("username")), studentforms_test::kStudentUsername);
    QCOMPARE(request.formValue(QStringLiteral("pass")), cipher);
    QVERIFY(request.body.contains("%2B"));
    QCOMPARE(EncryptData::decryptSalsa20(request.formValue(QStringLiteral("pass"))), password);

    // Fields kept, and the server has the change.
    QCOMPARE(admintest::currentMessage(form), std::optional<QString>(StudentEdit::savedText()));
    // Unlike the add form, this one keeps its fields after a save, since the user is still on the
    // same student.
    QCOMPARE(passwordLine->text(), password);
    QCOMPARE(name->text(), studentforms_test::kStudentName + QLatin1Char(' '));
    const Json* row = studentforms_test::serverStudent(m_world->server().data(), QStringLiteral("stud_id"),
                                                       studentforms_test::kStudentId);
    QVERIFY(row);
    // The row is read before the second save below, while the pointer into the server's list still
    // holds.
    QCOMPARE(json::field(*row, "state"), QStringLiteral("0"));
    QCOMPARE(json::field(*row, "stud_password"), cipher);

    // The switch turned on again sends "1".
    admintest::press(payment);
    QVERIFY(save(form));
    // The second save adds another request to the record, so the last one is the one to read.
    QCOMPARE(m_world->server().requestsTo(studentforms_test::kEditPath).last().formValue(QStringLiteral("state")),
             QStringLiteral("1"));
}

// Takes the user name through three stages: a free one, one that belongs to another student, and
// back to the student's own.
void tst_StudentForms::editStatusLineAndOwnName()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StudentForm* form = open(FormKind::Edit);
    // Turns the name into "layla7001x", which no student has, so the line appears and says that it
    // is free.
    QVERIFY(typeUsername(form, QStringLiteral("x")));
    QVERIFY(studentforms_test::statusShown(form));
    QVERIFY(form->isUsernameFree());
    QCOMPARE(studentforms_test::status(form)->text(), StudentForm::freeText());

    // Another student's name is taken.
    m_world->server().data().value("admin_students").push_back(
        {{"stud_id", "7002"}, {"stud_name", "Other"}, {"stud_username", "taken7002"}, {"class_id", "5"}});
    QVERIFY(replaceUsername(form, QStringLiteral("taken7002")));
    QVERIFY(!form->isUsernameFree());
    QVERIFY(studentforms_test::statusShown(form));
    QCOMPARE(studentforms_test::status(form)->text(), StudentForm::takenText());
    admintest::press(form->findChild<AppButton*>(QStringLiteral("saveStudentButton")));
    QCoreApplication::processEvents();
    // Right after the refused press no edit request may exist. The count of one at the end of the
    // test relies on this too.
    QVERIFY(m_world->server().requestsTo(studentforms_test::kEditPath).isEmpty());

    // Back to its own name: checked (the server knows it as taken), yet the
    // student's own, so free and without a status line.
    QVERIFY(replaceUsername(form, studentforms_test::kStudentUsername));
    // Shows that the own name was really sent to the server. The form thus accepts it in spite of
    // the answer, not by leaving the check out.
    QCOMPARE(m_world->server().requestsTo(studentforms_test::kCheckPath).last().formValue(QStringLiteral("uname")),
             studentforms_test::kStudentUsername);
    QVERIFY(form->isUsernameFree());
    QVERIFY(!studentforms_test::statusShown(form));
    QVERIFY(save(form));
    QCOMPARE(m_world->server().requestsTo(studentforms_test::kEditPath).size(), 1);
}

// A row may lack its class and hold null for the gender. The edit form sends both as empty and
// still saves, where the add form would stop and ask for a class.
void tst_StudentForms::editWithoutClassSends()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Json row = studentforms_test::studentRow(m_storedPassword);
    // Changes a copy of the row; the server's list keeps the complete student. The form is built
    // here and not through open(), which uses the unchanged row.
    row.erase("class_id");
    row["gender"] = nullptr;
    auto* form = StudentEdit::fromRow(row);
    m_world->show(form);
    // An index of -1 means that nothing is chosen. The form must not fall back to the first class.
    QCOMPARE(form->findChild<DropDown*>(QStringLiteral("studentClassChoice"))->currentIndex(), -1);
    QVERIFY(save(form));
    const QList<RecordedRequest> edits = m_world->server().requestsTo(studentforms_test::kEditPath);
    QCOMPARE(edits.size(), 1);
    // No class check: the class comes from the row, absent here.
    QCOMPARE(edits.first().formValue(QStringLiteral("class")), QString());
    QCOMPARE(edits.first().formValue(QStringLiteral("gender")), QString());
    QCOMPARE(admintest::currentMessage(form), std::optional<QString>(StudentEdit::savedText()));
}

// Sets the two forms side by side: titles, hints, button texts, the payment switch and the
// starting state. It then looks at the edit form while a check runs.
void tst_StudentForms::differences()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    StudentForm* add = open(FormKind::Add);
    QCOMPARE(add->findChild<PageFrame*>()->title(), StudentAdd::titleText());
    QCOMPARE(studentforms_test::edit(add, "studentBirthField")->placeholderText(), StudentAdd::birthdayHint());
    QCOMPARE(studentforms_test::edit(add, "studentNameField")->placeholderText(), StudentForm::nameHint());
    QCOMPARE(add->findChild<AppButton*>(QStringLiteral("saveStudentButton"))->text(), StudentAdd::buttonText());
    QVERIFY(!add->findChild<QCheckBox*>(QStringLiteral("paymentSwitch")));
    QCOMPARE(add->findChild<DropDown*>(QStringLiteral("studentClassChoice"))->currentIndex(), -1);
    QCOMPARE(add->findChild<DropDown*>(QStringLiteral("studentGenderChoice"))->currentText(),
             StudentForm::genderMale());
    QVERIFY(!add->isUsernameFree());
    QVERIFY(!studentforms_test::statusShown(add));
    const StudentForm::Values empty = add->currentValues();
    QVERIFY(empty.name.isEmpty() && empty.username.isEmpty() && empty.password.isEmpty() && empty.birthday.isEmpty());

    auto* edit = StudentEdit::fromRow(studentforms_test::studentRow(m_storedPassword));
    // Pushed on top of the add form, so both exist at once. Ending the transition by hand spares
    // the wait for the slide.
    m_world->navigator->push(SlideRightRoute(edit));
    m_world->navigator->finishTransition();
    QCOMPARE(edit->findChild<PageFrame*>()->title(), StudentEdit::titleText());
    QCOMPARE(studentforms_test::edit(edit, "studentBirthField")->placeholderText(), StudentEdit::birthdayHint());
    QCOMPARE(edit->findChild<AppButton*>(QStringLiteral("saveStudentButton"))->text(), StudentEdit::buttonText());
    QVERIFY(edit->findChild<QCheckBox*>(QStringLiteral("paymentSwitch")));
    QVERIFY(edit->isUsernameFree());
    QVERIFY(!studentforms_test::statusShown(edit));

    // The checking row shows in both while a check runs, the status line
    // then hides.
    m_world->server().setFault(studentforms_test::kCheckPath, admintest::slow(1500));
    QTest::keyClicks(studentforms_test::edit(edit, "studentUsernameField"), QStringLiteral("z"));
    // Holds directly after the key, because the check starts with the change and the answer is
    // 1500 ms away.
    QVERIFY(edit->isChecking());
    QVERIFY(edit->findChild<QWidget*>(QStringLiteral("usernameChecking"))->isVisibleTo(edit));
    QCOMPARE(edit->findChild<QLabel*>(QStringLiteral("usernameCheckingText"))->text(), StudentForm::checkingText());
    QVERIFY(!studentforms_test::statusShown(edit));
    // No save while the name is being checked.
    edit->submit();
    // The record is searched after the check has ended. A save that had been put off until then,
    // and not refused, would be found as well.
    QTRY_VERIFY_WITH_TIMEOUT(!edit->isChecking(), studentforms_test::kWaitMs);
    QVERIFY(m_world->server().requestsTo(studentforms_test::kEditPath).isEmpty());
    QVERIFY(!edit->findChild<QWidget*>(QStringLiteral("usernameChecking"))->isVisibleTo(edit));
    QVERIFY(studentforms_test::statusShown(edit));
}

// Opens both forms through the screen registry, the way a caller does that knows only their names
// and passes arguments as text.
void tst_StudentForms::registeredByName()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    registerStudentForms();
    // These widgets are never shown, so the unique pointers own them and delete them at the end of
    // the test.
    std::unique_ptr<QWidget> add(screens::make(QStringLiteral("StudentAdd")));
    QVERIFY(qobject_cast<StudentAdd*>(add.get()));

    const Json row = studentforms_test::studentRow(m_storedPassword);
    // The row travels as JSON text under "rowJson" and is parsed again on the other side. The id
    // and the decrypted password below show that it arrives whole.
    std::unique_ptr<QWidget> edit(
        screens::make(QStringLiteral("StudentEdit"), {{QStringLiteral("rowJson"), json::dumpText(row)}}));
    auto* form = qobject_cast<StudentEdit*>(edit.get());
    QVERIFY(form);
    QCOMPARE(form->currentValues().id, studentforms_test::kStudentId);
    QCOMPARE(form->currentValues().password, studentforms_test::kStudentPassword);

    // A row that is not a map opens nothing.
    QVERIFY(!screens::make(QStringLiteral("StudentEdit"), {{QStringLiteral("rowJson"), QStringLiteral("[1]")}}));
    // "[1]" above is valid JSON of the wrong kind, and "{" is no JSON at all. Both must give a
    // null result and not an empty form.
    QVERIFY(!screens::make(QStringLiteral("StudentEdit"), {{QStringLiteral("rowJson"), QStringLiteral("{")}}));
}

// The test class is declared in a source file, so the code that moc generates for its Q_OBJECT has
// to be included here, after the class.
VELMORA_TEST_MAIN(tst_StudentForms)
#include "tst_studentforms.moc"
