#include "Admin/Pay/PaymentItem.h"

#include "Services/Data/number_to_word_arabic.h"
#include "UI/Theme/BidiText.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace pay {

namespace payment_item {

// Exponents beyond this are refused: they are typing slips, and keeping them
// would make every later sum carry hundreds of digits.
constexpr int kMaxExponent = 400;

// Digits without leading zeros ("0" for zero).
QString stripLeadingZeros(const QString& digits)
{
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits.at(first) == u'0')
        ++first;
    return digits.mid(first);
}

// Compares two digit strings without leading zeros by magnitude.
int compareMagnitude(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return QString::compare(a, b);
}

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
    QString out;
    out.reserve(a.size());
    int borrow = 0;
    qsizetype j = b.size() - 1;
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        int d = (a.at(i).unicode() - u'0') - borrow;
        if (j >= 0)
            d -= b.at(j--).unicode() - u'0';
        borrow = d < 0 ? 1 : 0;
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
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.append(u',');
        grouped.append(digits.at(i));
    }
    return grouped;
}

} // namespace payment_item

const QStringList& feeTypes()
{
    static const QStringList types{QStringLiteral("tuition"), QStringLiteral("clothes"), QStringLiteral("exam"),
                                   QStringLiteral("books")};
    return types;
}

const QList<QPair<QString, QString>>& feeTypeLabels()
{
    static const QList<QPair<QString, QString>> labels{
        {QStringLiteral("tuition"), QStringLiteral(u"قسط دراسي")},
        {QStringLiteral("clothes"), QStringLiteral(u"ملابس")},
        {QStringLiteral("exam"), QStringLiteral(u"اجور اختبار")},
        {QStringLiteral("books"), QStringLiteral(u"كتب")},
    };
    return labels;
}

QString feeLabel(const QString& code)
{
    for (const auto& [key, label] : feeTypeLabels()) {
        if (key == code)
            return label;
    }
    return feeTypeLabels().constFirst().second;
}

const QStringList& paymentMethods()
{
    static const QStringList methods{QStringLiteral(u"نقداً"), QStringLiteral(u"فيزا")};
    return methods;
}

QString defaultPaymentYear()
{
    return QStringLiteral("2026-2027");
}

QString defaultCurrency()
{
    return QStringLiteral(u"د.ع");
}

std::optional<QString> valueText(const Json& row, const char* key)
{
    const Json* value = json::member(row, key);
    // Lists and maps are no field of a payment row: read as absent, like json::field.
    if (!value || value->is_null() || value->is_structured())
        return std::nullopt;
    return json::textOf(*value);
}

QString textOf(const Json& row, const char* key)
{
    return valueText(row, key).value_or(QString());
}

QString shownTextOf(const Json& row, const char* key, qsizetype limit)
{
    const Json* value = json::member(row, key);
    if (!value || value->is_null() || value->is_structured())
        return QString();
    return json::fieldPrefix(row, key, limit, QString());
}

QString payId(const Json& row)
{
    return textOf(row, "pay_id");
}

QString feeLabelOf(const Json& row)
{
    return feeLabel(textOf(row, "payment_type"));
}

namespace payment_item {

// A row's amount written by one of Money's forms, and its currency; the raw
// money text when it is not a number.
QString rowAmount(const Json& row, QString (Money::*form)() const)
{
    const QString money = textOf(row, "money");
    const std::optional<Money> amount = Money::parse(money);
    if (!amount)
        return money;
    return ((*amount).*form)() + u' ' + textOf(row, "currency");
}

} // namespace payment_item

QString amountText(const Json& row)
{
    return payment_item::rowAmount(row, &Money::groupedText);
}

QString exactAmountText(const Json& row)
{
    return payment_item::rowAmount(row, &Money::exactGroupedText);
}

QString moneyText(const Money& amount, const QString& currency)
{
    return amount.exactGroupedText() + u' ' + currency;
}

QString studentChoice(const Json& student)
{
    return bidi::isolate(textOf(student, "stud_name")) + QStringLiteral(" — ") + bidi::isolate(textOf(student, "title"));
}

bool feesComplete(const Json& row)
{
    return textOf(row, "state") == QLatin1String("1");
}

std::optional<QString> noteOf(const Json& row)
{
    return noteOf(valueText(row, "note"));
}

std::optional<QString> noteOf(std::optional<QString> stored)
{
    if (stored && *stored == QLatin1String("null"))
        return std::nullopt;
    return stored;
}

std::optional<Money> Money::parse(const QString& text)
{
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
        exponent = expText.size() <= 6 ? expText.toInt(&ok) : 0;
        if (!ok || exponent > payment_item::kMaxExponent || exponent < -payment_item::kMaxExponent)
            return std::nullopt;
    }

    Money money;
    QString digits = whole + fraction;
    int scale = int(fraction.size()) - exponent;
    if (scale < 0) {
        digits.append(QString(-scale, u'0'));
        scale = 0;
    }
    digits = payment_item::stripLeadingZeros(digits.isEmpty() ? QStringLiteral("0") : digits);
    // Trailing fractional zeros carry no value; dropping them keeps the
    // plain form short ("100.50" → "100.5").
    while (scale > 0 && digits.size() > 1 && digits.endsWith(u'0')) {
        digits.chop(1);
        --scale;
    }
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

