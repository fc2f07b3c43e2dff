// The interface state provider, the main shell's rules, the app bar title's
// script, the manual scheduler and the page transition's curve.

#include "Model/SessionValues.h"
#include "Providers/Home_Provider.h"
#include "Services/AppServices.h"
#include "Services/Scheduler.h"
#include "UI/PageTransition.h"
#include "UI/ShellBranding.h"
#include "UI/ShellRules.h"
#include "Widget/AnimatedTitleScript.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTest>

// Checks the shell's decisions without showing a widget: rule functions are called with plain
// indexes, widths and session values, and their results are compared with literals. Objects that
// change over time are driven by hand: the provider is watched through a signal spy, while the
// title sequence and the scheduler move only when a test advances them. Table-driven tests take
// their rows from the function of the same name ending in _data, and the two metatype declarations
// let an enum and a session struct travel as columns. The services are reset before each test, so
// changes to them do not carry over.
Q_DECLARE_METATYPE(shell::FabKind)
Q_DECLARE_METATYPE(SessionValues)

namespace {

// The five flags are positional and share one type, so swapped arguments still compile. The order
// is student, admin, owner, staff, employee: the "teacher" row passes true fourth and so sets
// staffState.
SessionValues sessionWith(bool student, bool admin, bool owner, bool staff, bool employee)
{
    SessionValues values;
    values.loginState = student;
    values.adminState = admin;
    values.ownerState = owner;
    values.staffState = staff;
    values.employeeState = employee;
    return values;
}

} // namespace

// Qt Test runs the private slots in the order they are declared here and treats a slot ending in
// _data as the table of its namesake. A new test has to be declared in this section to be run.
class TestShellState : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function, and before every row of a table-driven one.
    void init() { services().reset(); }

    void providerStartsWithItsInitialValues();
    void everySetterNotifiesEvenWithTheSameValue();
    void getLocalFollowsTheSessionLanguageWithoutNotifying();
    void preferencesAssignmentNotifiesOnce();

    void wideFromSixHundred();
    void appBarByPage_data();
    void appBarByPage();
    void floatingButton_data();
    void floatingButton();
    void appBarActions_data();
    void appBarActions();
    void badgeText();
    void navigationItems();
    void studentMenuItems();
    void outOfRangeIndexShowsHome();

    void titleScriptSteps();
    void titleSequencePlaysTwiceThenKeepsTheLastText();
    void titleTapCompletesTheRunningEffect();

    void manualSchedulerRunsDueTasksInOrder();
    void manualSchedulerSkipsTasksOfDestroyedContexts();

    void transitionCurve();
};

void TestShellState::providerStartsWithItsInitialValues()
{
    Home_Provider provider;
    // The extra parentheses keep the comma inside the braces from being read as a separator
    // between macro arguments.
    QCOMPARE(provider.locale(), (AppLocale{QStringLiteral("en"), QStringLiteral("US")}));
    QCOMPARE(provider.selectedIndex(), 0);
    QCOMPARE(provider.themeName(), QStringLiteral("light"));
    QCOMPARE(provider.fontFamily(), QStringLiteral("Droid Arabic Kufi"));
    QCOMPARE(provider.flexThemeUiModern(), true);
}

// Four of the nine calls pass the value already held ("light", the initial font, true and index
// 0). A setter that skipped equal values would give 5 signals here, not 9.
void TestShellState::everySetterNotifiesEvenWithTheSameValue()
{
    Home_Provider provider;
    QSignalSpy changed(&provider, &Home_Provider::changed);
    provider.updateTheme(QStringLiteral("light"));
    QCOMPARE(changed.size(), 1);
    provider.updateTheme(QStringLiteral("system"));
    QCOMPARE(provider.themeName(), QStringLiteral("system"));
    provider.updateFontFamily(QStringLiteral("Droid Arabic Kufi"));
    provider.updateFontFamily(QStringLiteral("Tajawal"));
    QCOMPARE(provider.fontFamily(), QStringLiteral("Tajawal"));
    provider.updateFlexThemeUiModern(true);
    provider.updateFlexThemeUiModern(false);
    QCOMPARE(provider.flexThemeUiModern(), false);
    provider.onItemTapped(0);
    provider.onItemTapped(4);
    QCOMPARE(provider.selectedIndex(), 4);
    provider.setLocale({QStringLiteral("ar"), QString()});
    QCOMPARE(provider.locale(), (AppLocale{QStringLiteral("ar"), QString()}));
    QCOMPARE(changed.size(), 9);
}

