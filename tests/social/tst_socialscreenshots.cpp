// Pictures of the social screens against the local school server, saved as
// test artifacts: comments (a page of their own and inside news details),
// replies, a profile (own and visited), a hashtag and the likers.

#include "../home/HomeTestSupport.h"
#include "TestMain.h"

#include "Home/News_details.h"
#include "Screen/Comments/Comments.h"
#include "Screen/Comments/Comments_reply.h"
#include "Screen/Posts/Posts_Details.h"
#include "Screen/Profile/ProfileUser.h"
#include "Screen/Social/Hashtag.h"
#include "Screen/Social/LikesShowUsers.h"
#include "Screen/Social/SocialScreens.h"
#include "Services/ArabicTextCheck.h"
#include "Widget/CachedNetworkImage.h"

#include <QDir>
#include <QLabel>

namespace socialshots_test {

using hometest::artifactsDir;
using hometest::picturesSettled;
using hometest::save;

// The visible children of root named name.
int visibleNamed(const QWidget* root, const QString& name)
{
    int count = 0;
    // The search goes through the whole subtree. Visibility is asked relative to the window, so a
    // child counts as long as nothing between it and the window is hidden, whether or not the
    // window itself is on screen.
    for (const QWidget* child : root->findChildren<QWidget*>(name)) {
        if (child->isVisibleTo(root->window()))
            ++count;
    }
    return count;
}

// The first and last columns of rect in image holding ink: a pixel that
// differs clearly from the colour at rect's corner (the label's ground).
std::pair<int, int> inkColumns(const QImage& image, const QRect& rect)
{
    // The corner pixel has to be free of text, since every other pixel is measured against it.
    const QColor ground = image.pixelColor(rect.topLeft());
    auto inked = [&](int x) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // The three channel differences are summed, so faint smoothing at glyph edges is not
            // ink. On white ground a grey of 220 gives 3 * 35 = 105 and is passed over, while a
            // grey of 200 gives 165 and counts.
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                    + std::abs(c.blue() - ground.blue()) > 120)
                return true;
        }
        return false;
    };
    // Both stay -1 when no column has ink, and checkTextStarts relies on that to skip the label.
    int first = -1;
    int last = -1;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        if (inked(x)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// Every short text named name on page starts at its line's start: an Arabic
// one ends at the right edge of its label, which spans the card's text
// column (the card's right inner edge), a Latin one starts at the left.
// Returns how many Arabic texts it saw.
int checkTextStarts(QWidget* window, const QWidget* page, const QString& name)
{
    // One grab of the whole window serves all labels, so each label's rectangle is mapped to
    // window coordinates before its pixels are read.
    const QImage image = window->grab().toImage();
    int arabic = 0;
    for (QLabel* label : page->findChildren<QLabel*>(name)) {
        if (!label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        const QRect rect(label->mapTo(window, QPoint(0, 0)), label->size());
        const auto [first, last] = inkColumns(image, rect);
        // Without ink there is no edge to measure. Such a label is not counted either, so callers
        // compare the returned number to notice a page where nothing was checked.
        if (first < 0)
            continue;
        const bool rightToLeft = isArabic(label->text());
        const QString where = QStringLiteral("%1 \"%2\": ink %3..%4 in %5..%6")
                                  .arg(name, label->text()).arg(first).arg(last).arg(rect.left()).arg(rect.right());
        if (rightToLeft) {
            ++arabic;
            // Up to 4 columns of slack are allowed for the blank space around a glyph. With a
            // label at 20..619, ink ending at 616 leaves 3 and passes, ink ending at 614 leaves 5
            // and fails. qFail is called directly because the QFAIL macro returns without a value,
            // which an int function cannot do; the loop therefore goes on and reports every
            // misplaced label.
            if (rect.right() - last > 4)
                QTest::qFail(qPrintable(where + QStringLiteral(": does not end at the right edge")), __FILE__, __LINE__);
        } else if (first - rect.left() > 4) {
            QTest::qFail(qPrintable(where + QStringLiteral(": does not start at the left edge")), __FILE__, __LINE__);
        }
    }
    return arabic;
}

} // namespace socialshots_test

// Each test starts its own world with start(), shows one page in it, waits until the content and
// its pictures are there, and then saves or measures the window. Pages are created with new and
// handed to the world's show(), which returns the pointer the test goes on using.
class TestSocialScreenshots : public QObject {
    Q_OBJECT

public:
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    void init()
    {
        // Qt Test calls init before every test function and every data row, so these registrations
        // run many times in one process and must bear repetition.
        registerCommentScreens();
        registerReplyScreens();
        registerSocialScreens();
        registerProfileScreens();
    }
    // Runs after a failed test as well, so a QVERIFY that returns early still leaves no world
    // behind for the next test.
    void cleanup() { m_world.reset(); }
    void comments();
    void commentsInNewsDetails();
    void replies();
    void postDetailsText_data();
    void postDetailsText();
    void profile_data();
    void profile();
    void hashtag();
    void likers();

private:
    // Returns false when the world is not ready. Callers wrap it in QVERIFY so that the test ends
    // there instead of showing a page in a half-started world.
    bool start(const QString& role, const QString& language = QStringLiteral("ar"))
    {
        m_world = std::make_unique<hometest::World>(role, language, QSize(640, 1000));
        return m_world->ready;
    }
    std::unique_ptr<hometest::World> m_world;
};

void TestSocialScreenshots::comments()
{
    QVERIFY(start(QStringLiteral("student")));
    auto* page = m_world->show(new Comments(QStringLiteral("300"), QStringLiteral("Post"), QStringLiteral("0")));
    // The rows are awaited before the pictures, because the pictures inside them can only be
    // judged once the rows exist.
    QTRY_VERIFY_WITH_TIMEOUT(socialshots_test::visibleNamed(page, QStringLiteral("commentRow")) > 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(socialshots_test::picturesSettled(page), 10000);
    socialshots_test::save(m_world->window.get(), QStringLiteral("social-comments-ar.png"));
    // Demanding more than zero keeps the check from passing merely because no Arabic comment was
    // found.
    QVERIFY(socialshots_test::checkTextStarts(m_world->window.get(), page, QStringLiteral("commentText")) > 0);
}

void TestSocialScreenshots::commentsInNewsDetails()
{
    QVERIFY(start(QStringLiteral("student")));
    auto* page = m_world->show(new News_details(QStringLiteral("300"), QStringLiteral("Winter break dates"),
                                                QStringLiteral("The winter break starts on Sunday."),
                                                QStringLiteral("تبدأ العطلة الشتوية يوم الأحد."), QStringLiteral("منذ يوم"),
                                                m_world->school().url(QStringLiteral("uploads/News/news-1.jpg"))));
    // The embedded list, not the stand-in, inside the 433-high box.
    QTRY_VERIFY_WITH_TIMEOUT(page->findChild<Comments*>() != nullptr, 10000);
    // Only the presence of the list is verified in this test; how it fits into the news page is
    // left to the saved picture.
    QTRY_VERIFY_WITH_TIMEOUT(socialshots_test::picturesSettled(page), 10000);
    socialshots_test::save(m_world->window.get(), QStringLiteral("social-news-details-comments-ar.png"));
}

void TestSocialScreenshots::replies()
{
    QVERIFY(start(QStringLiteral("student")));
    const Json& comments = m_world->school().data().value("comments");
    // The page is built from the first comment, so an empty list has to stop the test before
    // at(0).
    QVERIFY(comments.is_array() && !comments.empty());
    auto* page = m_world->show(new Comments_reply(comments.at(0), QStringLiteral("Post")));
    QTRY_VERIFY_WITH_TIMEOUT(socialshots_test::visibleNamed(page, QStringLiteral("replyRow")) > 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(socialshots_test::picturesSettled(page), 10000);
    socialshots_test::save(m_world->window.get(), QStringLiteral("social-replies-ar.png"));
    QVERIFY(socialshots_test::checkTextStarts(m_world->window.get(), page, QStringLiteral("replyText")) > 0);
}

// A post's text on its details page starts at its line's start: a short
// Arabic text ends at the box's right inner edge, a Latin one starts at the
// left, in the right-to-left page.
void TestSocialScreenshots::postDetailsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("short Arabic") << QStringLiteral("رحلة مدرسية");
    // If this text wraps, the ink is measured over all its lines together, so one line reaching
    // the right edge is enough.
    QTest::newRow("long Arabic") << QStringLiteral(
        "مسابقة القراءة الشهرية لطلاب المرحلة الابتدائية تبدأ الأسبوع القادم في مكتبة المدرسة، ويشارك فيها كل صف بثلاثة طلاب");
    QTest::newRow("short English") << QStringLiteral("School trip");
}

void TestSocialScreenshots::postDetailsText()
{
    QFETCH(QString, text);
    QVERIFY(start(QStringLiteral("guest")));
    Posts_Details::Args args;
    args.postId = QStringLiteral("299");
    args.author = QStringLiteral("1003");
    args.totalLikes = QStringLiteral("0");
    args.totalComments = QStringLiteral("0");
    // This is the four-letter text "null", not a null string.
    args.like = QStringLiteral("null");
    args.text = text;
    args.date = QStringLiteral("2025-12-09 16:00:00");
    auto* page = m_world->show(new Posts_Details(std::move(args)));
    QTRY_VERIFY_WITH_TIMEOUT(socialshots_test::visibleNamed(page, QStringLiteral("postDetailsText")) > 0, 10000);
    // No pictures are awaited here, so this short pause gives pending layout and paint events a
    // chance to run before the window is grabbed.
    QTest::qWait(50);
    const int arabic = socialshots_test::checkTextStarts(m_world->window.get(), page, QStringLiteral("postDetailsText"));
    // An exact count proves that the Arabic label was really measured: both Arabic rows must give
    // 1, "School trip" must give 0. A label without ink would give 0 and fail the Arabic rows.
    QCOMPARE(arabic, isArabic(text) ? 1 : 0);
}

void TestSocialScreenshots::profile_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("view");
    // The expected view follows from role and user together: a student gets Own for 1001 but
    // Visitor for 1002, and a guest gets GuestVisitor for that same 1002. It is stored as an int
    // to match the column type.
    QTest::newRow("own") << QStringLiteral("student") << QStringLiteral("1001") << int(ProfileUser::View::Own);
    QTest::newRow("visitor") << QStringLiteral("student") << QStringLiteral("1002") << int(ProfileUser::View::Visitor);
    QTest::newRow("guest") << QStringLiteral("guest") << QStringLiteral("1002") << int(ProfileUser::View::GuestVisitor);
}

void TestSocialScreenshots::profile()
{
    QFETCH(QString, role);
    QFETCH(QString, user);
    QFETCH(int, view);
    QVERIFY(start(role));
    auto* page = m_world->show(new ProfileUser(user, QStringLiteral("أحمد علي حسن"), QStringLiteral("student-1.jpg"),
                                               QStringLiteral("student1"), QStringLiteral("other")));
    // Compared without waiting, so the page must have settled on its view by the time show()
    // returns.
    QCOMPARE(int(page->view()), view);
    // No data row expects SignIn and a mismatch has already ended the test, so all three present
    // rows wait for a post card.
    if (page->view() != ProfileUser::View::SignIn)
        QTRY_VERIFY_WITH_TIMEOUT(socialshots_test::visibleNamed(page, QStringLiteral("profilePostCard")) > 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(socialshots_test::picturesSettled(page), 10000);
    // The row's tag goes into the file name, giving social-profile-own.png for the first row, so
    // the rows do not overwrite each other's picture.
    socialshots_test::save(m_world->window.get(),
                           QStringLiteral("social-profile-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
}

void TestSocialScreenshots::hashtag()
{
    QVERIFY(start(QStringLiteral("student")));
    auto* page = m_world->show(new Hashtag(QStringLiteral("رياضة"), QStringLiteral("Post")));
    // The first picture widget serves as the sign that results have arrived. Unlike visibleNamed,
    // this search also accepts hidden widgets.
    QTRY_VERIFY_WITH_TIMEOUT(!page->findChildren<CachedNetworkImage*>().isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(socialshots_test::picturesSettled(page), 10000);
    socialshots_test::save(m_world->window.get(), QStringLiteral("social-hashtag-ar.png"));
}

void TestSocialScreenshots::likers()
{
    QVERIFY(start(QStringLiteral("student")));
    auto* page = m_world->show(new LikesShowUsers(QStringLiteral("300"), QStringLiteral("Post"), QStringLiteral("like")));
    // As in hashtag(), a picture widget must exist before waiting for the pictures to settle has
    // any meaning.
    QTRY_VERIFY_WITH_TIMEOUT(!page->findChildren<CachedNetworkImage*>().isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(socialshots_test::picturesSettled(page), 10000);
    socialshots_test::save(m_world->window.get(), QStringLiteral("social-likers-ar.png"));
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
VELMORA_TEST_MAIN(TestSocialScreenshots)
#include "tst_socialscreenshots.moc"
