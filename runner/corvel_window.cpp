/*
 * Hosts the engine's view inside a Qt widget. CreateVisibleWindow shows the widget, builds the
 * controller at the size of its contents, registers the plug-ins, puts the view into the layout
 * and runs the engine last. The rest hangs on m_controller: events reach the engine only while it
 * is set, and a failed start clears it again.
 */
#include "corvel_window.h"

#include "plugin_registrant.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

CorvelWindow::CorvelWindow(const corvel::EngineProject& project)
    : m_project(project)
{
    // main keeps the window on its stack, so Qt must not delete it on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

CorvelWindow::~CorvelWindow()
{
    OnWindowDestroyed();
}

bool CorvelWindow::CreateVisibleWindow(const QString& title, QPoint origin, QSize size)
{
    // A repeated call drops the earlier controller before a new one is made.
    OnWindowDestroyed();
    setWindowTitle(title);
    // Qt scales logical units by the monitor's DPI itself.
    setGeometry(QRect(origin, size));
    show();
    return OnWindowCreated();
}

void CorvelWindow::SetExitOnClose(bool exitOnClose)
{
    m_exitOnClose = exitOnClose;
    QApplication::setQuitOnLastWindowClosed(exitOnClose);
}

bool CorvelWindow::OnWindowCreated()
{
    const QRect client = contentsRect();
    m_controller = std::make_unique<corvel::ViewController>(client.width(), client.height(), m_project);
    if (!m_controller->engine() || !m_controller->view()) {
        // The error text is copied out before the controller that supplies it is destroyed.
        m_error = m_controller->errorString();
        m_controller.reset();
        return false;
    }
    RegisterPluginSet(m_controller->engine());
    QWidget* content = m_controller->view()->nativeWindow();
    layout()->addWidget(content);
    content->setFocus();
    if (!m_controller->engine()->run()) {
        m_error = m_controller->engine()->errorString();
        m_controller.reset();
        return false;
    }
    return true;
}

void CorvelWindow::OnWindowDestroyed()
{
    m_controller.reset();
}

bool CorvelWindow::event(QEvent* event)
{
    // Events already arrive during show(), before a controller exists, hence the null checks.
    if (m_controller && m_controller->engine()
        && m_controller->engine()->handleTopLevelWindowEvent(this, event))
        return true;
    if (event->type() == QEvent::ApplicationFontChange && m_controller && m_controller->engine())
        m_controller->engine()->reloadSystemFonts();
    if (event->type() == QEvent::WindowActivate && m_controller && m_controller->view())
        m_controller->view()->setFocus();
    return QWidget::event(event);
}

void CorvelWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Acceptance is read after the base class has handled the event; an ignored close keeps the
    // program running.
    if (event->isAccepted() && m_exitOnClose)
        QCoreApplication::quit();
}
