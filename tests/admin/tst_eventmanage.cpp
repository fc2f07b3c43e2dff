// The administration's events list: its poster cards with the default poster,
// what their buttons and the floating button open, the reload when the edit
// form closes, the deletion's form and every answer it can get, the
// withdrawal of the event's push after a deletion, the reload that keeps
// further pages loading, the screen-wide deleting state, and the local school
// server's deletion.

#include "AdminTestSupport.h"

#include "Admin/AdminListScaffold.h"
#include "Admin/Website/Event_Manage.h"
#include "Home/Event_details.h"
#include "Model/SessionValues.h"
#include "Providers/Events_Provider.h"
#include "Services/Network/Network.h"
#include "TestMain.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/HeroFlight.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "Widget/CachedNetworkImage.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>

#include <memory>

namespace tst_eventmanage {

// Upper limit in milliseconds for the waits below. A wait ends as soon as its condition holds, so
// only a failing test spends the whole minute.
constexpr int kTimeoutMs = 60000;
// These paths serve both to set faults on the server and to look up the requests it recorded.
// Counting the reads of kShowPath is how the tests notice a reload.
const QString kShowPath = QStringLiteral("API/Events_show.php");
const QString kDeletePath = QStringLiteral("API/Admin_kw/Event/Event_Delete");
const QString kWithdrawPath = QStringLiteral("API/Notification/remove_Notification");

// One event row; an empty poster leaves "Poster" null.
Json row(const QString& id, const QString& poster = QStringLiteral("poster-1.jpg"))
{
    // The title and both descriptions are built from the id, so id 9 gives "Event text 9". Several
    // tests rebuild these strings by hand, so a change of wording here must be made there too.
    Json value = {{"id", json::toStd(id)},
                  {"title", "حدث " + json::toStd(id)},
                  {"description_ar", "وصف الحدث " + json::toStd(id)},
                  {"description_en", "Event text " + json::toStd(id)},
                  {"creationdate", "2025-12-13 09:00:00"},
                  {"Poster", nullptr},
                  {"view_total", "12"}};
    // Without a name the key stays present with a null value. The case where the key is absent is
    // made by the tests themselves, by erasing it.
    if (!poster.isEmpty())
        value["Poster"] = json::toStd(poster);
    return value;
}

// Rows 700 down to 701 - count.
Json rows(int count)
{
    // The posters repeat every four rows: 700 has poster-1.jpg, 699 poster-2.jpg, 697 poster-4.jpg
    // and 696 poster-1.jpg again. The deletion tests count on 699 going with poster-2.jpg.
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(row(QString::number(700 - i), QStringLiteral("poster-%1.jpg").arg(i % 4 + 1)));
    return list;
}

} // namespace tst_eventmanage

