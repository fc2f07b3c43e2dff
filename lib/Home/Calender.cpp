/*
 * Draws a month calendar with the selected day's agenda under it, and wraps the pair in a page
 * that switches between loading, calendar and failure. The page hands the provider's events to
 * CalendarView, which holds the displayed month, the selected day and the event source; the month
 * panel and the agenda read these back when they paint or rebuild. Clicks, drags, wheel and keys
 * on the panel end in the view's setters, which keep the selected day inside the displayed month,
 * rebuild the agenda, start the slide and emit the change signals.
 */
#include "Home/Calender.h"

#include "Providers/Calender_Provider.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/ProviderList.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/LottieWidget.h"
#include "localization/Languages.h"
#include "Widget/PlainLabel.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTextOption>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace calendar_view {

// The month card.
constexpr int kPadding = 12;
constexpr int kHeaderHeight = 52;
constexpr int kWeekdayHeight = 30;
constexpr int kArrowSize = 40;
// Limits for the height of one week. layOut clamps to them last, so the minimum holds even in a
// low window, and the agenda then gets whatever is left, down to nothing.
constexpr int kMinCellHeight = 40;
constexpr int kMaxCellHeight = 72;
// The card and the agenda share one column, centred once the view is wider than this.
constexpr int kMaxColumnWidth = 720;
constexpr int kMaxDots = 4;
constexpr qreal kDot = 6.0;
constexpr qreal kDotGap = 3.0;
// The part of the height the month may take; the agenda has the rest.
constexpr qreal kMonthShare = 0.66;
// A drag this far (or this part of the width) turns the month.
constexpr int kSwipeDistance = 80;
// The smaller of the two distances counts, so a narrow grid needs a shorter drag than a wide one.
constexpr qreal kSwipeShare = 0.18;
// A press must travel more than this sideways before it counts as a drag. A release that never
// became a drag selects a day only within kTapSlop, so a mostly vertical movement does neither.
constexpr int kDragStart = 8;
constexpr int kTapSlop = 10;
constexpr int kSlideMs = 260;
// The wheel movement that turns one month; smaller movements are added up in m_wheel.
constexpr int kWheelStep = 120;

// The agenda.
constexpr int kAgendaHeader = 44;
constexpr int kRowHeight = 64;
constexpr int kRowGap = 8;
// Includes one kRowGap at the bottom, as each event row does, so the dashed box itself is 132 - 8
// = 124 high.
constexpr int kEmptyHeight = 132;

bool english(const QWidget* widget)
{
    return AppScope::textsOf(widget).isEnglish();
}

// Day and month names follow the interface language chosen in the application, not the locale of
// the system.
QLocale localeFor(bool isEnglish)
{
    return isEnglish ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(QLocale::Arabic);
}

// Numbers keep their own order inside an Arabic line.
QString number(int value, bool isEnglish, int width = 0)
{
    // Fills up with zeros to the width asked for: 7 at width 2 gives "07", while the default width
    // of 0 adds nothing.
    const QString text = QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
    return isEnglish ? text : bidi::isolateLtr(text);
}

// Uses the standalone form of the month name, which some languages keep for a month without a day
// number; shortDate and longDate use the form that goes with a day.
QString monthTitle(const QDate& month, bool isEnglish)
{
    return localeFor(isEnglish).standaloneMonthName(month.month()) + QLatin1Char(' ')
           + number(month.year(), isEnglish);
}

// English gives "21 Dec", or "21 Dec 2025" with the year; Arabic writes the month name in full.
QString shortDate(const QDate& date, bool isEnglish, bool withYear)
{
    QString text = number(date.day(), isEnglish) + QLatin1Char(' ')
                   + localeFor(isEnglish).monthName(date.month(), isEnglish ? QLocale::ShortFormat : QLocale::LongFormat);
    if (withYear)
        text += QLatin1Char(' ') + number(date.year(), isEnglish);
    return text;
}

// In English, for example, "Sunday, 21 December 2025"; Arabic has the same order with its own
// comma.
QString longDate(const QDate& date, bool isEnglish)
{
    const QLocale locale = localeFor(isEnglish);
    const QString day = locale.dayName(date.dayOfWeek());
    const QString rest = number(date.day(), isEnglish) + QLatin1Char(' ') + locale.monthName(date.month())
                         + QLatin1Char(' ') + number(date.year(), isEnglish);
    return day + (isEnglish ? QStringLiteral(", ") : QStringLiteral("، ")) + rest;
}

// One line in the page's direction whatever its first letter is, so that
// a date range like "21 ديسمبر – 24 ديسمبر" keeps its order.
void drawLine(QPainter& painter, const QRectF& rect, const QString& text, Qt::Alignment alignment,
              Qt::LayoutDirection direction)
{
    QTextOption option(alignment);
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(rect, text, option);
}

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}

