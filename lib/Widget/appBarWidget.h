#pragma once
// The main shell's app bar: the school logo on a card that flips when tapped
// and the animated school title at its start; at its end the administration
// hub button (any staff flag) or the school notification bell (a signed-in
// student, with a badge of the unread count), and always the account button.
// Every button pushes its page with SlideRightRoute.

#include <QWidget>

class AnimatedSchoolTitle;
class CountBadge;
class QToolButton;
class ShellContext;

class appBarWidget : public QWidget {
    Q_OBJECT
public:
    appBarWidget(ShellContext& context, QWidget* parent = nullptr);

    // The active student's unread school notifications.
    void setCount(int count);
    int count() const { return m_count; }
    // Reads the session's flags and the theme again.
    void refresh();

    QToolButton* adminButton() const { return m_admin; }
    QToolButton* bellButton() const { return m_bell; }
    QToolButton* accountButton() const { return m_account; }
    CountBadge* badge() const { return m_badge; }
    AnimatedSchoolTitle* title() const { return m_title; }
    QWidget* logoCard() const { return m_logo; }

    static constexpr int kHeight = 56;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QToolButton* makeButton(const QString& objectName);
    void placeBadge();
    void openAdmin();
    void openNotifications();
    void openAccount();

    ShellContext& m_context;
    QWidget* m_logo = nullptr;
    AnimatedSchoolTitle* m_title = nullptr;
    QToolButton* m_admin = nullptr;
    QToolButton* m_bell = nullptr;
    QToolButton* m_account = nullptr;
    CountBadge* m_badge = nullptr;
    int m_count = 0;
};

// The logo card that flips vertically in 500 ms when tapped; both faces show
// the logo.
class FlipLogoCard : public QWidget {
    Q_OBJECT
public:
    explicit FlipLogoCard(QWidget* parent = nullptr);
    bool isFlipped() const { return m_flipped; }
    static constexpr int kFlipMs = 500;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_flipped = false;
    qreal m_angle = 0;  // degrees about the horizontal axis
};
