// The administration's news list: its cards with the default picture, what
// their buttons and the floating button open, the deletion's form and every
// answer it can get, the screen-wide deleting state, and the local school
// server's deletion.

#include "AdminTestSupport.h"

#include "Admin/AdminListScaffold.h"
#include "Admin/Website/News_Manage.h"
#include "Home/News_details.h"
#include "Providers/News_Provider.h"
#include "Services/Network/Network.h"
#include "TestMain.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LottieWidget.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>

#include <memory>

namespace tst_newsmanage {

// Upper limit for the waits on the local server. The waits return as soon as their condition
// holds, so the long limit costs time in a failing run alone.
constexpr int kTimeoutMs = 60000;
const QString kShowPath = QStringLiteral("API/News_show.php");
const QString kDeletePath = QStringLiteral("API/Admin_kw/News/News_Delete");
// Checked for staying empty: a news deletion must not also withdraw a notification.
const QString kWithdrawPath = QStringLiteral("API/Notification/remove_Notification");

// One news row; an empty image leaves "image1" out.
Json row(const QString& id, const QString& image = QStringLiteral("news-1.jpg"))
{
    // The texts are built from the id, so a test can predict what a card shows: id "7" gives the
    // title "خبر 7" and the English text "News text 7".
    Json value = {{"id", json::toStd(id)},
                  {"title", "خبر " + json::toStd(id)},
                  {"description_ar", "نص الخبر " + json::toStd(id)},
                  {"description_en", "News text " + json::toStd(id)},
                  {"creationdate", "2025-12-12 09:00:00"}};
    // The key is absent here, not empty. The case of a present but empty name is built by hand in
    // cardsShowTheRowAndTheDefaultPicture.
    if (!image.isEmpty())
        value["image1"] = json::toStd(image);
    return value;
}

// Rows 500 down to 501 - count.
Json rows(int count)
{
    // Starting from an array keeps rows(0) an empty list instead of a JSON null.
    Json list = Json::array();
    // Ids fall while the pictures go round in fours: rows(3) gives 500 with news-1.jpg, 499 with
    // news-2.jpg and 498 with news-3.jpg, and the fifth row, 496, has news-1.jpg again.
    for (int i = 0; i < count; ++i)
        list.push_back(row(QString::number(500 - i), QStringLiteral("news-%1.jpg").arg(i % 4 + 1)));
    return list;
}

} // namespace tst_newsmanage

