// The web site's registered users and contact messages: the values a user
// card shows (names, type, sign-up line, picture address by scheme, age),
// the message card's texts and picture, a long message read whole, the
// lists over the local school server, and their empty answers.

#include "AdminTestSupport.h"

#include "Admin/AdminAvatar.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/Website/Contact_List.h"
#include "Admin/Website/Users_Show.h"
#include "Admin/Website/Video_Manage.h"
#include "Providers/Admin_ContactUs_Provider.h"
#include "Providers/Admin_Users_Show_Provider.h"
#include "Services/Network/Network.h"
#include "Services/TimeDate/convertToAgo.h"
#include "TestMain.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/OverlayDialog.h"

#include <QLabel>

#include <memory>

namespace tst_webusers {

// Checks the admin pages for the web site's users and contact messages, first as single cards
// built from one JSON row, then as whole pages filled by a local school server. The card tests are
// data-driven and compare texts, times and picture addresses. The page tests push a screen over
// the world, wait for its list to settle, then look up the cards and read which queries the server
// received. The world is the state they share: a test builds it with makeWorld() before using
// server(), and cleanup() drops it. Tests that need their own rows write them into the server's
// data before the page asks for them.
constexpr int kTimeoutMs = 60000;
const QString kUsersPath = QStringLiteral("API/Admin_kw/Users/Users_List.php");
const QString kContactPath = QStringLiteral("API/Admin_kw/Contact/Contact_List.php");
// A marker for the data rows, not an address. The rows are built before a world exists, so
// userCard() swaps it for the full address of the default picture.
const QString kDefault = QStringLiteral("default");

// Text that does not parse gives a default Json instead of an error, so a mistyped test row shows
// up only where the caller checks the result, as userCard() does with is_object().
Json parsed(const QByteArray& text)
{
    return json::parse(QByteArrayView(text)).value_or(Json());
}

} // namespace tst_webusers

// Owns one world at a time. QtTest runs cleanup() after each data row as well, so changes a row
// makes to the server's data do not reach the next one.
class TestWebUsers : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // Dereferences m_world unchecked, so it may be called only after makeWorld() in the same test.
    // The reference ends with the world.
    SchoolServer& server() { return m_world->server(); }

    // Reports readiness as a bool so that the test itself can wrap the call in QVERIFY. That macro
    // returns from the function it stands in, so the check has to sit in the test to stop it.
    bool makeWorld()
    {
        // Were a world still held, the new one would be built before the old one is destroyed, and
        // two would exist for a moment. cleanup() leaves the pointer empty beforehand.
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        return m_world->ready;
    }

    // Page is the card's class and has to match the name asked for: a widget of another class
    // would enter the list as nullptr and still be counted.
    template <class Page>
    static QList<Page*> shown(QWidget* page, const QString& name)
    {
        QList<Page*> cards;
        for (QWidget* card : admintest::cards(page, name, admintest::Seen::InPage))
            cards.append(qobject_cast<Page*>(card));
        return cards;
    }

