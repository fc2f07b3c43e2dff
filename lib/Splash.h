#pragma once
// The first thing the window shows: a logo animation on a dark background
// that, 2600 ms after it starts, replaces itself with the root app MyApp
// through a one-second fade. It cannot be skipped, reads no session value
// and makes no request. While start-up still restores the session at that
// time (ShellContext::holdHandOver), it hands over once the restore is done.

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class MyApp;
class ShellContext;
class QVariantAnimation;

// The animated splash page ("_SplashScreen").
class SplashPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLogoMs = 900;
    static constexpr int kTextDelayMs = 150;
    static constexpr int kTextMs = 700;
    static constexpr int kPulseMs = 1600;

    SplashPage(ShellContext& context, QWidget* parent = nullptr);

    qreal logoScale() const;
    qreal logoOpacity() const;
    qreal textOpacity() const;
    // The text block's offset, in its own heights.
    qreal textSlide() const;
    qreal pulse() const;
    bool textStarted() const { return m_textStarted; }
    // The logo block's square: side 42 % of the width plus 40, smaller in a
    // window too low for the column to stay clear of the ring.
    QRectF logoBlock() const;
    // The settled text block (name and subtitle) under the logo block.
    QRectF textBlock() const;
    // The spinning ring, 48 pixels above the bottom edge.
    QRectF ringRect() const;

signals:
    void textAnimationStarted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startText();
    // The title and subtitle lines with the gap between them.
    qreal textHeight() const;
    // One strip of the grid's vertical lines, for the page's width.
    const QPixmap& gridColumns();
    // What a step of the pulse repaints.
    QRect pulseArea() const;

    ShellContext& m_context;
    QVariantAnimation* m_logo = nullptr;
    QVariantAnimation* m_text = nullptr;
    QVariantAnimation* m_pulse = nullptr;
    qreal m_logoT = 0;
    qreal m_textT = 0;
    qreal m_pulseT = 0;
    bool m_textStarted = false;
    QPixmap m_gridColumns;
};

// The splash's own frame ("SplashScreen"): first the splash page, then the
// root app in its place.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHandOverMs = 2600;
    static constexpr int kFadeMs = 1000;

    explicit SplashScreen(ShellContext& context, QWidget* parent = nullptr);

    SplashPage* splashPage() const { return m_page.data(); }
    MyApp* myApp() const { return m_app.data(); }
    bool isTransitionRunning() const { return m_transition != nullptr; }

signals:
    // MyApp has taken the splash page's place (the fade may still run).
    void handedOver();
    // The fade has ended and the splash page is gone.
    void transitionFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _finishSplash();

    ShellContext& m_context;
    QPointer<SplashPage> m_page;
    QPointer<MyApp> m_app;
    QPointer<QWidget> m_overlay;
    QVariantAnimation* m_transition = nullptr;
    bool m_waitingForRelease = false;
};
