#pragma once
// The frame of the main window: the custom window title bar above the main
// shell, laid out right to left whatever the language.

#include <QWidget>

class CustomWindowTitleBar;
class HomeScreen;
class ShellContext;

class myApp : public QWidget {
    Q_OBJECT
public:
    explicit myApp(ShellContext& context, QWidget* parent = nullptr);

    CustomWindowTitleBar* titleBar() const { return m_titleBar; }
    HomeScreen* homeScreen() const { return m_home; }

private:
    CustomWindowTitleBar* m_titleBar = nullptr;
    HomeScreen* m_home = nullptr;
};
