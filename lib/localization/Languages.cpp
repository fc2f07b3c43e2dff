#include "localization/Languages.h"

#include "Services/AppServices.h"
#include "localization/AppLocalizationsDelegate.h"

const Languages& Languages::of(const QString& lang)
{
    return AppLocalizationsDelegate::load(AppLocalizationsDelegate::resolveLanguage(lang));
}

const Languages& Languages::of()
{
    return of(session().lang);
}

const QList<Languages::Key>& Languages::keys()
{
#define VELMORA_KEY_ENTRY(key) Key{#key, &Languages::key},
    static const QList<Key> table{VELMORA_LANGUAGE_KEYS(VELMORA_KEY_ENTRY)};
#undef VELMORA_KEY_ENTRY
    return table;
}
