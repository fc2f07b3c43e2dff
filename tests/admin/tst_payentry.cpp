// The payment entry and the combined details against the local school
// server: the checks before any request and their order, the items sent in
// tick order, every kind of addPay answer, the fee-state switch and its own
// request, the student picker's loads and search, and the combined details'
// request, rows, total and refusal to sum mixed rows.

#include "AdminTestSupport.h"

#include "Admin/Pay/PayDetailsMultiple.h"
#include "Admin/Pay/Pay_Add.h"
#include "Services/AppServices.h"
#include "Services/Data/PrivateStorage.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Json.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/StateView.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/PlainLabel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include <memory>

namespace payentry_test {

// The endpoint constants serve three uses in the tests: picking recorded requests, setting a fault
// for that path alone, and building the expected net::unknownText. A path changed here therefore
// moves the fault and the expectation together.
const QString kAddPath = QStringLiteral("API/Admin_kw/Pay/addPay");
const QString kStatePath = QStringLiteral("API/Admin_kw/Student/Student_updateState");
const QString kStudentsPath = QStringLiteral("API/Admin_kw/Student/GetData.php");
const QString kCheckPath = QStringLiteral("API/Admin_kw/Pay/payCheckMultiple");
// The ceiling for each wait, not a delay: the waits return as soon as their condition holds. It
// has to stay well above the 1500 ms of the slow answer in newerStudentLoadWins, or that test
// would time out before its answer came.
constexpr int kWaitMs = 20000;

// A server misbehaviour as a table cell (a type of this file).
struct PayFault {
    // Handed unchanged to the server's setFault, under the path the test is about.
    Fault fault;
};

// Default options mean free entry: no class and no student are set, so the page shows its pickers
// and a test has to choose both before a save can go out.
Pay_Add::Options freeEntry() { return {}; }

// The state is optional because "0" and no state at all are different inputs, though both must
// leave the switch off. No target year is set; a page made this way falls back to the default year
// unless the test fills in targetYear.
Pay_Add::Options studentMode(std::optional<QString> state)
{
    Pay_Add::Options options;
    options.singleStudent = true;
    options.targetStudentId = QStringLiteral("1001");
    options.targetStudentName = QStringLiteral("أحمد علي حسن");
    options.targetStudentState = std::move(state);
    options.targetClassId = QStringLiteral("5");
    return options;
}

// Returns the texts of the labels that count as visible inside the page, hidden ones left out, so
// that a contains check proves the text can be seen and not merely that a label holds it.
QStringList labelTexts(const QWidget* page)
{
    // A label added to a shown page shows at the next turn of the event
    // loop, before the user sees it: wait for that turn, on a busy machine too.
    const auto pendingShow = [page] {
        // A label still waiting to show is hidden, was never shown or hidden by an explicit call,
        // and has a visible parent. The explicit flag matters: a label the page hid on purpose
        // stays hidden, and without that test the wait would run to its full 20 seconds each time
        // such a label exists.
        const QList<QLabel*> labels = page->findChildren<QLabel*>();
        return std::any_of(labels.cbegin(), labels.cend(), [](const QLabel* label) {
            return label->isHidden() && !label->testAttribute(Qt::WA_WState_ExplicitShowHide)
                && label->parentWidget() && label->parentWidget()->isVisible();
        });
    };
    // Running out of time only warns. The texts are still collected, so the caller's own
    // comparison is what fails, and it names the missing text.
    if (!QTest::qWaitFor([&] { return !pendingShow(); }, kWaitMs))
        qWarning("labels of the page still waiting to show");
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show if the page did. It keeps answering for a
        // page that lies covered by another one, where isVisible would be false for every label.
        if (label->isVisibleTo(page))
            texts << admintest::plain(label->text());
    }
    return texts;
}

// The order of the rows is kept, so comparing the result with a list checks the sequence as well
// as the set of students.
QStringList idsOf(const QList<Json>& rows)
{
    QStringList ids;
    for (const Json& row : rows)
        ids << json::field(row, "stud_id");
    return ids;
}

// The rightmost column of a tick box's red or green state sign and the
// leftmost of its dark words, as the box draws them in the light theme.
std::pair<int, int> markAndWords(QCheckBox* box)
{
    // Both results are columns of this one image, so they can be compared with each other whatever
    // the screen's pixel ratio is. They are image pixels, not widget coordinates.
    const QImage image = box->grab().toImage();
    // The starting values mark "nothing found": -1 when no coloured pixel was met, and the image
    // width when no dark one was. A caller must check markRight >= 0 first, because -1 lies left
    // of everything and would pass a plain comparison.
    int markRight = -1;
    int wordsLeft = image.width();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Hue runs in degrees, so red sits at both ends: pure red is 0 and a bluish red may be
            // 350, hence the two tests, while pure green is 120 and falls in the range 80 to 160.
            // Qt gives grey pixels the hue -1, which would pass as red if the saturation were not
            // tested too.
            const int hue = pixel.hsvHue();
            const bool sign = pixel.hsvSaturation() > 128 && pixel.value() > 100
                              && (hue < 20 || hue > 340 || (hue > 80 && hue < 160));
            // The sign wants strong colour, the words nearly none and little brightness. The two
            // saturation ranges do not meet (above 128, below 40), so the blended pixels at the
            // edge of a glyph between them count for neither.
            if (sign)
                markRight = qMax(markRight, x);
            else if (pixel.hsvSaturation() < 40 && pixel.value() < 100)
                wordsLeft = qMin(wordsLeft, x);
        }
    }
    return {markRight, wordsLeft};
}

} // namespace payentry_test

// Each test function, and each row of a data table, runs in its own world with its own server,
// window and navigator. That is why the tests can state exact request counts and navigator depths
// without subtracting what earlier tests did.
class tst_PayEntry : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A world that could not start is not reported here. Every test repeats the check on
        // m_world->ready with the world's own error text, and openPage returns null, so nothing
        // goes on with half a world.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        // The message host must exist before a page is opened, since the tests read and hide
        // messages through the page they act on. No test advances m_scheduler, so a test that
        // expects a second message hides the first one itself.
        if (m_world->ready)
            new MessageHost(m_world->window.get(), &m_scheduler);
    }
    void cleanup()
    {
        // The world goes first, and its pages with it, before the screen names are taken back. The
        // registry outlives a test: registeredByName fills it, and cleanup runs after a failed
        // test too, so the names do not leak into the next one.
        m_world.reset();
        screens::unregisterScreen(QStringLiteral("Pay_Add"));
        screens::unregisterScreen(QStringLiteral("PayDetailsMultiple"));
    }

    void startsInFreeEntry();
    void startsInStudentMode_data();
    void startsInStudentMode();
    void studentNameStartsAtTheRight_data();
    void studentNameStartsAtTheRight();
    void ticksKeepAmountsPerType();
    void checksBeforeAnyRequest_data();
    void checksBeforeAnyRequest();
    void itemsFollowTickOrder();
    void savedThenPressedAgain();
    void addPayAnswers_data();
    void addPayAnswers();
    void feeStateSavedOnlyByItsButton();
    void feeStateAnswers_data();
    void feeStateAnswers();
    void studentPickerAndSearch();
    void longClassLeavesTheNameShown_data();
    void longClassLeavesTheNameShown();
    void newerStudentLoadWins();
    void studentLoadFailure();
    void combinedSendsJoinedIds();
    void combinedAnswers_data();
    void combinedAnswers();
    void registeredByName();
    void screenshots_data();
    void screenshots();

