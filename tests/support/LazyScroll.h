#pragma once
// Scrolling a list whose cards are made as the view comes to them (LazyRows)
// the way a reader does: a page at a time, each page's cards made before the
// next. A list jumped through (its bar set to its end) makes the cards where
// the view lands, not those it skipped.

#include "Widget/LazyRows.h"

#include <QScrollArea>
#include <QScrollBar>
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

} // namespace lazyscroll
