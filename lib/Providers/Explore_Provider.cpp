#include "Providers/Explore_Provider.h"

#include "Providers/CachedRead.h"
#include "Providers/JsonListModel.h"
#include "Providers/ProviderQuery.h"
#include "Providers/ProviderTimings.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/Network/StoredWrites.h"

#include <QStringList>

#include <utility>

using namespace providers;

namespace {

// Whether a change stored at url alters what the explore page shows: a
// ticker line, a news item, an event or an announcement.
bool changesExplore(const QString& url)
{
    for (const char* folder : {"/NewsPanel/", "/News/", "/Event/", "/Ads/"}) {
        if (url.contains(QLatin1String(folder)))
            return true;
    }
    return false;
}

// The ticker's titles and their joined line.
struct TickerLine {
    QStringList titles;
    QString text;
};

TickerLine tickerLineOf(const Json& rows)
{
    TickerLine line;
    if (!rows.is_array())
        return line;
    for (const Json& row : rows)
        line.titles.append(json::field(row, "panel_title"));
    line.text = line.titles.join(Explore_Provider::tickerSeparator());
    return line;
}

} // namespace

Explore_Provider::Explore_Provider(QObject* parent) : ChangeNotifier(parent)
{
    connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, &Explore_Provider::onSessionChanged);
    // What this run stores shows without a restart: a load already made is
    // made again.
    connect(&net::storedWrites(), &net::StoredWrites::stored, this, [this](const QString& url) {
        if (m_needsLoad || !changesExplore(url))
            return;
        m_needsLoad = true;
        getData();
    });
}

void Explore_Provider::onSessionChanged()
{
    // The announcements are the person's own, the rest the season's: all of
    // it goes, and what was shown is read again for the new person.
    const bool loaded = !m_needsLoad;
    for (QPointer<FetchStream>* slot : {&m_tickerRead, &m_adsRead, &m_newsRead, &m_eventsRead})
        dropRead(*slot);
    m_ads = Json();
    ++m_adsRevision;
    m_tickerText.clear();
    m_tickerTitles.clear();
    m_exploreNews.clear();
    m_exploreEvents.clear();
    m_isTickerLoading = m_isAdsLoading = m_isNewsLoading = m_isEventsLoading = true;
    m_adsFailed = false;
    m_needsLoad = true;
    notifyListeners();
    if (loaded)
        getData();
}

QString Explore_Provider::tickerAddress() const
{
    return net::apiAddress(QStringLiteral("API/Explore/news_panel.php?code=") + seasonCode());
}

QString Explore_Provider::adsAddress() const
{
    const SessionValues& values = session();
    QString address = QStringLiteral("API/Ads/Ads_Expore.php?code=") + seasonCode();
    if (values.loginState)
        address += QStringLiteral("&login=true&id=") + q(values.userLoginId) + QStringLiteral("&class=") + q(values.userLevel);
    else if (values.adminState || values.ownerState)
        address += QStringLiteral("&admin=true");
    else
        address += QStringLiteral("&login=false");
    return net::apiAddress(address);
}

QString Explore_Provider::newsAddress() const
{
    return net::apiAddress(QStringLiteral("API/Explore.php?code=") + seasonCode() + QStringLiteral("&x=news"));
}

QString Explore_Provider::eventsAddress() const
{
    return net::apiAddress(QStringLiteral("API/Explore.php?code=") + seasonCode() + QStringLiteral("&x=event"));
}

void Explore_Provider::getData()
{
    if (!m_needsLoad)
        return;
    // Nothing could be sent: try again later, once at a time.
    if (!m_startRetry.ready(this, ProviderTimings::current().exploreRetryMs, "Explore reads", [this] { getData(); }))
        return;

    net::ReadRequest ticker;
    ticker.url = tickerAddress();
    ticker.shape = net::Shape::List;
    // Thousands of titles are read and joined beside the parse.
    ticker.prepare = [](const Json& rows) -> std::any { return tickerLineOf(rows); };
    net::read(this, m_tickerRead, std::move(ticker), [this](net::ReadAnswer& answer) {
        if (answer.failed()) {
            // A cached line stays when the server's cannot be read.
            if (!answer.stale) {
                m_isTickerLoading = false;
                notifyListeners();
            }
            return;
        }
        if (answer.unchanged)
            return;
        TickerLine* prepared = answer.preparedAs<TickerLine>();
        TickerLine line = prepared ? std::move(*prepared) : tickerLineOf(answer.value);
        m_tickerText = std::move(line.text);
        m_tickerTitles = std::move(line.titles);
        m_isTickerLoading = false;
        notifyListeners();
    });

    if (m_adsFailed) {
        // Read again after a failure: loading, not failed, until it ends.
        m_adsFailed = false;
        m_isAdsLoading = true;
        notifyListeners();
    }
    // The blocks come in a map, none as anything else (buildAds).
    cachedRead(this, m_adsRead, adsAddress(), net::Shape::Value, [this](Json& value) {
        // A few rows: their texts free at once, however long.
        m_ads = std::move(value);
        ++m_adsRevision;
        m_adsFailed = false;
        m_isAdsLoading = false;
        notifyListeners();
    }, [this](const QString& failure) {
        m_adsFailure = failure;
        m_adsFailed = true;
        m_isAdsLoading = false;
        notifyListeners();
    });

    cachedRead(this, m_newsRead, newsAddress(), net::Shape::List, [this](Json& value) {
        net::freeAside(std::exchange(m_exploreNews, jsonRows(std::move(value)).value_or(QList<Json>())));
        m_isNewsLoading = false;
        notifyListeners();
    }, [this](const QString&) {
        m_isNewsLoading = false;
        notifyListeners();
    });

    cachedRead(this, m_eventsRead, eventsAddress(), net::Shape::List, [this](Json& value) {
        net::freeAside(std::exchange(m_exploreEvents, jsonRows(std::move(value)).value_or(QList<Json>())));
        m_isEventsLoading = false;
        notifyListeners();
    }, [this](const QString&) {
        m_isEventsLoading = false;
        notifyListeners();
    });

    for (FetchStream* stream : {m_tickerRead.data(), m_adsRead.data(), m_newsRead.data(), m_eventsRead.data()})
        watchEnd(stream);
    m_needsLoad = false;
}

bool Explore_Provider::isReading() const
{
    for (const QPointer<FetchStream>& read : {m_tickerRead, m_adsRead, m_newsRead, m_eventsRead}) {
        if (read && !read->isFinished())
            return true;
    }
    return false;
}

void Explore_Provider::watchEnd(FetchStream* stream)
{
    if (!stream)
        return;
    connect(stream, &FetchStream::finished, this, [this] {
        if (!isReading())
            emit readsFinished();
    });
}
