#pragma once
// The season's payment figures per class as the dashboard shows them: the
// server's per-class summaries read into card models, their totals and the
// derived percentages. Counts are whole numbers only ("12.0" counts 0) and
// amounts exact decimals (pay::Money), so the totals never drift. An amount
// the server sent that does not read is never taken for 0: it shows as
// unreadable, and its class is left out of the sums, which say so.

#include "Admin/Pay/PaymentItem.h"
#include "Services/Network/Json.h"

#include <QList>
#include <QString>

#include <optional>

namespace pay_dashboard {

// The class avatar's colour family, picked from the title.
enum class ClassColour { Grey, Purple, Blue, Green, Orange, Teal };

// One fee type of one class.
struct TypeSummary {
    QString code;
    QString label;
    qint64 totalStudents = 0;
    qint64 paidStudents = 0;
    qint64 unpaidStudents = 0;
    pay::Money cost;
    pay::Money paidAmount;
    pay::Money requiredAmount;
    bool fullyPaid = false;
    // False when the server sent the amount but it does not read.
    bool costRead = true;
    bool paidRead = true;
    bool requiredRead = true;
};

// One class card.
struct ClassCard {
    QString id;
    std::optional<QString> title;
    qint64 students = 0;
    pay::Money required;
    pay::Money paid;
    // False when the server sent the amount but it does not read.
    bool requiredRead = true;
    bool paidRead = true;
    std::optional<QString> createDate;
    // Fee types in the vocabulary's order, only those the class holds.
    QList<TypeSummary> types;

    // Both class amounts read: the card's figures and the sums may use them.
    bool amountsRead() const { return requiredRead && paidRead; }
    // R − P; negative when the class paid more than required.
    pay::Money remaining() const;
    // P / R × 100 when R > 0 and both read, else 0; may pass 100.
    double paidPercent() const;
    // The bar's fill: paidPercent / 100 held to 0..1.
    double barFraction() const;
    // "37.5%": one decimal; unreadableText() when an amount does not read.
    QString percentText() const;
    // Green only above one half; exactly 50 is not.
    bool percentIsGood() const;
    // The title or "غير محدد".
    QString titleText() const;
    ClassColour colour() const;
};

// The sums of the classes whose amounts read; the others are counted.
struct Totals {
    qint64 students = 0;
    pay::Money required;
    pay::Money paid;
    qint64 unreadableClasses = 0;
    pay::Money remaining() const;
};

// The shown texts.
QString unknownText();  // "غير محدد"
QString unreadableText();  // "غير مقروء"
// Under the sums when classes were left out of them; empty for none.
QString leftOutText(qint64 classes);

// A count read strictly as a whole number: a JSON integer or a text of digits
// with an optional sign; anything else (12.0, "12.0", "abc", absent) is 0.
qint64 wholeCount(const Json& row, const char* key);
// An amount that may be missing: absent or null is 0 (nothing paid yet);
// a value that is not a finite decimal is none.
std::optional<pay::Money> readAmount(const Json& row, const char* key);
// True for the boolean true, the number 1 and the text "1".
bool isFullyPaid(const Json& value);

// The class colour of a title, first matching test wins.
ClassColour classColour(const std::optional<QString>& title);
// "5/3/2026" without leading zeros; "غير محدد" when absent; a text that does
// not read as a date is returned as it is.
QString formatDate(const std::optional<QString>& text);

// One class record; the record must be a JSON object.
ClassCard readClass(const Json& record);
// The answer as cards, in the server's order; none when it is not a list.
// Entries that are not objects are skipped.
std::optional<QList<ClassCard>> readAnswer(const Json& answer);
Totals totalsOf(const QList<ClassCard>& cards);

// The amount as shown: exact and grouped, as the receipt prints it.
QString moneyText(const pay::Money& amount);
// R − P as exact decimals.
pay::Money difference(const pay::Money& a, const pay::Money& b);

} // namespace pay_dashboard