// Drives the real page against a school server running in the test. Most tests build their own
// m_world through openList, act on the page's buttons, and then compare three places that must
// agree: the provider's rows, the cards on the page and the requests the server recorded. The
// class sits outside the namespace, so the helpers above are named in full.
class TestNewsManage : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // Dereferences m_world, so a world must have been made first, by openList or by the test
    // itself.
    SchoolServer& server() { return m_world->server(); }

    // The page fills this shared provider instead of keeping a list of its own, which is why the
    // tests can count rows without asking the page.
    static News_Provider& provider() { return ProviderList::get<News_Provider>(); }
    // Counts the rows the provider holds, not the cards drawn for them. A test that needs a card
    // therefore waits for the card as well.
    static int loaded() { return int(provider().items().size()); }

    // Null when the page has no card for the id; the deletion tests use that null as the proof
    // that a card has gone.
    static QWidget* cardOf(QWidget* page, const QString& id)
    {
        return admintest::cardOf(page, QStringLiteral("newsAdminCard"), "newsId", id, admintest::Seen::InPage);
    }

    static QList<QWidget*> newsCards(QWidget* page)
    {
        return admintest::cards(page, QStringLiteral("newsAdminCard"), admintest::Seen::InPage);
    }

    // Opens the page as an administrator over the given rows and waits for its first load.
    // expected is the number of rows after that load, not the length of the list: 26 rows are
    // opened with 20, the first page. It returns null on failure because QVERIFY can't leave a
    // function that returns a value, so the callers check the pointer.
    News_Manage* openList(const Json& list, int expected)
    {
        // The new world is built before the assignment destroys an old one. cleanup() has already
        // reset the pointer, so two worlds do not live side by side.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        if (!m_world->ready)
            return nullptr;
        // The rows have to be in place before the page is pushed, or its first read would find
        // other data.
        server().data().value("news") = list;
        auto* page = admintest::pushOver(*m_world, new News_Manage);
        // Both conditions are needed. With expected 0 the count could match before any answer
        // came, and the end of the loading state alone does not tell how many rows arrived.
        if (!QTest::qWaitFor([page, expected] { return !page->list()->isShowingLoading() && loaded() == expected; },
                             tst_newsmanage::kTimeoutMs))
            return nullptr;
        return page;
    }

    // Opens the sheet of row id and confirms; the sheet, or null.
    AdminSheet* confirmDeletion(News_Manage* page, const QString& id)
    {
        // A card that can't be found is not checked here; callers wait for it with QTRY_VERIFY or
        // QTRY_COMPARE before they come to this point.
        QWidget* card = cardOf(page, id);
        AdminSheet* sheet = admintest::sheetFrom(page, card, QStringLiteral("newsDeleteButton"));
        if (!sheet)
            return nullptr;
        // click() runs the connected slots before it returns, so the caller can check isDeleting()
        // straight away. A successful deletion closes the sheet later, so the returned pointer
        // must not be used after that without a guard.
        sheet->confirmButton()->click();
        return sheet;
    }

    // Every card shows its delete button again (not the loading dots).
    static bool deleteButtonsBack(QWidget* page)
    {
        // Looks the cards up afresh at each call, so that QTRY_VERIFY can poll it while cards are
        // being removed or rebuilt.
        return admintest::deleteButtonsBack(newsCards(page), QStringLiteral("newsDeleteSlot"),
                                            QStringLiteral("newsDeleteButton"));
    }

