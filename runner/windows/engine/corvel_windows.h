#pragma once
// The C interface of the UI engine's Windows embedding library. The host
// reaches the engine only through these calls; the C++ classes in
// corvel/engine.h wrap them.

#include <windows.h>

#include <stddef.h>

#ifdef CORVEL_WINDOWS_BUILDING
#define CORVEL_WINDOWS_API __declspec(dllexport)
#else
#define CORVEL_WINDOWS_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CorvelEngineState* CorvelEngineRef;
typedef struct CorvelViewControllerState* CorvelViewControllerRef;
typedef struct CorvelRegistrarState* CorvelRegistrarRef;

// Paths are read when the engine is created; relative ones are resolved by
// the embedding library.
typedef struct {
    const wchar_t* assets_path;
    const wchar_t* icu_data_path;
    const wchar_t* app_library_path;
    // Null or empty: the application library's default entry point.
    const char* entrypoint;
    int entrypoint_argc;
    const char** entrypoint_argv;
} CorvelEngineProperties;

// Null when the engine cannot be created.
CORVEL_WINDOWS_API CorvelEngineRef CorvelEngineCreate(const CorvelEngineProperties* properties);
// For an engine that no view controller took over.
CORVEL_WINDOWS_API bool CorvelEngineDestroy(CorvelEngineRef engine);

// Takes the engine over, also when it fails (then it destroys it).
CORVEL_WINDOWS_API CorvelViewControllerRef CorvelViewControllerCreate(int width, int height, CorvelEngineRef engine);
// Destroys the view and shuts the engine down.
CORVEL_WINDOWS_API void CorvelViewControllerDestroy(CorvelViewControllerRef controller);
CORVEL_WINDOWS_API CorvelEngineRef CorvelViewControllerGetEngine(CorvelViewControllerRef controller);
// The view's native window; null when the controller has no view.
CORVEL_WINDOWS_API HWND CorvelViewControllerGetViewWindow(CorvelViewControllerRef controller);

// Offers a top-level window message to the engine first. True when the engine
// handled it; result then holds what the window procedure returns.
CORVEL_WINDOWS_API bool CorvelEngineHandleTopLevelWindowProc(CorvelEngineRef engine, HWND window, UINT message,
                                                            WPARAM wparam, LPARAM lparam, LRESULT* result);
CORVEL_WINDOWS_API void CorvelEngineReloadSystemFonts(CorvelEngineRef engine);
CORVEL_WINDOWS_API CorvelRegistrarRef CorvelEngineGetRegistrarForPlugin(CorvelEngineRef engine, const char* plugin_name);

CORVEL_WINDOWS_API UINT CorvelDesktopGetDpiForMonitor(HMONITOR monitor);
// After the host opened a console: rebinds the library's own output streams.
CORVEL_WINDOWS_API void CorvelDesktopResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif
