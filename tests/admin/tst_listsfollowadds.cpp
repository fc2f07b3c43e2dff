// What an administration add form stores shows without a reload by hand: the
// list under the form reads its rows again when it shows after the save, and
// the explore page's ticker, news and events follow a stored change without a
// restart.

#include "WebsiteFormsFixture.h"

#include "Admin/AdminListScaffold.h"
#include "Admin/Website/Event_Add.h"
#include "Admin/Website/EditVideo.h"
#include "Admin/Website/Event_Manage.h"
#include "Admin/Website/NewsPanelForm.h"
#include "Admin/Website/NewsPanel_Add.h"
#include "Admin/Website/News_Manage.h"
#include "Admin/Website/News_add.h"
#include "Admin/Website/Video_Manage.h"
#include "Providers/Events_Provider.h"
#include "Providers/Explore_Provider.h"
#include "Providers/News_Provider.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/TextField.h"
#include "UI/ProviderList.h"

#include <QPlainTextEdit>
#include <QSignalSpy>

#include <functional>

namespace lists_follow_adds {

// One administration list and the add form it opens.
struct ListAndForm {
    std::function<QWidget*()> list;
    std::function<WebsiteForm*()> form;
    std::function<AdminListScaffold*(QWidget* list)> scaffold;
    const char* cardName;
    const char* idProperty;
};

ListAndForm listAndForm(const QString& name)
{
    if (name == QLatin1String("news"))
        return {[] { return new News_Manage; }, [] { return new News_add; },
                [](QWidget* list) { return static_cast<News_Manage*>(list)->list(); }, "newsAdminCard", "newsId"};
    return {[] { return new Event_Manage; }, [] { return new Event_Add; },
            [](QWidget* list) { return static_cast<Event_Manage*>(list)->list(); }, "eventAdminCard", "eventId"};
}

// The id of the provider's row titled title; empty when none is.
QString idOfTitle(const PagedListProvider& provider, const QString& title)
{
    for (const Json& row : provider.items()) {
        if (json::field(row, "title") == title)
            return json::field(row, "id");
    }
    return {};
}

// A card of that name showing the row with that id, as the user sees it.
QWidget* shownCard(QWidget* list, const char* cardName, const char* idProperty, const QString& id)
{
    for (QWidget* card : list->findChildren<QWidget*>(QLatin1String(cardName))) {
        if (card->isVisible() && card->property(idProperty).toString() == id)
            return card;
    }
    return nullptr;
}

} // namespace lists_follow_adds

class tst_listsfollowadds : public QObject {
    Q_OBJECT

    webformtest::Fixture m_fix;

private slots:
    void initTestCase() { QVERIFY(m_fix.makeFiles()); }
    void init() { QVERIFY(m_fix.install()); }
    void cleanup() { m_fix.reset(); }

    void listShowsTheAddedRow_data();
    void listShowsTheAddedRow();
    void exploreTickerShowsTheAddedLine();
    void videoListShowsTheEditedDescription();
};

void tst_listsfollowadds::listShowsTheAddedRow_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("addPath");
    QTest::newRow("news") << "news" << "يوم العلوم الجديد" << "API/Admin_kw/News/News_Add";
    QTest::newRow("events") << "events" << "معرض الكتاب الجديد" << "API/Admin_kw/Event/Event_Add";
}

