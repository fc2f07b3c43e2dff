#pragma once
// An app bar that slides up out of view when its screen hides its bars and
// back in when it shows them. The bar is laid over the top of the screen's
// body; hidden, it sits just above its slot and lets clicks through.
// Its size hint is the wrapped bar's, so a page can use it as its app bar.

#include <QWidget>

class QVariantAnimation;

class SlidingAppBar : public QWidget {
    Q_OBJECT
public:
    // bar becomes a child; durationMs is the screen's animation (400 ms
    // for the photo viewers).
    SlidingAppBar(QWidget* bar, int durationMs, QWidget* parent = nullptr);

    // Runs the slide towards the bar's place (true) or away (false);
    // nothing happens when the flag does not change.
    void setBarVisible(bool visible);
    bool isBarVisible() const { return m_visible; }

    QWidget* bar() const { return m_bar; }
    // The slide's progress: 0 in place, 1 fully away.
    qreal progress() const { return m_progress; }
    // How far the bar is moved up at the end, in bar heights.
    qreal travel() const { return m_travel; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    SlidingAppBar(QWidget* bar, int durationMs, qreal travel, QWidget* parent);
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* m_bar;
    qreal m_travel;
    qreal m_progress = 0.0;
    bool m_visible = true;
    QVariantAnimation* m_slide;
};
