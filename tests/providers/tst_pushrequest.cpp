// The push request: key order per kind of sender, the withdrawal without the
// season code, the payload texts, every sender's values as the local server
// receives them, the reading of the answer, the local echo of image pushes
// and which pushes their senders wait for.

#include "ProviderTestSupport.h"

#include "../startup/StartupFakes.h"
#include "Model/PushRequest.h"
#include "ServerSetup.h"
#include "Services/Platform/PlatformServices.h"
#include "TestMain.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace providertest;

using PushMaker = std::function<PushRequest()>;
// The data tables carry a function that builds the push, not the push itself. Qt Test fills a
// table before init() runs for its first row, while the factories read the settings and the
// session that init() sets up. Calling the maker inside the test delays that reading until both
// exist.
Q_DECLARE_METATYPE(PushMaker)

namespace pushrequest_test {

// Both paths are relative to the base address and are written here as requestsTo() and setFault()
// expect them, without a leading slash.
const QString kPushPath = QStringLiteral("API/Notification/Notification");
const QString kWithdrawalPath = QStringLiteral("API/Notification/remove_Notification");
// Texts no log line may hold: a push's body and the server's message.
const QString kFreeText = QStringLiteral("اجتماع أولياء الأمور يوم الخميس");
const QString kServerMessage = QStringLiteral("وصل الإشعار للطلاب");

// Walks the fields in the order the form holds them, so comparing the result with a list checks
// the order of the keys as well as their presence. A key sent twice would show up twice.
QStringList keysOf(const FormBody& form)
{
    QStringList keys;
    for (const auto& [key, value] : form.fields())
        keys.append(key);
    return keys;
}

// "key=value" lines of a recorded form, in order.
QStringList linesOf(const RecordedRequest& request)
{
    // The order of the fields and any repeats survive into the list. One QCOMPARE against the
    // expected lines therefore covers keys, values and order together.
    QStringList lines;
    for (const auto& [key, value] : request.form())
        lines.append(key + QLatin1Char('=') + value);
    return lines;
}

} // namespace pushrequest_test

using namespace pushrequest_test;

// Each test row runs against a school server of its own and a fresh fake notification service. The
// pushes go through the real send path. The tests then look at both ends: the requests the server
// recorded and the notifications the fake lists in its shown member.
class tst_PushRequest : public QObject, public SchoolFixture {
    Q_OBJECT

    std::shared_ptr<FakeNotificationService> m_notifications;

    // Sends push with this test object as its sender and waits for its answer.
    net::Reply sendAndWait(const PushRequest& push)
    {
        // The handler shares ownership of the slot for the reply. If the wait below times out and
        // this method returns, an answer that comes later still writes to live memory and not to a
        // dead stack frame.
        auto reply = std::make_shared<std::optional<net::Reply>>();
        push.send(this, [reply](const net::Reply& answer) { *reply = answer; });
        // On failure the QTRY macros execute a plain return, which does not compile in a method
        // that returns a value. The lambda gives them a void function to leave. After a timeout
        // the failure is recorded, but this method goes on and hands back a default reply, so the
        // caller's next check runs too.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(reply->has_value(), 30000); }();
        return reply->value_or(net::Reply{});
    }

    // The local notification of a read image push shows one event-loop turn
    // after its answer: a second image push that is echoed proves that the
    // first was not.
    void expectOnlyTheNextEcho()
    {
        // Had the earlier push been echoed, its notification would stand first in the list. Then
        // either the count goes past 1 or the first title is not "check". A failed check here
        // leaves just this helper, not the calling test, so the callers use it as their last step.
        const PushRequest check = PushRequest::newsAdded(QStringLiteral("check.jpg"), QStringLiteral("check"),
                                                         QStringLiteral("a"), QStringLiteral("b"));
        QVERIFY(readPushAnswer(sendAndWait(check)).read);
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications->shown.size(), 1, 30000);
        QCOMPARE(m_notifications->shown.first().title, QStringLiteral("check"));
    }