private:
    // Opens the page as the navigator's first one and returns it only when it is at rest. Null
    // means that the world is not ready or that the first load never ended; each caller must check
    // it before touching the page.
    Pay_Add* openPage(const Pay_Add::Options& options)
    {
        if (!m_world->ready)
            return nullptr;
        auto* page = m_world->show(new Pay_Add(options));
        // The first student load (class "null") ends before the test acts.
        if (!QTest::qWaitFor([page] { return !page->isStudentsLoading(); }, payentry_test::kWaitMs))
            return nullptr;
        return page;
    }

    // Chooses class 5 and its student 1001, as the user does.
    bool chooseStudent(Pay_Add* page)
    {
        // Choosing the class starts a load, and the student can be chosen only once its rows are
        // there. The wait therefore asks for rows as well as for the end of loading: an idle page
        // with an empty list is not enough. The class chosen must have students, or this waits
        // until the limit and returns false.
        page->chooseClass(QStringLiteral("5"));
        if (!QTest::qWaitFor([page] { return !page->isStudentsLoading() && !page->allStudents().isEmpty(); }, payentry_test::kWaitMs))
            return false;
        page->chooseStudent(QStringLiteral("1001"));
        return true;
    }

    void type(Pay_Add* page, const QString& code, const QString& text)
    {
        // setText does not pass through a validator as typing does, so texts such as "abc" or
        // "nan" reach the page and its own check of the amounts is what gets tested.
        QLineEdit* edit = page->amountField(code)->lineEdit();
        edit->setText(text);
    }

    // Presses "حفظ" and waits for the answer.
    bool save(Pay_Add* page)
    {
        // The spy has to be in place before the submit, or an early signal would be lost. The
        // result is true for any finished save, refused or failed ones included; it says only that
        // saveFinished came, and the caller checks the outcome.
        QSignalSpy finished(page, &Pay_Add::saveFinished);
        // Takes away a message left from before, so that what currentMessage returns afterwards
        // belongs to this save.
        MessageHost::of(page)->hideCurrent();
        page->_submitData();
        // The signal may already have come during _submitData. QSignalSpy::wait looks only for a
        // further emission, so without the first test an early finish would cost the full wait and
        // then be reported as a failure.
        return !finished.isEmpty() || finished.wait(payentry_test::kWaitMs);
    }

    // Declared before m_world on purpose: members are destroyed in reverse order, so the world and
    // its message host, which was given this scheduler's address, are gone before the scheduler
    // is.
    ManualScheduler m_scheduler;
    std::unique_ptr<hometest::World> m_world;
};

void tst_PayEntry::startsInFreeEntry()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Pay_Add* page = openPage(payentry_test::freeEntry());
    QVERIFY(page);
    QCOMPARE(page->findChild<PageFrame*>()->title(), Pay_Add::titleText());
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);

    // The first student request goes out before the class is known.
    const QStringList queries = hometest::queriesTo(m_world->server(), payentry_test::kStudentsPath);
    // Opening the page costs exactly one student request; a second one here would mean that
    // setting up the pickers triggers a load of its own.
    QCOMPARE(queries.size(), 1);
    QVERIFY2(queries.first().endsWith(QStringLiteral("&type=student&class=null")), qPrintable(queries.first()));
    // The season code goes percent-encoded.
    QVERIFY(queries.first() == QStringLiteral("code=") + percentEncode(session().seasonCodeText())
                                   + QStringLiteral("&type=student&class=null"));
    // The raw query above shows the encoding, and the decoded value here shows that it can be
    // undone: the server reads back the very season code of the session.
    QCOMPARE(m_world->server().requestsTo(payentry_test::kStudentsPath).first().queryValue(QStringLiteral("code")),
             session().seasonCodeText());

    // Tuition is the one type ticked from the start. Tests that need another order or an empty set
    // of ticks have to untick it first.
    QCOMPARE(page->tickedTypes(), QStringList{QStringLiteral("tuition")});
    QVERIFY(page->findChild<QCheckBox*>(QStringLiteral("feeTick_tuition"))->isChecked());
    QVERIFY(page->amountField(QStringLiteral("tuition"))->isVisibleTo(page));
    // The other types' amount fields exist from the start and are only hidden, so amountField can
    // be called for a type that is not ticked.
    for (const char* code : {"clothes", "exam", "books"}) {
        QVERIFY(!page->findChild<QCheckBox*>(QStringLiteral("feeTick_") + QLatin1String(code))->isChecked());
        QVERIFY(!page->amountField(QLatin1String(code))->isVisibleTo(page));
    }
    QCOMPARE(page->findChild<TextField*>(QStringLiteral("payCurrency"))->text(), QStringLiteral("د.ع"));
    QVERIFY(page->findChild<TextField*>(QStringLiteral("payCurrency"))->lineEdit()->isReadOnly());
    QCOMPARE(page->paymentMethod(), QStringLiteral("نقداً"));
    QCOMPARE(page->year(), QStringLiteral("2026-2027"));
    QCOMPARE(page->findChild<DropDown*>(QStringLiteral("payYearPicker"))->currentText(), QStringLiteral("2026-2027"));
    // No choice is an empty optional and not an empty text. The request above carries the word
    // "null" for the same state.
    QVERIFY(!page->classId());
    QVERIFY(!page->chosenStudent());
    // findChild finds hidden widgets too, so a null result proves that free entry does not build
    // the switch at all.
    QVERIFY(!page->findChild<QCheckBox*>(QStringLiteral("feeStateSwitch")));

    const QStringList texts = payentry_test::labelTexts(page);
    for (const QString& text : {Pay_Add::classLabel(), Pay_Add::studentLabel(), Pay_Add::typesHeading(),
                                Pay_Add::methodLabel(), Pay_Add::yearLabel(), QString(Pay_Add::totalPrefix() + QStringLiteral("0 د.ع"))})
        QVERIFY2(texts.contains(text), qPrintable(text));
}

void tst_PayEntry::studentNameStartsAtTheRight_data()
{
    QTest::addColumn<QString>("name");
    // Two scripts, because text aligned by its own direction would put an Arabic name at the right
    // and a Latin one at the left. Only the second row can tell such an alignment from a fixed
    // one.
    QTest::newRow("arabic") << QStringLiteral("أحمد علي حسن");
    QTest::newRow("latin") << QStringLiteral("Lina Haider");
}

// The student's name heads the card at the right, in whatever letters it is written.
void tst_PayEntry::studentNameStartsAtTheRight()
{
    QFETCH(QString, name);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Pay_Add::Options options = payentry_test::studentMode(QStringLiteral("0"));
    options.targetStudentName = name;
    Pay_Add* page = openPage(options);
    QVERIFY(page);
    auto* heading = page->findChild<QLabel*>(QStringLiteral("payStudentName"));
    QVERIFY(heading);
    QCOMPARE(admintest::plain(heading->text()), name);
    // The name's last inked column must lie in the right quarter of the label: for a label 400
    // wide, beyond 300. Comparing with a share of the width keeps the test independent of the font
    // and the exact margin.
    QVERIFY2(admintest::inkRight(heading) > heading->width() * 3 / 4,
             qPrintable(QStringLiteral("ink ends at %1 of %2").arg(admintest::inkRight(heading)).arg(heading->width())));
}

