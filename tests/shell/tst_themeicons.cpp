// The icons and the colours of the shell's own pages follow the theme the
// user switches to while the page shows (ThemeIconsCheck.h): each is built
// in the light theme, switched to the dark theme and back. The registered
// screens and the builders' pages get the same check in tst_pagewalk.

#include "ThemeIconsCheck.h"
#include "WalkFixture.h"

#include "TestMain.h"

#include <QtTest>

class TestThemeIcons : public walk::WalkFixture {
    Q_OBJECT

    ThemeIconsCheck m_icons{*this};

private slots:
    // The main pages of a student and of an administrator, the account
    // page, the administration hub, the school notifications and the
    // router's pages.
    void shellPages_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("page");
        for (const char* role : {"student", "admin"}) {
            for (int i = 0; i < walk::mainPages(); ++i)
                QTest::addRow("%s main%d", role, i) << QString::fromLatin1(role) << QStringLiteral("main%1").arg(i);
            QTest::addRow("%s account", role) << QString::fromLatin1(role) << QStringLiteral("account");
        }
        QTest::newRow("admin hub") << QStringLiteral("owner") << QStringLiteral("admin");
        QTest::newRow("notifications") << QStringLiteral("student") << QStringLiteral("notifications");
        for (const walk::Route& route : walk::routes())
            QTest::addRow("route %s", qPrintable(route.name))
                << QStringLiteral("student") << QStringLiteral("route:%1").arg(route.index);
    }
    void shellPages()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        REQUIRE_STARTED(start(ThemeIconsCheck::setting(role)), "the local school server");
        QWidget* widget = makeShellPage(page);
        QVERIFY2(widget, qPrintable(page));
        showAndSettle(widget, 50);
        const QStringList low = m_icons.throughASwitch(widget, page);
        QVERIFY2(low.isEmpty(), qPrintable(QStringLiteral("\n") + low.join(QLatin1Char('\n'))));
    }
};

VELMORA_TEST_MAIN(TestThemeIcons)
#include "tst_themeicons.moc"
