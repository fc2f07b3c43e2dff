/*
 * Does exact decimal arithmetic on strings of digits, so an amount is neither bounded by an
 * integer's width nor altered by binary fractions. Money::parse turns text into digits, a scale
 * and a sign in one normal form: no leading zeros, no trailing fractional zeros, and zero held as
 * "0" at scale 0 without a sign. Addition brings two amounts to one scale, works on their
 * magnitudes and restores that form, which equality, isZero and the text methods rely on. The text
 * methods cut the digits at the scale, and amountInWords and moneyText build on what they return.
 */
#include "Model/Money.h"

#include "Services/Data/number_to_word_arabic.h"

#include <QRegularExpression>

namespace pay {

namespace money_digits {

// Exponents beyond this are refused: they are typing slips, and keeping them
// would make every later sum carry hundreds of digits.
constexpr int kMaxExponent = 400;

// Digits without leading zeros ("0" for zero).
QString stripLeadingZeros(const QString& digits)
{
    // The loop stops one short of the end, so "000" keeps its last "0"; an empty string comes back
    // empty.
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits.at(first) == u'0')
        ++first;
    return digits.mid(first);
}

// Compares two digit strings without leading zeros by magnitude.
int compareMagnitude(const QString& a, const QString& b)
{
    // The longer string is the larger number only because leading zeros are gone and both sides
    // stand at one scale.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return QString::compare(a, b);
}

// Adds from the last digit, a finished string counting as zeros. "95" + "7": 5 + 7 writes 2 and
// carries 1, 9 + 1 writes 0 and carries 1, and the carry alone keeps the loop going for the final
// 1: "102".
QString addDigits(const QString& a, const QString& b)
{
    QString out;
    out.reserve(qMax(a.size(), b.size()) + 1);
    int carry = 0;
    qsizetype i = a.size() - 1;
    qsizetype j = b.size() - 1;
    while (i >= 0 || j >= 0 || carry) {
        int d = carry;
        if (i >= 0)
            d += a.at(i--).unicode() - u'0';
        if (j >= 0)
            d += b.at(j--).unicode() - u'0';
        out.prepend(QChar(u'0' + d % 10));
        carry = d / 10;
    }
    return stripLeadingZeros(out);
}

// a - b for |a| >= |b|.
QString subtractDigits(const QString& a, const QString& b)
{
    // A borrow left after the first digit would be lost, which is why callers must pass the larger
    // magnitude first.
    QString out;
    out.reserve(a.size());
    int borrow = 0;
    qsizetype j = b.size() - 1;
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        int d = (a.at(i).unicode() - u'0') - borrow;
        if (j >= 0)
            d -= b.at(j--).unicode() - u'0';
        borrow = d < 0 ? 1 : 0;
        // The lowest d is 0 - 1 - 9 = -10, so adding ten once is enough.
        if (d < 0)
            d += 10;
        out.prepend(QChar(u'0' + d));
    }
    return stripLeadingZeros(out);
}

QString groupThousands(const QString& digits)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma precedes a digit when the digits from it to the end are a multiple of three: in
        // "1234567" before 2 (six left) and 5 (three left). A sign would be counted as a digit, so
        // callers pass magnitudes only.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.append(u',');
        grouped.append(digits.at(i));
    }
    return grouped;
}

} // namespace money_digits

