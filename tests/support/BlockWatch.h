#pragma once
// A bound on how long a test's window thread may stay inside one call of the
// application (a click whose handler waits on a media player, a driver or a
// lock): Qt Test's waits are bounded only while events are processed, and a
// call that never returns would otherwise hold the test until CTest's limit
// ends it without a word. Past the bound the test fails there, naming the
// step it was in, and the process ends (the blocked thread cannot unwind).
//
//   BlockWatch watch(std::chrono::seconds(60));   // for the test function
//   watch.step("clicking the page to pause the video");
//   QTest::mouseClick(...);
//
// The bound must stay below the test's CTest timeout.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class BlockWatch {
public:
    explicit BlockWatch(std::chrono::milliseconds bound, std::string step = "the test function");
    ~BlockWatch();
    BlockWatch(const BlockWatch&) = delete;
    BlockWatch& operator=(const BlockWatch&) = delete;

    // Names what the window thread does from now on; the bound starts again.
    void step(std::string what);

private:
    void watch();

    const std::chrono::milliseconds m_bound;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::string m_step;
    std::chrono::steady_clock::time_point m_since;
    bool m_done = false;
    std::thread m_thread;
};
