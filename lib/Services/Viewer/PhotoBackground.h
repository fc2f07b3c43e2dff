#pragma once
// The photo viewers' background: a plain colour, or the current photo
// covering the screen, blurred, under a light black veil.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

// The background chosen in the photo viewers' settings: "ابيض" white, "اسود"
// black at 87 %, "شفاف" the blurred photo. Whether it is blurred is kept in
// the preferences ("backgroundTran"; blurred while unset).
struct BackgroundChoice {
    // The settings sheet's labels, in that order.
    static QStringList labels();
    // White, blurred as stored.
    static BackgroundChoice stored();
    // Takes one of labels() (any other counts as "شفاف", keeping the colour)
    // and stores the blur flag.
    void choose(const QString& chosen);

    QColor color = Qt::white;
    bool blurred = true;
    QString label;  // the label chosen last
};

class PhotoBackground : public QWidget {
    Q_OBJECT
public:
    explicit PhotoBackground(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setBlurred(bool blurred);
    bool isBlurred() const { return m_blurred; }
    void setPhoto(const QPixmap& photo);
    // setColor and setBlurred of the choice.
    void showChoice(const BackgroundChoice& choice);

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
