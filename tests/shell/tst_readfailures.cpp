// Every registered screen, the shell's own pages (its main pages, the
// administration hub, the school's notifications, the router's pages) and
// the pages builders open, opened against a school server whose every read
// (a GET or a POST) fails one way: the session ended (401), an answer over
// the size limit, a list holding a value that is not a record ([false]). A
// screen that read shows what went wrong in the user's words, on the page
// or in its message bar: that the session ended, that the answer was too
// large to show, that the answer could not be read. It never tells the user
// to check the connection for an answer that came, never shows a status
// number for a session that ended, and never shows the program's own words.
// Its failure views then say it again in English when the running window
// switches its language, and one that says the session ended offers the
// sign-in instead of a retry that would say it again.

#include "BuilderPages.h"
#include "WalkFixture.h"

#include "Services/FailureWords.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "UI/Design/RoundedBox.h"
#include "UI/Design/StateView.h"
#include "Admin/Attendance/CourseReportTab.h"
#include "Admin/Attendance/CoursesScreen.h"
#include "Admin/Attendance/ReportScreen.h"
#include "Admin/Exam/ExamFormScreen.h"
#include "Admin/Exam/examDegreeReport.h"
#include "Admin/Ridedidi/DynamicPlanFormScreen.h"
#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "login/new_login.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

namespace readfailures {

// How every read of the school's API fails.
enum class Failure { SessionEnded, TooLarge, NotRecords };

// The answer limit of the too-large rows: every answer sent is past it.
constexpr qint64 kLimitBytes = 512;

Fault faultOf(Failure failure)
{
    Fault fault;
    switch (failure) {
    case Failure::SessionEnded:
        fault.status = 401;
        fault.body = QByteArrayLiteral(R"({"error":"token expired"})");
        break;
    case Failure::TooLarge: {
        // A list of records larger than the limit: read whole, it would be data.
        QByteArray body = "[";
        for (int i = 0; i < 40; ++i)
            body += QByteArrayLiteral(R"({"id":"1","title":"a record of an ordinary length"},)");
        fault.status = 200;
        fault.body = body + QByteArrayLiteral(R"({"id":"2"}])");
        break;
    }
    case Failure::NotRecords:
        fault.status = 200;
        fault.body = QByteArrayLiteral("[false]");
        break;
    }
    return fault;
}

// What the user must read, as the user reads it, in Arabic or in English.
QString wordsOf(Failure failure, bool english = false)
{
    switch (failure) {
    case Failure::SessionEnded:
        return english ? QStringLiteral("Your session has ended. Please sign in again.")
                       : QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً");
    case Failure::TooLarge:
        return english ? QStringLiteral("The server's answer was too large to show.")
                       : QStringLiteral("رد الخادم أكبر من أن يُعرض");
    case Failure::NotRecords:
        return english ? QStringLiteral("The server's answer could not be read.")
                       : QStringLiteral("تعذرت قراءة رد الخادم");
    }
    return {};
}

// Texts that are wrong for each failure: a connection to check when an
// answer came, a status number for a session that ended, "nothing here"
// for an answer that could not be read.
QList<QRegularExpression> wrongFor(Failure failure)
{
    QList<QRegularExpression> wrong{
        QRegularExpression(QStringLiteral("(تحقق|تأكد|تاكد) من الاتصال|Check the (internet )?connection")),
    };
    if (failure == Failure::SessionEnded)
        wrong.append(QRegularExpression(QStringLiteral("رمز\\s*\\W*401")));
    return wrong;
}

// The failure views shown on the page: what they say.
QStringList failureTexts(const QWidget* page)
{
    QStringList texts;
    for (const StateView* view : page->findChildren<StateView*>()) {
        if (view->isVisibleTo(page) && view->state() == StateView::Failure)
            texts << view->messageLabel()->text();
    }
    return texts;
}

// The failure views shown on the page.
QList<StateView*> failureViews(const QWidget* page)
{
    QList<StateView*> views;
    for (StateView* view : page->findChildren<StateView*>()) {
        if (view->isVisibleTo(page) && view->state() == StateView::Failure)
            views << view;
    }
    return views;
}

// The texts the page shows: its visible labels and buttons.
QStringList shownTexts(const QWidget* page)
{
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->isVisibleTo(page) && !label->text().isEmpty())
            texts << label->text();
    }
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(page) && !button->text().isEmpty())
            texts << button->text();
    }
    return texts;
}

