#pragma once
// The root apps' theme change: a picture of the root as it looked before the
// change lies over it and fades out, so the new theme blends in instead of
// snapping. The picture lets every input through to the root below and goes
// away when the fade ends.

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

class ThemeCrossfade : public QWidget {
    Q_OBJECT
public:
    // Lays a picture of host as it is now over it and starts the fade over
    // apptheme::kThemeAnimationMs (times the animation scale). Call it before
    // applying the new theme. Returns null when there is nothing to fade:
    // host not shown, animations off, or a fade already covering host from
    // above (its picture already holds host's old look).
    static ThemeCrossfade* start(QWidget* host);
    // The fade running over host itself, or null.
    static ThemeCrossfade* over(const QWidget* host);

    // 1 when the fade starts, 0 when it ends.
    qreal opacity() const { return m_opacity; }
    // Ends the fade at once.
    void finish();

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ThemeCrossfade(QWidget* host, QPixmap picture, int durationMs);

    QPointer<QWidget> m_host;
    QPixmap m_picture;
    qreal m_opacity = 1.0;
    QVariantAnimation* m_fade = nullptr;
    bool m_done = false;
};
