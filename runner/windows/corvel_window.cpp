/*
 * Ties the engine's view controller to the life of a Win32 window. Creation starts with the base
 * window, since the controller needs its client size, and ends by attaching the view; teardown
 * runs the other way, controller first. In between, messages the engine does not handle fall
 * through to the base class.
 */
#include "corvel_window.h"

#include "plugin_registrant.h"

CorvelWindow::CorvelWindow(const corvel::EngineProject& project)
    : m_project(project)
{
}

CorvelWindow::~CorvelWindow()
{
    m_controller.reset();
}

bool CorvelWindow::OnWindowCreated()
{
    if (!Win32Window::OnWindowCreated())
        return false;
    const RECT frame = ClientBounds();
    m_controller = std::make_unique<corvel::ViewController>(frame.right - frame.left, frame.bottom - frame.top,
                                                            m_project);
    if (!m_controller->engine() || !m_controller->view())
        return false;
    RegisterPluginSet(m_controller->engine());
    AttachContentWindow(m_controller->view()->nativeWindow());
    return true;
}

void CorvelWindow::OnWindowDestroyed()
{
    // Forget before destroying: the engine's shutdown may still send messages.
    if (m_controller) {
        // The move leaves m_controller null, so a message arriving during the shutdown skips the
        // engine and goes to the base class.
        std::unique_ptr<corvel::ViewController> controller = std::move(m_controller);
        controller.reset();
    }
    Win32Window::OnWindowDestroyed();
}

LRESULT CorvelWindow::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (m_controller && m_controller->engine()) {
        LRESULT result = 0;
        // A handled message ends here with the engine's own result; the base class does not see
        // it.
        if (m_controller->engine()->handleTopLevelWindowProc(window, message, wparam, lparam, &result))
            return result;
    }
    if (message == WM_FONTCHANGE && m_controller && m_controller->engine())
        m_controller->engine()->reloadSystemFonts();
    return Win32Window::HandleWindowMessage(window, message, wparam, lparam);
}
