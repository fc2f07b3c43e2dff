/*
 * Builds the explore page's grid of events, either blank shining cards while loading or one
 * tappable card per event shown. New data enters through setData, which calls rebuild only on a
 * change; rebuild deletes the old cells, makes new ones, fixes the grid's height from the row
 * count and positions them. Each event card keeps its own copy of the row and hands it to the
 * details page on a tap or key press. Positions are worked out in reading order and mirrored for
 * right-to-left pages, while the grid itself paints the shadows behind the cards.
 */
#include "Home/buildEvent.h"

#include "Admin/AdminCards.h"
#include "Home/Event_details.h"
#include "Home/HomeRecords.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/HeroFlight.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/ElidedLabel.h"
#include "Widget/PlainLabel.h"
#include "Widget/Shimmer.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>

namespace explore_events {

// The poster takes 130 of these 190 pixels, which leaves 60 for the gap of 6, the title, the gap
// of 5 and the view row. Title and view row taller than 49 together would be cut off at the card's
// edge.
constexpr int kCellHeight = 190;
constexpr int kGap = 8;
constexpr int kSideSpace = 10;
// Must hold the shadow of the first and last rows: the widest layer grows by 4 and is shifted down
// by 3, so it reaches 7 pixels below a card.
constexpr int kEndSpace = 8;
constexpr int kPosterHeight = 130;
constexpr qreal kCardRadius = 12;
constexpr int kInfoSide = 7;
// The cards: white with dark texts in the light theme, the theme's card
// colour with light texts in the dark one; every text at 4.5:1 or more.
const QColor kCardColour(0xFF, 0xFF, 0xFF);
const QColor kTitleColour(0x1C, 0x23, 0x40);
const QColor kEyeColour(0xE8, 0x82, 0x5A);
const QColor kCountColour(0x5F, 0x63, 0x68);
const QColor kDarkCountColour(0xBD, 0xC1, 0xC6);

// Looked up at each paint, so neither kind of card stores a colour that could go stale when the
// theme changes.
QColor cardColourOf(const QWidget* card)
{
    const ThemeData& theme = AppScope::themeOf(card);
    return theme.isDark() && theme.cardColor.isValid() ? theme.cardColor : kCardColour;
}

// Works on a copy, so the family and other traits of the base font stay; the pixel size replaces
// whatever size the base had.
QFont sized(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

void paintCard(QPainter& painter, const QRectF& area, const QColor& colour)
{
    QPainterPath path;
    path.addRoundedRect(area, kCardRadius, kCardRadius);
    painter.fillPath(path, colour);
}

// One event: the poster (the shared element of the details page) and, under
// it, the title and the view count. A tap opens the details.
class EventCard final : public QWidget {
public:
    EventCard(const Json& row, QWidget* parent)
        : QWidget(parent), m_row(row), m_posterUrl(home::exploreEventPosterUrl(row))
    {
        setObjectName(QStringLiteral("eventCard"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);

        m_poster = buildCachedNetworkImage(m_posterUrl, this);
        m_poster->setObjectName(QStringLiteral("eventPoster"));
        // Presses on the poster and on both labels must fall through to the card, whose own
        // handlers recognise the tap.
        m_poster->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_poster->setPlaceholderAsset(QStringLiteral("assets/images/loading.jpg"));
        m_poster->setFailureLook(CachedNetworkImage::Failure::BrokenBox);
        m_poster->setCornerRadius(kCardRadius);
        m_poster->setTopCornersOnly(true);
        m_poster->setFadeMs(400);
        hero::setTag(m_poster, QStringLiteral("event_") + home::textForm(row, "id"));
        if (m_poster->state() == CachedNetworkImage::State::Loading) {
            // The darkened placeholder; the picture itself (or the broken box)
            // shows plain.
            m_poster->setOverlayGradient({{0.0, QColor(0, 0, 0, 0)}, {1.0, QColor(0, 0, 0, 128)}});
            const auto plain = [this] { m_poster->setOverlayGradient({}); };
            connect(m_poster, &CachedNetworkImage::ready, this, plain);
            connect(m_poster, &CachedNetworkImage::failed, this, plain);
            // A picture that finished before the signals were connected would never call the
            // handler, and the dark overlay would stay on it; hence the second look at the state.
            if (m_poster->state() != CachedNetworkImage::State::Loading)
                plain();
        }

        // One line: a few hundred characters is more than it ever shows.
        m_title = new ElidedLabel(shownText(home::displayPrefix(row, "title", admin_cards::kLineTextLimit),
                                            admin_cards::kLineTextLimit), this);
        m_title->setObjectName(QStringLiteral("eventTitle"));
        m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_title->setFont(sized(font(), 11, QFont::DemiBold));

        m_views = plainLabel(home::countText(row, "view_total"), this);
        m_views->setObjectName(QStringLiteral("eventViews"));
        m_views->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_views->setFont(sized(font(), 11));
        m_views->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
        // Needs both labels to exist, as it colours them.
        restyle();

        setAccessibleName(m_title->text());
    }

protected:
    // Also called by changeEvent with a null event, so it must never read its argument.
    void resizeEvent(QResizeEvent*) override
    {
        m_poster->setGeometry(0, 0, width(), kPosterHeight);
        const int titleHeight = m_title->sizeHint().height();
        const int titleTop = kPosterHeight + 6;
        place(m_title, QRect(kInfoSide, titleTop, width() - 2 * kInfoSide, titleHeight));
        const int rowTop = titleTop + titleHeight + 5;
        const int rowHeight = std::max(12, m_views->sizeHint().height());
        // Kept in unmirrored coordinates; paintEvent mirrors it. The eye is centred in the row:
        // with a count 16 pixels high it starts 2 below the row's top.
        m_eye = QRect(kInfoSide, rowTop + (rowHeight - 12) / 2, 12, 12);
        // The count sits beside the eye whatever the direction of its digits.
        const int countWidth = std::clamp(m_views->sizeHint().width(), 0, std::max(0, width() - 2 * kInfoSide - 16));
        // The count starts after the 12 pixel eye and a gap of 4. On a card 160 wide it may take
        // at most 160 - 14 - 16 = 130 pixels, ending 7 short of the edge. The inner max in the
        // clamp keeps the upper bound from going below zero on a very narrow card, which
        // std::clamp does not allow.
        place(m_views, QRect(kInfoSide + 12 + 4, rowTop, countWidth, rowHeight));
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange)
            resizeEvent(nullptr);
        // The theme reaches the card as a palette change; built before it
        // joined the page, it learns the theme when placed.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
            restyle();
    }

    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        // Picks up a theme that changed without a palette or parent event reaching the card;
        // restyle leaves labels that already have the right colour alone.
        restyle();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCard(painter, QRectF(rect()), cardColourOf(this));
        const QRect eye = QStyle::visualRect(layoutDirection(), rect(), m_eye);
        painter.drawPixmap(eye.topLeft(),
                           assets::iconPixmap(QStringLiteral("visibility"), kEyeColour, 12, devicePixelRatioF()));
        if (hasFocus()) {
            painter.setPen(QPen(kEyeColour, 1.5));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCardRadius, kCardRadius);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // Any other button clears the flag, so a right press while the left is held cancels the
        // tap. Such presses are left unaccepted and travel on to the parent.
        m_pressed = event->button() == Qt::LeftButton;
        event->setAccepted(m_pressed);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release outside the card is no tap. The flag is cleared in either case, so each tap
        // needs its own press.
        const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        m_pressed = false;
        if (tap)
            openDetails();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            openDetails();
            return;
        }
        // Other keys go to the base class, which lets them reach the parent widget.
        QWidget::keyPressEvent(event);
    }

private:
    void restyle()
    {
        const bool dark = AppScope::themeOf(this).isDark();
        const QColor title = dark ? AppScope::themeOf(this).scheme->onSurface : kTitleColour;
        // The colour last applied is remembered as a property on the label. Before the first call
        // it is an invalid colour, which differs from the title colour, so the first call sets it.
        if (m_title->property("shownColour").value<QColor>() != title) {
            m_title->setProperty("shownColour", title);
            m_title->setColor(title);
        }
        const QColor count = dark ? kDarkCountColour : kCountColour;
        if (m_views->palette().color(QPalette::WindowText) != count) {
            QPalette palette = m_views->palette();
            palette.setColor(QPalette::WindowText, count);
            m_views->setPalette(palette);
        }
    }

