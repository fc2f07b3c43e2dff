#pragma once
// A small engine layer over Qt, shaped after the operations the host relies on:
// a project made from a folder, a view controller of a given size that owns the
// engine, the engine's view, top-level event handling, font reloading, and
// registrars for named plug-ins.

#include "corvel/app_entry.h"

#include <QLibrary>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <memory>

class QApplication;
class QEvent;

namespace corvel {

// Creates the toolkit application; one per process, before any window.
class Toolkit {
public:
    Toolkit(int& argc, char** argv);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    // Runs the event loop until the last window closes or quit() is called.
    int run();
    // Monitor DPI at a point in logical coordinates.
    static qreal dpiAt(QPoint point);

private:
    std::unique_ptr<QApplication> m_app;
};

// What the engine reads from the project folder. Relative folders resolve
// against the executable's directory.
class EngineProject {
public:
    explicit EngineProject(const QString& projectFolder);

    QString assetsPath() const { return m_assetsPath; }
    QString icuDataPath() const { return m_icuDataPath; }
    QString applicationLibraryPath() const { return m_applicationLibraryPath; }
    QString entrypoint() const { return m_entrypoint; }
    QStringList entrypointArguments() const { return m_arguments; }

    void setEntrypoint(const QString& name) { m_entrypoint = name; }
    void setEntrypointArguments(const QStringList& arguments) { m_arguments = arguments; }

private:
    QString m_assetsPath;
    QString m_icuDataPath;
    QString m_applicationLibraryPath;
    QString m_entrypoint;
    QStringList m_arguments;
};

class PluginRegistrar {
public:
    explicit PluginRegistrar(QString name) : m_name(std::move(name)) {}
    QString name() const { return m_name; }

private:
    QString m_name;
};

class EngineView;
class EngineContextImpl;

class Engine {
public:
    Engine(const EngineProject& project, EngineView* view);
    ~Engine();

    // Loads the application library and finds its entry point.
    bool load();
    // Calls the entry point; the view should be in its window by then.
    bool run();
    QString errorString() const { return m_error; }

    // Lets the engine see a top-level window event first; true when handled.
    bool handleTopLevelWindowEvent(QWidget* window, QEvent* event);
    void reloadSystemFonts();
    PluginRegistrar* registrarForPlugin(const QString& name);
    QStringList registeredPlugins() const;

private:
    EngineProject m_project;
    EngineView* m_view;
    QLibrary m_library;
    EntryFunction m_entry = nullptr;
    QString m_error;
    std::vector<std::unique_ptr<PluginRegistrar>> m_registrars;
    std::unique_ptr<EngineContextImpl> m_context;
};

// The widget the application draws into.
class EngineView : public QWidget {
    Q_OBJECT
public:
    explicit EngineView(QSize size);
    QWidget* nativeWindow() { return this; }
    void setRootWidget(QWidget* root);
    QWidget* rootWidget() const { return m_root; }

private:
    QPointer<QWidget> m_root;
};

class ViewController {
public:
    // Creates the view and an engine with the application library loaded.
    // engine() is null when loading failed; errorString() says why.
    ViewController(int width, int height, const EngineProject& project);
    ~ViewController();

    Engine* engine() const { return m_engine.get(); }
    EngineView* view() const { return m_view.get(); }
    QString errorString() const { return m_error; }

private:
    std::unique_ptr<EngineView> m_view;
    std::unique_ptr<Engine> m_engine;
    QString m_error;
};

} // namespace corvel
