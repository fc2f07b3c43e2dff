/*
 * Turns elapsed milliseconds into a position in a list of timed text effects and works out the
 * colours of the sweep effect. schoolTitleSteps builds the list from the school's names, and
 * TitleSequence walks it with an index, a round and the time spent in the current effect or pause.
 * All movement goes through advance, which switches between effect and pause and ends in finish; a
 * tap is an advance by the time that is left.
 */
#include "Widget/AnimatedTitleScript.h"

#include "UI/ShellBranding.h"

#include <algorithm>

namespace {

int perCharacter(int ms, const QString& text)
{
    // An empty text counts as one character, so its step still lasts ms rather than zero.
    return ms * std::max<int>(1, int(text.size()));
}

} // namespace

QList<TitleStep> schoolTitleSteps(const ShellBranding& b)
{
    // Typing uses the usual typing speed of 40 ms a character.
    return {
        {TitleEffect::Fade, b.initials, 2000, 0, false},
        {TitleEffect::Colorize, b.initials, perCharacter(200, b.initials), 24, true},
        {TitleEffect::Flicker, b.fullNameAr, 1600, 12, true},
        {TitleEffect::Rotate, b.displayTitle, 2000, 0, false},
        {TitleEffect::Typing, b.fullNameEn, perCharacter(40, b.fullNameEn), 12, true},
        {TitleEffect::Scale, b.initials, 2000, 0, false},
        {TitleEffect::Wave, b.initials, perCharacter(300, b.initials), 0, false},
        {TitleEffect::Typewriter, b.initials, perCharacter(200, b.initials), 24, true},
    };
}

QColor colorizeCharacterColor(qreal progress, int index, int count, const QColor& base)
{
    if (count <= 0 || index < 0 || index >= count)
        return base;
    // Measured in characters: with 4 characters at progress 0.375 the sweep has reached 1.5, so
    // character 0 is fully blue, character 1 is halfway (0.5) and character 2 (-0.5) keeps base.
    const qreal reached = std::clamp(progress, 0.0, 1.0) * count - index;
    if (reached <= 0)
        return base;
    const qreal t = std::min<qreal>(reached, 1.0);
    return QColor::fromRgbF(float(kColorizeRed.redF() + (kColorizeBlue.redF() - kColorizeRed.redF()) * t),
                            float(kColorizeRed.greenF() + (kColorizeBlue.greenF() - kColorizeRed.greenF()) * t),
                            float(kColorizeRed.blueF() + (kColorizeBlue.blueF() - kColorizeRed.blueF()) * t));
}

TitleSequence::TitleSequence(QList<TitleStep> steps, int pauseMs, int rounds)
    : m_steps(std::move(steps)), m_pauseMs(pauseMs), m_rounds(std::max(rounds, 1))
{
    // current() indexes the list unchecked, so there must be at least one step.
    if (m_steps.isEmpty())
        m_steps.append(TitleStep{TitleEffect::Fade, QString(), 0, 0, false});
}

void TitleSequence::advance(qint64 ms)
{
    // Time left over at a boundary carries into the next phase, so one late call can cross
    // several. From the start of a 2000 ms effect, advance(2500) uses 2000, enters the pause and
    // leaves 500 on its clock.
    while (!m_finished && ms > 0) {
        const qint64 length = m_pausing ? m_pauseMs : current().durationMs;
        const qint64 left = length - m_elapsed;
        if (ms < left) {
            m_elapsed += ms;
            return;
        }
        ms -= left;
        if (!m_pausing) {
            const bool last = m_index == m_steps.size() - 1 && m_round == m_rounds - 1;
            // The very last effect has no pause after it; the sequence ends there.
            if (last) {
                finish();
                return;
            }
            m_pausing = true;
            m_elapsed = 0;
        } else {
            nextStep();
        }
    }
}

void TitleSequence::tap()
{
    if (m_finished || m_pausing)
        return;
    // Exactly the time left, so the pause that follows starts at zero.
    advance(current().durationMs - m_elapsed);
}

void TitleSequence::finish()
{
    m_index = int(m_steps.size()) - 1;
    m_round = m_rounds - 1;
    m_pausing = false;
    m_elapsed = current().durationMs;
    m_finished = true;
}

qreal TitleSequence::progress() const
{
    if (m_finished || m_pausing)
        return 1.0;
    const int length = current().durationMs;
    return length <= 0 ? 1.0 : std::clamp(qreal(m_elapsed) / length, 0.0, 1.0);
}

qint64 TitleSequence::remainingMs() const
{
    if (m_finished)
        return 0;
    // With steps of 100 and 200 ms, a 10 ms pause and one round, the start gives 100 + 10 here and
    // 200 in the loop: 310.
    qint64 total = (m_pausing ? m_pauseMs : current().durationMs) - m_elapsed;
    if (!m_pausing && !(m_index == m_steps.size() - 1 && m_round == m_rounds - 1))
        total += m_pauseMs;
    int index = m_index;
    int round = m_round;
    for (;;) {
        if (++index == m_steps.size()) {
            index = 0;
            if (++round == m_rounds)
                break;
        }
        total += m_steps[index].durationMs;
        if (!(index == m_steps.size() - 1 && round == m_rounds - 1))
            total += m_pauseMs;
    }
    return total;
}

void TitleSequence::nextStep()
{
    m_pausing = false;
    m_elapsed = 0;
    if (++m_index == m_steps.size()) {
        m_index = 0;
        ++m_round;
    }
}
