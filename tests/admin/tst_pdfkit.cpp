// The printouts' page kit: fonts and images from the assets folder (a
// missing or unreadable one is an error with a reason), texts wrapped at the
// width given, rows sharing their width, blocks moving to the next page, a
// table continuing over pages under its repeated heading row, "n / N"
// footers counted after the layout, and images covering rounded boxes, read
// back with poppler-utils.

#include "Services/WorkPool.h"
#include "FixtureStarted.h"
#include "../home/HomeTestSupport.h"
#include "PopplerSupport.h"

#include "Services/Pdf/PdfKit.h"
#include "UI/Assets.h"
#include "TestMain.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSemaphore>
#include <QThreadPool>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <optional>

namespace pdfkit_test {

// A device of the document's kind, to measure on.
struct Device {
    // The order of these members matters: the buffer points at the bytes and the writer at the
    // buffer. They are destroyed in reverse, so the writer goes while its buffer still exists.
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<QPdfWriter> writer;
    Device()
    {
        buffer.open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(&buffer);
        // At 72 dots per inch a device unit is one point, so what is measured here can be compared
        // with page sizes in points.
        writer->setResolution(72);
    }
    // Carries the writer's plain pointer, so the Device has to outlive the Env.
    pdfkit::Env env() const { return {writer.get()}; }
};

// A block of a fixed height that notes where it was painted.
struct Probe {
    // Shared, because the paint function of each node holds its own copy of the pointer. All nodes
    // of a probe append to one list, whose index is therefore the order of painting.
    std::shared_ptr<QList<QRectF>> boxes = std::make_shared<QList<QRectF>>();
    // The height ignores the width offered, which keeps the expected boxes simple to work out. A
    // natural width matters where a row or column asks the node for its own width.
    pdfkit::NodePtr node(qreal height, qreal naturalWidth = 0) const
    {
        return pdfkit::custom([height](const pdfkit::Env&, qreal) { return height; },
                              [boxes = boxes](QPainter&, const pdfkit::Env&, const QRectF& box) { boxes->append(box); },
                              naturalWidth);
    }
};

// A table with one fixed and two flexible columns, long enough to run over pages when the caller
// asks for many rows. With repeat false the heading is meant for the first page alone.
pdfkit::Table numbered(const pdfkit::TextStyle& style, int rows, bool repeat = true)
{
    pdfkit::Table table;
    table.columns = {pdfkit::TableColumn::fixedWidth(40), pdfkit::TableColumn::flexible(2), pdfkit::TableColumn::flexible(1)};
    pdfkit::TableRow heading;
    heading.background = QColor(0x37, 0x47, 0x4F);
    const pdfkit::TextStyle white = style.withBold().withColour(Qt::white);
    heading.cells = {pdfkit::cell(QStringLiteral("Num"), white), pdfkit::cell(QStringLiteral("Pupil"), white),
                     pdfkit::cell(QStringLiteral("Mark"), white)};
    table.heading = heading;
    table.repeatHeading = repeat;
    // The "end" after the number keeps markers apart: a search for "row7end" does not hit
    // "row70end", so a row can be counted exactly.
    for (int i = 0; i < rows; ++i) {
        pdfkit::TableRow row;
        row.cells = {pdfkit::cell(QString::number(i + 1), style),
                     pdfkit::cell(QStringLiteral("row%1end").arg(i + 1), style, Qt::AlignLeft),
                     pdfkit::cell(QString::number(50 + i), style)};
        table.rows << row;
    }
    return table;
}

} // namespace pdfkit_test

// initTestCase() prepares the font style and the temporary directory that the tests share. The
// tests then work on three levels: they measure nodes on a Device, note painted boxes with a
// Probe, or render a whole document and read it back from a file as text or as pixels. The build
// tests at the top check the hand-over from a worker to the event loop instead.
class TestPdfKit : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    pdfkit::TextStyle m_style;

    // Writes the paper into the temporary directory and gives back the path for the poppler
    // helpers. Tests use names of their own, so a failed one can be told from the others.
    QString file(const pdfkit::PdfResult& result, const QString& name)
    {
        return poppler_support::written(m_dir.path(), result.pdf, name);
    }

