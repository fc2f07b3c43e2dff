// The grade files and weekly reports: the request of each role, the rows
// (avatar, date, trailing name or week label, a date that does not read),
// the sign-in, loading and empty states, the list of another student after a
// switch, the PDF viewer a row opens, and the title bar by standalone flag.

#include "../home/HomeTestSupport.h"
#include "TestMain.h"

#include "Model/SessionValues.h"
#include "Providers/Home_Provider.h"
#include "Providers/Library/Degree_Provider.h"
#include "Providers/Library/Report_Provider.h"
#include "Services/Network/Network.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/Design/AppButton.h"
#include "UI/ScreenRegistry.h"
#include "UI/ShellContext.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/CachedNetworkImage.h"
#include "library/Degrees.h"
#include "library/Report.h"
#include "localization/Languages.h"

#include <QLabel>
#include <QSignalSpy>

namespace grades_test {

// Both paths go unchanged to queriesTo, requestsTo and setFault, so they must match what the
// providers request. With a wrong path the "no request" checks would look at an empty list and
// pass for nothing.
const QString kDegreePath = QStringLiteral("API/Degree_show_pdf.php");
const QString kReportPath = QStringLiteral("API/student_report.php");

QStringList labelTexts(const QList<QWidget*>& rows, const QString& name)
{
    QStringList texts;
    for (QWidget* row : rows) {
        QLabel* label = row->findChild<QLabel*>(name);
        texts.append(label ? label->text() : QStringLiteral("<none>"));
    }
    return texts;
}

// A row without an avatar gives an empty address, so the comparison with the expected picture
// fails instead of crashing on a null pointer.
QString avatarOf(QWidget* row)
{
    auto* avatar = row->findChild<CachedNetworkImage*>(QStringLiteral("pdfListAvatar"));
    return avatar ? avatar->url() : QString();
}

// The session of another student of the same family, as a switch leaves it.
void switchToStudent(const QString& id, const QString& image)
{
    // Only the session values change here and nothing is signalled. The caller has to emit
    // sessionChanged afterwards for an open page to take notice.
    SessionValues& values = session();
    values.loginState = true;
    values.userLoginId = id;
    values.userLoginImage = image;
}

} // namespace grades_test

// Qt Test runs the private slots in the order they are declared, and a slot with a _data partner
// once per row. Each test holds its World as a local, so it is torn down even when a failed check
// returns early.
class TestGrades : public QObject {
    Q_OBJECT

private slots:
    void requestByRole_data()
    {
        QTest::addColumn<QString>("role");
        // A flag laid on top of the role. It makes the last row a student who is an administrator
        // as well, and that row expects the student's own id in both queries, not admin=true.
        QTest::addColumn<bool>("alsoAdmin");
        QTest::addColumn<QString>("degreeQuery");
        QTest::addColumn<QString>("reportQuery");
        // The two endpoints name the student differently: id for the grade files, xs for the
        // reports.
        QTest::newRow("student") << "student" << false << "code=25-26&id=1001" << "code=25-26&xs=1001";
        QTest::newRow("administrator") << "admin" << false << "code=25-26&admin=true" << "code=25-26&admin=true";
        QTest::newRow("owner") << "owner" << false << "code=25-26&admin=true" << "code=25-26&admin=true";
        QTest::newRow("student and administrator") << "student" << true << "code=25-26&id=1001"
                                                   << "code=25-26&xs=1001";
    }

