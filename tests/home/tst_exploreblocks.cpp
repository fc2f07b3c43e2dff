// The explore page's blocks: the announcement blocks (which ones, their
// titles, empty lines and attachment chips, where a tap leads, server text
// shown literally), the news carousel (its settled page, every card where the
// carousel rule puts it, a half swipe, a tap opening the front card's
// details, a tap after the carousel went), and the events grid (cells and
// height, null values, a missing poster, a tap opening the event's own
// details).

#include "HomeTestSupport.h"

#include "Home/Event_details.h"
#include "Home/HomeRecords.h"
#include "Home/News_details.h"
#include "Home/buildAds.h"
#include "Home/buildEvent.h"
#include "Home/buildNews.h"
#include "Providers/ScrollController.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/HeroFlight.h"
#include "UI/Theme/BidiText.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/ElidedLabel.h"
#include "Widget/OverlayDialog.h"
#include "Widget/Shimmer.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace exploreblocks_test {

// Decodes the literals as UTF-8, so the data tables below can write Arabic titles and chip texts
// as plain strings and compare them with what the labels return.
QStringList texts(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// A text that doesn't parse gives a default Json and no failure of its own. A typo in one of the
// raw string answers therefore shows up later, as missing blocks or wrong values in the test that
// uses it.
Json parsed(const QByteArray& text)
{
    return json::parse(QByteArrayView(text)).value_or(Json());
}

// The announcements' answer of one text announcement saying desc.
Json textAnnouncement(const QString& desc)
{
    Json answer = Json::object();
    answer["all"] = Json{{"ads_title", "Trip"},
                         {"ads_desc", json::toStd(desc)},
                         {"ads_date", "2025-12-10 09:30:00"},
                         {"file_type", "text"}};
    return answer;
}

// A page holding one block at a fixed width (0: the window's width).
QWidget* pageWith(QWidget* block, int width = 0)
{
    // The page has no parent; the callers hand it straight to the world's show(). The layout makes
    // the block a child of the page, so the block lives as long as the page unless a test deletes
    // it first, as carouselGoneBeforeTap does.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // Zero margins and spacing keep the block's width equal to the width asked for. The carousel
    // and grid tests work out exact pixel positions from that number.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (width > 0) {
        block->setFixedWidth(width);
        layout->addWidget(block, 0, Qt::AlignLeft);
    } else {
        layout->addWidget(block);
    }
    // The stretch takes the height left in the window. Without it the layout could stretch the
    // block, and the height checks would measure the window instead.
    layout->addStretch(1);
    return page;
}

// Finds the blocks at any depth by the start of their object names. The list follows the order of
// the children, which adsBlocks compares with the expected keys, so a block inserted in the wrong
// place fails there.
QList<QWidget*> adsBlocksOf(QWidget* ads)
{
    return ads->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^adsBlock_")));
}

// The answer's key is what follows the prefix: "adsBlock_homework" gives "homework".
QString blockKey(const QWidget* block)
{
    return block->objectName().mid(QStringLiteral("adsBlock_").size());
}

// The opened announcement screens, as the registry's factories saw them.
struct OpenedScreens {
    // The two lists grow together, one entry in both for an opened screen, so the same index in
    // names and arguments belongs to the same opening.
    QStringList names;
    QList<QVariantMap> arguments;
};

void registerFakeScreens(const std::shared_ptr<OpenedScreens>& opened)
{
    for (const QString& name : {QStringLiteral("AdsShow"), QStringLiteral("AdsHomework")}) {
        // The factory holds its own share of the record, since it stays registered after the local
        // variable in the test has gone.
        screens::registerScreen(name, [opened, name](const QVariantMap& arguments) -> QWidget* {
            opened->names.append(name);
            opened->arguments.append(arguments);
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("fake") + name);
            return page;
        });
    }
}

