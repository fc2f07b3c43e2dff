#include "Widget/VirtualColumn.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

VirtualColumn::VirtualColumn(QAbstractItemModel& rows, QScrollArea* area, Follow follow)
    : QWidget(area), m_rows(&rows), m_area(area)
{
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { relayout(); });
    area->viewport()->installEventFilter(this);
    if (follow != Follow::Rows)
        return;
    const auto resync = [this] { sync(); };
    connect(&rows, &QAbstractItemModel::modelReset, this, resync);
    connect(&rows, &QAbstractItemModel::rowsInserted, this, resync);
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, resync);
    connect(&rows, &QAbstractItemModel::dataChanged, this, resync);
    connect(&rows, &QAbstractItemModel::layoutChanged, this, resync);
}

void VirtualColumn::sync()
{
    if (!m_rows)
        return;
    const int count = entryCount();
    QList<QWidget*> gone;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it.key() >= count || isStale(it.key(), it.value())) {
            gone.append(it.value());
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    dropAll(gone);
    setFixedHeight(contentHeight() + contentsMargins().bottom());
    relayout();
}

void VirtualColumn::relayout()
{
    // Hiding or showing an entry can move the focus and with it the view,
    // which comes back here: that pass runs after this one.
    if (m_laying) {
        m_layAgain = true;
        return;
    }
    m_laying = true;
    do {
        m_layAgain = false;
        layOutOnce();
    } while (m_layAgain);
    m_laying = false;
}

void VirtualColumn::layOutOnce()
{
    if (!m_rows)
        return;
    const int top = m_area->verticalScrollBar()->value();
    auto [first, last] = entriesWithin(top, top + m_area->viewport()->height());
    first = std::max(0, first);
    last = std::min(entryCount() - 1, last);

    QList<QWidget*> gone;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it.key() < first || it.key() > last) {
            gone.append(it.value());
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    dropAll(gone);
    for (int index = first; index <= last && !m_layAgain; ++index) {
        QWidget* entry = m_entries.value(index);
        if (!entry) {
            entry = makeEntry(index);
            m_entries.insert(index, entry);
        }
        entry->setGeometry(entryGeometry(index, entry));
        if (!entry->isVisible())
            entry->show();
    }
}

// Entries already taken out of the map.
void VirtualColumn::dropAll(const QList<QWidget*>& entries)
{
    for (QWidget* entry : entries) {
        // The focus stays with the list rather than jumping (and scrolling)
        // to another entry.
        if (QWidget* focused = QApplication::focusWidget(); focused && entry->isAncestorOf(focused))
            m_area->setFocus(Qt::OtherFocusReason);
        // It may be in the middle of its own event (a drag that scrolled it
        // away, the tap that opened a page).
        entry->hide();
        entry->deleteLater();
    }
}

bool VirtualColumn::eventFilter(QObject* watched, QEvent* event)
{
    // The height may follow the viewport's width.
    if (watched == m_area->viewport() && event->type() == QEvent::Resize) {
        if (m_rows)
            setFixedHeight(contentHeight() + contentsMargins().bottom());
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

bool VirtualColumn::event(QEvent* event)
{
    if (event->type() == QEvent::ContentsRectChange)
        setFixedHeight(contentHeight() + contentsMargins().bottom());
    return QWidget::event(event);
}

void VirtualColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}
