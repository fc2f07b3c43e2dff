#pragma once
// The contract between the engine and the application library it loads.
// The engine resolves kEntrySymbol in the library and calls it once, on the UI
// thread, after the view exists and before the event loop runs.

#include <QStringList>

class QWidget;

namespace corvel {

class EngineContext {
public:
    virtual ~EngineContext() = default;

    // Command-line arguments after the program path, as handed to the host.
    virtual QStringList arguments() const = 0;
    // The engine's view: the application puts its root widget here.
    virtual void setRootWidget(QWidget* root) = 0;
    virtual QWidget* view() const = 0;
    // The top-level window holding the view (for window management).
    virtual QWidget* window() const = 0;
    // The project's assets folder.
    virtual QString assetsPath() const = 0;
    // Names of the platform plug-ins the host registered, in order.
    virtual QStringList registeredPlugins() const = 0;
};

// Returns 0 when the application started; anything else makes the engine fail.
using EntryFunction = int (*)(EngineContext* context);

inline constexpr const char* kEntrySymbol = "corvel_main";

} // namespace corvel
