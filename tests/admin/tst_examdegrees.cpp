// The batch mark entry against the local school server: the roster request
// and the server's class filter, stored marks shown in their short form,
// marks typed in any digit set, the checks that stop a save, the one-batch
// save and its three messages, the header's counts, rows built only as they
// come into view, the search, and answers that come after the screen went.

#include "AdminTestSupport.h"

#include "Admin/Exam/ExamApi.h"
#include "Admin/Exam/ExamDegreesScreen.h"
#include "Admin/Exam/ExamWidgets.h"
#include "Services/AppServices.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Network.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/TextField.h"

#include "../providers/ProviderTestSupport.h"

#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>

#include <memory>

namespace exam_degrees_test {

// These paths are relative: net::apiAddress() makes a full address of one where a request is
// built, while requestsTo() and setFault() take it as it stands. A test that reads with a query
// appends it to the path, so the constants carry no question mark.
const QString kRosterPath = QStringLiteral("API/Admin_kw/Student/Student_Show.php");
const QString kDegreesPath = QStringLiteral("API/Admin_kw/Exam/get_student_degrees.php");
const QString kSavePath = QStringLiteral("API/Admin_kw/Exam/add_degree.php");
const QString kNothingToSave = QStringLiteral("لا توجد درجات لحفظها");
const QString kSaved = QStringLiteral("تم حفظ الدرجات");  // the local server's answer
// The class and the exam are added beside the server's sample data, so both numbers have to be
// unused there. A sample student already in class 77 would break the tests that expect exactly the
// four fixture rows.
constexpr int kClass = 77;
constexpr int kExamId = 900;
// An upper bound, not a delay: the waits return as soon as their condition holds, so the full 20
// seconds pass only when an answer fails to come.
constexpr int kTimeoutMs = 20000;

// The id is text, as the server's rows hold it, so that a row can also carry an id that is not a
// number.
struct RosterRow {
    QString id;
    QString name;
};

// The fixture's class, in roster order (not id order), with one row whose
// id is not a number.
const QList<RosterRow>& fixtureRoster()
{
    // Many expectations rest on these positions: 9003 is row 0, 9001 row 1, the row without a
    // number row 2 and 9002 row 3. Batches are expected as 9003, 9001, 9002, and the search
    // expects 9002 at index 3. The list is static, so the returned reference stays valid for the
    // whole run.
    static const QList<RosterRow> rows{{QStringLiteral("9003"), QStringLiteral("سعاد كريم")},
                                       {QStringLiteral("9001"), QStringLiteral("Bilal Adnan")},
                                       {QStringLiteral("abc"), QStringLiteral("بلا رقم")},
                                       {QStringLiteral("9002"), QStringLiteral("حسن علي")}};
    return rows;
}

// The total counts roster rows, including one without a numeric id: the fixture with one mark
// entered gives 1 of 4, although just three of its rows have a field.
QString filledText(int filled, int total)
{
    return QStringLiteral("تم إدخال ") + QString::number(filled) + QStringLiteral(" من ") + QString::number(total);
}

// The full mark is passed as text because the message shows it in its short form: "20" for 20.0,
// but "12.5" for 12.5.
QString invalidText(int count, const QString& full)
{
    return QStringLiteral("يوجد ") + QString::number(count) + QStringLiteral(" درجة غير صحيحة أو أعلى من الدرجة الكلية (")
        + full + QStringLiteral("). صحّحها ثم احفظ.");
}

// Each test prepares the server with makeExam(), loads the screen with open(), acts on its fields
// and then checks both the screen and the requests the server recorded. The order matters: the
// data must be in place before open(), because the screen reads the roster and the marks once as
// it loads. Faults meant for the save are set after open(), those meant for the loads before it.
class TestExamDegrees : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    SchoolServer& server() { return m_world->server(); }

    // The fixture's class and exam (full mark full) on the server, with
    // stored marks by student id.
    StudentExam makeExam(double full, const QList<QPair<QString, Json>>& stored = {},
                         const QList<RosterRow>& roster = fixtureRoster())
    {
        // This is a reference into the server's own data, so the rows are added to the sample
        // students and are served from then on. Call makeExam() once per test: a second call would
        // add the same students and exam again.
        Json& students = server().data().value("admin_students");
        for (const RosterRow& row : roster)
            students.push_back({{"stud_id", json::toStd(row.id)}, {"stud_name", json::toStd(row.name)},
                                {"class_id", std::to_string(kClass)}});
        Json& exams = server().data().value("exams");
        // The server's row holds its numbers as text. The full mark goes through
        // ExamApi::realText(), and the StudentExam built further down repeats the same values by
        // hand, so a change to one has to be made in the other.
        exams["exams"].push_back({{"exam_id", std::to_string(kExamId)}, {"exam_name", "اختبار الكسور"},
                                  {"class", std::to_string(kClass)}, {"exam_type", "شهري"}, {"subject", "3"},
                                  {"staff_id", "3"}, {"full_degree", json::toStd(ExamApi::realText(full))},
                                  {"year", "2025-2026"}, {"branch", "1"}, {"date", "2026-02-01 09:00:00"},
                                  {"code", "25-26"}});
        // The number is raised before use, so the first mark gets degree_id 9001. That it equals a
        // student id means nothing, as the two sit in different fields. The mark itself is stored
        // as the Json value given, which lets a test store text, a number, null or a boolean.
        int degreeId = 9000;
        for (const auto& [student, degree] : stored)
            exams["degrees"].push_back({{"degree_id", std::to_string(++degreeId)},
                                        {"exam_id", std::to_string(kExamId)},
                                        {"stud_id", json::toStd(student)},
                                        {"degree", degree}});
        StudentExam exam;
        exam.examId = kExamId;
        exam.examName = QStringLiteral("اختبار الكسور");
        exam.classId = kClass;
        exam.examType = QStringLiteral("شهري");
        exam.subject = 3;
        exam.staffId = 3;
        exam.fullDegree = full;
        exam.year = QStringLiteral("2025-2026");
        exam.branch = 1;
        return exam;
    }

