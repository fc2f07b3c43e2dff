// Pictures of the social feed and of a post's details against the local
// school server, saved as test artifacts: the feed in Arabic, light and
// dark, at its cards of seven, four and one picture, and the details page.
// The checks are on placement, not on pixels.

#include "../home/HomeTestSupport.h"
#include "TestMain.h"

#include "Providers/Post_Provider.h"
#include "Screen/Posts/PostCard.h"
#include "Screen/Posts/Post_Add.h"
#include "Screen/Posts/Posts_Details.h"
#include "Screen/Posts/Posts_Show.h"
#include "Screen/Posts/buildPostUpBar.h"
#include "Services/FormWidget/CustomSlidingAppBar.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "UI/Design/TextField.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/CachedNetworkImage.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace postshots_test {

using hometest::artifactsDir;
using hometest::picturesSettled;
using hometest::save;

// Hands the new-post page the sample pictures of the school account.
class ShotPicker final : public FilePicker {
public:
    // Answers at once with nullopt, the value for nothing picked, so a page that asked for a
    // single file would get none. The four pictures that newPost() waits for therefore have to
    // come through pickFiles().
    void pickFile(const QString&, const QStringList&, std::function<void(std::optional<QString>)> done) override
    {
        done(std::nullopt);
    }
    // Ignores what the caller asks for and calls done before returning, so the page has its answer
    // while the click is still being handled. The list is always post-1.jpg to post-4.jpg from the
    // source tree, and newPost() counts on exactly these four.
    void pickFiles(const QString&, const QStringList&, std::function<void(std::optional<QStringList>)> done) override
    {
        QStringList paths;
        for (int i = 1; i <= 4; ++i)
            paths.append(QStringLiteral(VELMORA_SOURCE_DIR "/server/files/uploads/post/0/post-%1.jpg").arg(i));
        done(paths);
    }
};

// The widget's rectangle in the ancestor's coordinates; Qt's mapTo needs ancestor to be a real
// parent up the chain. QRect::bottom() is top + height - 1: a box at 0 with height 50 has its
// bottom at 49 and the next one starts at 50, which is why the checks below may compare bottom()
// with top() by <=.
QRect in(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// Builds the comma-separated form in which a post's img field holds its pictures: ("club-", 4)
// gives "club-1.jpg,club-2.jpg,club-3.jpg,club-4.jpg". A count of 0 gives an empty string.
QString pictures(const QString& prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(prefix + QString::number(i) + QStringLiteral(".jpg"));
    return names.join(QLatin1Char(','));
}

// The sample's first rows get seven, four and one picture: rows 0, 1 and 3.
void givePictures(Json& posts)
{
    // Needs at least four posts in the sample and leaves row 2 as it is. The tests call this
    // before they show a page, because the feed reads the rows from the server's first answer.
    json::setField(posts.at(0), "img", pictures(QStringLiteral("post-"), 7));
    json::setField(posts.at(1), "img", pictures(QStringLiteral("club-"), 4));
    json::setField(posts.at(3), "img", QStringLiteral("post-3.jpg"));
}

// Finds the shown card that is bound to a row now. The feed builds cards near the viewport and
// gives them other rows while scrolling, so the result can be null, and a pointer kept across a
// scroll may stand for another post. The tests look the card up again after each move.
PostCard* cardOf(Posts_Show* feed, int row)
{
    for (PostCard* card : feed->findChildren<PostCard*>()) {
        if (card->row() == row && card->isVisible())
            return card;
    }
    return nullptr;
}

// The picture tiles of a card, in reading order (rows, then the language's
// direction).
QList<QWidget*> tilesOf(PostCard* card, bool rightToLeft)
{
    QList<QWidget*> tiles = card->findChildren<QWidget*>(QStringLiteral("postTile"));
    // Orders by position, since findChildren knows nothing of the layout. With tiles at x 400, 200
    // and 0 in one row, Arabic reads 400 first and English 0 first. Tiles of one row must share
    // exactly the same y, and the layout must be done before this is called.
    std::sort(tiles.begin(), tiles.end(), [rightToLeft](QWidget* a, QWidget* b) {
        if (a->y() != b->y())
            return a->y() < b->y();
        return rightToLeft ? a->x() > b->x() : a->x() < b->x();
    });
    return tiles;
}

} // namespace postshots_test

// Each test builds its own world, prepares data or faults, shows a page and checks placement
// before it saves the picture. A failed check leaves the test function at once, so the pictures
// after it are not written.
class TestPostScreenshots : public QObject {
    Q_OBJECT

public:
    // Static because it has to work without an instance: by Qt Test's convention initMain runs
    // before the application object is made, while the choice of display can still matter.
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    // Qt Test runs this after each test and each data row, also after a failed one. Assigning a
    // new world to m_world would build it before the old one goes; the reset here keeps two from
    // being alive together.
    void cleanup() { m_world.reset(); }
    void feed_data();
    void feed();
    void details();
    void loadingAndEmpty();
    void newPost();
    void feedEnglish();

private:
    std::unique_ptr<hometest::World> m_world;
};

void TestPostScreenshots::feed_data()
{
    // The theme's name is both the argument for the theme and a part of the picture's file name,
    // so each row needs a name of its own or it would overwrite another row's pictures.
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

void TestPostScreenshots::feed()
{
    using namespace postshots_test;
    QFETCH(QString, theme);
    m_world = std::make_unique<hometest::World>(QStringLiteral("student"), QStringLiteral("ar"), QSize(640, 1000));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // The theme and the pictures are put in place before the page is made, so that the page is
    // built with the one and loads the other in its first request.
    m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
    givePictures(m_world->school().data().value("posts"));
    auto* feed = m_world->show(new Posts_Show);
    Post_Provider& provider = ProviderList::get<Post_Provider>();
    // Twenty rows are one page of the feed. The provider's state alone does not say that anything
    // is on screen, so the first card is waited for too; the checks below use it without a null
    // test.
    QTRY_VERIFY_WITH_TIMEOUT(!provider.isFirstLoadRunning() && provider.size() == 20 && cardOf(feed, 0), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(feed), 10000);

    // At the top: the bar across the top, the first card below it.
    CustomSlidingAppBar* bar = feed->appBar();
    QVERIFY(bar->isBarVisible());
    // Both rectangles are taken in window coordinates, so the check holds wherever the window
    // places the page.
    QCOMPARE(in(bar->bar(), m_world->window.get()).top(), in(feed, m_world->window.get()).top());
    QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("postsTitle"))->text(), QStringLiteral("المنشورات"));
    QVERIFY(in(cardOf(feed, 0), feed).top() >= bar->height());

    // Seven pictures: six tiles, the sixth (last in reading order) says "+1".
    const QList<QWidget*> seven = tilesOf(cardOf(feed, 0), true);
    QCOMPARE(seven.size(), 6);
    const QList<QLabel*> more = cardOf(feed, 0)->findChildren<QLabel*>(QStringLiteral("postMoreLabel"));
    QCOMPARE(more.size(), 1);
    QCOMPARE(more.first()->text(), QStringLiteral("+1"));
    QCOMPARE(more.first()->parentWidget(), seven.last());
    QVERIFY(more.first()->isVisible());
    QVERIFY(seven.last()->y() > seven.first()->y());
    // Index 3 starts the second row and index 5 ends it. In Arabic the end lies to the left, so
    // the sixth tile must have the smaller x.
    QVERIFY(seven.last()->x() < seven.at(3)->x());
    save(m_world->window.get(), QStringLiteral("posts-feed-ar-%1-seven.png").arg(theme));

    // Four pictures: a row of three and one tile at the reading start below.
    QScrollBar* scroll = feed->listArea()->verticalScrollBar();
    QTRY_VERIFY(cardOf(feed, 1));
    // The card's y counts from the top of the scrolled content, so y - 8 leaves the card's top 8
    // pixels below the top of the viewport. This is well past the offset at which the bar slides
    // away.
    scroll->setValue(cardOf(feed, 1)->y() - 8);
    // The card is looked up again on each try, because the scroll may have bound row 1 to another
    // card or not built it yet.
    QTRY_VERIFY(cardOf(feed, 1) && !bar->isBarVisible());
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(feed), 10000);
    const QList<QWidget*> four = tilesOf(cardOf(feed, 1), true);
    QCOMPARE(four.size(), 4);
    QCOMPARE(four.at(0)->y(), four.at(2)->y());
    QVERIFY(four.at(3)->y() > four.at(0)->y());
    // Index 3 is alone in the second row and has the same x as index 0, the right end in Arabic. A
    // lone tile that was centred or stretched from the other side would fail here.
    QCOMPARE(four.at(3)->x(), four.at(0)->x());
    // Scrolled away, the bar takes no room: the card sits at the page's top.
    QVERIFY(in(cardOf(feed, 1), feed).top() < bar->height());
    save(m_world->window.get(), QStringLiteral("posts-feed-ar-%1-four.png").arg(theme));

    // One picture across the card.
    for (int step = 0; step < 10 && !cardOf(feed, 3); ++step)
        scroll->setValue(scroll->value() + 300);
    // The loop above moves at most 10 times 300 pixels, because a card for row 3 exists only once
    // the viewport comes near it. If it was not found, the test stops here and not on a null
    // pointer below.
    QVERIFY(cardOf(feed, 3));
    scroll->setValue(cardOf(feed, 3)->y() - 8);
    QTRY_VERIFY(cardOf(feed, 3));
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(feed), 10000);
    const QList<QWidget*> one = tilesOf(cardOf(feed, 3), true);
    QCOMPARE(one.size(), 1);
    // Allows two pixels between the tile's width and its parent's, so rounding or a thin edge does
    // not count as a gap.
    QVERIFY(one.first()->width() >= one.first()->parentWidget()->width() - 2);
    save(m_world->window.get(), QStringLiteral("posts-feed-ar-%1-one.png").arg(theme));
}