// The header's month arrows: a chevron that points toward the side where
// its month lies.
class ChevronButton : public QAbstractButton {
public:
    ChevronButton(bool next, QWidget* parent) : QAbstractButton(parent), m_next(next)
    {
        setFixedSize(kArrowSize, kArrowSize);
        setCursor(Qt::PointingHandCursor);
        // Reachable with Tab, but a click does not move the focus to the button.
        setFocusPolicy(Qt::TabFocus);
        // Makes the button repaint when the pointer enters or leaves, which the underMouse() test
        // in paintEvent depends on.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ColorScheme& scheme = *AppScope::themeOf(this).scheme;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
        // Pressed wins over hovered. Keyboard focus shares the hover look, so that someone using
        // Tab can see which button is active.
        if (isDown())
            painter.setBrush(withAlpha(scheme.primary, 0.16));
        else if (underMouse() || hasFocus())
            painter.setBrush(withAlpha(scheme.onSurface, 0.08));
        else
            painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(circle);

        // Next points to the end side, previous to the start side.
        const bool pointsRight = m_next == (layoutDirection() == Qt::LeftToRight);
        const QPointF c = circle.center();
        const qreal h = 5.5;
        // Half the chevron's width, with a sign: the tip lies at c.x() + w and the open ends at
        // c.x() - w. For the next button in Arabic, m_next is true and the left-to-right test
        // false, so pointsRight is false and the tip falls 3 to the left of the centre.
        const qreal w = pointsRight ? 3.0 : -3.0;
        QPainterPath chevron;
        chevron.moveTo(c.x() - w, c.y() - h);
        chevron.lineTo(c.x() + w, c.y());
        chevron.lineTo(c.x() - w, c.y() + h);
        painter.setPen(QPen(scheme.onSurface, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(chevron);
    }

private:
    bool m_next;
};

// The header's way back to today, shown while another day is selected.
class TodayChip : public QAbstractButton {
public:
    explicit TodayChip(QWidget* parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override
    {
        // The font must be set up exactly as in paintEvent, otherwise the measured width would not
        // fit the painted text.
        QFont chipFont = font();
        chipFont.setPixelSize(AppScope::themeOf(this).tokens.textCaption + 1);
        chipFont.setWeight(QFont::DemiBold);
        // The 28 leaves 14 on either side of the text for the rounded ends of the pill.
        return {QFontMetrics(chipFont).horizontalAdvance(text()) + 28, 30};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const ColorScheme& scheme = *theme.scheme;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel so that the outline, 1 wide, covers whole pixels and is not cut
        // off at the edge.
        const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(withAlpha(scheme.primary, 0.6), 1));
        painter.setBrush(isDown() ? withAlpha(scheme.primary, 0.18)
                                  : (underMouse() || hasFocus()) ? withAlpha(scheme.primary, 0.10) : Qt::transparent);
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        QFont chipFont = font();
        chipFont.setPixelSize(theme.tokens.textCaption + 1);
        chipFont.setWeight(QFont::DemiBold);
        painter.setFont(chipFont);
        painter.setPen(scheme.primary);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The month card: header with the title and the arrows, the weekday names
// and the six weeks. A sideways drag carries the weeks with it and turns
// the month past a threshold.
class MonthPanel : public QWidget {
public:
    explicit MonthPanel(CalendarView* view) : QWidget(view), m_view(view)
    {
        setObjectName(QStringLiteral("calendarMonthPanel"));
        // Without tracking, move events arrive only while a button is held, and the day under the
        // pointer could not be highlighted.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        m_previous = new ChevronButton(false, this);
        m_previous->setObjectName(QStringLiteral("calendarPreviousMonthButton"));
        m_next = new ChevronButton(true, this);
        m_next->setObjectName(QStringLiteral("calendarNextMonthButton"));
        // The panel keeps no month of its own: the arrows ask the view, which changes its month
        // and calls back into slideIn.
        connect(m_previous, &QAbstractButton::clicked, this, [this] { m_view->moveMonths(-1); });
        connect(m_next, &QAbstractButton::clicked, this, [this] { m_view->moveMonths(1); });
        m_today = new TodayChip(this);
        m_today->setObjectName(QStringLiteral("calendarTodayButton"));
        // Stays hidden until refreshToday finds a selected day other than today.
        m_today->hide();
        connect(m_today, &QAbstractButton::clicked, this, [this] { m_view->goToToday(); });

        m_slide = new QVariantAnimation(this);
        m_slide->setEasingCurve(QEasingCurve::OutCubic);
        // The animation only moves m_offset; paintEvent places the weeks from it.
        connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_offset = value.toReal();
            update();
        });
        // Emitted when the slide runs to its end, not when stop() cuts it short, which is why
        // mousePressEvent calls finishSlide itself.
        connect(m_slide, &QVariantAnimation::finished, this, [this] { finishSlide(); });
    }

    QAbstractButton* previousButton() const { return m_previous; }
    QAbstractButton* nextButton() const { return m_next; }
    QAbstractButton* todayButton() const { return m_today; }

    // The way back to today shows while another day is selected.
    void refreshToday()
    {
        // The text comes first because placeArrows sizes the chip from its sizeHint. Whether the
        // chip is visible also decides how much room paintEvent leaves for the title, hence the
        // repaint at the end.
        m_today->setText(AppScope::textsOf(this).today());
        m_today->setVisible(m_view->selectedDate() != m_view->today());
        placeArrows();
        update();
    }

    void setCellHeight(int height)
    {
        // Changes the rows only. The caller must also give the panel the height that heightFor
        // returns for the same value, as layOut does, or the grid and the card no longer match.
        m_cellHeight = height;
        update();
    }
    static int heightFor(int cellHeight)
    {
        // With a cell height of 0 this gives the part that does not grow, 2 * 12 + 52 + 30 = 106,
        // which layOut takes off before it divides the height among the weeks.
        return 2 * kPadding + kHeaderHeight + kWeekdayHeight + monthgrid::kWeeks * cellHeight;
    }

    QRectF gridRect() const
    {
        return QRectF(kPadding, kPadding + kHeaderHeight + kWeekdayHeight, width() - 2.0 * kPadding,
                      monthgrid::kWeeks * m_cellHeight);
    }

    // The cell of grid position index in the month shown at a sideways
    // offset; columns run from the start side (Sunday at the right in
    // Arabic).
    QRectF cellRect(int index, qreal offset = 0) const
    {
        // Position 8 is row 1, column 1; in Arabic the column is mirrored to 7 - 1 - 1 = 5. The
        // offset is added after mirroring, so a positive one moves the cell to the right in both
        // directions.
        const QRectF grid = gridRect();
        const qreal cellWidth = grid.width() / monthgrid::kDaysPerWeek;
        const int row = index / monthgrid::kDaysPerWeek;
        int column = index % monthgrid::kDaysPerWeek;
        if (layoutDirection() == Qt::RightToLeft)
            column = monthgrid::kDaysPerWeek - 1 - column;
        return QRectF(grid.x() + column * cellWidth + offset, grid.y() + row * m_cellHeight, cellWidth, m_cellHeight);
    }

    // Gives the cell at its resting place, without the offset of a slide. Days of the neighbouring
    // months that the grid shows have a cell too; a date outside the grid gives a null rectangle.
    QRect dayRect(const QDate& date) const
    {
        const QDate month = m_view->displayedMonth();
        const int index = int(monthgrid::firstGridDate(month.year(), month.month()).daysTo(date));
        if (index < 0 || index >= monthgrid::kCells)
            return {};
        return cellRect(index).toAlignedRect();
    }

    // The month turns: the new month slides in from the side where it lay.
    void slideIn(int months)
    {
        // A glide still under way after a drag is given up together with its pending month; left
        // in place, that month would be added by finishSlide when this new slide ends.
        m_slide->stop();
        m_pendingMonths = 0;
        const qreal width = gridRect().width();
        const int duration = animation::scaled(kSlideMs);
        // Zero months is how finishSlide reports a turn whose movement has already been shown. In
        // these cases the weeks go straight to their resting place.
        if (months == 0 || duration <= 0 || width <= 0 || !isVisible()) {
            m_offset = 0;
            update();
            return;
        }
        // One month forward, left to right, starts at +width: the new month enters from the right
        // while the one before it is drawn at width - width = 0 and leaves to the left. In Arabic
        // the signs turn round. The slide is one grid width long however many months are skipped.
        const qreal from = months * monthOnTheRight() > 0 ? width : -width;
        m_slide->setDuration(duration);
        m_slide->setStartValue(from);
        m_slide->setEndValue(0.0);
        m_slide->start();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        placeArrows();
    }

    void changeEvent(QEvent* event) override
    {
        // A change of direction does not resize the panel, so resizeEvent would not mirror the
        // buttons.
        if (event->type() == QEvent::LayoutDirectionChange)
            placeArrows();
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const ColorScheme& scheme = *theme.scheme;
        const bool isEnglish = english(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);

        // The card.
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(scheme.outlineVariant, 1));
        painter.setBrush(theme.cardColor);
        painter.drawRoundedRect(card, theme.tokens.radiusLarge, theme.tokens.radiusLarge);

        // The title.
        QFont titleFont = font();
        titleFont.setPixelSize(theme.tokens.textTitle);
        titleFont.setWeight(QFont::Bold);
        painter.setFont(titleFont);
        painter.setPen(scheme.onSurface);
        // Kept clear of the arrows, and of the today chip on both sides so
        // that it stays centred.
        const int sides = kPadding + kArrowSize + (m_today->isVisible() ? m_today->width() + 8 : 0);
        // With the arrows alone, sides is 12 + 40 = 52, so a card 400 wide leaves 296 for the
        // title.
        const QRectF header(sides, kPadding, width() - 2.0 * sides, kHeaderHeight);
        drawLine(painter, header, monthTitle(m_view->displayedMonth(), isEnglish), Qt::AlignCenter, layoutDirection());

        // The weekday names, from Sunday.
        QFont weekdayFont = font();
        weekdayFont.setPixelSize(theme.tokens.textCaption);
        weekdayFont.setWeight(QFont::DemiBold);
        painter.setFont(weekdayFont);
        painter.setPen(scheme.onSurfaceVariant);
        const QLocale locale = localeFor(isEnglish);
        for (int column = 0; column < monthgrid::kDaysPerWeek; ++column) {
            // Positions below kDaysPerWeek are the first week, so their cells supply the x and the
            // width of the columns, already mirrored for Arabic.
            const QRectF cell = cellRect(column);
            const QRectF label(cell.x(), kPadding + kHeaderHeight, cell.width(), kWeekdayHeight);
            // Qt counts Monday 1 … Sunday 7.
            const int qtDay = column == 0 ? 7 : column;
            const QString name = locale.dayName(qtDay, QLocale::ShortFormat);
            painter.drawText(label, Qt::AlignCenter,
                             QFontMetrics(weekdayFont).elidedText(name, Qt::ElideRight, int(label.width()) - 2));
        }
        painter.setPen(QPen(scheme.outlineVariant, 1));
        const qreal ruleY = kPadding + kHeaderHeight + kWeekdayHeight - 0.5;
        painter.drawLine(QPointF(kPadding + 4, ruleY), QPointF(width() - kPadding - 4, ruleY));

        // The weeks, with the neighbouring month beside them while they move.
        const QRectF grid = gridRect();
        painter.save();
        // Keeps the moving weeks from being drawn over the card's border and padding; the restore
        // below lifts the clip again.
        painter.setClipRect(grid.adjusted(0, 0, 0, 1));
        const QDate month = m_view->displayedMonth();
        // The offset shifts the displayed month, and the gap it leaves is filled by the month on
        // that side. In a grid 300 wide at offset -100, this month is drawn at -100 and the month
        // on the right at 200.
        paintMonth(painter, month, m_offset);
        if (m_offset > 0)
            paintMonth(painter, monthgrid::addMonths(month, -monthOnTheRight()), m_offset - grid.width());
        else if (m_offset < 0)
            paintMonth(painter, monthgrid::addMonths(month, monthOnTheRight()), m_offset + grid.width());
        painter.restore();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            QWidget::mousePressEvent(event);
            return;
        }
        // Takes the focus so that the keys handled in keyPressEvent work after a click on the
        // card.
        setFocus(Qt::MouseFocusReason);
        // A press during a slide completes it at once. A pending turn is carried out, not lost,
        // and the new drag starts from an offset of 0.
        if (m_slide->state() == QAbstractAnimation::Running) {
            m_slide->stop();
            finishSlide();
        }
        m_pressed = true;
        m_dragging = false;
        m_pressAt = event->position();
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Looked up before the drag test, so that the highlight also follows the pointer while no
        // button is held.
        const int hovered = indexAt(event->position());
        if (hovered != m_hovered) {
            m_hovered = hovered;
            update();
        }
        if (!m_pressed)
            return;
        const QPointF moved = event->position() - m_pressAt;
        // 9 across and 4 down starts a drag; 9 across and 12 down does not. Once started it lasts
        // until the release, even if the pointer comes back to where it was pressed.
        if (!m_dragging && std::abs(moved.x()) > kDragStart && std::abs(moved.x()) > std::abs(moved.y()))
            m_dragging = true;
        if (m_dragging) {
            m_offset = moved.x();
            update();
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !m_pressed) {
            QWidget::mouseReleaseEvent(event);
            return;
        }
        m_pressed = false;
        const QPointF moved = event->position() - m_pressAt;
        if (m_dragging) {
            m_dragging = false;
            const qreal width = gridRect().width();
            // A grid 300 wide turns after min(80, 54) = 54, one 500 wide after min(80, 90) = 80.
            const qreal threshold = std::min<qreal>(kSwipeDistance, width * kSwipeShare);
            if (std::abs(moved.x()) >= threshold) {
                // Dragged left: the month on the right comes in.
                const int months = moved.x() < 0 ? monthOnTheRight() : -monthOnTheRight();
                // The weeks go on for a whole grid width in the direction of the drag, and
                // finishSlide then makes the turn. In Arabic a drag to the left brings in the
                // earlier month, because that is the one on the right.
                settle(moved.x() < 0 ? -width : width, months);
            } else {
                // Too short a drag: the weeks glide back and the month stays.
                settle(0, 0);
            }
            return;
        }
        // A release close to the press is a tap on a day. Tapping a faint day of a neighbouring
        // month turns to that month as well, through setSelectedDate.
        if (moved.manhattanLength() <= kTapSlop) {
            const int index = indexAt(event->position());
            if (index >= 0) {
                const QDate month = m_view->displayedMonth();
                m_view->setSelectedDate(monthgrid::firstGridDate(month.year(), month.month()).addDays(index));
            }
        }
    }

