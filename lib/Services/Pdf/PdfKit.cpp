/*
 * Measures and paints page content built from nested nodes (texts, pictures, boxes, rows, columns,
 * flows, tables), splits it over pages and writes a PDF into memory. Parents ask a child for its
 * natural width or its height at a given width, then paint it in a box of that size. Nodes keep no
 * layout results, so painting measures again and must use the same width and device as measuring
 * did. Document::render ties this together: it opens the writer, lets layout place the blocks on
 * pages with that writer's metrics, then paints page after page and adds the footer. The functions
 * at the end save the bytes in a folder or build them on a worker pool for a context object, which
 * allows one build at a time.
 */
#include "Services/Pdf/PdfKit.h"

#include "Services/Data/PrivateStorage.h"
#include "Services/WorkPool.h"
#include "UI/Assets.h"
#include "UI/Theme/BidiText.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>
#include <QTextOption>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pdfkit {

namespace pdf_kit {

// Layout sums are compared with a little slack so that a block that exactly
// fits is not sent to the next page by rounding.
constexpr qreal kSlack = 0.01;

// Drops the folders of an asset name; used for the error messages of loadFont and loadImage.
QString fileNameOf(const QString& assetName)
{
    return QFileInfo(assetName).fileName();
}

// Lays text out in lines of width; the height of all lines.
qreal layOut(QTextLayout& layout, qreal width, Qt::Alignment align, Qt::LayoutDirection direction)
{
    // Vertical alignment bits are dropped here: the node around a text decides how high it sits,
    // by the box it passes to paint.
    QTextOption option(align & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute));
    option.setTextDirection(direction);
    // A word wider than the line is broken inside the word instead of running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Padding or insets can exceed the room a parent has, which makes width negative; it
        // counts as zero then.
        line.setLineWidth(std::max<qreal>(width, 0));
        line.setPosition(QPointF(0, y));
        // Lines are stacked without extra leading, so the final y is both the position after the
        // last line and the total height.
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// A text in one font and colour. The QTextLayout is rebuilt in each call, on env.device, so that
// line breaks found while measuring come out the same while painting.
class TextNode final : public Node {
public:
    // QTextLayout does not break at a plain newline, only at the line separator character, hence
    // the replacement. The base direction is settled here once for the whole text, not line by
    // line.
    TextNode(const QString& text, const TextStyle& style, Qt::Alignment align, Direction direction)
        : m_text(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator))
        , m_font(style.font())
        , m_colour(style.colour)
        , m_align(align)
        , m_direction(directionOf(text, direction))
    {
    }

    // At a width of a million points only the text's own line separators break it, so the widest
    // line is the width needed without wrapping. A widest line of 40.123 gives 40.13 after
    // rounding up, then 40.18 with the margin.
    qreal naturalWidth(const Env& env) const override
    {
        QTextLayout layout(m_text, m_font, env.device);
        layOut(layout, 1e6, m_align, m_direction);
        qreal widest = 0;
        for (int i = 0; i < layout.lineCount(); ++i)
            widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
        // A hair more, so that laying out at this width keeps one line.
        return std::ceil(widest * 100) / 100 + 0.05;
    }

    qreal height(const Env& env, qreal width) const override
    {
        QTextLayout layout(m_text, m_font, env.device);
        return layOut(layout, width, m_align, m_direction);
    }

    // Only the box's top left corner and width matter. Its height is not checked, so text in too
    // low a box runs on below it.
    void paint(QPainter& painter, const Env& env, const QRectF& box) const override
    {
        QTextLayout layout(m_text, m_font, env.device);
        layOut(layout, box.width(), m_align, m_direction);
        painter.setPen(m_colour);
        layout.draw(&painter, box.topLeft());
    }

private:
    QString m_text;
    QFont m_font;
    QColor m_colour;
    Qt::Alignment m_align;
    Qt::LayoutDirection m_direction;
};

// An empty gap of fixed size for rows, columns and flows; it paints nothing.
class SpaceNode final : public Node {
public:
    SpaceNode(qreal width, qreal height) : m_width(width), m_height(height) {}
    qreal naturalWidth(const Env&) const override { return m_width; }
    qreal height(const Env&, qreal) const override { return m_height; }
    void paint(QPainter&, const Env&, const QRectF&) const override {}

private:
    qreal m_width;
    qreal m_height;
};

// A horizontal line that fills the width it is given. Its natural width is zero, so it shows only
// where the parent sets the width: in a column with Cross::Stretch, or as a Fixed or Flex item of
// a row. A column with another Cross gives it width 0.
class RuleNode final : public Node {
public:
    RuleNode(qreal thickness, const QColor& colour) : m_thickness(thickness), m_colour(colour) {}
    qreal naturalWidth(const Env&) const override { return 0; }
    qreal height(const Env&, qreal) const override { return m_thickness; }
    void paint(QPainter& painter, const Env&, const QRectF& box) const override
    {
        painter.fillRect(QRectF(box.left(), box.top(), box.width(), m_thickness), m_colour);
    }

private:
    qreal m_thickness;
    QColor m_colour;
};

