#pragma once
// The students who liked one activity. The list is read with one plain GET
// each time the screen is shown; a failed read is tried again every 3 s for
// as long as the screen is there.

#include "Services/Network/Json.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class PageFrame;
class QStackedWidget;
class QVBoxLayout;
class Scheduler;

class Activities_likes : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 3000;

    explicit Activities_likes(const QString& id, QWidget* parent = nullptr);

    // The clock of the retries for the screens made from now on; the run's
    // real time when none is set (tests step a manual one).
    static void setRetryScheduler(std::shared_ptr<Scheduler> scheduler);

    QString id() const { return m_id; }
    bool isLoading() const { return m_loading; }
    const QList<Json>& likers() const { return m_likers; }

private:
    void getData();
    void redraw();

    QString m_id;
    bool m_loading = true;
    QList<Json> m_likers;
    std::shared_ptr<Scheduler> m_scheduler;
    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
};