    // The screen over a first page, once both loads have ended.
    ExamDegreesScreen* open(const StudentExam& exam)
    {
        // The screen is not deleted by the tests: it goes when the navigator pops it or when
        // cleanup() takes the world down.
        auto* screen = admintest::pushOver(*m_world, new ExamDegreesScreen(exam));
        // QVERIFY leaves its function with a plain return, which a function with a result cannot
        // use. A load that does not end is therefore reported as nullptr, and each caller has to
        // check the pointer before using it.
        if (!QTest::qWaitFor([screen] { return !screen->isLoading(); }, kTimeoutMs))
            return nullptr;
        return screen;
    }

    // Waits for a save's answer; false when none came.
    static bool saveAnswered(ExamDegreesScreen* screen, QSignalSpy& spy)
    {
        // The spy must exist before the save is pressed, since it records nothing emitted earlier.
        // Both conditions are needed: the signal shows that an answer came, and isSaving() shows
        // that the screen has left its saving state, so the button can be checked next.
        return QTest::qWaitFor([&] { return !spy.isEmpty() && !screen->isSaving(); }, kTimeoutMs);
    }

    // This goes through m_world rather than the server() helper because the method is const and
    // server() is not. A const unique_ptr still gives access to a World that can be changed.
    QList<RecordedRequest> saves() const { return m_world->server().requestsTo(kSavePath); }

    // A read answered after the press: a save started by it would have
    // reached the server first.
    bool settled()
    {
        // The optional tells an answer with no marks from no answer at all: an empty list still
        // counts as having come. The read hangs on the window instead of the screen, so it does
        // not depend on the screen's state.
        std::optional<QList<StudentDegree>> marks;
        ExamApi::getStudentDegreesByExam(kExamId, m_world->window.get(),
                                         [&marks](const QList<StudentDegree>& degrees) { marks = degrees; });
        return QTest::qWaitFor([&marks] { return marks.has_value(); }, kTimeoutMs);
    }

    static bool toastIs(QWidget* screen, const QString& text, std::optional<bool> success)
    {
        // The expected success value has three cases: true, false, and nullopt for a toast that is
        // neither. Text and value must both match. The warning prints only the text, so when the
        // printed text is the expected one, the success value is what differed.
        if (exam_ui::toastText(screen) != text || exam_ui::toastSuccess(screen) != success) {
            qWarning().noquote() << "toast:" << exam_ui::toastText(screen);
            return false;
        }
        return true;
    }

    // The state is a dynamic property on the widget around the field, not on the field itself. The
    // tests meet "none", "valid" and "wrong". A missing field gives an empty string, which equals
    // none of these, so a comparison fails instead of reading through a null pointer.
    static QString stateOf(const QLineEdit* field)
    {
        return field && field->parentWidget() ? field->parentWidget()->property("markState").toString() : QString();
    }

private slots:
    // Qt Test calls init() and cleanup() around every test function and around every data row, so
    // students, marks and faults set on one server do not reach the next row.
    void init() { m_world = std::make_unique<hometest::World>(QStringLiteral("staff")); }
    void cleanup() { m_world.reset(); }

    void rosterRequest();
    void rosterFilterAtTheServer();
    void sampleClassCounts();
    void rowsBuiltOnDemand();
    void storedMarks_data();
    void storedMarks();
    void unreadableStoredMarks_data();
    void unreadableStoredMarks();
    void inputFilter();
    void typedMarksSaved_data();
    void typedMarksSaved();
    void invalidMarksStopTheSave_data();
    void invalidMarksStopTheSave();
    void fullMarkZeroTakesZero();
    void nothingToSave();
    void successKeepsTheMarks();
    void clearedStoredMarkIsSaidToStay_data();
    void clearedStoredMarkIsSaidToStay();
    void failedSave_data();
    void failedSave();
    void saveThatCannotStart();
    void batchInRosterOrder();
    void rowWithoutNumericId();
    void search();
    void emptyRoster_data();
    void emptyRoster();
    void answersAfterTheScreenWent();
};

void TestExamDegrees::rosterRequest()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ExamDegreesScreen* screen = open(makeExam(20));
    QVERIFY(screen);
    const QList<RecordedRequest> requests = server().requestsTo(kRosterPath);
    QCOMPARE(requests.size(), 1);
    const RecordedRequest& request = requests.first();
    QCOMPARE(request.method, QStringLiteral("GET"));
    // The raw query is compared byte for byte, which fixes the order of the parameters, code
    // before class, and shows that nothing else is sent. The decoded values are then checked one
    // by one.
    QCOMPARE(request.rawQuery, QByteArray("code=25-26&class=77"));
    QCOMPARE(request.queryValue(QStringLiteral("code")), QStringLiteral("25-26"));
    QCOMPARE(request.queryValue(QStringLiteral("class")), QString::number(kClass));
    // The cached read carries the shared headers.
    QVERIFY(request.hasHeader("authorization"));
    QVERIFY(request.hasHeader("x-api-key"));
    QCOMPARE(request.header("accept"), QByteArray("application/json"));
    // Four students are expected, so the row whose id is not a number has to survive the reading
    // of the roster.
    QCOMPARE(screen->students().size(), fixtureRoster().size());
    QCOMPARE(screen->shownBody(), ExamDegreesScreen::Body::Rows);
}

