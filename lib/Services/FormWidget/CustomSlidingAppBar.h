#pragma once
// The feed's sliding app bar: like SlidingAppBar, but hidden it sits 20 %
// of its height further up.

#include "Services/SlidingAppBar.h"

class CustomSlidingAppBar : public SlidingAppBar {
    Q_OBJECT
public:
    CustomSlidingAppBar(QWidget* bar, int durationMs, QWidget* parent = nullptr);
};
