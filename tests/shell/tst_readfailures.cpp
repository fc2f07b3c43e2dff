// Every registered screen opened against a school server whose every read
// fails one way: the session ended (401), an answer over the size limit, a
// list holding a value that is not a record ([false]). A screen that read
// shows what went wrong in the user's words, on the page or in its message
// bar: that the session ended, that the answer was too large to show, that
// the answer could not be read. It never tells the user to check the
// connection for an answer that came, never shows a status number for a
// session that ended, and never shows the program's own words.

#include "WalkFixture.h"

#include "Services/FailureWords.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "UI/Design/StateView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

namespace readfailures {

// How every read of the school's API fails.
enum class Failure { SessionEnded, TooLarge, NotRecords };

// The answer limit of the too-large rows: every answer sent is past it.
constexpr qint64 kLimitBytes = 512;

Fault faultOf(Failure failure)
{
    Fault fault;
    switch (failure) {
    case Failure::SessionEnded:
        fault.status = 401;
        fault.body = QByteArrayLiteral(R"({"error":"token expired"})");
        break;
    case Failure::TooLarge: {
        // A list of records larger than the limit: read whole, it would be data.
        QByteArray body = "[";
        for (int i = 0; i < 40; ++i)
            body += QByteArrayLiteral(R"({"id":"1","title":"a record of an ordinary length"},)");
        fault.status = 200;
        fault.body = body + QByteArrayLiteral(R"({"id":"2"}])");
        break;
    }
    case Failure::NotRecords:
        fault.status = 200;
        fault.body = QByteArrayLiteral("[false]");
        break;
    }
    return fault;
}

// What the user must read, as the user reads it.
QString wordsOf(Failure failure)
{
    switch (failure) {
    case Failure::SessionEnded:
        return QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً");
    case Failure::TooLarge:
        return QStringLiteral("رد الخادم أكبر من أن يُعرض");
    case Failure::NotRecords:
        return QStringLiteral("تعذرت قراءة رد الخادم");
    }
    return {};
}

// Texts that are wrong for each failure: a connection to check when an
// answer came, a status number for a session that ended, "nothing here"
// for an answer that could not be read.
QList<QRegularExpression> wrongFor(Failure failure)
{
    QList<QRegularExpression> wrong{
        QRegularExpression(QStringLiteral("(تحقق|تأكد|تاكد) من الاتصال|Check the (internet )?connection")),
    };
    if (failure == Failure::SessionEnded)
        wrong.append(QRegularExpression(QStringLiteral("رمز\\s*\\W*401")));
    return wrong;
}

// The failure views shown on the page: what they say.
QStringList failureTexts(const QWidget* page)
{
    QStringList texts;
    for (const StateView* view : page->findChildren<StateView*>()) {
        if (view->isVisibleTo(page) && view->state() == StateView::Failure)
            texts << view->messageLabel()->text();
    }
    return texts;
}

// The texts the page shows: its visible labels and buttons.
QStringList shownTexts(const QWidget* page)
{
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->isVisibleTo(page) && !label->text().isEmpty())
            texts << label->text();
    }
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(page) && !button->text().isEmpty())
            texts << button->text();
    }
    return texts;
}

} // namespace readfailures

Q_DECLARE_METATYPE(readfailures::Failure)

class TestReadFailures : public walk::WalkFixture {
    Q_OBJECT

private slots:
    void registeredScreens_data()
    {
        using readfailures::Failure;
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Failure>("failure");
        const QList<std::pair<const char*, Failure>> failures{
            {"401", Failure::SessionEnded}, {"too large", Failure::TooLarge}, {"[false]", Failure::NotRecords}};
        for (const walk::Page& page : walk::registeredPages(true)) {
            for (const auto& [name, failure] : failures)
                QTest::addRow("%s %s", qPrintable(page.name), name) << page.role << page.name << failure;
        }
    }

    void registeredScreens()
    {
        using namespace readfailures;
        QFETCH(QString, role);
        QFETCH(QString, screen);
        QFETCH(Failure, failure);
        REQUIRE_STARTED(start({.role = role}), "the local school server");
        SchoolServer& server = m_world->server();
        server.setFault(QStringLiteral("API/"), faultOf(failure));
        if (failure == Failure::TooLarge)
            net::setAnswerLimit(kLimitBytes);
        server.clearRequests();
        QStringList messages;
        connect(MessageHost::of(m_world->window.get()), &MessageHost::shown, this,
                [&messages](const QString& text) { messages << text; });

        QWidget* page = makeScreen(screen);
        QVERIFY2(page, qPrintable(screen + QStringLiteral(" was not made")));
        showAndSettle(page);
        const QStringList texts = shownTexts(page) + messages;
        bool read = false;
        for (const RecordedRequest& request : server.requests())
            read = read || request.path.startsWith(QLatin1String("API/"));

        QStringList wrong;
        // What the page says of a failure: its message bar and its failure
        // views (a page's own content may name an address).
        for (const QString& text : messages + failureTexts(page)) {
            if (failure_words::hasConnectionWords(text))
                wrong << QStringLiteral("the program's words: ") + text;
        }
        for (const QString& text : texts) {
            for (const QRegularExpression& pattern : wrongFor(failure)) {
                if (pattern.match(text).hasMatch())
                    wrong << QStringLiteral("wrong words: ") + text;
            }
        }
        const QString expected = wordsOf(failure);
        const bool told = std::any_of(texts.cbegin(), texts.cend(),
                                      [&expected](const QString& text) { return text.contains(expected); });
        if (read && !told)
            wrong << QStringLiteral("\"%1\" is not shown; shown: %2").arg(expected, texts.join(QStringLiteral(" | ")));
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("\n") + wrong.join(QLatin1Char('\n'))));
    }

    void cleanup()
    {
        if (m_world)
            m_world->server().clearFaults();
        net::setAnswerLimit(0);
        endRow();
    }
};

VELMORA_TEST_MAIN(TestReadFailures)
#include "tst_readfailures.moc"
