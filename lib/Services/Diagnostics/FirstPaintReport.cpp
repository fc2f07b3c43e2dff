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

namespace diagnostics {

namespace {

// Watches every event while installed: the first splash seen starts the
// splash's hold, its hand-over ends it, and the first window repaint after
// the hand-over is the main page's first frame.
class FirstPaintReporter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_splashAt < 0) {
            if (auto* splash = qobject_cast<SplashScreen*>(watched)) {
                m_splashAt = msSinceProcessStart();
                connect(splash, &SplashScreen::handedOver, this, [this] {
                    if (m_handedOverAt < 0)
                        m_handedOverAt = msSinceProcessStart();
                });
            }
        } else if (m_handedOverAt >= 0 && !m_frameSeen && event->type() == QEvent::UpdateRequest
                   && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            m_frameSeen = true;
            // Runs once the repaint and its flush are done.
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return false;
    }

private:
    void report()
    {
        const long long paintedAt = msSinceProcessStart();
        const long long splash = m_handedOverAt - m_splashAt;
        std::fprintf(stderr, "first-main-page-ms %lld splash-ms %lld after-hand-over-ms %lld\n", paintedAt - splash,
                     splash, paintedAt - m_handedOverAt);
        std::fflush(stderr);
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
    }

    long long m_splashAt = -1;
    long long m_handedOverAt = -1;
    bool m_frameSeen = false;
};

} // namespace

void reportFirstMainPagePaintIfAsked()
{
    if (!qEnvironmentVariableIsSet("VELMORA_REPORT_FIRST_PAINT") || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(new FirstPaintReporter(QCoreApplication::instance()));
}

} // namespace diagnostics
