#pragma once
// The app bar's animated school title: plays the title script (eight text
// effects, twice) and keeps the last text. A tap completes the running
// effect.

#include "Widget/AnimatedTitleScript.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class AnimatedSchoolTitle : public QWidget {
    Q_OBJECT
public:
    AnimatedSchoolTitle(QList<TitleStep> steps, QWidget* parent = nullptr);

    const TitleSequence& sequence() const { return m_sequence; }
    // Moves the script on by ms of animation time (the widget's timer calls
    // it with the time passed).
    void advance(qint64 ms);
    QString currentText() const { return m_sequence.current().text; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    QFont fontFor(const TitleStep& step) const;

    TitleSequence m_sequence;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QColor m_color;
};
