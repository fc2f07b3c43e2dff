#pragma once
// Page 2 of the main shell: the school's social feed, page by page, with a
// sliding title bar and pull to refresh.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CustomSlidingAppBar;
class ListFooter;
class Post_Provider;
class PullToRefresh;
class QScrollArea;
class QStackedWidget;
class QVariantAnimation;
class RefreshNotice;
class ScrollController;
class StateView;
struct ReportChoices;
namespace posts_feed { class FeedColumn; }

class Posts_Show : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 40;
    static constexpr int kBarSlideMs = 400;
    static constexpr int kEntranceMs = 275;
    static constexpr int kPlaceholderCount = 6;
    static constexpr qreal kPlaceholderOpacity = 0.6;
    // Cards are built only this far (in viewport heights) around the viewport.
    static constexpr qreal kBuildMargin = 1.0;
    // Cards that left the built range are kept, up to this many, for the
    // rows that come next.
    static constexpr int kSpareCards = 6;

    explicit Posts_Show(QWidget* parent = nullptr);
    ~Posts_Show() override;

    CustomSlidingAppBar* appBar() const { return m_bar; }
    QScrollArea* listArea() const { return m_area; }
    PullToRefresh* pullToRefresh() const { return m_refresh; }
    // The failure with a retry, shown when the first load failed with
    // nothing to show; the line over kept rows that could not be refreshed.
    StateView* failureView() const { return m_failure; }
    RefreshNotice* refreshNotice() const { return m_notice; }
    ScrollController* controller() const { return m_controller; }
    const std::shared_ptr<ReportChoices>& reportChoices() const { return m_choices; }
    // The list rows that have a card now, in order.
    QList<int> builtRows() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    // Pull to refresh: the list again from its first page.
    void refreshProducts(const std::function<void()>& done);
    void showState(int index);
    void placeBar();
    QWidget* fadedPart() const;
    void restyle();

    QPointer<Post_Provider> m_provider;
    QPointer<QObject> m_scope;
    std::shared_ptr<ReportChoices> m_choices;
    ScrollController* m_controller = nullptr;
    QStackedWidget* m_states = nullptr;
    QScrollArea* m_placeholders = nullptr;
    QScrollArea* m_area = nullptr;
    posts_feed::FeedColumn* m_column = nullptr;
    ListFooter* m_footer = nullptr;
    CustomSlidingAppBar* m_bar = nullptr;
    PullToRefresh* m_refresh = nullptr;
    StateView* m_failure = nullptr;
    RefreshNotice* m_notice = nullptr;
    QVariantAnimation* m_entrance = nullptr;
    int m_shownState = -1;
};