void tst_PayEntry::startsInStudentMode_data()
{
    QTest::addColumn<std::optional<QString>>("state");
    QTest::addColumn<bool>("on");
    // The three rows cover the whole input: only "1" turns the switch on among them, and a missing
    // state counts as off like "0".
    QTest::newRow("complete") << std::optional<QString>(QStringLiteral("1")) << true;
    QTest::newRow("not complete") << std::optional<QString>(QStringLiteral("0")) << false;
    QTest::newRow("absent") << std::optional<QString>() << false;
}

void tst_PayEntry::startsInStudentMode()
{
    QFETCH(std::optional<QString>, state);
    QFETCH(bool, on);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Pay_Add::Options options = payentry_test::studentMode(state);
    // A year other than the default 2026-2027, so that the check below can only pass if the page
    // takes the year from its options.
    options.targetYear = QStringLiteral("2025-2026");
    Pay_Add* page = openPage(options);
    QVERIFY(page);
    // The options already name class 5, yet the first request still says null. The class the page
    // reports and the class of that first load are two different things here.
    QVERIFY2(hometest::queriesTo(m_world->server(), payentry_test::kStudentsPath).first().endsWith(
                 QStringLiteral("&class=null")),
             "the first load carries no class");
    QCOMPARE(page->classId(), std::optional<QString>(QStringLiteral("5")));
    QCOMPARE(page->chosenStudent(), std::optional<QString>(QStringLiteral("1001")));
    QCOMPARE(page->year(), QStringLiteral("2025-2026"));
    auto* feeState = page->findChild<QCheckBox*>(QStringLiteral("feeStateSwitch"));
    QVERIFY(feeState);
    QCOMPARE(feeState->isChecked(), on);
    QCOMPARE(feeState->text(), Pay_Add::feeStateTitle() + (on ? QStringLiteral("✅") : QStringLiteral("❌")));
    // Right to left, the sign ends the line: it stands left of the words, not between them and the box.
    const auto [markRight, wordsLeft] = payentry_test::markAndWords(feeState);
    // Must come before the comparison: with no sign found markRight is -1, which is left of any
    // word, and the next check would pass on a box that draws no sign.
    QVERIFY2(markRight >= 0, "the state sign is drawn");
    QVERIFY2(markRight < wordsLeft, qPrintable(QStringLiteral("sign ends at %1, words start at %2").arg(markRight).arg(wordsLeft)));
    // A click turns the switch and its sign but must send nothing. The state travels only by its
    // own button, which feeStateSavedOnlyByItsButton covers.
    feeState->click();
    QCOMPARE(feeState->text(), Pay_Add::feeStateTitle() + (on ? QStringLiteral("❌") : QStringLiteral("✅")));
    QVERIFY(hometest::queriesTo(m_world->server(), payentry_test::kStatePath).isEmpty());
    // With the student fixed by the options there is nothing to pick, so the class picker is not
    // built and the name stands as a label instead.
    QVERIFY(!page->findChild<DropDown*>(QStringLiteral("payClassPicker")));
    QVERIFY(payentry_test::labelTexts(page).contains(QStringLiteral("أحمد علي حسن")));
}

void tst_PayEntry::ticksKeepAmountsPerType()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Pay_Add* page = openPage(payentry_test::freeEntry());
    QVERIFY(page);
    // Amounts are kept under their type's code. The total is 100000 for tuition plus 50000 for
    // books, 150000, and the order of ticking plays no part in it.
    type(page, QStringLiteral("tuition"), QStringLiteral("100000"));
    page->setTicked(QStringLiteral("books"), true);
    type(page, QStringLiteral("books"), QStringLiteral("50000"));
    // Grouped with its currency, as every payment page shows an amount
    // (before: "150000.0").
    QCOMPARE(page->totalText(), QStringLiteral("150,000 د.ع"));
    page->setTicked(QStringLiteral("exam"), true);
    // A ticked type whose text is not a number adds nothing to the running total, so it stays at
    // 150,000 while the user types. The same text does stop a save, as the checks before a request
    // show.
    type(page, QStringLiteral("exam"), QStringLiteral("abc"));
    QCOMPARE(page->totalText(), QStringLiteral("150,000 د.ع"));
    QCOMPARE(page->tickedTypes(), (QStringList{QStringLiteral("tuition"), QStringLiteral("books"), QStringLiteral("exam")}));

    // Unticking empties only its own field.
    page->findChild<QCheckBox*>(QStringLiteral("feeTick_books"))->click();
    // The remaining types keep their order when one between them is taken out. Books' 50000 leaves
    // the total with it: 150000 - 50000 = 100000, with "abc" still counting for nothing.
    QCOMPARE(page->tickedTypes(), (QStringList{QStringLiteral("tuition"), QStringLiteral("exam")}));
    QCOMPARE(page->amountField(QStringLiteral("books"))->text(), QString());
    QCOMPARE(page->amountField(QStringLiteral("tuition"))->text(), QStringLiteral("100000"));
    QCOMPARE(page->totalText(), QStringLiteral("100,000 د.ع"));
    QVERIFY(payentry_test::labelTexts(page).contains(Pay_Add::totalPrefix() + QStringLiteral("100,000 د.ع")));

    page->setTicked(QStringLiteral("tuition"), false);
    page->setTicked(QStringLiteral("exam"), false);
    // With the last tick gone the total line is hidden rather than shown as zero. With tuition
    // ticked and still empty, as at the start, the line does show 0.
    QVERIFY(!page->findChild<QLabel*>(QStringLiteral("payTotal"))->isVisibleTo(page));
}

void tst_PayEntry::checksBeforeAnyRequest_data()
{
    QTest::addColumn<bool>("chooseStudent");
    QTest::addColumn<QStringList>("ticks");    // after unticking tuition
    QTest::addColumn<QStringList>("amounts");  // per tick
    QTest::addColumn<QString>("message");

    const QString missing = Pay_Add::missingFieldsText();
    const QString amount = Pay_Add::badAmountText();
    const QString tuition = QStringLiteral("tuition");
    const QString books = QStringLiteral("books");
    // The amount here is a good one, so the missing class and student are the only reason for the
    // message.
    QTest::newRow("nothing chosen") << false << QStringList{tuition} << QStringList{QStringLiteral("100")} << missing;
    QTest::newRow("no ticks") << true << QStringList{} << QStringList{} << missing;
    // This row and the next leave a different one of two amounts empty. Each ticked type must be
    // checked, whatever its place: a check that stopped at the first good amount, or looked only
    // at the last, would fail one of the rows.
    QTest::newRow("second amount empty") << true << QStringList{tuition, books}
                                         << QStringList{QStringLiteral("100"), QString()} << amount;
    QTest::newRow("first amount empty") << true << QStringList{tuition, books}
                                        << QStringList{QString(), QStringLiteral("100")} << amount;
    QTest::newRow("not a number") << true << QStringList{tuition} << QStringList{QStringLiteral("abc")} << amount;
    QTest::newRow("nan") << true << QStringList{tuition} << QStringList{QStringLiteral("nan")} << amount;
    QTest::newRow("inf") << true << QStringList{tuition} << QStringList{QStringLiteral("inf")} << amount;
    QTest::newRow("1e999") << true << QStringList{tuition} << QStringList{QStringLiteral("1e999")} << amount;
}