private slots:
    void initTestCase()
    {
        // The root has to be set before the first asset is loaded. If a check in this function
        // fails, Qt Test runs none of the tests, which all lean on m_style or the root.
        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
        QVERIFY(m_dir.isValid());
        const pdfkit::FontLoad regular = pdfkit::loadFont(QStringLiteral("assets/fonts/NotoSansArabic-Regular.ttf"));
        QVERIFY2(regular.ok(), qPrintable(regular.error));
        m_style.families = {regular.family};
        m_style.size = 10;
    }

    // Built on a worker, the paper is the paper built here: the same pages
    // and the same text.
    void builtAsideIsTheSamePaper()
    {
        QVERIFY(poppler_support::haveTools());
        // A local copy, so that the recipe captures the style by value and not the test object: it
        // runs on another thread.
        const pdfkit::TextStyle style = m_style;
        // A recipe is a build function and an error text. The text stays empty here;
        // failedRecipeToldAtOnce() shows the opposite case, a text without a function.
        const pdfkit::Recipe recipe{[style] {
                                        pdfkit::Document doc;
                                        doc.add(pdfkit::text(QStringLiteral("تقرير الصف الخامس — Grade 5"), style));
                                        doc.add(pdfkit_test::numbered(style, 120));
                                        doc.setFooter(pdfkit::Footer{style});
                                        return doc.render();
                                    },
                                    {}};
        // Run directly on this thread, as the reference for the one built on the worker.
        const pdfkit::PdfResult here = recipe.run();
        QObject context;
        std::optional<pdfkit::PdfResult> aside;
        QVERIFY(pdfkit::buildAside(&context, recipe, [&aside](const pdfkit::PdfResult& result) { aside = result; }));
        QVERIFY(!aside);  // handed back by the event loop, never during the call
        // QTRY_VERIFY runs the event loop while it waits, and that is what delivers the result.
        QTRY_VERIFY(aside.has_value());
        QVERIFY2(here.ok() && aside->ok(), qPrintable(aside->error));
        QVERIFY(here.pageCount > 1);  // the table runs over pages
        QCOMPARE(aside->pageCount, here.pageCount);
        QCOMPARE(poppler_support::pageCount(file(*aside, QStringLiteral("aside.pdf"))), here.pageCount);
        // Pages and text are compared, not bytes, since a PDF can carry the time it was made.
        const QString text = poppler_support::rawText(file(*aside, QStringLiteral("aside.pdf")));
        QVERIFY(text.contains(QStringLiteral("row120end")));
        QCOMPARE(text, poppler_support::rawText(file(here, QStringLiteral("here.pdf"))));
    }

    // A second call while a printout is built builds nothing and tells
    // nothing; a context destroyed meanwhile is told nothing either.
    void oneBuildPerContextAndNothingAfterItGoes()
    {
        // Starts without a permit, so the worker stops inside the recipe until release(). This
        // makes sure that the second call below comes while the first build is unfinished, without
        // relying on timing.
        const auto gate = std::make_shared<QSemaphore>();
        // Atomic because the worker raises it while this thread reads it. Being captured by value,
        // the shared pointers also keep gate and counter alive for as long as the recipe exists.
        const auto made = std::make_shared<std::atomic<int>>(0);
        const pdfkit::Recipe recipe{[gate, made, style = m_style] {
                                        gate->acquire();
                                        ++*made;
                                        pdfkit::Document doc;
                                        doc.add(pdfkit::text(QStringLiteral("x"), style));
                                        return doc.render();
                                    },
                                    {}};
        int done = 0;
        QList<bool> busy;
        // A failing QVERIFY in a lambda leaves just the lambda. The count then stays behind, and
        // the wait for it fails in the test itself.
        const auto count = [&done](const pdfkit::PdfResult& result) {
            QVERIFY(result.ok());
            ++done;
        };
        const auto mark = [&busy](bool on) { busy << on; };
        // Owned by a pointer, so the context can be destroyed in the middle of a build further
        // down.
        auto context = std::make_unique<QObject>();
        QVERIFY(pdfkit::buildAside(context.get(), recipe, count, mark));
        QVERIFY(pdfkit::buildingFor(context.get()));
        QVERIFY(!pdfkit::buildAside(context.get(), recipe, count, mark));
        // One entry after two calls: the refused call did not report busy again. It is checked
        // before the event loop runs, so the accepted call reports it directly.
        QCOMPARE(busy, QList<bool>{true});
        // One permit lets exactly one build through.
        gate->release();
        QTRY_COMPARE(done, 1);
        QCOMPARE(made->load(), 1);
        // Not waited for: by the time the result has been handed over and the wait returns, the
        // end of the busy state must have been told too.
        QCOMPARE(busy, (QList<bool>{true, false}));
        QVERIFY(!pdfkit::buildingFor(context.get()));

        // Accepted again, because the context is free once its first build is over.
        QVERIFY(pdfkit::buildAside(context.get(), recipe, count, mark));
        context.reset();
        gate->release();
        // The order makes the counts below final: first the worker finishes, then events it may
        // have posted are delivered. Without both steps a late call could go unnoticed.
        workpool::pool()->waitForDone();
        QCoreApplication::processEvents();
        // The second build did run to its end, but neither a result nor a closing "false" was told
        // after the context went, so the busy list ends on true.
        QCOMPARE(made->load(), 2);
        QCOMPARE(done, 1);
        QCOMPARE(busy, (QList<bool>{true, false, true}));
    }

    // A recipe that could not be prepared is told at once, and never busy.
    void failedRecipeToldAtOnce()
    {
        QObject context;
        QString told;
        bool wasBusy = false;
        // The call answers false and yet reports the error through the result callback. No event
        // loop runs before the comparison, so the callback has to come during the call.
        QVERIFY(!pdfkit::buildAside(&context, pdfkit::Recipe{{}, QStringLiteral("تعذر تحميل الخط")},
                                    [&told](const pdfkit::PdfResult& result) { told = result.error; },
                                    [&wasBusy](bool) { wasBusy = true; }));
        QCOMPARE(told, QStringLiteral("تعذر تحميل الخط"));
        QVERIFY(!wasBusy);
        QVERIFY(!pdfkit::buildingFor(&context));
    }

    // Regular and bold files must report the same family, so a family name alone does not tell
    // which of the two was loaded.
    void bundledFonts_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QString>("family");
        QTest::newRow("sans regular") << QStringLiteral("assets/fonts/NotoSansArabic-Regular.ttf") << QStringLiteral("Noto Sans Arabic");
        QTest::newRow("sans bold") << QStringLiteral("assets/fonts/NotoSansArabic-Bold.ttf") << QStringLiteral("Noto Sans Arabic");
        QTest::newRow("naskh regular") << QStringLiteral("assets/fonts/NotoNaskhArabic-Regular.ttf") << QStringLiteral("Noto Naskh Arabic");
        QTest::newRow("naskh bold") << QStringLiteral("assets/fonts/NotoNaskhArabic-Bold.ttf") << QStringLiteral("Noto Naskh Arabic");
        QTest::newRow("symbols") << QStringLiteral("assets/fonts/NotoSansSymbols2-Regular.ttf") << QStringLiteral("Noto Sans Symbols2");
    }
    void bundledFonts()
    {
        QFETCH(QString, asset);
        QFETCH(QString, family);
        const pdfkit::FontLoad font = pdfkit::loadFont(asset);
        QVERIFY2(font.ok(), qPrintable(font.error));
        QCOMPARE(font.family, family);
    }

    // Never a silent fallback: a missing file or one that is no font says so.
    void fontFailures()
    {
        const pdfkit::FontLoad missing = pdfkit::loadFont(QStringLiteral("assets/fonts/NoSuchFont-Regular.ttf"));
        QVERIFY(!missing.ok());
        // The family stays empty on failure, so a caller that overlooks the error has no usable
        // name.
        QVERIFY(missing.family.isEmpty());
        QVERIFY2(missing.error.contains(QStringLiteral("NoSuchFont-Regular.ttf")), qPrintable(missing.error));

        // An existing file with the wrong content, which takes a different path from a file that
        // is not there.
        const pdfkit::FontLoad notAFont = pdfkit::loadFont(QStringLiteral("assets/images/icon.png"));
        QVERIFY(!notAFont.ok());
        QVERIFY(notAFont.family.isEmpty());
        QVERIFY2(notAFont.error.contains(QStringLiteral("icon.png")), qPrintable(notAFont.error));
        // Compares the wording before the first colon: the two failures must begin differently, so
        // that a reader can tell a missing file from an unusable one. Without a colon, left(-1)
        // would give the whole text.
        QVERIFY(!notAFont.error.startsWith(missing.error.left(missing.error.indexOf(QLatin1Char(':')))));
    }

    // The same two kinds of failure as for fonts: no such file, and a file that is text instead of
    // a picture. Both errors must name the file.
    void imageFailures()
    {
        const pdfkit::ImageLoad logo = pdfkit::loadImage(QStringLiteral("assets/images/icon.png"));
        QVERIFY2(logo.ok(), qPrintable(logo.error));
        QCOMPARE(logo.image.size(), QSize(320, 320));
        const pdfkit::ImageLoad missing = pdfkit::loadImage(QStringLiteral("assets/images/none.png"));
        QVERIFY(!missing.ok());
        QVERIFY(missing.error.contains(QStringLiteral("none.png")));
        const pdfkit::ImageLoad notAPicture = pdfkit::loadImage(QStringLiteral("assets/fonts/SOURCES.md"));
        QVERIFY(!notAPicture.ok());
        QVERIFY(notAPicture.error.contains(QStringLiteral("SOURCES.md")));
    }

    // Words wrap at the width given, in either direction; "\n" breaks a line.
    void wrapping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("right to left") << QStringLiteral("تقرير الدرجات للصف الخامس الابتدائي في الفصل الأول");
        QTest::newRow("left to right") << QStringLiteral("The grade report of the fifth class in the first term");
    }
    void wrapping()
    {
        QFETCH(QString, text);
        const pdfkit_test::Device device;
        const pdfkit::Env env = device.env();
        const qreal line = pdfkit::lineHeight(env, m_style);
        // A line holds ascent and descent, so it is taller than the nominal size.
        QVERIFY(line > m_style.size);
        const pdfkit::NodePtr node = pdfkit::text(text, m_style);
        const qreal natural = node->naturalWidth(env);
        // The natural width is the width of the whole text set on one line.
        QCOMPARE(natural, pdfkit::textWidth(env, text, m_style));
        QVERIFY(natural > 100);
        // The exact natural width is the edge case: rounding that wrapped the last word here would
        // give two lines.
        QCOMPARE(node->height(env, natural), line);
        QCOMPARE(node->height(env, natural * 2), line);
        // Half the width: two or three lines, never a word cut.
        const qreal half = node->height(env, natural / 2 + 10);
        // The extra 10 points give room for uneven words: a text 240 wide gets 130, which takes
        // two lines, or three when the words break badly. On failure the message is the number of
        // lines.
        QVERIFY2(half == 2 * line || half == 3 * line, qPrintable(QString::number(half / line)));
        const qreal narrow = node->height(env, natural / 4);
        QVERIFY(narrow > half);
        // 500 points are far more than a letter needs, so the three lines come from the breaks
        // alone.
        QCOMPARE(pdfkit::text(QStringLiteral("a\nb\nc"), m_style)->height(env, 500), 3 * line);
        QCOMPARE(pdfkit::directionOf(text), text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    }

    // The first letter with a direction decides, so digits in front of an Arabic name are passed
    // over. A text without such a letter counts as left to right, and a direction given explicitly
    // overrides what the text says.
    void directions()
    {
        QCOMPARE(pdfkit::directionOf(QStringLiteral("أحمد Ali")), Qt::RightToLeft);
        QCOMPARE(pdfkit::directionOf(QStringLiteral("Ali أحمد")), Qt::LeftToRight);
        QCOMPARE(pdfkit::directionOf(QStringLiteral("12 أحمد")), Qt::RightToLeft);
        QCOMPARE(pdfkit::directionOf(QStringLiteral("33/40")), Qt::LeftToRight);
        QCOMPARE(pdfkit::directionOf(QStringLiteral("Ali"), pdfkit::Direction::RightToLeft), Qt::RightToLeft);
    }

    // A row runs from the right: fixed widths first, flexible items share
    // what is left by their factors; a column stacks its children.
    void rowsAndColumns()
    {
        pdfkit_test::Probe probe;
        // The margins are left, top, right, bottom, so content starts at x 20 and y 30.
        pdfkit::Document doc({QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 30, 20, 30)});
        doc.add(pdfkit::row({pdfkit::fixed(probe.node(10), 50), pdfkit::flex(probe.node(20), 1), pdfkit::flex(probe.node(5), 2)},
                            10, pdfkit::Cross::Start));
        doc.add(pdfkit::row({pdfkit::fixed(probe.node(10), 50), pdfkit::natural(probe.node(20, 30))}, 0, pdfkit::Cross::Centre,
                            Qt::LeftToRight));
        doc.add(pdfkit::column({probe.node(7, 40), probe.node(3, 60)}, 2, pdfkit::Cross::Start));
        const pdfkit::PdfResult pdf = doc.render();
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        QCOMPARE(pdf.pageCount, 1);
        const QList<QRectF>& boxes = *probe.boxes;
        // Three boxes from the first row, two from the second and two from the column, in the
        // order of painting.
        QCOMPARE(boxes.size(), 7);
        const qreal right = doc.pageSize().width() - 20;
        const qreal width = doc.pageSize().width() - 40;
        // The fixed 50 and two gaps of 10 come off first, and the rest is split by the factors 1 +
        // 2. On A4, about 595 points wide, the width is 555 and a share about 161.7.
        const qreal share = (width - 50 - 20) / 3;
        QCOMPARE(boxes[0], QRectF(right - 50, 30, 50, 10));
        // The second item ends a gap to the left of the first, at right - 50 - 10, and reaches one
        // share further left.
        QCOMPARE(boxes[1], QRectF(right - 60 - share, 30, share, 20));
        // Two shares end exactly at the left margin, so the row fills its width with nothing left
        // over.
        QCOMPARE(boxes[2], QRectF(20, 30, 2 * share, 5));
        // Left to right, centred across the row's 20 points.
        QCOMPARE(boxes[3], QRectF(20, 30 + 20 + 5, 50, 10));
        // The first row is as high as its tallest item, 20, so this one starts at 30 + 20 = 50.
        // The item 10 high above is pushed down by (20 - 10) / 2 = 5.
        QCOMPARE(boxes[4], QRectF(70, 50, 30, 20));
        // A column's children at their natural widths on the start (right) side.
        QCOMPARE(boxes[5], QRectF(right - 40, 70, 40, 7));
        // The column starts at 50 + 20 = 70; after 7 points of the first child and a gap of 2 the
        // second stands at 79.
        QCOMPARE(boxes[6], QRectF(right - 60, 79, 60, 3));
    }

    // A block that does not fit under the previous one starts a new page; a
    // page break starts one only when the page holds something.
    void blocksFlowOntoPages()
    {
        pdfkit_test::Probe probe;
        // ExactMatch keeps Qt from replacing the size with a similar standard one. With margins of
        // 10, content runs from 10 to 390.
        pdfkit::Document doc({QPageSize(QSizeF(300, 400), QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                              QMarginsF(10, 10, 10, 10)});
        // At the very start nothing has been placed yet, so this break must not leave an empty
        // page.
        doc.pageBreak();
        doc.add(probe.node(200));
        doc.add(probe.node(180));   // 390: still on the first page
        doc.add(probe.node(20));    // would end at 410
        doc.pageBreak();
        doc.add(probe.node(10));
        // Two breaks in a row at the end, with nothing after them, must not add a page either.
        doc.pageBreak();
        doc.pageBreak();
        const pdfkit::PdfResult pdf = doc.render();
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        QCOMPARE(pdf.pageCount, 3);
        const QList<QRectF>& boxes = *probe.boxes;
        QCOMPARE(boxes.size(), 4);
        // The first block covers 10 to 210 and the second 210 to 390, which fits to the point. The
        // third moves to page two, and the last follows the break onto page three, both at the top
        // margin.
        QCOMPARE(boxes[0].top(), 10.0);
        QCOMPARE(boxes[1].top(), 210.0);
        QCOMPARE(boxes[2].top(), 10.0);
        QCOMPARE(boxes[3].top(), 10.0);
    }

    // Laid out first, then painted: every page knows the count. The footer's
    // room is kept free of content.
    void footers()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdftotext"), QStringLiteral("pdfinfo")}), "poppler-utils");
        pdfkit::Document doc({QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(24, 24, 24, 24)});
        pdfkit::Footer footer;
        footer.style = m_style.withSize(9);
        doc.setFooter(footer);
        // Breaks stand between the texts, so three texts make three pages.
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                doc.pageBreak();
            doc.add(pdfkit::text(QStringLiteral("page-%1-body").arg(i + 1), m_style));
        }
        const pdfkit::PdfResult pdf = doc.render();
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        QCOMPARE(pdf.pageCount, 3);
        const QString path = file(pdf, QStringLiteral("footers.pdf"));
        QCOMPARE(poppler_support::pageCount(path), 3);
        for (int page = 1; page <= 3; ++page) {
            // Each page is read on its own: page 2 has to show "2/3" and neither "1/3" nor "3/3".
            // This also proves that the total was known when the first page was painted.
            const QString text = poppler_support::pageText(path, page);
            QVERIFY2(text.contains(QStringLiteral("page-%1-body").arg(page)), qPrintable(text));
            for (int other = 1; other <= 3; ++other)
                QCOMPARE(text.contains(QStringLiteral("%1/3").arg(other)), other == page);
        }
    }

    // Rows that do not fit go to the next page under the heading row again;
    // every row is printed once, none is cut, none enters the footer's room.
    void tableFlow()
    {
        const pdfkit_test::Device device;
        const pdfkit::Env env = device.env();
        pdfkit::Document doc({QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(24, 24, 24, 24)});
        pdfkit::Footer footer;
        footer.style = m_style.withSize(9);
        doc.setFooter(footer);
        // Pushes the table down, so that it starts in the middle of the first page and not at its
        // top.
        doc.add(pdfkit::gap(300));
        doc.add(pdfkit_test::numbered(m_style, 70));
        doc.add(pdfkit::text(QStringLiteral("after the table"), m_style));
        // Layout alone, without painting, gives the placed boxes page by page, so positions can be
        // checked without reading a PDF.
        const QList<QList<pdfkit::PlacedNode>> pages = doc.layout(env);
        // With fewer than three pages the loop over the middle pages below, from 1 to size - 2,
        // would check nothing.
        QVERIFY(pages.size() >= 3);
        // The lowest point content may reach: the bottom of the content area less one footer line
        // and the gap above it. The 0.02 allowed below absorbs rounding.
        const qreal footerTop = doc.contentRect().bottom() - pdfkit::lineHeight(env, footer.style) - footer.gap;
        for (const QList<pdfkit::PlacedNode>& page : pages) {
            for (const pdfkit::PlacedNode& placed : page)
                QVERIFY2(placed.box.bottom() <= footerTop + 0.02, qPrintable(QString::number(placed.box.bottom())));
        }
        // Pages after the first begin with the table at the top margin.
        for (int p = 1; p < pages.size() - 1; ++p)
            QCOMPARE(pages[p].first().box.top(), 24.0);

        // Asked for after the layout checks, which do not need the tools.
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdftotext"), QStringLiteral("pdfinfo")}), "poppler-utils");
        const pdfkit::PdfResult pdf = doc.render();
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        // The layout made on the measuring device and the one inside render() must agree on the
        // pages.
        QCOMPARE(pdf.pageCount, int(pages.size()));
        const QString path = file(pdf, QStringLiteral("table.pdf"));
        QCOMPARE(poppler_support::pageCount(path), pdf.pageCount);
        QString all;
        for (int page = 1; page <= pdf.pageCount; ++page) {
            const QString text = poppler_support::pageText(path, page);
            // The headings are expected on the last page as well, so part of the table has to
            // reach it.
            for (const QString& heading : {QStringLiteral("Num"), QStringLiteral("Pupil"), QStringLiteral("Mark")})
                QVERIFY2(text.contains(heading), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("%1/%2").arg(page).arg(pdf.pageCount)));
            all += text;
        }
        // Searched in the text of all pages joined: a lost or cut row would give 0, a row printed
        // on two pages 2.
        for (int row = 1; row <= 70; ++row)
            QCOMPARE(all.count(QStringLiteral("row%1end").arg(row)), 1);
        // The text is looked for without blanks, as the footers are. It must follow the last row,
        // since blocks keep the order in which they were added.
        QVERIFY(all.indexOf(QStringLiteral("row70end")) < all.indexOf(QStringLiteral("afterthetable")));
    }

    void headingOnlyOnce()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdftotext")}), "poppler-utils");
        pdfkit::Document doc({QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(24, 24, 24, 24)});
        // The false turns off the repeated heading.
        doc.add(pdfkit_test::numbered(m_style, 40, false));
        const pdfkit::PdfResult pdf = doc.render();
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        // Needed for the loop below, which starts at page 2 and would otherwise check nothing.
        QVERIFY(pdf.pageCount >= 2);
        const QString path = file(pdf, QStringLiteral("once.pdf"));
        QVERIFY(poppler_support::pageText(path, 1).contains(QStringLiteral("Pupil")));
        for (int page = 2; page <= pdf.pageCount; ++page)
            QVERIFY(!poppler_support::pageText(path, page).contains(QStringLiteral("Pupil")));
        QVERIFY(poppler_support::pageText(path, pdf.pageCount).contains(QStringLiteral("row40end")));
    }

    // The column widths: fixed ones kept, the rest shared by factor.
    void columnWidths()
    {
        pdfkit::Table table;
        table.columns = {pdfkit::TableColumn::fixedWidth(24), pdfkit::TableColumn::flexible(3),
                         pdfkit::TableColumn::flexible(1.5), pdfkit::TableColumn::flexible(1.5)};
        // 324 - 24 leaves 300 for factors that add up to 6, so a factor of 1 is worth 50: 150, 75
        // and 75.
        QCOMPARE(table.columnWidths(324), (QList<qreal>{24, 150, 75, 75}));
        // Narrower than the fixed column: that one keeps its 24, and the flexible ones get 0 and
        // not a negative width.
        QCOMPARE(table.columnWidths(20), (QList<qreal>{24, 0, 0, 0}));
    }

    // Lines around every cell and the table, columns from the right.
    void tableLines_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("boundary");
        // The table spans x 10 to 190 on a page 200 wide. The fixed column of 60 starts at the
        // right, so its inner edge lies at 190 - 60 = 130; from the left it would be 10 + 60 = 70.
        QTest::newRow("right to left") << Qt::RightToLeft << 130;
        QTest::newRow("left to right") << Qt::LeftToRight << 70;
    }
    void tableLines()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdftoppm")}), "pdftoppm");
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, boundary);
        pdfkit::Table table;
        table.columns = {pdfkit::TableColumn::fixedWidth(60), pdfkit::TableColumn::flexible(1)};
        table.lineWidth = 2;
        table.lineColour = QColor(200, 0, 0);
        table.direction = direction;
        // A row without cells: the minimum height alone gives it 40 points, from y 10 to 50, and
        // the lines have to be drawn all the same.
        pdfkit::TableRow row;
        row.minHeight = 40;
        table.rows << row;
        pdfkit::Document doc({QPageSize(QSizeF(200, 100), QPageSize::Point, QString(), QPageSize::ExactMatch),
                              QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)});
        doc.add(table);
        const pdfkit::PdfResult pdf = doc.render();
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        // Rendered at 72 dots per inch, a pixel is a point, so page coordinates can be used
        // directly as pixel positions.
        const QString png = poppler_support::renderFirstPage(file(pdf, QStringLiteral("lines.pdf")), m_dir.path(),
                                                             QStringLiteral("lines"), 72);
        QVERIFY(!png.isEmpty());
        const QImage page(png);
        QCOMPARE(page.size(), QSize(200, 100));
        // Thresholds instead of the exact colour, because smoothing may mix a line with the paper.
        // White fails on its green part.
        const auto red = [&page](int x, int y) { return qRed(page.pixel(x, y)) > 150 && qGreen(page.pixel(x, y)) < 80; };
        // The outer lines first: left, right, then the boundary between the columns, then top and
        // bottom.
        QVERIFY(red(10, 30));
        QVERIFY(red(189, 30));
        QVERIFY(red(boundary, 30));
        QVERIFY(red(100, 10));
        QVERIFY(red(100, 49));
        // Points between the lines must stay paper. x 100 lies between the two possible
        // boundaries, 70 and 130, so it is free in both directions; y 60 is below the table.
        QVERIFY(!red(40, 30));
        QVERIFY(!red(160, 30));
        QVERIFY(!red(100, 30));
        QVERIFY(!red(100, 60));
    }

    // A picture covering a rounded box fills it, corners cut; one that is
    // contained keeps its proportions inside the box.
    void imagesInRoundedBoxes()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdftoppm")}), "pdftoppm");
        // Twice as wide as high, so covering a square and fitting into it give clearly different
        // results.
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(QColor(200, 0, 0));
        pdfkit::Document doc({QPageSize(QSizeF(300, 300), QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                              QMarginsF(0, 0, 0, 0)});
        // Without margins and from the left, the first box covers x 0 to 100 and the second 100 to
        // 200, both from y 0 to 100. Only the first has corners, with a radius of 30.
        doc.add(pdfkit::row({pdfkit::fixed(pdfkit::image(picture, QSizeF(100, 100), pdfkit::Fit::Cover, 30), 100),
                             pdfkit::fixed(pdfkit::image(picture, QSizeF(100, 100), pdfkit::Fit::Contain), 100)},
                            0, pdfkit::Cross::Start, Qt::LeftToRight));
        const pdfkit::PdfResult pdf = doc.render();
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        const QString png = poppler_support::renderFirstPage(file(pdf, QStringLiteral("images.pdf")), m_dir.path(),
                                                             QStringLiteral("images"), 72);
        QVERIFY(!png.isEmpty());
        const QImage page(png);
        QCOMPARE(page.size(), QSize(300, 300));
        const auto red = [&page](int x, int y) { return qRed(page.pixel(x, y)) > 150 && qGreen(page.pixel(x, y)) < 80; };
        QVERIFY(red(50, 50));
        QVERIFY(red(50, 5));    // covering: the full height
        QVERIFY(red(5, 50));
        // The corner's circle has its centre at (30, 30), and (2, 2) is about 40 away, beyond the
        // radius of 30. (97, 97) is likewise about 38 from (70, 70), while (5, 50) lies on a
        // straight side.
        QVERIFY(!red(2, 2));    // the rounded corner
        QVERIFY(!red(97, 97));
        QVERIFY(red(150, 50));  // contained: 100 x 50, centred
        // Centred in 100 points, a height of 50 covers y 25 to 75, so 10 and 90 stay empty.
        QVERIFY(!red(150, 10));
        QVERIFY(!red(150, 90));
        // Close to the second box's left edge: the contained picture still uses the full width.
        QVERIFY(red(102, 50));
    }
};

VELMORA_TEST_MAIN(TestPdfKit)
#include "tst_pdfkit.moc"
