// Lesson-plan printouts end to end against the local school server: from the
// teacher's list ("طباعة") to the plans of a template and on to each kind of
// printout in the print preview with its file name; from the template
// management to the plans ("عرض البيانات") and to the sample printouts
// ("معاينة"), which are written to the temporary folder first; a preview
// whose template cannot be loaded; and the editor's preview.

#include "AdminTestSupport.h"
#include "Services/FailureWords.h"
#include "TestMain.h"

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/Print/PrintReportScreen.h"
#include "Admin/Ridedidi/Print/PrintWeeklyBuzzScreen.h"
#include "Admin/Ridedidi/Print/ReportPdf.h"
#include "Admin/Ridedidi/Print/SelectPlanToPrintScreen.h"
#include "Admin/Ridedidi/Print/WeeklyBuzzPdf.h"
#include "Admin/Ridedidi/RidedidiHomeScreen.h"
#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "Admin/Ridedidi/Template/ManageTemplatesScreen.h"
#include "Admin/Ridedidi/Template/TemplatePreviewBuilder.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Data/PrivateStorage.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "Widget/Admin/ShowPDF.h"
#include "Widget/OverlayDialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <memory>

namespace print_flow_test {

constexpr int kTimeoutMs = 30000;

// One fixed moment feeds both the services' clock and the expected file names, which is why
// "_2026-03-05.pdf" can be checked as a literal on whatever day the tests run.
const QDateTime kNow(QDate(2026, 3, 5), QTime(10, 0), Qt::LocalTime);

template <class Page>
Page* topAs(hometest::World& world)
{
    return qobject_cast<Page*>(world.navigator->topPage());
}

// Finds a card by the id it carries as a dynamic property. toInt() reads a missing property as 0,
// so only ids other than 0 tell a card apart; without a match the result is null.
QWidget* cardWith(const QList<QWidget*>& cards, const char* property, int id)
{
    for (QWidget* card : cards) {
        if (card->property(property).toInt() == id)
            return card;
    }
    return nullptr;
}

// Takes the result of cardWith() as it is: a missing card and a missing button both end as null,
// which the callers check once.
QAbstractButton* buttonIn(QWidget* card, const QString& name)
{
    return card ? card->findChild<QAbstractButton*>(name) : nullptr;
}

// Tests get their world from start(), and cleanup() takes it down again, so pages, registrations
// and the fixed clock are not carried into the next test. plansFrom() and printPlan() return null
// on failure and leave it to the test to stop.
class TestPrintFlow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<hometest::World> m_world;
    // Paths managementPreviews() expects to be written. They are kept here and not in the test
    // because a failing check returns from the test at once, while cleanup() still runs and
    // removes them.
    QStringList m_written;

    bool start(const QString& role)
    {
        // The clock is in place before the world is built, so that no page reads the real date and
        // prints under another name than the expected one.
        services().setClock(std::make_shared<FixedClock>(kNow));
        m_world = std::make_unique<hometest::World>(role);
        registerSelectPlanToPrintScreen();
        registerPrintReportScreen();
        registerPrintWeeklyBuzzScreen();
        return m_world->ready;
    }

    void back(int depth)
    {
        // Each pop is finished before the next one starts. From the preview of a report this takes
        // three rounds: preview, report screen and plan list lie above the page whose depth was
        // noted. At that depth or below nothing happens.
        while (m_world->navigator->depth() > depth) {
            m_world->navigator->pop();
            m_world->navigator->finishTransition();
        }
    }

