#include "UI/Design/WheelValues.h"

#include "UI/Design/DropDown.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace design {

namespace {

// One filter for every such widget: a wheel over it unfocused is left
// unaccepted and so handed on to the widgets around it, up to the page
// that scrolls.
class WheelKeeper : public QObject {
public:
    using QObject::QObject;

    static WheelKeeper* instance()
    {
        static WheelKeeper* keeper = nullptr;
        if (!keeper)
            keeper = new WheelKeeper(qApp);
        return keeper;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel && watched->isWidgetType() && !static_cast<QWidget*>(watched)->hasFocus()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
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
    return qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QComboBox*>(widget);
}

void keepValueFromWheel(QWidget* widget)
{
    // The shared drop-down keeps the rule itself.
    if (!holdsWheelValue(widget) || qobject_cast<DropDown*>(widget) || !qApp)
        return;
    // A wheel would give it the focus first, and then its value.
    if (widget->focusPolicy() == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
    widget->removeEventFilter(WheelKeeper::instance());
    widget->installEventFilter(WheelKeeper::instance());
}

} // namespace design