// A failing status whose body is the server's (or a proxy's) own page: what
// the user reads is the failure by its status, never that body.
QByteArray serverBody()
{
    return QByteArrayLiteral(R"({"success":false,"state":"server page","message":"server page"})");
}

Fault statusFault(int status)
{
    Fault fault;
    fault.status = status;
    fault.body = status == 401 ? QByteArrayLiteral(R"({"error":"token expired"})")
                 : status >= 200 && status <= 299 ? QByteArrayLiteral("<html><body>server page</body></html>")
                                                  : serverBody();
    return fault;
}

// What the user reads for a read answered status, in Arabic or English.
QString statusWords(int status, bool english)
{
    if (status == 401)
        return wordsOf(Failure::SessionEnded, english);
    if (status >= 200 && status <= 299)
        return wordsOf(Failure::NotRecords, english);
    return english ? QStringLiteral("The server could not answer (code %1).").arg(status)
                   : QStringLiteral("تعذر الاتصال بالخادم (رمز %1)").arg(status);
}

// text without the marks that isolate a number in a line.
QString withoutMarks(QString text)
{
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{2066}-\\x{2069}]"));
    return text.remove(marks);
}

bool hasArabic(const QString& text)
{
    static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    return arabic.match(text).hasMatch();
}

// The columns of a table of pages answered with failing statuses, and a row
// for each page (with its role), status and language that keep lets through.
void addStatusRows(const QList<std::pair<QString, QString>>& pages, const QList<int>& statuses,
                   const std::function<bool(const QString&, int, const QString&)>& keep = {})
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("language");
    for (const auto& [role, page] : pages) {
        for (const int status : statuses) {
            for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
                if (!keep || keep(page, status, language))
                    QTest::addRow("%s %d %s", qPrintable(page), status, qPrintable(language))
                        << role << page << status << language;
            }
        }
    }
}

} // namespace readfailures

Q_DECLARE_METATYPE(readfailures::Failure)

class TestReadFailures : public walk::WalkFixture {
    Q_OBJECT

    // A row for each page of pages and each failure; the page column names
    // how it is opened: "screen:<name>", "shell:<key>" or "built:<name>".
    static void addRows(const QList<std::pair<QString, QString>>& pages)
    {
        using readfailures::Failure;
        const QList<std::pair<const char*, Failure>> failures{
            {"401", Failure::SessionEnded}, {"too large", Failure::TooLarge}, {"[false]", Failure::NotRecords}};
        for (const auto& [role, page] : pages) {
            for (const auto& [name, failure] : failures)
                QTest::addRow("%s %s %s", qPrintable(role), qPrintable(page), name) << role << page << failure;
        }
    }

