/*
 * Loads an application library from a project folder and hands it a view to fill. A ViewController
 * makes the view first, then an engine that resolves the library's entry point, and it keeps the
 * engine only if that succeeds. The host then puts the view in its window and calls run(), which
 * passes the entry point a context leading back to the project, the view and the engine's plug-in
 * names. Failures travel as a false return plus an error text, which the controller copies before
 * it drops a failed engine.
 */
#include "corvel/engine.h"

#include "corvel/app_entry.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QScreen>
#include <QVBoxLayout>

namespace corvel {

// argc is taken by reference because QApplication keeps that reference; argc and argv must outlive
// the toolkit.
Toolkit::Toolkit(int& argc, char** argv)
    : m_app(std::make_unique<QApplication>(argc, argv))
{
}

// Defined here, where QApplication is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
Toolkit::~Toolkit() = default;

int Toolkit::run()
{
    return QApplication::exec();
}

qreal Toolkit::dpiAt(QPoint point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    // A point outside every monitor falls back to the primary screen, and with no screen at all
    // the result is 96.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

EngineProject::EngineProject(const QString& projectFolder)
{
    QString folder = projectFolder;
    // applicationDirPath() needs an application object, so a Toolkit must exist before a project
    // is made from a relative folder; otherwise the path stays relative. With the executable in
    // /opt/app, "data" becomes /opt/app/data.
    if (QDir::isRelativePath(folder) && QCoreApplication::instance())
        folder = QDir(QCoreApplication::applicationDirPath()).filePath(folder);
    m_assetsPath = folder + QStringLiteral("/corvel_assets");
    m_icuDataPath = folder + QStringLiteral("/icudtl.dat");
    m_applicationLibraryPath = folder + QStringLiteral("/app.so");
}

// Holds its own copy of the project but only borrows the view and the engine, so it must not be
// used after either is gone.
class EngineContextImpl final : public EngineContext {
public:
    EngineContextImpl(const EngineProject& project, EngineView* view, const Engine* engine)
        : m_project(project), m_view(view), m_engine(engine) {}

    QStringList arguments() const override { return m_project.entrypointArguments(); }
    void setRootWidget(QWidget* root) override { m_view->setRootWidget(root); }
    QWidget* view() const override { return m_view; }
    QWidget* window() const override { return m_view->window(); }
    QString assetsPath() const override { return m_project.assetsPath(); }
    QStringList registeredPlugins() const override { return m_engine->registeredPlugins(); }

private:
    EngineProject m_project;
    EngineView* m_view;
    const Engine* m_engine;
};

Engine::Engine(const EngineProject& project, EngineView* view)
    : m_project(project), m_view(view)
{
}

Engine::~Engine() = default;

bool Engine::load()
{
    const QString path = m_project.applicationLibraryPath();
    if (!QFileInfo::exists(path)) {
        m_error = QStringLiteral("application library not found: ") + path;
        return false;
    }
    m_library.setFileName(path);
    // The library stays loaded for the life of the process: its widgets and
    // statics may outlive the engine object during shutdown.
    m_library.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (!m_library.load()) {
        m_error = QStringLiteral("cannot load application library: ") + m_library.errorString();
        return false;
    }
    // An empty name selects the default, "corvel_main". The name is looked up as written, so the
    // library must export it with C linkage.
    const QString entry = m_project.entrypoint().isEmpty() ? QString::fromLatin1(kEntrySymbol)
                                                           : m_project.entrypoint();
    // The cast cannot check the signature; a library built against a different EntryFunction would
    // still load and then misbehave when called.
    m_entry = reinterpret_cast<EntryFunction>(m_library.resolve(entry.toLatin1().constData()));
    if (!m_entry) {
        m_error = QStringLiteral("application library has no entry point ") + entry;
        return false;
    }
    return true;
}

bool Engine::run()
{
    if (!m_entry) {
        m_error = QStringLiteral("application library is not loaded");
        return false;
    }
    // Kept as a member so that the pointer stays valid after the entry point returns, for as long
    // as the engine lives or until another run() replaces it.
    m_context = std::make_unique<EngineContextImpl>(m_project, m_view, this);
    const int result = m_entry(m_context.get());
    if (result != 0) {
        m_error = QStringLiteral("application entry point failed with code %1").arg(result);
        return false;
    }
    return true;
}

bool Engine::handleTopLevelWindowEvent(QWidget* window, QEvent* event)
{
    Q_UNUSED(window);
    Q_UNUSED(event);
    // The view receives its own input through Qt; no top-level event needs
    // the engine first. Font changes reach it through reloadSystemFonts().
    return false;
}

void Engine::reloadSystemFonts()
{
    if (m_view)
        m_view->update();
}

// Asking twice for one name returns the same registrar. Each is held through a unique_ptr, so
// pointers handed out earlier survive growth of the vector.
PluginRegistrar* Engine::registrarForPlugin(const QString& name)
{
    for (const auto& registrar : m_registrars) {
        if (registrar->name() == name)
            return registrar.get();
    }
    m_registrars.push_back(std::make_unique<PluginRegistrar>(name));
    return m_registrars.back().get();
}

QStringList Engine::registeredPlugins() const
{
    QStringList names;
    for (const auto& registrar : m_registrars)
        names << registrar->name();
    return names;
}

EngineView::EngineView(QSize size)
{
    setObjectName(QStringLiteral("engineView"));
    resize(size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void EngineView::setRootWidget(QWidget* root)
{
    // Without this check, setting the current root again would schedule it for deletion while it
    // is still in use.
    if (m_root == root)
        return;
    // Deletion waits for the event loop, so the old root may itself be the one asking for its
    // replacement. The QPointer reads as null if the root was already destroyed elsewhere.
    if (m_root)
        m_root->deleteLater();
    m_root = root;
    // Adding to the layout reparents the root to the view, which then owns it; a null root just
    // leaves the view empty.
    if (root)
        layout()->addWidget(root);
}

ViewController::ViewController(int width, int height, const EngineProject& project)
    : m_view(std::make_unique<EngineView>(QSize(width, height)))
{
    auto engine = std::make_unique<Engine>(project, m_view.get());
    if (engine->load())
        m_engine = std::move(engine);
    else
        m_error = engine->errorString();
}

// Left to themselves, members are destroyed in reverse order of declaration, which would take the
// engine before the view.
ViewController::~ViewController()
{
    // The application's widgets go before the engine that loaded their code.
    m_view.reset();
    m_engine.reset();
}

} // namespace corvel
