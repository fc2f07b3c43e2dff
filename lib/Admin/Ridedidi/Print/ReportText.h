#pragma once
// How Arabic text goes into the evaluation report: the test that picks a
// text's direction (its first strong letter), the shaping into contextual
// presentation forms that the document's faces draw as they are, and the two
// text pieces the report is made of.

#include "Services/Pdf/PdfKit.h"

#include <QString>

namespace report_text {

// The first Arabic (U+0600-06FF, 0750-077F, FB50-FDFF, FE70-FEFF) or Latin
// (A-Z, a-z) letter decides; a text with neither is not Arabic.
bool isArabicText(const QString& text);

// Arabic letters replaced by their isolated, initial, medial or final
// presentation forms, harakat removed, lam with alef joined, the word
// "الله" as U+FDF2; no phrase ligatures. Characters stay in logical order:
// the piece that shows the result runs right to left.
QString fixArabic(const QString& text);

// The styles given to the two pieces below name the Arabic face first and
// the Latin face second: Arabic texts are drawn with that order, any other
// text with the Latin face first, so that its punctuation and blanks come
// from the face its letters come from.
pdfkit::TextStyle latinFirst(const pdfkit::TextStyle& style);

// Label then value, side by side, as narrow as they are: the label left to
// right, the value shaped and right to left when it is Arabic.
pdfkit::NodePtr labeledValue(const QString& label, const pdfkit::TextStyle& style, const QString& value);

// An Arabic text shaped, right-aligned and right to left; any other text as
// it is, left-aligned and left to right.
pdfkit::NodePtr adaptiveText(const QString& text, const pdfkit::TextStyle& style);

} // namespace report_text
