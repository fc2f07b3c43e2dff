#pragma once
// Pull to refresh over a scroll area: dragging (or wheeling) down past the
// top by the threshold shows the progress ring in the primary colour and
// asks for a refresh; the ring stays until finish() is called. A refresh is
// never started twice at once, and never over unsaved input without the
// page's unsaved-changes guard asking first (F5 from anywhere on the page
// goes the same way: Widget/PageKeys.h).

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractScrollArea;
class ProgressRing;

class PullToRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr int kThreshold = 80;

    // onRefresh gets the function to call when the refresh has ended.
    PullToRefresh(QAbstractScrollArea* area, std::function<void(std::function<void()> done)> onRefresh);

    bool isRefreshing() const { return m_refreshing; }
    // Starts a refresh as if pulled (F5, tests), once the page's
    // guard lets it.
    void trigger();
    ProgressRing* ring() const { return m_ring; }

signals:
    void refreshStarted();
    void refreshFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void finish();
    void place();

    QPointer<QAbstractScrollArea> m_area;
    std::function<void(std::function<void()>)> m_onRefresh;
    ProgressRing* m_ring = nullptr;
    bool m_refreshing = false;
    qreal m_pull = 0;
    int m_pressY = -1;
    quint64 m_generation = 0;
};