// The locale is taken from the session's language with an empty country. Returning to "en"
// therefore gives en without a country, not the initial en with US, and a listener to changed()
// hears of neither step.
void TestShellState::getLocalFollowsTheSessionLanguageWithoutNotifying()
{
    Home_Provider provider;
    QSignalSpy changed(&provider, &Home_Provider::changed);
    session().lang = QStringLiteral("ar");
    provider.getLocal();
    QCOMPARE(provider.locale(), (AppLocale{QStringLiteral("ar"), QString()}));
    session().lang = QStringLiteral("en");
    provider.getLocal();
    QCOMPARE(provider.locale(), (AppLocale{QStringLiteral("en"), QString()}));
    QCOMPARE(changed.size(), 0);
}

// Three values change in one call but listeners are told once; the three separate setters would
// have signalled three times.
void TestShellState::preferencesAssignmentNotifiesOnce()
{
    Home_Provider provider;
    QSignalSpy changed(&provider, &Home_Provider::changed);
    provider.setInterfacePreferences(QStringLiteral("SF Pro"), QStringLiteral("dark"), false);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(provider.fontFamily(), QStringLiteral("SF Pro"));
    QCOMPARE(provider.themeName(), QStringLiteral("dark"));
    QCOMPARE(provider.flexThemeUiModern(), false);
}

void TestShellState::wideFromSixHundred()
{
    // 599 and 600 pin both sides of the limit: the limit itself already counts as wide.
    QVERIFY(!shell::isWide(599));
    QVERIFY(shell::isWide(600));
    QVERIFY(shell::isWide(1280));
    QVERIFY(!shell::isWide(0));
}

// Each row holds one page index and the expected answer for both layouts. Wide has a bar on all
// seven pages; narrow drops it on 2, 3, 4 and 6.
void TestShellState::appBarByPage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<bool>("wide");
    QTest::newRow("home") << 0 << true << true;
    QTest::newRow("library") << 1 << true << true;
    QTest::newRow("posts") << 2 << false << true;
    QTest::newRow("social media") << 3 << false << true;
    QTest::newRow("short videos") << 4 << false << true;
    QTest::newRow("activities") << 5 << true << true;
    QTest::newRow("top") << 6 << false << true;
}

void TestShellState::appBarByPage()
{
    QFETCH(int, index);
    QFETCH(bool, narrow);
    QFETCH(bool, wide);
    QCOMPARE(shell::hasAppBar(index, false), narrow);
    QCOMPARE(shell::hasAppBar(index, true), wide);
}

void TestShellState::floatingButton_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("student");
    QTest::addColumn<shell::FabKind>("kind");
    using K = shell::FabKind;
    // Index 1 with a student is the combination that gives the student menu on a narrow window, so
    // None here can only come from the width.
    QTest::newRow("wide: none") << 1 << true << true << K::None;
    QTest::newRow("library, student: menu") << 1 << false << true << K::StudentMenu;
    QTest::newRow("library, guest: contact") << 1 << false << false << K::Contact;
    // The student menu needs both the library page and a student: a student on page 0 still gets
    // the contact button, as does a guest on page 1.
    QTest::newRow("home, student: contact") << 0 << false << true << K::Contact;
    QTest::newRow("posts, guest: contact") << 2 << false << false << K::Contact;
    QTest::newRow("top, student: contact") << 6 << false << true << K::Contact;
}

void TestShellState::floatingButton()
{
    QFETCH(int, index);
    QFETCH(bool, wide);
    QFETCH(bool, student);
    QFETCH(shell::FabKind, kind);
    QCOMPARE(shell::fabFor(index, wide, student), kind);
}

void TestShellState::appBarActions_data()
{
    QTest::addColumn<SessionValues>("values");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("bell");
    // Compared with accountHighlighted in the test body.
    QTest::addColumn<bool>("amber");
    QTest::newRow("guest") << sessionWith(false, false, false, false, false) << false << false << false;
    QTest::newRow("student") << sessionWith(true, false, false, false, false) << false << true << true;
    QTest::newRow("admin") << sessionWith(false, true, false, false, false) << true << false << false;
    QTest::newRow("owner") << sessionWith(false, false, true, false, false) << true << false << false;
    QTest::newRow("teacher") << sessionWith(false, false, false, true, false) << true << false << false;
    QTest::newRow("employee") << sessionWith(false, false, false, false, true) << true << false << false;
    // With the student and admin flags both set, the bell disappears but the account stays
    // highlighted. The bell therefore needs a student without a staff role, while the highlight
    // follows loginState alone.
    QTest::newRow("staff and student flag") << sessionWith(true, true, false, false, false) << true << false << true;
}

