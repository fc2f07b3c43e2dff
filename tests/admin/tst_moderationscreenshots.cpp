// Pictures of the moderation screens against the local school server, saved
// as test artifacts: the posts with their picture grids, a post's comments
// with a spoiler and a folded text, and a comment's replies; light and dark.
// Each picture also checks the right-to-left layout it shows.

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/ManageComments.h"
#include "Admin/ManagePost.h"
#include "Admin/ManageReplyComment.h"
#include "Admin/ModerationComments.h"
#include "Providers/Post_Provider.h"
#include "UI/Design/Card.h"
#include "UI/ProviderList.h"

#include <QLabel>

namespace moderationshots_test {

constexpr int kShotTimeoutMs = 15000;

QRect placeIn(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// The sample's first page holds posts with eight (282), six (291), four
// (293) and three (296) pictures; these lead the pictures.
Json picturedPosts(const Json& all)
{
    Json rows = Json::array();
    for (const char* id : {"282", "291", "293", "296", "299"}) {
        for (const Json& row : all) {
            if (json::field(row, "id") == QLatin1String(id))
                rows.push_back(row);
        }
    }
    return rows;
}

} // namespace moderationshots_test

class TestModerationScreenshots : public QObject {
    Q_OBJECT

public:
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    void cleanup() { m_shots.finish(); }

    void screens_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }

    void screens()
    {
        QFETCH(QString, theme);
        QVERIFY(m_shots.start(QStringLiteral("admin"), QStringLiteral("ar"), theme, QSize(720, 1000)));
        Json& posts = m_shots->server().data().value("posts");
        posts = moderationshots_test::picturedPosts(posts);
        QCOMPARE(int(posts.size()), 5);

        auto* page = admintest::pushOver(*m_shots.operator->(), new ManagePost);
        m_shots->window->show();
        QTRY_VERIFY_WITH_TIMEOUT(!page->isShowingPlaceholders() && ProviderList::get<Post_Provider>().size() == 5, moderationshots_test::kShotTimeoutMs);
        QWidget* card = nullptr;
        QTRY_VERIFY((card = admintest::cardOf(page, QStringLiteral("managePostCard"), "postId", QStringLiteral("282"))));
        hometest::settle(page, 200);
        // Right to left: the avatar at the card's right, the "+2" on the
        // sixth tile, the last in reading order (bottom row, leftmost).
        QWidget* avatar = card->findChild<QWidget*>(QStringLiteral("postAvatar"));
        QVERIFY(moderationshots_test::placeIn(avatar, card).center().x() > card->width() / 2);
        const QList<QLabel*> more = card->findChildren<QLabel*>(QStringLiteral("managePostMore"));
        QCOMPARE(more.size(), 1);
        QCOMPARE(more.first()->text(), QStringLiteral("+2"));
        const QList<QWidget*> tiles = card->findChildren<QWidget*>(QStringLiteral("managePostTile"));
        for (QWidget* tile : tiles) {
            if (tile != more.first()->parentWidget())
                QVERIFY(tile->y() < more.first()->parentWidget()->y() || tile->x() > more.first()->parentWidget()->x());
        }
        hometest::save(m_shots->window.get(), QStringLiteral("moderation-posts-ar-%1.png").arg(theme));

        auto* comments = admintest::pushOver(*m_shots.operator->(), new ManageComments(QStringLiteral("300"), QStringLiteral("Post")));
        QTRY_VERIFY_WITH_TIMEOUT(comments->entryCards().size() > 3, moderationshots_test::kShotTimeoutMs);
        hometest::settle(comments, 200);
        QVERIFY(comments->findChild<QWidget*>(QStringLiteral("entrySpoiler")));
        for (moderation::EntryCard* entry : comments->entryCards()) {
            QWidget* face = entry->card();
            QVERIFY(moderationshots_test::placeIn(face->findChild<QWidget*>(QStringLiteral("entryAvatar")), face).center().x() > face->width() / 2);
            QVERIFY(moderationshots_test::placeIn(face->findChild<QWidget*>(QStringLiteral("entryMenu")), face).center().x() < face->width() / 2);
        }
        hometest::save(m_shots->window.get(), QStringLiteral("moderation-comments-ar-%1.png").arg(theme));

        auto* replies = admintest::pushOver(*m_shots.operator->(), new ManageReplyComment(QStringLiteral("899")));
        QTRY_VERIFY_WITH_TIMEOUT(replies->entryCards().size() > 3, moderationshots_test::kShotTimeoutMs);
        hometest::settle(replies, 200);
        hometest::save(m_shots->window.get(), QStringLiteral("moderation-replies-ar-%1.png").arg(theme));
    }

private:
    hometest::ScreenshotFixture m_shots;
};

VELMORA_TEST_MAIN(TestModerationScreenshots)
#include "tst_moderationscreenshots.moc"
