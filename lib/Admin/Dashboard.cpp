/*
 * Draws the statistics page from the figures held by the shared provider and keeps it in step with
 * them. A request goes to the provider; its changed signal leads to onProviderChanged(), which
 * settles the shown period and calls build(). From the provider's state build() picks the loading,
 * failure or figures view, updates the app bar, then throws away the content column and makes it
 * anew. The cards therefore hold plain copies of the texts and need no updating of their own. The
 * grid classes work out columns from the window's width and heights from their own width, and the
 * cards scale their contents to the result.
 */
#include "Admin/Dashboard.h"

#include "Providers/Admin_Dashboard_Provider.h"
#include "Services/AppServices.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/ElidedLabel.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace admin_dashboard {

using Counter = Admin_Dashboard_Provider::Counter;

// Used between columns and between rows alike, in the height sum as well as in the placing, so the
// two agree.
constexpr int kGridGap = 10;
// Width over height: a cell 200 wide is 80 high.
constexpr qreal kCardAspect = 2.5;
// The widest the column of sections gets; half of it also serves as the width the grid assumes for
// its size hint.
constexpr int kContentMaxWidth = 1100;
constexpr int kBarHeight = 10;
constexpr int kBarRingSize = 20;
constexpr int kPeriodHeight = 36;
constexpr int kHeadingBoxSize = 30;
constexpr int kHeadingIconSize = 18;
// The wide card derives two sizes from this: the box is 14 larger (48) and the icon 8 smaller
// (26).
constexpr int kWideIconSize = 34;
constexpr int kWideValuePixels = 34;
constexpr int kStorageValuePixels = 18;

QString loadingTitle() { return QStringLiteral("جاري التحميل..."); }
QString dashboardTitle() { return QStringLiteral("لوحة التحكم — الاجمالي الكلي"); }
// Any type other than "all", an empty one included, is worded as today on the period button and
// the wide card.
bool isAll(const QString& type) { return type == QLatin1String("all"); }

// The palette of the figures (Material colours and shades).
namespace palette {
// Base colours: the stat cards and the storage figures pass them through accentOn() before
// drawing. Some serve several sections, such as green for the students, the current version and
// the free storage, so a change here shows in all of them.
const QColor indigo(0x3F, 0x51, 0xB5);
const QColor teal(0x00, 0x96, 0x88);
const QColor orange(0xFF, 0x98, 0x00);
const QColor purple(0x9C, 0x27, 0xB0);
const QColor blue(0x21, 0x96, 0xF3);
const QColor deepOrange(0xFF, 0x57, 0x22);
const QColor brown(0x79, 0x55, 0x48);
const QColor pink(0xE9, 0x1E, 0x63);
const QColor green(0x4C, 0xAF, 0x50);
const QColor lightGreen(0x8B, 0xC3, 0x4A);
const QColor redAccent(0xFF, 0x52, 0x52);
const QColor cyan(0x00, 0xBC, 0xD4);
const QColor deepPurple(0x67, 0x3A, 0xB7);
const QColor amber800(0xFF, 0x8F, 0x00);
const QColor pinkAccent(0xFF, 0x40, 0x81);
const QColor blueGrey(0x60, 0x7D, 0x8B);
const QColor orangeAccent(0xFF, 0xAB, 0x40);
const QColor lime800(0x9E, 0x9D, 0x24);
const QColor indigoAccent(0x53, 0x6D, 0xFE);
} // namespace palette

// A figure's colour as drawn: the dark theme lifts the darker ones so that
// they still read on its cards.
QColor accentOn(const QColor& color, const ThemeData& theme)
{
    // The light theme uses the colour as it is; in the dark one white at 30% opacity is laid over
    // it.
    if (!theme.isDark())
        return color;
    QColor lift(Qt::white);
    lift.setAlphaF(0.3f);
    return design::over(lift, color);
}

// A light tint of color over the card's own colour.
QColor tintOf(const QColor& color, const QColor& backdrop, qreal strength)
{
    // Mixing with the backdrop here gives a finished colour to paint with, so the caller must pass
    // the surface the tint will really lie on: the page for a section header, the card for a stat
    // card.
    QColor tint = color;
    tint.setAlphaF(float(strength));
    return design::over(tint, backdrop);
}

// A figure as the server sent it: numbers and units keep their own order
// inside the right-to-left page.
void showFigure(QLabel* label, const QString& value, Qt::LayoutDirection pageDirection, Qt::Alignment horizontal)
{
    label->setText(value);
    // The label is forced left to right so that a text like "12 GB" is not reordered. It then no
    // longer knows the page's direction, which is why the caller passes that in.
    label->setLayoutDirection(Qt::LeftToRight);
    Qt::Alignment side = horizontal;
    // Leading and trailing are turned into a real side by hand. On a right-to-left page leading
    // gives right and trailing gives left; on a left-to-right page it is the other way round. A
    // centred figure skips this.
    if (horizontal != Qt::AlignHCenter)
        side = (pageDirection == Qt::RightToLeft) == (horizontal == Qt::AlignLeading) ? Qt::AlignRight : Qt::AlignLeft;
    // AlignAbsolute stops Qt from mirroring the side that was just worked out.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | side);
}

