/*
 * Turns a language request into a shared text object or a resolved language code. Requests given
 * as a QLocale are first reduced to a code, and codes are put in canonical form before they are
 * compared, so old and current spellings of a language take the same path.
 */
#include "localization/AppLocalizationsDelegate.h"

#include "localization/LanguageAr.h"
#include "localization/LanguageEn.h"

#include <array>
#include <utility>

namespace {

const LanguageEn& english()
{
    // Built on the first call and kept until the program ends, so a reference handed out by load()
    // stays valid.
    static const LanguageEn instance;
    return instance;
}

const LanguageAr& arabic()
{
    static const LanguageAr instance;
    return instance;
}

QString languageCodeOf(const QLocale& locale)
{
    // Neither value names a real language; the empty result counts as unsupported in isSupported()
    // and gets English from load().
    if (locale.language() == QLocale::AnyLanguage || locale.language() == QLocale::C)
        return {};
    return QLocale::languageToCode(locale.language());
}

} // namespace

const QStringList& AppLocalizationsDelegate::supportedLanguageCodes()
{
    static const QStringList codes{QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("hi")};
    return codes;
}

QString AppLocalizationsDelegate::canonicalLanguageCode(const QString& languageCode)
{
    const QLocale::Language language = QLocale::codeToLanguage(languageCode);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return languageCode;
    return QLocale::languageToCode(language);
}

bool AppLocalizationsDelegate::isSupported(const QString& languageCode)
{
    return supportedLanguageCodes().contains(canonicalLanguageCode(languageCode));
}

bool AppLocalizationsDelegate::isSupported(const QLocale& locale)
{
    return isSupported(languageCodeOf(locale));
}

const Languages& AppLocalizationsDelegate::load(const QString& languageCode)
{
    if (canonicalLanguageCode(languageCode) == QLatin1String("ar"))
        return arabic();
    return english();
}

const Languages& AppLocalizationsDelegate::load(const QLocale& locale)
{
    return load(languageCodeOf(locale));
}

QString AppLocalizationsDelegate::resolveLanguage(const QString& languageCode, const QString& countryCode)
{
    static const std::array<std::pair<QLatin1String, QLatin1String>, 2> supportedLocales{{
        {QLatin1String("en"), QLatin1String("US")},
        {QLatin1String("ar"), QLatin1String("")},
    }};
    const QString language = canonicalLanguageCode(languageCode);
    for (const auto& [supportedLanguage, supportedCountry] : supportedLocales) {
        if (language == supportedLanguage && countryCode == supportedCountry)
            return supportedLanguage;
    }
    // Language and country must both match, so "en" with "GB" matches no entry and ends here; the
    // first entry is the default, which makes the table's order matter.
    return supportedLocales.front().first;
}
