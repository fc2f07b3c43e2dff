#pragma once
// A slider driven with the mouse as a hand drives it: where its handle
// stands for a value, as its style draws it, and a drag of the handle from
// where it is to a value in steps, the events sent to its window.

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace sliderdrag {

// The centre of the handle with the slider at value, in the slider.
inline QPoint handleCentre(const QSlider* slider, int value)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    // A horizontal slider runs from the right in a right-to-left widget.
    option.upsideDown = slider->orientation() == Qt::Horizontal
                            ? slider->invertedAppearance() != (slider->layoutDirection() == Qt::RightToLeft)
                            : !slider->invertedAppearance();
    option.direction = Qt::LeftToRight;
    option.sliderPosition = value;
    option.sliderValue = value;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

// Presses the handle, moves it in steps to where value is (past the groove's
// end for the first or last value, so the pixels' rounding cannot stop it
// short), calling between(step) after each move, and lets it go unless
// release is false.
inline void drag(QSlider* slider, int value, int steps, const std::function<void(int)>& between = {},
                 bool release = true)
{
    QWidget* top = slider->window();
    QWindow* window = top->windowHandle();
    const QPoint from = slider->mapTo(top, handleCentre(slider, slider->value()));
    QPoint to = slider->mapTo(top, handleCentre(slider, value));
    if (value <= slider->minimum() || value >= slider->maximum())
        to.setX(std::clamp(to.x() + (to.x() >= from.x() ? 40 : -40), 0, top->width() - 1));
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= steps; ++step) {
        QTest::mouseMove(window, from + (to - from) * step / steps);
        if (between)
            between(step);
    }
    if (release)
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

} // namespace sliderdrag
