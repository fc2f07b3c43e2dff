#include "Widget/LazyRows.h"

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSpacerItem>
#include <QWidget>

#include <array>
#include <cstdlib>

namespace {

// A card's item in the column. The column asks every card for its height at
// a width (the least and the wanted) at each layout, and a card of wrapped
// texts answers by laying its texts out again: with its layout's answers
// kept per width, a layout costs the cards just made and those laid out
// anew, not the texts of every card made before them.
class CardItem : public QWidgetItem {
public:
    using QWidgetItem::QWidgetItem;

    int heightForWidth(int width) const override
    {
        if (isEmpty() || !wid->layout())
            return QWidgetItem::heightForWidth(width);
        // The card's own limits are read each time: they change without its layout.
        return std::max(0, std::clamp(atWidth(width).height, wid->minimumHeight(), wid->maximumHeight()));
    }
    int minimumHeightForWidth(int width) const override
    {
        if (isEmpty() || !wid->layout())
            return QWidgetItem::minimumHeightForWidth(width);
        return atWidth(width).least;
    }
    // The card's layout changed (its texts, font or theme).
    void forget()
    {
        m_widths = {};
        m_next = 0;
    }

private:
    struct Heights {
        int width = -1;
        int height = 0;
        int least = 0;
    };
    Heights atWidth(int width) const
    {
        for (const Heights& heights : m_widths) {
            if (heights.width == width)
                return heights;
        }
        // A layout tries few widths: the oldest gives way.
        QLayout* layout = wid->layout();
        Heights& heights = m_widths[m_next];
        m_next = (m_next + 1) % int(m_widths.size());
        heights = {width, layout->totalHeightForWidth(width), layout->totalMinimumHeightForWidth(width)};
        return heights;
    }
    mutable std::array<Heights, 4> m_widths{};
    mutable int m_next = 0;
};

} // namespace

LazyRows::LazyRows(QScrollArea* area, QBoxLayout* column, int at, QObject* parent)
    : QObject(parent ? parent : area), m_area(area), m_column(column), m_at(at)
{
    // The view moved, or the column grew or shrank as the cards made were laid out.
    connect(scrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_moving) {
            const QScrollBar* bar = scrollBar();
            // The range shrank under the view: the user did not move it.
            const bool clamped = value == bar->maximum() && value < m_lastValue;
            if (!clamped) {
                m_anchorRow = -1;
                m_endRow = -1;
                m_openedHeld = false;
                m_atEnd = value == bar->maximum() && value > bar->minimum() && m_made < m_count;
            }
        }
        m_lastValue = value;
        // Made before the view is painted where it moved to, not a turn later.
        if (m_moving || m_filling)
            fillSoon();
        else
            fill();
    });
    connect(scrollBar(), &QScrollBar::rangeChanged, this, [this] {
        keepPlace();
        fillSoon();
    });
    // A list not on screen has no height to go by: its cards wait until it
    // shows. Cards made anew move the view's anchor once laid out.
    m_viewport = area->viewport();
    m_viewport->installEventFilter(this);
    m_holder = column->parentWidget();
    if (m_holder)
        m_holder->installEventFilter(this);
    // The row a page is opened from: a press or a key lands on the widget
    // under it, anywhere inside a card.
    qApp->installEventFilter(this);
}

