// The payments list against the local school server: the payShow addresses
// of both modes, the fee-type filter rule, the student picker and its search,
// the selection for a shared receipt (kept over reloads, emptied by the
// toggle, never opening details), a superseded load whose late answer never
// shows, failed loads, the screens it opens, its registration as the student
// list opens it, and the card's texts and colours.

#include "AdminTestSupport.h"

#include "Admin/Pay/PayDetailsMultiple.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Pay/PaymentCard.h"
#include "Admin/Pay/PaymentItem.h"
#include "Admin/StudentItem.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/HavloCacheHelper.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/Admin/ShowPDF.h"
#include "Widget/PullToRefresh.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace tst_paymanage {

// An upper limit in milliseconds, not a delay: the waits below end as soon as their condition
// holds. It has to stay well above the 2500 ms for which supersededLoad holds answers back, or
// that test would give up before the late answer is due.
constexpr int kTimeoutMs = 20000;
// Both the key under which the server records payment reads and the key under which faults are
// set. A test that counts loads counts the requests to this path, so a change of the address has
// to be made here for the counts to mean anything.
const QString kShowPath = QStringLiteral("API/Admin_kw/Pay/payShow.php");
const QString kStudentsPath = QStringLiteral("API/Admin_kw/Student/GetData.php");
// The sample student with a payment of every fee type in 2026-2027.
const QString kStudent = QStringLiteral("1001");
// The name, the number and the class belong to one student of the sample data. Expected queries in
// the data tables repeat the number and the class as literals ("student=1001&class=5"), so another
// sample student means changing those rows too.
const QString kStudentName = QStringLiteral("أحمد علي حسن");
const QString kClass = QStringLiteral("5");

// The query after its "code" (the season code is checked apart, never printed).
QString afterCode(const QString& query)
{
    // "code=abc&isAll=1&type=exam" gives "isAll=1&type=exam". A query without an ampersand gives
    // an empty string, which fails a comparison with any expected query instead of passing by
    // accident.
    const int amp = query.indexOf(QLatin1Char('&'));
    return amp < 0 ? QString() : query.mid(amp + 1);
}

// Compares the whole first parameter with the session's season code in its encoded form, so this
// fails if the code is missing, is not first, or is sent unencoded when it needs encoding. Callers
// use it in QVERIFY, where a failure shows the expression and not the value.
bool codeIsSeason(const QString& query)
{
    return query.section(QLatin1Char('&'), 0, 0)
        == QStringLiteral("code=") + percentEncode(session().seasonCodeText());
}

// The list has one entry for each payment, duplicates included and in the order given, so
// comparing it with a list of equal length checks the number of rows together with their types.
QStringList typesOf(const QList<pay::Payment>& rows)
{
    QStringList types;
    for (const pay::Payment& row : rows)
        types.append(row.feeType());
    return types;
}


// Qt Test runs init and cleanup around each test slot, and around each data row of a slot, so no
// state of the world passes from one row to the next. The helpers report trouble by a null pointer
// or false, because QVERIFY leaves its function with a bare return and works only where nothing is
// returned; the slots check those results.
class TestPayManage : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // The server belongs to the world, so a reference taken from here is good only until cleanup
    // resets the world.
    SchoolServer& server() { return m_world->server(); }

    // The students of a class in the sample data.
    int classSize(const QString& classId)
    {
        // Counted from the server's own table, so the tests that compare it with the picker keep
        // working when sample students are added or removed.
        int size = 0;
        for (const Json& row : server().data().value("admin_students"))
            size += json::field(row, "class_id") == classId ? 1 : 0;
        return size;
    }

    // An empty string stands for "no payments read yet". afterCode then gives an empty string as
    // well, so callers can chain the two without a check of their own.
    QString lastShowQuery()
    {
        const QStringList queries = hometest::queriesTo(server(), kShowPath);
        return queries.isEmpty() ? QString() : queries.last();
    }

    // Gives null when the first read of students does not end in time. A read that fails also ends
    // the wait, so a page from here has finished its start but need not have students.
    PayManage* openHub()
    {
        auto* page = admintest::pushOver(*m_world, new PayManage(false));
        // The start reads the students of no class yet.
        if (!QTest::qWaitFor([page] { return !page->isLoadingStudents(); }, kTimeoutMs))
            return nullptr;
        return page;
    }

    // Starts the page with its student already given, which makes it read payments at once. The
    // wait is for the end of that load, successful or not; queryValuesEncoded relies on this, as
    // its student has no payments and the page must still come back.
    PayManage* openStudent(const QString& studentId = kStudent, const QString& classId = kClass,
                           const QString& name = kStudentName)
    {
        // The constructor takes the class before the student, while this helper takes the student
        // first. Both are strings, so a swap would compile and only show as a wrong query.
        auto* page = admintest::pushOver(*m_world, new PayManage(true, classId, studentId, name));
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, kTimeoutMs))
            return nullptr;
        return page;
    }

    // Hub mode with the sample student chosen through the pickers.
    PayManage* openHubWithStudent()
    {
        PayManage* page = openHub();
        if (!page)
            return nullptr;
        // The spy has to exist before chooseClass, or a signal sent during the call would be lost.
        QSignalSpy students(page, &PayManage::studentsLoadEnded);
        page->chooseClass(kClass);
        // QSignalSpy::wait only sees signals that arrive while it waits, and gives false if the
        // signal came before. The count is therefore looked at as well, and only a failed wait
        // with an empty spy is a timeout.
        if (!students.wait(kTimeoutMs) && students.isEmpty())
            return nullptr;
        QSignalSpy loaded(page, &PayManage::paymentsLoadEnded);
        // The student is chosen only after the students of his class have been read, so the picker
        // has his row, with the name and the fee state, when the choice is made.
        page->chooseStudent(kStudent);
        if (!QTest::qWaitFor([&loaded] { return !loaded.isEmpty(); }, kTimeoutMs))
            return nullptr;
        return page;
    }

    // Runs a load and waits for its end.
    bool loadEnded(PayManage* page, const std::function<void()>& load)
    {
        // The spy is connected before the load runs and its count is polled, so a load that ends
        // inside the call is noticed as well as one that ends later. The signal also comes for
        // failed loads: true means "ended", and callers check the rows or the failure view
        // themselves.
        QSignalSpy ended(page, &PayManage::paymentsLoadEnded);
        load();
        return QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, kTimeoutMs);
    }

    // One step of a walk over the filters ("what:value"); false when what
    // it waits for does not come.
    bool runStep(PayManage* page, const QString& step)
    {
        // "class:5" splits into "class" and "5". A step without a colon, such as "pull", leaves
        // the whole text as the name and an empty value. Only the first colon separates, so a
        // value could contain one.
        const QString what = step.section(QLatin1Char(':'), 0, 0);
        const QString value = step.section(QLatin1Char(':'), 1);
        if (what == QLatin1String("class")) {
            QSignalSpy ended(page, &PayManage::studentsLoadEnded);
            page->chooseClass(value);
            return QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, kTimeoutMs);
        }
        if (what == QLatin1String("student"))
            return loadEnded(page, [page, value] { page->chooseStudent(value); });
        if (what == QLatin1String("year")) {
            // The step succeeds only if the number of payment requests is the same after the
            // choice. The new year shows in the next load that is made for a student.
            const int before = hometest::queriesTo(server(), kShowPath).size();
            page->chooseYear(value);
            // The year alone loads nothing.
            return hometest::queriesTo(server(), kShowPath).size() == before;
        }
        if (what == QLatin1String("fee")) {
            // As the user picks it.
            return loadEnded(page, [page, value] {
                // Setting the index of a combo box from code does not send activated, which Qt
                // sends for a choice made by the user. The step sends it by hand after the index
                // is set, so the page's handler reads the new entry and not the old one.
                page->feePicker()->setCurrentIndex(page->feePicker()->findData(value));
                emit page->feePicker()->activated(page->feePicker()->currentIndex());
            });
        }
        // Unlike "fee", this calls the page's method directly and then checks which kind of query
        // went out: one that starts with "year=" is for a student, while a list of all students
        // starts with "isAll=1".
        if (what == QLatin1String("studentFee")) {
            // Picked with the student chosen: that student's payments of the type.
            return loadEnded(page, [page, value] { page->chooseFeeType(value); })
                && afterCode(lastShowQuery()).startsWith(QStringLiteral("year="));
        }
        if (what == QLatin1String("showAll"))
            return loadEnded(page, [page] { page->showAllButton()->click(); });
        if (what == QLatin1String("pull"))
            return loadEnded(page, [page] { page->pullToRefresh()->trigger(); });
        // An unknown step fails the test that names it, so a misspelt entry in a data table cannot
        // pass as a step that did nothing.
        return false;
    }

    // The receipt numbers of the student's payments of the default year on
    // the server.
    QStringList studentPayIds(const QString& studentId)
    {
        // Read from the server's table at each call, not remembered. combinedReceiptDropsDeleted
        // depends on this: after it erases a payment, the same call gives the shorter list.
        QStringList ids;
        for (const Json& row : server().data().value("payments")) {
            if (json::field(row, "stud_id") == studentId && json::field(row, "year") == pay::defaultPaymentYear())
                ids << json::field(row, "pay_id");
        }
        return ids;
    }

    // Every card of the list, made as the list is scrolled to its end.
    static QList<PaymentCard*> allCards(PayManage* page)
    {
        // Cards are made in portions as the list scrolls, so cards() alone may hold fewer than the
        // list has rows. If the area is not found, the cards made so far are returned and the
        // caller's count check shows the difference.
        if (auto* area = page->findChild<QScrollArea*>(QStringLiteral("payListArea"))) {
            // Cards of an earlier list go at the next turn.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The goal is the number of rows shown, not the number loaded: with a name in the
            // search box fewer rows are shown, and waiting for a card for each loaded payment
            // would never be met.
            lazyscroll::scrollUntil(area, [page] { return page->cards().size() >= page->shownPayments().size(); });
        }
        return page->cards();
    }

