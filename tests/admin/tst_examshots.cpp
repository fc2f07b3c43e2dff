// Pictures of the exam screens against the local school server, saved as
// test artifacts: the exam list and a new exam's form, the mark entry of a
// sample exam with a few marks typed (one above the full mark), and the grade
// report's two stages.

#include "FixtureStarted.h"
#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Exam/ExamDegreesScreen.h"
#include "Admin/Exam/ExamFormScreen.h"
#include "Admin/Exam/ExamText.h"
#include "Admin/Exam/ExamsScreen.h"
#include "Admin/Exam/examDegreeReport.h"
#include "UI/Design/TextField.h"

#include <QSignalSpy>

namespace examshots_test {

using hometest::save;
using hometest::settle;

// An upper bound for one wait: the QTRY macros poll and go on as soon as their condition holds, so
// the full 20 seconds pass only before a failure.
constexpr int kTimeoutMs = 20000;

// Page "list" with theme "dark" gives exams-list-ar-dark.png. The "ar" is fixed because every test
// here starts its session in that language. A page and theme pair must stay unique among the
// tests, or a later picture takes the name of an earlier one.
QString shotName(const QString& page, const QString& theme)
{
    return QStringLiteral("exams-%1-ar-%2.png").arg(page, theme);
}

// The signed-in teacher's first exam of the given class, in the list's order.
std::optional<StudentExam> ownExamOfClass(const QList<StudentExam>& exams, int classId)
{
    for (const StudentExam& exam : exams) {
        if (ExamsScreen::isOwn(exam) && exam.classId == classId)
            return exam;
    }
    // Also the result for an empty list, so the caller has to check before it dereferences.
    return std::nullopt;
}

class TestExamShots : public QObject {
    Q_OBJECT

public:
    // Qt Test calls this static hook before it creates the application object, while a choice of
    // display can still take effect.
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    // Runs after every data row, also when a failed check has returned early from the test.
    void cleanup() { m_shots.finish(); }
    void list_data();
    void list();
    void form();
    void degrees_data();
    void degrees();
    void report_data();
    void report();

private:
    // Shared by all tests but started anew in each row, since role, theme and window size differ.
    // A screen can be shown only after start().
    hometest::ScreenshotFixture m_shots;
};

void TestExamShots::list_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

void TestExamShots::list()
{
    QFETCH(QString, theme);
    REQUIRE_STARTED(m_shots.start(QStringLiteral("staff"), QStringLiteral("ar"), theme, QSize(1024, 860)), "the local school server");
    auto* page = m_shots->show(new ExamsScreen());
    // The end of loading alone is not enough: an empty list would also pass, and the picture would
    // have no exams in it.
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && !page->exams().isEmpty(), kTimeoutMs);
    settle(page, 300);
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    // Keeps a picture of another body, such as the failure one, from passing as the exam list.
    QCOMPARE(page->shownBody(), ExamsScreen::Body::Cards);
    save(m_shots->window.get(), shotName(QStringLiteral("list"), theme));
}

void TestExamShots::form()
{
    REQUIRE_STARTED(m_shots.start(QStringLiteral("staff"), QStringLiteral("ar"), QStringLiteral("light"), QSize(1024, 900)), "the local school server");
    auto* page = m_shots->show(new ExamFormScreen());
    QTRY_VERIFY_WITH_TIMEOUT(!page->isStaffLoading(), kTimeoutMs);
    QVERIFY(page->staffPicker());
    // The fields are only filled for the picture; nothing is saved, so no exam is added on the
    // server.
    page->nameField()->setText(QStringLiteral("امتحان العلوم الشهري الثاني"));
    page->typeField()->setText(QStringLiteral("شهري"));
    settle(page, 300);
    save(m_shots->window.get(), shotName(QStringLiteral("form"), QStringLiteral("light")));
}

void TestExamShots::degrees_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

void TestExamShots::degrees()
{
    QFETCH(QString, theme);
    REQUIRE_STARTED(m_shots.start(QStringLiteral("staff"), QStringLiteral("ar"), theme, QSize(1024, 900)), "the local school server");
    auto* list = m_shots->show(new ExamsScreen());
    QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading() && !list->exams().isEmpty(), kTimeoutMs);
    // The exam comes back by value, so it does not depend on the list screen once the next screen
    // is shown.
    const std::optional<StudentExam> exam = ownExamOfClass(list->exams(), 5);
    QVERIFY(exam);
    auto* page = m_shots->show(new ExamDegreesScreen(*exam));
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
    QVERIFY(page->students().size() >= 3);
    // A mark above the full mark shows the row in red.
    const std::optional<int> first = page->students().at(0).studentId;
    QVERIFY(first);
    // With a full mark of 20 this types "25". The mark stays in the field, as the test never
    // saves.
    page->setMarkText(*first, exam_text::fmt(exam->fullDegree + 5));
    settle(page, 400);
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    save(m_shots->window.get(), shotName(QStringLiteral("degrees"), theme));
}

void TestExamShots::report_data()
{
    QTest::addColumn<bool>("built");
    QTest::addColumn<QString>("theme");
    QTest::newRow("selection") << false << "light";
    QTest::newRow("report") << true << "light";
    QTest::newRow("report-dark") << true << "dark";
}

// The report over every exam of class 5 in the current year.
void TestExamShots::report()
{
    QFETCH(bool, built);
    QFETCH(QString, theme);
    REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), QStringLiteral("ar"), theme, QSize(1024, 900)), "the local school server");
    auto* page = m_shots->show(new examDegreeReport());
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
    // Connected before the filter is set, so the signal is caught however early it comes.
    QSignalSpy loaded(page, &examDegreeReport::examsLoaded);
    page->setClassFilter(5);
    // Loading had already ended once before the filter changed, so only the signal proves that the
    // list for class 5 has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && !page->isLoading(), kTimeoutMs);
    QVERIFY(!page->exams().isEmpty());
    for (const StudentExam& exam : page->exams()) {
        if (exam.year.trimmed() == QLatin1String("2025-2026"))
            page->toggleExam(exam.examId);
    }
    // Fails here if no exam carried the year above, rather than picturing an empty selection.
    QVERIFY(!page->tickedIds().isEmpty());
    if (built) {
        QSignalSpy done(page, &examDegreeReport::reportBuilt);
        page->buildReport();
        QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty(), kTimeoutMs);
        QVERIFY(!page->report().isEmpty());
    }
    settle(page, 400);
    QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
    // The rows give exams-selection-ar-light.png, exams-report-ar-light.png and
    // exams-report-ar-dark.png.
    save(m_shots->window.get(), shotName(built ? QStringLiteral("report") : QStringLiteral("selection"), theme));
}

} // namespace examshots_test

using examshots_test::TestExamShots;

VELMORA_TEST_MAIN(TestExamShots)
#include "tst_examshots.moc"
