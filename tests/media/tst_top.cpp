// The top students page against the local school server: the rank styles of
// the cards, the request with the season code, the year groups with their own
// ranks, the not-available and waiting states, and the confetti burst that
// plays once per visit, over the list only, stepped by a manual scheduler.

#include "../home/HomeTestSupport.h"

#include "Home/HomeRecords.h"
#include "Home/Top.h"
#include "Providers/Top_Student_Provider.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Network.h"
#include "Services/Scheduler.h"
#include "UI/AnimationTiming.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/StateView.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/ConfettiBurst.h"
#include "Widget/ElidedLabel.h"
#include "localization/Languages.h"
#include "LazyScroll.h"
#include "TestMain.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <limits>
#include <memory>

namespace top_test {

// Each test builds a hometest::World with start(), shows a Top page with open() and waits for a
// view with waitForView(), then reads the page from outside through object names, properties and
// positions on screen. Two clocks run side by side: server answers arrive in real time through the
// event loop, while the burst moves when a test advances its ManualScheduler, so the burst can be
// held at an exact millisecond while a list loads. Sample data and faults meant for the first load
// have to be set between start() and open(), because opening the page sends the request. The world
// and the global animation scale outlive a test body, so cleanup() puts both back.
const QString kTopPath = QStringLiteral("API/Student_Top.php");

// Collects by object name and then sorts by height on the page, since findChildren() follows the
// object tree and says nothing about layout. Children with an equal y come in no fixed order, so
// this suits widgets stacked one under another.
template <class T>
QList<T*> shownChildren(QWidget* root, const QString& name)
{
    QList<T*> shown;
    for (T* child : root->findChildren<T*>(name)) {
        // isVisibleTo(root) leaves out a child hidden itself or by a parent below root, but still
        // counts it when root or its window is not on screen.
        if (child->isVisibleTo(root))
            shown.append(child);
    }
    std::sort(shown.begin(), shown.end(),
              [root](T* a, T* b) { return a->mapTo(root, QPoint()).y() < b->mapTo(root, QPoint()).y(); });
    return shown;
}

// The heads of the years shown, from the top.
QList<QWidget*> yearGroups(Top* top)
{
    return shownChildren<QWidget>(top, QStringLiteral("topYearHead"));
}

// The cards of the year under head, from the top: those between it and the
// next year's head.
QList<QWidget*> cardsOf(QWidget* head)
{
    // The head and the cards need not share a parent, so which cards belong to a year is decided
    // by position, with every y mapped to the page. The page is looked up through the window,
    // which therefore has to hold a single Top. The head must come from yearGroups() of that page.
    auto* top = qobject_cast<Top*>(head->window()->findChild<Top*>());
    const QList<QWidget*> heads = yearGroups(top);
    const qsizetype at = heads.indexOf(head);
    const int from = head->mapTo(top, QPoint()).y();
    // The last year has no head below it, so its range is open downwards. With heads at y 60 and
    // 500, a card at 300 falls to the first year and a card at 560 to the second.
    const int to = at + 1 < heads.size() ? heads.at(at + 1)->mapTo(top, QPoint()).y() : std::numeric_limits<int>::max();
    QList<QWidget*> cards;
    for (QWidget* card : shownChildren<QWidget>(top, QStringLiteral("topStudentCard"))) {
        const int y = card->mapTo(top, QPoint()).y();
        if (y > from && y < to)
            cards.append(card);
    }
    return cards;
}

// Ranks come in order from the top, so comparing with a list checks the order and the number of
// cards as well as the values. A card without the property would read as 0, which is no valid
// rank.
QList<int> ranksOf(QWidget* group)
{
    QList<int> ranks;
    for (QWidget* card : cardsOf(group))
        ranks.append(card->property("rank").toInt());
    return ranks;
}

QString labelText(QWidget* root, const QString& name)
{
    QLabel* label = root->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

// Pixels of the image that are not fully transparent.
int paintedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a line as QRgb needs a 32-bit format, which the caller picks. Premultiplied
        // pixels will do, because premultiplying changes the colours and leaves the alpha as it
        // was.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(line[x]) != 0;
    }
    return count;
}

} // namespace top_test

// Qt Test runs each private slot as a test, apart from its reserved names such as cleanup, and
// calls the slot of the same name ending in _data first to fill the rows. The helpers below must
// stay out of the slots section or they would count as tests.
class TestTop : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void rankStyles_data();
    void rankStyles();
    void studentValues_data();
    void studentValues();
    void burstPieces();

    void requestAndYearGroups_data();
    void requestAndYearGroups();
    void emptyAnswerShowsNotAvailable_data();
    void emptyAnswerShowsNotAvailable();
    void failedLoadShowsFailure_data();
    void failedLoadShowsFailure();
    void burstPlaysOnEveryVisit();
    void burstOverListArrivingLater_data();
    void burstOverListArrivingLater();
    void burstDrawsOnlyWithAnimations_data();
    void burstDrawsOnlyWithAnimations();
    void languageChangeRetexts();
    void narrowWindowCutsNames();
    void manyStudentsMadeAsScrolled();

