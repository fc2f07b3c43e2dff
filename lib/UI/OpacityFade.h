#pragma once
// A widget's fade in or out through an opacity effect, as the short messages
// show and hide.

#include <functional>

class QWidget;

// Fades widget from opacity from to to over ms (scaled by the animation
// scale), then removes the effect, which renders the widget through a pixmap,
// and calls done. With animations off, done is called at once.
void fadeOpacity(QWidget* widget, qreal from, qreal to, int ms, const std::function<void()>& done = {});