private slots:
    // Runs once, ahead of the tests that fetch their page by name through screens::make(). Tests
    // that create the page with new do not go through that lookup.
    void initTestCase()
    {
        registerWebsiteUsersAndVideos();
    }

    // Also runs after a failed check, because QVERIFY and QCOMPARE leave the test early and could
    // skip a reset written at its end.
    void cleanup()
    {
        m_world.reset();
    }

    // The column names and types must match the QFETCH lines of userCard(). In image, kDefault and
    // "{base}" stand for addresses not known yet; dated says whether creationdate can be read as a
    // date.
    void userCard_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("signUp");
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("dated");
        QTest::newRow("whole row") << QByteArray("{\"fname\":\"Ali\",\"lname\":\"Hasan\",\"type\":\"admin\",\"email\":\"ali@example.invalid\","
            "\"type_enter\":\"Google\",\"creationdate\":\"2025-12-10 09:00:00\",\"image1\":\"null\"}")
                                   << "Ali Hasan" << "admin" << "ali@example.invalid" << "Google" << tst_webusers::kDefault << true;
        QTest::newRow("fname only") << QByteArray("{\"fname\":\"Ali\"}") << "Ali" << "" << "" << "" << tst_webusers::kDefault
                                    << false;
        // A null or missing name part is dropped together with its blank: the result is "Hasan",
        // not " Hasan" or "null Hasan". The message card treats missing names differently.
        QTest::newRow("lname only") << QByteArray("{\"lname\":\"Hasan\",\"fname\":null}") << "Hasan" << "" << "" << ""
                                    << tst_webusers::kDefault << false;
        // Here image1 holds the word "null" as a string, not a JSON null, and still has to lead to
        // the default picture.
        QTest::newRow("image1 null") << QByteArray("{\"fname\":\"A\",\"image1\":\"null\"}") << "A" << "" << "" << ""
                                     << tst_webusers::kDefault << false;
        QTest::newRow("image1 empty") << QByteArray("{\"fname\":\"A\",\"image1\":\"\"}") << "A" << "" << "" << ""
                                      << tst_webusers::kDefault << false;
        // A full web address is kept unchanged, including its query "?s=1".
        QTest::newRow("https") << QByteArray("{\"fname\":\"A\",\"image1\":\"{base}userprofile/img_avatar1.png?s=1\"}") << "A" << ""
                               << "" << "" << "{base}userprofile/img_avatar1.png?s=1" << false;
        QTest::newRow("http") << QByteArray("{\"fname\":\"A\",\"image1\":\"http://127.0.0.1:9/a.png\"}") << "A" << "" << ""
                              << "" << "http://127.0.0.1:9/a.png" << false;
        QTest::newRow("file:") << QByteArray("{\"fname\":\"A\",\"image1\":\"file:///etc/passwd\"}") << "A" << "" << "" << ""
                               << tst_webusers::kDefault << false;
        // A bare file name has no scheme, so the user card falls back to the default picture. The
        // message card instead resolves such a name under uploads/Student/.
        QTest::newRow("bare name") << QByteArray("{\"fname\":\"A\",\"image1\":\"student-1.jpg\"}") << "A" << "" << "" << ""
                                   << tst_webusers::kDefault << false;
        QTest::newRow("missing type_enter") << QByteArray("{\"fname\":\"A\",\"type\":\"parent\",\"email\":\"p@example.invalid\"}")
                                            << "A" << "parent" << "p@example.invalid" << "" << tst_webusers::kDefault
                                            << false;
        // A date that cannot be read leaves the time line empty and the rest of the card intact.
        QTest::newRow("date that is no date") << QByteArray("{\"fname\":\"A\",\"creationdate\":\"yesterday\"}") << "A" << "" << ""
                                              << "" << tst_webusers::kDefault << false;
    }

    // Checks in two stages: what valuesOf() takes from the row, then what a card built from those
    // values shows. A failure in the first stage points at the reading of the row, not at the
    // widget.
    void userCard()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, email);
        QFETCH(QString, signUp);
        QFETCH(QString, image);
        QFETCH(bool, dated);
        QVERIFY(makeWorld());
        // The local server's address stands for a picture on the web.
        const QByteArray base = net::apiAddress(QString()).toUtf8();
        // The address is put in while the row is still text, so it has to happen before parsing.
        // Rows without "{base}" pass through unchanged.
        row.replace("{base}", base);
        image.replace(QStringLiteral("{base}"), QString::fromUtf8(base));
        const Json value = tst_webusers::parsed(row);
        QVERIFY(value.is_object());
        const _UserCard::Values values = _UserCard::valuesOf(value);
        QCOMPARE(values.name, name);
        QCOMPARE(values.type, type);
        QCOMPARE(values.email, email);
        QCOMPARE(values.signUp, signUp);
        const QString expectedImage =
            image == tst_webusers::kDefault ? net::apiAddress(QStringLiteral("userprofile/img_avatar1.png")) : image;
        QCOMPARE(values.imageUrl, expectedImage);
        // The expected text comes from convertToAgo() too, so it moves with the current day. The
        // date is fixed here, so a dated row has to carry 2025-12-10 09:00:00.
        QCOMPARE(values.time, dated ? convertToAgo(QDateTime(QDate(2025, 12, 10), QTime(9, 0))) : QString());

        // The holder is the card's parent and deletes it. No layout is set on it, which is why the
        // card gets its geometry by hand.
        auto* holder = m_world->show(new QWidget);
        auto* card = new _UserCard(values, holder);
        card->setGeometry(0, 0, 480, _UserCard::kHeight);
        card->show();
        QCOMPARE(card->nameText(), name);
        QCOMPARE(card->badge()->text(), type);
        QCOMPARE(card->emailRow()->text(), email);
        // The sign-up line always names what it is.
        QCOMPARE(card->signUpRow()->text(), QStringLiteral("نوع الإدخال: ") + signUp);
        QCOMPARE(card->timeRow()->text(), values.time);
        // The state check that follows expects failure for addresses starting with "http:" and
        // success for the others. It therefore relies on the local server's own address not
        // starting with "http:".
        QCOMPARE(card->avatar()->url(), expectedImage);
        // Web addresses are fetched as they are; nothing answers on port 9.
        QTRY_COMPARE_WITH_TIMEOUT(card->avatar()->picture()->state(),
                                  expectedImage.startsWith(QLatin1String("http:")) ? CachedNetworkImage::State::Failed
                                                                                   : CachedNetworkImage::State::Ready,
                                  tst_webusers::kTimeoutMs);
    }

    void unreachablePictureShowsThePersonSign()
    {
        QVERIFY(makeWorld());
        auto* holder = m_world->show(new QWidget);
        _UserCard::Values values;
        values.name = QStringLiteral("A");
        // The values are filled by hand, bypassing valuesOf(), so that the card asks the running
        // server for a picture expected to fail.
        values.imageUrl = net::apiAddress(QStringLiteral("userprofile/none.png"));
        auto* card = new _UserCard(values, holder);
        card->setGeometry(0, 0, 480, _UserCard::kHeight);
        card->show();
        _UserAvatar* avatar = card->avatar();
        // The wait for the final state comes first, since the ring and the fallback sign are only
        // settled once loading has ended.
        QTRY_COMPARE_WITH_TIMEOUT(avatar->picture()->state(), CachedNetworkImage::State::Failed, tst_webusers::kTimeoutMs);
        QVERIFY(avatar->fallback()->isVisible());
        QVERIFY(!avatar->ring()->isVisible());

        // The default picture arrives: no ring and no sign.
        auto* other = new _UserCard(_UserCard::valuesOf(Json::object()), holder);
        // Placed directly below the first card so that the two do not overlap in the shared
        // holder.
        other->setGeometry(0, _UserCard::kHeight, 480, _UserCard::kHeight);
        other->show();
        QTRY_COMPARE_WITH_TIMEOUT(other->avatar()->picture()->state(), CachedNetworkImage::State::Ready, tst_webusers::kTimeoutMs);
        QVERIFY(!other->avatar()->fallback()->isVisible());
        QVERIFY(!other->avatar()->ring()->isVisible());
    }

    // Unlike on the user card, a missing or null text shows as the word "null" here. The picture
    // column is relative to the server, and messageCard() adds the address.
    void messageCard_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("picture");
        // The sender joins fullname and username with " / ", and the file name student-3.jpg
        // becomes uploads/Student/student-3.jpg.
        QTest::newRow("whole row") << QByteArray("{\"id\":\"1\",\"fullname\":\"زينب محمد\",\"username\":\"student3\",\"image1\":\"student-3.jpg\","
            "\"Subject\":\"طلب اجتماع\",\"message\":\"أرجو تحديد موعد\",\"date\":\"2025-12-09 11:00:00\"}")
                                   << "زينب محمد / student3" << "طلب اجتماع" << "أرجو تحديد موعد"
                                   << "uploads/Student/student-3.jpg";
        QTest::newRow("missing Subject") << QByteArray("{\"id\":\"2\",\"fullname\":\"Omar\",\"username\":\"omar\",\"image1\":\"null\","
            "\"message\":\"hello\",\"date\":\"2025-12-09 11:00:00\"}")
                                         << "Omar / omar" << "null" << "hello" << "userprofile/img_avatar1.png";
        QTest::newRow("missing sender and image1") << QByteArray("{\"id\":\"3\",\"Subject\":\"s\",\"message\":null}") << "null / null"
                                                   << "s" << "null" << "userprofile/img_avatar1.png";
    }

    void messageCard()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, sender);
        QFETCH(QString, subject);
        QFETCH(QString, message);
        QFETCH(QString, picture);
        QVERIFY(makeWorld());
        auto* holder = m_world->show(new QWidget);
        const Json value = tst_webusers::parsed(row);
        auto* card = new _MessageCard(value, holder);
        card->setGeometry(0, 0, 480, 260);
        card->show();
        QCOMPARE(card->senderText(), sender);
        QCOMPARE(card->subjectText(), subject);
        QCOMPARE(card->messageText(), message);
        QCOMPARE(card->avatar()->url(), net::apiAddress(picture));
        // Whether a time is expected is read from the row itself. The rows with a date all use
        // 2025-12-09 11:00:00, the moment written into the comparison below, and a row without one
        // expects an empty text.
        const bool dated = value.contains("date");
        QCOMPARE(card->timeText(), dated ? convertToAgo(QDateTime(QDate(2025, 12, 9), QTime(11, 0))) : QString());
    }

    void usersListFromTheServer()
    {
        QVERIFY(makeWorld());
        QVERIFY(screens::has(QStringLiteral("Users_Show")));
        // The registry returns a general page, so the cast gives nullptr if the name was
        // registered for another class, and the next check stops the test.
        auto* page = qobject_cast<Users_Show*>(admintest::pushOver(*m_world, screens::make(QStringLiteral("Users_Show"))));
        QVERIFY(page);
        QCOMPARE(page->frame()->title(), QStringLiteral("المستخدمين"));
        auto& provider = ProviderList::get<Admin_Users_Show_Provider>();
        // Both conditions are needed: loading also ends when a list is empty or failed, and 20
        // rows, the full _limit, show that the first page arrived.
        QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isShowingLoading() && provider.size() == 20, tst_webusers::kTimeoutMs);
        QCOMPARE(hometest::queriesTo(server(), tst_webusers::kUsersPath).first(), QStringLiteral("_page=0&_limit=20"));
        // The provider can hold its rows before the cards are built. Waiting here keeps first()
        // from being called on an empty list.
        QTRY_VERIFY(!shown<_UserCard>(page, QStringLiteral("userCard")).isEmpty());
        _UserCard* first = shown<_UserCard>(page, QStringLiteral("userCard")).first();
        // The first sample user gave no last name; his picture is "null".
        QCOMPARE(first->nameText(), QStringLiteral("ولي"));
        QCOMPARE(first->badge()->text(), QStringLiteral("parent"));
        QCOMPARE(first->avatar()->url(), net::apiAddress(QStringLiteral("userprofile/img_avatar1.png")));

        // Leaving closes the provider: page 0 again for the next screen.
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        // The provider outlives the page, so the reference is still good after the pop. Its first
        // load had finished with 20 rows, so the flag turning true again shows that it was reset.
        QTRY_VERIFY(provider.isFirstLoadRunning());
        QCOMPARE(provider.page(), 0);
    }

    void emptyUsersCanBeRefreshed()
    {
        QVERIFY(makeWorld());
        // Emptied before the page is created, so that its very first load already finds no users.
        server().data().value("web_users") = Json::array();
        auto* page = admintest::pushOver(*m_world, new Users_Show);
        QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isShowingLoading(), tst_webusers::kTimeoutMs);
        QTRY_VERIFY(page->list()->emptyLabel()->isVisible());
        QCOMPARE(page->list()->emptyLabel()->text(), QStringLiteral("لا يوجد مستخدمون بعد"));
        // Remembered so that the later comparison proves the refresh sent a new request and did
        // not just redraw rows already held.
        const int asked = int(hometest::queriesTo(server(), tst_webusers::kUsersPath).size());

        // Changing the server's data does not touch the open page; the new row appears only
        // through the refresh that follows.
        server().data().value("web_users") = Json::array({Json{{"id", "1"}, {"fname", "Ali"}}});
        page->_refreshProducts();
        QTRY_COMPARE_WITH_TIMEOUT(int(ProviderList::get<Admin_Users_Show_Provider>().size()), 1, tst_webusers::kTimeoutMs);
        QVERIFY(hometest::queriesTo(server(), tst_webusers::kUsersPath).size() > asked);
        QTRY_COMPARE(shown<_UserCard>(page, QStringLiteral("userCard")).size(), 1);
        QVERIFY(!page->list()->emptyLabel()->isVisible());
    }

    void contactListFromTheServer()
    {
        QVERIFY(makeWorld());
        auto* page = qobject_cast<Contact_List*>(admintest::pushOver(*m_world, screens::make(QStringLiteral("Contact_List"))));
        QVERIFY(page);
        QCOMPARE(page->frame()->title(), QStringLiteral("الرسائل المرسلة"));
        QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isShowingLoading()
                                     && ProviderList::get<Admin_ContactUs_Provider>().size() == 20,
                                 tst_webusers::kTimeoutMs);
        // The contact query carries a code parameter ahead of the paging values, which the users
        // query does not have.
        QCOMPARE(hometest::queriesTo(server(), tst_webusers::kContactPath).first(), QStringLiteral("code=25-26&_page=0&_limit=20"));
        QTRY_VERIFY(admintest::cardOf(page, QStringLiteral("messageCard"), "messageId", QStringLiteral("98"),
                                      admintest::Seen::InPage));
        auto* noSubject = qobject_cast<_MessageCard*>(admintest::cardOf(page, QStringLiteral("messageCard"), "messageId",
                                                                         QStringLiteral("98"), admintest::Seen::InPage));
        // The same rule as in the "missing Subject" row of messageCard_data(), this time through
        // the server and the list.
        QCOMPARE(noSubject->subjectText(), QStringLiteral("null"));
        QCOMPARE(noSubject->senderText(), QStringLiteral("زينب محمد / student3"));
        // Each card is as high as its content needs.
        QVERIFY(noSubject->height() >= noSubject->minimumSizeHint().height());
    }

    // The lengths lie on either side of what a card lays out in full: 20,000 characters get cut
    // and need the button, 600 do not. The explicit qsizetype matches the column's type.
    void messageReadWhole_data()
    {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<bool>("cut");
        QTest::newRow("20,000 characters") << qsizetype(20000) << true;
        QTest::newRow("a short message") << qsizetype(600) << false;
    }

    // A message longer than its card lays out shows its start on the card,
    // and a button opens it whole: the viewer's parts reach a sentence near
    // its end. A message the card shows whole has no such button.
    void messageReadWhole()
    {
        QFETCH(qsizetype, length);
        QFETCH(bool, cut);
        QVERIFY(makeWorld());
        // The tags are part of the stored text and must appear as typed, not as bold print.
        const QString marker = QStringLiteral("<b>آخر سطر</b> LAST-LINE-7Q");
        QString message = admintest::longStoredText(length);
        // Placed 60 characters before the end, so index 19,940 in a text of 20,000. The cut start
        // on the card cannot reach it, and the viewer has to move through its parts to find it.
        message.insert(message.size() - 60, marker);
        server().data().value("admin_contacts") = Json::array({Json{{"id", "5"}, {"fullname", "سارة علي"}, {"username", "sara"},
                                                                     {"image1", "null"}, {"Subject", "شكوى"},
                                                                     {"message", json::toStd(message)},
                                                                     {"date", "2025-12-09 11:00:00"}}});
        auto* page = admintest::pushOver(*m_world, new Contact_List);
        // The window is really shown and waited for, so that the later checks on visibility and on
        // the button's position see a finished layout.
        m_world->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(admintest::cardOf(page, QStringLiteral("messageCard"), "messageId", QStringLiteral("5"),
                                                   admintest::Seen::InPage),
                                 tst_webusers::kTimeoutMs);
        auto* card = qobject_cast<_MessageCard*>(
            admintest::cardOf(page, QStringLiteral("messageCard"), "messageId", QStringLiteral("5"), admintest::Seen::InPage));
        QVERIFY(card);
        // findChild() returns nullptr when no such button exists, which is exactly what the short
        // message expects.
        auto* open = card->findChild<AppButton*>(QStringLiteral("longTextOpen"));
        if (!cut) {
            QCOMPARE(card->messageText(), message);
            QVERIFY(!open);
            return;
        }
        // The card's start of the message, cut before the marker.
        QVERIFY(card->messageText().size() < message.indexOf(marker));
        // The last character is the ellipsis the card adds, so it is taken off before comparing:
        // "abc…" is tested as "abc". What remains must be an exact start of the message.
        QVERIFY(message.startsWith(card->messageText().chopped(1)));
        QCOMPARE(card->messageText().back(), QChar(0x2026));
        QVERIFY(open);
        QCOMPARE(open->text(), QStringLiteral("عرض النص كاملاً"));
        QTRY_VERIFY(open->isVisible());
        // Every part of the card is inside it: the list measured the button too.
        QVERIFY(QRect(QPoint(0, 0), card->size()).contains(QRect(open->mapTo(card, QPoint(0, 0)), open->size())));
        open->click();
        // The dialog is waited for before first() takes it, and the count of one shows that a
        // single click opened a single dialog.
        QTRY_COMPARE(OverlayDialog::openDialogs(page).size(), 1);
        OverlayDialog* dialog = OverlayDialog::openDialogs(page).first();
        auto* viewer = dialog->findChild<StoredTextEdit*>(QStringLiteral("longTextViewer"));
        QVERIFY(viewer);
        QVERIFY(viewer->isReadOnly());
        QTRY_VERIFY(viewer->isVisible());
        // The parts read in turn reach the marker, its markup as written
        // (a part may end inside it, at a blank).
        QString read;
        // The viewer holds one part at a time, so the parts are collected in one string.
        // showNextPart() returns false when there is no further part, so a missing marker ends the
        // loop and fails the check below.
        do
            read += viewer->toPlainText();
        while (!read.contains(marker) && viewer->showNextPart());
        QVERIFY(read.contains(marker));
        // Although a late part is in view, sendBack() has to give the whole message, equal to the
        // stored one: paging through must not lose or change text.
        QCOMPARE(viewer->sendBack(), std::optional<QString>(message));
        dialog->findChild<AppButton*>(QStringLiteral("longTextClose"))->click();
        QTRY_VERIFY(OverlayDialog::openDialogs(page).isEmpty());
    }

    // An empty inbox says so, told apart from loading and from a failed read.
    void emptyMessagesSayNoneYet()
    {
        QVERIFY(makeWorld());
        server().data().value("admin_contacts") = Json::array();
        auto* page = admintest::pushOver(*m_world, new Contact_List);
        QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isShowingLoading(), tst_webusers::kTimeoutMs);
        // Loading ends after a failed read as well, so this check is what makes the empty list
        // mean an empty inbox.
        QVERIFY(!page->list()->isShowingFailure());
        QVERIFY(shown<_MessageCard>(page, QStringLiteral("messageCard")).isEmpty());
        QTRY_VERIFY(page->list()->emptyLabel()->isVisible());
        // The expected text comes from the page's own language texts, whereas the users page is
        // compared with a fixed sentence.
        QCOMPARE(page->list()->emptyLabel()->text(), AppScope::textsOf(page).noDataYet());
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included after it; without
// that include its meta-object code would be missing at link time.
VELMORA_TEST_MAIN(TestWebUsers)
#include "tst_webusers.moc"
