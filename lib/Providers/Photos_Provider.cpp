#include "Providers/Photos_Provider.h"

#include "Providers/CachedRead.h"
#include "Providers/ProviderQuery.h"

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
    m_galleryFailed = false;
    cachedRead(this, m_galleryStream, galleriesAddress(), net::Shape::List, [this](const Json& value) {
        m_galleries = jsonRows(value).value_or(QList<Json>());
        m_galleryFailed = false;
        m_isGalleryLoading = false;
        notifyListeners();
    }, [this](const QString& words) {
        // The names stay as they were, the loading ends; without names read
        // before it is a failure.
        m_galleryFailure = words;
        m_galleryFailed = m_galleries.isEmpty();
        m_isGalleryLoading = false;
        notifyListeners();
    });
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