private:
    bool start(const QString& role, const QString& language = QStringLiteral("en"), QSize size = {900, 720});
    Top* open(std::shared_ptr<Scheduler> scheduler = {});
    bool waitForView(Top* top, Top::View view);

    // Stays null in the tests that call static functions without start(), so those must not touch
    // it.
    std::unique_ptr<hometest::World> m_world;
};

// Returns the result instead of checking it here: QVERIFY leaves a function with a bare return,
// which a bool function can't have, so the callers wrap the call in QVERIFY.
bool TestTop::start(const QString& role, const QString& language, QSize size)
{
    m_world = std::make_unique<hometest::World>(role, language, size);
    // Done before a page opens, so that an answer stored by an earlier test can't take the place
    // of the waiting view that the tests expect first.
    CacheHelper().clearStorage();
    return m_world->ready;
}

// The tests keep their own shared pointer to the scheduler when they need to advance it, and pass
// a temporary one when the burst should just stand still.
Top* TestTop::open(std::shared_ptr<Scheduler> scheduler)
{
    return m_world->show(new Top(std::move(scheduler)));
}

// Runs the event loop until the view is reached, which is what lets the server's answer in, and
// gives false once qWaitFor's time limit passes. The manual scheduler does not move meanwhile, so
// a slow answer uses up none of the burst.
bool TestTop::waitForView(Top* top, Top::View view)
{
    return QTest::qWaitFor([&] { return top->view() == view; });
}

void TestTop::cleanup()
{
    // Runs after every data row, also when a check failed half way. The page goes with its world
    // before the scale returns to 0, so the value of 1 set by the drawing test does not reach the
    // next row.
    m_world.reset();
    animation::setDurationScale(0.0);
}

// An invalid medal colour marks a rank without a medal and selects the second branch of the test.
// Ranks 4 and 5 expect the same values, which shows that the plain style does not stop at the
// first rank after the medals. The box alphas 41 and 20 are about 16 % and 8 % of 255.
void TestTop::rankStyles_data()
{
    QTest::addColumn<int>("rank");
    QTest::addColumn<bool>("trophy");
    QTest::addColumn<QColor>("medal");
    QTest::addColumn<int>("boxAlpha");
    QTest::addColumn<qreal>("borderWidth");
    QTest::addColumn<int>("pictureRadius");
    QTest::addColumn<int>("ringRadius");
    QTest::addColumn<int>("nameSize");
    QTest::addColumn<QColor>("star");

    QTest::newRow("1 gold") << 1 << true << QColor(0xFF, 0xD7, 0x00) << 41 << 1.5 << 24 << 26 << 16
                            << QColor(0xFF, 0xD7, 0x00);
    QTest::newRow("2 silver") << 2 << true << QColor(0xC0, 0xC0, 0xC0) << 41 << 1.5 << 24 << 26 << 16
                              << QColor(0xC0, 0xC0, 0xC0);
    QTest::newRow("3 bronze") << 3 << true << QColor(0xCD, 0x7F, 0x32) << 41 << 1.5 << 24 << 26 << 16
                              << QColor(0xCD, 0x7F, 0x32);
    QTest::newRow("4 number") << 4 << false << QColor() << 20 << 1.0 << 20 << 22 << 14 << QColor(0xFF, 0xAB, 0x91);
    QTest::newRow("5 number") << 5 << false << QColor() << 20 << 1.0 << 20 << 22 << 14 << QColor(0xFF, 0xAB, 0x91);
}

