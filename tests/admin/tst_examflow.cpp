// The exam area end to end against the local school server, as the sample
// teacher: a new exam from the form, its marks typed in Arabic and Latin
// digits and saved in one batch, the grade report over it, and the print
// action opening the preview under the report's file name.

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Exam/DegreeReportPdf.h"
#include "Admin/Exam/ExamDegreesScreen.h"
#include "Admin/Exam/ExamFormScreen.h"
#include "Admin/Exam/ExamsScreen.h"
#include "Admin/Exam/examDegreeReport.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/TextField.h"
#include "Widget/Admin/ShowPDF.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace examflow_test {

constexpr int kTimeoutMs = 20000;
const QString kAddDegreePath = QStringLiteral("API/Admin_kw/Exam/add_degree.php");
const QString kAddExamPath = QStringLiteral("API/Admin_kw/Exam/add_exam.php");
const QString kExamName = QStringLiteral("اختبار الكسور");

template <typename Page>
Page* topAs(hometest::World& world)
{
    return qobject_cast<Page*>(world.navigator->topPage());
}

// Picks value as the user does: a choice made in the list.
void choose(DropDown* picker, int value)
{
    QVERIFY(picker);
    const int index = picker->findData(value);
    QVERIFY2(index >= 0, "the value is offered");
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

class TestExamFlow : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY(m_world->ready);
        services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(9, 40))));
    }
    void cleanup()
    {
        m_world.reset();
        services().setClock(nullptr);
    }

    void addMarkReportAndPrint();

private:
    std::unique_ptr<hometest::World> m_world;
};

void TestExamFlow::addMarkReportAndPrint()
{
    auto* list = m_world->show(new ExamsScreen());
    QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading(), kTimeoutMs);
    const qsizetype before = list->exams().size();

    // A new exam of class 5, subject 3, owned by the signed-in teacher.
    list->openExamForm();
    m_world->navigator->finishTransition();
    auto* form = topAs<ExamFormScreen>(*m_world);
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(!form->isStaffLoading() && form->staffPicker(), kTimeoutMs);
    form->nameField()->setText(kExamName);
    form->typeField()->setText(QStringLiteral(" شهري "));
    choose(form->classPicker(), 5);
    choose(form->subjectPicker(), 3);
    choose(form->staffPicker(), 3);
    form->fullMarkField()->setText(QStringLiteral("٢٠"));
    form->yearField()->setText(QStringLiteral("2025-2026"));
    QSignalSpy saved(form, &ExamFormScreen::saveFinished);
    QSignalSpy reloaded(list, &ExamsScreen::loadFinished);
    form->save();
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, kTimeoutMs);
    QCOMPARE(saved.at(0).at(0).toBool(), true);
    const RecordedRequest added = m_world->server().requestsTo(kAddExamPath).constLast();
    QCOMPARE(added.formValue(QStringLiteral("full_degree")), QStringLiteral("20.0"));
    QCOMPARE(added.formValue(QStringLiteral("exam_type")), QStringLiteral("شهري"));
    QCOMPARE(added.formValue(QStringLiteral("branch")), QStringLiteral("1"));

    // The form closed and the list read the exams again, the new one among them.
    m_world->navigator->finishTransition();
    QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->topPage(), static_cast<QWidget*>(list), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty() && !list->isLoading(), kTimeoutMs);
    QCOMPARE(list->exams().size(), before + 1);
    std::optional<StudentExam> exam;
    for (const StudentExam& e : list->exams()) {
        if (e.examName == kExamName)
            exam = e;
    }
    QVERIFY(exam);
    QCOMPARE(exam->fullDegree, 20.0);

    // Marks for three students of the class: Arabic digits with the Arabic
    // separator, a comma, and a whole mark.
    list->openExam(*exam);
    m_world->navigator->finishTransition();
    auto* marks = topAs<ExamDegreesScreen>(*m_world);
    QVERIFY(marks);
    QTRY_VERIFY_WITH_TIMEOUT(!marks->isLoading(), kTimeoutMs);
    QVERIFY(marks->students().size() >= 3);
    QList<int> ids;
    for (const ExamDegreesScreen::Student& student : marks->students()) {
        if (student.studentId && ids.size() < 3)
            ids.append(*student.studentId);
    }
    QCOMPARE(ids.size(), 3);
    marks->setMarkText(ids[0], QStringLiteral("١٨٫٥"));
    marks->setMarkText(ids[1], QStringLiteral("12,5"));
    marks->setMarkText(ids[2], QStringLiteral("20"));
    QSignalSpy marksSaved(marks, &ExamDegreesScreen::saveFinished);
    marks->saveAll();
    QTRY_COMPARE_WITH_TIMEOUT(marksSaved.size(), 1, kTimeoutMs);
    QCOMPARE(marksSaved.at(0).at(0).toBool(), true);
    const RecordedRequest batch = m_world->server().requestsTo(kAddDegreePath).constLast();
    QCOMPARE(batch.formValue(QStringLiteral("exam_id")), QString::number(exam->examId));
    QCOMPARE(batch.formValue(QStringLiteral("degrees")),
             QStringLiteral("[{\"stud_id\":%1,\"degree\":18.5},{\"stud_id\":%2,\"degree\":12.5},"
                            "{\"stud_id\":%3,\"degree\":20.0}]")
                 .arg(ids[0])
                 .arg(ids[1])
                 .arg(ids[2]));

    // The report over the new exam: three students, best first in print.
    m_world->navigator->pop();
    m_world->navigator->finishTransition();
    auto* report = m_world->show(new examDegreeReport());
    QTRY_VERIFY_WITH_TIMEOUT(!report->isLoading(), kTimeoutMs);
    QSignalSpy built(report, &examDegreeReport::reportBuilt);
    report->toggleExam(exam->examId);
    report->buildReport();
    QTRY_COMPARE_WITH_TIMEOUT(built.size(), 1, kTimeoutMs);
    QCOMPARE(report->stage(), examDegreeReport::ReportStage);
    QCOMPARE(report->report().size(), 3);
    const grade_report::ClassFigures figures = report->classFigures();
    QCOMPARE(figures.students, 3);
    // 92.5 %, 62.5 % and 100 %: the mean is 85 and everybody passes at 50.
    QCOMPARE(grade_report::fmt(figures.average), QStringLiteral("85"));
    QCOMPARE(figures.passCount, 3);

    report->printReport();
    QTRY_VERIFY_WITH_TIMEOUT(topAs<ShowPDF>(*m_world) != nullptr, kTimeoutMs);
    ShowPDF* preview = topAs<ShowPDF>(*m_world);
    QCOMPARE(preview->fileName(),
             QStringLiteral("تقرير_الدرجات_اختبار_الكسور_2026-03-05_0940.pdf"));
    QVERIFY(preview->pdf().startsWith("%PDF-"));
}

} // namespace examflow_test

using examflow_test::TestExamFlow;
VELMORA_TEST_MAIN(TestExamFlow)
#include "tst_examflow.moc"
