#include "../admin/AdminTestSupport.h"
#include "Admin/Admin_Page.h"
#include "Admin/Attendance/CourseListParts.h"
#include "Admin/Exam/examDegreeReport.h"
#include "Admin/Ridedidi/DynamicPlanFormScreen.h"
#include "Admin/Website/Video_Manage.h"
#include "Home/Explore.h"
#include "Home/buildAds.h"
#include "Home/buildNewsPanal.h"
#include "Providers/Explore_Provider.h"
#include "Providers/Library/Activities_Provider.h"
#include "Screen/Comments/Comments.h"
#include "Screen/Comments/Comments_reply.h"
#include "Screen/Posts/Posts_Details.h"
#include "Screen/Social/Hashtag.h"
#include "Services/Data/ShownCount.h"
#include "TestMain.h"
#include "UI/ProviderList.h"
#include "UI/Theme/BidiText.h"
#include "Widget/OverlayDialog.h"
#include "Widget/TextDirectionFollower.h"
#include "library/Activities.h"

#include <QAbstractButton>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace mixed_lines_test {

constexpr int kWaitMs = 15000;

// Where the glyphs of a line land: the line laid out by Qt's text engine in
// the paragraph direction its widget draws it with, as one long line.
class LaidOut {
public:
    LaidOut(const QString& text, Qt::LayoutDirection direction, const QFont& font = QFont())
        : m_text(text), m_layout(text, font)
    {
        QTextOption option;
        option.setTextDirection(direction);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        m_line = m_layout.createLine();
        m_line.setLineWidth(100000);
        m_layout.endLayout();
    }

    // Where on the line the glyph of the character at offset within the
    // n-th occurrence of needle is drawn (its left edge).
    qreal leftOf(const QString& needle, qsizetype offset = 0, int occurrence = 0) const
    {
        qsizetype at = -1;
        for (int i = 0; i <= occurrence; ++i)
            at = m_text.indexOf(needle, at + 1);
        if (at < 0)
            return qQNaN();
        const QList<QGlyphRun> runs = m_line.glyphRuns(int(at + offset), 1);
        qreal left = qInf();
        for (const QGlyphRun& run : runs) {
            for (const QPointF& position : run.positions())
                left = std::min(left, position.x());
        }
        return runs.isEmpty() ? qQNaN() : left;
    }

    // Whether the characters of word sit left to right in the order written.
    bool readsLeftToRight(const QString& word) const
    {
        for (qsizetype i = 1; i < word.size(); ++i) {
            if (!(leftOf(word, i - 1) < leftOf(word, i)))
                return false;
        }
        return true;
    }

private:
    QString m_text;
    QTextLayout m_layout;
    QTextLine m_line;
};

QByteArray tickerAnswer(const QStringList& titles)
{
    Json rows = Json::array();
    int id = 1;
    for (const QString& title : titles)
        rows.push_back({{"panel_id", std::to_string(id++)}, {"panel_title", json::toStd(title)}, {"date", "2025-12-10 09:00:00"}});
    return QByteArray::fromStdString(rows.dump());
}

// The columns a widget draws its text on, as seen on screen: the leftmost
// and rightmost columns holding a pixel of another colour than the widget's
// most common one (its background).
struct Ink {
    int left = -1;
    int right = -1;
};

Ink inkOf(QWidget* widget)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const auto differs = [background](QRgb pixel) {
        return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background))
                   + std::abs(qBlue(pixel) - qBlue(background)) + std::abs(qAlpha(pixel) - qAlpha(background))
            > 96;
    };
    Ink ink;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (differs(image.pixel(x, y))) {
                if (ink.left < 0)
                    ink.left = x;
                ink.right = x;
                break;
            }
        }
    }
    return ink;
}

// Whether the text of widget sits at the start edge of a page of that
// direction: wholly in the right half of a right-to-left one, the left half
// of a left-to-right one.
bool atStartEdge(QWidget* widget, Qt::LayoutDirection page, QString* why)
{
    const Ink ink = inkOf(widget);
    *why = QStringLiteral("ink %1..%2 of %3").arg(ink.left).arg(ink.right).arg(widget->width());
    if (ink.left < 0)
        return false;
    return page == Qt::RightToLeft ? ink.left > widget->width() / 2 : ink.right < widget->width() / 2;
}