// A picture in a box of fixed size. Cropping and shrinking happen once, in the constructor; paint
// only places the prepared image. The height stays the same whatever width a parent offers.
class ImageNode final : public Node {
public:
    ImageNode(const QImage& picture, QSizeF size, Fit fit, qreal radius, qreal pixelsPerPoint)
        : m_size(size)
        , m_radius(radius)
    {
        // Without a picture, or with an empty size, m_picture stays null: the node still takes up
        // its size in the layout but paints nothing.
        if (picture.isNull() || size.isEmpty())
            return;
        QImage source = picture;
        m_drawn = size;
        if (fit == Fit::Cover) {
            // The middle of the picture with the box's proportions.
            const qreal scale = std::max(size.width() / picture.width(), size.height() / picture.height());
            // The larger scale makes the picture fill both sides. A 400 x 200 picture in a 100 x
            // 100 box: scales 0.25 and 0.5, so 0.5 is used, 200 x 200 pixels are taken, and they
            // start at x = 100.
            const QSizeF taken(size.width() / scale, size.height() / scale);
            const QRectF middle((picture.width() - taken.width()) / 2, (picture.height() - taken.height()) / 2,
                                taken.width(), taken.height());
            // toAlignedRect rounds outwards to whole pixels and may step over the edge; the
            // intersection prevents copy from adding empty pixels there.
            source = picture.copy(middle.toAlignedRect().intersected(picture.rect()));
        } else {
            // The smaller scale keeps the whole picture visible: 400 x 200 in a 100 x 100 box is
            // drawn at 100 x 50. A small picture is enlarged in the same way, since the scale may
            // be above 1.
            const qreal scale = std::min(size.width() / picture.width(), size.height() / picture.height());
            m_drawn = QSizeF(picture.width() * scale, picture.height() * scale);
        }
        // The pixels wanted at the drawn size: 100 points at 2 pixels per point make 200. A very
        // thin picture keeps at least one pixel each way.
        const QSize pixels(std::max(1, int(std::lround(m_drawn.width() * pixelsPerPoint))),
                           std::max(1, int(std::lround(m_drawn.height() * pixelsPerPoint))));
        // Pictures are only shrunk here, which keeps the PDF small. One with too few pixels is
        // stored as it is and stretched when painted, because enlarging it now would add bytes but
        // no detail.
        m_picture = pixels.width() < source.width() || pixels.height() < source.height()
            ? source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            : source;
    }

    qreal naturalWidth(const Env&) const override { return m_size.width(); }
    qreal height(const Env&, qreal) const override { return m_size.height(); }

    void paint(QPainter& painter, const Env&, const QRectF& box) const override
    {
        if (m_picture.isNull())
            return;
        // A parent may hand over a box larger than the node's size, for example a stretching row;
        // the picture's area is then centred in it.
        const QRectF area(box.left() + (box.width() - m_size.width()) / 2, box.top() + (box.height() - m_size.height()) / 2,
                          m_size.width(), m_size.height());
        // When the picture does not fill its area, the rest is split evenly: 100 x 50 drawn in 100
        // x 100 leaves 25 points above and below.
        const QRectF target(area.center().x() - m_drawn.width() / 2, area.center().y() - m_drawn.height() / 2,
                            m_drawn.width(), m_drawn.height());
        painter.save();
        // The rounding follows the drawn picture, not the area around it. The clip is intersected
        // with the current one, so a clip set further out still holds, and restore takes it off
        // again.
        if (m_radius > 0) {
            QPainterPath corners;
            corners.addRoundedRect(target, m_radius, m_radius);
            painter.setClipPath(corners, Qt::IntersectClip);
        }
        painter.drawImage(target, m_picture);
        painter.restore();
    }

private:
    // The room taken in the layout, which can be more than what m_drawn covers.
    QSizeF m_size;
    QSizeF m_drawn;
    qreal m_radius;
    QImage m_picture;
};

// Padding, background and border around one content node, which may be null for a plain coloured
// or framed area.
class BoxNode final : public Node {
public:
    BoxNode(NodePtr content, const BoxStyle& style) : m_content(std::move(content)), m_style(style) {}

    qreal naturalWidth(const Env& env) const override
    {
        // A set width is the outer width, with the padding inside it; the content's own width
        // plays no part then.
        if (m_style.width)
            return *m_style.width;
        return (m_content ? m_content->naturalWidth(env) : 0) + m_style.padding.left() + m_style.padding.right();
    }

    qreal height(const Env& env, qreal width) const override
    {
        // A set height overrides both the content and minHeight. Nothing is clipped, so taller
        // content is painted past the edge.
        if (m_style.height)
            return *m_style.height;
        // Content 10 high with 4 points of padding above and below needs 18; a minHeight of 24
        // raises that to 24.
        return std::max(m_style.minHeight, contentHeight(env, width) + m_style.padding.top() + m_style.padding.bottom());
    }

    void paint(QPainter& painter, const Env& env, const QRectF& box) const override
    {
        // Painted from back to front: background, content, border. The border comes last so that
        // content reaching the edge does not cover it.
        painter.save();
        if (m_style.background) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*m_style.background);
            painter.drawRoundedRect(box, m_style.radius, m_style.radius);
        }
        if (m_content) {
            const QRectF inner = box.marginsRemoved(m_style.padding);
            // The content gets its own height, not the whole inner height, so that contentAlign
            // can move it: 10 high in an inner height of 40 starts 15 down when centred, 30 down
            // at the bottom.
            const qreal h = m_content->height(env, inner.width());
            qreal y = inner.top();
            if (m_style.contentAlign & Qt::AlignVCenter)
                y += (inner.height() - h) / 2;
            else if (m_style.contentAlign & Qt::AlignBottom)
                y += inner.height() - h;
            m_content->paint(painter, env, QRectF(inner.left(), y, inner.width(), h));
        }
        if (m_style.borderWidth > 0) {
            QPen pen(m_style.borderColour);
            pen.setWidthF(m_style.borderWidth);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // A pen paints half its width on either side of its path. Moving the path inwards by
            // half keeps the border within the box: a border of 2 on a radius of 6 runs 1 point
            // inside with a radius of 5, so its outer edge still matches the background's corners.
            const qreal half = m_style.borderWidth / 2;
            const qreal r = std::max<qreal>(0, m_style.radius - half);
            painter.drawRoundedRect(box.adjusted(half, half, -half, -half), r, r);
        }
        painter.restore();
    }

