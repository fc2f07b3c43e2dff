#pragma once
// Ties a scroll area's scroll bar to a provider's ScrollController: every
// move and every change of range is reported as (offset, maximum extent), so
// the provider's loadMore sees how much is left below the viewport. A
// PageController's jumpTo moves the bar.

#include "Providers/ScrollController.h"

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QScrollBar;

class ScrollBarAdaptor : public QObject {
    Q_OBJECT
public:
    // Lives as long as the area (its child). controller is not owned.
    ScrollBarAdaptor(QAbstractScrollArea* area, ScrollController* controller, Qt::Orientation orientation = Qt::Vertical);

    ScrollController* controller() const { return m_controller; }
    // Hands a controller again (a screen shown again after a screen of the
    // same kind above it took its provider over).
    void setController(ScrollController* controller);

    static ScrollBarAdaptor* attach(QAbstractScrollArea* area, ScrollController* controller,
                                    Qt::Orientation orientation = Qt::Vertical);

private:
    void report();

    QPointer<QScrollBar> m_bar;
    QPointer<ScrollController> m_controller;
};
