#pragma once
// A page indicator of expanding dots: one dot per page, the current page's
// dot drawn wider and in the active colour, the change following a pager's
// position in pages. A tap on a dot asks for its page; the press decides
// which dot it is, since the dots widen while the pages move.

#include <QColor>
#include <QWidget>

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
    // The dot's box in the widget (mirrored in right to left).
    QRectF dotRect(int index) const;

    QSize sizeHint() const override;

signals:
    void dotTapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int dotAt(const QPointF& point) const;

    int m_dotSize;
    QColor m_rest;
    QColor m_active;
    int m_count = 0;
    qreal m_position = 0;
    int m_pressedDot = -1;
};
