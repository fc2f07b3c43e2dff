#pragma once
// Money is exact: amounts are finite decimals summed as decimals and rounded
// half away from zero, never through binary floating point. Every screen and
// paper shows an amount one way: exact and grouped, as the receipt prints it
// (moneyText, Money::exactGroupedText).

#include <QString>
#include <QStringList>

#include <optional>

namespace pay {

// An exact decimal amount: digits scaled by a power of ten.
class Money {
public:
    // A finite decimal text: optional sign, digits with an optional decimal
    // point, optional exponent; blanks around it ignored. None for anything
    // else ("", "abc", "nan", "inf", "1e999" and exponents beyond ±400).
    static std::optional<Money> parse(const QString& text);

    Money() = default;
    Money operator+(const Money& other) const;
    Money& operator+=(const Money& other);
    // -amount, exactly.
    Money operator-() const;
    bool isZero() const;
    bool isNegative() const;
    // Held alike (the same digits at the same scale), so shown alike.
    bool operator==(const Money&) const = default;

    // Plain decimal form, always with a fractional part: "150000.0", "0.3",
    // "-5.0", "100.5".
    QString plainText() const;
    // Rounded half away from zero to a whole number: 150000.6 → "150001",
    // -0.5 → "-1".
    QString roundedText() const;
    // The rounded amount as TextMoney writes it ("#,##0"; a negative one
    // starts with a left-to-right mark and "-"): "1,234,568".
    QString groupedText() const;
    // The exact amount with its whole part grouped and its fraction as it
    // is, without trailing zeros: "100.5", "250,000.4", "150,000" for
    // 150000.00. What paper prints: a receipt never hides part of a dinar,
    // and its lines add up to its total.
    QString exactGroupedText() const;

private:
    // The rounded whole amount without sign.
    QString roundedMagnitude() const;

    // value = m_digits × 10^-m_scale, m_digits without sign.
    QString m_digits = QStringLiteral("0");
    int m_scale = 0;
    bool m_negative = false;
};

// The exact amount in Arabic words (Tafqeet): a whole amount as its number;
// a fraction as the whole part ("صفر" when none), "فاصلة" and the digits
// after the point read as one number, each leading zero read "صفر"
// (100.5: "مائة فاصلة خمسة", 0.05: "صفر فاصلة صفر خمسة"). Empty for a
// negative amount and for parts longer than Tafqeet writes.
QString amountInWords(const Money& amount);

// The sum of the amounts that parse (others count as nothing).
Money sumOf(const QStringList& amounts);
// An amount as every payment screen shows it: grouped and exact, then the
// currency ("305,000 د.ع", "100.5 د.ع").
QString moneyText(const Money& amount, const QString& currency);

} // namespace pay