    // The plan list opened from a card's button, once loaded.
    SelectPlanToPrintScreen* plansFrom(QAbstractButton* button, int templateId)
    {
        if (!button || !button->isEnabled())
            return nullptr;
        // A click, not a tap: the management's floating button may cover the
        // last card's actions.
        button->click();
        SelectPlanToPrintScreen* list = nullptr;
        // On failure the QTRY macros execute a plain return, which a function returning a pointer
        // cannot contain. The lambda takes that return, and the code after it goes on, so the
        // result is examined again below.
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT((list = topAs<SelectPlanToPrintScreen>(*m_world)) != nullptr, kTimeoutMs);
            // Reached only when the wait above succeeded, since its failure leaves the lambda;
            // list is therefore not null here.
            QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading(), kTimeoutMs);
        }();
        // Any plan list on top would satisfy the wait, so the template id is compared as well: a
        // list opened for the wrong template counts as a failure.
        return list && list->templateId() == templateId ? list : nullptr;
    }

    // Prints plan planId of list through its card; the preview shown, or null.
    ShowPDF* printPlan(SelectPlanToPrintScreen* list, int planId, QString* expectedName)
    {
        QAbstractButton* print = buttonIn(cardWith(list->cards(), "planId", planId), QStringLiteral("printPlanButton"));
        if (!print)
            return nullptr;
        admintest::press(print);
        QWidget* top = nullptr;
        // Waits for whatever page replaces the list, since the kind of plan decides which screen
        // opens. After a timeout top is still the list, both casts below fail and the result is
        // null.
        [&] { QTRY_VERIFY_WITH_TIMEOUT((top = m_world->navigator->topPage()) != list, kTimeoutMs); }();
        if (auto* report = qobject_cast<PrintReportScreen*>(top)) {
            [&] { QTRY_VERIFY_WITH_TIMEOUT(!report->isLoading(), kTimeoutMs); }();
            if (!report->report())
                return nullptr;
            *expectedName = report_pdf::printFileName(*report->report(), kNow.date());
            // The expected name was worked out just before from the report the screen holds, with
            // the date of the fixed clock, so it follows the stored plan and needs no literal
            // here.
            report->print();
        } else if (auto* grid = qobject_cast<PrintWeeklyBuzzScreen*>(top)) {
            [&] { QTRY_VERIFY_WITH_TIMEOUT(!grid->isLoading(), kTimeoutMs); }();
            if (!grid->report())
                return nullptr;
            *expectedName = weekly_buzz_pdf::printFileName();
            // A grid's file name takes neither plan nor date, so grids printed from different
            // plans share it.
            grid->print();
        } else {
            return nullptr;
        }
        ShowPDF* preview = nullptr;
        [&] { QTRY_VERIFY_WITH_TIMEOUT((preview = topAs<ShowPDF>(*m_world)) != nullptr, kTimeoutMs); }();
        return preview;
    }

