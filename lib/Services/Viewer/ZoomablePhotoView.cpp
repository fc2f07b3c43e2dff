/*
 * Shows one photo that can be zoomed, turned and dragged, and reports taps and swipes. Ctrl with
 * the wheel, keys, pinches and touchpad gestures lead to setZoom, rotateBy or resetView, which
 * change m_zoom and m_rotation and let applyTransform rebuild the view's transform from them. Zoom
 * counts from the fitted size, so 1.0 fits the photo at any window size and rotation. load fetches
 * a photo and passes it to setPhoto, and until there is one drawBackground paints a loading
 * picture.
 */
#include "Services/Viewer/ZoomablePhotoView.h"

#include "UI/Assets.h"
#include "Widget/CachedNetworkImage.h"

#include <QGestureEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kMaxZoom = 40.0;
constexpr qreal kMinZoom = 0.2;
constexpr int kTapSlop = 6;

} // namespace

ZoomablePhotoView::ZoomablePhotoView(QWidget* parent)
    : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("photoView"));
    setScene(new QGraphicsScene(this));
    m_item = scene()->addPixmap(QPixmap());
    m_item->setTransformationMode(Qt::SmoothTransformation);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    setStyleSheet(QStringLiteral("background: transparent;"));
    viewport()->setAutoFillBackground(false);
    viewport()->grabGesture(Qt::PinchGesture);
    setFocusPolicy(Qt::StrongFocus);
}

void ZoomablePhotoView::load(const QString& url)
{
    // Stored before the empty check, so load with an empty address also causes a running
    // download's result to be dropped.
    m_url = url;
    if (url.isEmpty())
        return;
    // Decoded off the window's thread, as the screens' pictures are.
    CachedNetworkImage::fetchDecoded(url, this, [this, url](const QImage& image) {
        // A slow answer for an earlier address must not replace the photo asked for later.
        if (image.isNull() || url != m_url)
            return;  // the loading picture stays
        setPhoto(QPixmap::fromImage(image));
    });
}

void ZoomablePhotoView::setPhoto(const QPixmap& photo)
{
    m_photo = photo;
    m_item->setPixmap(photo);
    // Centres the photo on the scene's origin, the point that rotation and scaling leave in place:
    // a 4000x3000 photo spans -2000 to 2000 and -1500 to 1500. resetView relies on this with
    // centerOn(0, 0).
    m_item->setOffset(-photo.width() / 2.0, -photo.height() / 2.0);
    scene()->setSceneRect(m_item->sceneBoundingRect());
    resetView();
    viewport()->update();
    emit photoLoaded();
}

void ZoomablePhotoView::setRotationEnabled(bool enabled)
{
    m_rotationEnabled = enabled;
}

void ZoomablePhotoView::setZoom(qreal zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    applyTransform();
}

void ZoomablePhotoView::rotateBy(qreal degrees)
{
    if (!m_rotationEnabled)
        return;
    // fmod keeps the sign: 270 + 90 gives 0, while 0 - 90 stays -90.
    m_rotation = std::fmod(m_rotation + degrees, 360.0);
    applyTransform();
}

void ZoomablePhotoView::resetView()
{
    m_zoom = 1.0;
    m_rotation = 0.0;
    applyTransform();
    centerOn(0, 0);
}

// The rotated photo's bounding box is what has to fit. In an 800x600 view a 4000x3000 photo gets
// 0.2 upright; turned by 90 degrees its box is 3000x4000 and the scale is 0.15. Without a photo or
// a viewport area, 1.0 avoids a division by zero.
qreal ZoomablePhotoView::fitScale() const
{
    if (m_photo.isNull() || viewport()->width() <= 0 || viewport()->height() <= 0)
        return 1.0;
    const QRectF bounds = QTransform().rotate(m_rotation).mapRect(QRectF(m_photo.rect()));
    return std::min(viewport()->width() / bounds.width(), viewport()->height() / bounds.height());
}

void ZoomablePhotoView::applyTransform()
{
    QTransform transform;
    transform.rotate(m_rotation);
    const qreal scale = fitScale() * m_zoom;
    transform.scale(scale, scale);
    setTransform(transform);
    // Room to pan around a zoomed photo, none around a fitted one.
    const QRectF bounds = m_item->sceneBoundingRect();
    scene()->setSceneRect(bounds);
}

void ZoomablePhotoView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // The fitted scale changes with the viewport; m_zoom is kept, so a fitted photo stays fitted.
    applyTransform();
}

void ZoomablePhotoView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // A notch of a common mouse wheel reports 120, so two notches up zoom by 1.2 * 1.2 = 1.44.
        const qreal steps = event->angleDelta().y() / 120.0;
        setZoom(m_zoom * std::pow(1.2, steps));
        event->accept();
        return;
    }
    if (m_zoom > 1.0) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    event->ignore();  // the gallery pages with the wheel
}

void ZoomablePhotoView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        setZoom(m_zoom * 1.25);
        return;
    case Qt::Key_Minus:
        setZoom(m_zoom / 1.25);
        return;
    case Qt::Key_0:
        resetView();
        return;
    case Qt::Key_R:
        rotateBy(event->modifiers() & Qt::ShiftModifier ? -90 : 90);
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

bool ZoomablePhotoView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            // scaleFactor and the angle difference are changes since the previous update, hence
            // applied on top of the current values. One event can carry both.
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
                setZoom(m_zoom * pinch->scaleFactor());
            if (pinch->changeFlags() & QPinchGesture::RotationAngleChanged)
                rotateBy(pinch->rotationAngle() - pinch->lastRotationAngle());
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            setZoom(m_zoom * (1.0 + gesture->value()));
            return true;
        }
        if (gesture->gestureType() == Qt::RotateNativeGesture) {
            rotateBy(gesture->value());
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void ZoomablePhotoView::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = event->position().toPoint();
    m_pressed = true;
    QGraphicsView::mousePressEvent(event);
}

void ZoomablePhotoView::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
    const QPoint delta = event->position().toPoint() - m_pressPos;
    if (m_pressed && event->button() == Qt::LeftButton) {
        // The slop is the sum of both axes: 3 right and 3 down is a tap, 4 and 3 is not. A longer
        // move can count as a swipe only at zoom 1.0 or less, since above that the drag pans the
        // photo.
        if (delta.manhattanLength() <= kTapSlop)
            emit tapped();
        else if (m_zoom <= 1.0 && std::max(std::abs(delta.x()), std::abs(delta.y())) >= kSwipeDistance)
            emit swiped(delta);
    }
    m_pressed = false;
}

void ZoomablePhotoView::drawBackground(QPainter* painter, const QRectF& rect)
{
    if (!m_photo.isNull())
        return;
    // The loading picture, covering the view.
    const QPixmap loading = assets::pixmap(QStringLiteral("assets/images/loading.jpg"));
    if (loading.isNull())
        return;
    painter->save();
    // The painter arrives in scene coordinates, while this picture is laid out in viewport pixels.
    // A 400x200 picture in an 800x800 view grows to 1600x800 and starts at x = -400.
    painter->resetTransform();
    const QSize target = loading.size().scaled(viewport()->size(), Qt::KeepAspectRatioByExpanding);
    const QRect area((viewport()->width() - target.width()) / 2, (viewport()->height() - target.height()) / 2,
                     target.width(), target.height());
    painter->drawPixmap(area, loading);
    painter->restore();
    Q_UNUSED(rect);
}
