#pragma once
// Scrolling a list whose cards are made as the view comes to them (LazyRows)
// the way a reader does: a page at a time, each page's cards made before the
// next. A list jumped through (its bar set to its end) makes the cards where
// the view lands, not those it skipped.

#include "Widget/LazyRows.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <functional>

namespace lazyscroll {

// Every lazily made list in area has made the cards in and around its view.
inline bool settled(const QScrollArea* area)
{
    for (const LazyRows* rows : area->window()->findChildren<LazyRows*>()) {
        if (rows->area() == area && !rows->isSettled())
            return false;
    }
    return true;
}

// Scrolls area a page at a time, each page's cards made before the next,
// until done holds; at the end it waits there (a paged list reads its next
// page when scrolled to its end), at most turns times in all. Whether done
// holds then.
inline bool scrollUntil(QScrollArea* area, const std::function<bool()>& done,
                        Qt::Orientation orientation = Qt::Vertical, int turns = 2000)
{
    QScrollBar* bar = orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    for (int turn = 0; turn < turns; ++turn) {
        if (!QTest::qWaitFor([area] { return settled(area); }, 20000) || done())
            break;
        if (bar->value() >= bar->maximum())
            QTest::qWait(5);
        else
            bar->setValue(bar->value() + std::max(1, bar->pageStep()));
    }
    // The last cards laid out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return done();
}

// Drags the handle of bar with the mouse, as a hand does, past the end of
// its groove, and lets it go.
inline void dragToEnd(QScrollBar* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, handle.center());
    const QPoint end = bar->orientation() == Qt::Vertical ? QPoint(handle.center().x(), groove.bottom() + handle.height())
                                                          : QPoint(groove.right() + handle.width(), handle.center().y());
    QMouseEvent move(QEvent::MouseMove, end, bar->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, end);
}

} // namespace lazyscroll
