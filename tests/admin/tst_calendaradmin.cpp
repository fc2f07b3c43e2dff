// The calendar administration against the local school server: the add and
// edit forms (checks, defaults, pickers, the texts sent and the answers), the
// event list (cards, the forms and the calendar view it opens, deletion of
// one event and of all, its failed load with a retry) and the screen's
// registration.

#include "AdminTestSupport.h"

#include "Admin/CalenderAdd.h"
#include "Admin/CalenderEdit.h"
#include "Admin/ManageCalender.h"
#include "Home/Calender.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Platform/QtDateTimePicker.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PullToRefresh.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

namespace tst_calendaradmin {

// The upper limit for a wait on the local server. The waits end as soon as their condition holds,
// so a large value costs time only when a test fails.
constexpr int kTimeoutMs = 20000;
// The list's path is also the measure of reloads: tests count the requests to it before and after
// an action to see whether the page has read its events again.
const QString kListPath = QStringLiteral("API/Calender.php");
const QString kAddPath = QStringLiteral("API/Admin_kw/Calender/Add_Calender");
const QString kEditPath = QStringLiteral("API/Admin_kw/Calender/Edit_Calender");
const QString kDeletePath = QStringLiteral("API/Admin_kw/Calender/Delete_Calender");
const QString kDeleteAllPath = QStringLiteral("API/Admin_kw/Calender/Delete_All_Calender");
// The fixed time behind m_clock. Its seconds are not zero, so a test can tell the time the picker
// was offered from the time a form writes, which ends in ":00".
const QDateTime kNow(QDate(2026, 4, 14), QTime(10, 20, 30));

// The two events each new world starts with. Ids and times are texts, as the server sends them.
// Tests depend on the ids: 7 is the event the edit form opens with, and 9, the highest, makes the
// next new event number 10. A new value is returned on each call, so it also serves as the
// untouched copy to compare the server's data with.
Json eventRows()
{
    return Json::array({{{"id_calender", "7"},
                         {"name", "Sports day"},
                         {"start", "2025-03-01 08:30:00"},
                         {"end", "2025-03-02 10:00:00"},
                         {"datecreate", "2025-02-20 09:00:00"}},
                        {{"id_calender", "9"},
                         {"name", "امتحانات نصف السنة"},
                         {"start", "2025-04-10 08:00:00"},
                         {"end", "2025-04-20 12:00:00"},
                         {"datecreate", "2025-03-01 12:00:00"}}});
}

// Builds the expected form body in the order given. Comparing it with the recorded form()
// therefore checks the names, the values, their order and that nothing was added.
QList<QPair<QString, QString>> pairs(std::initializer_list<std::pair<const char*, QString>> list)
{
    QList<QPair<QString, QString>> out;
    for (const auto& [key, value] : list)
        out.append({QString::fromUtf8(key), value});
    return out;
}

// Puts the three refusals into one text in a fixed order, with an empty place for a field without
// one. "||" means no refusal at all, and "|Start Time is Required|" means the middle field alone.
QString errorsOf(CalenderForm* form)
{
    return QStringList{form->titleField()->errorText(), form->startTimeField()->errorText(),
                       form->endTimeField()->errorText()}
        .join(QLatin1Char('|'));
}

// Each test gets a preset picker and a fixed clock from init() and makes its world itself,
// directly or through openForm() and openList(). The world holds the local server, the navigator
// and the window. Tests press the real widgets, then compare what the server recorded, what it
// stored and what the page shows. cleanup() takes the world, the picker and the clock down again,
// so no test sees the state of another.
class TestCalendarAdmin : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // Shared with platform(). A test sets nextDate or nextTime as the coming answer, with nullopt
    // for a cancel, and then reads from the asked values what the form offered.
    std::shared_ptr<admintest::PresetDateTimePicker> m_picker;
    // Shared with services(), so a test can move the time while a form is open.
    std::shared_ptr<FixedClock> m_clock;

    // Needs a world: m_world is empty until makeWorld() or one of the open functions has run.
    SchoolServer& server() { return m_world->server(); }

    // Replaces an earlier world, if there is one, and puts the two events on its server. False
    // means that the world did not come up, and the callers then return or fail at once.
    bool makeWorld(const QString& language = QStringLiteral("ar"))
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), language);
        if (!m_world->ready)
            return false;
        // This overwrites whatever the server starts with, so a test that wants other events has
        // to set them after makeWorld() and before it opens the page.
        server().data().value("calendar") = eventRows();
        return true;
    }

    // The form made once the world stands (its assets, session and window).
    template <class Form>
    Form* openForm(const std::function<Form*()>& make)
    {
        // A world that already stands is kept. That lets addOpenedTwiceStartsWithItsOwnDay() open
        // two forms in the same one, and a null result tells the caller that there is no world.
        if (!m_world && !makeWorld())
            return nullptr;
        return admintest::pushOver(*m_world, make());
    }

    CalenderAdd* openAdd()
    {
        return openForm<CalenderAdd>([] { return new CalenderAdd; });
    }

    // Opens the edit form directly, without the list, with the values that event 7 has in
    // eventRows().
    CalenderEdit* openEdit()
    {
        return openForm<CalenderEdit>([] {
            return new CalenderEdit(QStringLiteral("7"), QStringLiteral("Sports day"), QDate(2025, 3, 1),
                                    QDate(2025, 3, 2), QStringLiteral("08:30:00"), QStringLiteral("10:00:00"));
        });
    }

    // Unlike the forms, the list always gets a new world. The page is handed out once its first
    // load has ended, so callers can look for cards and count requests straight away; null means
    // no world or a load that did not end in time.
    ManageCalender* openList()
    {
        if (!makeWorld())
            return nullptr;
        auto* page = admintest::pushOver(*m_world, new ManageCalender);
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, kTimeoutMs))
            return nullptr;
        return page;
    }

    static QList<QWidget*> eventCards(QWidget* page)
    {
        return admintest::cards(page, QStringLiteral("calenderEventCard"), admintest::Seen::InPage);
    }

    // Sends the form and waits for its end; false when nothing was sent.
    static bool sent(CalenderForm* form)
    {
        // The spy has to be attached before save(), or a signal sent early would be missed and the
        // wait would run to its limit.
        QSignalSpy finished(form, &CalenderForm::saveFinished);
        form->save();
        // isSaving() right after save() tells whether the form's own checks let it through. A
        // refused form returns here without waiting, since no end would come. False also results
        // when the wait runs out.
        if (!form->isSaving())
            return false;
        return finished.wait(kTimeoutMs);
    }

    // Runs pick and waits for the picker's answer.
    bool picked(const std::function<void()>& pick)
    {
        // The counts are taken before the action, so requests made earlier in the same test do not
        // matter.
        const int asked = m_picker->asked;
        const int answered = m_picker->answered;
        pick();
        // The action has to ask the picker exactly once, and before it returns. The answer may
        // come later through the event loop, which is why only the answer is waited for.
        if (m_picker->asked != asked + 1)
            return false;
        return QTest::qWaitFor([&] { return m_picker->answered > answered; }, 5000);
    }

    template <class Page>
    Page* topPage()
    {
        // The transition is ended first, so that the page just opened is the one that counts as
        // the top page. If it is of another type, the cast gives null and the caller's check
        // fails.
        m_world->navigator->finishTransition();
        return qobject_cast<Page*>(m_world->navigator->topPage());
    }