void TestTop::rankStyles()
{
    QFETCH(int, rank);
    QFETCH(bool, trophy);
    QFETCH(QColor, medal);
    QFETCH(int, boxAlpha);
    QFETCH(qreal, borderWidth);
    QFETCH(int, pictureRadius);
    QFETCH(int, ringRadius);
    QFETCH(int, nameSize);
    QFETCH(QColor, star);

    const Top::RankStyle style = Top::rankStyle(rank);
    QCOMPARE(style.trophy, trophy);
    // Validity is compared before the branch below, so a style that gives a medal to rank 4, or
    // none to rank 1, fails here rather than being held to the wrong set of values.
    QCOMPARE(style.medal.isValid(), medal.isValid());
    if (medal.isValid()) {
        QCOMPARE(style.medal, medal);
        QCOMPARE(style.badge, medal);
        // The border at 70 %, the ring at 30 % of the medal; the chip a deep
        // shade of it at 45 %, so that the white score reads on it.
        QCOMPARE(style.border.rgb(), medal.rgb());
        // 70 % of 255 is 178.5, rounded to 179, and 30 % is 76.5, rounded to 77. rgb() reports
        // every colour as opaque, so the alpha needs a check of its own.
        QCOMPARE(style.border.alpha(), 179);
        QCOMPARE(style.ring.rgb(), medal.rgb());
        QCOMPARE(style.ring.alpha(), 77);
        // darker(300) divides the brightness by three, so gold (255, 215, 0) becomes about (85,
        // 72, 0).
        QCOMPARE(style.chip.rgb(), medal.darker(300).rgb());
        // 45 % of 255 is 114.75, so 115 is the floor. A denser chip also passes, as it only hides
        // more of the light card behind it.
        QVERIFY(style.chip.alpha() >= 115);
        // The trophy in the medal's own colour stands out from its disc.
        QVERIFY2(design::contrastRatio(medal, style.badgeGround) >= 3.0,
                 qPrintable(QString::number(design::contrastRatio(medal, style.badgeGround))));
        // The contrast above was measured against the bare ground colour, which holds only if
        // nothing shines through the disc.
        QCOMPARE(style.badgeGround.alpha(), 255);
    } else {
        // Without a medal the badge, border and ring are white at 70 %, 10 % and 30 % (179, 26 and
        // 77 of 255), and an invalid ground means that there is no disc behind the number.
        QCOMPARE(style.badge.rgba(), qRgba(255, 255, 255, 179));
        QCOMPARE(style.border.rgba(), qRgba(255, 255, 255, 26));
        QCOMPARE(style.ring.rgba(), qRgba(255, 255, 255, 77));
        QCOMPARE(style.chip.rgb(), QColor(0xFF, 0x6E, 0x40).darker(300).rgb());
        QVERIFY(style.chip.alpha() >= 115);
        QVERIFY(!style.badgeGround.isValid());
    }
    // On the lightest card of the page (the card's white over the foot of
    // the gradient) the white score reads on the chip and the star stands
    // out from it. Before: the bronze star at 2.7:1.
    const QColor card = design::over(QColor(255, 255, 255, boxAlpha), QColor(0x5E, 0x35, 0xB1));
    const QColor chip = design::over(style.chip, card);
    // Text needs the higher ratio of 4.5, while a shape such as the star is held to 3.
    QVERIFY2(design::contrastRatio(Qt::white, chip) >= 4.5, qPrintable(chip.name()));
    QVERIFY2(design::contrastRatio(star, chip) >= 3.0,
             qPrintable(QString::number(design::contrastRatio(star, chip))));
    QCOMPARE(style.boxAlpha, boxAlpha);
    QCOMPARE(style.borderWidth, borderWidth);
    QCOMPARE(style.pictureRadius, pictureRadius);
    QCOMPARE(style.ringRadius, ringRadius);
    QCOMPARE(style.nameSize, nameSize);
    QCOMPARE(style.star, star);
}

// The score may come as text or as a number and is shown as sent, with an empty text for null or a
// key that is not there. A picture that is null, the text "null" or absent falls back to the
// avatar, and a space in a file name is escaped as %20.
void TestTop::studentValues_data()
{
    QTest::addColumn<QByteArray>("student");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("picture");

    QTest::newRow("full") << QByteArray("{\"score\":\"97.25\",\"image1\":\"student-1.jpg\"}") << QStringLiteral("97.25")
                          << QStringLiteral("uploads/Student/student-1.jpg");
    QTest::newRow("number score") << QByteArray("{\"score\":98,\"image1\":\"a b.png\"}") << QStringLiteral("98")
                                  << QStringLiteral("uploads/Student/a%20b.png");
    QTest::newRow("null score") << QByteArray("{\"score\":null,\"image1\":\"student-2.jpg\"}") << QString()
                                << QStringLiteral("uploads/Student/student-2.jpg");
    QTest::newRow("null picture") << QByteArray("{\"score\":\"95\",\"image1\":null}") << QStringLiteral("95")
                                  << QStringLiteral("userprofile/img_avatar1.png");
    QTest::newRow("picture text null") << QByteArray("{\"score\":\"95\",\"image1\":\"null\"}") << QStringLiteral("95")
                                       << QStringLiteral("userprofile/img_avatar1.png");
    QTest::newRow("nothing") << QByteArray("{}") << QString() << QStringLiteral("userprofile/img_avatar1.png");
}

void TestTop::studentValues()
{
    QFETCH(QByteArray, student);
    QFETCH(QString, score);
    QFETCH(QString, picture);
    // No page is opened here. The world is needed because pictureUrl() takes nothing but the row
    // and still has to begin with this server's address.
    QVERIFY(start(QStringLiteral("guest")));

    const std::optional<Json> row = json::parse(QByteArrayView(student));
    QVERIFY(row);
    QCOMPARE(Top::scoreText(*row), score);
    QCOMPARE(Top::pictureUrl(*row), m_world->server().baseUrl() + picture);
}

