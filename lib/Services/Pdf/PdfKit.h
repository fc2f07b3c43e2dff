#pragma once
// The printouts' page kit: fonts and images from the assets folder, a few
// layout nodes measured in points (texts wrapped right to left or left to
// right, images fitted or covering in rounded boxes, rules, boxes, rows,
// columns, wrapping runs), a table of fixed and flexible columns whose
// heading row is repeated on every page it continues onto, and a document
// that lays everything out onto pages, counts them and then paints them with
// a footer "n / N". Painted with QPainter on a QPdfWriter at 72 dots per
// inch, so one unit is one point; the result is the PDF's bytes.
//
//   pdfkit::Document doc({QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(24, 24, 24, 24)});
//   doc.add(pdfkit::text(title, {{family}, 15, true}));
//   doc.add(table);
//   doc.setFooter(pdfkit::Footer{{{family}, 9}});
//   const pdfkit::PdfResult pdf = doc.render();

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

class QObject;

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QFont;
class QPainter;
class QPaintDevice;

namespace pdfkit {

// ---- assets -------------------------------------------------------------

// A font asset ("assets/fonts/NotoSansArabic-Regular.ttf") registered with
// the application; family is the name to ask for. error says why it could
// not be (missing file, not a font); never a silent fallback.
struct FontLoad {
    QString family;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
FontLoad loadFont(const QString& assetName);

// An image asset read into memory; error says why it could not be.
struct ImageLoad {
    QImage image;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
ImageLoad loadImage(const QString& assetName);

// ---- texts --------------------------------------------------------------

struct TextStyle {
    // The first family is the face; later ones fill in glyphs it lacks
    // (symbols). Two faces of one family differ by bold.
    QStringList families;
    qreal size = 9;
    bool bold = false;
    QColor colour = Qt::black;

