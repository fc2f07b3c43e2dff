#pragma once

#include <functional>
// The short-video feed: the videos list two at a time for a vertical pager
// whose pages each fill the view, with the like and dislike actions of its
// player. It grows when the pager reaches the last loaded video.

#include "Providers/PagedListProvider.h"
#include "Providers/ScrollController.h"

class Video_Tiktok_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Video_Tiktok_Provider(QObject* parent = nullptr);
    QString address(int page) const override;

    // Drives the pager; lives as long as the provider.
    PageController* pageController() const { return m_pageController; }
    // Adds onPageViewScroll to the page controller (the short-video page on
    // start); once only.
    void attachPageListener();

    // The pager's listener: follows the page shown and asks for the next
    // page at the last loaded video.
    void onPageViewScroll();
    // The page onPageViewScroll saw last, rounded half up.
    int currentPage() const { return m_currentPage; }

    // Like requests of the player (type "Video", no push); the row toggles
    // after status 200.
    // done runs when the request has ended, whatever its outcome.
    void add_comment_like(const QString& videoId, const QString& likeType, std::function<void()> done = {});
    void remove_comment_like(const QString& videoId, const QString& likeType, std::function<void()> done = {});

    // close() removes onPageViewScroll from the page controller and resets
    // the paging, as for every list.

protected:
    void onControllerMoved() override { onPageViewScroll(); }

private:
    void sendLike(const QString& path, const QString& videoId, const QString& likeType, std::function<void()> done);
    void toggleLikeOf(const QString& videoId, const QString& likeType);

    PageController* m_pageController = nullptr;
    int m_currentPage = 0;
};
