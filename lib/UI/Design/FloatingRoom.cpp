/*
 * Measures how far followed buttons reach into scroll areas and gives each area that much extra
 * space below its content. One watcher filters the application's events; a change to a button or
 * viewport marks its window and queues a single apply, which collects the areas, measures them
 * with roomFor and stores the results with give. The results live in dynamic properties, so roomOf
 * returns what the last apply wrote.
 */
#include "UI/Design/FloatingRoom.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace floating_room {
namespace {

const char* const kRoom = "floatingRoom";
const char* const kBase = "floatingRoomBase";
const char* const kPending = "floatingRoomPending";

// Watches the followed buttons and the viewports of scroll areas: a button
// shown, hidden, moved or resized, or a viewport shown or resized, gives
// the areas of its window their room again one turn later (once however
// many of them changed).
class Watcher final : public QObject {
public:
    // Created on first use and kept from then on. The constructor installs it on the application
    // object, so a QCoreApplication must exist before the first call that gets here.
    static Watcher& instance()
    {
        static auto* watcher = new Watcher;
        return *watcher;
    }

    void add(QWidget* button)
    {
        m_buttons.removeAll(nullptr);
        m_buttons.append(button);
        // The set holds bare addresses, so the entry has to go when the button is destroyed; a new
        // widget at the same address would otherwise pass for a button.
        m_followed.insert(button);
        connect(button, &QObject::destroyed, this, [this, button] { m_followed.remove(button); });
    }

    QList<QWidget*> buttons() const
    {
        QList<QWidget*> shown;
        for (const QPointer<QWidget>& button : m_buttons) {
            if (button)
                shown.append(button);
        }
        return shown;
    }

    void schedule(QWidget* window)
    {
        // Once per window and turn; the mark goes with the window.
        if (!window || window->property(kPending).toBool())
            return;
        window->setProperty(kPending, true);
        // The window is the timer's context, so a window destroyed first cancels the call. The
        // mark is cleared before apply, so changes that apply itself causes can queue another
        // pass; that one ends in give once the room stays the same.
        QTimer::singleShot(0, window, [this, window] {
            window->setProperty(kPending, false);
            apply(window);
        });
    }

    void apply(QWidget* window)
    {
        m_given.removeAll(nullptr);
        QSet<QAbstractScrollArea*> areas;
        for (QWidget* button : buttons()) {
            if (button->window() != window || !button->isVisible() || !button->parentWidget())
                continue;
            for (QAbstractScrollArea* area : button->parentWidget()->findChildren<QAbstractScrollArea*>())
                areas.insert(area);
        }
        // Areas given room earlier are measured again even with no button near them now, so the
        // room drops back to 0 after a button is hidden or removed.
        for (const QPointer<QAbstractScrollArea>& area : std::as_const(m_given)) {
            if (area->window() == window)
                areas.insert(area);
        }
        for (QAbstractScrollArea* area : std::as_const(areas))
            give(area, roomFor(area));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move && type != QEvent::Resize)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (m_followed.contains(widget)) {
            schedule(widget->window());
        } else if (type == QEvent::Show || type == QEvent::Resize) {
            // A viewport's parent is its scroll area; comparing with viewport() leaves out the
            // area's other children, such as its scroll bars.
            auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
            if (area && area->viewport() == widget && !m_buttons.isEmpty())
                schedule(widget->window());
        }
        return false;
    }

private:
    Watcher() { QCoreApplication::instance()->installEventFilter(this); }

    static int roomFor(const QAbstractScrollArea* area)
    {
        int room = 0;
        for (const QWidget* button : buttonsOver(area)) {
            const QWidget* viewport = area->viewport();
            const QWidget* window = area->window();
            const QRect shown(viewport->mapTo(window, QPoint(0, 0)), viewport->size());
            const QRect over(button->mapTo(window, QPoint(0, 0)), button->size());
            // QRect::bottom() is the last pixel inside, hence the 1. A viewport ending at 599
            // under a button whose top is 520 needs 599 - 520 + 1 + 8 = 88. With several buttons,
            // the one reaching highest decides.
            room = std::max(room, shown.bottom() - over.top() + 1 + kGap);
        }
        return room;
    }

    void give(QAbstractScrollArea* area, int room)
    {
        // toInt() gives 0 for an unset property too; the isValid() test lets a first 0 be stored
        // all the same.
        if (area->property(kRoom).toInt() == room && area->property(kRoom).isValid())
            return;
        // An area that lays out its own rows reads the room on the
        // property's change (a DynamicPropertyChange event).
        area->setProperty(kRoom, room);
        if (room > 0 && !m_given.contains(area))
            m_given.append(area);
        auto* scrolled = qobject_cast<QScrollArea*>(area);
        QWidget* content = scrolled ? scrolled->widget() : nullptr;
        if (!content)
            return;
        // The content's own margin is recorded once, before any room is added, so room never piles
        // up: a base of 16 with room 88 gives 104, and room 0 brings back 16.
        if (!content->property(kBase).isValid())
            content->setProperty(kBase, content->contentsMargins().bottom());
        QMargins margins = content->contentsMargins();
        margins.setBottom(content->property(kBase).toInt() + room);
        if (margins != content->contentsMargins())
            content->setContentsMargins(margins);
    }

    QList<QPointer<QWidget>> m_buttons;
    // The same, for the quick look-up every moved or resized widget of the
    // application gets.
    QSet<const QObject*> m_followed;
    // Areas that have had room above 0. They stay listed when it falls to 0 and leave once
    // destroyed.
    QList<QPointer<QAbstractScrollArea>> m_given;
};

} // namespace

void follow(QWidget* button)
{
    Watcher::instance().add(button);
}

int roomOf(const QAbstractScrollArea* area)
{
    return area->property(kRoom).toInt();
}

QList<QWidget*> buttonsIn(const QWidget* window)
{
    QList<QWidget*> shown;
    for (QWidget* button : Watcher::instance().buttons()) {
        if (button->window() == window && button->isVisible())
            shown.append(button);
    }
    return shown;
}

QList<QWidget*> buttonsOver(const QAbstractScrollArea* area)
{
    QList<QWidget*> over;
    // A list that does not scroll down has no last row to bring up.
    if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return over;
    const QWidget* window = area->window();
    const QWidget* viewport = area->viewport();
    const QRect shown(viewport->mapTo(window, QPoint(0, 0)), viewport->size());
    for (QWidget* button : Watcher::instance().buttons()) {
        // The button's parent must contain the area, so a button floating over one page does not
        // claim room in a neighbouring page of the same window.
        if (button->window() != window || !button->isVisible() || !button->parentWidget()
            || !button->parentWidget()->isAncestorOf(area))
            continue;
        const QRect rect(button->mapTo(window, QPoint(0, 0)), button->size());
        // Both rectangles are in window coordinates and their edges are inclusive, so one shared
        // pixel counts as lying over.
        if (rect.left() <= shown.right() && rect.right() >= shown.left() && rect.top() <= shown.bottom()
            && rect.bottom() >= shown.top())
            over.append(button);
    }
    return over;
}

void update(QWidget* window)
{
    // Leaves the pending mark alone: a pass already queued still runs afterwards.
    Watcher::instance().apply(window);
}

} // namespace floating_room
