#pragma once
// The scroll position of a list on screen, as the providers see it. A view
// adaptor (scroll bar, pager) reports the offset and the maximum extent; the
// providers listen to positionChanged and read how much is left below the
// viewport. No widget is involved, so providers and their tests stay in the
// core library.

#include <QObject>

class ScrollController : public QObject {
    Q_OBJECT
public:
    explicit ScrollController(QObject* parent = nullptr);

    qreal offset() const { return m_offset; }
    qreal maxScrollExtent() const { return m_maxScrollExtent; }
    // The extent still below the viewport, never negative.
    qreal extentAfter() const;

    // A scroll event: both values at once, listeners told.
    void setPosition(qreal offset, qreal maxScrollExtent);
    // Moves the offset; listeners are told when it changes.
    void jumpTo(qreal offset);
    // The content grew or shrank; not a scroll event, nobody is told.
    void setMaxScrollExtent(qreal maxScrollExtent);

signals:
    void positionChanged();

private:
    qreal m_offset = 0;
    qreal m_maxScrollExtent = 0;
};

// A pager whose pages each fill the viewport: positions are page numbers
// times the viewport's extent. Animations are asked of the view through
// animateRequested; the view reports the positions it passes.
class PageController : public ScrollController {
    Q_OBJECT
public:
    explicit PageController(int initialPage = 0, QObject* parent = nullptr);

    int initialPage() const { return m_initialPage; }
    qreal viewportDimension() const { return m_viewport; }
    void setViewportDimension(qreal extent);
    // The current page as a real number; the initial page while no view has
    // reported its size.
    qreal page() const;
    // The page last asked for by animateToPage, -1 before the first.
    int requestedPage() const { return m_requestedPage; }

    void animateToPage(int page, int durationMs);

signals:
    void animateRequested(int page, int durationMs);

private:
    int m_initialPage = 0;
    int m_requestedPage = -1;
    qreal m_viewport = 0;
};
