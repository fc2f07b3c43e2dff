// The web site's video list: the size and hashtag texts, the cards over the
// local school server (poster only when there is one, description, size,
// chips), the screens a card opens, the confirmation and the deletion with
// its outcomes, several deletions at once, and a replaced poster.

#include "AdminTestSupport.h"

#include "Admin/AdminListScaffold.h"
#include "Admin/Website/VideoText.h"
#include "Admin/Website/Video_Manage.h"
#include "Providers/Admin_Video_Provider.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/Network.h"
#include "Services/TimeDate/convertToAgo.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/OverlayDialog.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

namespace tst_videomanage {

// Upper limit for waits on the server's answers. A wait ends as soon as its condition holds, so
// the length only costs time when something fails.
constexpr int kTimeoutMs = 60000;
// Used both to place a fault and to look up recorded requests, so it has to match the requested
// path exactly; the list path ends in .php, this one does not.
const QString kDeletePath = QStringLiteral("API/Admin_kw/Videos/Video_Delete");
const QString kListPath = QStringLiteral("API/Admin_kw/Videos/Video_Show.php");

// A screen name whose opening is recorded with its arguments.
struct Opened {
    QString name;
    QVariantMap arguments;
};

} // namespace tst_videomanage

// The tests reach the list from two sides: through the page and its cards, and through the
// provider, whose size is what openList waits for. Deletions run menu action, dialog, request,
// deleteFinished, and the tests compare page, provider and recorded requests at the end. The world
// is built inside a test and dropped in cleanup, so changes to the server's rows do not reach the
// next test.
class TestVideoManage : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    // Filled in order of opening, so last() is the newest. The test object lives through all
    // tests, which is why cleanup empties it.
    QList<tst_videomanage::Opened> m_opened;

    // Dereferences m_world, so it may be called only after openList or after the test has built a
    // world itself.
    SchoolServer& server() { return m_world->server(); }

    static Admin_Video_Provider& provider() { return ProviderList::get<Admin_Video_Provider>(); }

    // Returns null instead of failing here, because QVERIFY returns from the function it stands in
    // and has no value to give back; callers check the pointer. The default of 20 is one page of
    // the list request (_limit=20), not the server's total.
    Video_Manage* openList(int expected = 20)
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        if (!m_world->ready)
            return nullptr;
        auto* page = admintest::pushOver(*m_world, new Video_Manage);
        // Both conditions are needed: the loading state alone would also end with a failed or
        // empty first page, and the row count alone says nothing about what the page shows.
        if (!QTest::qWaitFor([page, expected] {
                return !page->list()->isShowingLoading() && provider().size() == expected;
            }, tst_videomanage::kTimeoutMs))
            return nullptr;
        return page;
    }

    // Returns null after five seconds without a match. Tests ask again after navigating or
    // changing rows instead of keeping the pointer, so they do not depend on a card surviving a
    // rebuild of the list.
    static _VideoCard* cardOf(QWidget* page, const QString& id)
    {
        // Captured by reference: the value of the last attempt is what remains after the wait.
        QWidget* card = nullptr;
        const bool found = QTest::qWaitFor([&] {
            card = admintest::cardOf(page, QStringLiteral("videoCard"), "videoId", id, admintest::Seen::InPage);
            return card != nullptr;
        }, 5000);
        return found ? qobject_cast<_VideoCard*>(card) : nullptr;
    }

    // Puts a blank page in place of the real screen, so a test sees the name and arguments without
    // building the screen. The factory captures this, so it must not outlive the test object;
    // cleanup takes it out again.
    void record(const QString& name)
    {
        screens::registerScreen(name, [this, name](const QVariantMap& arguments) -> QWidget* {
            m_opened.append({name, arguments});
            auto* page = new QWidget;
            page->setObjectName(name);
            return page;
        });
    }

    // Confirms the deletion of row id through its menu and the dialog.
    bool confirmDelete(Video_Manage* page, const QString& id)
    {
        _VideoCard* card = cardOf(page, id);
        if (!card)
            return false;
        auto* action = card->findChild<QAction*>(QStringLiteral("videoDeleteAction"));
        if (!action)
            return false;
        // Triggered directly, without opening the menu. The dialog is read on the next line with
        // no wait, so the page has to create it during the trigger.
        action->trigger();
        OverlayDialog* dialog = page->dialog();
        if (!dialog)
            return false;
        auto* confirm = dialog->findChild<QAbstractButton*>(QStringLiteral("videoDeleteConfirm"));
        if (!confirm)
            return false;
        // True means only that the button was clicked. The outcome comes later with
        // deleteFinished, so a caller sets up its spy before calling this.
        confirm->click();
        return true;
    }

