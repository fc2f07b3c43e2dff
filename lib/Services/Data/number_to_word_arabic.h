#pragma once
// Whole amounts in Arabic words, as printed on payment receipts beside the
// digits: one blank between words, none at the ends ("مائة" for 100). The
// words count nothing themselves (no currency word follows them), so the
// number stands in the nominative; the thousands, millions, billions and
// trillions follow the rules of counted words (Options::groupWords).

#include <QString>

class Tafqeet {
public:
    // The words of a text of up to 14 digits; an empty text for anything else
    // (signs, blanks, separators, decimal points, longer texts) and for 0.
    static QString convert(const QString& text);
};

namespace tafqeet {

// Word tables and the writers of one group of digits.
class Options {
public:
    // Group offset k: the number of digits below the group, minus 3.
    static constexpr int thousandOffset = 0;
    static constexpr int millionOffset = 3;
    static constexpr int billionOffset = 6;
    static constexpr int trillionOffset = 9;

    // Words for 0..12, or an empty text out of range.
    static QString unit(int n);
    // Words for 1..9 tens ("عشر" for 1), or an empty text.
    static QString ten(int digit);
    // Words for 0..9 hundreds ("صفر" for 0), or an empty text.
    static QString hundredWord(int digit);

    // 0..99, before the clean-up ("صفر وعشرون" for 20).
    static QString oneTen(qint64 n);
    // A three-digit text, before the clean-up ("ثلاثمائة وصفر" for 300).
    static QString hundred(const QString& digits);
    static QString thousand(const QString& digits);
    static QString million(const QString& digits);
    static QString billion(const QString& digits);
    static QString trillion(const QString& digits);
    // The group rule for the group at offset k.
    static QString thousandsTrillions(const QString& digits, int offset);
    // The words of a group's value (1..999) with the counted word of the
    // group at offset k ("مئتا ألف" for 200 at the thousands); empty outside.
    static QString groupWords(int value, int offset);
    // The hundreds word of 1..9 before a counted word: the dual in
    // construct ("مئتا"), the others as hundredWord.
    static QString hundredConstruct(int digit);

    // The digit at index (from the left), or -1 when out of range.
    static int getNth(const QString& digits, qsizetype index);
    // The last count characters of the text (all of it when shorter).
    static QString getNthReverse(const QString& digits, qsizetype count);

    // Drops the zero words; the blanks beside them stay until convert
    // tidies the whole.
    static QString cleanUp(QString words);
};

} // namespace tafqeet
