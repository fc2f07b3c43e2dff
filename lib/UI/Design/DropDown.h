#pragma once
// A drop-down list in the text field's outlined box: the chosen text at the
// start of the line and the chevron at its end, both mirrored in a
// right-to-left page, as is the list it opens. A wheel over it closed
// scrolls the page and leaves the choice (UI/Design/WheelValues.h).

#include <QComboBox>
#include <QList>
#include <QVariant>

#include <memory>
#include <utility>

class QStandardItem;

class DropDown : public QComboBox {
    Q_OBJECT
public:
    // The most characters of one item laid out, in the box or in its list:
    // more than the widest list shows on one line. An item keeps its whole
    // text and data; only what is measured and drawn is cut, as a title of
    // the server may run to megabytes.
    static constexpr qsizetype kItemTextLimit = 300;
    // The most items the box is sized from, the first ones: a list of tens
    // of thousands of names (a school's whole roster) would otherwise be
    // measured item by item before the box shows.
    static constexpr int kMeasuredItems = 200;

    explicit DropDown(QWidget* parent = nullptr);
    ~DropDown() override;

    // The items become texts, each with its data (Qt::UserRole), in one
    // insertion rather than one for each.
    void replaceItems(const QList<std::pair<QString, QVariant>>& items);

    // Items made ahead of replaceItems, on any thread: a list of hundreds of
    // thousands (a school's whole roster) is made in a read's worker rather
    // than on the window's thread. The items not taken go with it.
    class MadeItems {
    public:
        MadeItems() = default;
        MadeItems(const MadeItems&) = delete;
        MadeItems& operator=(const MadeItems&) = delete;
        ~MadeItems();
        qsizetype size() const { return m_items.size(); }

    private:
        friend class DropDown;
        QList<QStandardItem*> m_items;
    };
    static std::shared_ptr<MadeItems> makeItems(const QList<std::pair<QString, QVariant>>& items);
    // The items made become the list's, as replaceItems above.
    void replaceItems(MadeItems& made);

    // Where the chevron is drawn, in the widget's coordinates.
    QRect chevronRect() const;
    // Where the chosen text is drawn.
    QRect textRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showPopup() override;
    void changeEvent(QEvent* event) override;

private:
    // The rows first..last came: aligned to the start of the list, and
    // those among the first kMeasuredItems measured into the widest item.
    void takeRows(int first, int last);

    // The widest item's text, measured as rows come (a list of tens of
    // thousands of names is measured once, not at every layout); -1 when
    // it must be measured again.
    mutable int m_widest = -1;
    // Items made ahead are coming: aligned already, not to be looked over.
    bool m_takingMade = false;
};
