#pragma once
// One scale for every animation duration of the interface. Tests set it to 0,
// which makes transitions land at once and leaves endless animations (pulses,
// spinners) still.

namespace animation {

double durationScale();
void setDurationScale(double scale);
// ms times the scale, rounded; 0 when animations are off.
int scaled(int ms);
bool enabled();

} // namespace animation