void TestExamDegrees::rosterFilterAtTheServer()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // Reads the roster without a screen, through the cache helper, and returns the answer as it
    // came. A stream that finishes without a value gives a null Json, which then fails the size
    // checks against the sample data.
    const auto read = [this](const QString& query) {
        std::optional<Json> answer;
        FetchStream* stream = HavloHelper().fetchData(net::apiAddress(kRosterPath + query), m_world->window.get());
        stream->listen(m_world->window.get(), [&answer](const Json& value) { answer = value; });
        // QTRY_VERIFY_WITH_TIMEOUT returns without a value when it fails, which the outer lambda
        // cannot do because it returns a Json. The inner lambda, called on the spot, takes that
        // return.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(answer.has_value() || stream->isFinished(), kTimeoutMs); }();
        return answer.value_or(Json());
    };
    const Json& all = server().data().value("admin_students");
    const Json every = read(QStringLiteral("?code=25-26"));
    QCOMPARE(every.size(), all.size());
    const Json fifth = read(QStringLiteral("?code=25-26&class=5"));
    int inFifth = 0;
    for (const Json& row : all)
        inFifth += json::field(row, "class_id") == QLatin1String("5") ? 1 : 0;
    // Guards the test's own data: with no student in class 5 in the sample, the comparison below
    // would hold for 0 and 0 and prove nothing about the filter.
    QVERIFY(inFifth >= 35);
    QCOMPARE(int(fifth.size()), inFifth);
    for (const Json& row : fifth)
        QCOMPARE(json::field(row, "class_id"), QStringLiteral("5"));
    QCOMPARE(read(QStringLiteral("?code=25-26&class=999")).size(), std::size_t(0));
}

// The sample class of about forty with a sample exam: the header counts what
// the server holds for the roster's students.
void TestExamDegrees::sampleClassCounts()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    const Json& sample = server().data().value("exams");
    // The exam is picked by its properties, not by a number, so the test does not depend on sample
    // ids. The loop runs to the end, so the last matching row is used if there are several.
    std::optional<StudentExam> exam;
    for (const Json& row : sample.at("exams")) {
        if (json::field(row, "class") == QLatin1String("5") && json::field(row, "staff_id") == QLatin1String("3")
            && json::field(row, "year") == QLatin1String("2025-2026") && json::field(row, "exam_type") == QStringLiteral("نصف سنة"))
            exam = StudentExam::fromJson(row);
    }
    QVERIFY(exam);
    ExamDegreesScreen* screen = open(*exam);
    QVERIFY(screen);
    // The ids are collected in a set, so comparing its size with the screen's list also shows that
    // the class has no repeated id. The set then serves to leave out marks of students outside the
    // class.
    QSet<int> roster;
    for (const Json& row : server().data().value("admin_students")) {
        if (json::field(row, "class_id") == QLatin1String("5"))
            roster.insert(json::field(row, "stud_id").toInt());
    }
    QCOMPARE(screen->students().size(), roster.size());
    int filled = 0;
    double sum = 0;
    for (const Json& mark : sample.at("degrees")) {
        if (json::field(mark, "exam_id") == QString::number(exam->examId)
            && roster.contains(json::field(mark, "stud_id").toInt())) {
            ++filled;
            sum += json::field(mark, "degree").toDouble();
        }
    }
    // Most students have a mark, a few have none.
    QVERIFY(filled > roster.size() / 2);
    QVERIFY(filled < roster.size());
    QCOMPARE(screen->filledLabel()->text(), filledText(filled, int(roster.size())));
    // The average divides by the marks entered, not by the size of the class, so students without
    // a mark do not lower it. The check above that more than half are filled also rules out a
    // division by zero.
    QCOMPARE(screen->averageLabel()->text(), QStringLiteral("المعدل ") + QString::number(sum / filled, 'f', 1));
}

void TestExamDegrees::rowsBuiltOnDemand()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    QList<RosterRow> roster;
    for (int index = 0; index < 60; ++index)
        roster.append({QString::number(9100 + index), QStringLiteral("طالب ") + QString::number(index + 1)});
    // The ids run from 9100 to 9159, so the last is 9100 + 60 - 1 = 9159. It is the one student
    // with a stored mark, and its row starts far below the view.
    const int last = 9100 + int(roster.size()) - 1;
    ExamDegreesScreen* screen = open(makeExam(100, {{QString::number(last), Json("55")}}, roster));
    QVERIFY(screen);
    // Only the rows in view are built and keep a mark; the stored mark of a
    // row out of view is kept all the same.
    const int built = int(screen->findChildren<QLineEdit*>(QStringLiteral("examDegreeField")).size());
    QVERIFY(built > 0);
    QVERIFY(built < 30);
    QVERIFY(screen->hasMarkEntry(9100));
    QVERIFY(!screen->hasMarkEntry(last - 1));
    QVERIFY(!screen->fieldFor(last));
    // One of 60 is counted although the field of 9159 does not exist yet, so the header must count
    // from the marks held by the screen and not from the fields built so far.
    QCOMPARE(screen->filledLabel()->text(), filledText(1, 60));
    QLineEdit* field = screen->showRowOf(last);
    QVERIFY(field);
    QCOMPARE(field->text(), QStringLiteral("55"));
    QVERIFY(screen->hasMarkEntry(last - 1));
    // A mark typed far down survives its row going out of view.
    field->setText(QStringLiteral("60"));
    QVERIFY(screen->showRowOf(9100));
    // The field may go later than the scroll itself, so this retries while events run. Checking at
    // once could still find the old field.
    QTRY_VERIFY(!screen->fieldFor(last));
    QCOMPARE(screen->markText(last), QStringLiteral("60"));
    // Scrolling back builds the row anew. Its field must be filled with the typed 60, not with the
    // 55 that was loaded.
    QCOMPARE(screen->showRowOf(last)->text(), QStringLiteral("60"));
}

void TestExamDegrees::storedMarks_data()
{
    QTest::addColumn<Json>("stored");
    QTest::addColumn<QString>("shown");
    // The same mark as text and as a number must look alike: "17.0" and 17.0 both show "17", while
    // 17.5 keeps its decimal. The zero row makes sure that a stored 0 counts as a mark and is not
    // taken for an empty field.
    QTest::newRow("whole as text") << Json("17.0") << "17";
    QTest::newRow("whole as number") << Json(17.0) << "17";
    QTest::newRow("half") << Json("17.5") << "17.5";
    QTest::newRow("zero") << Json("0") << "0";
}

void TestExamDegrees::storedMarks()
{
    QFETCH(Json, stored);
    QFETCH(QString, shown);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // 9999 is not in the class: its mark is neither shown nor counted.
    ExamDegreesScreen* screen = open(makeExam(20, {{QStringLiteral("9001"), stored}, {QStringLiteral("9999"), Json("12")}}));
    QVERIFY(screen);
    QLineEdit* field = screen->fieldFor(9001);
    QVERIFY(field);
    QCOMPARE(field->text(), shown);
    QCOMPARE(stateOf(field), QStringLiteral("valid"));
    QVERIFY(!screen->fieldFor(9999));
    QCOMPARE(screen->fieldFor(9003)->text(), QString());
    QCOMPARE(screen->filledLabel()->text(), filledText(1, int(fixtureRoster().size())));
    // With one counted mark the average is that mark with one decimal, so 17 gives "17.0". Had the
    // 12 of student 9999 been included, it would be (17 + 12) / 2 = 14.5 and the header would
    // count 2.
    QCOMPARE(screen->averageLabel()->text(), QStringLiteral("المعدل ") + QString::number(shown.toDouble(), 'f', 1));
}

void TestExamDegrees::unreadableStoredMarks_data()
{
    QTest::addColumn<Json>("stored");
    QTest::newRow("a word") << Json("eighty");
    QTest::newRow("null") << Json(nullptr);
    QTest::newRow("empty text") << Json("");
    QTest::newRow("true") << Json(true);
}

// A stored mark that is not a number shows as unreadable, never as 0, and
// the batch save sends it only when the teacher typed a mark for it.
void TestExamDegrees::unreadableStoredMarks()
{
    QFETCH(Json, stored);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // Two students have the unreadable value and one a readable 15. One unreadable mark is left
    // alone and the other is typed over, so a single save shows both outcomes.
    ExamDegreesScreen* screen = open(makeExam(20, {{QStringLiteral("9001"), stored}, {QStringLiteral("9003"), Json("15")},
                                                  {QStringLiteral("9002"), stored}}));
    QVERIFY(screen);
    QLineEdit* field = screen->fieldFor(9001);
    QVERIFY(field);
    QCOMPARE(field->text(), QString());
    QVERIFY(screen->isMarkUnreadable(9001));
    QVERIFY(!screen->isMarkUnreadable(9003));
    QCOMPARE(field->placeholderText(), QStringLiteral("غير مقروءة"));
    QVERIFY(!field->toolTip().isEmpty());
    // The two placeholders tell the teacher apart what an empty field means: a dash where there is
    // nothing to report, a word where the server holds something that could not be read as a
    // number.
    QCOMPARE(screen->fieldFor(9003)->placeholderText(), QStringLiteral("—"));
    QCOMPARE(screen->filledLabel()->text(), filledText(1, int(fixtureRoster().size())));

    // The teacher types a mark for 9002 only: 9001's stays at the server.
    screen->fieldFor(9002)->setText(QStringLiteral("12"));
    QSignalSpy saved(screen, &ExamDegreesScreen::saveFinished);
    admintest::press(screen->saveButton());
    QVERIFY(saveAnswered(screen, saved));
    QCOMPARE(saves().size(), 1);
    QCOMPARE(saves().first().formValue(QStringLiteral("degrees")),
             QStringLiteral(R"([{"stud_id":9003,"degree":15.0},{"stud_id":9002,"degree":12.0}])"));
}

void TestExamDegrees::inputFilter()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ExamDegreesScreen* screen = open(makeExam(100));
    QVERIFY(screen);
    QLineEdit* field = screen->fieldFor(9001);
    QVERIFY(field);
    field->setFocus();
    // The letter, the space and the minus sign are dropped one by one as they are typed, which
    // leaves "85". A negative mark therefore cannot be typed.
    QTest::keyClicks(field, QStringLiteral("8a5 -"));
    QCOMPARE(field->text(), QStringLiteral("85"));
    field->clear();
    // A paste keeps the allowed characters.
    field->insert(QStringLiteral("x٨٥e٫٥%"));
    QCOMPARE(field->text(), QStringLiteral("٨٥٫٥"));
    field->clear();
    // The filter looks at characters, not at the number they form: a digit of the extended set, a
    // comma and a full stop all pass, although the text has two separators. Text like this is
    // stopped later, by the check before the save.
    field->insert(QStringLiteral("۹,5.1"));
    QCOMPARE(field->text(), QStringLiteral("۹,5.1"));
}

void TestExamDegrees::typedMarksSaved_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("degrees");
    // The batch is compared as text, so its form counts too: no spaces, Latin digits, a full stop
    // as separator, and a whole mark written with ".0", as in 85.0.
    QTest::newRow("arabic digits and separator") << "٨٥٫٥" << R"([{"stud_id":9001,"degree":85.5}])";
    QTest::newRow("latin with comma") << "85,5" << R"([{"stud_id":9001,"degree":85.5}])";
    QTest::newRow("extended arabic digits") << "۸۵" << R"([{"stud_id":9001,"degree":85.0}])";
    QTest::newRow("full mark") << "100" << R"([{"stud_id":9001,"degree":100.0}])";
    QTest::newRow("zero") << "0" << R"([{"stud_id":9001,"degree":0.0}])";
}

