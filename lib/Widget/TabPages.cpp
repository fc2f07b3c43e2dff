#include "Widget/TabPages.h"

#include "UI/AnimationTiming.h"
#include "UI/PageTransition.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tab_pages {

// The tab controller's animation (marker and pages).
constexpr int kSlideMs = 300;
// A drag counts as a swipe past this many pixels, mostly sideways.
constexpr int kSwipeDistance = 60;

// The widget of window under a point of the screen.
QWidget* widgetAt(QWindow* window, QPoint global)
{
    const QWidgetList roots = QApplication::topLevelWidgets();
    for (QWidget* root : roots) {
        if (root->windowHandle() != window)
            continue;
        QWidget* child = root->childAt(root->mapFromGlobal(global));
        return child ? child : root;
    }
    return nullptr;
}

} // namespace tab_pages

TabPages::TabPages(int count, Factory factory, QWidget* parent, int initialIndex)
    : QWidget(parent), m_count(count), m_factory(std::move(factory)), m_current(std::clamp(initialIndex, 0, count - 1))
{
    setObjectName(QStringLiteral("tabPages"));
    m_slide = new QVariantAnimation(this);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->setEasingCurve(pagetransition::ease());
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { place(value.toReal()); });
    connect(m_slide, &QVariantAnimation::finished, this, [this] { finishSlide(); });
    qApp->installEventFilter(this);
    m_page = make(m_current);
    place(1.0);
}

TabPages::~TabPages()
{
    qApp->removeEventFilter(this);
}

void TabPages::setCurrentIndex(int index)
{
    index = std::clamp(index, 0, m_count - 1);
    if (index == m_current)
        return;
    finishSlide();
    m_direction = index > m_current ? 1 : -1;
    m_current = index;
    const int duration = animation::scaled(tab_pages::kSlideMs);
    // The page that leaves goes before the next one is made, so its
    // providers close (and drop their requests) before the next page's
    // loads start; a picture of it slides out.
    if (m_page) {
        if (duration > 0 && isVisible())
            m_leaving = m_page->grab();
        QWidget* leaving = m_page;
        m_page = nullptr;
        delete leaving;
    }
    m_page = make(index);
    emit currentChanged(index);
    if (m_leaving.isNull()) {
        place(1.0);
        return;
    }
    place(0.0);
    m_slide->setDuration(duration);
    m_slide->start();
}

void TabPages::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(m_slide->state() == QAbstractAnimation::Running ? m_slide->currentValue().toReal() : 1.0);
}

bool TabPages::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    auto* window = qobject_cast<QWindow*>(watched);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (!window || mouse->button() != Qt::LeftButton)
        return false;
    if (type == QEvent::MouseButtonPress) {
        m_tracking = swipeOwner(tab_pages::widgetAt(window, mouse->globalPosition().toPoint())) == this;
        m_pressAt = mouse->globalPosition();
        return false;
    }
    if (!m_tracking)
        return false;
    m_tracking = false;
    const QPointF moved = mouse->globalPosition() - m_pressAt;
    if (std::abs(moved.x()) < tab_pages::kSwipeDistance || std::abs(moved.x()) < 2 * std::abs(moved.y()))
        return false;
    // Towards the start of the line: the next tab (left in a left-to-right
    // page, right in Arabic).
    const bool forward = layoutDirection() == Qt::RightToLeft ? moved.x() > 0 : moved.x() < 0;
    const int target = m_current + (forward ? 1 : -1);
    if (target < 0 || target >= m_count)
        return false;
    // After the release has reached its widget, which may be on the page
    // that goes.
    QTimer::singleShot(0, this, [this, target] { setCurrentIndex(target); });
    return false;
}

TabPages* TabPages::swipeOwner(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (auto* pages = qobject_cast<TabPages*>(w))
            return pages;
        if (w->property("horizontalSwipe").toBool())
            return nullptr;
        if (auto* slider = qobject_cast<QAbstractSlider*>(w); slider && slider->orientation() == Qt::Horizontal)
            return nullptr;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->horizontalScrollBar()->maximum() > 0)
            return nullptr;
    }
    return nullptr;
}

QWidget* TabPages::make(int index)
{
    QWidget* page = m_factory(index);
    page->setParent(this);
    page->setGeometry(rect());
    page->show();
    return page;
}

void TabPages::place(qreal t)
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // A later tab comes in from the end of the line.
    const int sign = (m_direction > 0) != rightToLeft ? 1 : -1;
    const int shift = qRound((1.0 - t) * width());
    if (m_page)
        m_page->setGeometry(rect().translated(sign * shift, 0));
    m_leavingAt = QPoint(sign * (shift - width()), 0);
    update();
}

void TabPages::finishSlide()
{
    if (m_slide->state() == QAbstractAnimation::Running)
        m_slide->stop();
    if (m_page)
        m_page->setGeometry(rect());
    m_leaving = QPixmap();
    update();
}

void TabPages::paintEvent(QPaintEvent*)
{
    if (m_leaving.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(m_leavingAt, m_leaving);
}
