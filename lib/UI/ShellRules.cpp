/*
 * Answers the shell's layout questions from plain values such as the window's width, the page
 * index and the session, and changes no state. The results hang together through the page index:
 * the lists of navigation items have one entry per Page value, in the same order.
 */
#include "UI/ShellRules.h"

#include "Model/SessionValues.h"
#include "localization/Languages.h"

namespace shell {

bool isWide(int width)
{
    // The limit itself counts as wide: 599 gives the bottom bar, 600 the rail.
    return width >= kWideWidth;
}

int pageIndexOrHome(int index)
{
    // Both -1 and 7 lead to page 0, while 6 is the last index kept.
    return index >= 0 && index < kPageCount ? index : HomePage;
}

bool hasAppBar(int index, bool wide)
{
    return wide || index == HomePage || index == LibraryPage || index == ActivitiesPage;
}

FabKind fabFor(int index, bool wide, bool loginState)
{
    // Width is decided first, so a signed-in student on the library page gets no button in a wide
    // window.
    if (wide)
        return FabKind::None;
    if (index == LibraryPage && loginState)
        return FabKind::StudentMenu;
    return FabKind::Contact;
}

AppBarActions appBarActions(const SessionValues& session)
{
    AppBarActions actions;
    actions.admin = session.anyStaff();
    // A staff flag wins over the student's bell, so the two never show together.
    actions.bell = !actions.admin && session.loginState;
    actions.account = true;
    actions.accountHighlighted = session.loginState;
    return actions;
}

QString badgeText(int count)
{
    // Only 0 is left out; other counts are written in full, without a cap.
    return count == 0 ? QString() : QString::number(count);
}

namespace {

QList<NavItem> commonItems(const Languages& texts)
{
    // Entry n belongs to page n. The blank entry at index 3 holds the place of SocialMediaPage, so
    // the entries after it keep their indexes.
    return {
        {texts.home(), texts.home(), QStringLiteral("home"), QStringLiteral("home"), false},
        {texts.library(), texts.library(), QStringLiteral("bookmark"), QStringLiteral("book"), false},
        {texts.choose(QStringLiteral("Post"), QStringLiteral("نشر")), texts.choose(QStringLiteral("Post"), QStringLiteral("نشر")),
         QStringLiteral("post_add"), QStringLiteral("post_add"), false},
        {QString(), QString(), QString(), QString(), true},
        {texts.choose(QStringLiteral("Reels"), QStringLiteral("مقاطع")), texts.choose(QStringLiteral("Media"), QStringLiteral("الوسائط")),
         QStringLiteral("videocam"), QStringLiteral("perm_media"), false},
        {texts.activities(), texts.activities(), QStringLiteral("volunteer"), QStringLiteral("volunteer"), false},
        {texts.top(), texts.top(), QStringLiteral("star"), QStringLiteral("star_half"), false},
    };
}

} // namespace

QList<NavItem> navigationBarItems(const Languages& texts)
{
    return commonItems(texts);
}

QList<NavItem> navigationRailItems(const Languages& texts)
{
    QList<NavItem> items = commonItems(texts);
    // The rail has no docked button to leave room for, so the blank entry 3 becomes a visible
    // contact entry.
    items[SocialMediaPage] = NavItem{texts.contactUs(), texts.contactUs(), QStringLiteral("phone"),
                                     QStringLiteral("phone_disabled"), false};
    return items;
}

std::array<StudentFabItem, 3> studentFabItems(const SessionValues& session, const std::array<int, 3>& counts)
{
    std::array<StudentFabItem, 3> items;
    // The first slot is always enabled and never switches.
    items[0] = StudentFabItem{1, session.userLoginFullname, counts[0], true, false};
    // With student2 set and student3 not, slot 2 shows its name and can be pressed, while slot 3
    // shows the Arabic placeholder, disabled, but still carries counts[2].
    items[1] = StudentFabItem{2, session.student2 ? session.userLoginFullname2 : QStringLiteral("الطالب رقم 2"),
                              counts[1], session.student2, session.student2};
    items[2] = StudentFabItem{3, session.student3 ? session.userLoginFullname3 : QStringLiteral("الطالب رقم 3"),
                              counts[2], session.student3, session.student3};
    return items;
}

} // namespace shell
