// The grade report screen against the local school server: the selection
// stage (cards, chips, search, ticking, the bottom button), the report stage
// (figures, bands, rows, search and sort, expanding a row), ticked exams that
// a class change no longer loads, the threshold dialog, the copied summary,
// the printout handed to the preview and a printout that cannot be built,
// and a build whose reads cannot be sent.

#include "Services/WorkPool.h"
#include "AdminTestSupport.h"
#include "TestMain.h"

#include "../providers/ProviderTestSupport.h"

#include "Admin/Exam/ExamWidgets.h"
#include "Admin/Exam/examDegreeReport.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "Widget/Admin/ShowPDF.h"
#include "Widget/OverlayDialog.h"

#include <QClipboard>
#include <QPointer>
#include <QThreadPool>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace gradereportscreen_test {

// An upper bound, not a delay: the waits that use it end as soon as their condition holds, so a
// passing run does not pay for it.
constexpr int kTimeoutMs = 20000;
// Used both to plant answers for the marks request and to count how many such requests the screen
// sent, so the two must name the same path.
const QString kDegreesPath = QStringLiteral("API/Admin_kw/Exam/get_student_degrees.php");

// The text of widget's label named name that is shown (replaced labels wait
// hidden for their deletion), without the direction marks.
QString plainText(const QWidget* widget, const QString& name)
{
    // A null widget gives an empty string, so a row that was not found fails the caller's
    // comparison with a readable difference instead of crashing the run.
    if (!widget)
        return {};
    // isVisibleTo() looks at the hidden flags between the label and widget, not at the window, so
    // the text can be read even while widget itself or one of its parents is hidden. The first
    // label that passes wins.
    for (QLabel* label : widget->findChildren<QLabel*>(name)) {
        if (label->isVisibleTo(widget))
            return admintest::plain(label->text());
    }
    return {};
}

// Each test gets its own World from init(), seeded before any screen opens. The usual path is
// openScreen(), tick(), build(), then assertions on the screen's getters and on the cards found by
// object name. QCOMPARE and QVERIFY return from the function they stand in, so the helpers report
// failure through null pointers, false or empty strings and leave the checking to the test body.
class TestGradeReportScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // Three exams of the season over two classes and two years, and three
    // students with marks that leave gaps:
    //   101 "شهري أول"  class 8, full 20, 2025-10-01: سارة 15, علي 10
    //   102 "يومي ثان"  class 8, full 20, 2025-10-08: سارة 18, علي 9.5
    //   103 "نهائي"     class 6, full 60, 2025-06-01: علي 30, ليلى 59
    void seed()
    {
        // The server's sample data is changed in place, so this has to run before the screen sends
        // its first read; init() calls it for that reason, and tests with other data change it
        // again before openScreen().
        SampleData& data = m_world->server().data();
        // The exams carry the session's season code, which is why init() checks that it is set
        // before calling seed().
        const std::string code = json::toStd(session().seasonCode.value_or(QString()));
        const auto exam = [&code](const char* id, const char* name, const char* classId, const char* type,
                                  const char* subject, const char* full, const char* year, const char* date) {
            return Json{{"exam_id", id},      {"exam_name", name}, {"class", classId}, {"exam_type", type},
                        {"subject", subject}, {"staff_id", "3"},   {"full_degree", full}, {"year", year},
                        {"branch", "1"},      {"date", date},      {"code", code}};
        };
        // The id joins exam and student, for example "101" and "9001" give "1019001", which keeps
        // it distinct for each exam and student pair.
        const auto mark = [](const char* examId, const char* student, const char* degree) {
            return Json{{"degree_id", std::string(examId) + student}, {"exam_id", examId}, {"stud_id", student},
                        {"degree", degree}};
        };
        Json exams = Json::array();
        exams.push_back(exam("101", "شهري أول", "8", "شهري", "3", "20", "2025-2026", "2025-10-01 09:00:00"));
        exams.push_back(exam("102", "يومي ثان", "8", "يومي", "3", "20", "2025-2026", "2025-10-08 09:00:00"));
        exams.push_back(exam("103", "نهائي", "6", "نهائي", "1", "60", "2024-2025", "2025-06-01 09:00:00"));
        Json marks = Json::array();
        // Two gaps matter to the tests: 9001 has no mark in 103, and 9003 has none in 101 or 102.
        // 9002 has a mark in all three, although 103 belongs to class 6 and he is in class 8.
        for (const Json& row : {mark("101", "9001", "15"), mark("101", "9002", "10"), mark("102", "9001", "18"),
                                mark("102", "9002", "9.5"), mark("103", "9002", "30"), mark("103", "9003", "59")})
            marks.push_back(row);
        // The whole "exams" entry is replaced, so counts such as "three cards" depend on nothing
        // but the rows above; the students are appended to those already there.
        data.value("exams") = Json{{"exams", exams}, {"degrees", marks}};
        Json& students = data.value("admin_students");
        students.push_back({{"stud_id", "9001"}, {"stud_name", "سارة"}, {"class_id", "8"}});
        students.push_back({{"stud_id", "9002"}, {"stud_name", "علي"}, {"class_id", "8"}});
        students.push_back({{"stud_id", "9003"}, {"stud_name", "ليلى"}, {"class_id", "6"}});
    }

    // Returns null when the first load does not end in time, so a caller must check the pointer
    // before using it.
    examDegreeReport* openScreen()
    {
        auto* screen = admintest::pushOver(*m_world, new examDegreeReport);
        // The event loop has to run here, since the exam list comes from the local server; the
        // condition is that loading ended, which says nothing about whether it succeeded.
        if (!QTest::qWaitFor([screen] { return !screen->isLoading(); }, kTimeoutMs))
            return nullptr;
        return screen;
    }

    // The id is compared as text. Look the card up again after each tick or filter change, because
    // the list may have replaced it.
    static QWidget* examCard(examDegreeReport* screen, int examId)
    {
        return admintest::cardOf(screen, QStringLiteral("reportExamCard"), "examId", QString::number(examId));
    }

    // Ticks the exams by tapping their cards.
    static bool tick(examDegreeReport* screen, const QList<int>& examIds)
    {
        // One card at a time, each looked up afresh, since the tick before it can rebuild the list
        // and leave an older pointer dangling.
        for (int id : examIds) {
            QWidget* card = examCard(screen, id);
            if (!card)
                return false;
            // The wait is for the number of ticked ids to change in either direction, so the same
            // helper also unticks: calling it twice with 102 goes from 0 to 1 and back to 0.
            const qsizetype before = screen->tickedIds().size();
            admintest::press(card);
            if (!QTest::qWaitFor([&] { return screen->tickedIds().size() != before; }, kTimeoutMs))
                return false;
        }
        return true;
    }

    // True means that reportBuilt was emitted, not that there is a report: the signal also comes
    // after a failed read and when no request could be sent. Check report() or buildFailure()
    // afterwards.
    static bool build(examDegreeReport* screen)
    {
        // The spy must exist before the tap, or a build that ends during the tap would go unseen.
        QSignalSpy built(screen, &examDegreeReport::reportBuilt);
        hometest::tap(screen->buildButton());
        // wait() counts just the emissions that arrive while it runs. If the signal came during
        // the tap, wait() runs to its timeout and returns false, and the size check then accepts
        // the one already recorded.
        return built.wait(kTimeoutMs) || built.size() == 1;
    }

    // No value means all classes, which is the picker's first entry.
    static void chooseClass(examDegreeReport* screen, std::optional<int> classId)
    {
        DropDown* picker = screen->classPicker();
        // findData() gives -1 for a class the picker does not list, and the picker would then be
        // left without a choice.
        const int index = classId ? picker->findData(*classId) : 0;
        picker->setCurrentIndex(index);
        // Setting the index from code does not count as a user's choice and sends no activated
        // signal, so it is emitted by hand to make the screen react.
        emit picker->activated(index);
    }

    // Names in the order the rows are shown. In a long report just the rows made so far are there,
    // so this is no substitute for report().
    static QStringList rowNames(examDegreeReport* screen)
    {
        QStringList names;
        for (QWidget* row : admintest::cards(screen, QStringLiteral("reportStudentRow")))
            names.append(row->property("name").toString());
        return names;
    }

    // Look the row up again after a sort or a search instead of keeping the pointer from before.
    static QWidget* row(examDegreeReport* screen, const QString& name)
    {
        return admintest::cardOf(screen, QStringLiteral("reportStudentRow"), "name", name);
    }

    // The pass status pill's text of the student's row.
    static QString status(examDegreeReport* screen, const QString& name)
    {
        // A missing row or pill gives an empty string, which differs from both status words, so
        // the comparison in the test fails cleanly.
        QWidget* shown = row(screen, name);
        auto* pill = shown ? shown->findChild<exam_ui::Pill*>(QStringLiteral("studentStatusPill")) : nullptr;
        return pill ? pill->text() : QString();
    }

    // value(0) gives null for an empty list and qobject_cast passes null through, so "state not
    // shown" arrives at the caller as a null pointer.
    static exam_ui::EmptyState* emptyState(examDegreeReport* screen, const QString& name)
    {
        return qobject_cast<exam_ui::EmptyState*>(admintest::cards(screen, name).value(0));
    }

    // Lets the tests write the expected Arabic names as short u"..." literals instead of wrapping
    // each one in QStringLiteral.
    static QStringList list(std::initializer_list<const char16_t*> texts)
    {
        QStringList out;
        for (const char16_t* text : texts)
            out.append(QString::fromUtf16(text));
        return out;
    }

