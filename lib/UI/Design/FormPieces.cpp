/*
 * Builds the forms' text box, saving row and picture grid, with much of the painting and measuring
 * done by hand. EditBox wraps an editor, paints the frame and hint around it and, once
 * growWithText has been called, refits its height when the text, the editor's size, the page's
 * size or the parent changes. PictureGrid builds new tiles from the paths on each setPictures call
 * and reports a clear click only as an index, leaving the list to the receiver. A tile decodes its
 * picture once, in its constructor, and paints from that copy.
 */
#include "UI/Design/FormPieces.h"

#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QToolButton>

namespace form_pieces_detail {

constexpr int kTileHeight = 112;
constexpr int kThumbSide = 240;
constexpr int kClearSide = 28;
constexpr int kCornerRadius = 6;

// A chosen picture, scaled down when read and cropped to fill its cell, with
// an optional clear button at the cell's reading start.
class PictureTile final : public QWidget {
public:
    PictureTile(const QString& path, form_pieces::PictureGrid::Cells cells, QWidget* parent)
        : QWidget(parent), m_cells(cells)
    {
        setProperty("path", path);
        setToolTip(QFileInfo(path).fileName());
        setFixedHeight(kTileHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize full = reader.size();
        // The shorter side becomes 240: a picture of 4000 by 3000 is read as 320 by 240, so both
        // sides still reach 240 if the orientation data turns it. An unknown size skips the
        // scaling, and a failed read leaves a null image, which paintEvent handles.
        if (full.isValid())
            reader.setScaledSize(full.scaled(kThumbSide, kThumbSide, Qt::KeepAspectRatioByExpanding));
        m_image = reader.read();
    }

    // The button gets its position in resizeEvent alone, so add it before the tile is first laid
    // out, as setPictures does.
    QToolButton* addClearButton(const QString& objectName)
    {
        m_clear = new QToolButton(this);
        m_clear->setObjectName(objectName);
        m_clear->setToolTip(QStringLiteral("إزالة"));
        m_clear->setAutoRaise(true);
        m_clear->setCursor(Qt::PointingHandCursor);
        m_clear->setIconSize(QSize(18, 18));
        m_clear->setIcon(assets::icon(QStringLiteral("close"), Qt::white));
        // Half the side as radius, 14 of 28, makes the button a circle.
        m_clear->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0, 0, 0, 140); border-radius: %1px; }")
                                   .arg(kClearSide / 2));
        m_clear->setFixedSize(kClearSide, kClearSide);
        return m_clear;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (m_clear)
            m_clear->move(isRightToLeft() ? width() - kClearSide - 4 : 4, 4);
    }

    void paintEvent(QPaintEvent*) override
    {
        const bool rounded = m_cells == form_pieces::PictureGrid::Cells::Rounded;
        QPainter painter(this);
        if (rounded) {
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath clip;
            clip.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
            painter.setClipPath(clip);
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_image.isNull()) {
            if (!rounded) {
                painter.fillRect(rect(), palette().mid());
                return;
            }
            const ThemeData& theme = AppScope::themeOf(this);
            painter.fillRect(rect(), theme.scheme->surfaceVariant);
            const QRect icon(QPoint(0, 0), QSize(28, 28));
            painter.drawPixmap(icon.translated(rect().center() - icon.center()),
                               assets::iconPixmap(QStringLiteral("broken_image"), theme.scheme->onSurfaceVariant, 28,
                                                  devicePixelRatioF()));
            return;
        }
        // The middle of the picture in the cell's proportions.
        QRect source(QPoint(0, 0), size().scaled(m_image.size(), Qt::KeepAspectRatio));
        // The source is the largest rectangle of the cell's shape that fits in the picture. For a
        // cell of 112 by 112 and a picture of 320 by 240 it is 240 by 240, and centring it cuts 40
        // from the left and right.
        source.moveCenter(m_image.rect().center());
        painter.drawImage(rect(), m_image, source);
    }

private:
    QImage m_image;
    form_pieces::PictureGrid::Cells m_cells;
    QToolButton* m_clear = nullptr;
};

} // namespace form_pieces_detail

namespace form_pieces {

EditBox::EditBox(QPlainTextEdit* edit, const QString& hint, const QString& iconName, int iconSide, QWidget* parent)
    : QWidget(parent), m_edit(edit), m_hint(hint), m_iconName(iconName), m_iconSide(iconSide)
{
    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(tokens.spaceM, tokens.spaceS, tokens.spaceS, tokens.spaceS);
    row->setSpacing(tokens.spaceS);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(iconSide, iconSide);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    // The editor becomes a child of the box and is destroyed with it.
    edit->setParent(this);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setFont(withPixelSize(edit->font(), tokens.textBody + 1));
    QPalette clear = edit->palette();
    // The editor's own background would otherwise cover the field box that paintEvent draws behind
    // it.
    clear.setColor(QPalette::Base, Qt::transparent);
    edit->setPalette(clear);
    edit->installEventFilter(this);
    design::keepFollowingTextDirection(edit);
    row->addWidget(edit, 1);
    // The box has to repaint on each edit as well, since the hint is drawn by the box and depends
    // on whether the text is empty.
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        if (m_grows)
            fitToText();
        update();
    });
    refreshIcon();
}

