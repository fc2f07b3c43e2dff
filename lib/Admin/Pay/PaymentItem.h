#pragma once
// The fee vocabulary and the row lookups every payment screen shares; values
// are read through their text form (a JSON number 250000 reads "250000").
// A payment itself is read once into its record (Model/Payment.h), its
// amount an exact decimal (Model/Money.h).

#include "Model/Money.h"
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