    void requestByRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, alsoAdmin);
        QFETCH(QString, degreeQuery);
        QFETCH(QString, reportQuery);
        hometest::World world(role);
        QVERIFY2(world.ready, qPrintable(world.error));
        // The "or" keeps an administrator flag that the role has already set. Plain assignment of
        // alsoAdmin, which is false in the administrator row, would take that role away.
        session().adminState = session().adminState || alsoAdmin;

        auto& degrees = ProviderList::get<Degree_Provider>();
        auto& reports = ProviderList::get<Report_Provider>();
        // Attached before the request, so that the count of one at the end covers the whole load:
        // a second signal for the same answer would fail the test.
        QSignalSpy degreeSpy(&degrees, &Degree_Provider::changed);
        degrees.getData_pdf();
        reports.getData();
        // The wait relies on the loading flag being up when the calls above return. If it were
        // raised later, the wait would end at once and the checks below would run before the
        // answer.
        QTRY_VERIFY(!degrees.isLoading());
        QTRY_VERIFY(!reports.isLoading());
        // The whole list of queries is compared, so a repeated request fails just as a wrong one
        // does.
        QCOMPARE(hometest::queriesTo(world.server(), grades_test::kDegreePath), QStringList{degreeQuery});
        QCOMPARE(hometest::queriesTo(world.server(), grades_test::kReportPath), QStringList{reportQuery});
        QCOMPARE(degrees.address(), net::apiAddress(grades_test::kDegreePath + QLatin1Char('?') + degreeQuery));
        // The whole list in the server's order, the row with a bad date kept.
        const int expected = (role == QLatin1String("student")) ? 3 : 5;
        // A student gets three entries, an administrator or owner five. The "student and
        // administrator" row has the role "student" and so expects three, in line with its query
        // by id.
        QCOMPARE(int(degrees.items().size()), expected);
        QCOMPARE(int(reports.items().size()), expected);
        // The first id of one list and the last id of the other pin the order. For the reports the
        // last is 51 in the list of three and 49 in the list of five.
        QCOMPARE(json::field(degrees.items().first(), "degree_id"), QStringLiteral("31"));
        QCOMPARE(json::field(reports.items().last(), "id"), expected == 3 ? QStringLiteral("51") : QStringLiteral("49"));
        QCOMPARE(degreeSpy.count(), 1);
    }

    void signInTextAndNoRequest_data()
    {
        // Three roles that are neither student, administrator nor owner. For them both pages must
        // stop at the sign-in text.
        QTest::addColumn<QString>("role");
        QTest::newRow("guest") << "guest";
        QTest::newRow("staff") << "staff";
        QTest::newRow("employee") << "employee";
    }

    void signInTextAndNoRequest()
    {
        QFETCH(QString, role);
        hometest::World world(role, QStringLiteral("en"));
        QVERIFY2(world.ready, qPrintable(world.error));
        auto* degrees = world.show(new Degrees(true));
        auto* report = new Report(true);
        // The report page is pushed over the grades page, and both stay alive, so the two states
        // can be read side by side.
        world.navigator->push(SlideRightRoute(report));
        world.navigator->finishTransition();
        QCOMPARE(degrees->state(), StudentPdfListPage::State::SignIn);
        QCOMPARE(report->state(), StudentPdfListPage::State::SignIn);
        QCOMPARE(report->findChild<QLabel*>(QStringLiteral("pdfListSignIn"))->text(), QStringLiteral("Please login"));
        if (role == QLatin1String("guest"))
            hometest::save(world.window.get(), QStringLiteral("grades-signin-en.png"));
        // A request that is never sent gives nothing to wait for. The event loop runs for 50 ms so
        // that a queued request would reach the server before the two lists are checked.
        QTest::qWait(50);
        QVERIFY(world.server().requestsTo(grades_test::kDegreePath).isEmpty());
        QVERIFY(world.server().requestsTo(grades_test::kReportPath).isEmpty());
    }

    void studentRows()
    {
        hometest::World world(QStringLiteral("student"), QStringLiteral("en"));
        QVERIFY2(world.ready, qPrintable(world.error));
        auto* degrees = world.show(new Degrees(true));
        QTRY_COMPARE(degrees->state(), StudentPdfListPage::State::Listed);
        // The row pointers are kept only for the checks up to the dates. No wait runs between
        // them, so the page gets no turn of the event loop in which to replace its rows.
        const QList<QWidget*> degreeRows = degrees->rows();
        QCOMPARE(degreeRows.size(), 3);
        QCOMPARE(grades_test::labelTexts(degreeRows, QStringLiteral("pdfListTrailing")),
                 QStringList(3, QStringLiteral("أحمد علي حسن")));
        // The rows belong to one student, so all three show the same picture, with the server's
        // relative path turned into a full address.
        for (QWidget* row : degreeRows)
            QCOMPARE(grades_test::avatarOf(row), net::apiAddress(QStringLiteral("uploads/Student/student-1.jpg")));
        const QStringList dates = grades_test::labelTexts(degreeRows, QStringLiteral("pdfListDate"));
        QVERIFY(!dates.at(0).isEmpty());
        QVERIFY(!dates.at(1).isEmpty());
        QCOMPARE(dates.at(2), QString());  // "not a date"
        // The pictures arrive after the rows. Without this wait the saved image could show the
        // list with avatars still loading.
        QTRY_VERIFY(hometest::picturesSettled(degrees));
        hometest::save(world.window.get(), QStringLiteral("grades-degrees-en.png"));

        auto* report = new Report(true);
        world.navigator->push(SlideRightRoute(report));
        world.navigator->finishTransition();
        QTRY_COMPARE(report->state(), StudentPdfListPage::State::Listed);
        // A student's reports are all their own, so the trailing text is the week and not a name.
        // The comparison covers the order too: week 3 comes first.
        QCOMPARE(grades_test::labelTexts(report->rows(), QStringLiteral("pdfListTrailing")),
                 (QStringList{QStringLiteral("Week3"), QStringLiteral("Week2"), QStringLiteral("Week1")}));
        // Unlike the grade rows, a report row has no avatar.
        QVERIFY(report->rows().first()->findChild<CachedNetworkImage*>() == nullptr);
        QCOMPARE(report->frame()->title(), QStringLiteral("Report"));
        hometest::save(world.window.get(), QStringLiteral("grades-report-en.png"));

        world.setLanguage(QStringLiteral("ar"));
        // QTRY evaluates its expression anew on each try, so rows() is asked again every time and
        // the check also holds if the page replaces its rows for the new language.
        QTRY_COMPARE(grades_test::labelTexts(report->rows(), QStringLiteral("pdfListTrailing")).first(),
                     QStringLiteral("ألاسبوع ال3"));
        hometest::save(world.window.get(), QStringLiteral("grades-report-ar.png"));

        // The font family is taken from the theme in use, so the dark theme is made with the font
        // the Arabic page already has.
        world.scope->setTheme(apptheme::themeFor(QStringLiteral("dark"), world.scope->theme().fontFamily, true));
        QTRY_COMPARE(report->rows().size(), 3);
        hometest::save(world.window.get(), QStringLiteral("grades-report-dark-ar.png"));
    }

    void administratorRows()
    {
        hometest::World world(QStringLiteral("admin"));
        QVERIFY2(world.ready, qPrintable(world.error));
        auto* degrees = world.show(new Degrees(true));
        QTRY_COMPARE(degrees->state(), StudentPdfListPage::State::Listed);
        QCOMPARE(degrees->rows().size(), 5);
        // For an administrator each row shows the same general picture, not the photo of the
        // student the file belongs to.
        for (QWidget* row : degrees->rows())
            QCOMPARE(grades_test::avatarOf(row), net::apiAddress(QStringLiteral("userprofile/img_avatar1.png")));
        QTRY_VERIFY(hometest::picturesSettled(degrees));
        hometest::save(world.window.get(), QStringLiteral("grades-degrees-admin-ar.png"));

        auto* report = new Report(true);
        world.navigator->push(SlideRightRoute(report));
        world.navigator->finishTransition();
        QTRY_COMPARE(report->state(), StudentPdfListPage::State::Listed);
        // An administrator's list mixes students, so the trailing text names the student where a
        // student would see the week: three rows for one, then one row each for two others, in
        // this order.
        QCOMPARE(grades_test::labelTexts(report->rows(), QStringLiteral("pdfListTrailing")),
                 (QStringList{QStringLiteral("أحمد علي حسن"), QStringLiteral("أحمد علي حسن"),
                              QStringLiteral("أحمد علي حسن"), QStringLiteral("Sara Kareem"), QStringLiteral("زينب محمد")}));
    }

    void emptyListAndTitleBar()
    {
        // For this student both lists come back empty, which is what the Empty states below rest
        // on.
        hometest::World world(QStringLiteral("student-kg2"), QStringLiteral("en"));
        QVERIFY2(world.ready, qPrintable(world.error));
        auto* embedded = world.show(new Report(false));
        QTRY_COMPARE(embedded->state(), StudentPdfListPage::State::Empty);
        // Made with false, the page is a tab inside another one and has no frame, hence no title
        // bar. The same page made with true has a frame that carries the title.
        QCOMPARE(embedded->frame(), nullptr);
        QCOMPARE(embedded->findChild<QLabel*>(QStringLiteral("pdfListEmpty"))->text(),
                 QStringLiteral("There are no Reports yet!"));
        hometest::save(world.window.get(), QStringLiteral("grades-report-empty-en.png"));

        // The registry makes them with their arguments.
        registerGradeScreens();
        QWidget* made = screens::make(QStringLiteral("Degrees"), {{QStringLiteral("standalone"), true}});
        QVERIFY(qobject_cast<Degrees*>(made));
        world.navigator->push(SlideRightRoute(made));
        world.navigator->finishTransition();
        // Read with a plain compare and ahead of any wait, because the answer replaces Loading
        // with Empty as soon as the event loop handles it. The static_cast is sound here since the
        // qobject_cast above has proved the type.
        QCOMPARE(static_cast<Degrees*>(made)->state(), StudentPdfListPage::State::Loading);
        hometest::save(world.window.get(), QStringLiteral("grades-degrees-loading-en.png"));
        QTRY_COMPARE(static_cast<Degrees*>(made)->state(), StudentPdfListPage::State::Empty);
        QCOMPARE(static_cast<Degrees*>(made)->frame()->title(), QStringLiteral("Degrees"));
        QCOMPARE(made->findChild<QLabel*>(QStringLiteral("pdfListEmpty"))->text(), QStringLiteral("There are no Degree yet!"));
        // This page is never shown or handed to the navigator, so the unique_ptr owns it and
        // deletes it at the end of the test.
        std::unique_ptr<QWidget> tab(screens::make(QStringLiteral("Report"), {{QStringLiteral("standalone"), false}}));
        QVERIFY(qobject_cast<Report*>(tab.get()));
        QCOMPARE(static_cast<Report*>(tab.get())->frame(), nullptr);
    }

    void studentSwitchClearsAndAsksForTheNewStudent()
    {
        hometest::World world(QStringLiteral("student"));
        QVERIFY2(world.ready, qPrintable(world.error));
        // Declared before the shell that is built on it, so it is destroyed after it: locals go in
        // reverse order.
        Home_Provider home;
        ShellContext shell(home, ShellHooks{}, nullptr, nullptr, ShellBranding{});
        auto* report = world.show(new Report(true));
        // Three rows must be on screen first, or the check that the switch clears them would prove
        // nothing.
        QTRY_COMPARE(report->rows().size(), 3);

        // The first student's next answer is slow: it must not show for the
        // second student.
        world.server().setFault(grades_test::kReportPath, Fault{.delayMs = 300, .times = 1});
        report->_refreshProducts();
        grades_test::switchToStudent(QStringLiteral("1002"), QStringLiteral("null"));
        emit shell.sessionChanged();
        // A plain compare, not a QTRY: the old list must be gone by the time the signal returns,
        // not when the next answer comes in.
        QCOMPARE(report->state(), StudentPdfListPage::State::Loading);
        QVERIFY(ProviderList::get<Report_Provider>().items().isEmpty());
        hometest::save(world.window.get(), QStringLiteral("grades-report-loading-ar.png"));
        QTRY_COMPARE(report->state(), StudentPdfListPage::State::Listed);
        QCOMPARE(report->rows().size(), 1);
        QCOMPARE(hometest::queriesTo(world.server(), grades_test::kReportPath).last(), QStringLiteral("code=25-26&xs=1002"));
        // Longer than the 300 ms delay, so the first student's answer has had time to arrive. If
        // it were accepted, the page would go from one row back to three.
        QTest::qWait(400);
        QCOMPARE(report->rows().size(), 1);
        // The provider is checked as well as the page, since a stale answer could sit in its list
        // without being shown yet.
        QCOMPARE(json::field(ProviderList::get<Report_Provider>().items().first(), "student"), QStringLiteral("1002"));

        // A log-out: the list goes and the sign-in text shows.
        session().resetToSignedOut();
        emit shell.sessionChanged();
        // As with the switch, the sign-in state has to be there when the signal returns, with no
        // wait.
        QCOMPARE(report->state(), StudentPdfListPage::State::SignIn);
        QVERIFY(ProviderList::get<Report_Provider>().items().isEmpty());
    }

    // A first load that brings no list says so, with a retry, never an
    // endless loading view; the retry once the server answers brings the rows.
    void failedFirstLoadShowsFailure_data()
    {
        QTest::addColumn<bool>("grades");
        // A status of 0 stands for no answer at all: the test turns it into a dropped connection.
        // The other values are sent as the HTTP status with the body beside them.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows");
        QTest::newRow("report, server error") << false << 500 << QByteArray("{}") << 3;
        // The status is 200 but the body is an object, not a list. The page has to judge the
        // content as well as the status to end in Failed.
        QTest::newRow("report, not a list") << false << 200 << QByteArray("{\"error\":\"no season\"}") << 3;
        QTest::newRow("grades, server error") << true << 500 << QByteArray("{}") << 3;
        QTest::newRow("grades, connection dropped") << true << 0 << QByteArray() << 3;
    }

    void failedFirstLoadShowsFailure()
    {
        QFETCH(bool, grades);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        hometest::World world(QStringLiteral("student"));
        QVERIFY2(world.ready, qPrintable(world.error));
        const QString path = grades ? grades_test::kDegreePath : grades_test::kReportPath;
        // Set before the page is made, because the page sends its first request without further
        // prompting.
        world.server().setFault(path, status == 0 ? Fault{.drop = true} : Fault{.status = status, .body = body});
        // Both branches are cast to the shared base, since the conditional operator finds no
        // common type for a Degrees pointer and a Report pointer.
        StudentPdfListPage* page = grades ? static_cast<StudentPdfListPage*>(world.show(new Degrees(true)))
                                          : static_cast<StudentPdfListPage*>(world.show(new Report(true)));
        // Allows 15 seconds instead of the five a plain QTRY gives.
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), StudentPdfListPage::State::Failed, 15000);
        QVERIFY(page->rows().isEmpty());
        auto* failure = page->findChild<StateView*>(QStringLiteral("pdfListFailure"));
        // The pointer is tested first, so a missing view fails the check and is not dereferenced.
        // isVisibleTo asks whether the view would show within the page, whatever the state of the
        // window.
        QVERIFY(failure && failure->isVisibleTo(page));
        QVERIFY(failure->retryButton()->isVisibleTo(page));

        // The fault has to go before the click, or the retry could run into the same failure.
        world.server().clearFaults();
        failure->retryButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), StudentPdfListPage::State::Listed, 15000);
        QCOMPARE(page->rows().size(), rows);
    }

    void tapOpensThePdf_data()
    {
        QTest::addColumn<bool>("degrees");
        // The expected address is the relative one, as the server stores it; the test makes it
        // absolute before comparing. Address and title are those of the first row, the one that is
        // tapped.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("title");
        QTest::newRow("grade file") << true << "uploads/degree_pdf/grades-term1.pdf" << "درجات الشهر الثاني";
        QTest::newRow("weekly report") << false << "uploads/report_pdf/report-week1.pdf" << "التقرير الأسبوعي";
    }

    void tapOpensThePdf()
    {
        QFETCH(bool, degrees);
        QFETCH(QString, address);
        QFETCH(QString, title);
        hometest::World world(QStringLiteral("student"));
        QVERIFY2(world.ready, qPrintable(world.error));
        StudentPdfListPage* page = degrees ? static_cast<StudentPdfListPage*>(world.show(new Degrees(true)))
                                           : static_cast<StudentPdfListPage*>(world.show(new Report(true)));
        QTRY_COMPARE(page->state(), StudentPdfListPage::State::Listed);
        // Taken before the tap, so that depth + 1 means exactly one page was pushed, whatever was
        // on the stack before.
        const int depth = world.navigator->depth();
        hometest::tap(page->rows().first());
        QTRY_COMPARE(world.navigator->depth(), depth + 1);
        world.navigator->finishTransition();
        // The cast gives null when the tap opened some other page, and the check below then ends
        // the test before the viewer is used.
        auto* viewer = qobject_cast<PDFviewerPro*>(world.navigator->topPage());
        QVERIFY(viewer);
        QCOMPARE(viewer->url(), net::apiAddress(address));
        QCOMPARE(viewer->title(), title);
        // The viewer opens before its document is there. Waiting for Viewing proves that the file
        // at that address loads, and gives the saved image a page to show.
        QTRY_COMPARE(viewer->state(), PDFviewerPro::State::Viewing);
        hometest::save(world.window.get(), degrees ? QStringLiteral("grades-degree-viewer.png")
                                                   : QStringLiteral("grades-report-viewer.png"));
    }
};

// The moc output is included below because a Q_OBJECT class is declared in this .cpp and not in a
// header. Without it the class's meta-object would be undefined at link time.
VELMORA_TEST_MAIN(TestGrades)
#include "tst_grades.moc"