    void leaveEvent(QEvent* event) override
    {
        // Takes the highlight away, as no further move event arrives once the pointer has left.
        m_hovered = -1;
        update();
        QWidget::leaveEvent(event);
    }

    void wheelEvent(QWheelEvent* event) override
    {
        const QPoint delta = event->angleDelta();
        // Down or towards the end side: later months.
        int step = std::abs(delta.y()) >= std::abs(delta.x()) ? -delta.y() : delta.x() * -monthOnTheRight();
        // What does not fill a whole step is kept for the next event, so that fine touchpad
        // movements add up: three events of 40 turn one month, a single one of 240 turns two.
        // Scrolling back first uses up the remainder.
        m_wheel += step;
        while (std::abs(m_wheel) >= kWheelStep) {
            const int months = m_wheel > 0 ? 1 : -1;
            m_wheel -= months * kWheelStep;
            m_view->moveMonths(months);
        }
        event->accept();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Left and Right follow the screen, not the date: in Arabic later days lie to the left, so
        // Left goes one day forward. Stepping past the end of the month turns it through
        // setSelectedDate.
        const QDate selected = m_view->selectedDate();
        const int towardsRight = layoutDirection() == Qt::RightToLeft ? -1 : 1;
        switch (event->key()) {
        case Qt::Key_Left: m_view->setSelectedDate(selected.addDays(-towardsRight)); break;
        case Qt::Key_Right: m_view->setSelectedDate(selected.addDays(towardsRight)); break;
        case Qt::Key_Up: m_view->setSelectedDate(selected.addDays(-monthgrid::kDaysPerWeek)); break;
        case Qt::Key_Down: m_view->setSelectedDate(selected.addDays(monthgrid::kDaysPerWeek)); break;
        case Qt::Key_PageUp: m_view->moveMonths(-1); break;
        case Qt::Key_PageDown: m_view->moveMonths(1); break;
        case Qt::Key_Home: m_view->goToToday(); break;
        // Keys not used here go to the base class and skip the accept below, so that parent
        // widgets can still have them.
        default: QWidget::keyPressEvent(event); return;
        }
        event->accept();
    }

private:
    // +1 when the later month lies to the right (left to right), -1 in
    // Arabic.
    int monthOnTheRight() const { return layoutDirection() == Qt::RightToLeft ? -1 : 1; }

