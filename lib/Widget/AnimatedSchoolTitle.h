#pragma once
// The app bar's animated school title: plays the title script (eight text
// effects, twice) and keeps the last text. A tap completes the running
// effect.

#include "Widget/AnimatedTitleScript.h"

#include <QElapsedTimer>
#include <QRegion>
#include <QWidget>

#include <memory>

class OnScreenWatch;

// Frames come from the shared frame clock, only while the title can be
// seen: 60 a second while an effect moves the text, 40 on the news ticker's
// beats while it only changes its colour or opacity; a frame that would
// look like the last one is not painted, only the text's end of the bar is
// repainted, and the clock sleeps through the pauses.
class AnimatedSchoolTitle : public QWidget {
    Q_OBJECT
public:
    AnimatedSchoolTitle(QList<TitleStep> steps, QWidget* parent = nullptr);
    ~AnimatedSchoolTitle() override;

    const TitleSequence& sequence() const { return m_sequence; }
    // Moves the script on by ms of animation time (the widget's timer calls
    // it with the time passed).
    void advance(qint64 ms);
    QString currentText() const { return m_sequence.current().text; }
    void setColor(const QColor& color);
    // Whether frames are being asked for.
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The step's text as laid out for drawing, kept between frames (a frame
    // would otherwise shape it again).
    struct TextCache;

    // What a frame shows, reduced to what tells two frames apart.
    struct Look {
        int step = -1;
        int round = -1;
        bool whole = false;
        qint64 detail = 0;
        bool operator==(const Look&) const = default;
    };

    void tick();
    void updateRunning();
    QFont fontFor(const TitleStep& step) const;
    Look look() const;
    // How the text is aligned in the widget (before the painter turns it
    // for the layout direction).
    Qt::Alignment textAlignment() const;
    // The part of the widget the running effect draws in.
    QRegion effectArea() const;
    // Asks for a repaint only when the frame would differ from the last.
    void repaintIfChanged();

    TitleSequence m_sequence;
    OnScreenWatch* m_watch = nullptr;
    QElapsedTimer m_clock;
    QColor m_color;
    Look m_shown;
    // The text's span of the step it was measured for.
    mutable int m_spanStep = -1;
    mutable int m_span = 0;
    std::unique_ptr<TextCache> m_text;
};
