#include "Widget/TextMoney.h"

#include "Admin/Pay/PaymentItem.h"

QString TextMoney(const QString& amount, bool* ok)
{
    // Read as an exact decimal: a binary double would round some amounts
    // differently from the exact total printed beside them.
    const std::optional<pay::Money> exact = pay::Money::parse(amount);
    if (ok)
        *ok = exact.has_value();
    if (!exact)
        return {};
    return exact->groupedText();
}
