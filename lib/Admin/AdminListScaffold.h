#pragma once
// The body of an administration list on a shared paged provider: the loading
// dots while the first page loads, then the cards in the provider's order in
// a scroll area, the 65-pixel loading band while a further page loads and the
// end-of-list banner once the last page is in; one line of text instead of
// the cards when the list is empty, and the failure with a retry when the
// first page could not be read and nothing was cached.
//
// The provider lives for the whole run and may be shared with other screens,
// so the list keeps to one contract with it:
//   open:   firstLoad, then a new scroll controller with loadMore attached;
//   reload: close, firstLoad, and a new controller again (pull to refresh,
//           its refresh action and F5 reload; screens reload after a change);
//   leave:  close on the provider taken when the list was made, unless a
//           screen sharing it has taken it over (handed it its own
//           controller) since: whichever opened last owns it.
// Filters and modes stay in the provider, so a screen sets them before
// open() or reload().

#include "Providers/PagedListProvider.h"
#include "Providers/ScrollController.h"
#include "Services/Network/Json.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ListFooter;
class LottieWidget;
class PullToRefresh;
class QAction;
class QLabel;
class QScrollArea;
class QStackedWidget;
class RefreshNotice;
class ScrollBarAdaptor;
class StateView;
namespace admin_scaffold { class CardColumn; }

class AdminListScaffold : public QWidget {
    Q_OBJECT
public:
    struct Cards {
        // The card of row index, made when it comes into view (parent: the
        // list's column; the list places it).
        std::function<QWidget*(const Json& row, int index, QWidget* parent)> make;
        // Its height in pixels; cards span the list's width.
        std::function<int(const Json& row, int index)> height;
    };

    static constexpr int kCardGap = 8;
    static constexpr int kSideMargin = 8;

    // cards' functions are first called when the list is shown or at the next
    // turn of the event loop, never from this constructor or open(): they may
    // use what the screen sets once this returns.
    AdminListScaffold(PagedListProvider& provider, Cards cards, QWidget* parent = nullptr);
    // Closes the provider when the list was opened and still holds it (no
    // other screen took it over since).
    ~AdminListScaffold() override;

    void open();
    void reload();
    // The cards are made again (a screen whose cards changed their look).
    void rebuildCards();

    void setEmptyText(const QString& text);
    // The animation shown while the first page loads, in place of the
    // loading dots (an asset name such as "assets/images/Animation/x.json").
    void setLoadingAnimation(const QString& assetName);
    // Room under the last card, so a floating button never covers it.
    void setRoomBelow(int pixels);
    // The room a screen's floating button needs.
    static constexpr int kFloatingButtonRoom = 88;

    bool isOpened() const { return m_opened; }
    // The loading view, rather than the list, is shown.
    bool isShowingLoading() const;
    PagedListProvider* provider() const { return m_provider; }
    // act, run on the row a card was made for as the list holds it when the
    // card's action runs: the row at index while its idKey still reads id,
    // else the row that does; nothing once it has gone. A card's actions
    // keep its row's index and id, never a copy of a row of megabytes.
    std::function<void()> onRow(int index, const QString& id, std::string_view idKey,
                                std::function<void(const Json&)> act) const;
    ScrollController* controller() const { return m_controller; }
    QScrollArea* area() const { return m_area; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    // The reload as a command of the screen (F5).
    QAction* refreshAction() const { return m_refreshAction; }
    ListFooter* footer() const { return m_footer; }
    QLabel* emptyLabel() const;
    // The row a card of a list was made for, as its list holds it (cards keep
    // their row's index, never a copy); null for anything else.
    static const Json* rowOf(const QWidget* card);
    // The failure view, shown when the first page failed and no rows are held.
    StateView* failureView() const { return m_failure; }
    bool isShowingFailure() const;
    // The line over kept rows whose reload failed.
    RefreshNotice* refreshNotice() const { return m_notice; }

signals:
    // The provider notified and the view has followed.
    void listChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startCards();
    void handController();
    void refresh();

    QPointer<PagedListProvider> m_provider;
    QPointer<ScrollController> m_controller;
    QStackedWidget* m_states = nullptr;
    LottieWidget* m_loading = nullptr;
    StateView* m_failure = nullptr;
    RefreshNotice* m_notice = nullptr;
    bool m_failed = false;
    // What the last failed first load said, in the user's words.
    QString m_failureWords;
    QScrollArea* m_area = nullptr;
    admin_scaffold::CardColumn* m_column = nullptr;
    ScrollBarAdaptor* m_adaptor = nullptr;
    ListFooter* m_footer = nullptr;
    PullToRefresh* m_pull = nullptr;
    QAction* m_refreshAction = nullptr;
    bool m_opened = false;
};
