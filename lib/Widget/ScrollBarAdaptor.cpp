#include "Widget/ScrollBarAdaptor.h"

#include "Providers/ScrollController.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

ScrollBarAdaptor::ScrollBarAdaptor(QAbstractScrollArea* area, ScrollController* controller,
                                   Qt::Orientation orientation)
    : QObject(area)
{
    setObjectName(QStringLiteral("scrollBarAdaptor"));
    m_bar = orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    connect(m_bar, &QScrollBar::valueChanged, this, [this] { report(); });
    connect(m_bar, &QScrollBar::rangeChanged, this, [this] {
        if (!m_bar || !m_controller)
            return;
        // The content grew or shrank: not a scroll, nobody is told. A range
        // that pulled the value back reports through valueChanged.
        m_controller->setMaxScrollExtent(m_bar->maximum() - m_bar->minimum());
        if (auto* pager = qobject_cast<PageController*>(m_controller.data()))
            pager->setViewportDimension(m_bar->pageStep());
    });
    setController(controller);
}

ScrollBarAdaptor* ScrollBarAdaptor::attach(QAbstractScrollArea* area, ScrollController* controller,
                                           Qt::Orientation orientation)
{
    return area ? new ScrollBarAdaptor(area, controller, orientation) : nullptr;
}

void ScrollBarAdaptor::setController(ScrollController* controller)
{
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (!m_controller || !m_bar)
        return;
    // A jump asked of the controller (a pager's jumpTo) moves the bar; the
    // bar's own moves come back here with the same offset and stop.
    connect(m_controller, &ScrollController::positionChanged, this, [this] {
        if (!m_bar || !m_controller)
            return;
        const int wanted = m_bar->minimum() + qRound(m_controller->offset());
        if (wanted != m_bar->value())
            m_bar->setValue(wanted);
    });
    if (auto* pager = qobject_cast<PageController*>(m_controller.data()))
        pager->setViewportDimension(m_bar->pageStep());
    const qreal offset = m_bar->value() - m_bar->minimum();
    m_controller->setMaxScrollExtent(m_bar->maximum() - m_bar->minimum());
    if (offset != m_controller->offset())
        m_controller->jumpTo(offset);
}

void ScrollBarAdaptor::report()
{
    if (!m_bar || !m_controller)
        return;
    m_controller->setPosition(m_bar->value() - m_bar->minimum(), m_bar->maximum() - m_bar->minimum());
}
