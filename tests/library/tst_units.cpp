// The teaching-unit documents against the local school server: the exact
// queries of both providers (every kind, blanks encoded, the class or the
// administrators' flag, the subject filter last), only the latest load's
// answer kept, which provider tells its screen that a load started, the
// week labels and subject lines of both screens, the tab each starts on,
// guests who tap tabs and ask nothing, the subject filter across tabs, the
// administrators' refresh, the PDF a card opens, and pictures of both.

#include "../home/HomeTestSupport.h"

#include "Providers/Library/Note_Provider.h"
#include "Providers/Library/UnitItem.h"
#include "Providers/Library/Unit_Admin_Provider.h"
#include "Providers/Library/Unit_Provider.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "library/Unit.h"
#include "library/Unit_Admin.h"
#include "localization/LanguageAr.h"
#include "localization/LanguageEn.h"
#include "utils/lookup_lists.h"
#include "LazyScroll.h"
#include "TestMain.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace units_test {

// Relative to the API root, with no leading slash and no query: addresses() appends "?" and the
// expected query before net::apiAddress() makes the full address. The request log, the faults and
// the replaced routes are keyed on this same path, so they all concern the same requests.
const QString kUnitsPath = QStringLiteral("API/activities.php");

QStringList unitLabelTexts(const QList<QWidget*>& cards, const QString& name)
{
    QStringList texts;
    for (QWidget* card : cards) {
        const QLabel* label = card->findChild<QLabel*>(name);
        texts.append(label ? label->text() : QStringLiteral("<none>"));
    }
    return texts;
}

} // namespace units_test

// Each test builds a world for one role, then either drives a provider directly or shows a Unit or
// Unit_Admin screen and works through its UnitsPane. Results are read from two sides: the
// provider's or pane's state, and the query strings the server recorded. Because loads are
// asynchronous, positive checks poll with QTRY macros, while checks that nothing was sent wait a
// fixed time first.
class TestUnits : public QObject {
    Q_OBJECT

private:
    // Empty between tests. makeWorld() has to run before queries() or anything else that reaches
    // the server, the window or the navigator, since those go through this pointer.
    std::unique_ptr<hometest::World> m_world;

    // Starts the school server and window for one role; the role decides which provider and which
    // screen have something to ask. If the world does not come up, the test fails with the world's
    // own error text.
    void makeWorld(const QString& role, const QString& language = QStringLiteral("ar"))
    {
        // make_unique builds the new world before the assignment would drop an old one, so two
        // worlds would overlap for a moment; cleanup() has already emptied the pointer by then.
        m_world = std::make_unique<hometest::World>(role, language, QSize(900, 720));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
    }

    // Asks the server afresh on each call, which is why it can stand inside QTRY_COMPARE and be
    // polled. The entries are in order of arrival, still percent-encoded and without the path or
    // the "?".
    QStringList queries() const { return providertest::queriesTo(m_world->server(), units_test::kUnitsPath); }

private slots:
    // Qt Test calls this after each test function and after each data row, failed ones included.
    // The next row therefore starts with a new server whose request log is empty, and the exact
    // request counts below rely on that.
    void cleanup() { m_world.reset(); }

    void providersAreRegistered()
    {
        makeWorld(QStringLiteral("student"));
        // One instance each for the whole run.
        QCOMPARE(&ProviderList::get<Unit_Provider>(), &ProviderList::get<Unit_Provider>());
        // Pointers to two different provider classes do not compare directly, so both are brought
        // to QObject first.
        QVERIFY(static_cast<QObject*>(&ProviderList::get<Unit_Admin_Provider>())
                != static_cast<QObject*>(&ProviderList::get<Unit_Provider>()));
        // The meta-object reports the class's own name only if the class has its own Q_OBJECT;
        // without it the name of the base class would come back.
        QCOMPARE(ProviderList::get<Note_Provider>().metaObject()->className(), "Note_Provider");
        const Unit_Provider& provider = ProviderList::get<Unit_Provider>();
        // State before the first getData(): a provider that has asked nothing already counts as
        // loading, has no kind and no filter, and stands on tab 1. The screens do not keep that 1;
        // they set their own start tab, as startTabs() checks.
        QVERIFY(provider.isLoading());
        QCOMPARE(provider.tabIndex(), 1);
        QVERIFY(!provider.subjectFilter());
        QCOMPARE(provider.kind(), QString());
    }

