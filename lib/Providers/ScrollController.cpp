/*
 * Stores what a view reports about its scrolling and derives from it the extent left and, for a
 * pager, the page number.
 */
#include "Providers/ScrollController.h"

#include <algorithm>

ScrollController::ScrollController(QObject* parent) : QObject(parent) {}

qreal ScrollController::extentAfter() const
{
    return std::max<qreal>(0, m_maxScrollExtent - m_offset);
}

void ScrollController::setPosition(qreal offset, qreal maxScrollExtent)
{
    m_offset = offset;
    m_maxScrollExtent = maxScrollExtent;
    emit positionChanged();
}

void ScrollController::jumpTo(qreal offset)
{
    // An unchanged offset stays silent, so a jump to the same place wakes no listener.
    if (offset == m_offset)
        return;
    m_offset = offset;
    emit positionChanged();
}

void ScrollController::setMaxScrollExtent(qreal maxScrollExtent)
{
    m_maxScrollExtent = maxScrollExtent;
}

PageController::PageController(int initialPage, QObject* parent)
    : ScrollController(parent), m_initialPage(initialPage)
{
}

void PageController::setViewportDimension(qreal extent)
{
    m_viewport = extent;
}

qreal PageController::page() const
{
    if (m_viewport <= 0)
        return m_initialPage;
    // With a viewport of 600, an offset of 900 is page 1.5; the test above keeps zero out of the
    // division.
    return offset() / m_viewport;
}

void PageController::animateToPage(int page, int durationMs)
{
    m_requestedPage = page;
    emit animateRequested(page, durationMs);
}