void TestTop::burstPieces()
{
    // Works on static functions without a page or a clock. The second argument stays at 900
    // throughout, so a difference between two bursts can come only from the seed.
    const QList<ConfettiBurst::Piece> pieces = ConfettiBurst::pieces(7, 900);
    QCOMPARE(pieces.size(), ConfettiBurst::kPieceCount);
    // The same seed gives the same burst; another seed another one.
    QCOMPARE(ConfettiBurst::pieces(7, 900).first().velocity, pieces.first().velocity);
    QVERIFY(ConfettiBurst::pieces(8, 900).first().velocity != pieces.first().velocity);

    // Shot in all directions from the origin: every quarter of the circle
    // has pieces at the start, and all of them start at the origin.
    int quarters[4] = {0, 0, 0, 0};
    int fallen = 0;
    for (const ConfettiBurst::Piece& piece : pieces) {
        QCOMPARE(ConfettiBurst::offsetAt(piece, 0), QPointF(0, 0));
        // Sampled just after the start: at 0 every offset is (0, 0) and all the pieces would count
        // for one quarter, while much later gravity would have pulled them downwards.
        const QPointF early = ConfettiBurst::offsetAt(piece, 0.05);
        // The sign of x adds 0 or 1 and the sign of y adds 0 or 2, so each quarter has its own
        // index: (-3, 4) counts in quarter 1 and (5, -2) in quarter 2.
        ++quarters[(early.x() >= 0 ? 0 : 1) + (early.y() >= 0 ? 0 : 2)];
        // Gravity wins by the end of the burst.
        fallen += ConfettiBurst::offsetAt(piece, 3.0).y() > ConfettiBurst::offsetAt(piece, 1.5).y();
    }
    // An even spread would give each quarter a fourth of the pieces. Half of that is enough, since
    // the directions are scattered: of 80 pieces, 10 would do where 20 is the even share.
    for (int count : quarters)
        QVERIFY2(count >= ConfettiBurst::kPieceCount / 8, qPrintable(QString::number(count)));
    QCOMPARE(fallen, ConfettiBurst::kPieceCount);

    QCOMPARE(ConfettiBurst::opacityAt(0), 1.0);
    // The fade is confined to the later part: still full at 0.5, begun by 0.9 and complete at 1.0,
    // so the pieces don't vanish at a stroke when the burst ends.
    QCOMPARE(ConfettiBurst::opacityAt(0.5), 1.0);
    QVERIFY(ConfettiBurst::opacityAt(0.9) < 1.0);
    QCOMPARE(ConfettiBurst::opacityAt(1.0), 0.0);
}

// A student's request carries the season code, while a guest's carries the literal text "null"
// rather than leaving the parameter out.
void TestTop::requestAndYearGroups_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");

    QTest::newRow("student en") << QStringLiteral("student") << QStringLiteral("en") << QStringLiteral("25-26");
    QTest::newRow("student ar") << QStringLiteral("student") << QStringLiteral("ar") << QStringLiteral("25-26");
    QTest::newRow("guest ar") << QStringLiteral("guest") << QStringLiteral("ar") << QStringLiteral("null");
}

void TestTop::requestAndYearGroups()
{
    QFETCH(QString, role);
    QFETCH(QString, language);
    QFETCH(QString, code);
    QVERIFY(start(role, language));
    const Languages& texts = Languages::of(language);

    Top* top = open(std::make_shared<ManualScheduler>());
    // Looked at before anything waits for the answer, so the waiting text is checked while it is
    // the view in use.
    QCOMPARE(top->view(), Top::View::Waiting);
    QCOMPARE(top_test::labelText(top, QStringLiteral("topWaitingText")), texts.pleaseWait());
    QVERIFY(waitForView(top, Top::View::List));

    const QList<RecordedRequest> requests = m_world->server().requestsTo(top_test::kTopPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QStringLiteral("GET"));
    QCOMPARE(requests.first().queryValue(QStringLiteral("code")), code);
    QCOMPARE(top_test::labelText(top, QStringLiteral("topTitle")), QStringLiteral("- ") + texts.topStudents() + QStringLiteral(" -"));

    // Two years, each with its heading, its year and ranks from 1.
    const QList<QWidget*> groups = top_test::yearGroups(top);
    QCOMPARE(groups.size(), 2);
    QCOMPARE(top_test::labelText(groups[0], QStringLiteral("topYearHeading")), texts.topDistinguishedStudents());
    QCOMPARE(top_test::labelText(groups[1], QStringLiteral("topYearHeading")), texts.topDistinguishedStudents());
    QCOMPARE(top_test::labelText(groups[0], QStringLiteral("topYear")), QStringLiteral("2025-2026"));
    QCOMPARE(top_test::labelText(groups[1], QStringLiteral("topYear")), QStringLiteral("2024-2025"));
    // The loop and the fixed indexes below rely on this check: it returns from the test unless the
    // first year has exactly five cards.
    QCOMPARE(top_test::ranksOf(groups[0]), QList<int>({1, 2, 3, 4, 5}));
    QCOMPARE(top_test::ranksOf(groups[1]), QList<int>({1, 2}));

    // Trophies for the first three, numbers after; the cards carry the row's values.
    const QList<QWidget*> cards = top_test::cardsOf(groups[0]);
    // Refers to the very data the server answers from, so the expected names and classes follow
    // the sample if it is edited.
    const Json& students = m_world->school().data().value("top_students")[0]["students"];
    for (int i = 0; i < cards.size(); ++i) {
        QLabel* badge = cards[i]->findChild<QLabel*>(QStringLiteral("topRankBadge"));
        QCOMPARE(badge->property("trophy").toBool(), i < 3);
        // Index 2 is rank 3 and still has a trophy, so its text is empty; index 3 is the first to
        // show a number, "4".
        QCOMPARE(badge->text(), i < 3 ? QString() : QString::number(i + 1));
        QCOMPARE(cards[i]->findChild<ElidedLabel*>(QStringLiteral("topName"))->text(),
                 home::displayText(students[size_t(i)], "student"));
        QCOMPARE(cards[i]->findChild<ElidedLabel*>(QStringLiteral("topClass"))->text(),
                 home::displayText(students[size_t(i)], "class"));
        // The picture's box is as wide as its ring: 2 × 26 = 52 for the first three and 2 × 22 =
        // 44 for the rest.
        QCOMPARE(cards[i]->findChild<QWidget*>(QStringLiteral("topPicture"))->width(),
                 2 * Top::rankStyle(i + 1).ringRadius);
        QVERIFY(cards[i]->findChild<QLabel*>(QStringLiteral("topStar")));
    }
    // The sample's fourth student has no score, the fifth no picture.
    QVERIFY(students[3]["score"].is_null());
    QCOMPARE(top_test::labelText(cards[3], QStringLiteral("topScore")), QString());
    QCOMPARE(top_test::labelText(cards[0], QStringLiteral("topScore")), QStringLiteral("99.5"));
    QVERIFY(students[4]["image1"].is_null());
    QCOMPARE(cards[4]->findChild<CachedNetworkImage*>(QStringLiteral("topPictureImage"))->url(),
             m_world->server().baseUrl() + QStringLiteral("userprofile/img_avatar1.png"));
    QCOMPARE(cards[0]->findChild<CachedNetworkImage*>(QStringLiteral("topPictureImage"))->url(),
             m_world->server().baseUrl() + QStringLiteral("uploads/Student/student-1.jpg"));

    // The row follows the language: the badge at the start edge.
    const int badge = cards[0]->findChild<QLabel*>(QStringLiteral("topRankBadge"))->mapTo(cards[0], QPoint()).x();
    const int name = cards[0]->findChild<ElidedLabel*>(QStringLiteral("topName"))->mapTo(cards[0], QPoint()).x();
    if (language == QLatin1String("ar"))
        QVERIFY(badge > name);
    else
        QVERIFY(badge < name);
    // The list scrolls within the page (below the title bar).
    QScrollArea* area = top->findChild<QScrollArea*>(QStringLiteral("topListArea"));
    QVERIFY(area->isVisible());
    QVERIFY(area->mapTo(top, QPoint()).y() >= top->findChild<QWidget*>(QStringLiteral("topAppBar"))->height());
}