void tst_PayEntry::checksBeforeAnyRequest()
{
    QFETCH(bool, chooseStudent);
    QFETCH(QStringList, ticks);
    QFETCH(QStringList, amounts);
    QFETCH(QString, message);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Pay_Add* page = openPage(payentry_test::freeEntry());
    QVERIFY(page);
    // The column's local variable has the same name as the helper, so the helper needs this-> to
    // be reached.
    if (chooseStudent)
        QVERIFY(this->chooseStudent(page));
    // Tuition starts ticked. Unticking it first makes the row's own list the whole set of ticks,
    // in the row's order; for "no ticks" nothing is left.
    page->setTicked(QStringLiteral("tuition"), false);
    for (int i = 0; i < ticks.size(); ++i) {
        page->setTicked(ticks.at(i), true);
        type(page, ticks.at(i), amounts.at(i));
    }
    // Called directly and not through save(), which waits for saveFinished. The checks answer
    // within the call, so the message, the idle state and the absence of a request can be read at
    // once.
    page->_submitData();
    QCOMPARE(admintest::currentMessage(page), std::optional<QString>(message));
    QVERIFY(!page->isSaving());
    QVERIFY(m_world->server().requestsTo(payentry_test::kAddPath).isEmpty());
    // What was typed stays.
    for (int i = 0; i < ticks.size(); ++i)
        QCOMPARE(page->amountField(ticks.at(i))->text(), amounts.at(i));
}

void tst_PayEntry::itemsFollowTickOrder()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Pay_Add* page = openPage(payentry_test::freeEntry());
    QVERIFY(page);
    QVERIFY(chooseStudent(page));
    // Tuition starts ticked, so these three clicks turn it off, turn books on and turn tuition on
    // again. Tuition thereby moves from first to last, and the order of the items below can only
    // come from the order of ticking.
    page->findChild<QCheckBox*>(QStringLiteral("feeTick_tuition"))->click();
    page->findChild<QCheckBox*>(QStringLiteral("feeTick_books"))->click();
    page->findChild<QCheckBox*>(QStringLiteral("feeTick_tuition"))->click();
    QCOMPARE(page->tickedTypes(), (QStringList{QStringLiteral("books"), QStringLiteral("tuition")}));
    // Zero is an accepted amount. The spaces around 250000 below do not make it a bad one either,
    // and the text is sent exactly as typed, spaces included.
    type(page, QStringLiteral("books"), QStringLiteral("0"));
    type(page, QStringLiteral("tuition"), QStringLiteral(" 250000 "));
    // The sample school already holds payments, so the test compares the growth and not the total.
    const int before = int(m_world->school().data().value("payments").size());
    QVERIFY(save(page));

    const QList<RecordedRequest> sent = m_world->server().requestsTo(payentry_test::kAddPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(hometest::formKeys(sent.first()),
             (QStringList{QStringLiteral("student"), QStringLiteral("class"), QStringLiteral("currency"),
                          QStringLiteral("payment_method"), QStringLiteral("year"), QStringLiteral("items"),
                          QStringLiteral("code")}));
    // Compared as bytes, so the order of the items, the order of the keys within each and the
    // amounts being texts are all fixed, not just the meaning of the JSON.
    QCOMPARE(sent.first().formValue(QStringLiteral("items")).toUtf8(),
             QByteArray(R"([{"payment_type":"books","money":"0"},{"payment_type":"tuition","money":" 250000 "}])"));
    QCOMPARE(sent.first().formValue(QStringLiteral("student")), QStringLiteral("1001"));
    QCOMPARE(sent.first().formValue(QStringLiteral("class")), QStringLiteral("5"));
    QCOMPARE(sent.first().formValue(QStringLiteral("currency")), QStringLiteral("د.ع"));
    QCOMPARE(sent.first().formValue(QStringLiteral("payment_method")), QStringLiteral("نقداً"));
    QCOMPARE(sent.first().formValue(QStringLiteral("year")), QStringLiteral("2026-2027"));
    // One request stores one payment per item: two items, two new rows.
    QCOMPARE(int(m_world->school().data().value("payments").size()), before + 2);
}

void tst_PayEntry::savedThenPressedAgain()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Pay_Add* page = openPage(payentry_test::freeEntry());
    QVERIFY(page);
    QVERIFY(chooseStudent(page));
    page->setTicked(QStringLiteral("exam"), true);
    type(page, QStringLiteral("tuition"), QStringLiteral("100000"));
    type(page, QStringLiteral("exam"), QStringLiteral("25000"));
    QVERIFY(save(page));
    QCOMPARE(admintest::currentMessage(page), std::optional<QString>(Pay_Add::savedText()));

    // The new payments open in their combined details, over the form.
    QCOMPARE(m_world->navigator->depth(), 2);
    auto* details = qobject_cast<PayDetailsMultiple*>(m_world->navigator->topPage());
    QVERIFY(details);
    QCOMPARE(details->payIds().size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!details->isLoading(), payentry_test::kWaitMs);
    QCOMPARE(details->rows().size(), 2);
    // The details read the payments back from the server, so this total, 100000 + 25000, shows
    // that both amounts were stored and not just echoed by the form.
    QCOMPARE(admintest::plain(details->totalText()), QStringLiteral("125,000 د.ع"));

    // Ticks, student, method and year stay; the amounts are emptied.
    QCOMPARE(page->tickedTypes(), (QStringList{QStringLiteral("tuition"), QStringLiteral("exam")}));
    QCOMPARE(page->amountField(QStringLiteral("tuition"))->text(), QString());
    QCOMPARE(page->amountField(QStringLiteral("exam"))->text(), QString());
    QCOMPARE(page->chosenStudent(), std::optional<QString>(QStringLiteral("1001")));
    MessageHost::of(page)->hideCurrent();
    // The emptied amounts are what keeps a second press from storing the same payments again: the
    // ticks are still there, so the press runs into the amount check and the request count stays
    // at 1.
    page->_submitData();
    QCOMPARE(admintest::currentMessage(page), std::optional<QString>(Pay_Add::badAmountText()));
    QCOMPARE(m_world->server().requestsTo(payentry_test::kAddPath).size(), 1);
}

void tst_PayEntry::addPayAnswers_data()
{
    using payentry_test::PayFault;
    QTest::addColumn<PayFault>("fault");
    QTest::addColumn<std::optional<QString>>("message");
    QTest::addColumn<QStringList>("opened");  // the details' receipt numbers; none: nothing opens
    QTest::addColumn<bool>("emptied");

    // No value means that no message may be showing at all, which is not the same as an empty
    // text.
    const std::optional<QString> none;
    const std::optional<QString> saved(Pay_Add::savedText());
    // The server may write a receipt number as a JSON number or as a text. Both must come out as
    // texts, in the answer's order.
    QTest::newRow("numbers and texts")
        << PayFault{admintest::answer(R"({"error": false, "pay_ids": [1043, "1044"]})")} << saved
        << QStringList{QStringLiteral("1043"), QStringLiteral("1044")} << true;
    // Without receipt numbers the payment still counts as saved: the message shows and the amount
    // is emptied, but there is nothing to open.
    QTest::newRow("no pay_ids") << PayFault{admintest::answer(R"({"error": false})")} << saved << QStringList{} << true;
    QTest::newRow("refused with msg") << PayFault{admintest::answer(R"({"error": true, "msg": "الطالب غير موجود"})")}
                                      << std::optional<QString>(QStringLiteral("الطالب غير موجود")) << QStringList{}
                                      << false;
    QTest::newRow("refused without msg") << PayFault{admintest::answer(R"({"error": true})")} << none << QStringList{}
                                         << false;
    // Answered without saying, or with what cannot be read: the payment may
    // be stored, and the list says.
    QTest::newRow("error as text") << PayFault{admintest::answer(R"({"error": "false", "pay_ids": [5]})")}
                                   << std::optional<QString>(net::unknownText(payentry_test::kAddPath, true))
                                   << QStringList{} << false;
    // The second argument marks an answer that arrived but could not be understood; the row for a
    // dropped connection leaves it out. In both cases the amount stays, since it is not known
    // whether the payment was stored.
    QTest::newRow("not JSON") << PayFault{admintest::notJson()} << std::optional<QString>(net::unknownText(payentry_test::kAddPath, true))
                              << QStringList{} << false;
    // For addPay the body decides and not the status: a readable refusal sent with status 500
    // shows its own message, and the next row counts a readable success as saved. The fee state's
    // request treats status 500 differently.
    QTest::newRow("500 refusal") << PayFault{admintest::answer(R"({"error": true, "msg": "خطأ في الخادم"})", 500)}
                                 << std::optional<QString>(QStringLiteral("خطأ في الخادم")) << QStringList{} << false;
    QTest::newRow("500 success") << PayFault{admintest::answer(R"({"error": false})", 500)} << saved << QStringList{}
                                 << true;
    // Sent whole, no answer: the payment may be stored; the amounts stay and
    // the message says where to check.
    QTest::newRow("closed without an answer")
        << PayFault{admintest::dropped()} << std::optional<QString>(net::unknownText(payentry_test::kAddPath))
        << QStringList{} << false;
}

