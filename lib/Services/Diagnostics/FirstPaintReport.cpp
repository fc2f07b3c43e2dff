#include "Services/Diagnostics/FirstPaintReport.h"

#include "Services/Diagnostics/ProcessClock.h"

#include "Splash.h"
#include "MainMenu.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace diagnostics {

namespace {

// When the splash's hand-over began (its timer fired), before MyApp was built.
long long g_handOverStartMs = -1;
long long g_handOverStartCpu = -1;

// Watches every event while installed: the first splash seen starts the
// splash's hold, its hand-over ends it, and the first window repaint after
// the hand-over is the main page's first frame.
class FirstPaintReporter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_splashPainted && event->type() == QEvent::Paint && qobject_cast<SplashPage*>(watched)) {
            m_splashPainted = true;
            startMark("splash-paint");
        }
        if (m_splashAt < 0) {
            if (auto* splash = qobject_cast<SplashScreen*>(watched)) {
                m_splashAt = msSinceProcessStart();
                m_splashCpu = processCpuMs();
                startMark("splash-seen");
                connect(splash, &SplashScreen::handedOver, this, [this] {
                    startMark("handed-over");
                    if (m_handedOverAt < 0) {
                        m_handedOverAt = msSinceProcessStart();
                        m_handedOverCpu = processCpuMs();
                    }
                    startMark("handed-over");
                });
            }
        } else if (m_handedOverAt >= 0 && !m_frameSeen && event->type() == QEvent::UpdateRequest
                   && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            m_frameSeen = true;
            startMark("first-update-request");
            // Runs once the repaint and its flush are done.
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return false;
    }

private:
    void report()
    {
        startMark("first-frame");
        const long long paintedAt = msSinceProcessStart();
        const long long splash = m_handedOverAt - m_splashAt;
        // The build of the main page, inside the hold (-1 when unknown).
        const bool buildKnown = g_handOverStartMs >= 0 && g_handOverStartMs <= m_handedOverAt;
        const long long build = buildKnown ? m_handedOverAt - g_handOverStartMs : -1;
        // Only the splash's own wait is left out: the build of the main page
        // it hands over to is work the splash does not need, so it counts.
        const long long wait = buildKnown ? g_handOverStartMs - m_splashAt : splash;
        // The same span in processor time: up to the splash, and from the
        // start of the hand-over to the frame (the splash's animation left out).
        const long long resumedCpu = buildKnown && g_handOverStartCpu >= 0 ? g_handOverStartCpu : m_handedOverCpu;
        const long long cpu = m_splashCpu + (processCpuMs() - resumedCpu);
        std::fprintf(stderr,
                     "first-main-page-ms %lld splash-ms %lld after-hand-over-ms %lld cpu-ms %lld build-ms %lld "
                     "wait-ms %lld\n",
                     paintedAt - wait, splash, paintedAt - m_handedOverAt, cpu, build, wait);
        std::fflush(stderr);
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
    }

    long long m_splashAt = -1;
    long long m_handedOverAt = -1;
    long long m_splashCpu = 0;
    long long m_handedOverCpu = 0;
    bool m_frameSeen = false;
    bool m_splashPainted = false;
};

} // namespace

void startMark(const char* name)
{
    static const bool wanted = qEnvironmentVariableIsSet("VELMORA_REPORT_START_MARKS");
    if (!wanted)
        return;
    std::fprintf(stderr, "start-mark %s wall-ms %lld cpu-ms %lld\n", name, msSinceProcessStart(), processCpuMs());
}

void noteHandOverStart()
{
    if (g_handOverStartMs < 0) {
        g_handOverStartMs = msSinceProcessStart();
        g_handOverStartCpu = processCpuMs();
    }
    startMark("hand-over-starts");
}

void reportFirstMainPagePaintIfAsked()
{
    if (!qEnvironmentVariableIsSet("VELMORA_REPORT_FIRST_PAINT") || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(new FirstPaintReporter(QCoreApplication::instance()));
}

} // namespace diagnostics