    // Geometry in reading order: mirrored in right-to-left pages.
    void place(QWidget* child, const QRect& logical)
    {
        child->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
    }

    // The details carry this event's own values, its date included.
    void openDetails() { Event_details::open(this, m_row, m_posterUrl, m_poster); }

    // The row and poster address are held here because the details are opened long after the
    // constructor's argument may be gone.
    Json m_row;
    QString m_posterUrl;
    CachedNetworkImage* m_poster = nullptr;
    ElidedLabel* m_title = nullptr;
    QLabel* m_views = nullptr;
    QRect m_eye;
    bool m_pressed = false;
};

// A blank card of the loading grid: the poster block and two bars under a
// moving shine.
class ShimmerCard final : public QWidget {
public:
    explicit ShimmerCard(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("eventShimmerCard"));
        m_shimmer = new Shimmer(QColor(0xE8, 0xE4, 0xDE), QColor(0xF7, 0xF4, 0xF0), this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCard(painter, QRectF(rect()), cardColourOf(this));
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange)
            resizeEvent(nullptr);
    }

    void resizeEvent(QResizeEvent*) override
    {
        // As in the event card, a direction change calls this with a null event. Only the short
        // bar is mirrored, since the poster block and the long bar are symmetric about the card's
        // middle.
        m_shimmer->setGeometry(rect());
        const qreal w = width();
        const QRect shortBar = QStyle::visualRect(layoutDirection(), rect(), QRect(8, kPosterHeight + 23, 60, 9));
        m_shimmer->setShapes({{QRectF(0, 0, w, kPosterHeight), kCardRadius},
                              {QRectF(8, kPosterHeight + 8, std::max<qreal>(0, w - 16), 9), 4},
                              {QRectF(shortBar), 4}});
    }

