#pragma once

#include <QString>

// An amount text as the receipt prints it: exact (pay::Money, never through
// a double), its whole part with "," between groups of three Western digits
// and its fraction as it is, without trailing zeros ("250,000.4", "150,000"
// for "150000.00"); a negative amount starts with a left-to-right mark and
// "-" so that it keeps its sign on the left inside Arabic text. No currency
// is added: callers append " " and it.
//
// A text that is not a finite decimal number gives an empty text and sets
// *ok to false (exceptions must not cross the event loop).
QString TextMoney(const QString& amount, bool* ok = nullptr);