    int indexAt(const QPointF& point) const
    {
        // Searches the cells at their resting place and gives -1 outside the grid.
        if (!gridRect().contains(point))
            return -1;
        // QRectF counts its edges as inside, so a point on a shared edge lies in two cells; the
        // lower position wins.
        for (int i = 0; i < monthgrid::kCells; ++i) {
            if (cellRect(i).contains(point))
                return i;
        }
        return -1;
    }

    void placeArrows()
    {
        // Centred in the header: 12 + (52 - 40) / 2 = 18 from the top.
        const int top = kPadding + (kHeaderHeight - kArrowSize) / 2;
        const QRect bounds = rect();
        const QRect start(kPadding, top, kArrowSize, kArrowSize);
        const QRect end(width() - kPadding - kArrowSize, top, kArrowSize, kArrowSize);
        // The rectangles are written for left to right; visualRect mirrors them in Arabic, which
        // puts the previous button at the right.
        m_previous->setGeometry(QStyle::visualRect(layoutDirection(), bounds, start));
        m_next->setGeometry(QStyle::visualRect(layoutDirection(), bounds, end));
        // The chip sits beside the next arrow with a gap of 8. paintEvent adds the same 8 when it
        // works out the room for the title, so both must change together.
        const QSize chip = m_today->sizeHint();
        const QRect today(end.left() - 8 - chip.width(), kPadding + (kHeaderHeight - chip.height()) / 2, chip.width(),
                          chip.height());
        m_today->setGeometry(QStyle::visualRect(layoutDirection(), bounds, today));
    }

