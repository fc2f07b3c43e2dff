#include "UI/Design/MenuPlacement.h"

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
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* menu = qobject_cast<QMenu*>(watched);
            QWidget* owner = menu ? menu->parentWidget() : nullptr;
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
        return QObject::eventFilter(watched, event);
    }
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

void keepMenusInsideWindows()
{
    static MenuKeeper* keeper = nullptr;
    if (keeper || !qApp)
        return;
    keeper = new MenuKeeper(qApp);
    qApp->installEventFilter(keeper);
}

} // namespace design
