#pragma once
// The router app: the top-level page stack of the window. It shows the splash
// at "/", the root app at "/home", and the pages a notification tap opens as
// children of "/home" above the root app. Going to a location replaces the
// stack with that location's pages. Its pages get the same theme and keyed
// texts as the root app.

#include "UI/Router.h"
#include "UI/ShellContext.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace corvel { class EngineContext; }
class AppScope;
class Home_Provider;
class MessageHost;
class Navigator;
class Scheduler;
class WindowManager;

class AppRouter : public QWidget {
    Q_OBJECT
public:
    // Starts at "/" (the splash) unless told to start elsewhere.
    explicit AppRouter(std::unique_ptr<ShellContext> context, const QString& initialLocation = QStringLiteral("/"),
                       QWidget* parent = nullptr);
    ~AppRouter() override;

    // The router of the run (the last one made).
    static AppRouter* current();

    void go(const QString& location);
    // False for an unknown name or a missing parameter.
    bool goNamed(const QString& name, const RouteParams& params = {});
    QString location() const { return m_location; }

    Navigator* navigator() const { return m_navigator; }
    ShellContext& context() const { return *m_context; }
    AppScope* scope() const { return m_scope; }

private:
    QWidget* buildPage(const MatchedPage& page);
    void applyInterfaceState();

    std::unique_ptr<ShellContext> m_context;
    AppScope* m_scope = nullptr;
    MessageHost* m_messages = nullptr;
    Navigator* m_navigator = nullptr;
    QString m_location;
};

// The page the router shows for one matched route, made in context.
QWidget* buildRoutePage(ShellContext& context, const MatchedPage& page);

// The link-check pages of the router: an app bar title and centred lines.
class LinkCheckPage : public QWidget {
    Q_OBJECT
public:
    LinkCheckPage(const QString& title, const QStringList& lines, QWidget* parent = nullptr);
};

// The router's page for a location that matches no route; its one button
// goes to "/".
class NotFoundPage : public QWidget {
    Q_OBJECT
public:
    explicit NotFoundPage(const QString& location, QWidget* parent = nullptr);
};

struct ShellOptions {
    // The provider list's instance; the router app makes and owns one when null.
    Home_Provider* homeProvider = nullptr;
    ShellHooks hooks;
    // Real time when null.
    std::shared_ptr<Scheduler> scheduler;
    // The window's operations; one over the engine's window when null.
    std::shared_ptr<WindowManager> windowManager;
};

// The application's root: the router app for the engine's window. The caller
// hands the result to EngineContext::setRootWidget.
QWidget* createRouterApp(corvel::EngineContext& context, ShellOptions options = {});