    // The drag ends: the weeks glide to target, then the month turns.
    void settle(qreal target, int months)
    {
        // Set before anything else, because finishSlide reads it, either directly below or when
        // the animation ends.
        m_pendingMonths = months;
        const int duration = animation::scaled(kSlideMs);
        // qFuzzyCompare compares relative to the values and does not work against 0, which is the
        // target when the weeks glide back; hence the 1 added to both sides.
        if (duration <= 0 || qFuzzyCompare(m_offset + 1, target + 1)) {
            finishSlide();
            return;
        }
        m_slide->setDuration(duration);
        // Continues from where the drag left the weeks, so that they do not jump on release.
        m_slide->setStartValue(m_offset);
        m_slide->setEndValue(target);
        m_slide->start();
    }

    void finishSlide()
    {
        // Copied and cleared before setMonth, which comes back into this panel through slideIn.
        // The offset goes to 0 in the same step: the month that has just glided into place becomes
        // the displayed one and is drawn at that same spot.
        const int months = m_pendingMonths;
        m_pendingMonths = 0;
        m_offset = 0;
        // The 0 tells slideIn that the movement has already been seen.
        if (months != 0)
            m_view->setMonth(monthgrid::addMonths(m_view->displayedMonth(), months), 0);
        update();
    }

    void paintMonth(QPainter& painter, const QDate& month, qreal offset)
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const ColorScheme& scheme = *theme.scheme;
        const MeetingDataSource& source = m_view->dataSource();
        const QDate today = m_view->today();
        const QDate selected = m_view->selectedDate();
        // Read by position below, so the list must have a date for each of the kCells cells.
        const QList<QDate> dates = monthgrid::gridDates(month.year(), month.month());

        QFont dayFont = font();
        dayFont.setPixelSize(theme.tokens.textBody);
        QFont strongFont = dayFont;
        strongFont.setWeight(QFont::Bold);

        for (int i = 0; i < monthgrid::kCells; ++i) {
            const QRectF cell = cellRect(i, offset);
            const QDate date = dates.at(i);
            const bool inMonth = date.month() == month.month();
            const bool isToday = date == today;
            // A day can appear both in its own month and as a filler day of the month next to it
            // while both are painted; only the one in its own month is filled.
            const bool isSelected = date == selected && inMonth;

            // The lowest cell, 40 high, gives 40 * 0.62 = 24.8. From a height of about 55 the
            // limit of 34 applies, as long as the cell is at least 42 wide.
            const qreal diameter = std::min({34.0, cell.height() * 0.62, cell.width() - 8.0});
            const QRectF circle(cell.center().x() - diameter / 2, cell.top() + 4, diameter, diameter);
            if (isSelected) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(scheme.primary);
                painter.drawEllipse(circle);
            } else {
                // m_hovered is a position in the resting grid, so the highlight is left out while
                // the weeks are shifted.
                if (i == m_hovered && qFuzzyIsNull(offset)) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(withAlpha(scheme.onSurface, 0.08));
                    painter.drawEllipse(circle);
                }
                if (isToday) {
                    // The ring for today stays on a filler day too, at half strength.
                    painter.setPen(QPen(inMonth ? scheme.primary : withAlpha(scheme.primary, 0.5), 1.5));
                    painter.setBrush(withAlpha(scheme.primary, 0.10));
                    painter.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
                }
            }

            QColor text = scheme.onSurface;
            if (isSelected)
                text = scheme.onPrimary;
            else if (isToday)
                text = scheme.primary;
            // Days of the months around are fainter, yet still readable.
            if (!inMonth && !isSelected)
                text = design::readableOn(withAlpha(text, 0.38), theme.cardColor, theme.pageBackground, 4.8);
            painter.setPen(text);
            // Same size in both fonts, so that a day does not change its height when it is
            // selected.
            painter.setFont(isSelected || isToday ? strongFont : dayFont);
            painter.drawText(circle, Qt::AlignCenter, QString::number(date.day()));

            // One dot per event, in its colour.
            const QList<int> events = source.eventsOn(date, kMaxDots);
            if (events.isEmpty())
                continue;
            const int dots = std::min<int>(int(events.size()), kMaxDots);
            // Three dots take 3 * 6 + 2 * 3 = 24, so the first starts 12 to the left of the cell's
            // centre.
            const qreal span = dots * kDot + (dots - 1) * kDotGap;
            // Usually 5 below the circle, but no lower than 2 above the end of the cell. At a
            // height of 40 the circle ends at 28.8, and min(33.8, 32) puts the dots at 32.
            const qreal y = std::min(circle.bottom() + 5.0, cell.bottom() - kDot - 2.0);
            qreal x = cell.center().x() - span / 2;
            painter.setPen(Qt::NoPen);
            for (int d = 0; d < dots; ++d) {
                // The dots are painted from left to right, so in Arabic the order is reversed to
                // put the first event at the right, the start side.
                const int index = events.at(layoutDirection() == Qt::RightToLeft ? dots - 1 - d : d);
                // The darker palette colours need lifting on a dark card.
                const QColor colour = theme.isDark() ? source.getColor(index).lighter(135) : source.getColor(index);
                painter.setBrush(inMonth ? colour : withAlpha(colour, 0.45));
                painter.drawEllipse(QRectF(x, y, kDot, kDot));
                x += kDot + kDotGap;
            }
        }
    }

    // Also this panel's parent, so it outlives the panel; it holds the month, the selected day and
    // the events.
    CalendarView* m_view;
    ChevronButton* m_previous = nullptr;
    ChevronButton* m_next = nullptr;
    TodayChip* m_today = nullptr;
    QVariantAnimation* m_slide = nullptr;
    int m_cellHeight = 56;
    // The sideways shift of the weeks in pixels, positive to the right. Both the drag and the
    // animation write it.
    qreal m_offset = 0;
    // The turn to make when the glide after a drag ends; 0 means the month stays.
    int m_pendingMonths = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressAt;
    // The grid position under the pointer, or -1 for none.
    int m_hovered = -1;
    int m_wheel = 0;
};

// The selected day's events: its date, then one tinted row per event with
// its colour bar, subject and time, or a line saying there are none.
class AgendaList : public QWidget {
public:
    // The view supplies the events and texts, while the parent is the scroll area that shows the
    // list.
    explicit AgendaList(CalendarView* view, QWidget* parent) : QWidget(parent), m_view(view)
    {
        setObjectName(QStringLiteral("calendarAgenda"));
    }

