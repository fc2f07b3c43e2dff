#include "Services/Viewer/GalleryRules.h"

#include "Services/Network/AddressParts.h"

#include <algorithm>

namespace gallery {

QString photoUrl(const Json& items, int index, const QString& kind, const QString& key, const QString& base)
{
    if (!items.is_array() || index < 0 || index >= int(items.size()))
        return {};
    const Json& item = items[size_t(index)];
    QString name;
    if (kind == QLatin1String(kKindPost)) {
        name = item.is_string() ? json::fromStd(item.get<std::string>()) : QString();
    } else {
        name = json::field(item, json::toStd(key), QString());
        if (name == QLatin1String("null"))
            name.clear();
    }
    // Every name is the server's own: one path segment in base, or nothing
    // asked for when it is empty or a path.
    return net::fileAddress(base, name.trimmed());
}

QStringList photoUrls(const Json& items, const QString& kind, const QString& key, const QString& base)
{
    QStringList urls;
    const int count = items.is_array() ? int(items.size()) : 0;
    for (int i = 0; i < count; ++i)
        urls << photoUrl(items, i, kind, key, base);
    return urls;
}

bool isVertical(const QString& showChapterType)
{
    return showChapterType == QLatin1String("vertical");
}

Position::Position(int count, int start)
    : m_count(std::max(0, count))
    , m_index(m_count > 0 ? std::clamp(start, 0, m_count - 1) : 0)
{
}

bool Position::next()
{
    return moveTo(m_index + 1);
}

bool Position::previous()
{
    return moveTo(m_index - 1);
}

bool Position::moveTo(int value)
{
    if (m_count == 0)
        return false;
    const int clamped = std::clamp(value, 0, m_count - 1);
    if (clamped == m_index)
        return false;
    m_index = clamped;
    return true;
}

QString Position::counterText() const
{
    return QString::number(m_count > 0 ? m_index + 1 : 0) + QLatin1Char('/') + QString::number(m_count);
}

QString Position::sliderLabel() const
{
    return QString::number(m_count > 0 ? m_index + 1 : 0);
}

} // namespace gallery
