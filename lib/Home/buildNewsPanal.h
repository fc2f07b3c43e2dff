#pragma once
// The explore page's news ticker: a 36-high row of the black "أخبار" badge, a
// thin bar, the ticker's titles scrolling without end on the primary colour,
// and a pulsing live dot. The whole row takes no space while the ticker loads
// or when it has no text.

#include <QColor>
#include <QElapsedTimer>
#include <QPixmap>
#include <QString>
#include <QWidget>

class OnScreenWatch;
class QLabel;

namespace news_panel {

inline constexpr int kRowHeight = 36;

// The motion of the scrolling text. One pass moves the text by its width and
// the gap; a pass speeds up over its first second (ease-in) and slows down
// over its last half second (ease-out), and the next pass follows at once.
struct TickerMotion {
    static constexpr qreal kVelocity = 80;  // pixels a second
    static constexpr int kGap = 60;          // between two repetitions
    static constexpr int kStartInset = 16;   // from the start edge, before the first pass
    static constexpr int kAccelerationMs = 1000;
    static constexpr int kDecelerationMs = 500;

    // The distance of one pass for a text of width textWidth.
    static qreal passDistance(qreal textWidth) { return textWidth + kGap; }
    // How long one pass of distance lasts.
    static int passMs(qreal distance);
    // How far a pass of distance has moved after ms (held in [0, distance]).
    static qreal travelled(qreal distance, int ms);
};

// "أخبار", white on black, in both languages.
class NewsBadge : public QWidget {
    Q_OBJECT
public:
    explicit NewsBadge(QWidget* parent = nullptr);
    QLabel* label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label = nullptr;
};

// The endless scrolling line of the ticker's titles, right to left when the
// text holds Arabic. The line is laid out once into pictures that each
// frame only moves; frames come 40 times a second (2 pixels a frame at full
// speed) from the shared frame clock, only while the line can be seen, and
// repaint only when the line has moved by a whole pixel.
class TickerText : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 25;

    explicit TickerText(QWidget* parent = nullptr);
    ~TickerText() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool isRightToLeft() const { return m_rightToLeft; }
    bool isScrolling() const;
    // The leading edge of the earliest repetition that may still be in
    // view, measured from the start edge (the right one for right-to-left
    // text); the next ones follow a pass apart.
    qreal leadingEdge() const;
    // Moves the line to a time of its motion (ms since it started).
    void setElapsed(qint64 ms);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont tickerFont() const;
    qreal textWidth() const;
    void updateRunning();
    void tick();
    // Where the repetitions in view are drawn, in whole pixels from the left.
    QList<int> drawnPositions() const;
    // The text laid out once, in pictures side by side from its left end:
    // every frame only moves them.
    const QList<QPixmap>& linePictures(const QColor& color, const QColor& background) const;
    void dropLayout();

    QString m_text;
    bool m_rightToLeft = false;
    qint64 m_elapsed = 0;
    OnScreenWatch* m_watch = nullptr;
    QElapsedTimer m_clock;  // since the motion (re)started
    QList<int> m_shownPositions;
    mutable qreal m_textWidth = -1;
    mutable QList<QPixmap> m_line;
    mutable QColor m_lineColor;
    mutable QColor m_lineBackground;
};

// A green dot whose opacity swings between 0.3 and 1.0, 900 ms each way, in
// a 36 by 36 square of the primary colour. A slow fade of a small dot, where
// 20 frames a second look like more: each repaints only the dot, and frames
// come only while the dot can be seen.
class LiveDot : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCycleMs = 900;
    static constexpr int kFrameMs = 50;
    explicit LiveDot(QWidget* parent = nullptr);
    ~LiveDot() override;

    qreal fade() const { return m_fade; }
    bool isPulsing() const;
    // The opacity ms into the pulse.
    static qreal fadeAt(qint64 ms);

    QSize sizeHint() const override { return {kRowHeight, kRowHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRectF dotRect() const;
    void tick();
    void updateRunning();

    qreal m_fade = 1.0;
    OnScreenWatch* m_watch = nullptr;
    QElapsedTimer m_clock;
};

} // namespace news_panel

class NewsPanel : public QWidget {
    Q_OBJECT
public:
    explicit NewsPanel(QWidget* parent = nullptr);
    // Shown only when the ticker has loaded and its text is not empty.
    void setData(bool isTickerLoading, const QString& tickerText);

    news_panel::NewsBadge* badge() const { return m_badge; }
    news_panel::TickerText* ticker() const { return m_ticker; }
    news_panel::LiveDot* liveDot() const { return m_dot; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    news_panel::NewsBadge* m_badge = nullptr;
    QWidget* m_bar = nullptr;
    news_panel::TickerText* m_ticker = nullptr;
    news_panel::LiveDot* m_dot = nullptr;
};

NewsPanel* buildNewsPanal(bool isTickerLoading, const QString& tickerText, QWidget* parent = nullptr);