void TestShellState::appBarActions()
{
    QFETCH(SessionValues, values);
    QFETCH(bool, admin);
    QFETCH(bool, bell);
    QFETCH(bool, amber);
    const shell::AppBarActions actions = shell::appBarActions(values);
    QCOMPARE(actions.admin, admin);
    QCOMPARE(actions.bell, bell);
    // The account action has no column because it is expected for every row, guests included.
    QVERIFY(actions.account);
    QCOMPARE(actions.accountHighlighted, amber);
}

void TestShellState::badgeText()
{
    // Zero gives an empty text rather than "0". A null and an empty QString compare equal, so
    // either would pass.
    QCOMPARE(shell::badgeText(0), QString());
    QCOMPARE(shell::badgeText(3), QStringLiteral("3"));
    QCOMPARE(shell::badgeText(12), QStringLiteral("12"));
}

void TestShellState::navigationItems()
{
    const Languages& en = Languages::of(QStringLiteral("en"));
    const Languages& ar = Languages::of(QStringLiteral("ar"));
    const QList<shell::NavItem> bar = shell::navigationBarItems(en);
    const QList<shell::NavItem> rail = shell::navigationRailItems(ar);
    // A failed QCOMPARE leaves the test function, so checking the sizes first keeps the indexing
    // below within the lists.
    QCOMPARE(bar.size(), 7);
    QCOMPARE(rail.size(), 7);
    QCOMPARE(bar[0].label, QStringLiteral("Home"));
    QCOMPARE(bar[1].label, QStringLiteral("Library"));
    QCOMPARE(bar[1].icon, QStringLiteral("bookmark"));
    QCOMPARE(bar[1].selectedIcon, QStringLiteral("book"));
    QCOMPARE(bar[2].label, QStringLiteral("Post"));
    // The bar keeps its fourth entry as an invisible one without a label instead of leaving it
    // out, so the later entries have the same indexes in the bar and the rail.
    QVERIFY(bar[3].invisible);
    QCOMPARE(bar[3].label, QString());
    QCOMPARE(bar[4].label, QStringLiteral("Reels"));
    QCOMPARE(bar[4].tooltip, QStringLiteral("Media"));
    QCOMPARE(bar[5].label, QStringLiteral("Activities"));
    QCOMPARE(bar[6].label, QStringLiteral("Top"));
    QCOMPARE(bar[6].selectedIcon, QStringLiteral("star_half"));
    // The rail's fourth destination is the contact page.
    QVERIFY(!rail[3].invisible);
    QCOMPARE(rail[3].label, QStringLiteral("تواصل معنا"));
    QCOMPARE(rail[3].icon, QStringLiteral("phone"));
    QCOMPARE(rail[3].selectedIcon, QStringLiteral("phone_disabled"));
    QCOMPARE(rail[0].label, QStringLiteral("الرئيسية"));
    // Arabic on an Arabic rail (before, "Post" and "Reels" stayed English).
    QCOMPARE(rail[2].label, QStringLiteral("نشر"));
    QCOMPARE(rail[4].label, QStringLiteral("مقاطع"));
    QCOMPARE(rail[4].tooltip, QStringLiteral("الوسائط"));
    QCOMPARE(rail[5].label, QStringLiteral("النشاطات"));
    QCOMPARE(rail[6].label, QStringLiteral("المتميزين"));
    // The same destination built from the English texts shows that the label follows the Languages
    // object passed in.
    QCOMPARE(shell::navigationRailItems(en)[3].label, QStringLiteral("Contact Us"));
}

void TestShellState::studentMenuItems()
{
    SessionValues values;
    values.loginState = true;
    values.userLoginFullname = QStringLiteral("سارة");
    // One count is given per student. The second and third students are not set yet, so their
    // entries get a numbered label and are disabled, but the third still carries its count of 9.
    auto items = shell::studentFabItems(values, {4, 0, 9});
    QCOMPARE(items[0].label, QStringLiteral("سارة"));
    QCOMPARE(items[0].count, 4);
    QVERIFY(items[0].enabled);
    // The first entry is enabled yet does not switch, unlike the second one once that student is
    // set below.
    QVERIFY(!items[0].switches);
    QCOMPARE(items[1].label, QStringLiteral("الطالب رقم 2"));
    QCOMPARE(items[2].label, QStringLiteral("الطالب رقم 3"));
    QVERIFY(!items[1].enabled && !items[1].switches);
    QVERIFY(!items[2].enabled && !items[2].switches);
    QCOMPARE(items[2].count, 9);

    values.student2 = true;
    values.userLoginFullname2 = QStringLiteral("Omar");
    items = shell::studentFabItems(values, {0, 2, 0});
    QCOMPARE(items[1].label, QStringLiteral("Omar"));
    QVERIFY(items[1].enabled && items[1].switches);
    // The slot counts from 1 while the list counts from 0, so items[1] is slot 2.
    QCOMPARE(items[1].slot, 2);
    QVERIFY(!items[2].enabled);
}

