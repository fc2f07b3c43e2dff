#pragma once

#include "engine/engine.h"
#include "win32_window.h"

#include <memory>

// The host's window with the engine's view as its content. The engine sees
// every window message first.
class CorvelWindow : public Win32Window {
public:
    explicit CorvelWindow(const corvel::EngineProject& project);
    ~CorvelWindow() override;

protected:
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;
    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;

private:
    corvel::EngineProject m_project;
    std::unique_ptr<corvel::ViewController> m_controller;
};