// An icon on a rounded square tinted with its colour.
class IconBox : public QWidget {
public:
    IconBox(const QString& icon, const QColor& color, const QColor& tint, int size, int iconSize, QWidget* parent)
        : QWidget(parent), m_icon(icon), m_color(color), m_tint(tint), m_iconSize(iconSize)
    {
        setObjectName(QStringLiteral("iconBox"));
        setFixedSize(size, size);
    }

    // Called by StatCard on each of its resizes. When the icon size changes but the box size does
    // not, setFixedSize() causes no repaint, so update() asks for one.
    void setBoxSize(int size, int iconSize)
    {
        m_iconSize = iconSize;
        setFixedSize(size, size);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The corner radius is a share of the width, so the box keeps its shape as StatCard scales
        // it.
        const qreal radius = width() * 0.3;
        box.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(box, m_tint);
        // The pixmap is requested for the screen's pixel ratio to stay sharp on dense displays,
        // while its position is reckoned in logical pixels: an 18 icon in a 30 box starts at 6.
        const QPixmap pixmap = assets::iconPixmap(m_icon, m_color, m_iconSize, devicePixelRatioF());
        const QPoint at((width() - m_iconSize) / 2, (height() - m_iconSize) / 2);
        painter.drawPixmap(at, pixmap);
    }

private:
    QString m_icon;
    QColor m_color;
    QColor m_tint;
    int m_iconSize;
};

// The grid of figure cards: its columns follow the window's width, each card
// is kCardAspect times as wide as it is high, kGridGap apart both ways; it
// takes the height its rows need. Right to left, the first card is on the
// right.
class StatGridLayout : public QLayout {
public:
    explicit StatGridLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    ~StatGridLayout() override
    {
        // The layout owns its items but not the widgets in them; those belong to the grid widget
        // as its children.
        for (QLayoutItem* item : m_items)
            delete item;
    }