private slots:
    void cleanup()
    {
        // The order matters: the pages are destroyed while the clock they were built with is still
        // set.
        m_world.reset();
        services().setClock(nullptr);
        for (const QString& path : std::as_const(m_written))
            QFile::remove(path);
        m_written.clear();
        for (const QString& name : {QStringLiteral("SelectPlanToPrintScreen"), QStringLiteral("PrintReportScreen"),
                                    QStringLiteral("PrintWeeklyBuzzScreen")})
            screens::unregisterScreen(name);
    }

    // A teacher prints an evaluation report and an activity grid from his list.
    void teacherPrintsEachKind()
    {
        QVERIFY2(start(QStringLiteral("staff")), qPrintable(m_world->error));
        auto* home = admintest::pushOver(*m_world, new RidedidiHomeScreen);
        QTRY_VERIFY_WITH_TIMEOUT(!home->isLoading(), kTimeoutMs);
        // The spy is made after the first load has ended, so the one signal awaited below is the
        // reload caused by the new filter.
        QSignalSpy loaded(home, &RidedidiHomeScreen::loadFinished);
        home->setStatusFilter(RidedidiHomeScreen::StatusFilter::all);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
        const int depth = m_world->navigator->depth();

        struct Case {
            int templateId;
            int planId;
            bool grid;
        };
        // Template 3 leads to an activity grid and template 1 to an evaluation report. Going back
        // to the noted depth after each leaves the home screen on top, so its cards can be
        // searched again.
        for (const Case& one : {Case{3, 3, true}, Case{1, 1, false}}) {
            SelectPlanToPrintScreen* list = plansFrom(
                buttonIn(cardWith(home->cards(), "templateId", one.templateId), QStringLiteral("printPlansButton")),
                one.templateId);
            QVERIFY2(list, qPrintable(QStringLiteral("template %1").arg(one.templateId)));
            QVERIFY2(!list->loadError(), qPrintable(list->loadError().value_or(QString())));
            QString expected;
            ShowPDF* preview = printPlan(list, one.planId, &expected);
            QVERIFY(preview);
            QCOMPARE(preview->fileName(), expected);
            QVERIFY(preview->pdf().startsWith("%PDF"));
            if (one.grid)
                QCOMPARE(expected, QStringLiteral("Weekly_Buzz.pdf"));
            else
                QVERIFY(expected.endsWith(QStringLiteral("_2026-03-05.pdf")));
            back(depth);
        }
    }

    // An administrator opens a template's plans and prints one.
    void managementOpensThePlans()
    {
        QVERIFY2(start(QStringLiteral("admin")), qPrintable(m_world->error));
        auto* manage = admintest::pushOver(*m_world, new ManageTemplatesScreen);
        QTRY_VERIFY_WITH_TIMEOUT(!manage->isLoading(), kTimeoutMs);
        QSignalSpy loaded(manage, &ManageTemplatesScreen::loadFinished);
        manage->setStatusFilter(ManageTemplatesScreen::StatusFilter::all);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
        const int depth = m_world->navigator->depth();

        SelectPlanToPrintScreen* list = plansFrom(
            buttonIn(cardWith(manage->cards(), "templateId", 1), QStringLiteral("viewDataButton")), 1);
        QVERIFY(list);
        QVERIFY(list->title().contains(QStringLiteral("Weekly Evaluation")));
        QVERIFY(list->plans().size() >= 2);
        QString expected;
        ShowPDF* printed = printPlan(list, 2, &expected);
        QVERIFY(printed);
        QCOMPARE(printed->fileName(), expected);
        back(depth);
        // Coming back from the plans does not reload the templates.
        QCoreApplication::processEvents();
        // The events processed before this would have delivered a reload that was merely queued;
        // the count still holds just the filter's reload.
        QCOMPARE(loaded.count(), 1);
    }

    // Both kinds of template preview as their printout, each written to the
    // temporary folder first.
    void managementPreviews()
    {
        QVERIFY2(start(QStringLiteral("admin")), qPrintable(m_world->error));
        auto* manage = admintest::pushOver(*m_world, new ManageTemplatesScreen);
        QTRY_VERIFY_WITH_TIMEOUT(!manage->isLoading(), kTimeoutMs);
        QSignalSpy loaded(manage, &ManageTemplatesScreen::loadFinished);
        manage->setStatusFilter(ManageTemplatesScreen::StatusFilter::all);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
        const int depth = m_world->navigator->depth();

        struct Case {
            int templateId;
            QString fileName;
        };
        // The names are built from the sample student or title. Templates 3 and 2 are both grids
        // with the same title, so they share one file.
        const QList<Case> previews{
            {1, report_pdf::showFileName(QStringLiteral("اسم الطالب (معاينة)"))},
            {3, weekly_buzz_pdf::showFileName(QStringLiteral("معاينة — بدون بيانات فعلية"))},
            {2, weekly_buzz_pdf::showFileName(QStringLiteral("معاينة — بدون بيانات فعلية"))},
        };
        for (const Case& one : previews) {
            const QString path = QDir(privatestorage::printoutDirectory()).filePath(one.fileName);
            // Noted before the preview is asked for, so the file is removed even if a check fails
            // in between.
            m_written.append(path);
            // A file left by an earlier run, or by template 3 when template 2 follows, would make
            // the existence check pass without anything being written.
            QFile::remove(path);
            QSignalSpy finished(manage, &ManageTemplatesScreen::previewFinished);
            QAbstractButton* preview =
                buttonIn(cardWith(manage->cards(), "templateId", one.templateId), QStringLiteral("previewTemplateButton"));
            QVERIFY(preview && preview->isEnabled());
            preview->click();
            // The loading dialog stays until the sections are in.
            const QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(manage);
            // The test processes no events between the click and this check, so the answer cannot
            // have been handled yet and the dialog must still be open.
            QCOMPARE(dialogs.size(), 1);
            QCOMPARE(dialogs.first()->objectName(), QStringLiteral("previewLoadingDialog"));
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
            QVERIFY(finished.first().first().toBool());
            QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialogs(manage).isEmpty(), kTimeoutMs);
            ShowPDF* shown = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((shown = topAs<ShowPDF>(*m_world)) != nullptr, kTimeoutMs);
            QCOMPARE(shown->fileName(), one.fileName);
            QVERIFY(QFile::exists(path));
            QFile written(path);
            QVERIFY(written.open(QIODevice::ReadOnly));
            // Comparing the bytes ties the saved file to the very printout on show, not just to
            // one of the same name.
            QCOMPARE(written.readAll(), shown->pdf());
            back(depth);
        }
    }

    void previewOfAnUnreadableTemplate_data()
    {
        QTest::addColumn<int>("fault");  // 0 an answer, 1 not JSON, 2 no connection
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");  // empty: the connection failure's text
        QTest::newRow("refused") << 0 << QByteArray(R"({"success":false,"message":"القالب غير موجود"})")
                                 << QStringLiteral("فشل تحميل المعاينة: القالب غير موجود");
        QTest::newRow("not JSON") << 1 << QByteArray()
                                  << QStringLiteral("فشل تحميل المعاينة: تعذرت قراءة رد الخادم");
        QTest::newRow("no connection") << 2 << QByteArray() << QString();
    }

    void previewOfAnUnreadableTemplate()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QVERIFY2(start(QStringLiteral("owner")), qPrintable(m_world->error));
        auto* manage = admintest::pushOver(*m_world, new ManageTemplatesScreen);
        QTRY_VERIFY_WITH_TIMEOUT(!manage->isLoading(), kTimeoutMs);
        QVERIFY(!manage->cards().isEmpty());
        const int depth = m_world->navigator->depth();
        admintest::setAnswerFault(m_world->server(), QStringLiteral("API/Ridedidi/get_template_for_edit"), fault, body,
                                  200);
        QSignalSpy finished(manage, &ManageTemplatesScreen::previewFinished);
        QVERIFY(manage->openPreview(0));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        m_world->server().clearFaults();
        QVERIFY(!finished.first().first().toBool());
        QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialogs(manage).isEmpty(), kTimeoutMs);
        QCOMPARE(m_world->navigator->depth(), depth);
        const QString shown = attendance_ui::snackText(manage);
        if (message.isEmpty())
            QCOMPARE(shown, QStringLiteral("فشل تحميل المعاينة: تعذر الاتصال بالإنترنت"));
        else
            QCOMPARE(shown, message);
        QVERIFY(!attendance_ui::snackIsSuccess(manage));
    }

    // The editor previews the template it holds with print file names.
    void editorPreview()
    {
        QVERIFY2(start(QStringLiteral("admin")), qPrintable(m_world->error));
        // A page underneath keeps the noted depth above zero, so back() ends on a page and does
        // not have to empty the navigator.
        if (m_world->navigator->depth() == 0)
            m_world->show(new QWidget);
        const int depth = m_world->navigator->depth();
        for (const int templateId : {1, 3}) {
            auto* editor = new CreateTemplateScreen(templateId, false);
            m_world->navigator->push(SlideRightRoute(editor));
            m_world->navigator->finishTransition();
            // Staff and template are waited for separately; name, type and sections are read only
            // when both are in.
            QTRY_VERIFY_WITH_TIMEOUT(!editor->isStaffLoading() && !editor->isLoading(), kTimeoutMs);
            QVERIFY(!editor->sections().isEmpty());
            // Worked out from what the editor holds: a rating template gets a sample report whose
            // name uses the fixed date, another type the grid's constant name.
            const QString expected =
                editor->templateType() == TemplateType::ratingReport
                    ? report_pdf::printFileName(
                          TemplatePreviewBuilder::buildRatingPreview(editor->name().trimmed(), editor->sections()),
                          kNow.date())
                    : weekly_buzz_pdf::printFileName();
            QSignalSpy finished(editor, &CreateTemplateScreen::previewFinished);
            auto* button = editor->findChild<QAbstractButton*>(QStringLiteral("previewButton"));
            QVERIFY(button && button->isEnabled());
            button->click();
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
            QVERIFY(finished.first().first().toBool());
            QVERIFY(!editor->isBusy());
            ShowPDF* preview = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((preview = topAs<ShowPDF>(*m_world)) != nullptr, kTimeoutMs);
            QCOMPARE(preview->fileName(), expected);
            back(depth);
        }

        // A new template without sections has nothing to preview.
        auto* empty = new CreateTemplateScreen(std::nullopt, false);
        m_world->navigator->push(SlideRightRoute(empty));
        m_world->navigator->finishTransition();
        QTRY_VERIFY_WITH_TIMEOUT(!empty->isStaffLoading(), kTimeoutMs);
        QSignalSpy finished(empty, &CreateTemplateScreen::previewFinished);
        // Called directly, because a click on a disabled button would do nothing and so would not
        // reach the check for missing sections.
        empty->previewTemplate();
        QCOMPARE(finished.count(), 0);
        QCOMPARE(attendance_ui::snackText(empty), QStringLiteral("أضف قسمًا واحدًا على الأقل لمعاينة القالب"));
        QCOMPARE(m_world->navigator->depth(), depth + 1);
    }
};

} // namespace print_flow_test

using print_flow_test::TestPrintFlow;
// The using declaration lets the macro take the plain class name. The .moc include after it is
// needed because the Q_OBJECT class is declared in a .cpp file.
VELMORA_TEST_MAIN(TestPrintFlow)
#include "tst_printflow.moc"
