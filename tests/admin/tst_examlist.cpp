// The exam list against the local school server: the season's exams as
// cards, the type chips and the name search, who may open, edit or delete an
// exam, the delete confirmation and the request it sends, when the list
// reads the exams again, and overlapping loads.

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Exam/ExamDegreesScreen.h"
#include "Admin/Exam/ExamFormScreen.h"
#include "Admin/Exam/ExamText.h"
#include "Admin/Exam/ExamWidgets.h"
#include "Admin/Exam/ExamsScreen.h"
#include "Admin/Exam/ExamApi.h"
#include "Model/SessionValues.h"
#include "Services/Data/AppSettings.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PullToRefresh.h"

#include "Services/Network/WriteTransport.h"

#include <QAction>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace examlist_test {

// Upper limit for waits on the server. The QTRY macros go on as soon as their condition holds, so
// a passing run doesn't wait this long. It also caps the doubling delay in
// onlyTheLatestLoadApplies().
constexpr int kTimeoutMs = 20000;
// Used in two ways: to count the reads the server has recorded and to plant a crafted answer with
// setFault(). Both must name the same path as the request the list sends.
const QString kExamsPath = QStringLiteral("API/Admin_kw/Exam/get_exams.php");
// Deletes go to this path too, told apart by the form field action=delete, so an empty request
// list here means that nothing was deleted or saved.
const QString kAddExamPath = QStringLiteral("API/Admin_kw/Exam/add_exam.php");

// One exam row of a crafted answer.
struct Row {
    // Rows are written as brace lists, so the order of the fields matters. The teacher's name
    // stands last with a default, which lets most rows leave it out.
    int id;
    QString name;
    QString type;
    int staff;
    // An empty optional leaves the staff_name key out of the answer altogether, which is not the
    // same as sending an empty name.
    std::optional<QString> staffName = QStringLiteral("أ. علي");
};

// Builds the body of a successful read. Ids, marks and class numbers are written as JSON strings,
// and the fields Row lacks are fixed: cardShowsTypeMarkAndYear() counts on the full mark 20 and
// the year 2025-2026 set here.
QByteArray examsAnswer(const QList<Row>& rows)
{
    // Started as an array on purpose: with no rows the answer must carry "data": [], while a
    // default Json value would be written as null.
    Json data = Json::array();
    for (const Row& row : rows) {
        Json exam = {{"exam_id", QString::number(row.id).toStdString()},
                     {"exam_name", row.name.toStdString()},
                     {"class", "5"},
                     {"exam_type", row.type.toStdString()},
                     {"subject", "3"},
                     {"staff_id", QString::number(row.staff).toStdString()},
                     {"full_degree", "20"},
                     {"year", "2025-2026"},
                     {"branch", "1"},
                     {"date", "2025-11-02 09:00:00"}};
        // Only a known name adds the key, so titleWithoutTeacher() can test an exam whose answer
        // has no teacher name at all.
        if (row.staffName)
            exam["staff_name"] = row.staffName->toStdString();
        data.push_back(exam);
    }
    const Json answer = {{"status", "success"}, {"data", data}};
    return QByteArray::fromStdString(answer.dump());
}

// Four exams of the signed-in teacher ("3") and one of another ("5").
QList<Row> mixedRows()
{
    // The rows are chosen to catch wrong matches: 102 has spaces round the type that 105 has
    // without them, their names differ in the case of "Math", and 103 has "Math" only in its
    // teacher's name. Changing a name or type here changes the expected ids in several tests.
    return {{101, QStringLiteral("امتحان الرياضيات الشهري"), QStringLiteral("شهري"), 3},
            {102, QStringLiteral("Math quiz"), QStringLiteral(" يومي "), 3},
            {103, QStringLiteral("امتحان العلوم"), QStringLiteral("شهري"), 5, QStringLiteral("أ. Math")},
            {104, QStringLiteral("الامتحان النهائي"), QStringLiteral("نهائي"), 3},
            {105, QStringLiteral("math homework"), QStringLiteral("يومي"), 3}};
}

// Gives the ids as text and in list order, so the result can be compared directly with cardIds()
// and a difference in order fails as well.
QStringList idsOf(const QList<StudentExam>& exams)
{
    QStringList ids;
    for (const StudentExam& exam : exams)
        ids.append(QString::number(exam.examId));
    return ids;
}

// Reads what is on screen rather than what was loaded: the ids come from the cards' "examId"
// property. With a filter set this is shorter than idsOf(screen->exams()), and in a long list the
// later cards may not be built yet.
QStringList cardIds(ExamsScreen* screen)
{
    QStringList ids;
    for (QWidget* card : screen->cards())
        ids.append(card->property("examId").toString());
    return ids;
}

// Keeps the order of the row, so a comparison checks the place of each chip and not just its
// presence.
QStringList chipLabels(ExamsScreen* screen)
{
    QStringList labels;
    for (exam_ui::TypeChip* chip : screen->typeChips())
        labels.append(chip->text());
    return labels;
}

// Returns null when no chip has this label. The tests look the chip up again after a press or a
// reload instead of keeping the pointer.
exam_ui::TypeChip* chipOf(ExamsScreen* screen, const QString& label)
{
    for (exam_ui::TypeChip* chip : screen->typeChips()) {
        if (chip->text() == label)
            return chip;
    }
    return nullptr;
}

// Each private slot is one test, run once for each row of its _data partner if it has one. A test
// calls start() first, then pushes the list with openList(), acts on it, and compares the cards,
// the toast and the requests the server recorded. init() and cleanup() run round each row, so rows
// share no world.
class TestExamList : public QObject {
    Q_OBJECT

private:
    // Holds the server, the navigator and the theme scope of the running test. It is null until
    // start() has run, and server() dereferences it unchecked, so start() has to come before the
    // other helpers.
    std::unique_ptr<hometest::World> m_world;
    // The settings as they were before the test, taken in init() and put back in cleanup(),
    // because reloadAfterSaveNotAfterBack() changes them for the whole process.
    AppSettings m_settings;

