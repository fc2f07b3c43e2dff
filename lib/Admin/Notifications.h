#pragma once
// The administration's view of the notifications the server sent to the
// students, in three tabs: seen, not seen and the rest. The title shows the
// total of the tab in view, from the moment the totals arrive and at every
// change of tab, by a tap or a swipe. An administrator or the owner may
// delete every notification of the season (confirmed in a sheet; the lists
// are not reloaded); the floating button opens the custom push.
//
// Each tab's page is made when it comes into view and goes when it leaves,
// taking and closing its own provider. Not the students' own notification
// list of the same name.

#include <QPointer>
#include <QStringList>
#include <QWidget>

class AdminSheet;
class Admin_Notifications_Provider;
class AppButton;
class FloatingButton;
class PageFrame;
class QTabBar;
class TabPages;

namespace admin {

class Notifications : public QWidget {
    Q_OBJECT
public:
    explicit Notifications(QWidget* parent = nullptr);
    ~Notifications() override;

    // The tabs' labels, in order (two blanks after the first word).
    static QStringList tabTitles();

    int currentIndex() const;
    // Shows a tab as a tap on it does.
    void setCurrentIndex(int index);
    QWidget* currentPage() const;

    // The confirmation sheet of the deletion of every notification.
    void confirmDeleteAll();
    void openSendCustom();

    PageFrame* frame() const { return m_frame; }
    AppButton* deleteAllButton() const { return m_deleteAll; }
    QTabBar* tabBar() const { return m_tabs; }
    TabPages* pages() const { return m_pages; }
    FloatingButton* addButton() const { return m_add; }
    AdminSheet* sheet() const { return m_sheet; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Keeps the provider's shown total on the tab in view, then the title.
    void followTotals();
    void placeAddButton();
    void applyTheme();

    QPointer<Admin_Notifications_Provider> m_provider;
    QPointer<QObject> m_scope;
    PageFrame* m_frame = nullptr;
    AppButton* m_deleteAll = nullptr;
    QTabBar* m_tabs = nullptr;
    TabPages* m_pages = nullptr;
    FloatingButton* m_add = nullptr;
    QPointer<AdminSheet> m_sheet;
};

} // namespace admin

// Makes the screens known to the screen registry as "Admin_Notifications"
// and "SendCustomeNotifi".
void registerAdminNotifications();
