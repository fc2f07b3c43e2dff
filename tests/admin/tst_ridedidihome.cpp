// The teacher's template list against the local school server: the
// remaining-time text and its colour switch, the cards (plan-count badge,
// description, deadline line, the two buttons), the status and class filters
// sent to the server, the latest load winning, no signed-in teacher, failures
// and the retry, the closed dialog, and the plan form's reload on return.

#include "AdminTestSupport.h"
#include "RenderedContrast.h"
#include "TestMain.h"

#include "Admin/Ridedidi/RidedidiHomeScreen.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/Design/DropDown.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PullToRefresh.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>

#include <chrono>
#include <memory>

namespace ridedidi_home_test {

// Upper bound for a wait, in milliseconds. The QTRY macros go on as soon as their condition holds,
// so a passing run doesn't spend this time. It has to stay well above the longest delayed answer
// used below, 4000 ms.
constexpr int kTimeoutMs = 20000;

// The same path is used to plant an answer and to look up the recorded requests, so the two can't
// drift apart.
const QString kAvailable = QStringLiteral("API/Ridedidi/get_available_templates");
// The fixed present of the tests that set a clock. It is local time because the deadlines are
// written without a zone.
const QDateTime kNow(QDate(2026, 3, 4), QTime(10, 0), Qt::LocalTime);

// Counts from kNow, and a negative value gives a passed deadline: 25 * 60 minutes becomes
// "2026-03-05 11:00:00", -5 becomes "2026-03-04 09:55:00".
QString deadlineIn(std::chrono::minutes left)
{
    return kNow.addSecs(qint64(left.count()) * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// One row of the list; an empty deadline or description is sent as null.
QByteArray row(int id, const QString& name, int plans, const QString& deadline,
               const QString& description = QString())
{
    // Puts the quotes on here, so that an empty value can become a bare null, not the string
    // "null". Nothing is escaped: texts given to row() must hold no quote, backslash or percent
    // sign followed by a digit.
    const auto text = [](const QString& value) {
        return value.isEmpty() ? QStringLiteral("null") : QLatin1Char('"') + value + QLatin1Char('"');
    };
    // The markers are filled from the lowest number up. Name and description go in together, so a
    // marker inside the name can't take the description.
    return QStringLiteral(R"({"template_id":%1,"name_en":"%2","description":%3,"stats":{"total":%4},)"
                          R"("template_type":"rating_report","deadline":%5,"week_start_date":null,)"
                          R"("created_at":"2026-03-01 09:00:00"})")
        .arg(id)
        .arg(name, text(description))
        .arg(plans)
        .arg(text(deadline))
        .toUtf8();
}

// Wraps finished rows in the success envelope. An empty list gives "templates":[], which the
// screen takes as a good answer with nothing in it and not as a failure.
QByteArray listAnswer(const QList<QByteArray>& rows)
{
    QByteArray joined;
    // The comma goes in front of a row once something is already joined, so there is no leading or
    // trailing comma, which JSON would refuse.
    for (const QByteArray& one : rows)
        joined += (joined.isEmpty() ? QByteArray() : QByteArray(",")) + one;
    return "{\"success\":true,\"templates\":[" + joined + "]}";
}

// A test plants the list's answer, shows the screen, waits for the load and then reads the
// screen's state, its widgets and the requests the server recorded. Answers go in before the
// action that triggers the load. The tests share m_world, the application's clock and the screen
// registry, and cleanup() puts these back.
class TestRidedidiHome : public QObject {
    Q_OBJECT

private:
    // A member and not a local, so that the world outlives open() and is still taken down by
    // cleanup() when a check leaves the test early.
    std::unique_ptr<hometest::World> m_world;

    // Valid once a test has made m_world; before that there is nothing to dereference.
    SchoolServer& server() { return m_world->server(); }
    QList<RecordedRequest> listRequests() { return server().requestsTo(kAvailable); }

    // The screen on a staff account, with the list answered by answer.
    RidedidiHomeScreen* open(const QByteArray& answer)
    {
        // The clock comes before the screen, so the first cards are already worked out against
        // kNow.
        services().setClock(std::make_shared<FixedClock>(kNow));
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        // The caller's QVERIFY2 turns this null into a failure with m_world->error as its text.
        if (!m_world->ready)
            return nullptr;
        // Must be planted before show(): the screen sends its first request on being shown,
        // without further prompting.
        server().setFault(kAvailable, admintest::answer(answer));
        auto* screen = m_world->show(new RidedidiHomeScreen);
        // A QTRY macro leaves the enclosing function with a plain return when it fails, which
        // doesn't compile in a function returning a pointer. The lambda takes that return. After a
        // timeout the test is marked failed, but open() still hands out the screen.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs); }();
        return screen;
    }

    // Finds a card by its templateId property, so the tests don't depend on the card's position.
    // Without a match it gives null, which labelText() and button() accept.
    static QWidget* cardOf(RidedidiHomeScreen* screen, int id)
    {
        for (QWidget* card : screen->cards()) {
            if (card->property("templateId").toInt() == id)
                return card;
        }
        return nullptr;
    }

    static QString labelText(QWidget* card, const QString& name)
    {
        auto* label = card ? card->findChild<QLabel*>(name) : nullptr;
        return label ? admintest::plain(label->text()) : QStringLiteral("<none>");
    }

    // Passes a null card on as a null button, so a single QVERIFY on the result covers both.
    static QAbstractButton* button(QWidget* card, const QString& name)
    {
        return card ? card->findChild<QAbstractButton*>(name) : nullptr;
    }

    // Looks a segment up by the word it sends as completion_status, not by its Arabic caption.
    static QAbstractButton* segment(RidedidiHomeScreen* screen, const QString& status)
    {
        for (QAbstractButton* one : screen->statusSegments()) {
            if (one->property("status").toString() == status)
                return one;
        }
        return nullptr;
    }

    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // contents.
    static QList<int> ids(const QList<AvailableTemplate>& templates)
    {
        QList<int> out;
        for (const AvailableTemplate& item : templates)
            out.append(item.templateId);
        return out;
    }

    // Acts out a user's choice: the index is set first, then activated is emitted by hand, so a
    // slot that reads the picker back already finds the new entry. Without a class it takes index
    // 0, the entry for all classes.
    static void chooseClass(RidedidiHomeScreen* screen, std::optional<int> classId)
    {
        DropDown* picker = screen->classPicker();
        const int index = classId ? picker->findData(*classId) : 0;
        picker->setCurrentIndex(index);
        emit picker->activated(index);
    }

private slots:
    // Qt Test runs this after each test function and each data row, failed ones too. The world
    // goes first, while the clock is still set. The registry outlives a test, so both screen names
    // are taken out again; otherwise a later test could find a screen it didn't register.
    void cleanup()
    {
        m_world.reset();
        services().setClock(nullptr);
        screens::unregisterScreen(RidedidiHomeScreen::kPlanFormScreen);
        screens::unregisterScreen(QStringLiteral("RidedidiHomeScreen"));
    }

    // The text shows two units at most: days and hours from one day up, hours and minutes from one
    // hour up, else minutes alone. A lower unit of zero is still written. The urgent flag covers
    // what is left below one day.
    void formatDuration_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("urgent");
        QTest::newRow("25 h") << 25 * 60 << QStringLiteral("1 يوم و 1 ساعة") << false;
        QTest::newRow("59 min") << 59 << QStringLiteral("59 دقيقة") << true;
        // With the 30 seconds the test adds, this row and the next are 23:59:30 and 24:00:30, so
        // they hold the switch of both text and urgency between them.
        QTest::newRow("23 h 59 min") << 23 * 60 + 59 << QStringLiteral("23 ساعة و 59 دقيقة") << true;
        QTest::newRow("exactly 24 h") << 24 * 60 << QStringLiteral("1 يوم و 0 ساعة") << false;
        QTest::newRow("1 h") << 60 << QStringLiteral("1 ساعة و 0 دقيقة") << true;
        // 4450 minutes: 3 days take 4320, 2 hours take 120, and the last 10 minutes are dropped
        // because days are shown.
        QTest::newRow("3 days 2 h 10 min") << (3 * 24 + 2) * 60 + 10 << QStringLiteral("3 يوم و 2 ساعة") << false;
        QTest::newRow("under a minute") << 0 << QStringLiteral("0 دقيقة") << true;
    }

    void formatDuration()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QFETCH(bool, urgent);
        // Seconds past the whole minute do not count.
        const std::chrono::milliseconds left = std::chrono::minutes(minutes) + std::chrono::seconds(30);
        // Both functions are static and take the time left as a value, so this test needs no
        // world, screen or clock.
        QCOMPARE(RidedidiHomeScreen::formatDuration(left), text);
        QCOMPARE(RidedidiHomeScreen::isUrgent(left), urgent);
    }

    void cards()
    {
        // Four rows for four states: no deadline, a distant one, a passed one and one close by.
        // Plan counts of 0 and 3 occur with open templates, and the passed one has 2 plans.
        RidedidiHomeScreen* screen = open(listAnswer(
            {row(7, QStringLiteral("Weekly Plan"), 0, QString(), QStringLiteral("خطة الأسبوع")),
             row(8, QStringLiteral("Term Report"), 3, deadlineIn(std::chrono::minutes(25 * 60))),
             row(9, QStringLiteral("Closed Grid"), 2, deadlineIn(std::chrono::minutes(-5))),
             row(10, QStringLiteral("Soon"), 0, deadlineIn(std::chrono::minutes(59)))}));
        QVERIFY2(screen, qPrintable(m_world->error));
        QCOMPARE(screen->loadError(), std::nullopt);
        // The parentheses are needed because the preprocessor would split the macro's arguments at
        // the commas inside the braces. A list with one id does without them.
        QCOMPARE(ids(screen->templates()), (QList<int>{7, 8, 9, 10}));
        QCOMPARE(screen->cards().size(), 4);

        // What one card should show. The colours are compared as the text the widgets keep in
        // their "colour" property, not as painted pixels.
        struct Expected {
            int id;
            QString badge;
            QString badgeColour;
            QString deadline;
            QString deadlineColour;
            QString button;
        };
        // The badge follows the plan count alone: orange at 0, green with the number above it. The
        // main button follows the count too, until the deadline has passed: template 9 has 2 plans
        // and still reads as closed. The deadline line is grey without a date, blue-grey at 25
        // hours, orange at 59 minutes and red once passed.
        const QList<Expected> expected{
            {7, QStringLiteral("لا توجد خطط"), QStringLiteral("#ff9800"), QStringLiteral("بلا موعد نهائي"),
             QStringLiteral("#9e9e9e"), QStringLiteral("إدخال بيانات")},
            {8, QStringLiteral("عدد الخطط: 3"), QStringLiteral("#4caf50"), QStringLiteral("متبقٍ: 1 يوم و 1 ساعة"),
             QStringLiteral("#607d8b"), QStringLiteral("إدارة الخطط")},
            {9, QStringLiteral("عدد الخطط: 2"), QStringLiteral("#4caf50"),
             QStringLiteral("انتهى الموعد — الاستمارة مغلقة"), QStringLiteral("#f44336"), QStringLiteral("مغلقة")},
            {10, QStringLiteral("لا توجد خطط"), QStringLiteral("#ff9800"), QStringLiteral("متبقٍ: 59 دقيقة"),
             QStringLiteral("#ff9800"), QStringLiteral("إدخال بيانات")},
        };
        for (const Expected& one : expected) {
            QWidget* card = cardOf(screen, one.id);
            // Stops here on a missing card, since the lines below look up children on the pointer
            // directly.
            QVERIFY(card);
            QCOMPARE(labelText(card, QStringLiteral("planCountText")), one.badge);
            QCOMPARE(card->findChild<QWidget*>(QStringLiteral("planCountBadge"))->property("colour").toString(),
                     one.badgeColour);
            QCOMPARE(labelText(card, QStringLiteral("templateDeadline")), one.deadline);
            QCOMPARE(card->findChild<QLabel*>(QStringLiteral("templateDeadline"))->property("colour").toString(),
                     one.deadlineColour);
            QAbstractButton* main = button(card, QStringLiteral("openPlanFormButton"));
            QVERIFY(main);
            QCOMPARE(main->text(), one.button);
            // Every template's button works: the form, or a closed template's dialog.
            QVERIFY(main->isEnabled());
            QAbstractButton* print = button(card, QStringLiteral("printPlansButton"));
            // Printing is offered on the closed template and on those without plans as well.
            QVERIFY(print && print->isVisible());
            QVERIFY(print->isEnabled());
            // Just the lead-in is compared, which leaves the date's format open.
            QVERIFY(labelText(card, QStringLiteral("templateCreated")).startsWith(QStringLiteral("أُضيف: ")));
        }
        QCOMPARE(labelText(cardOf(screen, 7), QStringLiteral("templateDescription")), QStringLiteral("خطة الأسبوع"));
        // A null description leaves the label out of the card altogether; an empty label would
        // fail here.
        QCOMPARE(cardOf(screen, 8)->findChild<QLabel*>(QStringLiteral("templateDescription")), nullptr);
    }

    // The plan-count badge draws its sign and its words in its hue on a
    // faint tint of the same hue: the sign reads 3:1 and the words 4.5:1
    // against that tint, for a template with plans (green) and one without
    // (orange), in either theme, as built and after a switch. Before: they
    // were deepened for the bare card only and read 2.86-2.90:1 on the tint.
    void countBadgesReadOnTheirTint_data()
    {
        // A row is a sequence: the screen is built in the first theme and then switched through
        // the rest. One-entry rows check the badges as built, two-entry rows also check that a
        // switch recolours them.
        QTest::addColumn<QStringList>("themes");
        QTest::newRow("light") << QStringList{QStringLiteral("light")};
        QTest::newRow("dark") << QStringList{QStringLiteral("dark")};
        QTest::newRow("light, then dark") << QStringList{QStringLiteral("light"), QStringLiteral("dark")};
        QTest::newRow("dark, then light") << QStringList{QStringLiteral("dark"), QStringLiteral("light")};
    }
    void countBadgesReadOnTheirTint()
    {
        QFETCH(QStringList, themes);
        // open() can't be used here, because the theme has to be set after the world exists and
        // before the screen is built.
        services().setClock(std::make_shared<FixedClock>(kNow));
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_world->scope->setTheme(apptheme::themeFor(themes.first(), QString(), true));
        server().setFault(kAvailable, admintest::answer(listAnswer(
                                          {row(7, QStringLiteral("Weekly Plan"), 0, QString()),
                                           row(8, QStringLiteral("Term Report"), 3, QString())})));
        auto* screen = m_world->show(new RidedidiHomeScreen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        QCOMPARE(screen->cards().size(), 2);
        // The first round sets the theme the screen was built in once more, so it measures the
        // badges as built. A second round measures them after a real switch.
        for (const QString& theme : themes) {
            m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
            // Lets the event loop run, so that restyling and repainting queued by the switch are
            // done before colours are read.
            QTest::qWait(50);
            // Failing readings are collected and reported together, so one run names both badges
            // if both are too faint.
            QStringList low;
            int signs = 0;
            int words = 0;
            for (QWidget* badge : screen->findChildren<QWidget*>(QStringLiteral("planCountBadge"))) {
                // Signs and words are read separately because they have different limits, 3:1 and
                // 4.5:1.
                for (const renderedcontrast::Reading& reading : renderedcontrast::readIconLabels(badge)) {
                    ++signs;
                    if (!reading.passes())
                        low << reading.describe();
                }
                for (const renderedcontrast::Reading& reading : renderedcontrast::readAll(badge)) {
                    ++words;
                    if (!reading.passes())
                        low << reading.describe();
                }
            }
            // Guards against an empty pass: if the readers found no sign or word, low would stay
            // empty and the contrast check would succeed. Two badges with one sign and one text
            // make 2 and 2.
            QCOMPARE(signs, 2);
            QCOMPARE(words, 2);
            QVERIFY2(low.isEmpty(), qPrintable(theme + QStringLiteral(":\n") + low.join(QLatin1Char('\n'))));
        }
    }

    // Follows one screen through four loads: opening, choosing a class, changing the status,
    // dropping the class. The request count goes up by exactly one at a time, which shows that a
    // choice causes a single load, and the last request shows which filters were carried over.
    void filtersGoToTheServer()
    {
        RidedidiHomeScreen* screen = open(listAnswer({}));
        QVERIFY2(screen, qPrintable(m_world->error));
        QCOMPARE(screen->messageLabel()->text(), QStringLiteral("لا توجد قوالب في هذا التصنيف"));
        QCOMPARE(listRequests().size(), 1);
        RecordedRequest first = listRequests().last();
        QCOMPARE(first.method, QStringLiteral("GET"));
        QCOMPARE(first.queryValue(QStringLiteral("teacher_id")), session().userLoginId);
        QCOMPARE(first.queryValue(QStringLiteral("completion_status")), QStringLiteral("incomplete"));
        // Without a class the parameter is left out of the query, not sent empty.
        QVERIFY(!first.hasQuery(QStringLiteral("class_id")));
        QVERIFY(segment(screen, QStringLiteral("incomplete"))->isChecked());

        // Created after the first load is over, so counts 1, 2 and 3 belong to the three choices
        // below. Waiting for this signal is firmer than waiting for isLoading() to be false, which
        // also holds before a load has begun.
        QSignalSpy finished(screen, &RidedidiHomeScreen::loadFinished);
        server().setFault(kAvailable, admintest::answer(listAnswer({row(3, QStringLiteral("A"), 0, QString())})));
        chooseClass(screen, 5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QCOMPARE(listRequests().size(), 2);
        QCOMPARE(listRequests().last().queryValue(QStringLiteral("class_id")), QStringLiteral("5"));
        QCOMPARE(listRequests().last().queryValue(QStringLiteral("completion_status")), QStringLiteral("incomplete"));
        QCOMPARE(screen->classFilter(), std::optional<int>(5));
        QCOMPARE(ids(screen->templates()), QList<int>{3});

        // The class stays when the status changes.
        server().setFault(kAvailable, admintest::answer(listAnswer({})));
        hometest::tap(segment(screen, QStringLiteral("completed")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kTimeoutMs);
        QCOMPARE(listRequests().size(), 3);
        QCOMPARE(listRequests().last().queryValue(QStringLiteral("completion_status")), QStringLiteral("completed"));
        QCOMPARE(listRequests().last().queryValue(QStringLiteral("class_id")), QStringLiteral("5"));
        QVERIFY(segment(screen, QStringLiteral("completed"))->isChecked());
        // The segments exclude each other, so checking one has to release the other.
        QVERIFY(!segment(screen, QStringLiteral("incomplete"))->isChecked());

        // "كل الصفوف" sends no class.
        server().setFault(kAvailable, admintest::answer(listAnswer({})));
        chooseClass(screen, std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, kTimeoutMs);
        QCOMPARE(listRequests().size(), 4);
        QVERIFY(!listRequests().last().hasQuery(QStringLiteral("class_id")));
        // The reverse of the step before: dropping the class leaves the chosen status alone.
        QCOMPARE(listRequests().last().queryValue(QStringLiteral("completion_status")), QStringLiteral("completed"));
        QCOMPARE(screen->classFilter(), std::nullopt);
    }

    // Overlapping loads must not overwrite newer content with older. The test counts finished
    // signals as well as rows, because an overtaken load must neither fill the list nor report
    // itself as finished.
    void latestLoadWins()
    {
        RidedidiHomeScreen* screen = open(listAnswer({}));
        QVERIFY2(screen, qPrintable(m_world->error));
        QSignalSpy finished(screen, &RidedidiHomeScreen::loadFinished);

        // "مكتملة" answers late, after "الكل" that was chosen after it.
        server().setFault(kAvailable,
                          admintest::answer(listAnswer({row(1, QStringLiteral("Late"), 0, QString())}), 200, 1500));
        screen->setStatusFilter(RidedidiHomeScreen::StatusFilter::completed);
        // The second answer may be planted only when the late request has reached the server.
        // Planted sooner, it could be given to that request, and nothing would be overtaken.
        QTRY_COMPARE_WITH_TIMEOUT(listRequests().size(), 2, kTimeoutMs);
        server().setFault(kAvailable, admintest::answer(listAnswer({row(2, QStringLiteral("Latest"), 0, QString())})));
        screen->setStatusFilter(RidedidiHomeScreen::StatusFilter::all);
        // One signal for two loads started: the one for completed templates, still held back for
        // 1500 ms, is not counted.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QCOMPARE(ids(screen->templates()), QList<int>{2});

        // A later load answering after the late one: the late one never shows.
        server().setFault(kAvailable,
                          admintest::answer(listAnswer({row(3, QStringLiteral("Last"), 0, QString())}), 200, 4000));
        screen->reload();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kTimeoutMs);
        QCOMPARE(ids(screen->templates()), QList<int>{3});
        // reload() takes the filters as they stand and doesn't go back to the first status.
        QCOMPARE(screen->statusFilter(), RidedidiHomeScreen::StatusFilter::all);
        QCOMPARE(listRequests().last().queryValue(QStringLiteral("completion_status")), QStringLiteral("all"));
    }

    // Covers an account without a usable id. The screen has to say so at once and send nothing, so
    // there is no wait in this test: the checks directly follow show().
    void withoutTeacherId()
    {
        services().setClock(std::make_shared<FixedClock>(kNow));
        m_world = std::make_unique<hometest::World>(QStringLiteral("guest"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // The word "null" as text counts as no id. It is set before the screen is shown, since the
        // screen reads the id for its first load.
        session().userLoginId = QStringLiteral("null");
        auto* screen = m_world->show(new RidedidiHomeScreen);
        QVERIFY(!screen->isLoading());
        QCOMPARE(screen->loadError(), std::optional<QString>(QStringLiteral("لم يتم تحديد رقم الأستاذ")));
        QCOMPARE(screen->messageLabel()->text(), QStringLiteral("لم يتم تحديد رقم الأستاذ"));
        QVERIFY(screen->messageLabel()->isVisible());
        // A new filter starts another attempt, which has to stop at the same missing id and not go
        // out with it.
        screen->setStatusFilter(RidedidiHomeScreen::StatusFilter::all);
        QVERIFY(!screen->isLoading());
        QCOMPARE(listRequests().size(), 0);
    }

    // Rows differ in where the load breaks: refused by the server, an HTTP error, a body of the
    // wrong shape, or no answer. A status of -1 stands for a dropped connection, which has no HTTP
    // status. Where whole is false, shown is left empty and not compared.
    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("whole"); // shown is the whole text (else: words of the failure's own)
        // A message from the server is shown word for word; the next row has none and gets the
        // screen's own text.
        QTest::newRow("refused with message")
            << 200 << QByteArray(R"({"success":false,"message":"المعلم غير موجود"})")
            << QStringLiteral("المعلم غير موجود") << true;
        QTest::newRow("refused without message") << 200 << QByteArray(R"({"success":false})")
                                                 << QStringLiteral("فشل تحميل القوالب المتاحة") << true;
        QTest::newRow("status 500") << 500 << QByteArray() << QString() << false;
        // One bad row fails the whole load, even though success is true. It is not skipped in
        // silence.
        QTest::newRow("a row that is not an object")
            << 200 << QByteArray(R"({"success":true,"templates":[5]})") << QString() << false;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << QString() << false;
        QTest::newRow("connection closed") << -1 << QByteArray() << QStringLiteral("تعذر الاتصال بالإنترنت") << true;
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        QFETCH(bool, whole);
        services().setClock(std::make_shared<FixedClock>(kNow));
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // Picks the kind of failure before the screen is shown, as its first load is the one that
        // has to fail.
        server().setFault(kAvailable, status < 0 ? Fault{.drop = true} : admintest::answer(body, status));
        auto* screen = m_world->show(new RidedidiHomeScreen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        QVERIFY(screen->loadError().has_value());
        // The user's words: no exception or network names, and a retry.
        const QString text = screen->messageLabel()->text();
        // Holds for all the rows, also where the exact text is left open: something is shown,
        // without an exception's name and not starting with the Arabic word for "error".
        QVERIFY2(!text.isEmpty() && !text.contains(QLatin1String("Exception")) && !text.startsWith(QStringLiteral("خطأ")),
                 qPrintable(text));
        if (whole)
            QCOMPARE(text, shown);
        auto* retry = screen->findChild<QAbstractButton*>(QStringLiteral("homeListRetry"));
        QVERIFY(retry && retry->isVisible());
        QVERIFY(screen->cards().isEmpty());

        // Pulling to refresh tries again.
        QSignalSpy finished(screen, &RidedidiHomeScreen::loadFinished);
        server().setFault(kAvailable, admintest::answer(listAnswer({row(4, QStringLiteral("Back"), 1, QString())})));
        // Recovery is tried on the same screen, so it also shows that one good load clears the
        // error and brings the cards back.
        screen->pullToRefresh()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QCOMPARE(screen->loadError(), std::nullopt);
        QCOMPARE(ids(screen->templates()), QList<int>{4});
        QCOMPARE(screen->cards().size(), 1);
    }

    // A deadline one minute past, 09:59 against 10:00, is enough to close the template. Its button
    // stays enabled but leads to a dialog, and neither opening nor closing that dialog changes the
    // page or loads the list.
    void closedTemplateDialog()
    {
        RidedidiHomeScreen* screen =
            open(listAnswer({row(9, QStringLiteral("Closed"), 0, deadlineIn(std::chrono::minutes(-1)))}));
        QVERIFY2(screen, qPrintable(m_world->error));
        // Even with the plan form in the application, a closed template does not open it.
        screens::registerScreen(RidedidiHomeScreen::kPlanFormScreen, [](const QVariantMap& arguments) {
            return admintest::recorder(QStringLiteral("planFormStandIn"), arguments);
        });
        QAbstractButton* main = button(cardOf(screen, 9), QStringLiteral("openPlanFormButton"));
        QVERIFY(main && main->isEnabled());
        QCOMPARE(main->text(), QStringLiteral("مغلقة"));
        admintest::press(main);
        QTRY_COMPARE_WITH_TIMEOUT(OverlayDialog::openDialogs(screen).size(), 1, kTimeoutMs);
        OverlayDialog* dialog = OverlayDialog::openDialogs(screen).first();
        QCOMPARE(dialog->objectName(), QStringLiteral("templateClosedDialog"));
        // Gathers the texts of the dialog's labels, so the checks below don't depend on their
        // names or order.
        const QStringList texts = [&] {
            QStringList out;
            for (QLabel* label : dialog->findChildren<QLabel*>())
                out.append(label->text());
            return out;
        }();
        QVERIFY(texts.contains(QStringLiteral("الاستمارة مغلقة")));
        QVERIFY(texts.contains(QStringLiteral("تم الإغلاق، تواصل مع الإدارة لفتح الاستمارة.")));
        // Depth 1 is the home screen alone; an opened form would make it 2.
        QCOMPARE(m_world->navigator->depth(), 1);

        // Has to be connected before the click, because finished is expected during click() and is
        // checked without waiting. Leaving the list of open dialogs may take longer, so that check
        // does wait.
        QSignalSpy finishedDialog(dialog, &OverlayDialog::finished);
        auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("templateClosedOk"));
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("حسناً"));
        ok->click();
        QCOMPARE(finishedDialog.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialogs(screen).isEmpty(), kTimeoutMs);
        QCOMPARE(m_world->navigator->depth(), 1);
        QCOMPARE(listRequests().size(), 1);
    }

    // The registered page stands in for the form and keeps the arguments it was given as a
    // property. The list answers with 0 plans before the visit and 1 after it, so an unchanged
    // card would show that the reload didn't happen or wasn't drawn.
    void planFormReloadsOnReturn()
    {
        screens::registerScreen(RidedidiHomeScreen::kPlanFormScreen, [](const QVariantMap& arguments) {
            return admintest::recorder(QStringLiteral("planFormStandIn"), arguments);
        });
        RidedidiHomeScreen* screen = open(listAnswer({row(12, QStringLiteral("Open"), 0, QString())}));
        QVERIFY2(screen, qPrintable(m_world->error));
        server().setFault(kAvailable, admintest::answer(listAnswer({row(12, QStringLiteral("Open"), 0, QString())})));
        QSignalSpy finished(screen, &RidedidiHomeScreen::loadFinished);
        // Moves away from the default filter first. Otherwise the reload on return couldn't show
        // that the class is kept.
        chooseClass(screen, 5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);

        // Looked up after the load has finished, so that it belongs to the cards of the latest
        // list.
        QAbstractButton* main = button(cardOf(screen, 12), QStringLiteral("openPlanFormButton"));
        QVERIFY(main && main->isEnabled());
        admintest::press(main);
        QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->depth(), 2, kTimeoutMs);
        QWidget* form = m_world->navigator->topPage();
        QCOMPARE(form->objectName(), QStringLiteral("planFormStandIn"));
        const QVariantMap arguments = form->property("arguments").toMap();
        QCOMPARE(arguments.value(QStringLiteral("templateId")).toInt(), 12);
        // The home screen names the template alone and leaves out the key for a plan.
        QVERIFY(!arguments.contains(QStringLiteral("planId")));
        // Still the opening load and the class choice: going to the form doesn't load the list.
        QCOMPARE(listRequests().size(), 2);

        // Plan counts may have changed: the list loads again with the same filters.
        server().setFault(kAvailable, admintest::answer(listAnswer({row(12, QStringLiteral("Open"), 1, QString())})));
        m_world->navigator->pop();
        // Completes the page change right away, so the test doesn't depend on an animation's
        // length.
        m_world->navigator->finishTransition();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kTimeoutMs);
        QCOMPARE(listRequests().size(), 3);
        QCOMPARE(listRequests().last().queryValue(QStringLiteral("class_id")), QStringLiteral("5"));
        QCOMPARE(listRequests().last().queryValue(QStringLiteral("completion_status")), QStringLiteral("incomplete"));
        // The card is looked up again and not kept from before the visit, since the reload may
        // have replaced it.
        QCOMPARE(labelText(cardOf(screen, 12), QStringLiteral("planCountText")), QStringLiteral("عدد الخطط: 1"));
        QCOMPARE(button(cardOf(screen, 12), QStringLiteral("openPlanFormButton"))->text(),
                 QStringLiteral("إدارة الخطط"));
    }

    // No answer is planted here, so the requests reach the server's own handling and the filters
    // really narrow the list. No clock is set either, which is why the remaining time is compared
    // by its first words alone.
    void sampleTeacher()
    {
        // The sample teacher (id 3) against the server's own list: newest first,
        // narrowed by the server.
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        auto* screen = m_world->show(new RidedidiHomeScreen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        QCOMPARE(screen->loadError(), std::nullopt);
        QCOMPARE(ids(screen->templates()), (QList<int>{2, 1}));
        QWidget* closed = cardOf(screen, 1);
        QCOMPARE(labelText(closed, QStringLiteral("templateDeadline")), QStringLiteral("انتهى الموعد — الاستمارة مغلقة"));
        QCOMPARE(button(closed, QStringLiteral("openPlanFormButton"))->text(), QStringLiteral("مغلقة"));
        QVERIFY(labelText(cardOf(screen, 2), QStringLiteral("templateDeadline")).startsWith(QStringLiteral("متبقٍ: ")));

        QSignalSpy finished(screen, &RidedidiHomeScreen::loadFinished);
        chooseClass(screen, 5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QCOMPARE(ids(screen->templates()), QList<int>{1});
        // The class chosen above still applies, so this asks for completed templates of class 5
        // and gets none. An empty result is not an error: the message appears while loadError()
        // stays empty.
        screen->setStatusFilter(RidedidiHomeScreen::StatusFilter::completed);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kTimeoutMs);
        QCOMPARE(screen->loadError(), std::nullopt);
        QVERIFY(screen->templates().isEmpty());
        QCOMPARE(screen->messageLabel()->text(), QStringLiteral("لا توجد قوالب في هذا التصنيف"));
        chooseClass(screen, std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, kTimeoutMs);
        // Template 3 and the grouped activity-grid sample with this teacher's sections.
        QCOMPARE(ids(screen->templates()), (QList<int>{9200, 3}));
    }

    // Makes the screen by its name, the way the registry hands out pages, and then shows it like
    // the others. The registration made here is global and is undone by cleanup().
    void registration()
    {
        registerRidedidiHomeScreen();
        QVERIFY(screens::has(QStringLiteral("RidedidiHomeScreen")));
        services().setClock(std::make_shared<FixedClock>(kNow));
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        server().setFault(kAvailable, admintest::answer(listAnswer({})));
        QWidget* page = screens::make(QStringLiteral("RidedidiHomeScreen"));
        // The registry returns a plain QWidget, so the cast proves that the name leads to this
        // class; the second cast gives show() the exact type.
        QVERIFY(qobject_cast<RidedidiHomeScreen*>(page));
        auto* screen = m_world->show(qobject_cast<RidedidiHomeScreen*>(page));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        QCOMPARE(screen->title(), QStringLiteral("الخطط الدراسية"));
    }
};

} // namespace ridedidi_home_test

using ridedidi_home_test::TestRidedidiHome;
// The .moc include has to follow because a Q_OBJECT class defined in a .cpp file needs its
// generated code compiled in the same file, after the class.
VELMORA_TEST_MAIN(TestRidedidiHome)

#include "tst_ridedidihome.moc"