// Before: the new item showed only after leaving the list and opening it
// again.
void tst_listsfollowadds::listShowsTheAddedRow()
{
    using namespace lists_follow_adds;
    QFETCH(QString, list);
    QFETCH(QString, title);
    QFETCH(QString, addPath);
    const ListAndForm made = listAndForm(list);
    QWidget* page = m_fix.open(made.list());
    AdminListScaffold* scaffold = made.scaffold(page);
    QVERIFY(scaffold);
    PagedListProvider* provider = scaffold->provider();
    QTRY_VERIFY_WITH_TIMEOUT(!provider->isFirstLoadRunning() && !provider->items().isEmpty(), webformtest::kTimeoutMs);
    QVERIFY(idOfTitle(*provider, title).isEmpty());

    // The add form over the list, filled and saved.
    WebsiteForm* form = m_fix.open(made.form());
    webformtest::Fixture::fill(form, title, QStringLiteral("A new item"), QStringLiteral("خبر جديد"));
    QVERIFY(m_fix.choose(form, m_fix.png));
    QVERIFY(webformtest::Fixture::saved(form));
    QCOMPARE(m_fix.server().requestsTo(addPath).size(), 1);
    QVERIFY(!UnsavedChangesGuard::changedIn(form));

    // Back to the list: nothing else is pressed.
    if (m_fix.topPage() == form)
        QVERIFY(m_fix.world->navigator->maybePop());
    QCOMPARE(m_fix.topPage(), page);
    QString id;
    QTRY_VERIFY_WITH_TIMEOUT(!(id = idOfTitle(*provider, title)).isEmpty(), webformtest::kTimeoutMs);
    // Newest first: its card is in view at the top.
    QTRY_VERIFY_WITH_TIMEOUT(shownCard(page, made.cardName, made.idProperty, id), webformtest::kTimeoutMs);
}

// Before: a new ticker line reached the explore page only after a restart.
void tst_listsfollowadds::exploreTickerShowsTheAddedLine()
{
    Explore_Provider& explore = ProviderList::get<Explore_Provider>();
    explore.setNeedsLoad(true);
    explore.getData();
    QTRY_VERIFY_WITH_TIMEOUT(!explore.isReading() && !explore.isTickerLoading(), webformtest::kTimeoutMs);
    const QString line = QStringLiteral("التسجيل مفتوح للعام القادم");
    QVERIFY(!explore.tickerText().contains(line));

    auto* form = m_fix.open(new NewsPanel_Add);
    auto* field = form->findChild<TextField*>(QStringLiteral("newsPanelTextField"));
    QVERIFY(field);
    field->setText(line);
    QSignalSpy finished(form, &NewsPanelForm::saveFinished);
    form->findChild<AppButton*>(QStringLiteral("newsPanelSaveButton"))->click();
    QVERIFY(finished.count() > 0 || finished.wait(webformtest::kTimeoutMs));
    QCOMPARE(m_fix.server().requestsTo(QStringLiteral("API/Admin_kw/NewsPanel/Add_news_panel")).size(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(explore.tickerText().contains(line), webformtest::kTimeoutMs);
}

// The video administration follows a change stored by the page over it (its
// edit form here; its upload form stores the same way).
void tst_listsfollowadds::videoListShowsTheEditedDescription()
{
    auto* page = m_fix.open(new Video_Manage);
    PagedListProvider* provider = page->list()->provider();
    QTRY_VERIFY_WITH_TIMEOUT(!provider->isFirstLoadRunning() && !provider->items().isEmpty(), webformtest::kTimeoutMs);
    const Json row = provider->items().first();
    const QString id = json::field(row, "id");
    const QString changed = QStringLiteral("حفل التخرج بعد التعديل");
    QVERIFY(json::field(row, "description") != changed);

    auto* form = m_fix.open(new EditVideo(id, json::field(row, "description"), QStringLiteral("null"), QStringLiteral("null")));
    form->descriptionEdit()->setPlainText(changed);
    QSignalSpy finished(form, &EditVideo::updateFinished);
    form->updateButton()->click();
    QVERIFY(finished.count() > 0 || finished.wait(webformtest::kTimeoutMs));
    QCOMPARE(m_fix.server().requestsTo(QStringLiteral("API/Admin_kw/Videos/Video_Edit")).size(), 1);

    if (m_fix.topPage() == form)
        QVERIFY(m_fix.world->navigator->maybePop());
    QCOMPARE(m_fix.topPage(), page);
    const auto shows = [&] {
        for (const Json& each : provider->items()) {
            if (json::field(each, "id") == id)
                return json::field(each, "description") == changed;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shows(), webformtest::kTimeoutMs);
}

VELMORA_TEST_MAIN(tst_listsfollowadds)
#include "tst_listsfollowadds.moc"
