#include "Services/Network/LeftPageWrites.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <utility>

namespace net {

LeftPageWrites& leftPageWrites()
{
    static LeftPageWrites instance;
    return instance;
}

WriteActivity& writeActivity()
{
    static WriteActivity instance;
    return instance;
}

namespace {

thread_local WriteJudgement* t_judging = nullptr;

} // namespace

WriteJudgement::WriteJudgement() : m_outer(t_judging)
{
    t_judging = this;
}

WriteJudgement::~WriteJudgement()
{
    t_judging = m_outer;
}

void judgeWrite(WriteEnd end, bool answered)
{
    if (t_judging)
        t_judging->m_verdict = WriteJudgement::Verdict{end, answered};
}

namespace {

// The pages left and not destroyed yet, and the answers waiting for them.
// Both live on the window's thread.
struct ClosingPages {
    QList<QPointer<QObject>> pages;
    QList<std::function<void()>> waiting;
};

ClosingPages& closingPages()
{
    static ClosingPages state;
    return state;
}

// A page is destroyed at the next turn of the loop; one held longer (a
// nested loop) holds no answer past this.
constexpr int kLongestHoldMs = 2000;

void runWaiting()
{
    ClosingPages& state = closingPages();
    state.pages.removeIf([](const QPointer<QObject>& page) { return page.isNull(); });
    if (!state.pages.isEmpty())
        return;
    const QList<std::function<void()>> waiting = std::exchange(state.waiting, {});
    for (const std::function<void()>& then : waiting)
        then();
}

// Runs after the current event, never inside a page's destruction.
void runWaitingSoon()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, &runWaiting, Qt::QueuedConnection);
}

bool onWindowThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

void pageClosing(QObject* page)
{
    if (!page || !onWindowThread())
        return;
    closingPages().pages.append(page);
    QObject::connect(page, &QObject::destroyed, QCoreApplication::instance(), &runWaitingSoon);
    QTimer::singleShot(kLongestHoldMs, QCoreApplication::instance(), [held = QPointer<QObject>(page)] {
        if (!held)
            return;
        closingPages().pages.removeAll(held);
        runWaiting();
    });
}

void afterClosingPages(std::function<void()> then)
{
    if (!onWindowThread()) {
        then();
        return;
    }
    ClosingPages& state = closingPages();
    state.pages.removeIf([](const QPointer<QObject>& page) { return page.isNull(); });
    if (state.pages.isEmpty() && state.waiting.isEmpty()) {
        then();
        return;
    }
    state.waiting.append(std::move(then));
}

void tellLeftPage(WriteEnd end, const QString& url, bool answered)
{
    judgeWrite(end, answered);
    emit leftPageWrites().ended(end, url, answered);
}

} // namespace net
