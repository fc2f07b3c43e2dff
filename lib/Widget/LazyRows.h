#pragma once
// The cards of a list laid into a column of a scroll area (or a row across
// one) as the list scrolls to them, rather than all at once: a screenful and
// a little more at first, then more each time the view nears the last card
// made. An
// answer of tens of thousands of rows then opens as fast as one of twenty,
// and every row is still there once scrolled to.

#include <QList>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <functional>

class QBoxLayout;
class QScrollArea;
class QScrollBar;
class QWidget;

class LazyRows : public QObject {
    Q_OBJECT
public:
    // The card of row index, made with the column's widget as its parent
    // (it carries index as its "listRow" property).
    using Make = std::function<QWidget*(int index)>;

    // Cards go into column from position at on, in the order of the rows;
    // area holds the column and scrolls it.
    LazyRows(QScrollArea* area, QBoxLayout* column, int at, QObject* parent = nullptr);

    // The cards made so far go; count rows are made anew, as the view needs them.
    void reset(int count, Make make);
    // For a column that holds the cards only: everything in it goes, and
    // count rows follow (made as the view needs them), then a stretch.
    void fillColumn(int count, Make make);
    // More rows came after those held (the next page of a list): the cards
    // made stay, the new rows are made as the view needs them (by make, when
    // given).
    void grow(int count, Make make = {});
    // Shows rows, shown holding the rows shown so far: when rows only add
    // to them (the next page of a list) the cards made stay and the new rows
    // follow, else every card is made anew. shown becomes rows.
    template <class Row>
    void show(QList<Row>& shown, const QList<Row>& rows, Make make)
    {
        const bool grew = !shown.isEmpty() && rows.size() > shown.size() && m_count == shown.size()
                          && std::equal(shown.cbegin(), shown.cend(), rows.cbegin());
        shown = rows;
        if (grew)
            grow(int(rows.size()));
        else
            reset(int(rows.size()), std::move(make));
    }
    int count() const { return m_count; }
    // The cards made so far, in the order of the rows.
    QList<QWidget*> cards() const;
    // Makes every card up to row index (one a screen scrolls to).
    void makeUpTo(int index);

    // The most time one turn of the event loop spends making cards, and the
    // room under the view that made cards fill beforehand.
    static constexpr int kBudgetMs = 25;
    // The cards made at once when the rows come, whatever the time.
    static constexpr int kFirstCards = 10;
    static constexpr int kAhead = 600;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A row of cards across (a horizontal box) scrolls sideways.
    bool across() const;
    QScrollBar* scrollBar() const;
    // Makes cards while the view is near the last one made, for at most the budget.
    void fill();
    void fillSoon();
    void makeFirst();
    void makeNext();

    QScrollArea* m_area;
    QBoxLayout* m_column;
    int m_at;
    int m_count = 0;
    Make m_make;
    QList<QPointer<QWidget>> m_cards;
    bool m_queued = false;
};
