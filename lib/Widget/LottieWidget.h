#pragma once
// A vector animation from a Lottie JSON asset, drawn with rlottie. It plays
// in a loop while it can be seen; with interface animations off it shows its
// first frame still. It takes frames from the shared frame clock at the
// animation's own frame rate, renders each frame once however often it is
// painted, and sleeps while scrolled out of view until it is painted again.

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class OnScreenWatch;
namespace rlottie { class Animation; }

class LottieWidget : public QWidget {
    Q_OBJECT
public:
    explicit LottieWidget(const QString& assetName, QWidget* parent = nullptr);
    ~LottieWidget() override;

    // False when the asset is missing or not a Lottie animation; nothing is
    // drawn then.
    bool isValid() const { return m_animation != nullptr; }
    int frameCount() const;
    int durationMs() const;
    int currentFrame() const { return m_frame; }
    // Whether it is moving (can be seen, animations on, more than one frame,
    // not scrolled out of view).
    bool isPlaying() const;
    // How many frames rlottie has rendered for painting so far.
    int renderedFrames() const { return m_rendered; }
    // One frame at a size, for tests and for painting.
    QImage renderFrame(int frame, const QSize& size) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    // Plays from the first frame when it can be seen, stops when not.
    void updateRunning();
    void startFrames();
    // The frame of this moment of the loop, and how long one frame lasts.
    int frameNow() const;
    int frameMs() const;

    std::unique_ptr<rlottie::Animation> m_animation;
    OnScreenWatch* m_watch = nullptr;
    // Scrolled out of view: no frames until the next paint.
    bool m_outOfView = false;
    QElapsedTimer m_clock;
    int m_frame = 0;
    // The frame last rendered for painting, at its device size.
    QImage m_image;
    int m_imageFrame = -1;
    int m_rendered = 0;
};
