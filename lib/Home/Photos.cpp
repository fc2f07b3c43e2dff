/*
 * Shows a paged grid of photos under a row of gallery tabs, with a floating button that changes
 * the column count and a viewer that opens on a tap. Loads are asked of a shared Photos_Provider,
 * and its change notices run refresh(), which picks the page of the stack to show and then syncs
 * the grid and the footer. The provider may pass to another page of this kind; the
 * ScrollController it holds tells which page has it, so the controller is compared before paging
 * is reset or taken back. The geometry functions of Photos are static and work left to right, and
 * PhotoGrid mirrors their result.
 */
#include "Home/Photos.h"

#include "Home/HomeRecords.h"
#include "Providers/Photos_Provider.h"
#include "Providers/ScrollController.h"
#include "Services/AppServices.h"
#include "Services/Network/AddressParts.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/HeroFlight.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/SlideRightRoute.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/PlainLabel.h"
#include "Widget/ListFooter.h"
#include "Widget/LottieWidget.h"
#include "Widget/ScrollBarAdaptor.h"
#include "Widget/VirtualColumn.h"
#include "Widget/TapTracker.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace photos_page {

const QColor kAmber(0xFF, 0xC1, 0x07);
constexpr qreal kCellRadius = 10;
// The amber shows this much around the photo.
constexpr int kCellPadding = 4;
constexpr int kTabRowHeight = 48;
constexpr int kTabHeight = 34;
constexpr int kTabPadding = 16;
constexpr int kTabSpacing = 6;
constexpr int kTabRowInset = 8;
constexpr int kFabSize = FloatingButton::kSize;
constexpr int kFabMargin = 16;
constexpr int kWaitingAnimationSide = 200;
// Further than this between press and release is a drag, not a tap.

const char* const kWaitingAnimation = "assets/images/Animation/photo.json";

// One photo of the grid: an amber card with the photo centred in it, fitted
// whole once its size is known. A tap (or Enter) opens it.
class PhotoCell : public QWidget {
    Q_OBJECT
public:
    // The row is kept whole, since PhotoGrid::isStale() compares it with the provider's current
    // row to tell whether this cell still shows the right photo.
    PhotoCell(Json row, int index, QWidget* parent) : QWidget(parent), m_row(std::move(row)), m_index(index)
    {
        setObjectName(QStringLiteral("photoCell"));
        setProperty("photoIndex", index);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        const QString name = home::textForm(m_row, "image");
        m_photo = buildCachedNetworkImage(net::fileAddress(Photos::photosBase(), name), this);
        m_photo->setObjectName(QStringLiteral("photoCellPicture"));
        // Presses on the picture have to reach the cell, whose TapTracker decides what counts as a
        // tap.
        m_photo->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_photo->setCornerRadius(kCellRadius - kCellPadding / 2.0);
        // The tag is the photo's index as text, so no two cells of one grid share a tag.
        hero::setTag(m_photo, QString::number(index));
        // Until the picture is ready its size is empty and placePhoto() lets it fill the card;
        // from here on the real proportions are known and it is fitted.
        connect(m_photo, &CachedNetworkImage::ready, this, [this] {
            m_pictureSize = m_photo->image().size();
            placePhoto();
        });
    }

