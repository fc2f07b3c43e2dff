#include "Widget/PageKeys.h"

#include "Widget/OverlayLayer.h"
#include "Widget/PullToRefresh.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>

#include <optional>

namespace pagekeys {

namespace {

// The next widget out from at on the page: none past the window or an open
// dialog or sheet.
QWidget* outFrom(const QWidget* at)
{
    if (at->isWindow() || qobject_cast<const OverlayLayer*>(at))
        return nullptr;
    return at->parentWidget();
}

bool movable(const QAbstractScrollArea* area)
{
    const QScrollBar* bar = area->verticalScrollBar();
    return area->isVisible() && bar->maximum() > bar->minimum();
}

// The list the keys move for a focus at start: the nearest one around it,
// else the tallest one shown in the nearest part of the page holding one.
QAbstractScrollArea* listFor(QWidget* start)
{
    for (QWidget* at = start; at; at = outFrom(at)) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(at); area && movable(area))
            return area;
    }
    for (QWidget* at = start; at; at = outFrom(at)) {
        QAbstractScrollArea* tallest = nullptr;
        for (QAbstractScrollArea* area : at->findChildren<QAbstractScrollArea*>()) {
            if (movable(area) && (!tallest || area->height() > tallest->height()))
                tallest = area;
        }
        if (tallest)
            return tallest;
    }
    return nullptr;
}

PullToRefresh* shownPull(const QWidget* at, Qt::FindChildOptions options)
{
    for (PullToRefresh* pull : at->findChildren<PullToRefresh*>(QString(), options)) {
        const auto* area = qobject_cast<const QWidget*>(pull->parent());
        if (area && area->isVisible())
            return pull;
    }
    return nullptr;
}

// The pull to refresh of the page around start: the one of the nearest list
// around it, else of the nearest part of the page holding a shown one.
PullToRefresh* pullFor(QWidget* start)
{
    for (QWidget* at = start; at; at = outFrom(at)) {
        if (PullToRefresh* own = shownPull(at, Qt::FindDirectChildrenOnly))
            return own;
        if (PullToRefresh* within = shownPull(at, Qt::FindChildrenRecursively))
            return within;
    }
    return nullptr;
}

std::optional<QAbstractSlider::SliderAction> moveOf(int key)
{
    switch (key) {
    case Qt::Key_Home: return QAbstractSlider::SliderToMinimum;
    case Qt::Key_End: return QAbstractSlider::SliderToMaximum;
    case Qt::Key_PageUp: return QAbstractSlider::SliderPageStepSub;
    case Qt::Key_PageDown: return QAbstractSlider::SliderPageStepAdd;
    default: return std::nullopt;
    }
}

// One filter for the whole application, seeing every key press at each
// widget it goes through, from the focus out to the window.
class Rule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_F5) {
            // No widget takes F5 for itself: the page's reload, from the
            // focus on.
            PullToRefresh* pull = pullFor(widget);
            if (!pull)
                return false;
            pull->trigger();
            key->accept();
            return true;
        }
        const std::optional<QAbstractSlider::SliderAction> move = moveOf(key->key());
        if (!move)
            return false;
        // The focus the key started from, kept while the key goes out.
        if (event != m_event || !m_start || !(widget == m_start || widget->isAncestorOf(m_start))) {
            m_event = event;
            m_start = widget;
        }
        if (!widget->isWindow())
            return false;
        // Every widget from the focus out left the key.
        QWidget* start = m_start;
        m_event = nullptr;
        m_start = nullptr;
        if (widget->windowType() == Qt::Popup)
            return false;
        QAbstractScrollArea* list = listFor(start ? start : widget);
        if (!list)
            return false;
        list->verticalScrollBar()->triggerAction(*move);
        key->accept();
        return true;
    }

private:
    const QEvent* m_event = nullptr;
    QPointer<QWidget> m_start;
};

} // namespace

void install()
{
    static Rule* rule = nullptr;
    if (rule || !qApp)
        return;
    rule = new Rule(qApp);
    qApp->installEventFilter(rule);
}

} // namespace pagekeys