void TestTop::emptyAnswerShowsNotAvailable_data()
{
    // Either the school's data is emptied and the server builds its usual answer from it, or the
    // answer itself is replaced by a bare []. Both have to end in the same view.
    QTest::addColumn<bool>("byFault");
    QTest::newRow("sample emptied") << false;
    QTest::newRow("server answers []") << true;
}

void TestTop::emptyAnswerShowsNotAvailable()
{
    QFETCH(bool, byFault);
    QVERIFY(start(QStringLiteral("student"), QStringLiteral("ar")));
    if (byFault)
        m_world->server().setFault(top_test::kTopPath, Fault{.status = 200, .body = "[]"});
    else
        m_world->school().data().value("top_students") = Json::array();

    Top* top = open(std::make_shared<ManualScheduler>());
    QVERIFY(waitForView(top, Top::View::Empty));
    QCOMPARE(top_test::labelText(top, QStringLiteral("topEmptyText")), Languages::of(QStringLiteral("ar")).notAvailableNow());
    QVERIFY(top->findChild<QWidget*>(QStringLiteral("topEmptyAnimation"))->isVisible());
    QVERIFY(top_test::yearGroups(top).isEmpty());
    // The visit's burst runs, but there is no list to draw it over.
    QVERIFY(top->burst()->isRunning());
    QVERIFY(!top->isBurstShown());
    hometest::save(m_world->window.get(), QStringLiteral("top-ar-empty.png"));
}

void TestTop::failedLoadShowsFailure_data()
{
    // The number is an index into the faults array of the test, so rows and array must keep the
    // same order.
    QTest::addColumn<int>("kind");
    QTest::newRow("503") << 0;
    QTest::newRow("dropped") << 1;
    QTest::newRow("not JSON") << 2;
}