    const Json& row() const { return m_row; }
    int index() const { return m_index; }
    CachedNetworkImage* photo() const { return m_photo; }

signals:
    void openRequested(PhotoCell* cell);

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A soft shadow under the card, as a raised card has.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 28));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 1.5, -0.5, 0), kCellRadius, kCellRadius);
        painter.setBrush(kAmber);
        // The card ends 1.5 px above the widget's foot, so the darker shape drawn before it shows
        // there as the shadow.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -1.5), kCellRadius, kCellRadius);
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(AppScope::themeOf(this).scheme->primary, 2));
            // A 2 px pen reaches 1 px to each side of its path, hence the inset of 1. The bottom
            // takes 2.5, which is that 1 plus the 1.5 the card leaves to the shadow.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -2.5), kCellRadius - 1, kCellRadius - 1);
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        placePhoto();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_tap.press(event, rect())) {
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_tap.release(event, rect())) {
            emit openRequested(this);
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (TapTracker::opensOnKey(event)) {
            emit openRequested(this);
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    // Runs on each resize and once the picture is ready, as both the room and the picture's size
    // decide the result.
    void placePhoto()
    {
        // The foot gives up one pixel more for the shadow. In a cell of 100 by 100 the room is 92
        // by 91, and a picture of 400 by 300 becomes 92 by 69, centred.
        const QRect inner = rect().adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding - 1);
        // A cell of 9 px or less has no room left, and the photo then keeps its former geometry.
        if (inner.isEmpty())
            return;
        if (m_pictureSize.isEmpty()) {
            m_photo->setGeometry(inner);
            return;
        }
        QRect fitted(QPoint(), m_pictureSize.scaled(inner.size(), Qt::KeepAspectRatio));
        fitted.moveCenter(inner.center());
        m_photo->setGeometry(fitted);
    }

    Json m_row;
    int m_index = 0;
    CachedNetworkImage* m_photo = nullptr;
    // Empty until the picture is ready.
    QSize m_pictureSize;
    TapTracker m_tap;
};

// The grid's content: square cells, as many to a row as the page's column
// count. Only the cells of the rows in and around the viewport exist.
class PhotoGrid : public VirtualColumn {
    Q_OBJECT
public:
    PhotoGrid(PagedListProvider& provider, QScrollArea* area)
        : VirtualColumn(provider, area, Follow::Rows), m_provider(&provider)
    {
        setObjectName(QStringLiteral("photosGrid"));
    }

    int columns() const { return m_columns; }

    // Keeps the first photo in view in view.
    void setColumns(int columns)
    {
        // The first row in view is worked out with the old column count, so this part must come
        // before m_columns changes. With row 4 at the top of 3 columns the anchor is photo 12,
        // which 4 columns place in row 3.
        if (columns == m_columns)
            return;
        QScrollBar* bar = area()->verticalScrollBar();
        const int side = Photos::cellSide(width(), m_columns);
        const int firstRow = std::max(0, (bar->value() - Photos::kEndInset) / std::max(1, side + Photos::kGap));
        const int anchor = firstRow * m_columns;
        m_columns = columns;
        // The new count is already set here because the geometry overrides read m_columns. The
        // scroll value follows the sync, since QScrollBar clamps a value to the range it has at
        // that moment.
        sync();
        bar->setValue(Photos::cellRect(anchor, m_columns, width()).top() - Photos::kEndInset);
        relayout();
    }

    // The cast holds because makeEntry() creates nothing but PhotoCells. Photos scrolled far out
    // of view have no cell and are missing from the list.
    QList<PhotoCell*> cells() const
    {
        QList<PhotoCell*> cells;
        for (QWidget* entry : entryWidgets())
            cells.append(static_cast<PhotoCell*>(entry));
        return cells;
    }

signals:
    void openRequested(int index, QWidget* photo);

protected:
    int entryCount() const override { return int(m_provider->items().size()); }

    // One row beyond each edge of the viewport.
    std::pair<int, int> entriesWithin(int top, int bottom) const override
    {
        // The pitch is one cell and its gap, and never zero because cellSide() gives at least 1.
        // With a pitch of 100, three columns and edges at 450 and 1050 past the inset, rows 3 to
        // 11 are wanted, that is photos 9 to 35. The end is not cut to the number of photos.
        const int pitch = Photos::cellSide(width(), m_columns) + Photos::kGap;
        const int firstRow = std::max(0, (top - Photos::kEndInset) / pitch - 1);
        const int lastRow = std::max(0, (bottom - Photos::kEndInset) / pitch + 1);
        return {firstRow * m_columns, (lastRow + 1) * m_columns - 1};
    }

    QRect entryGeometry(int index, const QWidget*) const override
    {
        // cellRect() counts columns from the left; visualRect() mirrors the cell within the grid,
        // so that photo 0 stands at the right in a right-to-left layout.
        return QStyle::visualRect(layoutDirection(), rect(), Photos::cellRect(index, m_columns, width()));
    }

