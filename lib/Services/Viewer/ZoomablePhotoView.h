#pragma once
// One photo that starts fitted inside the view (contained) and can be
// zoomed (wheel with Ctrl, pinch, +/-), panned (drag) and, while rotation
// is enabled, turned (rotation gestures, R). Until the photo is there, the
// loading picture covers the view. A click without a drag reports tapped().

#include <QGraphicsView>
#include <QPixmap>

class QGraphicsPixmapItem;

class ZoomablePhotoView : public QGraphicsView {
    Q_OBJECT
public:
    explicit ZoomablePhotoView(QWidget* parent = nullptr);

    static constexpr int kSwipeDistance = 80;

    // Loads the photo at url through the file cache, decoded off the
    // window's thread; a photo that cannot be had leaves the loading picture.
    void load(const QString& url);
    void setPhoto(const QPixmap& photo);
    bool hasPhoto() const { return !m_photo.isNull(); }
    const QPixmap& photo() const { return m_photo; }
    const QString& url() const { return m_url; }

    void setRotationEnabled(bool enabled);
    bool rotationEnabled() const { return m_rotationEnabled; }

    // 1 when the photo just fits; no upper bound beyond a sane limit.
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    qreal rotation() const { return m_rotation; }
    void rotateBy(qreal degrees);
    // Back to the contained start.
    void resetView();

signals:
    void tapped();
    // A drag of at least kSwipeDistance over a photo that is not zoomed in.
    void swiped(const QPoint& delta);
    void photoLoaded();

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void applyTransform();
    qreal fitScale() const;

    QGraphicsPixmapItem* m_item = nullptr;
    QPixmap m_photo;
    QString m_url;
    qreal m_zoom = 1.0;
    qreal m_rotation = 0.0;
    bool m_rotationEnabled = true;
    QPoint m_pressPos;
    bool m_pressed = false;
};