void TestExamDegrees::typedMarksSaved()
{
    QFETCH(QString, typed);
    QFETCH(QString, degrees);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ExamDegreesScreen* screen = open(makeExam(100));
    QVERIFY(screen);
    QLineEdit* field = screen->fieldFor(9001);
    QVERIFY(field);
    field->setText(typed);
    QCOMPARE(stateOf(field), QStringLiteral("valid"));
    QCOMPARE(screen->filledLabel()->text(), filledText(1, 4));
    QSignalSpy saved(screen, &ExamDegreesScreen::saveFinished);
    admintest::press(screen->saveButton());
    QVERIFY(saveAnswered(screen, saved));
    QCOMPARE(saves().size(), 1);
    QCOMPARE(saves().first().formValue(QStringLiteral("degrees")), degrees);
    QCOMPARE(saves().first().formValue(QStringLiteral("exam_id")), QString::number(kExamId));
    // The first argument of saveFinished tells whether the save succeeded.
    QCOMPARE(saved.first().first().toBool(), true);
}

void TestExamDegrees::invalidMarksStopTheSave_data()
{
    QTest::addColumn<double>("full");
    QTest::addColumn<QStringList>("typed");  // for 9003, 9001, 9002 in turn
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QString>("message");
    // Text that is no number, such as "1.2.3" or a lone ".", leaves the field in state "none", the
    // same as an empty one, yet it still stops the save and is counted in the message. Only a
    // readable mark above the full mark is "wrong".
    QTest::newRow("unreadable")
        << 100.0 << QStringList{"1.2.3", "50", ""} << QStringList{"none", "valid", "none"} << invalidText(1, "100");
    QTest::newRow("above the full mark")
        << 20.0 << QStringList{"", "25", "18"} << QStringList{"none", "wrong", "valid"} << invalidText(1, "20");
    // Here 20.5 is above 20 and "." is not a number, so the message counts two. The 20 in Arabic
    // digits equals the full mark and is valid, since the limit itself is allowed.
    QTest::newRow("two at once")
        << 20.0 << QStringList{"20.5", "٢٠", "."} << QStringList{"wrong", "valid", "none"} << invalidText(2, "20");
    QTest::newRow("full mark 0") << 0.0 << QStringList{"0", "5", ""} << QStringList{"valid", "wrong", "none"}
                                 << invalidText(1, "0");
    QTest::newRow("half full mark") << 12.5 << QStringList{"12.6", "", ""} << QStringList{"wrong", "none", "none"}
                                    << invalidText(1, "12.5");
}

void TestExamDegrees::invalidMarksStopTheSave()
{
    QFETCH(double, full);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, states);
    QFETCH(QString, message);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ExamDegreesScreen* screen = open(makeExam(full));
    QVERIFY(screen);
    // The ids stand in roster order without the row that has no number, and the lists of typed
    // marks and states in the data follow the same order.
    const QList<int> ids{9003, 9001, 9002};
    int filled = 0;
    for (int index = 0; index < ids.size(); ++index) {
        QLineEdit* field = screen->fieldFor(ids.at(index));
        QVERIFY(field);
        field->setText(typed.at(index));
        // The expected count is derived from the states: for "two at once" only 9001 is valid,
        // which gives 1 of 4.
        filled += states.at(index) == QLatin1String("valid") ? 1 : 0;
        QCOMPARE(stateOf(field), states.at(index));
    }
    // Only marks the save would send count as entered (before, a refused
    // mark counted: "تم إدخال 4 من 40" with 25 of 20 flagged).
    QCOMPARE(screen->filledLabel()->text(), filledText(filled, 4));
    admintest::press(screen->saveButton());
    // The toast is checked straight after the press, without waiting, so the refusal has to be
    // decided by the screen itself. One bad mark holds back the whole batch, the valid marks
    // included, and the typed text stays in place to be corrected.
    QVERIFY(toastIs(screen, message, false));
    QVERIFY(!screen->isSaving());
    QVERIFY(screen->saveButton()->isEnabled());
    for (int index = 0; index < ids.size(); ++index)
        QCOMPARE(screen->fieldFor(ids.at(index))->text(), typed.at(index));
    // Nothing at all was sent.
    QVERIFY(settled());
    QVERIFY(saves().isEmpty());
}

void TestExamDegrees::fullMarkZeroTakesZero()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ExamDegreesScreen* screen = open(makeExam(0));
    QVERIFY(screen);
    // A full mark of 0 is a real limit and does not mean that there is none: 0 is accepted here,
    // while the "full mark 0" row of the invalid marks has 5 refused.
    QCOMPARE(screen->fullMark(), 0.0);
    screen->fieldFor(9002)->setText(QStringLiteral("0"));
    QCOMPARE(stateOf(screen->fieldFor(9002)), QStringLiteral("valid"));
    QCOMPARE(screen->averageLabel()->text(), QStringLiteral("المعدل 0.0"));
    QSignalSpy saved(screen, &ExamDegreesScreen::saveFinished);
    screen->saveAll();
    QVERIFY(saveAnswered(screen, saved));
    QCOMPARE(saves().size(), 1);
    QCOMPARE(saves().first().formValue(QStringLiteral("degrees")), QStringLiteral(R"([{"stud_id":9002,"degree":0.0}])"));
}

