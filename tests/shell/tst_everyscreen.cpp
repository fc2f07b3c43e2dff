// Every screen of the shell opened by the walk of EveryScreenWalk.h: the
// registered screens and the shell's own pages (the account menu's contact
// form and settings among them). The pages and sheets builders push are
// walked by tst_everypushedpage.

#include "EveryScreenWalk.h"
#include "TestMain.h"

class TestEveryScreen : public everyscreen::Walk {
    Q_OBJECT

private slots:
    void registeredScreens_data() { walk::addRows("screen", everyscreen::registeredPages()); }

    void registeredScreens()
    {
        QFETCH(QString, role);
        QFETCH(QString, screen);
        REQUIRE_STARTED(start({.role = role}), "the local school server");
        openTwiceInEachLanguage([this, screen] { return makeScreen(screen); }, screen);
    }

    // The shell's own pages and what its builders push.
    void shellPages_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("page");
        for (const QString& role : {QStringLiteral("student"), QStringLiteral("admin")}) {
            for (int i = 0; i < walk::mainPages(); ++i)
                QTest::addRow("%s main%d", qPrintable(role), i) << role << QStringLiteral("main%1").arg(i);
            QTest::addRow("%s account", qPrintable(role)) << role << QStringLiteral("account");
            QTest::addRow("%s contact form", qPrintable(role)) << role << QStringLiteral("contact");
            QTest::addRow("%s settings", qPrintable(role)) << role << QStringLiteral("settings");
        }
        QTest::newRow("admin hub") << QStringLiteral("admin") << QStringLiteral("admin");
        QTest::newRow("school notifications") << QStringLiteral("student") << QStringLiteral("notifications");
        for (const walk::Route& route : walk::routes())
            QTest::addRow("route %s", qPrintable(route.name)) << QStringLiteral("student")
                                                               << QStringLiteral("route:%1").arg(route.index);
    }

    void shellPages()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        REQUIRE_STARTED(start({.role = role}), "the local school server");
        std::function<QWidget*()> make = [this, page] { return makeShellPage(page); };
        if (page == QLatin1String("contact"))
            make = [] { return new ContactUs; };
        else if (page == QLatin1String("settings"))
            make = [] { return new Setting; };
        openTwiceInEachLanguage(make, page);
    }
};

VELMORA_TEST_MAIN(TestEveryScreen)
#include "tst_everyscreen.moc"