bool LazyRows::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the application passes here: nothing is read of a
    // widget that may be going before its kind of event says it matters.
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Resize) {
        if (watched == m_viewport)
            fillSoon();
    } else if (type == QEvent::LayoutRequest) {
        if (watched == m_holder) {
            fillSoon();
        } else if (watched->isWidgetType() && m_holder
                   && static_cast<QWidget*>(watched)->parentWidget() == m_holder) {
            // A card laid out anew (its texts, font or theme changed): its
            // extent is measured again, not every card's.
            const int row = watched->property("listRow").toInt();
            if (row >= 0 && row < m_cards.size() && m_cards.at(row) == watched) {
                if (auto* item = dynamic_cast<CardItem*>(m_column->itemAt(m_column->indexOf(m_cards.at(row)))))
                    item->forget();
                if (!m_stale.contains(row))
                    m_stale.append(row);
            }
        }
    } else if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress) && watched->isWidgetType() && m_holder) {
        const int key = type == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
        const bool pressed = type == QEvent::MouseButtonPress || key == Qt::Key_Return || key == Qt::Key_Enter
                             || key == Qt::Key_Space;
        for (auto* at = static_cast<QWidget*>(watched); pressed && at; at = at->parentWidget()) {
            if (at->parentWidget() != m_holder)
                continue;
            const int row = at->property("listRow").toInt();
            if (row >= 0 && row < m_cards.size() && m_cards.at(row) == at) {
                m_opened = row;
                m_openedOffset = spanOf(at->geometry()).first - viewSpan().first;
                m_openedHeld = true;
            }
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void LazyRows::reset(int count, Make make)
{
    removeGaps();
    for (int index = 0; index < m_cards.size(); ++index)
        dropCard(index);
    m_count = std::max(0, count);
    m_cards = QList<QPointer<QWidget>>(m_count);
    m_extents = QList<int>(m_count);
    m_madeExtent = 0;
    m_stale.clear();
    m_made = 0;
    m_make = std::move(make);
    m_opened = -1;
    m_openedHeld = false;
    m_anchorRow = -1;
    m_atEnd = false;
    m_endRow = -1;
    makeFirst();
    placeGaps();
    fillSoon();
}

void LazyRows::dropCard(int index)
{
    if (!m_cards.at(index))
        return;
    uncountCard(index);
    const QPointer<QWidget> card = std::exchange(m_cards[index], nullptr);
    --m_made;
    m_column->removeWidget(card);
    card->hide();
    card->deleteLater();
}

void LazyRows::makeFirst()
{
    // The first cards are there at once, as a list of a few rows shows all
    // of them; a few more while the budget lasts.
    QElapsedTimer spent;
    spent.start();
    QList<int> rows;
    for (int index = 0; index < std::min(m_count, kFirstCards); ++index)
        rows.append(index);
    makeRows(rows);
    for (int index = kFirstCards; index < std::min(m_count, 2 * kFirstCards) && spent.elapsed() < kBudgetMs; ++index)
        makeRows({index});
}

void LazyRows::fillColumn(int count, Make make)
{
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Gone with the column's items.
    m_gaps.clear();
    m_cards.clear();
    m_extents.clear();
    m_madeExtent = 0;
    m_stale.clear();
    m_made = 0;
    m_column->addStretch(1);
    m_at = 0;
    reset(count, std::move(make));
}

bool LazyRows::across() const
{
    return m_column->direction() == QBoxLayout::LeftToRight || m_column->direction() == QBoxLayout::RightToLeft;
}

QScrollBar* LazyRows::scrollBar() const
{
    return across() ? m_area->horizontalScrollBar() : m_area->verticalScrollBar();
}

std::pair<int, int> LazyRows::spanOf(const QRect& rect) const
{
    if (!across())
        return {rect.top(), rect.top() + rect.height()};
    const QWidget* holder = m_column->parentWidget();
    if (holder && holder->layoutDirection() == Qt::RightToLeft)
        return {holder->width() - rect.left() - rect.width(), holder->width() - rect.left()};
    return {rect.left(), rect.left() + rect.width()};
}

std::pair<int, int> LazyRows::viewSpan() const
{
    // The scrolled widget sits in the viewport where the view has moved it;
    // the column's widget lies somewhere inside it.
    const QWidget* content = m_area->widget();
    const QWidget* holder = m_column->parentWidget();
    const QPoint at = content && holder ? holder->mapFrom(content, -content->pos()) : QPoint();
    return spanOf(QRect(at, m_area->viewport()->size()));
}

void LazyRows::grow(int count, Make make)
{
    if (make)
        m_make = std::move(make);
    if (count > m_count) {
        removeGaps();
        // The rows added come under the view, not after it.
        keepEndRow(count);
        m_count = count;
        m_cards.resize(m_count);
        m_extents.resize(m_count);
        if (m_made == 0 && m_make)
            makeFirst();
        placeGaps();
    }
    fillSoon();
}

void LazyRows::replace(int count, Make make, const QList<bool>& kept, int opened)
{
    // Where the row opened stood in the view: where the user left it when
    // the view has not been scrolled since (the column may be laid out
    // otherwise for a while as its page shows again), else where it is now.
    if (opened >= 0 && m_opened >= 0 && m_opened < m_cards.size() && m_cards.at(m_opened)) {
        anchorAt(m_opened);
        if (m_openedHeld)
            m_anchorOffset = m_openedOffset;
        m_anchorRow = opened;
    } else {
        m_anchorRow = -1;
    }
    m_opened = opened;
    if (m_anchorRow < 0)
        keepEndRow(count);
    else
        m_endRow = -1;
    m_atEnd = false;
    m_make = std::move(make);
    removeGaps();
    // A card stays while its row is unchanged at its place; a changed row in
    // and around the view (or the row opened) is made anew where it was,
    // any other once the view nears it.
    const auto [viewStart, viewEnd] = viewSpan();
    for (int index = 0; index < m_cards.size(); ++index) {
        const QPointer<QWidget> old = m_cards.at(index);
        if (!old || (index < kept.size() && kept.at(index)))
            continue;
        const auto [start, end] = spanOf(old->geometry());
        const bool near = end >= viewStart - kAhead && start <= viewEnd + kAhead;
        if (index >= count || !(near || index == opened)) {
            dropCard(index);
            continue;
        }
        QWidget* card = makeCard(index);
        // In the old card's place, so nothing around it moves.
        const int place = m_column->indexOf(old);
        delete m_column->takeAt(place);
        placeCard(place, card);
        uncountCard(index);
        old->hide();
        old->deleteLater();
        card->show();
        m_cards[index] = card;
        countCard(index);
    }
    m_count = std::max(0, count);
    m_cards.resize(m_count);
    m_extents.resize(m_count);
    if (m_made == 0)
        makeFirst();
    if (opened >= 0 && !m_cards.at(opened))
        makeRows({opened});
    placeGaps();
    keepPlace();
    fillSoon();
}

QList<QWidget*> LazyRows::cards() const
{
    QList<QWidget*> made;
    made.reserve(m_made);
    for (const QPointer<QWidget>& card : m_cards) {
        if (card)
            made.append(card);
    }
    return made;
}

void LazyRows::makeUpTo(int index)
{
    QList<int> rows;
    for (int row = 0; row <= std::min(index, m_count - 1); ++row) {
        if (!m_cards.at(row))
            rows.append(row);
    }
    if (rows.isEmpty())
        return;
    removeGaps();
    makeRows(rows);
    placeGaps();
}

void LazyRows::scrollToRow(int row)
{
    if (row < 0 || row >= m_count)
        return;
    if (!m_cards.at(row)) {
        removeGaps();
        makeRows({row});
        placeGaps();
    }
    m_atEnd = false;
    m_anchorRow = row;
    m_anchorOffset = 0;
    // Moved once the card is laid out (at once when it was already).
    keepPlace();
    fillSoon();
}

QWidget* LazyRows::makeCard(int index)
{
    QWidget* card = m_make(index);
    card->setProperty("listRow", index);
    return card;
}

void LazyRows::makeRows(const QList<int>& rows)
{
    // With no gap in the column, a card's place is the count of the cards
    // before it.
    for (const int row : rows) {
        int before = 0;
        for (int index = 0; index < row; ++index)
            before += m_cards.at(index) ? 1 : 0;
        QWidget* card = makeCard(row);
        placeCard(m_at + before, card);
        // Shown with the cards made before it, not a turn of the event loop later.
        card->show();
        m_cards[row] = card;
        ++m_made;
        countCard(row);
    }
}

void LazyRows::placeCard(int place, QWidget* card)
{
    if (card->parentWidget() != m_column->parentWidget())
        card->setParent(m_column->parentWidget());
    m_column->insertItem(place, new CardItem(card));
}

int LazyRows::innerWidth() const
{
    const QWidget* holder = m_column->parentWidget();
    const QMargins margins = m_column->contentsMargins();
    return std::max(0, (holder ? holder->width() : 0) - margins.left() - margins.right());
}

int LazyRows::extentOf(QWidget* card) const
{
    // Bounded by the card's own limits, as the column's item for it is.
    const QWidgetItem item(card);
    if (across())
        return item.sizeHint().width();
    return std::max(0, item.hasHeightForWidth() ? item.heightForWidth(innerWidth()) : item.sizeHint().height());
}

void LazyRows::countCard(int index)
{
    const int extent = extentOf(m_cards.at(index));
    m_extents[index] = extent;
    m_madeExtent += extent;
}

void LazyRows::uncountCard(int index)
{
    m_madeExtent -= std::exchange(m_extents[index], 0);
}

void LazyRows::removeGaps()
{
    for (const Gap& gap : std::as_const(m_gaps)) {
        m_column->removeItem(gap.item);
        delete gap.item;
    }
    m_gaps.clear();
}

void LazyRows::placeGaps()
{
    removeGaps();
    // Before anything is measured a row counts as its first card does.
    if (m_rowExtent == 0 && m_made > 0) {
        for (const QPointer<QWidget>& card : std::as_const(m_cards)) {
            if (card) {
                const QSize hint = card->sizeHint();
                m_rowExtent = across() ? hint.width() : hint.height();
                break;
            }
        }
    }
    int place = m_at;
    int first = -1;
    for (int row = 0; row <= m_count; ++row) {
        const bool made = row < m_count && m_cards.at(row);
        if (row < m_count && !made) {
            if (first < 0)
                first = row;
            continue;
        }
        if (first >= 0) {
            const int extent = int(std::min<qint64>(qint64(row - first) * m_rowExtent, QWIDGETSIZE_MAX / 4));
            auto* item = across() ? new QSpacerItem(extent, 0, QSizePolicy::Fixed, QSizePolicy::Minimum)
                                  : new QSpacerItem(0, extent, QSizePolicy::Minimum, QSizePolicy::Fixed);
            m_column->insertItem(place++, item);
            m_gaps.append({item, first, row});
            first = -1;
        }
        if (made)
            ++place;
    }
    m_column->invalidate();
}

void LazyRows::measure()
{
    if (m_made == 0)
        return;
    if (const int width = innerWidth(); width != m_measuredWidth) {
        // A card's height follows its width: at another width every card is
        // measured again (once, not at each fill).
        m_measuredWidth = width;
        m_stale.clear();
        for (int index = 0; index < m_cards.size(); ++index) {
            if (m_cards.at(index)) {
                uncountCard(index);
                countCard(index);
            }
        }
    }
    for (const int row : std::as_const(m_stale)) {
        if (row < m_cards.size() && m_cards.at(row)) {
            uncountCard(row);
            countCard(row);
        }
    }
    m_stale.clear();
    const int spacing = std::max(0, m_column->spacing());
    const int extent = int(m_madeExtent / m_made) + spacing;
    // A gap is resized only for a change worth a move of the view.
    if (extent > 0 && std::abs(extent - m_rowExtent) * 20 > m_rowExtent)
        m_rowExtent = extent;
}

void LazyRows::moveTo(int value)
{
    QScrollBar* bar = scrollBar();
    m_moving = true;
    bar->setValue(value);
    m_moving = false;
    m_lastValue = bar->value();
}

void LazyRows::anchorAt(int row)
{
    const QWidget* card = m_cards.at(row);
    m_anchorRow = row;
    m_anchorOffset = spanOf(card->geometry()).first - viewSpan().first;
}

void LazyRows::keepEndRow(int count)
{
    // Rows changed or gone, or the view elsewhere: the view stays where it is.
    if (m_atEnd && count > m_count && m_count > 0)
        m_endRow = m_count - 1;
    else if (count < m_count || m_endRow >= count)
        m_endRow = -1;
    m_atEnd = false;
}

void LazyRows::keepPlace()
{
    if (m_moving)
        return;
    if (m_anchorRow >= 0 && m_anchorRow < m_cards.size()) {
        // Placed by the layout once, not just made.
        const QWidget* card = m_cards.at(m_anchorRow);
        if (card && card->testAttribute(Qt::WA_Resized)) {
            const int moved = spanOf(card->geometry()).first - viewSpan().first - m_anchorOffset;
            if (moved != 0)
                moveTo(scrollBar()->value() + moved);
        }
    } else if (m_endRow >= 0 && m_endRow < m_cards.size()) {
        const QWidget* card = m_cards.at(m_endRow);
        if (card && card->testAttribute(Qt::WA_Resized)) {
            const int moved = spanOf(card->geometry()).second - viewSpan().second;
            if (moved != 0)
                moveTo(scrollBar()->value() + moved);
        }
    } else if (m_atEnd) {
        moveTo(scrollBar()->maximum());
    }
}

void LazyRows::fillSoon()
{
    if (m_queued || (m_made >= m_count && m_anchorRow < 0 && m_endRow < 0 && !m_atEnd))
        return;
    m_queued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_queued = false;
        fill();
    }, Qt::QueuedConnection);
}