void tst_PayEntry::addPayAnswers()
{
    QFETCH(payentry_test::PayFault, fault);
    QFETCH(std::optional<QString>, message);
    QFETCH(QStringList, opened);
    QFETCH(bool, emptied);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Pay_Add* page = openPage(payentry_test::freeEntry());
    QVERIFY(page);
    QVERIFY(chooseStudent(page));
    type(page, QStringLiteral("tuition"), QStringLiteral("250000"));
    // Set only after the student has been chosen and only for addPay, so the loads before it and
    // the details' request after it get normal answers.
    m_world->server().setFault(payentry_test::kAddPath, fault.fault);
    QVERIFY(save(page));
    m_world->server().clearFaults();

    QCOMPARE(admintest::currentMessage(page), message);
    QVERIFY(!page->isSaving());
    // The save button and its ring change places while a save runs. Whatever the answer, the
    // button must be back, or the user could not try again.
    QVERIFY(page->findChild<AppButton*>(QStringLiteral("paySaveButton"))->isVisibleTo(page));
    QVERIFY(!page->findChild<ProgressRing*>(QStringLiteral("paySaving"))->isVisibleTo(page));
    QCOMPARE(page->amountField(QStringLiteral("tuition"))->text(), emptied ? QString() : QStringLiteral("250000"));
    if (opened.isEmpty()) {
        QCOMPARE(m_world->navigator->depth(), 1);
    } else {
        QCOMPARE(m_world->navigator->depth(), 2);
        auto* details = qobject_cast<PayDetailsMultiple*>(m_world->navigator->topPage());
        QVERIFY(details);
        QCOMPARE(details->payIds(), opened);
        // The navigator may already show the details before their request has reached the server,
        // so the request is waited for. Its ids are the answer's, joined: "1043,1044".
        QTRY_VERIFY_WITH_TIMEOUT(!m_world->server().requestsTo(payentry_test::kCheckPath).isEmpty(),
                                 payentry_test::kWaitMs);
        QCOMPARE(m_world->server().requestsTo(payentry_test::kCheckPath).first().formValue(QStringLiteral("payIds")),
                 opened.join(QLatin1Char(',')));
    }
}

void tst_PayEntry::feeStateSavedOnlyByItsButton()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Pay_Add* page = openPage(payentry_test::studentMode(QStringLiteral("1")));
    QVERIFY(page);
    auto* feeState = page->findChild<QCheckBox*>(QStringLiteral("feeStateSwitch"));
    // The switch starts on and is turned off without being saved. The payment saved next must not
    // carry this change along: the state's path stays without a request until its own button is
    // pressed.
    feeState->click();
    QVERIFY(!feeState->isChecked());
    type(page, QStringLiteral("tuition"), QStringLiteral("1000"));
    QVERIFY(save(page));
    QCOMPARE(admintest::currentMessage(page), std::optional<QString>(Pay_Add::savedText()));
    QVERIFY(m_world->server().requestsTo(payentry_test::kStatePath).isEmpty());

    QSignalSpy finished(page, &Pay_Add::stateSaveFinished);
    MessageHost::of(page)->hideCurrent();
    // The combined details of the new payments lie over the form.
    page->findChild<AppButton*>(QStringLiteral("saveFeeStateButton"))->click();
    // Saving the state borrows the student list's loading flag and ring. Code that waits for
    // isStudentsLoading to end therefore waits for this request too.
    QVERIFY(page->isStudentsLoading());
    QVERIFY(page->findChild<ProgressRing*>(QStringLiteral("studentsLoading"))->isVisibleTo(page));
    QVERIFY(finished.wait(payentry_test::kWaitMs));
    QVERIFY(!page->isStudentsLoading());
    QCOMPARE(admintest::currentMessage(page), std::optional<QString>(Pay_Add::stateSavedText()));
    const QList<RecordedRequest> sent = m_world->server().requestsTo(payentry_test::kStatePath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(hometest::formKeys(sent.first()), (QStringList{QStringLiteral("id"), QStringLiteral("state")}));
    QCOMPARE(sent.first().formValue(QStringLiteral("id")), QStringLiteral("1001"));
    QCOMPARE(sent.first().formValue(QStringLiteral("state")), QStringLiteral("0"));
    // The server kept it.
    const Json& students = m_world->school().data().value("admin_students");
    const auto it = std::find_if(students.begin(), students.end(),
                                 [](const Json& row) { return json::field(row, "stud_id") == QLatin1String("1001"); });
    QVERIFY(it != students.end());
    QCOMPARE(json::field(*it, "state"), QStringLiteral("0"));
}

void tst_PayEntry::feeStateAnswers_data()
{
    using payentry_test::PayFault;
    QTest::addColumn<PayFault>("fault");
    QTest::addColumn<std::optional<QString>>("message");
    QTest::newRow("saved") << PayFault{admintest::answer(R"({"error": false})")}
                           << std::optional<QString>(Pay_Add::stateSavedText());
    // A refusal shows no message here; the spy is what tells the test that the request has ended.
    QTest::newRow("refused") << PayFault{admintest::answer(R"({"error": true})")} << std::optional<QString>();
    // Here the status wins over the body: "error": false with status 500 is reported as a
    // connection problem, whereas addPay takes the same answer as saved.
    QTest::newRow("status 500") << PayFault{admintest::answer(R"({"error": false})", 500)}
                                << std::optional<QString>(Pay_Add::connectionText());
    // Answered without saying, or with what cannot be read: it may be stored.
    QTest::newRow("error as text") << PayFault{admintest::answer(R"({"error": "false"})")}
                                   << std::optional<QString>(net::unknownText(payentry_test::kStatePath, true));
    QTest::newRow("not JSON") << PayFault{admintest::notJson()} << std::optional<QString>(net::unknownText(payentry_test::kStatePath, true));
    QTest::newRow("no connection") << PayFault{admintest::dropped()}
                                   << std::optional<QString>(net::unknownText(QStringLiteral("API/Admin_kw/Student/Student_updateState")));
}

