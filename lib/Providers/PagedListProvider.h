#pragma once
// The one shape of every server list that grows page by page: the rows loaded
// so far, the page counter, the loading flags, the end-of-list banner flag and
// the scroll controller of the list on screen, with firstLoad, loadMore and
// close. Each list provider gives its request address and its further-page
// status rule; everything else is here.
//
// A screen calls firstLoad when it opens, hands in its scroll controller with
// setController (which adds loadMore as its listener) and calls close when it
// goes. To reload in place it calls close, attachLoadMore and firstLoad.

#include "Providers/JsonListModel.h"
#include "Providers/ScrollController.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class Languages;
class Scheduler;
namespace net { struct Reply; }

class PagedListProvider : public JsonListModel {
    Q_OBJECT
public:
    // Further pages are asked for when strictly less than this is left below
    // the viewport.
    static constexpr qreal kLoadMoreMargin = 300;

    // How a further page's answer is taken: only a 2xx answer, or the body of
    // any answer (an error answer whose body is a list counts as a page).
    enum class FurtherPageStatus { Checked, AnyStatus };
    // How the first page is read: through the cached reader, or one plain GET
    // whose body is taken whatever the status. Every page is read through the
    // shared reader: a list of objects, anything else a failure in the
    // user's words.
    enum class FirstLoadSource { CachedReader, PlainGet };

    ~PagedListProvider() override;

    int page() const { return m_page; }
    int limit() const { return m_limit; }
    bool hasNextPage() const { return m_hasNextPage; }
    // Further pages may hold rows: the last page read came full (the
    // answers carry no total) and none has ended the list since.
    bool mayHaveMore() const { return m_hasNextPage && m_lastPageFull; }
    // counted (the rows loaded, as the screen words them: "20 طالب") as a
    // screen shows it: a total once the last page is in; while further
    // pages may come (the last page read came full), said to be what is
    // shown so far (the answers carry no total). A row deleted or added
    // since does not make the count a total.
    QString countSoFar(const QString& counted, const Languages& texts) const;
    bool isFirstLoadRunning() const { return m_isFirstLoadRunning; }
    bool isLoadMoreRunning() const { return m_isLoadMoreRunning; }
    bool showNoMoreData() const { return m_showNoMoreData; }
    // Loading, empty, failed or rows (see listStateOf).
    ListState listState() const { return listStateOf(*this, m_isFirstLoadRunning); }

    ScrollController* controller() const { return m_controller; }
    // Takes the screen's controller (never owned) and adds loadMore to it.
    void setController(ScrollController* controller);
    // Adds loadMore to the held controller again after close; once only.
    void attachLoadMore();
    bool isLoadMoreAttached() const { return m_loadMoreAttached; }

    // The clock of the provider's delays (the end-of-list banner, the
    // retries): the run's real time unless a test hands in another.
    void setScheduler(std::shared_ptr<Scheduler> scheduler);

    // The request address of a page, built from the current session values
    // and the provider's own fields; empty when this account asks nothing.
    virtual QString address(int page) const = 0;

    // Starts reading page page(); returns at once. Every list that arrives
    // replaces the rows. An earlier first load's answers are dropped. An
    // empty address sends nothing and leaves the loading state as it is.
    void firstLoad();
    // The scroll listener: fetches the next page when the list is near its
    // end and nothing is loading.
    void loadMore();
    // Fetches the next page now, wherever the list is scrolled (a viewer
    // paging on past the rows read so far); false when nothing was asked
    // for: no further page, a load running or no address.
    bool loadNextPage();
    // Detaches loadMore from the controller, resets the paging and drops
    // every answer still on its way. Rows stay; nobody is told.
    virtual void close();
    // The list read again from its first page in place (a retry): close,
    // firstLoad and loadMore on the held controller again.
    void reloadInPlace();

    // Takes the rows known by id (JsonListModel::rowId) out of the list at
    // once, as after their deletion, and notifies; the paging stays as it
    // is. The count removed; nothing happens when no row has that id.
    qsizetype removeRowsWithId(const QString& id);

signals:
    // A first load ended without a list and with nothing cached (error says
    // what went wrong, in the user's words); the paging state is unchanged.
    void firstLoadFailed(const QString& error);

protected:
    PagedListProvider(int limit, FurtherPageStatus status,
                      FirstLoadSource source = FirstLoadSource::CachedReader, QObject* parent = nullptr);

