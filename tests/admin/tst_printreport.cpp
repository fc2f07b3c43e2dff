// The evaluation report screen against the local school server: the rating
// words by their case-sensitive prefixes, the answer's value forms, the
// summary and section cards of a stored plan, the failures ("خطأ: " and the
// exception text) with the retry, the print action ending on the print
// preview with the dated file name, a red message when the printout cannot
// be built, and the preview saved in the temporary folder first.

#include "Services/WorkPool.h"
#include "AdminTestSupport.h"
#include "Services/FailureWords.h"
#include "TestMain.h"

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/Print/PrintReportScreen.h"
#include "Admin/Ridedidi/Print/ReportPdf.h"
#include "Services/AppServices.h"
#include "Services/Data/PrivateStorage.h"
#include "Services/Clock.h"
#include "UI/Assets.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/StoredTextEdit.h"
#include "Widget/Admin/ShowPDF.h"
#include "Widget/OverlayDialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTemporaryDir>
#include <QProcess>
#include <QScrollArea>
#include <QToolButton>

#include <memory>

namespace print_report_test {

constexpr int kTimeoutMs = 20000;
// One key for two uses: open() sets the fault on this path, and the tests count and read the
// recorded requests by it.
const QString kReport = QStringLiteral("API/Ridedidi/get_plan_report.php");
const QDateTime kNow(QDate(2026, 3, 5), QTime(9, 40), Qt::LocalTime);

QStringList labelTexts(const QWidget* parent, const QString& name)
{
    QStringList texts;
    for (const QLabel* label : parent->findChildren<QLabel*>(name))
        texts << admintest::plain(label->text());
    return texts;
}

QString labelText(const QWidget* parent, const QString& name)
{
    const QLabel* label = parent ? parent->findChild<QLabel*>(name) : nullptr;
    return label ? admintest::plain(label->text()) : QStringLiteral("<none>");
}

// An answer with one section per entry of sections (JSON texts).
QByteArray answerWith(const QByteArray& sections, const QByteArray& head = R"("stud_name":"Sara","week":"1","class_name":"KG 2","coordinator_name":"")")
{
    // Both arguments are pasted in as raw JSON: head as members without braces, sections as
    // objects separated by commas. Empty sections give "sections":[] and with it a report without
    // cards.
    return "{\"success\":true," + head + ",\"sections\":[" + sections + "]}";
}

} // namespace print_report_test

// open() builds the world, shows the screen and waits for its load; a data row gets its own world
// too, since cleanup() runs after each row. The order of the slots matters:
// printFailureShowsARedMessage() must come before the first printout, so a new test that prints
// belongs below it.
class TestPrintReport : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // Needs a world: valid only after open(), or after a test has made m_world itself.
    SchoolServer& server() { return m_world->server(); }

    PrintReportScreen* open(int planId, std::optional<Fault> fault = std::nullopt)
    {
        services().setClock(std::make_shared<FixedClock>(print_report_test::kNow));
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        if (!m_world->ready)
            return nullptr;
        // Set before the screen is made, so its very first request meets the fault.
        if (fault)
            server().setFault(print_report_test::kReport, *fault);
        auto* screen = m_world->show(new PrintReportScreen(planId));
        // The macro returns without a value on failure, which the lambda absorbs. The screen is
        // then returned while still loading, but the test already counts as failed.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), print_report_test::kTimeoutMs); }();
        return screen;
    }

    static QToolButton* printButton(PrintReportScreen* screen)
    {
        // The tests use the result without a null check: the button also has to exist, hidden,
        // when no report was loaded, as failures() relies on.
        return screen->findChild<QToolButton*>(QStringLiteral("printButton"));
    }

