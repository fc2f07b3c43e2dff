/*
 * Turns an item's index in a list into the address of its photo, and keeps the index shown within
 * the list's bounds. Photos reads from a JSON list, shared rows or a followed list; count and url
 * pick the source by the same two fields, so they agree on which indexes exist. Position holds no
 * link to Photos: whoever follows a growing list must pass each new count to grow.
 */
#include "Services/Viewer/GalleryRules.h"

#include "Providers/PagedListProvider.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/Network.h"
#include "UI/Theme/BidiText.h"

#include <algorithm>

namespace gallery {

namespace {

// The address of one item of a gallery's list.
QString itemUrl(const Json& item, const QString& kind, const QString& key, const QString& base)
{
    QString name;
    if (kind == QLatin1String(kKindPost)) {
        name = item.is_string() ? json::fromStd(item.get<std::string>()) : QString();
    } else {
        name = json::field(item, json::toStd(key), QString());
        // A row whose name is the text "null" counts as having no name, so it doesn't become a
        // request for a file called null.
        if (name == QLatin1String("null"))
            name.clear();
    }
    // Every name is the server's own: one path segment in base, or nothing
    // asked for when it is empty or a path.
    return net::fileAddress(base, name.trimmed());
}

} // namespace

QString photoUrl(const Json& items, int index, const QString& kind, const QString& key, const QString& base)
{
    if (!items.is_array() || index < 0 || index >= int(items.size()))
        return {};
    return itemUrl(items[size_t(index)], kind, key, base);
}

QStringList photoUrls(const Json& items, const QString& kind, const QString& key, const QString& base)
{
    QStringList urls;
    const int count = items.is_array() ? int(items.size()) : 0;
    for (int i = 0; i < count; ++i)
        urls << photoUrl(items, i, kind, key, base);
    return urls;
}

Photos::Photos(Json items, const QString& kind, const QString& key, const QString& base)
    : m_items(std::move(items)), m_kind(kind), m_key(key), m_base(base)
{
}

Photos::Photos(QList<Json> rows, const QString& kind, const QString& key, const QString& base)
    : m_rows(std::move(rows)), m_fromRows(true), m_kind(kind), m_key(key), m_base(base)
{
}

Photos::Photos(PagedListProvider* list, const QString& kind, const QString& key, const QString& base)
    : m_fromRows(true), m_list(list), m_kind(kind), m_key(key), m_base(base)
{
}

Photos::~Photos()
{
    net::freeAside(std::move(m_rows));
}

int Photos::count() const
{
    // m_list is a QPointer and turns null when the list is destroyed. The count then comes from
    // m_rows, which stays empty unless keepAsIs ran first.
    if (m_list)
        return int(m_list->size());
    if (m_fromRows)
        return int(m_rows.size());
    return m_items.is_array() ? int(m_items.size()) : 0;
}

QString Photos::url(int index) const
{
    if (!m_fromRows)
        return photoUrl(m_items, index, m_kind, m_key, m_base);
    const QList<Json>& rows = m_list ? m_list->items() : m_rows;
    if (index < 0 || index >= rows.size())
        return {};
    return itemUrl(rows.at(index), m_kind, m_key, m_base);
}

bool Photos::mayGrow() const
{
    return m_list && m_list->mayHaveMore();
}

void Photos::keepAsIs()
{
    if (!m_list)
        return;
    // Taken before the pointer is dropped. QList shares its data until one side writes, so this
    // copies no rows, and a later change to the list leaves these untouched.
    m_rows = m_list->items();
    m_list = nullptr;
}

bool isVertical(const QString& showChapterType)
{
    return showChapterType == QLatin1String("vertical");
}

// m_count is set first because the clamp reads it: 5 photos with start 9 give index 4. An empty
// list skips the clamp, whose upper bound would be -1, below its lower one.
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

void Position::grow(int count, bool more)
{
    // The count never shrinks, so m_index stays valid without another clamp.
    m_count = std::max(m_count, count);
    m_more = more;
}

bool Position::moveTo(int value)
{
    if (m_count == 0)
        return false;
    // With 5 photos, next at index 4 asks for 5, which clamps back to 4 and returns false.
    const int clamped = std::clamp(value, 0, m_count - 1);
    if (clamped == m_index)
        return false;
    m_index = clamped;
    return true;
}

QString Position::counterText(int index) const
{
    const QString shown = sliderLabel(index) + QLatin1Char('/') + QString::number(m_count);
    return m_more ? bidi::isolateLtr(shown + QLatin1Char('+')) : shown;
}

QString Position::sliderLabel(int index) const
{
    return QString::number(m_count > 0 ? std::clamp(index, 0, m_count - 1) + 1 : 0);
}

} // namespace gallery
