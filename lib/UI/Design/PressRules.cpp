#include "UI/Design/PressRules.h"

#include "Services/Network/LeftPageWrites.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>

namespace design {

namespace {

class PressKeeper : public QObject {
public:
    explicit PressKeeper(QObject* parent) : QObject(parent)
    {
        // A write is work shown: a save pressed twice sends once.
        connect(&net::writeActivity(), &net::WriteActivity::started, this, [this] { m_workShown = true; });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The user's own presses only: what the code sends on is its own.
        if (!watched->isWidgetType() || !event->spontaneous())
            return QObject::eventFilter(watched, event);
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Handed on to the parents: the widget it reached first decided.
            if (mouse->timestamp() == 0 || passedOn(widget, mouse->timestamp()))
                break;
            // Qt reports no double click after a menu closed, so the second
            // press is told by its time and place here.
            if (secondPress(*mouse) && firstPressShown(widget)) {
                m_swallowing = true;
                event->accept();
                return true;
            }
            m_pressed = widget;
            m_pressStamp = mouse->timestamp();
            m_pressAt = mouse->globalPosition();
            m_workShown = false;
            m_swallowing = false;
            break;
        }
        case QEvent::MouseButtonRelease:
            if (m_swallowing) {
                m_swallowing = false;
                event->accept();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (m_swallowing && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The press at stamp reached a widget inside widget first and is being
    // handed on to its parents (never to the same widget again: a second
    // press may come at the same time stamp).
    bool passedOn(const QWidget* widget, quint64 stamp) const
    {
        return m_pressed && stamp == m_pressStamp && m_pressed != widget && widget->isAncestorOf(m_pressed);
    }

    // Whether press is the second press of a double click.
    bool secondPress(const QMouseEvent& press) const
    {
        if (m_pressStamp == 0 || press.timestamp() < m_pressStamp)
            return false;
        const QStyleHints* hints = QGuiApplication::styleHints();
        const QPointF moved = press.globalPosition() - m_pressAt;
        return press.timestamp() - m_pressStamp < quint64(hints->mouseDoubleClickInterval())
               && qMax(qAbs(moved.x()), qAbs(moved.y())) <= hints->mouseDoubleClickDistance();
    }

    // Whether the work of the first press has shown, so that the second
    // press, now reaching widget, was not meant for what lies there now.
    bool firstPressShown(const QWidget* widget) const
    {
        if (inPopup(widget))
            return false;
        return m_workShown || m_pressed != widget || !widget->isEnabled() || !widget->isVisible();
    }

    // The widget the last first press reached (not the parents it was
    // handed on to), when and where.
    QPointer<QWidget> m_pressed;
    quint64 m_pressStamp = 0;
    QPointF m_pressAt;
    // A write went out since that press.
    bool m_workShown = false;
    // The second press is being dropped, up to its release.
    bool m_swallowing = false;
};

} // namespace

bool inPopup(const QWidget* widget)
{
    return widget->window() && widget->window()->windowType() == Qt::Popup;
}

void installPressRules()
{
    static QPointer<QObject> keeper;
    if (keeper || !qApp)
        return;
    keeper = new PressKeeper(qApp);
    qApp->installEventFilter(keeper);
}

} // namespace design