private:
    // The padding is taken off the width before asking the content, just as paint does with
    // marginsRemoved; both must agree or the measured height would not fit the painted text.
    qreal contentHeight(const Env& env, qreal width) const
    {
        if (!m_content)
            return 0;
        return m_content->height(env, width - m_style.padding.left() - m_style.padding.right());
    }

    NodePtr m_content;
    BoxStyle m_style;
};

// Where a child of breadth size goes across room of breadth room.
qreal crossOffset(Cross cross, qreal room, qreal size, bool startIsFar)
{
    // With a room of 100 and a size of 30, Centre gives 35, Start gives 0 and End 70; startIsFar
    // swaps the last two. A stretched child fills the room and needs no offset.
    switch (cross) {
    case Cross::Stretch:
        return 0;
    case Cross::Centre:
        return (room - size) / 2;
    case Cross::Start:
        return startIsFar ? room - size : 0;
    case Cross::End:
        return startIsFar ? 0 : room - size;
    }
    return 0;
}

// Items side by side in reading order, each as wide as its kind demands. height and paint both
// take their widths from widthsFor, so they agree as long as the row is painted at the width it
// was measured with.
class RowNode final : public Node {
public:
    RowNode(QList<RowItem> items, qreal spacing, Cross cross, Qt::LayoutDirection direction)
        : m_items(std::move(items))
        , m_spacing(spacing)
        , m_cross(cross)
        , m_direction(direction)
    {
    }

    qreal naturalWidth(const Env& env) const override
    {
        // Spacing lies between items, hence one gap fewer than items; an empty row must not come
        // out as minus one gap. Flex items count with their natural width here.
        qreal total = m_items.isEmpty() ? 0 : m_spacing * (m_items.size() - 1);
        for (const RowItem& item : m_items)
            total += item.kind == RowItem::Width::Fixed ? item.value : item.node->naturalWidth(env);
        return total;
    }

    qreal height(const Env& env, qreal width) const override
    {
        const QList<qreal> widths = widthsFor(env, width);
        qreal tallest = 0;
        for (int i = 0; i < m_items.size(); ++i)
            tallest = std::max(tallest, m_items[i].node->height(env, widths[i]));
        return tallest;
    }

    void paint(QPainter& painter, const Env& env, const QRectF& box) const override
    {
        const QList<qreal> widths = widthsFor(env, box.width());
        qreal offset = 0;
        for (int i = 0; i < m_items.size(); ++i) {
            const qreal w = widths[i];
            // From right to left the first item touches the right edge: in a box from 0 to 200,
            // items of 50 with spacing 10 start at 150 and 90.
            const qreal x = m_direction == Qt::RightToLeft ? box.right() - offset - w : box.left() + offset;
            // Stretch hands the item the full height of the row, so that backgrounds and borders
            // of neighbouring boxes end level.
            const qreal h = m_cross == Cross::Stretch ? box.height() : m_items[i].node->height(env, w);
            // The start of the vertical axis is the top in both reading directions, hence the
            // false.
            const qreal y = box.top() + crossOffset(m_cross, box.height(), h, false);
            m_items[i].node->paint(painter, env, QRectF(x, y, w, h));
            offset += w + m_spacing;
        }
    }

private:
    // Fixed and Natural items are settled first, in order, and Flex items share the rest by their
    // factors. Width 200, spacing 10, items Fixed 50, Flex 1 and Flex 2: 70 is used, 130 is left,
    // and the shares are 43.33 and 86.67.
    QList<qreal> widthsFor(const Env& env, qreal width) const
    {
        QList<qreal> widths(m_items.size(), 0);
        qreal used = m_items.isEmpty() ? 0 : m_spacing * (m_items.size() - 1);
        qreal factors = 0;
        for (int i = 0; i < m_items.size(); ++i) {
            const RowItem& item = m_items[i];
            if (item.kind == RowItem::Width::Fixed)
                widths[i] = item.value;
            else if (item.kind == RowItem::Width::Natural)
                widths[i] = std::min(item.node->naturalWidth(env), std::max<qreal>(0, width - used));
            else
                factors += item.value;
            // Flex items still have width 0 at this point and add nothing to the used room.
            used += widths[i];
        }
        // When the other items already fill the row, the Flex items shrink to nothing instead of
        // going negative.
        const qreal left = std::max<qreal>(0, width - used);
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i].kind == RowItem::Width::Flex && factors > 0)
                widths[i] = left * m_items[i].value / factors;
        return widths;
    }

    QList<RowItem> m_items;
    qreal m_spacing;
    Cross m_cross;
    Qt::LayoutDirection m_direction;
};

// Children one under the other. Room left over in a box higher than the column stays at the
// bottom.
class ColumnNode final : public Node {
public:
    ColumnNode(QList<NodePtr> children, qreal spacing, Cross cross, Qt::LayoutDirection direction)
        : m_children(std::move(children))
        , m_spacing(spacing)
        , m_cross(cross)
        , m_direction(direction)
    {
    }

    qreal naturalWidth(const Env& env) const override
    {
        qreal widest = 0;
        for (const NodePtr& child : m_children)
            widest = std::max(widest, child->naturalWidth(env));
        return widest;
    }

    qreal height(const Env& env, qreal width) const override
    {
        qreal total = m_children.isEmpty() ? 0 : m_spacing * (m_children.size() - 1);
        for (const NodePtr& child : m_children)
            total += child->height(env, childWidth(env, child, width));
        return total;
    }

