#pragma once
// The season's payment figures per class as the dashboard shows them: the
// server's per-class summaries read into card models, their totals and the
// derived percentages. Counts are whole numbers ("12" and "12.0" alike) and
// amounts exact decimals (pay::Money), so the totals never drift. A figure
// the row lacks is never taken for 0, nor one that does not read: it shows
// as "—" or as unreadable, nothing is derived from it, and its class is left
// out of the sums, which name it.

#include "Admin/Pay/PaymentItem.h"
#include "Services/Network/Json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pay_dashboard {

// The class avatar's colour family, picked from the title.
enum class ClassColour { Grey, Purple, Blue, Green, Orange, Teal };

// How a figure of the server's row was read: a value; absent (missing or
// null), shown "—"; or sent but unreadable.
enum class Figure { Read, Absent, Unreadable };
// The figure of two that reads worse: unreadable, then absent, then read.
Figure worse(Figure a, Figure b);

// One fee type of one class.
struct TypeSummary {
    QString code;
    QString label;
    // None when absent or not a whole number.
    std::optional<qint64> totalStudents;
    std::optional<qint64> paidStudents;
    std::optional<qint64> unpaidStudents;
    pay::Money cost;
    pay::Money paidAmount;
    pay::Money requiredAmount;
    bool fullyPaid = false;
    Figure costFigure = Figure::Read;
    Figure paidFigure = Figure::Read;
    Figure requiredFigure = Figure::Read;

    bool operator==(const TypeSummary&) const = default;
};

// One class card.
struct ClassCard {
    QString id;
    std::optional<QString> title;
    // None when absent or not a whole number.
    std::optional<qint64> students;
    pay::Money required;
    pay::Money paid;
    Figure requiredFigure = Figure::Read;
    Figure paidFigure = Figure::Read;
    std::optional<QString> createDate;
    // Fee types in the vocabulary's order, only those the class holds.
    QList<TypeSummary> types;

    bool operator==(const ClassCard&) const = default;

    // Both class amounts read: the card's figures and the sums may use them.
    bool amountsRead() const { return amountsFigure() == Figure::Read; }
    // How the pair of class amounts reads (worse of the two).
    Figure amountsFigure() const { return worse(requiredFigure, paidFigure); }
    // R − P; negative when the class paid more than required. Meaningful
    // only when amountsRead().
    pay::Money remaining() const;
    // P / R × 100 when R > 0 and both read, else 0; may pass 100.
    double paidPercent() const;
    // The bar's fill: paidPercent / 100 held to 0..1.
    double barFraction() const;
    // "37.5%": one decimal; "—" when an amount is absent, unreadableText()
    // when one does not read.
    QString percentText() const;
    // Green only above one half; exactly 50 is not.
    bool percentIsGood() const;
    // The title or "غير محدد".
    QString titleText() const;
    ClassColour colour() const;
};

// The sums of the classes whose figures read; the others are named.
struct Totals {
    // The students of the classes whose count reads.
    qint64 students = 0;
    // The amounts of the classes whose two amounts read.
    pay::Money required;
    pay::Money paid;
    // The titles of the classes left out of a sum, a figure of theirs
    // absent or unreadable, in the server's order.
    QStringList leftOut;
    pay::Money remaining() const;
};

// The shown texts.
QString unknownText();  // "غير محدد"
QString unreadableText();  // "غير مقروء"
QString absentText();  // "—"
// Under the sums when classes were left out of them, naming them; empty for
// none.
QString leftOutText(const QStringList& titles);

// A count read as a whole number in any of its JSON forms: an integer, a
// number or a text of digits with an optional sign and a fraction of zeros
// ("12", 12.0, "12.0"); none when absent, null or anything else ("12.5",
// "abc").
std::optional<qint64> wholeCount(const Json& row, const char* key);
// An amount as read: none for absent or null (Figure::Absent), for a value
// that is not a finite decimal (Figure::Unreadable).
std::optional<pay::Money> readAmount(const Json& row, const char* key, Figure* figure = nullptr);
// The amount as shown: its text as the receipt prints it when read, else
// "—" or unreadableText().
QString figureText(const pay::Money& amount, Figure figure);
// A count as shown: its digits, "—" when there is none.
QString countText(const std::optional<qint64>& count);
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
