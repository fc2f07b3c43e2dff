#pragma once
// A stored text too long for the line that shows it, read whole: a button
// under the line opens the text in a read-only viewer over the page. The
// viewer shows a long text one part at a time, as the edit forms do, so no
// block laid out at once grows with the text and the window is never held.

#include <QString>

#include <functional>

class AppButton;
class OverlayDialog;
class QBoxLayout;
class QWidget;

namespace long_text {

// The viewer over the page around context, titled title, holding text.
OverlayDialog* showWhole(const QString& title, const QString& text, QWidget* context);

// Adds to column a button that opens text whole, when text is longer than
// shownLimit, the most its line shows.
void addWholeTextButton(QBoxLayout* column, const QString& title, const QString& text, qsizetype shownLimit);

// The same for a text read only when the button is pressed, so a card of a
// text of megabytes costs no more than the part it shows: the button is
// added when cut, its line showing less than the whole.
void addWholeTextButton(QBoxLayout* column, const QString& title, bool cut, std::function<QString()> whole);

// The button alone, for a card that places its parts itself: pressed, it
// opens whole() in the viewer titled title.
AppButton* wholeTextButton(QWidget* parent, const QString& title, std::function<QString()> whole);

} // namespace long_text
