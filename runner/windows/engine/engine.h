#pragma once
// C++ side of the Windows embedding library, named and shaped like the engine
// layer the Linux host uses: a project made from a folder, a view controller
// of a given size that owns the engine, and the engine's operations.

#include "corvel_windows.h"

#include <memory>
#include <string>
#include <vector>

namespace corvel {

class EngineProject {
public:
    explicit EngineProject(const std::wstring& projectFolder)
        : m_assetsPath(projectFolder + L"\\corvel_assets"),
          m_icuDataPath(projectFolder + L"\\icudtl.dat"),
          m_applicationLibraryPath(projectFolder + L"\\app.so")
    {
    }

    const std::wstring& assetsPath() const { return m_assetsPath; }
    const std::wstring& icuDataPath() const { return m_icuDataPath; }
    const std::wstring& applicationLibraryPath() const { return m_applicationLibraryPath; }
    const std::string& entrypoint() const { return m_entrypoint; }
    const std::vector<std::string>& entrypointArguments() const { return m_arguments; }

    void setEntrypoint(std::string name) { m_entrypoint = std::move(name); }
    void setEntrypointArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }

private:
    std::wstring m_assetsPath;
    std::wstring m_icuDataPath;
    std::wstring m_applicationLibraryPath;
    std::string m_entrypoint;
    std::vector<std::string> m_arguments;
};

// Borrowed from its view controller; lives as long as the controller.
class Engine {
public:
    explicit Engine(CorvelEngineRef engine) : m_engine(engine) {}

    // True when the engine handled the message; result is then its answer.
    bool handleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result)
    {
        return CorvelEngineHandleTopLevelWindowProc(m_engine, window, message, wparam, lparam, result);
    }
    void reloadSystemFonts() { CorvelEngineReloadSystemFonts(m_engine); }
    CorvelRegistrarRef registrarForPlugin(const std::string& name)
    {
        return CorvelEngineGetRegistrarForPlugin(m_engine, name.c_str());
    }

private:
    CorvelEngineRef m_engine;
};

class EngineView {
public:
    explicit EngineView(HWND window) : m_window(window) {}
    HWND nativeWindow() const { return m_window; }

private:
    HWND m_window;
};

class ViewController {
public:
    // engine() or view() is null when the engine or its view cannot be made.
    ViewController(int width, int height, const EngineProject& project)
    {
        std::vector<const char*> argv;
        for (const std::string& argument : project.entrypointArguments())
            argv.push_back(argument.c_str());
        CorvelEngineProperties properties{};
        properties.assets_path = project.assetsPath().c_str();
        properties.icu_data_path = project.icuDataPath().c_str();
        properties.app_library_path = project.applicationLibraryPath().c_str();
        properties.entrypoint = project.entrypoint().empty() ? nullptr : project.entrypoint().c_str();
        properties.entrypoint_argc = static_cast<int>(argv.size());
        properties.entrypoint_argv = argv.empty() ? nullptr : argv.data();
        CorvelEngineRef engine = CorvelEngineCreate(&properties);
        if (!engine)
            return;
        m_controller = CorvelViewControllerCreate(width, height, engine);
        if (!m_controller)
            return;
        if (CorvelEngineRef owned = CorvelViewControllerGetEngine(m_controller))
            m_engine = std::make_unique<Engine>(owned);
        if (HWND view = CorvelViewControllerGetViewWindow(m_controller))
            m_view = std::make_unique<EngineView>(view);
    }
    ~ViewController()
    {
        if (m_controller)
            CorvelViewControllerDestroy(m_controller);
    }
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    Engine* engine() const { return m_engine.get(); }
    EngineView* view() const { return m_view.get(); }

private:
    CorvelViewControllerRef m_controller = nullptr;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<EngineView> m_view;
};

inline UINT monitorDpi(HMONITOR monitor) { return CorvelDesktopGetDpiForMonitor(monitor); }
inline void resyncOutputStreams() { CorvelDesktopResyncOutputStreams(); }

} // namespace corvel
