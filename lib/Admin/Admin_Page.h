#pragma once
// The administration hub: the one entrance to the administration screens.
// Before it offers anything it asks the school server whether the signed-in
// login session may still administer the application; once accepted it shows
// the sections the account's role may use, each a group of buttons opening
// an administration screen. A refused session loses its identity and role
// flags, and the hub stays on its waiting view.

#include <QVariantMap>
#include <QWidget>

class PageFrame;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class Scheduler;

class Admin_Page : public QWidget {
    Q_OBJECT
public:
    // A failed check runs again this long after it failed.
    static constexpr int kRetryMs = 3000;

    // scheduler times the retries; null: real time.
    explicit Admin_Page(Scheduler* scheduler = nullptr, QWidget* parent = nullptr);
    ~Admin_Page() override;

    // A hub button's label as drawn: right to left in a page of either
    // direction, each Latin word one left-to-right unit.
    static QString shownHubLabel(const QString& label);

    // Asks the server about the session code; started once on creation and
    // again after each failure while the hub is on screen (a retry that
    // falls due while it is closed or covered waits until it shows again).
    // A call while a check is in flight does nothing.
    void CheckSeasonlogin();
    bool sessionAccepted() const { return m_accepted; }
    bool isChecking() const { return m_checking; }

signals:
    // One attempt of the check has ended: accepted, refused (after the
    // stored identity was cleared), answered with another status, or
    // failed with its retry scheduled.
    void checkFinished();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setAccepted(bool accepted);
    void rebuild();
    void buildSections();
    void refuse();
    void retryLater();
    void finishCheck();
    void openScreen(const QString& name, const QString& label, const QVariantMap& arguments = {});
    void applyTheme();

    Scheduler* m_scheduler;
    // A retry fell due while the hub was not on screen.
    bool m_checkOnShow = false;
    PageFrame* m_frame = nullptr;
    QToolButton* m_notifications = nullptr;
    QToolButton* m_dashboard = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_waiting = nullptr;
    QScrollArea* m_sectionsArea = nullptr;
    bool m_accepted = false;
    bool m_checking = false;
};

namespace admin_page {
// The hub's role table: whether the signed-in account's roles reach a hub
// button that opens screen. A screen no hub button opens is reached by
// nobody, so a way into it from elsewhere asks the same table.
bool hubOffers(const QString& screen);
} // namespace admin_page

// Pushes the administration screen registered under name on context's
// navigator, or a stand-in titled label while no screen of that name is part
// of this build. A registered screen that refuses to open (its factory gives
// none) pushes nothing.
void openAdminScreen(QWidget* context, const QString& name, const QString& label, const QVariantMap& arguments = {});
