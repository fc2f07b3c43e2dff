/*
 * Holds one factor that scales nominal durations; a negative factor is stored as 0, which switches
 * animations off.
 */
#include "UI/AnimationTiming.h"

#include <cmath>

namespace animation {

namespace {
double g_scale = 1.0;
}

double durationScale()
{
    return g_scale;
}

void setDurationScale(double scale)
{
    g_scale = scale < 0 ? 0 : scale;
}

int scaled(int ms)
{
    return int(std::lround(ms * g_scale));
}

bool enabled()
{
    return g_scale > 0;
}

} // namespace animation