private slots:
    // Qt Test runs this after each test function and each data row, also after a failed one.
    void cleanup()
    {
        // The world goes first, with the pages in it. The screen registry outlives it, so a form
        // registered by one test would still open in the next if its name were not taken out here.
        m_world.reset();
        for (const char* name : {"News_edit", "News_add", "News_details"})
            screens::unregisterScreen(QString::fromLatin1(name));
    }

    void cardsShowTheRowAndTheDefaultPicture()
    {
        // One row with a picture and two without the "image1" key, so both kinds of card stand in
        // the same list.
        News_Manage* page = openList(Json::array({tst_newsmanage::row(QStringLiteral("7"), QStringLiteral("news-2.jpg")),
                                                  tst_newsmanage::row(QStringLiteral("6"), QString()),
                                                  tst_newsmanage::row(QStringLiteral("5"), QString())}),
                                     3);
        QVERIFY(page);
        QCOMPARE(page->frame()->title(), QStringLiteral("أدارة ألاخبار"));
        // openList waited for the data; the cards may follow a moment later, hence the retrying
        // comparison.
        QTRY_COMPARE(newsCards(page).size(), 3);
        QWidget* withPicture = cardOf(page, QStringLiteral("7"));
        QWidget* withoutPicture = cardOf(page, QStringLiteral("6"));
        QVERIFY(withPicture && withoutPicture);
        // A row's own picture comes from the news folder, while the default one lies in the events
        // folder. Comparing full addresses catches a mix-up of the two.
        QCOMPARE(withPicture->findChild<CachedNetworkImage*>(QStringLiteral("newsPicture"))->url(),
                 net::apiAddress(QStringLiteral("uploads/News/news-2.jpg")));
        QCOMPARE(withoutPicture->findChild<CachedNetworkImage*>(QStringLiteral("newsPicture"))->url(),
                 net::apiAddress(QStringLiteral("uploads/Events/0.jpg")));
        // An empty name is no picture either.
        Json empty = tst_newsmanage::row(QStringLiteral("4"), QString());
        empty["image1"] = "";
        // Asked through the static function, which needs neither a card nor another load.
        QCOMPARE(News_Manage::pictureUrl(empty), net::apiAddress(QStringLiteral("uploads/Events/0.jpg")));
        QCOMPARE(withPicture->findChild<QLabel*>(QStringLiteral("newsTitle"))->text(), QStringLiteral("خبر 7"));
        // The age depends on the day the test runs, while the row's date is fixed, so the text can
        // only be checked for being there.
        QVERIFY(!withPicture->findChild<QLabel*>(QStringLiteral("newsAge"))->text().isEmpty());
        QCOMPARE(withPicture->findChild<QLabel*>(QStringLiteral("newsEnglish"))->text(), QStringLiteral("News text 7"));
        QCOMPARE(withPicture->findChild<QLabel*>(QStringLiteral("newsArabic"))->text(), QStringLiteral("نص الخبر 7"));
        QCOMPARE(withPicture->findChild<QAbstractButton*>(QStringLiteral("newsViewButton"))->text(), QStringLiteral("عرض"));
        QCOMPARE(withPicture->findChild<QAbstractButton*>(QStringLiteral("newsEditButton"))->text(), QStringLiteral("تعديل"));
        QCOMPARE(withPicture->findChild<QAbstractButton*>(QStringLiteral("newsDeleteButton"))->text(), QStringLiteral("حذف"));
    }

    void emptyListSaysSo()
    {
        News_Manage* page = openList(Json::array(), 0);
        QVERIFY(page);
        // The label is waited for because the end of loading and the moment it becomes visible
        // need not coincide.
        QTRY_VERIFY(page->list()->emptyLabel()->isVisible());
        QCOMPARE(page->list()->emptyLabel()->text(), QStringLiteral("لاتوجد أخبار جديدة حالياً !"));
    }

    void viewAndTapOpenTheDetails_data()
    {
        // Two ways in, the view button and a press on the tile, crossed with a row that has a
        // picture and one that has none. Both ways must hand over the same details.
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("tapTile");
        QTest::addColumn<QString>("picture");
        QTest::newRow("view, picture") << "9" << false << "uploads/News/news-3.jpg";
        QTest::newRow("tap, picture") << "9" << true << "uploads/News/news-3.jpg";
        QTest::newRow("view, default picture") << "8" << false << "uploads/Events/0.jpg";
        QTest::newRow("tap, default picture") << "8" << true << "uploads/Events/0.jpg";
    }

    void viewAndTapOpenTheDetails()
    {
        QFETCH(QString, id);
        QFETCH(bool, tapTile);
        QFETCH(QString, picture);
        News_Manage* page = openList(Json::array({tst_newsmanage::row(QStringLiteral("9"), QStringLiteral("news-3.jpg")),
                                                  tst_newsmanage::row(QStringLiteral("8"), QString())}),
                                     2);
        QVERIFY(page);
        QTRY_VERIFY(cardOf(page, id));
        // Looked up again after the wait, since the macro above only tests the pointer and does
        // not keep it.
        QWidget* card = cardOf(page, id);
        if (tapTile)
            admintest::press(card->findChild<QWidget*>(QStringLiteral("newsTile")));
        else
            card->findChild<QAbstractButton*>(QStringLiteral("newsViewButton"))->click();
        // Brings the page change to its end, so that the top page read next is the one just
        // opened.
        m_world->navigator->finishTransition();
        // The cast gives null for any other kind of page, so the check below also proves which
        // screen was opened.
        auto* details = qobject_cast<News_details*>(m_world->navigator->topPage());
        QVERIFY(details);
        QCOMPARE(details->newsId(), id);
        QCOMPARE(details->title(), QStringLiteral("خبر ") + id);
        QCOMPARE(details->descriptionEn(), QStringLiteral("News text ") + id);
        QCOMPARE(details->descriptionAr(), QStringLiteral("نص الخبر ") + id);
        QVERIFY(!details->timeAgo().isEmpty());
        // The details receive the finished address, default picture included; they are not left to
        // work it out from an empty name.
        QCOMPARE(details->imageUrl(), net::apiAddress(picture));
    }

    void editAndAddOpenTheFormsByName()
    {
        News_Manage* page = openList(tst_newsmanage::rows(2), 2);
        QVERIFY(page);
        // A baseline instead of a fixed number: the end of the test compares with it, so it does
        // not matter how many reads the opening took.
        const int reads = int(server().requestsTo(tst_newsmanage::kShowPath).size());
        // Without the forms registered nothing opens.
        const int depth = m_world->navigator->depth();
        // The depth was taken before the two clicks below, so an unknown name that still pushed a
        // page would show as a difference.
        QTRY_VERIFY(cardOf(page, QStringLiteral("500")));
        cardOf(page, QStringLiteral("500"))->findChild<QAbstractButton*>(QStringLiteral("newsEditButton"))->click();
        page->addButton()->click();
        QCOMPARE(m_world->navigator->depth(), depth);

        // The real forms are not needed. The recorder page carries the screen's name as its object
        // name and keeps the arguments it was given in its "arguments" property, which is read
        // further down.
        screens::registerScreen(QStringLiteral("News_edit"), [](const QVariantMap& arguments) {
            return admintest::recorder(QStringLiteral("News_edit"), arguments);
        });
        screens::registerScreen(QStringLiteral("News_add"), [](const QVariantMap& arguments) {
            return admintest::recorder(QStringLiteral("News_add"), arguments);
        });
        cardOf(page, QStringLiteral("500"))->findChild<QAbstractButton*>(QStringLiteral("newsEditButton"))->click();
        m_world->navigator->finishTransition();
        QWidget* edit = m_world->navigator->topPage();
        QCOMPARE(edit->objectName(), QStringLiteral("News_edit"));
        // These keys are the contract between the list and the edit form, which are joined only by
        // the screen's name. Renaming one on the list's side alone would open the form without its
        // text.
        const QVariantMap arguments = edit->property("arguments").toMap();
        QCOMPARE(arguments.value(QStringLiteral("id")).toString(), QStringLiteral("500"));
        QCOMPARE(arguments.value(QStringLiteral("title")).toString(), QStringLiteral("خبر 500"));
        QCOMPARE(arguments.value(QStringLiteral("descriptionEn")).toString(), QStringLiteral("News text 500"));
        QCOMPARE(arguments.value(QStringLiteral("descriptionAr")).toString(), QStringLiteral("نص الخبر 500"));
        // Back to the list first, so that the add button is pressed on the page it belongs to.
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        page->addButton()->click();
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->topPage()->objectName(), QStringLiteral("News_add"));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // Returning from either form does not read the list again.
        QTest::qWait(50);
        // The short wait gives an unwanted read time to reach the server before the count is
        // compared.
        QCOMPARE(int(server().requestsTo(tst_newsmanage::kShowPath).size()), reads);
    }

    void deletionSendsIdAndOldImage_data()
    {
        QTest::addColumn<QString>("image");
        QTest::newRow("picture") << "news-4.jpg";
        QTest::newRow("no picture") << "";
    }

    void deletionSendsIdAndOldImage()
    {
        QFETCH(QString, image);
        // Row 30 is the control: it must still be there after row 31 has gone.
        News_Manage* page = openList(Json::array({tst_newsmanage::row(QStringLiteral("31"), image),
                                                  tst_newsmanage::row(QStringLiteral("30"))}),
                                     2);
        QVERIFY(page);
        QTRY_VERIFY(cardOf(page, QStringLiteral("31")));
        // Connected before the click, so the signal can't come before anyone listens.
        QSignalSpy finished(page, &News_Manage::deleteFinished);
        AdminSheet* sheet = admintest::sheetFrom(page, cardOf(page, QStringLiteral("31")), QStringLiteral("newsDeleteButton"));
        QVERIFY(sheet);
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("هل انت متاكد من عملية الحذف"));
        QCOMPARE(admintest::plain(sheet->textLabel()->text()), QStringLiteral("خبر 31"));
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("حذف الان"));
        // Taken just before confirming, so that a later difference can only come from the
        // deletion.
        const int reads = int(server().requestsTo(tst_newsmanage::kShowPath).size());
        sheet->confirmButton()->click();
        QVERIFY(finished.wait(tst_newsmanage::kTimeoutMs));
        const QList<RecordedRequest> deletes = server().requestsTo(tst_newsmanage::kDeletePath);
        QCOMPARE(deletes.size(), 1);
        // Compares the whole ordered list, so an extra, missing or reordered field fails too. A
        // row without a picture still sends "oldImg", with an empty value.
        QCOMPARE(deletes.first().form(), (QList<QPair<QString, QString>>{{QStringLiteral("id"), QStringLiteral("31")},
                                                                          {QStringLiteral("oldImg"), image}}));
        QCOMPARE(admintest::shownMessage(page), QStringLiteral("تم الحذف بنجاح"));
        // The card leaves at once, without reading the list again; no push is withdrawn.
        QCOMPARE(loaded(), 1);
        QTRY_VERIFY(!cardOf(page, QStringLiteral("31")));
        QVERIFY(AdminSheet::openSheets(page).isEmpty());
        QCOMPARE(int(server().requestsTo(tst_newsmanage::kShowPath).size()), reads);
        QTest::qWait(50);
        QVERIFY(server().requestsTo(tst_newsmanage::kWithdrawPath).isEmpty());
        // The item has left the public list too.
        page->_refreshProducts();
        // The count was already 1 before the refresh, so it proves nothing alone; the flag is what
        // tells that the new read has ended.
        QTRY_VERIFY(!provider().isFirstLoadRunning() && loaded() == 1);
        QCOMPARE(json::field(provider().items().first(), "id"), QStringLiteral("30"));
    }

    void answers_data()
    {
        // The rows are shared with other deletion tests. The helper has to supply the five columns
        // that answers() fetches: fault, body, status, message and deleted.
        admintest::deletionAnswerRows(false, tst_newsmanage::kDeletePath);
    }

    void answers()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        // Row 499 is the middle one of 500, 499 and 498, so a wrong removal at either end would be
        // noticed.
        News_Manage* page = openList(tst_newsmanage::rows(3), 3);
        QVERIFY(page);
        QTRY_VERIFY(cardOf(page, QStringLiteral("499")));
        // Set after the list has loaded and on the deletion's path alone, so the first read is
        // answered normally.
        admintest::setAnswerFault(server(), tst_newsmanage::kDeletePath, fault, body, status);
        QSignalSpy finished(page, &News_Manage::deleteFinished);
        QSignalSpy sheetFinished(page, &News_Manage::deletingChanged);
        AdminSheet* sheet = confirmDeletion(page, QStringLiteral("499"));
        QVERIFY(sheet);
        // The sheet may be destroyed once it closes. The guard turns null then, and the raw
        // pointer is used only in the branch where the sheet has to be still open.
        QPointer<AdminSheet> guard(sheet);
        QVERIFY(page->isDeleting());
        QVERIFY(finished.wait(tst_newsmanage::kTimeoutMs));
        // An empty message in the data row means that nothing may be shown. The wait leaves time
        // for a late message before its absence is accepted.
        if (message.isEmpty()) {
            QTest::qWait(100);
            QVERIFY(!admintest::currentMessage(page));
        } else {
            QTRY_COMPARE(admintest::shownMessage(page), message);
        }
        // The flag is cleared whatever the outcome.
        QVERIFY(!page->isDeleting());
        // One change when the deletion starts and one when it ends. A third would mean that the
        // state had flickered.
        QCOMPARE(sheetFinished.count(), 2);
        QTRY_VERIFY(deleteButtonsBack(page));
        QCOMPARE(loaded(), deleted ? 2 : 3);
        QCOMPARE(bool(cardOf(page, QStringLiteral("499"))), !deleted);
        // The sheet goes only after a success; otherwise it stays for another try.
        if (deleted) {
            QTRY_VERIFY(AdminSheet::openSheets(page).isEmpty());
        } else {
            QVERIFY(guard);
            QCOMPARE(AdminSheet::openSheets(page).size(), 1);
            // A sheet left busy, or without its confirm button, could not be used for the second
            // try.
            QVERIFY(!sheet->isBusy());
            QVERIFY(sheet->confirmButton()->isVisibleTo(sheet));
        }
    }

    void deletingShowsTheDotsOnEveryCard()
    {
        News_Manage* page = openList(tst_newsmanage::rows(3), 3);
        QVERIFY(page);
        QTRY_COMPARE(newsCards(page).size(), 3);
        // The answer is slowed down so that the checks below run while the deletion is still under
        // way.
        server().setFault(tst_newsmanage::kDeletePath, admintest::slow(1500));
        QSignalSpy finished(page, &News_Manage::deleteFinished);
        QVERIFY(confirmDeletion(page, QStringLiteral("500")));
        QVERIFY(page->isDeleting());
        for (QWidget* card : newsCards(page)) {
            // The slot is a stack that shows either the button or the dots. The two cards that are
            // not being deleted must switch as well, since the state belongs to the whole screen.
            auto* slot = card->findChild<QStackedWidget*>(QStringLiteral("newsDeleteSlot"));
            QCOMPARE(slot->currentWidget()->objectName(), QStringLiteral("newsDeletingDots"));
            QCOMPARE(slot->currentWidget()->size(), QSize(90, 50));
        }
        // No second deletion while one runs.
        page->NewsDelete(QStringLiteral("خبر 499"), QStringLiteral("499"), QStringLiteral("news-2.jpg"));
        // The buttons are hidden behind the dots, so the method was called directly. The one open
        // sheet is still that of row 500; a second would mean the call had got through.
        QCOMPARE(AdminSheet::openSheets(page).size(), 1);
        QVERIFY(finished.wait(tst_newsmanage::kTimeoutMs));
        QTRY_VERIFY(deleteButtonsBack(page));
        // Counted after the first deletion has ended, so a request that had merely been queued
        // would be seen too.
        QCOMPARE(server().requestsTo(tst_newsmanage::kDeletePath).size(), 1);
    }

    void dismissingTheSheetSendsNothing()
    {
        News_Manage* page = openList(tst_newsmanage::rows(2), 2);
        QVERIFY(page);
        QTRY_VERIFY(cardOf(page, QStringLiteral("500")));
        AdminSheet* sheet = admintest::sheetFrom(page, cardOf(page, QStringLiteral("500")), QStringLiteral("newsDeleteButton"));
        QVERIFY(sheet);
        sheet->dismiss();
        QTRY_VERIFY(AdminSheet::openSheets(page).isEmpty());
        // Gives a request sent by mistake time to arrive before the server is asked.
        QTest::qWait(50);
        QVERIFY(server().requestsTo(tst_newsmanage::kDeletePath).isEmpty());
        QVERIFY(!page->isDeleting());
    }

    void refreshKeepsFurtherPagesLoading()
    {
        // With 20 rows to a page, 26 rows make a full page 0 and a page 1 with the remaining 6.
        News_Manage* page = openList(tst_newsmanage::rows(26), 20);
        QVERIFY(page);
        // Marks where the queries made before the refresh end; the search further down starts from
        // here.
        const qsizetype before = hometest::queriesTo(server(), tst_newsmanage::kShowPath).size();
        page->_refreshProducts();
        QTRY_VERIFY(!provider().isFirstLoadRunning() && loaded() == 20);
        QVERIFY(hometest::queriesTo(server(), tst_newsmanage::kShowPath).last().contains(QStringLiteral("_page=0")));
        QScrollBar* bar = page->list()->area()->verticalScrollBar();
        // While the maximum is 0 there is nothing to scroll, and setting the bar would not reach
        // for another page. The layout has to give the list its height first.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(loaded(), 26, tst_newsmanage::kTimeoutMs);
        // The second page was asked for after the refresh; a busy machine
        // may have sent another read since.
        const QStringList queries = hometest::queriesTo(server(), tst_newsmanage::kShowPath);
        // Skips the first "before" entries. The log only grows, so the offset stays inside the
        // list, and a query for page 1 made before the refresh can't satisfy the check.
        QVERIFY(std::any_of(queries.begin() + before, queries.end(),
                            [](const QString& query) { return query.contains(QStringLiteral("_page=1")); }));

        // Leaving resets the shared provider for the public list.
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // Reset here means page 0 with the first-load flag raised again.
        QTRY_COMPARE(provider().page(), 0);
        QVERIFY(provider().isFirstLoadRunning());
    }

    void serverRefusesPathsAndUnknownItems_data()
    {
        // In the first two rows the id exists, so only the picture's name can cause the refusal.
        // The last row turns it round: an ordinary name with an id that rows(2), holding 500 and
        // 499, does not contain.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("oldImg");
        QTest::newRow("folder in the name") << "500" << "../data/news.json";
        QTest::newRow("backslash") << "500" << "..\\news.json";
        QTest::newRow("unknown item") << "77" << "news-1.jpg";
    }

    void serverRefusesPathsAndUnknownItems()
    {
        QFETCH(QString, id);
        QFETCH(QString, oldImg);
        News_Manage* page = openList(tst_newsmanage::rows(2), 2);
        QVERIFY(page);
        QSignalSpy finished(page, &News_Manage::deleteFinished);
        // Goes past the sheet and sends exactly these values, which the list's own cards would not
        // produce.
        page->NewsDelete_Code(id, oldImg);
        QVERIFY(finished.wait(tst_newsmanage::kTimeoutMs));
        // A refusal: no message, nothing removed.
        QTest::qWait(50);
        QVERIFY(!admintest::currentMessage(page));
        // Looks at the server's own rows as well as the provider's: a refusal must leave both as
        // they were.
        QCOMPARE(int(server().data().value("news").size()), 2);
        QCOMPARE(loaded(), 2);
        QVERIFY(!page->isDeleting());
    }

    void registersUnderItsName()
    {
        // No page is pushed here, but the screens built below still need a running world around
        // them.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY(m_world->ready);
        registerWebsiteLists();
        // The registry hands over a widget without a parent, so the test owns it and destroys it
        // before the world goes.
        std::unique_ptr<QWidget> list(screens::make(QStringLiteral("News_Manage")));
        QVERIFY(qobject_cast<News_Manage*>(list.get()));
        list.reset();
        std::unique_ptr<QWidget> events(screens::make(QStringLiteral("Event_Manage")));
        QVERIFY(events);
        // Recognised by its object name, since the class's header is not included here.
        QCOMPARE(events->objectName(), QStringLiteral("eventManage"));
        events.reset();
        // cleanup() does not take out these two names, so the test that registered them does.
        screens::unregisterScreen(QStringLiteral("News_Manage"));
        screens::unregisterScreen(QStringLiteral("Event_Manage"));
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
        // Brings its own world with language and theme, so m_world stays null in this test.
        hometest::ScreenshotFixture shot;
        QVERIFY(shot.start(QStringLiteral("admin"), QStringLiteral("ar"), theme));
        Json list = tst_newsmanage::rows(5);
        // Row 499 loses its picture, so the image shows the default picture next to real ones.
        list[1].erase("image1");
        shot->server().data().value("news") = list;
        // The fixture gives access to its world through the arrow operator; calling it by name and
        // dereferencing the result yields the reference pushOver takes.
        auto* page = admintest::pushOver(*shot.operator->(), new News_Manage);
        QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isShowingLoading(), 15000);
        hometest::settle(page);
        hometest::save(shot->window.get(), QStringLiteral("news_manage_%1.png").arg(theme));
        shot.finish();
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included after
// it; without it the signal and slot tables would not link.
VELMORA_TEST_MAIN(TestNewsManage)
#include "tst_newsmanage.moc"
