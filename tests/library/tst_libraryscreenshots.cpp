// Pictures of the student area against the local school server, saved as
// test artifacts: the hub in Arabic and English, light and dark, on its
// first tab and on a later one; a guest's locked Class tab; the announcement
// cards of every file type the server lists; the homework list.

#include "../home/HomeTestSupport.h"
#include "TestMain.h"

#include "Providers/Library/AdsShowAll_Provider.h"
#include "Providers/Library/AdsShowHomework_Provider.h"
#include "UI/Theme/AppTheme.h"
#include "library/AdsHomework.h"
#include "library/AdsShow.h"
#include "library/Library.h"

#include <QScrollArea>
#include <QScrollBar>

namespace libraryshots_test {

using hometest::picturesSettled;
using hometest::save;

// Waits for a list provider's first page, then for the pictures shown;
// false when either did not come (the picture is taken all the same).
template <class Provider>
bool settle(QWidget* page)
{
    auto& provider = ProviderList::get<Provider>();
    const bool loaded = QTest::qWaitFor([&] { return !provider.isFirstLoadRunning(); }, 10000);
    QTest::qWait(250);
    const bool pictures = QTest::qWaitFor([&] { return picturesSettled(page); }, 10000);
    if (!loaded || !pictures)
        qWarning("the list or its pictures did not settle");
    return loaded && pictures;
}

} // namespace libraryshots_test

using namespace libraryshots_test;

class TestLibraryScreenshots : public QObject {
    Q_OBJECT

public:
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    void cleanup() { m_world.reset(); }
    void hub_data();
    void hub();
    void lockedClassTab();
    void cardsOfEveryFileType_data();
    void cardsOfEveryFileType();
    void homework();

private:
    bool start(const QString& role, const QString& language, QSize size = {1280, 720})
    {
        m_world = std::make_unique<hometest::World>(role, language, size);
        if (!m_world->ready)
            qWarning("%s", qPrintable(m_world->error));
        return m_world->ready;
    }

    std::unique_ptr<hometest::World> m_world;
};

void TestLibraryScreenshots::hub_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("width");
    QTest::newRow("arabic") << QStringLiteral("ar") << QStringLiteral("light") << 0 << 1280;
    QTest::newRow("english") << QStringLiteral("en") << QStringLiteral("light") << 0 << 1280;
    QTest::newRow("arabic-dark") << QStringLiteral("ar") << QStringLiteral("dark") << 0 << 1280;
    QTest::newRow("english-dark") << QStringLiteral("en") << QStringLiteral("dark") << 0 << 1280;
    QTest::newRow("arabic-narrow-report") << QStringLiteral("ar") << QStringLiteral("light") << 4 << 420;
    QTest::newRow("english-narrow-report") << QStringLiteral("en") << QStringLiteral("light") << 4 << 420;
}

void TestLibraryScreenshots::hub()
{
    QFETCH(QString, language);
    QFETCH(QString, theme);
    QFETCH(int, tab);
    QFETCH(int, width);
    QVERIFY(start(QStringLiteral("student"), language, {width, 720}));
    session().userLevel = QStringLiteral("KG2");
    m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
    auto* hub = m_world->show(new Library);
    hub->setCurrentIndex(tab);
    QCOMPARE(hub->currentIndex(), tab);
    // The hub's first page is the announcements; a later tab shows no list.
    const bool settled = tab != 0 || settle<AdsShowAll_Provider>(hub);
    save(m_world->window.get(), QStringLiteral("library-hub-tab%1-%2-%3-%4.png").arg(tab).arg(language, theme).arg(width));
    QVERIFY(settled);
}

void TestLibraryScreenshots::lockedClassTab()
{
    QVERIFY(start(QStringLiteral("guest"), QStringLiteral("ar")));
    auto* ads = m_world->show(new AdsShow(QStringLiteral("Class"), false));
    QTest::qWait(250);
    save(m_world->window.get(), QStringLiteral("library-ads-class-locked-ar.png"));
    QVERIFY(ads);
}

void TestLibraryScreenshots::cardsOfEveryFileType_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("arabic") << QStringLiteral("ar");
    QTest::newRow("english") << QStringLiteral("en");
}

void TestLibraryScreenshots::cardsOfEveryFileType()
{
    QFETCH(QString, language);
    // Tall, to hold the cards of the first page's file types together.
    QVERIFY(start(QStringLiteral("admin"), language, {900, 1800}));
    auto* ads = m_world->show(new AdsShow(QStringLiteral("All"), false));
    const bool settled = settle<AdsShowAll_Provider>(ads);
    save(m_world->window.get(), QStringLiteral("library-ads-cards-%1.png").arg(language));
    QVERIFY(settled);
    // Further down the same list.
    for (QScrollArea* area : ads->findChildren<QScrollArea*>()) {
        if (area->isVisible() && area->verticalScrollBar()->maximum() > 0) {
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            QTest::qWait(250);
            QVERIFY(QTest::qWaitFor([&] { return picturesSettled(ads); }, 10000));
            save(m_world->window.get(), QStringLiteral("library-ads-cards-end-%1.png").arg(language));
            break;
        }
    }
}

void TestLibraryScreenshots::homework()
{
    QVERIFY(start(QStringLiteral("student"), QStringLiteral("ar"), {900, 1000}));
    auto* page = m_world->show(new AdsHomework(false));
    const bool settled = settle<AdsShowHomework_Provider>(page);
    save(m_world->window.get(), QStringLiteral("library-homework-ar.png"));
    QVERIFY(settled);
}

VELMORA_TEST_MAIN(TestLibraryScreenshots)
#include "tst_libraryscreenshots.moc"
