#pragma once
// The app bar's animated school title as a script: eight text effects played
// one after the other with a pause after each, the whole sequence twice, then
// the last text stays. A tap completes the running effect at once; the pause
// follows as usual. Widget-free so its timing is tested without painting.

#include <QColor>
#include <QList>
#include <QString>

#include <algorithm>

struct ShellBranding;

enum class TitleEffect { Fade, Colorize, Flicker, Rotate, Typing, Scale, Wave, Typewriter };

struct TitleStep {
    TitleEffect effect;
    QString text;
    int durationMs;
    int pointSize;   // 0: the app bar's title size
    bool heaviest;   // weight 900
};

// The school title's eight steps, in order.
QList<TitleStep> schoolTitleSteps(const ShellBranding& branding);

// The colour sweep at progress (0..1) of its step: the characters turn from
// red to blue one after the other, each during its own share of the step
// (200 ms a character); those not reached yet keep base.
QColor colorizeCharacterColor(qreal progress, int index, int count, const QColor& base);
inline const QColor kColorizeRed{0xF4, 0x43, 0x36};
inline const QColor kColorizeBlue{0x21, 0x96, 0xF3};

class TitleSequence {
public:
    static constexpr int kPauseMs = 1000;
    static constexpr int kRounds = 2;

    explicit TitleSequence(QList<TitleStep> steps, int pauseMs = kPauseMs, int rounds = kRounds);

    void advance(qint64 ms);
    // Completes the running effect (its text shows whole); no effect while
    // pausing or finished.
    void tap();
    // Jumps to the end: the last text shown whole.
    void finish();

    const TitleStep& current() const { return m_steps[m_index]; }
    int stepIndex() const { return m_index; }
    int round() const { return m_round; }          // from 0
    qreal progress() const;                         // of the running effect; 1 while pausing or finished
    bool pausing() const { return m_pausing; }
    bool finished() const { return m_finished; }
    // Time left until the sequence ends when nothing is tapped.
    qint64 remainingMs() const;
    // Time left in the pause after an effect; 0 when not pausing.
    qint64 pauseRemainingMs() const { return m_pausing ? std::max<qint64>(0, m_pauseMs - m_elapsed) : 0; }

private:
    void nextStep();

    QList<TitleStep> m_steps;
    int m_pauseMs;
    int m_rounds;
    int m_index = 0;
    int m_round = 0;
    qint64 m_elapsed = 0;  // in the current effect or pause
    bool m_pausing = false;
    bool m_finished = false;
};
