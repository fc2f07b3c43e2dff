#pragma once
// The short-video page's progress bar: a thin strip along the bottom edge,
// the played part in pink (70 %), the rest transparent. Pressing or dragging
// on it seeks.

#include <QWidget>

class VideoSurface;

class VideoProgressBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 8;

    explicit VideoProgressBar(VideoSurface* surface, QWidget* parent = nullptr);

    // Position in milliseconds for x (clamped to the bar), following the
    // layout direction.
    qint64 positionAt(int x) const;
    qreal playedFraction() const;

signals:
    // The user pressed or dragged to position (milliseconds).
    void seekRequested(qint64 position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void seekTo(int x);

    VideoSurface* m_surface;
    bool m_dragging = false;
    qint64 m_dragPosition = -1;
};
