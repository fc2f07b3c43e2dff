/*
 * Turns the server's JSON list into ClassCard values and derives their texts, shares and sums.
 * readAnswer() calls readClass() for each row, which reads fields through wholeCount(),
 * readAmount() and isFullyPaid(). A bad field does not reject its row: a count becomes nullopt,
 * and an amount becomes a default Money with a Figure saying whether it was absent or unreadable.
 * Code that uses an amount has to look at that state first, because the default looks like a real
 * value.
 */
#include "Admin/Pay/PayDashboardModel.h"

#include "Model/Payment.h"
#include "UI/Theme/BidiText.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace pay_dashboard {

namespace dashboard_model {

// Digits with an optional sign and a fraction of zeros ("12", " +15 ",
// "12.0"), nothing else; blanks around are allowed, as the server's texts
// sometimes carry them.
std::optional<qint64> wholeNumberText(QStringView text)
{
    text = text.trimmed();
    // "12." passes as 12, its fraction being empty, while ".0" leaves no digits and fails, as does
    // "12.5".
    if (const qsizetype point = text.indexOf(u'.'); point >= 0) {
        const QStringView fraction = text.mid(point + 1);
        if (!std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; }))
            return std::nullopt;
        text = text.left(point);
    }
    if (text.isEmpty())
        return std::nullopt;
    qsizetype start = (text.front() == u'+' || text.front() == u'-') ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    // Only the digits 0 to 9 pass; Arabic-Indic digits are refused.
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    // Digits beyond the range of qint64 clear ok, so 9223372036854775808 gives no value.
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

QString absentText()
{
    return pay::absentText();
}

// Unreadable outranks absent, and absent outranks read: one bad amount is enough to spoil a figure
// made of two.
Figure worse(Figure a, Figure b)
{
    if (a == Figure::Unreadable || b == Figure::Unreadable)
        return Figure::Unreadable;
    if (a == Figure::Absent || b == Figure::Absent)
        return Figure::Absent;
    return Figure::Read;
}

QString leftOutText(const QStringList& titles)
{
    if (titles.isEmpty())
        return {};
    // A season of many such classes names the first few.
    constexpr qsizetype kNamed = 5;
    // For seven titles the text gives the number 7, names the first five and adds the closing
    // words for others.
    QStringList named;
    for (qsizetype i = 0; i < std::min(kNamed, titles.size()); ++i)
        named.append(bidi::isolate(titles.at(i)));
    QString text = QStringLiteral("لم تُحسب في المجاميع أرقام ") + bidi::isolate(QString::number(titles.size()))
        + QStringLiteral(" من الصفوف ناقصة أو تعذرت قراءتها: ") + named.join(QStringLiteral("، "));
    if (titles.size() > kNamed)
        text += QStringLiteral(" وغيرها");
    return text;
}

std::optional<qint64> wholeCount(const Json& row, const char* key)
{
    const Json* value = json::member(row, key);
    if (!value)
        return std::nullopt;
    if (value->is_number_integer()) {
        // Non-negative integers are stored unsigned. One above the qint64 maximum is refused, as
        // the cast would turn it negative.
        if (value->is_number_unsigned()) {
            const auto wide = value->get<std::uint64_t>();
            return wide > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::nullopt
                                                                            : std::optional<qint64>(qint64(wide));
        }
        return value->get<std::int64_t>();
    }
    if (value->is_number_float()) {
        // 12.0 is twelve; the bound keeps the conversion exact.
        const double number = value->get<double>();
        // Doubles hold every whole number up to 2^53, about 9.007e15, and the bound stays just
        // below. 12.5 and infinity give no value.
        if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) > 9.0e15)
            return std::nullopt;
        return qint64(number);
    }
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        return dashboard_model::wholeNumberText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    return std::nullopt;
}

