#include "UI/Design/MenuPlacement.h"

#include "UI/Design/PressRules.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace design {

namespace {

class MenuKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            if (auto* menu = qobject_cast<QMenu*>(widget)) {
                m_menuShown = true;
                keepInside(menu);
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A press outside the menus starts a new click.
            if (!inPopup(widget))
                m_menuShown = false;
            break;
        case QEvent::MouseButtonRelease:
            // The release of the press that opened a menu comes after the
            // menu, and with it the item chosen, has closed (a list that
            // scrolls by dragging hands the press on late; a button whose
            // menu opens on the press waits for the release): the button
            // does not take it, and passed on it would click the card or
            // row under the button, opening a second page over the one the
            // item opened.
            if (m_menuShown && !inPopup(widget)) {
                m_menuShown = false;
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
    static void keepInside(QMenu* menu)
    {
        QWidget* owner = menu->parentWidget();
        // A submenu's owner is another popup: Qt places it beside that.
        if (owner && owner->window() && owner->window()->windowType() != Qt::Popup) {
            const QWidget* window = owner->window();
            const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
            QRect wanted = menu->geometry();
            // A button's menu opens over the widget holding the button
            // (a card's ⋮ opens over the card, not past it).
            if (qobject_cast<QToolButton*>(owner) && owner->parentWidget()) {
                const QWidget* holder = owner->parentWidget();
                const QRect button(owner->mapToGlobal(QPoint(0, 0)), owner->size());
                const QRect held(holder->mapToGlobal(QPoint(0, 0)), holder->size());
                wanted = menuRectBeside(wanted, button, held);
            }
            const QRect placed = menuRectInside(wanted, inside);
            if (placed.topLeft() != menu->geometry().topLeft())
                menu->move(placed.topLeft());
        }
    }

    // A menu was shown since the last press outside the menus.
    bool m_menuShown = false;
};

} // namespace

QRect menuRectBeside(const QRect& wanted, const QRect& button, const QRect& holder)
{
    QRect placed = wanted;
    if (button.center().x() < holder.center().x())
        placed.moveLeft(button.left());
    else
        placed.moveRight(button.right());
    return placed;
}

QRect menuRectInside(const QRect& wanted, const QRect& window)
{
    QRect placed = wanted;
    // The far edges first, so that a menu wider than the window keeps its
    // start (its texts' beginnings) in view.
    placed.moveRight(std::min(placed.right(), window.right()));
    placed.moveBottom(std::min(placed.bottom(), window.bottom()));
    placed.moveLeft(std::max(placed.left(), window.left()));
    placed.moveTop(std::max(placed.top(), window.top()));
    return placed;
}

void installMenuRules()
{
    static MenuKeeper* keeper = nullptr;
    if (keeper || !qApp)
        return;
    keeper = new MenuKeeper(qApp);
    qApp->installEventFilter(keeper);
}

} // namespace design