void TestExamDegrees::nothingToSave()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ExamDegreesScreen* screen = open(makeExam(20));
    QVERIFY(screen);
    // Without a mark there is nothing to average, so the label is hidden rather than showing 0.0,
    // which fullMarkZeroTakesZero() expects for an entered zero.
    QVERIFY(!screen->averageLabel()->isVisible());
    QCOMPARE(screen->filledLabel()->text(), filledText(0, 4));
    admintest::press(screen->saveButton());
    // The standard colour: no success value either way.
    QVERIFY(toastIs(screen, kNothingToSave, std::nullopt));
    QVERIFY(settled());
    QVERIFY(saves().isEmpty());
    QVERIFY(screen->saveButton()->isEnabled());
}

void TestExamDegrees::successKeepsTheMarks()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ExamDegreesScreen* screen = open(makeExam(20, {{QStringLiteral("9003"), Json("15")}}));
    QVERIFY(screen);
    screen->fieldFor(9001)->setText(QStringLiteral("18.5"));
    // The stored 15 and the typed 18.5 make 33.5 / 2 = 16.75, shown with one decimal as 16.8. The
    // header follows the typing before anything is saved.
    QCOMPARE(screen->averageLabel()->text(), QStringLiteral("المعدل 16.8"));
    // Slow enough to see the button while the save runs.
    server().setFault(kSavePath, admintest::slow(400));
    QSignalSpy saved(screen, &ExamDegreesScreen::saveFinished);
    admintest::press(screen->saveButton());
    QVERIFY(screen->isSaving());
    QVERIFY(!screen->saveButton()->isEnabled());
    screen->saveAll();  // a second press while saving sends nothing more
    QVERIFY(saveAnswered(screen, saved));
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saves().size(), 1);
    // The stored 15 is sent along with the typed mark although nobody touched it: the batch holds
    // every valid mark of the class, not just the changes.
    QCOMPARE(saves().first().formValue(QStringLiteral("degrees")),
             QStringLiteral(R"([{"stud_id":9003,"degree":15.0},{"stud_id":9001,"degree":18.5}])"));
    QVERIFY(toastIs(screen, kSaved, true));
    QVERIFY(screen->saveButton()->isEnabled());
    QCOMPARE(screen->fieldFor(9003)->text(), QStringLiteral("15"));
    QCOMPARE(screen->fieldFor(9001)->text(), QStringLiteral("18.5"));
    // The marks are not read again.
    QCOMPARE(server().requestsTo(kDegreesPath).size(), 1);
}

void TestExamDegrees::clearedStoredMarkIsSaidToStay_data()
{
    QTest::addColumn<bool>("otherStored");  // 9002 holds 12
    QTest::addColumn<QString>("typed");     // typed for 9001; empty: nothing
    QTest::addColumn<QString>("degrees");   // the batch sent; empty: none
    // Three cases for a cleared 15 of student 9003: the rest holds a typed and a stored mark, a
    // stored mark alone, or nothing, where no request may be sent at all.
    QTest::newRow("with a typed mark") << true << QStringLiteral("18")
                                       << QStringLiteral(R"([{"stud_id":9001,"degree":18.0},{"stud_id":9002,"degree":12.0}])");
    QTest::newRow("with a stored mark") << true << QString() << QStringLiteral(R"([{"stud_id":9002,"degree":12.0}])");
    QTest::newRow("the only mark") << false << QString() << QString();
}

// A stored mark the teacher empties is not sent, so the server keeps it:
// the screen says so by name and mark, shows it again, and saves the rest.
void TestExamDegrees::clearedStoredMarkIsSaidToStay()
{
    QFETCH(bool, otherStored);
    QFETCH(QString, typed);
    QFETCH(QString, degrees);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    QList<QPair<QString, Json>> stored{{QStringLiteral("9003"), Json("15")}};
    if (otherStored)
        stored.append({QStringLiteral("9002"), Json("12")});
    ExamDegreesScreen* screen = open(makeExam(20, stored));
    QVERIFY(screen);
    QCOMPARE(screen->fieldFor(9003)->text(), QStringLiteral("15"));
    screen->fieldFor(9003)->setText(QString());
    if (!typed.isEmpty())
        screen->fieldFor(9001)->setText(typed);
    QSignalSpy saved(screen, &ExamDegreesScreen::saveFinished);
    admintest::press(screen->saveButton());
    // With an empty batch there is no save to wait for. In that case settled() below is what shows
    // that no request was on its way.
    if (!degrees.isEmpty()) {
        QVERIFY(saveAnswered(screen, saved));
        QCOMPARE(saved.first().first().toBool(), true);
    }
    QVERIFY(settled());
    QCOMPARE(saves().size(), degrees.isEmpty() ? 0 : 1);
    if (!degrees.isEmpty())
        QCOMPARE(saves().first().formValue(QStringLiteral("degrees")), degrees);

    // Never "saved" alone: the toast names the student and the mark kept.
    const QString told = exam_ui::toastText(screen);
    QVERIFY2(told.contains(QStringLiteral("سعاد كريم")) && told.contains(QStringLiteral("15"))
                 && told.contains(QStringLiteral("بقيت محفوظة")),
             qPrintable(told));
    // The mark of 9002 was not cleared, so this name must not appear among those whose marks
    // stayed.
    QVERIFY(!told.contains(QStringLiteral("حسن علي")));
    // Even when the rest was saved, the toast has no success value, because what the teacher
    // wanted for 9003 did not happen. It then opens with the server's success message and goes on
    // to the mark that stayed.
    QCOMPARE(exam_ui::toastSuccess(screen), std::optional<bool>());
    if (!degrees.isEmpty())
        QVERIFY(told.startsWith(kSaved));
    // The field shows what the server holds.
    QCOMPARE(screen->fieldFor(9003)->text(), QStringLiteral("15"));
    std::optional<QList<StudentDegree>> marks;
    ExamApi::getStudentDegreesByExam(kExamId, m_world->window.get(),
                                     [&marks](const QList<StudentDegree>& read) { marks = read; });
    QVERIFY(QTest::qWaitFor([&marks] { return marks.has_value(); }, kTimeoutMs));
    bool stillStored = false;
    // Reads the marks back from the server, so the 15 in the field is shown to be what is really
    // stored and not just text put back by the screen.
    for (const StudentDegree& degree : *marks)
        stillStored = stillStored || (degree.studentId == 9003 && degree.degree == 15.0);
    QVERIFY(stillStored);
}

