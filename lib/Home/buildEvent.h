#pragma once
// The explore page's latest events: a grid of at most six poster cards,
// three to a row; six blank cards with a shine while loading.

#include "Services/Network/Json.h"

#include <QList>
#include <QWidget>

class EventsGrid : public QWidget {
    Q_OBJECT
public:
    explicit EventsGrid(QWidget* parent = nullptr);
    void setData(bool isEventsLoading, const QList<Json>& events);
    int cellCount() const;
    // The cells in list order.
    QList<QWidget*> cells() const { return m_cells; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void placeCells();

    bool m_built = false;
    bool m_loading = false;
    QList<Json> m_events;
    QList<QWidget*> m_cells;
};

EventsGrid* buildEvent(bool isEventsLoading, const QList<Json>& events, QWidget* parent = nullptr);
