#pragma once
// The students who liked one activity, their rows made as the list
// scrolls. The list is read with one plain GET
// each time the screen is shown. A read that got no answer or a server error
// is tried again every 3 s, at most kMaxRetries times; after that, and at
// once for an ended session or an answer that cannot be read (retrying them
// only asks again for the same), the page shows the reader's words with a
// retry button and reads again only when it is pressed.

#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class FetchStream;
class LazyRows;
class PageFrame;
class QStackedWidget;
class QVBoxLayout;
class Scheduler;
class StateView;

class Activities_likes : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 3000;
    static constexpr int kMaxRetries = 2;

    explicit Activities_likes(const QString& id, QWidget* parent = nullptr);

    ~Activities_likes() override;

    // The clock of the retries for the screens made from now on; the run's
    // real time when none is set (tests step a manual one).
    static void setRetryScheduler(std::shared_ptr<Scheduler> scheduler);

    QString id() const { return m_id; }
    bool isLoading() const { return m_loading; }
    const QList<Json>& likers() const { return m_likers; }

private:
    void getData();
    // Reads the list again from the start (the failure view's retry).
    void retry();
    void redraw();

    QString m_id;
    bool m_loading = true;
    int m_retries = 0;
    QString m_failure;
    QPointer<FetchStream> m_read;
    QList<Json> m_likers;
    std::shared_ptr<Scheduler> m_scheduler;
    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
    LazyRows* m_rows = nullptr;
    // The likers the rows stand for, made or not yet.
    QList<Json> m_shown;
    StateView* m_failureView = nullptr;
};