    // The page a row opens, shown and settled; null when it was not made.
    QWidget* openPage(const QString& key)
    {
        const QString name = key.section(QLatin1Char(':'), 1);
        QWidget* page = nullptr;
        if (key.startsWith(QLatin1String("screen:")))
            page = makeScreen(name);
        else if (key.startsWith(QLatin1String("shell:")))
            page = makeShellPage(name);
        if (page) {
            showAndSettle(page);
            return page;
        }
        if (!key.startsWith(QLatin1String("built:")))
            return nullptr;
        // The builder's opener shows first, as the user goes.
        page = builderpages::open(name, *m_world);
        if (page)
            waitSettled(page);
        return page;
    }

private slots:
    void everyPage_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("page");
        QTest::addColumn<readfailures::Failure>("failure");
        QList<std::pair<QString, QString>> pages;
        QStringList registered;
        for (const walk::Page& page : walk::registeredPages(true)) {
            pages.append({page.role, QStringLiteral("screen:") + page.name});
            registered << page.name;
        }
        // The shell's own pages, for a student and for the administration.
        for (const QString& role : {QStringLiteral("student"), QStringLiteral("admin")}) {
            for (int i = 0; i < walk::mainPages(); ++i)
                pages.append({role, QStringLiteral("shell:main%1").arg(i)});
            pages.append({role, QStringLiteral("shell:account")});
        }
        pages.append({QStringLiteral("admin"), QStringLiteral("shell:admin")});
        pages.append({QStringLiteral("student"), QStringLiteral("shell:notifications")});
        for (const walk::Route& route : walk::routes())
            pages.append({QStringLiteral("student"), QStringLiteral("shell:route:%1").arg(route.index)});
        // The builders' pages no name opens. The forms the administration
        // lists push open only over rows those lists read, which no failing
        // read gives; the registered forms among them are walked by name.
        for (const walk::Page& page : walk::builderPages(false)) {
            if (!registered.contains(page.name))
                pages.append({page.role, QStringLiteral("built:") + page.name});
        }
        addRows(pages);
    }

    void everyPage()
    {
        using namespace readfailures;
        QFETCH(QString, role);
        QFETCH(QString, page);
        QFETCH(Failure, failure);
        const QString screen = page;
        REQUIRE_STARTED(start({.role = role}), "the local school server");
        SchoolServer& server = m_world->server();
        server.setFault(QStringLiteral("API/"), faultOf(failure));
        if (failure == Failure::TooLarge)
            net::setAnswerLimit(kLimitBytes);
        server.clearRequests();
        QStringList messages;
        connect(MessageHost::of(m_world->window.get()), &MessageHost::shown, this,
                [&messages](const QString& text) { messages << text; });

        QPointer<QWidget> opened = openPage(screen);
        QVERIFY2(opened, qPrintable(screen + QStringLiteral(" was not made")));
        // A builder's page may show rows its opener read: what the window
        // shows counts, the opener's failure among it.
        QWidget* shownPage = screen.startsWith(QLatin1String("built:")) ? m_world->window.get() : opened.data();
        const QStringList texts = shownTexts(shownPage) + messages;
        bool read = false;
        for (const RecordedRequest& request : server.requests()) {
            // A details page counts a view beside its read: a write, told by nothing.
            read = read
                   || (request.path.startsWith(QLatin1String("API/"))
                       && request.path != QLatin1String("API/Views_insert"));
        }

        QStringList wrong;
        // What the page says of a failure: its message bar and its failure
        // views (a page's own content may name an address).
        for (const QString& text : messages + failureTexts(shownPage)) {
            if (failure_words::hasConnectionWords(text))
                wrong << QStringLiteral("the program's words: ") + text;
        }
        for (const QString& text : texts) {
            for (const QRegularExpression& pattern : wrongFor(failure)) {
                if (pattern.match(text).hasMatch())
                    wrong << QStringLiteral("wrong words: ") + text;
            }
        }
        const QString expected = wordsOf(failure);
        const bool told = std::any_of(texts.cbegin(), texts.cend(),
                                      [&expected](const QString& text) { return text.contains(expected); });
        if (read && !told)
            wrong << QStringLiteral("\"%1\" is not shown; shown: %2").arg(expected, texts.join(QStringLiteral(" | ")));

        // A failure view that says the session ended offers the sign-in.
        QHash<StateView*, QString> arabic;
        for (StateView* view : failureViews(shownPage)) {
            arabic.insert(view, view->messageLabel()->text());
            if (view->messageLabel()->text() == wordsOf(Failure::SessionEnded)
                && view->retryButton()->text() != QStringLiteral("تسجيل الدخول"))
                wrong << QStringLiteral("the session ended, and the button says: ") + view->retryButton()->text();
        }
        // The running window switched to English: a failure view that told
        // the failure says it in English, beside an English button.
        m_world->setLanguage(QStringLiteral("en"));
        QCoreApplication::processEvents();
        for (StateView* view : failureViews(shownPage)) {
            const QString said = view->messageLabel()->text();
            if (arabic.value(view).contains(expected) && !said.contains(wordsOf(failure, true)))
                wrong << QStringLiteral("in English, a failure view says: ") + said;
            const QString button = view->retryButton()->text();
            if (button != QStringLiteral("Try again") && button != QStringLiteral("Sign in"))
                wrong << QStringLiteral("in English, the button says: ") + button;
        }
        m_world->setLanguage(QStringLiteral("ar"));
        // The administration hub's season check does not yet say why it
        // failed for an answer too large or one that is not a record.
        if (screen == QLatin1String("shell:admin") && failure != Failure::SessionEnded)
            QEXPECT_FAIL("", "the hub's season check keeps saying it is checking", Continue);
        // The administration's home shows no notifications strip, and its
        // announcements read an answer that is not a map as none.
        if (screen == QLatin1String("shell:main0") && role == QLatin1String("admin") && failure == Failure::NotRecords)
            QEXPECT_FAIL("", "the home's announcements read [false] as no announcements", Continue);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("\n") + wrong.join(QLatin1Char('\n'))));
    }

    // A page told that the session ended: its button opens the sign-in,
    // and once signed in again the page reads its data anew (the home feed,
    // and screens whose failure had words of its own: the attendance sheet,
    // the templates list).
    // Before: "إعادة المحاولة" said the same again, and after a sign-in the
    // page still said it.
    void signInBringsThePageBack_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("page");
        QTest::newRow("home feed") << QStringLiteral("student") << QStringLiteral("shell:main2");
        QTest::newRow("attendance sheet") << QStringLiteral("staff") << QStringLiteral("screen:AttendanceScreen");
        QTest::newRow("templates") << QStringLiteral("admin") << QStringLiteral("screen:ManageTemplatesScreen");
    }

    void signInBringsThePageBack()
    {
        using namespace readfailures;
        QFETCH(QString, role);
        QFETCH(QString, page);
        REQUIRE_STARTED(start({.role = role}), "the local school server");
        m_world->server().setFault(QStringLiteral("API/"), faultOf(Failure::SessionEnded));
        QPointer<QWidget> opened = openPage(page);
        QVERIFY(opened);
        const QList<StateView*> views = failureViews(opened);
        QCOMPARE(views.size(), 1);
        StateView* view = views.first();
        QVERIFY2(view->messageLabel()->text().contains(wordsOf(Failure::SessionEnded)),
                 qPrintable(view->messageLabel()->text()));
        QCOMPARE(view->retryButton()->text(), QStringLiteral("تسجيل الدخول"));

        m_world->server().clearFaults();
        m_world->server().clearRequests();
        const int depth = m_world->navigator->depth();
        view->retryButton()->click();
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->depth(), depth + 1);
        QVERIFY(qobject_cast<Login*>(m_world->navigator->topPage()));
        QVERIFY(m_world->server().requests().isEmpty());
        // Signed in as the sign-in page stores the account, which then closes.
        providertest::signIn(role);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_VERIFY_WITH_TIMEOUT(!m_world->server().requests().isEmpty(), 10000);
        waitSettled(opened);
        QVERIFY(opened);
        QVERIFY2(failureViews(opened).isEmpty(), qPrintable(failureTexts(opened).join(QStringLiteral(" | "))));
    }

    // The screens whose reads go around the lists' own pages (the
    // attendance screens' posts, the templates, the photo list's two
    // reads), started in each language and answered with each failing
    // status: a failure view says the failure in that language, never the
    // server's body, and says it again in the other language when the
    // running window switches; a session that ended offers the sign-in.
    void screenStatus_data()
    {
        const QList<std::pair<QString, QString>> pages{
            {QStringLiteral("staff"), QStringLiteral("screen:AttendanceScreen")},
            {QStringLiteral("staff"), QStringLiteral("new:CoursesScreen")},
            {QStringLiteral("admin"), QStringLiteral("screen:CourseManage")},
            {QStringLiteral("admin"), QStringLiteral("screen:ReportScreen")},
            {QStringLiteral("admin"), QStringLiteral("screen:ManageTemplatesScreen")},
            {QStringLiteral("admin"), QStringLiteral("new:CreateTemplateScreen")},
            {QStringLiteral("admin"), QStringLiteral("screen:Photos_Manage")},
        };
        // The photo list told a failing status and an unreadable answer in
        // both languages already, but for its Arabic 413 and 429.
        const auto walked = [](const QString& page, int status, const QString& language) {
            return page != QLatin1String("screen:Photos_Manage") || status == 401
                   || ((status == 413 || status == 429) && language == QLatin1String("ar"));
        };
        readfailures::addStatusRows(pages, {401, 413, 429, 503, 201}, walked);
    }

    void screenStatus()
    {
        using namespace readfailures;
        QFETCH(QString, role);
        QFETCH(QString, page);
        QFETCH(int, status);
        QFETCH(QString, language);
        REQUIRE_STARTED(start({.role = role, .language = language}), "the local school server");
        m_world->server().setFault(QStringLiteral("API/"), statusFault(status));
        if (page == QLatin1String("screen:Photos_Manage")) {
            // The list's own read fails; its galleries' read (sent first,
            // to the same address) is answered as usual, after it.
            Fault slow;
            slow.delayMs = 800;
            slow.times = 1;
            m_world->server().setFault(QStringLiteral("API/Photos_show.php"), slow);
        }
        QPointer<QWidget> opened;
        if (page == QLatin1String("new:CoursesScreen")) {
            opened = new CoursesScreen;
            showAndSettle(opened);
        } else if (page == QLatin1String("new:CreateTemplateScreen")) {
            opened = new CreateTemplateScreen(1);
            showAndSettle(opened);
        } else {
            opened = openPage(page);
        }
        QVERIFY(opened);

        // Each language in turn: the one the window started in, then the
        // other one switched to in the running window.
        const bool startedEnglish = language == QLatin1String("en");
        for (const bool english : {startedEnglish, !startedEnglish}) {
            if (english != startedEnglish) {
                m_world->setLanguage(english ? QStringLiteral("en") : QStringLiteral("ar"));
                QCoreApplication::processEvents();
            }
            const QList<StateView*> views = failureViews(opened);
            QVERIFY2(!views.isEmpty(), qPrintable(QStringLiteral("no failure view; shown: ")
                                                  + shownTexts(opened).join(QStringLiteral(" | "))));
            for (const StateView* view : views) {
                const QString said = withoutMarks(view->messageLabel()->text());
                const QString button = view->retryButton()->text();
                QVERIFY2(said.contains(statusWords(status, english)), qPrintable(said));
                QVERIFY2(!said.contains(QLatin1String("server page")), qPrintable(said));
                if (english)
                    QVERIFY2(!hasArabic(said) && !hasArabic(button), qPrintable(said + QStringLiteral(" / ") + button));
                const QString expectedButton =
                    status == 401 ? (english ? QStringLiteral("Sign in") : QStringLiteral("تسجيل الدخول"))
                                  : (english ? QStringLiteral("Try again") : QStringLiteral("إعادة المحاولة"));
                QCOMPARE(button, expectedButton);
            }
            // Nothing else on the page shows the server's body either.
            for (const QString& text : shownTexts(opened))
                QVERIFY2(!text.contains(QLatin1String("server page")), qPrintable(text));
        }
    }

    // The pages that tell a failed read on labels and message bars of their
    // own rather than in a failure view (the attendance report's error box,
    // the lesson plans' form, print views and statistics, the template
    // editor's message bar, the exam list's and the grade report's failure
    // states, the exam form's teachers), started in each language and answered with
    // each failing status: what they say, lead and button included, is in
    // that language and never the server's body; a label says it again in
    // the other language when the running window switches.
    // Before: "خطأ: " and "إعادة المحاولة" stood beside English words, and a
    // label kept the language it was first worded in; the grade report said
    // in Arabic to check the connection for marks answered with a status.
    void ownWords_data()
    {
        const QList<std::pair<QString, QString>> pages{
            {QStringLiteral("admin"), QStringLiteral("report:course")},
            {QStringLiteral("staff"), QStringLiteral("screen:PrintReportScreen")},
            {QStringLiteral("staff"), QStringLiteral("screen:PrintWeeklyBuzzScreen")},
            {QStringLiteral("admin"), QStringLiteral("screen:RidedidiDashboardScreen")},
            {QStringLiteral("staff"), QStringLiteral("new:DynamicPlanFormScreen")},
            {QStringLiteral("admin"), QStringLiteral("new:CreateTemplateScreen")},
            {QStringLiteral("admin"), QStringLiteral("screen:ExamsScreen")},
            {QStringLiteral("admin"), QStringLiteral("screen:examDegreeReport")},
            {QStringLiteral("admin"), QStringLiteral("report:grades")},
            {QStringLiteral("admin"), QStringLiteral("new:ExamFormScreen")},
        };
        readfailures::addStatusRows(pages, {401, 503, 201});
    }

    void ownWords()
    {
        using namespace readfailures;
        QFETCH(QString, role);
        QFETCH(QString, page);
        QFETCH(int, status);
        QFETCH(QString, language);
        REQUIRE_STARTED(start({.role = role, .language = language}), "the local school server");
        SchoolServer& server = m_world->server();
        QStringList messages;
        connect(MessageHost::of(m_world->window.get()), &MessageHost::shown, this,
                [&messages](const QString& text) { messages << withoutMarks(text); });
        QPointer<QWidget> opened;
        if (page == QLatin1String("report:course")) {
            // The courses are read; the report asked for fails.
            auto* screen = new ReportScreen;
            opened = screen;
            showAndSettle(screen);
            screen->setCurrentTab(ReportScreen::CourseTab);
            QVERIFY(screen->courseTab());
            screen->courseTab()->selectCourse(0);
            server.setFault(QStringLiteral("API/Admin_kw/Attendance/report.php"), statusFault(status));
            QSignalSpy finished(screen->courseTab(), &CourseReportTab::reportFinished);
            auto* search = screen->currentTabPage()->findChild<QAbstractButton*>(QStringLiteral("reportSearchButton"));
            QVERIFY(search);
            QTest::mouseClick(search, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        } else if (page == QLatin1String("report:grades")) {
            // The exams are read; the marks of the one ticked fail.
            auto* screen = new examDegreeReport;
            opened = screen;
            showAndSettle(screen);
            QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
            QVERIFY(!screen->exams().isEmpty());
            screen->toggleExam(screen->exams().first().examId);
            server.setFault(QStringLiteral("API/Admin_kw/Exam/get_student_degrees.php"), statusFault(status));
            QSignalSpy built(screen, &examDegreeReport::reportBuilt);
            QTest::mouseClick(screen->buildButton(), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(built.count(), 1, 10000);
        } else {
            server.setFault(QStringLiteral("API/"), statusFault(status));
            if (page == QLatin1String("new:DynamicPlanFormScreen")) {
                opened = new DynamicPlanFormScreen(3);
                showAndSettle(opened);
            } else if (page == QLatin1String("new:CreateTemplateScreen")) {
                opened = new CreateTemplateScreen(1);
                showAndSettle(opened);
            } else if (page == QLatin1String("new:ExamFormScreen")) {
                auto* form = new ExamFormScreen;
                opened = form;
                showAndSettle(form);
                QTRY_VERIFY_WITH_TIMEOUT(!form->isStaffLoading(), 10000);
            } else {
                opened = openPage(page);
            }
        }
        QVERIFY(opened);

        const bool startedEnglish = language == QLatin1String("en");
        QStringList told;
        for (const bool english : {startedEnglish, !startedEnglish}) {
            if (english != startedEnglish) {
                m_world->setLanguage(english ? QStringLiteral("en") : QStringLiteral("ar"));
                QCoreApplication::processEvents();
            }
            const QString words = statusWords(status, english);
            const QString otherWords = statusWords(status, !english);
            // The labels the page shows and, in the first language, its
            // message bars (which tell what happened then, and go).
            QStringList texts;
            for (const QLabel* label : opened->findChildren<QLabel*>()) {
                const bool inBar = qobject_cast<design::MessageBar*>(label->parentWidget());
                if (label->isVisibleTo(opened) && !label->text().isEmpty() && (english == startedEnglish || !inBar))
                    texts << withoutMarks(label->text());
            }
            if (english == startedEnglish)
                texts += messages;
            QStringList saying;
            for (const QString& text : std::as_const(texts)) {
                QVERIFY2(!text.contains(QLatin1String("server page")), qPrintable(text));
                QVERIFY2(!text.contains(otherWords), qPrintable(QStringLiteral("in the other language: ") + text));
                if (text.contains(words))
                    saying << text;
            }
            QVERIFY2(!saying.isEmpty(), qPrintable(QStringLiteral("\"%1\" is not shown; shown: %2")
                                                       .arg(words, texts.join(QStringLiteral(" | ")))));
            for (const QString& text : std::as_const(saying)) {
                // The school's own names, quoted, may be Arabic.
                static const QRegularExpression quoted(QStringLiteral("«[^»]*»"));
                if (english)
                    QVERIFY2(!hasArabic(QString(text).remove(quoted)),
                             qPrintable(QStringLiteral("an Arabic lead: ") + text));
            }
            // No retry in the other language beside the words.
            for (const QAbstractButton* button : opened->findChildren<QAbstractButton*>()) {
                if (!button->isVisibleTo(opened))
                    continue;
                const QString other = english ? QStringLiteral("إعادة المحاولة") : QStringLiteral("Try again");
                QVERIFY2(button->text() != other, qPrintable(QStringLiteral("the button says: ") + button->text()));
            }
        }
    }

    // A page whose failure is a sentence of its own rather than a status:
    // the lesson plan form of a template with no section for the signed-in
    // teacher. Started in each language, then switched: the sentence, its
    // lead and the retry are in the window's language.
    // Before: the sentence stayed Arabic after "Error: ".
    void ownSentences_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("started in Arabic") << QStringLiteral("ar");
        QTest::newRow("started in English") << QStringLiteral("en");
    }

    void ownSentences()
    {
        using namespace readfailures;
        QFETCH(QString, language);
        REQUIRE_STARTED(start({.role = QStringLiteral("staff"), .language = language}), "the local school server");
        // A teacher none of the sample template's sections is assigned to.
        session().userLoginId = QStringLiteral("9");
        QPointer<QWidget> opened = new DynamicPlanFormScreen(3);
        showAndSettle(opened);
        auto* label = opened->findChild<QLabel*>(QStringLiteral("planFormErrorText"));
        auto* retry = opened->findChild<QAbstractButton*>(QStringLiteral("planFormRetryButton"));
        QVERIFY(label && retry);
        const bool startedEnglish = language == QLatin1String("en");
        for (const bool english : {startedEnglish, !startedEnglish}) {
            if (english != startedEnglish) {
                m_world->setLanguage(english ? QStringLiteral("en") : QStringLiteral("ar"));
                QCoreApplication::processEvents();
            }
            QVERIFY(label->isVisibleTo(opened));
            QCOMPARE(label->text(), english ? QStringLiteral("Error: No section of this template is assigned to you for now.")
                                            : QStringLiteral("خطأ: لا يوجد قسم مخصص لك ضمن هذا القالب حالياً"));
            QCOMPARE(retry->text(), english ? QStringLiteral("Try again") : QStringLiteral("إعادة المحاولة"));
        }
    }

    void cleanup()
    {
        if (m_world)
            m_world->server().clearFaults();
        net::setAnswerLimit(0);
        endRow();
    }
};

VELMORA_TEST_MAIN(TestReadFailures)
#include "tst_readfailures.moc"