private slots:
    // When a check here fails, Qt Test skips the test function, so no test runs against a server
    // that did not start or a session without a season.
    void init()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        QVERIFY(session().seasonCode.has_value());
        seed();
    }
    // Runs after a failed test as well, which matters because a failed check leaves its test
    // early. The clock and the assets folder are global, so a test that replaces them can rely on
    // this to put them back.
    void cleanup()
    {
        services().setClock(std::make_shared<SystemClock>());
        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
        m_world.reset();
    }

    void registered()
    {
        // Registration has to come first: the registry is then asked for the screen by its name,
        // and the cast proves that the name leads to this class.
        registerExamDegreeReport();
        QWidget* made = screens::make(QStringLiteral("examDegreeReport"));
        QVERIFY(qobject_cast<examDegreeReport*>(made));
        // The made screen was given no parent here, so the test deletes it.
        delete made;
    }

    void selectionStage()
    {
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QCOMPARE(screen->stage(), examDegreeReport::SelectionStage);
        QCOMPARE(screen->title(), QStringLiteral("إنشاء تقرير درجات"));
        QCOMPARE(screen->exams().size(), 3);
        QCOMPARE(admintest::cards(screen, QStringLiteral("reportExamCard")).size(), 3);
        // Two years and three types: both chip groups, each led by its "all" chip.
        QCOMPARE(admintest::cards(screen, QStringLiteral("allYearsChip")).size(), 1);
        QCOMPARE(admintest::cards(screen, QStringLiteral("yearChip")).size(), 2);
        QCOMPARE(admintest::cards(screen, QStringLiteral("allTypesChip")).size(), 1);
        QCOMPARE(admintest::cards(screen, QStringLiteral("typeChip")).size(), 3);
        // With nothing ticked the button tells the user what to do, and it changes to a count once
        // an exam is ticked.
        QCOMPARE(screen->buildButton()->text(), QStringLiteral("اختر امتحاناً واحداً على الأقل"));
        QVERIFY(!screen->buildButton()->isEnabled());
        // Print stays in view but disabled, while copying and the threshold are hidden until there
        // is a report stage to use them in.
        QVERIFY(!screen->printButton()->isEnabled());
        QVERIFY(!screen->copyButton()->isVisible());
        QVERIFY(!screen->thresholdButton()->isVisible());
        // The row of ticked exams holds its place from the start, with a hint.
        QVERIFY(screen->findChild<QWidget*>(QStringLiteral("selectedChipsBar"))->isVisible());
        QVERIFY(admintest::cards(screen, QStringLiteral("selectedExamChip")).isEmpty());

        // A tap ticks and a second tap unticks.
        QVERIFY(tick(screen, {102}));
        QCOMPARE(screen->buildButton()->text(), QStringLiteral("إنشاء التقرير (1 امتحان)"));
        QVERIFY(screen->buildButton()->isEnabled());
        // The card is looked up again after the tick, so this reads the state of the card now in
        // the list.
        QCOMPARE(examCard(screen, 102)->property("ticked").toBool(), true);
        QCOMPARE(admintest::cards(screen, QStringLiteral("selectedExamChip")).size(), 1);
        QVERIFY(tick(screen, {102}));
        QVERIFY(screen->tickedIds().isEmpty());
        QVERIFY(!screen->buildButton()->isEnabled());

        // Year chip, then type chip; choosing the "all" chip clears.
        QWidget* olderYear =
            admintest::cardOf(screen, QStringLiteral("yearChip"), "value", QStringLiteral("2024-2025"));
        QVERIFY(olderYear);
        admintest::press(olderYear);
        // 103 is the one exam of 2024-2025. The check is retried because the list may be refilled
        // after the press has returned.
        QTRY_COMPARE(admintest::cards(screen, QStringLiteral("reportExamCard")).size(), 1);
        QVERIFY(examCard(screen, 103));
        admintest::press(admintest::cards(screen, QStringLiteral("allYearsChip")).value(0));
        QTRY_COMPARE(admintest::cards(screen, QStringLiteral("reportExamCard")).size(), 3);
        // The year filter was cleared first, otherwise no exam would be both 2024-2025 and of this
        // type.
        admintest::press(admintest::cardOf(screen, QStringLiteral("typeChip"), "value", QStringLiteral("يومي")));
        QTRY_COMPARE(admintest::cards(screen, QStringLiteral("reportExamCard")).size(), 1);
        QVERIFY(examCard(screen, 102));
        // The filter holds the type's own text; the "all" chip stands for no value.
        QCOMPARE(screen->typeFilter(), std::optional<QString>(QStringLiteral("يومي")));
        admintest::press(admintest::cards(screen, QStringLiteral("allTypesChip")).value(0));
        QTRY_COMPARE(admintest::cards(screen, QStringLiteral("reportExamCard")).size(), 3);

        // The name search, then one that matches nothing.
        screen->examSearchField()->lineEdit()->setText(QStringLiteral("شهري"));
        // Compared at once, without a retry, so the search field has to refill the list within
        // setText(). 101 is the one exam with this word in its name.
        QCOMPARE(admintest::cards(screen, QStringLiteral("reportExamCard")).size(), 1);
        QVERIFY(examCard(screen, 101));
        screen->examSearchField()->lineEdit()->setText(QStringLiteral("غير موجود"));
        QVERIFY(admintest::cards(screen, QStringLiteral("reportExamCard")).isEmpty());
        exam_ui::EmptyState* noMatch = emptyState(screen, QStringLiteral("noMatchState"));
        // Checked before its texts are read, since emptyState() gives null when the state is not
        // shown.
        QVERIFY(noMatch);
        QCOMPARE(noMatch->title(), QStringLiteral("لا توجد نتائج مطابقة"));
        QCOMPARE(noMatch->line(), QStringLiteral("جرّب تغيير الفلاتر أو كلمة البحث."));
        auto* clear = screen->findChild<QToolButton*>(QStringLiteral("examSearchClear"));
        QVERIFY(clear && clear->isVisible());
        clear->click();
        // Clearing the field must also bring the cards back in the same call; a button that
        // emptied the text but left the old filter would fail on the next line.
        QCOMPARE(screen->examSearchField()->text(), QString());
        QCOMPARE(admintest::cards(screen, QStringLiteral("reportExamCard")).size(), 3);

        // "مسح الكل" unticks everything.
        QVERIFY(tick(screen, {101, 103}));
        // The two chips stand for exams of different classes and years, so the ticks are not tied
        // to a filter.
        QCOMPARE(admintest::cards(screen, QStringLiteral("selectedExamChip")).size(), 2);
        admintest::press(admintest::cards(screen, QStringLiteral("clearSelectionButton")).value(0));
        QTRY_VERIFY(screen->tickedIds().isEmpty());
        QTRY_VERIFY(admintest::cards(screen, QStringLiteral("selectedExamChip")).isEmpty());
    }

    // Before: the first tick showed the row of ticked exams above the list,
    // the list moved down under the pointer and the second click, at the
    // same place, ticked the exam above the one meant.
    void secondClickTicksTheExamUnderThePointer()
    {
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QWidget* second = examCard(screen, 102);
        QVERIFY(second);
        // Gives the layout time to settle. Without it the position noted below could be one from
        // before the final layout, and the comparison would fail for no real reason.
        QTest::qWait(50);
        // Taken relative to the screen, not to the card's parent, because a shift of the whole
        // list would not change the card's position inside that list.
        const QPoint before = second->mapTo(screen, QPoint(0, 0));
        // This is the first tick, the moment at which the row of ticked exams goes from its hint
        // to a chip.
        QVERIFY(tick(screen, {101}));
        QTest::qWait(50);
        // The list rebuilds its cards: the same exam's card now.
        second = examCard(screen, 102);
        QVERIFY(second);
        QCOMPARE(second->mapTo(screen, QPoint(0, 0)), before);
        // A click where the pointer was ticks that exam.
        QWidget* under = screen->childAt(before + QPoint(second->width() / 2, second->height() / 2));
        // childAt() gives the deepest widget at the point, perhaps a label inside the card, so the
        // loop climbs to the card itself or ends with null if there is none.
        while (under && under->objectName() != QStringLiteral("reportExamCard"))
            under = under->parentWidget();
        QVERIFY(under);
        QCOMPARE(under->property("examId").toString(), QStringLiteral("102"));
    }

    // Exams of two school years give a report with a remark that says so,
    // on screen, in the copied summary and on paper; one year has none.
    void reportOverTwoYearsSaysSo_data()
    {
        // 103 is from 2024-2025, while 101 and 102 are both from 2025-2026, so the first row spans
        // two years and the second one.
        QTest::addColumn<QList<int>>("exams");
        QTest::addColumn<bool>("remark");
        QTest::newRow("2024-2025 and 2025-2026") << QList<int>{101, 103} << true;
        QTest::newRow("one year") << QList<int>{101, 102} << false;
    }
    void reportOverTwoYearsSaysSo()
    {
        QFETCH(QList<int>, exams);
        QFETCH(bool, remark);
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(tick(screen, exams));
        QVERIFY(build(screen));
        auto* shown = screen->findChild<QLabel*>(QStringLiteral("reportYearsRemark"));
        // The label may be missing or merely hidden; both count as "no remark". When the remark is
        // expected, passing this check also proves that shown is not null for the loop below.
        QCOMPARE(shown != nullptr && shown->isVisible(), remark);
        // Emptied first, so that text copied by an earlier test or data row cannot pass for this
        // one's.
        QGuiApplication::clipboard()->clear();
        screen->copyButton()->click();
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied.contains(QStringLiteral("أكثر من سنة دراسية")), remark);
        if (!remark)
            return;
        // Naming the years is part of the remark: a warning without them would pass the check
        // above but fail here.
        for (const QString& year : {QStringLiteral("2024-2025"), QStringLiteral("2025-2026")}) {
            QVERIFY2(admintest::plain(shown->text()).contains(year), qPrintable(shown->text()));
            QVERIFY(admintest::plain(copied).contains(year));
        }
    }

    void noExams()
    {
        // Replaces what seed() put in, and must come before openScreen(), which loads the list.
        m_world->server().data().value("exams") = Json{{"exams", Json::array()}, {"degrees", Json::array()}};
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        exam_ui::EmptyState* empty = emptyState(screen, QStringLiteral("noExamsState"));
        QVERIFY(empty);
        QCOMPARE(empty->title(), QStringLiteral("لا توجد امتحانات بعد"));
        QCOMPARE(empty->line(), QStringLiteral("أضف امتحانات أولاً ثم عد إلى هذه الشاشة."));
        // There is nothing to search, so the field goes, while the bottom button keeps its place.
        QVERIFY(!screen->examSearchField()->isVisible());
        QVERIFY(screen->buildButton()->isVisible());
    }

    void reportStage()
    {
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        // Ticked in an order that is neither by id nor by date, so the checks below show that the
        // order of the taps has no effect on the report.
        QVERIFY(tick(screen, {102, 103, 101}));
        QCOMPARE(screen->buildButton()->text(), QStringLiteral("إنشاء التقرير (3 امتحان)"));
        QVERIFY(build(screen));
        QCOMPARE(screen->stage(), examDegreeReport::ReportStage);
        QVERIFY(!screen->isBuilding());
        QCOMPARE(screen->title(), QStringLiteral("تقرير الدرجات"));
        QVERIFY(screen->printButton()->isEnabled());
        QVERIFY(screen->copyButton()->isVisible() && screen->copyButton()->isEnabled());
        QVERIFY(screen->thresholdButton()->isVisible());
        // The report order follows the exams by date: 103 first.
        QCOMPARE(screen->report().size(), 3);
        // The order is that of first appearance. Exam 103 comes first by date and brings علي and
        // ليلى; سارة has no mark there and enters with 101. The rows on screen are sorted
        // separately, by percentage.
        QCOMPARE(screen->report().at(0).name, QStringLiteral("علي"));
        QCOMPARE(screen->report().at(1).name, QStringLiteral("ليلى"));
        QCOMPARE(screen->report().at(2).name, QStringLiteral("سارة"));

        QWidget* header = screen->findChild<QWidget*>(QStringLiteral("reportHeaderCard"));
        QVERIFY(header && header->isVisible());
        QCOMPARE(header->findChildren<exam_ui::Pill*>().size(), 3);
        QCOMPARE(plainText(header, QStringLiteral("studentCountValue")), QStringLiteral("3"));
        // The mean of the students' own percentages: (98.33 + 82.5 + 49.5) / 3 = 76.78. Pooling
        // all marks would give 141.5 of 200, or 70.75, so a change of method shows up here.
        QCOMPARE(plainText(header, QStringLiteral("classAverageValue")), QStringLiteral("76.8%"));
        // Two of three reach the starting threshold of 50; علي misses it with 49.5.
        QCOMPARE(plainText(header, QStringLiteral("passRateValue")), QStringLiteral("66.7%"));
        QCOMPARE(plainText(header, QStringLiteral("topStudentName")), QStringLiteral("ليلى"));
        QCOMPARE(plainText(header, QStringLiteral("topStudentPercent")), QStringLiteral("98.3%"));
        QCOMPARE(plainText(header, QStringLiteral("bottomStudentName")), QStringLiteral("علي"));
        // 10 + 9.5 + 30 = 49.5 out of 20 + 20 + 60 = 100.
        QCOMPARE(plainText(header, QStringLiteral("bottomStudentPercent")), QStringLiteral("49.5%"));

        QStringList legend;
        for (QWidget* item : admintest::cards(screen, QStringLiteral("bandLegend")))
            legend.append(admintest::plain(qobject_cast<QLabel*>(item)->text()));
        const QString dash = QStringLiteral(" \u2014 ");
        // 98.3, 82.5 and 49.5 fall into the first, second and last band. Empty bands stay in the
        // legend with a plain "0%", and the shares are rounded one by one, so they add up to 99.9
        // here.
        QCOMPARE(legend, (QStringList{QStringLiteral("ممتاز (1") + dash + QStringLiteral("33.3%)"),
                                      QStringLiteral("جيد جداً (1") + dash + QStringLiteral("33.3%)"),
                                      QStringLiteral("جيد (0") + dash + QStringLiteral("0%)"),
                                      QStringLiteral("مقبول (0") + dash + QStringLiteral("0%)"),
                                      QStringLiteral("راسب (1") + dash + QStringLiteral("33.3%)")}));

        // Rows best first, numbered, with status, entered count, total and percentage.
        QCOMPARE(rowNames(screen), list({u"ليلى", u"سارة", u"علي"}));
        QWidget* sara = row(screen, QStringLiteral("سارة"));
        QCOMPARE(sara->property("position").toInt(), 2);
        // 15 + 18 = 33 out of 40: the exam without a mark adds nothing to the full total either.
        // Counting it would give 33 of 100 and turn a pass into a fail.
        QCOMPARE(plainText(sara, QStringLiteral("studentTotal")), QStringLiteral("33/40"));
        QCOMPARE(plainText(sara, QStringLiteral("studentPercent")), QStringLiteral("82.5%"));
        auto* entered = sara->findChild<exam_ui::Pill*>(QStringLiteral("studentEnteredPill"));
        QCOMPARE(admintest::plain(entered->text()), QStringLiteral("2/3 امتحان مُدخل"));
        QCOMPARE(status(screen, QStringLiteral("سارة")), QStringLiteral("ناجح"));
        // 49.5 is below 50 and is compared as it is; rounding it to a whole number first would let
        // him pass.
        QCOMPARE(status(screen, QStringLiteral("علي")), QStringLiteral("راسب"));

        // Expanding: one box per exam ("لم تُدخل" for the missing one) and the per-type lines.
        QWidget* details = sara->findChild<QWidget*>(QStringLiteral("studentDetails"));
        // The details exist from the start but stay hidden until the row's header is pressed.
        QVERIFY(!details->isVisible());
        admintest::press(sara->findChild<QWidget*>(QStringLiteral("studentRowHeader")));
        QTRY_VERIFY(details->isVisible());
        QStringList boxes;
        for (QWidget* box : admintest::cards(details, QStringLiteral("studentExamBox")))
            boxes.append(plainText(box, QStringLiteral("examBoxMark")));
        // The boxes follow the exams by date: 103, which سارة did not sit, then 101 and 102.
        QCOMPARE(boxes, list({u"لم تُدخل", u"15 / 20", u"18 / 20"}));
        QCOMPARE(admintest::cards(details, QStringLiteral("typeBreakdownLine")).size(), 3);
        QStringList typePercents;
        for (QWidget* line : admintest::cards(details, QStringLiteral("typeBreakdownLine")))
            typePercents.append(plainText(line, QStringLiteral("typePercent")));
        // Same order as the boxes. A type without any mark shows "0%" here, although the missing
        // exam does not lower the student's overall percentage; the others are 15/20 and 18/20.
        QCOMPARE(typePercents, (QStringList{QStringLiteral("0%"), QStringLiteral("75%"), QStringLiteral("90%")}));

        // Sorting by name, then the lowest first.
        screen->sortMenu()->actions().at(2)->trigger();
        QCOMPARE(rowNames(screen), list({u"سارة", u"علي", u"ليلى"}));
        // The position is the place in the current order, not a fixed rank: سارة was 2 by
        // percentage and is 1 by name.
        QCOMPARE(row(screen, QStringLiteral("سارة"))->property("position").toInt(), 1);
        screen->sortMenu()->actions().at(1)->trigger();
        // 49.5, 82.5, 98.3.
        QCOMPARE(rowNames(screen), list({u"علي", u"سارة", u"ليلى"}));
        QCOMPARE(screen->sortMode(), grade_report::SortMode::lowestFirst);

        // A student search keeps the figures for the whole report.
        screen->studentSearchField()->lineEdit()->setText(QStringLiteral(" لي "));
        // The spaces around the search text are ignored, and the match may be anywhere in the
        // name: "لي" is the end of علي and the start of ليلى. The lowest-first order chosen before
        // still holds.
        QCOMPARE(rowNames(screen), (QStringList{QStringLiteral("علي"), QStringLiteral("ليلى")}));
        screen->studentSearchField()->lineEdit()->setText(QStringLiteral("لا أحد"));
        QVERIFY(rowNames(screen).isEmpty());
        exam_ui::EmptyState* nobody = emptyState(screen, QStringLiteral("noStudentMatchState"));
        QVERIFY(nobody);
        QCOMPARE(nobody->title(), QStringLiteral("لا يوجد طالب بهذا الاسم"));
        // Still 3 with no row in view, because the search narrows the rows and not the report.
        QCOMPARE(plainText(header, QStringLiteral("studentCountValue")), QStringLiteral("3"));

        // Back to the selection: the ticks and the report stay, print stays enabled.
        QCOMPARE(screen->backButton()->toolTip(), QStringLiteral("تعديل الاختيار"));
        screen->backButton()->click();
        QCOMPARE(screen->stage(), examDegreeReport::SelectionStage);
        // From the report stage the back button goes one stage back and does not pop the page.
        QCOMPARE(m_world->navigator->topPage(), static_cast<QWidget*>(screen));
        QCOMPARE(screen->tickedIds().size(), 3);
        QCOMPARE(screen->report().size(), 3);
        QVERIFY(screen->printButton()->isEnabled());
        QVERIFY(!screen->copyButton()->isVisible());
    }

    // A report of many students makes their rows as it scrolls: a screenful
    // at first, then every student once, best first, each at its place and
    // under the one before; the search still looks through every student.
    void manyStudentsMadeAsTheyScroll()
    {
        // Chosen to be far more than fits in one view, as the check on the number of rows first
        // made needs it.
        constexpr int kStudents = 150;
        // The number is padded to three digits, so no name is part of another: unpadded, a search
        // for student 1 would also find 10 to 19. The return type is spelled out so that the
        // lambda gives a real QString even if operator+ is set up to build a lazy expression over
        // its temporaries.
        const auto nameOf = [](int k) -> QString { return QStringLiteral("طالب ") + QString::number(k).rightJustified(3, u'0'); };
        SampleData& data = m_world->server().data();
        Json& exams = data.value("exams");
        // Added to the seeded exams, which stay; ticking 104 alone keeps their marks out of this
        // report.
        exams["exams"].push_back(Json{{"exam_id", "104"}, {"exam_name", "كبير"}, {"class", "8"}, {"exam_type", "شهري"},
                                      {"subject", "3"}, {"staff_id", "3"}, {"full_degree", "200"}, {"year", "2025-2026"},
                                      {"branch", "1"}, {"date", "2025-11-01 09:00:00"},
                                      {"code", json::toStd(session().seasonCode.value_or(QString()))}});
        Json& students = data.value("admin_students");
        for (int k = 0; k < kStudents; ++k) {
            // Ids run from 9100 to 9249, clear of the seeded 9001 to 9003.
            const std::string id = std::to_string(9100 + k);
            // The k-th best: 200 - k of 200.
            exams["degrees"].push_back(
                Json{{"degree_id", "104" + id}, {"exam_id", "104"}, {"stud_id", id}, {"degree", std::to_string(200 - k)}});
            students.push_back({{"stud_id", id}, {"stud_name", json::toStd(nameOf(k))}, {"class_id", "8"}});
        }
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(tick(screen, {104}));
        QVERIFY(build(screen));
        // The report itself is complete at once; it is the row widgets that are made bit by bit.
        QCOMPARE(screen->report().size(), kStudents);
        // Collects the rows afresh at each call, since their number grows with scrolling.
        const auto made = [screen] { return admintest::cards(screen, QStringLiteral("reportStudentRow")); };
        QVERIFY(!made().isEmpty());
        QVERIFY2(made().size() < kStudents, qPrintable(QString::number(made().size())));

        auto* area = screen->findChild<QScrollArea*>(QStringLiteral("reportArea"));
        QVERIFY(area);
        const QList<QWidget*> rows = admintest::scrolledCards(area, screen, QStringLiteral("reportStudentRow"), kStudents);
        QCOMPARE(rows.size(), qsizetype(kStudents));
        for (int k = 0; k < kStudents; ++k) {
            // The marks run from 200 down to 51 without a tie, so best first has just one right
            // order and the k-th row must be student k.
            QCOMPARE(rows[k]->property("name").toString(), nameOf(k));
            QCOMPARE(rows[k]->property("position").toInt(), k + 1);
            // The first row has none above it. bottom() is y + height - 1, so rows that touch pass
            // and rows that overlap by more than that one pixel fail.
            if (k > 0)
                QVERIFY2(rows[k]->y() >= rows[k - 1]->geometry().bottom(), qPrintable(QString::number(k)));
        }

        // The last student, never made before the search, is found.
        screen->studentSearchField()->lineEdit()->setText(nameOf(kStudents - 1));
        QCOMPARE(rowNames(screen), QStringList{nameOf(kStudents - 1)});
    }

    void tickedExamNoLongerLoaded()
    {
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(tick(screen, {101, 102, 103}));
        // Created before the class is changed, so an answer that comes quickly is still recorded.
        QSignalSpy loaded(screen, &examDegreeReport::examsLoaded);
        chooseClass(screen, 8);
        // Loading has to begin within the choice itself, otherwise the old list would look final
        // until the request is sent.
        QVERIFY(screen->isLoading());
        QVERIFY(loaded.wait(kTimeoutMs));
        QCOMPARE(screen->classFilter(), std::optional<int>(8));
        const QList<RecordedRequest> requests =
            m_world->server().requestsTo(QStringLiteral("API/Admin_kw/Exam/get_exams.php"));
        // The class goes to the server with the request; the screen does not merely hide cards of
        // the list it already had.
        QCOMPARE(requests.last().formValue(QStringLiteral("class")), QStringLiteral("8"));
        QCOMPARE(screen->exams().size(), 2);
        QCOMPARE(admintest::cards(screen, QStringLiteral("reportExamCard")).size(), 2);
        // One year left: no year chips; the type chips stay.
        QVERIFY(admintest::cards(screen, QStringLiteral("allYearsChip")).isEmpty());
        QVERIFY(admintest::cards(screen, QStringLiteral("yearChip")).isEmpty());
        // 101 and 102 differ in type, so a choice is left; the third type went with exam 103.
        QCOMPARE(admintest::cards(screen, QStringLiteral("typeChip")).size(), 2);
        QCOMPARE(screen->classPicker()->currentData().toInt(), 8);
        // The bottom button counts the ticked ids; the chips and report the loaded ones.
        QCOMPARE(screen->buildButton()->text(), QStringLiteral("إنشاء التقرير (3 امتحان)"));
        QCOMPARE(admintest::cards(screen, QStringLiteral("selectedExamChip")).size(), 2);
        QVERIFY(build(screen));
        // One request for each exam that is ticked and loaded: 101 and 102. The ticked 103 is left
        // out without making the build fail.
        QCOMPARE(m_world->server().requestsTo(kDegreesPath).size(), 2);
        // ليلى has a mark in 103 alone, so she is not in this report.
        QCOMPARE(screen->report().size(), 2);
        QCOMPARE(rowNames(screen), (QStringList{QStringLiteral("سارة"), QStringLiteral("علي")}));
        QWidget* ali = row(screen, QStringLiteral("علي"));
        QCOMPARE(plainText(ali, QStringLiteral("studentTotal")), QStringLiteral("19.5/40"));
        // 19.5 of 40 is 48.75, shown rounded to one decimal.
        QCOMPARE(plainText(ali, QStringLiteral("studentPercent")), QStringLiteral("48.8%"));
        // The second number counts the exams in the report, not the ticked ids, so it is 2 and not
        // 3.
        QCOMPARE(admintest::plain(ali->findChild<exam_ui::Pill*>(QStringLiteral("studentEnteredPill"))->text()),
                 QStringLiteral("2/2 امتحان مُدخل"));

        // All classes again: the third exam is back among the chips.
        screen->backButton()->click();
        chooseClass(screen, std::nullopt);
        // The spy already holds the first load, but wait() looks for a new emission, so the older
        // one does not satisfy it.
        QVERIFY(loaded.wait(kTimeoutMs));
        QVERIFY(!screen->classFilter());
        // The tick on 103 outlived the class filter: the ids are kept apart from the loaded list,
        // and its chip returns with the exam.
        QCOMPARE(admintest::cards(screen, QStringLiteral("selectedExamChip")).size(), 3);
    }

    void studentWithoutName()
    {
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(tick(screen, {101}));
        // Set after openScreen(), so the exam list comes from the seeded data and just the marks
        // answer is replaced. It holds two rows for one student and one exam, the first without a
        // name.
        m_world->server().setFault(kDegreesPath,
                                   admintest::answer(R"({"status":"success","data":[
                                       {"exam_id":"101","stud_id":"17","degree":"12"},
                                       {"exam_id":"101","stud_id":"17","degree":"14","stud_name":"اسم لاحق"}]})"));
        QVERIFY(build(screen));
        // The first row settles the name, so the id stands in for it and the name in the later row
        // is not taken.
        QCOMPARE(rowNames(screen), QStringList{QStringLiteral("طالب #17")});
        // For the mark it is the other way round: the later 14 replaces 12, and the exam counts
        // once. Adding both rows would give 26/40.
        QCOMPARE(plainText(row(screen, QStringLiteral("طالب #17")), QStringLiteral("studentTotal")),
                 QStringLiteral("14/20"));
    }

    // Marks that could not be read are not "no marks": the failure shows,
    // with a retry, and nothing can be printed or copied.
    void failedReadsAndNoMarks()
    {
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(tick(screen, {101}));
        // An answer arrives but cannot be parsed, which is a different case from a lost connection
        // and has its own wording below.
        m_world->server().setFault(kDegreesPath, admintest::notJson());
        QVERIFY(build(screen));
        QVERIFY(screen->report().isEmpty());
        // Both states would leave the report empty; this one would tell the user that no marks
        // were entered, which is not known here.
        QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("noDegreesState"))->isVisible());
        auto* failure = screen->findChild<exam_ui::EmptyState*>(QStringLiteral("reportFailureState"));
        QVERIFY(failure && failure->isVisible());
        QCOMPARE(failure->title(), QStringLiteral("تعذّر إنشاء التقرير"));
        // The exam named, then why its marks were not read: an answer that
        // came and could not be read, not a connection to check.
        const QString line = failure->line();
        QVERIFY2(line.startsWith(QStringLiteral("لم تُقرأ درجات «")) && line.contains(QStringLiteral("شهري أول"))
                     && line.endsWith(QStringLiteral("»: تعذرت قراءة رد الخادم")),
                 qPrintable(line));
        QVERIFY(!screen->printButton()->isEnabled());
        QVERIFY(!screen->copyButton()->isEnabled());

        // Marks of no exam at all, read fine, are "no marks".
        m_world->server().clearFaults();
        m_world->server().setFault(kDegreesPath, admintest::answer(R"({"status":"success","data":[]})"));
        // build() taps the bottom button, so the retry through the failure state's own button
        // needs its own spy and the same two-part check.
        QSignalSpy built(screen, &examDegreeReport::reportBuilt);
        hometest::tap(failure->button());
        QVERIFY(built.wait(kTimeoutMs) || built.size() == 1);
        // The failure widget is kept and hidden rather than replaced, so the pointer taken before
        // the retry is still used here.
        QVERIFY(!failure->isVisible());
        exam_ui::EmptyState* empty = emptyState(screen, QStringLiteral("noDegreesState"));
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->title(), QStringLiteral("لا توجد درجات مُدخلة"));
        QCOMPARE(empty->line(), QStringLiteral("لم يتم تسجيل أي درجات لهذه الامتحانات بعد."));
    }

    // One exam's marks failing leaves no report over the others (its count,
    // averages, pass rate and ranking would be wrong); the retry builds the
    // whole report.
    void oneFailedMarksReadBuildsNoReport()
    {
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(tick(screen, {101, 102}));
        Fault once = admintest::answer("{}", 500);
        // The fault is used up by one request. Of the two marks reads one fails and the other gets
        // its real answer, and the retry needs no clearFaults() first.
        once.times = 1;
        m_world->server().setFault(kDegreesPath, once);
        QVERIFY(build(screen));
        QVERIFY(screen->report().isEmpty());
        QVERIFY(screen->buildFailure().has_value());
        QVERIFY(!screen->printButton()->isEnabled());
        QVERIFY(!screen->copyButton()->isEnabled());
        QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("reportHeaderCard"))->isVisible());
        QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("noDegreesState"))->isVisible());
        const int depth = m_world->navigator->depth();
        // Called directly because the button is disabled; printReport() has to refuse by itself
        // when there is no report.
        screen->printReport();
        QCOMPARE(m_world->navigator->depth(), depth);
        auto* failure = screen->findChild<exam_ui::EmptyState*>(QStringLiteral("reportFailureState"));
        QVERIFY(failure && failure->isVisible());

        QSignalSpy built(screen, &examDegreeReport::reportBuilt);
        hometest::tap(failure->button());
        QVERIFY(built.wait(kTimeoutMs) || built.size() == 1);
        QVERIFY(!screen->buildFailure());
        // The retry reads the marks again and gives both students of class 8, not just those of
        // the exam that had failed.
        QCOMPARE(screen->report().size(), 2);
        QVERIFY(screen->printButton()->isEnabled());
        QVERIFY(!failure->isVisible());
    }

    // A failed exam list is not "no exams yet", and after a filter change
    // none of the earlier filter's exams stay under the new one.
    void failedExamListShowsFailure()
    {
        const QString examsPath = QStringLiteral("API/Admin_kw/Exam/get_exams.php");
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QCOMPARE(screen->exams().size(), 3);
        // Planted after the first load, so the screen already holds three exams that it has to let
        // go of when the next read fails.
        m_world->server().setFault(examsPath, admintest::dropped());
        QSignalSpy loaded(screen, &examDegreeReport::examsLoaded);
        chooseClass(screen, 6);
        QVERIFY(loaded.wait(kTimeoutMs) || loaded.size() == 1);
        QVERIFY(screen->hasLoadFailed());
        QVERIFY(screen->exams().isEmpty());
        // Either no cards remain or they are out of view. first() is reached just when the list is
        // not empty.
        QVERIFY(admintest::cards(screen, QStringLiteral("reportExamCard")).isEmpty()
                || !admintest::cards(screen, QStringLiteral("reportExamCard")).first()->isVisible());
        QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("noExamsState"))->isVisible());
        auto* failure = screen->findChild<exam_ui::EmptyState*>(QStringLiteral("examsFailureState"));
        QVERIFY(failure && failure->isVisible());
        QCOMPARE(failure->title(), QStringLiteral("تعذّر تحميل الامتحانات"));

        m_world->server().clearFaults();
        // Empties the spy, so that the size check after the retry counts the retry's signal and
        // not the failed load's.
        loaded.clear();
        hometest::tap(failure->button());
        QVERIFY(loaded.wait(kTimeoutMs) || loaded.size() == 1);
        QVERIFY(!screen->hasLoadFailed());
        QCOMPARE(screen->exams().size(), 1);
        // The retry repeats the read under the chosen class 6, whose one exam is 103; a retry that
        // fell back to all classes would give three.
        QCOMPARE(screen->exams().first().examId, 103);
        QVERIFY(!failure->isVisible());
    }

    void buildWithoutSeasonCode()
    {
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(tick(screen, {101, 102}));
        // Removed after the exams were loaded and ticked, so the build is the first thing to miss
        // it.
        session().seasonCode.reset();
        // reportBuilt must come even though nothing was sent, or the screen would stay busy for
        // good.
        QVERIFY(build(screen));
        QVERIFY(!screen->isBuilding());
        QVERIFY(m_world->server().requestsTo(kDegreesPath).isEmpty());
        QVERIFY(screen->report().isEmpty());
        screen->backButton()->click();
        // The ticks are still there, so the user can try again from the selection.
        QVERIFY(screen->buildButton()->isEnabled());
    }

    void thresholdDialog()
    {
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(tick(screen, {101, 102, 103}));
        QVERIFY(build(screen));
        QWidget* header = screen->findChild<QWidget*>(QStringLiteral("reportHeaderCard"));

        // Cancel changes nothing.
        screen->thresholdButton()->click();
        // Asked for after each click, so the count also shows that the first dialog is gone and a
        // click opens just one.
        QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(screen);
        QCOMPARE(dialogs.size(), 1);
        auto* slider = dialogs.first()->findChild<QSlider*>(QStringLiteral("thresholdSlider"));
        QVERIFY(slider);
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 100);
        QCOMPARE(slider->value(), 50);
        QCOMPARE(plainText(dialogs.first(), QStringLiteral("thresholdValue")), QStringLiteral("50%"));
        slider->setValue(90);
        // The label follows the slider at once, while the screen's own threshold changes with the
        // apply button.
        QCOMPARE(plainText(dialogs.first(), QStringLiteral("thresholdValue")), QStringLiteral("90%"));
        dialogs.first()->findChild<QAbstractButton*>(QStringLiteral("thresholdCancel"))->click();
        QTRY_VERIFY(OverlayDialog::openDialogs(screen).isEmpty());
        // The slider stood at 90 when the dialog was cancelled, so the value must be dropped with
        // it.
        QCOMPARE(screen->threshold(), 50.0);

        // Apply: pass figures and statuses follow.
        screen->thresholdButton()->click();
        dialogs = OverlayDialog::openDialogs(screen);
        QCOMPARE(dialogs.size(), 1);
        dialogs.first()->findChild<QSlider*>(QStringLiteral("thresholdSlider"))->setValue(90);
        dialogs.first()->findChild<QAbstractButton*>(QStringLiteral("thresholdApply"))->click();
        QTRY_COMPARE(screen->threshold(), 90.0);
        // At 90 just ليلى with 98.3 passes: one of three. سارة with 82.5 turns from pass to fail
        // without the report being built again.
        QCOMPARE(plainText(header, QStringLiteral("passRateValue")), QStringLiteral("33.3%"));
        QCOMPARE(status(screen, QStringLiteral("سارة")), QStringLiteral("راسب"));
        QCOMPARE(status(screen, QStringLiteral("ليلى")), QStringLiteral("ناجح"));

        // Threshold 0: everybody passes.
        OverlayDialog* dialog = screen->editThreshold();
        dialog->findChild<QSlider*>(QStringLiteral("thresholdSlider"))->setValue(0);
        dialog->findChild<QAbstractButton*>(QStringLiteral("thresholdApply"))->click();
        QTRY_COMPARE(screen->threshold(), 0.0);
        // Reaching the threshold is enough to pass, and no percentage here is below 0.
        QCOMPARE(plainText(header, QStringLiteral("passRateValue")), QStringLiteral("100%"));
    }

    void copySummary()
    {
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(tick(screen, {101, 102, 103}));
        QVERIFY(build(screen));
        // A known text goes in first, so a copy that did nothing would be caught by the
        // comparison.
        QGuiApplication::clipboard()->setText(QStringLiteral("قبل"));
        screen->copyButton()->click();
        // The Arabic comma with a space after it, given by code point because it is easily
        // mistaken for the Latin one in the source.
        const QString comma = QString(QChar(0x060C)) + QLatin1Char(' ');
        const QString dash = QStringLiteral(" ") + QChar(0x2014) + QStringLiteral(" ");
        // The exams and the years are both listed oldest first, and the text ends with an empty
        // line before the students.
        const QString heading = QStringLiteral("تقرير الدرجات\nالامتحانات: نهائي") + comma + QStringLiteral("شهري أول")
            + comma + QStringLiteral("يومي ثان\nتنبيه: يجمع هذا التقرير امتحانات من أكثر من سنة دراسية (2024-2025")
            + comma + QStringLiteral("2025-2026)\nعدد الطلاب: 3\nالمعدل العام: 76.8%\nنسبة النجاح: 66.7%\n\n");
        // Compared whole, so line breaks, numbering and the closing newline are part of what is
        // checked. The students come best first, like the rows.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 heading + QStringLiteral("1) ليلى") + dash + QStringLiteral("59/60 (98.3%)\n2) سارة") + dash
                     + QStringLiteral("33/40 (82.5%)\n3) علي") + dash + QStringLiteral("49.5/100 (49.5%)\n"));
        QCOMPARE(exam_ui::toastText(screen), QStringLiteral("تم نسخ ملخص التقرير"));
        QCOMPARE(exam_ui::toastSuccess(screen), std::optional<bool>(true));

        // Searching for nobody: the summary ends with its empty line.
        screen->studentSearchField()->lineEdit()->setText(QStringLiteral("لا أحد"));
        screen->copyButton()->click();
        // The figures still speak of three students: the copied list follows the search, the
        // heading does not.
        QCOMPARE(QGuiApplication::clipboard()->text(), heading);
    }

    void printPushesPreview()
    {
        // The time becomes part of the file name, so it is fixed before printing: 5 March 2026,
        // 9:40 gives "2026-03-05_0940". cleanup() brings the real clock back.
        services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(9, 40))));
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QSignalSpy loaded(screen, &examDegreeReport::examsLoaded);
        chooseClass(screen, 8);
        QVERIFY(loaded.wait(kTimeoutMs));
        // Ticked after the reload, when the cards of the class 8 list are in place.
        QVERIFY(tick(screen, {101, 102}));
        QVERIFY(build(screen));
        screen->printButton()->click();
        // The printout is built outside the click and the preview opens later, so the top page has
        // to be polled.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ShowPDF*>(m_world->navigator->topPage()), kTimeoutMs);
        auto* preview = qobject_cast<ShowPDF*>(m_world->navigator->topPage());
        // With a class chosen and two exams ticked, the name carries the class and the number of
        // exams.
        QCOMPARE(preview->fileName(), QStringLiteral("تقرير_الدرجات_Nursery_2_امتحانات_2026-03-05_0940.pdf"));
        QVERIFY(preview->pdf().startsWith("%PDF"));
        // Null, not just empty: a printout that worked shows no message.
        QVERIFY(exam_ui::toastText(screen).isNull());
    }

    // The paper is built aside: the page shows it is busy, a second press
    // builds nothing, and exactly one preview opens.
    void doublePressBuildsOnce()
    {
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(tick(screen, {101, 102}));
        QVERIFY(build(screen));
        const int depth = m_world->navigator->depth();
        screen->printButton()->click();
        // Checked straight after the click, before the event loop runs again, so the busy state
        // must be set within the click.
        QVERIFY(pdfkit::buildingFor(screen));
        QVERIFY(!screen->printButton()->isEnabled());
        screen->printReport();  // the second press (a shortcut reaches it with the button disabled)
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ShowPDF*>(m_world->navigator->topPage()), kTimeoutMs);
        // A second job, had one been started, would finish here and its result would arrive with
        // the events processed next. Without these two lines a late second preview would be missed
        // by the depth check.
        workpool::pool()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(m_world->navigator->depth(), depth + 1);
        // Building must hand the button back on success too, or the report could be printed just
        // once.
        QVERIFY(screen->printButton()->isEnabled());
        QVERIFY(!pdfkit::buildingFor(screen));
    }

    // Closed while its paper is built, gone at once or still on its way
    // out: nothing crashes and no preview opens over what is left.
    void closedWhileBuildingShowsNothing_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("popped") << false;
        QTest::newRow("deleted") << true;
    }
    void closedWhileBuildingShowsNothing()
    {
        QFETCH(bool, deleted);
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(tick(screen, {101, 102}));
        QVERIFY(build(screen));
        const int depth = m_world->navigator->depth();
        QWidget* below = nullptr;
        // Becomes null when the page is destroyed, whoever deletes it. The raw screen pointer must
        // not be used after the pop.
        const QPointer<examDegreeReport> page(screen);
        screen->printButton()->click();
        QVERIFY(pdfkit::buildingFor(screen));
        QVERIFY(m_world->navigator->pop());
        // Ends the page change at once, so topPage() below is the page that was under the report
        // and not one in motion.
        m_world->navigator->finishTransition();
        below = m_world->navigator->topPage();
        // Deletes the page now, while its job may still be running; the other data row leaves the
        // page to its normal deferred deletion.
        if (deleted)
            delete page.data();
        // The paper finishes while the page is on its way out, or after it went.
        workpool::pool()->waitForDone();
        // Delivers what the finished job posted. In the "popped" row the page may still be alive
        // at this point, which is the harder case: it must not open a preview.
        QCoreApplication::processEvents();
        // processEvents() does not by itself carry out deleteLater() calls made outside a running
        // event loop, so they are sent explicitly before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(page.isNull());
        // One less than before: the report page went and no preview took its place.
        QCOMPARE(m_world->navigator->depth(), depth - 1);
        QCOMPARE(m_world->navigator->topPage(), below);
        QVERIFY(!qobject_cast<ShowPDF*>(m_world->navigator->topPage()));
    }

    void printFromSelectionWithOneExam()
    {
        services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(9, 40))));
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(tick(screen, {103}));
        QVERIFY(build(screen));
        // The built report outlives the return to the selection, which is what the print button
        // uses here.
        screen->backButton()->click();
        QCOMPARE(screen->stage(), examDegreeReport::SelectionStage);
        screen->printButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ShowPDF*>(m_world->navigator->topPage()), kTimeoutMs);
        // With a single exam the name carries that exam's name instead of a count, and no class
        // part, as no class was chosen.
        QCOMPARE(qobject_cast<ShowPDF*>(m_world->navigator->topPage())->fileName(),
                 QStringLiteral("تقرير_الدرجات_نهائي_2026-03-05_0940.pdf"));
    }

    void printFailureShowsToast()
    {
        examDegreeReport* screen = openScreen();
        QVERIFY(screen);
        QVERIFY(tick(screen, {101}));
        QVERIFY(build(screen));
        // No fonts and no logo where the printout looks for them.
        QTemporaryDir emptyAssets;
        QVERIFY(emptyAssets.isValid());
        // Changed after the report was built, so the printout is the first step that misses the
        // files. The folder goes when the test ends, and cleanup() resets the root afterwards.
        assets::setRoot(emptyAssets.path());
        const int depth = m_world->navigator->depth();
        screen->printButton()->click();
        // The failure comes from the build started by the click, so the message has to be waited
        // for.
        QTRY_VERIFY(!exam_ui::toastText(screen).isEmpty());
        // False marks the message as an error; no value at all would mean that no message is
        // shown.
        QCOMPARE(exam_ui::toastSuccess(screen), std::optional<bool>(false));
        QCOMPARE(m_world->navigator->depth(), depth);
        QCOMPARE(m_world->navigator->topPage(), static_cast<QWidget*>(screen));
    }
};

} // namespace gradereportscreen_test

using gradereportscreen_test::TestGradeReportScreen;
// The class has Q_OBJECT and is defined in a .cpp file, so its generated code must be included
// here, after the definition; without that include the program does not link.
VELMORA_TEST_MAIN(TestGradeReportScreen)
#include "tst_gradereportscreen.moc"
