#pragma once
// A text box for the user's own words whose direction follows what is typed:
// right to left while empty (the hints are Arabic) or once it holds an
// Arabic letter, left to right otherwise, aligned to the start edge of that
// direction whatever the page's.

class QPlainTextEdit;

void followTextDirection(QPlainTextEdit* edit);

// Points edit the way its text runs now, once (for boxes that follow their
// text through a handler of their own).
void applyTextDirection(QPlainTextEdit* edit);
