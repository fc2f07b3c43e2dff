// The pages and sheets the lists and cards push through builders of their
// own, opened through their openers (BuilderPages.h) by the walk of
// EveryScreenWalk.h; and every page the sources push (PushedPages.h finds
// them) is walked: a registered screen or a shell page (tst_everyscreen), a
// builder's page here, or left out with its reason.

#include "EveryScreenWalk.h"
#include "PushedPages.h"
#include "TestMain.h"

class TestEveryPushedPage : public everyscreen::Walk {
    Q_OBJECT

private slots:
    // The pages and sheets the lists and cards push through builders of
    // their own, each opened through its opener.
    void builderPages_data() { walk::addRows("page", walk::builderPages(true)); }

    void builderPages()
    {
        QFETCH(QString, page);
        QFETCH(QString, role);
        REQUIRE_STARTED(start({.role = role}), "the local school server");
        openTwiceInEachLanguage([this, page] { return builderpages::open(page, *m_world); }, page, true);
    }

    // Every page the sources push is walked: a registered screen, a page of
    // a builder, a shell page, or left out above with its reason.
    void everyPushedPageIsWalked()
    {
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
        QStringList builders;
        for (const walk::Page& page : walk::builderPages(true))
            builders << page.name;
        // Pushed as routes, and made by builders handed to a push.
        QMap<QString, QString> pushed = pushedpages::pushedPages();
        const QMap<QString, QString> built = pushedpages::builtPages();
        for (auto it = built.cbegin(); it != built.cend(); ++it) {
            if (!pushed.contains(it.key()))
                pushed.insert(it.key(), it.value());
        }
        // The scan finds the pushes of the forms and pages above.
        QVERIFY2(pushed.contains(QStringLiteral("ExamFormScreen")) && pushed.contains(QStringLiteral("PayEdit"))
                     && pushed.contains(QStringLiteral("EditClass")),
                 qPrintable(QStringList(pushed.keys()).join(QLatin1Char(','))));
        QStringList missing;
        for (auto it = pushed.cbegin(); it != pushed.cend(); ++it) {
            if (!screens::has(it.key()) && !builders.contains(it.key())
                && !everyscreen::shellRouteNames().contains(it.key())
                && !everyscreen::pushedNotWalked().contains(it.key()))
                missing << it.key() + QStringLiteral(" (pushed in ") + it.value() + QLatin1Char(')');
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("pushed but never walked: ") + missing.join(QStringLiteral(", "))));
    }

};

VELMORA_TEST_MAIN(TestEveryPushedPage)
#include "tst_everypushedpage.moc"
