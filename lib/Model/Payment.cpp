#include "Model/Payment.h"

#include "Admin/Pay/PaymentItem.h"

#include <QRegularExpression>

namespace pay {

namespace payment_record {

// A payment number: a whole number, as digits or as a JSON number.
bool isNumber(const Json& row)
{
    const Json* id = json::member(row, "pay_id");
    if (!id)
        return false;
    if (id->is_number_unsigned() || (id->is_number_integer() && id->get<std::int64_t>() >= 0))
        return true;
    if (!id->is_string())
        return false;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    return digits.match(json::textOf(*id)).hasMatch();
}

} // namespace payment_record

Payment Payment::of(std::shared_ptr<const Json> row)
{
    Payment payment;
    if (!row || !row->is_object())
        return payment;
    payment.m_row = std::move(row);
    const Json& r = *payment.m_row;
    payment.id = textOf(r, "pay_id");
    payment.student = textOf(r, "student");
    payment.className = textOf(r, "title");
    payment.feeType = textOf(r, "payment_type");
    payment.method = textOf(r, "payment_method");
    payment.currency = textOf(r, "currency");
    payment.year = textOf(r, "year");
    payment.date = textOf(r, "date");
    payment.amountStored = valueText(r, "money");
    if (payment.amountStored)
        payment.amount = Money::parse(*payment.amountStored);
    payment.costStored = valueText(r, "cost");
    if (payment.costStored)
        payment.cost = Money::parse(*payment.costStored);
    payment.paidStored = valueText(r, "total_paid_by_student");
    if (payment.paidStored)
        payment.paid = Money::parse(*payment.paidStored);
    payment.note = noteOf(r);
    payment.feesComplete = pay::feesComplete(r);
    return payment;
}

Payment Payment::of(const Json& row)
{
    return of(std::make_shared<const Json>(row));
}

std::optional<QString> Payment::unreadable(const Json& row)
{
    if (!row.is_object())
        return QStringLiteral("not an object");
    if (!payment_record::isNumber(row))
        return QStringLiteral("no payment number");
    if (!Money::parse(textOf(row, "money")))
        return QStringLiteral("unreadable amount");
    return std::nullopt;
}

QString Payment::feeLabel() const
{
    return pay::feeLabel(feeType);
}

QString Payment::amountText() const
{
    return amount ? moneyText(*amount, currency) : amountStored.value_or(absentText());
}

std::optional<Money> Payment::remaining() const
{
    if (!cost || !paid)
        return std::nullopt;
    return *cost + -*paid;
}

std::optional<QDateTime> Payment::time() const
{
    return paymentTime(date);
}

std::optional<QString> Payment::dayText() const
{
    const std::optional<QDateTime> at = time();
    if (!at)
        return std::nullopt;
    return at->date().toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QString> Payment::clockText() const
{
    const std::optional<QDateTime> at = time();
    if (!at)
        return std::nullopt;
    return at->time().toString(QStringLiteral("HH:mm:ss"));
}

std::optional<Json> paymentRows(Json&& answer)
{
    if (!answer.is_array())
        return std::nullopt;
    for (const Json& row : answer) {
        if (Payment::unreadable(row))
            return std::nullopt;
    }
    return std::move(answer);
}

QList<Payment> paymentsOf(QList<Json> rows)
{
    QList<Payment> payments;
    payments.reserve(rows.size());
    for (Json& row : rows)
        payments.append(Payment::of(std::make_shared<const Json>(std::move(row))));
    return payments;
}

std::any preparePayments(const Json& rows)
{
    QList<Payment> payments;
    if (!rows.is_array())
        return payments;
    payments.reserve(qsizetype(rows.size()));
    for (const Json& row : rows)
        payments.append(Payment::of(row));
    return payments;
}

QList<Json> rowsOf(const QList<Payment>& payments)
{
    QList<Json> rows;
    rows.reserve(payments.size());
    for (const Payment& payment : payments)
        rows.append(payment.row());
    return rows;
}

QString absentText()
{
    return QStringLiteral("—");
}

} // namespace pay
