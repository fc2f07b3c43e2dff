/*
 * Builds the two entries anew on each call, with codes for Languages::of().
 */
#include "localization/LanguageData.h"

QList<LanguageData> LanguageData::languageList()
{
    return {
        {QStringLiteral("🇺🇸"), QStringLiteral("English"), QStringLiteral("en")},
        {QStringLiteral("IQ"), QStringLiteral("العربية"), QStringLiteral("ar")},
    };
}