std::optional<Money> Money::parse(const QString& text)
{
    // Groups: 1 the sign, 2 and 3 the whole part and fraction, 4 the fraction of a number that
    // starts with its point, 5 the exponent. "5." and ".5" match, "." alone does not. The digit
    // arithmetic relies on [0-9] admitting ASCII digits only.
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]?)(?:([0-9]+)(?:\\.([0-9]*))?|\\.([0-9]+))(?:[eE]([+-]?[0-9]+))?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;

    const QString whole = match.captured(2);
    const QString fraction = match.hasCaptured(4) ? match.captured(4) : match.captured(3);
    int exponent = 0;
    if (match.hasCaptured(5)) {
        // An exponent too long for an int is out of range anyway.
        const QString expText = match.captured(5);
        bool ok = false;
        // Six characters, sign included, fit an int; a longer text skips toInt, leaves ok false
        // and is refused by the same test.
        exponent = expText.size() <= 6 ? expText.toInt(&ok) : 0;
        if (!ok || exponent > money_digits::kMaxExponent || exponent < -money_digits::kMaxExponent)
            return std::nullopt;
    }

    Money money;
    QString digits = whole + fraction;
    int scale = int(fraction.size()) - exponent;
    // A negative scale means whole digits are missing: "1.5e3" gives "15" at scale 1 - 3 = -2, so
    // two zeros make it "1500" at scale 0.
    if (scale < 0) {
        digits.append(QString(-scale, u'0'));
        scale = 0;
    }
    digits = money_digits::stripLeadingZeros(digits.isEmpty() ? QStringLiteral("0") : digits);
    // Trailing fractional zeros carry no value; dropping them keeps the
    // plain form short ("100.50" → "100.5").
    while (scale > 0 && digits.size() > 1 && digits.endsWith(u'0')) {
        digits.chop(1);
        --scale;
    }
    // "0.00" arrives here as "0" still at scale 2; without this reset it would not equal a plain
    // "0".
    if (digits == QLatin1String("0"))
        scale = 0;
    money.m_digits = digits;
    money.m_scale = scale;
    money.m_negative = match.captured(1) == QLatin1String("-") && digits != QLatin1String("0");
    return money;
}

Money Money::operator+(const Money& other) const
{
    Money sum = *this;
    sum += other;
    return sum;
}

// Equal signs add magnitudes; differing signs subtract the smaller magnitude from the larger and
// keep the larger one's sign. 100.5 + -0.75 becomes "10050" and "75" at scale 2, difference
// "9975", so 99.75. Members are written last, so adding an amount to itself works.
Money& Money::operator+=(const Money& other)
{
    const int scale = qMax(m_scale, other.m_scale);
    // Zeros appended raise an operand to the common scale. Zero stays "0", since "00" would
    // mislead the length test in compareMagnitude.
    const QString a = m_digits == QLatin1String("0") ? m_digits : m_digits + QString(scale - m_scale, u'0');
    const QString b =
        other.m_digits == QLatin1String("0") ? other.m_digits : other.m_digits + QString(scale - other.m_scale, u'0');

    QString digits;
    bool negative = false;
    if (m_negative == other.m_negative) {
        digits = money_digits::addDigits(a, b);
        negative = m_negative;
    } else if (money_digits::compareMagnitude(a, b) >= 0) {
        digits = money_digits::subtractDigits(a, b);
        negative = m_negative;
    } else {
        digits = money_digits::subtractDigits(b, a);
        negative = other.m_negative;
    }

    // A sum can end in new zeros: 0.5 + 0.5 gives "10" at scale 1, cut to "1" at scale 0.
    int newScale = scale;
    while (newScale > 0 && digits.size() > 1 && digits.endsWith(u'0')) {
        digits.chop(1);
        --newScale;
    }
    if (digits == QLatin1String("0")) {
        newScale = 0;
        negative = false;
    }
    m_digits = digits;
    m_scale = newScale;
    m_negative = negative;
    return *this;
}

Money Money::operator-() const
{
    Money negated = *this;
    negated.m_negative = !m_negative && !isZero();
    return negated;
}

bool Money::isZero() const
{
    return m_digits == QLatin1String("0");
}

bool Money::isNegative() const
{
    return m_negative;
}

