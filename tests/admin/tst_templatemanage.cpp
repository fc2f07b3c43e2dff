// The administrators' template list against the local school server: the
// remaining-time text and its colours, the status segments and the class
// filter (which sends nothing), overlapping loads, who may edit, the status
// toggle, the two delete confirmations and the failures told in the red bar,
// the statistics sheet's rows, and the editor it opens in its three modes.

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "Admin/Ridedidi/Template/ManageTemplatesScreen.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/StateView.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PullToRefresh.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>

#include <chrono>
#include <memory>

namespace template_manage_test {

// Runs the template list screen inside a test world with its own school server and checks both
// what the widgets show and what the server recorded. A test slot usually builds the world and the
// screen, waits for the first load to end, sets a fault if it needs one, acts through a button or
// a public method, then waits on a signal or a request count before comparing. The world is the
// one piece of shared state, and cleanup() drops it between runs, so what one run changes on the
// server does not reach the next. Where the first list answer itself has to be special, the slot
// builds the world by hand, because showing the screen already sends a request.
constexpr int kTimeoutMs = 20000;

// These paths serve twice: as the key under which a fault is set for an endpoint, and as the key
// by which its recorded requests are looked up. A path that differs between the two uses would
// make a "nothing was sent" check pass for the wrong reason.
const QString kList = QStringLiteral("API/Ridedidi/list_templates");
const QString kStats = QStringLiteral("API/Ridedidi/template_teacher_stats");
const QString kStatus = QStringLiteral("API/Ridedidi/update_template_status");
const QString kDelete = QStringLiteral("API/Ridedidi/delete_template");

// The deadlines in the remaining-time test are counted from this moment, so the results do not
// depend on the day the test runs. It is local time because the deadline strings carry no zone,
// and QDateTime::fromString reads such strings as local time.
const QDateTime kNow(QDate(2026, 3, 4), QTime(10, 0), Qt::LocalTime);

// Builds one template object as the list endpoint sends it. Name and status go in unescaped, so
// they must not hold quotes or backslashes. The name must not hold a place marker either: the
// arg() calls run one after another, so a name with "%3" in it would take the class number in the
// next call.
QByteArray row(int id, const QString& name, int classId, const QString& deadline, const QString& status)
{
    // JSON null has to stand without quotes, so the quotes are added here and not in the pattern:
    // an empty deadline gives null, any other gives the quoted string.
    const QString deadlineJson =
        deadline.isEmpty() ? QStringLiteral("null") : QLatin1Char('"') + deadline + QLatin1Char('"');
    return QStringLiteral(R"({"id":%1,"name_en":"%2","template_type":"rating_report","class_id":%3,"deadline":%4,)"
                          R"("week_start_date":null,"completion_status":"%5","created_at":"2026-03-01 09:00:00"})")
        .arg(id)
        .arg(name)
        .arg(classId)
        .arg(deadlineJson, status)
        .toUtf8();
}

// Wraps finished rows in a successful list answer. No rows give an empty array, which is still
// valid JSON.
QByteArray listAnswer(const QList<QByteArray>& rows)
{
    // The comma goes before a row and is left out while nothing has been joined yet, so two rows a
    // and b become "a,b" with no comma at either end.
    QByteArray joined;
    for (const QByteArray& one : rows)
        joined += (joined.isEmpty() ? QByteArray() : QByteArray(",")) + one;
    return "{\"success\":true,\"templates\":[" + joined + "]}";
}

// Gives the server's text form of a moment so many minutes from kNow. With 1439 it is 2026-03-05
// 09:59:00, and with -2 it is 2026-03-04 09:58:00, which has passed.
QString deadlineIn(std::chrono::minutes left)
{
    // The count is widened to 64 bits before it is multiplied by 60. The format has no zone and
    // must stay the same as the one remainingTime() parses with.
    return kNow.addSecs(qint64(left.count()) * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

class TestTemplateManage : public QObject {
    Q_OBJECT

private:
    // Null until a test builds it, and null again after cleanup(). server() and listRequests() go
    // through it without a check, so they may be called only once a world exists.
    std::unique_ptr<hometest::World> m_world;

    // Builds the world for a role, shows the screen and waits until its first load has ended, so
    // callers start with one list request on record. Null means the world was not ready. Callers
    // then print m_world->error, which still works because the world is kept.
    ManageTemplatesScreen* open(const QString& role)
    {
        m_world = std::make_unique<hometest::World>(role);
        if (!m_world->ready)
            return nullptr;
        auto* screen = m_world->show(new ManageTemplatesScreen);
        // On a timeout the QTRY macro leaves with a plain return, which a function returning a
        // pointer cannot contain, so it runs inside a lambda without a result. The failure is
        // recorded, but open() goes on and hands back the screen all the same.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs); }();
        return screen;
    }

    SchoolServer& server() { return m_world->server(); }
    // Counts every list load since the world was built, the first one included. One request after
    // an action therefore means that the action did not load the list again.
    QList<RecordedRequest> listRequests() { return server().requestsTo(kList); }

    // Takes a null card, so the result of cardOf() can be passed straight in. A missing card and a
    // missing button both come back as null.
    static QAbstractButton* button(QWidget* card, const QString& name)
    {
        return card ? card->findChild<QAbstractButton*>(name) : nullptr;
    }

    // Finds a segment by its "status" property and not by its Arabic label, so a change of wording
    // does not break the lookup. The values asked for here are "incomplete", "completed" and
    // "all".
    static QAbstractButton* segment(ManageTemplatesScreen* screen, const QString& status)
    {
        for (QAbstractButton* one : screen->statusSegments()) {
            if (one->property("status").toString() == status)
                return one;
        }
        return nullptr;
    }

    // Keeps the order of the list, so comparing the result checks the sorting as well as which
    // templates are there: {2, 1} does not equal {1, 2}.
    static QList<int> ids(const QList<TemplateSummary>& templates)
    {
        QList<int> out;
        for (const TemplateSummary& summary : templates)
            out.append(summary.id);
        return out;
    }

    // Looks a card up by template id. The screen's own methods take a position among the shown
    // templates instead: in the first list, position 0 is template 2 and position 1 is template 1.
    static QWidget* cardOf(ManageTemplatesScreen* screen, int id)
    {
        for (QWidget* card : screen->cards()) {
            if (card->property("templateId").toInt() == id)
                return card;
        }
        return nullptr;
    }

    // Plays a user's choice in the class picker. No class means entry 0, the one that shows every
    // class.
    static void chooseClass(ManageTemplatesScreen* screen, std::optional<int> classId)
    {
        DropDown* picker = screen->classPicker();
        const int index = classId ? picker->findData(*classId) : 0;
        // The index is set before the signal goes out, so whoever handles activated finds the
        // picker already on the new entry. The signal is sent by hand because no user touches the
        // control here.
        picker->setCurrentIndex(index);
        emit picker->activated(index);
    }

    // Returns the dialog only if it is the single one open and has the given name. While the first
    // confirmation is still open beside the second, the result is null, so waiting on this also
    // waits for the first one to go.
    static OverlayDialog* onlyDialog(QWidget* page, const QString& name)
    {
        const QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(page);
        return dialogs.size() == 1 && dialogs.first()->objectName() == name ? dialogs.first() : nullptr;
    }

private slots:
    // Qt Test calls this after each test function and after each data row, also after a failed
    // one. The world goes first, while the clock it ran with is still set. The clock and the
    // screen name belong to the whole process and would otherwise carry over from remainingTime()
    // and registered().
    void cleanup()
    {
        m_world.reset();
        services().setClock(nullptr);
        screens::unregisterScreen(QStringLiteral("ManageTemplatesScreen"));
    }

    void remainingTime_data()
    {
        QTest::addColumn<int>("minutesLeft"); // -1: no deadline
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        // The rows sit on both sides of the limits. 1439 minutes are still told in hours and
        // minutes and in orange, while one minute more turns the text to days and hours and the
        // colour to blue-grey.
        QTest::newRow("23 h 59 min") << 23 * 60 + 59 << QStringLiteral("متبقٍ: 23 ساعة و 59 دقيقة")
                                     << QStringLiteral("#ff9800");
        QTest::newRow("exactly 24 h") << 24 * 60 << QStringLiteral("متبقٍ: 1 يوم و 0 ساعة") << QStringLiteral("#607d8b");
        // The sum is 3210 minutes, which is 2 days, 5 hours and 30 minutes. From a day upwards the
        // smallest unit shown is the hour, so the 30 minutes are dropped and not rounded up.
        QTest::newRow("2 days 5 h") << (2 * 24 + 5) * 60 + 30 << QStringLiteral("متبقٍ: 2 يوم و 5 ساعة")
                                    << QStringLiteral("#607d8b");
        // Below an hour the text has minutes alone. At exactly 60 the hours appear, with "0
        // minutes" kept behind them.
        QTest::newRow("40 min") << 40 << QStringLiteral("متبقٍ: 40 دقيقة") << QStringLiteral("#ff9800");
        QTest::newRow("1 h exactly") << 60 << QStringLiteral("متبقٍ: 1 ساعة و 0 دقيقة") << QStringLiteral("#ff9800");
        // Two minutes ago and not one, because -1 already marks the row without a deadline.
        QTest::newRow("passed") << -2 << QStringLiteral("انتهى الموعد النهائي") << QStringLiteral("#f44336");
        QTest::newRow("no deadline") << -1 << QStringLiteral("بلا موعد نهائي") << QStringLiteral("#9e9e9e");
    }

    // Checks each row twice: first the static function that works out text and colour, then the
    // card built from a server answer with the same deadline. The second pass also covers reading
    // the deadline out of JSON.
    void remainingTime()
    {
        QFETCH(int, minutesLeft);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        // deadlineBanner() is handed the time, but the card takes no such argument, so the
        // application's clock is fixed as well, before the world and the screen are built.
        services().setClock(std::make_shared<FixedClock>(kNow));
        const QString deadline = minutesLeft == -1 ? QString() : deadlineIn(std::chrono::minutes(minutesLeft));

        // For the row without a deadline the field stays as TemplateSummary leaves it, which is
        // what the banner must tell apart from a date that has passed.
        TemplateSummary summary;
        if (!deadline.isEmpty())
            summary.deadline = QDateTime::fromString(deadline, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const DeadlineBanner banner = ManageTemplatesScreen::deadlineBanner(summary, kNow);
        QCOMPARE(banner.text, text);
        QCOMPARE(banner.colour.name(), colour);

        // The card shows the same, read from the server's list.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // The answer has to be in place before the screen is shown, since showing it sends the
        // first request. The row is "incomplete" because that is the status the screen asks for at
        // the start.
        server().setFault(kList,
                          admintest::answer(listAnswer(
                              {row(11, QStringLiteral("Plan"), 4, deadline, QStringLiteral("incomplete"))})));
        auto* screen = m_world->show(new ManageTemplatesScreen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        QCOMPARE(screen->cards().size(), 1);
        auto* label = screen->cards().first()->findChild<QLabel*>(QStringLiteral("templateDeadline"));
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->property("colour").toString(), colour);
    }

    // Reads the server's sample templates in the two states a card can have. The chip tells the
    // present state, while the toggle button names the action that leads to the other one.
    void cardContent()
    {
        ManageTemplatesScreen* screen = open(QStringLiteral("admin"));
        QVERIFY2(screen, qPrintable(m_world->error));
        QCOMPARE(listRequests().size(), 1);
        QCOMPARE(listRequests().first().queryValue(QStringLiteral("completion_status")), QStringLiteral("incomplete"));
        QCOMPARE(ids(screen->templates()), (QList<int>{2, 1}));
        QCOMPARE(screen->cards().size(), 2);
        QWidget* card = cardOf(screen, 2);
        QVERIFY(card);
        const QString title = admintest::plain(card->findChild<QLabel*>(QStringLiteral("templateTitle"))->text());
        // Only the start is compared. What follows the slash is left open, and the whole title is
        // printed if the check fails.
        QVERIFY2(title.startsWith(QStringLiteral("Weekly Activities — Grade 4 / ")), qPrintable(title));
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("templateStatusChip"))->text(), QStringLiteral("غير مكتمل"));
        QVERIFY(
            card->findChild<QLabel*>(QStringLiteral("templateCreated"))->text().startsWith(QStringLiteral("أُضيف: ")));
        QCOMPARE(button(card, QStringLiteral("toggleStatusButton"))->text(), QStringLiteral("وضع مكتمل"));
        // The sample template 1 is past its deadline.
        QCOMPARE(cardOf(screen, 1)->findChild<QLabel*>(QStringLiteral("templateDeadline"))->text(),
                 QStringLiteral("انتهى الموعد النهائي"));

        // Template 3 and the two completed activity-grid samples.
        hometest::tap(segment(screen, QStringLiteral("completed")));
        // Both conditions are needed. The two cards of the first list are still there right after
        // the tap, so the count of three shows that the new answer has been drawn.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading() && screen->cards().size() == 3, kTimeoutMs);
        QWidget* done = cardOf(screen, 3);
        QVERIFY(done);
        QCOMPARE(done->findChild<QLabel*>(QStringLiteral("templateStatusChip"))->text(), QStringLiteral("مكتمل"));
        QCOMPARE(button(done, QStringLiteral("toggleStatusButton"))->text(), QStringLiteral("إعادة فتح"));
        QCOMPARE(done->findChild<QLabel*>(QStringLiteral("templateDeadline"))->text(),
                 QStringLiteral("بلا موعد نهائي"));
    }

    // The class filter works on the templates already loaded. Of 2 and 1, class 4 keeps only 2,
    // and the request count at the end is still the one from opening.
    void classChoiceSendsNothing()
    {
        ManageTemplatesScreen* screen = open(QStringLiteral("admin"));
        QVERIFY2(screen, qPrintable(m_world->error));
        QCOMPARE(listRequests().size(), 1);

        chooseClass(screen, 4);
        QCOMPARE(screen->classFilter(), std::optional<int>(4));
        QCOMPARE(ids(screen->filteredTemplates()), QList<int>{2});
        QCOMPARE(screen->cards().size(), 1);
        QVERIFY(cardOf(screen, 2));

        // A class without templates: the empty text, still without a request.
        chooseClass(screen, 1);
        QVERIFY(screen->cards().isEmpty());
        QCOMPARE(screen->messageLabel()->text(), QStringLiteral("لا توجد قوالب في هذا التصنيف"));
        QVERIFY(screen->messageLabel()->isVisible());

        // Both cards return from the list in memory, so choosing a class narrows what is shown and
        // does not discard the other templates.
        chooseClass(screen, std::nullopt);
        QCOMPARE(screen->cards().size(), 2);
        QCOMPARE(listRequests().size(), 1);
    }

    // A status change loads from the server while the chosen class stays. Class 10 has no
    // incomplete template, so the screen is empty at first, and template 3 appears once all states
    // are loaded.
    void allSendsAllAndKeepsClass()
    {
        ManageTemplatesScreen* screen = open(QStringLiteral("admin"));
        QVERIFY2(screen, qPrintable(m_world->error));
        chooseClass(screen, 10);
        QVERIFY(screen->cards().isEmpty());

        QAbstractButton* all = segment(screen, QStringLiteral("all"));
        QVERIFY(all);
        hometest::tap(all);
        // Waiting for the second request comes before waiting for the load to end. Otherwise
        // isLoading() could be false simply because the load had not begun.
        QTRY_COMPARE_WITH_TIMEOUT(listRequests().size(), 2, kTimeoutMs);
        QCOMPARE(listRequests().last().queryValue(QStringLiteral("completion_status")), QStringLiteral("all"));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        QCOMPARE(screen->statusFilter(), ManageTemplatesScreen::StatusFilter::all);
        QVERIFY(all->isChecked());
        QVERIFY(!segment(screen, QStringLiteral("incomplete"))->isChecked());
        // The class is checked in the screen's state and in the picker, since a reload that
        // rebuilt the picker could lose one and keep the other. templates() holds all five, and
        // only the filtered list is down to one.
        QCOMPARE(screen->classFilter(), std::optional<int>(10));
        QCOMPARE(screen->classPicker()->currentData().toInt(), 10);
        QCOMPARE(ids(screen->templates()), (QList<int>{9201, 9200, 3, 2, 1}));
        QCOMPARE(ids(screen->filteredTemplates()), QList<int>{3});
        QCOMPARE(screen->cards().size(), 1);
    }

    // The newest request decides what is shown, whatever order the answers come in. Had the late
    // answer been applied, the list would hold the three completed templates and not all five.
    void overlappingLoads()
    {
        ManageTemplatesScreen* screen = open(QStringLiteral("admin"));
        QVERIFY2(screen, qPrintable(m_world->error));
        // Created after open(), so the first load is not counted: the two quick status changes
        // bring it to 1 and the reload to 2.
        QSignalSpy finished(screen, &ManageTemplatesScreen::loadFinished);

        // "مكتملة" answers late, after "الكل" that was chosen after it.
        server().setFault(kList, admintest::slow(1500));
        screen->setStatusFilter(ManageTemplatesScreen::StatusFilter::completed);
        screen->setStatusFilter(ManageTemplatesScreen::StatusFilter::all);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QCOMPARE(ids(screen->templates()), (QList<int>{9201, 9200, 3, 2, 1}));

        // A later load answering after the late one: only it is applied.
        server().setFault(kList, admintest::slow(4000));
        screen->reload();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kTimeoutMs);
        // One request from opening, two from the status changes and one from the reload. The
        // outdated one was really sent, so the race did take place.
        QCOMPARE(listRequests().size(), 4);
        QCOMPARE(ids(screen->templates()), (QList<int>{9201, 9200, 3, 2, 1}));
        QCOMPARE(screen->cards().size(), 5);
    }

    void whoMayEdit_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("editable");
        QTest::newRow("administrator") << QStringLiteral("admin") << true;
        QTest::newRow("owner") << QStringLiteral("owner") << true;
        QTest::newRow("teacher") << QStringLiteral("staff") << false;
        QTest::newRow("employee") << QStringLiteral("employee") << false;
    }

