#pragma once
// A tap on a list entry: the left button pressed and released inside the
// entry's area without a drag in between (the lists scroll by dragging), or
// Enter, Return or Space while it has the focus. The entry passes its events
// on and opens when told so.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRectF>

class TapTracker {
public:
    // A press or release further apart than this is a drag.
    static constexpr qreal kSlop = 12;

    // Takes a left press inside area; true when taken (accept the event).
    bool press(QMouseEvent* event, const QRectF& area)
    {
        if (event->button() != Qt::LeftButton || !area.contains(event->position()))
            return false;
        m_pressAt = event->position();
        m_pressed = true;
        return true;
    }

    // True when this release ends a tap begun by press inside area.
    bool release(QMouseEvent* event, const QRectF& area)
    {
        const bool wasPressed = m_pressed;
        m_pressed = false;
        return wasPressed && event->button() == Qt::LeftButton && area.contains(event->position())
               && (event->position() - m_pressAt).manhattanLength() < kSlop;
    }

    bool isPressed() const { return m_pressed; }
    void cancel() { m_pressed = false; }

    static bool opensOnKey(const QKeyEvent* event)
    {
        return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    }

private:
    QPointF m_pressAt;
    bool m_pressed = false;
};