void TestPostScreenshots::details()
{
    using namespace postshots_test;
    m_world = std::make_unique<hometest::World>(QStringLiteral("student"), QStringLiteral("ar"), QSize(640, 1000));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Json& posts = m_world->school().data().value("posts");
    givePictures(posts);
    // A copy, taken after givePictures() so that it holds the seven pictures. The like set on it
    // next stays out of the server's data.
    Json row = posts.at(0);
    row["like"] = "1";
    auto choices = std::make_shared<ReportChoices>();
    // The row and the shared choices are captured by value, so the function stays usable for as
    // long as the page keeps it.
    const auto makeHeader = [row, choices](QWidget* parent) -> QWidget* { return buildPostUpBar(row, choices, parent); };
    auto* details = m_world->show(new Posts_Details(Posts_Details::argsFor(row, makeHeader)));
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(details), 10000);

    // Top to bottom: header, text, actions, the grid of all seven pictures.
    auto* header = details->findChild<PostHeader*>();
    QVERIFY(header);
    auto* text = details->findChild<QWidget*>(QStringLiteral("postDetailsTextBox"));
    auto* actions = details->findChild<QWidget*>(QStringLiteral("postDetailsActions"));
    auto* grid = details->findChild<QWidget*>(QStringLiteral("postDetailsGrid"));
    // Checked before the placement tests, since in() follows its pointers without asking.
    QVERIFY(text && actions && grid);
    QVERIFY(in(header, details).bottom() <= in(text, details).top());
    QVERIFY(in(text, details).bottom() <= in(actions, details).top());
    QVERIFY(in(actions, details).bottom() <= in(grid, details).top());
    QCOMPARE(details->tiles().size(), 7);
    // The details page shows every picture and has no "+1" tile: seven at three to a row make rows
    // of 3, 3 and 1, so the grid is three tiles high.
    QCOMPARE(grid->height(), 3 * Posts_Details::kTileHeight);
    // Arabic: the first picture at the right.
    QVERIFY(details->tiles().at(0)->x() > details->tiles().at(1)->x());
    save(m_world->window.get(), QStringLiteral("posts-details-ar.png"));
}

