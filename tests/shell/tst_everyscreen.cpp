// Every screen of the shell opened by the walk of EveryScreenWalk.h: the
// registered screens and the shell's own pages (the account menu's contact
// form and settings among them). The pages and sheets builders push are
// walked by tst_everypushedpage.

#include "EveryScreenWalk.h"
#include "TestMain.h"

class TestEveryScreen : public everyscreen::Walk {
    Q_OBJECT

private slots:
    void initTestCase() { startWalk(); }
    void cleanupTestCase() { endWalk(); }
    void cleanup() { endRow(); }

    void registeredScreens_data()
    {
        QTest::addColumn<QString>("screen");
        for (const QString& name : everyscreen::registeredNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void registeredScreens()
    {
        QFETCH(QString, screen);
        QVERIFY2(start(everyscreen::roleFor(screen)), qPrintable(m_world->error));
        const QVariantMap arguments = registeredscreens::argumentsFor(screen, m_world->server().data());
        openTwiceInEachLanguage([screen, arguments] { return screens::make(screen, arguments); }, screen);
    }

    // The shell's own pages and what its builders push.
    void shellPages_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("page");
        for (const QString& role : {QStringLiteral("student"), QStringLiteral("admin")}) {
            for (int i = 0; i < 7; ++i)
                QTest::addRow("%s main%d", qPrintable(role), i) << role << QStringLiteral("main%1").arg(i);
            QTest::addRow("%s account", qPrintable(role)) << role << QStringLiteral("account");
            QTest::addRow("%s contact form", qPrintable(role)) << role << QStringLiteral("contact");
            QTest::addRow("%s settings", qPrintable(role)) << role << QStringLiteral("settings");
        }
        QTest::newRow("admin hub") << QStringLiteral("admin") << QStringLiteral("admin");
        QTest::newRow("school notifications") << QStringLiteral("student") << QStringLiteral("notifications");
        const QList<std::pair<const char*, RoutePage>> routes{
            {"news", RoutePage::News},     {"event", RoutePage::Event},       {"activities", RoutePage::Activities},
            {"ads", RoutePage::Ads},       {"homework", RoutePage::Homework}, {"degrees", RoutePage::Degrees},
            {"report", RoutePage::Report}, {"unit", RoutePage::Unit},         {"schedule", RoutePage::Schedule}};
        for (const auto& [name, route] : routes)
            QTest::addRow("route %s", name) << QStringLiteral("student") << QStringLiteral("route:%1").arg(int(route));
    }

    void shellPages()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        QVERIFY2(start(role), qPrintable(m_world->error));
        std::function<QWidget*()> make;
        if (page.startsWith(QLatin1String("main")))
            make = [this, index = page.mid(4).toInt()] { return m_hooks.mainPage(index, nullptr); };
        else if (page == QLatin1String("account"))
            make = [this] { return m_hooks.accountPage(); };
        else if (page == QLatin1String("admin"))
            make = [this] { return m_hooks.adminPage(); };
        else if (page == QLatin1String("notifications"))
            make = [this] { return m_hooks.notificationsPage(QStringLiteral("school")); };
        else if (page == QLatin1String("contact"))
            make = [] { return new ContactUs; };
        else if (page == QLatin1String("settings"))
            make = [] { return new Setting; };
        else if (page.startsWith(QLatin1String("route:")))
            make = [this, route = RoutePage(page.mid(6).toInt())] {
                return m_hooks.routePage(route, {{QStringLiteral("type"), QStringLiteral("All")}});
            };
        QVERIFY(make);
        openTwiceInEachLanguage(make, page);
    }
};

VELMORA_TEST_MAIN(TestEveryScreen)
#include "tst_everyscreen.moc"
