#include "Admin/SecretClipboard.h"

#include "Services/Data/SessionIdentity.h"
#include "Services/Scheduler.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace secretclipboard {

namespace secret_clipboard {

struct State {
    QString text;
    quint64 generation = 0;
    bool watchingQuit = false;
};

State& state()
{
    static State held;
    return held;
}

void clearIf(quint64 generation)
{
    State& held = state();
    if (held.text.isEmpty() || held.generation != generation)
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        if (clipboard->text() == held.text)
            clipboard->clear();
    }
    held.text.clear();
}

} // namespace secret_clipboard

void copy(const QString& text, Scheduler* scheduler)
{
    using namespace secret_clipboard;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->setText(text);
    State& held = state();
    held.text = text;
    const quint64 generation = ++held.generation;
    QCoreApplication* application = QCoreApplication::instance();
    if (!held.watchingQuit) {
        held.watchingQuit = true;
        QObject::connect(application, &QCoreApplication::aboutToQuit, application, [] { clearIfStillHeld(); });
        // A sign-out (or another person signing in) ends the session the
        // passwords were copied in: they do not wait out the minute.
        QObject::connect(&SessionIdentity::instance(), &SessionIdentity::changed, application,
                         [] { clearIfStillHeld(); });
    }
    // Tied to the application, not the screen: leaving it does not keep the
    // secret on the clipboard.
    Scheduler& timer = scheduler ? *scheduler : qtScheduler();
    timer.singleShot(kClearAfterMs, application, [generation] { clearIf(generation); });
}

void clearIfStillHeld()
{
    secret_clipboard::clearIf(secret_clipboard::state().generation);
}

bool pending()
{
    return !secret_clipboard::state().text.isEmpty();
}

} // namespace secretclipboard