    // steps: "kind:<code>", "subject:<id>", "clear".
    void addresses_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("query");
        // Common start of the expected queries. They are compared as whole strings, so the order
        // counts as well as the values: code, type, then class or admin flag, and subjectID last
        // if a subject is set.
        const QString kg = QStringLiteral("code=25-26&type=");
        QTest::newRow("weekly buzz") << "student" << QStringList{"kind:Unit-Weekly Buzz"}
                                     << kg + "Unit-Weekly%20Buzz&class=5";
        QTest::newRow("newsletter") << "student" << QStringList{"kind:Unit-newsletter"} << kg + "Unit-newsletter&class=5";
        QTest::newRow("summary") << "student" << QStringList{"kind:Summary"} << kg + "Summary&class=5";
        QTest::newRow("schedule") << "student" << QStringList{"kind:Schedule"} << kg + "Schedule&class=5";
        QTest::newRow("weekly plan") << "student" << QStringList{"kind:Unit-Weekly Plan"}
                                     << kg + "Unit-Weekly%20Plan&class=5";
        QTest::newRow("KG2 schedule of subject 3")
            << "student-kg2" << QStringList{"kind:Schedule", "subject:3"} << kg + "Schedule&class=KG2&subjectID=3";
        // The class name is Arabic, so its UTF-8 bytes are percent-encoded, and the blank between
        // its two words must become %20 and not "+".
        QTest::newRow("class with a blank")
            << "student-sixth" << QStringList{"kind:Summary"}
            << kg + "Summary&class=%D8%A7%D9%84%D8%B3%D8%A7%D8%AF%D8%B3%20%D8%A7%D9%84%D8%A7%D8%A8%D8%AA%D8%AF%D8%A7%D8%A6%D9%8A";
        QTest::newRow("admin summaries") << "admin" << QStringList{"kind:Summary"} << kg + "Summary&admin=true";
        QTest::newRow("admin subject set") << "admin" << QStringList{"kind:Unit-Weekly Buzz", "subject:19"}
                                           << kg + "Unit-Weekly%20Buzz&admin=true&subjectID=19";
        // Clearing must take subjectID out of the query altogether; an empty or zero subjectID
        // would not match this row.
        QTest::newRow("admin subject cleared") << "owner" << QStringList{"kind:Schedule", "subject:3", "clear"}
                                               << kg + "Schedule&admin=true";
        // getData() with another kind leaves the subject filter alone: subject 2, chosen under
        // Schedule, is still sent with Summary.
        QTest::newRow("filter kept across kinds") << "student" << QStringList{"kind:Schedule", "subject:2", "kind:Summary"}
                                                  << kg + "Summary&class=5&subjectID=2";
    }

    // Plays the steps one at a time on the provider that belongs to the role and compares the last
    // query sent. For the owner, "kind:Schedule", "subject:3", "clear" makes three requests, and
    // the third must have lost its subjectID.
    void addresses()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, steps);
        QFETCH(QString, query);
        makeWorld(role);
        UnitListProvider* provider = nullptr;
        if (role == QLatin1String("admin") || role == QLatin1String("owner"))
            provider = &ProviderList::get<Unit_Admin_Provider>();
        else
            provider = &ProviderList::get<Unit_Provider>();
        int sent = 0;
        for (const QString& step : std::as_const(steps)) {
            // The prefixes are 5 and 8 characters long, so "kind:Unit-Weekly Buzz" passes on
            // "Unit-Weekly Buzz" with its blank unencoded, and "subject:19" passes on 19. Encoding
            // is left to the provider.
            if (step.startsWith(QLatin1String("kind:")))
                provider->getData(step.mid(5));
            else if (step.startsWith(QLatin1String("subject:")))
                provider->applyFilterSubject(step.mid(8).toInt());
            else
                provider->clearFilterSubject();
            ++sent;
            // Each step must send exactly one request, and it must have arrived before the next
            // step runs. Otherwise the order in the log would not be certain and constLast() could
            // belong to an earlier step.
            QTRY_COMPARE(queries().size(), sent);
        }
        QTRY_COMPARE(queries().size(), steps.size());
        QCOMPARE(queries().constLast(), query);
        // address() is checked apart from the request: for the current kind it must give the same
        // full address that the last step asked for, filter included.
        QCOMPARE(provider->address(provider->kind()), net::apiAddress(units_test::kUnitsPath + QLatin1Char('?') + query));
        // The last load must also finish, so its answer is not still awaited when cleanup() takes
        // the server down.
        QTRY_VERIFY(!provider->isLoading());
    }

    void supersededAnswerIsDropped_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("student") << "student";
        QTest::newRow("admin") << "admin";
    }

    // Two loads overlap, with the first answer held back for 400 ms. The second answer ends the
    // loading; when the first one arrives late, the provider must discard it, leaving kind and
    // rows as the second load set them.
    void supersededAnswerIsDropped()
    {
        QFETCH(QString, role);
        makeWorld(role);
        // The two branches have different types, so both are cast to the shared base to give the
        // conditional one type. The rest of the test is then the same for both providers.
        UnitListProvider& provider = role == QLatin1String("admin")
                                         ? static_cast<UnitListProvider&>(ProviderList::get<Unit_Admin_Provider>())
                                         : static_cast<UnitListProvider&>(ProviderList::get<Unit_Provider>());
        Fault slow;
        slow.delayMs = 400;
        // The fault is used up by one request, so the Summary request is slow and the Schedule
        // request is answered without the delay.
        slow.times = 1;
        m_world->server().setFault(units_test::kUnitsPath, slow);
        provider.getData(QStringLiteral("Summary"));
        // The Summary request must have reached the server before the next one is sent; otherwise
        // the single delay could fall on the Schedule request and the answers would not cross.
        QTRY_COMPARE(queries().size(), 1);
        provider.getData(QStringLiteral("Schedule"));
        QTRY_VERIFY(!provider.isLoading());
        QCOMPARE(json::field(provider.itemAt(0), "pdf"), QStringLiteral("schedule-week.pdf"));
        // The summaries' answer comes later and must not replace the schedules.
        QTest::qWait(700);
        // By now 700 ms have passed since the Schedule answer, well over the 400 ms delay, so the
        // late Summary answer has had time to arrive. Two requests in the log also show that
        // dropping it caused no repeat.
        QCOMPARE(queries().size(), 2);
        QCOMPARE(provider.kind(), QStringLiteral("Schedule"));
        QCOMPARE(json::field(provider.itemAt(0), "pdf"), QStringLiteral("schedule-week.pdf"));
    }

    // The Schedule rows must not pass for the Summary's: the load fails.
    void answerThatIsNoListFailsTheLoad()
    {
        makeWorld(QStringLiteral("student"));
        Unit_Provider& provider = ProviderList::get<Unit_Provider>();
        provider.getData(QStringLiteral("Schedule"));
        QTRY_VERIFY(!provider.isLoading());
        // Rows must be present first; only then does the size of 0 after the failed load show that
        // they were removed.
        QVERIFY(provider.size() > 0);
        m_world->server().setFault(units_test::kUnitsPath, Fault{.malformed = true});
        provider.getData(QStringLiteral("Summary"));
        QTRY_COMPARE(queries().size(), 2);
        QTRY_VERIFY(!provider.isLoading());
        // An empty list also has size 0, so the failure flag is what tells a broken answer from a
        // kind without documents. Loading must have ended as well, or a screen would go on
        // waiting.
        QVERIFY(provider.hasLoadFailed());
        QCOMPARE(provider.size(), 0);
    }

    void notifiesWhenLoadStarts_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("atStart");
        QTest::newRow("Unit_Provider notifies") << "student" << 1;
        QTest::newRow("Unit_Admin_Provider does not") << "admin" << 0;
    }

    // Counts changed() around one load. The student provider signals at the start and at the end,
    // 2 in total; the administrators' provider signals only at the end, 1 in total, so its screen
    // has to show the loading view by itself on a tab change.
    void notifiesWhenLoadStarts()
    {
        QFETCH(QString, role);
        QFETCH(int, atStart);
        makeWorld(role);
        UnitListProvider& provider = role == QLatin1String("admin")
                                         ? static_cast<UnitListProvider&>(ProviderList::get<Unit_Admin_Provider>())
                                         : static_cast<UnitListProvider&>(ProviderList::get<Unit_Provider>());
        QSignalSpy changed(&provider, &JsonListModel::changed);
        provider.getData(QStringLiteral("Schedule"));
        // Checked straight after getData(), with no event loop in between, so just the signals
        // sent during the call itself are counted. isLoading() is already true for both providers,
        // whether or not they signalled.
        QCOMPARE(changed.size(), atStart);
        QVERIFY(provider.isLoading());
        QTRY_VERIFY(!provider.isLoading());
        QCOMPARE(changed.size(), atStart + 1);
    }

    void weekLabels_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("third");
        QTest::newRow("English") << "en" << "Week3";
        QTest::newRow("Arabic") << "ar" << QStringLiteral(u"ألاسبوع ال3");
    }

    // The week number is the list's length minus the row's index, so the first row has the highest
    // number and the last row has 1: length 3 and index 0 give 3, length 3 and index 2 give 1,
    // length 5 and index 2 give 3.
    void weekLabels()
    {
        QFETCH(QString, language);
        QFETCH(QString, third);
        const LanguageEn en;
        const LanguageAr ar;
        // Casting one side to the base lets the other side convert to it. Both are lvalues, so
        // texts refers to en or ar itself and no copy is made; both objects must outlive it.
        const Languages& texts = language == QLatin1String("en") ? static_cast<const Languages&>(en) : ar;
        QCOMPARE(UnitsPane::weekLabel(texts, 3, 0), third);
        QCOMPARE(UnitsPane::weekLabel(texts, 3, 2), texts.week() + QStringLiteral("1"));
        QCOMPARE(UnitsPane::weekLabel(texts, 5, 2), third);
    }

    // A subject that cannot be resolved, whether 0, not a number, an unknown id or a missing
    // field, gives students no line at all, while administrators read "غير محدد" (not specified).
    // A known id reads the same for both.
    void subjectLines_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("admin");
        const QString prefix = QStringLiteral(u"المادة: ");
        QTest::newRow("0") << "0" << QString() << prefix + QStringLiteral(u"غير محدد");
        QTest::newRow("abc") << "abc" << QString() << prefix + QStringLiteral(u"غير محدد");
        QTest::newRow("unknown") << "99" << QString() << prefix + QStringLiteral(u"غير محدد");
        QTest::newRow("missing") << "<missing>" << QString() << prefix + QStringLiteral(u"غير محدد");
        QTest::newRow("3") << "3" << prefix + "Mathematics" << prefix + "Mathematics";
    }

    void subjectLines()
    {
        QFETCH(QString, value);
        QFETCH(QString, student);
        QFETCH(QString, admin);
        // The title makes the row a JSON object even when subjectID is left out, so the
        // "<missing>" case tests an absent field in an otherwise normal row.
        Json row = {{"title", "x"}};
        if (value != QLatin1String("<missing>"))
            row["subjectID"] = value.toStdString();
        QCOMPARE(UnitsPane::subjectLine(row, false), student);
        QCOMPARE(UnitsPane::subjectLine(row, true), admin);
        // The id may come as a number or as text; 3 and "3" must both give the Mathematics line.
        Json numeric = {{"subjectID", 3}};
        QCOMPARE(UnitsPane::subjectLine(numeric, false), QStringLiteral(u"المادة: Mathematics"));
    }

    void screensShowTheirCards_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("weeks");
        QTest::addColumn<QStringList>("subjects");
        const QString prefix = QStringLiteral(u"المادة: ");
        const QString none = QStringLiteral("<none>");
        QTest::newRow("student") << "student" << QStringList{"Week4", "Week3", "Week2", "Week1"}
                                 << QStringList{none, prefix + "Mathematics", none, none};
        // The administrators' list is longer than the four weeks named here: it starts at Week16,
        // so it has 16 rows. The test compares the first four and checks the last card separately.
        QTest::newRow("admin") << "admin" << QStringList{"Week16", "Week15", "Week14", "Week13"}
                               << QStringList{prefix + QStringLiteral(u"غير محدد"), prefix + "Mathematics", prefix + QStringLiteral(u"غير محدد"),
                                              prefix + QStringLiteral(u"غير محدد")};
    }

    // Opens the role's screen in English, scrolls until each row has its card, compares week and
    // subject labels, then switches to Arabic with the page still open and expects the labels to
    // follow.
    void screensShowTheirCards()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, weeks);
        QFETCH(QStringList, subjects);
        makeWorld(role, QStringLiteral("en"));
        const bool admin = role == QLatin1String("admin");
        UnitsPane* pane = admin ? m_world->show(new Unit_Admin(false))->pane()
                                : m_world->show(new Unit(QStringLiteral("Schedule"), true))->pane();
        QTRY_COMPARE(pane->state(), UnitsPane::State::Listed);
        // Opening the page must ask once; building, laying out and showing it may not each start a
        // load.
        QCOMPARE(queries().size(), 1);
        // The cards are made as the list scrolls to them: scrolled down a page
        // at a time, as a reader does, until every row has its card (how many
        // come at once depends on how busy the machine is).
        auto* area = pane->findChild<QScrollArea*>(QStringLiteral("unitList"));
        QVERIFY(area);
        const qsizetype rows = pane->provider().items().size();
        QVERIFY(rows >= weeks.size());
        QVERIFY(lazyscroll::scrollUntil(area, [pane, rows] { return pane->cards().size() >= rows; }));
        // Back to the top for the picture. The cards already made stay, so the count below still
        // equals the number of rows.
        area->verticalScrollBar()->setValue(0);
        const QList<QWidget*> cards = pane->cards();
        QCOMPARE(cards.size(), rows);
        QCOMPARE(units_test::unitLabelTexts(cards, QStringLiteral("unitCardWeek")).mid(0, weeks.size()), weeks);
        QCOMPARE(units_test::unitLabelTexts(cards, QStringLiteral("unitCardSubject")).mid(0, subjects.size()), subjects);
        // With the list's length as the starting number, the last row must come out as 1 whatever
        // the length is.
        QCOMPARE(units_test::unitLabelTexts(cards, QStringLiteral("unitCardWeek")).constLast(), QStringLiteral("Week1"));
        QVERIFY(pane->subjectRow()->isVisible());
        QVERIFY(!pane->clearButton()->isVisible());
        QCOMPARE(pane->subjectBox()->currentText(), Languages::of().all());
        QCOMPARE(pane->subjectBox()->count(), int(subjectsList().size()));
        hometest::save(m_world->window.get(), admin ? QStringLiteral("units-admin-en.png") : QStringLiteral("units-en.png"));
        m_world->setLanguage(QStringLiteral("ar"));
        // mid(4) cuts off "Week", so "Week16" leaves "16" to put after the Arabic prefix. The
        // check polls, because the cards may take the new language a little after setLanguage()
        // returns.
        QTRY_COMPARE(units_test::unitLabelTexts(pane->cards(), QStringLiteral("unitCardWeek")).constFirst(),
                     QStringLiteral(u"ألاسبوع ال") + weeks.constFirst().mid(4));
        hometest::save(m_world->window.get(), admin ? QStringLiteral("units-admin-ar.png") : QStringLiteral("units-ar.png"));
    }

    // An empty query means that the role may not load on that screen: the page must show the
    // sign-in view and send nothing. This covers guests, but also a teacher on the administrators'
    // screen and an administrator on the students' screen.
    void startTabs_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("query");
        QTest::newRow("Schedule") << "student" << "Schedule" << 3 << "code=25-26&type=Schedule&class=5";
        QTest::newRow("unit") << "student-kg2" << "unit" << 0 << "code=25-26&type=Unit-Weekly%20Buzz&class=KG2";
        QTest::newRow("admin") << "admin" << "admin" << 3 << "code=25-26&type=Schedule&admin=true";
        QTest::newRow("owner") << "owner" << "admin" << 3 << "code=25-26&type=Schedule&admin=true";
        QTest::newRow("teacher on the admin screen") << "staff" << "admin" << 3 << QString();
        QTest::newRow("guest on the admin screen") << "guest" << "admin" << 3 << QString();
        QTest::newRow("administrator on the student screen") << "admin" << "Schedule" << 3 << QString();
    }

    // The start tab is checked before the role matters, because it is selected and ticked even
    // when the page only asks the user to sign in. After that the rows part: no request at all, or
    // exactly one with the given query.
    void startTabs()
    {
        QFETCH(QString, role);
        QFETCH(QString, screen);
        QFETCH(int, tab);
        QFETCH(QString, query);
        makeWorld(role);
        UnitsPane* pane = screen == QLatin1String("admin") ? m_world->show(new Unit_Admin(false))->pane()
                                                           : m_world->show(new Unit(screen, false))->pane();
        QCOMPARE(pane->selectedTab(), tab);
        QVERIFY(pane->tabButton(tab)->isChecked());
        if (query.isEmpty()) {
            QCOMPARE(pane->state(), UnitsPane::State::SignIn);
            QVERIFY(!pane->subjectRow()->isVisible());
            // Nothing can be polled for when no request is expected, so a wrongly sent one gets
            // 100 ms to reach the log before the log is compared.
            QTest::qWait(100);
            QCOMPARE(queries(), QStringList());
            return;
        }
        QTRY_COMPARE(queries(), QStringList{query});
        QCOMPARE(pane->provider().tabIndex(), tab);
        // Either end state will do: this test is about the tab and the query, not about whether
        // the class has documents of that kind.
        QTRY_VERIFY(pane->state() == UnitsPane::State::Listed || pane->state() == UnitsPane::State::Empty);
    }

    // A guest's tap must move the selection in both the pane and the provider, from tab 0 to tab
    // 2, and yet start no load and leave the sign-in text in place.
    void guestTabTapSendsNothing()
    {
        makeWorld(QStringLiteral("guest"), QStringLiteral("en"));
        Unit* unit = m_world->show(new Unit(QStringLiteral("unit"), true));
        UnitsPane* pane = unit->pane();
        hometest::tap(pane->tabButton(2));
        QTRY_VERIFY(pane->tabButton(2)->isChecked());
        QCOMPARE(pane->selectedTab(), 2);
        QVERIFY(!pane->tabButton(0)->isChecked());
        QCOMPARE(pane->provider().tabIndex(), 2);
        QCOMPARE(pane->state(), UnitsPane::State::SignIn);
        QVERIFY(!pane->subjectRow()->isVisible());
        QCOMPARE(unit->findChild<QLabel*>(QStringLiteral("unitSignInText"))->text(), LanguageEn().pleaseLogin());
        QTest::qWait(100);
        QCOMPARE(queries(), QStringList());
        hometest::save(m_world->window.get(), QStringLiteral("units-guest-en.png"));
    }

    // Follows one subject filter through four requests: the opening load, the same tab with
    // subject 3, the Summary tab still with subject 3, and the Summary tab after the filter is
    // cleared.
    void subjectFilterFollowsTabs()
    {
        makeWorld(QStringLiteral("student"));
        UnitsPane* pane = m_world->show(new Unit(QStringLiteral("Schedule"), true))->pane();
        QTRY_COMPARE(pane->state(), UnitsPane::State::Listed);
        const int maths = pane->subjectBox()->findData(3);
        // findData() gives -1 for an id the box does not hold, and index 0 is the entry shown
        // while no subject is chosen; the check rules out both.
        QVERIFY(maths > 0);
        pane->subjectBox()->setCurrentIndex(maths);
        // setCurrentIndex() does not send activated(); Qt sends that only when a user picks an
        // entry, so the test sends it by hand to start the filtering.
        emit pane->subjectBox()->activated(maths);
        // The loading state must show at once. It also makes the next wait meaningful, which would
        // otherwise pass on the old list that was still showing.
        QCOMPARE(pane->state(), UnitsPane::State::Loading);
        QTRY_COMPARE(pane->state(), UnitsPane::State::Listed);
        QCOMPARE(pane->cards().size(), 1);
        QVERIFY(pane->clearButton()->isVisible());
        QCOMPARE(pane->clearButton()->toolTip(), QStringLiteral(u"إزالة التصفية"));
        hometest::tap(pane->tabButton(2));
        // The third request: one for opening the page, one for the filter, one for this tab.
        QTRY_COMPARE(queries().size(), 3);
        QCOMPARE(queries().at(1), QStringLiteral("code=25-26&type=Schedule&class=5&subjectID=3"));
        QCOMPARE(queries().at(2), QStringLiteral("code=25-26&type=Summary&class=5&subjectID=3"));
        QTRY_COMPARE(pane->state(), UnitsPane::State::Listed);
        QCOMPARE(pane->subjectBox()->currentData().toInt(), 3);
        hometest::tap(pane->clearButton());
        QTRY_COMPARE(queries().size(), 4);
        QCOMPARE(queries().at(3), QStringLiteral("code=25-26&type=Summary&class=5"));
        QTRY_COMPARE(pane->cards().size(), 2);
        QVERIFY(!pane->clearButton()->isVisible());
    }

    // A load that brings no list ends as a failure with a retry, never an
    // endless loading view, and the rows of the tab read before do not pass
    // for the new tab's; the retry once the server answers lists them.
    void failedLoadShowsFailureAndRetries_data()
    {
        // The status also selects the kind of fault: 0 drops the connection, 500 is an error
        // answer, and 200 is a successful answer whose body is an object and not a list. All three
        // must end in the same failure view.
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("status");
        QTest::newRow("student, server error") << QStringLiteral("student") << 500;
        QTest::newRow("student, connection dropped") << QStringLiteral("student") << 0;
        QTest::newRow("administrator, not a list") << QStringLiteral("admin") << 200;
    }
    void failedLoadShowsFailureAndRetries()
    {
        QFETCH(QString, role);
        QFETCH(int, status);
        makeWorld(role);
        UnitsPane* pane = role == QLatin1String("admin") ? m_world->show(new Unit_Admin(false))->pane()
                                                         : m_world->show(new Unit(QStringLiteral("Schedule"), true))->pane();
        QTRY_COMPARE(pane->state(), UnitsPane::State::Listed);
        const qsizetype listed = pane->cards().size();
        // There must be cards before the fault is set, so that the empty list after the failure is
        // known to be the old rows being removed.
        QVERIFY(listed > 0);

        Fault fault;
        if (status == 0)
            fault.drop = true;
        else
            fault = Fault{.status = status, .body = QByteArrayLiteral("{\"error\":\"no season\"}")};
        // Set only once the first list is up, so the load started by the tab tap is the one that
        // fails.
        m_world->server().setFault(units_test::kUnitsPath, fault);
        hometest::tap(pane->tabButton(2));
        // Allows 15 seconds where QTRY_COMPARE would give up after its default of 5.
        QTRY_COMPARE_WITH_TIMEOUT(pane->state(), UnitsPane::State::Failed, 15000);
        QVERIFY(pane->provider().items().isEmpty());
        auto* failure = pane->findChild<StateView*>(QStringLiteral("unitFailure"));
        QVERIFY(failure && failure->isVisibleTo(pane));

        // Has to come before the click, or the retry would run into the same fault and fail again.
        m_world->server().clearFaults();
        failure->retryButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(pane->state(), UnitsPane::State::Listed, 15000);
        QVERIFY(!pane->provider().hasLoadFailed());
        QVERIFY(!pane->cards().isEmpty());
    }

    // Two ways to refresh, refreshProducts() and the pull gesture, must each send exactly one
    // request for the tab the provider stands on. The count goes 1 on opening, 2 after the
    // refresh, 3 after the tab tap and 4 after the pull.
    void refreshReloadsTheProvidersTab()
    {
        makeWorld(QStringLiteral("admin"));
        UnitsPane* pane = m_world->show(new Unit_Admin(false))->pane();
        QTRY_COMPARE(pane->state(), UnitsPane::State::Listed);
        pane->refreshProducts();
        QTRY_COMPARE(queries().size(), 2);
        QCOMPARE(queries().at(1), QStringLiteral("code=25-26&type=Schedule&admin=true"));
        hometest::tap(pane->tabButton(2));
        // No notification at a load's start, but the tab change shows loading.
        QCOMPARE(pane->state(), UnitsPane::State::Loading);
        QTRY_COMPARE(queries().size(), 3);
        QTRY_COMPARE(pane->state(), UnitsPane::State::Listed);
        pane->pullToRefresh()->trigger();
        QTRY_COMPARE(queries().size(), 4);
        QCOMPARE(queries().at(3), QStringLiteral("code=25-26&type=Summary&admin=true"));
        // A tab index outside the tabs reloads nothing.
        pane->provider().setTabIndex(7);
        // The pane still has its Summary tab selected, yet nothing is sent: the refresh goes by
        // the provider's tab index, now 7, and not by the pane's selection.
        pane->refreshProducts();
        QTest::qWait(100);
        QCOMPARE(queries().size(), 4);
    }

    // A kind without documents reads the empty text, also in the dark theme.
    void emptyKindInTheDark()
    {
        makeWorld(QStringLiteral("student-kg2"));
        // Set before the page is made, so the page is built in the dark theme from the start. The
        // font family is taken over from the theme in use, so only the colours are meant to
        // change.
        m_world->scope->setTheme(apptheme::themeFor(QStringLiteral("dark"), m_world->scope->theme().fontFamily, true));
        // Must be in place before the page is shown, because opening it sends the request. "[]" is
        // a valid list with no rows, so the page has to end as Empty and not as Failed.
        m_world->server().route(units_test::kUnitsPath, [](const RecordedRequest&) { return Response::json("[]"); });
        UnitsPane* pane = m_world->show(new Unit(QStringLiteral("unit"), false))->pane();
        QTRY_COMPARE(pane->state(), UnitsPane::State::Empty);
        QCOMPARE(pane->findChild<QLabel*>(QStringLiteral("unitEmptyText"))->text(), LanguageAr().noDataYet());
        hometest::save(m_world->window.get(), QStringLiteral("units-empty-ar-dark.png"));
    }

    void titleBarOnlyWhenStandalone()
    {
        makeWorld(QStringLiteral("student"));
        Unit* standalone = m_world->show(new Unit(QStringLiteral("unit"), true));
        QVERIFY(standalone->frame());
        QCOMPARE(standalone->frame()->title(), Languages::of().unit());
        // Never handed to the world's show(), so this test owns it. The frame must be missing from
        // the whole widget tree, not just from frame().
        auto embedded = std::make_unique<Unit>(QStringLiteral("unit"), false);
        QVERIFY(!embedded->frame());
        QVERIFY(!embedded->findChild<PageFrame*>());
    }

    void cardOpensItsDocument()
    {
        makeWorld(QStringLiteral("student"));
        UnitsPane* pane = m_world->show(new Unit(QStringLiteral("Schedule"), true))->pane();
        QTRY_COMPARE(pane->state(), UnitsPane::State::Listed);
        // Card 1 is the second row, the Mathematics one in the student's schedule. The viewer must
        // take its title from that row and its address from the row's file name under
        // uploads/activities.
        hometest::tap(pane->cards().at(1));
        // Depth 2 is the list page with the viewer above it.
        QTRY_COMPARE(m_world->navigator->depth(), 2);
        auto* viewer = qobject_cast<PDFviewerPro*>(m_world->navigator->topPage());
        QVERIFY(viewer);
        QCOMPARE(viewer->title(), QStringLiteral("Mathematics timetable"));
        QCOMPARE(viewer->url(), net::apiAddress(QStringLiteral("uploads/activities/schedule-math.pdf")));
        QTRY_COMPARE(viewer->state(), PDFviewerPro::State::Viewing);
    }

    // A title longer than a card shows is cut there with an ellipsis and
    // reads whole in the viewer the card's button opens (the document stays
    // closed); a title the card shows whole has no such button.
    void longTitleReadsWhole_data()
    {
        // The middle two rows sit on either side of the limit: a title of exactly kShownTextLimit
        // characters is shown whole, and one more character brings the cut and the button.
        QTest::addColumn<qsizetype>("length");
        QTest::newRow("short") << qsizetype(40);
        QTest::newRow("as long as a card shows") << kShownTextLimit;
        QTest::newRow("one character more") << kShownTextLimit + 1;
        QTest::newRow("megabytes") << qsizetype(3 * 1024 * 1024);
    }
    void longTitleReadsWhole()
    {
        QFETCH(qsizetype, length);
        makeWorld(QStringLiteral("student"));
        // A marker at the very end of the title: if the viewer lost the tail, comparing with the
        // full title would show it.
        const QString end = QStringLiteral(" END-7Q");
        QString title;
        // The running number makes each piece different, so a piece lost or repeated in the middle
        // would also change the text.
        for (int n = 0; title.size() < length; ++n)
            title += QStringLiteral(u"جدول الرياضيات %1 timetable, ").arg(n);
        // Gives exactly the wanted length: for 40, the first 33 characters plus the 7 of the
        // marker.
        title = title.left(length - end.size()) + end;
        const Json row{{"id", "899"}, {"title", json::toStd(title)}, {"datacreate", "2025-12-11 10:30:00"},
                       {"subjectID", "3"}, {"class", "5"}, {"type", "Schedule"}, {"pdf", "schedule-math.pdf"}};
        // Serialised once and captured by value, so the route can repeat the same bytes for each
        // request without building the long text again.
        const QByteArray answer = QByteArray::fromStdString(Json::array({row}).dump());
        m_world->server().route(units_test::kUnitsPath, [answer](const RecordedRequest&) { return Response::json(answer); });
        UnitsPane* pane = m_world->show(new Unit(QStringLiteral("Schedule"), true))->pane();
        QTRY_COMPARE(pane->state(), UnitsPane::State::Listed);
        QCOMPARE(pane->cards().size(), 1);
        QWidget* card = pane->cards().constFirst();
        const QString shown = card->findChild<QLabel*>(QStringLiteral("unitCardTitle"))->text();
        auto* open = card->findChild<AppButton*>(QStringLiteral("longTextOpen"));
        if (length <= kShownTextLimit) {
            QCOMPARE(shown, title);
            QVERIFY(!open);
            return;
        }
        // The ellipsis is added after the limit and not counted in it, so a cut title has
        // kShownTextLimit + 1 characters on the card.
        QCOMPARE(shown, title.left(kShownTextLimit) + QChar(0x2026));
        QVERIFY(open);
        QTRY_VERIFY(open->isVisible());
        // Under the title's lines, scrolled to as a reader would.
        pane->findChild<QScrollArea*>(QStringLiteral("unitList"))->ensureWidgetVisible(open);
        hometest::tap(open);
        QTRY_COMPARE(OverlayDialog::openDialogs(pane).size(), 1);
        auto* viewer = OverlayDialog::openDialogs(pane).constFirst()->findChild<StoredTextEdit*>(
            QStringLiteral("longTextViewer"));
        QVERIFY(viewer);
        // What the editor would send back must be the complete title, not the cut text from the
        // card.
        QCOMPARE(viewer->sendBack(), std::optional<QString>(title));
        // Still only the list page: the tap on the button must not also count as a tap on the
        // card, which would open the PDF.
        QCOMPARE(m_world->navigator->depth(), 1);
    }

    // A screen opened over the documents its provider already holds makes
    // each card once, not again for its window, its direction and its show;
    // the screen under it, covered while the language changes, reads the new
    // language once it is uncovered.
    void openedOverHeldDocumentsMakesEachCardOnce()
    {
        makeWorld(QStringLiteral("student"));
        UnitsPane* under = m_world->show(new Unit(QStringLiteral("Schedule"), true))->pane();
        QTRY_COMPARE(under->state(), UnitsPane::State::Listed);
        const QString arabicWeek = QStringLiteral(u"ألاسبوع ال");
        QCOMPARE(units_test::unitLabelTexts(under->cards(), QStringLiteral("unitCardWeek")),
                 (QStringList{arabicWeek + "4", arabicWeek + "3", arabicWeek + "2", arabicWeek + "1"}));

        UnitsPane* over = m_world->show(new Unit(QStringLiteral("Schedule"), true))->pane();
        // Checked without waiting: the provider already holds these rows, so the second page must
        // list them at once.
        QCOMPARE(over->state(), UnitsPane::State::Listed);
        // Searches the widget tree instead of cards(), so cards made a second time and left behind
        // would be counted too: 4 for four rows, not 8.
        QCOMPARE(over->findChildren<QWidget*>(QStringLiteral("unitCard")).size(), 4);
        QCOMPARE(units_test::unitLabelTexts(over->cards(), QStringLiteral("unitCardWeek")),
                 (QStringList{arabicWeek + "4", arabicWeek + "3", arabicWeek + "2", arabicWeek + "1"}));
        QTRY_COMPARE(over->state(), UnitsPane::State::Listed);
        QVERIFY(!under->isVisible());

        m_world->setLanguage(QStringLiteral("en"));
        const QStringList english{"Week4", "Week3", "Week2", "Week1"};
        QTRY_COMPARE(units_test::unitLabelTexts(over->cards(), QStringLiteral("unitCardWeek")), english);
        QVERIFY(m_world->navigator->pop());
        // Ends the page change at once, so the uncovered page is checked in its final state and
        // not halfway through the transition.
        m_world->navigator->finishTransition();
        QTRY_COMPARE(units_test::unitLabelTexts(under->cards(), QStringLiteral("unitCardWeek")), english);
        QVERIFY(under->isVisible());
    }

    // Every units page shares one list of documents: a page opened over rows
    // of another kind shows none of them under its own tab, and a page
    // uncovered after another loaded a different kind shows that kind's tab
    // over its rows. The server titles each document with the kind asked.
    void pagesSharingTheListShowRowsUnderTheirOwnKind()
    {
        makeWorld(QStringLiteral("student"));
        // The answer depends on the type asked for, so a title such as "Schedule 1" shows which
        // request a card's row came from. Without that, rows of the wrong kind would look the same
        // as the right ones.
        m_world->server().route(units_test::kUnitsPath, [](const RecordedRequest& request) {
            const std::string kind = request.queryValue(QStringLiteral("type")).toStdString();
            Json rows = Json::array();
            for (int n = 1; n <= 2; ++n)
                rows.push_back(Json{{"id", std::to_string(n)}, {"title", kind + " " + std::to_string(n)},
                                    {"datacreate", "2025-12-11 10:30:00"}, {"subjectID", "3"}, {"type", kind},
                                    {"pdf", "unit.pdf"}});
            return Response::json(QByteArray::fromStdString(rows.dump()));
        });
        const auto titles = [](UnitsPane* pane) {
            return units_test::unitLabelTexts(pane->cards(), QStringLiteral("unitCardTitle"));
        };
        const auto titlesOf = [](int tab) {
            const QString kind = units::kindCode(tab);
            return QStringList{kind + " 1", kind + " 2"};
        };

        UnitsPane* under = m_world->show(new Unit(QStringLiteral("unit"), true))->pane();
        QTRY_COMPARE(under->state(), UnitsPane::State::Listed);
        QCOMPARE(under->selectedTab(), int(units::WeeklyBuzz));
        QCOMPARE(titles(under), titlesOf(units::WeeklyBuzz));

        // Opened over the weekly buzz rows, the schedule page never lists them.
        UnitsPane* over = m_world->show(new Unit(QStringLiteral("Schedule"), true))->pane();
        QCOMPARE(over->selectedTab(), int(units::Schedule));
        // Both outcomes are allowed right after opening: not listed yet, or listed with the page's
        // own rows. Listing the other page's rows is the one thing that fails.
        QVERIFY(over->state() != UnitsPane::State::Listed || titles(over) == titlesOf(units::Schedule));
        QTRY_COMPARE(over->state(), UnitsPane::State::Listed);
        QCOMPARE(titles(over), titlesOf(units::Schedule));

        QVERIFY(m_world->navigator->pop());
        m_world->navigator->finishTransition();
        QTRY_VERIFY(under->isVisible());
        QTRY_COMPARE(under->state(), UnitsPane::State::Listed);
        // The expected titles are worked out from the tab selected at that moment, again on each
        // poll. The test thus asks that tab and rows agree, without fixing which tab it is.
        QTRY_COMPARE(titles(under), titlesOf(under->selectedTab()));
        QVERIFY(under->tabButton(under->selectedTab())->isChecked());
    }

    // Both screens over hundreds of documents make a screenful of cards at
    // first, and scrolled to the end a card for every document, once each,
    // one under another, weeks counting down from the list's length.
    void longListsShowEveryDocumentOnceInOrder_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("student") << QStringLiteral("student");
        QTest::newRow("administrator") << QStringLiteral("admin");
    }
    void longListsShowEveryDocumentOnceInOrder()
    {
        QFETCH(QString, role);
        makeWorld(role, QStringLiteral("en"));
        // Must be set before the screen opens, since the first load already has to bring the long
        // list.
        m_world->server().setLargeAnswers(60 * 1024, SampleData::Growth::ManyRows);
        UnitsPane* pane = role == QLatin1String("admin") ? m_world->show(new Unit_Admin(false))->pane()
                                                         : m_world->show(new Unit(QStringLiteral("Schedule"), true))->pane();
        QTRY_COMPARE(pane->state(), UnitsPane::State::Listed);
        const qsizetype rows = pane->provider().items().size();
        QVERIFY2(rows > 200, qPrintable(QString::number(rows)));
        // More than 200 rows but at most 40 cards: this shows that cards are made as needed and
        // not all at the start.
        QVERIFY2(pane->cards().size() <= 40, qPrintable(QString::number(pane->cards().size())));
        auto* area = pane->findChild<QScrollArea*>(QStringLiteral("unitList"));
        QVERIFY(area);
        QVERIFY(lazyscroll::scrollUntil(area, [&] { return pane->cards().size() >= rows; }));
        QList<QWidget*> cards = pane->cards();
        QCOMPARE(cards.size(), rows);
        // Orders the cards by where they stand on the page, so the week check below tests the
        // visible order and not merely the order of the pane's list.
        std::stable_sort(cards.begin(), cards.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
        const QStringList weeks = units_test::unitLabelTexts(cards, QStringLiteral("unitCardWeek"));
        for (qsizetype i = 0; i < rows; ++i) {
            // With 250 rows, the top card would read Week250 and the bottom one Week1. A card that
            // was missing, doubled or misplaced would break the countdown.
            QCOMPARE(weeks.at(i), QStringLiteral("Week%1").arg(rows - i));
            if (i > 0)
                QVERIFY(cards.at(i)->y() >= cards.at(i - 1)->geometry().bottom());
        }
    }

    void registeredScreens()
    {
        makeWorld(QStringLiteral("admin"));
        // Must come before screens::make(), which finds a screen by its registered name.
        registerUnitScreens();
        std::unique_ptr<QWidget> unit(screens::make(
            QStringLiteral("Unit"), {{QStringLiteral("type"), QStringLiteral("Schedule")}, {QStringLiteral("standalone"), true}}));
        QVERIFY(qobject_cast<Unit*>(unit.get()));
        // The cast needs no check of its own, because a failed qobject_cast above would already
        // have ended the test. Tab 3 shows that the "type" argument reached the screen, and the
        // frame on the next line shows the same for "standalone".
        QCOMPARE(static_cast<Unit*>(unit.get())->pane()->selectedTab(), 3);
        QVERIFY(static_cast<Unit*>(unit.get())->frame());
        std::unique_ptr<QWidget> admin(screens::make(QStringLiteral("Unit_Admin"), {{QStringLiteral("standalone"), false}}));
        QVERIFY(qobject_cast<Unit_Admin*>(admin.get()));
    }
};

VELMORA_TEST_MAIN(TestUnits)
#include "tst_units.moc"
