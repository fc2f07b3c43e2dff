// The home news ticker's administration against the local school server: the
// list with its preview line (none, one and two lines; still below 40
// characters, scrolling from 40), its load answers, the add and edit screens
// (the requests they send, the blank line refused, the unchanged text sent
// nowhere, the answers reported), the reloads when a screen is left and after
// a deletion, and the scrolling line stepped through its phases.

#include "FixtureStarted.h"
#include "AdminTestSupport.h"

#include "Admin/Website/NewsPanel_Add.h"
#include "Admin/Website/NewsPanel_Edit.h"
#include "Admin/Website/NewsPanel_Manage.h"
#include "Services/Scheduler.h"
#include "TestMain.h"
#include "UI/AnimationTiming.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/StateView.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "Widget/ScrollingLine.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace tst_newsticker {

// Limit for the waits on the local server; a wait ends as soon as its signal or condition comes.
constexpr int kTimeoutMs = 20000;
const QString kListPath = QStringLiteral("API/Explore/news_panel.php");
const QString kAddPath = QStringLiteral("API/Admin_kw/NewsPanel/Add_news_panel");
const QString kEditPath = QStringLiteral("API/Admin_kw/NewsPanel/Edit_news_panel");
const QString kDeletePath = QStringLiteral("API/Admin_kw/NewsPanel/Delete_news_panel");
// The text the page puts between two lines when it joins them into one ticker. The expected texts
// are built with the same constant.
const QString kSeparator = QStringLiteral("        ,        ");

// The keys are those the server stores under "news_panel". The id is text, as the cards' "panelId"
// property is compared as text too.
Json line(const QString& id, const QString& title)
{
    return Json{{"panel_id", json::toStd(id)}, {"panel_title", json::toStd(title)}, {"panel_date", "2026-01-10 09:30:00"}};
}

// Ids count up from 11 in the order of the titles: the first line is "11", the second "12". The
// tests that delete or edit by id rely on this.
Json lines(const QStringList& titles)
{
    Json list = Json::array();
    for (int i = 0; i < titles.size(); ++i)
        list.push_back(line(QString::number(11 + i), titles.at(i)));
    return list;
}

// Builds the ordered list that a recorded query or form is compared with. Order and number of
// fields count, so an extra field fails the comparison.
QList<QPair<QString, QString>> pairs(std::initializer_list<std::pair<const char*, QString>> list)
{
    QList<QPair<QString, QString>> out;
    for (const auto& [key, value] : list)
        out.append({QString::fromUtf8(key), value});
    return out;
}

// Restores the animation scale a test changed.
struct AnimationsOn {
    // The old scale is stored in the initializer list, before the body changes it. The destructor
    // puts it back even when a failed check leaves the test early.
    AnimationsOn() : m_before(animation::durationScale()) { animation::setDurationScale(1.0); }
    ~AnimationsOn() { animation::setDurationScale(m_before); }

private:
    double m_before;
};

// Tests the list, the two forms and the scrolling line. Tests with a page start from openList or
// openForm, which make the world on demand; cleanup() drops it, so a test starts with m_world
// null. sent() and deleted() press the buttons and wait for the request's end, so the checks after
// them see a settled page.
class TestNewsTicker : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // Valid only once makeWorld has succeeded, as it dereferences m_world.
    SchoolServer& server() { return m_world->server(); }

    // Starts the server as an administrator and gives it the ticker's lines. This comes before any
    // page is pushed, so that a page's first load already finds them.
    bool makeWorld(const Json& panel)
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        if (!m_world->ready)
            return false;
        server().data().value("news_panel") = panel;
        return true;
    }

    // The list over a first page, once its first load has been answered.
    NewsPanel_Manage* openList(const Json& panel)
    {
        // Returns null on failure, because the check macros can't leave a function with a return
        // value; the callers verify the pointer.
        if (!makeWorld(panel))
            return nullptr;
        auto* page = admintest::pushOver(*m_world, new NewsPanel_Manage);
        // Waits for the end of the load, not for its success. A test that cares about a failed
        // load looks at hasFailed() itself.
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, kTimeoutMs))
            return nullptr;
        return page;
    }

    // Shows a form the caller has just created and takes it over: when no world can be made, the
    // form is deleted here, as no page stack received it. A world the test has already made is
    // kept; otherwise one is made with a single line, id "11", which the edit tests open.
    template <class Form>
    Form* openForm(Form* form)
    {
        if (!m_world && !makeWorld(lines({QStringLiteral("Holiday on Sunday")}))) {
            delete form;
            return nullptr;
        }
        return admintest::pushOver(*m_world, form);
    }

    // The cards in the order of the list; listShowsItsLines compares them one by one with the
    // titles.
    static QList<QWidget*> lineCards(QWidget* page)
    {
        return admintest::cards(page, QStringLiteral("newsPanelCard"), admintest::Seen::InPage);
    }

    // Presses the form's button and waits for the request's end; false when
    // nothing was sent.
    static bool sent(NewsPanelForm* form)
    {
        // The spy is connected before the click, so an early end of the request is not missed.
        QSignalSpy finished(form, &NewsPanelForm::saveFinished);
        form->saveButton()->click();
        // click() runs the form's handler before it returns, so a form that is not saving now has
        // refused the text. Returning at once spares the refusal tests the full timeout.
        if (!form->isSaving())
            return false;
        return finished.wait(kTimeoutMs);
    }

    // The deletion sheet of the card of id, confirmed; waits for its end.
    bool deleted(NewsPanel_Manage* page, const QString& id)
    {
        // Finds the card by its id and not by its position, so the order of the list does not
        // matter.
        QWidget* card = admintest::cardOf(page, QStringLiteral("newsPanelCard"), "panelId", id, admintest::Seen::InPage);
        AdminSheet* sheet = admintest::sheetFrom(page, card, QStringLiteral("newsPanelDeleteButton"));
        if (!sheet)
            return false;
        // Created once the sheet is open and before the confirmation, so it counts this deletion
        // alone.
        QSignalSpy finished(page, &NewsPanel_Manage::deleteFinished);
        sheet->confirmButton()->click();
        return finished.wait(kTimeoutMs);
    }

