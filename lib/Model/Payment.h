#pragma once
// One payment as the school API answers it, read once into its record where
// the answer is read and handed to every screen that shows, edits or prints
// it. The server's row goes with the record, shared and untouched: an edit
// sends back every field the user did not change exactly as it was read.
//
// A payment read from the server has its number and an amount that reads;
// a row without them makes the whole read a failure (paymentRows), never a
// payment and never "gone". A figure the row lacks stays absent (shown "—"),
// never 0.

#include "Model/Money.h"
#include "Services/Network/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <any>
#include <array>
#include <memory>
#include <optional>

namespace pay {

class Payment {
public:
    // The record of a row: every field read through its text form (a JSON
    // number 250000 reads "250000"); absent, null, list or map fields read
    // as none. A row that is not an object reads as an empty payment.
    static Payment of(std::shared_ptr<const Json> row);
    static Payment of(const Json& row);
    // Why a row read from the server is no payment: not an object, no
    // number (a whole number, as a text of digits or a JSON number), or an
    // amount that does not read. None for a payment.
    static std::optional<QString> unreadable(const Json& row);

    // The server's row as read.
    const Json& row() const { return *m_row; }
    const std::shared_ptr<const Json>& sharedRow() const { return m_row; }

    QString id;             // "pay_id"
    // The row's texts (empty when absent). A long one is read out of the row
    // when first asked for, never with the record: a payment whose texts run
    // to megabytes costs nothing until a screen shows them.
    QString student() const { return text(Text::Student); }      // "student"
    QString className() const { return text(Text::ClassName); }  // "title"
    QString feeType() const { return text(Text::FeeType); }      // "payment_type", the code as stored
    QString method() const { return text(Text::Method); }        // "payment_method"
    QString currency() const { return text(Text::Currency); }    // "currency"
    QString year() const { return text(Text::Year); }            // "year"
    QString date() const { return text(Text::Date); }            // "date", as stored
    // "note": absent, null or the text "null" is no note.
    std::optional<QString> note() const;
    // "money": none when it does not read (only for a row that was not read
    // from the server, as a screen may be handed one); its text as stored,
    // none when absent.
    std::optional<Money> amount;
    std::optional<QString> amountStored;
    // "cost" (the fee type's required amount) and "total_paid_by_student":
    // none when absent; the text when present, the amount when it reads.
    std::optional<QString> costStored;
    std::optional<Money> cost;
    std::optional<QString> paidStored;
    std::optional<Money> paid;
    // The student's fees complete ("state" is exactly "1").
    bool feesComplete = false;

    // The fee type's Arabic label ("قسط دراسي" for a code outside the table).
    QString feeLabel() const;
    // The amount as every payment screen shows it: exact and grouped, then
    // the currency ("250,000.4 د.ع"); the stored text when it does not read,
    // "—" when the row has none.
    QString amountText() const;
    // cost - paid, exactly; none unless both are there and read.
    std::optional<Money> remaining() const;
    // The payment time, local; none when "date" does not parse.
    std::optional<QDateTime> time() const;
    // The date and the time as the payment screens show them ("2026-03-05",
    // "14:07:00"); none when "date" does not parse.
    std::optional<QString> dayText() const;
    std::optional<QString> clockText() const;

private:
    enum class Text { Student, ClassName, FeeType, Method, Currency, Year, Date, Note, Count };
    // The texts read so far, shared by the record's copies.
    struct Texts;

    QString text(Text which) const;
    // The text of which as valueText reads it, read now if not yet.
    const std::optional<QString>& stored(Text which) const;

    std::shared_ptr<const Json> m_row = std::make_shared<const Json>(Json::object());
    std::shared_ptr<Texts> m_texts;
};

// The reader's unwrap for an answer that must be a list of payments: the
// list when every element is a payment (Payment::unreadable), none (a wrong
// shape, told as a failure with its retry) otherwise.
std::optional<Json> paymentRows(Json&& answer);
// The records of rows checked by paymentRows, in their order.
QList<Payment> paymentsOf(QList<Json> rows);
// The reader's prepare for them (net::ReadRequest::prepare): the records of
// a list checked by paymentRows, a QList<Payment>, made beside its parse.
std::any preparePayments(const Json& rows);
// The server's rows of records.
QList<Json> rowsOf(const QList<Payment>& payments);

// What shows for a figure a payment lacks.
QString absentText();

} // namespace pay
