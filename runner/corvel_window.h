#pragma once

#include <corvel/engine.h>

#include <QWidget>

#include <memory>

// The host's one top-level window: creates the engine's view controller when
// the window exists, registers the plug-ins and shows the engine's view as the
// window's content.
class CorvelWindow : public QWidget {
    Q_OBJECT
public:
    explicit CorvelWindow(const corvel::EngineProject& project);
    ~CorvelWindow() override;

    // Creates and shows the window at origin and size (logical units); false
    // when the window, the engine or its view cannot be created.
    bool CreateVisibleWindow(const QString& title, QPoint origin, QSize size);
    void SetExitOnClose(bool exitOnClose);
    QString errorString() const { return m_error; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool OnWindowCreated();
    void OnWindowDestroyed();

    corvel::EngineProject m_project;
    std::unique_ptr<corvel::ViewController> m_controller;
    bool m_exitOnClose = false;
    QString m_error;
};
