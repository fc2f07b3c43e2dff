#pragma once
// The end-of-list banner: a full-width amber strip with "There is no More
// data", entering once by sliding up from 300 pixels below while fading in
// (300 ms, ease).

#include <QWidget>

class QLabel;
class QVariantAnimation;

class NoMoreData : public QWidget {
    Q_OBJECT
public:
    explicit NoMoreData(QWidget* parent = nullptr);

    static constexpr int kEntranceMs = 300;
    static constexpr int kEntranceOffset = 300;
    static constexpr int kPadding = 10;

    QLabel* label() const { return m_label; }
    // 0 when it entered fully.
    qreal entranceOffset() const;
    qreal opacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QLabel* m_label;
    QVariantAnimation* m_entrance;
    qreal m_t = 0.0;
    bool m_entered = false;
};