    // Goes through the permission in three layers: what canEdit() says, which buttons exist or are
    // enabled, and what the methods do when called directly. canEdit() is static and follows the
    // signed-in role, so it is asked only after the world is built.
    void whoMayEdit()
    {
        QFETCH(QString, role);
        QFETCH(bool, editable);
        ManageTemplatesScreen* screen = open(role);
        QVERIFY2(screen, qPrintable(m_world->error));
        QCOMPARE(ManageTemplatesScreen::canEdit(), editable);
        // Without the right to edit, the button for a new template is not created at all, while
        // the editing buttons on a card are there but disabled.
        QCOMPARE(screen->newButton() != nullptr, editable);
        QCOMPARE(screen->findChild<QWidget*>(QStringLiteral("newTemplateButton")) != nullptr, editable);
        QCOMPARE(screen->cards().size(), 2);
        for (QWidget* card : screen->cards()) {
            for (const QString& name : {QStringLiteral("editTemplateButton"), QStringLiteral("copyTemplateButton"),
                                        QStringLiteral("toggleStatusButton"), QStringLiteral("deleteTemplateButton")})
                QCOMPARE(button(card, name)->isEnabled(), editable);
            QVERIFY(button(card, QStringLiteral("statsButton"))->isEnabled());
            // Browsing actions, open to everyone who reaches the screen.
            QVERIFY(button(card, QStringLiteral("previewTemplateButton"))->isEnabled());
            QVERIFY(button(card, QStringLiteral("viewDataButton"))->isEnabled());
        }
        if (!editable) {
            // Driven without the buttons, the editing actions still do nothing.
            screen->toggleStatus(0);
            QVERIFY(!screen->confirmDelete(0));
            screen->openEdit(0);
            screen->openNew();
            // Depth 1 is the list itself, so neither openEdit() nor openNew() has put an editor on
            // top.
            QCOMPARE(m_world->navigator->depth(), 1);
            QVERIFY(OverlayDialog::openDialogs(screen).isEmpty());
            // Gives work that was only queued a chance to run, so a request started late would
            // still be seen by the next check.
            QCoreApplication::processEvents();
            QVERIFY(server().requestsTo(kStatus).isEmpty());
        }
        // Everybody reads the statistics.
        button(screen->cards().first(), QStringLiteral("statsButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(TemplateStatsSheet::openSheets(screen).size(), 1, kTimeoutMs);
    }

    // Goes there and back: template 2 is completed, then reopened from the completed list. The new
    // state is the opposite of the one on the card, and each success is followed by a fresh load
    // under the current status filter.
    void toggleStatus()
    {
        ManageTemplatesScreen* screen = open(QStringLiteral("admin"));
        QVERIFY2(screen, qPrintable(m_world->error));
        QSignalSpy toggled(screen, &ManageTemplatesScreen::toggleFinished);
        admintest::press(button(cardOf(screen, 2), QStringLiteral("toggleStatusButton")));
        QTRY_COMPARE_WITH_TIMEOUT(toggled.count(), 1, kTimeoutMs);
        QCOMPARE(toggled.first().first().toBool(), true);
        const QList<RecordedRequest> sent = server().requestsTo(kStatus);
        QCOMPARE(sent.size(), 1);
        // Compared byte for byte, so the order of the keys and the number written without quotes
        // are part of what is checked.
        QCOMPARE(sent.first().body, QByteArray(R"({"template_id":2,"completion_status":"completed"})"));
        // The list loads again without the completed template.
        QTRY_COMPARE_WITH_TIMEOUT(listRequests().size(), 2, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        QCOMPARE(ids(screen->templates()), QList<int>{1});

        // Reopening from the completed list sends "incomplete".
        screen->setStatusFilter(ManageTemplatesScreen::StatusFilter::completed);
        // Four cards are the three completed samples plus template 2, which the server has kept as
        // completed since the first half.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading() && screen->cards().size() == 4, kTimeoutMs);
        admintest::press(button(cardOf(screen, 2), QStringLiteral("toggleStatusButton")));
        QTRY_COMPARE_WITH_TIMEOUT(toggled.count(), 2, kTimeoutMs);
        QCOMPARE(server().requestsTo(kStatus).last().body,
                 QByteArray(R"({"template_id":2,"completion_status":"incomplete"})"));
        // Waits for the ids themselves. Right after the signal the old list of four may still be
        // there with no load running, so isLoading() alone would not be enough.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading() && ids(screen->templates()) == (QList<int>{9201, 9200, 3}), kTimeoutMs);
    }

    void toggleFailures_data()
    {
        QTest::addColumn<int>("fault"); // 0 an answer, 1 not JSON, 2 no connection
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused with message")
            << 0 << QByteArray(R"({"success":false,"message":"القالب مقفل"})") << QStringLiteral("القالب مقفل");
        // Answered without a verdict, or with what cannot be read: the
        // status may have changed.
        const QString answered = admintest::answeredUnknownText(QStringLiteral("قائمة القوالب"));
        QTest::newRow("success as text") << 0 << QByteArray(R"({"success":"true"})") << answered;
        QTest::newRow("not JSON") << 1 << QByteArray() << answered;
        // Sent whole without an answer: the status may have changed.
        QTest::newRow("no connection") << 2 << QByteArray() << net::unknownText(net::apiAddress(kStatus));
    }

    // After a failure the red bar holds the expected message, no new load starts and both
    // templates stay in the list.
    void toggleFailures()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        ManageTemplatesScreen* screen = open(QStringLiteral("admin"));
        QVERIFY2(screen, qPrintable(m_world->error));
        // Set after open(), so the list loads normally and only the status change meets the fault.
        admintest::setAnswerFault(server(), kStatus, fault, body, 200);
        QSignalSpy toggled(screen, &ManageTemplatesScreen::toggleFinished);
        screen->toggleStatus(0);
        QTRY_COMPARE_WITH_TIMEOUT(toggled.count(), 1, kTimeoutMs);
        QCOMPARE(toggled.first().first().toBool(), false);
        QCOMPARE(attendance_ui::snackText(screen), message);
        QVERIFY(!attendance_ui::snackIsSuccess(screen));
        QCOMPARE(listRequests().size(), 1);
        QCOMPARE(ids(screen->templates()), (QList<int>{2, 1}));
        server().clearFaults();
    }

    // The value is the common start of the widget names: "deleteTemplateFinal" leads to
    // "deleteTemplateFinalDialog" and "deleteTemplateFinalCancel".
    void cancelDelete_data()
    {
        QTest::addColumn<QString>("cancelIn");
        QTest::newRow("first dialog") << QStringLiteral("deleteTemplate");
        QTest::newRow("final dialog") << QStringLiteral("deleteTemplateFinal");
    }

    // Backs out at either confirmation. In both cases the dialogs close, no delete request is sent
    // and the list is not loaded again.
    void cancelDelete()
    {
        QFETCH(QString, cancelIn);
        ManageTemplatesScreen* screen = open(QStringLiteral("admin"));
        QVERIFY2(screen, qPrintable(m_world->error));
        admintest::press(button(cardOf(screen, 1), QStringLiteral("deleteTemplateButton")));
        OverlayDialog* first = nullptr;
        // The assignment inside the condition is intended: the macro evaluates it again on each
        // try, so the pointer is set as soon as the dialog is there. The extra parentheses keep it
        // a single expression.
        QTRY_VERIFY_WITH_TIMEOUT((first = onlyDialog(screen, QStringLiteral("deleteTemplateDialog"))), kTimeoutMs);
        if (cancelIn == QLatin1String("deleteTemplateFinal")) {
            hometest::tap(first->findChild<AppButton*>(QStringLiteral("deleteTemplateConfirm")));
            QTRY_VERIFY(onlyDialog(screen, QStringLiteral("deleteTemplateFinalDialog")));
        }
        OverlayDialog* shown = onlyDialog(screen, cancelIn + QStringLiteral("Dialog"));
        QVERIFY(shown);
        hometest::tap(shown->findChild<AppButton*>(cancelIn + QStringLiteral("Cancel")));
        QTRY_VERIFY(OverlayDialog::openDialogs(screen).isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(server().requestsTo(kDelete).isEmpty());
        QCOMPARE(listRequests().size(), 1);
        QCOMPARE(screen->cards().size(), 2);
    }

    // Follows a deletion to its end, as the owner. Position 1 is template 1, which is why the
    // first dialog has to name the Grade 5 evaluation.
    void deleteTemplate()
    {
        ManageTemplatesScreen* screen = open(QStringLiteral("owner"));
        QVERIFY2(screen, qPrintable(m_world->error));
        OverlayDialog* first = screen->confirmDelete(1);
        QVERIFY(first);
        QCOMPARE(first->objectName(), QStringLiteral("deleteTemplateDialog"));
        // The texts are gathered from all labels of the dialog, so the test does not depend on how
        // they are laid out. If one is missing, the joined list shows what was there.
        QStringList texts;
        for (QLabel* label : first->findChildren<QLabel*>())
            texts.append(admintest::plain(label->text()));
        QVERIFY2(texts.contains(QStringLiteral("تأكيد الحذف النهائي")), qPrintable(texts.join(u'|')));
        QVERIFY2(
            texts.contains(QStringLiteral("سيتم حذف قالب \"Weekly Evaluation — Grade 5\" نهائياً مع كل النسخ والأقسام "
                                          "وكل البيانات التي أدخلها المعلمون فيه. هذا الإجراء لا يمكن التراجع "
                                          "عنه.\n\nهل أنت متأكد؟")),
            qPrintable(texts.join(u'|')));
        hometest::tap(first->findChild<AppButton*>(QStringLiteral("deleteTemplateConfirm")));
        OverlayDialog* last = nullptr;
        QTRY_VERIFY((last = onlyDialog(screen, QStringLiteral("deleteTemplateFinalDialog"))));
        // Checked between the two dialogs: the first confirmation alone must not send anything.
        QVERIFY(server().requestsTo(kDelete).isEmpty());
        QStringList lastTexts;
        for (QLabel* label : last->findChildren<QLabel*>())
            lastTexts.append(label->text());
        QVERIFY(lastTexts.contains(QStringLiteral("تأكيد أخير")));
        QVERIFY(lastTexts.contains(QStringLiteral("لا يمكن التراجع عن هذا الإجراء. اضغط \"متابعة\" للحذف الفعلي.")));

        QSignalSpy deleted(screen, &ManageTemplatesScreen::deleteFinished);
        hometest::tap(last->findChild<AppButton*>(QStringLiteral("deleteTemplateFinalConfirm")));
        QTRY_COMPARE_WITH_TIMEOUT(deleted.count(), 1, kTimeoutMs);
        QCOMPARE(deleted.first().first().toBool(), true);
        QCOMPARE(server().requestsTo(kDelete).size(), 1);
        QCOMPARE(server().requestsTo(kDelete).first().body, QByteArray(R"({"template_id":1})"));
        QTRY_COMPARE_WITH_TIMEOUT(listRequests().size(), 2, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        QCOMPARE(ids(screen->templates()), QList<int>{2});
    }

    void deleteFailures_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused with message") << 0 << QByteArray(R"({"success":false,"message":"لا يمكن حذف القالب"})")
                                              << QStringLiteral("لا يمكن حذف القالب");
        // An explicit false is a refusal even without a reason, so a general failure text stands
        // in for the missing message.
        QTest::newRow("refused without message")
            << 0 << QByteArray(R"({"success":false})") << QStringLiteral("فشل الحذف");
        // Answered with what cannot be read: the template may be gone.
        QTest::newRow("not JSON") << 1 << QByteArray() << admintest::answeredUnknownText(QStringLiteral("قائمة القوالب"));
        // The message says it was deleted, but without the success field that is no verdict, so
        // the user is told that the outcome is not known.
        QTest::newRow("deleted without success") << 0 << QByteArray(R"({"message":"تم الحذف"})")
                                                 << admintest::answeredUnknownText(QStringLiteral("قائمة القوالب"));
        QTest::newRow("no connection") << 2 << QByteArray() << net::unknownText(net::apiAddress(kDelete));
    }

    // Passes both confirmations, since the request goes out only after the second. Whatever the
    // fault, both cards stay and the list is not loaded again.
    void deleteFailures()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        ManageTemplatesScreen* screen = open(QStringLiteral("admin"));
        QVERIFY2(screen, qPrintable(m_world->error));
        admintest::setAnswerFault(server(), kDelete, fault, body, 200);
        QSignalSpy deleted(screen, &ManageTemplatesScreen::deleteFinished);
        OverlayDialog* first = screen->confirmDelete(0);
        QVERIFY(first);
        hometest::tap(first->findChild<AppButton*>(QStringLiteral("deleteTemplateConfirm")));
        OverlayDialog* last = nullptr;
        QTRY_VERIFY((last = onlyDialog(screen, QStringLiteral("deleteTemplateFinalDialog"))));
        hometest::tap(last->findChild<AppButton*>(QStringLiteral("deleteTemplateFinalConfirm")));
        QTRY_COMPARE_WITH_TIMEOUT(deleted.count(), 1, kTimeoutMs);
        QCOMPARE(deleted.first().first().toBool(), false);
        QCOMPARE(attendance_ui::snackText(screen), message);
        QVERIFY(!attendance_ui::snackIsSuccess(screen));
        QCOMPARE(listRequests().size(), 1);
        QCOMPARE(screen->cards().size(), 2);
        server().clearFaults();
    }

    // The world is built by hand here, because open() would have finished the first load before
    // the fault could be set.
    void listFailure()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        server().setFault(kList, admintest::answer(R"({"success":false,"message":"الخادم مشغول"})", 500));
        auto* screen = m_world->show(new ManageTemplatesScreen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        // The server's own words, with a retry.
        QCOMPARE(screen->loadError(), std::optional<QString>(QStringLiteral("الخادم مشغول")));
        QCOMPARE(screen->messageLabel()->text(), QStringLiteral("الخادم مشغول"));
        auto* retry = screen->findChild<QAbstractButton*>(QStringLiteral("templateListRetry"));
        QVERIFY(retry && retry->isVisible());
        QVERIFY(screen->cards().isEmpty());

        // Pull-to-refresh tries again.
        QSignalSpy finished(screen, &ManageTemplatesScreen::loadFinished);
        // The test does not clear the fault first, so it relies on the first request having used
        // it up. A good answer must then remove the error, draw the cards and stop the refresh
        // indicator.
        screen->pullToRefresh()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QVERIFY(!screen->loadError());
        QCOMPARE(screen->cards().size(), 2);
        QVERIFY(!screen->pullToRefresh()->isRefreshing());
    }

    // Runs as a teacher, who may read the statistics. The answer mixes numbers with numbers
    // written as text, such as the ids "4" and 5 and the plan counts 0 and "3", and both forms
    // must be read.
    void statisticsRows()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        auto* screen = m_world->show(new ManageTemplatesScreen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        server().setFault(
            kStats,
            admintest::answer(
                R"({"success":true,"sections":[)"
                R"({"id":"4","name_en":"Science","assigned_teacher_id":7,"assigned_teacher_name":null},)"
                R"({"id":5,"name_en":"Any","assigned_teacher_id":0},)"
                R"({"id":6,"name_en":"English","assigned_teacher_id":3,"assigned_teacher_name":"Sara"}],)"
                R"("teacher_stats":[)"
                R"({"teacher_id":7,"teacher_name":"Omar","plans_count":0,"last_updated":null},)"
                R"({"teacher_id":3,"teacher_name":"Sara","plans_count":"3","last_updated":"2026-03-01 08:00:00"}]})"));
        TemplateStatsSheet* sheet = screen->openStats(0);
        QVERIFY(sheet);
        QCOMPARE(sheet->extent(), 0.7);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->isLoading(), kTimeoutMs);
        QVERIFY(!sheet->loadError());
        // Ties the position given to openStats() to the filtered list: position 0 must ask for the
        // id of the first template shown.
        const RecordedRequest sent = server().requestsTo(kStats).first();
        QCOMPARE(sent.queryValue(QStringLiteral("template_id")),
                 QString::number(screen->filteredTemplates().first().id));

        // One section for each way to name its teacher: id 7 without a name falls back to the
        // number, id 0 means open to any teacher, and a given name is used as it is.
        QStringList teachers;
        for (QWidget* sectionRow : sheet->findChildren<QWidget*>(QStringLiteral("statsSectionRow")))
            teachers.append(
                admintest::plain(sectionRow->findChild<QLabel*>(QStringLiteral("statsSectionTeacher"))->text()));
        QCOMPARE(teachers,
                 (QStringList{QStringLiteral("معلم #7"), QStringLiteral("مفتوح لأي معلم"), QStringLiteral("Sara")}));

        const QList<QWidget*> rows = sheet->findChildren<QWidget*>(QStringLiteral("statsTeacherRow"));
        QCOMPARE(rows.size(), 2);
        // Omar has no plans and no date, which gives a badge that is not positive, a sentence in
        // place of the date and a red pill. Sara's count, sent as the text "3", has to give the
        // green one.
        QWidget* none = rows.at(0);
        QCOMPARE(admintest::plain(none->findChild<QLabel*>(QStringLiteral("statsTeacherName"))->text()),
                 QStringLiteral("Omar"));
        QCOMPARE(none->findChild<QLabel*>(QStringLiteral("statsTeacherBadge"))->property("positive").toBool(), false);
        QCOMPARE(none->findChild<QLabel*>(QStringLiteral("statsTeacherUpdated"))->text(),
                 QStringLiteral("لم يرفع أي خطة بعد"));
        QLabel* pill = none->findChild<QLabel*>(QStringLiteral("statsPlansPill"));
        QCOMPARE(pill->text(), QStringLiteral("0 خطة"));
        QCOMPARE(pill->property("colour").toString(), QStringLiteral("#f44336"));
        QWidget* some = rows.at(1);
        QCOMPARE(some->findChild<QLabel*>(QStringLiteral("statsTeacherBadge"))->property("positive").toBool(), true);
        QVERIFY(some->findChild<QLabel*>(QStringLiteral("statsTeacherUpdated"))
                    ->text()
                    .startsWith(QStringLiteral("آخر تحديث: ")));
        QCOMPARE(some->findChild<QLabel*>(QStringLiteral("statsPlansPill"))->text(), QStringLiteral("3 خطة"));
        QCOMPARE(some->findChild<QLabel*>(QStringLiteral("statsPlansPill"))->property("colour").toString(),
                 QStringLiteral("#4caf50"));

        // Dragged, it stays between four tenths and nineteen twentieths.
        sheet->dragBy(-sheet->height());
        QCOMPARE(sheet->extent(), TemplateStatsSheet::kMaxExtent);
        // Half a height down from 0.95 leaves 0.45, inside the limits. A tenth more would be 0.35,
        // which is held at the lower limit of 0.4.
        sheet->dragBy(qRound(sheet->height() * 0.5));
        QCOMPARE(sheet->extent(), 0.45);
        sheet->dragBy(qRound(sheet->height() * 0.1));
        QCOMPARE(sheet->extent(), TemplateStatsSheet::kMinExtent);
        // The spy is made just before the last drag, so it counts that one alone. A small pull
        // below the lower limit leaves the sheet open, and a pull of its whole height closes it.
        QSignalSpy closed(sheet, &TemplateStatsSheet::closed);
        sheet->dragBy(sheet->height());
        QCOMPARE(closed.count(), 1);
    }

    void statisticsEmptyAndFailures_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: the connection closes unanswered
        QTest::addColumn<QString>("error"); // empty: read
        QTest::newRow("empty lists") << QByteArray(R"({"success":true,"sections":[],"teacher_stats":[]})") << QString();
        QTest::newRow("refused") << QByteArray(R"({"success":false,"message":"القالب غير موجود"})")
                                 << QStringLiteral("القالب غير موجود");
        QTest::newRow("refused without message")
            << QByteArray(R"({"success":false})") << QStringLiteral("فشل تحميل الإحصائية");
        // Absent lists are an error, while the empty lists of the first row are a valid answer. A
        // template without data must not look the same as an answer that could not be read.
        QTest::newRow("no lists") << QByteArray(R"({"success":true})") << QStringLiteral("تعذر قراءة الإحصائية");
        // One count that is not a number makes the whole answer unreadable. The row is not skipped
        // or shown as zero.
        QTest::newRow("bad row") << QByteArray(
            R"({"success":true,"sections":[],"teacher_stats":[{"plans_count":"x"}]})")
                                 << QStringLiteral("تعذر قراءة الإحصائية");
        QTest::newRow("no answer") << QByteArray()
                                   << QStringLiteral("تعذر الاتصال بالإنترنت");
    }