// Runs the events page against a local school server and checks both what the page shows and which
// requests arrived. Most tests call openList(), which builds a new world, fills the server and
// waits for the first rows, then act on the cards and compare the recorded requests. cleanup()
// drops the world and the registered screens after each test, so none depends on another's state.
class TestEventManage : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // Dereferences m_world, so it may be called only once openList() has built one.
    SchoolServer& server() { return m_world->server(); }

    // Fetched from ProviderList on each call, so no reference is held from one test's world to the
    // next.
    static Events_Provider& provider() { return ProviderList::get<Events_Provider>(); }
    // Counts the rows held by the provider, not the cards on the page. A test that needs a card
    // therefore waits for the card as well.
    static int loaded() { return int(provider().items().size()); }

    // Callers take null to mean that the card is not on the page, both while waiting for it to
    // appear and when checking that it has gone.
    static QWidget* cardOf(QWidget* page, const QString& id)
    {
        return admintest::cardOf(page, QStringLiteral("eventAdminCard"), "eventId", id, admintest::Seen::InPage);
    }

    static QList<QWidget*> eventCards(QWidget* page)
    {
        return admintest::cards(page, QStringLiteral("eventAdminCard"), admintest::Seen::InPage);
    }

    // Counts every read since the world was built and is not set back, so a test notes the value
    // first and compares against it later.
    int showReads() { return int(server().requestsTo(tst_eventmanage::kShowPath).size()); }

    // The number expected is that of the first page, not of the whole list: 26 rows are opened
    // with 20 expected. The result is null when the world is not ready or the rows don't arrive in
    // time, so callers verify it before use.
    Event_Manage* openList(const Json& list, int expected)
    {
        // The new world is built before the assignment would destroy an old one. Because cleanup()
        // has already emptied m_world, two worlds don't exist side by side here.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        if (!m_world->ready)
            return nullptr;
        // The rows and the login id are set before the page is made, so its first read already
        // gets this list. The id 88 comes back as "fromUser" in the withdrawal.
        server().data().value("events") = list;
        session().userLoginId = QStringLiteral("88");
        auto* page = admintest::pushOver(*m_world, new Event_Manage);
        // Both conditions are needed: the loading view alone doesn't tell how many rows came, and
        // the count alone doesn't tell that the page has stopped loading.
        if (!QTest::qWaitFor([page, expected] { return !page->list()->isShowingLoading() && loaded() == expected; },
                             tst_eventmanage::kTimeoutMs))
            return nullptr;
        return page;
    }

    // Opens the sheet of row id and confirms; false when a step fails.
    bool confirmDeletion(Event_Manage* page, const QString& id)
    {
        // Rows can be in the provider before their cards can be found, so the card is awaited
        // before its delete button is used.
        if (!QTest::qWaitFor([&] { return cardOf(page, id) != nullptr; }, tst_eventmanage::kTimeoutMs))
            return false;
        AdminSheet* sheet = admintest::sheetFrom(page, cardOf(page, id), QStringLiteral("eventDeleteButton"));
        if (!sheet)
            return false;
        // The deletion starts within this click. Callers rely on that when they check isDeleting()
        // straight afterwards, without waiting.
        sheet->confirmButton()->click();
        return true;
    }

    static bool deleteButtonsBack(QWidget* page)
    {
        return admintest::deleteButtonsBack(eventCards(page), QStringLiteral("eventDeleteSlot"),
                                            QStringLiteral("eventDeleteButton"));
    }

