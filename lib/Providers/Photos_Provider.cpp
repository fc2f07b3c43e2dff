#include "Providers/Photos_Provider.h"

#include "Providers/ProviderQuery.h"
#include "Services/Network/HavloCacheHelper.h"

using namespace providers;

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
    if (m_galleryStream) {
        m_galleryStream->cancel();
        m_galleryStream->deleteLater();
    }
    FetchStream* stream = HavloHelper().fetchData(galleriesAddress(), this);
    m_galleryStream = stream;
    stream->listen(
        this,
        [this](const Json& value) {
            // Not a list: the names stay as they were, the loading ends.
            if (std::optional<QList<Json>> rows = jsonRows(value))
                m_galleries = std::move(*rows);
            m_isGalleryLoading = false;
            notifyListeners();
        },
        [this](const ApiException&) {
            m_isGalleryLoading = false;
            notifyListeners();
        },
        [stream] { stream->deleteLater(); });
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
