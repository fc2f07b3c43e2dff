#include "UI/Design/WheelValues.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QTabBar>

namespace design {

namespace {

const QCalendarWidget* calendarAround(const QWidget* widget)
{
    for (const QWidget* at = widget; at; at = at->isWindow() ? nullptr : at->parentWidget()) {
        if (const auto* calendar = qobject_cast<const QCalendarWidget*>(at))
            return calendar;
    }
    return nullptr;
}

// Whether a wheel reaching widget must go on to the widgets around it.
bool passesWheelOn(const QWidget* widget)
{
    // A calendar takes the wheel (its month) only as the opened list of a
    // date box; its parts (the month grid, the year box) pass it on with it.
    if (calendarAround(widget))
        return widget->window()->windowType() != Qt::Popup;
    // A read-only box changes nothing, yet would keep the wheel from the page.
    return holdsWheelValue(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// One filter for the whole application, seeing every wheel before the widget
// it reaches: over a value it is left unaccepted, and so handed on to the
// widgets around it, up to the page that scrolls. An opened list is a window
// of its own: no value widget holds the wheel turned in it.
class WheelRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || !watched->isWidgetType()
            || !passesWheelOn(static_cast<QWidget*>(watched)))
            return false;
        event->ignore();
        return true;
    }
};

} // namespace

bool holdsWheelValue(const QWidget* widget)
{
    if (!widget)
        return false;
    // A scroll bar's position is the page's, not a value of the user's.
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    if (const auto* box = qobject_cast<const QAbstractSpinBox*>(widget))
        return !box->isReadOnly();
    return qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QComboBox*>(widget)
           || qobject_cast<const QTabBar*>(widget) || qobject_cast<const QCalendarWidget*>(widget);
}

void installWheelRule()
{
    static WheelRule* rule = nullptr;
    if (rule || !qApp)
        return;
    rule = new WheelRule(qApp);
    qApp->installEventFilter(rule);
}

void keepValueFromWheel(QWidget* widget)
{
    // Qt hands the focus to a widget of wheel focus before the wheel itself.
    if (widget && widget->focusPolicy() == Qt::WheelFocus && (holdsWheelValue(widget) || calendarAround(widget)))
        widget->setFocusPolicy(Qt::StrongFocus);
}

} // namespace design