std::optional<pay::Money> readAmount(const Json& row, const char* key, Figure* figure)
{
    // Each way out of the function calls this, so a caller's figure is set whether or not an
    // amount comes back.
    const auto tell = [figure](Figure how) {
        if (figure)
            *figure = how;
    };
    const Json* value = json::member(row, key);
    if (!value || value->is_null()) {
        tell(Figure::Absent);
        return std::nullopt;
    }
    // A list or a map in its place is no amount.
    const std::optional<QString> text = pay::valueText(row, key);
    std::optional<pay::Money> amount = text ? pay::Money::parse(*text) : std::nullopt;
    tell(amount ? Figure::Read : Figure::Unreadable);
    return amount;
}

QString figureText(const pay::Money& amount, Figure figure)
{
    // The amount is looked at only for Read, so callers may pass a default Money with the other
    // two.
    switch (figure) {
    case Figure::Read:
        return moneyText(amount);
    case Figure::Absent:
        return absentText();
    case Figure::Unreadable:
        break;
    }
    return unreadableText();
}

QString countText(const std::optional<qint64>& count)
{
    return count ? QString::number(*count) : absentText();
}

// Accepts true, the number 1 and exactly the text "1". The texts "true" and "1.0" count as not
// paid.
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
    // Worked out in Money, not in doubles. It turns negative when more was paid than required: 100
    // less 120 gives -20.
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
    // Without a positive required amount there is no share, and the division below is never
    // reached with zero.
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
        return figureText(pay::Money(), amountsFigure());
    return QString::number(paidPercent(), 'f', 1) + QLatin1Char('%');
}

bool ClassCard::percentIsGood() const
{
    // Exactly 50 is not good. The unrounded share is compared, so 50.04 is good although it prints
    // as 50.0%.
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
    // The first match wins and case counts: a title with "KG" is purple whatever else it holds,
    // while "kg" is not recognised.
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
    // A text that gives no valid date is shown as it was sent. Otherwise 5 March 2024 becomes
    // 5/3/2024, without leading zeros.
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
    card.required = readAmount(record, "total_required_amount", &card.requiredFigure).value_or(pay::Money());
    card.paid = readAmount(record, "total_paid_amount", &card.paidFigure).value_or(pay::Money());
    card.createDate = pay::valueText(record, "createdate");
    const Json* types = json::member(record, "types");
    // Without a map of types the card is still returned, with its totals and an empty list.
    if (!types || !types->is_object())
        return card;
    // Walks the known fee types and not the keys received, so the order is fixed and an unknown
    // code is ignored.
    for (const auto& [code, label] : pay::feeTypeLabels()) {
        // Named so that the bytes outlive the string_view made from them.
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
        summary.cost = readAmount(*type, "cost", &summary.costFigure).value_or(pay::Money());
        summary.paidAmount = readAmount(*type, "total_paid_amount", &summary.paidFigure).value_or(pay::Money());
        summary.requiredAmount =
            readAmount(*type, "total_required_amount", &summary.requiredFigure).value_or(pay::Money());
        const Json* fully = json::member(*type, "is_fully_paid");
        summary.fullyPaid = fully && isFullyPaid(*fully);
        card.types.append(summary);
    }
    return card;
}

std::optional<QList<ClassCard>> readAnswer(const Json& answer)
{
    // Nothing is returned for an answer that is no list, which differs from an empty list. Rows
    // that are no objects are skipped.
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
        if (card.students)
            totals.students += *card.students;
        // A class whose amount is absent or does not read is left out of
        // both sums, so that the remaining amount stays the difference of
        // what was read.
        if (card.amountsRead()) {
            totals.required += card.required;
            totals.paid += card.paid;
        }
        // A class can be named here and still count in part. With 20 students and an unreadable
        // paid amount it adds 20 to the students and nothing to the money.
        if (!card.students || !card.amountsRead())
            totals.leftOut.append(card.titleText());
    }
    return totals;
}

} // namespace pay_dashboard
