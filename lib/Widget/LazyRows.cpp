#include "Widget/LazyRows.h"

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

LazyRows::LazyRows(QScrollArea* area, QBoxLayout* column, int at, QObject* parent)
    : QObject(parent ? parent : area), m_area(area), m_column(column), m_at(at)
{
    // The view moved, or the column grew or shrank as the cards made were laid out.
    connect(scrollBar(), &QScrollBar::valueChanged, this, [this] { fillSoon(); });
    connect(scrollBar(), &QScrollBar::rangeChanged, this, [this] { fillSoon(); });
    // A list not on screen has no height to go by: its cards wait until it shows.
    area->viewport()->installEventFilter(this);
}

bool LazyRows::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area->viewport() && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        fillSoon();
    return QObject::eventFilter(watched, event);
}

void LazyRows::reset(int count, Make make)
{
    for (const QPointer<QWidget>& card : std::as_const(m_cards)) {
        if (!card)
            continue;
        m_column->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    m_count = std::max(0, count);
    m_make = std::move(make);
    makeFirst();
    fillSoon();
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
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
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

void LazyRows::grow(int count, Make make)
{
    m_count = std::max(m_count, count);
    if (make)
        m_make = std::move(make);
    if (m_cards.isEmpty() && m_make)
        makeFirst();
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

void LazyRows::makeNext()
{
    QWidget* card = m_make(int(m_cards.size()));
    card->setProperty("listRow", int(m_cards.size()));
    m_column->insertWidget(m_at + int(m_cards.size()), card);
    // Shown with the cards made before it, not a turn of the event loop later.
    card->show();
    m_cards.append(card);
}

void LazyRows::fillSoon()
{
    if (m_queued || m_cards.size() >= m_count)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_queued = false;
        fill();
    }, Qt::QueuedConnection);
}

void LazyRows::fill()
{
    if (m_cards.size() >= m_count)
        return;
    const QWidget* content = m_area->widget();
    QWidget* holder = m_column->parentWidget();
    if (!content || !holder || m_cards.isEmpty() || !m_area->viewport()->isVisible())
        return;
    // Where the column ends once laid out, asked of its layout rather than
    // read off its geometry, which follows a turn or two later; the layout
    // keeps the answer for its own pass. A row across starts at the start of
    // its content, whichever side that is, as its scroll bar counts.
    int end = 0;
    int viewport = 0;
    if (across()) {
        end = m_column->totalSizeHint().width();
        viewport = m_area->viewport()->width();
    } else {
        const int width = holder->width();
        const int height = m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(width)
                                                         : m_column->totalSizeHint().height();
        end = holder->mapTo(content, QPoint(0, 0)).y() + height;
        viewport = m_area->viewport()->height();
    }
    if (end > scrollBar()->value() + viewport + kAhead)
        return;
    QElapsedTimer spent;
    spent.start();
    do
        makeNext();
    while (m_cards.size() < m_count && spent.elapsed() < kBudgetMs);
    // Laid out and looked at again at the next turn.
    fillSoon();
}
