#pragma once
// A failure told on a label of a page's own (an error box, a form's error
// line, a roster's failure line) rather than in a failure view: a lead of
// the page's and the failure's words, in the page's language, and said
// again when the running window switches its language.

#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;

namespace failure_label {

// label says the lead of its language and words' text (the reader's
// sentences put in that language); words is asked again on each switch.
void show(QLabel* label, const QString& arabicLead, const QString& englishLead, std::function<QString()> words);
// The same for words known once.
void show(QLabel* label, const QString& arabicLead, const QString& englishLead, const QString& words);
// label says nothing, and no longer follows the language.
void clear(QLabel* label);

// button, the retry beside such a label, says "Try again" in the page's
// language, also after a switch.
void wordRetry(QAbstractButton* button);

} // namespace failure_label