private slots:
    void initTestCase()
    {
        // The texts are registered once, before the first test can send a push. The season code
        // belongs with them because ordinary pushes carry it in their form.
        TestSecrets::add(QStringLiteral("25-26"), QStringLiteral("season code"));
        TestSecrets::add(kFreeText, QStringLiteral("push body"));
        TestSecrets::add(kServerMessage, QStringLiteral("push answer"));
    }

    // Runs before each data row. The tests rely on the administrator's session started here, for
    // example for fromUser=2 in senders(), and on the new fake, whose list of shown notifications
    // starts empty, so that a count of 1 means this row's push.
    void init()
    {
        startSchool(QStringLiteral("admin"));
        m_notifications = std::make_shared<FakeNotificationService>();
        platform().setNotifications(m_notifications);
    }

    // Qt Test calls this after a failed row as well, so a fault, changed settings or a
    // notification left by one row is not carried along by the test's own objects into the next.
    void cleanup()
    {
        platform().reset();
        m_notifications.reset();
        stopSchool();
    }

    void payloadTexts()
    {
        // These texts travel in the form, so they are compared letter by letter. "Schedule" is the
        // one with a capital, and "degree" and "degrees" are two separate values. A new type needs
        // a pair here to be covered.
        const QList<QPair<PushPayloadType, QString>> expected{
            {PushPayloadType::Ads, QStringLiteral("ads")},         {PushPayloadType::Homework, QStringLiteral("homework")},
            {PushPayloadType::Schedule, QStringLiteral("Schedule")}, {PushPayloadType::Unit, QStringLiteral("unit")},
            {PushPayloadType::Degree, QStringLiteral("degree")},   {PushPayloadType::Degrees, QStringLiteral("degrees")},
            {PushPayloadType::Report, QStringLiteral("report")},   {PushPayloadType::Activities, QStringLiteral("activities")},
            {PushPayloadType::News, QStringLiteral("news")},       {PushPayloadType::Event, QStringLiteral("event")},
            {PushPayloadType::Templates, QStringLiteral("templates")},
        };
        for (const auto& [type, text] : expected) {
            // Checks both directions for each pair: the type gives the text, and the text read
            // back gives the same type.
            QCOMPARE(pushPayloadText(type), text);
            QCOMPARE(pushPayloadFromText(text), std::optional<PushPayloadType>(type));
        }
        QVERIFY(!pushPayloadFromText(QStringLiteral("schedule")));  // letter case matters
    }

    void keyOrder_data()
    {
        // The expected lists spell out the three orders. Content starts with data and can carry a
        // payload just before the code. Social puts body before title, and TitleFirst swaps those
        // two. In the rows below, code is the last key.
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("payload");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("content") << int(PushRequest::KeyOrder::Content) << true
                                 << QStringList{"data", "type", "body", "user", "title", "with_img", "fromUser", "payload", "code"};
        QTest::newRow("free text") << int(PushRequest::KeyOrder::Content) << false
                                   << QStringList{"data", "type", "body", "user", "title", "with_img", "fromUser", "code"};
        QTest::newRow("social") << int(PushRequest::KeyOrder::Social) << false
                                << QStringList{"type", "body", "title", "user", "data", "fromUser", "with_img", "code"};
        QTest::newRow("post details and new post") << int(PushRequest::KeyOrder::TitleFirst) << false
                                                   << QStringList{"type", "title", "body", "user", "data", "fromUser", "with_img", "code"};
    }

    void keyOrder()
    {
        QFETCH(int, order);
        QFETCH(bool, payload);
        QFETCH(QStringList, keys);
        // The user, title, body and fromUser members are not set, yet their keys are expected in
        // the form: an empty value is still sent. The payload differs, because its key is missing
        // when no payload is set.
        PushRequest push;
        push.order = PushRequest::KeyOrder(order);
        push.data = QStringLiteral("https://school.example/uploads/News/a.jpg");
        push.type = QStringLiteral("all");
        push.withImg = true;
        if (payload)
            push.payload = PushPayloadType::News;
        push.code = QStringLiteral("25-26");
        QCOMPARE(keysOf(push.form()), keys);
        QCOMPARE(push.form().value(QStringLiteral("with_img")), QStringLiteral("true"));
        if (payload)
            QCOMPARE(push.form().value(QStringLiteral("payload")), QStringLiteral("news"));
        // The withdrawal keeps the order of its push and lacks just the code. QFETCH made a local
        // copy of the list, so removing the key here does not touch the data table.
        keys.removeAll(QStringLiteral("code"));
        QCOMPARE(keysOf(push.withdrawalForm()), keys);
    }

    void socialPushFromTheSession()
    {
        // Replaces the administrator's session from init(). The three arguments supply user=1003,
        // data=300 and the body. The title, fromUser=1001 and the code are not passed in and
        // follow from the session. The comparison uses the encoded bytes, so it also fixes that a
        // space becomes %20 and not a plus sign.
        signIn(QStringLiteral("student"));
        const PushRequest push = PushRequest::social(QStringLiteral("1003"), QStringLiteral("300"), QStringLiteral("رد على تعليقك"));
        QCOMPARE(push.form().encoded(),
                 QByteArray("type=user&body=%D8%B1%D8%AF%20%D8%B9%D9%84%D9%89%20%D8%AA%D8%B9%D9%84%D9%8A%D9%82%D9%83"
                            "&title=%D8%A3%D8%AD%D9%85%D8%AF%20%D8%B9%D9%84%D9%8A%20%D8%AD%D8%B3%D9%86&user=1003&data=300"
                            "&fromUser=1001&with_img=false&code=25-26"));
        // For the guest session the code field is still sent, holding the four letters null, and
        // is neither left out nor empty.
        signIn(QStringLiteral("guest"));
        QCOMPARE(PushRequest::social(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("x")).form().value(QStringLiteral("code")),
                 QStringLiteral("null"));
    }

    // Every sender's push and withdrawal, as the server receives it. The
    // session is the administrator 2 with the season code 25-26; {base} is
    // the server's address.
    void senders_data()
    {
        // The rows only describe what is to be built and what is to arrive. Sending and comparing
        // happens in senders(), where the flag in the second column chooses between send() and
        // withdraw().
        QTest::addColumn<PushMaker>("make");
        QTest::addColumn<bool>("withdrawal");
        QTest::addColumn<QStringList>("expected");

        const QString name = QStringLiteral("مدارس فيلمورا");  // schoolDisplayName of the sample settings
        // Builds the seven lines that the rows have in common, in the Content order. A row appends
        // its payload line, if it has one, and then the code line. Withdrawal rows never append
        // the code.
        const auto fields = [](const QString& data, const QString& type, const QString& body, const QString& user,
                               const QString& title, const QString& withImg) {
            return QStringList{"data=" + data, "type=" + type, "body=" + body, "user=" + user, "title=" + title,
                               "with_img=" + withImg, "fromUser=2"};
        };
        // The blanks at both ends belong to the expected text, as does the unit's name in the
        // middle. Trimming the body on either side would make the three unit rows fail.
        const QString unitBody = QStringLiteral(" تم أضافة Unit-Weekly Plan جديدة ");
        const QString degreeBody = QStringLiteral("تم أضافة درجات جديدة");
        const QString reportBody = QStringLiteral("تم أضافة تقرير جديد عنك");
        const QString code = QStringLiteral("code=25-26");

        // The last argument of unitAdded() affects just the payload: true gives unit, false gives
        // Schedule, as the next row shows with otherwise equal values.
        QTest::newRow("unit, junior class") << PushMaker([] {
            return PushRequest::unitAdded(QStringLiteral("41"), QStringLiteral("7"), QStringLiteral("Unit-Weekly Plan"), true);
        }) << false << fields("41", "class", unitBody, "7", name, "false") + QStringList{"payload=unit", code};
        QTest::newRow("unit, other class") << PushMaker([] {
            return PushRequest::unitAdded(QStringLiteral("41"), QStringLiteral("7"), QStringLiteral("Unit-Weekly Plan"), false);
        }) << false << fields("41", "class", unitBody, "7", name, "false") + QStringList{"payload=Schedule", code};
        // The withdrawals of a unit, a grade file and a weekly report have no payload line,
        // although their pushes do. The withdrawals of an announcement and of an event keep one.
        QTest::newRow("unit withdrawal") << PushMaker([] {
            return PushRequest::unitWithdrawal(QStringLiteral("41"), QStringLiteral("7"), QStringLiteral("Unit-Weekly Plan"));
        }) << true << fields("41", "class", unitBody, "7", name, "false");
        QTest::newRow("grade file") << PushMaker([] {
            return PushRequest::degreeAdded(QStringLiteral("88"), QStringLiteral("1001"));
        }) << false << fields("88", "student", degreeBody, "1001", name, "false") + QStringList{"payload=degree", code};
        QTest::newRow("grade file withdrawal") << PushMaker([] {
            return PushRequest::degreeWithdrawal(QStringLiteral("88"), QStringLiteral("1001"));
        }) << true << fields("88", "student", degreeBody, "1001", name, "false");
        QTest::newRow("weekly report") << PushMaker([] {
            return PushRequest::reportAdded(QStringLiteral("19"), QStringLiteral("1004"));
        }) << false << fields("19", "student", reportBody, "1004", name, "false") + QStringList{"payload=report", code};
        QTest::newRow("weekly report withdrawal") << PushMaker([] {
            return PushRequest::reportWithdrawal(QStringLiteral("19"), QStringLiteral("1004"));
        }) << true << fields("19", "student", reportBody, "1004", name, "false");
        // The announcement factory takes the kind of receiver, the receiver and the payload from
        // its caller. A push to all uses the receiver 0, while the next two rows address class 7
        // and student 1001 through the same factory.
        QTest::newRow("announcement to all") << PushMaker([] {
            return PushRequest::adsAdded(QStringLiteral("5"), QStringLiteral("all"), QStringLiteral("عطلة رسمية"),
                                         QStringLiteral("0"), QStringLiteral("تنبيه"), PushPayloadType::Ads);
        }) << false << fields("5", "all", "عطلة رسمية", "0", "تنبيه", "false") + QStringList{"payload=ads", code};
        QTest::newRow("homework to a class") << PushMaker([] {
            return PushRequest::adsAdded(QStringLiteral("6"), QStringLiteral("class"), QStringLiteral("حل التمارين"),
                                         QStringLiteral("7"), QStringLiteral("واجب"), PushPayloadType::Homework);
        }) << false << fields("6", "class", "حل التمارين", "7", "واجب", "false") + QStringList{"payload=homework", code};
        QTest::newRow("schedule to a student") << PushMaker([] {
            return PushRequest::adsAdded(QStringLiteral("9"), QStringLiteral("student"), QStringLiteral("جدول الامتحانات"),
                                         QStringLiteral("1001"), QStringLiteral("جدول"), PushPayloadType::Schedule);
        }) << false << fields("9", "student", "جدول الامتحانات", "1001", "جدول", "false") + QStringList{"payload=Schedule", code};
        // adsWithdrawal() has no parameter for the payload and sends ads. So the homework pushed
        // above with payload=homework is withdrawn with payload=ads, while its data, type, body,
        // user and title stay the same.
        QTest::newRow("announcement withdrawal of a homework") << PushMaker([] {
            return PushRequest::adsWithdrawal(QStringLiteral("6"), QStringLiteral("class"), QStringLiteral("حل التمارين"),
                                              QStringLiteral("7"), QStringLiteral("واجب"));
        }) << true << fields("6", "class", "حل التمارين", "7", "واجب", "false") + QStringList{"payload=ads"};
        // The factory receives a bare file name and puts the base address and the upload folder in
        // front of it: trip.jpg becomes {base}uploads/activities_student/trip.jpg. The title is
        // not an argument either. It ends in the school's short name, unlike the titles that use
        // the display name.
        QTest::newRow("activity") << PushMaker([] {
            return PushRequest::activityAdded(QStringLiteral("trip.jpg"), QStringLiteral("رحلة علمية"));
        }) << false << fields("{base}uploads/activities_student/trip.jpg", "all", "رحلة علمية", "0", "نشاط جديد في فيلمورا", "true")
                     + QStringList{"payload=activities", code};
        // The two lines of text are joined with a blank, a line break and a blank. The body is
        // compared exactly, so both blanks count.
        QTest::newRow("news") << PushMaker([] {
            return PushRequest::newsAdded(QStringLiteral("n1.jpg"), QStringLiteral("افتتاح المختبر"), QStringLiteral("السطر الأول"),
                                          QStringLiteral("السطر الثاني"));
        }) << false << fields("{base}uploads/News/n1.jpg", "all", "السطر الأول \n السطر الثاني", "0", "افتتاح المختبر", "true")
                     + QStringList{"payload=news", code};
        QTest::newRow("event") << PushMaker([] {
            return PushRequest::eventAdded(QStringLiteral("p1.png"), QStringLiteral("معرض العلوم"), QStringLiteral("الخميس"),
                                           QStringLiteral("القاعة الكبرى"));
        }) << false << fields("{base}uploads/Events/Posters/p1.png", "all", "الخميس \n القاعة الكبرى", "0", "معرض العلوم", "true")
                     + QStringList{"payload=event", code};
        // Unlike eventAdded(), the withdrawal takes the complete picture address and the body
        // already joined. The expected lines equal those of the event row without the code, so the
        // same event is described both times.
        QTest::newRow("event withdrawal") << PushMaker([] {
            return PushRequest::eventWithdrawal(appSettings().apiBaseUrl + QStringLiteral("uploads/Events/Posters/p1.png"),
                                                QStringLiteral("معرض العلوم"), QStringLiteral("الخميس \n القاعة الكبرى"));
        }) << true << fields("{base}uploads/Events/Posters/p1.png", "all", "الخميس \n القاعة الكبرى", "0", "معرض العلوم", "true")
                     + QStringList{"payload=event"};
        // templateAdded() returns an optional, and it may be dereferenced here because the list
        // holds usable teachers. From 7, 0, 9, 7 and an empty text the 0, the empty text and the
        // second 7 drop out, which leaves 7,9 in the order of first appearance. The data field
        // carries the template's name, not an id.
        QTest::newRow("template: teachers once, 0 left out") << PushMaker([] {
            return *PushRequest::templateAdded(QStringLiteral("خطة الرياضيات"),
                                               {QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("7"), QString()});
        }) << false << fields("خطة الرياضيات", "staff", "تمت إضافة قالب جديد: خطة الرياضيات", "7,9", "قالب جديد", "false")
                     + QStringList{"payload=templates", code};
        QTest::newRow("free text: no payload") << PushMaker([] { return PushRequest::freeText(kFreeText); })
                                               << false << fields("0", "all", kFreeText, "0", name, "false") + QStringList{code};
    }

    void senders()
    {
        QFETCH(PushMaker, make);
        QFETCH(bool, withdrawal);
        QFETCH(QStringList, expected);
        // The address of the running server is not known when the table is filled, so the
        // placeholder is replaced now, in this row's local copy. Rows without the placeholder pass
        // through unchanged.
        expected.replaceInStrings(QStringLiteral("{base}"), appSettings().apiBaseUrl);

        const PushRequest push = make();
        bool answered = false;
        if (withdrawal)
            push.withdraw(this, [&answered](const net::Reply&) { answered = true; });
        else
            push.send(this, [&answered](const net::Reply&) { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);

        // Exactly one request must have reached the right path and none the other one. This
        // catches a withdrawal sent as a push, and a push sent twice.
        const QList<RecordedRequest> requests = server().requestsTo(withdrawal ? kWithdrawalPath : kPushPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(server().requestsTo(withdrawal ? kPushPath : kWithdrawalPath).size(), 0);
        const RecordedRequest& request = requests.first();
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(linesOf(request), expected);
        // The lines above compare decoded values. This compares the raw body with the form's own
        // encoding, so a transport that reordered or re-encoded the fields would fail here.
        QCOMPARE(request.body, withdrawal ? push.withdrawalForm().encoded() : push.form().encoded());
        QVERIFY(request.header("content-type").startsWith("application/x-www-form-urlencoded"));
        if (withdrawal)
            QVERIFY(!formKeys(request).contains(QStringLiteral("code")));
    }

    // Without the school's names in the settings the push titles fall back on
    // the display title, then on the display name.
    void titlesFromTheSettings_data()
    {
        // The first column names the keys to take out of the sample settings. Without the short
        // name its place is taken by the display name. With both keys gone, both names become
        // velmora.
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("both set") << QStringList{} << "مدارس فيلمورا" << "فيلمورا";
        QTest::newRow("no short name") << QStringList{"schoolShortName"} << "مدارس فيلمورا" << "مدارس فيلمورا";
        QTest::newRow("neither") << QStringList{"schoolShortName", "schoolDisplayName"} << "velmora" << "velmora";
    }

    void titlesFromTheSettings()
    {
        QFETCH(QStringList, removed);
        QFETCH(QString, displayName);
        QFETCH(QString, shortName);
        // Starts from the complete client settings for the running server, so that they stay valid
        // apart from the erased keys. The shortened text goes through the regular AppSettings
        // loader, because the fallbacks are what is tested.
        std::optional<Json> settings =
            json::parse(QByteArrayView(clientSettingsJson(server(), TestSchoolServer::caCertificatePath())));
        QVERIFY(settings);
        for (const QString& key : removed)
            settings->erase(key.toStdString());
        const AppSettings::LoadResult loaded =
            AppSettings::fromJson(json::dump(*settings), TestSchoolServer::certificateDirectory());
        QVERIFY2(loaded, qPrintable(loaded.error));
        // The factories take the titles from the settings when a push is built. The pushes below
        // must therefore be made after this call, or they would carry the old names.
        services().setSettings(*loaded.settings);
        QCOMPARE(appSettings().schoolDisplayName, displayName);
        QCOMPARE(appSettings().schoolShortName, shortName);
        // The free text and the grade file stand for the pushes titled with the display name, the
        // activity for the one that uses the short name.
        QCOMPARE(PushRequest::freeText(kFreeText).title, displayName);
        QCOMPARE(PushRequest::degreeAdded(QStringLiteral("1"), QStringLiteral("2")).title, displayName);
        QCOMPARE(PushRequest::activityAdded(QStringLiteral("a.jpg"), QStringLiteral("ن")).title,
                 QStringLiteral("نشاط جديد في ") + shortName);
    }

    void templateWithoutTeachers()
    {
        // An empty list, or one with nothing but zeros and empty texts, gives no push at all
        // instead of one without a receiver. A caller has to test the optional before using it. A
        // single real teacher among zeros is enough, as the last line shows.
        QVERIFY(!PushRequest::templateAdded(QStringLiteral("قالب"), {}));
        QVERIFY(!PushRequest::templateAdded(QStringLiteral("قالب"), {QStringLiteral("0"), QString(), QStringLiteral("0")}));
        QCOMPARE(PushRequest::templateAdded(QStringLiteral("قالب"), {QStringLiteral("0"), QStringLiteral("12")})->user,
                 QStringLiteral("12"));
    }

    void newItemId_data()
    {
        // The id may come as a text or as a number, and both give the text 15. A missing key, a
        // JSON null, the text "null", a list and an answer that is not a map give no id. An empty
        // id counts as an id unless emptyIsNone is set, which is why the table marks "none" with a
        // text of its own.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("emptyIsNone");
        QTest::addColumn<QString>("id");  // "<none>": no push

        const QString none = QStringLiteral("<none>");
        QTest::newRow("text id") << QByteArray("{\"error\":false,\"id\":\"15\"}") << false << "15";
        QTest::newRow("number id") << QByteArray("{\"error\":false,\"id\":15}") << false << "15";
        QTest::newRow("the text null") << QByteArray("{\"error\":false,\"id\":\"null\"}") << false << none;
        QTest::newRow("JSON null") << QByteArray("{\"error\":false,\"id\":null}") << false << none;
        QTest::newRow("absent") << QByteArray("{\"error\":false}") << false << none;
        QTest::newRow("empty, allowed") << QByteArray("{\"id\":\"\"}") << false << "";
        QTest::newRow("empty, weekly report") << QByteArray("{\"id\":\"\"}") << true << none;
        QTest::newRow("a list") << QByteArray("{\"id\":[1]}") << false << none;
        QTest::newRow("not a map") << QByteArray("\"15\"") << false << none;
    }

    void newItemId()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, emptyIsNone);
        QFETCH(QString, id);
        const std::optional<Json> value = json::parse(QByteArrayView(answer));
        QVERIFY(value);
        QCOMPARE(PushRequest::newItemId(*value, "id", emptyIsNone).value_or(QStringLiteral("<none>")), id);
    }

    // The answer as the server gives it ("push_answer" of its data, or a
    // dropped connection) and as the senders read it.
    void answerReading_data()
    {
        // The columns keep two questions apart: read says that a 2xx answer with valid JSON
        // arrived, and accepted needs in addition a map whose status is the text ok. The text to
        // display is the message if there is one, else the status, else 0.
        QTest::addColumn<QByteArray>("setting");  // the server's "push_answer"; empty: its own answer
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");  // "<none>": no message
        QTest::addColumn<bool>("messageIsText");
        QTest::addColumn<QString>("text");

        const QString none = QStringLiteral("<none>");
        const QByteArray message = kServerMessage.toUtf8();
        QTest::newRow("the server's own answer") << QByteArray() << false << true << true << "تم" << true << "تم";
        QTest::newRow("ok with a message") << QByteArray("{\"body\":{\"status\":\"ok\",\"message\":\"" + message + "\"}}") << false << true
                                           << true << kServerMessage << true << kServerMessage;
        QTest::newRow("no message: the status") << QByteArray("{\"body\":{\"status\":\"ok\"}}") << false << true << true << none
                                                << false << "ok";
        QTest::newRow("refused with a message") << QByteArray("{\"body\":{\"status\":\"error\",\"message\":\"no users\"}}") << false
                                                << true << false << "no users" << true << "no users";
        // A message that is not a text is still turned into one, here 5, while messageIsText stays
        // false. A caller can thus tell the number 5 from the text "5".
        QTest::newRow("a number as message") << QByteArray("{\"body\":{\"status\":\"ok\",\"message\":5}}") << false << true << true
                                             << "5" << false << "5";
        QTest::newRow("null message and status") << QByteArray("{\"body\":{\"status\":null,\"message\":null}}") << false << true
                                                 << false << none << false << "0";
        QTest::newRow("an empty map") << QByteArray("{\"body\":{}}") << false << true << false << none << false << "0";
        QTest::newRow("a status that is not a text") << QByteArray("{\"body\":{\"status\":true}}") << false << true << false
                                                     << none << false << "true";
        // JSON that is not a map is read but never accepted. Its text is the value itself: a JSON
        // text without its quotes, a list in compact form.
        QTest::newRow("a JSON text") << QByteArray("{\"body\":\"done\"}") << false << true << false << none << false << "done";
        QTest::newRow("a list") << QByteArray("{\"body\":[1,\"a\"]}") << false << true << false << none << false << "[1,\"a\"]";
        QTest::newRow("a number") << QByteArray("{\"body\":42}") << false << true << false << none << false << "42";
        // With a status outside 2xx the body is ignored altogether. Neither its ok nor its message
        // reaches the result, and the text stays empty.
        QTest::newRow("status 500 is not read") << QByteArray("{\"status\":500,\"body\":{\"status\":\"ok\",\"message\":\"تم\"}}")
                                                << false << false << false << none << false << "";
        // Any 2xx is read as a 200: a push that went out is never told failed.
        QTest::newRow("status 201 is read") << QByteArray("{\"status\":201,\"body\":{\"status\":\"ok\",\"message\":\"تم\"}}")
                                            << false << true << true << "تم" << true << "تم";
        QTest::newRow("not JSON") << QByteArray("{\"text\":\"<br />Warning\"}") << false << false << false << none << false << "";
        QTest::newRow("dropped connection") << QByteArray() << true << false << false << none << false << "";
    }

    void answerReading()
    {
        QFETCH(QByteArray, setting);
        QFETCH(bool, drop);
        QFETCH(bool, read);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QFETCH(bool, messageIsText);
        QFETCH(QString, text);
        // An empty setting means that the server keeps its own answer. The rows with a setting put
        // it into the server's data, so it must be there before the push goes out.
        if (!setting.isEmpty()) {
            const std::optional<Json> value = json::parse(QByteArrayView(setting));
            QVERIFY(value);
            server().data().value("push_answer") = *value;
        }
        // The transport repeats a request whose connection was dropped, so the failure reaches the
        // handler after its further tries. The waiting time in sendAndWait() has to be long enough
        // for them.
        if (drop) {
            Fault fault;
            fault.drop = true;
            server().setFault(kPushPath, fault);
        }

        const PushAnswer answer =
            readPushAnswer(sendAndWait(PushRequest::activityAdded(QStringLiteral("a.jpg"), QStringLiteral("نشاط"))));
        QCOMPARE(answer.read, read);
        QCOMPARE(answer.accepted, accepted);
        QCOMPARE(answer.message.value_or(QStringLiteral("<none>")), message);
        QCOMPARE(answer.messageIsText, messageIsText);
        QCOMPARE(answer.text, text);
    }

    void storedOnlyWhenAnsweredOk()
    {
        // The server's list of pushes may not exist as an array yet, which counts as 0. Comparing
        // with the count taken first keeps the test independent of pushes in the sample data.
        Json& pushes = server().data().value("pushes");
        const auto storedCount = [&pushes] { return pushes.is_array() ? int(pushes.size()) : 0; };
        const int before = storedCount();
        server().data().value("push_answer") = Json{{"status", 500}};
        QCOMPARE(sendAndWait(PushRequest::freeText(kFreeText)).status, 500);
        QCOMPARE(storedCount(), before);
        // The second answer is the bare JSON text "done", which the senders would read as not
        // accepted. The push is stored all the same, so the status decides about storing and not
        // the content of the body.
        server().data().value("push_answer") = Json{{"body", "done"}};
        QCOMPARE(sendAndWait(PushRequest::freeText(kFreeText)).body, QByteArray("\"done\""));
        QCOMPARE(storedCount(), before + 1);
    }

    // An image push read with status 200 is shown at once on this computer.
    void echoOfImagePushes_data()
    {
        // The expected screen is the payload text of the push, which the echo passes on under
        // another key.
        QTest::addColumn<PushMaker>("make");
        QTest::addColumn<QString>("screen");

        QTest::newRow("activity") << PushMaker([] {
            return PushRequest::activityAdded(QStringLiteral("trip.jpg"), QStringLiteral("رحلة علمية"));
        }) << "activities";
        QTest::newRow("news") << PushMaker([] {
            return PushRequest::newsAdded(QStringLiteral("n1.jpg"), QStringLiteral("افتتاح المختبر"), QStringLiteral("أ"),
                                          QStringLiteral("ب"));
        }) << "news";
        QTest::newRow("event") << PushMaker([] {
            return PushRequest::eventAdded(QStringLiteral("p1.png"), QStringLiteral("معرض العلوم"), QStringLiteral("أ"),
                                           QStringLiteral("ب"));
        }) << "event";
    }

    void echoOfImagePushes()
    {
        QFETCH(PushMaker, make);
        QFETCH(QString, screen);
        const PushRequest push = make();
        QVERIFY(readPushAnswer(sendAndWait(push)).read);
        // The answer's handler runs before the notification is shown, so the list can still be
        // empty here and has to be polled.
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications->shown.size(), 1, 30000);
        const NotificationContent& shown = m_notifications->shown.first();
        QCOMPARE(shown.id, 999);
        QCOMPARE(shown.channelKey, QStringLiteral("social"));
        QCOMPARE(shown.groupKey, QStringLiteral("social"));
        QCOMPARE(shown.title, push.title);
        QCOMPARE(shown.body, push.body);
        // The picture is the push's data, which the factories have already turned into a full
        // address. A bare file name would fail the check on the base address below.
        QCOMPARE(shown.bigPicture, push.data);
        QVERIFY(shown.bigPictureLayout);
        QVERIFY(push.data.startsWith(appSettings().apiBaseUrl));
        // The echo renames two fields: payload becomes screen and user becomes userId. The whole
        // map is compared, so an additional key would fail as well.
        const NotificationPayload expected{{QStringLiteral("screen"), screen},
                                           {QStringLiteral("type"), QStringLiteral("all")},
                                           {QStringLiteral("data"), push.data},
                                           {QStringLiteral("userId"), QStringLiteral("0")}};
        QCOMPARE(shown.payload, expected);
    }

    // The rows cover the ways in which an image push goes unread: an error status, a 200 with
    // unusable content and a body that ends early. None of them may produce a notification.
    void noEchoWithoutA200_data()
    {
        QTest::addColumn<int>("status");  // 0 with malformed or a broken answer
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<bool>("broken");
        QTest::newRow("status 500") << 500 << false << false;
        QTest::newRow("refused: 401") << 401 << false << false;
        QTest::newRow("200 that is not JSON") << 0 << true << false;
        QTest::newRow("an answer that breaks off") << 0 << false << true;
    }

    void noEchoWithoutA200()
    {
        QFETCH(int, status);
        QFETCH(bool, malformed);
        QFETCH(bool, broken);
        Fault fault;
        fault.status = status;
        fault.malformed = malformed;
        // Cuts the body after 5 bytes instead of dropping the connection. A dropped request would
        // be repeated, and with a single fault the repeat would succeed and be echoed.
        if (broken)
            fault.truncateBodyTo = 5;
        // The fault applies to one request only. The second push, sent by expectOnlyTheNextEcho(),
        // must get a normal answer, because its echo is the proof.
        fault.times = 1;
        server().setFault(kPushPath, fault);
        const net::Reply reply = sendAndWait(PushRequest::newsAdded(QStringLiteral("n1.jpg"), QStringLiteral("خبر"),
                                                                    QStringLiteral("أ"), QStringLiteral("ب")));
        QVERIFY(!readPushAnswer(reply).read);
        expectOnlyTheNextEcho();
    }

    void noEchoOfOtherPushes()
    {
        // These pushes are answered properly, so a failed answer cannot be the reason for the
        // missing echo. The first has a payload but no picture, the second has neither.
        QVERIFY(readPushAnswer(sendAndWait(PushRequest::degreeAdded(QStringLiteral("88"), QStringLiteral("1001")))).read);
        QVERIFY(readPushAnswer(sendAndWait(PushRequest::freeText(kFreeText))).read);
        bool withdrawn = false;
        // The withdrawal has with_img=true and the payload event, just like the push it takes
        // back. It still must not be shown, so the echo depends on the kind of request and not on
        // the form's values alone.
        PushRequest::eventWithdrawal(appSettings().apiBaseUrl + QStringLiteral("uploads/Events/Posters/p1.png"),
                                     QStringLiteral("معرض"), QStringLiteral("نص"))
            .withdraw(this, [&withdrawn](const net::Reply& reply) { withdrawn = reply.ok(); });
        QTRY_VERIFY_WITH_TIMEOUT(withdrawn, 30000);
        expectOnlyTheNextEcho();
    }

    // A sender that goes away does not cut its push off: the request ends,
    // the image push is still shown, only the sender's handler is skipped.
    void pushOutlivesItsSender()
    {
        // Allocated on the heap so that it can be deleted right after send(), before the event
        // loop has had a chance to deliver the answer.
        auto sender = new QObject;
        bool handled = false;
        PushRequest::activityAdded(QStringLiteral("trip.jpg"), QStringLiteral("رحلة"))
            .send(sender, [&handled](const net::Reply&) { handled = true; });
        delete sender;
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications->shown.size(), 1, 30000);
        QCOMPARE(server().requestsTo(kPushPath).size(), 1);
        // Checked last on purpose. The notification is shown after the answer has been dealt with,
        // so by now the handler would have run if it were going to.
        QVERIFY(!handled);
    }

    // The caller's next step runs after the answer for the awaited pushes, at
    // once for the others.
    void awaitedPushes_data()
    {
        QTest::addColumn<PushMaker>("make");
        QTest::addColumn<bool>("awaited");
        QTest::addColumn<bool>("fails");

        // Assembles the new post field by field, with no payload and with the TitleFirst order,
        // and must still be awaited. As a maker it runs inside the test, so the season code comes
        // from the session started by init().
        const auto post = [] {
            PushRequest push;
            push.type = QStringLiteral("post");
            push.title = QStringLiteral("منشور");
            push.body = QStringLiteral("المدرسة منشور جديد");
            push.user = QStringLiteral("0");
            push.fromUser = QStringLiteral("0");
            push.code = session().seasonCodeText();
            push.order = PushRequest::KeyOrder::TitleFirst;
            return push;
        };
        QTest::newRow("announcement") << PushMaker([] {
            return PushRequest::adsAdded(QStringLiteral("5"), QStringLiteral("all"), QStringLiteral("د"), QStringLiteral("0"),
                                         QStringLiteral("ع"), PushPayloadType::Homework);
        }) << true << false;
        QTest::newRow("teaching unit") << PushMaker([] {
            return PushRequest::unitAdded(QStringLiteral("41"), QStringLiteral("7"), QStringLiteral("Unit"), false);
        }) << true << false;
        QTest::newRow("grade file") << PushMaker([] {
            return PushRequest::degreeAdded(QStringLiteral("88"), QStringLiteral("1001"));
        }) << true << false;
        // One awaited push and one that is not awaited, the news below, are made to fail. They
        // show that the next step is taken after a failure too, so a lost push does not hold up
        // its caller.
        QTest::newRow("weekly report, failing") << PushMaker([] {
            return PushRequest::reportAdded(QStringLiteral("19"), QStringLiteral("1001"));
        }) << true << true;
        QTest::newRow("new post") << PushMaker(post) << true << false;
        QTest::newRow("activity") << PushMaker([] {
            return PushRequest::activityAdded(QStringLiteral("a.jpg"), QStringLiteral("ن"));
        }) << false << false;
        QTest::newRow("news, failing") << PushMaker([] {
            return PushRequest::newsAdded(QStringLiteral("n.jpg"), QStringLiteral("خ"), QStringLiteral("أ"), QStringLiteral("ب"));
        }) << false << true;
        QTest::newRow("event") << PushMaker([] {
            return PushRequest::eventAdded(QStringLiteral("p.png"), QStringLiteral("ح"), QStringLiteral("أ"), QStringLiteral("ب"));
        }) << false << false;
        QTest::newRow("template") << PushMaker([] {
            return *PushRequest::templateAdded(QStringLiteral("ق"), {QStringLiteral("7")});
        }) << false << false;
        QTest::newRow("free text") << PushMaker([] { return PushRequest::freeText(kFreeText); }) << false << false;
        QTest::newRow("social") << PushMaker([] {
            return PushRequest::social(QStringLiteral("1003"), QStringLiteral("300"), QStringLiteral("متابعة جديدة"));
        }) << false << false;
    }

    void awaitedPushes()
    {
        QFETCH(PushMaker, make);
        QFETCH(bool, awaited);
        QFETCH(bool, fails);
        if (fails) {
            // An answer that breaks off: a dropped connection would be tried
            // again by the transport.
            Fault fault;
            fault.truncateBodyTo = 5;
            server().setFault(kPushPath, fault);
        }
        const PushRequest push = make();
        QCOMPARE(push.isAwaited(), awaited);

        // Records the calls in the order they happen. Both callbacks of send() write to this one
        // list, so it shows which came first.
        QStringList steps;
        push.send(
            this,
            [&steps](const net::Reply& reply) { steps << (reply.answered() ? QStringLiteral("answer") : QStringLiteral("failure")); },
            [&steps] { steps << QStringLiteral("proceed"); });
        const QString answer = fails ? QStringLiteral("failure") : QStringLiteral("answer");
        if (awaited) {
            // Checked directly after send(), without an event loop in between: an awaited push has
            // called neither callback yet. Later the answer must come before the next step.
            QVERIFY(steps.isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(steps, (QStringList{answer, QStringLiteral("proceed")}), 30000);
        } else {
            // For the other pushes the next step has already run inside send(), before it
            // returned. The answer's handler still follows later, so a caller must not expect the
            // result when it proceeds.
            QCOMPARE(steps, QStringList{QStringLiteral("proceed")});
            QTRY_COMPARE_WITH_TIMEOUT(steps, (QStringList{QStringLiteral("proceed"), answer}), 30000);
        }
        // Holds for the failing rows too: a body that breaks off is not sent again, so the
        // receivers are not notified twice.
        QCOMPARE(server().requestsTo(kPushPath).size(), 1);
    }
};

// The test class is defined in this source file and uses Q_OBJECT, so the generated moc code has
// to be included after it. Without that include the class's meta-object would be missing at link
// time.
VELMORA_TEST_GUILESS_MAIN(tst_PushRequest)
#include "tst_pushrequest.moc"
