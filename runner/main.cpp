// The host: starts the UI engine on the project folder "data" with the
// command-line arguments, and runs the event loop until the window closes.

#include "corvel_window.h"
#include "utils.h"

#include <corvel/engine.h>

#include <cstdio>

int main(int argc, char** argv)
{
    LimitAllocatorArenas();
    const QStringList arguments = CollectLaunchArguments(argc, argv);
    corvel::Toolkit toolkit(argc, argv);

    corvel::EngineProject project(QStringLiteral("data"));
    project.setEntrypointArguments(arguments);

    CorvelWindow window(project);
    if (!window.CreateVisibleWindow(QStringLiteral("velmora"), QPoint(10, 10), QSize(1280, 720))) {
        std::fprintf(stderr, "velmora: %s\n", qUtf8Printable(window.errorString()));
        return 1;
    }
    window.SetExitOnClose(true);
    // The application may end the loop with a code of its own (a start-up
    // step that failed once the window was up).
    return toolkit.run();
}
