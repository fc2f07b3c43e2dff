#pragma once
// A progress ring: determinate (an arc as long as the share done) or
// indeterminate (a turning arc while shown; still when animations are off).

#include <QColor>
#include <QWidget>

class QVariantAnimation;

class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(int diameter = 36, QWidget* parent = nullptr);

    bool isIndeterminate() const { return m_value < 0; }
    void setIndeterminate();
    // The share done, 0 to 1; values outside are clamped.
    void setValue(qreal value);
    qreal value() const { return m_value; }
    // The arc's colour; the theme's primary colour when not set.
    void setColor(const QColor& color);
    bool isTurning() const;

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTurning();

    int m_diameter;
    qreal m_value = -1;
    int m_angle = 0;
    QColor m_color;
    QVariantAnimation* m_turn = nullptr;
};
