#pragma once
// Turning the event loop in a benchmark, which has none running: for a
// while, or until a condition holds. Widgets deleted later are deleted on
// the way, as a running loop would.

#include <QApplication>
#include <QElapsedTimer>

namespace bench {

inline void settle(int ms = 0)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (clock.elapsed() < ms);
}

template <class Predicate>
bool waitFor(Predicate done, int ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace bench