void tst_PayEntry::feeStateAnswers()
{
    QFETCH(payentry_test::PayFault, fault);
    QFETCH(std::optional<QString>, message);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Pay_Add* page = openPage(payentry_test::studentMode(std::nullopt));
    QVERIFY(page);
    auto* feeState = page->findChild<QCheckBox*>(QStringLiteral("feeStateSwitch"));
    // With no state given the switch starts off, so one click turns it on and the request has to
    // carry "1". Were the click left out, a page that always sent the starting state could not be
    // told apart.
    feeState->click();
    m_world->server().setFault(payentry_test::kStatePath, fault.fault);
    QSignalSpy finished(page, &Pay_Add::stateSaveFinished);
    page->StudentCheck_Code(QStringLiteral("1001"));
    QVERIFY(finished.wait(payentry_test::kWaitMs));
    m_world->server().clearFaults();
    QCOMPARE(admintest::currentMessage(page), message);
    QVERIFY(!page->isStudentsLoading());
    // The switch keeps its position whatever the answer.
    QVERIFY(feeState->isChecked());
    QCOMPARE(m_world->server().requestsTo(payentry_test::kStatePath).first().formValue(QStringLiteral("state")),
             QStringLiteral("1"));
}

void tst_PayEntry::longClassLeavesTheNameShown_data()
{
    QTest::addColumn<QString>("classTitle");
    // Two titles that could push the name out of sight: one simply too long for the box, the other
    // opening each of its twelve repeats with the right-to-left override character U+202E, which
    // can reorder the text around it.
    QTest::newRow("long class") << QStringLiteral("الصف الخامس الابتدائي شعبة المتميزين أ - القسم الدولي المسائي");
    QTest::newRow("hostile") << QStringLiteral("\u202Eالصف ").repeated(12);
}

// Before: "<class> / <name>" elided at the end: with a long class every row
// showed the same class and no name. The name comes first and stays whole;
// the class is what is cut.
void tst_PayEntry::longClassLeavesTheNameShown()
{
    QFETCH(QString, classTitle);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // The titles are changed in the school's data before the page opens, so the load for class 5
    // delivers them like any other row.
    for (Json& row : m_world->school().data().value("admin_students")) {
        if (json::field(row, "class_id") == QLatin1String("5"))
            row["class"] = json::toStd(classTitle);
    }
    Pay_Add* page = openPage(payentry_test::freeEntry());
    QVERIFY(page);
    // A narrow window makes the picker too small for name and class together. The short wait
    // further down lets the layout take the new width before it is measured.
    m_world->window->resize(500, 800);
    QVERIFY(chooseStudent(page));
    auto* picker = page->findChild<DropDown*>(QStringLiteral("payStudentPicker"));
    QVERIFY(picker);
    QTest::qWait(50);
    // A precondition of the test: the text must really be wider than the box. If it fitted,
    // nothing would be cut and the check of the drawn text would prove nothing.
    QVERIFY(picker->fontMetrics().horizontalAdvance(picker->currentText()) > picker->textRect().width());
    // What the box draws, as it draws it.
    const QString shown =
        admintest::plain(picker->fontMetrics().elidedText(shownText(picker->currentText()), Qt::ElideRight,
                                                          picker->textRect().width()));
    QVERIFY2(shown.startsWith(QStringLiteral("أحمد علي حسن")), qPrintable(shown));
    // Every row starts with its student's name.
    for (int i = 0; i < picker->count(); ++i) {
        // The row is matched to its student by the id it carries and not by position, so each name
        // is compared with the right student even if the picker sorted its rows.
        const QString id = picker->itemData(i).toString();
        const auto row = std::find_if(page->allStudents().cbegin(), page->allStudents().cend(),
                                      [&id](const Json& student) { return json::field(student, "stud_id") == id; });
        QVERIFY(row != page->allStudents().cend());
        QVERIFY(admintest::plain(picker->itemText(i)).startsWith(json::field(*row, "stud_name")));
    }
}

void tst_PayEntry::studentPickerAndSearch()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Pay_Add* page = openPage(payentry_test::freeEntry());
    QVERIFY(page);
    auto* picker = page->findChild<DropDown*>(QStringLiteral("payStudentPicker"));
    QVERIFY(chooseStudent(page));
    // Class 5 of the sample data, in its order.
    QStringList classFive;
    for (const Json& row : m_world->school().data().value("admin_students")) {
        if (json::field(row, "class_id") == QLatin1String("5"))
            classFive.append(json::field(row, "stud_id"));
    }
    // Pins the start of the sample data, so that a change there fails here with a clear difference
    // and not in the search further down, which counts on student 1025 being in this class.
    QCOMPARE(classFive.mid(0, 4),
             (QStringList{QStringLiteral("1001"), QStringLiteral("1013"), QStringLiteral("1025"), QStringLiteral("1037")}));
    QCOMPARE(payentry_test::idsOf(page->allStudents()), classFive);
    QCOMPARE(picker->count(), classFive.size());
    QVERIFY(admintest::plain(picker->itemText(0)).startsWith(QStringLiteral("أحمد علي حسن — ")));
    QCOMPARE(picker->currentData().toString(), QStringLiteral("1001"));
    QVERIFY(hometest::queriesTo(m_world->server(), payentry_test::kStudentsPath).last().endsWith(
        QStringLiteral("&type=student&class=5")));

    // Search in any case; a search that hides the chosen student clears it.
    auto* search = page->findChild<TextField*>(QStringLiteral("payStudentSearch"));
    search->lineEdit()->setText(QStringLiteral("RANA"));
    // allStudents holds the loaded class and shownStudents what the search leaves of it. Student
    // 1001 was chosen and is not among the matches, so the choice goes, and the picker stands at
    // -1 with one row in it rather than sliding onto that row.
    QCOMPARE(payentry_test::idsOf(page->shownStudents()), QStringList{QStringLiteral("1025")});
    QVERIFY(!page->chosenStudent());
    QCOMPARE(picker->count(), 1);
    QCOMPARE(picker->currentIndex(), -1);
    page->chooseStudent(QStringLiteral("1025"));
    search->lineEdit()->setText(QStringLiteral("ran"));
    // The counterpart: 1025 still matches the shorter search, so the rebuilt list must keep the
    // choice.
    QCOMPARE(page->chosenStudent(), std::optional<QString>(QStringLiteral("1025")));
    search->lineEdit()->clear();
    QCOMPARE(page->shownStudents().size(), classFive.size());

    // Another class clears the choice and shows all its students, the search
    // text notwithstanding.
    search->lineEdit()->setText(QStringLiteral("ran"));
    page->chooseClass(QStringLiteral("4"));
    QVERIFY(!page->chosenStudent());
    QTRY_VERIFY_WITH_TIMEOUT(!page->isStudentsLoading(), payentry_test::kWaitMs);
    QCOMPARE(payentry_test::idsOf(page->shownStudents()),
             (QStringList{QStringLiteral("1002"), QStringLiteral("1012"), QStringLiteral("1024"), QStringLiteral("1036")}));
}

