#pragma once

#include <QString>

// An amount text written as a whole number with "," between groups of three
// Western digits ("#,##0"), rounded half away from zero from its exact
// decimal value (pay::Money, never through a double); a negative amount
// starts with a left-to-right mark and "-" so that it keeps its sign on the
// left inside Arabic text. No currency is added: callers append " " and it.
//
// A text that is not a finite decimal number gives an empty text and sets
// *ok to false (exceptions must not cross the event loop).
QString TextMoney(const QString& amount, bool* ok = nullptr);
