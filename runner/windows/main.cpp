// The Windows host: gives the process a console where one is wanted, starts
// the UI engine on the project folder "data" with the command-line arguments
// and runs the message loop until the window closes.

#include "corvel_window.h"
#include "engine/engine.h"
#include "utils.h"

#include <objbase.h>
#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    // Output shows in the console the program was started from, or in a
    // new one under a debugger; otherwise there is none.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        OpenConsoleForOutput();

    // Plug-ins use COM on this thread.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    corvel::EngineProject project(L"data");
    project.setEntrypointArguments(CollectLaunchArguments());

    CorvelWindow window(project);
    const Win32Window::Point origin{10, 10};
    const Win32Window::Size size{1280, 720};
    if (!window.CreateVisibleWindow(L"velmora", origin, size))
        return EXIT_FAILURE;
    window.SetExitOnClose(true);

    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }

    ::CoUninitialize();
    return EXIT_SUCCESS;
}