QList<int> LazyRows::wantedRows(int* anchor) const
{
    const auto [viewStart, viewEnd] = viewSpan();
    const int from = viewStart - kAhead;
    const int to = viewEnd + kAhead;
    const int pitch = std::max(1, m_rowExtent);
    // The rows of the gaps in and around the view, nearest the view's start
    // first: a gap starting in it is made on from its start, one ending in
    // it back from its end (the view kept on what it shows), one the view
    // lies in from where the view is.
    QList<int> rows;
    for (const Gap& gap : std::as_const(m_gaps)) {
        const auto [start, end] = spanOf(gap.item->geometry());
        if (end < from || start > to || gap.first >= gap.end)
            continue;
        const int needed = (std::min(end, to) - std::max(start, from)) / pitch + 1;
        if (start >= from) {
            for (int row = gap.first; row < std::min(gap.end, gap.first + needed); ++row)
                rows.append(row);
        } else if (end <= to) {
            if (gap.end < m_count && *anchor < 0)
                *anchor = gap.end;
            for (int row = gap.end - 1; row >= std::max(gap.first, gap.end - needed); --row)
                rows.append(row);
        } else {
            const int first = std::clamp(gap.first + (from - start) / pitch, gap.first, gap.end - 1);
            for (int row = first; row < std::min(gap.end, first + needed); ++row)
                rows.append(row);
        }
    }
    return rows;
}