    // Builds a fresh world signed in with the given role. A failed check returns from this helper
    // only: it marks the test as failed, but the calling test runs on.
    void start(const QString& role = QStringLiteral("staff"))
    {
        m_world = std::make_unique<hometest::World>(role);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
    }

    SchoolServer& server() { return m_world->server(); }
    // Counts the reads since the world was made, the first load included. Tests therefore take the
    // count before an action and compare with that, not with a fixed number.
    int examReads() { return int(server().requestsTo(kExamsPath).size()); }

    // The list pushed over a first page, loaded.
    ExamsScreen* openList(const std::optional<QList<Row>>& rows = std::nullopt)
    {
        // The crafted answer must be in place before the screen is pushed, as the first load would
        // otherwise get the sample exams. Without rows the server answers from its own data, which
        // the tests that really delete or add an exam need.
        if (rows)
            server().setFault(kExamsPath, admintest::answer(examsAnswer(*rows)));
        auto* screen = admintest::pushOver(*m_world, new ExamsScreen);
        // The wait sits in a lambda because the QTRY macros contain a bare return, which would not
        // compile in a function that returns a pointer. On a timeout only the lambda ends: the
        // failure is recorded and the screen is still returned.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs); }();
        return screen;
    }

    // Runs one more load with a new answer and returns when that load has ended, keeping the
    // screen's chip and search as they were before it.
    void reloadWith(ExamsScreen* screen, const QList<Row>& rows)
    {
        server().setFault(kExamsPath, admintest::answer(examsAnswer(rows)));
        // The spy is made before reload(), so the signal is caught however early it comes and the
        // count starts from this load.
        QSignalSpy finished(screen, &ExamsScreen::loadFinished);
        screen->reload();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, kTimeoutMs);
    }

    // Finds a card that is shown now: an exam filtered out, or not yet built in a long list, gives
    // null. Tests check the result before using it when the id comes from crafted rows.
    static QWidget* cardOf(ExamsScreen* screen, int examId)
    {
        for (QWidget* card : screen->cards()) {
            if (card->property("examId").toInt() == examId)
                return card;
        }
        return nullptr;
    }

    // Searches the loaded exams, whatever the filters show. An unknown id gives a default exam
    // rather than a failure, so callers pass ids they know are in the list.
    static StudentExam examOf(ExamsScreen* screen, int examId)
    {
        for (const StudentExam& exam : screen->exams()) {
            if (exam.examId == examId)
                return exam;
        }
        return {};
    }

    // Returns null for no dialog and also for more than one, so a non-null result proves that
    // exactly one is open over the screen.
    static OverlayDialog* openDialog(QWidget* screen)
    {
        const QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(screen);
        return dialogs.size() == 1 ? dialogs.first() : nullptr;
    }

