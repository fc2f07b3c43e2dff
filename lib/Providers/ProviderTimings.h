#pragma once
// The durations the providers wait for. Tests shorten them; the run uses the
// defaults.

struct ProviderTimings {
    int endOfListBannerMs = 2000;     // the end-of-list banner hides itself
    int sliderStepMs = 7000;          // the slider's automatic movement
    int sliderPlaceholderMs = 100000; // the slider's idle timer before the first answer
    int sliderAnimationMs = 300;      // one slider step's page animation
    int sliderRetryMs = 3000;         // slider read that could not start
    int exploreRetryMs = 5000;        // explore reads that could not start
    int dashboardRetryMs = 3000;      // dashboard read that could not start
    int searchDebounceMs = 400;       // student search typing pause
    int maxStartRetries = 20;         // retries of a read that cannot start, then give up

    static ProviderTimings& current();
    // Back to the defaults.
    static void reset();
};