void EditBox::growWithText(int leastLines)
{
    m_grows = true;
    m_leastLines = qMax(1, leastLines);
    // Shown once the text runs past the page's room.
    design::useThinScrollBars(m_edit);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumHeight(AppScope::themeOf(this).tokens.controlHeight + 4);
    fitToText();
}

void EditBox::setError(bool error)
{
    m_error = error;
    update();
}

void EditBox::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    design::paintFieldBox(painter, QRectF(rect()).adjusted(1, 1, -1, -1), theme, palette().color(QPalette::Base),
                          m_error, m_edit->hasFocus());
    design::paintEditHint(painter, m_edit, m_hint, m_hintDirection.value_or(layoutDirection()));
}

// The focus belongs to the editor while its frame is drawn by the box, so focus changes repaint
// the box. A resized editor may wrap differently, and a resized page changes the room, so both
// lead to a new fit.
bool EditBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    if (m_grows && (watched == m_edit || watched == m_page) && event->type() == QEvent::Resize)
        fitToText();
    return QWidget::eventFilter(watched, event);
}

void EditBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The icon is a pixmap already tinted with the theme's colour, so a new palette or parent
    // calls for drawing it again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        refreshIcon();
    // A new parent can put the box in another scrolling area, which roomLines then has to look up
    // and watch.
    if (event->type() == QEvent::ParentChange && m_grows)
        fitToText();
}

int EditBox::roomLines()
{
    // The nearest scrolling area the box lies in: the page's body.
    QWidget* page = window();
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
            page = area->viewport();
            break;
        }
    }
    if (page != m_page) {
        // Only the current page may trigger refits. m_page is null here if the earlier page has
        // been destroyed.
        if (m_page)
            m_page->removeEventFilter(this);
        m_page = page;
        // Without a parent, window() is the box itself, which is remembered but not filtered.
        if (page != this)
            page->installEventFilter(this);
    }
    // Three fifths of the page: the box and the fields around it stay in
    // sight together.
    const int lineSpacing = qMax(1, QFontMetrics(m_edit->font()).lineSpacing());
    // With a line spacing of 20, a page 700 high gives 420 / 20 = 21 lines; one 200 high would
    // give 6 and is raised to 8.
    return qMax(kRoomLines, page->height() * 3 / 5 / lineSpacing);
}

