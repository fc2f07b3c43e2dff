#pragma once
// A wrapping row: items keep their size hints and fill a line from the start
// side of the parent's layout direction, then move on to the next line.

#include <QLayout>
#include <QList>

class FlowLayout final : public QLayout {
public:
    // gap: the space between items on a line and between lines.
    FlowLayout(QWidget* parent, int gap);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The height the items take in rect's width; place also moves them there.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> m_items;
    int m_gap;
};
