/*
 * Forwards to SlidingAppBar with its third argument fixed at 1.2.
 */
#include "Services/FormWidget/CustomSlidingAppBar.h"

CustomSlidingAppBar::CustomSlidingAppBar(QWidget* bar, int durationMs, QWidget* parent)
    : SlidingAppBar(bar, durationMs, 1.2, parent)
{
}