void TestShellState::outOfRangeIndexShowsHome()
{
    // 6 is the last valid index. 7 and -1 lie just outside the range on either side and both fall
    // back to 0.
    QCOMPARE(shell::pageIndexOrHome(6), 6);
    QCOMPARE(shell::pageIndexOrHome(7), 0);
    QCOMPARE(shell::pageIndexOrHome(-1), 0);
}

void TestShellState::titleScriptSteps()
{
    ShellBranding branding;
    branding.initials = QStringLiteral("VPS");
    branding.fullNameAr = QStringLiteral("مدارس");
    branding.fullNameEn = QStringLiteral("Velmora");
    branding.displayTitle = QStringLiteral("velmora");
    const QList<TitleStep> steps = schoolTitleSteps(branding);
    // Checked before the loop, which indexes eight steps.
    QCOMPARE(steps.size(), 8);
    const QList<TitleEffect> effects{TitleEffect::Fade, TitleEffect::Colorize, TitleEffect::Flicker,
                                     TitleEffect::Rotate, TitleEffect::Typing, TitleEffect::Scale,
                                     TitleEffect::Wave, TitleEffect::Typewriter};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(steps[i].effect, effects[i]);
    QCOMPARE(steps[0].durationMs, 2000);
    // "VPS" has three characters: 3 × 200 = 600. The wave at index 6 gives 3 × 300 = 900 in the
    // same way.
    QCOMPARE(steps[1].durationMs, 600);  // 200 ms a character
    QCOMPARE(steps[1].pointSize, 24);
    QVERIFY(steps[1].heaviest);
    QCOMPARE(steps[2].text, QStringLiteral("مدارس"));
    QCOMPARE(steps[2].durationMs, 1600);
    // The display title and the English name differ only in the case of their first letter, so a
    // mix-up between steps 3 and 4 would show.
    QCOMPARE(steps[3].text, QStringLiteral("velmora"));
    QCOMPARE(steps[4].text, QStringLiteral("Velmora"));
    QCOMPARE(steps[6].durationMs, 900);  // 300 ms a character
    QCOMPARE(steps[7].durationMs, 600);
    QCOMPARE(steps[7].text, QStringLiteral("VPS"));
}

void TestShellState::titleSequencePlaysTwiceThenKeepsTheLastText()
{
    const QList<TitleStep> steps{{TitleEffect::Fade, QStringLiteral("A"), 100, 0, false},
                                 {TitleEffect::Typing, QStringLiteral("B"), 200, 0, false}};
    // The arguments after the steps are the pause in milliseconds and the number of rounds. No
    // pause follows the very last effect.
    TitleSequence sequence(steps, 1000, 2);
    // A, pause, B, pause, A, pause, B: 100+1000+200+1000+100+1000+200.
    QCOMPARE(sequence.remainingMs(), 3600);
    sequence.advance(99);
    QCOMPARE(sequence.stepIndex(), 0);
    QVERIFY(!sequence.pausing());
    // The 100th millisecond ends the first effect. The step index stays at 0 and progress reads
    // 1.0 for as long as the pause lasts.
    sequence.advance(1);
    QVERIFY(sequence.pausing());
    QCOMPARE(sequence.progress(), 1.0);
    sequence.advance(1000);
    QCOMPARE(sequence.stepIndex(), 1);
    QVERIFY(!sequence.pausing());
    sequence.advance(100);
    QCOMPARE(sequence.progress(), 0.5);
    // One call crosses two boundaries: the last 100 ms of B and its pause of 1000. That makes 2300
    // ms in all, so 3600 - 2300 = 1300 remain and the second round begins at step 0.
    sequence.advance(1100);
    QCOMPARE(sequence.stepIndex(), 0);
    QCOMPARE(sequence.round(), 1);
    QCOMPARE(sequence.remainingMs(), 1300);
    // 1299 ms cover A (100), its pause (1000) and 199 of B's 200, one short of the end.
    sequence.advance(1299);
    QVERIFY(!sequence.finished());
    QCOMPARE(sequence.stepIndex(), 1);
    sequence.advance(1);
    QVERIFY(sequence.finished());
    QCOMPARE(sequence.current().text, QStringLiteral("B"));
    // Time after the end is ignored: the sequence neither wraps to step 0 nor starts a third
    // round.
    sequence.advance(100000);
    QVERIFY(sequence.finished());
    QCOMPARE(sequence.stepIndex(), 1);
}