QString Money::plainText() const
{
    QString whole;
    QString fraction;
    if (m_scale == 0) {
        whole = m_digits;
        // This "0" marks a whole amount for exactGroupedText and amountInWords. A real fraction
        // cannot read "0", because its trailing zeros were cut.
        fraction = QStringLiteral("0");
    } else {
        // 0.05 is held as "5" at scale 2: padding adds 2 - 1 + 1 = 2 zeros, and "005" splits into
        // "0" and "05".
        const QString padded =
            m_digits.size() <= m_scale ? QString(m_scale - m_digits.size() + 1, u'0') + m_digits : m_digits;
        whole = padded.left(padded.size() - m_scale);
        fraction = padded.right(m_scale);
    }
    return (m_negative ? QStringLiteral("-") : QString()) + whole + u'.' + fraction;
}

QString Money::roundedMagnitude() const
{
    if (m_scale == 0)
        return m_digits;
    if (m_digits.size() <= m_scale) {
        // Below one: rounds up only from half (first fractional digit 5..9).
        const bool up = m_digits.size() == m_scale && m_digits.at(0) >= u'5';
        return up ? QStringLiteral("1") : QStringLiteral("0");
    }
    const QString whole = m_digits.left(m_digits.size() - m_scale);
    // The first fractional digit alone decides. 999.5 is "9995" at scale 1: whole "999", next
    // digit 5, so the result is "1000".
    const bool up = m_digits.at(whole.size()) >= u'5';
    return up ? money_digits::addDigits(whole, QStringLiteral("1")) : whole;
}

QString Money::roundedText() const
{
    const QString magnitude = roundedMagnitude();
    // An amount that rounds to zero has no sign.
    if (m_negative && magnitude != QLatin1String("0"))
        return u'-' + magnitude;
    return magnitude;
}

QString Money::groupedText() const
{
    const QString magnitude = roundedMagnitude();
    const QString grouped = money_digits::groupThousands(magnitude);
    if (m_negative && magnitude != QLatin1String("0"))
        return QStringLiteral(u"\u200E-") + grouped;
    return grouped;
}

QString Money::exactGroupedText() const
{
    const QString plain = plainText();
    const qsizetype point = plain.indexOf(u'.');
    const QString fraction = plain.mid(point + 1);
    QString text = groupedText();
    // Without a fraction nothing was rounded, so the grouped text is already exact.
    if (fraction == QLatin1String("0"))
        return text;
    // The whole part without rounding, grouped as groupedText groups it.
    const QString whole = plain.left(point).remove(u'-');
    text = money_digits::groupThousands(whole) + u'.' + fraction;
    // An amount with a fraction is not zero, so the sign needs no further test: -0.4 stays "-0.4"
    // here, while groupedText gives "0".
    if (m_negative)
        return QStringLiteral(u"\u200E-") + text;
    return text;
}

QString amountInWords(const Money& amount)
{
    if (amount.isNegative())
        return {};
    const QString plain = amount.plainText();
    const qsizetype point = plain.indexOf(u'.');
    const QString whole = plain.left(point);
    const QString fraction = plain.mid(point + 1);
    if (fraction == QLatin1String("0"))
        return Tafqeet::convert(whole);
    const QString zero = QStringLiteral(u"صفر");
    const QString wholeWords = whole == QLatin1String("0") ? zero : Tafqeet::convert(whole);
    qsizetype zeros = 0;
    // Ends before the text does, since the last digit of a fraction is not zero once "0" itself is
    // ruled out above.
    while (fraction.at(zeros) == u'0')
        ++zeros;
    const QString fractionWords = Tafqeet::convert(fraction.mid(zeros));
    // If either part has no words the whole answer is empty, rather than an amount with a part
    // missing.
    if (wholeWords.isEmpty() || fractionWords.isEmpty())
        return {};
    QStringList words{wholeWords, QStringLiteral(u"فاصلة")};
    for (qsizetype i = 0; i < zeros; ++i)
        words << zero;
    words << fractionWords;
    return words.join(u' ');
}

Money sumOf(const QStringList& amounts)
{
    Money total;
    for (const QString& text : amounts) {
        if (const std::optional<Money> amount = Money::parse(text))
            total += *amount;
    }
    return total;
}

QString moneyText(const Money& amount, const QString& currency)
{
    return amount.exactGroupedText() + u' ' + currency;
}

} // namespace pay
