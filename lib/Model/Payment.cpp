/*
 * Turns server rows into payment records. The number, the figures and the fee state are read at
 * once, while the texts sit in a locked cache that copies of a record share; short ones are filled
 * in when the record is made, long ones on first request, from the row kept with it. For a server
 * answer, paymentRows must run first: it refuses the whole list for one unreadable row, and
 * paymentsOf and preparePayments build records without repeating that check.
 */
#include "Model/Payment.h"

#include "Admin/Pay/PaymentItem.h"

#include <QRegularExpression>

#include <mutex>

namespace pay {

namespace payment_record {

// The row's key of each text, in Payment::Text's order.
constexpr std::array<const char*, 8> kTextKeys{"student", "title", "payment_type", "payment_method",
                                               "currency", "year", "date", "note"};

// A text stored longer than this (in bytes) is read when first asked for:
// no real name, code or note comes near it.
constexpr std::size_t kReadLater = 4096;

// A payment number: a whole number, as digits or as a JSON number.
bool isNumber(const Json& row)
{
    const Json* id = json::member(row, "pay_id");
    if (!id)
        return false;
    // A non-negative number can be held as signed or unsigned, depending on how the Json was made,
    // so both are accepted.
    if (id->is_number_unsigned() || (id->is_number_integer() && id->get<std::int64_t>() >= 0))
        return true;
    if (!id->is_string())
        return false;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    return digits.match(json::textOf(*id)).hasMatch();
}

} // namespace payment_record

// The outer optional tells whether a text has been read, the inner one whether the row has it.
// With a single level, an absent text would be looked up again on every call.
struct Payment::Texts {
    std::mutex lock;
    std::array<std::optional<std::optional<QString>>, std::size_t(Text::Count)> read;
};

// The reference outlives the lock: a slot is filled once and not changed afterwards, so it holds
// as long as some copy of the record does.
const std::optional<QString>& Payment::stored(Text which) const
{
    static const std::optional<QString> none;
    // A default payment, or one made from a row that is no object, has no cache; its texts all
    // read as absent.
    if (!m_texts)
        return none;
    const std::lock_guard<std::mutex> hold(m_texts->lock);
    std::optional<std::optional<QString>>& slot = m_texts->read[std::size_t(which)];
    if (!slot)
        slot = valueText(*m_row, payment_record::kTextKeys[std::size_t(which)]);
    return *slot;
}

QString Payment::text(Text which) const
{
    return stored(which).value_or(QString());
}

std::optional<QString> Payment::note() const
{
    return noteOf(stored(Text::Note));
}

Payment Payment::of(std::shared_ptr<const Json> row)
{
    Payment payment;
    if (!row || !row->is_object())
        return payment;
    payment.m_row = std::move(row);
    const Json& r = *payment.m_row;
    payment.id = textOf(r, "pay_id");
    payment.m_texts = std::make_shared<Texts>();
    for (std::size_t which = 0; which < payment_record::kTextKeys.size(); ++which) {
        const Json* value = json::member(r, payment_record::kTextKeys[which]);
        // Only a long string is left for later. An absent or non-string value is settled now, its
        // none included.
        if (!value || !value->is_string() || value->get_ref<const std::string&>().size() <= payment_record::kReadLater)
            payment.m_texts->read[which] = valueText(r, payment_record::kTextKeys[which]);
    }
    // The stored text and the parsed figure are kept apart, so amountText can still show an amount
    // that does not parse while calculations see none.
    payment.amountStored = valueText(r, "money");
    if (payment.amountStored)
        payment.amount = Money::parse(*payment.amountStored);
    payment.costStored = valueText(r, "cost");
    if (payment.costStored)
        payment.cost = Money::parse(*payment.costStored);
    payment.paidStored = valueText(r, "total_paid_by_student");
    if (payment.paidStored)
        payment.paid = Money::parse(*payment.paidStored);
    payment.feesComplete = pay::feesComplete(r);
    return payment;
}

Payment Payment::of(const Json& row)
{
    // Copies the row, so the record does not depend on the caller's object staying alive.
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
    return pay::feeLabel(feeType());
}

QString Payment::amountText() const
{
    return amount ? moneyText(*amount, currency()) : amountStored.value_or(absentText());
}

std::optional<Money> Payment::remaining() const
{
    if (!cost || !paid)
        return std::nullopt;
    // Goes negative when more was paid than the cost: 500 and 650.5 give -150.5.
    return *cost + -*paid;
}

std::optional<QDateTime> Payment::time() const
{
    // A date of thousands of characters is no date: not read out to be refused.
    const Json* stored = json::member(row(), "date");
    // Checks the length in the row itself, because date() would read the long text and keep it in
    // the cache.
    if (stored && stored->is_string() && stored->get_ref<const std::string&>().size() > payment_record::kReadLater)
        return std::nullopt;
    return paymentTime(date());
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
    // The answer is moved from only after every row has passed; on a refusal the caller's value is
    // unchanged. An empty list passes.
    return std::move(answer);
}

QList<Payment> paymentsOf(QList<Json> rows)
{
    QList<Payment> payments;
    payments.reserve(rows.size());
    // Each row is moved into its record, so a caller that moves its list in avoids copying the
    // JSON.
    for (Json& row : rows)
        payments.append(Payment::of(std::make_shared<const Json>(std::move(row))));
    return payments;
}

std::any preparePayments(const Json& rows)
{
    QList<Payment> payments;
    // Even here the result holds a QList<Payment>, so a cast to that type works for any input.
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