    void addItem(QLayoutItem* item) override { m_items.push_back(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override
    {
        // Qt walks a layout by raising the index until it gets null, so an index past the end must
        // be answered and not treated as an error.
        return index >= 0 && index < count() ? m_items.at(std::size_t(index)) : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= count())
            return nullptr;
        // Ownership of the item passes to the caller; the later items move down by one, so taking
        // index 0 repeatedly empties the layout.
        QLayoutItem* item = m_items.at(std::size_t(index));
        m_items.erase(m_items.begin() + index);
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override
    {
        // No real width is known here, so half the content's maximum, 550, stands in, with the
        // columns of the present window.
        const int width = kContentMaxWidth / 2;
        return {width, heightFor(width)};
    }
    QSize minimumSize() const override
    {
        // Allows 60 per card plus the gaps: 4 columns need 4 * 60 + 3 * 10 = 270. The height is
        // left at 0 because StatGrid fixes it itself.
        const int columns = columnCount();
        return {columns * 60 + (columns - 1) * kGridGap, 0};
    }
    // The height the rows need at this width.
    int heightFor(int width) const
    {
        const int columns = columnCount();
        // Rounds up, so a part-filled row counts as a row: 4 cards in 3 columns give (4 + 2) / 3 =
        // 2 rows. An empty grid gives 0 rows and returns before the gap sum, which would otherwise
        // be negative. The division is sound because columnsFor() returns at least 2.
        const int rows = (count() + columns - 1) / columns;
        if (rows == 0)
            return 0;
        // For example, 4 cards in 3 columns at width 620: a cell is (620 - 20) / 3 = 200 wide and
        // 80 high, so two rows and a gap make 170.
        return rows * cardHeight(width, columns) + (rows - 1) * kGridGap;
    }
    void setGeometry(const QRect& area) override
    {
        QLayout::setGeometry(area);
        // Columns and card height come from the same helpers as in heightFor(); if the two methods
        // differed, the rows would no longer fit the height StatGrid has fixed.
        const int columns = columnCount();
        const int height = cardHeight(area.width(), columns);
        const qreal width = cellWidth(area.width(), columns);
        const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
        for (int index = 0; index < count(); ++index) {
            const int row = index / columns;
            const int column = index % columns;
            // Both edges are rounded from the exact position instead of adding up rounded widths,
            // so errors do not pile up. At width 1100 with 4 columns a cell is 267.5 wide; the
            // cells start at 0, 278, 555 and 833, and the last one ends exactly at 1100.
            const int left = area.x() + qRound(column * (width + kGridGap));
            const int right = area.x() + qRound(column * (width + kGridGap) + width);
            const QRect cell(left, area.y() + row * (height + kGridGap), right - left, height);
            // Cells are computed left to right and mirrored inside the area for a right-to-left
            // page, which puts index 0 at the right.
            m_items.at(std::size_t(index))->setGeometry(QStyle::visualRect(direction, area, cell));
        }
    }

    int columnCount() const
    {
        const QWidget* owner = parentWidget();
        // The whole window's width decides, not the grid's, so all grids on the page agree on
        // their columns. With no owner the width counts as 0, which gives 2 columns.
        return Dashboard::columnsFor(owner ? owner->window()->width() : 0);
    }

private:
    static qreal cellWidth(int width, int columns)
    {
        // A width smaller than the gaps would give a negative cell; it is held at 0.
        return std::max(0.0, qreal(width - (columns - 1) * kGridGap) / columns);
    }
    static int cardHeight(int width, int columns) { return qRound(cellWidth(width, columns) / kCardAspect); }

    std::vector<QLayoutItem*> m_items;
};

// The grid's widget: as high as its rows at its width, set whenever the
// width changes (its columns follow the window, which resizes it too).
class StatGrid : public QWidget {
public:
    explicit StatGrid(QWidget* parent) : QWidget(parent), m_layout(new StatGridLayout(this))
    {
        setObjectName(QStringLiteral("statGrid"));
        // The vertical policy is fixed because the height follows from the width; the page's
        // column must not stretch or squeeze the rows.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    StatGridLayout* gridLayout() const { return m_layout; }
    void fitHeight()
    {
        const int height = m_layout->heightFor(width());
        // Setting the height from within resizeEvent() can bring on another resize. The height
        // depends on the width and columns alone, so the second pass finds it already set and
        // stops here.
        if (height != minimumHeight() || height != maximumHeight())
            setFixedHeight(height);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        fitHeight();
    }

private:
    StatGridLayout* m_layout;
};

// A figure card: its icon box and figure grow with the card's height.
class StatCard : public Card {
public:
    explicit StatCard(QWidget* parent) : Card(parent) {}

    // Filled in by _statCard() after construction and owned by the card as child widgets. Until
    // then they are null, which resizeEvent() allows for.
    IconBox* box = nullptr;
    QLabel* value = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        Card::resizeEvent(event);
        const int inner = height() - contentsMargins().top() - contentsMargins().bottom();
        // The box takes half of the inner height within 34 to 56, and its icon 11/20 of the box.
        // An inner height of 80 gives a 40 box with a 22 icon, and below it a figure of int(21.6)
        // = 21 pixels.
        const int boxSize = std::clamp(int(inner * 0.5), 34, 56);
        if (box)
            box->setBoxSize(boxSize, boxSize * 11 / 20);
        if (value) {
            QFont font = value->font();
            const int pixels = std::clamp(int(inner * 0.27), 18, 30);
            // The font is set just when its size really changes, since setting it makes the label
            // measure itself and the card lay itself out again.
            if (font.pixelSize() != pixels) {
                font.setPixelSize(pixels);
                value->setFont(font);
            }
        }
    }
};

// The wide card's background: one colour, rounded like the cards.
class ColourPanel : public QWidget {
public:
    ColourPanel(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The corner radius is read from the theme on each paint, but the colour is the one handed
        // in; a new colour needs a new panel, which a rebuild makes.
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), theme.cardCornerRadius, theme.cardCornerRadius);
        painter.fillPath(path, m_color);
    }

private:
    QColor m_color;
};

// The storage bar: kBarHeight high with round ends, filled to the share in
// the primary colour over a light grey, from the start of the line.
class StorageBar : public QWidget {
public:
    StorageBar(qreal fraction, QWidget* parent) : QWidget(parent), m_fraction(fraction)
    {
        setObjectName(QStringLiteral("storageBar"));
        // Publishes the share as a property so that it can be read from outside without access to
        // this class. It is not read back when painting, so changing the property does not move
        // the bar.
        setProperty("fraction", fraction);
        setFixedHeight(kBarHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = height() / 2.0;
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(track, theme.isDark() ? theme.scheme->surfaceVariant : QColor(0xE0, 0xE0, 0xE0));
        // An empty share leaves the bare track; without this return the minimum width below would
        // show a dot for nothing used.
        if (m_fraction <= 0)
            return;
        // The fill is at least as wide as the bar is high, so its round ends stay whole: 1% of a
        // 500 wide bar would be 5, but 10 is drawn.
        const qreal filled = std::max(qreal(height()), width() * m_fraction);
        QRectF bar(0, 0, filled, height());
        // The start of the line is the right end on a right-to-left page, so the fill is moved
        // there and grows leftwards.
        if (layoutDirection() == Qt::RightToLeft)
            bar.moveRight(width());
        QPainterPath fill;
        fill.addRoundedRect(bar, radius, radius);
        painter.fillPath(fill, theme.scheme->primary);
    }

private:
    qreal m_fraction;
};

} // namespace admin_dashboard

