#pragma once
// The main shell's rules, kept apart from its widgets: which page shows the
// app bar, when the rail replaces the bottom bar, which floating button and
// app-bar actions show for the signed-in account, the navigation items, and
// the buttons of the circular student menu.

#include <QList>
#include <QString>

#include <array>

class Languages;
struct SessionValues;

namespace shell {

// Widths from this on get the navigation rail; below it the bottom bar.
inline constexpr int kWideWidth = 600;
bool isWide(int width);

// Main page indexes.
enum Page { HomePage = 0, LibraryPage, PostsPage, SocialMediaPage, TikTokPage, ActivitiesPage, TopPage };
inline constexpr int kPageCount = 7;
// An index outside the seven pages shows the home page.
int pageIndexOrHome(int index);

// Pages 0, 1 and 5 always have the app bar; the others only when wide.
bool hasAppBar(int index, bool wide);

enum class FabKind { None, StudentMenu, Contact };
// Only narrow windows have a floating button: the student menu on page 1 for
// a signed-in student, the contact button otherwise.
FabKind fabFor(int index, bool wide, bool loginState);

struct AppBarActions {
    bool admin = false;               // manage accounts: any staff flag
    bool bell = false;                // school notifications: a student, no staff flag
    bool account = true;              // always
    bool accountHighlighted = false;  // amber while a student is signed in
};
AppBarActions appBarActions(const SessionValues& session);

// The text of a count badge; empty (no badge) for 0.
QString badgeText(int count);

struct NavItem {
    QString label;
    QString tooltip;
    QString icon;          // asset icon names
    QString selectedIcon;
    bool invisible = false;  // the bar's place under the docked button
};
QList<NavItem> navigationBarItems(const Languages& texts);
QList<NavItem> navigationRailItems(const Languages& texts);

struct StudentFabItem {
    int slot = 1;          // 1 to 3
    QString label;
    int count = 0;
    bool enabled = false;
    bool switches = false;  // pressing it switches to the slot
};
// counts: totalNotifiSchool, totalNotifiSchool2, totalNotifiSchool3.
std::array<StudentFabItem, 3> studentFabItems(const SessionValues& session, const std::array<int, 3>& counts);

} // namespace shell