void TestExamDegrees::failedSave_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("message");  // "" for the connection failure's prefix
    QTest::newRow("refused by the server")
        << 200 << QByteArray(R"({"status":"error","message":"الامتحان مقفل"})") << false << QStringLiteral("الامتحان مقفل");
    // Answered without saying whether the marks were stored: they may be.
    QTest::newRow("no status") << 200 << QByteArray(R"({"message":"لم يتم"})") << false
                               << admintest::answeredUnknownText(QStringLiteral("درجات الامتحان"));
    QTest::newRow("error page") << 500 << QByteArray("<html>oops</html>") << false << QString();
    // Sent whole without an answer: the marks may be stored, which is said.
    QTest::newRow("dropped") << 0 << QByteArray() << true << net::unknownText(net::apiAddress(kSavePath));
}

void TestExamDegrees::failedSave()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, drop);
    QFETCH(QString, message);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ExamDegreesScreen* screen = open(makeExam(20));
    QVERIFY(screen);
    screen->fieldFor(9002)->setText(QStringLiteral("19"));
    // The fault is set once the screen has loaded and touches just the save path. For a dropped
    // connection the status and the body of the row are not used.
    server().setFault(kSavePath, drop ? admintest::dropped() : admintest::answer(body, status));
    QSignalSpy saved(screen, &ExamDegreesScreen::saveFinished);
    admintest::press(screen->saveButton());
    QVERIFY(saveAnswered(screen, saved));
    QCOMPARE(saved.first().first().toBool(), false);
    // The failure in the user's words; what may be stored in neither
    // success's nor failure's colour.
    const bool unknown = drop || (status == 200 && !body.contains("status"));
    // An empty message stands for a text that is not compared word for word. It must be there and
    // hold no Latin letters, so nothing of the "oops" page may reach the user.
    if (message.isEmpty()) {
        QVERIFY(!exam_ui::toastText(screen).isEmpty());
        QVERIFY2(!admintest::hasLatin(exam_ui::toastText(screen)), qPrintable(exam_ui::toastText(screen)));
    } else {
        QCOMPARE(exam_ui::toastText(screen), message);
    }
    QCOMPARE(exam_ui::toastSuccess(screen), unknown ? std::nullopt : std::optional<bool>(false));
    QVERIFY(screen->saveButton()->isEnabled());
    // The typed mark stays after each of these failures, so the teacher can press save again
    // without typing it anew.
    QCOMPARE(screen->fieldFor(9002)->text(), QStringLiteral("19"));
}

void TestExamDegrees::saveThatCannotStart()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ExamDegreesScreen* screen = open(makeExam(20));
    QVERIFY(screen);
    screen->fieldFor(9002)->setText(QStringLiteral("19"));
    // The season code is removed after open(), because the roster request needs it as well. The
    // save then fails before a request is made, yet it must still emit saveFinished, or the wait
    // below would run out.
    session().seasonCode.reset();
    QSignalSpy saved(screen, &ExamDegreesScreen::saveFinished);
    admintest::press(screen->saveButton());
    QVERIFY(saveAnswered(screen, saved));
    // Never sent, and said why in the user's words.
    QCOMPARE(exam_ui::toastText(screen), QStringLiteral("لم يُحدَّد الموسم الدراسي"));
    QVERIFY(exam_ui::toastSuccess(screen) == std::optional<bool>(false));
    QVERIFY(!screen->isSaving());
    QVERIFY(screen->saveButton()->isEnabled());
    QVERIFY(saves().isEmpty());
}

void TestExamDegrees::batchInRosterOrder()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // A stored mark of a student outside the class is never sent.
    ExamDegreesScreen* screen = open(makeExam(100, {{QStringLiteral("9999"), Json("40")}}));
    QVERIFY(screen);
    // The marks are typed in the opposite order, 9002 before 9003. As 9003 is expected first, the
    // batch can follow neither the order of typing nor that of the ids, but the roster.
    screen->fieldFor(9002)->setText(QStringLiteral("70"));
    screen->fieldFor(9003)->setText(QStringLiteral("٩٩٫٢٥"));
    QSignalSpy saved(screen, &ExamDegreesScreen::saveFinished);
    admintest::press(screen->saveButton());
    QVERIFY(saveAnswered(screen, saved));
    QCOMPARE(saves().size(), 1);
    // Compact, in roster order, the empty field of 9001 left out.
    const QString expected = QStringLiteral(R"([{"stud_id":9003,"degree":99.25},{"stud_id":9002,"degree":70.0}])");
    QCOMPARE(saves().first().formValue(QStringLiteral("degrees")), expected);
    QCOMPARE(saves().first().formValue(QStringLiteral("code")), QStringLiteral("25-26"));
}

void TestExamDegrees::rowWithoutNumericId()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ExamDegreesScreen* screen = open(makeExam(20));
    QVERIFY(screen);
    QCOMPARE(screen->students().size(), 4);
    // The missing number is kept as an empty optional, not as 0, so the row cannot be mistaken for
    // a student with the id 0.
    QVERIFY(!screen->students().at(2).studentId.has_value());
    QCOMPARE(screen->students().at(2).name, QStringLiteral("بلا رقم"));
    // Shown as an empty item, counted in the header.
    auto* empty = screen->findChild<QWidget*>(QStringLiteral("examDegreeEmptyRow"));
    QVERIFY(empty);
    QCOMPARE(empty->height(), 0);
    // Three fields for four rows: all the others are in view, and the row without an id gets none,
    // since a mark typed there could not be sent for any student.
    QCOMPARE(screen->findChildren<QLineEdit*>(QStringLiteral("examDegreeField")).size(), 3);
    screen->fieldFor(9001)->setText(QStringLiteral("10"));
    QCOMPARE(screen->filledLabel()->text(), filledText(1, 4));
}