    void rebuild()
    {
        // The list holds positions in the view's event source, so it must be rebuilt whenever the
        // source or the selected day changes; older positions may point at other events.
        m_events = m_view->agendaEvents();
        // The scroll area takes its range from this fixed height: three events give 44 + 3 * (64 +
        // 8) = 260, none gives 44 + 132 = 176.
        setFixedHeight(kAgendaHeader + (m_events.isEmpty() ? kEmptyHeight : int(m_events.size()) * (kRowHeight + kRowGap)));
        update();
    }

    QList<int> events() const { return m_events; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const ColorScheme& scheme = *theme.scheme;
        const bool isEnglish = english(this);
        const Qt::LayoutDirection direction = layoutDirection();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);

        QFont headerFont = font();
        headerFont.setPixelSize(theme.tokens.textLabel + 1);
        headerFont.setWeight(QFont::Bold);
        painter.setFont(headerFont);
        painter.setPen(scheme.onSurface);
        const QRectF header(4, 0, width() - 8.0, kAgendaHeader);
        // Painted text is not mirrored by itself: the start side is asked for.
        const Qt::Alignment start = QStyle::visualAlignment(direction, Qt::AlignLeft) | Qt::AlignVCenter;
        drawLine(painter, header, longDate(m_view->selectedDate(), isEnglish), start, direction);

        if (m_events.isEmpty()) {
            // The box ends one gap above the widget's bottom edge, just as the last event row
            // would.
            const QRectF box(0, kAgendaHeader, width(), kEmptyHeight - kRowGap);
            painter.setPen(QPen(scheme.outlineVariant, 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), theme.tokens.radiusMedium,
                                    theme.tokens.radiusMedium);
            const int iconSize = 36;
            const QPixmap icon = assets::iconPixmap(QStringLiteral("calendar_month"), withAlpha(scheme.onSurfaceVariant, 0.6),
                                                    iconSize, devicePixelRatioF());
            painter.drawPixmap(QPointF(box.center().x() - iconSize / 2.0, box.top() + 24), icon);
            QFont emptyFont = font();
            emptyFont.setPixelSize(theme.tokens.textBody);
            painter.setFont(emptyFont);
            painter.setPen(scheme.onSurfaceVariant);
            drawLine(painter, QRectF(box.left(), box.top() + 24 + iconSize + 8, box.width(), 28),
                     m_view->emptyAgendaText(), Qt::AlignCenter, direction);
            return;
        }

        const MeetingDataSource& source = m_view->dataSource();
        QFont subjectFont = font();
        subjectFont.setPixelSize(theme.tokens.textBody + 1);
        subjectFont.setWeight(QFont::DemiBold);
        QFont timeFont = font();
        timeFont.setPixelSize(theme.tokens.textCaption + 1);
        const QRect bounds = rect();
        // Only the rows in the part being painted: a busy day holds thousands.
        const int step = kRowHeight + kRowGap;
        // When 500 to 800 is being painted, the first row is (500 - 44) / 72 = 6, which starts at
        // 476, and the end is (800 - 44) / 72 + 1 = 11, so rows 6 to 10 are drawn.
        const int firstRow = std::max(0, (event->rect().top() - kAgendaHeader) / step);
        const int endRow = std::min(int(m_events.size()), (event->rect().bottom() - kAgendaHeader) / step + 1);
        for (int row = firstRow; row < endRow; ++row) {
            const int index = m_events.at(row);
            const QColor colour = source.getColor(index);
            const QRectF entry(0, kAgendaHeader + row * (kRowHeight + kRowGap), width(), kRowHeight);
            QPainterPath shape;
            shape.addRoundedRect(entry, theme.tokens.radiusMedium, theme.tokens.radiusMedium);
            // The event's tint lets the background through, so the card colour is laid under it
            // first.
            painter.fillPath(shape, theme.cardColor);
            painter.fillPath(shape, withAlpha(colour, theme.isDark() ? 0.16 : 0.10));

            // Painted positions are not mirrored by Qt, so the bar, the subject, the icon and the
            // time are each written for left to right and mirrored within the list. The row itself
            // spans the full width and needs no mirroring.
            const QRect bar = QStyle::visualRect(direction, bounds,
                                                 QRect(10, int(entry.top()) + 10, 5, kRowHeight - 20));
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawRoundedRect(bar, 2.5, 2.5);

            const int textStart = 26;
            const QRect subjectRect = QStyle::visualRect(
                direction, bounds, QRect(textStart, int(entry.top()) + 10, width() - textStart - 14, 24));
            painter.setFont(subjectFont);
            painter.setPen(scheme.onSurface);
            const QString subject = shownText(source.getSubject(index));
            // Cut with the font it is painted in, since the width depends on it.
            drawLine(painter, subjectRect,
                     QFontMetrics(subjectFont).elidedText(subject, Qt::ElideRight, subjectRect.width()), start, direction);

            const int iconSize = 14;
            const QRect iconRect = QStyle::visualRect(
                direction, bounds, QRect(textStart, int(entry.top()) + 38, iconSize, iconSize));
            painter.drawPixmap(iconRect, assets::iconPixmap(QStringLiteral("schedule"), scheme.onSurfaceVariant, iconSize,
                                                            devicePixelRatioF()));
            const QRect timeRect = QStyle::visualRect(
                direction, bounds,
                QRect(textStart + iconSize + 6, int(entry.top()) + 34, width() - textStart - iconSize - 20, 22));
            painter.setFont(timeFont);
            painter.setPen(scheme.onSurfaceVariant);
            drawLine(painter, timeRect, m_view->timeRangeText(index), start, direction);
        }
    }

private:
    CalendarView* m_view;
    QList<int> m_events;
};

} // namespace calendar_view

// ---------------------------------------------------------------------------