    QFont font() const;
    TextStyle withSize(qreal points) const;
    TextStyle withBold(bool on = true) const;
    TextStyle withColour(const QColor& c) const;
};

// Auto: the first strong letter decides (Arabic or Hebrew: right to left);
// a text without one (numbers, "33/40") runs left to right.
enum class Direction { Auto, RightToLeft, LeftToRight };
Qt::LayoutDirection directionOf(const QString& text, Direction direction = Direction::Auto);

// Where nodes are measured: the document's device (points).
struct Env {
    const QPaintDevice* device = nullptr;
};

// The advance of one line of text, and its line height, in points.
qreal textWidth(const Env& env, const QString& text, const TextStyle& style);
qreal lineHeight(const Env& env, const TextStyle& style);

// ---- nodes --------------------------------------------------------------

// A piece of a page. Heights depend on the width given; the natural width is
// what the node takes when nothing limits it.
class Node {
public:
    virtual ~Node() = default;
    virtual qreal naturalWidth(const Env& env) const = 0;
    virtual qreal height(const Env& env, qreal width) const = 0;
    virtual void paint(QPainter& painter, const Env& env, const QRectF& box) const = 0;
};
using NodePtr = std::shared_ptr<const Node>;

// How a child sits across its container: the whole breadth, or its natural
// size at the start, centre or end (start is the right side right to left;
// top in a row).
enum class Cross { Stretch, Start, Centre, End };

// Text wrapped at word boundaries to the width given ("\n" breaks a line).
// align: Qt::AlignLeft (leading) / Qt::AlignRight (trailing) follow the
// text's direction unless Qt::AlignAbsolute is added; Qt::AlignHCenter.
NodePtr text(const QString& text, const TextStyle& style, Qt::Alignment align = Qt::AlignLeft,
             Direction direction = Direction::Auto);

// Empty room.
NodePtr space(qreal width, qreal height);
inline NodePtr gap(qreal height) { return space(0, height); }
// A full-width bar of thickness points.
NodePtr rule(qreal thickness, const QColor& colour);

enum class Fit { Contain, Cover };
// The image in a size points box: contained (centred, whole) or covering
// (cropped to fill it); corners rounded by radius. Decoded once, at
// pixelsPerPoint (sharp on paper, small in the file).
NodePtr image(const QImage& picture, QSizeF size, Fit fit, qreal radius = 0, qreal pixelsPerPoint = 4);

struct BoxStyle {
    QMarginsF padding;
    std::optional<QColor> background;
    qreal borderWidth = 0;  // drawn inside the box
    QColor borderColour = Qt::black;
    qreal radius = 0;
    std::optional<qreal> width;   // natural width; the content's otherwise
    std::optional<qreal> height;  // fixed height; the content's otherwise
    qreal minHeight = 0;
    Qt::Alignment contentAlign = Qt::AlignTop;  // vertical place of the content in a taller box
};
NodePtr box(NodePtr content, const BoxStyle& style);

struct RowItem {
    enum class Width { Natural, Fixed, Flex };
    NodePtr node;
    Width kind = Width::Natural;
    qreal value = 0;
};
inline RowItem natural(NodePtr node) { return {std::move(node), RowItem::Width::Natural, 0}; }
inline RowItem fixed(NodePtr node, qreal width) { return {std::move(node), RowItem::Width::Fixed, width}; }
inline RowItem flex(NodePtr node, qreal factor) { return {std::move(node), RowItem::Width::Flex, factor}; }

// Items side by side from the start side; flexible items share what the
// natural and fixed ones leave, in proportion to their factors.
NodePtr row(QList<RowItem> items, qreal spacing = 0, Cross cross = Cross::Start,
            Qt::LayoutDirection direction = Qt::RightToLeft);
// Children stacked top to bottom.
NodePtr column(QList<NodePtr> children, qreal spacing = 0, Cross cross = Cross::Stretch,
               Qt::LayoutDirection direction = Qt::RightToLeft);
// Children at their natural widths, running from the start side and
// wrapping onto further lines.
NodePtr flow(QList<NodePtr> children, qreal spacing, qreal lineSpacing,
             Qt::LayoutDirection direction = Qt::RightToLeft);
// Anything else: its height for a width, and its painting.
NodePtr custom(std::function<qreal(const Env&, qreal width)> height,
               std::function<void(QPainter&, const Env&, const QRectF&)> paint, qreal naturalWidth = 0);

// ---- table --------------------------------------------------------------

struct TableColumn {
    qreal fixed = 0;  // points, when flex is 0
    qreal flex = 0;   // share of the width the fixed columns leave
    static TableColumn fixedWidth(qreal points) { return {points, 0}; }
    static TableColumn flexible(qreal factor) { return {0, factor}; }
};

struct TableCell {
    NodePtr content;                   // laid out across the cell inside the insets
    std::optional<QColor> background;  // over the row's
    Qt::Alignment verticalAlign = Qt::AlignVCenter;
};
// A text cell: align is the text's (horizontal) alignment.
TableCell cell(const QString& text, const TextStyle& style, Qt::Alignment align = Qt::AlignHCenter,
               std::optional<QColor> background = std::nullopt);

struct TableRow {
    QList<TableCell> cells;  // one per column; missing ones are empty
    std::optional<QColor> background;
    qreal minHeight = 0;
};

struct Table {
    QList<TableColumn> columns;     // from the start side
    std::optional<TableRow> heading;
    bool repeatHeading = true;      // at the top of every page the table continues onto
    QList<TableRow> rows;
    qreal lineWidth = 0.5;          // around every cell and the table; 0: none
    QColor lineColour = Qt::black;
    QMarginsF insets{4, 5, 4, 5};   // of every cell
    Qt::LayoutDirection direction = Qt::RightToLeft;

