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
        if (!event->spontaneous())
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // When and where a press came is told by the window it came to:
            // a list that scrolls by dragging hands its widget the press
            // later, without its time.
            if (watched->isWindowType()) {
                notePress(*static_cast<QMouseEvent*>(event));
                break;
            }
            [[fallthrough]];
        case QEvent::MouseButtonDblClick:
            // The widget it reaches first decides; its parents it is handed
            // on to do not.
            if (!watched->isWidgetType() || !m_undecided)
                break;
            m_undecided = false;
            if (m_second) {
                if (firstPressShown(static_cast<QWidget*>(watched))) {
                    m_swallowing = true;
                    event->accept();
                    return true;
                }
            } else {
                m_pressed = static_cast<QWidget*>(watched);
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_swallowing && watched->isWidgetType()) {
                m_swallowing = false;
                event->accept();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (m_swallowing && watched->isWidgetType() && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) {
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
    // A press came to a window: the first of a click, or the second of a
    // double click (Qt reports none after a menu closed, so it is told by
    // its time and place here).
    void notePress(const QMouseEvent& press)
    {
        m_second = secondPress(press);
        m_undecided = true;
        m_swallowing = false;
        if (m_second)
            return;
        m_pressed = nullptr;
        m_pressStamp = press.timestamp();
        m_pressAt = press.globalPosition();
        m_workShown = false;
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
    // handed on to), when and where it came.
    QPointer<QWidget> m_pressed;
    quint64 m_pressStamp = 0;
    QPointF m_pressAt;
    // A write went out since that press.
    bool m_workShown = false;
    // The last press is the second of a double click.
    bool m_second = false;
    // The last press has not reached a widget yet.
    bool m_undecided = false;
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
