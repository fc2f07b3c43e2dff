/*
 * Fades a widget between two opacities through a temporary graphics effect, then removes the
 * effect and calls done.
 */
#include "UI/OpacityFade.h"

#include "UI/AnimationTiming.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

void fadeOpacity(QWidget* widget, qreal from, qreal to, int ms, const std::function<void()>& done)
{
    const int duration = animation::scaled(ms);
    // With no time to animate, done runs before this function returns and the widget is left
    // untouched.
    if (duration <= 0) {
        if (done)
            done();
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(from);
    widget->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", widget);
    fade->setStartValue(from);
    fade->setEndValue(to);
    fade->setDuration(duration);
    // The widget is the connection's context, so done is never called once the widget is
    // destroyed.
    QObject::connect(fade, &QPropertyAnimation::finished, widget, [widget, done] {
        widget->setGraphicsEffect(nullptr);
        if (done)
            done();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