    void paint(QPainter& painter, const Env& env, const QRectF& box) const override
    {
        qreal y = box.top();
        for (const NodePtr& child : m_children) {
            const qreal w = childWidth(env, child, box.width());
            const qreal h = child->height(env, w);
            // Start means the right side when reading from right to left, so the direction decides
            // which side is far.
            const qreal x = box.left() + crossOffset(m_cross, box.width(), w, m_direction == Qt::RightToLeft);
            child->paint(painter, env, QRectF(x, y, w, h));
            y += h + m_spacing;
        }
    }

private:
    // Used by both height and paint, since a child's height depends on its width. Only Stretch
    // widens a child beyond its natural width; otherwise it is cut down to the column when too
    // wide.
    qreal childWidth(const Env& env, const NodePtr& child, qreal width) const
    {
        return m_cross == Cross::Stretch ? width : std::min(width, child->naturalWidth(env));
    }

    QList<NodePtr> m_children;
    qreal m_spacing;
    Cross m_cross;
    Qt::LayoutDirection m_direction;
};

// Children set one after another like words, going on to a new line when the width is used up.
// Measuring and painting run through the same place function, so both break at the same children.
class FlowNode final : public Node {
public:
    FlowNode(QList<NodePtr> children, qreal spacing, qreal lineSpacing, Qt::LayoutDirection direction)
        : m_children(std::move(children))
        , m_spacing(spacing)
        , m_lineSpacing(lineSpacing)
        , m_direction(direction)
    {
    }

    // The width that holds all the children on a single line.
    qreal naturalWidth(const Env& env) const override
    {
        qreal total = m_children.isEmpty() ? 0 : m_spacing * (m_children.size() - 1);
        for (const NodePtr& child : m_children)
            total += child->naturalWidth(env);
        return total;
    }

    qreal height(const Env& env, qreal width) const override { return place(env, width, nullptr, {}); }

    void paint(QPainter& painter, const Env& env, const QRectF& box) const override
    {
        place(env, box.width(), &painter, box);
    }

private:
    // Runs the children into lines; paints them when a painter is given.
    qreal place(const Env& env, qreal width, QPainter* painter, const QRectF& box) const
    {
        struct Piece {
            const Node* node;
            qreal width;
            qreal height;
        };
        // One empty line exists from the start, so that last() is valid for the first child; a
        // flow without children then has height 0.
        QList<QList<Piece>> lines(1);
        qreal lineWidth = 0;
        for (const NodePtr& child : m_children) {
            const qreal w = std::min(width, child->naturalWidth(env));
            // The first child of a line is placed without a test, so no empty line comes before a
            // wide one. With width 100 and spacing 5, children of 40, 40 and 30 reach 40, then 85;
            // the third would reach 120 and starts a new line. The slack keeps a flow laid out at
            // exactly its natural width on one line.
            if (!lines.last().isEmpty() && lineWidth + m_spacing + w > width + kSlack) {
                lines.append(QList<Piece>());
                lineWidth = 0;
            }
            lineWidth += (lines.last().isEmpty() ? 0 : m_spacing) + w;
            lines.last().append({child.get(), w, child->height(env, w)});
        }
        qreal y = 0;
        for (int l = 0; l < lines.size(); ++l) {
            // A line is as high as its highest child, and the others hang from the line's top
            // edge.
            qreal tallest = 0;
            for (const Piece& piece : lines[l])
                tallest = std::max(tallest, piece.height);
            if (painter) {
                qreal offset = 0;
                for (const Piece& piece : lines[l]) {
                    const qreal x = m_direction == Qt::RightToLeft ? box.right() - offset - piece.width : box.left() + offset;
                    piece.node->paint(*painter, env, QRectF(x, box.top() + y, piece.width, piece.height));
                    offset += piece.width + m_spacing;
                }
            }
            // Line spacing goes between lines only, not below the last one.
            y += tallest + (l + 1 < lines.size() ? m_lineSpacing : 0);
        }
        return y;
    }

    QList<NodePtr> m_children;
    qreal m_spacing;
    qreal m_lineSpacing;
    Qt::LayoutDirection m_direction;
};

// Height and painting come from the caller's functions. Either may be empty: the node then has
// height 0 or paints nothing.
class CustomNode final : public Node {
public:
    CustomNode(std::function<qreal(const Env&, qreal)> height, std::function<void(QPainter&, const Env&, const QRectF&)> paint,
               qreal naturalWidth)
        : m_height(std::move(height))
        , m_paint(std::move(paint))
        , m_naturalWidth(naturalWidth)
    {
    }
    qreal naturalWidth(const Env&) const override { return m_naturalWidth; }
    qreal height(const Env& env, qreal width) const override { return m_height ? m_height(env, width) : 0; }
    void paint(QPainter& painter, const Env& env, const QRectF& box) const override
    {
        if (m_paint) {
            // Pen, brush, clip or transformation changed by the caller's function must not leak
            // into the nodes painted after it.
            painter.save();
            m_paint(painter, env, box);
            painter.restore();
        }
    }

private:
    std::function<qreal(const Env&, qreal)> m_height;
    std::function<void(QPainter&, const Env&, const QRectF&)> m_paint;
    qreal m_naturalWidth;
};

// Some rows of a table, with its heading row on top when asked; one piece of
// a table on one page, or the whole table.
class TableRowsNode final : public Node {
public:
    // The pieces of a table on several pages share one table, and each covers the rows from first
    // up to but not including end. The heading test reads m_table, which is initialised before it,
    // because the parameter has been moved from. It also lets rows() take the heading without
    // another check.
    TableRowsNode(std::shared_ptr<const Table> table, bool withHeading, int first, int end)
        : m_table(std::move(table))
        , m_withHeading(withHeading && m_table->heading)
        , m_first(first)
        , m_end(end)
    {
    }

    qreal naturalWidth(const Env&) const override
    {
        qreal total = 0;
        for (const TableColumn& column : m_table->columns)
            total += column.fixed;
        return total;
    }