// ---- the rules

int Dashboard::columnsFor(int windowWidth)
{
    // Both limits are exclusive: 901 gives 4 columns, 900 gives 3, 601 gives 3 and 600 gives 2.
    // The result is at least 2, and StatGridLayout divides by it.
    if (windowWidth > 900)
        return 4;
    if (windowWidth > 600)
        return 3;
    return 2;
}

// The counts arrive as texts and may have spaces around them: " 120 " and "45" give "75". An empty
// text, "12.5" or a number too large for 64 bits fails to parse and leads to the dash. More
// sign-ins than students gives a negative number.
QString Dashboard::notSignedIn(const QString& students, const QString& signedIn)
{
    bool studentsOk = false;
    bool signedInOk = false;
    const qlonglong total = students.trimmed().toLongLong(&studentsOk);
    const qlonglong logged = signedIn.trimmed().toLongLong(&signedInOk);
    // Without both counts there is nothing to subtract.
    if (!studentsOk || !signedInOk)
        return QStringLiteral("—");
    return QString::number(total - logged);
}

qreal Dashboard::storageFraction(const QString& used, const QString& total)
{
    bool usedOk = false;
    bool totalOk = false;
    qreal usedValue = used.trimmed().toDouble(&usedOk);
    qreal totalValue = total.trimmed().toDouble(&totalOk);
    if (!usedOk || std::isnan(usedValue))
        usedValue = 0;
    // With a total that cannot be read, the used amount is divided by 1, so any used value of 1 or
    // more fills the bar.
    if (!totalOk || std::isnan(totalValue))
        totalValue = 1;
    // Must come before the division. For ordinary values, "30" of "120" gives 0.25.
    if (totalValue == 0)
        return 0;
    const qreal fraction = usedValue / totalValue;
    if (std::isnan(fraction))
        return 0;
    return std::clamp(fraction, qreal(0), qreal(1));
}

// ---- the screen

Dashboard::Dashboard(QWidget* parent) : QWidget(parent)
{
    using namespace admin_dashboard;
    setObjectName(QStringLiteral("dashboardPage"));
    // The provider is shared and outlives this page's build-up, so it may already hold figures
    // from earlier; then they are shown at once while the new request runs.
    m_provider = &ProviderList::get<Admin_Dashboard_Provider>();
    m_shownType = m_provider->type();
    m_awaiting = !m_provider->hasAnswer();
    // These spacings are applied once, to the frame that stays. build() does not set them again;
    // the sections it makes read the tokens afresh.
    const DesignTokens& tokens = AppScope::themeOf(parent ? parent : this).tokens;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_frame = new PageFrame(loadingTitle(), this);
    m_frame->setObjectName(QStringLiteral("dashboardFrame"));
    outer->addWidget(m_frame);

    // The app bar's action: the small ring while loading, else the period.
    m_barAction = new QWidget(m_frame);
    auto* action = new QHBoxLayout(m_barAction);
    action->setContentsMargins(0, 0, tokens.spaceS, 0);
    action->setSpacing(0);
    // The ring and the period button share one action slot; updateBar() shows one of them at most,
    // and neither in the failure view.
    m_barRing = new ProgressRing(kBarRingSize, m_barAction);
    m_barRing->setObjectName(QStringLiteral("dashboardLoadingRing"));
    action->addWidget(m_barRing, 0, Qt::AlignVCenter);
    m_period = new AppButton(AppButton::Outlined, QString(), m_barAction);
    m_period->setObjectName(QStringLiteral("periodButton"));
    m_period->setIconName(QStringLiteral("swap_horiz"));
    m_period->setKeepsCase(true);
    // Set here because the button sits in the app bar, outside m_views, and so does not inherit
    // the direction given there.
    m_period->setLayoutDirection(Qt::RightToLeft);
    // A compact pill inside the app bar.
    m_period->setFixedHeight(kPeriodHeight);
    action->addWidget(m_period, 0, Qt::AlignVCenter);
    m_frame->addAction(m_barAction);
    // The click just tells the provider. The button's text changes later, through
    // onProviderChanged(), so that it does not run ahead of the figures.
    connect(m_period, &QPushButton::clicked, this, [this] { m_provider->changeType(); });

    QVBoxLayout* body = m_frame->body();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_views = new QStackedWidget(m_frame->bodyWidget());
    m_views->setObjectName(QStringLiteral("dashboardViews"));
    // Every text of the dashboard is Arabic.
    m_views->setLayoutDirection(Qt::RightToLeft);
    body->addWidget(m_views, 1);

    m_state = new StateView(m_views);
    m_state->setObjectName(QStringLiteral("dashboardState"));
    connect(m_state, &StateView::retryRequested, this, [this] { retry(); });
    m_views->addWidget(m_state);

    m_area = design::contentScrollArea(m_views, QStringLiteral("dashboardArea"));
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("dashboardContent"));
    auto* centred = new QHBoxLayout(m_content);
    centred->setContentsMargins(tokens.spaceM, tokens.spaceM, tokens.spaceM, tokens.spaceXl);
    centred->setSpacing(0);
    auto* inner = new QWidget(m_content);
    inner->setObjectName(QStringLiteral("dashboardColumn"));
    // The column is capped without an alignment, so in a wider window Qt centres it between the
    // margins.
    inner->setMaximumWidth(kContentMaxWidth);
    centred->addWidget(inner, 1);
    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(tokens.spaceM);
    m_area->setWidget(m_content);
    // Has to follow setWidget(), which turns the widget's background filling on; done earlier, it
    // would be undone.
    m_content->setAutoFillBackground(false);
    m_views->addWidget(m_area);
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        // The indicator closes at once; the figures follow the answer.
        _refreshProducts();
        done();
    });

    // The connection and the first build() come before the request, so that an answer finds a
    // listener and all the widgets build() uses. m_awaiting makes that first build show loading
    // even if the provider still holds an earlier failure.
    connect(m_provider, &Admin_Dashboard_Provider::changed, this, [this] { onProviderChanged(); });
    build();
    m_provider->GetAllTotal();
}