void TestPostScreenshots::loadingAndEmpty()
{
    using namespace postshots_test;
    m_world = std::make_unique<hometest::World>(QStringLiteral("guest"), QStringLiteral("ar"), QSize(640, 1000));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // The empty list and the delay are both set before the feed is shown, as showing it sends the
    // first request. The 800 ms leave time to check and save the loading state, and times = 1 lets
    // later requests through at normal speed.
    m_world->school().data().value("posts") = Json::array();
    m_world->server().setFault(QStringLiteral("API/Post/Post_Show.php"), Fault{.delayMs = 800, .times = 1});
    auto* feed = m_world->show(new Posts_Show);
    auto* placeholders = feed->findChild<QScrollArea*>(QStringLiteral("postsPlaceholders"));
    QVERIFY(placeholders && placeholders->isVisible());
    // The stand-ins start below the bar.
    const QList<QWidget*> cards = placeholders->findChildren<QWidget*>(QStringLiteral("postPlaceholder"));
    QVERIFY(!cards.isEmpty());
    QVERIFY(std::all_of(cards.cbegin(), cards.cend(),
                        [feed](QWidget* card) { return in(card, feed).top() >= Posts_Show::kBarHeight; }));
    save(m_world->window.get(), QStringLiteral("posts-feed-loading.png"));

    QWidget* empty = nullptr;
    // The lookup sits inside the polled condition because the empty page may not exist until the
    // answer is in. The assignment comes first, so isVisible() is never called on null, and empty
    // keeps the widget for the checks below.
    QTRY_VERIFY_WITH_TIMEOUT((empty = feed->findChild<QWidget*>(QStringLiteral("postsEmpty"))) && empty->isVisible(), 10000);
    QVERIFY(in(empty, feed).top() >= Posts_Show::kBarHeight);
    save(m_world->window.get(), QStringLiteral("posts-feed-empty.png"));
}

void TestPostScreenshots::newPost()
{
    using namespace postshots_test;
    m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), QStringLiteral("ar"), QSize(640, 1000));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    auto picker = std::make_shared<ShotPicker>();
    // The platform object is reached through a global function and outlives the page, so the
    // picker is put in before the page can ask for it and taken out again at the end of the test.
    platform().setFilePicker(picker);
    auto* page = m_world->show(new Post_Add(QStringLiteral("0")));
    auto* description = page->findChild<QPlainTextEdit*>(QStringLiteral("postDescription"));
    auto* field = page->findChild<TextField*>(QStringLiteral("postHashtagField"));
    QVERIFY(description && field);
    QLineEdit* hashtag = field->lineEdit();
    description->setPlainText(QStringLiteral("زيارة طلاب الصف الخامس إلى المتحف الوطني"));
    for (const QString& tag : {QStringLiteral("رحلة"), QStringLiteral("museum")}) {
        // setText replaces what the field holds, so the second tag does not depend on the field
        // having been cleared. Filling it adds nothing yet; the Return key sent to the inner line
        // edit turns the text into a tag.
        hashtag->setText(tag);
        QTest::keyClick(hashtag, Qt::Key_Return);
    }
    QCOMPARE(page->hashtags().size(), 2);
    page->findChild<QAbstractButton*>(QStringLiteral("postPickImages"))->click();
    // The list of picked files and the tiles that show them are awaited one after the other, so
    // the picture is not taken while tiles are still missing.
    QTRY_COMPARE(page->images().size(), 4);
    QTRY_COMPARE(page->findChildren<QWidget*>(QStringLiteral("postAddImage")).size(), 4);
    save(m_world->window.get(), QStringLiteral("posts-new-post-ar.png"));
    platform().setFilePicker(nullptr);
}

// The English interface mirrors the card: the sixth tile, last in reading
// order, now sits at the right end of its row.
void TestPostScreenshots::feedEnglish()
{
    using namespace postshots_test;
    m_world = std::make_unique<hometest::World>(QStringLiteral("student"), QStringLiteral("en"), QSize(640, 1000));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    givePictures(m_world->school().data().value("posts"));
    auto* feed = m_world->show(new Posts_Show);
    Post_Provider& provider = ProviderList::get<Post_Provider>();
    QTRY_VERIFY_WITH_TIMEOUT(!provider.isFirstLoadRunning() && provider.size() == 20 && cardOf(feed, 0), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(feed), 10000);
    // In reading order (left to right) the "+1" tile is the last: the right
    // end of the second row.
    const QList<QWidget*> seven = tilesOf(cardOf(feed, 0), false);
    QCOMPARE(seven.size(), 6);
    const QList<QLabel*> more = cardOf(feed, 0)->findChildren<QLabel*>(QStringLiteral("postMoreLabel"));
    QCOMPARE(more.size(), 1);
    QCOMPARE(more.first()->parentWidget(), seven.last());
    QVERIFY(seven.last()->y() > seven.first()->y());
    // The mirror of the Arabic check: index 5 must now have a larger x than index 3, the start of
    // the same row.
    QVERIFY(seven.last()->x() > seven.at(3)->x());
    save(m_world->window.get(), QStringLiteral("posts-feed-en-light-seven.png"));
}

VELMORA_TEST_MAIN(TestPostScreenshots)
#include "tst_postscreenshots.moc"
