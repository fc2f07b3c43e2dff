#include "Widget/TextMoney.h"

#include <cmath>

QString TextMoney(const QString& amount, bool* ok)
{
    bool parsed = false;
    // C-locale parse: "." as decimal point, no group separators.
    const double value = amount.trimmed().toDouble(&parsed);
    if (ok)
        *ok = parsed && std::isfinite(value);
    if (!parsed || !std::isfinite(value))
        return {};

    // std::round rounds halves away from zero; printing the rounded double
    // (not a 64-bit integer) keeps very large amounts intact.
    const double rounded = std::round(std::fabs(value));
    const QString digits = QString::number(rounded, 'f', 0);

    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 2);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.append(u',');
        grouped.append(digits.at(i));
    }

    // An amount that rounds to zero is printed without a sign.
    if (value < 0 && rounded != 0)
        return QStringLiteral(u"\u200E-") + grouped;
    return grouped;
}
