#pragma once
// A vector animation from a Lottie JSON asset, drawn with rlottie. It plays
// in a loop while shown; with interface animations off it shows its first
// frame still.

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

namespace rlottie { class Animation; }
class QVariantAnimation;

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
    // One frame at a size, for tests and for painting.
    QImage renderFrame(int frame, const QSize& size) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<rlottie::Animation> m_animation;
    QVariantAnimation* m_clock = nullptr;
    int m_frame = 0;
};
