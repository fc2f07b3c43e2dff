#pragma once
// The frame of a pushed page: an opaque page in the theme's background with
// one app bar on top (a back button whose arrow follows the language, the
// title beside it, actions at the end) and the page's body below. The
// navigator keeps the window's title bar above it.

#include <QWidget>

#include <functional>

class BackButton;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class PageFrame : public QWidget {
    Q_OBJECT
public:
    explicit PageFrame(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    QLabel* titleLabel() const { return m_title; }
    BackButton* backButton() const { return m_back; }
    QWidget* appBar() const { return m_bar; }
    // The body's column; a page adds its content here.
    QVBoxLayout* body() const { return m_body; }
    QWidget* bodyWidget() const { return m_bodyWidget; }
    // An action at the end of the app bar.
    void addAction(QWidget* action);
    // What the back button does; by default the page asks its navigator to go.
    void setBackHandler(std::function<void()> handler) { m_backHandler = std::move(handler); }

signals:
    void backRequested();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void goBack();
    void applyTheme();
    void alignTitle();

    QWidget* m_bar = nullptr;
    BackButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QHBoxLayout* m_actions = nullptr;
    QWidget* m_bodyWidget = nullptr;
    QVBoxLayout* m_body = nullptr;
    std::function<void()> m_backHandler;
};
