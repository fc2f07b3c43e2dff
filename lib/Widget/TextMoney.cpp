#include "Widget/TextMoney.h"

#include "Model/Money.h"

QString TextMoney(const QString& amount, bool* ok)
{
    // Read as an exact decimal and shown whole: a binary double or a
    // rounding would show another amount than the receipt prints.
    const std::optional<pay::Money> exact = pay::Money::parse(amount);
    if (ok)
        *ok = exact.has_value();
    if (!exact)
        return {};
    return exact->exactGroupedText();
}