// A name in the script that the direction of the page does not start with:
// the one a label would put at the far edge by itself.
QString foreignName(Qt::LayoutDirection page)
{
    return page == Qt::RightToLeft ? QStringLiteral("Science club") : QStringLiteral("نادي العلوم");
}

} // namespace mixed_lines_test

class TestMixedLines : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

private slots:
    void cleanup() { m_world.reset(); }

    // The home ticker: each title keeps its place in the reading order of
    // the line, and an override closing one title reaches no other.
    void tickerItemsKeepTheirOrder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const QString arabic = QStringLiteral("عطلة منتصف السنة");
        for (const char* language : {"ar", "en"}) {
            const QString code = QString::fromLatin1(language);
            QTest::newRow(qPrintable(code + QStringLiteral(": two Latin titles after an Arabic one")))
                << code << QStringList{arabic, QStringLiteral("Open day"), QStringLiteral("Second term")}
                << QStringLiteral("Open day") << QStringLiteral("Second term");
            QTest::newRow(qPrintable(code + QStringLiteral(": a title ending in an override")))
                << code << QStringList{arabic, QStringLiteral("Trip") + QChar(0x202E), QStringLiteral("Second term")}
                << QStringLiteral("Trip") << QStringLiteral("Second term");
        }
    }
    void tickerItemsKeepTheirOrder()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, titles);
        QFETCH(QString, first);
        QFETCH(QString, second);
        m_world = std::make_unique<hometest::World>(QStringLiteral("guest"), language);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_world->server().setFault(QStringLiteral("API/Explore/news_panel.php"),
                                   Fault{.status = 200, .body = mixed_lines_test::tickerAnswer(titles)});
        auto* explore = m_world->show(new Explore);
        news_panel::TickerText* ticker = explore->newsPanel()->ticker();
        QTRY_VERIFY_WITH_TIMEOUT(ticker->text().contains(second), mixed_lines_test::kWaitMs);

        // Drawn in the direction the ticker draws it with (its Arabic makes
        // it right to left).
        QVERIFY(ticker->isRightToLeft());
        const mixed_lines_test::LaidOut line(ticker->text(), Qt::RightToLeft, ticker->font());
        // Read from the right: the Arabic title, then the first, then the second.
        QVERIFY(line.leftOf(titles.first(), 2) > line.leftOf(first, 1));
        QVERIFY2(line.leftOf(first, 1) > line.leftOf(second, 1), qPrintable(ticker->text()));
        // Each Latin title reads left to right, letter by letter.
        QVERIFY(line.readsLeftToRight(first));
        QVERIFY(line.readsLeftToRight(second));
    }

    // The hashtag screen's author line: "@school" reads "@school" and the
    // edit stamp keeps its date before its time, in either language.
    void hashtagAuthorLine_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("ar") << QStringLiteral("ar");
        QTest::newRow("en") << QStringLiteral("en");
    }
    void hashtagAuthorLine()
    {
        QFETCH(QString, language);
        m_world = std::make_unique<hometest::World>(QStringLiteral("guest"), language);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        const Json row = Json::parse(R"({"id":"1","post_id":"1","user":"0","fullname":"إدارة المدرسة","username":"school",
            "image1":"null","post_date":"2025-12-10 08:00:00","post_dateupdate":"2025-12-10 09:00:00"})");
        auto* host = m_world->show(new QWidget);
        QWidget* line = Hashtag::buildPostUpBar({row}, 0, host);
        QVERIFY(line);
        auto* name = line->findChild<QLabel*>(QStringLiteral("hashtagName"));
        auto* edited = line->findChild<QLabel*>(QStringLiteral("hashtagEdited"));
        QVERIFY(name && edited);

        const mixed_lines_test::LaidOut nameLine(name->text(), name->layoutDirection(), name->font());
        QVERIFY2(nameLine.readsLeftToRight(QStringLiteral("@school")), qPrintable(name->text()));
        const mixed_lines_test::LaidOut stampLine(edited->text(), edited->layoutDirection(), edited->font());
        QVERIFY2(stampLine.leftOf(QStringLiteral("2025")) < stampLine.leftOf(QStringLiteral("09:00")), qPrintable(edited->text()));
    }

    // A hub label holding a Latin word ("أدارة بيانات الUnit"): read from the right in a page of
    // either direction, "Unit" after the article, the whole as written.
    void hubLabelReadsInOrder_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("right-to-left page") << int(Qt::RightToLeft);
        QTest::newRow("left-to-right page") << int(Qt::LeftToRight);
    }
    void hubLabelReadsInOrder()
    {
        QFETCH(int, direction);
        const QString label = QStringLiteral("أدارة بيانات الUnit");
        const QString shown = Admin_Page::shownHubLabel(label);
        QCOMPARE(admintest::plain(shown), label);
        const mixed_lines_test::LaidOut line(shown, Qt::LayoutDirection(direction));
        QVERIFY(line.leftOf(QStringLiteral("أدارة"), 1) > line.leftOf(QStringLiteral("بيانات"), 1));
        QVERIFY(line.leftOf(QStringLiteral("بيانات"), 1) > line.leftOf(QStringLiteral("Unit"), 1));
        QVERIFY(line.readsLeftToRight(QStringLiteral("Unit")));
    }

    // A comment typed in Arabic starts at the right edge, one typed in
    // English at the left, whatever the page's direction.
    void commentBoxFollowsTheText_data()
    {
        QTest::addColumn<int>("pageDirection");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromRight");
        for (int direction : {int(Qt::RightToLeft), int(Qt::LeftToRight)}) {
            const QString page = direction == Qt::RightToLeft ? QStringLiteral("rtl page, ") : QStringLiteral("ltr page, ");
            QTest::newRow(qPrintable(page + QStringLiteral("Arabic"))) << direction << QStringLiteral("تعليق جميل") << true;
            QTest::newRow(qPrintable(page + QStringLiteral("English"))) << direction << QStringLiteral("Nice post") << false;
        }
    }
    void commentBoxFollowsTheText()
    {
        QFETCH(int, pageDirection);
        QFETCH(QString, text);
        QFETCH(bool, fromRight);
        QWidget page;
        page.setLayoutDirection(Qt::LayoutDirection(pageDirection));
        page.resize(400, 200);
        auto* edit = new QPlainTextEdit(&page);
        edit->setGeometry(0, 0, 400, 200);
        followTextDirection(edit);
        edit->setPlainText(text);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTextLayout* layout = edit->document()->firstBlock().layout();
        QVERIFY(layout && layout->lineCount() == 1);
        const QRectF drawn = layout->lineAt(0).naturalTextRect();
        const qreal width = edit->document()->textWidth() > 0 ? edit->document()->textWidth() : edit->viewport()->width();
        if (fromRight)
            QVERIFY2(drawn.left() > width / 2, qPrintable(QString::number(drawn.left())));
        else
            QVERIFY2(drawn.right() < width / 2, qPrintable(QString::number(drawn.right())));
    }

    // Languages of the interface every row of the tables below runs in.
    static void addLanguageRows(const char* what)
    {
        QTest::addColumn<QString>("language");
        for (const char* language : {"ar", "en"})
            QTest::newRow(qPrintable(QString::fromLatin1(language) + QStringLiteral(": ") + QString::fromLatin1(what)))
                << QString::fromLatin1(language);
    }

    // The plan form's one-section line "القسم: …": the section's name is
    // isolated (its closing bracket stays its own) and the line starts at
    // the form's start edge.
    void planFormSectionLine_data() { addLanguageRows("section line"); }
    void planFormSectionLine()
    {
        QFETCH(QString, language);
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"), language);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // Template 2 has one section, open to every teacher.
        for (Json& section : m_world->server().data().value("ridedidi")["sections"]) {
            if (json::field(section, "id") == QLatin1String("4"))
                section["name_en"] = "Weekly plan (A)";
        }
        auto* screen = admintest::pushOver(*m_world, new DynamicPlanFormScreen(2));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), mixed_lines_test::kWaitMs);
        auto* line = screen->findChild<QLabel*>(QStringLiteral("sectionLine"));
        QVERIFY(line);
        QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), mixed_lines_test::kWaitMs);
        QCOMPARE(admintest::plain(line->text()), QStringLiteral("القسم: Weekly plan (A)"));

        const mixed_lines_test::LaidOut laidOut(line->text(), line->layoutDirection(), line->font());
        // Read from the right: the caption, then the name, which reads left
        // to right to its closing bracket.
        QVERIFY(line->isRightToLeft());
        QVERIFY(laidOut.leftOf(QStringLiteral("القسم"), 1) > laidOut.leftOf(QStringLiteral("Weekly")));
        QVERIFY2(laidOut.readsLeftToRight(QStringLiteral("Weekly plan (A)")), qPrintable(line->text()));
        QString why;
        QVERIFY2(mixed_lines_test::atStartEdge(line, Qt::RightToLeft, &why), qPrintable(why));
    }

    // A name of the other script than the page's starts at the card's start
    // edge, beside its icon or badge: attendance course cards, video
    // administration cards and the grade report's exam cards.
    void cardNamesAtStartEdge_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("card");
        for (const char* card : {"course", "video", "exam"}) {
            for (const char* language : {"ar", "en"}) {
                QTest::newRow(qPrintable(QString::fromLatin1(language) + QStringLiteral(": ") + QString::fromLatin1(card)))
                    << QString::fromLatin1(language) << QString::fromLatin1(card);
            }
        }
    }
    void cardNamesAtStartEdge()
    {
        QFETCH(QString, language);
        QFETCH(QString, card);
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"), language);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        const Qt::LayoutDirection page = m_world->window->layoutDirection();
        QWidget* name = nullptr;
        Qt::LayoutDirection cardDirection = page;
        if (card == QLatin1String("course")) {
            auto* host = new QWidget;
            host->setLayoutDirection(page);
            auto* column = new QVBoxLayout(host);
            name = course_parts::titleLine(mixed_lines_test::foreignName(page), QStringLiteral("courseSubject"), host);
            column->addWidget(name);
            column->addStretch(1);
            m_world->show(host);
        } else if (card == QLatin1String("video")) {
            auto* host = new QWidget;
            auto* column = new QVBoxLayout(host);
            const Json row{{"id", "1"}, {"description", json::toStd(mixed_lines_test::foreignName(page))},
                           {"poster", "null"}, {"date", "2025-12-10 09:00:00"}, {"hashtag", "null"}};
            column->addWidget(new _VideoCard(row, false, {}, host));
            column->addStretch(1);
            m_world->show(host);
            name = host->findChild<QWidget*>(QStringLiteral("videoDescription"));
        } else {
            auto* screen = admintest::pushOver(*m_world, new examDegreeReport);
            QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading() && !screen->exams().isEmpty(), mixed_lines_test::kWaitMs);
            // The sample's exam 2 is "Math quiz 1", exam 1 Arabic: the one
            // not in the script the page starts with.
            cardDirection = screen->layoutDirection();
            const QString examId = cardDirection == Qt::RightToLeft ? QStringLiteral("2") : QStringLiteral("1");
            QWidget* exam = admintest::cardOf(screen, QStringLiteral("reportExamCard"), "examId", examId);
            QVERIFY(exam);
            name = exam->findChild<QLabel*>(QStringLiteral("examCardName"));
        }
        QVERIFY(name);
        // Laid out at its card's width and a line's height.
        QTRY_VERIFY(name->isVisible() && name->width() > 200 && name->height() > name->fontMetrics().height() / 2);
        QString why;
        QVERIFY2(mixed_lines_test::atStartEdge(name, cardDirection, &why), qPrintable(why));
    }

    // A class announcement in English naming an Arabic class reads left to
    // right from its first letter, in either interface language.
    void announcementBodyFollowsItsFirstLetter_data() { addLanguageRows("announcement"); }
    void announcementBodyFollowsItsFirstLetter()
    {
        QFETCH(QString, language);
        m_world = std::make_unique<hometest::World>(QStringLiteral("student"), language);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        const QString body = QStringLiteral("The mid-year exam timetable for الصف الخامس.");
        const Json answer{{"class", {{"ads_id", "1"}, {"ads_title", "Exam timetable"}, {"ads_desc", json::toStd(body)},
                                      {"ads_date", "2025-12-10 09:00:00"}, {"file_type", "text"}}}};
        auto* blocks = m_world->show(new AdsBlocks);
        blocks->setData(false, answer);
        QTRY_VERIFY(blocks->findChild<QLabel*>(QStringLiteral("adsDesc")));
        auto* desc = blocks->findChild<QLabel*>(QStringLiteral("adsDesc"));
        QCOMPARE(desc->layoutDirection(), Qt::LeftToRight);
        const mixed_lines_test::LaidOut line(body, desc->layoutDirection(), desc->font());
        QVERIFY(line.leftOf(QStringLiteral("The")) < line.leftOf(QStringLiteral("timetable")));
        QVERIFY(line.leftOf(QStringLiteral("for")) < line.leftOf(QStringLiteral("الصف"), 1));
        // The full stop closes the sentence at its right end.
        QVERIFY(line.leftOf(QStringLiteral(".")) > line.leftOf(QStringLiteral("الخامس")));
    }

    // The reply box of a comment's replies: Arabic starts at the right edge,
    // English at the left, in either interface language.
    void replyBoxFollowsTheText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromRight");
        for (const char* language : {"ar", "en"}) {
            const QString code = QString::fromLatin1(language);
            QTest::newRow(qPrintable(code + QStringLiteral(": Arabic"))) << code << QStringLiteral("رد جميل") << true;
            QTest::newRow(qPrintable(code + QStringLiteral(": English"))) << code << QStringLiteral("Nice reply") << false;
        }
    }
    void replyBoxFollowsTheText()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(bool, fromRight);
        m_world = std::make_unique<hometest::World>(QStringLiteral("student"), language);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        const Json comment{{"id", "1"}, {"user", "1001"}, {"post", "300"}, {"comment", "مبارك للجميع"},
                           {"fullname", "أحمد علي حسن"}, {"image1", "null"}, {"date", "2025-12-10 09:00:00"}};
        auto* screen = m_world->show(new Comments_reply(comment, QStringLiteral("Post")));
        OverlayDialog* sheet = screen->openAddSheet();
        QVERIFY(sheet);
        auto* field = sheet->findChild<QPlainTextEdit*>(QStringLiteral("replyField"));
        QVERIFY(field);
        field->setPlainText(text);
        QTRY_VERIFY(field->isVisible() && field->viewport()->width() > 100);
        QTextLayout* layout = field->document()->firstBlock().layout();
        QVERIFY(layout && layout->lineCount() == 1);
        const QRectF drawn = layout->lineAt(0).naturalTextRect();
        const qreal width = field->document()->textWidth() > 0 ? field->document()->textWidth() : field->viewport()->width();
        if (fromRight)
            QVERIFY2(drawn.left() > width / 2, qPrintable(QString::number(drawn.left())));
        else
            QVERIFY2(drawn.right() < width / 2, qPrintable(QString::number(drawn.right())));
    }

    // The comment and reply count buttons show a whole number read from the
    // row, isolated, or "0": never the server's own text.
    void countButtonsShowWholeNumbers_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QByteArray>("count"); // as JSON
        QTest::addColumn<int>("shown");
        const QList<std::tuple<const char*, QByteArray, int>> values{
            {"digits", R"("12")", 12},           {"a JSON number", "7", 7},    {"a word", R"("many")", 0},
            {"an override", "\"\u202E12\"", 0}, {"a minus", R"("-3")", 0},    {"null", "null", 0},
            {"blanks", R"(" 5 ")", 5},
        };
        for (const char* place : {"comment replies", "activity comments", "post details"}) {
            for (const auto& [what, count, shown] : values) {
                QTest::newRow(qPrintable(QString::fromLatin1(place) + QStringLiteral(", ") + QString::fromLatin1(what)))
                    << QString::fromLatin1(place) << count << shown;
            }
        }
    }
    void countButtonsShowWholeNumbers()
    {
        QFETCH(QString, place);
        QFETCH(QByteArray, count);
        QFETCH(int, shown);
        m_world = std::make_unique<hometest::World>(QStringLiteral("student"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        const QByteArray value = count;
        QAbstractButton* button = nullptr;
        if (place == QLatin1String("comment replies")) {
            m_world->server().setFault(
                QStringLiteral("API/Post/Comments/Post_Comment_Show.php"),
                Fault{.status = 200,
                      .body = QByteArray(R"([{"id":"5","post":"300","comment":"مبارك","date":"2025-12-10 09:00:00",)"
                                         R"("image1":"null","total_replies":)")
                          + value
                          + QByteArray(R"(,"user":"1002","fullname":"سارة","isfire":"0","total_likes":"0",)"
                                       R"("total_dislikes":"0","user_like_status":"0","user_dislike_status":"0"}])")});
            auto* page = m_world->show(new Comments(QStringLiteral("300"), QStringLiteral("Post"), QStringLiteral("1001")));
            QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QAbstractButton*>(QStringLiteral("commentReplies")), mixed_lines_test::kWaitMs);
            button = page->findChild<QAbstractButton*>(QStringLiteral("commentReplies"));
        } else if (place == QLatin1String("activity comments")) {
            m_world->server().setFault(
                QStringLiteral("API/activities_student.php"),
                Fault{.status = 200,
                      .body = QByteArray(R"([{"id":"1","title":"رحلة","createdate":"2025-12-10 09:00:00",)"
                                         R"("image":"a.jpg","total_likes":"0","total_comments":)")
                          + value + QByteArray("}]")});
            auto* page = m_world->show(new Activities(QStringLiteral("no")));
            QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QAbstractButton*>(QStringLiteral("activityCommentsButton")),
                                     mixed_lines_test::kWaitMs);
            button = page->findChild<QAbstractButton*>(QStringLiteral("activityCommentsButton"));
        } else {
            // The details take the count as the text the card passed on.
            const std::optional<Json> parsed = json::parse(QByteArrayView(value));
            QVERIFY(parsed);
            Posts_Details::Args args;
            args.postId = QStringLiteral("300");
            args.author = QStringLiteral("1002");
            args.totalLikes = QStringLiteral("0");
            args.totalComments = json::textOf(*parsed);
            args.like = QStringLiteral("null");
            args.text = QStringLiteral("منشور");
            args.date = QStringLiteral("2025-12-10 09:00:00");
            auto* page = m_world->show(new Posts_Details(args));
            button = page->findChild<QAbstractButton*>(QStringLiteral("postDetailsComments"));
        }
        QVERIFY(button);
        QCOMPARE(button->text(), bidi::isolateLtr(QString::number(shown)));
        // Drawn in an Arabic line, the digits keep their order.
        const mixed_lines_test::LaidOut line(QStringLiteral("تعليقات ") + button->text(), Qt::RightToLeft, button->font());
        QVERIFY(line.readsLeftToRight(QString::number(shown)));
    }

    // The whole numbers a count button accepts, and what it shows for them.
    void wholeCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count"); // -1: none
        QTest::newRow("digits") << "42" << 42;
        QTest::newRow("blanks around") << " 42\n" << 42;
        QTest::newRow("leading zero") << "007" << 7;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("null text") << "null" << -1;
        QTest::newRow("minus") << "-1" << -1;
        QTest::newRow("plus") << "+1" << -1;
        QTest::newRow("fraction") << "1.5" << -1;
        QTest::newRow("exponent") << "1e3" << -1;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢") << -1;
        QTest::newRow("override inside") << QStringLiteral("1\u202E2") << -1;
        QTest::newRow("isolate around") << bidi::isolateLtr(QStringLiteral("3")) << -1;
        QTest::newRow("too long") << QString(40, u'9') << -1;
        QTest::newRow("digits and words") << "12 comments" << -1;
    }
    void wholeCounts()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        const std::optional<qint64> read = count_text::wholeCount(text);
        QCOMPARE(read.has_value(), count >= 0);
        if (read)
            QCOMPARE(*read, qint64(count));
        QCOMPARE(count_text::shownCount(text), bidi::isolateLtr(QString::number(std::max(count, 0))));
        // The same text as a row's field.
        const Json row{{"n", json::toStd(text)}};
        QCOMPARE(count_text::countField(row, "n").has_value(), count >= 0);
    }
};

VELMORA_TEST_MAIN(TestMixedLines)
#include "tst_mixedlines.moc"