void tst_PayEntry::newerStudentLoadWins()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Pay_Add* page = openPage(payentry_test::freeEntry());
    QVERIFY(page);
    // The fault stays on for both loads, so each answer takes about 1.5 seconds and the second
    // class can be chosen while the first answer is still on its way.
    m_world->server().setFault(payentry_test::kStudentsPath, admintest::slow(1500));
    page->chooseClass(QStringLiteral("5"));
    // Two requests: the one from opening the page and the one for class 5. Only when the second
    // has reached the server is there an older read in flight to be overtaken.
    QTRY_VERIFY_WITH_TIMEOUT(m_world->server().requestsTo(payentry_test::kStudentsPath).size() == 2,
                             payentry_test::kWaitMs);
    // Created after the first choice of class, so it counts only what is delivered from here on.
    // One signal is right; a second would be the abandoned load for class 5 coming through.
    QSignalSpy loaded(page, &Pay_Add::studentsLoaded);
    page->chooseClass(QStringLiteral("4"));
    QVERIFY(loaded.wait(payentry_test::kWaitMs));
    // 1002 heads class 4 and 1001 heads class 5, so the first id alone tells whose rows are in the
    // list.
    QCOMPARE(payentry_test::idsOf(page->allStudents()).first(), QStringLiteral("1002"));
    QVERIFY(!page->isStudentsLoading());
    // The older read was abandoned: no stream is left that could deliver
    // its answer over the newer rows.
    QTRY_VERIFY_WITH_TIMEOUT(page->findChildren<FetchStream*>().isEmpty(), payentry_test::kWaitMs);
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(payentry_test::idsOf(page->allStudents()).first(), QStringLiteral("1002"));
}

void tst_PayEntry::studentLoadFailure()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Pay_Add* page = openPage(payentry_test::freeEntry());
    QVERIFY(page);
    m_world->server().setFault(payentry_test::kStudentsPath, admintest::answer(R"({"error": true})", 500));
    page->chooseClass(QStringLiteral("7"));
    QTRY_VERIFY_WITH_TIMEOUT(!page->isStudentsLoading(), payentry_test::kWaitMs);
    QVERIFY(!page->findChild<ProgressRing*>(QStringLiteral("studentsLoading"))->isVisibleTo(page));
    // Waited for, because the message may appear a turn of the event loop after loading has ended.
    // The list has to be empty as well, so that no student of another class can be picked under
    // class 7.
    QTRY_VERIFY_WITH_TIMEOUT(!admintest::shownMessage(page).isEmpty(), payentry_test::kWaitMs);
    QVERIFY(page->allStudents().isEmpty());
}

void tst_PayEntry::combinedSendsJoinedIds()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // Blanks are removed inside an id as well as around it, and empty ids are dropped without
    // leaving a double comma: " 1044" gives 1044, the empty text nothing, "10 45 " gives 1045.
    QCOMPARE(PayDetailsMultiple::joinedIds({QStringLiteral("1043"), QStringLiteral(" 1044"), QString(),
                                            QStringLiteral("10 45 ")}),
             QStringLiteral("1043,1044,1045"));
    auto* page = m_world->show(new PayDetailsMultiple(
        {QStringLiteral("1001"), QStringLiteral(" 1002 "), QStringLiteral("1003"), QStringLiteral("1004")}));
    QCOMPARE(page->findChild<PageFrame*>()->title(), PayDetailsMultiple::titleText());
    QVERIFY(page->isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), payentry_test::kWaitMs);
    const QList<RecordedRequest> sent = m_world->server().requestsTo(payentry_test::kCheckPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(hometest::formKeys(sent.first()), (QStringList{QStringLiteral("payIds"), QStringLiteral("code")}));
    QCOMPARE(sent.first().formValue(QStringLiteral("payIds")), QStringLiteral("1001,1002,1003,1004"));
    QCOMPARE(page->rows().size(), 4);
    QVERIFY(page->canCombine());
    // 250000 + 120000 (a JSON number) + 60000 + 25000.
    QCOMPARE(admintest::plain(page->totalText()), QStringLiteral("455,000 د.ع"));
    const QStringList texts = payentry_test::labelTexts(page);
    QVERIFY(texts.contains(PayDetailsMultiple::studentPrefix() + QStringLiteral("أحمد علي حسن")));
    QVERIFY(texts.contains(PayDetailsMultiple::receiptPrefix() + QStringLiteral("1002")));
    QVERIFY(texts.contains(QStringLiteral("120,000 د.ع")));
    QVERIFY(texts.contains(PayDetailsMultiple::totalPrefix() + QStringLiteral("455,000 د.ع")));
    // The rows share one object name, so counting the widgets of that name counts the payments
    // drawn.
    QCOMPARE(page->findChildren<QWidget*>(QStringLiteral("combinedRow")).size(), 4);

    // The combined receipt opens in the print preview over the details.
    auto* print = page->findChild<AppButton*>(QStringLiteral("combinedPrintButton"));
    QVERIFY(print);
    QCOMPARE(print->text(), PayDetailsMultiple::printText());
    admintest::press(print);
    // The details were the only page, so depth 2 means that the preview was pushed. It is waited
    // for, as the receipt may not be finished when the press returns.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 2, payentry_test::kWaitMs);
    m_world->navigator->finishTransition();
    // Compared by class name, so this test needs no header of the preview page.
    QCOMPARE(QLatin1String(m_world->navigator->topPage()->metaObject()->className()), QLatin1String("ShowPDF"));
    const QStringList written =
        QDir(privatestorage::printoutDirectory()).entryList({QStringLiteral("pay_multi_*.pdf")}, QDir::Files);
    QVERIFY(!written.isEmpty());
}

void tst_PayEntry::combinedAnswers_data()
{
    using payentry_test::PayFault;
    QTest::addColumn<PayFault>("fault");
    QTest::addColumn<std::optional<QString>>("message");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("combined");
    QTest::addColumn<QString>("total");

    const std::optional<QString> none;
    QTest::newRow("object") << PayFault{admintest::answer(R"({"error": false})")} << none << 0 << false << QString();
    // Every failure, an answer that is not a list included, shows in place
    // with its retry (no passing message).
    QTest::newRow("status 500") << PayFault{admintest::answer(R"([])", 500)} << none << 0 << false << QString();
    QTest::newRow("not JSON") << PayFault{admintest::notJson()} << none << 0 << false << QString();
    QTest::newRow("no connection") << PayFault{admintest::dropped()} << none << 0 << false << QString();
    // Both amounts are in the same currency and could be added, but they belong to two students.
    // The rows are shown and the total is withheld.
    QTest::newRow("two students")
        << PayFault{admintest::answer(
               R"([{"pay_id": "1", "student": "أ", "money": "100", "currency": "د.ع", "payment_type": "books"},
                   {"pay_id": "2", "student": "ب", "money": "200", "currency": "د.ع", "payment_type": "exam"}])")}
        << none << 2 << false << QString();
    // One student but two currencies: 100 and 200 must not become 300 of either. Together with the
    // row above it shows that both the student and the currency have to agree before a total is
    // given.
    QTest::newRow("two currencies")
        << PayFault{admintest::answer(
               R"([{"pay_id": "1", "student": "أ", "money": "100", "currency": "د.ع"},
                   {"pay_id": "2", "student": "أ", "money": "200", "currency": "$"}])")}
        << none << 2 << false << QString();
    // 100000.4 + 50000.2 must read 150,000.6. Neither fraction has an exact binary form, so a sum
    // of doubles printed in full may show a tail of digits. One amount is a text and the other a
    // JSON number, and both must count.
    QTest::newRow("exact total")
        << PayFault{admintest::answer(
               R"([{"pay_id": "1", "student": "أ", "money": "100000.4", "currency": "د.ع", "payment_type": "xyz"},
                   {"pay_id": "2", "student": "أ", "money": 50000.2, "currency": "د.ع"}])")}
        << none << 2 << true << QStringLiteral("150,000.6 د.ع");
}

