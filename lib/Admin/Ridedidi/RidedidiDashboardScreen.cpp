/*
 * Shows usage statistics for a chosen period as a scrolling page of cards, tiles, bars and a
 * chart. load asks the service for the figures, and its answer fills m_data, rebuilds the sections
 * through buildContent and lets showState pick the content, loading or error page. The chips, the
 * refresh and retry buttons, the pull gesture and the stale notice all end in load, where a
 * generation counter drops late answers. Figures belong to one period: they survive a failed
 * reload of that period but not a change of period. The small widgets paint themselves from values
 * fixed when they are built, so new figures mean new widgets.
 */
#include "Admin/Ridedidi/RidedidiDashboardScreen.h"

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/PlanListParts.h"
#include "Admin/Ridedidi/Template/TemplateEnums.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/FailureWords.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/Chip.h"
#include "UI/Design/FailureLabel.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ridedidi_dashboard_ui {

using S = RidedidiDashboardService;

using plan_list_parts::kBlueGrey;
using plan_list_parts::kGreen;
using plan_list_parts::kOrange;
using plan_list_parts::kRed;

// Further colours that carry a meaning on the dashboard.
const QColor kIndigo{0x3F, 0x51, 0xB5};
const QColor kDarkAmber{0xFF, 0xA0, 0x00};
const QColor kTeal{0x00, 0x96, 0x88};
const QColor kPurple{0x9C, 0x27, 0xB0};
const QColor kBlue{0x21, 0x96, 0xF3};
const QColor kPink{0xE9, 0x1E, 0x63};
const QColor kDeepOrange{0xFF, 0x57, 0x22};

// The widest the column of sections gets, in pixels; a wider window leaves the rest empty.
constexpr int kMaxWidth = 1100;
constexpr int kTrendHeight = 140;

// Indexes into m_states. buildBody inserts the pages in this order and showState selects by these
// numbers, so the two must change together.
constexpr int kContentPage = 0;
constexpr int kLoadingPage = 1;
constexpr int kErrorPage = 2;

const QString kNoData = QStringLiteral("لا توجد بيانات");

// Takes the colour by value, so the caller's own stays opaque. alpha runs from 0 (clear) to 1
// (solid).
QColor faded(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

QLabel* label(const QString& text, int pixels, QFont::Weight weight, QWidget* parent, const QColor& colour = {})
{
    // A meaning colour is kept readable in the theme shown.
    QLabel* shown = plan_list_parts::textLabel(text, QString(), pixels, weight, colour, parent);
    // Latin names and dates keep to the right edge of the right-to-left screen.
    shown->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    return shown;
}

// One pixel above the theme's label size, with extra room on top to set a section off from the one
// before.
QLabel* heading(const QString& text, QWidget* parent)
{
    QLabel* shown = label(text, AppScope::themeOf(parent).tokens.textLabel + 1, QFont::Bold, parent);
    shown->setObjectName(QStringLiteral("dashboardHeading"));
    shown->setContentsMargins(0, 12, 0, 0);
    return shown;
}

// Hands back two things: the card to place and, through column, the layout its content goes into.
// The margins of 12 above and below are counted on by the trend chart's height.
Card* card(QWidget* parent, QVBoxLayout** column)
{
    auto* box = new Card(parent);
    *column = new QVBoxLayout(box);
    (*column)->setContentsMargins(14, 12, 14, 12);
    (*column)->setSpacing(8);
    return box;
}

using plan_list_parts::divider;

// A tile: a round badge with the icon, the value, the label (two lines at most).
QWidget* stat(const QString& text, int value, const QString& iconName, const QColor& colour, QWidget* parent)
{
    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    auto* tile = new Card(parent);
    tile->setObjectName(QStringLiteral("statTile"));
    // The caption and the raw number are kept as properties too, so they can be read from the tile
    // without parsing its labels.
    tile->setProperty("label", text);
    tile->setProperty("value", value);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto* badge = new QLabel(tile);
    badge->setFixedSize(32, 32);
    badge->setAlignment(Qt::AlignCenter);
    // The hue as deep (or as light) as it reads on its tint over the card.
    design::setThemedIcon(badge, iconName, [colour](const ThemeData& theme) {
        return design::readableOn(colour, design::over(faded(colour, 0.12), design::over(theme.cardColor, theme.pageBackground)),
                                  Qt::white, design::kMinTextContrast);
    }, 18);
    // The radius is half of the badge's 32 pixels, which turns the square label into a circle.
    badge->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 16px;").arg(faded(colour, 0.12).name(QColor::HexArgb)));
    column->addWidget(badge, 0, Qt::AlignLeading);
    QLabel* number = label(QString::number(value), 20, QFont::Bold, tile);
    number->setObjectName(QStringLiteral("statValue"));
    column->addWidget(number);
    QLabel* caption = label(text, tokens.textCaption, QFont::Normal, tile);
    caption->setObjectName(QStringLiteral("statLabel"));
    caption->setWordWrap(true);
    // Room for two lines and 2 spare pixels. The grid gives the tiles a fixed height, so a longer
    // caption is held back here instead of squeezing the number.
    caption->setMaximumHeight(caption->fontMetrics().lineSpacing() * 2 + 2);
    column->addWidget(caption);
    // Takes up the spare height, so the badge, number and caption stay together at the top.
    column->addStretch(1);
    return tile;
}

// One tile of a grid: key is looked up in the map given to statGrid, the other members say how the
// figure is shown.
struct StatSpec {
    QString label;
    QString key;
    QString icon;
    QColor colour;
    bool rounded = false; // read as a real number and rounded
};

// Builds the tiles in the order of specs, which is also their reading order. All the keys are read
// from the one map, so a section with figures from two maps needs two grids.
DashboardStatGrid* statGrid(const DashboardMap& map, const QList<StatSpec>& specs, const QString& name, QWidget* parent)
{
    auto* grid = new DashboardStatGrid(parent);
    grid->setObjectName(name);
    for (const StatSpec& spec : specs) {
        // A rounded figure goes to the nearest whole number, halves away from zero: 12.5 shows as
        // 13. The others are read as integers directly.
        const int value = spec.rounded ? int(std::lround(S::real(map, spec.key))) : S::integer(map, spec.key);
        grid->addTile(stat(spec.label, value, spec.icon, spec.colour, grid));
    }
    return grid;
}

QWidget* miniValue(const QString& text, int value, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("miniValue"));
    box->setProperty("label", text);
    box->setProperty("value", value);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* number = label(QString::number(value), 18, QFont::Bold, box);
    // label aligns to the right edge; these figures stand in equal columns and are centred
    // instead.
    number->setAlignment(Qt::AlignCenter);
    column->addWidget(number);
    QLabel* caption = label(text, AppScope::themeOf(parent).tokens.textCaption, QFont::Normal, box);
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    return box;
}

