#include "Providers/PagedListProvider.h"

#include "Providers/CachedRead.h"
#include "Providers/ProviderTimings.h"
#include "Services/Network/Network.h"

#include <QDebug>
#include <QTimer>

PagedListProvider::PagedListProvider(int limit, FurtherPageStatus status, FirstLoadSource source, QObject* parent)
    : JsonListModel(parent), m_limit(limit), m_status(status), m_source(source)
{
}

PagedListProvider::~PagedListProvider()
{
    dropFirstLoad();
    dropFurtherPage();
}

void PagedListProvider::createOwnController()
{
    m_controller = new ScrollController(this);
}

void PagedListProvider::setController(ScrollController* controller)
{
    if (m_loadMoreAttached) {
        QObject::disconnect(m_loadMoreConnection);
        m_loadMoreAttached = false;
    }
    m_controller = controller;
    attachLoadMore();
}

void PagedListProvider::attachLoadMore()
{
    if (!m_controller || m_loadMoreAttached)
        return;
    m_loadMoreConnection = connect(m_controller, &ScrollController::positionChanged, this, [this] { onControllerMoved(); });
    m_loadMoreAttached = true;
}

qreal PagedListProvider::extentAfter() const
{
    return m_controller ? m_controller->extentAfter() : -1;
}

void PagedListProvider::firstLoad()
{
    dropFirstLoad();
    const quint64 generation = m_firstLoadGeneration;
    const QString url = address(m_page);

    if (m_source == FirstLoadSource::PlainGet) {
        m_firstReply = net::get(url, this, [this, generation](const net::Reply& reply) {
            if (generation != m_firstLoadGeneration)
                return;
            m_firstReply = nullptr;
            // The body is taken whatever the status; only a list replaces the rows.
            std::optional<Json> value = reply.answered() ? json::parse(QByteArrayView(reply.body)) : std::nullopt;
            onFirstPage(value ? *value : Json());
        });
        return;
    }

    providers::cachedRead(this, m_stream, url, [this, generation](const Json& value) {
        if (generation == m_firstLoadGeneration)
            onFirstPage(value);
    }, [this, generation] {
        // Nothing cached and no answer: leave the loading state with the
        // rows held so far.
        if (generation != m_firstLoadGeneration)
            return;
        m_isFirstLoadRunning = false;
        notifyListeners();
    });
}

void PagedListProvider::onFirstPage(const Json& value)
{
    if (std::optional<QList<Json>> rows = jsonRows(value))
        replaceItems(std::move(*rows));
    else
        qWarning().noquote() << "First page is not a list:" << net::logLine(QStringLiteral("GET"), address(m_page));
    m_isFirstLoadRunning = false;
    notifyListeners();
}

void PagedListProvider::loadMore()
{
    if (!m_hasNextPage || m_isFirstLoadRunning || m_isLoadMoreRunning)
        return;
    const qreal left = extentAfter();
    if (left < 0 || !(left < kLoadMoreMargin))
        return;

    m_isLoadMoreRunning = true;
    const int requested = m_page + 1;
    const quint64 generation = m_pageGeneration;
    m_pageReply = net::get(address(requested), this, [this, generation, requested](const net::Reply& reply) {
        if (generation != m_pageGeneration)
            return;
        m_pageReply = nullptr;
        onFurtherPage(requested, reply);
    });
}

void PagedListProvider::onFurtherPage(int requestedPage, const net::Reply& reply)
{
    const bool taken = m_status == FurtherPageStatus::AnyStatus ? reply.answered()
                                                                 : (reply.status >= 200 && reply.status < 300);
    std::optional<QList<Json>> rows;
    if (taken) {
        if (std::optional<Json> value = json::parse(QByteArrayView(reply.body)))
            rows = jsonRows(std::move(*value));
    }

    if (!rows) {
        // Ignored; page stays where it was, so the next scroll asks again.
        onFurtherPageFailed(reply);
    } else if (!rows->isEmpty()) {
        m_page = requestedPage;
        appendItems(std::move(*rows));
        if (m_notifyAfterAppend)
            notifyListeners();
    } else {
        m_page = requestedPage;
        m_hasNextPage = false;
        QTimer::singleShot(ProviderTimings::current().endOfListBannerMs, this, [this] {
            m_showNoMoreData = false;
            notifyListeners();
        });
    }
    m_isLoadMoreRunning = false;
    notifyListeners();
}

void PagedListProvider::onFurtherPageFailed(const net::Reply& reply)
{
    net::logFailure(QStringLiteral("GET"), address(page() + 1), reply.status, reply.errorString);
}

void PagedListProvider::close()
{
    ++m_closeGeneration;
    if (m_loadMoreAttached) {
        QObject::disconnect(m_loadMoreConnection);
        m_loadMoreAttached = false;
    }
    resetPaging();
}

void PagedListProvider::resetPaging()
{
    m_page = 0;
    m_isFirstLoadRunning = true;
    m_hasNextPage = true;
    dropFirstLoad();
    dropFurtherPage();
}

void PagedListProvider::dropFirstLoad()
{
    ++m_firstLoadGeneration;
    providers::dropRead(m_stream);
    if (m_firstReply) {
        QNetworkReply* reply = m_firstReply;
        m_firstReply = nullptr;
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
}

void PagedListProvider::dropFurtherPage()
{
    ++m_pageGeneration;
    if (m_pageReply) {
        QNetworkReply* reply = m_pageReply;
        m_pageReply = nullptr;
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
    // A dropped page can no longer clear its own flag.
    m_isLoadMoreRunning = false;
}
