#include "BlockWatch.h"

#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <utility>

BlockWatch::BlockWatch(std::chrono::milliseconds bound, std::string step)
    : m_bound(bound), m_step(std::move(step)), m_since(std::chrono::steady_clock::now())
{
    m_thread = std::thread([this] { watch(); });
}

BlockWatch::~BlockWatch()
{
    {
        std::lock_guard lock(m_lock);
        m_done = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void BlockWatch::step(std::string what)
{
    {
        std::lock_guard lock(m_lock);
        m_step = std::move(what);
        m_since = std::chrono::steady_clock::now();
    }
    m_wake.notify_all();
}

void BlockWatch::watch()
{
    std::unique_lock lock(m_lock);
    while (!m_done) {
        const auto deadline = m_since + m_bound;
        if (m_wake.wait_until(lock, deadline, [this, deadline] { return m_done || m_since + m_bound != deadline; }))
            continue;
        // The window thread is stuck in a call: Qt Test cannot record the
        // failure from here, so it is written as Qt Test writes one and the
        // process ends with a failing status.
        const char* function = QTest::currentTestFunction();
        std::fprintf(stderr, "FAIL!  : %s::%s() the window's thread did not come back from %s within %lld s\n",
                     QTest::currentAppName() ? QTest::currentAppName() : "test", function ? function : "?",
                     m_step.c_str(), static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(m_bound).count()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
}
