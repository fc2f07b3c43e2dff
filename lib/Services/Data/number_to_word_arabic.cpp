#include "Services/Data/number_to_word_arabic.h"

#include <QRegularExpression>

#include <array>

namespace tafqeet {

namespace {

struct GroupWords {
    const char16_t* one;     // 1
    const char16_t* two;     // 2, the dual
    const char16_t* plural;  // 3 to 10
    const char16_t* single;  // 11 and more, accusative singular
};

constexpr GroupWords thousandWords{u"ألف", u"ألفان", u"آلاف", u"ألفًا"};
constexpr GroupWords millionWords{u"مليون", u"مليونان", u"ملايين", u"مليونًا"};
constexpr GroupWords billionWords{u"مليار", u"ملياران", u"مليارات", u"مليارًا"};
constexpr GroupWords trillionWords{u"تريليون", u"تريليونان", u"تريليونات", u"تريليونًا"};

const GroupWords& wordsOfGroup(int offset)
{
    switch (offset) {
    case Options::millionOffset:
        return millionWords;
    case Options::billionOffset:
        return billionWords;
    case Options::trillionOffset:
        return trillionWords;
    default:
        return thousandWords;
    }
}

QString text(const char16_t* words)
{
    return QString::fromUtf16(words);
}

// The word at index n of a table; empty outside it.
template <size_t N>
QString wordAt(const std::array<const char16_t*, N>& words, int n)
{
    if (n < 0 || n >= int(N))
        return {};
    return text(words[size_t(n)]);
}

const QString zeroWord = QStringLiteral(u"صفر");
const QString andWord = QStringLiteral(u" و");

} // namespace

QString Options::unit(int n)
{
    static constexpr std::array<const char16_t*, 13> words{
        u"صفر", u"واحد", u"اثنان", u"ثلاثة", u"أربعة", u"خمسة", u"ستة",
        u"سبعة", u"ثمانية", u"تسعة", u"عشرة", u"أحد عشر", u"اثنى عشر"};
    return wordAt(words, n);
}

QString Options::ten(int digit)
{
    static constexpr std::array<const char16_t*, 10> words{
        u"", u"عشر", u"عشرون", u"ثلاثون", u"أربعون", u"خمسون", u"ستون", u"سبعون", u"ثمانون", u"تسعون"};
    return wordAt(words, digit);
}

QString Options::hundredWord(int digit)
{
    static constexpr std::array<const char16_t*, 10> words{
        u"صفر", u"مائة", u"مئتان", u"ثلاثمائة", u"أربعمائة", u"خمسمائة", u"ستمائة", u"سبعمائة", u"ثمانمائة", u"تسعمائة"};
    return wordAt(words, digit);
}

int Options::getNth(const QString& digits, qsizetype index)
{
    if (index < 0 || index >= digits.size())
        return -1;
    return digits.at(index).digitValue();
}

QString Options::getNthReverse(const QString& digits, qsizetype count)
{
    return digits.right(count);
}

QString Options::oneTen(qint64 n)
{
    if (n >= 0 && n <= 12)
        return unit(int(n));
    if (n > 99 || n < 0)
        return {};
    const QString digits = QString::number(n);
    const int tens = getNth(digits, 0);
    const int units = getNth(digits, 1);
    if (tens == 1)
        return unit(units) + u' ' + ten(1);
    return unit(units) + andWord + ten(tens);
}

QString Options::hundred(const QString& digits)
{
    if (digits.size() != 3)
        return {};
    return hundredWord(getNth(digits, 0)) + andWord + oneTen(digits.right(2).toLongLong());
}

QString Options::thousand(const QString& digits)
{
    return thousandsTrillions(digits, thousandOffset);
}

QString Options::million(const QString& digits)
{
    return thousandsTrillions(digits, millionOffset);
}

QString Options::billion(const QString& digits)
{
    return thousandsTrillions(digits, billionOffset);
}

QString Options::trillion(const QString& digits)
{
    return thousandsTrillions(digits, trillionOffset);
}

// The words of one group of digits before its counted word, by the rules of
// Arabic numbers as cheques and receipts write them (the counted word is
// masculine, so three to ten take the feminine form: ثلاثة آلاف):
//   1                 the word alone                      ألف
//   2                 its dual                            ألفان
//   3 to 10           the number and the plural           ثلاثة آلاف، عشرة ملايين
//   11 to 99          the number and the accusative       أحد عشر ألفًا، خمسون مليونًا
//   a round hundred   the hundred in construct with the   مائة ألف، مئتا ألف (the
//                     singular                            dual drops its nūn)
//   a hundred and 1   the round hundred's words and the   مائة ألف وألف
//   or 2              word alone or its dual              مئتا ألف وألفان
//   a hundred and     the hundred, "و", and the rest as   مائة وخمسة آلاف،
//   3 to 99           above (the number nearest the word  مئتان وخمسون ألفًا
//                     decides its form)
// One and two never stand before a counted word ("مائة وواحد ألفًا" is wrong):
// the word itself and its dual say them.
QString Options::groupWords(int value, int offset)
{
    const GroupWords& words = wordsOfGroup(offset);
    if (value <= 0 || value > 999)
        return {};
    if (value == 1)
        return text(words.one);
    if (value == 2)
        return text(words.two);
    if (value <= 10)
        return unit(value) + u' ' + text(words.plural);
    if (value <= 99)
        return oneTen(value) + u' ' + text(words.single);
    const int hundreds = value / 100;
    const int rest = value % 100;
    const QString roundHundred = hundredConstruct(hundreds) + u' ' + text(words.one);
    if (rest == 0)
        return roundHundred;
    if (rest <= 2)
        return roundHundred + andWord + groupWords(rest, offset);
    return hundredWord(hundreds) + andWord + groupWords(rest, offset);
}

QString Options::hundredConstruct(int digit)
{
    // The dual loses its nūn before the word it counts: مئتا ألف.
    return digit == 2 ? QStringLiteral(u"مئتا") : hundredWord(digit);
}

QString Options::thousandsTrillions(const QString& digits, int offset)
{
    const qint64 whole = digits.toLongLong();
    // The digits below the group, written as their value (no leading zeros).
    QString rest = Tafqeet::convert(QString::number(getNthReverse(digits, offset + 3).toLongLong()));
    if (rest.isEmpty())
        rest = zeroWord;

    const QString leading = QString::number(whole);
    const qsizetype leadingDigits = leading.size() - (offset + 3);
    // Leading zeros made the value shorter than the text.
    if (leadingDigits < 1 || leadingDigits > 3)
        return {};
    const QString result = groupWords(leading.left(leadingDigits).toInt(), offset);
    return cleanUp(result + andWord + rest);
}

QString Options::cleanUp(QString words)
{
    words.remove(QStringLiteral(u"وصفر"));
    words.remove(QStringLiteral(u"صفر و"));
    words.remove(zeroWord);
    return words;
}

} // namespace tafqeet

QString Tafqeet::convert(const QString& text)
{
    constexpr qsizetype maxTextLength = 14;
    // Anchored so that a trailing line break does not pass.
    static const QRegularExpression digitsOnly(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+")));
    if (text.size() > maxTextLength || !digitsOnly.match(text).hasMatch())
        return {};
    // Negative amounts have no wording; no caller passes one.
    if (text.startsWith(u'-'))
        return {};

    using tafqeet::Options;
    const qsizetype length = text.size();
    QString words;
    if (length <= 2)
        words = Options::oneTen(text.toLongLong());
    else if (length == 3)
        words = Options::hundred(text);
    else if (length <= 6)
        words = Options::thousand(text);
    else if (length <= 9)
        words = Options::million(text);
    else if (length <= 12)
        words = Options::billion(text);
    else
        words = Options::trillion(text);
    // A dropped zero word leaves its blanks behind ("مئتان  وخمسون", "مائة "):
    // one blank between words, none at the ends.
    return Options::cleanUp(words).simplified();
}