    // A failed read shows the user's words (no exception or network names)
    // with a retry, which reads the statistics again.
    void statisticsEmptyAndFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        ManageTemplatesScreen* screen = open(QStringLiteral("admin"));
        QVERIFY2(screen, qPrintable(m_world->error));
        // The fault is set before the sheet opens, because opening it starts the read. An empty
        // body stands for a dropped connection.
        server().setFault(kStats, body.isEmpty() ? Fault{.drop = true} : admintest::answer(body));
        TemplateStatsSheet* sheet = screen->openStats(1);
        QVERIFY(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->isLoading(), kTimeoutMs);
        // The failure view is part of the sheet in both outcomes, so only its visibility tells
        // them apart.
        auto* failure = sheet->findChild<StateView*>(QStringLiteral("statsFailure"));
        QVERIFY(failure);
        if (error.isEmpty()) {
            QVERIFY(!sheet->loadError());
            QVERIFY(sheet->findChild<QLabel*>(QStringLiteral("statsNoSections"))->isVisible());
            QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("statsNoTeachers"))->text(),
                     QStringLiteral("لا توجد بيانات مدخلة بعد"));
            QVERIFY(!failure->isVisible());
            return;
        }
        QVERIFY(failure->isVisible());
        QCOMPARE(failure->state(), StateView::Failure);
        QCOMPARE(failure->messageLabel()->text(), error);
        QVERIFY(!error.contains(QLatin1String("Exception")));
        QVERIFY(failure->retryButton()->isVisible());

        // The fault is cleared so that the retry reaches the server's own sample, and the count is
        // taken before the click, so that exactly one further request can be shown. The three
        // sections at the end come from that sample.
        server().clearFaults();
        const qsizetype asked = server().requestsTo(kStats).size();
        failure->retryButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->isLoading(), kTimeoutMs);
        QCOMPARE(server().requestsTo(kStats).size(), asked + 1);
        QVERIFY(!sheet->loadError());
        QVERIFY(!failure->isVisible());
        QCOMPARE(sheet->sections().size(), 3);
    }

    // Reads the server's sample without any fault, as a check that the sheet also understands the
    // answer the server itself builds.
    void sampleStatistics()
    {
        ManageTemplatesScreen* screen = open(QStringLiteral("admin"));
        QVERIFY2(screen, qPrintable(m_world->error));
        TemplateStatsSheet* sheet = screen->openStats(1); // template 1
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->isLoading(), kTimeoutMs);
        QVERIFY(!sheet->loadError());
        QCOMPARE(sheet->sections().size(), 3);
        // The raw text is compared, isolation marks included. The English name stands in an Arabic
        // title and needs them to keep its dash and number in the right order.
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("statsTitle"))->text(),
                 QStringLiteral("إحصائية: ") + bidi::isolate(QStringLiteral("Weekly Evaluation — Grade 5")));
        QCOMPARE(TemplateStatsSheet::teacherLine(sheet->sections().at(2)), QStringLiteral("مفتوح لأي معلم"));
    }

    void opensEditor_data()
    {
        QTest::addColumn<int>("mode"); // 0 new, 1 edit, 2 copy
        QTest::addColumn<QVariant>("result");
        // The second value is what the editor hands back when it closes. An empty QVariant stands
        // for leaving it without a result.
        QTest::newRow("new, saved") << 0 << QVariant(true);
        QTest::newRow("new, back") << 0 << QVariant();
        QTest::newRow("edit") << 1 << QVariant(true);
        QTest::newRow("copy") << 2 << QVariant(true);
    }

    // The list is loaded again after each return from the editor, with or without a result.
    // Opening the editor loads nothing, which is why the count is still 1 before the pop.
    void opensEditor()
    {
        QFETCH(int, mode);
        QFETCH(QVariant, result);
        ManageTemplatesScreen* screen = open(QStringLiteral("admin"));
        QVERIFY2(screen, qPrintable(m_world->error));
        if (mode == 0)
            hometest::tap(screen->newButton());
        else
            button(cardOf(screen, 2),
                   mode == 1 ? QStringLiteral("editTemplateButton") : QStringLiteral("copyTemplateButton"))
                ->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 2, kTimeoutMs);
        auto* editor = qobject_cast<CreateTemplateScreen*>(m_world->navigator->topPage());
        QVERIFY(editor);
        QCOMPARE(editor->isEditMode(), mode == 1);
        QCOMPARE(editor->isCopyMode(), mode == 2);
        // The page change is brought to its end before the editor is popped, and again after the
        // pop, so the test does not wait for an animation or act in the middle of one.
        m_world->navigator->finishTransition();
        QCOMPARE(listRequests().size(), 1);
        // Must exist before the pop, since the reload follows from it and its signal could
        // otherwise be missed.
        QSignalSpy finished(screen, &ManageTemplatesScreen::loadFinished);
        m_world->navigator->pop(result);
        m_world->navigator->finishTransition();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QCOMPARE(listRequests().size(), 2);
    }

    // Needs no world, since the function only turns a parsed answer into section drafts. The input
    // has one full field, one nearly empty field and a section with nothing but its id.
    void previewSections()
    {
        const std::optional<Json> answer = json::parse(QByteArrayView(
            R"({"success":true,"template":{},"sections":[)"
            R"({"id":4,"name_en":"Math","assigned_teacher_id":7,"fields":[)"
            R"({"id":9,"field_key":"Numbers","label_en":"Numbers","field_type":"select","options":["a"],"is_required":true},)"
            R"({"id":10,"is_required":1}]},)"
            R"({"id":5}]})"));
        QVERIFY(answer);
        const QList<SectionDraft> sections = ManageTemplatesScreen::previewSections(*answer);
        QCOMPARE(sections.size(), 2);
        // Section id 4, field id 9 and the options list are all in the answer and all left out of
        // the drafts.
        QVERIFY(!sections.at(0).id);
        QCOMPARE(sections.at(0).nameEn, QStringLiteral("Math"));
        QCOMPARE(sections.at(0).assignedTeacherId, 7);
        QCOMPARE(sections.at(0).fields.size(), 2);
        const FieldDraft& full = sections.at(0).fields.at(0);
        QVERIFY(!full.id);
        QVERIFY(!full.options);
        QCOMPARE(full.fieldType, QStringLiteral("select"));
        QVERIFY(full.isRequired);
        // Absent keys become empty strings and the type falls back to "text". The flag is sent as
        // the number 1, which does not count as true.
        const FieldDraft& bare = sections.at(0).fields.at(1);
        QCOMPARE(bare.fieldKey, QString());
        QCOMPARE(bare.labelEn, QString());
        QCOMPARE(bare.fieldType, QStringLiteral("text"));
        QVERIFY(!bare.isRequired);
        QCOMPARE(sections.at(1).nameEn, QString());
        QCOMPARE(sections.at(1).assignedTeacherId, 0);
        QVERIFY(sections.at(1).fields.isEmpty());

        // An answer without a sections key gives an empty list, the same as a template that has
        // none.
        const std::optional<Json> without = json::parse(QByteArrayView(R"({"success":true,"template":{}})"));
        QVERIFY(ManageTemplatesScreen::previewSections(*without).isEmpty());
    }

    // Makes the screen by its registered name and not by its class, then shows it to see that such
    // a page loads like any other. cleanup() takes the name out of the registry again.
    void registered()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        registerTemplateScreens();
        QWidget* page = screens::make(QStringLiteral("ManageTemplatesScreen"));
        // The registry returns a plain QWidget. This check of the real type is what allows the
        // static casts below.
        QVERIFY(qobject_cast<ManageTemplatesScreen*>(page));
        m_world->show(page);
        QTRY_VERIFY_WITH_TIMEOUT(!static_cast<ManageTemplatesScreen*>(page)->isLoading(), kTimeoutMs);
        QCOMPARE(static_cast<ManageTemplatesScreen*>(page)->title(), QStringLiteral("إدارة القوالب"));
    }
};

} // namespace template_manage_test

using template_manage_test::TestTemplateManage;
// The using line above lets the macro take the class name without its namespace. The class is
// declared in a source file, so the moc output for its Q_OBJECT has to be included at the end.
VELMORA_TEST_MAIN(TestTemplateManage)

#include "tst_templatemanage.moc"