CalendarView::CalendarView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("calendarView"));
    // Set before the children are built: the calls to rebuild and refreshToday below already read
    // the selected day.
    m_selected = today();
    m_month = monthgrid::monthStart(m_selected);

    m_panel = new calendar_view::MonthPanel(this);
    m_agendaArea = design::contentScrollArea(this, QStringLiteral("calendarAgendaArea"));
    m_agendaArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_agenda = new calendar_view::AgendaList(this, m_agendaArea);
    m_agendaArea->setWidget(m_agenda);
    // Has to follow setWidget, which turns the automatic background on; switched off, the page
    // shows through between the rows.
    m_agenda->setAutoFillBackground(false);
    m_agenda->rebuild();
    m_panel->refreshToday();
}

CalendarView::~CalendarView() = default;

void CalendarView::setDataSource(MeetingDataSource source)
{
    // The month and the selected day stay as they are, so a reload does not move the user. The
    // agenda is rebuilt at once, because its positions belong to the old source; painting happens
    // later and sees only the new one.
    m_source = std::move(source);
    m_panel->update();
    m_agenda->rebuild();
}

QDate CalendarView::today() const
{
    // Asks the application's clock service and converts to local time before taking the date, so
    // the day changes at local midnight. It is read anew at each call, not stored.
    return services().clock().now().toLocalTime().date();
}

void CalendarView::setSelectedDate(const QDate& date)
{
    // An invalid date leaves the month and the selection untouched.
    if (!date.isValid())
        return;
    const bool changed = date != m_selected;
    // Stored before setMonth, which would otherwise find the selection outside the new month and
    // replace it. Choosing 2 April while March is shown turns one month and keeps 2 April, and
    // selectionChanged runs once, below.
    m_selected = date;
    const int months = monthgrid::monthsBetween(m_month, date);
    if (months != 0)
        setMonth(monthgrid::monthStart(date), months);
    else
        m_panel->update();
    if (changed)
        selectionChanged();
}

void CalendarView::moveMonths(int months)
{
    if (months == 0)
        return;
    // The same count serves as the slide's direction: positive for later months, negative for
    // earlier ones.
    setMonth(monthgrid::addMonths(m_month, months), months);
}

void CalendarView::goToToday()
{
    setSelectedDate(today());
}

void CalendarView::setMonth(const QDate& month, int slideFrom)
{
    // Reduced to the first of the month, so that any day may be passed and the comparison below
    // works on whole months. The month already shown does nothing and emits nothing.
    const QDate first = monthgrid::monthStart(month);
    if (first == m_month)
        return;
    m_month = first;
    // The selection follows into the new month: today there, else its
    // first day.
    if (monthgrid::monthsBetween(m_month, m_selected) != 0) {
        // Turning to the month that holds today selects today, any other its first day.
        // setSelectedDate has already stored a day in the new month, so this branch is skipped
        // when it calls.
        const QDate now = today();
        m_selected = monthgrid::monthsBetween(m_month, now) == 0 ? now : m_month;
        selectionChanged();
    }
    // Called after m_month has changed, because the panel paints whatever month the view reports.
    m_panel->slideIn(slideFrom);
    m_panel->update();
    // When the selection was moved above, selectedDateChanged has already been emitted; when
    // setSelectedDate made the turn, it follows this signal.
    emit displayedMonthChanged(m_month);
}

void CalendarView::selectionChanged()
{
    m_agenda->rebuild();
    // Back to the top, otherwise the new day's list would open at the scroll position of the
    // previous one.
    m_agendaArea->verticalScrollBar()->setValue(0);
    m_panel->refreshToday();
    emit selectedDateChanged(m_selected);
}

QList<int> CalendarView::agendaEvents() const
{
    // No limit is passed here, unlike for the dots in the month, which stop at kMaxDots.
    return m_source.eventsOn(m_selected);
}

// The agenda as text, one "subject|time" entry per event, or just the line for an empty day; the
// list is never empty.
QStringList CalendarView::agendaTexts() const
{
    const QList<int> events = agendaEvents();
    if (events.isEmpty())
        return {emptyAgendaText()};
    QStringList texts;
    for (int index : events)
        texts.append(m_source.getSubject(index) + QLatin1Char('|') + timeRangeText(index));
    return texts;
}

QString CalendarView::monthTitle() const
{
    return calendar_view::monthTitle(m_month, calendar_view::english(this));
}

QString CalendarView::emptyAgendaText() const
{
    return AppScope::textsOf(this).noEventsOnThisDay();
}

QString CalendarView::timeRangeText(int index) const
{
    const bool isEnglish = calendar_view::english(this);
    const QDateTime from = m_source.getStartTime(index);
    const QDateTime to = m_source.getEndTime(index);
    // An event over several days shows dates without times: "21 Dec – 24 Dec". The year is added
    // to both ends only when they differ, as in "30 Dec 2025 – 2 Jan 2026".
    if (m_source.spansDays(index)) {
        const QDate first = m_source.firstDay(index);
        const QDate last = m_source.lastDay(index);
        const bool withYear = first.year() != last.year();
        return calendar_view::shortDate(first, isEnglish, withYear) + QStringLiteral(" – ")
               + calendar_view::shortDate(last, isEnglish, withYear);
    }
    const QString format = QStringLiteral("HH:mm");
    QString range = from.toString(format);
    // An event with no valid end, or one that ends when it starts, shows a single time: "09:00"
    // instead of "09:00 – 10:30".
    if (to.isValid() && to != from)
        range += QStringLiteral(" – ") + to.toString(format);
    // Isolated as a whole, so that an Arabic line does not swap the start and the end.
    return isEnglish ? range : bidi::isolateLtr(range);
}

QRect CalendarView::dayRect(const QDate& date) const
{
    const QRect cell = m_panel->dayRect(date);
    // Moves the cell from the panel's coordinates to the view's. A null rectangle is returned as
    // it is, so that callers can still tell that the date is not shown.
    return cell.isNull() ? QRect() : cell.translated(m_panel->pos());
}

