/*
 * Keeps an ordered choice of photos and prints it as bracketed lists. The id alone decides whether
 * a photo is chosen. Names are printed without escaping, so imagesPrintable() has to be asked
 * before printedImages() is sent.
 */
#include "Admin/Website/PhotoSelection.h"

#include <algorithm>

void PhotoSelection::toggle(const QString& id, const QString& image)
{
    const auto found = std::find_if(m_photos.begin(), m_photos.end(), [&id](const Photo& photo) { return photo.id == id; });
    // Toggling 12, 15 and 12 again leaves only 15; a further 12 then goes after it, not back to
    // its old place.
    if (found != m_photos.end())
        m_photos.erase(found);
    else
        m_photos.append(Photo{id, image});
}

bool PhotoSelection::contains(const QString& id) const
{
    return std::any_of(m_photos.cbegin(), m_photos.cend(), [&id](const Photo& photo) { return photo.id == id; });
}

QStringList PhotoSelection::ids() const
{
    QStringList ids;
    for (const Photo& photo : m_photos)
        ids.append(photo.id);
    return ids;
}

QStringList PhotoSelection::images() const
{
    QStringList images;
    for (const Photo& photo : m_photos)
        images.append(photo.image);
    return images;
}

QString PhotoSelection::printedIds() const
{
    return printed(ids());
}

QString PhotoSelection::printedImages() const
{
    QStringList quoted;
    for (const Photo& photo : m_photos)
        quoted.append(QLatin1Char('"') + photo.image + QLatin1Char('"'));
    return printed(quoted);
}

bool PhotoSelection::imagesPrintable() const
{
    // Also true for an empty selection, as there is no name to object to.
    return std::none_of(m_photos.cbegin(), m_photos.cend(),
                        [](const Photo& photo) { return photo.image.contains(QLatin1Char('"')); });
}

QString PhotoSelection::printed(const QStringList& items)
{
    // No items give "[]".
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}