// As many lines as the text takes at the editor's width, within the page's
// room.
void EditBox::fitToText()
{
    const QFontMetrics metrics(m_edit->font());
    // The document margin lies on both sides of the text, so it comes off twice to get the width
    // that lines wrap at.
    const int width = m_edit->viewport()->width() - int(2 * m_edit->document()->documentMargin());
    const int room = roomLines();
    auto* stored = qobject_cast<StoredTextEdit*>(m_edit);
    const bool parts = stored && stored->isPartShown();
    // Laid out again only for another text, width, room or font: each
    // resize of the page would otherwise lay the whole text out once more.
    const Fit fit{m_edit->document()->revision(), width, room, parts, m_edit->font().key()};
    if (m_fit && *m_fit == fit)
        return;
    // Stored before the height is set: setting it resizes the editor, which leads back here
    // through eventFilter, and the stored fit ends that call if the width is still the same.
    m_fit = fit;
    int lines = parts ? room : 0;
    if (!parts) {
        // The editor starts a new block at each newline, so each paragraph is laid out by itself.
        const QStringList paragraphs = m_edit->toPlainText().split(QLatin1Char('\n'));
        for (const QString& paragraph : paragraphs) {
            QTextLayout layout(paragraph, m_edit->font());
            QTextOption option;
            // The default wrap mode of QPlainTextEdit; an editor set to another one would break
            // lines elsewhere than this count does.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            int count = 0;
            // Past the room the count no longer matters.
            for (QTextLine line = layout.createLine(); line.isValid() && lines + count <= room;
                 line = layout.createLine()) {
                // An editor not laid out yet can leave a width of zero or less, so the line gets
                // at least 20 pixels.
                line.setLineWidth(qMax(width, 20));
                ++count;
            }
            layout.endLayout();
            // An empty paragraph still takes a line. With room for 8, a first paragraph of 20
            // lines stops counting at 9, which is enough to know that the text overflows.
            lines += qMax(count, 1);
            if (lines > room)
                break;
        }
    }
    // Decided before the count is cut to the room: 9 lines in a room of 8 must scroll, though the
    // next line brings them down to 8.
    const bool scrolls = parts || lines > room;
    // The upper bound rises to m_leastLines when the room is smaller, as qBound needs its minimum
    // not to exceed its maximum.
    lines = qBound(m_leastLines, lines, qMax(room, m_leastLines));
    m_edit->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Room as well for what the editor keeps under or over its text (the
    // bar of a long text's parts), outside its viewport.
    const int kept = stored ? stored->partBarHeight()
                            : qMax(0, m_edit->contentsRect().height() - m_edit->viewport()->height());
    // Three lines at a spacing of 20 with a document margin of 4 and nothing kept make 60 + 8 + 4
    // = 72.
    const int height = metrics.lineSpacing() * lines + int(2 * m_edit->document()->documentMargin()) + 4 + kept;
    if (m_edit->height() != height)
        m_edit->setFixedHeight(height);
    // A page short of room would otherwise squeeze the box down to its
    // least height, over the editor's lines.
    const QMargins margins = layout()->contentsMargins();
    setMinimumHeight(qMax(AppScope::themeOf(this).tokens.controlHeight + 4, height + margins.top() + margins.bottom()));
}

void EditBox::refreshIcon()
{
    m_icon->setPixmap(
        assets::iconPixmap(m_iconName, AppScope::themeOf(this).iconColor, m_iconSide, devicePixelRatioF()));
}

QImage onWhite(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image;
    // RGB32 has no alpha channel, so the result is opaque. An image without alpha has already been
    // returned unchanged.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    // Ended before flat is returned, so no painter is still open on it.
    painter.end();
    return flat;
}

SavingRow savingRow(QWidget* parent, const QString& objectName, QWidget* indicator)
{
    SavingRow row;
    row.view = new QWidget(parent);
    row.view->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row.view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    if (indicator) {
        // The layout sits on row.view, so adding the indicator makes it a child of the row;
        // row.dots stays null in this case.
        layout->addWidget(indicator);
    } else {
        row.dots = new LottieWidget(QStringLiteral("assets/images/Animation/loading-dots-in-yellow.json"), row.view);
        row.dots->setFixedSize(90, 44);
        layout->addWidget(row.dots);
    }
    row.text = plainLabel(QStringLiteral("جاري الحفظ...."), row.view);
    layout->addWidget(row.text);
    layout->addStretch(1);
    return row;
}

PictureGrid::PictureGrid(const QString& gridName, const QString& tileName, Cells cells, QWidget* parent)
    : QScrollArea(parent), m_tileName(tileName), m_cells(cells)
{
    // The grid takes the viewport's width, which the equal column stretches below then share out.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    design::useThinScrollBars(this);
    m_grid = new QWidget(this);
    m_grid->setObjectName(gridName);
    auto* layout = new QGridLayout(m_grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppScope::themeOf(parent).tokens.spaceXs);
    for (int column = 0; column < kColumns; ++column)
        layout->setColumnStretch(column, 1);
    setWidget(m_grid);
}

void PictureGrid::setPictures(const QStringList& paths)
{
    auto* layout = static_cast<QGridLayout*>(m_grid->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Gone from sight at once; deleted later, as a cell's own clear
            // button may have started this.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the item over to the caller, and deleting it does not delete the widget it
        // held.
        delete item;
    }
    // A grid layout keeps its row count when emptied, so the stretch row of a longer list would
    // stay and push the new rows apart.
    for (int row = 0; row < layout->rowCount(); ++row)
        layout->setRowStretch(row, 0);
    for (int index = 0; index < paths.size(); ++index) {
        auto* tile = new form_pieces_detail::PictureTile(paths.at(index), m_cells, m_grid);
        tile->setObjectName(m_tileName);
        // Counts from 1, while removeRequested counts from 0.
        tile->setProperty("position", index + 1);
        // Read as the tiles are made, so setRemovable must come before setPictures to have an
        // effect on them.
        if (!m_clearName.isEmpty()) {
            // The index is fixed when the tile is made and fits the list passed in here; after a
            // removal, setPictures has to run again to renumber the tiles.
            connect(tile->addClearButton(m_clearName), &QToolButton::clicked, this,
                    [this, index] { emit removeRequested(index); });
        }
        // Index 4 goes to row 1, column 1.
        layout->addWidget(tile, index / kColumns, index % kColumns);
    }
    // The first unused row takes the spare height and keeps the tiles at the top: 7 pictures fill
    // rows 0 to 2, and (7 + 2) / 3 = 3 gets the stretch. With no pictures it is row 0.
    layout->setRowStretch(int((paths.size() + kColumns - 1) / kColumns), 1);
}

} // namespace form_pieces