void Dashboard::_refreshProducts()
{
    m_provider->GetAllTotal();
}

void Dashboard::onProviderChanged()
{
    // Cleared on any change, success or not; from here a failure text can bring up the failure
    // view.
    m_awaiting = false;
    // The period shown changes with the figures, that is with an answer
    // that filled them.
    if (m_provider->failure().isEmpty())
        m_shownType = m_provider->type();
    build();
}

void Dashboard::retry()
{
    // Must be set before build(): the provider may still hold the last failure, and currentView()
    // would otherwise keep showing it until the new request takes over.
    m_awaiting = true;
    build();
    m_provider->GetAllTotal();
}

Dashboard::View Dashboard::currentView() const
{
    // The order of the checks matters. Loading wins over everything, figures already held
    // included. Without an answer, a failure shows only if it has a text and no request of this
    // page is pending. Once there is an answer the figures stay, so a reload that fails later
    // leaves the old ones up, still under their old period.
    if (m_provider->isLoading())
        return View::Loading;
    if (!m_provider->hasAnswer())
        return m_awaiting || m_provider->failure().isEmpty() ? View::Loading : View::Failure;
    return View::Figures;
}

void Dashboard::build()
{
    const View view = currentView();
    updateBar();
    switch (view) {
    case View::Loading:
        m_state->showLoading(QStringLiteral("الرجاء الانتظار..."));
        m_views->setCurrentWidget(m_state);
        break;
    case View::Failure:
        m_state->showFailure(m_provider->failure());
        m_views->setCurrentWidget(m_state);
        break;
    case View::Figures:
        m_views->setCurrentWidget(m_area);
        break;
    }
    // Runs for all views: outside the figures view it just empties the column, so no outdated
    // cards wait behind the state page.
    rebuildContent();
}

void Dashboard::updateBar()
{
    const View view = currentView();
    m_frame->setTitle(view == View::Loading ? admin_dashboard::loadingTitle() : admin_dashboard::dashboardTitle());
    m_barRing->setVisible(view == View::Loading);
    m_period->setVisible(view == View::Figures);
    // Names the period of the figures on screen, taken from m_shownType and not from the
    // provider's type, which may already have moved on.
    m_period->setText(admin_dashboard::isAll(m_shownType) ? QStringLiteral("أحصائية كلية") : QStringLiteral("اليوم فقط"));
}

