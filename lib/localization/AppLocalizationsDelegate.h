#pragma once
// Which interface languages the application supports and which text object a
// locale gets. The text objects hold no state, so every load of a language
// hands out the same shared object and nothing needs reloading.

#include <QLocale>
#include <QString>
#include <QStringList>

class Languages;

class AppLocalizationsDelegate {
public:
    // Language codes the delegate answers for: "en", "ar" and "hi".
    static const QStringList& supportedLanguageCodes();
    static bool isSupported(const QLocale& locale);
    static bool isSupported(const QString& languageCode);

    // English for "en", Arabic for "ar", English for any other code.
    static const Languages& load(const QLocale& locale);
    static const Languages& load(const QString& languageCode);

    static constexpr bool shouldReload() { return false; }

    // The application's locale for a requested language and country: the
    // supported locale (English "US", then Arabic with no country) equal to
    // the request, otherwise English. Returns the resolved language code.
    static QString resolveLanguage(const QString& languageCode, const QString& countryCode = {});

    // The code with deprecated language codes replaced ("iw" -> "he");
    // unknown codes stay as they are.
    static QString canonicalLanguageCode(const QString& languageCode);
};
