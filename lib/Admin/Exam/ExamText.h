#pragma once
// The mark texts and colours the exam screens share: marks are typed in
// Arabic-Indic, extended Arabic-Indic or Latin digits, with a point, a comma
// or the Arabic decimal separator.

#include <QColor>
#include <QString>

#include <optional>

namespace exam_text {

// Arabic-Indic (U+0660-0669) and extended Arabic-Indic (U+06F0-06F9) digits
// to ASCII; "," and "٫" (U+066B) to "."; everything else unchanged. A comma
// is always a decimal point, never a grouping separator.
QString normalizeDigits(const QString& text);

// The trimmed, normalised text read as a real (optional sign, digits with an
// optional fraction and exponent); none for blank or unreadable text, so
// "1.2.3" and "." give none.
std::optional<double> parseDegree(const QString& text);

// A mark as the entry screens write it: whole values without a fraction
// (100.0 → "100"), others as their shortest text (12.5 → "12.5").
QString fmt(double value);

// The colour of an exam type, tested in this order: "شهري" blue, "نصف"
// orange, "نهائي" purple, "يومي" teal, else blue grey.
QColor typeColor(const QString& type);

// Neutral borders and dividers: grey at 25 % opacity.
QColor lineColour();

} // namespace exam_text