    // For the providers that start with a controller of their own (which has
    // no listener until a screen hands in its own).
    void createOwnController();
    // Holds controller without adding loadMore to it.
    void holdController(ScrollController* controller) { m_controller = controller; }
    // close() without detaching loadMore: page 0, first load pending, further
    // pages possible, pending answers dropped.
    void resetPaging();
    // What a position change of the controller does; loadMore by default.
    virtual void onControllerMoved() { loadMore(); }
    // Left below the viewport, or a negative value when there is nothing to
    // measure (no controller).
    virtual qreal extentAfter() const;
    // After the first page failed with nothing cached (the cached reader's
    // failure) and after any further page failed, once the load-more flag is
    // cleared; error says what went wrong, in the user's words.
    virtual void onFirstLoadError(const QString& /*error*/) {}
    virtual void onFurtherPageError(const QString& /*error*/) {}

    // Failed reads are tried again after delayMs (0, the default: never). A
    // first page that fails with nothing cached then keeps the loading state
    // and runs firstLoad again; a further page that fails runs loadMore
    // again (which acts only when the list is still near its end). close
    // stops the retries; the next firstLoad starts them again.
    void setRetryAfterFailure(int delayMs) { m_retryDelayMs = delayMs; }
    // Further pages through the cached reader instead of one plain GET: a
    // page's first answer is taken like a plain one, and a fresher answer
    // for the same page takes the place of the rows the first one put in.
    void setFurtherPagesCached(bool cached) { m_furtherPagesCached = cached; }
    Scheduler& scheduler() const { return *m_scheduler; }

    void setFirstLoadRunning(bool running) { m_isFirstLoadRunning = running; }
    void setHasNextPage(bool hasNext) { m_hasNextPage = hasNext; }
    void setShowNoMoreData(bool show) { m_showNoMoreData = show; }
    void setPage(int page) { m_page = page; }
    // Whether a non-empty further page notifies on its own besides the final
    // notification (on by default).
    void setNotifyAfterAppend(bool notify) { m_notifyAfterAppend = notify; }
    void clearItems()
    {
        m_lastPageFull = false;
        replaceItems({});
    }
    // Counts the calls of close: an answer to a change started before a
    // close belongs to a list that is no longer shown.
    quint64 closeGeneration() const { return m_closeGeneration; }

private:
    // The rows one further page put into the list.
    struct PageRows {
        int page;
        qsizetype first;
        qsizetype count;
    };

    // Another person signed in (SessionIdentity::changed).
    void onSessionChanged();
    void onFirstPage(Json value);
    void onFirstLoadFailed(const QString& error);
    void readCachedPage(int requestedPage, const QString& url);
    // A further page's first answer: rows, or nullopt for a failure.
    void takeFurtherPage(int requestedPage, std::optional<QList<Json>> rows, const QString& error);
    void replacePage(int requestedPage, std::optional<QList<Json>> rows);
    void endList();
    void dropFirstLoad();
    void dropFurtherPage();

    const int m_limit;
    const FurtherPageStatus m_status;
    const FirstLoadSource m_source;
    int m_page = 0;
    bool m_hasNextPage = true;
    // Whether the last page read held a whole page of rows: the server may
    // hold more, whatever was deleted or added on screen since.
    bool m_lastPageFull = false;
    bool m_isFirstLoadRunning = true;
    bool m_isLoadMoreRunning = false;
    bool m_showNoMoreData = true;
    bool m_notifyAfterAppend = true;

    QPointer<ScrollController> m_controller;
    QMetaObject::Connection m_loadMoreConnection;
    bool m_loadMoreAttached = false;

    std::shared_ptr<Scheduler> m_scheduler;
    int m_retryDelayMs = 0;
    bool m_furtherPagesCached = false;
    QList<PageRows> m_pageRows;
    QList<QPointer<FetchStream>> m_pageStreams;

    QPointer<FetchStream> m_firstRead;
    QPointer<FetchStream> m_pageRead;
    quint64 m_firstLoadGeneration = 0;
    quint64 m_pageGeneration = 0;
    quint64 m_closeGeneration = 0;
};
