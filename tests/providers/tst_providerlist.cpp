// The provider list: its registrations in order, creation on first lookup,
// one instance per registration, the shadowed second registration, listening
// and non-listening lookups reaching one instance, and the message sink.

#include "ProviderTestSupport.h"
#include "TestSchoolServer.h"

#include "Providers/Admin_Class_Provider.h"
#include "Providers/Home_Provider.h"
#include "Providers/News_Provider.h"
#include "Providers/Post_Provider.h"
#include "Providers/Slider_Provider.h"
#include "Providers/Top_Student_Provider.h"
#include "UI/ProviderList.h"
#include "TestMain.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace providertest;

// Lookups mostly go through a ProviderList local to the slot, so what one slot creates is gone
// when it returns. theRunListLivesUntilTakenDown instead uses the static get() and listen(), whose
// shared list outlives the slot until takeDownRun() is called.
class tst_ProviderList : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this after each slot, passed or failed, so a shared list left behind by an early
    // return cannot reach the next slot. It also runs where no shared list exists, so
    // takeDownRun() must accept that.
    void cleanup() { ProviderList::takeDownRun(); }

    void registrationsInListOrder()
    {
        // Position matters as well as presence: counting from 0, News_Provider is 35 and the two
        // Top_Student_Provider entries are 51 and 52, the indexes that later slots pass to
        // isCreated(). The names are compared letter for letter, so odd spellings such as
        // LikesShowUsers_Porvider have to stay.
        const QStringList expected{
            QStringLiteral("Admin_Report_Manage_Provider"), QStringLiteral("Admin_Degree_Manage_Provider"),
            QStringLiteral("Admin_ContactUs_Provider"), QStringLiteral("Admin_Users_Show_Provider"),
            QStringLiteral("Admin_Staff_Provider"), QStringLiteral("Admin_AdsShow_Provider"),
            QStringLiteral("Admin_AdsStaffShow_Provider"), QStringLiteral("Admin_Student_Provider"),
            QStringLiteral("Admin_Video_Provider"), QStringLiteral("Admin_Season_Provider"),
            QStringLiteral("Admin_Unit_Manage_Provider"), QStringLiteral("Admin_Class_Provider"),
            QStringLiteral("Admin_Notifications_Provider"), QStringLiteral("Admin_Notifications_Provider_See"),
            QStringLiteral("Admin_Notifications_Provider_NotSee"), QStringLiteral("Admin_Notifications_Provider_Other"),
            QStringLiteral("Admin_Dashboard_Provider"), QStringLiteral("Admin_Student_Post"), QStringLiteral("Slider_Provider"),
            QStringLiteral("Home_Provider"), QStringLiteral("LikesShowUsers_Porvider"), QStringLiteral("User_Search_Provider"),
            QStringLiteral("HashtagShow_Provider"), QStringLiteral("AdsShowAll_Provider"), QStringLiteral("AdsShowClass_Provider"),
            QStringLiteral("AdsShowSchedule_Provider"), QStringLiteral("AdsShowHomework_Provider"),
            QStringLiteral("AdsShowStudent_Provider"), QStringLiteral("Explore_Provider"), QStringLiteral("Notifications_Provider"),
            QStringLiteral("Video_Provider"), QStringLiteral("Video_Tiktok_Provider"), QStringLiteral("Photos_Provider"),
            QStringLiteral("Activities_Provider"), QStringLiteral("Library_Book_Provider"), QStringLiteral("News_Provider"),
            QStringLiteral("Events_Provider"), QStringLiteral("Note_Provider"), QStringLiteral("Degree_Provider"),
            QStringLiteral("Report_Provider"), QStringLiteral("Unit_Provider"), QStringLiteral("Unit_Admin_Provider"),
            QStringLiteral("Provider_Check_of_Update"), QStringLiteral("Calender_Provider"), QStringLiteral("Post_Provider"),
            QStringLiteral("Profile_User_Post"), QStringLiteral("Comment_Provider"), QStringLiteral("Comment_reply_Provider"),
            QStringLiteral("Chat_Provider"), QStringLiteral("ChatStart_Provider"), QStringLiteral("ChatSearch_Provider"),
            QStringLiteral("Top_Student_Provider"), QStringLiteral("Top_Student_Provider"),
        };
        QStringList names;
        QStringList notBuilt;
        // Names without a create are gathered rather than failed on the spot, so a failure lists
        // them together.
        for (const ProviderList::Registration& registration : ProviderList::registrations()) {
            names.append(registration.className);
            if (!registration.create)
                notBuilt.append(registration.className);
        }
        QCOMPARE(names.size(), 53);
        QCOMPARE(names, expected);
        // Every registration builds its provider.
        QCOMPARE(notBuilt, QStringList());
    }

    void everyBuiltRegistrationMakesItsOwnClass()
    {
        // The name comes from Qt's meta-object, so a provider declared without Q_OBJECT would
        // report its base class and fail here. Each instance is destroyed at the end of its turn,
        // before the next is made.
        for (const ProviderList::Registration& registration : ProviderList::registrations()) {
            if (!registration.create)
                continue;
            std::unique_ptr<QObject> provider = registration.create();
            QCOMPARE(QString::fromLatin1(provider->metaObject()->className()), registration.className);
        }
    }

    void createdOnFirstLookupOnly()
    {
        ProviderList list;
        QCOMPARE(list.createdCount(), 0);
        News_Provider& news = list.read<News_Provider>();
        QCOMPARE(list.createdCount(), 1);
        // Index 35 is the zero-based place of News_Provider in the registrations, so this ties the
        // lookup by type to the entry that was filled.
        QVERIFY(list.isCreated(35));
        QCOMPARE(list.indexOf(QStringLiteral("News_Provider")), 35);
        // Comparing addresses shows that the second lookup returns the same object, and the count
        // staying at 1 shows that nothing else was built for it.
        QCOMPARE(&list.read<News_Provider>(), &news);
        QCOMPARE(list.createdCount(), 1);
        // Creating loads nothing.
        QVERIFY(news.isFirstLoadRunning());
        QCOMPARE(news.size(), 0);
    }

    void theInnerTopStudentRegistrationIsTheOneFound()
    {
        ProviderList list;
        Top_Student_Provider& first = list.read<Top_Student_Provider>();
        QCOMPARE(&list.read<Top_Student_Provider>(), &first);
        // Two registrations share this class. The lookup by type fills the later one, 52, and
        // leaves 51 uncreated, so swapping or removing either entry changes which one is found.
        QVERIFY(list.isCreated(52));
        QVERIFY(!list.isCreated(51));
        QCOMPARE(list.createdCount(), 1);
    }

    void listeningAndNotListeningReachOneInstance()
    {
        ProviderList list;
        QObject screen;
        int rebuilds = 0;
        // The callback is tied to screen and counts into a local variable, so rebuilds tells how
        // often the watched provider notified.
        Post_Provider& watched = list.watch<Post_Provider>(&screen, [&rebuilds] { ++rebuilds; });
        Post_Provider& acted = list.read<Post_Provider>();
        QCOMPARE(&watched, &acted);
        // Removing an id that matches no post still notifies once, which takes rebuilds from 0 to
        // 1 without a server. The count is compared straight away, so the callback has to run
        // within the call.
        acted.removePost(QStringLiteral("none"));
        QCOMPARE(rebuilds, 1);

        // The shell's interface state is one of them.
        Home_Provider& home = list.read<Home_Provider>();
        QCOMPARE(&list.read<Home_Provider>(), &home);
    }

    void messagesReachTheSink()
    {
        ProviderList list;
        QStringList shown;
        Slider_Provider& before = list.read<Slider_Provider>();
        // The sink is set after the provider was created, so the list has to pass on messages from
        // providers that already exist, not just from later ones.
        list.setMessageSink([&shown](const QString& text) { shown.append(text); });
        before.changeTimer();
        // The match is exact, leading space and closing X included, and the one-element list also
        // proves that a single call shows a single message.
        QCOMPARE(shown, QStringList{QStringLiteral(" تم تعطيل التحريك التلقائي X")});
    }

    void theRunListLivesUntilTakenDown()
    {
        // QPointer turns null when its object is destroyed, which lets the last check see the
        // deletion without touching freed memory.
        QPointer<News_Provider> news = &ProviderList::get<News_Provider>();
        QCOMPARE(&ProviderList::get<News_Provider>(), news.data());
        QObject screen;
        int rebuilds = 0;
        ProviderList::listen<News_Provider>(&screen, [&rebuilds] { ++rebuilds; });
        news->notifyListeners();
        QCOMPARE(rebuilds, 1);
        // No event loop runs between this call and the check, so the providers must be deleted at
        // once; a deleteLater() would leave the pointer set.
        ProviderList::takeDownRun();
        QVERIFY(news.isNull());
    }

    void administrationClassesLoadAtTheirFirstLookup()
    {
        // The server must be ready and the admin signed in before the lookup, because the lookup
        // itself starts the request. Being declared before the list, the server also outlives the
        // provider that talks to it.
        TestSchoolServer school;
        QVERIFY2(school.isReady(), qPrintable(school.errorString()));
        signIn(QStringLiteral("admin"));
        ProviderList list;
        // Running the event loop for a moment gives a load started by the list's constructor time
        // to reach the server, so the zero that follows means something.
        QTest::qWait(20);
        QCOMPARE(school.server().requestsTo(QStringLiteral("API/Admin_kw/Class/Class_Show.php")).size(), 0);
        Admin_Class_Provider& classes = list.read<Admin_Class_Provider>();
        // This relies on isLoading() already being true when read() returns; otherwise the wait
        // would end before the request was made.
        QTRY_VERIFY(!classes.isLoading());
        QCOMPARE(school.server().requestsTo(QStringLiteral("API/Admin_kw/Class/Class_Show.php")).size(), 1);
        QCOMPARE(classes.size(), 8);
    }
};

VELMORA_TEST_GUILESS_MAIN(tst_ProviderList)
#include "tst_providerlist.moc"
