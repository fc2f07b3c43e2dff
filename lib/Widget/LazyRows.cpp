#include "Widget/LazyRows.h"

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QWidget>

#include <utility>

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
                m_atEnd = value == bar->maximum() && value > bar->minimum() && m_cards.size() < m_count;
            }
        }
        m_lastValue = value;
        fillSoon();
    });
    connect(scrollBar(), &QScrollBar::rangeChanged, this, [this] {
        keepPlace();
        fillSoon();
    });
    // A list not on screen has no height to go by: its cards wait until it shows.
    area->viewport()->installEventFilter(this);
    // The row a page is opened from: a press or a key lands on the widget
    // under it, anywhere inside a card.
    qApp->installEventFilter(this);
}

bool LazyRows::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_area->viewport() && (type == QEvent::Show || type == QEvent::Resize)) {
        fillSoon();
    } else if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress) && watched->isWidgetType()) {
        const int key = type == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
        const bool pressed = type == QEvent::MouseButtonPress || key == Qt::Key_Return || key == Qt::Key_Enter
                             || key == Qt::Key_Space;
        const QWidget* holder = m_column->parentWidget();
        for (auto* at = static_cast<QWidget*>(watched); pressed && at && holder; at = at->parentWidget()) {
            if (at->parentWidget() != holder)
                continue;
            const int row = at->property("listRow").toInt();
            if (row >= 0 && row < m_cards.size() && m_cards.at(row) == at)
                m_opened = row;
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void LazyRows::reset(int count, Make make)
{
    dropCards(0);
    m_count = std::max(0, count);
    m_make = std::move(make);
    m_opened = -1;
    m_anchorRow = -1;
    m_atEnd = false;
    makeFirst();
    placeRoom();
    moveTo(scrollBar()->minimum());
    fillSoon();
}

void LazyRows::dropCards(int from)
{
    while (m_cards.size() > from) {
        const QPointer<QWidget> card = m_cards.takeLast();
        if (!card)
            continue;
        m_column->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
}

void LazyRows::makeFirst()
{
    // The first cards are there at once, as a list of a few rows shows all
    // of them; a few more while the budget lasts.
    QElapsedTimer spent;
    spent.start();
    while (m_cards.size() < m_count
           && (m_cards.size() < kFirstCards || (m_cards.size() < 2 * kFirstCards && spent.elapsed() < kBudgetMs)))
        makeNext();
}

void LazyRows::fillColumn(int count, Make make)
{
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (item == m_room) {
            m_room = nullptr;
            m_roomExtent = 0;
        }
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_cards.clear();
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

int LazyRows::startOf(const QWidget* card) const
{
    const QPoint at = card->mapTo(m_area->widget(), QPoint(0, 0));
    return across() ? at.x() : at.y();
}

int LazyRows::firstBeyondView() const
{
    const int made = int(m_cards.size());
    if (across() || !m_area->widget())
        return made;
    const int bottom = scrollBar()->value() + m_area->viewport()->height() + kAhead;
    // The cards follow each other down: the first one starting below bottom.
    int low = 0;
    int high = made;
    while (low < high) {
        const int middle = (low + high) / 2;
        const QWidget* card = m_cards.at(middle);
        if (!card)
            return made;
        if (startOf(card) > bottom)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void LazyRows::grow(int count, Make make)
{
    m_count = std::max(m_count, count);
    if (make)
        m_make = std::move(make);
    // The rows added come under the view, not after it.
    m_atEnd = false;
    if (m_cards.isEmpty() && m_make)
        makeFirst();
    placeRoom();
    fillSoon();
}

void LazyRows::replace(int count, Make make, const QList<bool>& kept, int opened)
{
    // Where the row opened stood in the view, before anything moves.
    m_anchorRow = -1;
    if (!across() && opened >= 0 && m_opened >= 0 && m_opened < m_cards.size() && m_cards.at(m_opened)) {
        m_anchorOffset = startOf(m_cards.at(m_opened)) - scrollBar()->value();
        m_anchorRow = opened;
    }
    m_opened = opened;
    m_make = std::move(make);
    // A changed row far below the view (and the row opened) is made again
    // once the view nears it; the cards after it go with it.
    const int keepTo = std::max(firstBeyondView(), opened + 1);
    int cut = std::min(int(m_cards.size()), count);
    for (int index = keepTo; index < cut; ++index) {
        if (!kept.at(index)) {
            cut = index;
            break;
        }
    }
    dropCards(cut);
    m_count = std::max(0, count);
    for (int index = 0; index < cut; ++index) {
        const QPointer<QWidget> old = m_cards.at(index);
        if (kept.at(index) && old)
            continue;
        QWidget* card = makeCard(index);
        // In the old card's place, so nothing around it moves.
        if (old) {
            delete m_column->replaceWidget(old, card);
            old->hide();
            old->deleteLater();
        } else {
            m_column->insertWidget(m_at + index, card);
        }
        card->show();
        m_cards[index] = card;
    }
    if (m_cards.isEmpty())
        makeFirst();
    if (opened >= 0)
        makeUpTo(opened);
    placeRoom();
    keepPlace();
    fillSoon();
}

QList<QWidget*> LazyRows::cards() const
{
    QList<QWidget*> made;
    made.reserve(m_cards.size());
    for (const QPointer<QWidget>& card : m_cards) {
        if (card)
            made.append(card);
    }
    return made;
}

void LazyRows::makeUpTo(int index)
{
    while (m_cards.size() <= index && m_cards.size() < m_count)
        makeNext();
}

QWidget* LazyRows::makeCard(int index)
{
    QWidget* card = m_make(index);
    card->setProperty("listRow", index);
    return card;
}

void LazyRows::makeNext()
{
    const int index = int(m_cards.size());
    QWidget* card = makeCard(index);
    m_column->insertWidget(m_at + index, card);
    // Shown with the cards made before it, not a turn of the event loop later.
    card->show();
    m_cards.append(card);
}

void LazyRows::sizeRoom(int rowExtent)
{
    m_rowExtent = std::max(0, rowExtent);
    placeRoom();
}

void LazyRows::placeRoom()
{
    const int left = int(m_count - m_cards.size());
    const int extent = left > 0 ? int(std::min<qint64>(qint64(left) * m_rowExtent, QWIDGETSIZE_MAX / 2)) : 0;
    // The room is the column's from when it is placed (a layout deletes its items).
    const bool placed = m_room != nullptr;
    // A list that has made every card holds no room (nor does a column
    // some screen fills itself).
    if (extent == 0 && !placed) {
        m_roomExtent = 0;
        return;
    }
    if (placed && extent == m_roomExtent && m_column->indexOf(m_room) == m_at + m_cards.size())
        return;
    if (placed)
        m_column->removeItem(m_room);
    // Held by the column while placed, else by nobody.
    delete std::exchange(m_room, nullptr);
    m_roomExtent = extent;
    if (extent > 0) {
        m_room = new QSpacerItem(0, 0);
        if (across())
            m_room->changeSize(extent, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        else
            m_room->changeSize(0, extent, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_column->insertItem(std::min(int(m_at + m_cards.size()), m_column->count()), m_room);
    }
    m_column->invalidate();
}

void LazyRows::moveTo(int value)
{
    QScrollBar* bar = scrollBar();
    m_moving = true;
    bar->setValue(value);
    m_moving = false;
    m_lastValue = bar->value();
}

void LazyRows::keepPlace()
{
    if (m_moving)
        return;
    if (m_anchorRow >= 0 && m_anchorRow < m_cards.size()) {
        // Placed by the layout once, not just made.
        const QWidget* card = m_cards.at(m_anchorRow);
        if (card && card->testAttribute(Qt::WA_Resized))
            moveTo(startOf(card) - m_anchorOffset);
    } else if (m_atEnd) {
        moveTo(scrollBar()->maximum());
    }
}

void LazyRows::fillSoon()
{
    if (m_queued || (m_cards.size() >= m_count && !m_roomExtent))
        return;
    m_queued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_queued = false;
        fill();
    }, Qt::QueuedConnection);
}

void LazyRows::fill()
{
    const QWidget* content = m_area->widget();
    QWidget* holder = m_column->parentWidget();
    if (!content || !holder || m_cards.isEmpty() || !m_area->viewport()->isVisible())
        return;
    if (m_cards.size() >= m_count) {
        placeRoom();
        return;
    }
    // Where the column ends once laid out, asked of its layout rather than
    // read off its geometry, which follows a turn or two later; the layout
    // keeps the answer for its own pass. A row across starts at the start of
    // its content, whichever side that is, as its scroll bar counts.
    const QMargins margins = m_column->contentsMargins();
    const int width = holder->width();
    const int inner = std::max(0, width - margins.left() - margins.right());
    int start = 0;
    int total = 0;
    int viewport = 0;
    if (across()) {
        total = m_column->totalSizeHint().width();
        viewport = m_area->viewport()->width();
    } else {
        total = m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(width)
                                              : m_column->totalSizeHint().height();
        start = holder->mapTo(content, QPoint(0, 0)).y();
        viewport = m_area->viewport()->height();
    }
    // What the column holds before the cards and after their room (a few
    // headings and states), each with the gap before it.
    const int made = int(m_cards.size());
    const int roomAt = m_room ? m_column->indexOf(m_room) : -1;
    const int spacing = std::max(0, m_column->spacing());
    int before = across() ? margins.left() + margins.right() : margins.top();
    int after = across() ? 0 : margins.bottom();
    for (int index = 0; index < m_column->count(); ++index) {
        if (index == m_at)
            index += made;
        if (index == roomAt || index >= m_column->count())
            continue;
        QLayoutItem* item = m_column->itemAt(index);
        if (!item || item->isEmpty())
            continue;
        const int extent = across()              ? item->sizeHint().width()
                           : item->hasHeightForWidth() ? item->heightForWidth(inner)
                                                        : item->sizeHint().height();
        (index < m_at ? before : after) += extent + spacing;
    }
    const int room = roomAt >= 0 ? m_roomExtent : 0;
    const int cardsExtent = std::max(0, total - room - before - after);
    const int end = start + before + cardsExtent;
    if (end <= scrollBar()->value() + viewport + kAhead) {
        QElapsedTimer spent;
        spent.start();
        do
            makeNext();
        while (m_cards.size() < m_count && spent.elapsed() < kBudgetMs);
        // Laid out and looked at again at the next turn.
        fillSoon();
    }
    // The rows not made count at the cards' average extent.
    sizeRoom(made > 0 ? (cardsExtent + spacing) / made : 0);
    keepPlace();
}
