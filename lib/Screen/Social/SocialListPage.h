#pragma once
// The frame the hashtag and liker lists share: a title bar, the animation of
// the first load in a box 400 high, the empty text, the failure with a retry,
// then the rows with the loading strip and the end-of-list banner (and a
// line saying they could not be refreshed after a failed reload). The provider is shared by every
// page of the same kind, so a page shown again after one above it went takes
// the provider back with its own query.

#include "Services/Network/Json.h"
#include "UI/Design/Card.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class LazyRows;
class ListFooter;
class LottieWidget;
class PageFrame;
class PagedListProvider;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class RefreshNotice;
class ScrollController;
class StateView;

class SocialListPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationHeight = 400;
    enum State { Loading = 0, Empty = 1, List = 2, Failure = 3 };

    ~SocialListPage() override;

    PageFrame* frame() const { return m_frame; }
    State state() const;
    QLabel* emptyLabel() const { return m_empty; }
    LottieWidget* animation() const { return m_animation; }
    StateView* failureView() const { return m_failure; }
    RefreshNotice* refreshNotice() const { return m_notice; }
    // The list read again from its first page (the retry).
    void reload();
    // The row widgets made so far (a screenful and more, the rest as the
    // list scrolls), in list order.
    QList<QWidget*> rowWidgets() const;

protected:
    SocialListPage(PagedListProvider& provider, const QString& title, const QString& animationAsset,
                   const QString& emptyText, QWidget* parent);
    // Sets the provider's query from this page's arguments.
    virtual void applyQuery() = 0;
    virtual bool holdsOwnQuery() const = 0;
    virtual QWidget* buildRow(const Json& row, int index, QWidget* parent) = 0;
    // Called last by the subclass's constructor: the first page is asked for.
    void start();
    // Pushes page on the navigator above this one (deleted when there is none).
    void push(QWidget* page);
    void showEvent(QShowEvent* event) override;

private:
    bool ownsProvider() const;
    void refresh();
    void refreshLoadMore();
    void rebuildRows();

    QPointer<PagedListProvider> m_provider;
    ScrollController* m_controller = nullptr;
    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    LottieWidget* m_animation = nullptr;
    QLabel* m_empty = nullptr;
    QScrollArea* m_area = nullptr;
    QVBoxLayout* m_rowsColumn = nullptr;
    ListFooter* m_footer = nullptr;
    StateView* m_failure = nullptr;
    RefreshNotice* m_notice = nullptr;
    LazyRows* m_rows = nullptr;
    QList<Json> m_shown;
};

// A card of one row that reports a tap (press and release inside it).
class SocialRowCard : public Card {
    Q_OBJECT
public:
    SocialRowCard(std::function<void()> onTap, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
    bool m_pressed = false;
};
