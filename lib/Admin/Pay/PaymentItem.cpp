/*
 * Turns loosely typed JSON payment rows into the text, labels and times that payment screens show,
 * and decides whether several rows may share one receipt. Most row lookups go through valueText,
 * which folds absent, null and structured values into none, and textOf, which makes that an empty
 * text. The receipt check builds on both and answers with a refusal text, or none when the rows
 * may be summed. Apart from constant tables and a compiled pattern, nothing is kept between calls.
 */
#include "Admin/Pay/PaymentItem.h"

#include "UI/Theme/BidiText.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace pay {


const QStringList& feeTypes()
{
    // Kept in step by hand with the keys of feeTypeLabels(): a code added to one table only would
    // have no label of its own, or be missing here.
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
    // The fallback is whichever entry stands first, so reordering the table changes the label of
    // unknown and missing codes.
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
    // Tests for the same absent cases as valueText, but without calling it, since that would read
    // the whole text before the cut.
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
    // Only this exact spelling counts; an empty note or "NULL" comes back as stored.
    if (stored && *stored == QLatin1String("null"))
        return std::nullopt;
    return stored;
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
    // Must come first: the comparisons below take their reference values from rows.first().
    if (rows.isEmpty())
        return noRowsText();
    // A receipt is one student's money in one currency: summing anything
    // else prints a total nobody paid.
    const Json& first = rows.first();
    const QString student = textOf(first, "student");
    const QString currency = textOf(first, "currency");
    const QString title = textOf(first, "title");
    const std::optional<QString> firstId = valueText(first, "stud_id");
    // The first row is checked too, because its own id may differ from studentId.
    for (const Json& row : rows) {
        if (textOf(row, "currency") != currency || textOf(row, "student") != student)
            return mixedRowsText();
        // Where the server names the student by id, the ids decide.
        const std::optional<QString> id = valueText(row, "stud_id");
        // With studentId "7", a row with id "8" is refused; with studentId empty, ids "7" and "8"
        // in two rows are refused against each other.
        if (id && ((!studentId.isEmpty() && *id != studentId) || (firstId && *id != *firstId)))
            return mixedRowsText();
        // An id on some rows only leaves the others unproven, so the mixture is refused even when
        // the names agree.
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
        // Runs after the whole identity check, so a mixed selection is reported as such before any
        // unreadable amount.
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
    // The pattern checks digits only; a day such as 2026-02-30 is turned away here.
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (match.hasCaptured(4)) {
        // Pads then cuts the fraction to milliseconds: "5" becomes "500", 500 ms, and "123456"
        // becomes "123". Further digits are dropped, not rounded.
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
        // "+03:30", "+0330" and "+03" all reduce to digits: 3 hours 30 minutes gives 12600
        // seconds, and a missing minute part counts as 0.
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
    // The calendar day can change here: 22:30Z on 5 March is 01:30 on 6 March where local time is
    // three hours ahead.
    return zoned.toLocalTime();
}

} // namespace pay