void Dashboard::rebuildContent()
{
    using namespace admin_dashboard;
    using namespace admin_dashboard::palette;
    // takeAt() hands the item over, so it is deleted here. Sections are widgets, whereas spacings
    // and the closing stretch are bare items with no widget to remove. Cards and labels inside a
    // section go with it.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        // Out of the page at once; deleted once the current event is done.
        if (QWidget* widget = item->widget()) {
            // Hidden before it loses its parent, since a widget without a parent counts as a
            // window of its own.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    if (currentView() != View::Figures)
        return;
    const Admin_Dashboard_Provider& p = *m_provider;
    const ThemeData& theme = AppScope::themeOf(this);
    const DesignTokens& tokens = theme.tokens;
    const QColor heading = theme.scheme->primary;

    m_column->addWidget(_sectionHeader(QStringLiteral("المحتوى التعليمي"), QStringLiteral("menu_book_rounded"), heading));
    m_column->addWidget(_statGrid({
        {QStringLiteral("الكتب"), p.totalBook(), QStringLiteral("menu_book"), indigo, QStringLiteral("Book")},
        {QStringLiteral("كادر"), p.totalStaff(), QStringLiteral("badge"), teal, QStringLiteral("Staff")},
        {QStringLiteral("صفوف"), p.totalClasses(), QStringLiteral("meeting_room"), orange, QStringLiteral("Classes")},
        {QStringLiteral("فعاليات"), p.totalActivities(), QStringLiteral("event_available"), purple,
         QStringLiteral("Activities")},
    }));

    m_column->addWidget(_sectionHeader(QStringLiteral("الملفات والتقارير"), QStringLiteral("folder_copy_rounded"), heading));
    m_column->addWidget(_statGrid({
        {QStringLiteral("درجات"), p.totalDegree(), QStringLiteral("grade"), blue, QStringLiteral("Degree")},
        {QStringLiteral("تقارير"), p.totalReport(), QStringLiteral("summarize"), deepOrange, QStringLiteral("Report")},
        {QStringLiteral("Unit"), p.totalUnit(), QStringLiteral("dashboard_customize"), brown, QStringLiteral("Unit")},
        {QStringLiteral("تبليغات"), p.totalAds(), QStringLiteral("campaign"), pink, QStringLiteral("Ads")},
    }));

    m_column->addWidget(_sectionHeader(QStringLiteral("تسجيل دخول الطلاب"), QStringLiteral("how_to_reg_rounded"), heading));
    // Three cards, the last of them worked out here from the other two. In a 4 column window one
    // place stays free; with 2 columns the third card starts a new row.
    m_column->addWidget(_statGrid({
        {QStringLiteral("الطلاب"), p.totalStudent(), QStringLiteral("groups"), green, QStringLiteral("Student")},
        {QStringLiteral("سجل"), p.totalStudentLogin(), QStringLiteral("login"), lightGreen, QStringLiteral("Student_Login")},
        {QStringLiteral("لم يسجل"), notSignedIn(p.totalStudent(), p.totalStudentLogin()), QStringLiteral("logout"),
         redAccent, QStringLiteral("notSignedIn")},
    }));

    m_column->addWidget(
        _sectionHeader(QStringLiteral("الوسائط والأقسام الأخرى"), QStringLiteral("perm_media_rounded"), heading));
    m_column->addWidget(_statGrid({
        {QStringLiteral("الصور"), p.totalImage(), QStringLiteral("image"), cyan, QStringLiteral("Image")},
        {QStringLiteral("الفيديو"), p.totalVideo(), QStringLiteral("videocam"), deepPurple, QStringLiteral("Video")},
        {QStringLiteral("الاخبار"), p.totalNews(), QStringLiteral("article"), amber800, QStringLiteral("News")},
        {QStringLiteral("الاحداث"), p.totalEvent(), QStringLiteral("celebration"), pinkAccent, QStringLiteral("Event")},
    }));

    m_column->addWidget(_sectionHeader(QStringLiteral("بيانات اخرى"), QStringLiteral("insights_rounded"), heading));
    m_column->addWidget(_statGrid({
        {QStringLiteral("الاشعارات"), p.totalNotifi(), QStringLiteral("notifications"), blueGrey, QStringLiteral("notifi_total")},
        {QStringLiteral("اشعارات اليوم"), p.totalNotifiToday(), QStringLiteral("notifications_active"), orangeAccent,
         QStringLiteral("notifi_today")},
        {QStringLiteral("نشطون اليوم"), p.totalUsersActiveToday(), QStringLiteral("bolt"), lime800,
         QStringLiteral("usersActiveToday")},
        {QStringLiteral("الرسائل"), p.totalContact(), QStringLiteral("mail"), indigoAccent, QStringLiteral("Contact")},
    }));

    m_column->addSpacing(tokens.spaceXs);
    // The caption takes its period from m_shownType, like the button in the app bar, so the two
    // agree after each build.
    m_column->addWidget(_wideStatCard(theme.scheme->primary,
                                      QStringLiteral("أجمالي تسجيل دخول الطلاب  /  ")
                                          + (isAll(m_shownType) ? QStringLiteral("الكلية") : QStringLiteral("اليوم")),
                                      p.totalLogin()));
    m_column->addSpacing(tokens.spaceXs);

    m_column->addWidget(_sectionHeader(QStringLiteral("أستخدام الاصدارات"), QStringLiteral("system_update_rounded"), heading));
    QLabel* version = styledLabel(QStringLiteral("الاصدار الحالي: ") + appSettings().appVersion + QStringLiteral(" v"),
                                  QStringLiteral("versionLine"), tokens.textBody, QFont::Medium,
                                  m_column->parentWidget());
    setTextColour(version, theme.scheme->onSurfaceVariant);
    m_column->addWidget(version);
    m_column->addWidget(_statGrid({
        {QStringLiteral("أصدار حديث"), p.totalVersionTrue(), QStringLiteral("check_circle"), green, QStringLiteral("versionTrue")},
        {QStringLiteral("أصدار قديم"), p.totalVersionFalse(), QStringLiteral("error"), redAccent, QStringLiteral("versionFalse")},
    }));

    m_column->addWidget(_sectionHeader(QStringLiteral("مساحة التخزين"), QStringLiteral("storage_rounded"), heading));
    m_column->addWidget(_storageCard());
    // Takes up spare height in a tall window, which keeps the sections together at the top.
    m_column->addStretch(1);
}

QWidget* Dashboard::_sectionHeader(const QString& title, const QString& icon, const QColor& color)
{
    using namespace admin_dashboard;
    const ThemeData& theme = AppScope::themeOf(this);
    const DesignTokens& tokens = theme.tokens;
    auto* header = new QWidget(m_column->parentWidget());
    header->setObjectName(QStringLiteral("sectionHeader"));
    header->setProperty("title", title);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, tokens.spaceS, 0, 0);
    line->setSpacing(tokens.spaceS);
    // The icon and its tint both start from the adjusted accent, so they remain related in the
    // dark theme too.
    const QColor accent = accentOn(color, theme);
    line->addWidget(new IconBox(icon, accent, tintOf(accent, theme.pageBackground, 0.14), kHeadingBoxSize,
                                kHeadingIconSize, header));
    QLabel* text = styledLabel(title, QStringLiteral("sectionTitle"), tokens.textLabel + 1, QFont::Bold, header);
    setTextColour(text, theme.scheme->onSurface);
    line->addWidget(text);
    auto* divider = new QWidget(header);
    divider->setObjectName(QStringLiteral("sectionDivider"));
    divider->setFixedHeight(1);
    // The divider is an empty widget one pixel high whose background is the line; without
    // auto-fill the Window colour set below would not be painted.
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, theme.scheme->outlineVariant);
    divider->setPalette(palette);
    line->addWidget(divider, 1, Qt::AlignVCenter);
    return header;
}

