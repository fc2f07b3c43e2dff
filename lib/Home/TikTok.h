#pragma once
// The short-video feed: one video a screen-high page, paged vertically.

#include "Services/Network/Json.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class ListFooter;
class LottieWidget;
class QAbstractButton;
class QLabel;
class QStackedWidget;
class Video_Tiktok_Provider;
namespace tiktok_page { class VerticalPager; }

class TikTok : public QWidget {
    Q_OBJECT
public:
    explicit TikTok(bool closeFlag, QWidget* parent = nullptr);
    ~TikTok() override;

    bool closeFlag() const { return m_closeFlag; }
    // The loading box, the empty text or the pages.
    enum class State { Loading, Empty, Pages, Failure };
    State state() const;
    // The videos again from the first page (the retry of a failed load).
    void reload();
    tiktok_page::VerticalPager* pager() const { return m_pager; }
    QAbstractButton* closeButton() const { return m_close; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void placeClose();

    bool m_closeFlag;
    QPointer<Video_Tiktok_Provider> m_provider;
    QStackedWidget* m_states = nullptr;
    LottieWidget* m_loading = nullptr;
    QLabel* m_empty = nullptr;
    tiktok_page::VerticalPager* m_pager = nullptr;
    ListFooter* m_footer = nullptr;
    QAbstractButton* m_close = nullptr;
    // A list arrived since this page asked: a failed first load with
    // nothing to show keeps the loading box.
    bool m_answered = false;
    bool m_refreshQueued = false;
};

namespace tiktok_page {

// The vertical pager of the feed: one page per row of the provider, each as
// high as the view. It reports its positions to the provider's page
// controller and follows its animation requests. Only the current page and
// its neighbours hold a player; only the current one plays.
class VerticalPager : public QWidget {
    Q_OBJECT
public:
    explicit VerticalPager(Video_Tiktok_Provider& provider, QWidget* parent = nullptr);
    ~VerticalPager() override;

    int count() const;
    // The offset in pixels from the top of the first page.
    qreal offset() const { return m_offset; }
    // A move to offset (clamped), reported to the page controller as a scroll.
    void scrollTo(qreal offset);
    // The page nearest to the offset.
    int currentPage() const;
    // Animates to page (clamped) with the short snap animation.
    void animateToPage(int page, int durationMs = kSnapMs);
    // The players that exist now, by page.
    QList<QWidget*> livePages() const;
    QWidget* pageWidget(int page) const;

    // Takes the provider's rows again: pages whose row changed are made anew.
    void sync();

    static constexpr int kSnapMs = 250;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setOffset(qreal offset, bool report);
    void layOut();
    void updatePlayback();
    qreal maxExtent() const;
    bool ownsWidget(QObject* object) const;
    void cancelPress(QObject* target);

    QPointer<Video_Tiktok_Provider> m_provider;
    QHash<int, QWidget*> m_pages;
    QHash<int, Json> m_madeFrom;  // the row each page was made from
    qreal m_offset = 0;
    QPointer<QObject> m_animation;
    qreal m_wheelAccumulated = 0;
    // Dragging with the mouse anywhere over the pages.
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressAt;
    qreal m_pressOffset = 0;
    qint64 m_pressTime = 0;
    QPointer<QObject> m_pressTarget;
    bool m_cancelling = false;
    int m_playingPage = -1;
};

} // namespace tiktok_page