QWidget* line(const QString& text, int value, const QColor& colour, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("fieldsLine"));
    row->setProperty("label", text);
    row->setProperty("value", value);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const int pixels = AppScope::themeOf(parent).tokens.textBody;
    // The stretch gives the text the free width and moves the number to the far end of the row.
    layout->addWidget(label(text, pixels, QFont::Normal, row, colour), 1);
    layout->addWidget(label(QString::number(value), pixels, QFont::Bold, row, colour));
    return row;
}

// A dense row: an optional icon, a first line and the lines below it.
QWidget* denseRow(const QString& first, const QString& rest, const QString& iconName, const QString& name, QWidget* parent)
{
    const ThemeData& theme = AppScope::themeOf(parent);
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(10);
    if (!iconName.isEmpty()) {
        // Aligned to the top, so the icon stays beside the first line when the text below wraps.
        layout->addWidget(design::themedIconLabel(iconName, design::iconInk, 20, row), 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* head = label(first, theme.tokens.textBody, QFont::Medium, row);
    // The labels' names come from the row's: "noteRow" gives "noteRowTitle" and "noteRowSubtitle".
    head->setObjectName(name + QStringLiteral("Title"));
    head->setWordWrap(true);
    texts->addWidget(head);
    QLabel* below = label(rest, theme.tokens.textCaption, QFont::Normal, row, theme.scheme->onSurfaceVariant);
    below->setObjectName(name + QStringLiteral("Subtitle"));
    below->setWordWrap(true);
    texts->addWidget(below);
    layout->addLayout(texts, 1);
    return row;
}

// Lists the people in the order given, with a rank, the counts, a bar and the last activity for
// each. The bars compare people within this card only: the longest stands for the card's own
// largest count, so equal bars in two cards can mean different counts.
QWidget* staffBars(const QString& heading, const QList<StaffActivity>& rows, const QColor& colour, const QString& name,
                   QWidget* parent)
{
    const ThemeData& theme = AppScope::themeOf(parent);
    QVBoxLayout* column = nullptr;
    Card* box = card(parent, &column);
    box->setObjectName(name);
    column->addWidget(label(heading, theme.tokens.textBody, QFont::Bold, box));
    if (rows.isEmpty()) {
        QLabel* none = label(kNoData, theme.tokens.textCaption, QFont::Normal, box, theme.scheme->onSurfaceVariant);
        none->setObjectName(QStringLiteral("staffBarsEmpty"));
        column->addWidget(none);
        return box;
    }
    // Starts at 1 and not 0, so a list in which nobody filled a field does not divide by zero
    // below.
    int largest = 1;
    for (const StaffActivity& row : rows)
        largest = std::max(largest, row.fieldsFilled);
    for (int k = 0; k < rows.size(); ++k) {
        const StaffActivity& row = rows.at(k);
        auto* head = new QHBoxLayout;
        // The rank is the position in the list, counted from 1; equal counts still get different
        // ranks.
        QLabel* who = label(QString::number(k + 1) + QStringLiteral(". ") + row.name, theme.tokens.textBody,
                            QFont::Normal, box);
        // The name's own width is left out of the layout, so a long one yields to the counts
        // beside it instead of widening the card; the tooltip has it in full.
        who->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        who->setToolTip(plainToolTip(row.name));
        head->addWidget(who, 1);
        head->addWidget(label(QString::number(row.fieldsFilled) + QStringLiteral(" حقل • ")
                                  + QString::number(row.plansTouched) + QStringLiteral(" خطة"),
                              theme.tokens.textCaption, QFont::Normal, box));
        column->addLayout(head);
        // With counts of 40, 20 and 10 the bars are filled to 1.0, 0.5 and 0.25. The cast to
        // double keeps the division from being cut to 0 or 1.
        auto* bar = new DashboardBar(double(row.fieldsFilled) / largest, colour, box);
        bar->setObjectName(QStringLiteral("staffBar"));
        column->addWidget(bar);
        // The date is isolated as left-to-right text, since its digits and separators could
        // otherwise be reordered within the Arabic sentence.
        column->addWidget(label(row.lastActivity.isEmpty() ? QStringLiteral("لا يوجد نشاط")
                                                           : QStringLiteral("آخر نشاط: ") + bidi::isolateLtr(row.lastActivity),
                                theme.tokens.textCaption, QFont::Normal, box, theme.scheme->onSurfaceVariant));
    }
    return box;
}

// Serves the overdue list and the progress list. The overdue flag changes the tile's object name
// and is passed to templateChip, which decides whether it shows.
QWidget* templateTile(const TemplateProgress& progress, bool overdue, QWidget* parent)
{
    const ThemeData& theme = AppScope::themeOf(parent);
    QVBoxLayout* column = nullptr;
    Card* box = card(parent, &column);
    box->setObjectName(overdue ? QStringLiteral("overdueTemplateTile") : QStringLiteral("templateTile"));
    auto* head = new QHBoxLayout;
    QLabel* name = label(progress.name, theme.tokens.textBody, QFont::Bold, box);
    name->setObjectName(QStringLiteral("templateName"));
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setToolTip(plainToolTip(progress.name));
    head->addWidget(name, 1);
    QColor colour;
    // templateChip also sets colour, so it has to run before the chip's label and background use
    // it.
    const QString chipText = RidedidiDashboardScreen::templateChip(progress, overdue, &colour);
    QLabel* chip = label(chipText, theme.tokens.textCaption, QFont::DemiBold, box, colour);
    chip->setObjectName(QStringLiteral("templateChip"));
    chip->setContentsMargins(8, 2, 8, 2);
    chip->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 8px;").arg(faded(colour, 0.15).name(QColor::HexArgb)));
    head->addWidget(chip);
    column->addLayout(head);
    // The percentage becomes a fraction; DashboardBar limits it, so 120 percent draws a full bar.
    auto* bar = new DashboardBar(progress.fillPercent / 100.0, theme.scheme->primary, box);
    bar->setObjectName(QStringLiteral("templateBar"));
    column->addWidget(bar);
    QLabel* details = label(RidedidiDashboardScreen::templateLine(progress), theme.tokens.textCaption, QFont::Normal, box,
                            theme.scheme->onSurfaceVariant);
    details->setObjectName(QStringLiteral("templateLine"));
    details->setWordWrap(true);
    column->addWidget(details);
    return box;
}

} // namespace ridedidi_dashboard_ui

// ---- DashboardStatGrid ----

DashboardStatGrid::DashboardStatGrid(QWidget* parent) : QWidget(parent)
{
    // The flag makes layouts ask heightForWidth; without it the grid would not get the extra
    // height it needs when the tiles wrap into more rows.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The grid becomes the tile's parent and so its owner. Another tile may start a new row, so the
// layout is told of the changed size before the tiles are placed.
void DashboardStatGrid::addTile(QWidget* tile)
{
    tile->setParent(this);
    m_tiles.append(tile);
    updateGeometry();
    place();
}

// Exactly 700 pixels still gives two tiles; four start at 701.
int DashboardStatGrid::tilesPerRow(int width)
{
    return width > 700 ? 4 : 2;
}

qreal DashboardStatGrid::tileWidth(int width)
{
    const int perRow = tilesPerRow(width);
    // Gaps lie only between tiles, so a row of four gives up three of them. The real division
    // keeps the fraction of a pixel, which place rounds at the end.
    return (width - kGap * (perRow - 1)) / qreal(perRow);
}

// Uses the same tilesPerRow as place, so the height asked for fits the rows laid out.
int DashboardStatGrid::heightForWidth(int width) const
{
    if (m_tiles.isEmpty())
        return 0;
    const int perRow = tilesPerRow(width);
    // Division rounded up: 6 tiles at four per row give (6 + 3) / 4 = 2 rows, 5 tiles at two per
    // row give (5 + 1) / 2 = 3.
    const int rows = int((m_tiles.size() + perRow - 1) / perRow);
    // The last row has no gap below it.
    return rows * kTileHeight + (rows - 1) * kGap;
}

QSize DashboardStatGrid::sizeHint() const
{
    // 400 pixels is a narrow grid, so the hint counts two tiles per row; the real height comes
    // from heightForWidth.
    return {400, heightForWidth(400)};
}

void DashboardStatGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

// Sets the tiles' geometry by hand, as the grid has no layout object. It therefore has to run
// after each resize and each added tile.
void DashboardStatGrid::place()
{
    const int perRow = tilesPerRow(width());
    const qreal side = tileWidth(width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int index = 0; index < m_tiles.size(); ++index) {
        const int row = index / perRow;
        const int place = index % perRow;
        qreal x = place * (side + kGap);
        // Mirrors the position, so the first tile of a row touches the right edge and the row
        // fills leftwards.
        if (rtl)
            x = width() - x - side;
        // Rounded only here, from the exact position, so rounding errors do not add up along a
        // row.
        m_tiles.at(index)->setGeometry(QRectF(x, row * (kTileHeight + kGap), side, kTileHeight).toRect());
    }
}

// ---- DashboardRing ----

DashboardRing::DashboardRing(double percent, QWidget* parent) : QWidget(parent), m_percent(percent)
{
    setObjectName(QStringLiteral("fillRing"));
    setFixedSize(kSide, kSide);
}

double DashboardRing::fraction() const
{
    // Only the drawn arc is limited to a full circle; centreText still shows the percentage as it
    // came, so 130 draws a closed ring labelled "130%".
    return std::clamp(m_percent / 100.0, 0.0, 1.0);
}

QString DashboardRing::centreText() const
{
    return QString::number(std::lround(m_percent)) + QLatin1Char('%');
}

void DashboardRing::paintEvent(QPaintEvent*)
{
    using namespace ridedidi_dashboard_ui;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr qreal stroke = 10;
    // A pen is centred on its path, so the circle is drawn half a stroke inside the widget;
    // otherwise the outer half would be cut off.
    const QRectF area = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    // A faint full circle goes down first; the part the green arc leaves uncovered stands for what
    // is not filled.
    painter.setPen(QPen(faded(kRed, 0.15), stroke));
    painter.drawEllipse(area);
    QPen pen(kGreen, stroke);
    // A flat cap ends the arc exactly at its angle; Qt's default square cap would make it look
    // longer than the percentage.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Qt counts angles in sixteenths of a degree from three o'clock, so 90 * 16 is the top and a
    // negative span runs clockwise. 25 percent gives 0.25 * 360 * 16 = 1440, a quarter turn.
    painter.drawArc(area, 90 * 16, -int(std::lround(fraction() * 360 * 16)));
    painter.setPen(palette().color(QPalette::WindowText));
    // Set after the arc, with the palette's text colour, so the figure follows the theme while the
    // ring keeps its own colours.
    painter.setFont(withPixelSize(font(), 18, QFont::Bold));
    painter.drawText(QRectF(rect()), Qt::AlignCenter, centreText());
}

// ---- DashboardBar ----

DashboardBar::DashboardBar(double fraction, const QColor& colour, QWidget* parent)
    : QWidget(parent), m_fraction(std::clamp(fraction, 0.0, 1.0)), m_colour(colour)
{
    // Only the height is fixed; the width follows the layout, and the filled length is worked out
    // from it at each painting.
    setFixedHeight(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DashboardBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Half the height as the radius gives fully rounded ends.
    const qreal radius = height() / 2.0;
    painter.setBrush(ridedidi_dashboard_ui::faded(m_colour, 0.12));
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    // Nothing is filled, so only the pale track shows.
    if (m_fraction <= 0)
        return;
    // At 200 pixels and a fraction of 0.25 the bar is 50 long, starting at 150 in a right-to-left
    // layout and at 0 otherwise.
    const qreal length = width() * m_fraction;
    // The bar grows from the reading start.
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - length : 0;
    painter.setBrush(m_colour);
    painter.drawRoundedRect(QRectF(x, 0, length, height()), radius, radius);
}

// ---- DashboardTrendChart ----

DashboardTrendChart::DashboardTrendChart(const QList<DashboardMap>& trend, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trendChart"));
    // The 24 are the card's margins of 12 above and 12 below: in a card of 140 pixels the chart
    // gets 116.
    setFixedHeight(ridedidi_dashboard_ui::kTrendHeight - 24);
    for (const DashboardMap& row : trend)
        m_values.append(RidedidiDashboardService::integer(row, QStringLiteral("fields")));
    // first() and last() must not be called on an empty list; without rows both dates stay empty
    // and paintEvent shows the no-data text.
    if (!trend.isEmpty()) {
        m_first = RidedidiDashboardService::text(trend.first(), QStringLiteral("date"));
        m_last = RidedidiDashboardService::text(trend.last(), QStringLiteral("date"));
    }
}

// Hides QWidget::geometry() within this class and returns the bars' rectangles and labels instead.
// It is worked out anew from the present size, so a resize needs no extra step.
BarsGeometry DashboardTrendChart::geometry() const
{
    return RidedidiDashboardService::barsGeometry(m_values, m_first, m_last, QSizeF(size()));
}

void DashboardTrendChart::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor labelColour = theme.scheme ? theme.scheme->onSurfaceVariant : QColor(Qt::gray);
    // Leaves before any bar is computed, so the geometry below is asked for only with at least one
    // value.
    if (m_values.isEmpty()) {
        painter.setPen(labelColour);
        painter.drawText(QRectF(rect()), Qt::AlignCenter, ridedidi_dashboard_ui::kNoData);
        return;
    }
    const BarsGeometry bars = geometry();
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.scheme->primary);
    for (const QRectF& bar : bars.bars)
        painter.drawRoundedRect(bar, 2, 2);
    // Dates read left to right whatever the layout direction.
    painter.setPen(labelColour);
    // Integer arithmetic: 10 * 4 / 3 is 40 / 3, which gives 13 pixels. The metrics below must be
    // taken after this font is set.
    painter.setFont(withPixelSize(font(), 10 * 4 / 3));
    painter.setLayoutDirection(Qt::LeftToRight);
    const QFontMetricsF metrics(painter.font());
    const qreal top = bars.labelTop;
    // Drawing at a point takes the baseline, so the ascent is added to reach it from the label's
    // top. The last date is drawn into a rectangle, which starts at the top itself.
    painter.drawText(QPointF(0, top + metrics.ascent()), bars.firstLabel);
    QTextOption right(Qt::AlignRight | Qt::AlignTop);
    right.setTextDirection(Qt::LeftToRight);
    painter.drawText(QRectF(0, top, width(), metrics.height()), bars.lastLabel, right);
}

// ---- RidedidiDashboardScreen ----

QStringList RidedidiDashboardScreen::periodLabels()
{
    // periodDays and the constructor refer to these by position: 0, 1 and 2 have a number of days,
    // and 1 is the period chosen at the start. A new entry has to go in with both in mind.
    return {QStringLiteral("7 أيام"), QStringLiteral("30 يوماً"), QStringLiteral("90 يوماً"), QStringLiteral("كل الفترة")};
}

// No value means no limit. The last label gives it, and so does a text that is not a label.
std::optional<int> RidedidiDashboardScreen::periodDays(const QString& label)
{
    const QStringList labels = periodLabels();
    if (label == labels.at(0))
        return 7;
    if (label == labels.at(1))
        return 30;
    if (label == labels.at(2))
        return 90;
    return std::nullopt;
}

QString RidedidiDashboardScreen::typeLabel(const QString& templateType)
{
    // The types' one rule: any letter case; an unknown type shows as sent.
    if (const std::optional<TemplateType> type = plan_enums::knownTemplateType(templateType)) {
        // Each known type returns from the switch; an unknown one skips the block and is returned
        // unchanged below.
        switch (*type) {
        case TemplateType::ratingReport:
            return QStringLiteral("تقرير تقييم");
        case TemplateType::buzzFlat:
            return QStringLiteral("Buzz مسطّح");
        case TemplateType::buzzGrouped:
            return QStringLiteral("Buzz مجمّع");
        }
    }
    return templateType;
}

// With 12 of 40 fields filled and a percentage of 30 the line holds "12/40" and "30%". The
// percentage and the empty count are taken as they came, not worked out from the other two.
QString RidedidiDashboardScreen::templateLine(const TemplateProgress& progress)
{
    QString text = typeLabel(progress.templateType) + QStringLiteral(" • ") + QString::number(progress.plansCount)
        + QStringLiteral(" خطة • ") + QString::number(progress.fieldsFilled) + QLatin1Char('/')
        + QString::number(progress.fieldsExpected) + QStringLiteral(" مملوء (")
        + QString::number(std::lround(progress.fillPercent)) + QStringLiteral("%) • ")
        + QString::number(progress.fieldsEmpty) + QStringLiteral(" فارغ • ") + QString::number(progress.teachersCount)
        + QStringLiteral(" معلم");
    // The deadline gets a second line only when there is one, isolated so that its date keeps its
    // order among the Arabic words.
    if (!progress.deadline.isEmpty())
        text += QStringLiteral("\nالموعد النهائي: ") + bidi::isolateLtr(progress.deadline);
    return text;
}

// Completed wins over overdue: a finished template shows the green chip even in the overdue list.
// Only an unfinished one turns red there, and orange elsewhere.
QString RidedidiDashboardScreen::templateChip(const TemplateProgress& progress, bool overdue, QColor* colour)
{
    using namespace ridedidi_dashboard_ui;
    QColor chosen = kOrange;
    QString text = QStringLiteral("غير مكتمل");
    if (progress.completionStatus == QLatin1String("completed")) {
        chosen = kGreen;
        text = QStringLiteral("مكتمل");
    } else if (overdue) {
        chosen = kRed;
        text = QStringLiteral("متأخر");
    }
    // The colour is optional, so a caller that wants the text alone can pass null.
    if (colour)
        *colour = chosen;
    return text;
}

RidedidiDashboardScreen::RidedidiDashboardScreen(QWidget* parent)
    : PageFrame(QStringLiteral("لوحة إحصائيات Ridedidi"), parent), m_period(periodLabels().at(1))
{
    setObjectName(QStringLiteral("ridedidiDashboardScreen"));
    // Child widgets inherit the direction, which is what makes the tile grids and bars below run
    // from the right.
    setLayoutDirection(Qt::RightToLeft);
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setAutoRaise(true);
    design::setThemedIcon(m_refresh, QStringLiteral("refresh"), design::barInk);
    m_refresh->setIconSize(QSize(24, 24));
    m_refresh->setToolTip(QStringLiteral("تحديث"));
    m_refresh->setCursor(Qt::PointingHandCursor);
    UnsavedChangesGuard::reloadOnPress(m_refresh, [this] { reload(); });
    addAction(m_refresh);
    // Must come before load, which ends in showState and so uses the pages, the progress bar and
    // the notice made here. m_period is already set by then, so the right chip starts out checked.
    buildBody();
    load();
}

// Creates the parts that live as long as the screen. The figures themselves are added later by
// buildContent, into m_sectionsLayout.
void RidedidiDashboardScreen::buildBody()
{
    using namespace ridedidi_dashboard_ui;
    const ThemeData& theme = AppScope::themeOf(this);
    m_states = new QStackedWidget(bodyWidget());
    m_states->setObjectName(QStringLiteral("dashboardStates"));

    m_area = design::contentScrollArea(m_states, QStringLiteral("dashboardContent"));
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* holder = new QWidget(m_area);
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(12, 8, 12, 32);
    auto* column = new QWidget(holder);
    column->setMaximumWidth(kMaxWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(8);

    auto* chipsRow = new QWidget(column);
    chipsRow->setObjectName(QStringLiteral("periodChips"));
    auto* chipsLayout = new QHBoxLayout(chipsRow);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    chipsLayout->setSpacing(8);
    for (const QString& period : periodLabels()) {
        auto* chip = new Chip(buttonText(period), chipsRow);
        chip->setObjectName(QStringLiteral("periodChip"));
        // choosePeriod compares this property and not the chip's visible text, which has been
        // through buttonText.
        chip->setProperty("period", period);
        chip->setChecked(period == m_period);
        // Tapping the chosen chip reloads too, so a tap never unchecks it.
        connect(chip, &QAbstractButton::clicked, this, [this, period] { choosePeriod(period); });
        chipsLayout->addWidget(chip);
        m_chips.append(chip);
    }
    chipsLayout->addStretch(1);
    columnLayout->addWidget(chipsRow);

    m_progress = new QProgressBar(column);
    m_progress->setObjectName(QStringLiteral("reloadProgress"));
    // Equal limits of 0 make Qt show a busy bar without a percentage, as the length of a reload is
    // not known.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    m_progress->hide();
    columnLayout->addWidget(m_progress);

    // A lasting holder for the figures: buildContent swaps what is inside, while the chips and the
    // progress bar above stay in place.
    m_sections = new QWidget(column);
    m_sections->setObjectName(QStringLiteral("dashboardSections"));
    m_sectionsLayout = new QVBoxLayout(m_sections);
    m_sectionsLayout->setContentsMargins(0, 0, 0, 0);
    m_sectionsLayout->setSpacing(8);
    columnLayout->addWidget(m_sections);
    // Keeps the sections at the top when they are shorter than the view.
    columnLayout->addStretch(1);
    centre->addWidget(column, 1);
    m_area->setWidget(holder);
    m_states->insertWidget(kContentPage, m_area);

    auto* loading = new QWidget(m_states);
    loading->setObjectName(QStringLiteral("dashboardLoading"));
    auto* loadingColumn = new QVBoxLayout(loading);
    m_ring = new ProgressRing(36, loading);
    m_ring->setIndeterminate();
    loadingColumn->addWidget(m_ring, 0, Qt::AlignCenter);
    m_states->insertWidget(kLoadingPage, loading);

    auto* errorPage = new QWidget(m_states);
    errorPage->setObjectName(QStringLiteral("dashboardError"));
    auto* errorColumn = new QVBoxLayout(errorPage);
    errorColumn->setContentsMargins(24, 24, 24, 24);
    errorColumn->addStretch(1);
    auto* icon = new QLabel(errorPage);
    icon->setPixmap(assets::icon(QStringLiteral("error_outline"), kRed).pixmap(64, 64));
    errorColumn->addWidget(icon, 0, Qt::AlignCenter);
    // The failure's text as it came: a server message may reach it.
    m_errorLabel = label(QString(), theme.tokens.textBody, QFont::Normal, errorPage);
    m_errorLabel->setObjectName(QStringLiteral("dashboardErrorText"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    errorColumn->addWidget(m_errorLabel);
    m_retry = new AppButton(AppButton::Filled, QStringLiteral("إعادة المحاولة"), errorPage);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    failure_label::wordRetry(m_retry);
    m_retry->setIconName(QStringLiteral("refresh"));
    m_retry->setKeepsCase(true);
    UnsavedChangesGuard::reloadOnPress(m_retry, [this] { load(); });
    errorColumn->addWidget(m_retry, 0, Qt::AlignCenter);
    errorColumn->addStretch(1);
    m_states->insertWidget(kErrorPage, errorPage);

    // The gesture's done callback is kept until an answer counts; the load callback then runs it,
    // whether the figures arrived or not.
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        m_refreshDone = std::move(done);
        load();
    });
    // The condition is looked at whenever showState refreshes the notice: it holds for figures
    // left over from a failed reload, and not while a new try is running.
    m_notice = new RefreshNotice([this] { return m_stale && m_data && !m_loading; }, [this] { load(); }, bodyWidget());
    body()->addWidget(m_notice);
    body()->addWidget(m_states, 1);
}

// A text that is not one of the labels is ignored. A valid one reloads even when it is already
// chosen.
void RidedidiDashboardScreen::choosePeriod(const QString& label)
{
    if (!periodLabels().contains(label))
        return;
    m_period = label;
    // Every chip is set, not just the pressed one: a click has already toggled that chip, and the
    // one chosen before must be unchecked.
    for (Chip* chip : std::as_const(m_chips))
        chip->setChecked(chip->property("period").toString() == label);
    load();
}

void RidedidiDashboardScreen::reload()
{
    load();
}

// Starts a fetch and returns at once; the outcome arrives in the callback. Several loads may
// overlap, and the one started last decides what is shown.
void RidedidiDashboardScreen::load()
{
    // Figures are kept only for the period they were read for: another
    // period's never show under this one's chip, not even after a failure.
    if (m_dataFor != m_period) {
        // Going from 30 to 7 days drops the figures and shows the loading page; reloading the 30
        // days keeps them under the thin progress bar.
        m_data.reset();
        m_stale = false;
    }
    m_loading = true;
    // Cleared along with setting m_loading and before showState, so a retry leaves the error page
    // at once.
    m_error.reset();
    showState();
    // A period of 7 days goes back 7 * 24 * 3600 = 604800 seconds from now, of which only the date
    // is sent. The whole period leaves from without a value.
    const std::optional<int> days = periodDays(m_period);
    std::optional<QDate> from;
    if (days)
        from = services().clock().now().addSecs(-qint64(*days) * 24 * 3600).date();
    // Raised by each load and copied into its callback, so an older answer can be told from the
    // latest one.
    const quint64 generation = ++m_generation;
    // The second argument needs a number even when there is no start date, so the whole period
    // passes kWholePeriodTrendDays instead.
    RidedidiDashboardService::fetch(
        from, days.value_or(kWholePeriodTrendDays), this,
        [this, generation, period = m_period](const plans::Outcome<RidedidiDashboardData>& result) {
            // Only the answer for the period chosen last counts.
            if (generation != m_generation)
                return;
            // Reached by the latest answer only. An outdated one returned above and left the flag
            // set, since the newer load is still under way.
            m_loading = false;
            if (result.ok()) {
                m_stale = false;
                // Stored before buildContent, which reads m_data and would otherwise clear the
                // page or show the old figures again.
                m_data = *result.value;
                m_dataFor = period;
                buildContent();
            } else if (m_data) {
                // What is shown stays, marked as not refreshed; the failure
                // is told, not put in its place.
                qWarning().noquote() << QStringLiteral("dashboard reload failed");
                // Lets the notice appear at the showState below; the next success or a change of
                // period clears it.
                m_stale = true;
                attendance_ui::showSnack(this,
                                         failure_words::ledWords(QStringLiteral("تعذّر تحديث الإحصائيات: "),
                                                                 QStringLiteral("Could not refresh the statistics: "),
                                                                 result.error.userText()),
                                         false);
            } else {
                // With nothing to keep on screen, the failure takes the whole page, where
                // showState puts this text.
                m_error = result.error.userText();
            }
            showState();
            // The member is emptied before the callback runs, so a new pull started from inside it
            // is not overwritten and no callback runs twice. If a newer load replaced the pulled
            // one, the gesture ends with the newer answer.
            if (m_refreshDone)
                std::exchange(m_refreshDone, nullptr)();
            emit loadFinished();
        });
}

// Derives the visible page from m_data, m_loading and m_error alone, so it can be called after any
// change of them. Figures come first, then loading, then the error.
void RidedidiDashboardScreen::showState()
{
    using namespace ridedidi_dashboard_ui;
    // The thin bar is for reloads over visible figures; a first load has its own page with the
    // ring.
    m_progress->setVisible(m_loading && m_data.has_value());
    m_notice->refresh();
    if (m_data) {
        m_states->setCurrentIndex(kContentPage);
    } else if (m_loading) {
        m_states->setCurrentIndex(kLoadingPage);
    } else {
        failure_label::show(m_errorLabel, QString(), QString(), m_error.value_or(QString()));
        m_states->setCurrentIndex(kErrorPage);
    }
}

// Throws away the shown sections and builds new ones from m_data. Nothing is updated in place, so
// no pointer to a section's widget may be kept from one load to the next.
void RidedidiDashboardScreen::buildContent()
{
    using namespace ridedidi_dashboard_ui;
    // takeAt gives up only the layout item, so the widget inside and the item itself are disposed
    // of separately.
    while (QLayoutItem* item = m_sectionsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater waits for the event loop; hiding at once keeps the old sections from
            // showing beside the new ones until then.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (!m_data)
        return;
    const RidedidiDashboardData& data = *m_data;
    const ThemeData& theme = AppScope::themeOf(this);
    // Built whole before it is shown, so every part is laid out at once.
    auto* parent = new QWidget(m_sections);
    parent->hide();
    auto* list = new QVBoxLayout(parent);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);

    QLabel* updated = label(QStringLiteral("آخر تحديث: ") + bidi::isolateLtr(data.generatedAt), theme.tokens.textCaption, QFont::Normal,
                            parent, theme.scheme->onSurfaceVariant);
    updated->setObjectName(QStringLiteral("generatedAt"));
    list->addWidget(updated);

    list->addWidget(heading(QStringLiteral("القوالب"), parent));
    // Six tiles: two rows in a wide window, four and two, and three rows of two in a narrow one.
    list->addWidget(statGrid(data.overview,
                             {{QStringLiteral("الإجمالي"), QStringLiteral("templates_total"), QStringLiteral("description"), kIndigo},
                              {QStringLiteral("مكتملة"), QStringLiteral("templates_completed"), QStringLiteral("check_circle"), kGreen},
                              {QStringLiteral("غير مكتملة"), QStringLiteral("templates_incomplete"), QStringLiteral("timer"), kOrange},
                              {QStringLiteral("متأخرة"), QStringLiteral("templates_overdue"), QStringLiteral("warning"), kRed},
                              {QStringLiteral("تنتهي خلال 7 أيام"), QStringLiteral("templates_due_soon"), QStringLiteral("event"), kDarkAmber},
                              {QStringLiteral("بدون خطط بعد"), QStringLiteral("templates_without_plans"), QStringLiteral("folder_copy"), kBlueGrey}},
                             QStringLiteral("templatesGrid"), parent));

    QVBoxLayout* typesColumn = nullptr;
    Card* types = card(parent, &typesColumn);
    types->setObjectName(QStringLiteral("typesCard"));
    auto* typesRow = new QHBoxLayout;
    // The three counts get equal stretch and so equal widths, whatever the length of their
    // captions.
    typesRow->addWidget(miniValue(QStringLiteral("تقارير التقييم"), S::integer(data.byType, QStringLiteral("rating_report")), types), 1);
    typesRow->addWidget(miniValue(QStringLiteral("Buzz مسطّح"), S::integer(data.byType, QStringLiteral("buzz_flat")), types), 1);
    typesRow->addWidget(miniValue(QStringLiteral("Buzz مجمّع"), S::integer(data.byType, QStringLiteral("buzz_grouped")), types), 1);
    typesColumn->addLayout(typesRow);
    list->addWidget(types);

    list->addWidget(heading(QStringLiteral("الحقول المملوءة وغير المملوءة"), parent));
    QVBoxLayout* fieldsColumn = nullptr;
    Card* fields = card(parent, &fieldsColumn);
    fields->setObjectName(QStringLiteral("fieldsCard"));
    auto* fieldsRow = new QHBoxLayout;
    fieldsRow->setSpacing(16);
    // Read as a real number, so the arc keeps the fraction of a percent; only the text in the
    // centre is rounded.
    fieldsRow->addWidget(new DashboardRing(S::real(data.fields, QStringLiteral("fill_percent")), fields), 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    const QColor plain = theme.scheme->onSurface;
    // Each figure is taken from the answer by its own key. None is worked out from the others, so
    // they add up only if the server's numbers do.
    lines->addWidget(line(QStringLiteral("إجمالي الحقول المتوقعة"), S::integer(data.fields, QStringLiteral("expected")), plain, fields));
    lines->addWidget(line(QStringLiteral("المملوءة"), S::integer(data.fields, QStringLiteral("filled")), kGreen, fields));
    lines->addWidget(line(QStringLiteral("الفارغة"), S::integer(data.fields, QStringLiteral("empty")), kRed, fields));
    lines->addWidget(divider(fields));
    lines->addWidget(line(QStringLiteral("إلزامية ناقصة"), S::integer(data.fields, QStringLiteral("required_missing")), kDeepOrange, fields));
    lines->addWidget(line(QStringLiteral("أقسام لم تُكمل"), S::integer(data.fields, QStringLiteral("sections_pending")), plain, fields));
    lines->addWidget(line(QStringLiteral("أقسام مكتملة"), S::integer(data.fields, QStringLiteral("sections_filled")), plain, fields));
    fieldsRow->addLayout(lines, 1);
    fieldsColumn->addLayout(fieldsRow);
    list->addWidget(fields);

    list->addWidget(heading(QStringLiteral("الخطط والطلاب"), parent));
    // Reads the same overview map as the templates grid, under other keys.
    list->addWidget(statGrid(data.overview,
                             {{QStringLiteral("الخطط"), QStringLiteral("plans_total"), QStringLiteral("assignment"), kTeal},
                              {QStringLiteral("طلاب لديهم تقارير"), QStringLiteral("students_with_reports"), QStringLiteral("school"), kPurple},
                              {QStringLiteral("الأقسام"), QStringLiteral("sections_total"), QStringLiteral("class"), kIndigo},
                              {QStringLiteral("أقسام مُسندة لمعلم"), QStringLiteral("sections_assigned"), QStringLiteral("person"), kBlue},
                              {QStringLiteral("أقسام \"أي معلم\""), QStringLiteral("sections_any_teacher"), QStringLiteral("groups"), kBlueGrey}},
                             QStringLiteral("plansGrid"), parent));

    list->addWidget(heading(QStringLiteral("ملاحظات المعلمين"), parent));
    list->addWidget(statGrid(data.notes,
                             {{QStringLiteral("ملاحظات الطلاب"), QStringLiteral("student_notes"), QStringLiteral("notes"), kPink},
                              {QStringLiteral("طلاب لديهم ملاحظات"), QStringLiteral("students_with_notes"), QStringLiteral("school"), kPurple},
                              {QStringLiteral("معلمون كتبوا ملاحظات"), QStringLiteral("teachers_writing"), QStringLiteral("person"), kTeal},
                              {QStringLiteral("متوسط الطول (حرف)"), QStringLiteral("avg_length"), QStringLiteral("text_fields"), kBlueGrey}},
                             QStringLiteral("notesGrid"), parent));
    // Only the card is left out when there are no notes; the heading and the tiles above remain.
    if (!data.recentNotes.isEmpty()) {
        QVBoxLayout* notesColumn = nullptr;
        Card* notes = card(parent, &notesColumn);
        notes->setObjectName(QStringLiteral("recentNotesCard"));
        for (const DashboardMap& note : data.recentNotes) {
            const QString student = S::text(note, QStringLiteral("student_name"));
            // The student's name is the first line, with a dash when it is missing so the row
            // keeps its height. The snippet follows, then the teacher and the time on a line of
            // their own.
            notesColumn->addWidget(denseRow(student.isEmpty() ? QStringLiteral("—") : student,
                                            S::text(note, QStringLiteral("snippet")) + QLatin1Char('\n')
                                                + S::text(note, QStringLiteral("teacher_name")) + QStringLiteral(" • ")
                                                + S::text(note, QStringLiteral("updated_at")),
                                            QString(), QStringLiteral("noteRow"), notes));
        }
        list->addWidget(notes);
    }

    list->addWidget(heading(QStringLiteral("نشاط الكادر"), parent));
    // The average per active member is the one figure here marked as rounded: 7.6 shows as 8.
    list->addWidget(statGrid(data.staff,
                             {{QStringLiteral("الكادر"), QStringLiteral("total"), QStringLiteral("groups"), kIndigo},
                              {QStringLiteral("نشِطون"), QStringLiteral("active"), QStringLiteral("check_circle"), kGreen},
                              {QStringLiteral("غير نشِطين"), QStringLiteral("inactive"), QStringLiteral("error"), kRed},
                              {QStringLiteral("المعدل لكل نشِط"), QStringLiteral("avg_per_active"), QStringLiteral("bar_chart"), kOrange, true}},
                             QStringLiteral("staffGrid"), parent));
    // staffBars shows as many people as the list holds; the 10 in the two headings is only text
    // and limits nothing.
    list->addWidget(staffBars(QStringLiteral("أكثر 10 نشاطاً"), data.top, kGreen, QStringLiteral("topStaff"), parent));
    list->addWidget(staffBars(QStringLiteral("أقل 10 نشاطاً"), data.bottom, kRed, QStringLiteral("bottomStaff"), parent));

    list->addWidget(heading(QStringLiteral("النشاط اليومي"), parent));
    QVBoxLayout* trendColumn = nullptr;
    Card* trend = card(parent, &trendColumn);
    trend->setObjectName(QStringLiteral("trendCard"));
    // Must stay kTrendHeight, from which the chart derives its own fixed height.
    trend->setFixedHeight(kTrendHeight);
    trendColumn->addWidget(new DashboardTrendChart(data.trend, trend));
    list->addWidget(trend);

    // Here the heading is left out together with the card, so an answer without classes shows no
    // trace of the section.
    if (!data.byClass.isEmpty()) {
        list->addWidget(heading(QStringLiteral("حسب الصف"), parent));
        QVBoxLayout* classColumn = nullptr;
        Card* classes = card(parent, &classColumn);
        classes->setObjectName(QStringLiteral("byClassCard"));
        for (const DashboardMap& row : data.byClass) {
            auto* classLine = new QWidget(classes);
            classLine->setObjectName(QStringLiteral("classRow"));
            auto* layout = new QHBoxLayout(classLine);
            layout->setContentsMargins(0, 4, 0, 4);
            layout->addWidget(label(S::text(row, QStringLiteral("class_name")), theme.tokens.textBody, QFont::Medium, classLine), 1);
            QLabel* counts = label(QString::number(S::integer(row, QStringLiteral("templates"))) + QStringLiteral(" قالب • ")
                                       + QString::number(S::integer(row, QStringLiteral("plans"))) + QStringLiteral(" خطة • ")
                                       + QString::number(S::integer(row, QStringLiteral("students"))) + QStringLiteral(" طالب"),
                                   theme.tokens.textCaption, QFont::Normal, classLine, theme.scheme->onSurfaceVariant);
            counts->setObjectName(QStringLiteral("classCounts"));
            layout->addWidget(counts);
            classColumn->addWidget(classLine);
        }
        list->addWidget(classes);
    }

    // Likewise nothing at all is shown when no template is overdue.
    if (!data.overdue.isEmpty()) {
        list->addWidget(heading(QStringLiteral("قوالب متأخرة"), parent));
        for (const TemplateProgress& progress : data.overdue)
            list->addWidget(templateTile(progress, true, parent));
    }
    list->addWidget(heading(QStringLiteral("تقدّم القوالب"), parent));
    // The overdue flag is false in this list, so its chips say completed or incomplete and never
    // overdue.
    for (const TemplateProgress& progress : data.templates)
        list->addWidget(templateTile(progress, false, parent));

    list->addWidget(heading(QStringLiteral("آخر النشاطات"), parent));
    QVBoxLayout* recentColumn = nullptr;
    Card* recent = card(parent, &recentColumn);
    recent->setObjectName(QStringLiteral("recentActivityCard"));
    for (const DashboardMap& row : data.recentActivity) {
        const QString student = S::text(row, QStringLiteral("student_name"));
        // The lower text starts with section and field; the student is added only when the row
        // names one, so no stray bullet is left, and the time always begins a new line.
        QString below = S::text(row, QStringLiteral("section_name")) + QStringLiteral(" / ")
            + S::text(row, QStringLiteral("field_label"));
        if (!student.isEmpty())
            below += QStringLiteral(" • ") + student;
        below += QLatin1Char('\n') + S::text(row, QStringLiteral("updated_at"));
        recentColumn->addWidget(denseRow(S::text(row, QStringLiteral("teacher_name")) + QStringLiteral(" • ")
                                             + S::text(row, QStringLiteral("template_name")),
                                         below, QStringLiteral("update"), QStringLiteral("activityRow"), recent));
    }
    // Added even without rows; the card is then empty under its heading.
    list->addWidget(recent);
    list->addSpacing(24);
    // The sections join the page in one step once they are complete; parent was hidden until now
    // and has to be shown explicitly.
    m_sectionsLayout->addWidget(parent);
    parent->show();
}

// Makes the screen available by name. The parameters are ignored, because the screen always opens
// on its default period, and it is created without a parent, so whoever opens it has to place it.
void registerRidedidiDashboard()
{
    screens::registerScreen(QStringLiteral("RidedidiDashboardScreen"),
                            [](const QVariantMap&) -> QWidget* { return new RidedidiDashboardScreen; });
}
