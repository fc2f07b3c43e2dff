#pragma once
// The window's own title bar, in place of the system's: the application icon,
// the school's name (cut with an ellipsis), and minimize, maximize/restore
// and close buttons. A drag anywhere outside the buttons moves the window.
// Its colour is the theme's primary colour.

#include <QWidget>

class ElidedLabel;
class QLabel;
class QToolButton;
class WindowManager;

class CustomWindowTitleBar : public QWidget {
    Q_OBJECT
public:
    // windowManager may be null: the buttons then do nothing.
    CustomWindowTitleBar(WindowManager* windowManager, const QString& schoolName, QWidget* parent = nullptr);

    static constexpr int kHeight = 50;

    ElidedLabel* nameLabel() const { return m_name; }
    QLabel* iconLabel() const { return m_icon; }
    QToolButton* minimizeButton() const { return m_minimize; }
    QToolButton* maximizeButton() const { return m_maximize; }
    QToolButton* closeButton() const { return m_close; }
    // The colour of the name and the buttons: readable on the primary colour.
    QColor foreground() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QToolButton* makeButton(const QString& icon, const QString& objectName);
    void toggleMaximized();
    void refreshForeground();

    WindowManager* m_windowManager;
    QLabel* m_icon = nullptr;
    ElidedLabel* m_name = nullptr;
    QToolButton* m_minimize = nullptr;
    QToolButton* m_maximize = nullptr;
    QToolButton* m_close = nullptr;
};
