#pragma once
// The foot of a paged list: the loading strip while a further page loads and
// the end-of-list banner once the last page is in. The banner is made when it
// is due and dropped when it is not, so it enters anew each time.

#include <QObject>
#include <QPointer>

#include <functional>

class NoMoreData;
class PagedListProvider;
class QBoxLayout;
class QWidget;
class ScrollController;

class ListFooter : public QObject {
    Q_OBJECT
public:
    // Adds the strip, a LoadingStrip unless one is given, at the end of
    // column (the layout of a widget, which owns the footer and the banner).
    ListFooter(PagedListProvider& provider, QBoxLayout* column, QWidget* strip = nullptr);

    // Whether the list is on screen; the strip and the banner show only with
    // it. Always, unless set.
    void setListed(std::function<bool()> listed);
    // Refreshes after every move of controller too, queued: after loadMore
    // has run for the same move, a further page shows its strip.
    void followMoves(ScrollController* controller);
    void refresh();

    QWidget* strip() const { return m_strip; }
    NoMoreData* banner() const;

private:
    QPointer<PagedListProvider> m_provider;
    QBoxLayout* m_column;
    QWidget* m_strip;
    QPointer<NoMoreData> m_banner;
    std::function<bool()> m_listed;
};
