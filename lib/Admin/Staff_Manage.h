#pragma once
// The school's staff accounts, the whole list in one request: a card per
// person opens the details, the shared login text, the edit form or the
// deletion; the floating button opens the add form and the app bar's menu
// prints everyone's login cards. The list loads again when the screen opens,
// on pull to refresh, when a form closes and after a deletion.

#include "Admin/AdminSheet.h"
#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AppButton;
class LazyRows;
class LottieWidget;
class PageFrame;
class PullToRefresh;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class RefreshNotice;
class StateView;

class Staff_Manage : public QWidget {
    Q_OBJECT
public:
    explicit Staff_Manage(QWidget* parent = nullptr);
    ~Staff_Manage() override;

    // Loads the list again; each answer that holds a list replaces it.
    void Staff_Show_Data();
    // Pull to refresh's action: starts a reload without waiting for it.
    void _refreshProducts();
    // The deletion of a row: its id and the text form of its "image1"
    // ("null" when missing); done, when given, hears whether the sheet that
    // sent it may close.
    void StaffDelete_Code(const QString& id, const QString& image, AdminSheet::Done done = {});

    // What the card's actions do.
    void showDetails(const Json& row);
    void share(const Json& row);
    void edit(const Json& row);
    // The confirmation sheet; nothing opens while a deletion runs.
    void confirmDelete(const Json& row);
    void add();

    const QList<Json>& rows() const { return m_rows; }
    bool isLoading() const { return m_loading; }
    bool isDeleting() const { return m_deleting; }
    bool showsFailure() const;
    PageFrame* frame() const { return m_frame; }
    StateView* failureView() const { return m_failure; }
    QScrollArea* area() const { return m_area; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    AppButton* addButton() const { return m_add; }
    AdminSheet* sheet() const { return m_sheet; }

signals:
    // A load has ended, whatever its outcome.
    void loadFinished();
    // A deletion has ended, whatever its outcome.
    void deleteFinished();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setRows(QList<Json> rows);
    // The cards of m_rows, where they showed shown.
    void rebuildCards(const QList<Json>& shown);
    void rebuildPrintMenu();
    void showState();
    void retitle();
    void placeAddButton();
    void applyTheme();

    QList<Json> m_rows;
    bool m_loading = true;
    bool m_deleting = false;
    bool m_failed = false;
    // The last reload failed while rows were shown: they stay, marked.
    bool m_refreshFailed = false;
    QString m_failureText;
    QPointer<QObject> m_scope;
    QPointer<AdminSheet> m_sheet;

    PageFrame* m_frame = nullptr;
    QWidget* m_printHolder = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loadingView = nullptr;
    QWidget* m_emptyView = nullptr;
    QLabel* m_emptyIcon = nullptr;
    StateView* m_failure = nullptr;
    QWidget* m_listPage = nullptr;
    RefreshNotice* m_notice = nullptr;
    QScrollArea* m_area = nullptr;
    QWidget* m_cards = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    LazyRows* m_lazyCards = nullptr;
    PullToRefresh* m_pull = nullptr;
    AppButton* m_add = nullptr;
};

// Makes the screen known to the screen registry as "Staff_Manage".
void registerStaffManage();
