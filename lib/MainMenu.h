#pragma once
// The root app: applies the interface preferences (font family, light or
// dark theme, modern look, language) held by Home_Provider, owns the
// navigator in which the main page and every later screen open, and makes
// the error screen the display of any page that fails to build. Its home page
// is the Windows main page around the frame myApp.

#include "UI/Navigator.h"

#include <QWidget>

class AppScope;
class MessageHost;
class ShellContext;
struct ThemeData;

class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(ShellContext& context, QWidget* parent = nullptr);
    ~MyApp() override;

    // The navigator of the root app built last.
    static NavigatorKey navigatorKey;

    Navigator* navigator() const { return m_navigator; }
    AppScope* scope() const { return m_scope; }

    static ThemeData _buildLightTheme(const QString& fontFamily, bool modern);
    static ThemeData _buildDarkTheme(const QString& fontFamily, bool modern);

private:
    void _loadPreferences();
    void rebuild();
    QWidget* buildHomePage();

    ShellContext& m_context;
    AppScope* m_scope = nullptr;
    MessageHost* m_messages = nullptr;
    Navigator* m_navigator = nullptr;
};
