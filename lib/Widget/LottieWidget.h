#pragma once
// A vector animation from a Lottie JSON asset, drawn with rlottie. It plays
// in a loop while shown; with interface animations off it shows its first
// frame still. It wakes at the animation's own frame rate, draws a frame
// only when it is in view, and renders each frame once however often it is
// painted.

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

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
    // Whether it is moving (shown, animations on, more than one frame).
    bool isPlaying() const { return m_frames.isActive(); }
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
    // How often it looks whether it is back in view while it is not.
    static constexpr int kOutOfViewMs = 250;

    void tick();
    // The frame of this moment of the loop, and how long one frame lasts.
    int frameNow() const;
    int frameMs() const;

    std::unique_ptr<rlottie::Animation> m_animation;
    QTimer m_frames;
    QElapsedTimer m_clock;
    int m_frame = 0;
    // The frame last rendered for painting, at its device size.
    QImage m_image;
    int m_imageFrame = -1;
    int m_rendered = 0;
};
