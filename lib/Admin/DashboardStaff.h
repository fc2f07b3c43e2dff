#pragma once
// How many staff files each staff member has uploaded: one card per member
// in the server's order. The totals are read once when the screen opens; a
// read that fails ends with the error and a retry instead of loading for
// ever.

#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class PageFrame;
class FetchStream;
class LazyRows;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class StateView;

class DashboardStaff : public QWidget {
    Q_OBJECT
public:
    explicit DashboardStaff(QWidget* parent = nullptr);

    // Reads the totals; a read already running is left to finish.
    void Ads_Show_Data();

    const QList<Json>& rows() const { return m_rows; }
    bool isLoading() const { return m_loading; }
    bool showsFailure() const { return m_failed; }
    PageFrame* frame() const { return m_frame; }
    QStackedWidget* states() const { return m_states; }
    QWidget* loadingView() const { return m_loadingView; }
    QWidget* emptyView() const { return m_emptyView; }
    StateView* failureView() const { return m_failure; }
    QScrollArea* area() const { return m_area; }

signals:
    // A read has ended, whatever its outcome.
    void loadFinished();

protected:
    bool event(QEvent* event) override;

private:
    // The cards of m_rows, where they showed shown.
    void rebuild(const QList<Json>& shown);
    void showState();
    void applyTheme();

    QList<Json> m_rows;
    bool m_loading = true;
    bool m_failed = false;
    // What the last failed read said, in the user's words.
    QString m_failureWords;
    QPointer<FetchStream> m_read;
    QPointer<QObject> m_scope;

    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loadingView = nullptr;
    QWidget* m_emptyView = nullptr;
    StateView* m_failure = nullptr;
    QScrollArea* m_area = nullptr;
    QVBoxLayout* m_column = nullptr;
    LazyRows* m_cards = nullptr;
};
