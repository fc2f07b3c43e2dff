// Pictures of the account pages against the local school server, saved as
// test artifacts: the account page as a guest and as a student, settings,
// the contact form, help, about and policies, the contact hub narrow and
// wide, and a first-run page; in Arabic and English, light and dark.

#include "FixtureStarted.h"
#include "../home/HomeTestSupport.h"
#include "TestMain.h"

#include "Account.h"
#include "Forms/About_App.h"
#include "Forms/ContactUs.h"
#include "Forms/Help.h"
#include "Forms/Policies.h"
#include "Forms/Setting.h"
#include "Home/SocialMedia.h"
#include "Screen/Onboarding/OnboardingScreen.h"
#include "Services/Scheduler.h"

#include <QAbstractButton>

namespace accountshots_test {

using hometest::save;
using hometest::settle;

// Joins the parts with hyphens and adds the width only when it is above zero, so "hub", "ar",
// "light", 500 gives account-hub-ar-light-500.png, while leaving the width out gives
// account-help-en-light.png for the help page. Whatever varies between rows has to reach the name,
// or two rows would share one file name.
QString shotName(const QString& page, const QString& language, const QString& theme, int width = 0)
{
    QString name = QStringLiteral("account-") + page + QLatin1Char('-') + language + QLatin1Char('-') + theme;
    if (width > 0)
        name += QLatin1Char('-') + QString::number(width);
    return name + QStringLiteral(".png");
}

} // namespace accountshots_test

using namespace accountshots_test;

class TestAccountScreenshots : public QObject {
    Q_OBJECT

public:
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    // Qt Test runs this after every test function and every data row, even a failed one, so each
    // start() is paired with a finish() before the next row begins.
    void cleanup()
    {
        m_shots.finish();
    }
    void account_data();
    void account();
    void pages_data();
    void pages();
    void contactHub_data();
    void contactHub();
    void onboarding();

private:
    // Shared by all the tests. Each one calls start() first and only then uses the arrow operator
    // to show a page and reach the window.
    hometest::ScreenshotFixture m_shots;
};

// The values in a row must follow the column order and types, and QFETCH in account() finds them
// by column name.
void TestAccountScreenshots::account_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::newRow("guest-ar") << QStringLiteral("guest") << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("guest-en") << QStringLiteral("guest") << QStringLiteral("en") << QStringLiteral("light");
    QTest::newRow("student-ar") << QStringLiteral("student") << QStringLiteral("ar") << QStringLiteral("light");
    QTest::newRow("student-en") << QStringLiteral("student") << QStringLiteral("en") << QStringLiteral("light");
    QTest::newRow("student-ar-dark") << QStringLiteral("student") << QStringLiteral("ar") << QStringLiteral("dark");
    QTest::newRow("owner-ar") << QStringLiteral("owner") << QStringLiteral("ar") << QStringLiteral("light");
}

void TestAccountScreenshots::account()
{
    QFETCH(QString, role);
    QFETCH(QString, language);
    QFETCH(QString, theme);
    REQUIRE_STARTED(m_shots.start(role, language, theme), "the local school server");
    // Only the student rows fill in these session fields. This comes after start() and before the
    // Account page is constructed, so the values are already there when the page is built.
    if (role == QLatin1String("student")) {
        session().userLoginEmail = QStringLiteral("ahmed.ali");
        session().userAgeYears = 12;
        session().student2 = true;
        session().userLoginFullname2 = QStringLiteral("سارة علي حسن");
    }
    auto* page = m_shots->show(new Account);
    settle(page);
    // The role goes into the page part, as in account-page-student-ar-dark.png. Without it
    // guest-ar and student-ar would have the same name.
    save(m_shots->window.get(), shotName(QStringLiteral("page-") + role, language, theme));
}

void TestAccountScreenshots::pages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    // Five pages with three rows each make fifteen rows, tagged like "help-ar-dark". These strings
    // are also what pages() compares against, so a new page needs a branch there too; an unmatched
    // name ends in the final else and shows Policies.
    for (const char* page : {"settings", "contact", "help", "about", "policies"}) {
        QTest::addRow("%s-ar", page) << QString::fromLatin1(page) << QStringLiteral("ar") << QStringLiteral("light");
        QTest::addRow("%s-en", page) << QString::fromLatin1(page) << QStringLiteral("en") << QStringLiteral("light");
        QTest::addRow("%s-ar-dark", page) << QString::fromLatin1(page) << QStringLiteral("ar") << QStringLiteral("dark");
    }
}

void TestAccountScreenshots::pages()
{
    QFETCH(QString, page);
    QFETCH(QString, language);
    QFETCH(QString, theme);
    // The role is not a column here: every one of these pages is shown as a student.
    REQUIRE_STARTED(m_shots.start(QStringLiteral("student"), language, theme), "the local school server");
    QWidget* shown = nullptr;
    if (page == QLatin1String("settings"))
        shown = m_shots->show(new Setting);
    else if (page == QLatin1String("contact"))
        shown = m_shots->show(new ContactUs);
    else if (page == QLatin1String("help"))
        shown = m_shots->show(new Help);
    else if (page == QLatin1String("about"))
        shown = m_shots->show(new About_App);
    else
        shown = m_shots->show(new Policies);
    settle(shown);
    save(m_shots->window.get(), shotName(page, language, theme));
}

void TestAccountScreenshots::contactHub_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("width");
    QTest::newRow("ar-500") << QStringLiteral("ar") << QStringLiteral("light") << 500;
    QTest::newRow("ar-1280") << QStringLiteral("ar") << QStringLiteral("light") << 1280;
    QTest::newRow("en-1280") << QStringLiteral("en") << QStringLiteral("light") << 1280;
    QTest::newRow("ar-500-dark") << QStringLiteral("ar") << QStringLiteral("dark") << 500;
    QTest::newRow("ar-1280-dark") << QStringLiteral("ar") << QStringLiteral("dark") << 1280;
}

void TestAccountScreenshots::contactHub()
{
    QFETCH(QString, language);
    QFETCH(QString, theme);
    QFETCH(int, width);
    // The width column sets the window size here and is passed to shotName() below, which keeps
    // the 500 and 1280 pictures of one language and theme apart. The height stays at 900.
    REQUIRE_STARTED(m_shots.start(QStringLiteral("guest"), language, theme, QSize(width, 900)), "the local school server");
    auto* page = m_shots->show(new SocialMedia);
    settle(page);
    save(m_shots->window.get(), shotName(QStringLiteral("hub"), language, theme, width));
}

void TestAccountScreenshots::onboarding()
{
    REQUIRE_STARTED(m_shots.start(QStringLiteral("guest"), QStringLiteral("ar"), QStringLiteral("light")), "the local school server");
    // The screen gets a scheduler that the test moves by hand, so the second picture needs no real
    // waiting.
    ManualScheduler scheduler;
    auto* page = m_shots->show(new OnboardingScreen(&scheduler));
    settle(page);
    // Fixed names are enough because this test has a single language and theme.
    save(m_shots->window.get(), QStringLiteral("account-onboarding-first.png"));
    scheduler.advance(12000);
    // Handles events still pending after the advance, so that they take effect before the second
    // picture is saved.
    QApplication::processEvents();
    save(m_shots->window.get(), QStringLiteral("account-onboarding-third.png"));
}

VELMORA_TEST_MAIN(TestAccountScreenshots)
#include "tst_accountscreenshots.moc"