void TestShellState::titleTapCompletesTheRunningEffect()
{
    const QList<TitleStep> steps{{TitleEffect::Fade, QStringLiteral("A"), 2000, 0, false},
                                 {TitleEffect::Wave, QStringLiteral("B"), 900, 0, false}};
    TitleSequence sequence(steps);
    sequence.advance(300);
    // The tap comes 300 ms into a 2000 ms effect and drops the remaining 1700.
    sequence.tap();
    // The text shows whole; the pause follows as usual.
    QVERIFY(sequence.pausing());
    QCOMPARE(sequence.stepIndex(), 0);
    sequence.tap();  // no effect while pausing
    QVERIFY(sequence.pausing());
    // The pause runs its full 1000 ms from the first tap: 999 keep A, one more starts B. Had the
    // second tap skipped the pause, B would already be current.
    sequence.advance(999);
    QCOMPARE(sequence.stepIndex(), 0);
    sequence.advance(1);
    QCOMPARE(sequence.stepIndex(), 1);
    QCOMPARE(sequence.progress(), 0.0);
}

void TestShellState::manualSchedulerRunsDueTasksInOrder()
{
    ManualScheduler scheduler;
    QObject context;
    QStringList ran;
    // Scheduled first but due last, so running tasks in the order they were added would fail the
    // comparison below.
    scheduler.singleShot(300, &context, [&] { ran << QStringLiteral("300"); });
    // While this task runs, the clock has to read its due time of 100, not the target of the
    // advance. Otherwise the nested task would be due at 300 + 50 = 350 and would not run in this
    // call.
    scheduler.singleShot(100, &context, [&] {
        ran << QStringLiteral("100");
        // Scheduled while advancing: due at 150, within the same advance.
        scheduler.singleShot(50, &context, [&] { ran << QStringLiteral("150"); });
    });
    // Due at the same time as the task above, so the order in which the two were scheduled
    // decides.
    scheduler.singleShot(100, &context, [&] { ran << QStringLiteral("100b"); });
    scheduler.advance(99);
    QVERIFY(ran.isEmpty());
    // 99 + 201 = 300: a task due exactly at the target time still runs.
    scheduler.advance(201);
    QCOMPARE(ran, (QStringList{QStringLiteral("100"), QStringLiteral("100b"), QStringLiteral("150"), QStringLiteral("300")}));
    QCOMPARE(scheduler.elapsed(), 300);
    QCOMPARE(scheduler.pendingCount(), 0);
}

void TestShellState::manualSchedulerSkipsTasksOfDestroyedContexts()
{
    ManualScheduler scheduler;
    bool ran = false;
    {
        QObject context;
        scheduler.singleShot(10, &context, [&] { ran = true; });
        QCOMPARE(scheduler.pendingCount(), 1);
    }
    // The closing brace destroyed the context, and its task no longer counts as pending even
    // before time moves.
    QCOMPARE(scheduler.pendingCount(), 0);
    // Passes the due time of 10, so a task that had merely been hidden from the count would run
    // here and set the flag.
    scheduler.advance(20);
    QVERIFY(!ran);
}

void TestShellState::transitionCurve()
{
    QCOMPARE(pagetransition::kForwardMs, 150);
    QCOMPARE(pagetransition::kReverseMs, 300);
    QCOMPARE(pagetransition::offsetAt(0.0), 1.0);
    // Fuzzy comparison is relative to the operands, so against zero it leaves no tolerance: the
    // page has to land exactly in place.
    QCOMPARE(pagetransition::offsetAt(1.0), 0.0);
    // The ease curve is ahead of linear in its middle.
    QVERIFY(pagetransition::offsetAt(0.5) < 0.25);
    // A linear slide would be at 0.5 halfway. The two bounds hold the curve between 0.1 and 0.25
    // there.
    QVERIFY(pagetransition::offsetAt(0.5) > 0.1);
    qreal previous = 1.0;
    // Samples the curve every 0.05, starting from the offset of 1.0 at time zero. The offset may
    // stay level but must not grow, which would move the page backwards.
    for (int i = 1; i <= 20; ++i) {
        const qreal offset = pagetransition::offsetAt(i / 20.0);
        QVERIFY(offset <= previous);
        previous = offset;
    }
}

VELMORA_TEST_GUILESS_MAIN(TestShellState)
#include "tst_shellstate.moc"