private slots:
    void cleanup()
    {
        // The world goes first, and with it the pages. The screen names are registered outside the
        // world and would last into the next test, where the edit and add tests first need them to
        // be absent. Qt calls this after a failed test as well.
        m_world.reset();
        for (const char* name : {"Event_Edit", "Event_Add"})
            screens::unregisterScreen(QString::fromLatin1(name));
    }

    void cardsShowThePosterOrTheDefault()
    {
        // Row 9 names its own poster and row 8 has a null one, so one list covers both branches of
        // the poster's address.
        Event_Manage* page = openList(Json::array({tst_eventmanage::row(QStringLiteral("9"), QStringLiteral("poster-3.jpg")),
                                                   tst_eventmanage::row(QStringLiteral("8"), QString())}),
                                      2);
        QVERIFY(page);
        // Arabic only (before: "أدارة الاحداث - Events").
        QCOMPARE(page->frame()->title(), QStringLiteral("أدارة الاحداث"));
        QTRY_COMPARE(eventCards(page).size(), 2);
        auto* poster = cardOf(page, QStringLiteral("9"))->findChild<CachedNetworkImage*>(QStringLiteral("eventPoster"));
        auto* standIn = cardOf(page, QStringLiteral("8"))->findChild<CachedNetworkImage*>(QStringLiteral("eventPoster"));
        QCOMPARE(poster->url(), net::apiAddress(QStringLiteral("uploads/Events/Posters/poster-3.jpg")));
        // The default picture lies directly in uploads/Events, while the events' own posters lie
        // in its Posters folder.
        QCOMPARE(standIn->url(), net::apiAddress(QStringLiteral("uploads/Events/0.jpg")));
        // The tag is made from the event's id and not from the poster's file name.
        QCOMPARE(hero::tagOf(poster), QStringLiteral("event_9"));
        QCOMPARE(poster->size(), QSize(390, 300));
        // A missing key is no poster either.
        Json missing = tst_eventmanage::row(QStringLiteral("7"));
        missing.erase("Poster");
        QCOMPARE(Event_Manage::posterUrl(missing), net::apiAddress(QStringLiteral("uploads/Events/0.jpg")));
    }

    void withdrawalBodyWritesNullForAMissingText_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("body");
        QTest::newRow("both") << true << true << "Event text 5 \n وصف الحدث 5";
        QTest::newRow("no English") << false << true << "null \n وصف الحدث 5";
        QTest::newRow("no Arabic") << true << false << "Event text 5 \n null";
    }

    // The text is the English description, then space, line break, space, then the Arabic one. The
    // two are made missing in different ways, the English by erasing its key and the Arabic by
    // setting it to null, and both must come out as the word "null".
    void withdrawalBodyWritesNullForAMissingText()
    {
        QFETCH(bool, english);
        QFETCH(bool, arabic);
        QFETCH(QString, body);
        Json value = tst_eventmanage::row(QStringLiteral("5"));
        if (!english)
            value.erase("description_en");
        if (!arabic)
            value["description_ar"] = nullptr;
        QCOMPARE(Event_Manage::withdrawalBody(value), body);
    }

    // Crosses the two ways of opening an event with the two kinds of poster, as the address handed
    // to the details must not depend on which way was used.
    void viewAndTapOpenTheDetails_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("tapCard");
        QTest::addColumn<QString>("poster");
        QTest::newRow("view, poster") << "9" << false << "uploads/Events/Posters/poster-3.jpg";
        QTest::newRow("tap, poster") << "9" << true << "uploads/Events/Posters/poster-3.jpg";
        QTest::newRow("view, default poster") << "8" << false << "uploads/Events/0.jpg";
        QTest::newRow("tap, default poster") << "8" << true << "uploads/Events/0.jpg";
    }

    void viewAndTapOpenTheDetails()
    {
        QFETCH(QString, id);
        QFETCH(bool, tapCard);
        QFETCH(QString, poster);
        Event_Manage* page = openList(Json::array({tst_eventmanage::row(QStringLiteral("9"), QStringLiteral("poster-3.jpg")),
                                                   tst_eventmanage::row(QStringLiteral("8"), QString())}),
                                      2);
        QVERIFY(page);
        QTRY_VERIFY(cardOf(page, id));
        QWidget* card = cardOf(page, id);
        // The poster card is looked up as a plain QWidget, which has no click(), so the tap is
        // sent through press(). The view button is a QAbstractButton and can be clicked directly.
        if (tapCard)
            admintest::press(card->findChild<QWidget*>(QStringLiteral("eventPosterCard")));
        else
            card->findChild<QAbstractButton*>(QStringLiteral("eventViewButton"))->click();
        // Finishing the transition by hand lets the next lines look at the top page without
        // waiting for an animation.
        m_world->navigator->finishTransition();
        auto* details = qobject_cast<Event_details*>(m_world->navigator->topPage());
        QVERIFY(details);
        QCOMPARE(details->args().id, id);
        QCOMPARE(details->args().title, QStringLiteral("حدث ") + id);
        QCOMPARE(details->args().descriptionAr, QStringLiteral("وصف الحدث ") + id);
        QCOMPARE(details->args().descriptionEn, QStringLiteral("Event text ") + id);
        QCOMPARE(details->args().views, QStringLiteral("12"));
        QCOMPARE(details->args().posterUrl, net::apiAddress(poster));
        // The event's creation date is fixed, so the text for its age changes with the day the
        // test runs. Only its presence can be checked.
        QVERIFY(!details->args().timeAgo.isEmpty());
        // Opening the details counts a view.
        QTRY_COMPARE(server().requestsTo(QStringLiteral("API/Views_insert")).size(), 1);
    }

    void editOpensTheFormAndReloadsWhenItCloses()
    {
        Event_Manage* page = openList(tst_eventmanage::rows(2), 2);
        QVERIFY(page);
        QTRY_VERIFY(cardOf(page, QStringLiteral("700")));
        // Without the form registered nothing opens and nothing reloads.
        const int depth = m_world->navigator->depth();
        const int before = showReads();
        cardOf(page, QStringLiteral("700"))->findChild<QAbstractButton*>(QStringLiteral("eventEditButton"))->click();
        QCOMPARE(m_world->navigator->depth(), depth);

        // The recorder takes the form's place and keeps the arguments it was opened with in its
        // "arguments" property, which is read back below.
        screens::registerScreen(QStringLiteral("Event_Edit"), [](const QVariantMap& arguments) {
            return admintest::recorder(QStringLiteral("Event_Edit"), arguments);
        });
        cardOf(page, QStringLiteral("700"))->findChild<QAbstractButton*>(QStringLiteral("eventEditButton"))->click();
        m_world->navigator->finishTransition();
        QWidget* edit = m_world->navigator->topPage();
        QCOMPARE(edit->objectName(), QStringLiteral("Event_Edit"));
        const QVariantMap arguments = edit->property("arguments").toMap();
        QCOMPARE(arguments.value(QStringLiteral("id")).toString(), QStringLiteral("700"));
        QCOMPARE(arguments.value(QStringLiteral("title")).toString(), QStringLiteral("حدث 700"));
        QCOMPARE(arguments.value(QStringLiteral("descriptionEn")).toString(), QStringLiteral("Event text 700"));
        QCOMPARE(arguments.value(QStringLiteral("descriptionAr")).toString(), QStringLiteral("وصف الحدث 700"));
        // The form gets the bare file name as the row stores it, whereas the details page gets the
        // full address.
        QCOMPARE(arguments.value(QStringLiteral("poster")).toString(), QStringLiteral("poster-1.jpg"));
        // Neither the click without effect nor the opening of the form may read the list. The
        // reload belongs to the closing alone.
        QCOMPARE(showReads(), before);
        // The event changed meanwhile; closing the form reads page 0 again.
        server().data().value("events")[0]["title"] = "حدث معدل";
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_VERIFY(showReads() > before);
        QVERIFY(hometest::queriesTo(server(), tst_eventmanage::kShowPath).last().contains(QStringLiteral("_page=0")));
        // Row 0 is event 700. The title was changed only in the server's data, so the new text can
        // reach the provider only through another read.
        QTRY_COMPARE(json::field(provider().items().value(0), "title"), QStringLiteral("حدث معدل"));
    }

    void addOpensTheFormWithoutReloading()
    {
        Event_Manage* page = openList(tst_eventmanage::rows(1), 1);
        QVERIFY(page);
        const int depth = m_world->navigator->depth();
        // No form is registered yet, so this first click must leave the page stack as it was.
        page->addButton()->click();
        QCOMPARE(m_world->navigator->depth(), depth);
        screens::registerScreen(QStringLiteral("Event_Add"), [](const QVariantMap& arguments) {
            return admintest::recorder(QStringLiteral("Event_Add"), arguments);
        });
        const int before = showReads();
        page->addButton()->click();
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->topPage()->objectName(), QStringLiteral("Event_Add"));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // That something does not happen can't be awaited, so a short pause gives an unwanted
        // reload the time to reach the server before the count is compared.
        QTest::qWait(50);
        QCOMPARE(showReads(), before);
    }

    void deletionWithdrawsThePushAndReloads()
    {
        // The first page holds 20 rows, 700 down to 681, and 6 are left for the next. Once 699 is
        // deleted 25 remain, so page 0 is full again and page 1 brings the last 5.
        Event_Manage* page = openList(tst_eventmanage::rows(26), 20);
        QVERIFY(page);
        QTRY_VERIFY(cardOf(page, QStringLiteral("699")));
        QSignalSpy finished(page, &Event_Manage::deleteFinished);
        // The sheet goes at once, before the answer.
        server().setFault(tst_eventmanage::kDeletePath, admintest::slow(300));
        // Serves twice: as the count that the reload must exceed, and as the index of the first
        // read after the deletion.
        const int before = showReads();
        QVERIFY(confirmDeletion(page, QStringLiteral("699")));
        QVERIFY(AdminSheet::openSheets(page).isEmpty());
        QVERIFY(page->isDeleting());
        QVERIFY(finished.wait(tst_eventmanage::kTimeoutMs));
        QVERIFY(!page->isDeleting());
        QCOMPARE(admintest::shownMessage(page), QStringLiteral("تم الحذف بنجاح"));

        const QList<RecordedRequest> deletes = server().requestsTo(tst_eventmanage::kDeletePath);
        QCOMPARE(deletes.size(), 1);
        // The deletion sends the poster's bare file name. Row 699 is the second one, so its poster
        // is poster-2.jpg.
        QCOMPARE(deletes.first().form(), admintest::pairs({{"id", QStringLiteral("699")},
                                                                 {"posterOld", QStringLiteral("poster-2.jpg")}}));
        QTRY_COMPARE(server().requestsTo(tst_eventmanage::kWithdrawPath).size(), 1);
        const RecordedRequest withdrawal = server().requestsTo(tst_eventmanage::kWithdrawPath).first();
        // Here the poster goes as a full address, unlike in the deletion's form. The texts come
        // from the deleted row and "fromUser" is the login id set in openList().
        QCOMPARE(withdrawal.form(),
                 admintest::pairs({{"data", net::apiAddress(QStringLiteral("uploads/Events/Posters/poster-2.jpg"))},
                                         {"type", QStringLiteral("all")},
                                         {"body", QStringLiteral("Event text 699 \n وصف الحدث 699")},
                                         {"user", QStringLiteral("0")},
                                         {"title", QStringLiteral("حدث 699")},
                                         {"with_img", QStringLiteral("true")},
                                         {"fromUser", QStringLiteral("88")},
                                         {"payload", QStringLiteral("event")}}));

        // The list reads page 0 again, without the event.
        QTRY_VERIFY(showReads() > before);
        QVERIFY(hometest::queriesTo(server(), tst_eventmanage::kShowPath).at(before).contains(QStringLiteral("_page=0")));
        // The count was 20 before the deletion too, since 680 moves up into the first page, so it
        // proves nothing alone. The end of the load and the missing card show that the new rows
        // are in place.
        QTRY_VERIFY_WITH_TIMEOUT(!provider().isFirstLoadRunning() && loaded() == 20 && !cardOf(page, QStringLiteral("699")),
                                 tst_eventmanage::kTimeoutMs);
        // Scrolling to the foot still reads page 1.
        QScrollBar* bar = page->list()->area()->verticalScrollBar();
        // The maximum stays 0 until the cards are laid out higher than the view. Setting the bar
        // before that would not move it, and no further page would be asked for.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(loaded(), 25, tst_eventmanage::kTimeoutMs);
        QVERIFY(hometest::queriesTo(server(), tst_eventmanage::kShowPath).last().contains(QStringLiteral("_page=1")));
    }

    void withdrawalOfARowWithoutArabicText()
    {
        Json event = tst_eventmanage::row(QStringLiteral("41"), QStringLiteral("poster-4.jpg"));
        // The Arabic key is erased here, where the table above sets it to null. The row also goes
        // through a real deletion, so the text is checked as the server received it.
        event.erase("description_ar");
        Event_Manage* page = openList(Json::array({event, tst_eventmanage::row(QStringLiteral("40"))}), 2);
        QVERIFY(page);
        QVERIFY(confirmDeletion(page, QStringLiteral("41")));
        QTRY_COMPARE(server().requestsTo(tst_eventmanage::kWithdrawPath).size(), 1);
        const RecordedRequest withdrawal = server().requestsTo(tst_eventmanage::kWithdrawPath).first();
        QCOMPARE(withdrawal.formValue(QStringLiteral("body")), QStringLiteral("Event text 41 \n null"));
        QVERIFY(!hometest::formKeys(withdrawal).contains(QStringLiteral("code")));
    }

    void answers_data()
    {
        // The body is read first: one that is not JSON fails whatever the status.
        admintest::deletionAnswerRows(true, tst_eventmanage::kDeletePath);
    }

    // Each row brings an answer, the message it must show and whether the event counts as deleted.
    // An empty message means that nothing may be shown.
    void answers()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        Event_Manage* page = openList(tst_eventmanage::rows(3), 3);
        QVERIFY(page);
        // The fault is set on the deletion's path after the list has loaded, so the first read of
        // the events is not touched by it.
        admintest::setAnswerFault(server(), tst_eventmanage::kDeletePath, fault, body, status);
        const int before = showReads();
        QSignalSpy finished(page, &Event_Manage::deleteFinished);
        QSignalSpy deleting(page, &Event_Manage::deletingChanged);
        QVERIFY(confirmDeletion(page, QStringLiteral("699")));
        QVERIFY(AdminSheet::openSheets(page).isEmpty());
        QVERIFY(page->isDeleting());
        QVERIFY(finished.wait(tst_eventmanage::kTimeoutMs));
        if (message.isEmpty()) {
            // The pause gives a wrong message time to appear, since its absence can't be waited
            // for.
            QTest::qWait(100);
            QVERIFY(!admintest::currentMessage(page));
        } else {
            QTRY_COMPARE(admintest::shownMessage(page), message);
        }
        // The flag is cleared whatever the outcome.
        QVERIFY(!page->isDeleting());
        // The flag changes exactly twice, once when the deletion starts and once when it ends,
        // whatever the answer was.
        QCOMPARE(deleting.count(), 2);
        QTRY_VERIFY(deleteButtonsBack(page));
        if (deleted) {
            QTRY_COMPARE(server().requestsTo(tst_eventmanage::kWithdrawPath).size(), 1);
            QTRY_VERIFY(showReads() > before);
        } else {
            // Nothing withdrawn, the list not read again, the event kept.
            QTest::qWait(100);
            QVERIFY(server().requestsTo(tst_eventmanage::kWithdrawPath).isEmpty());
            QCOMPARE(showReads(), before);
            QCOMPARE(loaded(), 3);
            QVERIFY(cardOf(page, QStringLiteral("699")));
        }
    }

    void deletingShowsTheDotsOnEveryCard()
    {
        Event_Manage* page = openList(tst_eventmanage::rows(2), 2);
        QVERIFY(page);
        QTRY_COMPARE(eventCards(page).size(), 2);
        // The long delay keeps the deletion running while each card is inspected and the second
        // deletion is tried.
        server().setFault(tst_eventmanage::kDeletePath, admintest::slow(1500));
        QSignalSpy finished(page, &Event_Manage::deleteFinished);
        QVERIFY(confirmDeletion(page, QStringLiteral("700")));
        QVERIFY(page->isDeleting());
        for (QWidget* card : eventCards(page)) {
            auto* slot = card->findChild<QStackedWidget*>(QStringLiteral("eventDeleteSlot"));
            // Only 700 is being deleted, yet the card of 699 must show the dots as well, because
            // the state belongs to the page and not to one card.
            QCOMPARE(slot->currentWidget()->objectName(), QStringLiteral("eventDeletingDots"));
            QCOMPARE(slot->currentWidget()->size(), QSize(90, 50));
        }
        // No second deletion while one runs.
        page->EventDelete(QStringLiteral("b"), QStringLiteral("t"), QStringLiteral("699"), QStringLiteral("poster-2.jpg"));
        QVERIFY(AdminSheet::openSheets(page).isEmpty());
        QVERIFY(finished.wait(tst_eventmanage::kTimeoutMs));
        QTRY_VERIFY(deleteButtonsBack(page));
        QCOMPARE(server().requestsTo(tst_eventmanage::kDeletePath).size(), 1);
    }

    void withdrawalOutlivesTheList()
    {
        Event_Manage* page = openList(tst_eventmanage::rows(2), 2);
        QVERIFY(page);
        // Slowing the withdrawal leaves time to close the page after the deletion has finished but
        // before the withdrawal is answered. The page is not touched after the pop.
        server().setFault(tst_eventmanage::kWithdrawPath, admintest::slow(500));
        QSignalSpy finished(page, &Event_Manage::deleteFinished);
        QVERIFY(confirmDeletion(page, QStringLiteral("700")));
        QVERIFY(finished.wait(tst_eventmanage::kTimeoutMs));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_COMPARE(server().requestsTo(tst_eventmanage::kWithdrawPath).size(), 1);
    }

    void serverDeletesByIdOnly_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("posterOld");
        QTest::addColumn<bool>("deleted");
        // The first two rows delete the event with and without a poster name, so the name doesn't
        // choose the event. A name holding a folder or a backslash is refused outright, and an id
        // that no event has changes nothing.
        QTest::newRow("own poster") << "700" << "poster-1.jpg" << true;
        QTest::newRow("no poster sent") << "700" << "" << true;
        QTest::newRow("folder in the name") << "700" << "../../data/events.json" << false;
        QTest::newRow("backslash") << "700" << "a\\b.jpg" << false;
        QTest::newRow("unknown event") << "12345" << "poster-1.jpg" << false;
    }

    void serverDeletesByIdOnly()
    {
        QFETCH(QString, id);
        QFETCH(QString, posterOld);
        QFETCH(bool, deleted);
        Event_Manage* page = openList(tst_eventmanage::rows(2), 2);
        QVERIFY(page);
        // Gives event 700 a photo list of its own on the server, which has to disappear with the
        // event and stay when the deletion is refused.
        server().data().value("event_photos")["700"] = Json::array({Json{{"image1", "photo-1.jpg"}}});
        QSignalSpy finished(page, &Event_Manage::deleteFinished);
        // Calls the step behind the sheet directly, so that ids and poster names that no card
        // holds can be sent.
        page->EventDelete_Code(id, QStringLiteral("t"), QStringLiteral("b"), posterOld);
        QVERIFY(finished.wait(tst_eventmanage::kTimeoutMs));
        QCOMPARE(int(server().data().value("events").size()), deleted ? 1 : 2);
        QCOMPARE(server().data().value("event_photos").contains("700"), !deleted);
        if (deleted) {
            // The reload runs after the deletion has finished, so both its end and the single
            // remaining row are awaited before that row is read.
            QTRY_VERIFY(!provider().isFirstLoadRunning() && loaded() == 1);
            QCOMPARE(json::field(provider().items().first(), "id"), QStringLiteral("699"));
        } else {
            QTest::qWait(50);
            QVERIFY(!admintest::currentMessage(page));
        }
    }

    void screenshot_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }

    // The list as the administrator sees it (artifacts).
    void screenshot()
    {
        QFETCH(QString, theme);
        // The fixture brings its own world, so m_world stays empty in this test and cleanup() has
        // nothing of it to destroy.
        hometest::ScreenshotFixture shot;
        QVERIFY(shot.start(QStringLiteral("admin"), QStringLiteral("ar"), theme));
        Json list = tst_eventmanage::rows(5);
        // The second row loses its poster, so the picture shows the default poster among the
        // others.
        list[1].erase("Poster");
        shot->server().data().value("events") = list;
        auto* page = admintest::pushOver(*shot.operator->(), new Event_Manage);
        QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isShowingLoading(), 15000);
        hometest::settle(page);
        // The theme is part of the file name, so the light and the dark run don't overwrite each
        // other.
        hometest::save(shot->window.get(), QStringLiteral("event_manage_%1.png").arg(theme));
        shot.finish();
    }
};

// The class is declared with Q_OBJECT in a source file, so the generated .moc file has to be
// included after it, as the next line does.
VELMORA_TEST_MAIN(TestEventManage)
#include "tst_eventmanage.moc"
