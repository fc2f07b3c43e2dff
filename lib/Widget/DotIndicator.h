#pragma once
// A page indicator of expanding dots: one dot per page, the current page's
// dot drawn wider and in the active colour, the change following a pager's
// position in pages. A tap on a dot asks for its page; the press decides
// which dot it is, since the dots widen while the pages move.
//
// A row of dots longer than the widget (its maximum width caps it) scrolls
// to keep the current dot in the middle; only the dots in view are painted
// and looked at for a tap, so a pager of thousands costs what a few do.

#include <QColor>
#include <QWidget>

#include <utility>

class DotIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kExpansion = 3.8;
    static constexpr int kSpacing = 6;

    DotIndicator(int dotSize, QColor rest, QColor active, QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }
    void setPosition(qreal position);
    // How far dot index is the current one, 0 to 1.
    qreal activeness(int index) const;
    qreal dotWidth(int index) const;
    QColor dotColour(int index) const;
    // The dot's box in the widget (mirrored in right to left); outside it
    // for the dots scrolled out of view.
    QRectF dotRect(int index) const;
    // The first and last dot at least partly in view (last < first: none).
    std::pair<int, int> dotsInView() const;

    // The whole row, at most the maximum width.
    QSize sizeHint() const override;

signals:
    void dotTapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The dot a tap at point asks for, or -1.
    int dotAt(const QPointF& point) const;
    qreal pitch() const;
    qreal rowLength() const;
    // Where the dot at index starts along the row, from the row's start.
    qreal rowStart(int index) const;
    // How far the row is scrolled to keep the current dot in view.
    qreal scrolled() const;
    // The dots that may lie between from and to along the row (a few more
    // at each end, never fewer).
    std::pair<int, int> dotsWithin(qreal from, qreal to) const;

    int m_dotSize;
    QColor m_rest;
    QColor m_active;
    int m_count = 0;
    qreal m_position = 0;
    int m_pressedDot = -1;
};
