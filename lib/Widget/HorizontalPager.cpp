/*
 * Keeps a fractional position, in pages, and derives each page's place and visibility from it.
 * Animation steps, jumps and drags all go through setPosition(), which places the pages, calls the
 * pagesMoved() hook and then signals. A press only records where it began; a sideways move turns
 * it into a drag, and the release settles that drag through animateToPage().
 */
#include "Widget/HorizontalPager.h"

#include "UI/AnimationTiming.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace horizontal_pager {

// A drag past this share of a page turns it.
constexpr qreal kTurnShare = 0.2;
constexpr int kSettleMs = 300;

} // namespace horizontal_pager

HorizontalPager::HorizontalPager(QWidget* parent) : QWidget(parent)
{
    // Sideways drags turn these pages, not an enclosing swipe area.
    setProperty("horizontalSwipe", true);
    m_animation = new QVariantAnimation(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setPosition(value.toReal()); });
}

HorizontalPager::~HorizontalPager() = default;

void HorizontalPager::setKeepsNeighboursShown(bool keep)
{
    m_keepsNeighbours = keep;
    placePages();
}

void HorizontalPager::setDragsFromPress(bool fromPress)
{
    m_dragsFromPress = fromPress;
}

void HorizontalPager::setPages(int count, PageMaker make)
{
    m_make = std::move(make);
    // The list of nulls only reserves the indices: placePages() fills those near the position. The
    // nulls also make the other overload keep the maker just stored.
    setPages(QList<QWidget*>(std::max(0, count), nullptr));
}

void HorizontalPager::setPages(const QList<QWidget*>& pages)
{
    qDeleteAll(m_pages);
    m_pages = pages;
    // A list without gaps needs no maker, so one left from earlier pages is dropped.
    if (!m_pages.contains(nullptr))
        m_make = {};
    for (QWidget* page : m_pages) {
        if (!page)
            continue;
        page->setParent(this);
        // Mouse events pass through the pages to the pager, whose handlers need them to recognise
        // a drag.
        page->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Without pages this is 0, so target and position fall back to 0 rather than -1.
    const int last = std::max(0, pageCount() - 1);
    if (m_target > last || m_position > last) {
        m_animation->stop();
        m_target = std::min(m_target, last);
        m_position = std::min(m_position, qreal(last));
    }
    // Taken over without a signal: replacing the pages emits neither positionChanged nor
    // pageChanged.
    m_reported = int(std::lround(m_position));
    placePages();
    pagesMoved();
}

QWidget* HorizontalPager::pageAt(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

int HorizontalPager::currentPage() const
{
    // A drag does not update m_target, so it counts only while the animation runs; otherwise the
    // nearest page does.
    return m_animation->state() == QAbstractAnimation::Running ? m_target : int(std::lround(m_position));
}

void HorizontalPager::animateToPage(int page, int durationMs, const QEasingCurve& curve)
{
    const int target = std::clamp(page, 0, std::max(0, pageCount() - 1));
    m_target = target;
    m_animation->stop();
    const int duration = animation::scaled(durationMs);
    // With no time to fill, no width or no distance, the position is set at once, signals
    // included. Both sides are raised by 1 because qFuzzyCompare compares relatively and is of no
    // use against 0.
    if (duration <= 0 || width() <= 0 || qFuzzyCompare(m_position + 1, qreal(target) + 1)) {
        setPosition(target);
        return;
    }
    m_animation->setDuration(duration);
    m_animation->setEasingCurve(curve);
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(qreal(target));
    m_animation->start();
}

void HorizontalPager::jumpToPage(int page)
{
    m_animation->stop();
    m_target = std::clamp(page, 0, std::max(0, pageCount() - 1));
    setPosition(m_target);
}

void HorizontalPager::startAt(int page)
{
    m_animation->stop();
    m_target = std::max(0, page);
    m_position = m_target;
    // Matches the new position, so that the next setPosition() does not report this page as a
    // change. The page may lie past the end: after startAt(3), setPages() with two pages moves the
    // position back to 1.
    m_reported = m_target;
    placePages();
}

void HorizontalPager::setPosition(qreal position)
{
    m_position = position;
    // Pages and hook come before the signals, so a slot finds the pages already in place.
    placePages();
    pagesMoved();
    emit positionChanged(position);
    // Between pages 1 and 2 the change is reported at 1.5, since lround rounds halves away from
    // zero.
    const int nearest = int(std::lround(position));
    if (nearest != m_reported) {
        // Stored before emitting, so a slot that moves the pager again is compared with the new
        // page.
        m_reported = nearest;
        emit pageChanged(nearest);
    }
}

void HorizontalPager::placePages()
{
    const int w = width();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The tiny margin decides for a page exactly one away. At position 2, page 3 has distance 1:
    // hidden by default, shown when neighbours are kept.
    const qreal reach = m_keepsNeighbours ? 1.0 + 1e-9 : 1.0 - 1e-9;
    // Pages made as they come near: the ones within two pages of the
    // position are there (ready before they slide in), those farther go.
    constexpr qreal kMadeWithin = 2.0;
    for (int i = 0; i < m_pages.size(); ++i) {
        const qreal start = (i - m_position) * w;
        QWidget* page = m_pages.at(i);
        if (m_make) {
            // At position 5 this holds pages 3 to 7; at 5.5, pages 4 to 7.
            const bool near = std::abs(i - m_position) <= kMadeWithin;
            if (!page && near) {
                page = m_make(i);
                page->setParent(this);
                page->setAttribute(Qt::WA_TransparentForMouseEvents);
                m_pages[i] = page;
            } else if (page && !near) {
                delete page;
                m_pages[i] = nullptr;
                continue;
            }
        }
        if (!page)
            continue;
        // With a width of 400 at position 0, page 1 lies at 400, or at -400 in right to left.
        page->setGeometry(int(std::lround(rtl ? -start : start)), 0, w, height());
        page->setVisible(std::abs(i - m_position) < reach);
    }
}

qreal HorizontalPager::pagesFor(qreal dx) const
{
    if (width() <= 0)
        return 0;
    // Dragging towards the end edge brings the next page in.
    const qreal pages = dx / width();
    // At a width of 400, a drag of 100 to the left gives +0.25 in left to right and -0.25 in right
    // to left.
    return layoutDirection() == Qt::RightToLeft ? pages : -pages;
}

void HorizontalPager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePages();
    pagesMoved();
}

void HorizontalPager::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placePages();
}

