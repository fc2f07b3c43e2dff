/*
 * Finds the text object for a language and carries fixed texts over a language switch. choose()
 * passes each pair it shows to remember(), which fills two static tables; translated() searches
 * the keyed texts first and falls back on those tables. Both stay off the tables outside the
 * interface thread, as nothing locks them.
 */
#include "localization/Languages.h"

#include "Services/AppServices.h"
#include "localization/AppLocalizationsDelegate.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>

namespace {

// The bilingual pairs chosen so far, each way. Only the interface thread
// notes them: texts on screen are made there.
struct Pairs {
    QHash<QString, QString> toArabic;
    QHash<QString, QString> toEnglish;
};

Pairs& pairs()
{
    static Pairs noted;
    return noted;
}

bool onInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void Languages::remember(const QString& english, const QString& arabic)
{
    if (english == arabic || english.isEmpty() || arabic.isEmpty() || !onInterfaceThread())
        return;
    Pairs& noted = pairs();
    // Most calls repeat a pair already noted: one look-up, no copy.
    const auto known = noted.toArabic.constFind(english);
    if (known != noted.toArabic.cend() && *known == arabic)
        return;
    // Insert replaces: when an English text comes with a new Arabic form, toArabic keeps only the
    // newest, while toEnglish still knows the older Arabic form as well.
    noted.toArabic.insert(english, arabic);
    noted.toEnglish.insert(arabic, english);
}

std::optional<QString> Languages::translated(const QString& text, const Languages& from, const Languages& to)
{
    if (text.isEmpty() || &from == &to || from.isEnglish() == to.isEnglish())
        return std::nullopt;
    for (const Key& key : keys()) {
        // Keys are tried in list order, so of two keys with the same wording the earlier one
        // decides.
        if ((from.*key.text)() == text)
            return (to.*key.text)();
    }
    if (!onInterfaceThread())
        return std::nullopt;
    const QHash<QString, QString>& noted = to.isEnglish() ? pairs().toEnglish : pairs().toArabic;
    const auto found = noted.constFind(text);
    if (found == noted.cend())
        return std::nullopt;
    return *found;
}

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
