#pragma once
// The cards of a list laid into a column of a scroll area (or a row across
// one) as the list scrolls to them, rather than all at once: a screenful and
// a little more at first, then more each time the view nears the last card
// made. An answer of tens of thousands of rows then opens as fast as one of
// twenty, and every row is still there once scrolled to.
//
// The rows not made yet keep their room, each at the extent the cards made
// so far take on average, so the scroll bar stands for every row; the cards
// are made where the view is, so a bar dragged to its end shows the last
// rows at once (the rows between made as the view comes to them). A list
// read again keeps its place: the cards of rows that came back unchanged
// stay, the view keeps its scroll position, and the row the user last
// opened from the list stays where it was in the view.

#include <QList>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <utility>

class QBoxLayout;
class QScrollArea;
class QScrollBar;
class QSpacerItem;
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

    // Another list: the cards made so far go, and count rows are made anew
    // as the view needs them (those where the view is first).
    void reset(int count, Make make);
    // For a column that holds the cards only: everything in it goes, and
    // count rows follow (made as the view needs them), then a stretch.
    void fillColumn(int count, Make make);
    // More rows came after those held (the next page of a list): the cards
    // made stay, the new rows are made as the view needs them (by make, when
    // given).
    void grow(int count, Make make = {});

    // The same list read again: before holds the rows the cards were made
    // of, after the rows read. Rows equal to those shown change nothing on
    // screen (no card is made anew, ticks and typed input in the cards
    // stay). Otherwise a card stays while its row is unchanged at its place,
    // the others are made anew where they were (those far below the view
    // once it nears them), the view keeps its scroll position, and the row
    // last opened from the list (found again among after when it moved)
    // stays where it was in the view.
    template <class Row, class Same = std::equal_to<>>
    void update(const QList<Row>& before, const QList<Row>& after, Make make, Same same = {})
    {
        if (m_count != before.size()) {
            // The cards are not of before: nothing of them can stay.
            reset(int(after.size()), std::move(make));
            return;
        }
        if (after.size() == before.size()
            && std::equal(before.cbegin(), before.cend(), after.cbegin(), same)) {
            m_make = std::move(make);
            return;
        }
        // Whether each card made shows its row as read now.
        QList<bool> kept(std::min(before.size(), after.size()));
        for (int index = 0; index < kept.size(); ++index)
            kept[index] = m_cards.at(index) && same(before.at(index), after.at(index));
        int opened = -1;
        if (m_opened >= 0 && m_opened < before.size() && !after.isEmpty()) {
            const Row& row = before.at(m_opened);
            if (m_opened < after.size() && same(row, after.at(m_opened))) {
                opened = m_opened;
            } else {
                const auto found = std::find_if(after.cbegin(), after.cend(),
                                                [&](const Row& other) { return same(row, other); });
                // Changed there (an edit): it is read at the place it had.
                opened = found != after.cend() ? int(found - after.cbegin())
                                                : std::min(m_opened, int(after.size()) - 1);
            }
        }
        replace(int(after.size()), std::move(make), kept, opened);
    }
    // Shows rows, shown holding the rows shown so far: shown becomes rows
    // (make may read it), then as update.
    template <class Row, class Same = std::equal_to<>>
    void show(QList<Row>& shown, const QList<Row>& rows, Make make, Same same = {})
    {
        const QList<Row> before = std::exchange(shown, rows);
        update(before, shown, std::move(make), same);
    }

    int count() const { return m_count; }
    QScrollArea* area() const { return m_area; }
    // The cards made so far, in the order of the rows (those of rows the
    // view jumped to before the rows above them).
    QList<QWidget*> cards() const;
    // Makes every card up to row index (one a screen scrolls to).
    void makeUpTo(int index);
    // Takes the view to row: its card is made and kept at the view's start,
    // the rows around it made as the view nears them (not every row above).
    void scrollToRow(int row);
    // The first row laid out whose card the view shows, -1 when none.
    int firstShown() const;
    // Every row in and around the view has its card (none waits to be made there).
    bool isSettled() const;
    // The row the user last pressed or keyed in (a page opened from it),
    // -1 when none.
    int openedRow() const { return m_opened; }

    // The most time one turn of the event loop spends making cards, and the
    // room under the view that made cards fill beforehand. Less (8 ms) left a
    // list dragged to its end on a busy machine chasing its last row.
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
    // Where a rectangle of the column's widget starts and ends along the
    // rows (right to left for a row across a right-to-left column).
    std::pair<int, int> spanOf(const QRect& rect) const;
    // The part of the column in the view.
    std::pair<int, int> viewSpan() const;
    // The rows in and around the view without a card, in the order to make
    // them; anchor the row whose card the view keeps to while they are made.
    QList<int> wantedRows(int* anchor) const;
    // Makes cards where the view is, for at most the budget.
    void fill();
    void fillSoon();
    void makeFirst();
    // Makes the cards of rows (none made yet) and puts each at its row's place.
    void makeRows(const QList<int>& rows);
    QWidget* makeCard(int index);
    // Puts card at place in the column, in an item that keeps its measures.
    void placeCard(int place, QWidget* card);
    void dropCard(int index);
    // The rows not made yet keep their room: one gap for each run of them.
    void removeGaps();
    void placeGaps();
    // The extent a row not made yet counts, from the cards made.
    void measure();
    // What a card takes along the rows at the column's inner width, as the
    // column lays it out.
    int extentOf(QWidget* card) const;
    int innerWidth() const;
    // The cards' extents counted as they are made, dropped or laid out anew.
    void countCard(int index);
    void uncountCard(int index);
    // Moves the view as the user does not: its own change is not the user's.
    void moveTo(int value);
    // Keeps the card of row where it is in the view while the cards around it change.
    void anchorAt(int row);
    // The view follows its anchor, or the end the user dragged to.
    void keepPlace();
    // Rows were added after the count rows held: a view at its end keeps to
    // the row that was last.
    void keepEndRow(int count);
    void replace(int count, Make make, const QList<bool>& kept, int opened);

    QScrollArea* m_area;
    QBoxLayout* m_column;
    // Watched for their events, which may come while they go.
    QPointer<QWidget> m_viewport;
    QPointer<QWidget> m_holder;
    int m_at;
    int m_count = 0;
    Make m_make;
    // A card for each row, none for the rows not made yet.
    QList<QPointer<QWidget>> m_cards;
    int m_made = 0;
    // The gaps placed, in the order of the rows, and the rows each stands for.
    struct Gap {
        QSpacerItem* item = nullptr;
        int first = 0;
        int end = 0;
    };
    QList<Gap> m_gaps;
    int m_rowExtent = 0;
    // The extent of each card made, their sum, the width they were measured
    // at, and the cards whose contents changed since (measured again at the
    // next fill): a fill costs the cards it makes, not all made before.
    QList<int> m_extents;
    qint64 m_madeExtent = 0;
    int m_measuredWidth = -1;
    QList<int> m_stale;
    bool m_queued = false;
    bool m_filling = false;
    // The turns waited for the column's widget to grow to its layout (one
    // held smaller for good is filled anyway).
    static constexpr int kWaits = 4;
    int m_waits = 0;
    // The row the user last opened, and how far from the view's start it
    // stood then, held until the user scrolls.
    int m_opened = -1;
    int m_openedOffset = 0;
    bool m_openedHeld = false;
    // The card kept where it stood in the view, and how far from the view's start.
    int m_anchorRow = -1;
    int m_anchorOffset = 0;
    // The user took the view to its end while rows were still to be made.
    bool m_atEnd = false;
    // Rows came after those held while the view was at its end (a paged
    // list's next page): the row that was last stays at the view's end,
    // made first when it was not yet.
    int m_endRow = -1;
    int m_lastValue = 0;
    bool m_moving = false;
};
