#include "Providers/PagedListProvider.h"

#include "Providers/ProviderTimings.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/FailureWords.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/Scheduler.h"
#include "localization/Languages.h"

#include <QDebug>

#include <algorithm>

namespace paged_list {

// A page's read: a list of objects, anything else failing in the user's words.
net::ReadRequest pageRead(const QString& url, bool cached, bool anyStatus)
{
    net::ReadRequest request;
    request.url = url;
    request.shape = net::Shape::List;
    request.cached = cached;
    request.anyStatus = anyStatus;
    return request;
}

} // namespace paged_list

PagedListProvider::PagedListProvider(int limit, FurtherPageStatus status, FirstLoadSource source, QObject* parent)
    : JsonListModel(parent), m_limit(limit), m_status(status), m_source(source),
      // The run's scheduler lives for the whole run: not owned.
      m_scheduler(&qtScheduler(), [](Scheduler*) {})
{
    connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, &PagedListProvider::onSessionChanged);
}

void PagedListProvider::onSessionChanged()
{
    // The rows, the paging and every answer on its way belong to the person
    // signed in before. A list on screen is read again for the new one; any
    // other starts empty when it is next opened.
    const bool shown = m_loadMoreAttached;
    close();
    clearItems();
    if (shown) {
        firstLoad();
        attachLoadMore();
    }
    notifyListeners();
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

void PagedListProvider::setScheduler(std::shared_ptr<Scheduler> scheduler)
{
    if (scheduler)
        m_scheduler = std::move(scheduler);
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
    if (url.isEmpty())
        return;
    // A retry after a failed load shows the loading state again, never the
    // empty list it does not know of.
    if (hasLoadFailed() && items().isEmpty())
        m_isFirstLoadRunning = true;
    setLoadFailed(false);

    // A plain GET takes the body whatever the status; only a list replaces
    // the rows. The cached reader hands over the cached rows first.
    const bool plain = m_source == FirstLoadSource::PlainGet;
    net::read(this, m_firstRead, paged_list::pageRead(url, !plain, plain),
              [this, generation](net::ReadAnswer& answer) {
        if (generation != m_firstLoadGeneration)
            return;
        if (answer.failed() && answer.stale) {
            // The cached rows are shown, but the server's could not be read.
            setLoadFailed(true, answer.failure);
            notifyListeners();
            return;
        }
        if (answer.failed()) {
            onFirstLoadFailed(answer.failure);
            return;
        }
        if (!answer.unchanged)
            onFirstPage(answer.empty() ? Json::array() : std::move(answer.value));
    });
}

void PagedListProvider::onFirstLoadFailed(const QString& error)
{
    setLoadFailed(true, error);
    onFirstLoadError(error);
    emit firstLoadFailed(error);
    if (m_retryDelayMs > 0) {
        // The loading state stays until a later attempt brings a list; a
        // list arriving meanwhile (the fresh answer after a cached one that
        // failed), a close or another first load ends this chain.
        const quint64 generation = m_firstLoadGeneration;
        m_scheduler->singleShot(m_retryDelayMs, this, [this, generation] {
            if (generation == m_firstLoadGeneration && m_isFirstLoadRunning) {
                // The failure stays on screen until a try brings a list.
                const QString failure = loadError();
                firstLoad();
                setLoadFailed(true, failure);
            }
        });
        // The screen says it failed meanwhile (with nothing to show).
        notifyListeners();
        return;
    }
    // Nothing cached and no answer: leave the loading state with the rows
    // held so far.
    m_isFirstLoadRunning = false;
    notifyListeners();
}

void PagedListProvider::onFirstPage(Json value)
{
    if (std::optional<QList<Json>> rows = jsonRows(std::move(value))) {
        m_pageRows.clear();
        setLoadFailed(false);
        m_lastPageFull = m_limit > 0 && rows->size() >= m_limit;
        replaceItems(std::move(*rows));
    } else {
        qWarning().noquote() << "First page is not a list:" << net::logLine(QStringLiteral("GET"), address(m_page));
        // With nothing shown yet it is a failed read, for a provider that
        // tries again.
        if (m_retryDelayMs > 0 && m_isFirstLoadRunning) {
            onFirstLoadFailed(failure_words::userWords(200));
            return;
        }
        // Whatever is shown was not refreshed by this answer.
        setLoadFailed(true, failure_words::userWords(200));
    }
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
    loadNextPage();
}

bool PagedListProvider::loadNextPage()
{
    if (!m_hasNextPage || m_isFirstLoadRunning || m_isLoadMoreRunning)
        return false;
    const int requested = m_page + 1;
    const QString url = address(requested);
    if (url.isEmpty())
        return false;
    m_isLoadMoreRunning = true;
    if (m_furtherPagesCached) {
        readCachedPage(requested, url);
        return true;
    }
    const quint64 generation = m_pageGeneration;
    net::read(this, m_pageRead, paged_list::pageRead(url, false, m_status == FurtherPageStatus::AnyStatus),
              [this, generation, requested](net::ReadAnswer& answer) {
        if (generation != m_pageGeneration)
            return;
        if (answer.failed()) {
            takeFurtherPage(requested, std::nullopt, answer.failure);
            return;
        }
        takeFurtherPage(requested, answer.takeRows(), QString());
    });
    return true;
}

void PagedListProvider::readCachedPage(int requestedPage, const QString& url)
{
    const quint64 generation = m_pageGeneration;
    m_pageStreams.removeIf([](const QPointer<FetchStream>& stream) { return stream.isNull(); });
    m_pageStreams.append(QPointer<FetchStream>());
    // The page's first answer is taken as a page; a later one (the fresh
    // answer after a cached one) replaces what the first put in.
    auto taken = std::make_shared<bool>(false);
    net::read(this, m_pageStreams.last(), paged_list::pageRead(url, true, false),
              [this, generation, requestedPage, taken](net::ReadAnswer& answer) {
        if (generation != m_pageGeneration)
            return;
        if (answer.failed()) {
            // After a cached page the rows it put in stay.
            if (!*taken)
                takeFurtherPage(requestedPage, std::nullopt, answer.failure);
            return;
        }
        if (answer.unchanged)
            return;
        QList<Json> rows = answer.takeRows();
        if (*taken) {
            replacePage(requestedPage, std::move(rows));
            return;
        }
        *taken = true;
        takeFurtherPage(requestedPage, std::move(rows), QString());
    });
}

void PagedListProvider::takeFurtherPage(int requestedPage, std::optional<QList<Json>> rows, const QString& error)
{
    if (!rows) {
        // Page stays where it was, so the next scroll asks again.
        m_isLoadMoreRunning = false;
        notifyListeners();
        onFurtherPageError(error);
        if (m_retryDelayMs > 0) {
            const quint64 generation = m_pageGeneration;
            m_scheduler->singleShot(m_retryDelayMs, this, [this, generation] {
                if (generation == m_pageGeneration)
                    loadMore();
            });
        }
        return;
    }
    m_page = requestedPage;
    if (m_furtherPagesCached)
        m_pageRows.append(PageRows{requestedPage, size(), rows->size()});
    if (!rows->isEmpty()) {
        m_lastPageFull = m_limit > 0 && rows->size() >= m_limit;
        appendItems(std::move(*rows));
        if (m_notifyAfterAppend)
            notifyListeners();
    } else {
        endList();
    }
    m_isLoadMoreRunning = false;
    notifyListeners();
}

void PagedListProvider::replacePage(int requestedPage, std::optional<QList<Json>> rows)
{
    auto entry = std::find_if(m_pageRows.begin(), m_pageRows.end(),
                              [requestedPage](const PageRows& rows) { return rows.page == requestedPage; });
    // A first page that arrived since replaced the whole list.
    if (entry == m_pageRows.end())
        return;
    if (!rows) {
        qWarning().noquote() << "A fresher page is not a list; the earlier answer stays:"
                             << net::logLine(QStringLiteral("GET"), address(requestedPage));
        return;
    }
    const qsizetype oldCount = entry->count;
    const qsizetype newCount = rows->size();
    if (entry + 1 == m_pageRows.end() && newCount > 0)
        m_lastPageFull = m_limit > 0 && newCount >= m_limit;
    replaceRange(entry->first, oldCount, std::move(*rows));
    entry->count = newCount;
    for (auto later = entry + 1; later != m_pageRows.end(); ++later)
        later->first += newCount - oldCount;
    if (oldCount > 0 && newCount == 0)
        endList();
    else if (oldCount == 0 && newCount > 0)
        m_hasNextPage = true;
    notifyListeners();
}

void PagedListProvider::endList()
{
    m_hasNextPage = false;
    m_scheduler->singleShot(ProviderTimings::current().endOfListBannerMs, this, [this] {
        m_showNoMoreData = false;
        notifyListeners();
    });
}

qsizetype PagedListProvider::removeRowsWithId(const QString& id)
{
    QList<qsizetype> removedAt;
    for (qsizetype index = 0; index < size(); ++index) {
        if (rowId(items().at(index)) == id)
            removedAt.append(index);
    }
    if (removedAt.isEmpty())
        return 0;
    // A page kept for its fresher answer moves up by the rows taken out
    // before it and shrinks by those taken out of it.
    for (PageRows& rows : m_pageRows) {
        const auto before = std::count_if(removedAt.cbegin(), removedAt.cend(),
                                          [&rows](qsizetype index) { return index < rows.first; });
        const auto inside = std::count_if(removedAt.cbegin(), removedAt.cend(), [&rows](qsizetype index) {
            return index >= rows.first && index < rows.first + rows.count;
        });
        rows.first -= before;
        rows.count -= inside;
    }
    removeItemsIf([&id](const Json& row) { return rowId(row) == id; });
    notifyListeners();
    return removedAt.size();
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

void PagedListProvider::reloadInPlace()
{
    close();
    firstLoad();
    attachLoadMore();
}

void PagedListProvider::resetPaging()
{
    setLoadFailed(false);
    m_page = 0;
    m_isFirstLoadRunning = true;
    m_hasNextPage = true;
    dropFirstLoad();
    dropFurtherPage();
}

void PagedListProvider::dropFirstLoad()
{
    ++m_firstLoadGeneration;
    net::dropRead(m_firstRead);
}

void PagedListProvider::dropFurtherPage()
{
    ++m_pageGeneration;
    for (QPointer<FetchStream>& stream : m_pageStreams)
        net::dropRead(stream);
    m_pageStreams.clear();
    m_pageRows.clear();
    net::dropRead(m_pageRead);
    // A dropped page can no longer clear its own flag.
    m_isLoadMoreRunning = false;
}

QString PagedListProvider::countSoFar(const QString& counted, const Languages& texts) const
{
    // A last page that came short ended the list. What was read is what
    // counts, not the rows left: after a deletion from a full page (or an
    // addition) more may still come.
    if (!mayHaveMore())
        return counted;
    return texts.choose(counted + QStringLiteral(" (shown so far)"), counted + QStringLiteral(" (المعروض حتى الآن)"));
}