    qreal height(const Env& env, qreal width) const override
    {
        // Widths depend on the given width alone, not on the rows in this piece, so the columns
        // line up from page to page.
        const QList<qreal> widths = m_table->columnWidths(width);
        qreal total = 0;
        for (const TableRow* row : rows())
            total += m_table->rowHeight(env, *row, widths);
        return total;
    }

    void paint(QPainter& painter, const Env& env, const QRectF& box) const override
    {
        const Table& table = *m_table;
        const QList<qreal> widths = table.columnWidths(box.width());
        const bool rtl = table.direction == Qt::RightToLeft;
        // The left edge of each column.
        QList<qreal> lefts;
        qreal offset = 0;
        for (const qreal w : widths) {
            lefts << (rtl ? box.right() - offset - w : box.left() + offset);
            offset += w;
        }
        // Without flexible columns the table can be narrower than its box; it then sits at the
        // start side. From right to left in a box from 0 to 300, columns of 100 and 80 start at
        // 200 and 120, and tableLeft is 120.
        const qreal tableWidth = offset;
        const qreal tableLeft = rtl ? box.right() - tableWidth : box.left();

        QList<qreal> rowTops;
        qreal y = box.top();
        painter.save();
        painter.setPen(Qt::NoPen);
        for (const TableRow* row : rows()) {
            const qreal h = table.rowHeight(env, *row, widths);
            rowTops << y;
            if (row->background)
                painter.fillRect(QRectF(tableLeft, y, tableWidth, h), *row->background);
            // Cells beyond the last column are ignored, and a row with fewer cells leaves the
            // remaining columns blank.
            for (int c = 0; c < widths.size() && c < row->cells.size(); ++c) {
                const TableCell& cell = row->cells[c];
                const QRectF cellBox(lefts[c], y, widths[c], h);
                // Painted over the row's background, so a cell's own colour wins.
                if (cell.background)
                    painter.fillRect(cellBox, *cell.background);
                if (!cell.content)
                    continue;
                const QRectF inner = cellBox.marginsRemoved(table.insets);
                // The cell's width without insets, as in Table::rowHeight; a different width could
                // wrap the text into more lines than the row has room for.
                const qreal contentHeight = cell.content->height(env, inner.width());
                qreal top = inner.top();
                if (cell.verticalAlign & Qt::AlignVCenter)
                    top += (inner.height() - contentHeight) / 2;
                else if (cell.verticalAlign & Qt::AlignBottom)
                    top += inner.height() - contentHeight;
                cell.content->paint(painter, env, QRectF(inner.left(), top, inner.width(), contentHeight));
            }
            y += h;
        }
        // The grid is drawn after the rows, because a background painted later would cover half of
        // the line along its edge. A piece without rows gets no lines.
        if (table.lineWidth > 0 && !rowTops.isEmpty()) {
            QPen pen(table.lineColour);
            pen.setWidthF(table.lineWidth);
            // Square caps lengthen each line by half its width, which closes the outer corners.
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            for (const qreal top : rowTops)
                painter.drawLine(QPointF(tableLeft, top), QPointF(tableLeft + tableWidth, top));
            // After the loop y is the lower edge of the last row, so this closes the grid at the
            // bottom.
            painter.drawLine(QPointF(tableLeft, y), QPointF(tableLeft + tableWidth, y));
            // The start edge, then each column's far edge.
            const qreal start = rtl ? tableLeft + tableWidth : tableLeft;
            painter.drawLine(QPointF(start, box.top()), QPointF(start, y));
            for (int c = 0; c < widths.size(); ++c) {
                // Each column's far edge from the start side.
                const qreal x = rtl ? lefts[c] : lefts[c] + widths[c];
                painter.drawLine(QPointF(x, box.top()), QPointF(x, y));
            }
        }
        painter.restore();
    }

private:
    // The pointers lead into m_table and hold as long as this node keeps it.
    QList<const TableRow*> rows() const
    {
        QList<const TableRow*> list;
        if (m_withHeading)
            list << &*m_table->heading;
        for (int i = m_first; i < m_end; ++i)
            list << &m_table->rows[i];
        return list;
    }

    std::shared_ptr<const Table> m_table;
    bool m_withHeading;
    int m_first;
    int m_end;
};

} // namespace pdf_kit

// ---- assets -------------------------------------------------------------

FontLoad loadFont(const QString& assetName)
{
    const QString name = pdf_kit::fileNameOf(assetName);
    // Checked before registering, so that a missing file and a file that is no usable font give
    // different messages. The result carries either a family or an error.
    if (!QFileInfo::exists(assets::path(assetName)))
        return {{}, QStringLiteral("ملف الخط غير موجود: ") + name};
    const QString family = assets::registerFont(assetName);
    if (family.isEmpty())
        return {{}, QStringLiteral("تعذر تحميل الخط: ") + name};
    return {family, {}};
}

ImageLoad loadImage(const QString& assetName)
{
    const QString name = pdf_kit::fileNameOf(assetName);
    if (!QFileInfo::exists(assets::path(assetName)))
        return {{}, QStringLiteral("ملف الصورة غير موجود: ") + name};
    // The format is recognised from the bytes; data that cannot be decoded gives a null image and
    // the second message.
    QImage picture = QImage::fromData(assets::read(assetName));
    if (picture.isNull())
        return {{}, QStringLiteral("تعذر قراءة الصورة: ") + name};
    return {std::move(picture), {}};
}

// ---- texts --------------------------------------------------------------

QFont TextStyle::font() const
{
    QFont result;
    result.setFamilies(families);
    result.setPointSizeF(size);
    result.setBold(bold);
    // Outlines at their design widths: measuring and painting agree.
    result.setHintingPreference(QFont::PreferNoHinting);
    // Outline glyphs are asked for together with the switched-off hinting, so that text is not
    // snapped to pixel sizes.
    result.setStyleStrategy(QFont::PreferOutline);
    return result;
}