void tst_PayEntry::combinedAnswers()
{
    QFETCH(payentry_test::PayFault, fault);
    QFETCH(std::optional<QString>, message);
    QFETCH(int, rows);
    QFETCH(bool, combined);
    QFETCH(QString, total);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    m_world->server().setFault(payentry_test::kCheckPath, fault.fault);
    auto* page = m_world->show(new PayDetailsMultiple({QStringLiteral("1"), QStringLiteral("2")}));
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), payentry_test::kWaitMs);
    // Cleared before the retry button is pressed further down, so that the retry gets the server's
    // real answer and can succeed.
    m_world->server().clearFaults();
    QCOMPARE(admintest::currentMessage(page), message);
    QCOMPARE(page->rows().size(), rows);
    QCOMPARE(page->canCombine(), combined);
    QCOMPARE(admintest::plain(page->totalText()), total);
    const QStringList texts = payentry_test::labelTexts(page);
    auto* state = page->findChild<StateView*>(QStringLiteral("combinedState"));
    // The data rows that expect no payments are all failures, so this branch checks the failure
    // view and its retry and then leaves. The checks of total and print button after it apply only
    // when rows were read.
    if (rows == 0) {
        // A failed read, never "no payments": its words and a retry.
        QVERIFY(state->isVisibleTo(page));
        QCOMPARE(state->state(), StateView::Failure);
        QCOMPARE(state->messageLabel()->text(), page->failureText());
        QVERIFY(!page->failureText().isEmpty());
        // A failure must not read like an empty result, or the user would take payments that could
        // not be loaded for payments that do not exist.
        QVERIFY(page->failureText() != PayDetailsMultiple::emptyText());
        QVERIFY(state->retryButton()->isVisibleTo(page));
        QSignalSpy loaded(page, &PayDetailsMultiple::loaded);
        state->retryButton()->click();
        QVERIFY(loaded.wait(payentry_test::kWaitMs));
        QVERIFY(page->failureText().isEmpty());
        return;
    }
    QVERIFY(!state->isVisibleTo(page));
    // The print button is not merely hidden for mixed rows, it does not exist: without a common
    // total there is no combined receipt to print.
    QCOMPARE(bool(page->findChild<AppButton*>(QStringLiteral("combinedPrintButton"))), combined);
    QCOMPARE(texts.contains(PayDetailsMultiple::mixedText()), !combined);
    if (combined) {
        QVERIFY(texts.contains(PayDetailsMultiple::totalPrefix() + total));
        // Neither payment of this answer has a type the form offers: one says "xyz", the other has
        // none. The tuition label must still appear.
        QVERIFY(texts.contains(QStringLiteral("قسط دراسي")));
    }
}

void tst_PayEntry::registeredByName()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    registerPaymentEntry();
    QVERIFY(screens::has(QStringLiteral("Pay_Add")));
    // The screen is made from a map whose keys match the field names of Pay_Add::Options. No year
    // is among them, so the default has to appear below.
    QWidget* made = screens::make(QStringLiteral("Pay_Add"),
                                  {{QStringLiteral("singleStudent"), true},
                                   {QStringLiteral("targetStudentId"), QStringLiteral("1001")},
                                   {QStringLiteral("targetStudentName"), QStringLiteral("أحمد علي حسن")},
                                   {QStringLiteral("targetStudentState"), QStringLiteral("1")},
                                   {QStringLiteral("targetClassId"), QStringLiteral("5")}});
    auto* entry = qobject_cast<Pay_Add*>(made);
    QVERIFY(entry);
    m_world->show(entry);
    QVERIFY(entry->isSingleStudent());
    QCOMPARE(entry->chosenStudent(), std::optional<QString>(QStringLiteral("1001")));
    QVERIFY(entry->feeStateOn());
    QCOMPARE(entry->year(), QStringLiteral("2026-2027"));

    QWidget* details = screens::make(QStringLiteral("PayDetailsMultiple"),
                                     {{QStringLiteral("payIds"), QStringList{QStringLiteral("1005")}}});
    auto* combined = qobject_cast<PayDetailsMultiple*>(details);
    QVERIFY(combined);
    QCOMPARE(combined->payIds(), QStringList{QStringLiteral("1005")});
    // These details were never shown, so no navigator owns them and the test deletes them itself.
    // The entry page above was handed to the world by show.
    delete details;
}

void tst_PayEntry::screenshots_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

// Pictures of the entry in both modes and of the combined details (kept as
// artifacts), with the right-to-left order of the rows checked.
void tst_PayEntry::screenshots()
{
    QFETCH(QString, theme);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // Size and theme are set before the page is made, so it is laid out and coloured for them from
    // the start and each picture comes out at the same size.
    m_world->window->resize(720, 1100);
    m_world->navigator->setGeometry(m_world->window->rect());
    m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
    Pay_Add* page = openPage(payentry_test::freeEntry());
    QVERIFY(page);
    QVERIFY(chooseStudent(page));
    page->setTicked(QStringLiteral("books"), true);
    type(page, QStringLiteral("tuition"), QStringLiteral("250000"));
    type(page, QStringLiteral("books"), QStringLiteral("40000.5"));
    hometest::settle(page);

    // Pickers first, then their labels: the label stands on the picker's left.
    for (const auto& [pickerName, labelName] :
         {std::pair{"payClassPicker", "payClassLabel"}, std::pair{"payStudentPicker", "payStudentLabel"},
          std::pair{"payMethodPicker", "payMethodLabel"}}) {
        // The names select the same widgets in both themes. The positions are mapped to the page
        // because picker and label need not share a parent, and their own x values could not be
        // compared then.
        QWidget* picker = page->findChild<QWidget*>(QLatin1String(pickerName));
        QWidget* label = page->findChild<QWidget*>(QLatin1String(labelName));
        QVERIFY(picker && label);
        QVERIFY2(label->mapTo(page, QPoint()).x() < picker->mapTo(page, QPoint()).x(), labelName);
    }
    auto* tick = page->findChild<QCheckBox*>(QStringLiteral("feeTick_books"));
    QCOMPARE(tick->layoutDirection(), Qt::RightToLeft);
    // Exact and grouped, with the currency (before: "290000.5"): the half is
    // the cashier's, never rounded away.
    QVERIFY(payentry_test::labelTexts(page).contains(Pay_Add::totalPrefix() + QStringLiteral("290,000.5 د.ع")));
    hometest::save(m_world->window.get(), QStringLiteral("payentry-free-%1.png").arg(theme));

    auto* student = new Pay_Add(payentry_test::studentMode(QStringLiteral("1")));
    m_world->navigator->push(SlideRightRoute(student));
    // Ends the slide at once, so the picture shows the page in its place and not halfway in. The
    // load is waited for separately, as the transition says nothing about it.
    m_world->navigator->finishTransition();
    QTRY_VERIFY_WITH_TIMEOUT(!student->isStudentsLoading(), payentry_test::kWaitMs);
    hometest::settle(student);
    hometest::save(m_world->window.get(), QStringLiteral("payentry-student-%1.png").arg(theme));

    auto* details = new PayDetailsMultiple({QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")});
    m_world->navigator->push(SlideRightRoute(details));
    m_world->navigator->finishTransition();
    QTRY_VERIFY_WITH_TIMEOUT(!details->isLoading(), payentry_test::kWaitMs);
    hometest::settle(details);
    QWidget* total = details->findChild<QWidget*>(QStringLiteral("combinedTotal"));
    QVERIFY(total);
    // Right to left: the total line starts at the right edge of its column.
    QCOMPARE(total->layoutDirection(), Qt::RightToLeft);
    hometest::save(m_world->window.get(), QStringLiteral("payentry-details-%1.png").arg(theme));
}

VELMORA_TEST_MAIN(tst_PayEntry)
#include "tst_payentry.moc"
