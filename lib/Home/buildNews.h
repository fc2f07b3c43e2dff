#pragma once
// The explore page's news carousel: a stack of picture cards, the front one
// towards the right, earlier ones receding to the left; a swipe throws the
// front card out to the right. A tap opens the news item's details.

#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

class PageController;

class NewsCarousel : public QWidget {
    Q_OBJECT
public:
    explicit NewsCarousel(QWidget* parent = nullptr);
    ~NewsCarousel() override;
    // news: the explore news in reverse order; height: the window's width
    // when the page was built.
    void setData(bool isNewsLoading, qreal height, const QList<Json>& news);
    // The same for news in the server's order, shown from its end: the
    // explore page's list reversed without a copy of its rows.
    void setServerOrderData(bool isNewsLoading, qreal height, const QList<Json>& news);

    PageController* carouselController() const;
    PageController* shimmerController() const;

    // Cards after the front one made at most, whatever the carousel's shape.
    static constexpr int kMostAhead = 8;

    // The cards made so far, in row order (empty while loading): those of the
    // rows up to the ones the pages have come near.
    QList<QWidget*> cards() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void take(bool isNewsLoading, qreal height, const QList<Json>& news, bool reversed);
    // The row of card index (the cards run in the shown order).
    const Json& row(int index) const;
    void rebuild();
    void makeCards(int last);
    // The first and last rows whose cards may be seen at page.
    std::pair<int, int> reach(qreal page) const;
    void placeCards();
    // Which cards are drawn, their places unchanged.
    void cullCards();
    void placeShimmer();
    void openRow(int index);

    bool m_built = false;
    bool m_loading = false;
    qreal m_height = 0;
    QList<Json> m_news;
    bool m_reversed = false;
    PageController* m_carouselController = nullptr;
    PageController* m_shimmerController = nullptr;
    QList<QWidget*> m_cards;
    QPointer<QWidget> m_pager;
    QPointer<QWidget> m_shimmer;
};

NewsCarousel* buildNews(bool isNewsLoading, qreal height, const QList<Json>& news, QWidget* parent = nullptr);
