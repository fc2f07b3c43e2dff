#pragma once
// One payment as the school API answers it, the fee vocabulary and the
// amount rules every payment screen shares. A row stays the server's JSON
// object, handed whole from screen to screen; values are read through their
// text form (a JSON number 250000 reads "250000").
//
// Money is exact: amounts are finite decimals summed as decimals and rounded
// half away from zero, never through binary floating point.

#include "Services/Network/Json.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace pay {

// The four fee-type codes, in their fixed order.
const QStringList& feeTypes();
// Code → Arabic label, in the order of feeTypes().
const QList<QPair<QString, QString>>& feeTypeLabels();
// The label of a code; "قسط دراسي" for a code outside the table or none.
QString feeLabel(const QString& code);
// The two payment methods, cash ("نقداً", the default) first.
const QStringList& paymentMethods();
// The year preset in the entry form and the list's year filter.
QString defaultPaymentYear();
// The currency the entry form sends.
QString defaultCurrency();

// A row's value as text: texts as they are, numbers in their JSON form,
// none when the key is absent or null.
std::optional<QString> valueText(const Json& row, const char* key);
// valueText or an empty text.
QString textOf(const Json& row, const char* key);
// textOf as a label shows it: no more than limit characters of a longer
// text (and the next) are read out of the row, so a text of megabytes costs
// no more than that.
QString shownTextOf(const Json& row, const char* key, qsizetype limit);

// The shared lookups of a row.
QString payId(const Json& row);
QString feeLabelOf(const Json& row);
// TextMoney of "money", one blank, "currency" (formatted through Money, so
// the amount is read by the same parser as everywhere else); the raw money
// text when it is not a number.
QString amountText(const Json& row);
// As amountText, with the exact amount (Money::exactGroupedText), as paper
// and the combined receipt's page show it.
QString exactAmountText(const Json& row);
// A student as the payment pickers list one: the name first, then the class
// ("stud_name", "title"), each isolated, so that a narrow list cuts the class
// and never the name.
QString studentChoice(const Json& student);
// Fees complete: "state" is exactly the text "1".
bool feesComplete(const Json& row);
// "note" absent, null or the text "null" is no note.
std::optional<QString> noteOf(const Json& row);
// noteOf for the note already read out of its row with valueText.
std::optional<QString> noteOf(std::optional<QString> stored);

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
    bool isZero() const;
    bool isNegative() const;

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

// Why rows cannot be summed into one combined receipt: none, rows of more
// than one student or currency, or an amount that does not read as a number
// (the text names that payment). None when they can.
//
// A row names its student by text only, and full names repeat in a school,
// so one student is whatever is known to be one: rows read for one chosen
// student (studentId, empty when they were not) whose "stud_id", where the
// server sends one, is that student's; otherwise rows that agree on the name,
// the class "title" and every "stud_id" sent. Anything less is refused.
std::optional<QString> combinedRefusal(const QList<Json>& rows, const QString& studentId = {});
// The refusal texts.
QString noRowsText();
QString mixedRowsText();
QString unreadableAmountText(const QString& payId);

// The payment time of a row's "date": a text without zone is local time as
// written; one with "Z" or an offset is converted to local time. None when it
// does not parse.
std::optional<QDateTime> paymentTime(const QString& text);

} // namespace pay