private slots:
    void cleanup() { m_world.reset(); }

    void normalizeRating_data()
    {
        QTest::addColumn<std::optional<QString>>("rating");
        QTest::addColumn<RatingLevel>("level");
        QTest::newRow("null") << std::optional<QString>() << RatingLevel::none;
        QTest::newRow("Excellent") << std::optional<QString>(QStringLiteral("Excellent")) << RatingLevel::excellent;
        // A rating counts by how it begins: "Excellent work" begins with "Excellent" and takes its
        // level, whatever follows.
        QTest::newRow("Excellent work") << std::optional<QString>(QStringLiteral("Excellent work")) << RatingLevel::excellent;
        QTest::newRow("Good") << std::optional<QString>(QStringLiteral("Good")) << RatingLevel::good;
        QTest::newRow("Needs Support") << std::optional<QString>(QStringLiteral("Needs Support")) << RatingLevel::needsSupport;
        // "Needs" alone is enough, so the prefix compared can be no longer than that word.
        QTest::newRow("Needs") << std::optional<QString>(QStringLiteral("Needs")) << RatingLevel::needsSupport;
        QTest::newRow("lower case") << std::optional<QString>(QStringLiteral("excellent")) << RatingLevel::none;
        // Nothing is trimmed before the comparison, so this text begins with a blank and not with
        // "Good".
        QTest::newRow("leading blank") << std::optional<QString>(QStringLiteral(" Good")) << RatingLevel::none;
        // "Good" stands at position 5 here, not at the start, and so does not count.
        QTest::newRow("only further on") << std::optional<QString>(QStringLiteral("Very Good")) << RatingLevel::none;
        QTest::newRow("empty") << std::optional<QString>(QString()) << RatingLevel::none;
        QTest::newRow("Arabic") << std::optional<QString>(QStringLiteral("ممتاز")) << RatingLevel::none;
    }
    void normalizeRating()
    {
        QFETCH(std::optional<QString>, rating);
        QFETCH(RatingLevel, level);
        QCOMPARE(PrintReportScreen::normalizeRating(rating), level);
    }

    void answerForms_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("readable");
        QTest::newRow("missing heading values read as empty") << QByteArray(R"({"sections":[]})") << true;
        QTest::newRow("null heading values") << QByteArray(R"({"stud_name":null,"week":null,"sections":[]})") << true;
        // Values are not converted: a number in a text field makes the whole answer unreadable
        // instead of showing as "12".
        QTest::newRow("number where text belongs") << QByteArray(R"({"stud_name":12,"sections":[]})") << false;
        QTest::newRow("sections missing") << QByteArray(R"({"stud_name":"Sara"})") << false;
        QTest::newRow("sections an object") << QByteArray(R"({"sections":{}})") << false;
        QTest::newRow("section not an object") << QByteArray(R"({"sections":["English"]})") << false;
        // One malformed section or criterion spoils the whole answer; the report is not shown with
        // the rest of its sections.
        QTest::newRow("criteria missing") << QByteArray(R"({"sections":[{"title_en":"A"}]})") << false;
        QTest::newRow("criterion not an object") << QByteArray(R"({"sections":[{"title_en":"A","criteria":[1]}]})") << false;
        QTest::newRow("rating a number")
            << QByteArray(R"({"sections":[{"title_en":"A","criteria":[{"label_en":"R","rating":3}]}]})") << false;
        QTest::newRow("comment a list") << QByteArray(R"({"sections":[{"comment":[],"criteria":[]}]})") << false;
        QTest::newRow("teacher a number") << QByteArray(R"({"sections":[{"teacher_name":7,"criteria":[]}]})") << false;
        QTest::newRow("nulls inside sections")
            << QByteArray(R"({"sections":[{"title_en":null,"comment":null,"teacher_name":null,"criteria":[{"label_en":null,"rating":null}]}]})")
            << true;
    }
    void answerForms()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, readable);
        const std::optional<Json> json = json::parse(QByteArrayView(answer));
        // The rows are valid JSON, so a failure here points at a mistyped row and not at the
        // reading of the report.
        QVERIFY(json.has_value());
        QString why;
        const std::optional<StudentWeeklyReport> report = PrintReportScreen::reportFromAnswer(*json, &why);
        QCOMPARE(report.has_value(), readable);
        // The reason has to be filled when the report is missing and stay empty otherwise; both
        // are compared with the same flag.
        QCOMPARE(why.isEmpty(), readable);
        if (report) {
            // Of the readable rows only "nulls inside sections" has a section, so the loop checks
            // that row: the null title becomes an empty text, the null comment and teacher stay
            // without a value, and the null rating becomes RatingLevel::none.
            for (const ReportSection& section : report->sections()) {
                QVERIFY(section.title.isEmpty());
                QVERIFY(!section.comment && !section.teacherName);
                for (const ReportCriterion& criterion : section.criteria)
                    QCOMPARE(criterion.level, RatingLevel::none);
            }
        }
    }

    void storedPlanShown()
    {
        // No fault is given, so the local server answers with its stored plan 1, whose texts the
        // literals below repeat.
        auto* screen = open(1);
        QVERIFY(screen);
        QVERIFY2(!screen->errorText(), qPrintable(screen->errorText().value_or(QString())));
        QVERIFY(screen->report().has_value());
        const QList<RecordedRequest> requests = server().requestsTo(print_report_test::kReport);
        // Exactly one request: showing the screen must not load the plan twice.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QStringLiteral("GET"));
        QCOMPARE(requests.first().queryValue(QStringLiteral("plan_id")), QStringLiteral("1"));
        QVERIFY(requests.first().hasHeader("authorization"));
        QVERIFY(requests.first().hasHeader("x-api-key"));

        QVERIFY(printButton(screen)->isVisible());
        QCOMPARE(printButton(screen)->toolTip(), QStringLiteral("طباعة"));
        QCOMPARE(screen->title(), QStringLiteral("التقرير الأسبوعي"));

        const StudentWeeklyReport& report = *screen->report();
        QCOMPARE(report.studentName(), QStringLiteral("أحمد علي حسن"));
        QCOMPARE(report.className(), QStringLiteral("الصف الخامس"));
        QCOMPARE(report.coordinatorName(), QStringLiteral("ست نور الهدى سالم"));
        QCOMPARE(report.sections().size(), 3);
        QCOMPARE(report.sections()[0].criteria,
                 (QList<ReportCriterion>{{QStringLiteral("Reading"), RatingLevel::good},
                                         {QStringLiteral("Writing"), RatingLevel::excellent}}));
        // A rating field without a value prints its label, not rated.
        QCOMPARE(report.sections()[1].criteria,
                 (QList<ReportCriterion>{{QStringLiteral("Numbers"), RatingLevel::needsSupport},
                                         {QStringLiteral("Problem solving"), RatingLevel::none}}));
        QCOMPARE(report.sections()[0].comment, std::optional<QString>(QStringLiteral("يقرأ بطلاقة ويحتاج إلى تدريب على الإملاء")));
        // The third section has no value here rather than an empty text, and its card below has
        // neither a comment label nor a teacher label.
        QCOMPARE(report.sections()[2].comment, std::optional<QString>());
        QCOMPARE(report.sections()[2].teacherName, std::optional<QString>());

        QWidget* summary = screen->findChild<QWidget*>(QStringLiteral("summaryCard"));
        QVERIFY(summary);
        QCOMPARE(print_report_test::labelText(summary, QStringLiteral("summaryStudent")), QStringLiteral("الطالب: أحمد علي حسن"));
        QCOMPARE(print_report_test::labelText(summary, QStringLiteral("summaryWeek")), QStringLiteral("الأسبوع: الأسبوع الأول"));
        QCOMPARE(print_report_test::labelText(summary, QStringLiteral("summaryClass")), QStringLiteral("الصف: الصف الخامس"));
        QCOMPARE(print_report_test::labelText(summary, QStringLiteral("summaryCoordinator")),
                 QStringLiteral("المنسق: ست نور الهدى سالم"));
        // Two teachers: no teacher line in the summary.
        QVERIFY(!summary->findChild<QLabel*>(QStringLiteral("summaryTeacher")));

        const QList<QWidget*> cards = screen->findChildren<QWidget*>(QStringLiteral("sectionCard"));
        // The indexes below rely on findChildren() returning the cards in the order of the
        // sections.
        QCOMPARE(cards.size(), 3);
        QCOMPARE(print_report_test::labelTexts(cards[0], QStringLiteral("criterionRating")),
                 (QStringList{QStringLiteral("جيد"), QStringLiteral("ممتاز")}));
        QCOMPARE(print_report_test::labelTexts(cards[1], QStringLiteral("criterionRating")),
                 (QStringList{QStringLiteral("يحتاج دعم"), QStringLiteral("-")}));
        QCOMPARE(print_report_test::labelText(cards[0], QStringLiteral("sectionTitle")), QStringLiteral("English"));
        QCOMPARE(print_report_test::labelText(cards[0], QStringLiteral("sectionTeacher")), QStringLiteral("Mr. Omar Saleh"));
        QCOMPARE(print_report_test::labelText(cards[1], QStringLiteral("sectionTeacher")), QStringLiteral("ست هدى كريم"));
        QVERIFY(!cards[2]->findChild<QLabel*>(QStringLiteral("sectionTeacher")));
        QCOMPARE(print_report_test::labelText(cards[0], QStringLiteral("sectionComment")),
                 QStringLiteral("ملاحظة: يقرأ بطلاقة ويحتاج إلى تدريب على الإملاء"));
        QVERIFY(cards[0]->findChild<QLabel*>(QStringLiteral("sectionComment"))->font().italic());
        QVERIFY(!cards[2]->findChild<QLabel*>(QStringLiteral("sectionComment")));
        hometest::save(m_world->window.get(), QStringLiteral("print_report_screen.png"));
    }

    void cardsFollowTheAnswer()
    {
        // Four sections make the colours come round again, and their teachers cover a name with
        // blanks around it, a blank one, the same name without blanks and none. The pieces end in
        // commas except the last, as they are joined into one JSON list.
        const QByteArray sections =
            R"({"title_en":"A","teacher_name":" Ms. Lina ","comment":"  ","criteria":[{"label_en":"R1","rating":"Excellent work"},{"label_en":"R2","rating":"good"},{"label_en":"R3"},{"label_en":"R4","rating":"Needs Support"}]},)"
            R"({"title_en":"B","teacher_name":"   ","comment":null,"criteria":[]},)"
            R"({"title_en":"C","teacher_name":"Ms. Lina","criteria":[]},)"
            R"({"title_en":"D","criteria":[]})";
        // Plan 77 is not looked up among the stored plans: the answer given here replaces the
        // server's own for the report's path.
        auto* screen = open(77, admintest::answer(print_report_test::answerWith(sections)));
        QVERIFY(screen);
        QVERIFY2(!screen->errorText(), qPrintable(screen->errorText().value_or(QString())));
        const QList<QWidget*> cards = screen->findChildren<QWidget*>(QStringLiteral("sectionCard"));
        QCOMPARE(cards.size(), 4);
        // The colour goes by position: sections 0, 1 and 2 take blue, green and orange, and
        // section 3 starts over with blue.
        const QList<QColor> colours{PrintReportScreen::themeColour(SectionTheme::blue),
                                    PrintReportScreen::themeColour(SectionTheme::green),
                                    PrintReportScreen::themeColour(SectionTheme::orange),
                                    PrintReportScreen::themeColour(SectionTheme::blue)};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(cards[i]->property("themeColour").value<QColor>(), colours[i]);
        // The loop above compares with themeColour() itself and would not notice a changed colour
        // value; this literal does, for green.
        QCOMPARE(PrintReportScreen::themeColour(SectionTheme::green), QColor(0x4C, 0xAF, 0x50));
        // R1 begins with "Excellent" and R4 with "Needs"; R2 fails on its small g and R3 has no
        // rating, so both show a dash.
        QCOMPARE(print_report_test::labelTexts(cards[0], QStringLiteral("criterionRating")),
                 (QStringList{QStringLiteral("ممتاز"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("يحتاج دعم")}));
        // A blank comment and a blank teacher are not shown.
        QVERIFY(!cards[0]->findChild<QLabel*>(QStringLiteral("sectionComment")));
        QVERIFY(!cards[1]->findChild<QLabel*>(QStringLiteral("sectionTeacher")));
        // The card shows the name as it was sent, blanks included. For the summary the names are
        // trimmed first: " Ms. Lina " and "Ms. Lina" are one teacher, the blank and the missing
        // one do not count, so one name is left.
        QCOMPARE(print_report_test::labelText(cards[0], QStringLiteral("sectionTeacher")), QStringLiteral(" Ms. Lina "));
        // One teacher after trimming: the summary names him.
        QCOMPARE(print_report_test::labelText(screen, QStringLiteral("summaryTeacher")), QStringLiteral("الأستاذ: Ms. Lina"));
        // Unlike the teacher's line, the coordinator's stays when the name is empty.
        QCOMPARE(print_report_test::labelText(screen, QStringLiteral("summaryCoordinator")), QStringLiteral("المنسق: "));
    }

    void noSectionsShowsTheSummaryOnly()
    {
        auto* screen = open(78, admintest::answer(print_report_test::answerWith(QByteArray())));
        QVERIFY(screen);
        QVERIFY(screen->findChild<QWidget*>(QStringLiteral("summaryCard")));
        QVERIFY(screen->findChildren<QWidget*>(QStringLiteral("sectionCard")).isEmpty());
        // An empty list of sections is still a loaded report, so printing stays on offer, unlike
        // after a failure.
        QVERIFY(printButton(screen)->isVisible());
    }

    void failures_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("shown");
        // The body alone would be a good answer; the status is what makes it a failure.
        QTest::newRow("status 500") << admintest::answer("{\"success\":true,\"sections\":[]}", 500)
                                    << QStringLiteral("خطأ: تعذر الاتصال بالخادم (رمز 500)");
        QTest::newRow("status 404") << admintest::answer("not found", 404)
                                    << QStringLiteral("خطأ: الرابط غير موجود");
        QTest::newRow("refused without message") << admintest::answer(R"({"success":false})")
                                                 << QStringLiteral("خطأ: تعذر جلب بيانات التقرير");
        // A null message counts as none, so the fallback words appear in this row as in the one
        // before.
        QTest::newRow("refused with null message") << admintest::answer(R"({"success":false,"message":null})")
                                                   << QStringLiteral("خطأ: تعذر جلب بيانات التقرير");
        QTest::newRow("refused with message") << admintest::answer(R"({"success":false,"message":"الخطة غير موجودة"})")
                                              << QStringLiteral("خطأ: الخطة غير موجودة");
        // success must be the JSON value true: neither the text "true" nor the number 1 is taken
        // for it, though both answers carry a list of sections.
        QTest::newRow("success as text") << admintest::answer(R"({"success":"true","sections":[]})")
                                         << QStringLiteral("خطأ: تعذر جلب بيانات التقرير");
        QTest::newRow("success as number") << admintest::answer(R"({"success":1,"sections":[]})")
                                           << QStringLiteral("خطأ: تعذر جلب بيانات التقرير");
        QTest::newRow("not JSON") << admintest::notJson() << QStringLiteral("خطأ: تعذرت قراءة رد الخادم");
        // Accepted as a success but not readable as a report, this ends in the same words as an
        // answer that is no JSON.
        QTest::newRow("number where text belongs") << admintest::answer(R"({"success":true,"stud_name":5,"sections":[]})")
                                                   << QStringLiteral("خطأ: تعذرت قراءة رد الخادم");
    }
    void failures()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, shown);
        auto* screen = open(1, fault);
        QVERIFY(screen);
        QVERIFY(!screen->report());
        QVERIFY(!printButton(screen)->isVisible());
        QCOMPARE(print_report_test::labelText(screen, QStringLiteral("reportErrorText")), shown);
        // errorText() holds the bare text and the label adds the opening word, so that word is put
        // in front before the two are compared.
        QCOMPARE(admintest::plain(QStringLiteral("خطأ: ") + screen->errorText().value_or(QString())), shown);

        // The retry loads again; the stored plan then shows.
        QSignalSpy finished(screen, &PrintReportScreen::loadFinished);
        // No fault is lifted here: the one set by open() has to be used up by the first request
        // for the retry to reach the stored plan.
        admintest::press(screen->findChild<QAbstractButton*>(QStringLiteral("retryButton")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, print_report_test::kTimeoutMs);
        QVERIFY2(!screen->errorText(), qPrintable(screen->errorText().value_or(QString())));
        QVERIFY(screen->report().has_value());
        QVERIFY(printButton(screen)->isVisible());
        // One request from opening and one from the retry; a larger number would mean that one of
        // them loads more than once.
        QCOMPARE(server().requestsTo(print_report_test::kReport).size(), 2);
    }

    // The local server answers 404 for a plan it does not hold.
    void unknownPlan()
    {
        auto* screen = open(424242);
        QVERIFY(screen);
        QCOMPARE(screen->errorText(), std::optional<QString>(QStringLiteral("الرابط غير موجود")));
        QCOMPARE(server().requestsTo(print_report_test::kReport).first().queryValue(QStringLiteral("plan_id")),
                 QStringLiteral("424242"));
    }

    void droppedConnection()
    {
        auto* screen = open(1, admintest::dropped());
        QVERIFY(screen);
        QVERIFY(screen->errorText().has_value());
        QCOMPARE(*screen->errorText(), QStringLiteral("تعذر الاتصال بالإنترنت"));
        QCOMPARE(print_report_test::labelText(screen, QStringLiteral("reportErrorText")),
                 QStringLiteral("خطأ: تعذر الاتصال بالإنترنت"));
    }

    // Runs before any printout fills the assets cache of this process.
    void printFailureShowsARedMessage()
    {
        // Fonts already cached would let the print succeed in spite of the empty folder. Qt Test
        // runs the slots in their order of declaration, so this guard fails if a test that prints
        // is moved above.
        QVERIFY2(!report_pdf::reportFontsCached(), "runs first, before any printout of this process loads the report's assets");
        auto* screen = open(1);
        QVERIFY(screen);
        QTemporaryDir empty;
        // The root holds for the whole process, not just this screen, so the later tests need the
        // real folder put back after print() has returned.
        assets::setRoot(empty.path());
        const int depth = m_world->navigator->depth();
        QVERIFY(!screen->print());
        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
        QCOMPARE(m_world->navigator->depth(), depth);
        QVERIFY(attendance_ui::snackText(screen).startsWith(QStringLiteral("تعذر إنشاء ملف الطباعة: تعذر تحميل خطوط التقرير: ")));
        QVERIFY(!attendance_ui::snackIsSuccess(screen));
        QVERIFY(screen->report().has_value());  // the screen stays as it was
    }

    void printEndsOnThePreview()
    {
        auto* screen = open(1);
        QVERIFY(screen);
        const int depth = m_world->navigator->depth();
        admintest::press(printButton(screen));
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, print_report_test::kTimeoutMs);
        m_world->navigator->finishTransition();
        auto* preview = qobject_cast<ShowPDF*>(m_world->navigator->topPage());
        QVERIFY(preview);
        // Class, student and date are joined by underscores, and the blanks inside the names
        // become underscores as well: "الصف الخامس", "أحمد علي حسن" and the fixed 2026-03-05.
        QCOMPARE(preview->fileName(), QStringLiteral("الصف_الخامس_أحمد_علي_حسن_2026-03-05.pdf"));
        // The file looked for after this is named the way showReport() names the one it saves;
        // print() must leave no such file.
        QVERIFY(preview->pdf().startsWith("%PDF"));
        // Nothing is written for a print.
        QVERIFY(!QFile::exists(QDir(privatestorage::printoutDirectory()).filePath(QStringLiteral("Weekly_Report_أحمد_علي_حسن.pdf"))));
    }

    // The paper is built aside: two presses open one preview; a screen
    // closed while its paper is built opens none, and nothing crashes.
    void pressedTwiceOpensOnePreview()
    {
        auto* screen = open(1);
        QVERIFY(screen);
        const int depth = m_world->navigator->depth();
        admintest::press(printButton(screen));
        // No wait stands between the press and these checks, so they see the state set by the
        // press itself, before the finished paper can come back through the event loop.
        QVERIFY(pdfkit::buildingFor(screen));
        QCOMPARE(screen->cursor().shape(), Qt::BusyCursor);
        // The button shows it takes no second press while the paper is built.
        QVERIFY(!printButton(screen)->isEnabled());
        admintest::press(printButton(screen));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ShowPDF*>(m_world->navigator->topPage()), print_report_test::kTimeoutMs);
        // waitForDone() lets the work in the pool end, and processEvents() then delivers what it
        // posted to this thread. Only after both would a second preview show up in the depth.
        workpool::pool()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(m_world->navigator->depth(), depth + 1);
        QVERIFY(!pdfkit::buildingFor(screen));
        QVERIFY(printButton(screen)->isEnabled());
    }
    void closedWhileBuildingOpensNothing()
    {
        // The pop() below needs a page underneath, so this first report screen stays below the one
        // that is closed.
        QVERIFY(open(1));
        // Opened over another page, as the plans list opens it.
        auto* screen = admintest::pushOver(*m_world, new PrintReportScreen(1));
        QTRY_VERIFY_WITH_TIMEOUT(screen->report().has_value(), print_report_test::kTimeoutMs);
        const int depth = m_world->navigator->depth();
        admintest::press(printButton(screen));
        // The screen must be closed while the work is under way, or the test would show nothing;
        // this makes sure that it is.
        QVERIFY(pdfkit::buildingFor(screen));
        QVERIFY(m_world->navigator->pop());
        m_world->navigator->finishTransition();
        QWidget* below = m_world->navigator->topPage();
        // The order counts: the work ends, its result is delivered, then the closed screen's
        // deferred deletion is carried out, which processEvents() alone may leave pending, and
        // last comes whatever the deletion posted. A late use of the closed screen would show
        // here.
        workpool::pool()->waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCOMPARE(m_world->navigator->depth(), depth - 1);
        QCOMPARE(m_world->navigator->topPage(), below);
        QVERIFY(!qobject_cast<ShowPDF*>(below));
    }

    void nothingPushedOverAHiddenScreen()
    {
        auto* screen = open(1);
        QVERIFY(screen);
        screen->hide();
        const int depth = m_world->navigator->depth();
        // True means here that the build was started, not that a preview was opened. The depth is
        // compared after the building has ended, since before that it would be unchanged anyway.
        QVERIFY(report_pdf::printReport(screen, *screen->report()));
        QTRY_VERIFY_WITH_TIMEOUT(!pdfkit::buildingFor(screen), print_report_test::kTimeoutMs);
        QCOMPARE(m_world->navigator->depth(), depth);
    }

    void showReportSavesInTheTemporaryFolder_data()
    {
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("sample name") << QStringLiteral("اسم الطالب (معاينة)") << QStringLiteral("Weekly_Report_اسم_الطالب_(معاينة).pdf");
        // The slashes are dropped and the dots stay: "../../x" becomes "....x", a plain file name,
        // so this name does not lead out of the folder.
        QTest::newRow("climbing name") << QStringLiteral("../../x") << QStringLiteral("Weekly_Report_....x.pdf");
    }
    void showReportSavesInTheTemporaryFolder()
    {
        QFETCH(QString, student);
        QFETCH(QString, fileName);
        auto* screen = open(1);
        QVERIFY(screen);
        const QString path = QDir(privatestorage::printoutDirectory()).filePath(fileName);
        // Removes a file left by an earlier run, so that reading it below proves this call wrote
        // it.
        QFile::remove(path);
        // A report made by hand, without sections; the opened plan 1 only provides the page the
        // preview goes over.
        const StudentWeeklyReport report(student, QStringLiteral("الأسبوع 1"), QStringLiteral("معاينة"), QString(), {});
        const int depth = m_world->navigator->depth();
        QVERIFY(report_pdf::showReport(screen, report));
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, print_report_test::kTimeoutMs);
        m_world->navigator->finishTransition();
        auto* preview = qobject_cast<ShowPDF*>(m_world->navigator->topPage());
        QVERIFY(preview);
        QCOMPARE(preview->fileName(), fileName);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), preview->pdf());
        // Closed before the removal, since some platforms do not delete an open file.
        saved.close();
        QFile::remove(path);
    }

    void closedBeforeTheAnswer()
    {
        services().setClock(std::make_shared<FixedClock>(print_report_test::kNow));
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY(m_world->ready);
        // The answer is held back so that the screen can be closed while its request is still
        // open.
        server().setFault(print_report_test::kReport, admintest::slow(1500));
        m_world->show(new QWidget);  // the page the report screen goes back to
        // QPointer turns null by itself when the screen is deleted, which makes the deletion
        // something the test can wait for.
        QPointer<PrintReportScreen> screen = m_world->show(new PrintReportScreen(1));
        // The request must have reached the server before the screen closes; otherwise there might
        // be no answer to drop.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(print_report_test::kReport).size(), 1, print_report_test::kTimeoutMs);
        QVERIFY(screen->isLoading());
        QVERIFY(m_world->navigator->pop());
        m_world->navigator->finishTransition();
        QTRY_VERIFY_WITH_TIMEOUT(screen.isNull(), print_report_test::kTimeoutMs);
        // A later screen loads normally: the dropped answer changed nothing.
        auto* next = m_world->show(new PrintReportScreen(1));
        QTRY_VERIFY_WITH_TIMEOUT(!next->isLoading(), print_report_test::kTimeoutMs);
        QVERIFY(next->report().has_value());
    }

    void registered()
    {
        registerPrintReportScreen();
        services().setClock(std::make_shared<FixedClock>(print_report_test::kNow));
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY(m_world->ready);
        // The plan is handed over by name: "planId" has to be the key the registered maker reads,
        // which planId() confirms below.
        QWidget* made = screens::make(QStringLiteral("PrintReportScreen"), {{QStringLiteral("planId"), 1}});
        auto* screen = qobject_cast<PrintReportScreen*>(made);
        QVERIFY(screen);
        QCOMPARE(screen->planId(), 1);
        m_world->show(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), print_report_test::kTimeoutMs);
        QCOMPARE(screen->report()->studentName(), QStringLiteral("أحمد علي حسن"));
    }

    // A report of many sections makes their cards as it scrolls: a screenful
    // at first, then every section once, in the report's order, each under
    // the one before. A comment longer than its card shows is read whole
    // under it, and the paper prints every section whatever was made. (Last:
    // its printout loads the report's assets.)
    void manySectionsMadeAsTheyScroll()
    {
        // More sections than the window shows at once, which the check for fewer cards than
        // kSections depends on.
        constexpr int kSections = 60;
        const QString comment = QStringLiteral("ملاحظة طويلة جداً. ").repeated(400);
        QByteArray sections;
        for (int i = 0; i < kSections; ++i) {
            // The numbers are padded to two digits, so 7 gives "Section07". Without the padding
            // "Section1" would also be found inside "Section10" when the printed text is searched
            // below.
            Json section{{"title_en", json::toStd(QStringLiteral("Section%1").arg(i, 2, 10, QLatin1Char('0')))},
                         {"criteria", Json::array({Json{{"label_en", "Reading"}, {"rating", "Good"}}})}};
            if (i == 0)
                section["comment"] = json::toStd(comment);
            if (i > 0)
                sections += ',';
            sections += QByteArray::fromStdString(section.dump());
        }
        auto* screen = open(78, admintest::answer(print_report_test::answerWith(sections)));
        QVERIFY(screen);
        QVERIFY2(!screen->errorText(), qPrintable(screen->errorText().value_or(QString())));
        QCOMPARE(screen->report()->sections().size(), kSections);
        // Looks the cards up anew on each call, because their number grows with the scrolling.
        const auto made = [screen] { return admintest::cards(screen, QStringLiteral("sectionCard")); };
        QVERIFY(!made().isEmpty());
        QVERIFY2(made().size() < kSections, qPrintable(QString::number(made().size())));

        // The first section's comment, cut on its card, read whole.
        QWidget* first = made().constFirst();
        QVERIFY(print_report_test::labelText(first, QStringLiteral("sectionComment")).size() < comment.size());
        auto* whole = first->findChild<AppButton*>(QStringLiteral("longTextOpen"));
        QVERIFY(whole);
        whole->click();
        QTRY_COMPARE(OverlayDialog::openDialogs(screen).size(), 1);
        auto* viewer = OverlayDialog::openDialogs(screen).first()->findChild<StoredTextEdit*>(QStringLiteral("longTextViewer"));
        QVERIFY(viewer);
        // The viewer must give the text back unchanged, with the blank at its end.
        QCOMPARE(viewer->value(), comment);
        // Closed again so that the dialog does not lie over the report while it is scrolled.
        OverlayDialog::openDialogs(screen).first()->reject();

        auto* area = screen->findChild<QScrollArea*>(QStringLiteral("reportView"));
        QVERIFY(area);
        // The cards have to be gathered along the way; a plain search at this point would find
        // just those made so far.
        const QList<QWidget*> cards = admintest::scrolledCards(area, screen, QStringLiteral("sectionCard"), kSections);
        QCOMPARE(cards.size(), kSections);
        for (int i = 0; i < kSections; ++i) {
            QCOMPARE(print_report_test::labelText(cards[i], QStringLiteral("sectionTitle")),
                     QStringLiteral("Section%1").arg(i, 2, 10, QLatin1Char('0')));
            // bottom() is the last row inside a card, one less than y plus height: a card at y 0
            // with height 100 ends at 99, and the next may start at 100. So cards may touch.
            if (i > 0)
                QVERIFY2(cards[i]->y() >= cards[i - 1]->geometry().bottom(), qPrintable(QString::number(i)));
        }

        // The paper: every section's title, the last one's too.
        const report_pdf::Result paper = report_pdf::build(*screen->report());
        // build() is called directly and returns the finished paper, so there is neither a preview
        // nor a wait.
        QVERIFY2(paper.ok(), qPrintable(paper.error));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(paper.pdf);
        // Closing writes out what is still buffered, so that the program started next reads the
        // complete file.
        file.close();
        QProcess text;
        // The machine needs pdftotext in its search path; "-" sends the text to standard output.
        // If the program cannot be started, waitForFinished() returns false and the test fails.
        text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        for (int i = 0; i < kSections; ++i)
            QVERIFY2(printed.contains(QStringLiteral("Section%1").arg(i, 2, 10, QLatin1Char('0'))), qPrintable(QString::number(i)));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file
// and not in a header.
VELMORA_TEST_MAIN(TestPrintReport)
#include "tst_printreport.moc"