private slots:
    // Qt Test calls this before each test and each data row, so the copy is taken before the test
    // body can change the settings.
    void init() { m_settings = appSettings(); }

    void cleanup()
    {
        // The world goes first, so nothing that belongs to it is still there when the settings
        // change back.
        m_world.reset();
        services().setSettings(m_settings);
    }

    void loadsTheSeasonsExams()
    {
        start();
        auto* screen = openList();
        QCOMPARE(screen->title(), QStringLiteral("الامتحانات"));
        const QList<RecordedRequest> reads = server().requestsTo(kExamsPath);
        QCOMPARE(reads.size(), 1);
        // No class and no subject filter: the season code alone.
        QCOMPARE(reads.first().form(), admintest::pairs({{"code", session().seasonCodeText()}}));
        QVERIFY(!screen->exams().isEmpty());
        QCOMPARE(screen->shownBody(), ExamsScreen::Body::Cards);
        // The first cards come at once, the rest as the list is scrolled to
        // them (how many come at once depends on how busy the machine is).
        QScrollBar* bar = screen->listArea()->verticalScrollBar();
        // The maximum is read again on each poll, because adding cards makes the list taller and
        // moves its end. qWaitFor() handles events between polls, which lets the next cards be
        // built.
        const auto scrolledToEveryCard = [screen, bar] {
            bar->setValue(bar->maximum());
            return screen->cards().size() >= screen->exams().size();
        };
        QVERIFY(QTest::qWaitFor(scrolledToEveryCard, kTimeoutMs));
        // Once every card is built, the ids must match in order too: with no chip or search set,
        // the cards follow the server's order.
        QCOMPARE(cardIds(screen), idsOf(screen->exams()));
        QVERIFY(screen->newExamButton()->isVisible());
        QCOMPARE(screen->newExamButton()->text(), QStringLiteral("امتحان جديد"));
        // The server names every known teacher after the exam.
        const StudentExam first = screen->exams().first();
        QVERIFY(first.staffName.has_value());
        QCOMPARE(cardOf(screen, first.examId)->property("title").toString(),
                 first.examName + QStringLiteral(" - ") + *first.staffName);
    }

    void cardShowsTypeMarkAndYear()
    {
        start();
        auto* screen = openList(QList<Row>{{101, QStringLiteral("امتحان"), QStringLiteral("نصف سنة"), 3}});
        QWidget* card = cardOf(screen, 101);
        QVERIFY(card);
        auto* type = card->findChild<exam_ui::Pill*>(QStringLiteral("examTypePill"));
        auto* full = card->findChild<exam_ui::Pill*>(QStringLiteral("examFullMarkPill"));
        auto* year = card->findChild<exam_ui::Pill*>(QStringLiteral("examYearPill"));
        QVERIFY(type && full && year);
        QCOMPARE(type->text(), QStringLiteral("نصف سنة"));
        // Compared with typeColor() and not with a fixed colour, so the palette may change as long
        // as the pill keeps using that function for the same type.
        QCOMPARE(type->colour(), exam_text::typeColor(QStringLiteral("نصف سنة")));
        QCOMPARE(admintest::plain(full->text()), QStringLiteral("من 20"));
        QCOMPARE(admintest::plain(year->text()), QStringLiteral("2025-2026"));
        auto* menu = card->findChild<QToolButton*>(QStringLiteral("examMenuButton"));
        QVERIFY(menu);
        QCOMPARE(menu->toolTip(), QStringLiteral("خيارات"));
    }

    void titleWithoutTeacher_data()
    {
        QTest::addColumn<std::optional<QString>>("staffName");
        QTest::addColumn<QString>("title");
        QTest::newRow("named") << std::optional<QString>(QStringLiteral("أ. علي"))
                               << QStringLiteral("امتحان الكسور - أ. علي");
        // Without a name the title is the bare exam name: the " - " goes together with the
        // teacher.
        QTest::newRow("no name") << std::optional<QString>() << QStringLiteral("امتحان الكسور");
    }

    void titleWithoutTeacher()
    {
        QFETCH(std::optional<QString>, staffName);
        QFETCH(QString, title);
        start();
        auto* screen = openList(QList<Row>{{101, QStringLiteral("امتحان الكسور"), QStringLiteral("يومي"), 3, staffName}});
        QWidget* card = cardOf(screen, 101);
        QVERIFY(card);
        QCOMPARE(card->property("title").toString(), title);
        QVERIFY(!card->property("title").toString().contains(QStringLiteral("null")));
    }

    // The row shows only for two or more different types, counted after trimming and without blank
    // ones. An empty list of chips therefore means a hidden row, and a shown row has the "all"
    // chip before the types.
    void chipRow_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("one type") << QStringList{QStringLiteral("شهري"), QStringLiteral("شهري")} << QStringList{};
        QTest::newRow("no type") << QStringList{QString(), QStringLiteral("  ")} << QStringList{};
        QTest::newRow("spaces count as one")
            << QStringList{QStringLiteral(" شهري "), QStringLiteral("شهري")} << QStringList{};
        QTest::newRow("blank adds none")
            << QStringList{QStringLiteral("يومي"), QStringLiteral("   "), QStringLiteral("نهائي")}
            << QStringList{QStringLiteral("الكل"), QStringLiteral("يومي"), QStringLiteral("نهائي")};
        // Four exams but two types: after trimming they read final, monthly, final, monthly, so
        // the chips are "all", final, monthly. Sorting by name or by count is not expected.
        QTest::newRow("order of first appearance")
            << QStringList{QStringLiteral("نهائي"), QStringLiteral("شهري "), QStringLiteral("نهائي"),
                           QStringLiteral("شهري")}
            << QStringList{QStringLiteral("الكل"), QStringLiteral("نهائي"), QStringLiteral("شهري")};
    }

    void chipRow()
    {
        QFETCH(QStringList, types);
        QFETCH(QStringList, chips);
        start();
        QList<Row> rows;
        // The ids run from 200 in the order of the types and all belong to teacher 3, so the type
        // is the only thing about these exams that matters to the chips.
        for (int i = 0; i < types.size(); ++i)
            rows.append({200 + i, QStringLiteral("امتحان ") + QString::number(i), types.at(i), 3});
        auto* screen = openList(rows);
        QCOMPARE(screen->chipRow()->isVisible(), !chips.isEmpty());
        QCOMPARE(chipLabels(screen), chips);
        // A hidden row has no chips, so chipOf() would return null for "all" here.
        if (!chips.isEmpty()) {
            QVERIFY(chipOf(screen, QStringLiteral("الكل"))->isSelected());
            QCOMPARE(chipOf(screen, QStringLiteral("الكل"))->colour(), AppScope::themeOf(screen).scheme->primary);
        }
    }

    void typeChipsAndSearch_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << QStringLiteral("الكل") << QString()
                             << QStringList{"101", "102", "103", "104", "105"};
        // 101 and 103 are both monthly. 103 belongs to another teacher, and filtering doesn't
        // leave it out for that.
        QTest::newRow("monthly") << QStringLiteral("شهري") << QString() << QStringList{"101", "103"};
        // 102 carries its type with spaces round it and still falls under the same chip as 105.
        QTest::newRow("type with spaces") << QStringLiteral("يومي") << QString() << QStringList{"102", "105"};
        // Only 102 matches: 105 is written with a small m, and 103 has "Math" in the teacher's
        // name alone.
        QTest::newRow("case-sensitive name") << QStringLiteral("الكل") << QStringLiteral("Math")
                                             << QStringList{"102"};
        // The spaces at both ends are dropped before matching, which leaves "math": that finds 105
        // and not the capital M of 102.
        QTest::newRow("search trimmed") << QStringLiteral("الكل") << QStringLiteral("  math ")
                                        << QStringList{"105"};
        QTest::newRow("inside the name") << QStringLiteral("الكل") << QStringLiteral("الرياضيات")
                                         << QStringList{"101"};
        // The searched word is also inside the name of 104, so it is the chip alone that keeps 104
        // out: both conditions have to hold.
        QTest::newRow("chip and search") << QStringLiteral("شهري") << QStringLiteral("امتحان")
                                         << QStringList{"101", "103"};
        // Two exams have this type but no exam has it in its name, so nothing is found.
        QTest::newRow("type not searched") << QStringLiteral("الكل") << QStringLiteral("يومي")
                                           << QStringList{};
        // Four of the five exams have this teacher, so a search that looked at teachers would show
        // them.
        QTest::newRow("teacher not searched") << QStringLiteral("الكل") << QStringLiteral("علي")
                                              << QStringList{};
    }

    void typeChipsAndSearch()
    {
        QFETCH(QString, chip);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        start();
        auto* screen = openList(mixedRows());
        QCOMPARE(chipLabels(screen), (QStringList{QStringLiteral("الكل"), QStringLiteral("شهري"),
                                                   QStringLiteral("يومي"), QStringLiteral("نهائي")}));
        admintest::press(chipOf(screen, chip));
        // Looked up anew on each try, with a null check first, so the wait also holds if the row
        // is built again after the press.
        QTRY_VERIFY(chipOf(screen, chip) && chipOf(screen, chip)->isSelected());
        // The "all" chip stands for no type: it is stored as an empty optional and not as its
        // label.
        QCOMPARE(screen->selectedType(),
                 chip == QStringLiteral("الكل") ? std::nullopt : std::optional<QString>(chip));
        for (exam_ui::TypeChip* other : screen->typeChips())
            QCOMPARE(other->isSelected(), other->text() == chip);
        // Typed through the inner line edit, so the text takes the way of real input. The checks
        // below don't wait: the list has to be filtered by the time insert() returns.
        if (!search.isEmpty())
            screen->searchField()->lineEdit()->insert(search);
        // The text is kept as typed, spaces included. For "  math " the trimming belongs to the
        // matching and doesn't change the field.
        QCOMPARE(screen->searchText(), search);
        QCOMPARE(cardIds(screen), shown);
        QCOMPARE(screen->shownBody(), shown.isEmpty() ? ExamsScreen::Body::NoMatches : ExamsScreen::Body::Cards);
        // The search field and the chips stay whatever the list shows.
        QVERIFY(screen->searchField()->isVisible());
        QVERIFY(screen->chipRow()->isVisible());
        auto* noMatches = screen->findChild<exam_ui::EmptyState*>(QStringLiteral("noMatchesState"));
        QCOMPARE(noMatches->isVisible(), shown.isEmpty());
        QCOMPARE(noMatches->title(), QStringLiteral("لا توجد نتائج مطابقة"));
        QCOMPARE(noMatches->line(), QStringLiteral("جرّب كلمة بحث أخرى أو غيّر نوع الامتحان."));
        // Unlike the state for a season without exams, this one offers no button to add an exam.
        QVERIFY(!noMatches->button());
    }

    void tappingTheSelectedChipKeepsIt()
    {
        start();
        auto* screen = openList(mixedRows());
        admintest::press(chipOf(screen, QStringLiteral("نهائي")));
        QTRY_COMPARE(screen->selectedType(), std::optional<QString>(QStringLiteral("نهائي")));
        // A chip is no toggle: a second press must not fall back to all exams, which would show
        // five cards instead of the one below.
        admintest::press(chipOf(screen, QStringLiteral("نهائي")));
        QTRY_VERIFY(chipOf(screen, QStringLiteral("نهائي")));
        QCOMPARE(screen->selectedType(), std::optional<QString>(QStringLiteral("نهائي")));
        QCOMPARE(cardIds(screen), QStringList{"104"});
    }

    void clearButtonEmptiesTheSearch()
    {
        start();
        auto* screen = openList(mixedRows());
        QToolButton* clear = screen->searchField()->findChild<QToolButton*>(QStringLiteral("searchClearButton"));
        QVERIFY(clear);
        QVERIFY(!clear->isVisible());
        // No exam name contains this text, so the list moves to its no-match state and the clear
        // button has something to clear.
        screen->searchField()->lineEdit()->insert(QStringLiteral("zzz"));
        QCOMPARE(screen->shownBody(), ExamsScreen::Body::NoMatches);
        QVERIFY(clear->isVisible());
        clear->click();
        QCOMPARE(screen->searchText(), QString());
        QCOMPARE(screen->searchField()->text(), QString());
        QVERIFY(!clear->isVisible());
        // Clearing must also undo the filtering, not only empty the field, so all five exams of
        // mixedRows() are back.
        QCOMPARE(screen->cards().size(), 5);
    }

    void reloadKeepsOrClearsTheType_data()
    {
        QTest::addColumn<bool>("monthlyStays");
        QTest::newRow("type gone") << false;
        QTest::newRow("type still there") << true;
    }

    void reloadKeepsOrClearsTheType()
    {
        QFETCH(bool, monthlyStays);
        start();
        auto* screen = openList(mixedRows());
        admintest::press(chipOf(screen, QStringLiteral("شهري")));
        QTRY_COMPARE(screen->selectedType(), std::optional<QString>(QStringLiteral("شهري")));
        // All the names of the next answer contain this word, so after the reload the search hides
        // nothing and the cards depend on the type alone.
        screen->searchField()->lineEdit()->insert(QStringLiteral("امتحان"));
        QList<Row> rows = {{301, QStringLiteral("امتحان يومي"), QStringLiteral("يومي"), 3},
                           {302, QStringLiteral("امتحان نهائي"), QStringLiteral("نهائي"), 3}};
        // The new type has a leading space. It must still count as the type selected before, so
        // the kept selection is compared after trimming.
        if (monthlyStays)
            rows.append({303, QStringLiteral("امتحان شهري"), QStringLiteral(" شهري"), 3});
        reloadWith(screen, rows);
        QCOMPARE(screen->selectedType(),
                 monthlyStays ? std::optional<QString>(QStringLiteral("شهري")) : std::nullopt);
        // "All" is selected exactly when the monthly type is gone: a selection left on a type
        // without a chip would show an empty list with no chip marked.
        QVERIFY(chipOf(screen, QStringLiteral("الكل"))->isSelected() != monthlyStays);
        // The search survives the reload.
        QCOMPARE(screen->searchText(), QStringLiteral("امتحان"));
        // If the type stays, its one exam 303 is shown; if it is gone, the list falls back to all
        // types and shows 301 and 302.
        QCOMPARE(cardIds(screen), monthlyStays ? QStringList{"303"} : (QStringList{"301", "302"}));
    }

    void noExamsAtAll_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("malformed");
        QTest::newRow("empty season") << examsAnswer({}) << false;
        // An error answer or one that is not JSON is a failure, not an empty
        // season (tst_failedloadsave).
    }

    void noExamsAtAll()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, malformed);
        start();
        server().setFault(kExamsPath, malformed ? admintest::notJson() : admintest::answer(body));
        auto* screen = admintest::pushOver(*m_world, new ExamsScreen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        QCOMPARE(screen->shownBody(), ExamsScreen::Body::NoExams);
        QVERIFY(!screen->chipRow()->isVisible());
        auto* empty = screen->findChild<exam_ui::EmptyState*>(QStringLiteral("noExamsState"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->title(), QStringLiteral("لا توجد امتحانات بعد"));
        QCOMPARE(empty->line(), QStringLiteral("أضف أول امتحان ثم أدخل درجات الطلاب."));
        QVERIFY(empty->button());
        QCOMPARE(empty->button()->text(), QStringLiteral("إضافة امتحان"));
        // Its button opens a new exam's form.
        empty->button()->click();
        // The page change is brought to its end before the top page is read. The other tests that
        // open or close a page do the same.
        m_world->navigator->finishTransition();
        auto* form = qobject_cast<ExamFormScreen*>(m_world->navigator->topPage());
        QVERIFY(form);
        QVERIFY(!form->isEditMode());
    }

    void ownership_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("examId");
        QTest::addColumn<bool>("acts");
        // Three actions on two exams give six rows. In mixedRows() exam 101 belongs to teacher 3,
        // who is signed in, and 103 to teacher 5.
        for (const QString& action : {QStringLiteral("open"), QStringLiteral("edit"), QStringLiteral("delete")}) {
            QTest::addRow("%s own", qPrintable(action)) << action << 101 << true;
            QTest::addRow("%s another's", qPrintable(action)) << action << 103 << false;
        }
    }

    void ownership()
    {
        QFETCH(QString, action);
        QFETCH(int, examId);
        QFETCH(bool, acts);
        start();
        auto* screen = openList(mixedRows());
        QCOMPARE(ExamsScreen::isOwn(examOf(screen, examId)), acts);
        // Depth and read count are taken before the action, so the refused cases can show that
        // nothing moved.
        const int depth = m_world->navigator->depth();
        const int reads = examReads();
        QWidget* card = cardOf(screen, examId);
        QVERIFY(card);
        if (action == QLatin1String("open")) {
            admintest::press(card);
        } else {
            // The action is triggered directly, without the menu. It exists on another teacher's
            // card too, so those rows prove that the action itself refuses and not just that its
            // button is hidden.
            auto* item = card->findChild<QAction*>(action == QLatin1String("edit") ? QStringLiteral("examEditAction")
                                                                                  : QStringLiteral("examDeleteAction"));
            QVERIFY(item);
            item->trigger();
        }
        m_world->navigator->finishTransition();
        // Gives queued work the chance to run before the test claims that nothing happened.
        QCoreApplication::processEvents();
        if (!acts) {
            // No page, no dialog, no request; its card offers no edit or
            // delete, and a tap says why (before: the menu offered both and
            // nothing was said).
            QCOMPARE(m_world->navigator->depth(), depth);
            QVERIFY(OverlayDialog::openDialogs(screen).isEmpty());
            // Asked relative to the card, so the answer is about the button's own state and not
            // about whether the card is in view.
            QVERIFY(!card->findChild<QToolButton*>(QStringLiteral("examMenuButton"))->isVisibleTo(card));
            // Only a tap on the card explains itself. Edit and delete on another teacher's exam
            // leave the toast text empty, as their menu isn't offered there.
            QCOMPARE(exam_ui::toastText(screen),
                     action == QLatin1String("open") ? ExamsScreen::notOwnText() : QString());
            QCOMPARE(examReads(), reads);
            QVERIFY(server().requestsTo(kAddExamPath).isEmpty());
            return;
        }
        if (action == QLatin1String("open")) {
            auto* degrees = qobject_cast<ExamDegreesScreen*>(m_world->navigator->topPage());
            QVERIFY(degrees);
            QCOMPARE(degrees->exam().examId, examId);
        } else if (action == QLatin1String("edit")) {
            auto* form = qobject_cast<ExamFormScreen*>(m_world->navigator->topPage());
            QVERIFY(form);
            QVERIFY(form->isEditMode());
            // The form must come filled in with the chosen exam; an empty name field would mean
            // that edit mode was set without the exam's data.
            QCOMPARE(form->nameField()->text(), examOf(screen, examId).examName);
        } else {
            QVERIFY(openDialog(screen));
        }
    }

    void addIsOpenToEveryone()
    {
        start();
        auto* screen = openList(mixedRows());
        screen->newExamButton()->click();
        m_world->navigator->finishTransition();
        auto* form = qobject_cast<ExamFormScreen*>(m_world->navigator->topPage());
        QVERIFY(form);
        // New and edited exams share one form class, so the mode is what tells that no existing
        // exam was passed to it.
        QVERIFY(!form->isEditMode());
        QCOMPARE(form->title(), QStringLiteral("امتحان جديد"));
    }

    // The column holds the object name of the button to click. An empty value means that the
    // dialog is closed with neither button.
    void deleteConfirmation_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("confirm") << QStringLiteral("examDeleteConfirm");
        QTest::newRow("cancel") << QStringLiteral("examDeleteCancel");
        QTest::newRow("dismissed") << QString();
    }

    void deleteConfirmation()
    {
        QFETCH(QString, answer);
        start();
        // Uses the server's own exams and no crafted answer, because the read after the delete has
        // to come back one exam shorter.
        auto* screen = openList();
        // An exam of the signed-in teacher on the sample server.
        std::optional<StudentExam> own;
        for (const StudentExam& exam : screen->exams()) {
            if (ExamsScreen::isOwn(exam)) {
                // Kept as a copy: the exam is needed after the reload, when the screen holds a new
                // list.
                own = exam;
                break;
            }
        }
        QVERIFY(own);
        const int before = int(screen->exams().size());
        const int reads = examReads();
        QSignalSpy answered(screen, &ExamsScreen::deleteFinished);
        cardOf(screen, own->examId)->findChild<QAction*>(QStringLiteral("examDeleteAction"))->trigger();
        OverlayDialog* dialog = openDialog(screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("examDeleteSign")) != nullptr, true);
        bool textFound = false;
        // The text must name the exam and say that its marks go with it. It is searched among all
        // the labels of the dialog, so its place in the layout is free.
        const QString text = QStringLiteral("سيتم حذف امتحان \"") + own->examName
                             + QStringLiteral("\" مع كل درجات الطلاب المرتبطة به. لا يمكن التراجع عن هذا الإجراء.");
        for (QLabel* label : dialog->findChildren<QLabel*>())
            textFound = textFound || label->text() == text;
        QVERIFY(textFound);
        bool titleFound = false;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            titleFound = titleFound || label->text() == QStringLiteral("حذف الامتحان");
        QVERIFY(titleFound);

        if (answer.isEmpty())
            dialog->reject();
        else
            dialog->findChild<AppButton*>(answer)->click();

        // Cancelling and dismissing count the same: no request, no deleteFinished signal and no
        // new read.
        if (answer != QLatin1String("examDeleteConfirm")) {
            QTRY_VERIFY(OverlayDialog::openDialogs(screen).isEmpty());
            QCoreApplication::processEvents();
            QVERIFY(server().requestsTo(kAddExamPath).isEmpty());
            QCOMPARE(answered.count(), 0);
            QCOMPARE(examReads(), reads);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, kTimeoutMs);
        QCOMPARE(answered.first().first().toBool(), true);
        const QList<RecordedRequest> sent = server().requestsTo(kAddExamPath);
        QCOMPARE(sent.size(), 1);
        // Compared as a whole, so an extra or missing field fails. The exam's id, the action and
        // the season code are all that a delete sends.
        QCOMPARE(sent.first().form(), admintest::pairs({{"exam_id", QString::number(own->examId)},
                                                        {"action", QStringLiteral("delete")},
                                                        {"code", session().seasonCodeText()}}));
        QCOMPARE(exam_ui::toastText(screen), QStringLiteral("تم حذف الامتحان"));
        QCOMPARE(exam_ui::toastSuccess(screen), std::optional<bool>(true));
        // The list is read again and the exam is gone.
        QTRY_VERIFY_WITH_TIMEOUT(examReads() == reads + 1 && !screen->isLoading(), kTimeoutMs);
        QCOMPARE(int(screen->exams().size()), before - 1);
        QVERIFY(!idsOf(screen->exams()).contains(QString::number(own->examId)));
    }

    void deleteFailure_data()
    {
        // 0 sends the row's body as the answer; 1 sends one that is not JSON, and the body is then
        // unused.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("server refuses") << 0 << QByteArray(R"({"status":"error","message":"لا يمكن الحذف"})")
                                        << QStringLiteral("لا يمكن الحذف");
        // Answered without saying whether it was deleted: it may be.
        QTest::newRow("no status") << 0 << QByteArray(R"({"message":"ok"})")
                                   << admintest::answeredUnknownText(QStringLiteral("قائمة الامتحانات"));
        // A refusal without a message still counts as a failure, with an empty toast text.
        QTest::newRow("no message") << 0 << QByteArray(R"({"status":"error"})") << QString();
        // A 2xx the app cannot read: the exam may be deleted.
        QTest::newRow("not JSON") << 1 << QByteArray() << QStringLiteral("ردّ الخادم لكن تعذرت قراءة رده، وقد يكون التغيير قد حُفظ");
    }

    void deleteFailure()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        start();
        auto* screen = openList(mixedRows());
        server().setFault(kAddExamPath, fault == 0 ? admintest::answer(body) : admintest::notJson());
        const int reads = examReads();
        QSignalSpy answered(screen, &ExamsScreen::deleteFinished);
        // Called directly, so the test needs no card or menu; the returned dialog still has to be
        // confirmed before anything is sent.
        OverlayDialog* dialog = screen->deleteExam(examOf(screen, 101));
        QVERIFY(dialog);
        dialog->findChild<AppButton*>(QStringLiteral("examDeleteConfirm"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, kTimeoutMs);
        // The signal knows only done or not done, so an unclear outcome is reported as false too.
        // The difference between refused and unknown lies in the toast.
        QCOMPARE(answered.first().first().toBool(), false);
        // What may have been done is told in neither success's nor failure's colour.
        const bool unknown = fault == 1 || body == R"({"message":"ok"})";
        QCOMPARE(exam_ui::toastSuccess(screen), unknown ? std::nullopt : std::optional<bool>(false));
        if (fault == 0)
            QCOMPARE(exam_ui::toastText(screen), message);
        else
            QVERIFY(exam_ui::toastText(screen).startsWith(message));
        // Not read again: the exam stays.
        QCoreApplication::processEvents();
        QCOMPARE(examReads(), reads);
        QCOMPARE(cardIds(screen), (QStringList{"101", "102", "103", "104", "105"}));
    }

    void toast_data()
    {
        QTest::addColumn<std::optional<bool>>("success");
        QTest::newRow("success") << std::optional<bool>(true);
        QTest::newRow("failure") << std::optional<bool>(false);
        QTest::newRow("plain") << std::optional<bool>();
    }

    void toast()
    {
        QFETCH(std::optional<bool>, success);
        start();
        auto* screen = openList(mixedRows());
        exam_ui::showToast(screen, QStringLiteral("الأولى"), true);
        // The tags are part of the text and must come back unchanged. The first toast is a
        // success, so a state left over from it would show in the failure and plain rows.
        exam_ui::showToast(screen, QStringLiteral("<b>الثانية</b>"), success);
        // One toast at a time, its text as written.
        QCOMPARE(exam_ui::toastText(screen), QStringLiteral("<b>الثانية</b>"));
        QCOMPARE(exam_ui::toastSuccess(screen), success);
        int shown = 0;
        // Counts the bars that are not hidden and not the bars that exist, so an earlier toast may
        // still be there as long as it is out of sight. Only direct children of the screen are
        // looked at.
        for (QWidget* bar : screen->findChildren<QWidget*>(QStringLiteral("examToast"), Qt::FindDirectChildrenOnly))
            shown += bar->isHidden() ? 0 : 1;
        QCOMPARE(shown, 1);
        auto* bar = screen->findChild<QWidget*>(QStringLiteral("examToast"), Qt::FindDirectChildrenOnly);
        QVERIFY(bar);
        // bottom() is the last row inside the widget, hence the extra 1. On a screen 600 high it
        // is 587, which leaves the 12 rows from 588 to 599 free below the toast.
        QCOMPARE(bar->geometry().bottom(), screen->height() - 12 - 1);
    }

    void noSeasonCodeDelete()
    {
        start();
        auto* screen = openList(mixedRows());
        // Dropped only after the list has loaded, because the read sends the season code as well.
        // The delete must then end with false before any request goes out, and the exams stay.
        session().seasonCode.reset();
        QSignalSpy answered(screen, &ExamsScreen::deleteFinished);
        OverlayDialog* dialog = screen->deleteExam(examOf(screen, 101));
        QVERIFY(dialog);
        dialog->findChild<AppButton*>(QStringLiteral("examDeleteConfirm"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, kTimeoutMs);
        QCOMPARE(answered.first().first().toBool(), false);
        QVERIFY(server().requestsTo(kAddExamPath).isEmpty());
        QCOMPARE(cardIds(screen), (QStringList{"101", "102", "103", "104", "105"}));
    }

    void reloadAfterSaveNotAfterBack()
    {
        start();
        AppSettings settings = appSettings();
        // Set before the list and the form are opened, so both see this year. cleanup() puts the
        // former settings back.
        settings.academicYear = QStringLiteral("2025-2026");
        services().setSettings(settings);
        // The server's own exams are needed here as well, since the saved exam must turn up in the
        // next read.
        auto* screen = openList();
        const int reads = examReads();
        const int before = int(screen->exams().size());

        // Back without saving: nothing is read again.
        screen->newExamButton()->click();
        m_world->navigator->finishTransition();
        QVERIFY(qobject_cast<ExamFormScreen*>(m_world->navigator->topPage()));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->topPage(), screen);
        QCoreApplication::processEvents();
        QCOMPARE(examReads(), reads);

        // A saved new exam: the form closes and the list reads the exams again.
        screen->newExamButton()->click();
        m_world->navigator->finishTransition();
        auto* form = qobject_cast<ExamFormScreen*>(m_world->navigator->topPage());
        QVERIFY(form);
        // The teachers come from the server after the form has opened, so findData() could miss
        // teacher 3 if it were asked too early.
        QTRY_VERIFY_WITH_TIMEOUT(!form->isStaffLoading(), kTimeoutMs);
        QVERIFY(form->staffPicker()->findData(3) >= 0);
        form->nameField()->setText(QStringLiteral("امتحان جديد للتجربة"));
        form->typeField()->setText(QStringLiteral("يومي"));
        form->classPicker()->setCurrentIndex(form->classPicker()->findData(5));
        // A combo box sends activated() only for a user's choice and not for setCurrentIndex(), so
        // the test sends it by hand to let the form react. The subject and the teacher below are
        // picked in the same way.
        emit form->classPicker()->activated(form->classPicker()->currentIndex());
        form->subjectPicker()->setCurrentIndex(form->subjectPicker()->findData(3));
        emit form->subjectPicker()->activated(form->subjectPicker()->currentIndex());
        form->staffPicker()->setCurrentIndex(form->staffPicker()->findData(3));
        emit form->staffPicker()->activated(form->staffPicker()->currentIndex());
        QSignalSpy saved(form, &ExamFormScreen::saveFinished);
        form->saveButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, kTimeoutMs);
        // The success message stays in view over the list the form closes
        // to; it is looked at as it comes, as it shows for a few seconds only
        // and the list's new read may take longer on a busy machine.
        QCOMPARE(exam_ui::toastText(m_world->navigator), QStringLiteral("تمت إضافة الامتحان"));
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->topPage(), screen);
        QTRY_VERIFY_WITH_TIMEOUT(examReads() == reads + 1 && !screen->isLoading(), kTimeoutMs);
        QCOMPARE(int(screen->exams().size()), before + 1);
        // The test leaves open at which end of the list the server puts a new exam, so either
        // place will do.
        QVERIFY(screen->exams().last().examName == QStringLiteral("امتحان جديد للتجربة")
                || screen->exams().first().examName == QStringLiteral("امتحان جديد للتجربة"));
    }

    void markEntryDoesNotReload()
    {
        start();
        auto* screen = openList(mixedRows());
        const int reads = examReads();
        // Opened by the call and not by a press; 104 is an own exam, so its marks page comes up.
        screen->openExam(examOf(screen, 104));
        m_world->navigator->finishTransition();
        auto* degrees = qobject_cast<ExamDegreesScreen*>(m_world->navigator->topPage());
        QVERIFY(degrees);
        QCOMPARE(degrees->exam().examName, QStringLiteral("الامتحان النهائي"));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->topPage(), screen);
        QCoreApplication::processEvents();
        // Entering marks doesn't change the list of exams, so coming back costs no request, unlike
        // coming back from a saved form.
        QCOMPARE(examReads(), reads);
        QCOMPARE(cardIds(screen), (QStringList{"101", "102", "103", "104", "105"}));
    }

    void pullToRefreshReloads()
    {
        start();
        auto* screen = openList(mixedRows());
        QVERIFY(screen->pullToRefresh());
        QSignalSpy finished(screen->pullToRefresh(), &PullToRefresh::refreshFinished);
        // Planted before the pull. The one exam has an id and a name that none of the shown ones
        // has, so old and new cards can't be mixed up.
        server().setFault(kExamsPath, admintest::answer(examsAnswer({{401, QStringLiteral("جديد"), {}, 3}})));
        const QStringList shown = cardIds(screen);
        screen->pullToRefresh()->trigger();
        // Checked at once, without a wait: trigger() has to start the load itself, and the old
        // cards are then compared while the answer is still on its way.
        QVERIFY(screen->isLoading());
        // The exams shown stay while they are read again.
        QCOMPARE(screen->shownBody(), ExamsScreen::Body::Cards);
        QCOMPARE(cardIds(screen), shown);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QVERIFY(!screen->pullToRefresh()->isRefreshing());
        // The cards are waited for separately, since the refresh may report its end before they
        // are replaced.
        QTRY_COMPARE_WITH_TIMEOUT(cardIds(screen), QStringList{"401"}, kTimeoutMs);
    }

    void onlyTheLatestLoadApplies()
    {
        start();
        auto* screen = openList(mixedRows());
        // The first of two loads answers late, with an older list; a probe
        // sent after it with the same delay tells when it has arrived. On a
        // machine so busy that the late answer came before the second load
        // went out, the two loads are sent again with a longer delay: the
        // case needs the late answer to come last.
        std::unique_ptr<QSignalSpy> finished;
        bool probed = false;
        // Declared after the flag its callback writes to, and so destroyed before it, also when a
        // failed check leaves the test early.
        std::unique_ptr<QObject> probeContext;
        // The delays tried are 1500, 3000, 6000 and 12000 ms. The next would be 24000, above
        // kTimeoutMs, and ends the test with the message below.
        for (int delayMs = 1500;; delayMs *= 2) {
            QVERIFY2(delayMs <= kTimeoutMs, "the first load's answer never came after the second load");
            Fault late = admintest::answer(examsAnswer({{501, QStringLiteral("قديم"), QStringLiteral("يومي"), 3}}),
                                           200, delayMs);
            // Covers two reads: the first load and the probe. The reload after the loop then gets
            // the server's own exams without the delay.
            late.times = 2;
            server().setFault(kExamsPath, late);
            const int sent = examReads();
            finished = std::make_unique<QSignalSpy>(screen, &ExamsScreen::loadFinished);
            probed = false;
            probeContext = std::make_unique<QObject>();
            screen->reload();
            // The server must have the first load before the probe is sent, so that each of the
            // two takes one of the late answers.
            QTRY_COMPARE_WITH_TIMEOUT(examReads(), sent + 1, kTimeoutMs);
            ExamApi::getExams(std::nullopt, std::nullopt, probeContext.get(),
                              [&probed](const QList<StudentExam>&) { probed = true; });
            QTRY_COMPARE_WITH_TIMEOUT(examReads(), sent + 2, kTimeoutMs);
            // No signal yet means that the first load is still unanswered, so the second one will
            // overtake it as the case needs.
            if (finished->isEmpty())
                break;
            // Too late already: both late answers are let come before trying again.
            QTRY_VERIFY_WITH_TIMEOUT(probed, kTimeoutMs);
        }
        screen->reload();
        // This one signal belongs to the second load, as its answer comes while the first is still
        // held back.
        QTRY_COMPARE_WITH_TIMEOUT(finished->count(), 1, kTimeoutMs);
        const QStringList latest = idsOf(screen->exams());
        QVERIFY(!latest.contains(QStringLiteral("501")));
        QTRY_VERIFY_WITH_TIMEOUT(probed, kTimeoutMs);
        // Each read goes out on a connection of its own, so the probe's
        // answer may come before the late one: that one is waited for too.
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kTimeoutMs);
        QCoreApplication::processEvents();
        // The late answer must leave no trace: no second signal, no change in the list and no
        // loading state left on. With exam 501 in the list, the older answer would have won.
        QCOMPARE(finished->count(), 1);
        QCOMPARE(idsOf(screen->exams()), latest);
        QVERIFY(!screen->isLoading());
    }

    void registeredByName()
    {
        start();
        registerExamsScreen();
        QVERIFY(screens::has(QStringLiteral("ExamsScreen")));
        // The caller owns the page, as it is never pushed on a navigator that would take it over.
        std::unique_ptr<QWidget> page(screens::make(QStringLiteral("ExamsScreen")));
        QVERIFY(qobject_cast<ExamsScreen*>(page.get()));
        // The name is taken out again, so the registry holds nothing from this test when the next
        // one runs.
        screens::unregisterScreen(QStringLiteral("ExamsScreen"));
    }

    void darkThemeBuilds()
    {
        start();
        // Set before the list is pushed, so the cards and chips are built under the dark theme
        // rather than switched to it afterwards.
        m_world->scope->setTheme(apptheme::themeFor(QStringLiteral("dark"), QString(), true));
        auto* screen = openList(mixedRows());
        QCOMPARE(screen->cards().size(), 5);
        QVERIFY(AppScope::themeOf(screen).isDark());
        // grab() renders the whole screen into a pixmap, so the painting code of its widgets runs
        // under the dark theme as well.
        QVERIFY(!screen->grab().isNull());
    }
};

} // namespace examlist_test

using examlist_test::TestExamList;
// The class has Q_OBJECT and is defined in a source file, so its moc file has to be included below
// the class.
VELMORA_TEST_MAIN(TestExamList)

#include "tst_examlist.moc"