void TestExamDegrees::search()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    ExamDegreesScreen* screen = open(makeExam(20, {{QStringLiteral("9002"), Json("11")}}));
    QVERIFY(screen);
    auto* noMatch = screen->findChild<QWidget*>(QStringLiteral("examDegreesNoMatch"));
    QVERIFY(noMatch);
    QVERIFY(!noMatch->isVisible());

    screen->searchField()->lineEdit()->setText(QStringLiteral("zzz"));
    QVERIFY(screen->visibleRows().isEmpty());
    QTRY_VERIFY(noMatch->isVisible());
    // The header and the search stay; the counts still cover the class.
    QVERIFY(screen->searchField()->isVisible());
    QVERIFY(screen->filledLabel()->isVisible());
    // The 11 of student 9002 is still counted while the row is filtered out and has no field.
    QCOMPARE(screen->filledLabel()->text(), filledText(1, 4));
    QVERIFY(!screen->fieldFor(9002));

    // Case-sensitive substring of the name; the row keeps its roster number.
    screen->searchField()->lineEdit()->setText(QStringLiteral("  حسن "));
    // visibleRows() gives roster indexes, not positions in the filtered list, hence 3 for 9002.
    // The spaces around the typed word are ignored, or the name, which begins with that word,
    // would not match.
    QCOMPARE(screen->visibleRows(), QList<int>{3});
    QTRY_VERIFY(!noMatch->isVisible());
    QLineEdit* field = screen->fieldFor(9002);
    QVERIFY(field);
    QCOMPARE(field->text(), QStringLiteral("11"));
    QCOMPARE(field->parentWidget()->property("rosterIndex").toInt(), 3);
    screen->searchField()->lineEdit()->setText(QStringLiteral("bilal"));
    QVERIFY(screen->visibleRows().isEmpty());
    screen->searchField()->lineEdit()->clear();
    // All four rows return, the one without a numeric id included.
    QCOMPARE(screen->visibleRows().size(), 4);
}

void TestExamDegrees::emptyRoster_data()
{
    QTest::addColumn<int>("fault");  // 0 none, 1 server error, 2 not a list
    QTest::newRow("no students") << 0;
    QTest::newRow("server error") << 1;
    QTest::newRow("not a list") << 2;
}

void TestExamDegrees::emptyRoster()
{
    QFETCH(int, fault);
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // Both faults are set before open(), as the roster is read while the screen loads. The second
    // one answers with valid JSON that is an object instead of a list, so the answer's shape is
    // checked and not just its status code.
    if (fault == 1)
        server().setFault(kRosterPath, admintest::answer(QByteArray("{}"), 500));
    else if (fault == 2)
        server().setFault(kRosterPath, admintest::answer(QByteArray(R"({"status":"error"})")));
    // A class with students, unless the answer fails.
    ExamDegreesScreen* screen = open(makeExam(20, {}, fault == 0 ? QList<RosterRow>{} : fixtureRoster()));
    QVERIFY(screen);
    // A roster that could not be read is a failure, never an empty class.
    QCOMPARE(screen->shownBody(), fault == 0 ? ExamDegreesScreen::Body::NoStudents : ExamDegreesScreen::Body::Failure);
    auto* state = screen->findChild<QWidget*>(fault == 0 ? QStringLiteral("examDegreesNoStudents")
                                                         : QStringLiteral("examDegreesFailure"));
    QVERIFY(state);
    QTRY_VERIFY(state->isVisible());
    // Neither state has a mark to enter, so the save button is hidden in both.
    QVERIFY(!screen->saveButton()->isVisible());
}

void TestExamDegrees::answersAfterTheScreenWent()
{
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    const StudentExam exam = makeExam(20, {{QStringLiteral("9001"), Json("12")}});
    // Both loads are held back for 300 ms so that the screen is popped while they are still
    // pending. The isLoading() check confirms that the test really starts from there.
    server().setFault(kRosterPath, admintest::slow(300));
    server().setFault(kDegreesPath, admintest::slow(300));
    // A QPointer turns null when its object is destroyed, which makes the end of the screen
    // visible to the test. A plain pointer would dangle after the pop.
    QPointer<ExamDegreesScreen> screen = admintest::pushOver(*m_world, new ExamDegreesScreen(exam));
    QVERIFY(screen->isLoading());
    QVERIFY(m_world->navigator->pop());
    // Ends the transition at once, so the test need not wait for it. The screen may still be
    // deleted a little later, hence the retry on the next line.
    m_world->navigator->finishTransition();
    QTRY_VERIFY(!screen);
    // The pending reads end with the screen; a later read of the same marks
    // still works.
    server().clearFaults();
    std::optional<QList<StudentDegree>> marks;
    ExamApi::getStudentDegreesByExam(kExamId, m_world->window.get(),
                                     [&marks](const QList<StudentDegree>& degrees) { marks = degrees; });
    QTRY_VERIFY_WITH_TIMEOUT(marks.has_value(), kTimeoutMs);
    QCOMPARE(marks->size(), 1);
}

} // namespace exam_degrees_test

using exam_degrees_test::TestExamDegrees;

// The using line above lets the macro take the class by its plain name. The moc file has to be
// included after it because a Q_OBJECT class is defined in this .cpp and not in a header.
VELMORA_TEST_MAIN(TestExamDegrees)
#include "tst_examdegrees.moc"