QWidget* Dashboard::_statGrid(const QList<StatItem>& items)
{
    auto* grid = new admin_dashboard::StatGrid(m_column->parentWidget());
    for (const StatItem& item : items)
        grid->gridLayout()->addWidget(_statCard(item));
    // A new widget has no meaningful width yet, so it gets the column's at once. Qt holds back
    // resize events for hidden widgets, hence the direct call to fitHeight(); the height is then
    // right before the page is first laid out.
    grid->resize(m_column->parentWidget()->width(), 0);
    grid->fitHeight();
    return grid;
}

QWidget* Dashboard::_statCard(const StatItem& item)
{
    using namespace admin_dashboard;
    const ThemeData& theme = AppScope::themeOf(this);
    const DesignTokens& tokens = theme.tokens;
    auto* card = new StatCard(m_column->parentWidget());
    card->setObjectName(QStringLiteral("statCard"));
    card->setProperty("counter", item.name);
    // Gives the full label for when the elided one in the card is cut short.
    card->setToolTip(item.label);
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(tokens.spaceM, tokens.spaceXs, tokens.spaceM, tokens.spaceXs);
    line->setSpacing(tokens.spaceM);
    const QColor accent = accentOn(item.color, theme);
    // The sizes 40 and 22, and the figure's 22 pixels below, are starting values; the card's first
    // resizeEvent() replaces them to suit its height.
    card->box = new IconBox(item.icon, accent, tintOf(accent, card->background(), 0.14), 40, 22, card);
    line->addWidget(card->box, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addStretch(1);
    card->value = styledLabel(QString(), QStringLiteral("statValue"), 22, QFont::Bold, card);
    showFigure(card->value, item.value, m_views->layoutDirection(), Qt::AlignLeading);
    setTextColour(card->value, theme.scheme->onSurface);
    card->value->setMinimumWidth(0);
    // With the width ignored, a long figure does not ask for more room; the text column simply
    // gets what is left beside the icon.
    card->value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(card->value);
    auto* label = new ElidedLabel(item.label, card);
    label->setObjectName(QStringLiteral("statLabel"));
    QFont font = label->font();
    font.setPixelSize(tokens.textCaption + 1);
    label->setFont(font);
    label->setColor(theme.scheme->onSurfaceVariant);
    texts->addWidget(label);
    texts->addStretch(1);
    line->addLayout(texts, 1);
    return card;
}

QWidget* Dashboard::_wideStatCard(const QColor& color, const QString& caption, const QString& value)
{
    using namespace admin_dashboard;
    const ThemeData& theme = AppScope::themeOf(this);
    const DesignTokens& tokens = theme.tokens;
    // White on the primary colour where it reads, else the darker choice.
    const QColor foreground = design::onColor(color, QColor(Qt::white));
    auto* panel = new ColourPanel(color, m_column->parentWidget());
    panel->setObjectName(QStringLiteral("loginWideCard"));
    auto* line = new QHBoxLayout(panel);
    line->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    line->setSpacing(tokens.spaceM);
    // The box is a fainter foreground, 18% over the panel's colour, so it fits whichever
    // foreground was chosen above.
    QColor ring = foreground;
    ring.setAlphaF(0.18f);
    line->addWidget(new IconBox(QStringLiteral("login"), foreground, design::over(ring, color), kWideIconSize + 14,
                                kWideIconSize - 8, panel),
                    0, Qt::AlignVCenter);
    QLabel* text = styledLabel(caption, QStringLiteral("wideCaption"), tokens.textLabel, QFont::DemiBold, panel);
    text->setWordWrap(true);
    setTextColour(text, foreground);
    // The caption stretches and wraps, while the figure keeps its own width at the trailing end,
    // the left on this page.
    line->addWidget(text, 1, Qt::AlignVCenter);
    QLabel* figure = styledLabel(QString(), QStringLiteral("wideValue"), kWideValuePixels, QFont::Bold, panel);
    showFigure(figure, value, m_views->layoutDirection(), Qt::AlignTrailing);
    setTextColour(figure, foreground);
    line->addWidget(figure, 0, Qt::AlignVCenter);
    return panel;
}

QWidget* Dashboard::_storageCard()
{
    using namespace admin_dashboard;
    using namespace admin_dashboard::palette;
    const ThemeData& theme = AppScope::themeOf(this);
    const DesignTokens& tokens = theme.tokens;
    auto* card = new Card(m_column->parentWidget());
    card->setObjectName(QStringLiteral("storageCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceM);
    column->setSpacing(tokens.spaceL);
    // The bar uses the same two texts as the figures beneath it, so they match for any one build.
    column->addWidget(new StorageBar(storageFraction(m_provider->storageUsed(), m_provider->storageTotal()), card));
    auto* figures = new QHBoxLayout;
    figures->setSpacing(tokens.spaceS);
    figures->addWidget(_storageStat(QStringLiteral("الكلية"), m_provider->storageTotal(), accentOn(blueGrey, theme),
                                    QStringLiteral("storageTotal")),
                       1);
    figures->addWidget(_storageStat(QStringLiteral("مستخدمة"), m_provider->storageUsed(), accentOn(deepOrange, theme),
                                    QStringLiteral("storageUsed")),
                       1);
    // The free amount is shown as the provider gives it, not derived from total and used. Equal
    // stretch gives the three figures equal shares of the row.
    figures->addWidget(_storageStat(QStringLiteral("المتوفرة"), m_provider->storageFree(), accentOn(green, theme),
                                    QStringLiteral("storageFree")),
                       1);
    column->addLayout(figures);
    return card;
}

QWidget* Dashboard::_storageStat(const QString& caption, const QString& value, const QColor& color, const QString& name)
{
    using namespace admin_dashboard;
    const ThemeData& theme = AppScope::themeOf(this);
    const DesignTokens& tokens = theme.tokens;
    // Made without a parent: it becomes a child of the card once the row it is put into is added
    // to the card's layout.
    auto* stat = new QWidget;
    stat->setObjectName(name);
    auto* column = new QVBoxLayout(stat);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* figure = styledLabel(QString(), QStringLiteral("storageValue"), kStorageValuePixels, QFont::Bold, stat);
    showFigure(figure, value, m_views->layoutDirection(), Qt::AlignHCenter);
    setTextColour(figure, color);
    column->addWidget(figure);
    QLabel* text = styledLabel(caption, QStringLiteral("storageCaption"), tokens.textCaption + 1, QFont::Normal, stat);
    text->setAlignment(Qt::AlignCenter);
    setTextColour(text, theme.scheme->onSurfaceVariant);
    column->addWidget(text);
    return stat;
}

bool Dashboard::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A page made without a parent has no place in the window yet, so the scope is looked up again
    // when it is put somewhere or shown. The callback rebuilds the content, whose colours were
    // fixed when it was made. The base class's result is returned unchanged, as events are watched
    // here and not consumed.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { build(); });
    return handled;
}

void registerAdminDashboard()
{
    // Each call makes a new page and ignores the arguments. It has no parent, so whoever asks for
    // it must place it or delete it.
    screens::registerScreen(QStringLiteral("Dashboard"),
                            [](const QVariantMap&) -> QWidget* { return new Dashboard; });
}
