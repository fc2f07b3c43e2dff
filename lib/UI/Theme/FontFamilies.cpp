/*
 * Turns a stored font preference into the name of an installed face. resolve tries the requested
 * family first and then the ordered list from fallbacksFor, matching names without regard to case.
 * resolveInstalled runs it against the system's fonts and remembers each answer.
 */
#include "UI/Theme/FontFamilies.h"

#include <QFontDatabase>
#include <QHash>

namespace fontfamilies {

namespace {

const QString kKufi = QStringLiteral("Noto Kufi Arabic");
const QString kSans = QStringLiteral("Noto Sans Arabic");
const QString kNaskh = QStringLiteral("Noto Naskh Arabic");

// Returns the installed list's own spelling rather than the caller's, or an empty string when
// nothing matches.
QString installedSpelling(const QString& family, const QStringList& installed)
{
    for (const QString& candidate : installed) {
        if (candidate.compare(family, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

} // namespace

QStringList fallbacksFor(const QString& requested)
{
    // Keyed by the lower-case family so "droid arabic kufi" maps the same way.
    static const QHash<QString, QStringList> table{
        {QStringLiteral("droid arabic kufi"), {kKufi, kSans, kNaskh}},
        {QStringLiteral("tajawal"), {kSans, kKufi, kNaskh}},
        {QStringLiteral("sf pro"), {kSans, kNaskh, kKufi}},
        {QStringLiteral("droid arabic naskh"), {kNaskh, kSans, kKufi}},
    };
    // An unknown or blank family gets the default order. Each list holds the same three faces, so
    // only the preference differs.
    return table.value(requested.trimmed().toLower(), QStringList{kSans, kNaskh, kKufi});
}

QString resolve(const QString& requested, const QStringList& installedFamilies)
{
    if (!requested.trimmed().isEmpty()) {
        const QString own = installedSpelling(requested.trimmed(), installedFamilies);
        if (!own.isEmpty())
            return own;
    }
    // With only the Kufi and Naskh faces installed, "Tajawal" misses kSans and gets kKufi, the
    // second in its list.
    for (const QString& fallback : fallbacksFor(requested)) {
        const QString found = installedSpelling(fallback, installedFamilies);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString resolveInstalled(const QString& requested)
{
    // Keyed by the text exactly as requested, and empty answers are kept too. A font added after
    // the first request for a family is not noticed for it, so application fonts must be
    // registered earlier. The map has no lock, so calls must stay on one thread.
    static QHash<QString, QString> cache;
    const auto it = cache.constFind(requested);
    if (it != cache.constEnd())
        return *it;
    const QString resolved = resolve(requested, QFontDatabase::families());
    cache.insert(requested, resolved);
    return resolved;
}

} // namespace fontfamilies