void TestTop::failedLoadShowsFailure()
{
    QFETCH(int, kind);
    QVERIFY(start(QStringLiteral("student")));
    const Fault faults[] = {Fault{.status = 503}, Fault{.drop = true}, Fault{.malformed = true}};
    m_world->server().setFault(top_test::kTopPath, faults[kind]);
    Top_Student_Provider& provider = ProviderList::get<Top_Student_Provider>();
    // The spy is attached before the page opens, so a quick failure can't slip by uncounted.
    QSignalSpy changed(&provider, &Top_Student_Provider::changed);

    Top* top = open(std::make_shared<ManualScheduler>());
    // Waits for the provider's signal rather than for the view, so the checks below test the state
    // the page is in once the provider has reported, not one that was waited for.
    QTRY_VERIFY(changed.count() >= 1);
    QVERIFY(!provider.isLoading());
    // A dropped connection may be tried again by the network layer.
    QVERIFY(!m_world->server().requestsTo(top_test::kTopPath).isEmpty());
    // The load ends in the failure view with a retry, never in waiting for ever.
    QCOMPARE(top->view(), Top::View::Failure);
    // The failure view has to replace the waiting one, not appear beside it.
    QVERIFY(!top->findChild<QWidget*>(QStringLiteral("topWaitingAnimation"))->isVisible());
    auto* failure = top->findChild<StateView*>(QStringLiteral("topFailure"));
    QVERIFY(failure);
    QVERIFY(failure->isVisible());
    QCOMPARE(failure->state(), StateView::Failure);
    QVERIFY(!failure->messageLabel()->text().isEmpty());
    QVERIFY(failure->messageLabel()->text() != Languages::of(QStringLiteral("en")).pleaseWait());
    QVERIFY(failure->retryButton()->isVisible());
    QVERIFY(!top->isBurstShown());
    hometest::save(m_world->window.get(), QStringLiteral("top-en-failure.png"));

    // Once the server answers, the retry reads the list again and shows it.
    m_world->server().clearFaults();
    // Counted just before the click, because the number of requests so far depends on how often
    // the network layer tried. Only the growth after the click is checked.
    const qsizetype before = m_world->server().requestsTo(top_test::kTopPath).size();
    failure->retryButton()->click();
    QVERIFY(waitForView(top, Top::View::List));
    QVERIFY(m_world->server().requestsTo(top_test::kTopPath).size() > before);
    QVERIFY(!failure->isVisible());
}

void TestTop::burstPlaysOnEveryVisit()
{
    QVERIFY(start(QStringLiteral("student")));
    // Both visits share this scheduler, so a timer left behind by the first page would show in its
    // pending count.
    auto scheduler = std::make_shared<ManualScheduler>();

    Top* first = open(scheduler);
    // The pointer turns null when the controller is destroyed, which lets the test ask after
    // leaving whether it is gone without reading freed memory.
    QPointer<BurstController> firstBurst = first->burst();
    QCOMPARE(firstBurst->durationMs(), 3000);
    // Opening the page starts the burst at once, before the list has come.
    QCOMPARE(firstBurst->startCount(), 1);
    QVERIFY(firstBurst->isRunning());
    QVERIFY(waitForView(first, Top::View::List));
    QVERIFY(first->isBurstShown());

    QSignalSpy finished(firstBurst.data(), &BurstController::finished);
    // Stopping one millisecond short and then taking the last one pins the end to exactly 3000 ms.
    scheduler->advance(2999);
    QVERIFY(firstBurst->isRunning());
    QVERIFY(first->isBurstShown());
    scheduler->advance(1);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!firstBurst->isRunning());
    QVERIFY(!first->isBurstShown());
    // Once per visit: time going on does not bring it back.
    scheduler->advance(10000);
    QCOMPARE(firstBurst->startCount(), 1);
    QVERIFY(!first->isBurstShown());

    // Leaving releases the burst; the next visit plays its own.
    m_world->navigator->pop();
    m_world->navigator->finishTransition();
    // Deleted directly, after the transition has been brought to its end, so the two checks below
    // see what the page leaves behind without waiting for the event loop.
    delete first;
    QVERIFY(!firstBurst);
    QCOMPARE(scheduler->pendingCount(), 0);

    // The provider kept the list: the second visit shows it, with its burst,
    // before the new answer arrives.
    m_world->server().setFault(top_test::kTopPath, Fault{.delayMs = 400, .times = 1});
    Top* second = open(scheduler);
    QCOMPARE(second->view(), Top::View::List);
    QVERIFY(second->burst()->isRunning());
    QVERIFY(second->isBurstShown());
    QCOMPARE(top_test::yearGroups(second).size(), 2);
    // A kept list does not replace the request: each of the two visits asks the server once.
    QTRY_COMPARE(m_world->server().requestsTo(top_test::kTopPath).size(), 2);
    scheduler->advance(3000);
    QVERIFY(!second->burst()->isRunning());
    QVERIFY(!second->isBurstShown());
}

void TestTop::burstOverListArrivingLater_data()
{
    // The cases lie around the end of the burst at 3000 ms: at 2900 there are 100 ms left to show,
    // and at 3000 it is already over when the list comes.
    QTest::addColumn<int>("waitedMs");
    QTest::addColumn<bool>("burst");
    QTest::newRow("list after 1 s") << 1000 << true;
    QTest::newRow("list after 2.9 s") << 2900 << true;
    QTest::newRow("list after 3 s") << 3000 << false;
}

void TestTop::burstOverListArrivingLater()
{
    QFETCH(int, waitedMs);
    QFETCH(bool, burst);
    QVERIFY(start(QStringLiteral("student")));
    auto scheduler = std::make_shared<ManualScheduler>();
    // The real delay of 300 ms holds the list back while the burst's clock jumps ahead at once, so
    // the test needn't sit through the three seconds.
    m_world->server().setFault(top_test::kTopPath, Fault{.delayMs = 300, .times = 1});

    Top* top = open(scheduler);
    scheduler->advance(waitedMs);
    QCOMPARE(top->view(), Top::View::Waiting);
    QCOMPARE(top->burst()->isRunning(), burst);
    QVERIFY(!top->isBurstShown());
    QVERIFY(waitForView(top, Top::View::List));
    QCOMPARE(top->isBurstShown(), burst);
    // It keeps to the three seconds from the page's start.
    scheduler->advance(3000 - waitedMs);
    QVERIFY(!top->burst()->isRunning());
    QVERIFY(!top->isBurstShown());
    // The list's arrival uncovers a burst already under way and does not start another.
    QCOMPARE(top->burst()->startCount(), 1);
}

