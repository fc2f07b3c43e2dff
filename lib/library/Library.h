#pragma once
// The student area's hub, page 1 of the main shell: six tabs under a
// scrollable tab bar over the announcements, homework, complaints procedure,
// schedules, weekly reports and a sixth page that depends on who is signed in
// (the units admin page, the units, or the schedule documents). A tab page
// exists only while its tab is shown, so its providers' first load and close
// follow the tabs.

#include <QPointer>
#include <QStringList>
#include <QWidget>

class TabPages;

namespace library_hub {
class StyledTabBar;
class ShadowEdge;
} // namespace library_hub

class Library : public QWidget {
    Q_OBJECT
public:
    explicit Library(QWidget* parent = nullptr);
    ~Library() override;

    static constexpr int kTabCount = 6;
    static constexpr int kTabBarHeight = 68;
    static constexpr int kTabHeight = 62;

    // What the sixth tab shows, from the role and the class read when the
    // hub is made.
    enum class SixthTab { UnitsAdmin, Units, Schedules };
    SixthTab sixthTab() const { return m_sixth; }

    // True when userLevel is exactly one of the junior classes (first to
    // fifth primary, the kindergarten and the nursery).
    static bool _isJunior(const QString& userLevel);
    // The same for the session's class.
    static bool _isJunior();

    int currentIndex() const;
    // Moves to a tab as a tap on it does (clamped to the tabs). The page
    // shown goes at once, so a widget of that page asks with a queued call.
    void setCurrentIndex(int index);
    // The page of the current tab (the only tab page that exists).
    QWidget* currentPage() const;

    // The tabs' labels and icon names, in tab order.
    QStringList tabLabels() const;
    QStringList tabIcons() const;

signals:
    void currentChanged(int index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makePage(int index) const;
    void relabel();

    SixthTab m_sixth = SixthTab::Schedules;
    QPointer<QObject> m_scope;
    library_hub::StyledTabBar* m_bar = nullptr;
    library_hub::ShadowEdge* m_shadow = nullptr;
    TabPages* m_pages = nullptr;
};

// Puts the announcement and homework screens in the screen registry under
// "AdsShow" (type, embedded) and "AdsHomework" (embedded), so the routes,
// the notifications and the explore page open them by name.
void registerStudentAreaScreens();