// Gives a local time without a zone, counted from the moment of the call. Two calls can differ by
// a second, so a test that needs the same date again reads it from the row it built, as
// eventTapOpensItsOwnDetails does.
QString isoAgo(qint64 seconds)
{
    return QDateTime::currentDateTime().addSecs(-seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// News rows with ids 1..count (the carousel's list order).
QList<Json> newsRows(int count)
{
    QList<Json> rows;
    for (int i = 1; i <= count; ++i) {
        Json row;
        row["id"] = std::to_string(i);
        row["title"] = "News " + std::to_string(i);
        row["description_ar"] = "خبر";
        row["description_en"] = "Item";
        // Row i is i hours old, so no two rows share a date and the row with the highest id is the
        // oldest.
        row["creationdate"] = json::toStd(isoAgo(3600 * i));
        // With no image named, the default picture is used, which carouselTapOpensFrontCard
        // checks. carouselDrawsOnlyUncoveredCards overwrites this field when it needs pictures
        // that fail.
        row["image1"] = nullptr;
        rows.append(row);
    }
    return rows;
}

// The id and the view count are strings, not numbers, like the raw rows in eventCardValues_data.
// The id doubles as the title's number, so a mix-up between two rows shows in both values.
Json eventRow(int id, const QString& date)
{
    Json row;
    row["id"] = std::to_string(id);
    row["title"] = "Event " + std::to_string(id);
    row["description_ar"] = "نشاط";
    row["description_en"] = "Activity";
    row["creationdate"] = json::toStd(date);
    row["Poster"] = nullptr;
    row["view_total"] = "12";
    return row;
}

// Event i is i days old; ids start at 1, so the row at list index 0 has id "1".
QList<Json> eventRows(int count)
{
    QList<Json> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(eventRow(i, isoAgo(86400 * i)));
    return rows;
}

// Sends a move with the left button held, which makes it a drag and not a hover. The button
// argument is NoButton because a move is not caused by a press; the held button belongs in the
// buttons argument. sendEvent() delivers at once, so the new position can be read on the next
// line.
void sendMove(QWidget* widget, const QPoint& position)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(position), QPointF(widget->mapToGlobal(position)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// A rich-text label's plain text and the lines it takes at its width.
std::pair<QString, int> linesOf(const QLabel* label)
{
    QTextDocument document;
    document.setDefaultFont(label->font());
    // A text document has a margin of its own by default. Left in place, it would narrow the text
    // and could wrap it into more lines than the label shows.
    document.setDocumentMargin(0);
    document.setHtml(label->text());
    document.setTextWidth(label->contentsRect().width());
    // Asking for the size makes the document finish its layout. Without this call the blocks'
    // layouts could still be empty and the count below would come out too low.
    document.documentLayout()->documentSize();
    int count = 0;
    // A block is a paragraph, and it may wrap. Three paragraphs taking 1, 2 and 1 lines count as
    // 4.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        count += block.layout()->lineCount();
    return {document.toPlainText(), count};
}

} // namespace exploreblocks_test

using namespace exploreblocks_test;

// Qt Test runs init() and cleanup() around each data row, so a row gets a fresh world and leaves
// nothing to the next. A test usually sets the language first, then builds its block with the
// page's own builder, shows it through the world, and only then reads geometry or sends input,
// since sizes mean nothing before the block is laid out. Where work finishes in the event loop,
// the QTRY macros wait for it.
class TestExploreBlocks : public QObject {
    Q_OBJECT

private slots:
    // A failed check here makes Qt Test skip the test function for that row, so the tests can use
    // m_world without testing it first.
    void init()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("guest"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
    }

    // The world goes first, with its window and navigator, and the fake screens after it.
    // Unregistering happens even when the test registered nothing or failed half way; a factory
    // left behind would make the "no screen, no shell" row open a page.
    void cleanup()
    {
        m_world.reset();
        screens::unregisterScreen(QStringLiteral("AdsShow"));
        screens::unregisterScreen(QStringLiteral("AdsHomework"));
    }

    // The rows pin down which blocks appear. For an answer with at least one key, "all" is shown
    // even when it is null or absent, then as an empty block; the other three show only when they
    // hold an announcement. The order is homework, all, class, student, whatever the order in the
    // answer. An empty map, an empty list and null give no blocks.
    void adsBlocks_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("emptyKeys");
        QTest::addColumn<QStringList>("chips");  // "key:type|size" for blocks with an attachment line

        // A text announcement has no chips even though it carries a size, so the rows built from
        // this value expect an empty chips list.
        const QByteArray text = R"({"ads_title":"t","ads_desc":"d","ads_date":"2025-12-10 09:30:00","file_type":"text","size":"0"})";
        QTest::newRow("guest: only all") << "ar" << QByteArray(R"({"homework":null,"all":)" + text + R"(,"class":null,"student":null})")
                                         << texts({"all"}) << texts({"التبليغات"}) << QStringList()
                                         << QStringList();
        QTest::newRow("all null, homework present")
            << "ar" << QByteArray(R"({"homework":)" + text + R"(,"all":null})") << texts({"homework", "all"})
            << texts({"واجب", "التبليغات"}) << texts({"all"}) << QStringList();
        QTest::newRow("all four, English capitals")
            << "en"
            << QByteArray(R"({"homework":)" + text + R"(,"all":)" + text + R"(,"class":)" + text + R"(,"student":)"
                          + text + "}")
            << texts({"homework", "all", "class", "student"})
            << texts({"HOMEWORK", "FLASH MESSAGES", "ALERT CLASS", "POP-UPS STUDENT"}) << QStringList()
            << QStringList();
        // The size is 2048 here too, yet the second chip says video and not 2.00 KB as in the pdf
        // row below.
        QTest::newRow("youtube never reads the size")
            << "ar"
            << QByteArray(R"({"all":{"ads_title":"v","ads_desc":"d","ads_date":"2025-12-10 09:30:00","file_type":"youtube","size":"2048"}})")
            << texts({"all"}) << texts({"التبليغات"}) << QStringList()
            << texts({"all:YOUTUBE|فيديو"});
        // A size of "0" is shown as unknown and not as zero bytes. The class block is present and
        // "all" is null, so "all" still comes first, as an empty block.
        QTest::newRow("pdf of unknown size")
            << "ar"
            << QByteArray(R"({"class":{"ads_title":"p","ads_desc":"d","ads_date":"2025-12-10 09:30:00","file_type":"pdf","size":"0"},"all":null})")
            << texts({"all", "class"}) << texts({"التبليغات", "تبليغ صفي"}) << texts({"all"})
            << texts({"class:PDF|حجم غير معروف"});
        // 2048 / 1024 = 2, written with two decimals. "all" is absent here, not null, and still
        // gets its empty block.
        QTest::newRow("pdf of 2048 bytes")
            << "ar"
            << QByteArray(R"({"student":{"ads_title":"p","ads_desc":"d","ads_date":"2025-12-10 09:30:00","file_type":"pdf","size":"2048"}})")
            << texts({"all", "student"}) << texts({"التبليغات", "تبليغ طالب"}) << texts({"all"})
            << texts({"student:PDF|2.00 KB"});
        QTest::newRow("empty map") << "ar" << QByteArray("{}") << QStringList() << QStringList() << QStringList()
                                   << QStringList();
        QTest::newRow("empty list") << "ar" << QByteArray("[]") << QStringList() << QStringList() << QStringList()
                                    << QStringList();
        QTest::newRow("null") << "ar" << QByteArray("null") << QStringList() << QStringList() << QStringList()
                              << QStringList();
    }

    void adsBlocks()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, emptyKeys);
        QFETCH(QStringList, chips);
        m_world->setLanguage(language);
        // The first argument is the loading flag. With false the blocks are built from the answer
        // at once; adsRebuildOnlyOnChange shows what true gives.
        AdsBlocks* ads = buildAds(false, parsed(answer));
        m_world->show(pageWith(ads));

        const QList<QWidget*> blocks = adsBlocksOf(ads);
        QStringList shownKeys;
        QStringList shownTitles;
        QStringList shownEmpty;
        QStringList shownChips;
        for (QWidget* block : blocks) {
            shownKeys.append(blockKey(block));
            auto* title = block->findChild<QLabel*>(QStringLiteral("adsHeaderTitle"));
            QVERIFY(title != nullptr);
            shownTitles.append(title->text());
            // An empty block has the notice in place of an announcement, never both, hence the
            // check that no title label exists beside it.
            if (auto* empty = block->findChild<QLabel*>(QStringLiteral("adsEmpty"))) {
                QCOMPARE(empty->text(), QStringLiteral("لا توجد إعلانات في هذا القسم"));
                QVERIFY(block->findChild<QLabel*>(QStringLiteral("adsTitle")) == nullptr);
                shownEmpty.append(blockKey(block));
            }
            auto* type = block->findChild<QWidget*>(QStringLiteral("adsTypeChip"));
            auto* size = block->findChild<QWidget*>(QStringLiteral("adsSizeChip"));
            // The two chips come as a pair. This check also protects the line below, which reads
            // the size chip after testing only the type chip.
            QCOMPARE(type != nullptr, size != nullptr);
            if (type != nullptr)
                shownChips.append(blockKey(block) + u':' + type->accessibleName() + u'|' + size->accessibleName());
        }
        QCOMPARE(shownKeys, keys);
        QCOMPARE(shownTitles, titles);
        QCOMPARE(shownEmpty, emptyKeys);
        QCOMPARE(shownChips, chips);

        // The page-wide notice appears exactly when there are no blocks. One empty "all" block
        // already counts as a block, so it rules the notice out.
        auto* none = ads->findChild<QLabel*>(QStringLiteral("adsNoneText"));
        QCOMPARE(none != nullptr, keys.isEmpty());
        if (none != nullptr) {
            QCOMPARE(none->text(), QStringLiteral("لاتوجد اعلانات حالية"));
            QVERIFY(none->isVisible());
        }
    }

    // Class and student titles run right to left even when the text is English. Homework and "all"
    // titles take the direction of their own text, so "Read chapter 2" runs left to right and the
    // Arabic one right to left.
    void adsTitleDirection_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("class, English") << "class" << "Parents meeting" << Qt::RightToLeft;
        QTest::newRow("student, English") << "student" << "Bring your kit" << Qt::RightToLeft;
        QTest::newRow("homework, English") << "homework" << "Read chapter 2" << Qt::LeftToRight;
        QTest::newRow("homework, Arabic") << "homework" << "اقرأ الفصل الثاني" << Qt::RightToLeft;
        QTest::newRow("all, English") << "all" << "School trip" << Qt::LeftToRight;
    }

    void adsTitleDirection()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(Qt::LayoutDirection, direction);
        // An English page: nothing right to left is inherited.
        m_world->setLanguage(QStringLiteral("en"));
        Json answer = Json::object();
        // Only the tested key is filled. For keys other than "all" an empty "all" block appears as
        // well, which is why the label is looked up inside its own block below and not in the
        // whole widget.
        answer[json::toStd(key)] = Json{{"ads_title", json::toStd(title)},
                                        {"ads_desc", "d"},
                                        {"ads_date", "2025-12-10 09:30:00"},
                                        {"file_type", "text"}};
        AdsBlocks* ads = buildAds(false, answer);
        m_world->show(pageWith(ads));
        auto* block = ads->findChild<QWidget*>(QStringLiteral("adsBlock_") + key);
        QVERIFY(block != nullptr);
        auto* label = block->findChild<QLabel*>(QStringLiteral("adsTitle"));
        QVERIFY(label != nullptr);
        QCOMPARE(label->layoutDirection(), direction);
        // The paragraph itself runs that way (a plain label follows its text).
        QCOMPARE(label->text().isRightToLeft(), direction == Qt::RightToLeft);
        QString shown = label->text();
        // An English title can count as right to left only through an invisible direction mark put
        // in front of it. The marks are taken out before comparing, so the check is that nothing
        // else was added to the title.
        shown.remove(QChar(bidi::kRightToLeftMark)).remove(QChar(bidi::kLeftToRightMark));
        QCOMPARE(shown, title);
    }

    void adsTaps_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("target");  // child object name, with "@link" or "@beside" for the text
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("link");    // the link opened, if any
        QTest::addColumn<QString>("screen");  // the screen opened, if any
        QTest::addColumn<QVariantMap>("arguments");

        // The description is nothing but an address, so a point on it is on the link, and a point
        // far enough to the right is in the same label but beside the link. The type is pdf
        // because the chip row needs a chip to tap.
        const QByteArray all = R"({"all":{"ads_title":"Trip","ads_desc":"https://school.example/trip","ads_date":"2025-12-10 09:30:00","file_type":"pdf","size":"10"}})";
        // The key "all" becomes the type "All", with a capital, in the arguments of the opened
        // screen.
        const QVariantMap allArgs{{QStringLiteral("type"), QStringLiteral("All")}, {QStringLiteral("embedded"), false}};
        QTest::newRow("link in the text") << all << "all" << "adsDesc@link" << true << "https://school.example/trip"
                                          << QString() << QVariantMap();
        QTest::newRow("text beside the link") << all << "all" << "adsDesc@beside" << true << QString() << "AdsShow"
                                              << allArgs;
        QTest::newRow("title") << all << "all" << "adsTitle" << true << QString() << "AdsShow" << allArgs;
        QTest::newRow("chip") << all << "all" << "adsTypeChip" << true << QString() << "AdsShow" << allArgs;
        QTest::newRow("arrow") << all << "all" << "adsOpen" << true << QString() << "AdsShow" << allArgs;

        const QByteArray homeworkOnly = R"({"homework":{"ads_title":"Read","ads_desc":"p. 12","ads_date":"2025-12-10 09:30:00","file_type":"text"},"all":null})";
        // With "all" null, its block is there but has nothing to open by its body; only the arrow
        // leads to the list. The next row taps that arrow and expects the same arguments as for a
        // filled block.
        QTest::newRow("empty block's body") << homeworkOnly << "all" << "adsEmpty" << true << QString() << QString()
                                            << QVariantMap();
        QTest::newRow("empty block's arrow") << homeworkOnly << "all" << "adsOpen" << true << QString() << "AdsShow"
                                             << allArgs;
        // Homework has a screen of its own, so its arguments carry no type.
        QTest::newRow("homework block")
            << homeworkOnly << "homework" << "adsTitle" << true << QString() << "AdsHomework"
            << QVariantMap{{QStringLiteral("embedded"), false}};
        // With no factory registered the tap must do nothing: no link, no recorded screen, and the
        // navigator stays at depth 1.
        QTest::newRow("no screen, no shell") << homeworkOnly << "homework" << "adsTitle" << false << QString()
                                             << QString() << QVariantMap();

        const QByteArray classBlock = R"({"class":{"ads_title":"Meeting","ads_desc":"x","ads_date":"2025-12-10 09:30:00","file_type":"text"}})";
        QTest::newRow("class block")
            << classBlock << "class" << "adsOpen" << true << QString() << "AdsShow"
            << QVariantMap{{QStringLiteral("type"), QStringLiteral("Class")}, {QStringLiteral("embedded"), false}};
    }

    void adsTaps()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, key);
        QFETCH(QString, target);
        QFETCH(bool, registered);
        QFETCH(QString, link);
        QFETCH(QString, screen);
        QFETCH(QVariantMap, arguments);
        auto opened = std::make_shared<OpenedScreens>();
        if (registered)
            registerFakeScreens(opened);
        AdsBlocks* ads = buildAds(false, parsed(answer));
        m_world->show(pageWith(ads));
        // The click needs a window that is really on screen with its layout done; before that the
        // label's rectangle could still be a provisional one.
        QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));

        auto* block = ads->findChild<QWidget*>(QStringLiteral("adsBlock_") + key);
        QVERIFY(block != nullptr);
        // "adsDesc@link" splits into the name "adsDesc" and the part "link". A target without "@"
        // gives an empty part, and the click then goes to the middle of the child.
        const QString name = target.section(u'@', 0, 0);
        const QString part = target.section(u'@', 1);
        auto* child = block->findChild<QWidget*>(name);
        QVERIFY2(child != nullptr, qPrintable(name));
        QPoint at = child->rect().center();
        if (part == QLatin1String("link") || part == QLatin1String("beside")) {
            // The text is one left-to-right link at the label's start.
            const QRect box = child->contentsRect();
            // Half a line height under the top puts the point in the first line of text, however
            // tall the label is.
            const int y = box.top() + child->fontMetrics().height() / 2;
            at = part == QLatin1String("link") ? QPoint(box.left() + 10, y) : QPoint(box.right() - 3, y);
            // Makes sure the address ends at least 20 pixels before the box does. Otherwise the
            // "beside" point, 3 pixels from the right edge, would lie on the link and the row
            // would test the wrong thing.
            QVERIFY(child->fontMetrics().horizontalAdvance(QStringLiteral("https://school.example/trip"))
                    < box.width() - 20);
        }
        QTest::mouseClick(child, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();

        // Link and screen exclude each other: a tap on the link must not open the list too, and a
        // tap elsewhere must not open the link. Both records are compared even when the expected
        // value is empty.
        QCOMPARE(m_world->opener->urls, link.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(link)});
        QCOMPARE(opened->names, screen.isEmpty() ? QStringList() : QStringList{screen});
        // The explore page itself is depth 1, so an opened screen makes it 2.
        QCOMPARE(m_world->navigator->depth(), screen.isEmpty() ? 1 : 2);
        if (!screen.isEmpty()) {
            QCOMPARE(opened->arguments.first(), arguments);
            // Ends the page change before the top page is read, so the check does not depend on
            // how far the animation has come.
            m_world->navigator->finishTransition();
            QCOMPARE(m_world->navigator->topPage()->objectName(), QStringLiteral("fake") + screen);
        }
    }

    // Server text is never markup: tags show as written, and only the
    // addresses become links.
    void adsTextShownLiterally()
    {
        const QString title = QStringLiteral("<b>x</b>");
        const QString desc = QStringLiteral("<i>y</i> & <a href=\"javascript:alert(1)\">z</a> www.school.example");
        Json answer = Json::object();
        answer["all"] = Json{{"ads_title", json::toStd(title)},
                             {"ads_desc", json::toStd(desc)},
                             {"ads_date", "2025-12-10 09:30:00"},
                             {"file_type", "text"}};
        AdsBlocks* ads = buildAds(false, answer);
        m_world->show(pageWith(ads));
        auto* titleLabel = ads->findChild<QLabel*>(QStringLiteral("adsTitle"));
        QVERIFY(titleLabel != nullptr);
        QCOMPARE(titleLabel->textFormat(), Qt::PlainText);
        QCOMPARE(titleLabel->text(), title);
        auto* descLabel = ads->findChild<QLabel*>(QStringLiteral("adsDesc"));
        QVERIFY(descLabel != nullptr);
        // With this property on, QLabel would open links itself and the tap would bypass the
        // opener that adsTaps watches.
        QVERIFY(!descLabel->openExternalLinks());
        QTextDocument shown;
        // Reads the label's rich text the way a rich-text widget does. If the plain text that
        // comes out equals the description, the tags and the ampersand were escaped and not
        // interpreted.
        shown.setHtml(descLabel->text());
        QCOMPARE(shown.toPlainText(), desc);
        // One link only: the bare address, not the anchor written in the text.
        QStringList anchors;
        for (QTextBlock b = shown.begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                // One link can be split over several fragments, so an address already in the list
                // is not added again.
                if (format.isAnchor() && !anchors.contains(format.anchorHref()))
                    anchors.append(format.anchorHref());
            }
        }
        QCOMPARE(anchors, QStringList{QStringLiteral("https://www.school.example")});
    }

    void adsRebuildOnlyOnChange()
    {
        const Json first = parsed(R"({"all":{"ads_title":"a","ads_desc":"d","ads_date":"2025-12-10 09:30:00","file_type":"text"}})");
        AdsBlocks* ads = buildAds(true, first);
        m_world->show(pageWith(ads));
        // While loading, three placeholders stand in for the blocks, even though an answer has
        // been passed along.
        QCOMPARE(ads->findChildren<Shimmer*>().size(), 3);
        QVERIFY(adsBlocksOf(ads).isEmpty());

        ads->setData(false, first);
        // The QPointer turns null when the widget is destroyed, which is how the lines below tell
        // a kept block from a rebuilt one. value(0) gives null for an empty list, so a missing
        // block fails the next check instead of crashing.
        QPointer<QWidget> block = adsBlocksOf(ads).value(0);
        QVERIFY(block != nullptr);
        // Writing the answer out and parsing it again gives an equal value in a different object.
        // The same block must survive, so the comparison has to go by content.
        ads->setData(false, parsed(json::dump(first)));
        QVERIFY(block != nullptr);
        QVERIFY(ads->findChildren<Shimmer*>().isEmpty());

        Json second = first;
        second["all"]["ads_title"] = "b";
        ads->setData(false, second);
        // No event loop runs between setData() and this line, so the old block has to be deleted
        // at once; a deferred deletion would leave the pointer set.
        QVERIFY(block == nullptr);
        auto* title = ads->findChild<QLabel*>(QStringLiteral("adsTitle"));
        QVERIFY(title != nullptr);
        QCOMPARE(title->text(), QStringLiteral("b"));
        QVERIFY(title->isVisible());
    }

    // A block shows the first lines of an announcement's text, cut where a
    // line ends with an ellipsis, and the text is read whole, exactly as
    // sent, from the button under them; a text the lines hold shows whole
    // with no button.
    void adsLongTextReadWhole_data()
    {
        QTest::addColumn<QString>("desc");
        QTest::addColumn<bool>("cut");

        QTest::newRow("a sentence") << QStringLiteral("Trip on Monday, bring lunch.") << false;
        // Adds words until the text has at least 200000 characters, with no line break in it, so
        // the cut has to be found inside one wrapped paragraph.
        QString paragraph;
        for (int word = 0; paragraph.size() < 200000; ++word)
            paragraph += QStringLiteral("word%1 ").arg(word);
        QTest::newRow("one long paragraph") << paragraph.trimmed() << true;
        // The opposite shape: 5000 paragraphs of a few characters each. Here the lines run out
        // through the line breaks and not through wrapping.
        QString lines;
        for (int line = 0; line < 5000; ++line)
            lines += QStringLiteral("line %1\n").arg(line);
        QTest::newRow("thousands of short lines") << lines.trimmed() << true;
        QTest::newRow("arabic paragraph") << QStringLiteral("رحلة مدرسية إلى المتحف يوم الاثنين ").repeated(3000).trimmed()
                                          << true;
    }

    void adsLongTextReadWhole()
    {
        QFETCH(QString, desc);
        QFETCH(bool, cut);
        constexpr int kMostLines = 6;
        const auto opened = std::make_shared<OpenedScreens>();
        registerFakeScreens(opened);
        AdsBlocks* ads = buildAds(false, textAnnouncement(desc));
        // At the fixed width of 480 the short sentence fits whole, while the three long texts run
        // far beyond six lines.
        m_world->show(pageWith(ads, 480));
        auto* label = ads->findChild<QLabel*>(QStringLiteral("adsDesc"));
        QVERIFY(label != nullptr);

        // The lines at the width the label settled on.
        const auto shownLines = [label] { return linesOf(label); };
        // The text is cut once the label knows its width, which may take a few turns of the event
        // loop, so this waits until no more than six lines are left.
        QTRY_VERIFY(label->isVisible() && shownLines().second <= kMostLines);
        const auto [shown, lineCount] = shownLines();
        auto* open = ads->findChild<AppButton*>(QStringLiteral("longTextOpen"));
        // A text that fits must come out unchanged, without an ellipsis. The button may exist but
        // must not be seen.
        if (!cut) {
            QCOMPARE(shown, desc);
            QVERIFY(open == nullptr || !open->isVisible());
            return;
        }
        // A lower bound as well: a cut down to one line would keep the six-line limit and still
        // show too little.
        QVERIFY2(lineCount >= 2, qPrintable(shown));
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // What shows is where the text starts (the joiner an elided Arabic
        // word keeps before the ellipsis aside).
        QString start = shown.chopped(1);
        start.remove(QChar(0x200D));
        // On failure the text is printed percent-encoded, so that Arabic and invisible characters
        // can be read in a plain ASCII log; spaces are left as they are.
        QVERIFY2(desc.startsWith(start), qPrintable(QString::fromLatin1(start.toUtf8().toPercentEncoding(" "))));

        QVERIFY(open != nullptr);
        QTRY_VERIFY(open->isVisible());
        open->click();
        QTRY_COMPARE(OverlayDialog::openDialogs(open).size(), 1);
        auto* viewer = OverlayDialog::openDialogs(open).first()->findChild<StoredTextEdit*>(
            QStringLiteral("longTextViewer"));
        QVERIFY(viewer != nullptr);
        // The viewer has to return the description character for character, line breaks included,
        // and not the shortened text of the label.
        QCOMPARE(viewer->value(), desc);
        // The button is the text's own: the block's list is not opened.
        QVERIFY(opened->names.isEmpty());
    }

    // A block's width changing (the window narrowed or widened): its text
    // is cut again for the new width, within its lines, and the label is as
    // tall as those lines at that width, nothing under them hidden and no
    // room left for lines it no longer shows. The text takes about four
    // lines at the middle width, more than six at the narrow one.
    void adsLinesFollowWidth_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("then");

        QTest::newRow("narrowed") << 480 << 300;
        QTest::newRow("widened") << 300 << 640;
    }

    void adsLinesFollowWidth()
    {
        QFETCH(int, first);
        QFETCH(int, then);
        constexpr int kMostLines = 6;
        // Seven repeats are chosen for the widths in the data: they need cutting at 300 but not at
        // 480 or 640, so the shown text has to differ between the two widths of a row.
        const QString desc = QStringLiteral("رحلة مدرسية إلى المتحف يوم الاثنين ").repeated(7).trimmed();
        AdsBlocks* ads = buildAds(false, textAnnouncement(desc));
        m_world->show(pageWith(ads, first));
        auto* label = ads->findChild<QLabel*>(QStringLiteral("adsDesc"));
        QVERIFY(label != nullptr);
        QTRY_VERIFY(label->isVisible());

        // The lines of the label's text at its width, and the height a
        // wrapped label of the same text and font needs there.
        const auto lineCount = [label] { return linesOf(label).second; };
        // Measures with a fresh label given the same font, format, wrapping and text. The label
        // under test may hold a stale height, so it can't be asked for the right one itself.
        const auto neededHeight = [label] {
            QLabel same;
            same.setFont(label->font());
            same.setTextFormat(Qt::RichText);
            same.setWordWrap(true);
            same.setText(label->text());
            return same.heightForWidth(label->width());
        };
        // Settled means that the block has the width asked for, the text takes two to six lines,
        // and the label is as tall as those lines need. One pixel of difference is allowed for
        // rounding.
        const auto settledAt = [&](int width) {
            return label->width() > 0 && std::abs(ads->width() - width) <= 1 && lineCount() >= 2
                   && lineCount() <= kMostLines && std::abs(label->height() - neededHeight()) <= 1;
        };
        QTRY_VERIFY(settledAt(first));
        const QString before = label->text();

        ads->setFixedWidth(then);
        // The changed text is part of the condition, since the label could have the right height
        // for a text still cut for the old width. The message gives the last measured values when
        // the wait runs out.
        QTRY_VERIFY2(settledAt(then) && label->text() != before,
                     qPrintable(QStringLiteral("%1 lines, %2 high, %3 needed")
                                    .arg(lineCount())
                                    .arg(label->height())
                                    .arg(neededHeight())));
    }

    // Titles follow the interface language when it changes under the blocks.
    void adsFollowLanguage()
    {
        const Json answer = parsed(R"({"all":null,"student":{"ads_title":"a","ads_desc":"d","ads_date":"2025-12-10 09:30:00","file_type":"text"}})");
        AdsBlocks* ads = buildAds(false, answer);
        m_world->show(pageWith(ads));
        // Looks the blocks up anew at each call, because a change of language may replace them and
        // a stored pointer could then be dangling.
        const auto titles = [ads] {
            QStringList shown;
            for (QWidget* block : adsBlocksOf(ads))
                shown.append(block->findChild<QLabel*>(QStringLiteral("adsHeaderTitle"))->text());
            return shown;
        };
        QCOMPARE(titles(), texts({"التبليغات", "تبليغ طالب"}));
        m_world->setLanguage(QStringLiteral("en"));
        QCOMPARE(titles(), texts({"FLASH MESSAGES", "POP-UPS STUDENT"}));
        QVERIFY(adsBlocksOf(ads).first()->isVisible());
    }

    // The carousel aims at page 10 and is held to the last row when there are fewer: one row gives
    // page 0, three rows page 2. With twelve rows the last index is 11, so it stays on 10 and one
    // card is still ahead.
    void carouselSettles_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("page");
        QTest::newRow("one row") << 1 << 900 << 400.0 << 0.0;
        QTest::newRow("three rows") << 3 << 900 << 400.0 << 2.0;
        QTest::newRow("twelve rows stay on page 10") << 12 << 900 << 400.0 << 10.0;
        QTest::newRow("narrower than 0.75 h") << 3 << 260 << 400.0 << 2.0;
    }

    void carouselSettles()
    {
        QFETCH(int, rows);
        QFETCH(int, width);
        QFETCH(qreal, height);
        QFETCH(qreal, page);
        const QList<Json> news = newsRows(rows);
        NewsCarousel* carousel = buildNews(false, height, news);
        m_world->show(pageWith(carousel, width));

        QCOMPARE(carousel->width(), width);
        QCOMPARE(carousel->height(), qRound(height));
        QCOMPARE(home::safePage(carousel->carouselController()), page);
        const QList<QWidget*> cards = carousel->cards();
        QCOMPARE(cards.size(), rows);
        for (int i = 0; i < rows; ++i) {
            QCOMPARE(cards.at(i)->objectName(), QStringLiteral("news_card_") + QString::number(i + 1));
            // The expected place comes from the same rule the carousel is meant to follow, so this
            // loop checks that the rule is applied to the widgets. The checks after the loop use
            // plain numbers that don't depend on it.
            const home::CarouselCard expected = home::carouselCard(i, page, width, height);
            QCOMPARE(cards.at(i)->x(), qRound(expected.left));
            QCOMPARE(cards.at(i)->y(), qRound(expected.inset));
            // 0.67 of the height, so 268 wide at 400 high, for the cards in front and behind
            // alike; only the height shrinks with the inset.
            QCOMPARE(cards.at(i)->width(), qRound(0.67 * height));
            // The inset of a card far behind can take up the whole height. The result is held at 0
            // because a widget can't have a negative height.
            QCOMPARE(cards.at(i)->height(), qMax(0, qRound(height - 2 * expected.inset)));
            QCOMPARE(cards.at(i)->property("cardOpacity").toReal(), expected.opacity);
            // Later rows lie over earlier ones.
            if (i > 0)
                QVERIFY(carousel->children().indexOf(cards.at(i)) > carousel->children().indexOf(cards.at(i - 1)));
        }
        // The front card is the list's last row, standing 20 from top and bottom.
        const qreal base = width - 0.75 * height;
        QWidget* front = cards.at(int(page));
        // At 900 by 400 the base is 900 - 300 = 600 and the front card starts at x 620. At 260
        // wide the base is -40, which is held at 0, so the card starts at x 20.
        QCOMPARE(front->y(), 20);
        QCOMPARE(front->x(), qRound(qMax<qreal>(0, base) + 20));
    }

    // Both rows must end on the same page: the paging direction is mirrored with the language, so
    // a pull to the right in Arabic and one to the left in English both go back from page 10.
    void carouselHalfSwipe_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("direction");  // of the pointer: +1 right, -1 left
        QTest::newRow("Arabic: to the right") << "ar" << 1;
        QTest::newRow("English: to the left") << "en" << -1;
    }

    void carouselHalfSwipe()
    {
        QFETCH(QString, language);
        QFETCH(int, direction);
        m_world->setLanguage(language);
        const int width = 900;
        const qreal height = 400;
        NewsCarousel* carousel = buildNews(false, height, newsRows(12));
        m_world->show(pageWith(carousel, width));
        auto* pager = carousel->findChild<QWidget*>(QStringLiteral("newsPager"));
        QVERIFY(pager != nullptr);
        QCOMPARE(home::safePage(carousel->carouselController()), 10.0);
        // Watches the controller so the test can tell that each move of the pointer changes the
        // position once.
        QSignalSpy moved(carousel->carouselController(), &ScrollController::positionChanged);

        const QPoint start = pager->rect().center();
        QTest::mousePress(pager, Qt::LeftButton, {}, start);
        // A page is as wide as the carousel. The two moves put the pointer 225 and then 450 pixels
        // from the press; 450 / 900 is half a page, so page 10 becomes 9.5 with no distance lost
        // at the start of the drag.
        sendMove(pager, start + QPoint(direction * width / 4, 0));
        sendMove(pager, start + QPoint(direction * width / 2, 0));
        QCOMPARE(moved.size(), 2);
        const qreal page = home::safePage(carousel->carouselController());
        QVERIFY2(qAbs(page - 9.5) < 0.01, qPrintable(QString::number(page)));
        const QList<QWidget*> cards = carousel->cards();
        for (int i = 0; i < cards.size(); ++i) {
            const home::CarouselCard expected = home::carouselCard(i, page, width, height);
            QCOMPARE(cards.at(i)->x(), qRound(expected.left));
            QCOMPARE(cards.at(i)->y(), qRound(expected.inset));
        }
        // The front card is half way out to the right, at 91 %.
        const qreal base = width - 0.75 * height;
        // 600 * 3.25 + 20 = 1970, far past the right edge at 900. Half a page back the card that
        // was in front is therefore no longer in view.
        QCOMPARE(cards.at(10)->x(), qRound(base * 3.25 + 20));
        QVERIFY(qAbs(cards.at(10)->property("cardOpacity").toReal() - 0.91) < 0.001);
        // The card behind it is half way forward.
        QCOMPARE(cards.at(9)->y(), 35);

        QTest::mouseRelease(pager, Qt::LeftButton, {}, start + QPoint(direction * width / 2, 0));
        // Read straight after the release, without waiting, so the carousel must already stand on
        // a whole page. Half way is a tie, and either neighbour is accepted.
        const qreal settled = home::safePage(carousel->carouselController());
        QVERIFY2(settled == 9.0 || settled == 10.0, qPrintable(QString::number(settled)));
        // A drag that ends over the pager must not count as a tap, so no details page has opened.
        QCOMPARE(navigatorDepth(), 1);
    }

    void carouselDrawsOnlyUncoveredCards_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<qreal>("page");
        QTest::addColumn<QList<int>>("shown");
        // 900 wide, 400 high, twelve rows: the cards two or more pages back
        // stand at the same place, each smaller than the one before it.
        QTest::newRow("pictures, at rest: the stack behind card 8 is hidden")
            << QString() << 10.0 << QList<int>{8, 9, 10};
        // Card 10 is not in the list because at page 9.5 it stands at x 1970, outside the 900 wide
        // carousel, as worked out in carouselHalfSwipe.
        QTest::newRow("pictures, mid-swipe: card 7 comes out from under card 8")
            << QString() << 9.5 << QList<int>{7, 8, 9};
        // A card whose picture failed doesn't count as covering what lies behind it, so the stack
        // stays drawn: six cards, as many as carouselMakesCardsAsItPages finds before its pictures
        // have come.
        QTest::newRow("failed pictures hide nothing") << QStringLiteral("missing.jpg") << 10.0
                                                      << QList<int>{5, 6, 7, 8, 9, 10};
    }

    void carouselDrawsOnlyUncoveredCards()
    {
        QFETCH(QString, image);
        QFETCH(qreal, page);
        QFETCH(QList<int>, shown);
        const int width = 900;
        QList<Json> news = newsRows(12);
        if (!image.isEmpty()) {
            for (Json& row : news)
                row["image1"] = json::toStd(image);
        }
        NewsCarousel* carousel = buildNews(false, 400, news);
        m_world->show(pageWith(carousel, width));
        const QList<CachedNetworkImage*> pictures = carousel->findChildren<CachedNetworkImage*>();
        QCOMPARE(pictures.size(), 12);
        // What a card hides depends on how its picture ended, so the test waits until none is
        // loading any more, whether it arrived or failed. The timeout is generous because twelve
        // pictures are involved.
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(pictures.cbegin(), pictures.cend(),
                                              [](const CachedNetworkImage* picture) {
                                                  return picture->state() == CachedNetworkImage::State::Loading;
                                              }),
                                 15000);
        PageController* controller = carousel->carouselController();
        const qreal viewport = controller->viewportDimension();
        QCOMPARE(viewport, qreal(width));
        // The carousel already rests on page 10, so setting that page alone might change nothing.
        // Going to 9.25 first makes the next call a real move, and the cards are judged again with
        // the pictures done. The second argument is the position of the last page, 11 * 900 =
        // 9900.
        controller->setPosition(9.25 * viewport, 11 * viewport);
        controller->setPosition(page * viewport, 11 * viewport);

        const QList<QWidget*> cards = carousel->cards();
        QList<int> visible;
        for (int i = 0; i < cards.size(); ++i) {
            // Asks about visibility relative to the carousel, so the answer doesn't depend on the
            // state of the window around it.
            if (cards.at(i)->isVisibleTo(carousel))
                visible.append(i);
            // Hidden or not, every card keeps its place.
            const home::CarouselCard expected = home::carouselCard(i, page, width, 400);
            QCOMPARE(cards.at(i)->x(), qRound(expected.left));
            QCOMPARE(cards.at(i)->y(), qRound(expected.inset));
        }
        QCOMPARE(visible, shown);
    }

    // Thousands of news rows: the carousel opens with the cards about its
    // start page, and paging on makes the next ones, each in its place.
    void carouselMakesCardsAsItPages()
    {
        const int width = 900;
        const qreal height = 400;
        const int rows = 5000;
        NewsCarousel* carousel = buildNews(false, height, newsRows(rows));
        m_world->show(pageWith(carousel, width));
        PageController* controller = carousel->carouselController();
        QCOMPARE(home::safePage(controller), 10.0);
        // At 900 by 400 the card after the front one starts past the edge:
        // the rows up to it are made, none further.
        QCOMPARE(carousel->cards().size(), 12);

        const qreal viewport = controller->viewportDimension();
        // Goes forward one page at a time, as a user would, so that cards are made in many small
        // steps and not in one jump.
        for (int page = 11; page <= 60; ++page)
            controller->setPosition(page * viewport, (rows - 1) * viewport);
        const qreal page = home::safePage(controller);
        QCOMPARE(page, 60.0);
        const QList<QWidget*> cards = carousel->cards();
        // Indexes 0 to 61: the cards up to page 60 and the one after it. Cards made earlier are
        // kept, so the list has no gaps and an index in it is still the row's index.
        QCOMPARE(cards.size(), 62);
        QList<int> visible;
        for (int i = 0; i < cards.size(); ++i) {
            QCOMPARE(cards.at(i)->objectName(), QStringLiteral("news_card_") + QString::number(i + 1));
            const home::CarouselCard expected = home::carouselCard(i, page, width, height);
            QCOMPARE(cards.at(i)->x(), qRound(expected.left));
            QCOMPARE(cards.at(i)->y(), qRound(expected.inset));
            QCOMPARE(cards.at(i)->height(), qMax(0, qRound(height - 2 * expected.inset)));
            if (cards.at(i)->isVisibleTo(carousel))
                visible.append(i);
            if (i > 0)
                QVERIFY(carousel->children().indexOf(cards.at(i)) > carousel->children().indexOf(cards.at(i - 1)));
        }
        // No pictures yet: the front card and the five shrinking behind it.
        QCOMPARE(visible, (QList<int>{55, 56, 57, 58, 59, 60}));
        // The pager stays over the cards made late.
        auto* pager = carousel->findChild<QWidget*>(QStringLiteral("newsPager"));
        QVERIFY(pager != nullptr);
        // Children later in the list lie on top and get the mouse first. If a card made late ended
        // up over the pager, swipes and taps on it would stop reaching the pager.
        QVERIFY(carousel->children().indexOf(pager) > carousel->children().indexOf(cards.last()));
    }

    void carouselEndsBounce()
    {
        const int width = 900;
        NewsCarousel* carousel = buildNews(false, 400, newsRows(1));
        m_world->show(pageWith(carousel, width));
        auto* pager = carousel->findChild<QWidget*>(QStringLiteral("newsPager"));
        QVERIFY(pager != nullptr);
        const QPoint start = pager->rect().center();
        QTest::mousePress(pager, Qt::LeftButton, {}, start);
        // With one row page 0 is both the first and the last. A pull of 450 out of 900 pixels
        // would give page -0.5 if it were followed in full.
        sendMove(pager, start + QPoint(width / 2, 0));
        const qreal pulled = home::safePage(carousel->carouselController());
        // The pull gives way less than the pointer moved, then springs back.
        QVERIFY2(pulled < 0 && pulled > -0.5, qPrintable(QString::number(pulled)));
        QTest::mouseRelease(pager, Qt::LeftButton, {}, start + QPoint(width / 2, 0));
        // The position must be exactly 0 again right after the release; the test gives it no time
        // to get there.
        QCOMPARE(home::safePage(carousel->carouselController()), 0.0);
    }

    void carouselTapOpensFrontCard()
    {
        const QList<Json> news = newsRows(3);
        NewsCarousel* carousel = buildNews(false, 400, news);
        m_world->show(pageWith(carousel, 900));
        auto* pager = carousel->findChild<QWidget*>(QStringLiteral("newsPager"));
        QVERIFY(pager != nullptr);
        // The click goes to the pager and not to a card. With three rows the carousel rests on
        // page 2, so the details must be those of the third row, id "3".
        QTest::mouseClick(pager, Qt::LeftButton, {}, pager->rect().center());
        QTRY_COMPARE(navigatorDepth(), 2);
        m_world->navigator->finishTransition();
        auto* details = qobject_cast<News_details*>(m_world->navigator->topPage());
        QVERIFY(details != nullptr);
        QCOMPARE(details->newsId(), QStringLiteral("3"));
        QCOMPARE(details->title(), QStringLiteral("News 3"));
        QCOMPARE(details->timeAgo(), home::relativeTime(news.at(2), "creationdate"));
        // No "image1": the school's default picture.
        QCOMPARE(details->imageUrl(), m_world->school().url(QStringLiteral("uploads/Events/0.jpg")));
    }

    void carouselGoneBeforeTap()
    {
        NewsCarousel* carousel = buildNews(false, 400, newsRows(3));
        m_world->show(pageWith(carousel, 900));
        auto* pager = carousel->findChild<QWidget*>(QStringLiteral("newsPager"));
        QVERIFY(pager != nullptr);
        QTest::mouseClick(pager, Qt::LeftButton, {}, pager->rect().center());
        // The carousel is deleted after the tap was taken but before the event loop has run. The
        // details open later, from the loop, so that step must notice that the carousel has gone.
        delete carousel;
        QCoreApplication::processEvents();
        // A second pass, in case something handled in the first one posted another event.
        QCoreApplication::processEvents();
        QCOMPARE(navigatorDepth(), 1);
    }

    void carouselPlaceholderAndEmpty()
    {
        const qreal height = 400;
        NewsCarousel* carousel = buildNews(true, height, {});
        m_world->show(pageWith(carousel, 900));
        QCOMPARE(carousel->height(), qRound(height));
        QVERIFY(carousel->cards().isEmpty());
        auto* shimmer = carousel->findChild<Shimmer*>();
        QVERIFY(shimmer != nullptr);
        QVERIFY(shimmer->isVisible());
        // Three placeholder pages: the start page springs back to the last.
        QCOMPARE(home::safePage(carousel->shimmerController()), 2.0);
        // The cards' controller is not used by the placeholder.
        QCOMPARE(carousel->carouselController()->viewportDimension(), 0.0);

        // An empty list is not the same as loading: the placeholder goes and no pager is made, but
        // the height stays, so the page below doesn't jump.
        carousel->setData(false, height, {});
        QCOMPARE(carousel->height(), qRound(height));
        QVERIFY(carousel->findChild<Shimmer*>() == nullptr);
        QVERIFY(carousel->findChild<QWidget*>(QStringLiteral("newsPager")) == nullptr);
        QVERIFY(carousel->cards().isEmpty());

        // Rows arriving after the empty state must bring the cards to life. Two rows leave page 1
        // as the last, so the start page is held to 1.
        carousel->setData(false, height, newsRows(2));
        QCOMPARE(carousel->cards().size(), 2);
        QVERIFY(carousel->cards().at(1)->isVisible());
        QCOMPARE(home::safePage(carousel->carouselController()), 1.0);
    }

    void eventsGrid_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("four") << 4 << 4 << 2;
        // The grid shows at most six events, in rows of three, so the seventh is left out. Four
        // events need a second row for the last one.
        QTest::newRow("seven") << 7 << 6 << 2;
    }

    void eventsGrid()
    {
        QFETCH(int, events);
        QFETCH(int, cells);
        QFETCH(int, rows);
        const int width = 640;
        const QList<Json> list = eventRows(events);
        EventsGrid* grid = buildEvent(false, list);
        m_world->show(pageWith(grid, width));
        QCOMPARE(grid->cellCount(), cells);
        // Two rows make 2 * 190 + 8 + 16 = 404: the cells, the gap between them and 8 of padding
        // above and below. Without events the grid takes no height, not even the padding.
        QCOMPARE(grid->height(), rows == 0 ? 0 : rows * 190 + (rows - 1) * 8 + 2 * 8);
        const QList<QWidget*> shown = grid->cells();
        QCOMPARE(shown.size(), cells);
        // (640 - 20 - 16) / 3 is 201 in whole pixels with a remainder, so the cells can't all be
        // equal, and the checks below allow one pixel of difference.
        const int cellWidth = (width - 2 * 10 - 2 * 8) / 3;
        for (int i = 0; i < shown.size(); ++i) {
            const QRect box = shown.at(i)->geometry();
            QCOMPARE(box.height(), 190);
            QVERIFY(qAbs(box.width() - cellWidth) <= 1);
            // Indexes 0 to 2 stand at 8 and 3 to 5 at 8 + 198 = 206.
            QCOMPARE(box.top(), 8 + (i / 3) * (190 + 8));
            // The list runs from the reading side (right, in Arabic).
            const int fromRight = width - 1 - box.right();
            // Measured from the right edge, because the world starts in Arabic. right() is the
            // last pixel inside the box, hence the 1 taken off the width above. The second cell
            // should be 10 + 201 + 8 = 219 pixels from that edge.
            QVERIFY2(qAbs(fromRight - (10 + (i % 3) * (cellWidth + 8))) <= 1, qPrintable(QString::number(i)));
            QCOMPARE(shown.at(i)->findChild<ElidedLabel*>(QStringLiteral("eventTitle"))->text(),
                     home::displayText(list.at(i), "title"));
        }
    }

    void eventsGridPlaceholder()
    {
        EventsGrid* grid = buildEvent(true, eventRows(2));
        m_world->show(pageWith(grid, 640));
        // While loading, the grid always shows its six placeholders, whatever the list holds; the
        // two events passed here are not drawn yet.
        QCOMPARE(grid->cellCount(), 6);
        QCOMPARE(grid->findChildren<Shimmer*>().size(), 6);
        QCOMPARE(grid->height(), 2 * 190 + 8 + 16);
        grid->setData(false, eventRows(2));
        QCOMPARE(grid->cellCount(), 2);
        QVERIFY(grid->findChildren<Shimmer*>().isEmpty());
        // Two events fill one row, so the height drops from 404 to 206.
        QCOMPARE(grid->height(), 190 + 16);
    }

    void eventCardValues_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("views");
        QTest::addColumn<bool>("poster");
        QTest::newRow("null count and title, no poster")
            << QByteArray(R"({"id":"7","title":null,"view_total":null,"Poster":null})") << "" << "0" << false;
        // An absent key must be treated like a null one: an empty title, "0" views and no poster.
        QTest::newRow("missing keys")
            << QByteArray(R"({"id":"8"})") << "" << "0" << false;
        QTest::newRow("values and a poster")
            << QByteArray(R"({"id":"9","title":"Sports day","view_total":"15","Poster":"poster-1.jpg"})")
            << "Sports day" << "15" << true;
    }

    void eventCardValues()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, title);
        QFETCH(QString, views);
        QFETCH(bool, poster);
        EventsGrid* grid = buildEvent(false, {parsed(row)});
        m_world->show(pageWith(grid, 640));
        QCOMPARE(grid->cellCount(), 1);
        QWidget* card = grid->cells().first();
        QCOMPARE(card->findChild<ElidedLabel*>(QStringLiteral("eventTitle"))->text(), title);
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("eventViews"))->text(), views);
        auto* image = card->findChild<CachedNetworkImage*>(QStringLiteral("eventPoster"));
        QVERIFY(image != nullptr);
        QCOMPARE(image->height(), 130);
        // The tag carries the event's id, "event_7" for the first row, so cards of different
        // events get different tags.
        QCOMPARE(hero::tagOf(image), QStringLiteral("event_") + home::textForm(parsed(row), "id"));
        const QString posters = QStringLiteral("uploads/Events/Posters/");
        // Counts the requests that reached the test server for a poster, so the test can tell a
        // picture that failed from one that was never asked for.
        const auto posterRequests = [this, &posters] {
            int count = 0;
            for (const RecordedRequest& request : m_world->server().requests())
                count += request.path.startsWith(posters) ? 1 : 0;
            return count;
        };
        if (poster) {
            // The poster comes through the server, so this waits. The count after it shows that
            // one request was enough.
            QTRY_COMPARE(image->state(), CachedNetworkImage::State::Ready);
            QCOMPARE(image->url(), m_world->school().url(posters + QStringLiteral("poster-1.jpg")));
            QCOMPARE(posterRequests(), 1);
        } else {
            // Checked without waiting: with no address there is nothing to load, so the picture
            // has failed from the start. The event loop then gets one turn, to let a request sent
            // by mistake show up.
            QCOMPARE(image->state(), CachedNetworkImage::State::Failed);
            QVERIFY(image->url().isEmpty());
            QCoreApplication::processEvents();
            QCOMPARE(posterRequests(), 0);
        }
    }

    void eventTapOpensItsOwnDetails()
    {
        // Dates far apart, so each card's date text is its own.
        const QList<Json> events{eventRow(41, isoAgo(3 * 3600)), eventRow(42, isoAgo(5 * 86400))};
        // The expected text is taken before the grid is built. At five days of age it won't change
        // while the test runs.
        const QString ownDate = home::relativeTime(events.at(1), "creationdate");
        QVERIFY(!ownDate.isEmpty());
        QVERIFY(ownDate != home::relativeTime(events.at(0), "creationdate"));
        EventsGrid* grid = buildEvent(false, events);
        m_world->show(pageWith(grid, 640));
        // Taps the second cell, not the first, so a handler tied to the wrong event is caught. The
        // point is at y 160 of 190, lower than the poster's height of 130.
        QTest::mouseClick(grid->cells().at(1), Qt::LeftButton, {}, QPoint(20, 160));
        QTRY_COMPARE(navigatorDepth(), 2);
        m_world->navigator->finishTransition();
        auto* details = qobject_cast<Event_details*>(m_world->navigator->topPage());
        QVERIFY(details != nullptr);
        QCOMPARE(details->args().id, QStringLiteral("42"));
        QCOMPARE(details->args().title, QStringLiteral("Event 42"));
        QCOMPARE(details->args().timeAgo, ownDate);
        QCOMPARE(details->args().views, QStringLiteral("12"));
        QCOMPARE(details->args().posterUrl, home::exploreEventPosterUrl(events.at(1)));
    }

private:
    int navigatorDepth() const { return m_world->navigator->depth(); }

    // Made anew by init() and dropped by cleanup(). The block pointers in the tests are valid only
    // while this world and the page shown in it exist.
    std::unique_ptr<hometest::World> m_world;
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here as
// well; without it the test class would not link.
VELMORA_TEST_MAIN(TestExploreBlocks)
#include "tst_exploreblocks.moc"