TextStyle TextStyle::withSize(qreal points) const
{
    TextStyle copy = *this;
    copy.size = points;
    return copy;
}

TextStyle TextStyle::withBold(bool on) const
{
    TextStyle copy = *this;
    copy.bold = on;
    return copy;
}

TextStyle TextStyle::withColour(const QColor& c) const
{
    TextStyle copy = *this;
    copy.colour = c;
    return copy;
}

Qt::LayoutDirection directionOf(const QString& text, Direction direction)
{
    switch (direction) {
    case Direction::RightToLeft:
        return Qt::RightToLeft;
    case Direction::LeftToRight:
        return Qt::LeftToRight;
    case Direction::Auto:
        break;
    }
    // Auto goes by the text's own letters; digits alone count as left to right, so a caller that
    // wants them set otherwise must name the direction.
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

qreal textWidth(const Env& env, const QString& text, const TextStyle& style)
{
    // Goes through TextNode so that the result has the same small margin: a text node given this
    // width keeps the text on one line.
    return pdf_kit::TextNode(text, style, Qt::AlignLeft, Direction::Auto).naturalWidth(env);
}

qreal lineHeight(const Env& env, const TextStyle& style)
{
    // A single space is enough to get the height of a line in this font, so the footer's room is
    // known before its text is.
    QTextLayout layout(QStringLiteral(" "), style.font(), env.device);
    return pdf_kit::layOut(layout, 1e6, Qt::AlignLeft, Qt::LeftToRight);
}

// ---- nodes --------------------------------------------------------------

NodePtr text(const QString& text, const TextStyle& style, Qt::Alignment align, Direction direction)
{
    return std::make_shared<pdf_kit::TextNode>(text, style, align, direction);
}

NodePtr space(qreal width, qreal height)
{
    return std::make_shared<pdf_kit::SpaceNode>(width, height);
}

NodePtr rule(qreal thickness, const QColor& colour)
{
    return std::make_shared<pdf_kit::RuleNode>(thickness, colour);
}

NodePtr image(const QImage& picture, QSizeF size, Fit fit, qreal radius, qreal pixelsPerPoint)
{
    return std::make_shared<pdf_kit::ImageNode>(picture, size, fit, radius, pixelsPerPoint);
}

NodePtr box(NodePtr content, const BoxStyle& style)
{
    return std::make_shared<pdf_kit::BoxNode>(std::move(content), style);
}

// Each item needs a node, even one of Fixed width: RowNode asks it for a height without checking
// for null. For a gap, use space.
NodePtr row(QList<RowItem> items, qreal spacing, Cross cross, Qt::LayoutDirection direction)
{
    return std::make_shared<pdf_kit::RowNode>(std::move(items), spacing, cross, direction);
}

// Children must not be null; ColumnNode calls them unchecked, unlike box, which accepts null
// content.
NodePtr column(QList<NodePtr> children, qreal spacing, Cross cross, Qt::LayoutDirection direction)
{
    return std::make_shared<pdf_kit::ColumnNode>(std::move(children), spacing, cross, direction);
}

// Children must not be null here either. spacing separates neighbours on a line, lineSpacing the
// lines themselves.
NodePtr flow(QList<NodePtr> children, qreal spacing, qreal lineSpacing, Qt::LayoutDirection direction)
{
    return std::make_shared<pdf_kit::FlowNode>(std::move(children), spacing, lineSpacing, direction);
}

NodePtr custom(std::function<qreal(const Env&, qreal)> height, std::function<void(QPainter&, const Env&, const QRectF&)> paint,
               qreal naturalWidth)
{
    return std::make_shared<pdf_kit::CustomNode>(std::move(height), std::move(paint), naturalWidth);
}

// ---- table --------------------------------------------------------------

TableCell cell(const QString& text, const TextStyle& style, Qt::Alignment align, std::optional<QColor> background)
{
    TableCell result;
    // The namespace is needed because the parameter text hides the function of the same name.
    result.content = pdfkit::text(text, style, align);
    result.background = background;
    return result;
}

// A column with a flex factor ignores its fixed width and shares what the fixed columns leave.
// Width 300, one fixed column of 60, factors 1 and 2: 240 is left, giving 80 and 160. Fixed
// columns are not shrunk, so a table can come out wider than asked.
QList<qreal> Table::columnWidths(qreal width) const
{
    qreal fixedTotal = 0;
    qreal factors = 0;
    for (const TableColumn& column : columns) {
        if (column.flex > 0)
            factors += column.flex;
        else
            fixedTotal += column.fixed;
    }
    const qreal left = std::max<qreal>(0, width - fixedTotal);
    QList<qreal> widths;
    widths.reserve(columns.size());
    for (const TableColumn& column : columns)
        widths << (column.flex > 0 ? (factors > 0 ? left * column.flex / factors : 0) : column.fixed);
    return widths;
}

// The highest content plus the insets, but at least minHeight: content of 12 with insets of 3 and
// 3 makes 18. The widths must come from columnWidths for the width the table is painted at.
qreal Table::rowHeight(const Env& env, const TableRow& row, const QList<qreal>& widths) const
{
    qreal tallest = 0;
    for (int c = 0; c < widths.size() && c < row.cells.size(); ++c) {
        if (const NodePtr& content = row.cells[c].content)
            tallest = std::max(tallest, content->height(env, widths[c] - insets.left() - insets.right()));
    }
    // A row without any content still gets the height of its insets.
    return std::max(row.minHeight, tallest + insets.top() + insets.bottom());
}

NodePtr tableNode(Table table)
{
    // Counted before the table is moved away in the next statement.
    const int count = int(table.rows.size());
    // As a node the table is one block that is not split. To let it run over several pages, give
    // the Table itself to Document::add.
    return std::make_shared<pdf_kit::TableRowsNode>(std::make_shared<const Table>(std::move(table)), true, 0, count);
}

// ---- document -----------------------------------------------------------

Document::Document(PageSetup setup) : m_setup(std::move(setup)) {}

// A null block is skipped, so layout and render can call the stored nodes without a check.
void Document::add(NodePtr block)
{
    if (block)
        m_items.append(Item(std::move(block)));
}

void Document::add(Table table)
{
    // Kept as a table rather than turned into a node, because layout needs the single rows to
    // split it between pages.
    m_items.append(Item(std::move(table)));
}

void Document::pageBreak()
{
    m_items.append(Item(PageBreak{}));
}

void Document::setFooter(Footer footer)
{
    m_footer = std::move(footer);
}

QSizeF Document::pageSize() const
{
    // QPageLayout swaps the sides for landscape: A4 of 595 x 842 points becomes 842 x 595.
    return QPageLayout(m_setup.size, m_setup.orientation, QMarginsF()).fullRect(QPageLayout::Point).size();
}

QRectF Document::contentRect() const
{
    // In points from the paper's corner, the same coordinates render paints in, since its writer
    // has no margins and 72 units to the inch.
    return QRectF(QPointF(0, 0), pageSize()).marginsRemoved(m_setup.margins);
}

qreal Document::footerHeight(const Env& env) const
{
    // Room for one line of footer and the gap above it; a footer text with more lines would run
    // below this.
    return m_footer ? lineHeight(env, m_footer->style) + m_footer->gap : 0;
}

// Moves y down the page and puts each block at the full content width, starting a new page when
// the next one does not fit. env must belong to the device that is painted on later, as text
// heights depend on it.
QList<QList<PlacedNode>> Document::layout(const Env& env) const
{
    const QRectF content = contentRect();
    const qreal top = content.top();
    // With content from 20 to 800 and a footer of 12 plus a gap of 8, blocks may reach 780, plus
    // the slack.
    const qreal bottom = content.bottom() - footerHeight(env) + pdf_kit::kSlack;
    const qreal width = content.width();
    // The first page exists from the start, so a document without blocks still has one page.
    QList<QList<PlacedNode>> pages(1);
    qreal y = top;
    const auto newPage = [&] {
        pages.append(QList<PlacedNode>());
        y = top;
    };
    const auto place = [&](NodePtr node, qreal height) {
        pages.last().append({std::move(node), QRectF(content.left(), y, width, height)});
        y += height;
    };
    // A break takes effect at the next block, so trailing breaks add no page.
    bool breakPending = false;

    for (const Item& item : m_items) {
        if (std::holds_alternative<PageBreak>(item)) {
            breakPending = true;
            continue;
        }
        // A break on a page that is still empty does nothing, so breaks at the very beginning or
        // several in a row leave no blank pages.
        if (breakPending && !pages.last().isEmpty())
            newPage();
        breakPending = false;
        if (const NodePtr* node = std::get_if<NodePtr>(&item)) {
            const qreal h = (*node)->height(env, width);
            // A block higher than a page goes at the top of one and runs over the bottom edge;
            // without the test on y it would leave an empty page before it.
            if (y + h > bottom && y > top)
                newPage();
            place(*node, h);
        } else {
            // One shared copy serves all pieces, so the placed nodes do not depend on the
            // document's own list.
            const auto table = std::make_shared<const Table>(std::get<Table>(item));
            const QList<qreal> widths = table->columnWidths(width);
            const qreal headingHeight = table->heading ? table->rowHeight(env, *table->heading, widths) : 0;
            QList<qreal> heights;
            for (const TableRow& row : table->rows)
                heights << table->rowHeight(env, row, widths);
            const int count = int(heights.size());
            // The first row that has not been placed yet.
            int next = 0;
            bool first = true;
            // Runs at least once, so that a table without rows still shows its heading.
            do {
                const bool heading = first || table->repeatHeading;
                const qreal head = heading ? headingHeight : 0;
                // A piece holds its heading and at least one row.
                if (y + head + (next < count ? heights[next] : 0) > bottom && y > top)
                    newPage();
                qreal used = head;
                int end = next;
                // The first row is taken even if it is too high for the page; otherwise the loop
                // would not advance. With y at 700, a heading of 20, rows of 25 and a bottom of
                // 780.01, two rows end at 770 and the third, ending at 795, waits for the next
                // page.
                while (end < count && (end == next || y + used + heights[end] <= bottom))
                    used += heights[end++];
                place(std::make_shared<pdf_kit::TableRowsNode>(table, heading, next, end), used);
                first = false;
                next = end;
                // y is back at the top afterwards, so the test at the start of the loop does not
                // add a second page.
                if (next < count)
                    newPage();
            } while (next < count);
        }
    }
    return pages;
}

PdfResult Document::render() const
{
    PdfResult result;
    QBuffer buffer(&result.pdf);
    if (!buffer.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("تعذر إنشاء المستند");
        return result;
    }
    {
        // The writer and painter live in this inner block, so they are gone before the finished
        // bytes are looked at below.
        QPdfWriter writer(&buffer);
        writer.setResolution(72);  // one unit a point
        // The paper itself gets no margins: the painter's origin is then the page corner, and
        // contentRect supplies the margins instead.
        if (!writer.setPageLayout(QPageLayout(m_setup.size, m_setup.orientation, QMarginsF(), QPageLayout::Point))) {
            result.error = QStringLiteral("تعذر ضبط صفحة المستند");
            result.pdf.clear();
            return result;
        }
        const Env env{&writer};
        // Laid out completely before painting starts, with the writer's own metrics. That makes
        // the page total known for the footer of the first page.
        const QList<QList<PlacedNode>> pages = layout(env);
        result.pageCount = int(pages.size());

        QPainter painter;
        if (!painter.begin(&writer)) {
            result.error = QStringLiteral("تعذر الرسم على المستند");
            result.pdf.clear();
            return result;
        }
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        const QRectF content = contentRect();
        for (int p = 0; p < pages.size(); ++p) {
            // The painter's begin has already opened the first page; only the later ones are added
            // here.
            if (p > 0 && !writer.newPage()) {
                painter.end();
                result.error = QStringLiteral("تعذر إضافة صفحة إلى المستند");
                result.pdf.clear();
                return result;
            }
            for (const PlacedNode& placed : pages[p])
                placed.node->paint(painter, env, placed.box);
            if (m_footer) {
                // Pages are numbered from 1 for the reader, while p counts from 0.
                const NodePtr line = text(m_footer->text(p + 1, int(pages.size())), m_footer->style, m_footer->align);
                const qreal h = lineHeight(env, m_footer->style);
                // The line ends at the bottom of the content area, which leaves the gap between it
                // and the lowest block.
                line->paint(painter, env, QRectF(content.left(), content.bottom() - h, content.width(), h));
            }
        }
        // The end of the PDF is written here, so a failure means the bytes are incomplete and they
        // are dropped.
        if (!painter.end()) {
            result.error = QStringLiteral("تعذر إنهاء المستند");
            result.pdf.clear();
            return result;
        }
    }
    if (result.pdf.isEmpty())
        result.error = QStringLiteral("المستند فارغ");
    return result;
}

SavedFile saveInFolder(const QByteArray& pdf, const QString& fileName, const QString& folder)
{
    // Both paths are made absolute and cleaned, so the comparison below is between like forms.
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The file must lie directly in the folder. For the folder /a/b the name ../x.pdf becomes
    // /a/x.pdf, whose parent is /a, and is refused; so is a name with a subfolder.
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + fileName);
    // Names and system texts keep their own order inside the Arabic line.
    if (fileName.isEmpty() || QFileInfo(path).absolutePath() != base)
        return {{}, QStringLiteral("اسم الملف غير صالح: ") + bidi::isolateLtr(fileName)};
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier file of that name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        // The file system's words go to the log; the user is told which file.
        qWarning().noquote() << "A printout could not be saved:" << file.errorString();
        return {{}, QStringLiteral("تعذر حفظ الملف المؤقت: ") + bidi::isolateLtr(fileName)};
    }
    // A new file is made readable by all (minus the umask): narrow it.
    if (!privatestorage::restrictFile(path)) {
        // commit has already put the file in place, so when its access cannot be narrowed it is
        // taken away again.
        QFile::remove(path);
        return {{}, QStringLiteral("تعذر حفظ الملف المؤقت: ") + bidi::isolateLtr(fileName)};
    }
    return {path, {}};
}