private slots:
    void init()
    {
        // Both have to be in place before a form is made, because the add form takes its default
        // day from the clock when it is opened.
        m_picker = std::make_shared<admintest::PresetDateTimePicker>();
        platform().setDateTimePicker(m_picker);
        m_clock = std::make_shared<FixedClock>(kNow);
        services().setClock(m_clock);
    }

    void cleanup()
    {
        // The world goes first, while the picker and the clock that its pages were opened with are
        // still set. After that both are taken back from the global services.
        m_world.reset();
        platform().setDateTimePicker(nullptr);
        services().setClock(nullptr);
        // registersUnderItsName() enters the screen in a global registry. Removing it here keeps
        // the entry from reaching the next test.
        screens::unregisterScreen(QStringLiteral("ManageCalender"));
    }

    // ------------------------------------------------------------------
    // The forms

    void checksInOrder_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("startTime");
        QTest::addColumn<QString>("endTime");
        // The texts for the add form are Arabic and those for the edit form English, although the
        // world's language is Arabic in both cases.
        QTest::addColumn<QString>("errors");  // title|start time|end time
        QTest::addColumn<bool>("sends");
        const QString start = QStringLiteral("08:00:00");
        const QString end = QStringLiteral("09:00:00");
        QTest::newRow("add: empty title") << true << QString() << start << end << QStringLiteral("العنوان مطلوب||")
                                          << false;
        // The check is for an empty title, not for a blank one, so two blanks are let through.
        // blankTitle() shows what is then sent.
        QTest::newRow("add: blank title passes") << true << QStringLiteral("  ") << start << end << QStringLiteral("||")
                                                 << true;
        QTest::newRow("add: no start time") << true << QStringLiteral("Trip") << QString() << end
                                            << QStringLiteral("|بداية الوقت مطلوب|") << false;
        QTest::newRow("add: no end time") << true << QStringLiteral("Trip") << start << QString()
                                          << QStringLiteral("||مطلوب تحديد نهايه الوقت") << false;
        // All three refusals appear together: the checks do not stop at the first field that
        // fails.
        QTest::newRow("add: nothing") << true << QString() << QString() << QString()
                                      << QStringLiteral("العنوان مطلوب|بداية الوقت مطلوب|مطلوب تحديد نهايه الوقت")
                                      << false;
        QTest::newRow("add: complete") << true << QStringLiteral("Trip") << start << end << QStringLiteral("||") << true;
        QTest::newRow("edit: empty title") << false << QString() << start << end << QStringLiteral("Title is Required||")
                                           << false;
        QTest::newRow("edit: no start time") << false << QStringLiteral("Trip") << QString() << end
                                             << QStringLiteral("|Start Time is Required|") << false;
        QTest::newRow("edit: no end time") << false << QStringLiteral("Trip") << start << QString()
                                           << QStringLiteral("||End Time is Required") << false;
        QTest::newRow("edit: nothing") << false << QString() << QString() << QString()
                                       << QStringLiteral("Title is Required|Start Time is Required|End Time is Required")
                                       << false;
        QTest::newRow("edit: complete") << false << QStringLiteral("Trip") << start << end << QStringLiteral("||")
                                        << true;
    }

    void checksInOrder()
    {
        QFETCH(bool, adding);
        QFETCH(QString, title);
        QFETCH(QString, startTime);
        QFETCH(QString, endTime);
        QFETCH(QString, errors);
        QFETCH(bool, sends);
        // The two branches have different pointer types, so one is cast to the common base. The
        // other then converts by itself.
        CalenderForm* form = adding ? static_cast<CalenderForm*>(openAdd()) : openEdit();
        QVERIFY(form);
        form->titleField()->setText(title);
        form->startTimeField()->setText(startTime);
        form->endTimeField()->setText(endTime);
        const QString path = adding ? kAddPath : kEditPath;
        // The form is sent before the errors are read, since the checks run in save(). For a
        // refused row this comes back false at once.
        QCOMPARE(sent(form), sends);
        QCOMPARE(errorsOf(form), errors);
        // A refused form must not reach the server at all, so its path has no request; an accepted
        // one has exactly one.
        QCOMPARE(server().requestsTo(path).size(), qsizetype(sends ? 1 : 0));
        // A refusal shows under its input, and only under it.
        QCOMPARE(form->titleField()->errorLabel()->isVisibleTo(form), !form->titleField()->errorText().isEmpty());
        if (sends) {
            // The next send clears the earlier refusals.
            form->titleField()->setText(QString());
            QVERIFY(!sent(form));
            QVERIFY(!form->titleField()->errorText().isEmpty());
        }
    }

    void addSendsTheDefaultsUntouched()
    {
        CalenderAdd* form = openAdd();
        QVERIFY(form);
        QCOMPARE(form->frame()->title(), QStringLiteral("اضافة حدث جديد للCalender"));
        // The add form runs from right to left, while the edit form in the same Arabic world runs
        // from left to right. The direction belongs to the form and not to the language.
        QCOMPARE(form->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(form->heading()->text(), QStringLiteral("Calender"));
        QCOMPARE(form->titleField()->lineEdit()->placeholderText(), QStringLiteral("أدخل العنوان"));
        QCOMPARE(form->sendButton()->text(), QStringLiteral("أرسال البيانات"));
        // The chosen date is shown as the field's placeholder and not as its text, so this is
        // where the tests have to look for it.
        QCOMPARE(form->startDateField()->lineEdit()->placeholderText(), QStringLiteral("2026-04-14"));
        QCOMPARE(form->endDateField()->lineEdit()->placeholderText(), QStringLiteral("2026-04-14"));
        // Untouched, the event covers the whole day of the clock, from 00:00:00 to 23:59:00.
        QCOMPARE(form->startTime(), QStringLiteral("00:00:00"));
        QCOMPARE(form->endTime(), QStringLiteral("23:59:00"));
        form->titleField()->setText(QStringLiteral("Exam day"));
        QVERIFY(sent(form));
        const QList<RecordedRequest> requests = server().requestsTo(kAddPath);
        QCOMPARE(requests.size(), 1);
        // Date and time are sent as one text with a blank between them: 2026-04-14 and 23:59:00
        // give "2026-04-14 23:59:00". The season's code goes along last.
        QCOMPARE(requests.first().form(), pairs({{"title", QStringLiteral("Exam day")},
                                                 {"start", QStringLiteral("2026-04-14 00:00:00")},
                                                 {"end", QStringLiteral("2026-04-14 23:59:00")},
                                                 {"code", session().seasonCodeText()}}));
        QTRY_COMPARE(admintest::shownMessage(form), QStringLiteral("تم اضافة الحدث بنجاح"));
        // The form stays open with its values; the server keeps the event.
        QCOMPARE(form->titleField()->text(), QStringLiteral("Exam day"));
        QVERIFY(form->sendButton()->isVisibleTo(form));
        const Json& stored = server().data().value("calendar");
        // The two events of eventRows() and the new one make three. The new one is at the end and
        // gets id 10, one above the highest id so far.
        QCOMPARE(stored.size(), size_t(3));
        QCOMPARE(json::field(stored.back(), "name"), QStringLiteral("Exam day"));
        QCOMPARE(json::field(stored.back(), "id_calender"), QStringLiteral("10"));
        // The form sends no creation time, so the server adds one. Its value cannot be known here,
        // and only its format is checked.
        QVERIFY(QDateTime::fromString(json::field(stored.back(), "datecreate"), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                    .isValid());
    }

    void pickedTimeIsWrittenWithZeroSeconds()
    {
        CalenderAdd* form = openAdd();
        QVERIFY(form);
        m_picker->nextTime = QTime(15, 30);
        // A tap on the field opens its picker, at the time of day now.
        QVERIFY(picked([form] { admintest::press(form->startTimeField()->lineEdit()); }));
        // The picker opens at the clock's 10:20:30 and not at the field's own 00:00:00.
        QCOMPARE(m_picker->askedTime, kNow.time());
        QCOMPARE(form->startTime(), QStringLiteral("15:30:00"));
        QCOMPARE(form->endTime(), QStringLiteral("23:59:00"));

        // The clock moves while the form is open. The next picker starts at 06:45:10, which shows
        // that the time is read at each press and not kept from the opening.
        m_clock->setNow(QDateTime(kNow.date(), QTime(6, 45, 10)));
        // The 59 seconds have to disappear: the field shows "07:05:00", with hour and minute
        // padded to two digits.
        m_picker->nextTime = QTime(7, 5, 59);
        QVERIFY(picked([form] { form->selectEndTime(); }));
        QCOMPARE(m_picker->askedTime, QTime(6, 45, 10));
        QCOMPARE(form->endTime(), QStringLiteral("07:05:00"));

        // A cancelled picker keeps the time.
        m_picker->nextTime = std::nullopt;
        QVERIFY(picked([form] { form->selectStartTime(); }));
        // The earlier choice stays; a cancel neither clears the field nor puts the default back.
        QCOMPARE(form->startTime(), QStringLiteral("15:30:00"));
    }

    void datePickerRangeAndChoice()
    {
        CalenderAdd* form = openAdd();
        QVERIFY(form);
        // Counts the real changes of a date. Each of the two picks below has to add exactly one.
        QSignalSpy changed(form, &CalenderForm::datesChanged);
        m_picker->nextDate = QDate(2026, 5, 2);
        QVERIFY(picked([form] { admintest::press(form->startDateField()->lineEdit()); }));
        QCOMPARE(m_picker->askedInitial, QDate(2026, 4, 14));
        // The range is fixed and does not depend on today or on the other date, so past events can
        // be entered as well.
        QCOMPARE(m_picker->askedFirst, QDate(1900, 1, 1));
        QCOMPARE(m_picker->askedLast, QDate(2100, 1, 1));
        QCOMPARE(form->startDate(), QDate(2026, 5, 2));
        QCOMPARE(form->startDateField()->lineEdit()->placeholderText(), QStringLiteral("2026-05-02"));
        QCOMPARE(changed.size(), 1);

        // The end picker opens on the end's own date; an end before the start
        // is kept and sent as chosen.
        m_picker->nextDate = QDate(2026, 4, 1);
        QVERIFY(picked([form] { form->selectEndDate(); }));
        // The start has moved to 2 May by now, but the end is still on 14 April and its picker
        // opens there. Moving the start does not drag the end along.
        QCOMPARE(m_picker->askedInitial, QDate(2026, 4, 14));
        QCOMPARE(form->endDate(), QDate(2026, 4, 1));
        QCOMPARE(changed.size(), 2);
        form->titleField()->setText(QStringLiteral("Backwards"));
        QVERIFY(sent(form));
        const RecordedRequest request = server().requestsTo(kAddPath).first();
        // The start lies a month after the end, and both are sent unchanged. Neither the form's
        // checks nor the sending put them in order.
        QCOMPARE(request.formValue(QStringLiteral("start")), QStringLiteral("2026-05-02 00:00:00"));
        QCOMPARE(request.formValue(QStringLiteral("end")), QStringLiteral("2026-04-01 23:59:00"));
    }

    void equalOrCancelledDateChangesNothing_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("the same date") << false;
        QTest::newRow("cancelled") << true;
    }

    void equalOrCancelledDateChangesNothing()
    {
        QFETCH(bool, cancelled);
        CalenderEdit* form = openEdit();
        QVERIFY(form);
        QSignalSpy changed(form, &CalenderForm::datesChanged);
        // 1 March is the start date the form was opened with, so the first row picks what is
        // already there. The second row answers with no date at all.
        m_picker->nextDate = cancelled ? std::nullopt : std::optional<QDate>(QDate(2025, 3, 1));
        QVERIFY(picked([form] { form->selectStartDate(); }));
        QCOMPARE(m_picker->askedInitial, QDate(2025, 3, 1));
        // Both rows end without a signal: picking the same day again does not count as a change.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(form->startDate(), QDate(2025, 3, 1));
        QCOMPARE(form->startDateField()->lineEdit()->placeholderText(), QStringLiteral("2025-03-01"));
    }

    void blankTitle_data()
    {
        QTest::addColumn<bool>("adding");
        // Both forms let two blanks through their check, but they differ in what they send: the
        // add form the blanks themselves, the edit form an empty text.
        QTest::addColumn<QString>("sentTitle");
        QTest::newRow("add sends it as typed") << true << QStringLiteral("  ");
        QTest::newRow("edit sends it trimmed") << false << QString();
    }

    void blankTitle()
    {
        QFETCH(bool, adding);
        QFETCH(QString, sentTitle);
        CalenderForm* form = adding ? static_cast<CalenderForm*>(openAdd()) : openEdit();
        QVERIFY(form);
        form->titleField()->setText(QStringLiteral("  "));
        // The request does go out in the edit case, too. The check looks at the typed text, and
        // the trimming comes after it.
        QVERIFY(sent(form));
        const QList<RecordedRequest> requests = server().requestsTo(adding ? kAddPath : kEditPath);
        QCOMPARE(requests.size(), 1);
        // The title is the first pair of the form. The extra brackets keep the comma of the
        // template arguments from being read as a separator of the macro's arguments.
        QCOMPARE(requests.first().form().first(), (QPair<QString, QString>(QStringLiteral("title"), sentTitle)));
    }

    void unchangedEditSendsItsTextsAgain()
    {
        CalenderEdit* form = openEdit();
        QVERIFY(form);
        QCOMPARE(form->frame()->title(), QStringLiteral("Edit Calender Event"));
        QCOMPARE(form->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(form->titleField()->lineEdit()->placeholderText(), QStringLiteral("Enter Title"));
        QCOMPARE(form->sendButton()->text(), QStringLiteral("Update"));
        QCOMPARE(form->titleField()->text(), QStringLiteral("Sports day"));
        // Nothing is changed before sending, so the whole event is sent again and not only the
        // differences.
        QVERIFY(sent(form));
        const QList<RecordedRequest> requests = server().requestsTo(kEditPath);
        QCOMPARE(requests.size(), 1);
        // The edit form ends with the event's id where the add form ends with the season's code.
        // The times come back with the seconds they were opened with.
        QCOMPARE(requests.first().form(), pairs({{"title", QStringLiteral("Sports day")},
                                                 {"start", QStringLiteral("2025-03-01 08:30:00")},
                                                 {"end", QStringLiteral("2025-03-02 10:00:00")},
                                                 {"id", QStringLiteral("7")}}));
        QTRY_COMPARE(admintest::shownMessage(form), QStringLiteral("تم تحديث الحدث بنجاح"));
    }

    void serverRefusesAnUnknownOrIncompleteEvent_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        // No event of eventRows() has the id 404, and the title is a good one, so the id is the
        // only reason for a refusal.
        QTest::newRow("unknown event") << QStringLiteral("404") << QStringLiteral("Trip");
        // The form accepts the blanks and trims them, so the server receives an empty title for an
        // event that does exist.
        QTest::newRow("blank title") << QStringLiteral("7") << QStringLiteral("   ");
    }

    void serverRefusesAnUnknownOrIncompleteEvent()
    {
        QFETCH(QString, id);
        QFETCH(QString, title);
        auto* form = openForm<CalenderEdit>([id] {
            return new CalenderEdit(id, QStringLiteral("x"), QDate(2025, 3, 1), QDate(2025, 3, 2),
                                    QStringLiteral("08:30:00"), QStringLiteral("10:00:00"));
        });
        QVERIFY(form);
        form->titleField()->setText(title);
        // The send itself succeeds in both rows: it reaches the server and ends. The refusal is in
        // the answer.
        QVERIFY(sent(form));
        // A refusal is silent; the stored events are as they were.
        QVERIFY(!admintest::currentMessage(form));
        // The whole list is compared, so a change to another event or an added one would be
        // noticed as well.
        QCOMPARE(server().data().value("calendar"), eventRows());
    }

    void saveOutcomes_data()
    {
        // The number chooses the server's behaviour in saveOutcomes(). Body and status matter for
        // 0 alone; the other rows carry fillers.
        QTest::addColumn<int>("fault");  // 0 answer, 1 not JSON, 2 dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");  // empty: no message at all
        QTest::newRow("stored") << 0 << QByteArray(R"({"error":false})") << 200 << QStringLiteral("تم اضافة الحدث بنجاح");
        QTest::newRow("refused") << 0 << QByteArray(R"({"error":true})") << 200 << QString();
        // The text "false" is not the boolean false. The form takes such an answer as unreadable
        // and reports an unknown outcome, not success.
        QTest::newRow("error not a boolean") << 0 << QByteArray(R"({"error":"false"})") << 200
                                             << net::unknownText(kAddPath, true);
        // The status is looked at before the body: the body says that all went well, but the 500
        // decides and the connection message is shown.
        QTest::newRow("status 500") << 0 << QByteArray(R"({"error":false})") << 500
                                    << QStringLiteral("تاكد من الاتصال بالانترنيت");
        // Taken with an answer nobody can read: the change may be stored.
        QTest::newRow("not JSON") << 1 << QByteArray() << 200 << net::unknownText(kAddPath, true);
        // Here no answer came at all, and the expected text is made without the second argument
        // that the two unreadable answers use.
        QTest::newRow("no connection") << 2 << QByteArray() << 0 << net::unknownText(QStringLiteral("API/Admin_kw/Calender/Add_Calender"));
    }

    void saveOutcomes()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        CalenderAdd* form = openAdd();
        QVERIFY(form);
        form->titleField()->setText(QStringLiteral("Trip"));
        // The fault has to be set before the form is sent. It is bound to the add path, so other
        // requests are answered as usual.
        server().setFault(kAddPath, fault == 1   ? admintest::notJson()
                                    : fault == 2 ? admintest::dropped()
                                                 : admintest::answer(body, status));
        QVERIFY(sent(form));
        if (message.isEmpty()) {
            QVERIFY(!admintest::currentMessage(form));
        } else {
            // Compared by its beginning, since a failure may add some words of detail. An expected
            // text that ends in a blank is such an opening, and the check below then demands that
            // something follows it.
            QTRY_VERIFY(admintest::shownMessage(form).startsWith(message));
            // A failure names what went wrong in a few words, never the answer.
            if (message.endsWith(QLatin1Char(' ')))
                QVERIFY(admintest::shownMessage(form).size() > message.size());
        }
        // Whatever the outcome, the form has to be ready for another try: the button is back, the
        // saving view is gone and the typed title is kept.
        QVERIFY(!form->isSaving());
        QVERIFY(form->sendButton()->isVisibleTo(form));
        QVERIFY(!form->savingView()->isVisibleTo(form));
        QCOMPARE(form->titleField()->text(), QStringLiteral("Trip"));
    }

    void savingShowsTheDots()
    {
        CalenderAdd* form = openAdd();
        QVERIFY(form);
        form->titleField()->setText(QStringLiteral("Trip"));
        // The delay keeps the request under way long enough to look at the form in between.
        server().setFault(kAddPath, admintest::slow(1500));
        QSignalSpy finished(form, &CalenderForm::saveFinished);
        // save() is called directly because sent() would return only after the saving state has
        // passed.
        form->save();
        QVERIFY(form->isSaving());
        QVERIFY(form->savingView()->isVisibleTo(form));
        QVERIFY(!form->sendButton()->isVisibleTo(form));
        // A second press while saving sends nothing more.
        form->save();
        QVERIFY(finished.wait(kTimeoutMs));
        // One request after two calls: the second save() was ignored, not queued until the first
        // had ended.
        QCOMPARE(server().requestsTo(kAddPath).size(), 1);
        QVERIFY(form->sendButton()->isVisibleTo(form));
    }

    void addOpenedTwiceStartsWithItsOwnDay()
    {
        CalenderAdd* first = openAdd();
        QVERIFY(first);
        // The clock passes midnight, to 00:05 on 15 April, while the first form is still open.
        m_clock->setNow(QDateTime(QDate(2026, 4, 15), QTime(0, 5)));
        CalenderAdd* second = openAdd();
        QVERIFY(second);
        // Each form keeps the day it read when it was opened. The first stays on the 14th, the
        // second begins on the 15th, and nothing typed or chosen is shared between them.
        QCOMPARE(first->startDate(), QDate(2026, 4, 14));
        QCOMPARE(first->endDate(), QDate(2026, 4, 14));
        QCOMPARE(second->startDate(), QDate(2026, 4, 15));
        QCOMPARE(second->endDate(), QDate(2026, 4, 15));
        QCOMPARE(second->startTime(), QStringLiteral("00:00:00"));
        QCOMPARE(second->endTime(), QStringLiteral("23:59:00"));
        QVERIFY(second->titleField()->text().isEmpty());
    }

    // ------------------------------------------------------------------
    // The desktop's pickers

    void qtPickersAnswerOnceWithoutBlocking_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("Arabic") << QStringLiteral("ar") << Qt::RightToLeft;
        QTest::newRow("English") << QStringLiteral("en") << Qt::LeftToRight;
    }

    void qtPickersAnswerOnceWithoutBlocking()
    {
        QFETCH(QString, language);
        QFETCH(Qt::LayoutDirection, direction);
        QVERIFY(makeWorld(language));
        QWidget* page = m_world->show(new QWidget);
        // The real picker is called directly here, and not the preset one that init() gave to
        // platform().
        QtDateTimePicker picker;

        // The answers are collected in a list, so their number is checked together with their
        // values and a second answer to one request would show.
        QList<std::optional<QDate>> dates;
        const auto onDate = [&dates](std::optional<QDate> date) { dates.append(date); };
        picker.pickDate(page, QDate(2025, 3, 1), QDate(1900, 1, 1), QDate(2100, 1, 1), onDate);
        // pickDate() has returned, the dialog is open and no answer has come yet: the caller is
        // not held up while the user chooses.
        QVERIFY(dates.isEmpty());
        QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(page);
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.first()->layoutDirection(), direction);
        auto* calendar = dialogs.first()->findChild<QCalendarWidget*>(QStringLiteral("pickerCalendar"));
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), QDate(2025, 3, 1));
        // The limits given to pickDate() are handed on to the calendar, which keeps the user from
        // choosing a day outside them.
        QCOMPARE(calendar->minimumDate(), QDate(1900, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
        // Selecting a day gives no answer by itself; only the OK button passes the selected day
        // on.
        calendar->setSelectedDate(QDate(2025, 3, 9));
        dialogs.first()->findChild<AppButton*>(QStringLiteral("pickerOkButton"))->click();
        QCOMPARE(dates, (QList<std::optional<QDate>>{QDate(2025, 3, 9)}));
        // The dialog may take a moment to go. The next step expects exactly one open dialog, so
        // the old one has to be gone first.
        QTRY_VERIFY(OverlayDialog::openDialogs(page).isEmpty());

        picker.pickDate(page, QDate(2025, 3, 1), QDate(1900, 1, 1), QDate(2100, 1, 1), onDate);
        dialogs = OverlayDialog::openDialogs(page);
        QCOMPARE(dialogs.size(), 1);
        dialogs.first()->findChild<AppButton*>(QStringLiteral("pickerCancelButton"))->click();
        // The same list goes on: the OK above gave the first entry and the cancel adds a second
        // one, without a value.
        QCOMPARE(dates.size(), 2);
        QCOMPARE(dates.last(), std::nullopt);
        QTRY_VERIFY(OverlayDialog::openDialogs(page).isEmpty());

        QList<std::optional<QTime>> times;
        const auto onTime = [&times](std::optional<QTime> time) { times.append(time); };
        picker.pickTime(page, QTime(15, 42, 37), onTime);
        QVERIFY(times.isEmpty());
        dialogs = OverlayDialog::openDialogs(page);
        QCOMPARE(dialogs.size(), 1);
        auto* editor = dialogs.first()->findChild<QTimeEdit*>(QStringLiteral("pickerTime"));
        QVERIFY(editor);
        // The time offered was 15:42:37, and the editor starts at 15:42:00: the seconds are cut
        // off, not rounded.
        QCOMPARE(editor->time(), QTime(15, 42));
        editor->setTime(QTime(9, 5));
        dialogs.first()->findChild<AppButton*>(QStringLiteral("pickerOkButton"))->click();
        QCOMPARE(times, (QList<std::optional<QTime>>{QTime(9, 5)}));
        QTRY_VERIFY(OverlayDialog::openDialogs(page).isEmpty());

        // A dismissal (the scrim, Escape) is a cancel, answered once.
        picker.pickTime(page, QTime(8, 0), onTime);
        dialogs = OverlayDialog::openDialogs(page);
        QCOMPARE(dialogs.size(), 1);
        dialogs.first()->reject();
        // The second rejection meets a dialog that has already answered and must not add another
        // entry. The list holds two: 09:05 from the OK and one cancel.
        dialogs.first()->reject();
        QCOMPARE(times.size(), 2);
        QCOMPARE(times.last(), std::nullopt);
    }

    // ------------------------------------------------------------------
    // The event list

    void listShowsTheEvents()
    {
        ManageCalender* page = openList();
        QVERIFY(page);
        QCOMPARE(page->frame()->title(), QStringLiteral("Calender"));
        QCOMPARE(page->deleteAllButton()->text(), QStringLiteral("حذف الكل"));
        // QCOMPARE needs the same type on both sides, hence the cast to the plain widget that
        // currentWidget() returns.
        QCOMPARE(page->states()->currentWidget(), static_cast<QWidget*>(page->area()));
        QVERIFY(!page->emptyLabel()->isVisibleTo(page));
        QCOMPARE(eventCards(page).size(), 2);
        // The card is found by its event id and not by its place in the list.
        QWidget* card = admintest::cardOf(page, QStringLiteral("calenderEventCard"), "eventId", QStringLiteral("7"),
                                          admintest::Seen::InPage);
        QVERIFY(card);
        QCOMPARE(admintest::plain(card->findChild<QLabel*>(QStringLiteral("calenderEventBadge"))->text()),
                 QStringLiteral("# 7"));
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("calenderEventName"))->text(), QStringLiteral("Sports day"));
        const QString period = admintest::plain(card->findChild<QLabel*>(QStringLiteral("calenderEventPeriod"))->text());
        // The fixed part of the period is checked up to the arrow. What follows the arrow is left
        // open, so the test does not pin down its wording.
        QVERIFY2(period.startsWith(QStringLiteral("Start : 2025-03-01 08:30:00  =>  ")), qPrintable(period));
        QVERIFY2(period.contains(QStringLiteral("\n  End : 2025-03-02 10:00:00  =>  ")), qPrintable(period));
        QStringList labels;
        for (auto* button : card->findChildren<QToolButton*>())
            labels.append(button->text());
        // The order counts as well: view, edit, delete.
        QCOMPARE(labels, (QStringList{QStringLiteral("عرض"), QStringLiteral("تعديل"), QStringLiteral("حذف")}));
        // The list is read with the season's code.
        QCOMPARE(server().requestsTo(kListPath).first().queryValue(QStringLiteral("code")), session().seasonCodeText());
    }

    void editOpensTheEditForm_data()
    {
        // The second row guards against a button that remembers a position: event 7 is at place 0
        // when first loaded and at place 1 after the reload.
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("as loaded") << false;
        // A new event first: every earlier event moves one place down.
        QTest::newRow("after a reload that moves it down") << true;
    }

    void editOpensTheEditForm()
    {
        QFETCH(bool, reloaded);
        ManageCalender* page = openList();
        QVERIFY(page);
        if (reloaded) {
            Json rows = Json::array();
            rows.push_back({{"id_calender", "11"},
                            {"name", "Open day"},
                            {"start", "2025-05-01 09:00:00"},
                            {"end", "2025-05-01 12:00:00"},
                            {"datecreate", "2025-04-01 09:00:00"}});
            for (const Json& row : eventRows())
                rows.push_back(row);
            // The server's list is replaced as a whole, with event 11 in front of 7 and 9, and the
            // pull makes the page read it.
            server().data().value("calendar") = rows;
            page->pullToRefresh()->trigger();
            // The card must not be looked up before the third one is there, or it could be a card
            // of the old list that is about to be replaced.
            QTRY_COMPARE_WITH_TIMEOUT(eventCards(page).size(), 3, kTimeoutMs);
        }
        QWidget* card = admintest::cardOf(page, QStringLiteral("calenderEventCard"), "eventId", QStringLiteral("7"),
                                          admintest::Seen::InPage);
        QVERIFY(card);
        card->findChild<QToolButton*>(QStringLiteral("calenderEditButton"))->click();
        auto* form = topPage<CalenderEdit>();
        QVERIFY(form);
        // Id, title, dates and times all have to belong to event 7. A place kept from before the
        // reload would open the form with event 11.
        QCOMPARE(form->eventId(), QStringLiteral("7"));
        QCOMPARE(form->titleField()->text(), QStringLiteral("Sports day"));
        QCOMPARE(form->startDate(), QDate(2025, 3, 1));
        QCOMPARE(form->endDate(), QDate(2025, 3, 2));
        QCOMPARE(form->startTime(), QStringLiteral("08:30:00"));
        QCOMPARE(form->endTime(), QStringLiteral("10:00:00"));
    }

    void editValuesOfARow_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("time");
        QTest::newRow("server form") << QStringLiteral("2025-03-01 08:30:00") << true << QDate(2025, 3, 1)
                                     << QStringLiteral("08:30:00");
        // A day without a time is still readable and counts as the start of that day, 00:00:00.
        QTest::newRow("a bare day") << QStringLiteral("2025-03-01") << true << QDate(2025, 3, 1)
                                    << QStringLiteral("00:00:00");
        // An unreadable start means no values at all, even though the end of the row is good.
        // There is no half-filled result.
        QTest::newRow("empty") << QString() << false << QDate() << QString();
        QTest::newRow("not a date") << QStringLiteral("soon") << false << QDate() << QString();
    }

    void editValuesOfARow()
    {
        QFETCH(QString, start);
        QFETCH(bool, readable);
        QFETCH(QDate, day);
        QFETCH(QString, time);
        // The end is the same good value in every row, so the start alone decides whether the row
        // can be read.
        const Json row{{"id_calender", "1"}, {"name", "x"}, {"start", start.toStdString()}, {"end", "2025-03-02 10:00:00"}};
        // The function works on a row by itself, so this test needs neither a world nor a page.
        const auto values = managecalender::editValuesOf(row);
        QCOMPARE(values.has_value(), readable);
        // The values may only be read when there are some; for the unreadable rows the comparison
        // above is the whole test.
        if (values) {
            QCOMPARE(values->startDate, day);
            QCOMPARE(values->startTime, time);
            QCOMPARE(values->endTime, QStringLiteral("10:00:00"));
        }
    }

    void viewAndAddOpenTheirScreens()
    {
        ManageCalender* page = openList();
        QVERIFY(page);
        eventCards(page).first()->findChild<QToolButton*>(QStringLiteral("calenderViewButton"))->click();
        auto* calendar = topPage<Calender>();
        QVERIFY(calendar);
        // The list opens the calendar in its "admin" mode, which it has to pass on when it makes
        // the page.
        QCOMPARE(calendar->mode(), QStringLiteral("admin"));
        QVERIFY(m_world->navigator->pop());
        m_world->navigator->finishTransition();
        // Counted after the calendar view has been closed, so requests made up to then do not
        // matter and the comparison below covers the add form alone.
        const qsizetype loads = server().requestsTo(kListPath).size();
        page->addButton()->click();
        auto* form = topPage<CalenderAdd>();
        QVERIFY(form);
        QCOMPARE(form->startTime(), QStringLiteral("00:00:00"));
        // The list is not read again when a form opens or returns.
        QVERIFY(m_world->navigator->pop());
        m_world->navigator->finishTransition();
        QCOMPARE(server().requestsTo(kListPath).size(), loads);
    }

    void emptyListStillDeletesAll()
    {
        QVERIFY(makeWorld());
        // Has to follow makeWorld(), which fills in the two events, and precede the page, which
        // loads as soon as it is opened.
        server().data().value("calendar") = Json::array();
        auto* page = admintest::pushOver(*m_world, new ManageCalender);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
        // An empty list is a successful load: the normal area is shown with the empty label in it,
        // not the failure view.
        QCOMPARE(page->states()->currentWidget(), static_cast<QWidget*>(page->area()));
        QVERIFY(page->emptyLabel()->isVisibleTo(page));
        QCOMPARE(page->emptyLabel()->text(), QStringLiteral("لاتوجد احداث بداخل الCalender"));
        QVERIFY(eventCards(page).isEmpty());
        page->deleteAllButton()->click();
        const QList<AdminSheet*> sheets = AdminSheet::openSheets(page);
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.first()->titleLabel()->text(), QStringLiteral("هل انت متاكد من عملية الحذف"));
        QCOMPARE(sheets.first()->textLabel()->text(), QStringLiteral("سيتم حذف الكل !!"));
        QCOMPARE(sheets.first()->confirmButton()->text(), QStringLiteral("حذف الان"));
        // The code changes after the sheet has opened and before it is confirmed. The request has
        // to carry the new one, so the code is read when the deletion is sent.
        session().seasonCode = QStringLiteral("season-42");
        QSignalSpy finished(page, &ManageCalender::deleteFinished);
        sheets.first()->confirmButton()->click();
        QVERIFY(finished.wait(kTimeoutMs));
        const QList<RecordedRequest> requests = server().requestsTo(kDeleteAllPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().form(), pairs({{"code", QStringLiteral("season-42")}}));
    }

    void deleteOutcomes_data()
    {
        QTest::addColumn<bool>("all");
        // With -1 no fault is set and the server really deletes; with 0 to 2 its answer is
        // replaced or lost.
        QTest::addColumn<int>("fault");  // -1 none, 0 answer, 1 not JSON, 2 dropped
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");  // empty: no message at all
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("cardsAfter");
        const QString deleted = QStringLiteral("تم الحذف بنجاح");
        const QString connection = QStringLiteral("تاكد من الاتصال بالانترنيت");
        const QString failed = QStringLiteral("لم يتم حذف بنجاح");
        // The same six outcomes are run for one event and for all, twelve rows in total, named for
        // example "one: deleted" and "all: refused".
        for (bool all : {false, true}) {
            const char* which = all ? "all: " : "one: ";
            // Of the two events one is left after a single deletion and none after deleting all.
            // In every other row both cards stay.
            QTest::addRow("%sdeleted", which) << all << -1 << QByteArray() << 200 << deleted << true << (all ? 0 : 1);
            QTest::addRow("%srefused", which) << all << 0 << QByteArray(R"({"error":true})") << 200 << QString() << false
                                              << 2;
            QTest::addRow("%sstatus 500", which) << all << 0 << QByteArray(R"({"error":false})") << 500 << connection
                                                 << false << 2;
            QTest::addRow("%snot JSON", which) << all << 1 << QByteArray() << 200
                                               << net::unknownText(QStringLiteral("API/Admin_kw/Calender/Delete_Calender"), true) << false << 2;
            // The number 0 is not the boolean false, so this answer must not pass for a success.
            QTest::addRow("%serror not a boolean", which)
                << all << 0 << QByteArray(R"({"error":0})") << 200
                << net::unknownText(QStringLiteral("API/Admin_kw/Calender/Delete_Calender"), true) << false << 2;
            QTest::addRow("%sno connection", which) << all << 2 << QByteArray() << 0 << net::unknownText(QStringLiteral("API/Admin_kw/Calender/Delete_Calender")) << false << 2;
        }
    }

    void deleteOutcomes()
    {
        QFETCH(bool, all);
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, closes);
        QFETCH(int, cardsAfter);
        ManageCalender* page = openList();
        QVERIFY(page);
        const QString path = all ? kDeleteAllPath : kDeletePath;
        if (fault >= 0)
            server().setFault(path, fault == 1   ? admintest::notJson()
                                    : fault == 2 ? admintest::dropped()
                                                 : admintest::answer(body, status));
        AdminSheet* sheet = nullptr;
        if (all) {
            page->deleteAllButton()->click();
            const QList<AdminSheet*> sheets = AdminSheet::openSheets(page);
            // Exactly one sheet may be open. With none or several the pointer stays null and the
            // check below fails.
            sheet = sheets.size() == 1 ? sheets.first() : nullptr;
        } else {
            QWidget* card = admintest::cardOf(page, QStringLiteral("calenderEventCard"), "eventId", QStringLiteral("9"),
                                              admintest::Seen::InPage);
            sheet = admintest::sheetFrom(page, card, QStringLiteral("calenderDeleteButton"));
        }
        QVERIFY(sheet);
        if (!all)
            QCOMPARE(admintest::plain(sheet->textLabel()->text()), QStringLiteral("العنوان : امتحانات نصف السنة"));
        // Taken just before the deletion, so that a reload shows up as exactly one more request.
        const qsizetype loads = server().requestsTo(kListPath).size();
        QSignalSpy finished(page, &ManageCalender::deleteFinished);
        sheet->confirmButton()->click();
        // The page is in its deleting state as soon as the click returns, before any answer. This
        // is what blocks a second press.
        QVERIFY(page->isDeleting());
        QVERIFY(finished.wait(kTimeoutMs));
        QVERIFY(!page->isDeleting());
        if (message.isEmpty())
            QVERIFY(!admintest::currentMessage(page));
        else
            QTRY_COMPARE(admintest::shownMessage(page), message);
        // After a success the sheet closes and the page reads its list again once; the cards that
        // remain come from the server and are not just removed from the page.
        if (closes) {
            QTRY_VERIFY(AdminSheet::openSheets(page).isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(kListPath).size(), loads + 1, kTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
        } else {
            // After a failure the sheet stays open and is no longer busy, so the user can confirm
            // again or close it. The list is not read again.
            QVERIFY(sheet->isOpen());
            QVERIFY(!sheet->isBusy());
            QCOMPARE(server().requestsTo(kListPath).size(), loads);
        }
        QTRY_COMPARE(eventCards(page).size(), cardsAfter);
        // A single deletion sends the event's id and nothing else, without the season's code.
        if (!all && closes) {
            const QList<RecordedRequest> requests = server().requestsTo(kDeletePath);
            QCOMPARE(requests.size(), 1);
            QCOMPARE(requests.first().form(), pairs({{"id", QStringLiteral("9")}}));
        }
    }

    void secondPressWhileDeletingOpensNoSheet()
    {
        ManageCalender* page = openList();
        QVERIFY(page);
        // The deletion has to be still running while the other buttons are pressed below, hence
        // the long delay.
        server().setFault(kDeletePath, admintest::slow(3000));
        QWidget* card = admintest::cardOf(page, QStringLiteral("calenderEventCard"), "eventId", QStringLiteral("7"),
                                          admintest::Seen::InPage);
        AdminSheet* sheet = admintest::sheetFrom(page, card, QStringLiteral("calenderDeleteButton"));
        QVERIFY(sheet);
        QSignalSpy finished(page, &ManageCalender::deleteFinished);
        sheet->confirmButton()->click();
        QVERIFY(page->isDeleting());
        QVERIFY(sheet->isBusy());
        QVERIFY(sheet->busyView()->isVisibleTo(sheet));
        // Neither delete button opens another sheet while the deletion runs.
        for (QWidget* other : eventCards(page))
            other->findChild<QToolButton*>(QStringLiteral("calenderDeleteButton"))->click();
        page->deleteAllButton()->click();
        // The list is compared with the first sheet itself, so a new sheet taking its place would
        // fail as well.
        QCOMPARE(AdminSheet::openSheets(page), QList<AdminSheet*>{sheet});
        QVERIFY(finished.wait(kTimeoutMs));
        QTRY_VERIFY(AdminSheet::openSheets(page).isEmpty());
        // One request for the single event and none for all: the presses in between were dropped
        // and not carried out later.
        QCOMPARE(server().requestsTo(kDeletePath).size(), 1);
        QCOMPARE(server().requestsTo(kDeleteAllPath).size(), 0);
        // Once it has ended, a press opens its sheet again.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
        // The list has been read again by now, so this press meets a page that is neither deleting
        // nor loading.
        page->deleteAllButton()->click();
        QCOMPARE(AdminSheet::openSheets(page).size(), 1);
    }

    void failedLoadOffersRetry()
    {
        QVERIFY(makeWorld());
        // Nothing takes this fault back before the retry, so the test counts on it applying to the
        // first request only.
        server().setFault(kListPath, admintest::answer(QByteArray("oops"), 500));
        auto* page = admintest::pushOver(*m_world, new ManageCalender);
        QSignalSpy loaded(page, &ManageCalender::loadFinished);
        // The signal is sent for a failed load too, which makes it the right thing to wait for
        // here.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, kTimeoutMs);
        QVERIFY(!page->isLoading());
        QCOMPARE(page->states()->currentWidget(), static_cast<QWidget*>(page->failureView()));
        QVERIFY(page->failureView()->retryButton()->isVisible());
        page->failureView()->retryButton()->click();
        // The cards can only come from a second request that the retry button started, as the
        // first one brought no events.
        QTRY_COMPARE_WITH_TIMEOUT(eventCards(page).size(), 2, kTimeoutMs);
        QCOMPARE(page->states()->currentWidget(), static_cast<QWidget*>(page->area()));
    }

    void pullLoadsTheEventsAgain()
    {
        ManageCalender* page = openList();
        QVERIFY(page);
        const qsizetype loads = server().requestsTo(kListPath).size();
        Json rows = eventRows();
        rows.push_back({{"id_calender", "11"},
                        {"name", "Open day"},
                        {"start", "2025-05-01 09:00:00"},
                        {"end", "2025-05-01 12:00:00"},
                        {"datecreate", "2025-04-01 09:00:00"}});
        server().data().value("calendar") = rows;
        page->pullToRefresh()->trigger();
        // The request and the cards are waited for separately: the first shows that the pull asked
        // the server once, the second that its answer was shown.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(kListPath).size(), loads + 1, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(eventCards(page).size(), 3, kTimeoutMs);
        // The page's own list has to agree with the cards on the screen.
        QCOMPARE(page->events().size(), 3);
    }

    void registersUnderItsName()
    {
        QVERIFY(makeWorld());
        // The registration is done by hand, as the test does not run the application's start.
        registerCalendarAdmin();
        QWidget* screen = screens::make(QStringLiteral("ManageCalender"));
        // The cast gives null both for an unknown name and for a screen of another class, so
        // either one fails here.
        QVERIFY(qobject_cast<ManageCalender*>(screen));
        // The screen was never pushed on the navigator and has no owner there, so the test deletes
        // it itself.
        delete screen;
    }
};

} // namespace tst_calendaradmin

using tst_calendaradmin::TestCalendarAdmin;
// The class lives in a namespace, so the using line above makes its plain name available to this
// macro. The moc include after it supplies the meta-object of the class.
VELMORA_TEST_MAIN(TestCalendarAdmin)
#include "tst_calendaradmin.moc"
