#include "Services/ArabicTextCheck.h"

#include <algorithm>

namespace {

bool inArabicBlock(char16_t c)
{
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF)
        || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

} // namespace

bool isArabic(QStringView text)
{
    // All ranges lie in the BMP, so UTF-16 units can be tested one by one:
    // surrogate halves never fall inside them.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return inArabicBlock(c.unicode()); });
}