private slots:
    void initTestCase()
    {
        registerWebsiteUsersAndVideos();
    }

    void cleanup()
    {
        // The world goes first, so the pages are destroyed before the recorded names and screens
        // are cleared. Qt Test runs this after a failed test too.
        m_world.reset();
        m_opened.clear();
        for (const char* name : {"VideosRunPlayer", "Hashtag", "EditVideo", "VideoAdd"})
            screens::unregisterScreen(QString::fromLatin1(name));
    }

    void formatBytes_data()
    {
        // When absent is true the size text is not used: formatBytes leaves the key out of the row
        // instead of storing an empty text.
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("absent");
        QTest::addColumn<QString>("text");
        QTest::newRow("1023") << "1023" << false << "1023.0 B";
        QTest::newRow("1024") << "1024" << false << "1.0 KB";
        QTest::newRow("1536") << "1536" << false << "1.5 KB";
        // The unit is chosen before rounding: 1048575 is below 1024 * 1024, so it stays in KB, and
        // 1023.999 rounds to 1024.0. One byte more gives 1.0 MB.
        QTest::newRow("1048575") << "1048575" << false << "1024.0 KB";
        QTest::newRow("1048576") << "1048576" << false << "1.0 MB";
        QTest::newRow("1073741824") << "1073741824" << false << "1.0 GB";
        // GB is the largest unit, so 1024^4 bytes become 1024.0 GB instead of moving up once more.
        QTest::newRow("1024^4") << "1099511627776" << false << "1024.0 GB";
        QTest::newRow("1") << "1" << false << "1.0 B";
        // Zero, negative, non-numeric and fractional sizes give an empty text, so a card never
        // shows a made-up size.
        QTest::newRow("0") << "0" << false << "";
        QTest::newRow("-5") << "-5" << false << "";
        QTest::newRow("abc") << "abc" << false << "";
        QTest::newRow("decimal") << "12.5" << false << "";
        QTest::newRow("absent") << "" << true << "";
    }

    void formatBytes()
    {
        QFETCH(QString, size);
        QFETCH(bool, absent);
        QFETCH(QString, text);
        Json row = Json::object();
        if (!absent)
            row["size"] = json::toStd(size);
        // The size is read as a row's member, the way it comes from the server, and below as plain
        // text; both ways must agree.
        QCOMPARE(_formatBytes(json::member(row, "size")), text);
        if (!absent)
            QCOMPARE(_formatBytes(size), text);
    }

    void formatBytesOfANumber()
    {
        // The server may send the size as a number.
        const Json row = {{"size", 1536}, {"other", nullptr}};
        QCOMPARE(_formatBytes(json::member(row, "size")), QStringLiteral("1.5 KB"));
        // A null member counts as no size, just like a missing one.
        QCOMPARE(_formatBytes(json::member(row, "other")), QString());
    }

    void hashtags_data()
    {
        QTest::addColumn<QString>("hashtag");
        QTest::addColumn<QStringList>("tags");
        // Splitting at the commas gives "a", " b", "", " c " and ""; trimming and dropping the
        // empty parts leaves a, b, c.
        QTest::newRow("blanks and empty parts") << "a, b,, c ," << QStringList{"a", "b", "c"};
        // The word null, sent as text, means no hashtags and must not become a chip.
        QTest::newRow("null") << "null" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("duplicates stay") << "x, x" << QStringList{"x", "x"};
        QTest::newRow("Arabic") << "علوم, مختبر" << QStringList{QStringLiteral("علوم"), QStringLiteral("مختبر")};
    }

    void hashtags()
    {
        QFETCH(QString, hashtag);
        QFETCH(QStringList, tags);
        // The text alone and a whole row holding it must give the same tags.
        QCOMPARE(_hashtags(hashtag), tags);
        QCOMPARE(_hashtags(Json{{"hashtag", json::toStd(hashtag)}}), tags);
    }

    void hashtagsOfARowWithout()
    {
        QVERIFY(_hashtags(Json::object()).isEmpty());
        QVERIFY(_hashtags(Json{{"hashtag", nullptr}}).isEmpty());
    }

    // A tag of hundreds of characters shows its beginning on a chip no wider
    // than the card; the chip still opens the whole tag.
    void longHashtagChip()
    {
        // The piece has 11 characters, so the loop stops at 28 repetitions, 308 characters: far
        // more than a 360 pixel card can show on one line.
        QString tag;
        while (tag.size() < 300)
            tag += QStringLiteral("مختبرالعلوم");
        const Json row{{"id", "7"}, {"description", "درس"}, {"hashtag", json::toStd(tag + QStringLiteral(", علوم"))}};
        QString opened;
        _VideoCard::Actions actions;
        // Writes into a local by reference. This is sound because opened is declared before
        // window, so the window and its child card are destroyed first.
        actions.onHashtagTap = [&opened](const QString& tapped) { opened = tapped; };
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        // The window becomes the parent and deletes the card, so the test does not. There is no
        // layout, hence the fixed width set next.
        auto* card = new _VideoCard(row, false, std::move(actions), &window);
        card->setFixedWidth(360);
        window.resize(380, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QList<QPushButton*> chips = card->findChildren<QPushButton*>(QStringLiteral("videoHashtagChip"));
        QCOMPARE(chips.size(), 2);
        const QString shown = chips.at(0)->text();
        // Only the first 20 characters are compared, since where the text is cut depends on the
        // font; the next check asks for the ellipsis character at the end.
        QVERIFY2(shown.startsWith(QLatin1Char('#') + tag.left(20)), qPrintable(shown));
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        // The size hint is compared, not the current width: a layout could squeeze a chip that
        // asks for too much, and the check would then pass wrongly.
        QVERIFY2(chips.at(0)->sizeHint().width() <= card->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(chips.at(0)->sizeHint().width()).arg(card->width())));
        QCOMPARE(chips.at(1)->text(), QStringLiteral("#علوم"));
        // A mouse event instead of click(), so the chip must react to real input. The handler gets
        // the full tag, without the # and the ellipsis shown on the chip.
        QTest::mouseClick(chips.at(0), Qt::LeftButton);
        QCOMPARE(opened, tag);
    }

    void cardsFromTheServer()
    {
        Video_Manage* page = openList();
        QVERIFY(page);
        QCOMPARE(page->frame()->title(), QStringLiteral("إدارة الفيديوهات"));
        // The first request asks for page 0 with 20 rows and carries the code 25-26, which the
        // deletion form sends as well.
        QCOMPARE(hometest::queriesTo(server(), tst_videomanage::kListPath).first(), QStringLiteral("code=25-26&_page=0&_limit=20"));
        QTRY_VERIFY(page->countLabel()->isVisible());
        // 20 of the server's 25 are loaded: the count does not pass for the total.
        QCOMPARE(admintest::plain(page->countLabel()->text()), QStringLiteral("عدد الفيديوهات: 20 (المعروض حتى الآن)"));

        // No poster: the app's picture, nothing asked.
        _VideoCard* none = cardOf(page, QStringLiteral("25"));
        QVERIFY(none);
        QVERIFY(none->posterUrl().isEmpty());
        QVERIFY(!none->posterPicture());
        QCOMPARE(none->descriptionText(), QStringLiteral("تجربة في مختبر العلوم (25)"));
        QCOMPARE(admintest::plain(none->sizeText()), QStringLiteral("13.9 KB"));
        QCOMPARE(none->timeText(), convertToAgo(QDateTime(QDate(2025, 12, 10), QTime(6, 30))));
        QCOMPARE(none->chipTexts(), (QStringList{QStringLiteral("#علوم"), QStringLiteral("#مختبر")}));

        _VideoCard* poster = cardOf(page, QStringLiteral("24"));
        QVERIFY(poster);
        // A row holds only the poster's file name; the card puts the uploads folder and the
        // server's address in front of it.
        QCOMPARE(poster->posterUrl(), net::apiAddress(QStringLiteral("uploads/VideoPoster/poster-1.jpg")));
        QVERIFY(poster->posterPicture());
        QCOMPARE(poster->posterPicture()->url(), poster->posterUrl());
        QVERIFY(poster->chipTexts().isEmpty());
        // Cards with chips are higher than those without.
        QVERIFY(none->height() > poster->height());

        // A missing description and an empty poster further down.
        QScrollBar* bar = page->list()->area()->verticalScrollBar();
        // Five heights of a card without chips bring card 19 into reach. Cards with chips are
        // higher, so the offset is approximate; cardOf then finds the card by its id, not by
        // position.
        bar->setValue(5 * poster->height());
        _VideoCard* undescribed = cardOf(page, QStringLiteral("19"));
        QVERIFY(undescribed);
        QCOMPARE(undescribed->descriptionText(), QStringLiteral("بدون وصف"));
        QVERIFY(undescribed->posterPicture());
        // Counted from the top again, not from the previous position.
        bar->setValue(10 * poster->height());
        _VideoCard* empty = cardOf(page, QStringLiteral("14"));
        QVERIFY(empty);
        QVERIFY(empty->posterUrl().isEmpty());
        QVERIFY(!empty->posterPicture());
        // Joining the folder with a poster of "null" or with an empty one would ask for exactly
        // these two addresses. The check comes last, so it covers the requests made while
        // scrolling too.
        for (const RecordedRequest& request : server().requests()) {
            QVERIFY2(!request.path.startsWith(QStringLiteral("uploads/VideoPoster/null"))
                         && request.path != QStringLiteral("uploads/VideoPoster/"),
                     qPrintable(request.path));
        }
    }

    void cardsOpenTheirScreens()
    {
        Video_Manage* page = openList();
        QVERIFY(page);
        // Registered before the first tap, so that no real player or form is opened.
        for (const char* name : {"VideosRunPlayer", "Hashtag", "EditVideo", "VideoAdd"})
            record(QString::fromLatin1(name));

        _VideoCard* card = cardOf(page, QStringLiteral("25"));
        QVERIFY(card);
        hometest::tap(card);
        // Only the tap is waited for. The triggers and clicks further down are checked at once, so
        // those screens must open within the call.
        QTRY_COMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.last().name, QStringLiteral("VideosRunPlayer"));
        const QVariantMap player = m_opened.last().arguments;
        QCOMPARE(player.value(QStringLiteral("video")).toString(), net::apiAddress(QStringLiteral("Video/video-2.webm")));
        // The player gets the row's hashtag text unsplit, while a chip passes one tag without its
        // #.
        QCOMPARE(player.value(QStringLiteral("hashtag")).toString(), QStringLiteral("علوم, مختبر"));
        QCOMPARE(player.value(QStringLiteral("description")).toString(), QStringLiteral("تجربة في مختبر العلوم (25)"));
        QCOMPARE(player.value(QStringLiteral("date")).toString(), convertToAgo(QDateTime(QDate(2025, 12, 10), QTime(6, 30))));
        // Popping alone may leave the transition running; finishing it puts the list back on top
        // before the next step looks for a card.
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        card = cardOf(page, QStringLiteral("25"));
        card->findChild<QAction*>(QStringLiteral("videoViewAction"))->trigger();
        QCOMPARE(m_opened.last().name, QStringLiteral("VideosRunPlayer"));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        card = cardOf(page, QStringLiteral("25"));
        const QList<QPushButton*> chips = card->findChildren<QPushButton*>(QStringLiteral("videoHashtagChip"));
        QCOMPARE(chips.size(), 2);
        chips.at(1)->click();
        QCOMPARE(m_opened.last().name, QStringLiteral("Hashtag"));
        QCOMPARE(m_opened.last().arguments.value(QStringLiteral("tag")).toString(), QStringLiteral("مختبر"));
        QCOMPARE(m_opened.last().arguments.value(QStringLiteral("type")).toString(), QStringLiteral("Video"));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        // A row without description or hashtag opens the edit screen with
        // an empty description and "null".
        page->_openEdit(Json{{"id", "77"}, {"video", "v.mp4"}});
        QCOMPARE(m_opened.last().name, QStringLiteral("EditVideo"));
        const QVariantMap edit = m_opened.last().arguments;
        QCOMPARE(edit.value(QStringLiteral("id")).toString(), QStringLiteral("77"));
        QCOMPARE(edit.value(QStringLiteral("description")).toString(), QString());
        QCOMPARE(edit.value(QStringLiteral("hashtag")).toString(), QStringLiteral("null"));
        QCOMPARE(edit.value(QStringLiteral("poster")).toString(), QStringLiteral("null"));
        QCOMPARE(edit.value(QStringLiteral("video")).toString(), QStringLiteral("v.mp4"));
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        card = cardOf(page, QStringLiteral("24"));
        card->choose(QStringLiteral("edit"));
        QCOMPARE(m_opened.last().arguments.value(QStringLiteral("poster")).toString(), QStringLiteral("poster-1.jpg"));
        // An empty hashtag is passed on as empty; only the missing one above turned into "null".
        QCOMPARE(m_opened.last().arguments.value(QStringLiteral("hashtag")).toString(), QString());
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        page->addButton()->click();
        QCOMPARE(m_opened.last().name, QStringLiteral("VideoAdd"));
        // The list, the add screen over it and one page below the list.
        QCOMPARE(m_world->navigator->depth(), 3);
        // Nothing reloads when it returns.
        const int asked = int(hometest::queriesTo(server(), tst_videomanage::kListPath).size());
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTest::qWait(50);
        QCOMPARE(int(hometest::queriesTo(server(), tst_videomanage::kListPath).size()), asked);
    }

    void confirmationNamesTheVideo()
    {
        Video_Manage* page = openList();
        QVERIFY(page);
        // The first argument is the description. Passed empty, it is replaced in the question by
        // the same "no description" text that the cards use.
        page->_confirmDelete(QString(), QStringLiteral("19"), QStringLiteral("video-2.webm"), QStringLiteral("poster-2.jpg"));
        QVERIFY(page->dialog());
        auto* text = page->dialog()->findChild<QLabel*>(QStringLiteral("videoDeleteText"));
        QCOMPARE(text->text(), QStringLiteral("هل أنت متأكد من حذف هذا الفيديو؟\n\n\"بدون وصف\"\n\nلا يمكن التراجع عن هذا الإجراء."));
        QCOMPARE(page->dialog()->findChild<QLabel*>(QStringLiteral("videoDeleteTitle"))->text(), QStringLiteral("تأكيد الحذف"));
        // Cancelling sends nothing.
        page->dialog()->findChild<QAbstractButton*>(QStringLiteral("videoDeleteCancel"))->click();
        QTRY_VERIFY(!page->dialog());
        // Gives a request sent by mistake time to reach the server before the absence is checked.
        QTest::qWait(50);
        QVERIFY(server().requestsTo(tst_videomanage::kDeletePath).isEmpty());
        QVERIFY(page->deletingIds().isEmpty());
    }

    void deletionAtTheServer()
    {
        Video_Manage* page = openList();
        QVERIFY(page);
        // Created before the click, so the signal cannot be missed. The same spy serves the second
        // deletion below, where wait() waits for a new signal.
        QSignalSpy finished(page, &Video_Manage::deleteFinished);
        QVERIFY(confirmDelete(page, QStringLiteral("25")));
        QVERIFY(finished.wait(tst_videomanage::kTimeoutMs));
        const QList<RecordedRequest> sent = server().requestsTo(tst_videomanage::kDeletePath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QStringLiteral("POST"));
        // The order of the fields is compared as well as their names. The video and the poster go
        // as file names, and a missing poster as the text "null".
        QCOMPARE(hometest::formKeys(sent.first()), (QStringList{"id", "oldVideo", "poster", "code"}));
        QCOMPARE(sent.first().formValue(QStringLiteral("id")), QStringLiteral("25"));
        QCOMPARE(sent.first().formValue(QStringLiteral("oldVideo")), QStringLiteral("video-2.webm"));
        QCOMPARE(sent.first().formValue(QStringLiteral("poster")), QStringLiteral("null"));
        QCOMPARE(sent.first().formValue(QStringLiteral("code")), QStringLiteral("25-26"));
        QCOMPARE(admintest::shownMessage(page), QStringLiteral("تم الحذف بنجاح"));
        // Gone from the list at once and from the server.
        QCOMPARE(provider().size(), 19);
        QTRY_VERIFY(!admintest::cardOf(page, QStringLiteral("videoCard"), "videoId", QStringLiteral("25"), admintest::Seen::InPage));
        // 19 left of a full first page of the server's 24: still not a total.
        QTRY_COMPARE(admintest::plain(page->countLabel()->text()),
                     QStringLiteral("عدد الفيديوهات: 19 (المعروض حتى الآن)"));
        for (const Json& row : server().data().value("videos"))
            QVERIFY(json::field(row, "id") != QLatin1String("25"));

        // Deleting it again is refused with the server's text.
        page->_deleteVideo(QStringLiteral("25"), QStringLiteral("video-2.webm"), QStringLiteral("null"));
        QVERIFY(finished.wait(tst_videomanage::kTimeoutMs));
        QCOMPARE(admintest::shownMessage(page), QStringLiteral("الفيديو غير موجود"));
    }

    void deleteOutcomes_data()
    {
        // A row with drop set gets no answer at all, so its status and body are not used.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("removed");
        // The only row that removes the video: status 200 with error as a real false.
        QTest::newRow("error false") << 200 << QByteArray("{\"error\":false}") << false << "تم الحذف بنجاح" << true;
        QTest::newRow("error true with msg") << 200 << QByteArray("{\"error\":true,\"msg\":\"لا يمكن حذفه\"}") << false
                                             << "لا يمكن حذفه" << false;
        QTest::newRow("error true without msg") << 200 << QByteArray("{\"error\":true}") << false << "حدث خطأ أثناء الحذف"
                                                << false;
        // Answered without saying, or with what nobody can read: the video may be deleted.
        const QString unknown = admintest::answeredUnknownText(QStringLiteral("قائمة الفيديوهات"));
        // The text "false" is not the boolean false, so it proves no success and counts as an
        // unknown outcome.
        QTest::newRow("error false as text") << 200 << QByteArray("{\"error\":\"false\"}") << false << unknown << false;
        QTest::newRow("no error") << 200 << QByteArray("{\"msg\":\"ok\"}") << false << unknown << false;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>oops</html>") << false << unknown << false;
        // The status is judged before the body: error false within a 500 answer does not remove
        // the row.
        QTest::newRow("500") << 500 << QByteArray("{\"error\":false}") << false << "تاكد من الاتصال بالانترنيت" << false;
        QTest::newRow("404") << 404 << QByteArray("not found") << false << "تاكد من الاتصال بالانترنيت" << false;
        QTest::newRow("no connection") << 0 << QByteArray() << true << net::unknownText(QStringLiteral("API/Admin_kw/Videos/Video_Delete")) << false;
    }

    void deleteOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(QString, message);
        QFETCH(bool, removed);
        Video_Manage* page = openList();
        QVERIFY(page);
        // Has to be in place before the deletion is confirmed, otherwise the request would get the
        // server's normal answer.
        server().setFault(tst_videomanage::kDeletePath, drop ? admintest::dropped() : admintest::answer(body, status));
        QSignalSpy finished(page, &Video_Manage::deleteFinished);
        QVERIFY(confirmDelete(page, QStringLiteral("24")));
        // Checked without a wait: the id has to be marked as being deleted during the click
        // itself, not when the answer arrives.
        QVERIFY(page->deletingIds().contains(QStringLiteral("24")));
        QVERIFY(finished.wait(tst_videomanage::kTimeoutMs));
        QCOMPARE(admintest::shownMessage(page), message);
        QVERIFY(page->deletingIds().isEmpty());
        // 19 after a confirmed deletion, 20 otherwise. A row that stays must be usable again, so
        // its card is checked for being enabled.
        QCOMPARE(provider().size(), removed ? 19 : 20);
        if (!removed) {
            _VideoCard* card = cardOf(page, QStringLiteral("24"));
            QVERIFY(card);
            QVERIFY(!card->isDeleting());
            QVERIFY(card->isEnabled());
        }
    }

    void twoDeletionsInFlight()
    {
        Video_Manage* page = openList();
        QVERIFY(page);
        Fault slow;
        slow.delayMs = 1500;
        // One fault serves both requests. With a single use, the second deletion would get the
        // server's normal answer and remove its row.
        slow.times = 2;
        slow.status = 200;
        slow.body = "{\"error\":true,\"msg\":\"later\"}";
        server().setFault(tst_videomanage::kDeletePath, slow);
        QSignalSpy finished(page, &Video_Manage::deleteFinished);
        QVERIFY(confirmDelete(page, QStringLiteral("25")));
        QVERIFY(confirmDelete(page, QStringLiteral("23")));
        QCOMPARE(page->deletingIds(), (QSet<QString>{QStringLiteral("25"), QStringLiteral("23")}));
        // Both cards show their deletion: faded, the menu replaced, no taps.
        for (const QString& id : {QStringLiteral("25"), QStringLiteral("23")}) {
            _VideoCard* card = cardOf(page, id);
            QVERIFY(card);
            QVERIFY(card->isDeleting());
            QVERIFY(!card->isEnabled());
            // Visibility is asked relative to the card, so the result does not depend on whether
            // the card's parents are shown.
            QVERIFY(card->busyIndicator()->isVisibleTo(card));
            QVERIFY(!card->menuButton()->isVisibleTo(card));
        }
        _VideoCard* other = cardOf(page, QStringLiteral("24"));
        QVERIFY(other && !other->isDeleting());

        // Counts signals instead of calling wait() twice: both answers may arrive during one wait,
        // and a second wait would then run into its limit.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, tst_videomanage::kTimeoutMs);
        QVERIFY(page->deletingIds().isEmpty());
        QVERIFY(!cardOf(page, QStringLiteral("25"))->isDeleting());
        QVERIFY(!cardOf(page, QStringLiteral("23"))->isDeleting());
        // The answer refuses both deletions, so the 20 rows are still there and the cards leave
        // their deleting state.
        QCOMPARE(provider().size(), 20);
        QCOMPARE(admintest::shownMessage(page), QStringLiteral("later"));
    }

    void screenGoneBeforeTheAnswer()
    {
        Video_Manage* page = openList();
        QVERIFY(page);
        server().setFault(tst_videomanage::kDeletePath, admintest::slow(800));
        QVERIFY(confirmDelete(page, QStringLiteral("24")));
        // Becomes null when the page is destroyed. The test waits for that, so that the later
        // message cannot come from a living list; the 800 ms delay leaves time for it.
        QPointer<Video_Manage> held(page);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!held);
        // The list's own "deleted" text is not shown over the page below;
        // the application tells the outcome once.
        QTRY_COMPARE_WITH_TIMEOUT(admintest::shownMessage(m_world->navigator),
                                  write_notice::text(write_notice::Outcome::Done,
                                                     net::apiAddress(tst_videomanage::kDeletePath)),
                                  tst_videomanage::kTimeoutMs);
    }

    void editVideoUpdatesThePoster()
    {
        Video_Manage* page = openList();
        QVERIFY(page);
        QVERIFY(cardOf(page, QStringLiteral("25"))->posterUrl().isEmpty());
        // Takes the poster first and the id second. It changes the provider's row without a
        // request, and the open card has to follow.
        provider().editVideo(QStringLiteral("poster-2.jpg"), QStringLiteral("25"));
        QTRY_COMPARE(cardOf(page, QStringLiteral("25"))->posterUrl(),
                     net::apiAddress(QStringLiteral("uploads/VideoPoster/poster-2.jpg")));
        QTRY_VERIFY(cardOf(page, QStringLiteral("25"))->posterPicture());
        QCOMPARE(cardOf(page, QStringLiteral("23"))->posterUrl(),
                 net::apiAddress(QStringLiteral("uploads/VideoPoster/poster-2.jpg")));
    }

    void emptyListCanBeRefreshed()
    {
        // Built by hand instead of through openList: the server's rows must be emptied after the
        // world exists but before the page asks for them.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY(m_world->ready);
        server().data().value("videos") = Json::array();
        auto* page = admintest::pushOver(*m_world, new Video_Manage);
        QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isShowingLoading(), tst_videomanage::kTimeoutMs);
        QTRY_VERIFY(page->list()->emptyLabel()->isVisible());
        QCOMPARE(page->list()->emptyLabel()->text(), QStringLiteral("لا توجد فيديوهات حاليا"));
        QVERIFY(!page->countLabel()->isVisible());
        auto* hint = page->findChild<QLabel*>(QStringLiteral("videoEmptyHint"));
        QVERIFY(hint && hint->isVisible());

        // A row with few fields is enough here. Only the refresh brings it in, so the provider's
        // count going from 0 to 1 shows that the list was read again.
        server().data().value("videos") = Json::array({Json{{"id", "1"}, {"video", "a.webm"}, {"poster", "null"}}});
        page->_refreshProducts();
        QTRY_COMPARE_WITH_TIMEOUT(int(provider().size()), 1, tst_videomanage::kTimeoutMs);
        QTRY_VERIFY(cardOf(page, QStringLiteral("1")));
        QVERIFY(!page->list()->emptyLabel()->isVisible());
    }
};

// The moc include after it is needed because a class with Q_OBJECT is defined in a .cpp file.
VELMORA_TEST_MAIN(TestVideoManage)
#include "tst_videomanage.moc"
