#pragma once
// The administration's calendar: the season's events as cards (created
// when, start and end with their ages), each opening the calendar view, the
// edit form or its deletion; the app bar deletes every event, the floating
// button opens the add form. The events load when the screen opens, on pull
// to refresh and after a deletion that went through; the forms' changes show
// after the next pull.

#include "Admin/AdminSheet.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Json.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppButton;
class FloatingButton;
class LazyRows;
class PageFrame;
class PullToRefresh;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class RefreshNotice;
class StateView;
namespace net { struct AdminAnswer; }

namespace managecalender {

// What the edit form of an event opens on: its days (the date part of
// "start" and "end", at midnight) and its times of day ("HH:mm:ss").
struct EditValues {
    QDate startDate;
    QDate endDate;
    QString startTime;
    QString endTime;
};
// None when "start" or "end" is not a date-time.
std::optional<EditValues> editValuesOf(const Json& row);

} // namespace managecalender

class ManageCalender : public QWidget {
    Q_OBJECT
public:
    explicit ManageCalender(QWidget* parent = nullptr);
    ~ManageCalender() override;

    // Loads the events: the cached answer first, then the fresh one.
    void GetData();
    // Pull to refresh.
    void _refreshProducts();

    // What an event card's buttons do.
    void view();
    void edit(const Json& row);
    void add();
    // The confirmation of one deletion and its request.
    void CalenderDelete(const QString& name, const QString& id);
    void CalenderDelete_Code(const QString& id, AdminSheet::Done done = {});
    // The confirmation of the deletion of all events and its request.
    void CalenderDeleteALL();
    void CalenderDelete_CodeALL(AdminSheet::Done done = {});

    const QList<Json>& events() const { return m_events; }
    bool isLoading() const { return m_loading; }
    bool isDeleting() const { return m_deleting; }
    PageFrame* frame() const { return m_frame; }
    QStackedWidget* states() const { return m_states; }
    QWidget* loadingView() const { return m_loadingView; }
    StateView* failureView() const { return m_failure; }
    QScrollArea* area() const { return m_area; }
    QLabel* emptyLabel() const { return m_empty; }
    AppButton* deleteAllButton() const { return m_deleteAll; }
    FloatingButton* addButton() const { return m_add; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    AdminSheet* sheet() const { return m_sheet; }

signals:
    // A load has given its answer or failed.
    void loadFinished();
    void deleteFinished();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AdminSheet* openSheet(const QString& text, const QString& objectName);
    void finishDelete(const net::AdminAnswer& answer, const AdminSheet::Done& done);
    // The cards of m_events, where they showed shown.
    void rebuild(const QList<Json>& shown);
    void showState();
    void placeAddButton();
    void applyTheme();

    QList<Json> m_events;
    bool m_loading = true;
    bool m_failed = false;
    // The last read failed while events were shown: they stay, marked.
    bool m_stale = false;
    // What the last failed read said, in the user's words.
    QString m_failureWords;
    bool m_deleting = false;
    QPointer<FetchStream> m_read;
    QPointer<AdminSheet> m_sheet;
    QPointer<QObject> m_scope;

    PageFrame* m_frame = nullptr;
    AppButton* m_deleteAll = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loadingView = nullptr;
    StateView* m_failure = nullptr;
    RefreshNotice* m_notice = nullptr;
    QScrollArea* m_area = nullptr;
    QVBoxLayout* m_column = nullptr;
    LazyRows* m_cards = nullptr;
    QLabel* m_empty = nullptr;
    PullToRefresh* m_pull = nullptr;
    FloatingButton* m_add = nullptr;
};

// Makes "ManageCalender" known to the screen registry.
void registerCalendarAdmin();
