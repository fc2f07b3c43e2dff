#include "Providers/Photos_Provider.h"

#include "Providers/ProviderQuery.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"

#include <QHash>

#include <utility>

using namespace providers;

namespace photos_provider {

// The gallery rows of an answer with each name once and the row naming it first.
struct Galleries {
    QList<Json> rows;
    QStringList names;
    QList<qsizetype> firstRows;
};

Galleries galleriesOf(const Json& list)
{
    Galleries made;
    made.rows.reserve(qsizetype(list.size()));
    QHash<QString, qsizetype> seen;
    for (const Json& row : list) {
        const QString name = json::field(row, "gallery");
        if (!seen.contains(name)) {
            seen.insert(name, made.names.size());
            made.names.append(name);
            made.firstRows.append(made.rows.size());
        }
        made.rows.append(row);
    }
    return made;
}

} // namespace photos_provider

Photos_Provider::Photos_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent)
{
}

QString Photos_Provider::address(int page) const
{
    QString address = QStringLiteral("API/Photos_show.php?code=") + seasonCode() + paging(page, limit());
    if (!m_selectedGallery.isEmpty())
        address += QStringLiteral("&gallery=") + q(m_selectedGallery);
    return net::apiAddress(address);
}

QString Photos_Provider::galleriesAddress() const
{
    return net::apiAddress(QStringLiteral("API/Photos_show.php?code=") + seasonCode() + QStringLiteral("&GET_gallery=true"));
}

void Photos_Provider::getGallery()
{
    m_galleryFailed = false;
    net::ReadRequest request;
    request.url = galleriesAddress();
    request.prepare = [](const Json& list) -> std::any { return photos_provider::galleriesOf(list); };
    net::read(this, m_galleryStream, std::move(request), [this](net::ReadAnswer& answer) {
        // A failed refresh of names handed over from the cache leaves them shown.
        if (answer.failed() && answer.stale)
            return;
        if (answer.failed()) {
            // The names stay as they were, the loading ends; without names
            // read before it is a failure.
            m_galleryFailure = answer.failure;
            m_galleryFailed = m_galleries.isEmpty();
            m_isGalleryLoading = false;
            notifyListeners();
            return;
        }
        // The server's answer is the one handed over already.
        if (answer.unchanged)
            return;
        auto* prepared = answer.preparedAs<photos_provider::Galleries>();
        photos_provider::Galleries made =
            prepared ? std::move(*prepared) : photos_provider::galleriesOf(answer.empty() ? Json::array() : answer.value);
        // The rows replaced go aside when long.
        net::freeAside(std::exchange(m_galleries, std::move(made.rows)));
        m_names = std::move(made.names);
        m_firstRows = std::move(made.firstRows);
        m_galleryFailed = false;
        m_isGalleryLoading = false;
        notifyListeners();
    });
}

qsizetype Photos_Provider::galleryIndexOf(const QString& name) const
{
    const qsizetype at = m_names.indexOf(name);
    return at < 0 ? -1 : m_firstRows.at(at);
}

void Photos_Provider::selectGallery(qsizetype index)
{
    if (index < 0 || index >= m_galleries.size())
        return;
    setFirstLoadRunning(true);
    notifyListeners();
    const QString name = json::field(m_galleries.at(index), "gallery");
    m_selectedGallery = name == QLatin1String("null") ? QString() : name;
    // The earlier gallery's answers still on their way are dropped; loadMore
    // stays attached.
    resetPaging();
    firstLoad();
}