void TestTop::burstDrawsOnlyWithAnimations_data()
{
    // The text also carries the window's shape and names the saved picture: "en-wide" runs in "en"
    // with a window of 1280 by 720.
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("animations");
    QTest::newRow("en, animations on") << QStringLiteral("en") << true;
    QTest::newRow("ar, animations on") << QStringLiteral("ar") << true;
    QTest::newRow("wide, animations on") << QStringLiteral("en-wide") << true;
    QTest::newRow("en, animations off") << QStringLiteral("en") << false;
}

void TestTop::burstDrawsOnlyWithAnimations()
{
    QFETCH(QString, language);
    QFETCH(bool, animations);
    const bool wide = language.endsWith(QLatin1String("-wide"));
    QVERIFY(start(QStringLiteral("student"), language.section(QLatin1Char('-'), 0, 0), wide ? QSize(1280, 720) : QSize(900, 760)));
    auto scheduler = std::make_shared<ManualScheduler>();

    Top* top = open(scheduler);
    QVERIFY(waitForView(top, Top::View::List));
    // The scheduler stands still during this wait, so loading the pictures takes no time from the
    // burst started on opening.
    QTRY_VERIFY(hometest::picturesSettled(top));
    ConfettiBurst* confetti = top->findChild<ConfettiBurst*>(QStringLiteral("confettiBurst"));
    QVERIFY(confetti->isVisible());
    // The confetti lies over the whole page, not just the list, so pieces can fly anywhere on it.
    QCOMPARE(confetti->geometry(), top->rect());

    // The pictures are in place; the burst plays again with the setting
    // under test.
    animation::setDurationScale(animations ? 1.0 : 0.0);
    top->burst()->start();
    scheduler->advance(700);
    QVERIFY(top->burst()->isRunning());
    // Holds in both cases: with animations off the burst still runs and counts as shown, and
    // merely paints nothing.
    QVERIFY(top->isBurstShown());
    QImage pieces(confetti->size(), QImage::Format_ARGB32_Premultiplied);
    pieces.fill(Qt::transparent);
    // Rendered alone onto a transparent image, and with no flags, so that neither the window
    // background nor child widgets are drawn and every painted pixel belongs to the pieces.
    confetti->render(&pieces, {}, {}, QWidget::RenderFlags());
    // Mid-burst, pieces fly on both sides of the origin.
    const int half = pieces.width() / 2;
    const int left = top_test::paintedPixels(pieces.copy(0, 0, half, pieces.height()));
    // Takes whatever the left half leaves, so an odd width loses no column: 901 splits into 450
    // and 451.
    const int right = top_test::paintedPixels(pieces.copy(half, 0, pieces.width() - half, pieces.height()));
    if (animations) {
        QVERIFY2(left > 100 && right > 100, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
        hometest::save(m_world->window.get(), QStringLiteral("top-%1-burst.png").arg(language));
    } else {
        QCOMPARE(left + right, 0);
    }
    // 700 and 2300 make the 3000 ms counted from the second start.
    scheduler->advance(2300);
    QVERIFY(!top->isBurstShown());
    hometest::save(m_world->window.get(),
                   QStringLiteral("top-%1-%2.png").arg(language, animations ? QStringLiteral("list")
                                                                           : QStringLiteral("still")));
}

void TestTop::languageChangeRetexts()
{
    QVERIFY(start(QStringLiteral("student"), QStringLiteral("en")));
    Top* top = open(std::make_shared<ManualScheduler>());
    QVERIFY(waitForView(top, Top::View::List));
    QWidget* card = top_test::cardsOf(top_test::yearGroups(top).first()).first();
    const int badgeBefore = card->findChild<QWidget*>(QStringLiteral("topRankBadge"))->mapTo(card, QPoint()).x();

    m_world->setLanguage(QStringLiteral("ar"));
    const Languages& arabic = Languages::of(QStringLiteral("ar"));
    QTRY_COMPARE(top_test::labelText(top, QStringLiteral("topTitle")),
                 QStringLiteral("- ") + arabic.topStudents() + QStringLiteral(" -"));
    // These two labels are hidden while the list shows, but must change as well, or a later reload
    // would bring up the old language.
    QCOMPARE(top_test::labelText(top, QStringLiteral("topWaitingText")), arabic.pleaseWait());
    QCOMPARE(top_test::labelText(top, QStringLiteral("topEmptyText")), arabic.notAvailableNow());
    QTRY_COMPARE(top_test::yearGroups(top).size(), 2);
    for (QWidget* group : top_test::yearGroups(top))
        QCOMPARE(top_test::labelText(group, QStringLiteral("topYearHeading")), arabic.topDistinguishedStudents());
    // The cards turned with the page: the badge moved to the other edge.
    card = top_test::cardsOf(top_test::yearGroups(top).first()).first();
    QTRY_VERIFY(card->findChild<QWidget*>(QStringLiteral("topRankBadge"))->mapTo(card, QPoint()).x() > badgeBefore);
    QCOMPARE(top_test::ranksOf(top_test::yearGroups(top).first()), QList<int>({1, 2, 3, 4, 5}));
}

void TestTop::narrowWindowCutsNames()
{
    QVERIFY(start(QStringLiteral("student"), QStringLiteral("ar"), {360, 720}));
    // Changes the first student of the first year and has to come before open(), which fetches the
    // list.
    m_world->school().data().value("top_students")[0]["students"][0]["student"] =
        "اسم طويل جداً لطالب متميز في الصف الخامس من المدرسة";
    Top* top = open(std::make_shared<ManualScheduler>());
    QVERIFY(waitForView(top, Top::View::List));
    const QList<QWidget*> cards = top_test::cardsOf(top_test::yearGroups(top).first());
    auto* longName = cards[0]->findChild<ElidedLabel*>(QStringLiteral("topName"));
    auto* shortName = cards[1]->findChild<ElidedLabel*>(QStringLiteral("topName"));
    // One line each: the long name is cut, the cards keep one height and fit the page.
    QTRY_VERIFY(longName->isElided());
    QVERIFY(!shortName->isElided());
    QCOMPARE(cards[0]->height(), cards[1]->height());
    QScrollArea* area = top->findChild<QScrollArea*>(QStringLiteral("topListArea"));
    // Maps the card's right edge into the viewport, so a card pushed wider by the long name would
    // be caught even if the area hid the overflow.
    QVERIFY(cards[0]->mapTo(area->viewport(), QPoint(cards[0]->width(), 0)).x() <= area->viewport()->width());
    QVERIFY(cards[0]->findChild<QWidget*>(QStringLiteral("topScoreChip"))->isVisible());
    hometest::save(m_world->window.get(), QStringLiteral("top-ar-narrow.png"));
}

// A year of many students: its cards are made as the list scrolls, and once
// scrolled to the end every student shows once, in the server's order, at
// the place the server sent it (an unreadable row keeps its place), and the
// next year starts again from 1.
void TestTop::manyStudentsMadeAsScrolled()
{
    QVERIFY(start(QStringLiteral("student"), QStringLiteral("en")));
    Json students = Json::array();
    // The sixth entry is plain text instead of an object. It must yield no card and yet use up its
    // rank.
    for (int i = 1; i <= 150; ++i)
        students.push_back(i == 6 ? Json("not a row") : Json{{"student", "Student " + std::to_string(i)}, {"class", "5"},
                                                                {"score", "90"}, {"image1", nullptr}});
    m_world->school().data().value("top_students") =
        Json::array({{{"year", "2025-2026"}, {"students", students}},
                     {{"year", "2024-2025"},
                      {"students", Json::array({{{"student", "A"}}, {{"student", "B"}}, {{"student", "C"}}})}}});
    Top* top = open(std::make_shared<ManualScheduler>());
    QVERIFY(waitForView(top, Top::View::List));
    // Gives the page time to go on making cards by itself, so one that builds them all without
    // scrolling would exceed the limit below.
    QTest::qWait(100);
    const int madeAtOpen = int(top->findChildren<QWidget*>(QStringLiteral("topStudentCard")).size());
    // Some cards have to be there at once, but far fewer than the 152 that the two years come to.
    QVERIFY2(madeAtOpen > 0 && madeAtOpen < 60, qPrintable(QString::number(madeAtOpen)));

    QScrollArea* area = top->findChild<QScrollArea*>(QStringLiteral("topListArea"));
    // 149 readable students in the first year and 3 in the second make 152. Hidden cards count
    // here, whereas the checks below take in only those shown.
    QVERIFY(lazyscroll::scrollUntil(
        area, [top] { return top->findChildren<QWidget*>(QStringLiteral("topStudentCard")).size() >= 152; }));
    const QList<QWidget*> years = top_test::yearGroups(top);
    QCOMPARE(years.size(), 2);
    // The expected ranks run 1 to 5 and then 7 to 150. Had the rank been counted from the cards
    // made, the seventh student would wrongly show 6.
    QList<int> expected;
    QStringList names;
    for (int i = 1; i <= 150; ++i) {
        if (i != 6) {
            expected << i;
            names << QStringLiteral("Student %1").arg(i);
        }
    }
    QCOMPARE(top_test::ranksOf(years[0]), expected);
    QStringList shown;
    for (QWidget* card : top_test::cardsOf(years[0]))
        shown << card->findChild<ElidedLabel*>(QStringLiteral("topName"))->text();
    // The full lists are compared, so a card made twice or out of turn while scrolling fails just
    // as one left out does.
    QCOMPARE(shown, names);
    // These rows hold nothing but a name, so this also shows that a student without class, score
    // or picture still gets a card.
    QCOMPARE(top_test::ranksOf(years[1]), QList<int>({1, 2, 3}));
    QCOMPARE(top_test::labelText(years[1], QStringLiteral("topYear")), QStringLiteral("2024-2025"));
}

VELMORA_TEST_MAIN(TestTop)
#include "tst_top.moc"