int LazyRows::firstShown() const
{
    const auto [viewStart, viewEnd] = viewSpan();
    for (int row = 0; row < m_cards.size(); ++row) {
        const QWidget* card = m_cards.at(row);
        if (!card || !card->testAttribute(Qt::WA_Resized))
            continue;
        const auto [start, end] = spanOf(card->geometry());
        if (end > viewStart && start < viewEnd)
            return row;
        // The cards lie in the order of their rows: none further is in view.
        if (start >= viewEnd)
            break;
    }
    return -1;
}

bool LazyRows::isSettled() const
{
    int anchor = -1;
    return m_made >= m_count || (!m_queued && wantedRows(&anchor).isEmpty());
}

void LazyRows::fill()
{
    QWidget* holder = m_holder;
    if (!holder || !m_viewport || !m_area->widget() || !m_viewport->isVisible())
        return;
    keepPlace();
    if (m_made == 0 || m_made >= m_count)
        return;
    const QScopedValueRollback filling(m_filling, true);
    // Laid out for the column's size: until the column's widget has grown
    // to it, its cards' places are not those the view will show.
    // Asked at the holder's width only: the column keeps the answer for one
    // width, and each other width lays out the text of every card made again.
    const int needed = across()                         ? m_column->totalSizeHint().width()
                       : m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(holder->width())
                                                        : m_column->totalSizeHint().height();
    if ((across() ? holder->width() : holder->height()) < needed && ++m_waits <= kWaits) {
        fillSoon();
        return;
    }
    m_waits = 0;
    int anchor = -1;
    QList<int> rows = wantedRows(&anchor);
    // The row kept at the view's end first: the view goes to it once it is laid out.
    if (m_endRow >= 0 && m_endRow < m_count && !m_cards.at(m_endRow)) {
        rows.removeOne(m_endRow);
        rows.prepend(m_endRow);
    }
    if (rows.isEmpty())
        return;
    // The view stays on a card it shows while cards above it are made, and
    // while the room of the rows not made above it follows the cards measured.
    if (anchor < 0)
        anchor = firstShown();
    if (anchor >= 0 && m_anchorRow < 0 && m_endRow < 0 && !m_atEnd)
        anchorAt(anchor);
    removeGaps();
    QElapsedTimer spent;
    spent.start();
    qsizetype made = 0;
    do
        makeRows({rows.at(made++)});
    while (made < rows.size() && spent.elapsed() < kBudgetMs);
    measure();
    placeGaps();
    // Laid out and looked at again at the next turn.
    fillSoon();
}
