#pragma once
// The content of a scroll area in which only the entries in and around the
// viewport are widgets, so a list of thousands of rows scrolls as lightly as
// one of twenty. A screen says how many entries there are, which of them a
// span of the content needs, where each goes and how to make one; the column
// makes, places and drops them as the view moves and the rows change.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

class QAbstractItemModel;
class QScrollArea;

class VirtualColumn : public QWidget {
    Q_OBJECT
public:
    enum class Follow { Rows, Nothing };

    // rows: what the entries are made from; with Follow::Rows each of its
    // changes syncs the column, otherwise the screen calls sync.
    VirtualColumn(QAbstractItemModel& rows, QScrollArea* area, Follow follow);

    // The rows changed: stale entries go, the height follows.
    void sync();

protected:
    QScrollArea* area() const { return m_area; }
    QWidget* entryAt(int index) const { return m_entries.value(index); }
    QList<QWidget*> entryWidgets() const { return m_entries.values(); }
    // A pass asked for during a pass runs after it.
    void relayout();
    // Places the entries in and around the viewport and drops the others; a
    // column with widgets of its own around the entries adds them here.
    virtual void layOutOnce();

    virtual int entryCount() const = 0;
    // The first and last entry the content from top to bottom needs, before
    // they are clamped to the entries there are.
    virtual std::pair<int, int> entriesWithin(int top, int bottom) const = 0;
    virtual QRect entryGeometry(int index, const QWidget* entry) const = 0;
    virtual QWidget* makeEntry(int index) = 0;
    // The entry at index (below entryCount) no longer shows what it should.
    virtual bool isStale(int index, const QWidget* entry) const = 0;
    virtual int contentHeight() const = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The room under the last entry (the bottom contents margin, which the
    // room for a floating button sets) follows a change of the margins.
    bool event(QEvent* event) override;

private:
    void dropAll(const QList<QWidget*>& entries);

    QPointer<QAbstractItemModel> m_rows;
    QScrollArea* m_area;
    QHash<int, QWidget*> m_entries;
    bool m_laying = false;
    bool m_layAgain = false;
};