private slots:
    void init()
    {
        // Made anew for each test row, so recorded requests, set faults and changes to the stored
        // payments start from nothing. The request counts in the tests rely on this when they
        // expect exactly one request.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // The next payments issue brings these; until then their stand-ins show.
        for (const char* name : {"PayDetails", "PayCheck", "Pay_Add"})
            screens::unregisterScreen(QString::fromLatin1(name));
    }

    void cleanup()
    {
        // The screen registry is not part of the world and outlasts it, so names registered by a
        // test are removed by hand. The Pay_Add maker of entryForms also refers to a local
        // variable of that test; left registered, it would write to a variable that no longer
        // exists when a later test opens the form.
        m_world.reset();
        screens::unregisterScreen(QStringLiteral("PayManage"));
        screens::unregisterScreen(QStringLiteral("Pay_Add"));
    }

    // Each row gives the mode, the steps to walk and the query expected after the code. The empty
    // list of steps checks the load that the page makes by itself at the start.
    void addresses_data()
    {
        QTest::addColumn<bool>("single");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("query");
        // The steps leave a class, a student, an older year and a fee type chosen. Of these only
        // the fee type may reach the query: year=2024-2025, student=1001 and class=5 are dropped,
        // and "isAll=1&type=exam" is left.
        QTest::newRow("show-all exam, whatever is chosen")
            << false
            << QStringList{QStringLiteral("class:5"), QStringLiteral("student:1001"), QStringLiteral("year:2024-2025"),
                           QStringLiteral("studentFee:exam"), QStringLiteral("showAll")}
            << QStringLiteral("isAll=1&type=exam");
        QTest::newRow("student picked")
            << false << QStringList{QStringLiteral("class:5"), QStringLiteral("student:1001")}
            << QStringLiteral("year=2026-2027&student=1001&class=5&type=all");
        QTest::newRow("one student at start")
            << true << QStringList{} << QStringLiteral("year=2026-2027&student=1001&class=5&type=all");
        QTest::newRow("one student, books")
            << true << QStringList{QStringLiteral("fee:books")}
            << QStringLiteral("year=2026-2027&student=1001&class=5&type=books");
        // The pull must repeat the fee type picked before it. If the page fell back to its
        // starting filter, the last query would end in type=all and not in type=clothes.
        QTest::newRow("one student, pull")
            << true << QStringList{QStringLiteral("fee:clothes"), QStringLiteral("pull")}
            << QStringLiteral("year=2026-2027&student=1001&class=5&type=clothes");
    }

    void addresses()
    {
        QFETCH(bool, single);
        QFETCH(QStringList, steps);
        QFETCH(QString, query);
        PayManage* page = single ? openStudent() : openHub();
        QVERIFY(page);
        // The steps run in order and each waits for its own end, so the last recorded query
        // belongs to the last load. A step that fails is named in the message.
        for (const QString& step : std::as_const(steps))
            QVERIFY2(runStep(page, step), qPrintable(step));
        const QString sent = lastShowQuery();
        QVERIFY(codeIsSeason(sent));
        QCOMPARE(afterCode(sent), query);
        // lastAddress must be the address the server really received, with the season code and the
        // encoding, so it is rebuilt here from the recorded query and not from the expected one.
        QCOMPARE(page->lastAddress(), m_world->school().url(kShowPath) + QLatin1Char('?') + sent);
    }

    // A reload (pull, F5, the "not refreshed" notice's retry) reads again the
    // list on screen: every payment of the fee type, or the chosen student's.
    // Before anything is listed it reads nothing.
    void reloadReadsTheListShown_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("reload");
        QTest::addColumn<QString>("query");     // empty: no payments read
        QTest::addColumn<QString>("type");      // the rows shown: this fee type ("all": any)
        QTest::addColumn<bool>("ofStudent");    // and only the sample student's of 2026-2027
        QTest::newRow("fee type then pull")
            << QStringList{QStringLiteral("fee:exam")} << QStringLiteral("pull")
            << QStringLiteral("isAll=1&type=exam") << QStringLiteral("exam") << false;
        // A student is chosen before "show all", so the choice in the pickers and the list on
        // screen differ. The reload must follow the list: isAll=1, without the student.
        QTest::newRow("show all then pull")
            << QStringList{QStringLiteral("class:5"), QStringLiteral("student:1001"), QStringLiteral("showAll")}
            << QStringLiteral("pull") << QStringLiteral("isAll=1&type=all") << QStringLiteral("all") << false;
        QTest::newRow("a student then pull")
            << QStringList{QStringLiteral("class:5"), QStringLiteral("student:1001")} << QStringLiteral("pull")
            << QStringLiteral("year=2026-2027&student=1001&class=5&type=all") << QStringLiteral("all") << true;
        QTest::newRow("fee type then F5")
            << QStringList{QStringLiteral("fee:books")} << QStringLiteral("f5")
            << QStringLiteral("isAll=1&type=books") << QStringLiteral("books") << false;
        // The longest path: the fee type is picked first and must survive the choice of class and
        // student, the "show all" and a failed reload. The retry then asks for
        // "isAll=1&type=clothes".
        QTest::newRow("show all, then the notice's retry")
            << QStringList{QStringLiteral("fee:clothes"), QStringLiteral("class:5"), QStringLiteral("student:1001"),
                           QStringLiteral("showAll")}
            << QStringLiteral("notice") << QStringLiteral("isAll=1&type=clothes") << QStringLiteral("clothes")
            << false;
        // An empty query tells the test body to expect no request at all. The type and the last
        // column are not used for such rows.
        QTest::newRow("nothing listed, pull") << QStringList{} << QStringLiteral("pull") << QString() << QString()
                                               << false;
        QTest::newRow("class and year chosen, nothing listed, pull")
            << QStringList{QStringLiteral("class:5"), QStringLiteral("year:2025-2026")} << QStringLiteral("pull")
            << QString() << QString() << false;
    }

    void reloadReadsTheListShown()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, reload);
        QFETCH(QString, query);
        QFETCH(QString, type);
        QFETCH(bool, ofStudent);
        PayManage* page = openHub();
        QVERIFY(page);
        for (const QString& step : std::as_const(steps))
            QVERIFY2(runStep(page, step), qPrintable(step));
        const int before = hometest::queriesTo(server(), kShowPath).size();
        auto* area = page->findChild<QScrollArea*>(QStringLiteral("payListArea"));
        QVERIFY(area);
        // Held as a function so that it can be run either on its own, where no load is expected,
        // or inside loadEnded, which has to connect its spy before the reload starts. A QVERIFY
        // that fails in here leaves only this function; the test has still recorded the failure.
        const std::function<void()> reloadNow = [&] {
            if (reload == QLatin1String("pull")) {
                page->pullToRefresh()->trigger();
            } else if (reload == QLatin1String("f5")) {
                QTest::keyClick(area, Qt::Key_F5);
            } else {
                auto* notice = page->findChild<RefreshNotice*>();
                QVERIFY(notice);
                // The notice appears as a result of the failed reload, possibly a little after
                // that load has ended, so its button is waited for before the click.
                QTRY_VERIFY_WITH_TIMEOUT(notice->retryButton()->isVisible(), kTimeoutMs);
                notice->retryButton()->click();
            }
        };
        if (reload == QLatin1String("notice")) {
            // A reload that fails over the rows shown leaves them marked as
            // not refreshed, with the notice's retry.
            Fault once;
            once.status = 503;
            // Exactly one request fails. The retry that follows therefore gets the real answer,
            // and its rows can be compared with the stored ones below.
            once.times = 1;
            server().setFault(kShowPath, once);
            QVERIFY(loadEnded(page, [page] { page->pullToRefresh()->trigger(); }));
            QVERIFY(!page->cards().isEmpty());
        }
        // Counted again because the notice case has just made one failed request. The reload under
        // test must add exactly one to this number, not to the one taken before the fault.
        const int sentBefore = hometest::queriesTo(server(), kShowPath).size();
        if (query.isEmpty()) {
            reloadNow();
            // No signal tells that a request was not made, so the test gives the page 300 ms to
            // send one before it compares the counts.
            QTest::qWait(300);
            QCOMPARE(hometest::queriesTo(server(), kShowPath).size(), before);
            QVERIFY(page->payments().isEmpty());
            QCOMPARE(page->emptyLabel()->text(), paymanage::chooseStudentText());
            return;
        }
        QVERIFY(loadEnded(page, reloadNow));
        QCOMPARE(hometest::queriesTo(server(), kShowPath).size(), sentBefore + 1);
        const QString sent = lastShowQuery();
        QVERIFY(codeIsSeason(sent));
        QCOMPARE(afterCode(sent), query);

        // The rows shown are the stored payments of that list, by number.
        QStringList expected;
        // The expected rows are worked out from the stored payments with the same conditions as
        // the query: the fee type unless it is "all", and for a student also his number, his class
        // and the year. This checks what the page shows against the data, and not only the address
        // it asked for.
        for (const Json& row : server().data().value("payments")) {
            if (type != QLatin1String("all") && json::field(row, "payment_type") != type)
                continue;
            if (ofStudent
                && (json::field(row, "stud_id") != kStudent || json::field(row, "class_id") != kClass
                    || json::field(row, "year") != QLatin1String("2026-2027")))
                continue;
            expected << json::field(row, "pay_id");
        }
        QStringList shown;
        for (PaymentCard* card : allCards(page))
            shown << card->payId();
        // Both lists are sorted since only the set of payments matters here, not their order on
        // the page.
        expected.sort();
        shown.sort();
        // Without this, a list that matches no stored payment would compare equal to an empty page
        // and prove nothing.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(shown, expected);
    }

    void queryValuesEncoded()
    {
        // The values hold characters with a meaning in a query. In "10 01&x=1" the space becomes
        // %20, the ampersand %26 and the equals sign %3D; unencoded, "x=1" would arrive as a
        // parameter of its own and the student would be cut to "10 01".
        PayManage* page = openStudent(QStringLiteral("10 01&x=1"), QStringLiteral("5/6"), QStringLiteral("X"));
        QVERIFY(page);
        QCOMPARE(afterCode(lastShowQuery()),
                 QStringLiteral("year=2026-2027&student=10%2001%26x%3D1&class=5%2F6&type=all"));
        // The other half of the check: decoded by the server, the values are again exactly what
        // the page was given, so they were encoded once and not twice.
        const RecordedRequest request = server().requestsTo(kShowPath).last();
        QCOMPARE(request.queryValue(QStringLiteral("student")), QStringLiteral("10 01&x=1"));
        QCOMPARE(request.queryValue(QStringLiteral("class")), QStringLiteral("5/6"));
        QVERIFY(page->payments().isEmpty());
    }

    void hubStart()
    {
        PayManage* page = openHub();
        QVERIFY(page);
        // Only the students of no class are read; no payments yet.
        QVERIFY(hometest::queriesTo(server(), kShowPath).isEmpty());
        // One request, sent by the page itself, with the word null for the class since none is
        // chosen. Other tests that use openHub start after this request.
        const QStringList students = hometest::queriesTo(server(), kStudentsPath);
        QCOMPARE(students.size(), 1);
        QVERIFY(codeIsSeason(students.first()));
        QCOMPARE(afterCode(students.first()), QStringLiteral("type=student&class=null"));
        QVERIFY(page->payments().isEmpty());
        // Nothing is said about a student before one is chosen.
        QVERIFY(page->emptyLabel()->isVisible());
        QCOMPARE(page->emptyLabel()->text(), paymanage::chooseStudentText());
        QVERIFY(!page->addForStudentButton()->isVisible());
        QVERIFY(page->yearPicker()->isVisible());
        QCOMPARE(page->yearPicker()->currentText(), QStringLiteral("2026-2027"));
        // The text is for the user and the item's data is what goes into the query as the type.
        // The first entry, "all", is the filter the page starts with; four fee types follow it.
        QCOMPARE(page->feePicker()->itemText(0), QStringLiteral("الكل"));
        QCOMPARE(page->feePicker()->itemData(0).toString(), QStringLiteral("all"));
        QCOMPARE(page->feePicker()->count(), 5);
        QCOMPARE(page->feePicker()->itemText(3), QStringLiteral("اجور اختبار"));
        QVERIFY(!page->selectionHint()->isVisible());
    }

    void oneStudentStart()
    {
        PayManage* page = openStudent();
        QVERIFY(page);
        QVERIFY(hometest::queriesTo(server(), kStudentsPath).isEmpty());
        // One payment for each of the four fee types in the default year. Many tests below use
        // this count of four as the sign that the student's full list is on screen.
        QCOMPARE(page->payments().size(), 4);
        QCOMPARE(page->cards().size(), 4);
        QVERIFY(!page->emptyLabel()->isVisible());
        QVERIFY(page->addForStudentButton()->isVisible());
        QCOMPARE(page->addForStudentButton()->property("studentName").toString(), kStudentName);
        // In one-student mode these accessors give null: the pickers and the search box do not
        // exist, rather than being hidden. Code that works in both modes has to check before it
        // uses them; the fee picker is there in both.
        QVERIFY(!page->yearPicker());
        QVERIFY(!page->classPicker());
        QVERIFY(!page->studentPicker());
        QVERIFY(!page->searchField());
        QVERIFY(page->feePicker()->isVisible());
    }

    // The rule has two outcomes, told apart by the start of the query: with a student the fee type
    // narrows his payments of the year, without one it lists the payments of that type for all
    // students.
    void filterRule_data()
    {
        QTest::addColumn<bool>("single");
        QTest::addColumn<bool>("withStudent");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("hub, no student: every payment of the type") << false << false << QStringLiteral("isAll=1&type=");
        QTest::newRow("hub, student chosen: the student's") << false << true
                                                            << QStringLiteral("year=2026-2027&student=1001&class=5&type=");
        QTest::newRow("one student") << true << true << QStringLiteral("year=2026-2027&student=1001&class=5&type=");
    }

    void filterRule()
    {
        QFETCH(bool, single);
        QFETCH(bool, withStudent);
        QFETCH(QString, prefix);
        PayManage* page = single ? openStudent() : withStudent ? openHubWithStudent() : openHub();
        QVERIFY(page);
        // The three types are chosen one after the other on the same page, so each load also shows
        // that nothing of the previous type is left. "all" comes last and has to lift the filter
        // again.
        for (const QString& type : {QStringLiteral("clothes"), QStringLiteral("exam"), QStringLiteral("all")}) {
            QVERIFY(loadEnded(page, [page, type] { page->chooseFeeType(type); }));
            QCOMPARE(afterCode(lastShowQuery()), prefix + type);
            // The loop over the types would pass on an empty list, so rows are required first.
            QVERIFY(!page->payments().isEmpty());
            if (type != QLatin1String("all")) {
                for (const QString& listed : typesOf(page->payments()))
                    QCOMPARE(listed, type);
            }
            // The cards are counted after scrolling to the end, as only then has each loaded
            // payment got its card.
            QCOMPARE(allCards(page).size(), page->payments().size());
        }
    }

    void studentPickerAndSearch()
    {
        PayManage* page = openHubWithStudent();
        QVERIFY(page);
        QCOMPARE(page->studentRows().size(), classSize(kClass));
        QCOMPARE(page->studentPicker()->count(), classSize(kClass));
        const auto chosen = std::find_if(page->studentRows().cbegin(), page->studentRows().cend(), [](const Json& row) {
            return pay::textOf(row, "stud_id") == kStudent;
        });
        QVERIFY(chosen != page->studentRows().cend());
        QCOMPARE(page->studentPicker()->currentText(), paymanage::studentEntry(*chosen));
        // The name first, the class after it (before: the class first, and a
        // long class hid the name).
        QVERIFY(admintest::plain(page->studentPicker()->currentText()).startsWith(kStudentName + QStringLiteral(" — ")));
        // The name and the fee state are optional values filled from the chosen student's row. The
        // state is passed on to the entry form, as the rows of entryForms show.
        QCOMPARE(page->studentName().value_or(QString()), kStudentName);
        QCOMPARE(page->studentState().value_or(QString()), QStringLiteral("1"));
        QVERIFY(page->addForStudentButton()->isVisible());
        // The baseline for the rest of the test. Searching must leave it unchanged, and only the
        // student chosen again further down may add one.
        const int loads = hometest::queriesTo(server(), kShowPath).size();

        // Case is ignored; the chosen student out of sight is cleared, nothing reloads.
        page->searchField()->lineEdit()->setText(QStringLiteral("rANA"));
        // The search narrows shownStudents but leaves the loaded students alone, which is why
        // clearing the box can bring the whole class back without a request. Student 1001 does not
        // match the text, so his choice, the picker's index and the button that adds for him are
        // given up together.
        QCOMPARE(page->shownStudents().size(), 1);
        QCOMPARE(pay::textOf(page->shownStudents().first(), "stud_id"), QStringLiteral("1025"));
        QVERIFY(!page->studentId());
        QCOMPARE(page->studentPicker()->currentIndex(), -1);
        QVERIFY(!page->addForStudentButton()->isVisible());
        QCOMPARE(page->payments().size(), 4);
        page->searchField()->lineEdit()->clear();
        QCOMPARE(page->shownStudents().size(), classSize(kClass));
        QCOMPARE(hometest::queriesTo(server(), kShowPath).size(), loads);

        // Another class clears the student; the listed payments stay.
        QVERIFY(loadEnded(page, [page] { page->chooseStudent(kStudent); }));
        QSignalSpy students(page, &PayManage::studentsLoadEnded);
        page->chooseClass(QStringLiteral("4"));
        // Checked before the answer for the new class has come: the student goes with the choice
        // of class, not with the arrival of the new list. Otherwise a payment could be added for a
        // student of class 5 while class 4 is shown.
        QVERIFY(!page->studentId());
        QVERIFY(!page->addForStudentButton()->isVisible());
        QVERIFY(QTest::qWaitFor([&students] { return !students.isEmpty(); }, kTimeoutMs));
        QCOMPARE(afterCode(hometest::queriesTo(server(), kStudentsPath).last()), QStringLiteral("type=student&class=4"));
        QCOMPARE(page->payments().size(), 4);
        QCOMPARE(hometest::queriesTo(server(), kShowPath).size(), loads + 1);
    }

    void selection()
    {
        PayManage* page = openStudent();
        QVERIFY(page);
        // The number of pages on the stack before anything is opened. Each opening below is judged
        // against it, and the test ends at the same depth.
        const int depth = m_world->navigator->depth();
        QVERIFY(!page->printButton()->isVisible());
        hometest::tap(page->selectionToggle());
        QVERIFY(page->isSelecting());
        QVERIFY(page->selectionHint()->isVisible());
        QVERIFY(!page->printButton()->isVisible());
        const QList<PaymentCard*> cards = page->cards();
        QCOMPARE(cards.size(), 4);
        for (PaymentCard* card : cards)
            QVERIFY(card->checkBox()->isVisible());
        // Three taps in an order of their own; the check box counts as a tap.
        admintest::press(cards.at(2));
        admintest::press(cards.at(0));
        cards.at(3)->checkBox()->click();
        const QStringList picked{cards.at(2)->payId(), cards.at(0)->payId(), cards.at(3)->payId()};
        QCOMPARE(page->selectedIds(), picked);
        QVERIFY(cards.at(2)->isSelected());
        QVERIFY(cards.at(2)->checkBox()->isChecked());
        QVERIFY(!cards.at(1)->isSelected());
        const paymentcard::Colours hues = paymentcard::colours(AppScope::themeOf(page));
        QCOMPARE(cards.at(0)->backgroundColour(), hues.selected);
        QCOMPARE(hues.selected, QColor(227, 242, 253));
        QVERIFY(cards.at(1)->backgroundColour() != hues.selected);
        QVERIFY(page->printButton()->isVisible());
        QCOMPARE(page->printButton()->text(), QStringLiteral("عرض الوصل المشترك (3)"));
        // No details in selection mode.
        QCOMPARE(m_world->navigator->depth(), depth);

        // Untick and tick again: it goes to the end.
        admintest::press(cards.at(0));
        // From [c2, c0, c3] the untick leaves [c2, c3], which are picked 0 and 2. The tick after
        // it gives [c2, c3, c0], that is picked 0, 2 and 1: a payment ticked again does not return
        // to its old place.
        QCOMPARE(page->selectedIds(), (QStringList{picked.at(0), picked.at(2)}));
        admintest::press(cards.at(0));
        QCOMPARE(page->selectedIds(), (QStringList{picked.at(0), picked.at(2), picked.at(1)}));

        // A reload listing fewer keeps every selected number.
        QVERIFY(loadEnded(page, [page] { page->chooseFeeType(QStringLiteral("books")); }));
        QCOMPARE(page->cards().size(), 1);
        // The books filter leaves one card while three payments stay selected. The page also keeps
        // the rows of the selected payments, not just their numbers, so selectedRows still gives
        // three although two are no longer listed.
        QCOMPARE(page->selectedIds().size(), 3);
        QCOMPARE(page->printButton()->text(), QStringLiteral("عرض الوصل المشترك (3)"));
        QCOMPARE(page->selectedRows().size(), 3);
        QVERIFY(loadEnded(page, [page] { page->pullToRefresh()->trigger(); }));
        QCOMPARE(page->selectedIds().size(), 3);

        // The three open as one combined receipt, in their order, though one
        // is listed: read again from the server before it prints.
        page->printButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, kTimeoutMs);
        // Ends the change of page at once, so that the page on top is the new one and no animation
        // is still running when the test goes on or goes back.
        m_world->navigator->finishTransition();
        auto* combined = qobject_cast<PayDetailsMultiple*>(m_world->navigator->topPage());
        QVERIFY(combined);
        // The order is compared as well, so the combined receipt must list the payments as they
        // were ticked, whatever order the server answers in.
        QCOMPARE(combined->payIds(), page->selectedIds());
        QTRY_VERIFY_WITH_TIMEOUT(!combined->isLoading(), kTimeoutMs);
        QCOMPARE(combined->rows().size(), 3);
        // Called only after the rows have been read, since it makes the document from them. The
        // preview then lies on top of the combined receipt, two above the list, and takes two pops
        // to leave.
        combined->_generatePdf();
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 2, kTimeoutMs);
        m_world->navigator->finishTransition();
        auto* preview = qobject_cast<ShowPDF*>(m_world->navigator->topPage());
        QVERIFY(preview);
        QCOMPARE(preview->fileName(), kStudentName + QStringLiteral("_multi.pdf"));
        // A PDF file starts with these bytes, so this tells a real document from an empty result
        // or an error text without looking at its contents.
        QVERIFY(preview->pdf().startsWith("%PDF"));
        QVERIFY(m_world->navigator->pop());
        m_world->navigator->finishTransition();
        QVERIFY(m_world->navigator->pop());
        m_world->navigator->finishTransition();

        // Leaving selection mode empties the set; entering again shows no button.
        hometest::tap(page->selectionToggle());
        QVERIFY(!page->isSelecting());
        QVERIFY(page->selectedIds().isEmpty());
        QVERIFY(!page->printButton()->isVisible());
        QVERIFY(!page->cards().first()->checkBox()->isVisible());
        hometest::tap(page->selectionToggle());
        QVERIFY(page->isSelecting());
        QVERIFY(page->selectedIds().isEmpty());
        QVERIFY(!page->printButton()->isVisible());
        QCOMPARE(m_world->navigator->depth(), depth);
    }

    void tapOpensDetails()
    {
        PayManage* page = openStudent();
        QVERIFY(page);
        const int depth = m_world->navigator->depth();
        PaymentCard* card = page->cards().at(1);
        // Kept as a copy, as the test later looks for the same payment by its number and no longer
        // through this card.
        const QString id = card->payId();
        admintest::press(card);
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, kTimeoutMs);
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->topPage()->property("screenName").toString(), QStringLiteral("PayDetails"));
        QVERIFY(page->selectedIds().isEmpty());
        QVERIFY(m_world->navigator->pop());
        m_world->navigator->finishTransition();
        // The list is not reloaded on return.
        const int loads = hometest::queriesTo(server(), kShowPath).size();

        // The details receive the row as it was listed.
        QVariantMap received;
        // The maker refers to the local variable above, so the name is unregistered before this
        // test ends. If a check fails earlier, init removes it before the next test.
        screens::registerScreen(QStringLiteral("PayDetails"), [&received](const QVariantMap& arguments) -> QWidget* {
            received = arguments;
            return new QWidget;
        });
        admintest::press(page->cards().at(1));
        // The new page is made when the details open, so the arguments are there to read once the
        // depth has grown.
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, kTimeoutMs);
        // The row goes on as data, not as text to parse again, and shared
        // with the listed payment rather than copied (a row may hold texts
        // of megabytes).
        const std::shared_ptr<const Json> row = screens::sharedRow(received, QStringLiteral("paymentJson"));
        QVERIFY(row);
        QCOMPARE(pay::payId(*row), id);
        const auto listed = std::find_if(page->payments().cbegin(), page->payments().cend(),
                                         [&id](const pay::Payment& payment) { return payment.id == id; });
        QVERIFY(listed != page->payments().cend());
        // Compares the addresses, not the contents: the details must hold the very row that the
        // list holds. An equal copy would fail here.
        QCOMPARE(row.get(), &listed->row());
        QVERIFY(m_world->navigator->pop());
        m_world->navigator->finishTransition();
        screens::unregisterScreen(QStringLiteral("PayDetails"));
        // The count was taken after the first return from the details, so this covers opening them
        // a second time and coming back.
        QCOMPARE(hometest::queriesTo(server(), kShowPath).size(), loads);

        // The receipt check.
        page->checkButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, kTimeoutMs);
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->topPage()->property("screenName").toString(), QStringLiteral("PayCheck"));
    }

    // The whole argument map is compared, so a key too many fails as much as a missing one. In
    // one-student mode the fee state must be absent, not empty, because that mode never gets it;
    // the add button passes no student even when one is chosen.
    void entryForms_data()
    {
        QTest::addColumn<bool>("single");
        QTest::addColumn<bool>("forStudent");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("add button")
            << false << false << QVariantMap{{QStringLiteral("singleStudent"), false}};
        QTest::newRow("hub student: with the fee state")
            << false << true
            << QVariantMap{{QStringLiteral("singleStudent"), true},
                           {QStringLiteral("targetStudentId"), kStudent},
                           {QStringLiteral("targetStudentName"), kStudentName},
                           {QStringLiteral("targetStudentState"), QStringLiteral("1")},
                           {QStringLiteral("targetClassId"), kClass},
                           {QStringLiteral("targetYear"), QStringLiteral("2025-2026")}};
        QTest::newRow("one student: no fee state")
            << true << true
            << QVariantMap{{QStringLiteral("singleStudent"), true},
                           {QStringLiteral("targetStudentId"), kStudent},
                           {QStringLiteral("targetStudentName"), kStudentName},
                           {QStringLiteral("targetClassId"), kClass},
                           {QStringLiteral("targetYear"), QStringLiteral("2026-2027")}};
    }

    void entryForms()
    {
        QFETCH(bool, single);
        QFETCH(bool, forStudent);
        QFETCH(QVariantMap, expected);
        QVariantMap received;
        // Registered before the page opens the form. The maker keeps the arguments it is given and
        // returns a plain widget with a name, by which the test knows that its own form is the one
        // on top.
        screens::registerScreen(QStringLiteral("Pay_Add"), [&received](const QVariantMap& arguments) -> QWidget* {
            received = arguments;
            auto* form = new QWidget;
            form->setObjectName(QStringLiteral("entryForm"));
            return form;
        });
        PayManage* page = single ? openStudent() : openHubWithStudent();
        QVERIFY(page);
        // The year is changed after the student's payments were read. It loads nothing by itself,
        // but the entry form has to receive 2025-2026 and not the year of the list on screen.
        if (!single)
            page->chooseYear(QStringLiteral("2025-2026"));
        const int depth = m_world->navigator->depth();
        // The two ways to the form differ in what they pass: the student's own button sends his
        // details, while the add button sends only that no single student is meant.
        if (forStudent)
            admintest::press(page->addForStudentButton());
        else
            hometest::tap(page->addButton());
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, kTimeoutMs);
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->topPage()->objectName(), QStringLiteral("entryForm"));
        QCOMPARE(received, expected);

        // Closing the form reloads the student's payments.
        const int loads = hometest::queriesTo(server(), kShowPath).size();
        QVERIFY(m_world->navigator->pop());
        m_world->navigator->finishTransition();
        QTRY_COMPARE_WITH_TIMEOUT(hometest::queriesTo(server(), kShowPath).size(), loads + 1, kTimeoutMs);
        QVERIFY(afterCode(lastShowQuery()).startsWith(QStringLiteral("year=")));
    }

    // The first answer is held back by the server; the second load must win
    // and the first answer, once sent, must never show.
    void supersededLoad()
    {
        PayManage* page = openHub();
        QVERIFY(page);
        server().setFault(kShowPath, admintest::slow(2500));
        page->chooseFeeType(QStringLiteral("exam"));
        // The second choice has to wait until the server has received the first request. Otherwise
        // the first might be dropped before it was sent, and no late answer would exist to test
        // against.
        QTRY_COMPARE_WITH_TIMEOUT(hometest::queriesTo(server(), kShowPath).size(), 1, kTimeoutMs);
        // Counts the answers handed to the page from here on. Only the books may arrive, so it has
        // to be one now and must still be one at the end.
        QSignalSpy delivered(page, &PayManage::paymentsDelivered);
        page->chooseFeeType(QStringLiteral("books"));
        QTRY_VERIFY_WITH_TIMEOUT(!page->payments().isEmpty(), kTimeoutMs);
        QCOMPARE(delivered.size(), 1);
        // Makes a list with "books" repeated once for each payment, so the comparison fails if
        // even one row of the exam fees is among them.
        const QStringList books(page->payments().size(), QStringLiteral("books"));
        QCOMPARE(typesOf(page->payments()), books);

        // A probe held back as long, asked later, comes after the first answer
        // was due.
        server().setFault(kShowPath, admintest::slow(2500));
        // The probe is a separate read that does not pass through the page, so it measures time
        // without changing what the page shows. The test owns the stream, and its spies are
        // connected before listen starts it, so no signal can be missed.
        std::unique_ptr<FetchStream> probe(HavloHelper().fetchData(paymanage::showAllAddress(QStringLiteral("clothes"))));
        QSignalSpy probed(probe.get(), &FetchStream::finished);
        QSignalSpy probeData(probe.get(), &FetchStream::data);
        probe->listen();
        // As the signal may have come before the wait began, a spy that is not empty counts as
        // success too.
        QVERIFY(probed.wait(kTimeoutMs) || !probed.isEmpty());
        QCOMPARE(probeData.size(), 1);
        // Lets events that are already queued run first, so an exam answer about to reach the page
        // would be counted by the check that follows.
        QCoreApplication::processEvents();
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(typesOf(page->payments()), books);
        for (PaymentCard* card : page->cards())
            QCOMPARE(pay::textOf(card->row(), "payment_type"), QStringLiteral("books"));
        QCOMPARE(page->feeType(), QStringLiteral("books"));
    }

    void failedLoad()
    {
        Fault fault;
        fault.status = 500;
        fault.times = 1;
        // Set before the page is made, since the page starts its first load by itself. openStudent
        // is not used, so that the page can be looked at directly in its failed state.
        server().setFault(kShowPath, fault);
        auto* page = admintest::pushOver(*m_world, new PayManage(true, kClass, kStudent, kStudentName));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
        // Nothing cached: the indicator stops and the reader's failure text shows.
        QVERIFY(page->failureView()->isVisible());
        QCOMPARE(page->failureView()->state(), StateView::Failure);
        QVERIFY(!page->failureView()->messageLabel()->text().isEmpty());
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("payCentreRing"))->isVisible());
        QVERIFY(!page->loadingRing()->isVisible());
        // Retry: the list comes.
        QVERIFY(loadEnded(page, [page] { page->failureView()->retryButton()->click(); }));
        QCOMPARE(page->cards().size(), 4);
        QVERIFY(!page->failureView()->isVisible());

        // With rows on screen a failed refresh of the same choice keeps them
        // and says why.
        fault.status = 503;
        // Each setFault arms one more failure; the one before was used up by the first load. The
        // retry in between therefore succeeded, and this refresh fails over four rows.
        server().setFault(kShowPath, fault);
        QVERIFY(loadEnded(page, [page] { page->refresh(); }));
        QVERIFY(!page->isLoading());
        QCOMPARE(page->cards().size(), 4);
        QVERIFY(!page->failureView()->isVisible());
        QVERIFY(!admintest::shownMessage(page).isEmpty());

        // Another choice whose read fails shows the failure, never the rows
        // of the choice before.
        server().setFault(kShowPath, fault);
        QVERIFY(loadEnded(page, [page] { page->chooseFeeType(QStringLiteral("exam")); }));
        QVERIFY(!page->isLoading());
        // The rows on screen were for all fee types. Left there after a failed read of the exam
        // fees, they would pass for exam payments, so they go and the failure view takes their
        // place.
        QCOMPARE(page->cards().size(), 0);
        QVERIFY(page->failureView()->isVisible());
    }

    // An answer that is not a list is a failed read, never "no payments":
    // on first load the failure with its retry, over rows already shown the
    // rows stay and the message says the list could not be read.
    void answerNotAListIsAFailure()
    {
        Fault notAList;
        // The request succeeds at the HTTP level and the body is valid JSON, so it is only the
        // shape of the answer, an object where a list belongs, that makes it a failure.
        notAList.status = 200;
        notAList.body = R"({"error":false})";
        notAList.times = 1;
        server().setFault(kShowPath, notAList);
        auto* page = admintest::pushOver(*m_world, new PayManage(true, kClass, kStudent, kStudentName));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
        QVERIFY(page->failureView()->isVisible());
        QCOMPARE(page->failureView()->messageLabel()->text(), paymanage::unreadablePaymentsText());
        QVERIFY(!page->emptyLabel()->isVisible());
        QVERIFY(loadEnded(page, [page] { page->failureView()->retryButton()->click(); }));
        QCOMPARE(page->cards().size(), 4);

        // The second round differs in one thing: rows are already shown. A refresh of the same
        // choice must not replace them with the failure view, nor with the text for an empty list,
        // which would say that the student has paid nothing.
        server().setFault(kShowPath, notAList);
        QVERIFY(loadEnded(page, [page] { page->refresh(); }));
        QCOMPARE(page->cards().size(), 4);
        QVERIFY(!page->failureView()->isVisible());
        QVERIFY(!page->emptyLabel()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(admintest::shownMessage(page), paymanage::unreadablePaymentsText(), kTimeoutMs);
    }

    // A row without its number or with an amount that does not read makes
    // the read a failure with its retry: no card is made of it and no other
    // row stands for the list.
    void unreadableRowIsAFailure_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // The first row is complete and only the second lacks its number. The whole answer must
        // still be refused, as a list with the good row alone would hide that a payment is
        // missing.
        QTest::newRow("no pay_id")
            << QByteArray(R"([{"pay_id":"1","student":"X","payment_type":"tuition","money":"100","currency":"د.ع"},)"
                          R"({"student":"Y","payment_type":"tuition","money":"200","currency":"د.ع"}])");
        QTest::newRow("text where the amount is")
            << QByteArray(R"([{"pay_id":"1","student":"X","payment_type":"tuition","money":"مئة","currency":"د.ع"}])");
        QTest::newRow("text where the number is")
            << QByteArray(R"([{"pay_id":"x1","student":"X","payment_type":"tuition","money":"100","currency":"د.ع"}])");
        // A missing amount is refused like one that does not read. It must not be taken as zero,
        // which would look like a real payment of nothing.
        QTest::newRow("amount absent")
            << QByteArray(R"([{"pay_id":"1","student":"X","payment_type":"tuition","currency":"د.ع"}])");
    }

    void unreadableRowIsAFailure()
    {
        QFETCH(QByteArray, answer);
        Fault once = admintest::answer(answer);
        // The bad answer is given once, so the retry at the end of the test reads the sample
        // payments and shows that the page recovers.
        once.times = 1;
        server().setFault(kShowPath, once);
        auto* page = admintest::pushOver(*m_world, new PayManage(true, kClass, kStudent, kStudentName));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
        QVERIFY(page->payments().isEmpty());
        QCOMPARE(page->cards().size(), 0);
        QVERIFY(page->failureView()->isVisible());
        QCOMPARE(page->failureView()->messageLabel()->text(), paymanage::unreadablePaymentsText());
        QVERIFY(!page->emptyLabel()->isVisible());
        QVERIFY(loadEnded(page, [page] { page->failureView()->retryButton()->click(); }));
        QCOMPARE(page->cards().size(), 4);
    }

    void failedStudentLoad()
    {
        Fault fault;
        fault.status = 500;
        fault.times = 1;
        server().setFault(kStudentsPath, fault);
        auto* page = admintest::pushOver(*m_world, new PayManage(false));
        // The page is made here and not through openHub, because the loading state has to be seen
        // before the failure ends it.
        QVERIFY(page->isLoadingStudents());
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoadingStudents(), kTimeoutMs);
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("payStudentsLoading"))->isVisible());
        QVERIFY(!page->loadingRing()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!admintest::shownMessage(page).isEmpty(), kTimeoutMs);
        // Choosing a class tries again.
        QSignalSpy ended(page, &PayManage::studentsLoadEnded);
        page->chooseClass(kClass);
        QVERIFY(QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, kTimeoutMs));
        QCOMPARE(page->studentRows().size(), classSize(kClass));
    }

    void answerNotAList()
    {
        PayManage* page = openStudent();
        QVERIFY(page);
        // Four rows are on screen when the bad answer comes and the fee type changes with it. That
        // separates this case from a refresh of the same choice, where the rows would stay.
        server().setFault(kShowPath, admintest::answer(QByteArrayLiteral("{\"error\":true}")));
        QVERIFY(loadEnded(page, [page] { page->chooseFeeType(QStringLiteral("exam")); }));
        // A failure for the fee type chosen: none of the other fee type's rows.
        QCOMPARE(page->cards().size(), 0);
        QVERIFY(page->failureView()->isVisible());
        QCOMPARE(page->failureView()->messageLabel()->text(), paymanage::unreadablePaymentsText());
        QVERIFY(!page->isLoading());
    }

    // A ticked payment another cashier deleted on the server: the combined
    // receipt names it, and back on the list it is neither listed nor
    // ticked, and the button counts the payments still there.
    // Before: it stayed listed and ticked, and the button still counted it.
    void combinedReceiptDropsDeleted()
    {
        PayManage* page = openStudent();
        QVERIFY(page);
        const int depth = m_world->navigator->depth();
        hometest::tap(page->selectionToggle());
        // A copy of the card pointers, good until the list is made again. The test uses it only
        // before the combined receipt opens and collects the cards anew after the return.
        const QList<PaymentCard*> cards = allCards(page);
        QCOMPARE(cards.size(), studentPayIds(kStudent).size());
        QVERIFY(cards.size() >= 3);
        QStringList picked;
        for (int i : {0, 1, 2}) {
            admintest::press(cards.at(i));
            picked << cards.at(i)->payId();
        }
        QCOMPARE(page->selectedIds(), picked);
        const QString deleted = picked.at(1);
        // A reference into the server's own data, so erasing here changes what later requests get.
        // The page is not told and goes on listing the payment until it hears otherwise.
        Json& stored = server().data().value("payments");
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            if (json::field(*it, "pay_id") == deleted) {
                // Erasing ends the use of the iterator, so the loop stops right there.
                stored.erase(it);
                break;
            }
        }
        QVERIFY(!studentPayIds(kStudent).contains(deleted));

        hometest::tap(page->printButton());
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), depth + 1, kTimeoutMs);
        m_world->navigator->finishTransition();
        auto* combined = qobject_cast<PayDetailsMultiple*>(m_world->navigator->topPage());
        QVERIFY(combined);
        QTRY_VERIFY_WITH_TIMEOUT(!combined->isLoading(), kTimeoutMs);
        QCOMPARE(combined->missingIds(), QStringList{deleted});
        QVERIFY(m_world->navigator->pop());
        m_world->navigator->finishTransition();

        // The deleted payment was ticked second of three. It leaves the selection, and the other
        // two keep their order.
        QCOMPARE(page->selectedIds(), (QStringList{picked.at(0), picked.at(2)}));
        QVERIFY(page->printButton()->isVisible());
        QCOMPARE(page->printButton()->text(), QStringLiteral("عرض الوصل المشترك (2)"));
        QStringList listed;
        for (PaymentCard* card : allCards(page)) {
            listed << card->payId();
            // Ticks are checked on each card against the numbers still selected, so a tick that
            // moved to a neighbour when the row went would be found.
            QCOMPARE(card->isSelected(), card->payId() == picked.at(0) || card->payId() == picked.at(2));
        }
        QStringList expected = studentPayIds(kStudent);
        listed.sort();
        expected.sort();
        QCOMPARE(listed, expected);
    }

    // "عرض الكل" lists every student's payments: no banner names one student
    // over them, nor adds for him; the student chosen again brings it back.
    // Before: the chosen student's banner stood over every student's rows.
    void showAllNamesNoStudent()
    {
        PayManage* page = openHubWithStudent();
        QVERIFY(page);
        QVERIFY(page->addForStudentButton()->isVisible());
        QVERIFY(loadEnded(page, [page] { hometest::tap(page->showAllButton()); }));
        // The page's payments must be as many as the server stores for all students together. The
        // sizes come from containers with different size types, and QCOMPARE needs both sides to
        // be of the same type, hence the casts.
        QCOMPARE(int(page->payments().size()), int(server().data().value("payments").size()));
        QCOMPARE(allCards(page).size(), page->payments().size());
        QSet<QString> students;
        for (const pay::Payment& row : page->payments())
            students.insert(row.student());
        // With payments of a single student the missing banner would prove little, so the list has
        // to hold more than one.
        QVERIFY(students.size() > 1);
        QVERIFY(!page->addForStudentButton()->isVisible());
        // Looks at the labels by their visible text and not through the page's accessor, so a
        // second banner made elsewhere on the page would be found too.
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            QVERIFY2(!label->isVisible() || !label->text().contains(QStringLiteral("أضافة دفع جديد لهذا الطالب")),
                     qPrintable(label->objectName()));
        }
        QVERIFY(loadEnded(page, [page] { page->chooseStudent(kStudent); }));
        QVERIFY(page->addForStudentButton()->isVisible());
        QCOMPARE(page->addForStudentButton()->property("studentName").toString(), kStudentName);
    }

    // The search box says it finds students by name, and typing a name
    // shows the listed payments of the students it finds; a name nobody
    // has says so; erased, every payment shows again.
    // Before: it filtered only the closed student picker, so typing a name
    // changed nothing visible.
    void searchFiltersRowsShown_data()
    {
        QTest::addColumn<QString>("typed");
        // The typed texts cover a match in another letter case, a match in the middle of an Arabic
        // name and no match at all. The last leaves the expected list empty and so switches the
        // test to the message for no match.
        QTest::newRow("Latin, other case") << "sARA";
        QTest::newRow("Arabic, part of a name") << "حيدر";
        QTest::newRow("nobody") << "zzzq";
    }

    void searchFiltersRowsShown()
    {
        QFETCH(QString, typed);
        PayManage* page = openHub();
        QVERIFY(page);
        QVERIFY(page->searchField()->lineEdit()->placeholderText().contains(QStringLiteral("الطالب")));
        QVERIFY(loadEnded(page, [page] { hometest::tap(page->showAllButton()); }));
        const int all = int(server().data().value("payments").size());
        QCOMPARE(allCards(page).size(), all);
        QStringList expected;
        for (const Json& row : server().data().value("payments")) {
            // The same rule that the page has to follow: the text may stand anywhere in the
            // student's name, and case does not count, so "sARA" finds "Sara".
            if (json::field(row, "student").toLower().contains(typed.toLower()))
                expected << json::field(row, "pay_id");
        }
        QLineEdit* search = page->searchField()->lineEdit();
        admintest::typeText(search, typed);
        QStringList shown;
        for (PaymentCard* card : allCards(page))
            shown << card->payId();
        shown.sort();
        expected.sort();
        QCOMPARE(shown, expected);
        QCOMPARE(page->emptyLabel()->isVisible(), expected.isEmpty());
        if (expected.isEmpty())
            QCOMPARE(page->emptyLabel()->text(), paymanage::noSearchMatchText());
        // Nothing was read for it: the rows listed are searched.
        QCOMPARE(int(page->payments().size()), all);
        search->selectAll();
        QTest::keyClick(search, Qt::Key_Delete);
        QCOMPARE(allCards(page).size(), all);
        QVERIFY(!page->emptyLabel()->isVisible());
    }

    // The student list's quick action opens this screen in one-student mode.
    void openedFromStudentList()
    {
        // Puts the screen's name into the registry, which screens::make needs to build the page.
        // cleanup takes it out again.
        registerPayManage();
        // The student's number is a JSON number here, while the page has to give it as the text
        // "1001". The row also carries a fee state, which the page must not have afterwards: this
        // way of opening it leaves studentState empty.
        const Json student = {{"stud_id", 1001}, {"stud_name", "أحمد علي حسن"}, {"class_id", "5"}, {"state", "1"}};
        const QList<studentitem::QuickAction> actions = studentitem::quickActions(student);
        const auto action = std::find_if(actions.cbegin(), actions.cend(), [](const studentitem::QuickAction& each) {
            return each.screen == QLatin1String("PayManage");
        });
        QVERIFY(action != actions.cend());
        QCOMPARE(action->label, QStringLiteral("أضافة قسط"));
        // The page is built from the action's own arguments, so the test fails if the names of the
        // keys in the student list and on this screen no longer agree.
        auto* page = qobject_cast<PayManage*>(screens::make(action->screen, action->argumentMap()));
        QVERIFY(page);
        admintest::pushOver(*m_world, page);
        QVERIFY(page->isSingleStudent());
        QCOMPARE(page->classId().value_or(QString()), kClass);
        QCOMPARE(page->studentId().value_or(QString()), kStudent);
        QCOMPARE(page->studentName().value_or(QString()), kStudentName);
        QVERIFY(!page->studentState());
        QTRY_COMPARE_WITH_TIMEOUT(page->cards().size(), 4, kTimeoutMs);
        QCOMPARE(afterCode(lastShowQuery()), QStringLiteral("year=2026-2027&student=1001&class=5&type=all"));

        // The hub opens it with singleStudent false.
        auto* hub = qobject_cast<PayManage*>(screens::make(QStringLiteral("PayManage"),
                                                           {{QStringLiteral("singleStudent"), false}}));
        QVERIFY(hub);
        QVERIFY(!hub->isSingleStudent());
        QVERIFY(!hub->studentId());
        // This page was never pushed, so no parent or navigator owns it and the test has to delete
        // it.
        delete hub;
    }

    void card_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("date");
        // The two flags choose colours: whether the payment was made by card, for the separator,
        // and whether the fees are complete, for the state mark.
        QTest::addColumn<bool>("visa");
        QTest::addColumn<bool>("complete");
        QTest::newRow("cash, fees complete")
            << QByteArray(R"({"pay_id":"1001","student":"أحمد علي حسن","payment_type":"tuition","money":"250000",)"
                          R"("currency":"د.ع","payment_method":"نقداً","date":"2026-03-05 14:07:00","state":"1"})")
            << QStringLiteral("الطالب: أحمد علي حسن") << QStringLiteral("قسط دراسي")
            << QStringLiteral("المبلغ: 250,000 د.ع") << QStringLiteral("طريقة الدفع: نقداً")
            << QStringLiteral("التاريخ: 2026-03-05 14:07:00 - ") << false << true;
        // Shows that the amount may be a JSON number as well as text: both give "250,000". A date
        // with a T and without a zone is taken as it stands, so 14:09:30 stays 14:09:30.
        QTest::newRow("card, JSON number, not complete")
            << QByteArray(R"({"pay_id":1002,"student":"Sara","payment_type":"books","money":250000,)"
                          R"("currency":"د.ع","payment_method":"فيزا","date":"2026-03-05T14:09:30","state":"0"})")
            << QStringLiteral("الطالب: Sara") << QStringLiteral("كتب") << QStringLiteral("المبلغ: 250,000 د.ع")
            << QStringLiteral("طريقة الدفع: فيزا") << QStringLiteral("التاريخ: 2026-03-05 14:09:30 - ") << true
            << false;
        // Each value is an odd one. A fee type that is not known gets the tuition label, 100.5
        // keeps its fraction, a method other than "فيزا" gets the other colour, and the state 1 as
        // a number counts as complete like the text "1".
        QTest::newRow("other method, unknown fee, state as number")
            << QByteArray(R"({"pay_id":"7","student":"X","payment_type":"transport","money":"100.5",)"
                          R"("currency":"$","payment_method":"شيك","date":"2026-03-02T08:30:00Z","state":1})")
            << QStringLiteral("الطالب: X") << QStringLiteral("قسط دراسي") << QStringLiteral("المبلغ: 100.5 $")
            << QStringLiteral("طريقة الدفع: شيك")
            // 08:30 UTC in the local time of the machine, as the details show it.
            << QStringLiteral("التاريخ: ")
                   + QDateTime(QDate(2026, 3, 2), QTime(8, 30), Qt::UTC)
                         .toLocalTime()
                         .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                   + QStringLiteral(" - ")
            << false
            << true;
        // The card shows what it was given rather than nothing: "abc" without the currency and
        // "yesterday" without the trailing " - ". The page refuses such an amount when it reads
        // the list, but the card has to cope with it on its own. The absent state counts as not
        // complete.
        QTest::newRow("money and date that do not parse: raw text")
            << QByteArray(R"({"pay_id":"8","student":"Y","payment_type":"exam","money":"abc",)"
                          R"("currency":"د.ع","payment_method":"فيزا","date":"yesterday"})")
            << QStringLiteral("الطالب: Y") << QStringLiteral("اجور اختبار") << QStringLiteral("المبلغ: abc")
            << QStringLiteral("طريقة الدفع: فيزا") << QStringLiteral("التاريخ: yesterday") << true << false;
        // Only the number is there. The labels keep their captions, the amount shows a dash so
        // that it cannot be read as zero, and the fee label falls back to tuition.
        QTest::newRow("absent values")
            << QByteArray(R"({"pay_id":"9"})") << QStringLiteral("الطالب: ") << QStringLiteral("قسط دراسي")
            << QStringLiteral("المبلغ: —") << QStringLiteral("طريقة الدفع: ") << QStringLiteral("التاريخ: ") << false
            << false;
    }

    void card()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, student);
        QFETCH(QString, fee);
        QFETCH(QString, amount);
        QFETCH(QString, method);
        QFETCH(QString, date);
        QFETCH(bool, visa);
        QFETCH(bool, complete);
        const std::optional<Json> payment = json::parse(QByteArrayView(row));
        QVERIFY(payment);
        auto* page = m_world->show(new QWidget);
        for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            // The theme is set before the card is made, and both cards of a row are built from the
            // same payment, so the texts must be equal in both themes.
            m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
            auto* card = new PaymentCard(pay::Payment::of(*payment), false, false, page);
            // The card is in no layout, so it needs a size before it can be shown and tapped.
            card->setGeometry(0, 0, 520, card->sizeHint().height());
            card->show();
            QCOMPARE(admintest::plain(card->studentLabel()->text()), student);
            QCOMPARE(card->feeLabel()->text(), fee);
            QCOMPARE(admintest::plain(card->amountLabel()->text()), amount);
            QCOMPARE(admintest::plain(card->methodLabel()->text()), method);
            const QString shownDate = admintest::plain(card->dateLabel()->text());
            // An expected date ending in " - " is only the beginning of the text: the card must
            // put something after it, which is not compared. For the raw or empty dates the whole
            // text must match.
            if (date.endsWith(QStringLiteral(" - "))) {
                QVERIFY2(shownDate.startsWith(date) && shownDate.size() > date.size(), qPrintable(shownDate));
            } else {
                QCOMPARE(shownDate, date);
            }
            const paymentcard::Colours hues = paymentcard::colours(AppScope::themeOf(card));
            QCOMPARE(card->separatorColour(), visa ? hues.visa : hues.otherMethod);
            QCOMPARE(card->stateColour(), complete ? hues.complete : hues.incomplete);
            QCOMPARE(card->stateMark()->property("complete").toBool(), complete);
            // Blue is blue and red is red in both themes.
            QVERIFY(hues.visa.blue() > hues.visa.red());
            QVERIFY(hues.complete.blue() > hues.complete.red());
            QVERIFY(hues.otherMethod.red() > hues.otherMethod.blue());
            QVERIFY(hues.incomplete.red() > hues.incomplete.blue());
            QVERIFY(!card->checkBox()->isVisible());
            QCOMPARE(card->backgroundColour(), card->background());
            card->setSelection(true, true);
            QVERIFY(card->checkBox()->isVisible());
            QCOMPARE(card->backgroundColour(), hues.selected);
            // A tap in selection mode ticks; otherwise it asks for details.
            QSignalSpy toggles(card, &PaymentCard::toggleRequested);
            QSignalSpy details(card, &PaymentCard::detailsRequested);
            hometest::tap(card);
            QCOMPARE(toggles.size(), 1);
            QCOMPARE(details.size(), 0);
            card->setSelection(false, false);
            hometest::tap(card);
            // The spies keep counting over both taps. One toggle and one details request in all
            // mean that the second tap did not also ask for a tick.
            QCOMPARE(toggles.size(), 1);
            QCOMPARE(details.size(), 1);
            // Deleted before the next theme is set, so no card of the old theme lies over the new
            // one. If a check fails earlier, the card still goes with its parent page.
            delete card;
        }
    }
};

} // namespace tst_paymanage

using tst_paymanage::TestPayManage;

// The class with Q_OBJECT is declared in a source file and not in a header, so the file that moc
// makes for it has to be included below, after the class.
VELMORA_TEST_MAIN(TestPayManage)
#include "tst_paymanage.moc"
