#include "Admin/Pay/PayDashboardModel.h"

#include "UI/Theme/BidiText.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace pay_dashboard {

namespace dashboard_model {

// Digits with an optional sign, nothing else; blanks around are allowed, as
// the server's texts sometimes carry them.
std::optional<qint64> wholeNumberText(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype start = (text.front() == u'+' || text.front() == u'-') ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace dashboard_model

QString unknownText()
{
    return QStringLiteral("غير محدد");
}

QString unreadableText()
{
    return QStringLiteral("غير مقروء");
}

QString leftOutText(qint64 classes)
{
    if (classes <= 0)
        return {};
    return QStringLiteral("لم تُحسب في المجاميع مبالغ ") + bidi::isolate(QString::number(classes))
        + QStringLiteral(" من الصفوف تعذرت قراءتها");
}

qint64 wholeCount(const Json& row, const char* key)
{
    const Json* value = json::member(row, key);
    if (!value)
        return 0;
    if (value->is_number_integer()) {
        if (value->is_number_unsigned()) {
            const auto wide = value->get<std::uint64_t>();
            return wide > std::uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(wide);
        }
        return value->get<std::int64_t>();
    }
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        return dashboard_model::wholeNumberText(QString::fromUtf8(text.data(), qsizetype(text.size()))).value_or(0);
    }
    return 0;
}

std::optional<pay::Money> readAmount(const Json& row, const char* key)
{
    const std::optional<QString> text = pay::valueText(row, key);
    if (!text) {
        // A list or a map in its place is no amount either.
        const Json* value = json::member(row, key);
        if (value && value->is_structured())
            return std::nullopt;
        return pay::Money();
    }
    return pay::Money::parse(*text);
}

bool isFullyPaid(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() == 1.0;
    if (value.is_string())
        return value.get_ref<const std::string&>() == "1";
    return false;
}

pay::Money difference(const pay::Money& a, const pay::Money& b)
{
    return a + -b;
}

QString moneyText(const pay::Money& amount)
{
    return amount.exactGroupedText();
}

pay::Money ClassCard::remaining() const
{
    return difference(required, paid);
}

double ClassCard::paidPercent() const
{
    if (!amountsRead() || required.isZero() || required.isNegative())
        return 0.0;
    const double r = required.plainText().toDouble();
    const double p = paid.plainText().toDouble();
    return p / r * 100.0;
}

double ClassCard::barFraction() const
{
    return std::clamp(paidPercent() / 100.0, 0.0, 1.0);
}

QString ClassCard::percentText() const
{
    if (!amountsRead())
        return unreadableText();
    return QString::number(paidPercent(), 'f', 1) + QLatin1Char('%');
}

bool ClassCard::percentIsGood() const
{
    return paidPercent() > 50.0;
}

QString ClassCard::titleText() const
{
    return title.value_or(unknownText());
}

ClassColour ClassCard::colour() const
{
    return classColour(title);
}

pay::Money Totals::remaining() const
{
    return difference(required, paid);
}

ClassColour classColour(const std::optional<QString>& title)
{
    if (!title)
        return ClassColour::Grey;
    if (title->contains(QLatin1String("KG")) || title->contains(QLatin1String("Nursery")))
        return ClassColour::Purple;
    if (title->contains(QStringLiteral("ابتدائي")))
        return ClassColour::Blue;
    if (title->contains(QStringLiteral("متوسط")))
        return ClassColour::Green;
    if (title->contains(QStringLiteral("اعدادي")))
        return ClassColour::Orange;
    return ClassColour::Teal;
}

QString formatDate(const std::optional<QString>& text)
{
    if (!text)
        return unknownText();
    QDate date;
    if (const std::optional<QDateTime> time = pay::paymentTime(*text))
        date = time->date();
    if (!date.isValid())
        return *text;
    return QString::number(date.day()) + QLatin1Char('/') + QString::number(date.month()) + QLatin1Char('/')
        + QString::number(date.year());
}

ClassCard readClass(const Json& record)
{
    ClassCard card;
    card.id = pay::textOf(record, "id");
    card.title = pay::valueText(record, "title");
    card.students = wholeCount(record, "total_students");
    const std::optional<pay::Money> required = readAmount(record, "total_required_amount");
    const std::optional<pay::Money> paid = readAmount(record, "total_paid_amount");
    card.required = required.value_or(pay::Money());
    card.paid = paid.value_or(pay::Money());
    card.requiredRead = required.has_value();
    card.paidRead = paid.has_value();
    card.createDate = pay::valueText(record, "createdate");
    const Json* types = json::member(record, "types");
    if (!types || !types->is_object())
        return card;
    for (const auto& [code, label] : pay::feeTypeLabels()) {
        const QByteArray key = code.toUtf8();
        const Json* type = json::member(*types, std::string_view(key.constData(), size_t(key.size())));
        if (!type || !type->is_object())
            continue;
        TypeSummary summary;
        summary.code = code;
        summary.label = label;
        summary.totalStudents = wholeCount(*type, "total_students");
        summary.paidStudents = wholeCount(*type, "paid_students");
        summary.unpaidStudents = wholeCount(*type, "unpaid_students");
        const std::optional<pay::Money> cost = readAmount(*type, "cost");
        const std::optional<pay::Money> typePaid = readAmount(*type, "total_paid_amount");
        const std::optional<pay::Money> typeRequired = readAmount(*type, "total_required_amount");
        summary.cost = cost.value_or(pay::Money());
        summary.paidAmount = typePaid.value_or(pay::Money());
        summary.requiredAmount = typeRequired.value_or(pay::Money());
        summary.costRead = cost.has_value();
        summary.paidRead = typePaid.has_value();
        summary.requiredRead = typeRequired.has_value();
        const Json* fully = json::member(*type, "is_fully_paid");
        summary.fullyPaid = fully && isFullyPaid(*fully);
        card.types.append(summary);
    }
    return card;
}

std::optional<QList<ClassCard>> readAnswer(const Json& answer)
{
    if (!answer.is_array())
        return std::nullopt;
    QList<ClassCard> cards;
    cards.reserve(qsizetype(answer.size()));
    for (const Json& record : answer) {
        if (record.is_object())
            cards.append(readClass(record));
    }
    return cards;
}

Totals totalsOf(const QList<ClassCard>& cards)
{
    Totals totals;
    for (const ClassCard& card : cards) {
        totals.students += card.students;
        // A class whose amount does not read is left out of both sums, so
        // that the remaining amount stays the difference of what was read.
        if (!card.amountsRead()) {
            ++totals.unreadableClasses;
            continue;
        }
        totals.required += card.required;
        totals.paid += card.paid;
    }
    return totals;
}

} // namespace pay_dashboard