Money& Money::operator+=(const Money& other)
{
    const int scale = qMax(m_scale, other.m_scale);
    const QString a = m_digits == QLatin1String("0") ? m_digits : m_digits + QString(scale - m_scale, u'0');
    const QString b =
        other.m_digits == QLatin1String("0") ? other.m_digits : other.m_digits + QString(scale - other.m_scale, u'0');

    QString digits;
    bool negative = false;
    if (m_negative == other.m_negative) {
        digits = payment_item::addDigits(a, b);
        negative = m_negative;
    } else if (payment_item::compareMagnitude(a, b) >= 0) {
        digits = payment_item::subtractDigits(a, b);
        negative = m_negative;
    } else {
        digits = payment_item::subtractDigits(b, a);
        negative = other.m_negative;
    }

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
        fraction = QStringLiteral("0");
    } else {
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
    const bool up = m_digits.at(whole.size()) >= u'5';
    return up ? payment_item::addDigits(whole, QStringLiteral("1")) : whole;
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
    const QString grouped = payment_item::groupThousands(magnitude);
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
    if (fraction == QLatin1String("0"))
        return text;
    // The whole part without rounding, grouped as groupedText groups it.
    const QString whole = plain.left(point).remove(u'-');
    text = payment_item::groupThousands(whole) + u'.' + fraction;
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
    while (fraction.at(zeros) == u'0')
        ++zeros;
    const QString fractionWords = Tafqeet::convert(fraction.mid(zeros));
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

QString noRowsText()
{
    return QStringLiteral("لا توجد دفعات للطباعة");
}

QString mixedRowsText()
{
    return QStringLiteral("لا يمكن جمع دفعات طلاب أو عملات مختلفة في وصل واحد");
}

QString unreadableAmountText(const QString& payId)
{
    return QStringLiteral("مبلغ الدفعة رقم ") + bidi::isolate(payId) + QStringLiteral(" غير مقروء");
}

std::optional<QString> combinedRefusal(const QList<Json>& rows, const QString& studentId)
{
    if (rows.isEmpty())
        return noRowsText();
    // A receipt is one student's money in one currency: summing anything
    // else prints a total nobody paid.
    const Json& first = rows.first();
    const QString student = textOf(first, "student");
    const QString currency = textOf(first, "currency");
    const QString title = textOf(first, "title");
    const std::optional<QString> firstId = valueText(first, "stud_id");
    for (const Json& row : rows) {
        if (textOf(row, "currency") != currency || textOf(row, "student") != student)
            return mixedRowsText();
        // Where the server names the student by id, the ids decide.
        const std::optional<QString> id = valueText(row, "stud_id");
        if (id && ((!studentId.isEmpty() && *id != studentId) || (firstId && *id != *firstId)))
            return mixedRowsText();
        if (firstId.has_value() != id.has_value())
            return mixedRowsText();
        // Rows read for all students share a name with any namesake: only
        // the class tells them apart. Rows read for one student may span a
        // change of class; the receipt then prints each row's own.
        if (studentId.isEmpty() && !id && textOf(row, "title") != title)
            return mixedRowsText();
    }
    // An amount that does not read would count as nothing in the total.
    for (const Json& row : rows) {
        if (!Money::parse(textOf(row, "money")))
            return unreadableAmountText(payId(row));
    }
    return std::nullopt;
}

std::optional<QDateTime> paymentTime(const QString& text)
{
    // A date, then optionally a blank or "T", a time with optional seconds
    // and fraction, and optionally "Z" or an offset.
    static const QRegularExpression pattern(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})"
        "(?:[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]+))?)?"
        "(Z|[+-][0-9]{2}(?::?[0-9]{2})?)?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;

    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (match.hasCaptured(4)) {
        const int ms = match.hasCaptured(7) ? QString(match.captured(7) + QStringLiteral("00")).left(3).toInt() : 0;
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.hasCaptured(6) ? match.captured(6).toInt() : 0, ms);
        if (!time.isValid())
            return std::nullopt;
    }

    const QString zone = match.captured(8);
    if (zone.isEmpty()) {
        const QDateTime local(date, time, Qt::LocalTime);
        if (!local.isValid())
            return std::nullopt;
        return local;
    }
    int offset = 0;
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        const QString digits = zone.mid(1).remove(u':');
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 60 + minutes) * 60 * (zone.startsWith(u'-') ? -1 : 1);
    }
    const QDateTime zoned(date, time, QTimeZone(offset));
    if (!zoned.isValid())
        return std::nullopt;
    return zoned.toLocalTime();
}

} // namespace pay
