/*
 * Holds one process-wide set of durations, reset in place so references stay valid.
 */
#include "Providers/ProviderTimings.h"

ProviderTimings& ProviderTimings::current()
{
    static ProviderTimings timings;
    return timings;
}

void ProviderTimings::reset()
{
    current() = ProviderTimings{};
}