private:
    Shimmer* m_shimmer = nullptr;
};

// A soft shadow, approximated by a few widening translucent layers.
void paintCardShadow(QPainter& painter, const QRectF& card)
{
    constexpr int kLayers = 4;
    constexpr qreal kBlur = 8;
    // Each layer has an alpha of 255 * 0.07 * 1.5 / 4, about 6.7, rounded to 7. Where all four
    // overlap they add up to the darkest part.
    const QColor layer(0, 0, 0, qRound(255 * 0.07 * 1.5 / kLayers));
    for (int i = 0; i < kLayers; ++i) {
        // Gives -2, 0, 2 and 4 for the four layers: the first is smaller than the card, the last
        // sticks out by 4, so the shade fades outwards. The corner radius grows along with it.
        const qreal grow = -kBlur / 4 + kBlur * 0.75 * i / (kLayers - 1);
        QPainterPath path;
        path.addRoundedRect(card.translated(0, 3).adjusted(-grow, -grow, grow, grow), kCardRadius + grow,
                            kCardRadius + grow);
        painter.fillPath(path, layer);
    }
}

} // namespace explore_events

EventsGrid::EventsGrid(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Takes no room until the first setData; from then on rebuild sets the height.
    setFixedHeight(0);
}

void EventsGrid::setData(bool isEventsLoading, const QList<Json>& events)
{
    // The first call builds whatever the arguments are. While loading, a different list is stored
    // but causes no rebuild, because blank cards do not depend on it; the end of loading changes
    // the flag and so builds the real cards.
    const bool changed = !m_built || isEventsLoading != m_loading || (!isEventsLoading && events != m_events);
    m_loading = isEventsLoading;
    m_events = events;
    if (changed)
        rebuild();
}

int EventsGrid::cellCount() const
{
    // Blank loading cards are counted too.
    return int(m_cells.size());
}

void EventsGrid::rebuild()
{
    using namespace explore_events;
    m_built = true;
    // Cells are deleted at once, not later, so a rebuild must not be started from inside a cell's
    // own event handler.
    qDeleteAll(m_cells);
    m_cells.clear();
    if (m_loading) {
        for (int i = 0; i < home::kGridMaxCells; ++i)
            m_cells.append(new ShimmerCard(this));
    } else {
        // This count must not exceed the list's size, as the loop below indexes the list directly.
        const int cells = home::gridCells(int(m_events.size()));
        for (int i = 0; i < cells; ++i)
            m_cells.append(new EventCard(m_events.at(i), this));
    }
    const int rows = home::gridRows(int(m_cells.size()));
    // Two rows give 2 * 190 + 8 + 2 * 8 = 404 pixels, one row 206; an empty grid collapses to
    // nothing, end spaces included.
    setFixedHeight(rows == 0 ? 0 : rows * kCellHeight + (rows - 1) * kGap + 2 * kEndSpace);
    placeCells();
    // Qt does not show children added to a parent that is already visible. In a hidden grid they
    // appear together with it.
    if (isVisible()) {
        for (QWidget* cell : std::as_const(m_cells))
            cell->show();
    }
    // The shadows belong to the grid's own surface, so it must repaint when its cells change.
    update();
}

void EventsGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCells();
}

void EventsGrid::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeCells();
}

void EventsGrid::placeCells()
{
    using namespace explore_events;
    const qreal cellWidth = std::max<qreal>(0, (width() - 2 * kSideSpace - (home::kGridColumns - 1) * kGap)
                                                   / qreal(home::kGridColumns));
    for (int i = 0; i < m_cells.size(); ++i) {
        const int column = i % home::kGridColumns;
        const int row = i / home::kGridColumns;
        const qreal left = kSideSpace + column * (cellWidth + kGap);
        // The width is the difference of the two rounded edges, so a fractional cell width never
        // alters the gap. With two columns in 361 pixels a cell is 166.5 wide: the first spans 10
        // to 177, the second 185 to 351, still 8 apart.
        const QRect logical(qRound(left), kEndSpace + row * (kCellHeight + kGap),
                            qRound(left + cellWidth) - qRound(left), kCellHeight);
        // Cells start at the reading side.
        m_cells.at(i)->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
    }
}

void EventsGrid::paintEvent(QPaintEvent*)
{
    if (m_loading || m_cells.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A child widget cannot paint outside its own rectangle, so the parent draws the shadows, and
    // the cells then cover their middles.
    for (const QWidget* cell : std::as_const(m_cells))
        explore_events::paintCardShadow(painter, QRectF(cell->geometry()));
}

EventsGrid* buildEvent(bool isEventsLoading, const QList<Json>& events, QWidget* parent)
{
    // The parent owns the grid; with a null parent the caller has to.
    auto* grid = new EventsGrid(parent);
    grid->setData(isEventsLoading, events);
    return grid;
}