    QWidget* makeEntry(int index) override
    {
        // The cell is a child of the grid and reports itself when tapped; the grid passes on its
        // index and picture.
        auto* cell = new PhotoCell(m_provider->items()[index], index, this);
        connect(cell, &PhotoCell::openRequested, this,
                [this](PhotoCell* from) { emit openRequested(from->index(), from->photo()); });
        return cell;
    }

    bool isStale(int index, const QWidget* entry) const override
    {
        // Compared by value, so a reload that brings an equal row at this index does not make the
        // cell stale.
        return m_provider->items()[index] != static_cast<const PhotoCell*>(entry)->row();
    }

    int contentHeight() const override
    {
        // The height follows the viewport's width while the cells are placed by the grid's own.
        // The two agree on the row pitch only as long as the grid is as wide as the viewport.
        return Photos::gridHeight(int(m_provider->items().size()), m_columns, area()->viewport()->width());
    }

private:
    QPointer<PagedListProvider> m_provider;
    // Changed by setColumns() alone, which moves the scroll position along with it.
    int m_columns = Photos::kStartColumns;
};

// One gallery's tab: its name, in a pill of the primary colour while chosen.
class GalleryTab : public QAbstractButton {
    Q_OBJECT
public:
    GalleryTab(int index, QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("photosGalleryTab"));
        setProperty("galleryIndex", index);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kTabHeight);
    }

    // The chosen tab has a heavier font and so another width; updateGeometry() makes the row ask
    // for the size hint again, while update() only repaints.
    void setSelected(bool selected)
    {
        m_selected = selected;
        setProperty("selected", selected);
        updateGeometry();
        update();
    }
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override
    {
        // Measured with the same font and the same shown text that paintEvent() draws, so the two
        // must change together. A label 60 px wide gives 60 + 1 + 2 * 16 = 93.
        const int label = QFontMetrics(labelFont()).horizontalAdvance(shownButtonText(text())) + 1;
        return {label + 2 * kTabPadding, kTabHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side keeps the 1 px outline inside the widget. The pill is then
        // 33 high and its radius 16.5, which makes the ends half circles.
        const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = pill.height() / 2;
        if (m_selected) {
            QColor fill = theme.scheme->primary;
            fill.setAlphaF(theme.isDark() ? 0.24f : 0.12f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(pill, radius, radius);
        } else {
            QColor border = theme.scheme->outlineVariant;
            painter.setPen(QPen(border, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(pill, radius, radius);
        }
        if (hasFocus()) {
            painter.setPen(QPen(theme.scheme->primary, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(pill.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        }
        painter.setFont(labelFont());
        painter.setPen(m_selected ? theme.scheme->primary : theme.scheme->onSurfaceVariant);
        painter.drawText(rect().adjusted(kTabPadding, 0, -kTabPadding, 0), Qt::AlignCenter | Qt::TextSingleLine,
                         shownButtonText(text()));
    }

private:
    // Built anew at each use, so a change of theme or selection needs no stored font to be
    // updated.
    QFont labelFont() const
    {
        QFont font = this->font();
        font.setPixelSize(AppScope::themeOf(this).tokens.textBody);
        font.setWeight(m_selected ? QFont::DemiBold : QFont::Medium);
        return font;
    }

    bool m_selected = false;
};

// The row under the tabs: the page's surface and a hairline at its foot.
class TabStrip : public QWidget {
public:
    explicit TabStrip(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("photosGalleryStrip")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.fillRect(rect(), theme.scheme->surface);
        QColor line = theme.scheme->outlineVariant;
        line.setAlphaF(0.6f);
        painter.fillRect(QRectF(0, height() - 1, width(), 1), line);
    }
};

// The scrollable row of gallery tabs, from the start edge (the right in
// Arabic). A wheel turned over it scrolls it sideways.
class GalleryTabs : public QScrollArea {
    Q_OBJECT
public:
    explicit GalleryTabs(QWidget* parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("photosGalleryTabs"));
        setFrameShape(QFrame::NoFrame);
        setFixedHeight(kTabRowHeight);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The strip fills the viewport when the tabs are narrower than it; the stretch at the end
        // of the row then takes the spare width and holds the tabs at the start edge.
        setWidgetResizable(true);
        m_strip = new TabStrip(this);
        m_row = new QHBoxLayout(m_strip);
        // The 1 px at the bottom leaves the strip's hairline free.
        m_row->setContentsMargins(kTabRowInset, 0, kTabRowInset, 1);
        m_row->setSpacing(kTabSpacing);
        m_row->addStretch(1);
        setWidget(m_strip);
    }

    QList<GalleryTab*> tabs() const { return m_tabs; }
    int current() const { return m_current; }

    void setLabels(const QStringList& labels)
    {
        // Tabs are rebuilt only when their number changes; otherwise they are renamed in place and
        // keep their focus. Inserting at i keeps the stretch behind the last tab.
        if (labels.size() != m_tabs.size()) {
            qDeleteAll(m_tabs);
            m_tabs.clear();
            for (int i = 0; i < labels.size(); ++i) {
                auto* tab = new GalleryTab(i, m_strip);
                connect(tab, &QAbstractButton::clicked, this, [this, i] { emit tabClicked(i); });
                m_row->insertWidget(i, tab, 0, Qt::AlignVCenter);
                m_tabs.append(tab);
            }
        }
        // The label is set through buttonText() and the tab reads it back through
        // shownButtonText() to measure and draw it, so the two calls belong together.
        for (int i = 0; i < labels.size(); ++i)
            m_tabs[i]->setText(buttonText(labels[i]));
        // The choice survives new labels if it still exists: tab 4 of five becomes tab 2 when
        // three are left. The inner max keeps the upper bound at 0 for an empty list, as
        // std::clamp needs bounds in order.
        setCurrent(std::clamp(m_current, 0, std::max(0, int(m_tabs.size()) - 1)));
    }

    void setCurrent(int index)
    {
        // An index outside the row is stored too and leaves no tab selected; only a valid one is
        // scrolled to, with 24 px to spare beside it.
        m_current = index;
        for (int i = 0; i < m_tabs.size(); ++i)
            m_tabs[i]->setSelected(i == index);
        if (index >= 0 && index < m_tabs.size())
            ensureWidgetVisible(m_tabs[index], 24, 0);
    }

signals:
    void tabClicked(int index);

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        const QPoint delta = event->angleDelta();
        // The axis with the larger turn wins, and y wins a tie. A usual wheel notch of 120 moves
        // the row by 60 px, upwards being towards lower scroll values.
        const int steps = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() - steps / 2);
        // Accepted even at either end of the row, so the turn is not passed on to a parent.
        event->accept();
    }

private:
    TabStrip* m_strip = nullptr;
    QHBoxLayout* m_row = nullptr;
    QList<GalleryTab*> m_tabs;
    int m_current = 0;
};

} // namespace photos_page

Photos::Photos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("photos"));
    // The provider is shared and not owned by the page, which is why the later methods check
    // m_provider before they use it.
    Photos_Provider& provider = ProviderList::get<Photos_Provider>();
    m_provider = &provider;
    provider.getGallery();
    provider.firstLoad();
    m_controller = new ScrollController(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_tabs = new photos_page::GalleryTabs(this);
    // Hidden until refreshGalleries() has names to show.
    m_tabs->hide();
    column->addWidget(m_tabs);
    connect(m_tabs, &photos_page::GalleryTabs::tabClicked, this, &Photos::chooseGallery);

    // refresh() picks the pages by number, so the order in which they are added below is fixed: 0
    // waiting, 1 list, 2 failure, 3 empty.
    m_states = new QStackedWidget(this);
    column->addWidget(m_states, 1);

    auto* waitingPage = new QWidget(m_states);
    waitingPage->setObjectName(QStringLiteral("photosWaiting"));
    auto* waitingColumn = new QVBoxLayout(waitingPage);
    waitingColumn->setContentsMargins(kWaitingPadding, kWaitingPadding, kWaitingPadding, kWaitingPadding);
    waitingColumn->setSpacing(8);
    waitingColumn->addStretch(1);
    m_waiting = new LottieWidget(QString::fromLatin1(photos_page::kWaitingAnimation), waitingPage);
    m_waiting->setObjectName(QStringLiteral("photosLoading"));
    m_waiting->setFixedSize(photos_page::kWaitingAnimationSide, photos_page::kWaitingAnimationSide);
    waitingColumn->addWidget(m_waiting, 0, Qt::AlignHCenter);
    m_waitingText = new QLabel(waitingPage);
    m_waitingText->setObjectName(QStringLiteral("photosPleaseWait"));
    m_waitingText->setAlignment(Qt::AlignCenter);
    waitingColumn->addWidget(m_waitingText, 0, Qt::AlignHCenter);
    waitingColumn->addStretch(1);
    m_states->addWidget(waitingPage);

    auto* listPage = new QWidget(m_states);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_area = design::contentScrollArea(listPage, QStringLiteral("photosGridArea"));
    m_grid = new photos_page::PhotoGrid(provider, m_area);
    m_area->setWidget(m_grid);
    // QScrollArea::setWidget() turns the widget's background fill on, so this has to come after
    // it.
    m_grid->setAutoFillBackground(false);
    listColumn->addWidget(m_area, 1);
    m_footer = new ListFooter(provider, listColumn);
    m_states->addWidget(listPage);
    m_states->addWidget(makeFailureView(m_states, QStringLiteral("photosFailure"), [this] { reload(); },
                                        [&provider] { return provider.loadError(); }));
    m_states->addWidget(makeEmptyView(m_states, QStringLiteral("photosEmpty")));
    // Placed at index 0, the notice stands above the grid although it is added last.
    listColumn->insertWidget(0, new RefreshNotice(provider, [this] { reload(); }, listPage));

    // The button is in no layout; it floats over the stack and placeButton() sets its position by
    // hand.
    m_button = new FloatingButton(QString(), this);
    m_button->setObjectName(QStringLiteral("photosColumnsButton"));
    m_button->setIconName(columnIconName(m_columns));
    connect(m_button, &QAbstractButton::clicked, this, &Photos::cycleColumns);

    ScrollBarAdaptor::attach(m_area, m_controller);
    // Besides serving the paging, this marks the page as the provider's holder, which the
    // destructor and showEvent() test.
    provider.setController(m_controller);
    m_footer->followMoves(m_controller);
    connect(m_grid, &photos_page::PhotoGrid::openRequested, this, [this](int index, QWidget*) { openPhoto(index); });
    // Every list a first load yields replaces the rows.
    connect(&provider, &QAbstractItemModel::modelReset, this, [this] { m_firstPageArrived = true; });
    ProviderList::listen<Photos_Provider>(this, [this] { refresh(); });
    // The loads were started before the page listened, so the state they have reached is read once
    // by hand.
    refresh();
}

Photos::~Photos()
{
    // The paging is reset only while this page holds the provider: a page of
    // the same kind above this one may hold it now.
    if (m_provider && (!m_provider->controller() || m_provider->controller() == m_controller))
        m_provider->close();
}

int Photos::nextColumnCount(int columns)
{
    // The count climbs by one up to kMaxColumns and then starts again at 1; a count below 1 also
    // leads to 1.
    return columns >= kMaxColumns || columns < 1 ? 1 : columns + 1;
}

QString Photos::columnIconName(int columns)
{
    // Only odd and even are told apart, so 1 and 3 columns share an icon.
    return columns % 2 == 1 ? QStringLiteral("list") : QStringLiteral("view_list");
}

QString Photos::galleryLabel(const Json& row, const Languages& texts)
{
    const QString name = home::textForm(row, "gallery");
    // The test is on the text form, so a gallery whose name is the very word "null" gets the same
    // label as one without a name.
    return name == QLatin1String("null") ? texts.noClassification() : name;
}

QString Photos::photosBase()
{
    return appSettings().apiBaseUrl + QStringLiteral("/Photos/");
}

int Photos::cellSide(int width, int columns)
{
    columns = std::max(1, columns);
    // What the insets and gaps leave is split evenly and rounded down. With an inset of 10 and a
    // gap of 8, for instance, a width of 340 in 3 columns gives (340 - 20 - 16) / 3 = 101, and one
    // pixel stays unused. The result is at least 1, however narrow the page.
    return std::max(1, (width - 2 * kSideInset - (columns - 1) * kGap) / columns);
}

QRect Photos::cellRect(int index, int columns, int width)
{
    columns = std::max(1, columns);
    const int side = cellSide(width, columns);
    // Photos run row by row: in 3 columns, index 7 is in column 1 of row 2, both counted from 0.
    const int column = index % columns;
    const int row = index / columns;
    return {kSideInset + column * (side + kGap), kEndInset + row * (side + kGap), side, side};
}

int Photos::gridHeight(int count, int columns, int width)
{
    columns = std::max(1, columns);
    // Rounds up so that a part-filled row counts: 7 photos in 3 columns need (7 + 2) / 3 = 3 rows.
    // No rows return early, as the formula below would otherwise subtract a gap.
    const int rows = (std::max(0, count) + columns - 1) / columns;
    if (rows == 0)
        return 2 * kEndInset;
    return 2 * kEndInset + rows * cellSide(width, columns) + (rows - 1) * kGap;
}

void Photos::setColumnCount(int columns)
{
    // The page, the button's icon and the grid each depend on the count, so changes go through
    // here to keep them in step.
    m_columns = std::clamp(columns, 1, kMaxColumns);
    m_button->setIconName(columnIconName(m_columns));
    m_grid->setColumns(m_columns);
}

void Photos::reload()
{
    if (!m_provider)
        return;
    // The gallery names are asked for again only if there are none, for instance after their load
    // failed.
    if (m_provider->galleries().isEmpty())
        m_provider->getGallery();
    // Cleared before the provider is called, so that a notice sent during the call already finds
    // the page waiting for new rows.
    m_firstPageArrived = false;
    m_provider->reloadInPlace();
}

void Photos::cycleColumns()
{
    setColumnCount(nextColumnCount(m_columns));
}

void Photos::chooseGallery(int index)
{
    if (!m_provider || index < 0 || index >= m_provider->galleries().size())
        return;
    m_currentGallery = index;
    m_tabs->setCurrent(index);
    // The new gallery's photos start at the top.
    m_area->verticalScrollBar()->setValue(0);
    // Until the model is reset with the new gallery's rows, refresh() shows the waiting page in
    // place of the former gallery's photos.
    m_firstPageArrived = false;
    m_provider->selectGallery(index);
}

void Photos::openPhoto(int index)
{
    if (!m_provider || index < 0 || index >= m_provider->items().size())
        return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // Stays null when the photo has no cell at the moment; the viewer then opens without the
    // flight.
    QWidget* source = nullptr;
    for (photos_page::PhotoCell* cell : m_grid->cells()) {
        if (cell->index() == index)
            source = cell->photo();
    }
    // The viewer reads the album's rows where the list holds them, and its
    // further pages as it goes.
    QPointer<PagedListProvider> list = m_provider.data();
    // The page is built by the route, so the list is held by a QPointer: if the provider is gone
    // by then, the viewer gets null and not a dangling pointer. The address base is copied in for
    // the same reason.
    SlideRightRoute route([list, index, base = photosBase()]() -> QWidget* {
        return new GalleryPhotosWidget(list.data(), index, QStringLiteral("photos"), QStringLiteral("image"), base);
    }, QStringLiteral("GalleryPhotosWidget"));
    // Read before the route is moved into the navigator, as it must not be relied on afterwards.
    const int duration = route.forwardMs;
    navigator->push(std::move(route));
    // The flight needs the viewer as its goal, and that is the top page only after the push.
    if (source)
        hero::fly(source, navigator->topPage(), duration);
}

void Photos::refresh()
{
    if (!m_provider)
        return;
    refreshGalleries();
    const ListState state = m_provider->listState();
    // The order of the tests matters. Failure comes first, so a failed load does not stay on the
    // waiting page although no rows came; a missing first page comes before "empty", so the empty
    // view waits for a real answer.
    m_states->setCurrentIndex(state == ListState::Failed                               ? 2
                              : state == ListState::Loading || !m_firstPageArrived ? 0
                              : state == ListState::Empty                          ? 3
                                                                                     : 1);
    m_grid->sync();
    m_footer->refresh();
}

void Photos::refreshGalleries()
{
    // While the names load (or when the server lists none) the row takes no
    // room.
    const bool show = !m_provider->isGalleryLoading() && !m_provider->galleries().isEmpty();
    // The labels are rebuilt only when the names differ or the row was hidden, since refresh()
    // runs on each notice of the provider. The list is not empty here, so the upper bound of the
    // clamp below is at least 0.
    if (show && (!m_galleriesShown || m_provider->galleries() != m_shownGalleries)) {
        m_shownGalleries = m_provider->galleries();
        m_galleriesShown = true;
        m_currentGallery = std::clamp(m_currentGallery, 0, int(m_shownGalleries.size()) - 1);
        retext();
        m_tabs->setCurrent(m_currentGallery);
    }
    // Forgetting that the row was shown makes its next appearance set the labels again, even for
    // equal names.
    if (!show)
        m_galleriesShown = false;
    m_tabs->setVisible(show);
}

// Runs for new gallery names and as the callback given to AppScope::follow(). It reads the page's
// own copy of the galleries and so does not need the provider.
void Photos::retext()
{
    const Languages& texts = AppScope::textsOf(this);
    m_waitingText->setText(texts.pleaseWait());
    const ThemeData& theme = AppScope::themeOf(this);
    QFont font = m_waitingText->font();
    font.setPixelSize(theme.tokens.textBody);
    font.setWeight(QFont::Medium);
    m_waitingText->setFont(font);
    QPalette palette = m_waitingText->palette();
    palette.setColor(QPalette::WindowText, theme.scheme->onSurfaceVariant);
    m_waitingText->setPalette(palette);
    QStringList labels;
    for (const Json& row : std::as_const(m_shownGalleries))
        labels.append(galleryLabel(row, texts));
    m_tabs->setLabels(labels);
    // setLabels() goes by the tab row's own last choice; the page's choice is put back here.
    m_tabs->setCurrent(m_currentGallery);
}

void Photos::placeButton()
{
    using photos_page::kFabMargin;
    using photos_page::kFabSize;
    // The button sits at the end edge: at the left in a right-to-left layout, else at the right.
    // raise() keeps it above its sibling widgets.
    const int x = layoutDirection() == Qt::RightToLeft ? kFabMargin : width() - kFabMargin - kFabSize;
    m_button->move(x, height() - kFabMargin - kFabSize);
    m_button->raise();
}

bool Photos::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Theme and texts are looked up from this widget, so the scope is followed anew when the page
    // gets another parent or is shown.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { retext(); });
    // The button changes sides, and the grid has to place its cells again because entryGeometry()
    // mirrors them by the layout direction.
    if (event->type() == QEvent::LayoutDirectionChange) {
        placeButton();
        m_grid->sync();
    }
    return handled;
}

void Photos::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeButton();
    // Shown again after a page of the same kind above it went: that page took
    // the provider over and reset its paging on leaving. Paging follows this
    // page again from the first page; the photos stay shown meanwhile.
    if (m_provider && m_provider->controller() != m_controller) {
        // Normally skipped on the first show, as the constructor has set this controller already.
        // Once it is set again, the destructor also counts this page as the holder and closes the
        // provider.
        m_provider->setController(m_controller);
        if (m_provider->isFirstLoadRunning())
            m_provider->firstLoad();
    }
}

void Photos::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButton();
}

#include "Photos.moc"
