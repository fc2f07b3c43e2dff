#pragma once
// The photo viewers' background: a plain colour, or the current photo
// covering the screen, blurred, under a light black veil.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

class PhotoBackground : public QWidget {
    Q_OBJECT
public:
    explicit PhotoBackground(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setBlurred(bool blurred);
    bool isBlurred() const { return m_blurred; }
    void setPhoto(const QPixmap& photo);

    // The cover-fitted photo blurred to about sigma pixels.
    static QImage blurredCover(const QPixmap& photo, const QSize& size, qreal sigma);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor m_color = Qt::white;
    bool m_blurred = false;
    QPixmap m_photo;
    QImage m_cache;
};