QWidget* CalendarView::monthPanel() const
{
    return m_panel;
}

QWidget* CalendarView::previousButton() const
{
    return m_panel->previousButton();
}

QWidget* CalendarView::nextButton() const
{
    return m_panel->nextButton();
}

QWidget* CalendarView::todayButton() const
{
    return m_panel->todayButton();
}

bool CalendarView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] {
            // Renews the chip's text and its place as well as repainting the panel. The agenda
            // stores only event positions and reads its texts and colours while painting, so a
            // repaint is enough.
            m_panel->refreshToday();
            m_agenda->update();
        });
    return handled;
}

void CalendarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void CalendarView::layOut()
{
    using namespace calendar_view;
    const int margin = AppScope::themeOf(this).tokens.spaceL;
    // With a margin of 16, a view 1000 wide gets a column of 720 starting at 140, and one 360 wide
    // gets 328 starting at 16. The outer max keeps a very narrow view from giving a negative
    // width.
    const int column = std::max(0, std::min(width() - 2 * margin, kMaxColumnWidth));
    const int left = (width() - column) / 2;
    const qreal cellWidth = (column - 2.0 * kPadding) / monthgrid::kDaysPerWeek;
    // What is left for the weeks out of the month's share, once the margin and the card's fixed
    // parts are taken off.
    const qreal forMonth = height() * kMonthShare - MonthPanel::heightFor(0) - margin;
    // The tighter of width and height decides. A column of 328 has cells 304 / 7 = 43.4 wide, and
    // 43.4 * 0.82 = 35.6 is raised to 40; a column of 720 gives about 81, cut to 72 if the height
    // allows it.
    const int cellHeight = std::clamp(int(std::min(cellWidth * 0.82, forMonth / monthgrid::kWeeks)), kMinCellHeight,
                                      kMaxCellHeight);
    m_panel->setCellHeight(cellHeight);
    const int panelHeight = MonthPanel::heightFor(cellHeight);
    m_panel->setGeometry(QStyle::visualRect(layoutDirection(), rect(), QRect(left, margin, column, panelHeight)));
    const int agendaTop = margin + panelHeight + kRowGap;
    m_agendaArea->setGeometry(left, agendaTop, column, std::max(0, height() - agendaTop));
    // Only the width is set here; the height belongs to rebuild, which derives it from the number
    // of events.
    m_agenda->setFixedWidth(column);
}

// ---------------------------------------------------------------------------

Calender::Calender(const QString& mode, QWidget* parent)
    : QWidget(parent), m_mode(mode == QLatin1String("user") ? mode : QStringLiteral("admin"))
{
    // Any mode other than "user" has already become "admin", so the tests below need to know only
    // these two.
    setObjectName(QStringLiteral("calender"));
    Calender_Provider& provider = ProviderList::get<Calender_Provider>();
    m_provider = &provider;
    provider.initializeEventColor();
    // Starts the read before the widgets exist. Nothing is listening yet, so the refresh() at the
    // end of the constructor picks up whatever state the provider has reached by then.
    provider.Calender_Show_Data();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // In user mode the content goes straight into this widget, without a frame or title; otherwise
    // host and column are switched to the frame's body.
    QWidget* host = this;
    QVBoxLayout* column = outer;
    if (m_mode != QLatin1String("user")) {
        // The same title in both languages.
        m_frame = new PageFrame(QStringLiteral("Calender"), this);
        m_frame->setObjectName(QStringLiteral("calenderFrame"));
        outer->addWidget(m_frame);
        host = m_frame->bodyWidget();
        column = m_frame->body();
        column->setContentsMargins(0, 0, 0, 0);
    }

    // Over events kept from before a failed read.
    m_notice = new RefreshNotice([this] { return m_provider && m_provider->isStale(); },
                                 [this] {
                                     if (m_provider)
                                         m_provider->Calender_Show_Data();
                                 },
                                 host);
    column->addWidget(m_notice);
    m_states = new QStackedWidget(host);
    m_states->setObjectName(QStringLiteral("calenderStates"));
    column->addWidget(m_states, 1);

    // The order in which the pages are added matters: refresh() and isShowingLoading() address
    // them by number, 0 for loading, 1 for the calendar and 2 for the failure.
    auto* loadingPage = new QWidget(m_states);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new LottieWidget(loadingAnimation(), loadingPage);
    m_loading->setObjectName(QStringLiteral("calenderLoading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_states->addWidget(loadingPage);

    m_view = new CalendarView(m_states);
    m_states->addWidget(m_view);
    // Carries a retry, which starts the same read as the constructor, and a function that fetches
    // the failure text from the provider.
    m_states->addWidget(makeFailureView(m_states, QStringLiteral("calenderFailure"), [this] {
        if (m_provider)
            m_provider->Calender_Show_Data();
    }, [this] { return m_provider ? m_provider->failure() : QString(); }));

    ProviderList::listen<Calender_Provider>(this, [this] { refresh(); });
    // Shows the present state once by hand, since changes made before listen were not heard.
    refresh();
}

MeetingDataSource Calender::_getCalendarDataSource(const QList<Meeting>& meetings)
{
    return MeetingDataSource(meetings);
}

bool Calender::isShowingLoading() const
{
    return m_states->currentIndex() == 0;
}

void Calender::refresh()
{
    // Comes before the early returns, so that the notice is brought up to date in every state.
    m_notice->refresh();
    if (!m_provider)
        return;
    // Tested before loading: if the provider reports both, the failure page is shown.
    if (m_provider->hasFailed()) {
        m_states->setCurrentIndex(2);
        return;
    }
    if (m_provider->isLoading()) {
        m_states->setCurrentIndex(0);
        return;
    }
    // The events are handed over before the page is switched, so the calendar does not appear with
    // the old ones. This runs at each change the provider reports, and the view keeps its month
    // and selected day through it.
    m_view->setDataSource(m_provider->dataSource());
    m_states->setCurrentIndex(1);
}

