// Pictures of the teachers' lesson-plan screens against the local school
// server, saved as test artifacts: the sample teacher's template list and the
// lesson-plan progress dashboard, light and dark.

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Ridedidi/RidedidiDashboardScreen.h"
#include "Admin/Ridedidi/RidedidiHomeScreen.h"

namespace ridedidishots_test {

using hometest::save;
using hometest::settle;

constexpr int kTimeoutMs = 20000;

QString shotName(const QString& page, const QString& theme)
{
    return QStringLiteral("plans-%1-ar-%2.png").arg(page, theme);
}

void themes()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

class TestRidedidiShots : public QObject {
    Q_OBJECT

public:
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    void cleanup() { m_shots.finish(); }

    void home_data() { themes(); }
    void home()
    {
        QFETCH(QString, theme);
        if (!m_shots.start(QStringLiteral("staff"), QStringLiteral("ar"), theme, QSize(1024, 860)))
            QSKIP("the local school server did not start");
        auto* page = m_shots->show(new RidedidiHomeScreen());
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && !page->templates().isEmpty(), kTimeoutMs);
        settle(page, 300);
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        save(m_shots->window.get(), shotName(QStringLiteral("home"), theme));
    }

    void dashboard_data() { themes(); }
    void dashboard()
    {
        QFETCH(QString, theme);
        if (!m_shots.start(QStringLiteral("admin"), QStringLiteral("ar"), theme, QSize(1024, 1000)))
            QSKIP("the local school server did not start");
        auto* page = m_shots->show(new RidedidiDashboardScreen());
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && page->data().has_value(), kTimeoutMs);
        QVERIFY(!page->errorText().has_value());
        settle(page, 400);
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        save(m_shots->window.get(), shotName(QStringLiteral("dashboard"), theme));
    }

private:
    hometest::ScreenshotFixture m_shots;
};

} // namespace ridedidishots_test

using ridedidishots_test::TestRidedidiShots;

VELMORA_TEST_MAIN(TestRidedidiShots)
#include "tst_ridedidishots.moc"
