// The push request's form: key order per kind of sender, the withdrawal
// without the season code, the payload texts, and the social push filled
// from the session.

#include "ProviderTestSupport.h"

#include "Model/PushRequest.h"
#include "TestMain.h"

#include <QTest>

using namespace providertest;

namespace {

QStringList keysOf(const FormBody& form)
{
    QStringList keys;
    for (const auto& [key, value] : form.fields())
        keys.append(key);
    return keys;
}

} // namespace

class tst_PushRequest : public QObject {
    Q_OBJECT

private slots:
    void payloadTexts()
    {
        const QList<QPair<PushPayloadType, QString>> expected{
            {PushPayloadType::Ads, QStringLiteral("ads")},         {PushPayloadType::Homework, QStringLiteral("homework")},
            {PushPayloadType::Schedule, QStringLiteral("Schedule")}, {PushPayloadType::Unit, QStringLiteral("unit")},
            {PushPayloadType::Degree, QStringLiteral("degree")},   {PushPayloadType::Degrees, QStringLiteral("degrees")},
            {PushPayloadType::Report, QStringLiteral("report")},   {PushPayloadType::Activities, QStringLiteral("activities")},
            {PushPayloadType::News, QStringLiteral("news")},       {PushPayloadType::Event, QStringLiteral("event")},
            {PushPayloadType::Templates, QStringLiteral("templates")},
        };
        for (const auto& [type, text] : expected) {
            QCOMPARE(pushPayloadText(type), text);
            QCOMPARE(pushPayloadFromText(text), std::optional<PushPayloadType>(type));
        }
        QVERIFY(!pushPayloadFromText(QStringLiteral("schedule")));  // letter case matters
    }

    void keyOrder_data()
    {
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
        keys.removeAll(QStringLiteral("code"));
        QCOMPARE(keysOf(push.withdrawalForm()), keys);
    }

    void socialPushFromTheSession()
    {
        signIn(QStringLiteral("student"));
        const PushRequest push = PushRequest::social(QStringLiteral("1003"), QStringLiteral("300"), QStringLiteral("رد على تعليقك"));
        QCOMPARE(push.form().encoded(),
                 QByteArray("type=user&body=%D8%B1%D8%AF%20%D8%B9%D9%84%D9%89%20%D8%AA%D8%B9%D9%84%D9%8A%D9%82%D9%83"
                            "&title=%D8%A3%D8%AD%D9%85%D8%AF%20%D8%B9%D9%84%D9%8A%20%D8%AD%D8%B3%D9%86&user=1003&data=300"
                            "&fromUser=1001&with_img=false&code=25-26"));
        signIn(QStringLiteral("guest"));
        QCOMPARE(PushRequest::social(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("x")).form().value(QStringLiteral("code")),
                 QStringLiteral("null"));
    }
};

VELMORA_TEST_GUILESS_MAIN(tst_PushRequest)
#include "tst_pushrequest.moc"
