#pragma once
// The moving shine of the loading placeholders: paints its child shapes
// (rounded rectangles given in its own coordinates, or its whole area) in a
// base colour with a lighter band sweeping across, forever, while shown.

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

class QVariantAnimation;

class Shimmer : public QWidget {
    Q_OBJECT
public:
    struct Shape {
        QRectF rect;       // in the widget's coordinates; a null rect is the whole widget
        qreal radius = 0;
    };
    Shimmer(const QColor& base, const QColor& highlight, QWidget* parent = nullptr);

    void setShapes(const QList<Shape>& shapes) { m_shapes = shapes; update(); }
    // The sweep's position, 0 to 1 (tests, pictures).
    qreal phase() const { return m_phase; }
    bool isRunning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_base;
    QColor m_highlight;
    QList<Shape> m_shapes;
    qreal m_phase = 0;
    QVariantAnimation* m_sweep = nullptr;
};