void HorizontalPager::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position();
    // A running animation is not stopped by the press, so the position may move on from this value
    // before a drag begins.
    m_pressPosition = m_position;
    pressStarted();
    event->accept();
}

void HorizontalPager::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const QPointF delta = event->position() - m_pressPos;
    // The move must reach the platform's drag distance and be more sideways than vertical; until
    // then the press can still end as a tap.
    if (!m_dragging && canStartDrag() && std::abs(delta.x()) >= QGuiApplication::styleHints()->startDragDistance()
        && std::abs(delta.x()) > std::abs(delta.y())) {
        m_dragging = true;
        dragStarted();
        m_animation->stop();
        if (!m_dragsFromPress) {
            // Start point and position are taken afresh, so the distance covered before the drag
            // began does not count.
            m_pressPosition = m_position;
            m_pressPos = event->position();
        }
    }
    if (m_dragging) {
        const qreal last = std::max(0, pageCount() - 1);
        setPosition(std::clamp(m_pressPosition + pagesFor(event->position().x() - m_pressPos.x()), 0.0, last));
    }
    event->accept();
}

void HorizontalPager::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    // Cleared before the hook runs: pressReleased() learns of the drag from its argument, as
    // isDragging() is already false.
    const bool dragged = std::exchange(m_dragging, false);
    pressReleased(event->position(), dragged);
    if (dragged) {
        // From page 1, a drag to 1.25 moved 0.25 and goes on to ceil, page 2; one to 0.75 goes to
        // floor, page 0; one to 1.15 stays within the share and returns to page 1.
        const qreal moved = m_position - m_pressPosition;
        int target = int(std::lround(m_pressPosition));
        if (moved > horizontal_pager::kTurnShare)
            target = int(std::ceil(m_position));
        else if (moved < -horizontal_pager::kTurnShare)
            target = int(std::floor(m_position));
        animateToPage(target, horizontal_pager::kSettleMs, QEasingCurve::OutCubic);
    }
    event->accept();
}
