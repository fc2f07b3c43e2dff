#pragma once
// A like (or dislike) control with its count: the icon for the liked or
// unliked state and the count beside it. A tap asks the handler, which gets
// the current state and returns the new one; the count then moves by one.
// The icon pulses for a second after a change and the count rolls for
// 500 ms; taps during either are ignored. A long press (or a right click)
// reports longPressed.

#include <QColor>
#include <QWidget>

#include <functional>

class QTimer;
class QVariantAnimation;

class LikeButton : public QWidget {
    Q_OBJECT
public:
    using TapHandler = std::function<bool(bool liked)>;

    static constexpr int kPulseMs = 1000;
    static constexpr int kCountMs = 500;
    static constexpr int kLongPressMs = 500;

    LikeButton(const QString& onIcon, const QString& offIcon, int size, QWidget* parent = nullptr);

    void setOnTap(TapHandler handler) { m_onTap = std::move(handler); }
    // The unliked icon's and the count's colours (white, for the video, by
    // default; an invalid text colour follows the palette where the button is
    // shown) and the count's text (the number by default).
    void setColors(const QColor& offIcon, const QColor& text) { m_offColor = offIcon; m_textColor = text; update(); }
    void setCountText(std::function<QString(int count)> format) { m_countText = std::move(format); update(); }
    // Shows state without animating (the row's values after a rebuild).
    void setState(bool liked, int count);
    // Shows state as a fresh button would: an animation or a press under way
    // (of what it showed before) ends at once.
    void showAfresh(bool liked, int count);
    bool isLiked() const { return m_liked; }
    int count() const { return m_count; }
    bool isAnimating() const;

    // What a click does.
    void tap();

    QSize sizeHint() const override;

signals:
    void longPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString m_onIcon;
    QString m_offIcon;
    int m_size;
    bool m_liked = false;
    int m_count = 0;
    int m_previousCount = 0;
    qreal m_pulse = 0.0;
    qreal m_roll = 1.0;
    TapHandler m_onTap;
    QColor m_offColor = Qt::white;
    QColor m_textColor = Qt::white;
    std::function<QString(int count)> m_countText;
    QVariantAnimation* m_pulseAnimation;
    QVariantAnimation* m_rollAnimation;
    QTimer* m_longPress;
    bool m_longPressFired = false;
};