SavedFile savePrintout(const QByteArray& pdf, const QString& fileName)
{
    const QString folder = privatestorage::printoutDirectory();
    if (folder.isEmpty())
        return {{}, QStringLiteral("تعذر إنشاء مجلد الملفات المؤقتة")};
    return saveInFolder(pdf, fileName, folder);
}

namespace {

// The property marking a context whose printout is being built.
constexpr const char* kBuildingProperty = "pdfkitBuilding";

} // namespace

bool buildingFor(const QObject* context)
{
    // A context that was never marked has no such property; that reads as false, as does a null
    // context.
    return context && context->property(kBuildingProperty).toBool();
}

// Returns true only when a build was started. A null context or one with a build under way gives
// false without calling done. The callbacks run in the context's thread.
bool buildAside(QObject* context, const Recipe& recipe, std::function<void(const PdfResult&)> done,
                std::function<void(bool)> busy)
{
    if (!context || buildingFor(context))
        return false;
    // A recipe that is not ok is answered at once: done has already run when this returns false,
    // and busy is not called.
    if (!recipe.ok()) {
        if (done)
            done(recipe.run());
        return false;
    }
    // Set before the work starts, so that a second request for the same context is turned away
    // until the result has arrived.
    context->setProperty(kBuildingProperty, true);
    if (busy)
        busy(true);
    // The watcher goes with context: once the page is closed the result is
    // dropped with the future, and nothing of the page is touched.
    auto* watcher = new QFutureWatcher<PdfResult>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, context, done = std::move(done), busy = std::move(busy)] {
        // The watcher is still sending its signal here, so it must not be deleted directly.
        watcher->deleteLater();
        // Moves the result out instead of copying the bytes; the future holds nothing afterwards,
        // so this can be done once.
        const PdfResult result = watcher->future().takeResult();
        // Cleared before the callbacks, so that done may start the next build for the same
        // context.
        context->setProperty(kBuildingProperty, false);
        if (busy)
            busy(false);
        if (done)
            done(result);
    });
    // Set only after connecting, or a build that finishes quickly could end unheard. recipe.make
    // is copied into the task, so the recipe need not outlive this call; it runs on a pool thread
    // and must not touch widgets.
    watcher->setFuture(QtConcurrent::run(workpool::pool(), recipe.make));
    return true;
}

// Ties a file to the life of owner, for example a printout to the page that shows it. A null owner
// or an empty path is ignored.
void removeWith(QObject* owner, const QString& path)
{
    if (!owner || path.isEmpty())
        return;
    // The path is captured by value, as the caller's string may be long gone when owner is
    // destroyed. Nothing of owner itself is used, since it is already being taken apart.
    QObject::connect(owner, &QObject::destroyed, [path] { QFile::remove(path); });
}

} // namespace pdfkit