private slots:
    void cleanup() { m_world.reset(); }

    void listShowsItsLines_data()
    {
        // None, one and two lines: the empty ticker, a text without a separator, and two texts
        // joined by exactly one.
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("ticker");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("one") << QStringList{QStringLiteral("عطلة منتصف السنة")} << QStringLiteral("عطلة منتصف السنة");
        QTest::newRow("two") << QStringList{QStringLiteral("عطلة منتصف السنة"), QStringLiteral("Open day")}
                             << QStringLiteral("عطلة منتصف السنة") + kSeparator + QStringLiteral("Open day");
    }

    void listShowsItsLines()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, ticker);
        NewsPanel_Manage* page = openList(lines(titles));
        QVERIFY(page);
        QCOMPARE(page->panelList().size(), titles.size());
        QCOMPARE(page->tickerText(), ticker);
        // The title ends with the number of lines, so it has to follow the list: two lines give a
        // title ending in 2.
        QCOMPARE(admintest::plain(page->frame()->title()),
                 QStringLiteral("أدارة شريط الاخبار المتحرك : ") + QString::number(titles.size()));
        QCOMPARE(page->strip()->height(), 30);
        // The band and the empty label exclude each other: one shows with at least one line, the
        // other with none.
        QCOMPARE(page->band()->isVisibleTo(page), !titles.isEmpty());
        QCOMPARE(admintest::plain(page->scrollingLine()->text()), ticker);
        QCOMPARE(page->emptyLabel()->isVisibleTo(page), titles.isEmpty());
        QCOMPARE(page->emptyLabel()->text(), QStringLiteral("لاتوجد مراحل حتى الان !"));
        // An empty list is still a successful load, so the page stays on its list area and does
        // not turn to the failure view.
        QCOMPARE(page->states()->currentWidget(), static_cast<QWidget*>(page->area()));
        const QList<QWidget*> cards = lineCards(page);
        QCOMPARE(cards.size(), titles.size());
        // The sizes were compared above, and a mismatch would have left the test, so the index
        // stays inside titles.
        for (int i = 0; i < cards.size(); ++i) {
            QCOMPARE(cards.at(i)->property("panelId").toString(), QString::number(11 + i));
            auto* title = cards.at(i)->findChild<QLabel*>(QStringLiteral("newsPanelCardTitle"));
            QVERIFY(title);
            QCOMPARE(title->text(), titles.at(i));
            QVERIFY(cards.at(i)->findChild<QAbstractButton*>(QStringLiteral("newsPanelEditButton")));
            QVERIFY(cards.at(i)->findChild<QAbstractButton*>(QStringLiteral("newsPanelDeleteButton")));
        }
        // One plain GET with the season's code and the shared headers.
        const QList<RecordedRequest> gets = server().requestsTo(kListPath);
        // Exactly one read: opening the page must not load twice.
        QCOMPARE(gets.size(), 1);
        QCOMPARE(gets.first().method, QStringLiteral("GET"));
        QCOMPARE(gets.first().query, pairs({{"code", QStringLiteral("25-26")}}));
        QVERIFY(gets.first().hasHeader("X-API-KEY"));
    }

    void lineScrollsFromFortyCharacters_data()
    {
        // The two lengths on either side of the limit: 39 characters stand still, 40 move.
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("39") << 39 << false;
        QTest::newRow("40") << 40 << true;
    }

    void lineScrollsFromFortyCharacters()
    {
        QFETCH(int, length);
        QFETCH(bool, scrolls);
        const QString title = QString(length, QLatin1Char('n'));
        // A single line has no separator, so the ticker's text is exactly as long as the title and
        // the limit can be hit to the character.
        NewsPanel_Manage* page = openList(lines({title}));
        QVERIFY(page);
        ScrollingLine* ticker = page->scrollingLine();
        QCOMPARE(admintest::plain(ticker->text()), title);
        QCOMPARE(ticker->scrolls(), scrolls);
        // The starting place is the same for a still and for a scrolling text.
        QCOMPARE(ticker->offset(), qreal(ScrollingMotion::kLead));

        // The page's line runs on the clock it is given.
        AnimationsOn on;
        ManualScheduler scheduler;
        // Replaces both the source of frames and the clock, so time passes only through advance().
        // The function refers to the local scheduler, which the page outlives, so it has to be
        // taken back before the test ends.
        ticker->setTicker(&scheduler, [&scheduler] { return scheduler.elapsed(); });
        QCOMPARE(ticker->isRunning(), scrolls);
        scheduler.advance(500);
        if (scrolls) {
            // 500 ms is the whole speeding-up phase, so the line has moved left by that phase's
            // distance and nothing more.
            QCOMPARE(ticker->offset(), ScrollingMotion::kLead - ScrollingMotion::accelerationDistance());
        } else {
            QCOMPARE(ticker->offset(), qreal(ScrollingMotion::kLead));
            // A still line leaves no frame waiting; otherwise it would go on waking the
            // application for nothing.
            QCOMPARE(scheduler.pendingCount(), 0);
            // The still line is cut with an ellipsis when it does not fit.
            ticker->resize(60, ticker->height());
            // 60 pixels are too narrow for 39 characters. text() keeps the whole line, while
            // shownText() is what is drawn.
            QVERIFY(ticker->shownText() != title);
            QVERIFY(ticker->shownText().endsWith(QChar(0x2026)));
        }
        // Back on the run's clock, with animations off again, before the
        // stepped one goes.
        animation::setDurationScale(0.0);
        ticker->setTicker(nullptr, {});
    }

    void loadAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("loads");
        // One line, where the server itself holds two. The number of rows shown later therefore
        // tells that this body was read.
        const QByteArray list = "[{\"panel_id\": \"1\", \"panel_title\": \"Open day\", \"panel_date\": \"2026-01-10 09:30:00\"}]";
        QTest::newRow("200 list") << 200 << list << false << false << true;
        // A list holding anything but lines is an answer that could not be
        // read, never fewer lines.
        const QByteArray stray = "[\"stray\", {\"panel_id\": \"1\", \"panel_title\": \"Open day\"}]";
        // The list holds one good line beside the stray text. It must be refused as a whole,
        // because showing the good line alone would look like a complete, shorter ticker.
        QTest::newRow("a stray text in the list") << 200 << stray << false << false << false;
        QTest::newRow("[false]") << 200 << QByteArray("[false]") << false << false << false;
        QTest::newRow("201") << 201 << list << false << false << true;
        QTest::newRow("200 object") << 200 << QByteArray("{\"error\": false}") << false << false << false;
        QTest::newRow("not JSON") << 0 << QByteArray() << true << false << false;
        // Carries a proper list, yet it must count as a failure: outside 2xx the status decides,
        // not the body.
        QTest::newRow("404") << 404 << list << false << false << false;
        QTest::newRow("500 with JSON") << 500 << list << false << false << false;
        QTest::newRow("500 without JSON") << 500 << QByteArray("oops") << false << false << false;
        QTest::newRow("no connection") << 0 << QByteArray() << false << true << false;
    }

    void loadAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, malformed);
        QFETCH(bool, drop);
        QFETCH(bool, loads);
        QVERIFY(makeWorld(lines({QStringLiteral("Holiday"), QStringLiteral("Sports day")})));
        Fault fault = admintest::answer(body, status);
        fault.malformed = malformed;
        fault.drop = drop;
        if (drop)
            fault.times = -1;
        // Set before the page is pushed, since the push starts the load that has to meet this
        // answer.
        server().setFault(kListPath, fault);
        // openList can't be used here: it would create the page and wait on its own, and the spy
        // has to be connected before the first load begins.
        auto* page = new NewsPanel_Manage;
        QSignalSpy finished(page, &NewsPanel_Manage::loadFinished);
        admintest::pushOver(*m_world, page);
        QVERIFY(finished.wait(kTimeoutMs));
        server().clearFaults();
        QVERIFY(!page->isLoading());
        // hasFailed() is the exact opposite of the row's "loads", so a half-read answer can't pass
        // as either.
        QCOMPARE(page->hasFailed(), !loads);
        if (!loads) {
            // Nothing to show: the failure with its retry, never endless dots.
            QCOMPARE(page->states()->currentWidget(), static_cast<QWidget*>(page->failureView()));
            QVERIFY(page->failureView()->retryButton()->isVisibleTo(page));
            QVERIFY(!page->band()->isVisibleTo(page));
            QVERIFY(page->panelList().isEmpty());
            // The reload below needs rows on the screen, which a failed first load does not have.
            return;
        }
        // Any 2xx answer with a list is read as the 200 one: its rows.
        const int rows = 1;
        // The one line of the prepared body, not the two in the server's data.
        QCOMPARE(page->panelList().size(), rows);
        QCOMPARE(lineCards(page).size(), rows);
        QCOMPARE(page->emptyLabel()->isVisibleTo(page), rows == 0);

        // A reload that fails keeps the rows shown.
        QSignalSpy again(page, &NewsPanel_Manage::loadFinished);
        server().setFault(kListPath, admintest::answer("oops", 500));
        // The second load fails on purpose. A first load that fails shows the failure view, but
        // here there are rows worth keeping, so they stay and only the loading state ends.
        page->Get_Data();
        QVERIFY(again.wait(kTimeoutMs));
        QCOMPARE(page->panelList().size(), rows);
        QCOMPARE(lineCards(page).size(), rows);
        QVERIFY(!page->isLoading());
    }

    void addSendsTheLine()
    {
        // No world exists yet, so openForm makes one with a single stored line.
        auto* form = openForm(new NewsPanel_Add);
        QVERIFY(form);
        QCOMPARE(form->frame()->title(), QStringLiteral("أضافة بيانات جديدة"));
        QCOMPARE(form->field()->lineEdit()->placeholderText(), QStringLiteral("عنوان النص"));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("أضافة ألأن"));
        form->field()->setText(QStringLiteral("Exams start on Monday"));
        QVERIFY(sent(form));
        const QList<RecordedRequest> posts = server().requestsTo(kAddPath);
        QCOMPARE(posts.size(), 1);
        // The title goes out together with the season's code, in this order. An edit sends the
        // line's id instead of the code.
        QCOMPARE(posts.first().form(),
                 pairs({{"title", QStringLiteral("Exams start on Monday")}, {"code", QStringLiteral("25-26")}}));
        QCOMPARE(admintest::shownMessage(form), QStringLiteral("تم اضافة البيانات بنجاح"));
        // The screen stays open with its text.
        QCOMPARE(form->text(), QStringLiteral("Exams start on Monday"));
        QCOMPARE(m_world->navigator->topPage(), static_cast<QWidget*>(form));
        // The line is on the public ticker afterwards.
        const Json& panel = server().data().value("news_panel");
        // A new line is appended, so it is the last one in the server's list, after the line the
        // world started with.
        QCOMPARE(json::field(panel.back(), "panel_title"), QStringLiteral("Exams start on Monday"));
    }

    void blankLineIsRefused_data()
    {
        // Empty and blank texts for both forms. The blank ones hold spaces, one of them also a
        // tab, so a check for an empty text alone would let them through.
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("text");
        QTest::newRow("add empty") << false << QString();
        QTest::newRow("add blank") << false << QStringLiteral("   ");
        QTest::newRow("edit empty") << true << QString();
        QTest::newRow("edit blank") << true << QStringLiteral(" \t ");
    }

    void blankLineIsRefused()
    {
        QFETCH(bool, editing);
        QFETCH(QString, text);
        // The two forms are different types, and the conditional operator needs one common type,
        // so the first is cast to their base. Only the chosen branch runs, so a single form is
        // created.
        NewsPanelForm* form = editing ? static_cast<NewsPanelForm*>(
                                            openForm(new NewsPanel_Edit(QStringLiteral("Holiday on Sunday"), QStringLiteral("11"))))
                                      : openForm(new NewsPanel_Add);
        QVERIFY(form);
        form->field()->setText(text);
        // sent() is false without waiting when the form has refused the text, as it is not saving
        // after the click.
        QVERIFY(!sent(form));
        QCOMPARE(admintest::shownMessage(form), QStringLiteral("املئ حقول البيانات اولاً"));
        QVERIFY(server().requestsTo(editing ? kEditPath : kAddPath).isEmpty());
        QVERIFY(form->saveButton()->isVisible());
    }

    void unchangedEditSendsNothing()
    {
        // The form opens with the text it is given, which is also the text it later compares with.
        auto* form = openForm(new NewsPanel_Edit(QStringLiteral("Holiday on Sunday"), QStringLiteral("11")));
        QVERIFY(form);
        QCOMPARE(form->frame()->title(), QStringLiteral("تعديل البيانات"));
        QCOMPARE(form->field()->lineEdit()->placeholderText(), QStringLiteral("العنوان"));
        QCOMPARE(form->text(), QStringLiteral("Holiday on Sunday"));
        QVERIFY(!sent(form));
        QTest::qWait(50);
        QVERIFY(server().requestsTo(kEditPath).isEmpty());
        // Unlike a blank line, an unchanged one is passed over without a message.
        QVERIFY(!admintest::currentMessage(form).has_value());
        // Changed and changed back is unchanged too.
        form->field()->setText(QStringLiteral("Holiday"));
        // Shows that the comparison is with the original text, not with a mark set by the first
        // change.
        form->field()->setText(QStringLiteral("Holiday on Sunday"));
        QVERIFY(!sent(form));
        QVERIFY(server().requestsTo(kEditPath).isEmpty());
    }

    void editSendsTheChange()
    {
        auto* form = openForm(new NewsPanel_Edit(QStringLiteral("Holiday on Sunday"), QStringLiteral("11")));
        QVERIFY(form);
        // Has to differ from the text the form was opened with, or nothing would be sent.
        form->field()->setText(QStringLiteral("Holiday on Monday"));
        QVERIFY(sent(form));
        const QList<RecordedRequest> posts = server().requestsTo(kEditPath);
        QCOMPARE(posts.size(), 1);
        // The id tells the server which line to change; the season's code is not part of an edit.
        QCOMPARE(posts.first().form(), pairs({{"title", QStringLiteral("Holiday on Monday")}, {"id", QStringLiteral("11")}}));
        QCOMPARE(admintest::shownMessage(form), QStringLiteral("تم تعديل بنجاح"));
        // The line with id 11 is the first and only one in this world, so the change shows at the
        // front.
        QCOMPARE(json::field(server().data().value("news_panel").front(), "panel_title"), QStringLiteral("Holiday on Monday"));
        QCOMPARE(m_world->navigator->topPage(), static_cast<QWidget*>(form));
    }

    void answersAreReported_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");  // success, silent, status, failure
        struct Case {
            const char* name;
            int status;
            QByteArray body;
            const char* outcome;
        };
        // What the three operations must make of the same answers. Two statuses are markers and
        // not HTTP codes: -1 stands for an answer that is not JSON and 0 for a dropped connection.
        // The 404 row carries "error": false and must still not count as a success, so the status
        // comes before the body.
        const QList<Case> cases = {
            {"200 false", 200, "{\"error\": false}", "success"},
            {"200 true", 200, "{\"error\": true}", "silent"},
            // Answered without saying, or with what nobody can read: the
            // change may be stored.
            {"200 false as text", 200, "{\"error\": \"false\"}", "answered"},
            {"200 missing", 200, "{}", "answered"},
            {"not JSON", -1, {}, "answered"},
            // Any 2xx is a stored change.
            {"201", 201, "{\"error\": false}", "success"},
            {"404", 404, "{\"error\": false}", "status"},
            {"500 with JSON", 500, "{\"error\": true}", "status"},
            {"500 without JSON", 500, "oops", "status"},
            {"no connection", 0, {}, "unknown"},
        };
        // Three operations times ten answers give thirty rows, named for example "edit 404".
        for (const char* operation : {"add", "edit", "delete"}) {
            for (const Case& each : cases) {
                QTest::addRow("%s %s", operation, each.name)
                    << QString::fromLatin1(operation) << each.status << each.body << QString::fromLatin1(each.outcome);
            }
        }
    }

    void answersAreReported()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        // The path picks the request that gets the prepared answer, so the other requests of the
        // test are answered normally.
        const QString path = operation == QLatin1String("add")    ? kAddPath
                             : operation == QLatin1String("edit") ? kEditPath
                                                                  : kDeletePath;
        QString success;
        QString failure;
        NewsPanelForm* form = nullptr;
        NewsPanel_Manage* page = nullptr;
        if (operation == QLatin1String("delete")) {
            // Two lines, so that one is left to look at after a deletion that went through.
            page = openList(lines({QStringLiteral("Holiday on Sunday"), QStringLiteral("Open day")}));
            QVERIFY(page);
            success = QStringLiteral("تم الحذف بنجاح");
            failure = QStringLiteral("لم يتم حذف بنجاح");
        } else if (operation == QLatin1String("add")) {
            form = openForm(new NewsPanel_Add);
            QVERIFY(form);
            form->field()->setText(QStringLiteral("Open day"));
            success = QStringLiteral("تم اضافة البيانات بنجاح");
            failure = QStringLiteral("لم يتم حفظ بنجاح\n ");
        } else {
            form = openForm(new NewsPanel_Edit(QStringLiteral("Holiday on Sunday"), QStringLiteral("11")));
            QVERIFY(form);
            // Differs from the opening text; an unchanged edit would send nothing and sent() would
            // be false.
            form->field()->setText(QStringLiteral("Open day"));
            success = QStringLiteral("تم تعديل بنجاح");
            failure = QStringLiteral("لم يتم حفظ التعديلات");
        }
        // Turns the two markers into their faults and takes any other number as a real status with
        // its body.
        if (status == -1)
            server().setFault(path, admintest::notJson());
        else if (status == 0)
            server().setFault(path, admintest::dropped());
        else
            server().setFault(path, admintest::answer(body, status));

        // Taken after the first load and before the deletion, so one more read can be told from
        // none.
        const int loadsBefore = int(server().requestsTo(kListPath).size());
        if (page)
            QVERIFY(deleted(page, QStringLiteral("11")));
        else
            QVERIFY(sent(form));
        server().clearFaults();
        QWidget* context = page ? static_cast<QWidget*>(page) : form;
        // Read right after the end signal, so the message must be there by the time the request is
        // reported as finished.
        const std::optional<QString> message = admintest::currentMessage(context);
        if (outcome == QLatin1String("success")) {
            QCOMPARE(message.value_or(QString()), success);
        } else if (outcome == QLatin1String("silent")) {
            // "error": true with status 200 is a refusal that is passed over without a message.
            QVERIFY(!message.has_value());
        } else if (outcome == QLatin1String("status")) {
            QCOMPARE(message.value_or(QString()), QStringLiteral("تاكد من الاتصال بالانترنيت"));
        } else if (outcome == QLatin1String("unknown")) {
            // The connection broke, so nobody can tell whether the server had carried out the
            // request. The text says so for this path and does not claim a failure.
            QCOMPARE(message.value_or(QString()), net::unknownText(path));
        } else if (outcome == QLatin1String("answered")) {
            // The server did answer, but not in a way that tells the result. This text names the
            // place to look at, the news ticker.
            QCOMPARE(message.value_or(QString()), admintest::answeredUnknownText(QStringLiteral("شريط الأخبار")));
        } else {
            QVERIFY(message.has_value());
            if (operation == QLatin1String("add"))
                QVERIFY2(message->startsWith(failure) && message->size() > failure.size(), qPrintable(*message));
            else
                QCOMPARE(*message, failure);
        }
        // Whatever the answer, the form must be ready for another try: no longer saving, its
        // button back and the typed text kept.
        if (form) {
            QVERIFY(!form->isSaving());
            QVERIFY(form->saveButton()->isVisibleTo(form));
            QCOMPARE(form->text(), QStringLiteral("Open day"));
            return;
        }
        QVERIFY(!page->isDeleting());
        const bool succeeded = outcome == QLatin1String("success");
        // Only a deletion that went through closes the sheet and reloads.
        QTRY_COMPARE_WITH_TIMEOUT(AdminSheet::openSheets(page).size(), succeeded ? 0 : 1, kTimeoutMs);
        if (succeeded) {
            // Exactly one reload; two would mean that both the deletion and the closing sheet had
            // asked for one.
            QTRY_COMPARE_WITH_TIMEOUT(int(server().requestsTo(kListPath).size()), loadsBefore + 1, kTimeoutMs);
        } else {
            // Time for an unwanted reload to reach the server before the count is compared.
            QTest::qWait(50);
            QCOMPARE(int(server().requestsTo(kListPath).size()), loadsBefore);
            QCOMPARE(lineCards(page).size(), 2);
        }
    }

    void deletionLeavesAndReloads()
    {
        NewsPanel_Manage* page = openList(lines({QStringLiteral("Holiday on Sunday"), QStringLiteral("Open day")}));
        QVERIFY(page);
        // Looked up by id "11", the first line; "Open day" with id "12" has to remain.
        QWidget* card = admintest::cardOf(page, QStringLiteral("newsPanelCard"), "panelId", QStringLiteral("11"),
                                          admintest::Seen::InPage);
        AdminSheet* sheet = admintest::sheetFrom(page, card, QStringLiteral("newsPanelDeleteButton"));
        QVERIFY(sheet);
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("هل انت متاكد من عملية الحذف"));
        QCOMPARE(admintest::plain(sheet->textLabel()->text()), QStringLiteral("Holiday on Sunday"));
        QCOMPARE(admintest::plain(sheet->confirmButton()->text()), QStringLiteral("حذف الان"));

        // While the request runs, the loading dots stand in for every "حذف".
        server().setFault(kDeletePath, admintest::slow(400));
        QSignalSpy finished(page, &NewsPanel_Manage::deleteFinished);
        // Both spies exist before the click, because the deletion's end and the reload that
        // follows it are waited for one after the other.
        QSignalSpy loaded(page, &NewsPanel_Manage::loadFinished);
        sheet->confirmButton()->click();
        QVERIFY(page->isDeleting());
        for (QWidget* each : lineCards(page)) {
            // Visibility is asked relative to the page, so it does not depend on whether the
            // window itself is shown. Both lines' cards are checked, not just the deleted one.
            auto* busy = each->findChild<QWidget*>(QStringLiteral("newsPanelDeletingView"));
            QVERIFY(busy && busy->isVisibleTo(page));
            QVERIFY(!each->findChild<QWidget*>(QStringLiteral("newsPanelDeleteButton"))->isVisibleTo(page));
        }
        QVERIFY(finished.wait(kTimeoutMs));
        QCOMPARE(server().requestsTo(kDeletePath).first().form(), pairs({{"id", QStringLiteral("11")}}));
        QCOMPARE(admintest::shownMessage(page), QStringLiteral("تم الحذف بنجاح"));
        // The line leaves at once, and the reload confirms it.
        QCOMPARE(lineCards(page).size(), 1);
        QCOMPARE(page->tickerText(), QStringLiteral("Open day"));
        // Looks at what the spy has collected instead of calling wait(), which would miss a reload
        // that finished before this line.
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kTimeoutMs);
        // One line again after the reload, so the server has removed it too and not just the page.
        QCOMPARE(page->panelList().size(), 1);
        QCOMPARE(admintest::plain(page->frame()->title()), QStringLiteral("أدارة شريط الاخبار المتحرك : 1"));
        // With the deletion over, the remaining card has its button back in place of the dots.
        for (QWidget* each : lineCards(page))
            QVERIFY(each->findChild<QWidget*>(QStringLiteral("newsPanelDeleteButton"))->isVisibleTo(page));
    }

    void leavingAFormReloads_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("add") << false;
        QTest::newRow("edit") << true;
    }

    void leavingAFormReloads()
    {
        QFETCH(bool, editing);
        NewsPanel_Manage* page = openList(lines({QStringLiteral("Holiday on Sunday"), QStringLiteral("Open day")}));
        QVERIFY(page);
        // The baseline for two checks: no read while the form is open, and exactly one after it is
        // left.
        const int loads = int(server().requestsTo(kListPath).size());
        if (editing) {
            // The second card, so that handing over the first line by mistake would show in the id
            // and the text.
            QWidget* card = admintest::cardOf(page, QStringLiteral("newsPanelCard"), "panelId", QStringLiteral("12"),
                                              admintest::Seen::InPage);
            QVERIFY(card);
            card->findChild<QAbstractButton*>(QStringLiteral("newsPanelEditButton"))->click();
        } else {
            page->addButton()->click();
        }
        m_world->navigator->finishTransition();
        QWidget* top = m_world->navigator->topPage();
        if (editing) {
            auto* form = qobject_cast<NewsPanel_Edit*>(top);
            QVERIFY(form);
            QCOMPARE(form->panelId(), QStringLiteral("12"));
            QCOMPARE(form->text(), QStringLiteral("Open day"));
        } else {
            QVERIFY(qobject_cast<NewsPanel_Add*>(top));
        }
        // Meanwhile the server's list changes; nothing is saved from the form.
        server().data().value("news_panel").push_back(line(QStringLiteral("13"), QStringLiteral("Added elsewhere")));
        // The pause lets an early reload arrive; the server's list has changed, but the page must
        // not read it until the form is left.
        QTest::qWait(50);
        QCOMPARE(int(server().requestsTo(kListPath).size()), loads);
        // Created after the first load and before pop(), so the signal it waits for can only
        // belong to the reload on return.
        QSignalSpy loaded(page, &NewsPanel_Manage::loadFinished);
        QVERIFY(m_world->navigator->pop());
        m_world->navigator->finishTransition();
        QVERIFY(loaded.wait(kTimeoutMs));
        QCOMPARE(int(server().requestsTo(kListPath).size()), loads + 1);
        // Nothing was saved, so the reload follows from leaving the form and not from a successful
        // save.
        QVERIFY(server().requestsTo(editing ? kEditPath : kAddPath).isEmpty());
        // The lines shown stay; the new one's card is made as the list comes to it.
        QTRY_COMPARE_WITH_TIMEOUT(lineCards(page).size(), 3, kTimeoutMs);
        // The new line comes last, in the server's order, and three titles are joined by two
        // separators.
        QCOMPARE(page->tickerText(),
                 QStringList({QStringLiteral("Holiday on Sunday"), QStringLiteral("Open day"), QStringLiteral("Added elsewhere")})
                     .join(kSeparator));
    }

    void screensAreRegistered()
    {
        QVERIFY(makeWorld(lines({})));
        registerNewsPanelScreens();
        // Screens made by name have no parent, so the test owns them. These locals are destroyed
        // when the function ends, before cleanup() drops the world.
        std::unique_ptr<QWidget> list(screens::make(QStringLiteral("NewsPanel_Manage")));
        QVERIFY(qobject_cast<NewsPanel_Manage*>(list.get()));
        // "panelTitle" and "panelId" are the argument names the registered maker reads. With a
        // changed name the form would open without its text or its id.
        std::unique_ptr<QWidget> edit(screens::make(
            QStringLiteral("NewsPanel_Edit"),
            {{QStringLiteral("panelTitle"), QStringLiteral("Open day")}, {QStringLiteral("panelId"), QStringLiteral("12")}}));
        auto* form = qobject_cast<NewsPanel_Edit*>(edit.get());
        QVERIFY(form);
        QCOMPARE(form->text(), QStringLiteral("Open day"));
        QCOMPARE(form->panelId(), QStringLiteral("12"));
        std::unique_ptr<QWidget> add(screens::make(QStringLiteral("NewsPanel_Add")));
        QVERIFY(qobject_cast<NewsPanel_Add*>(add.get()));
    }

    void screenshot_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }

    // A picture of the list for review, with its layout checked: right to
    // left, the preview band across the page under the app bar, the add
    // button at the reading end, each card's badge before its line.
    void screenshot()
    {
        QFETCH(QString, theme);
        hometest::ScreenshotFixture shots;
        REQUIRE_STARTED(shots.start(QStringLiteral("admin"), QStringLiteral("ar"), theme, QSize(900, 640)), "the local school server");
        // Joined by the separator, the two titles are well past 40 characters, so the picture
        // shows the scrolling kind of line.
        shots->server().data().value("news_panel") =
            lines({QStringLiteral("التسجيل للعام الدراسي الجديد مفتوح الآن"), QStringLiteral("Mid-year holiday starts on Sunday")});
        auto* page = shots->show(new NewsPanel_Manage);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kTimeoutMs);
        hometest::settle(page, 100);
        // The horizontal centre in the window's coordinates, which makes widgets under different
        // parents comparable. A larger value lies further right.
        const auto middle = [](const QWidget* widget) { return widget->mapTo(widget->window(), widget->rect().center()).x(); };
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        // The back button opens the app bar at the right.
        QVERIFY(middle(page->frame()->backButton()) > page->window()->width() / 2);
        QVERIFY(page->band()->isVisible());
        QCOMPARE(page->band()->height(), 20);
        // Allows two pixels less than the page's full width.
        QVERIFY(page->band()->width() >= page->width() - 2);
        QVERIFY(page->scrollingLine()->scrolls());
        // Right to left, the reading ends at the left, so the button's centre has to lie in the
        // left half.
        QVERIFY(middle(page->addButton()) < page->window()->width() / 2);
        const QList<QWidget*> cards = lineCards(page);
        QCOMPARE(cards.size(), 2);
        for (QWidget* card : cards) {
            QWidget* badge = card->findChild<QWidget*>(QStringLiteral("newsPanelAvatar"));
            QWidget* title = card->findChild<QWidget*>(QStringLiteral("newsPanelCardTitle"));
            QVERIFY(badge && title);
            // In this direction "before" means further right, hence the larger value for the
            // badge.
            QVERIFY(middle(badge) > middle(title));
        }
        hometest::save(shots->window.get(), QStringLiteral("admin-news-panel-ar-%1.png").arg(theme));
        shots.finish();
    }

    // Steps the line through two rounds on a clock moved by hand, then through hiding, a new text,
    // the same text and a text too short to scroll.
    void scrollingLineStepsThroughItsPhases()
    {
        AnimationsOn on;
        ManualScheduler scheduler;
        // Declared after the scheduler, so it is destroyed first and takes the ticker, its child,
        // with it. The ticker can't outlive the clock it refers to, and nothing has to be handed
        // back at the end.
        QWidget window;
        window.resize(1200, 30);
        auto* ticker = new ScrollingLine(&window);
        ticker->setGeometry(0, 0, 1200, 30);
        ticker->setTicker(&scheduler, [&scheduler] { return scheduler.elapsed(); });
        window.show();
        // Exactly the length from which a line scrolls.
        ticker->setText(QString(40, QLatin1Char('w')));
        QVERIFY(ticker->scrolls());
        QVERIFY(ticker->isRunning());
        QSignalSpy frames(ticker, &ScrollingLine::advanced);

        const qreal lead = ScrollingMotion::kLead;
        // One round moves the text by its own width and the gap behind it.
        const qreal distance = ticker->textWidth() + ScrollingMotion::kGap;
        // Speeding up takes 15 px and slowing down 8, and the check at 1000 ms needs another 30 at
        // full speed. A longer way makes sure these phases do not overlap.
        QVERIFY(distance > 100);
        const qint64 round = ScrollingMotion::roundMs(distance);
        // Speeding up over 500 ms (15 px), full speed (60 px/s), slowing down
        // over 400 ms (8 px).
        QCOMPARE(round, qint64(std::llround(500 + (distance - 15 - 8) / 60 * 1000 + 400)));
        // Takes a time on the scheduler's clock and advances by the difference. The clock only
        // moves forward, so the calls have to come in rising order.
        const auto at = [&](qint64 ms) {
            scheduler.advance(ms - scheduler.elapsed());
            return ticker->offset();
        };
        // A round's length is rounded to whole milliseconds. Half a millisecond at 60 px/s is 0.03
        // px, which this tolerance still covers.
        const auto near = [](qreal actual, qreal expected) { return std::abs(actual - expected) < 0.05; };
        QCOMPARE(at(0), lead);
        QVERIFY(near(at(250), lead - 3.75));   // half the time, a quarter of the distance
        QVERIFY(near(at(500), lead - 15));
        // One frame fewer than the full number is accepted, for the one that falls on the edge of
        // the 500 ms.
        QVERIFY(frames.size() >= 500 / ScrollingMotion::kFrameMs - 1);
        QVERIFY(near(at(1000), lead - 15 - 30));  // full speed: 60 px/s
        // 400 ms before the end the slowing down begins, with its 8 px still to go.
        QVERIFY(near(at(round - 400), lead - (distance - 8)));
        // Half the time left leaves an eighth of the way when the ease-out is cubic: 8 px times
        // 0.5 cubed is 1 px.
        QVERIFY(near(at(round - 200), lead - (distance - 1)));  // ease-out: 7 of its 8 px in half its time
        QVERIFY(near(at(round), lead - distance));
        // No pause: the next round speeds up at once.
        QVERIFY(near(at(round + 250), lead - distance - 3.75));
        // The offset keeps counting over the rounds: after two of them it is two distances from
        // the lead and has not jumped back to it.
        QVERIFY(near(at(2 * round), lead - 2 * distance));
        // One frame is waiting, no more. Several would mean that each round had left an extra
        // chain of frames running.
        QCOMPARE(scheduler.pendingCount(), 1);

        // Hidden, it holds; shown again, it goes on from there.
        const qreal held = ticker->offset();
        ticker->hide();
        QVERIFY(!ticker->isRunning());
        // A second passes on the clock while the line is hidden. It must not be added to the
        // line's own time, or the text would jump when shown again.
        scheduler.advance(1000);
        QCOMPARE(ticker->offset(), held);
        ticker->show();
        QVERIFY(ticker->isRunning());
        QCOMPARE(ticker->offset(), held);

        // A new text starts again from the lead.
        ticker->setText(QString(45, QLatin1Char('m')));
        // The line counts its own time from the new text, while the scheduler's clock runs on.
        QCOMPARE(ticker->elapsedMs(), qint64(0));
        QCOMPARE(ticker->offset(), lead);
        // The target is therefore given relative to the scheduler's present time; 500 ms later the
        // new text has just finished speeding up.
        QVERIFY(near(at(scheduler.elapsed() + 500), lead - 15));
        // The same text again changes nothing.
        ticker->setText(QString(45, QLatin1Char('m')));
        // The 500 ms already run are kept. A reload that brings the same text must not throw the
        // line back to its start.
        QVERIFY(ticker->elapsedMs() >= 500);

        // Below 40 characters the line stands still and asks for no frames.
        ticker->setText(QString(39, QLatin1Char('m')));
        QVERIFY(!ticker->scrolls());
        QVERIFY(!ticker->isRunning());
        // Lets any frame still waiting from the scrolling text run out; no new one may be asked
        // for afterwards.
        scheduler.advance(100);
        QCOMPARE(scheduler.pendingCount(), 0);
        QCOMPARE(ticker->offset(), lead);
        QCOMPARE(ticker->shownText(), QString(39, QLatin1Char('m')));
    }
};

} // namespace tst_newsticker

using tst_newsticker::TestNewsTicker;
// The using line above makes the class known outside its namespace, so the macro gets a plain
// name.
VELMORA_TEST_MAIN(TestNewsTicker)

#include "tst_newsticker.moc"