    // The columns' widths across width: fixed ones first, the rest shared
    // by the flexible ones in proportion to their factors.
    QList<qreal> columnWidths(qreal width) const;
    qreal rowHeight(const Env& env, const TableRow& row, const QList<qreal>& widths) const;
};

// A whole table as one node, never split (a block that stays together).
NodePtr tableNode(Table table);

// ---- document -----------------------------------------------------------

struct PageSetup {
    QPageSize size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{24, 24, 24, 24};
};

// A line at the foot of every page inside the bottom margin, gap points
// under the content; its text from the page number (from 1) and the count.
struct Footer {
    TextStyle style;
    qreal gap = 8;
    Qt::Alignment align = Qt::AlignHCenter;
    std::function<QString(int page, int count)> text = [](int page, int count) -> QString {
        return QString::number(page) + QStringLiteral(" / ") + QString::number(count);
    };
};

struct PdfResult {
    QByteArray pdf;
    QString error;
    int pageCount = 0;
    bool ok() const { return error.isEmpty() && !pdf.isEmpty(); }
};

// Where a page's pieces went; what render() paints.
struct PlacedNode {
    NodePtr node;
    QRectF box;
};

class Document {
public:
    explicit Document(PageSetup setup = {});

    // Blocks flow top to bottom; one that does not fit under the previous
    // one starts a new page (a block taller than a page is cut by the page).
    void add(NodePtr block);
    // A table flows row by row onto further pages.
    void add(Table table);
    // The next block begins on a new page (none when the page is still empty
    // or no block follows).
    void pageBreak();
    void setFooter(Footer footer);

    QSizeF pageSize() const;       // points
    QRectF contentRect() const;    // inside the margins (the footer takes its foot)

    // Lays out, counts the pages, then paints them; the document's only
    // metadata is what the writer adds by itself.
    PdfResult render() const;
    // The layout alone (for tests and estimates): the pieces of each page.
    QList<QList<PlacedNode>> layout(const Env& env) const;

private:
    struct PageBreak {};
    using Item = std::variant<NodePtr, Table, PageBreak>;

    qreal footerHeight(const Env& env) const;

    PageSetup m_setup;
    QList<Item> m_items;
    std::optional<Footer> m_footer;
};

// ---- built off the window's thread ---------------------------------------

// A printout ready to be laid out and painted: whatever only the window's
// thread may do (registering its faces, reading the settings) is done, and
// make builds the nodes and renders them on any thread. error says why the
// printout could not be prepared; make is then empty.
struct Recipe {
    std::function<PdfResult()> make;
    QString error;
    bool ok() const { return error.isEmpty() && make; }
    // Made here and now, on the calling thread (tests, benchmarks).
    PdfResult run() const { return ok() ? make() : PdfResult{{}, error, 0}; }
};

// Builds recipe's printout on a worker thread and hands the result to done
// on context's thread. While it builds, busy(true) has been called (and
// busy(false) is called just before done). Once context is destroyed
// nothing runs: neither busy nor done. false when nothing is built aside: a
// recipe that failed to prepare (handed to done at once, never busy), or a
// second call for a context whose printout is still being built (nothing is
// called: a second press builds nothing).
bool buildAside(QObject* context, const Recipe& recipe, std::function<void(const PdfResult&)> done,
                std::function<void(bool)> busy = {});
// Whether a printout is being built for context.
bool buildingFor(const QObject* context);
// What became of a printout a screen asked for: whether its preview was
// pushed, and why it could not be made.
using Shown = std::function<void(bool pushed, const QString& failure)>;

// A document written to disk: its path, or why it could not be written.
struct SavedFile {
    QString path;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
// Writes pdf as fileName directly inside folder (replacing a file of that
// name) through a save file, readable by the owner only; a name that would
// lead anywhere else is refused and nothing is written.
SavedFile saveInFolder(const QByteArray& pdf, const QString& fileName, const QString& folder);
// A document written only to be previewed or printed: saveInFolder in the
// application's owner-only printout folder, never the shared temporary one.
SavedFile savePrintout(const QByteArray& pdf, const QString& fileName);
// Removes the file at path once owner is destroyed (the preview showing it).
void removeWith(QObject* owner, const QString& path);

} // namespace pdfkit
