#include "../admin/AdminTestSupport.h"
#include "Admin/Admin_Page.h"
#include "Home/Explore.h"
#include "Home/buildNewsPanal.h"
#include "Providers/Explore_Provider.h"
#include "Screen/Social/Hashtag.h"
#include "TestMain.h"
#include "Widget/TextDirectionFollower.h"

#include <QGlyphRun>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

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

    // The hub's "أدارة بيانات الUnit": read from the right in a page of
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
};

VELMORA_TEST_MAIN(TestMixedLines)
#include "tst_mixedlines.moc"
