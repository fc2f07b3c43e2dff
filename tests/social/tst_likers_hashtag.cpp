/*
 * Runs the social list pages, one listing who liked or disliked an item and one listing posts or
 * videos for a hashtag, against a test server and checks what they show, request and open. A test
 * builds a page, shows it through the world object, waits for its list state, then inspects rows,
 * recorded queries or the navigator. Canned replies are set before the page is shown, so that its
 * first request already meets them; tests without one use the server's own data. The world is
 * rebuilt around each test, while screens are registered once for the whole run.
 */
#include "../home/HomeTestSupport.h"
#include "Providers/HashtagShow_Provider.h"
#include "Screen/Social/Hashtag.h"
#include "Screen/Social/LikesShowUsers.h"
#include "Screen/Social/SocialScreens.h"
#include "TestMain.h"
#include "UI/Design/Chip.h"
#include "UI/Design/PageFrame.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LottieWidget.h"

#include <QLabel>
#include <QUrl>

namespace likers_hashtag_test {

// These paths serve both to plant a canned reply and to look up recorded requests, so they must
// match the path the page really calls.
const QString kLikersPath = QStringLiteral("API/Post/Forms/LikesShowUsers.php");
const QString kHashtagPath = QStringLiteral("API/Post/Forms/HashtagShow.php");

QString labelText(QWidget* row, const char* name)
{
    auto* label = row->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

// The tags of every chip on a hashtag page's rows.
QStringList chipTexts(const Hashtag* page)
{
    // Texts keep their leading '#', and they come in row order, so two chips on one row give two
    // entries.
    QStringList texts;
    for (QWidget* row : page->rowWidgets())
        for (Chip* chip : row->findChildren<Chip*>(QStringLiteral("hashtagChip")))
            texts.append(chip->text());
    return texts;
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace likers_hashtag_test


class TestLikersHashtag : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test. A test that unregisters one of these screens therefore
    // changes what later tests find.
    void initTestCase() { registerSocialScreens(); }
    // Runs before every test and again for every data row, so requests recorded by one row cannot
    // satisfy another. A failed check here makes Qt Test skip the test body, which is why the
    // tests use m_world without testing it.
    void init()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("guest"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
    }
    void cleanup()
    {
        // likerRowsFromServer registers a factory that refers to one of its local variables.
        // Removing it here works even when a failed check returns early from that test, so the
        // factory cannot be called after the variable is gone.
        screens::unregisterScreen(QStringLiteral("ProfileUser"));
        m_world.reset();
    }

    void likersTitleAndEmptyText_data()
    {
        QTest::addColumn<QString>("likeType");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("empty");
        const QString likeTitle = QStringLiteral("تسجيلات الاعجاب");
        const QString likeEmpty = QStringLiteral("ليس هناك تسجيلات أعجاب");
        const QString dislikeTitle = QStringLiteral("تسجيلات عدم الاعجاب");
        const QString dislikeEmpty = QStringLiteral("ليس هناك تسجيلات عدم ألاعجاب");
        QTest::newRow("like") << QStringLiteral("like") << likeTitle << likeEmpty;
        QTest::newRow("dislike") << QStringLiteral("dislike") << dislikeTitle << dislikeEmpty;
        // Only the exact value "like" selects the like texts. Anything else, here "x", gets the
        // dislike title and empty text.
        QTest::newRow("other") << QStringLiteral("x") << dislikeTitle << dislikeEmpty;
    }
    void likersTitleAndEmptyText()
    {
        QFETCH(QString, likeType);
        QFETCH(QString, title);
        QFETCH(QString, empty);
        m_world->server().setFault(likers_hashtag_test::kLikersPath, Fault{.status = 200, .body = "[]"});
        auto* page = m_world->show(new LikesShowUsers(QStringLiteral("300"), QStringLiteral("Post"), likeType));
        QCOMPARE(page->frame()->title(), title);
        QVERIFY(page->animation()->isValid());
        // The reply arrives through the event loop, so the state is polled; a plain comparison
        // could run before the page has loaded.
        QTRY_COMPARE(page->state(), SocialListPage::Empty);
        QCOMPARE(page->emptyLabel()->text(), empty);
        QVERIFY(page->rowWidgets().isEmpty());
        // The like type goes unchanged into the request.
        const QStringList queries = hometest::queriesTo(m_world->server(), likers_hashtag_test::kLikersPath);
        QVERIFY(!queries.isEmpty());
        // The trailing '&' pins the end of the value: for "like" the search is "like_type=like&",
        // which a longer value starting with "like" would not match.
        QVERIFY2(queries.first().contains(QStringLiteral("like_type=") + likeType + QLatin1Char('&')), qPrintable(queries.first()));
    }

    void likerRowsFromServer()
    {
        // The three rows cover a full record, a name with markup plus the string "null" as
        // picture, and a record with no image1 key at all.
        m_world->server().setFault(likers_hashtag_test::kLikersPath, Fault{.status = 200, .body = R"([
            {"user":"1001","fullname":"سارة علي","username":"sara","image1":"sara.png"},
            {"user":"1002","fullname":"Omar <b>Hadi</b>","username":"omar","image1":"null"},
            {"user":"1003","fullname":"Lina","username":"lina"}])"});
        QVariantMap opened;
        // The factory records the arguments it is given and returns a bare widget, so the click
        // can be checked without building a real profile page.
        screens::registerScreen(QStringLiteral("ProfileUser"), [&opened](const QVariantMap& arguments) -> QWidget* {
            opened = arguments;
            return new QWidget;
        });
        auto* page = m_world->show(new LikesShowUsers(QStringLiteral("77"), QStringLiteral("Comment"), QStringLiteral("dislike")));
        QTRY_COMPARE(page->state(), SocialListPage::List);
        const QList<QWidget*> rows = page->rowWidgets();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(likers_hashtag_test::labelText(rows[0], "likerName"), QStringLiteral("سارة علي"));
        QCOMPARE(likers_hashtag_test::labelText(rows[0], "likerUserName"), QStringLiteral("@sara"));
        // Server text stays plain.
        QCOMPARE(rows[1]->findChild<QLabel*>(QStringLiteral("likerName"))->textFormat(), Qt::PlainText);
        QVERIFY(rows[0]->findChild<CachedNetworkImage*>()->url().endsWith(QStringLiteral("uploads/Student/sara.png")));
        // "null" and a missing picture both give the default avatar.
        QVERIFY(rows[1]->findChild<CachedNetworkImage*>()->url().endsWith(QStringLiteral("userprofile/img_avatar1.png")));
        QVERIFY(rows[2]->findChild<CachedNetworkImage*>()->url().endsWith(QStringLiteral("userprofile/img_avatar1.png")));
        const QString query = hometest::queriesTo(m_world->server(), likers_hashtag_test::kLikersPath).first();
        // startsWith fixes the order of the first parameters as well as their values. The page
        // number after _page= is left open.
        QVERIFY2(query.startsWith(QStringLiteral("post=77&type=Comment&like_type=dislike&_page=")), qPrintable(query));

        // Taken before the click, so the check is relative and does not depend on how many pages
        // the world already holds.
        const int depth = m_world->navigator->depth();
        likers_hashtag_test::click(rows[2]);
        QCOMPARE(m_world->navigator->depth(), depth + 1);
        QCOMPARE(opened.value(QStringLiteral("user")).toString(), QStringLiteral("1003"));
        QCOMPARE(opened.value(QStringLiteral("fullName")).toString(), QStringLiteral("Lina"));
        // Row 1003 has no image1, and the profile receives the string "null" for it, not an empty
        // value.
        QCOMPARE(opened.value(QStringLiteral("image")).toString(), QStringLiteral("null"));
        QCOMPARE(opened.value(QStringLiteral("userName")).toString(), QStringLiteral("lina"));
        QCOMPARE(opened.value(QStringLiteral("mode")).toString(), QStringLiteral("other"));
    }

    // Each tag holds characters that change meaning in a query string. Unencoded, "rock&roll"
    // would end the value at "rock", '#' would start a fragment, and '+' may be read back as a
    // space.
    void tagEncodedInQuery_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::newRow("ampersand") << QStringLiteral("rock&roll");
        QTest::newRow("hash") << QStringLiteral("c#");
        QTest::newRow("plus") << QStringLiteral("a+b");
        QTest::newRow("arabic") << QStringLiteral("رياضة مدرسية");
    }
    void tagEncodedInQuery()
    {
        QFETCH(QString, tag);
        auto* page = m_world->show(new Hashtag(tag, QStringLiteral("Post")));
        // The title shows the tag as typed; percent encoding belongs to the request only.
        QCOMPARE(page->frame()->title(), QStringLiteral("هاشتاك : #") + tag);
        QTRY_COMPARE(page->state(), SocialListPage::Empty);
        const QList<RecordedRequest> requests = m_world->server().requestsTo(likers_hashtag_test::kHashtagPath);
        QVERIFY(!requests.isEmpty());
        // The server reads the whole tag back and nothing else leaks into the query.
        QCOMPARE(requests.first().queryValue(QStringLiteral("hashtag")), tag);
        QCOMPARE(requests.first().queryValue(QStringLiteral("type")), QStringLiteral("Post"));
        // The decoded value alone would not show how the tag was written, so the raw text is
        // compared too: "rock&roll" must appear as "rock%26roll", and the space in the Arabic tag
        // as %20.
        const QString raw = QString::fromUtf8(requests.first().rawQuery);
        QVERIFY2(raw.contains(QStringLiteral("&hashtag=") + QString::fromLatin1(QUrl::toPercentEncoding(tag)) + QStringLiteral("&type=Post&")),
                 qPrintable(raw));
    }

    void hashtagEmptyText()
    {
        auto* page = m_world->show(new Hashtag(QStringLiteral("nobody-uses-this"), QStringLiteral("Post")));
        QVERIFY(page->animation()->isValid());
        QTRY_COMPARE(page->state(), SocialListPage::Empty);
        QCOMPARE(page->emptyLabel()->text(), QStringLiteral("ليس هناك منشورات متضمنة"));
        QVERIFY(page->rowWidgets().isEmpty());
    }

    void videoRows()
    {
        // The first row has a space in its poster name and markup in its description; the second
        // has the string "null" as poster.
        m_world->server().setFault(likers_hashtag_test::kHashtagPath, Fault{.status = 200, .body = R"([
            {"id":"5","video":"v1.mp4","poster":"p 1.jpg","description":"<i>Trip</i>","hashtag":"trip","date":"2024-01-01 10:00:00"},
            {"id":"6","video":"v2.mp4","poster":"null","description":"Two","hashtag":"trip","date":"2024-01-02 10:00:00"}])"});
        auto* page = m_world->show(new Hashtag(QStringLiteral("trip"), QStringLiteral("Video")));
        QTRY_COMPARE(page->state(), SocialListPage::List);
        const QList<QWidget*> rows = page->rowWidgets();
        QCOMPARE(rows.size(), 2);
        // Looked up as a plain QWidget by name because the poster's class depends on the row; the
        // cast then tells a network picture from the logo. The space in "p 1.jpg" must reach the
        // URL as %20.
        auto* poster = qobject_cast<CachedNetworkImage*>(rows[0]->findChild<QWidget*>(QStringLiteral("hashtagPoster")));
        QVERIFY(poster);
        QVERIFY2(poster->url().endsWith(QStringLiteral("uploads/VideoPoster/p%201.jpg")), qPrintable(poster->url()));
        // A "null" poster shows the logo, not a picture from the server.
        QVERIFY(!qobject_cast<CachedNetworkImage*>(rows[1]->findChild<QWidget*>(QStringLiteral("hashtagPoster"))));
        auto* description = rows[0]->findChild<QLabel*>(QStringLiteral("hashtagDescription"));
        QCOMPARE(description->text(), QStringLiteral("<i>Trip</i>"));
        QCOMPARE(description->textFormat(), Qt::PlainText);

        // Without the player nothing opens.
        const int depth = m_world->navigator->depth();
        // Removing the screen first makes the outcome independent of whether initTestCase
        // registered it. Nothing in this class registers it again afterwards, so another test that
        // needs it must do so itself.
        screens::unregisterScreen(QStringLiteral("VideosRunPlayer"));
        likers_hashtag_test::click(rows[0]);
        QCOMPARE(m_world->navigator->depth(), depth);
        QVariantMap opened;
        screens::registerScreen(QStringLiteral("VideosRunPlayer"), [&opened](const QVariantMap& arguments) -> QWidget* {
            opened = arguments;
            return new QWidget;
        });
        likers_hashtag_test::click(rows[1]);
        // Unregistered before the checks, since a failing one returns at once and would leave
        // behind a factory that refers to the local map.
        screens::unregisterScreen(QStringLiteral("VideosRunPlayer"));
        QCOMPARE(m_world->navigator->depth(), depth + 1);
        QVERIFY(opened.value(QStringLiteral("video")).toString().endsWith(QStringLiteral("/Video/v2.mp4")));
        QCOMPARE(opened.value(QStringLiteral("description")).toString(), QStringLiteral("Two"));
        QCOMPARE(opened.value(QStringLiteral("hashtag")).toString(), QStringLiteral("trip"));
    }

    void chipOpensNewHashtag()
    {
        auto* page = m_world->show(new Hashtag(QStringLiteral("robotics"), QStringLiteral("Post")));
        QTRY_COMPARE(page->state(), SocialListPage::List);
        QVERIFY(!page->rowWidgets().isEmpty());
        // value(1) gives null when the row has fewer than two chips, where indexing would assert.
        // The second chip is used because its tag differs from the page's own, so the new page can
        // be told from the old one.
        auto* chip = page->rowWidgets().first()->findChildren<Chip*>(QStringLiteral("hashtagChip")).value(1);
        QVERIFY(chip);
        QCOMPARE(chip->text(), QStringLiteral("#club"));
        const int depth = m_world->navigator->depth();
        chip->click();
        QCOMPARE(m_world->navigator->depth(), depth + 1);
        // The depth already counts the new page right after the click; the transition is finished
        // before the top page is read.
        m_world->navigator->finishTransition();
        auto* opened = qobject_cast<Hashtag*>(m_world->navigator->topPage());
        QVERIFY(opened);
        QVERIFY(opened != page);
        // The chip text is "#club" but the page is given "club", without the '#'. The type carries
        // over from the page that held the chip.
        QCOMPARE(opened->tag(), QStringLiteral("club"));
        QCOMPARE(opened->type(), QStringLiteral("Post"));
        QTRY_COMPARE(opened->state(), SocialListPage::List);
        QVERIFY(likers_hashtag_test::chipTexts(opened).contains(QStringLiteral("#club")));
    }

    // Both pages draw on the one HashtagShow_Provider, so loading the second tag replaces the rows
    // the first page relied on. Going back must point the provider at the first tag again and
    // reload.
    void stackedHashtagBackShowsFirstRows()
    {
        auto* first = m_world->show(new Hashtag(QStringLiteral("science"), QStringLiteral("Post")));
        QTRY_COMPARE(first->state(), SocialListPage::List);
        QVERIFY(!likers_hashtag_test::chipTexts(first).isEmpty());
        for (const QString& chip : likers_hashtag_test::chipTexts(first))
            QCOMPARE(chip, QStringLiteral("#science"));
        auto* second = new Hashtag(QStringLiteral("قراءة"), QStringLiteral("Post"));
        m_world->navigator->push(SlideRightRoute(second));
        m_world->navigator->finishTransition();
        QTRY_COMPARE(second->state(), SocialListPage::List);
        for (const QString& chip : likers_hashtag_test::chipTexts(second))
            QCOMPARE(chip, QStringLiteral("#قراءة"));

        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QCOMPARE(m_world->navigator->topPage(), static_cast<QWidget*>(first));
        HashtagShow_Provider& provider = ProviderList::get<HashtagShow_Provider>();
        // Compared without waiting: the provider must already hold the first tag once the back
        // transition is finished.
        QCOMPARE(provider.hashtag(), QStringLiteral("science"));
        // Waiting for the load to end comes before reading the state and rows, because a List
        // state alone could still belong to the earlier load.
        QTRY_VERIFY(!provider.isFirstLoadRunning());
        QTRY_COMPARE(first->state(), SocialListPage::List);
        const QStringList chips = likers_hashtag_test::chipTexts(first);
        QVERIFY(!chips.isEmpty());
        for (const QString& chip : chips)
            QCOMPARE(chip, QStringLiteral("#science"));
        // The rows are the first tag's own again, not the second page's.
        for (const Json& row : provider.items())
            QVERIFY(json::field(row, "hashtag").split(QStringLiteral(", ")).contains(QStringLiteral("science")));
    }

private:
    std::unique_ptr<hometest::World> m_world;
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file, and
// it has to come after the class.
VELMORA_TEST_MAIN(TestLikersHashtag)
#include "tst_likers_hashtag.moc"
