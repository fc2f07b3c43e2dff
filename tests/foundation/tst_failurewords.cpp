// A failure in the user's words: what the connection or a library said
// (error and exception names, status lines, addresses, the reader's own
// English reasons) never reaches a page; the server's refusals and the
// application's own sentences do. The screens' sources are searched for
// such words written into what they show.

#include "Admin/Ridedidi/Template/AdminTemplateController.h"
#include "Services/FailureWords.h"
#include "Services/Network/HavloCacheHelper.h"
#include "SourceLines.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <optional>

namespace failurewords_test {

// Words of the connection or of a library, as the table below expects them
// gone (written apart from the code's own rule).
bool connectionWordsIn(const QString& text)
{
    static const QRegularExpression words(QStringLiteral(
        R"(Exception|[a-z]Error\b|HTTP/|://|server replied|too large|JSON|not an object|فشل الاتصال: )"));
    return words.match(text).hasMatch();
}

} // namespace failurewords_test

class TestFailureWords : public QObject {
    Q_OBJECT

private slots:
    void userWords_data()
    {
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const QString noConnection = failure_words::noConnectionText();
        const QString unreadable = failure_words::unreadableText();
        using Status = std::optional<int>;
        QTest::newRow("exception text") << Status(500) << QStringLiteral("Exception: bb-500")
                                        << failure_words::statusText(500);
        QTest::newRow("error name after the prefix")
            << Status() << QStringLiteral("فشل الاتصال: RemoteHostClosedError") << noConnection;
        QTest::newRow("error name alone") << Status() << QStringLiteral("RemoteHostClosedError") << noConnection;
        QTest::newRow("answer too large") << Status() << QStringLiteral("answer too large") << noConnection;
        QTest::newRow("format exception") << Status(200) << QStringLiteral("FormatException: the answer is not JSON")
                                          << unreadable;
        QTest::newRow("Qt's transfer text")
            << Status(502)
            << QStringLiteral("Error transferring https://school.example/API/x - server replied: Bad Gateway")
            << failure_words::statusText(502);
        QTest::newRow("status line") << Status(500) << QStringLiteral("HTTP/1.1 500 Internal Server Error")
                                     << failure_words::statusText(500);
        QTest::newRow("reader's prefix") << Status(200) << QStringLiteral("خطأ في الاتصال: unexpected token")
                                         << unreadable;
        // Any success status with a body that is not JSON: unreadable, as with 200.
        for (const int success : {201, 203, 206, 299}) {
            QTest::addRow("format exception, %d", success)
                << Status(success) << QStringLiteral("FormatException: the answer is not JSON") << unreadable;
            QTest::addRow("reader's prefix, %d", success)
                << Status(success) << QStringLiteral("خطأ في الاتصال: unexpected token") << unreadable;
        }
        QTest::newRow("nothing said, no answer") << Status() << QString() << noConnection;
        QTest::newRow("nothing said, an answer") << Status(200) << QStringLiteral("  ") << unreadable;
        // The server's refusal and the application's sentences stay.
        QTest::newRow("server's refusal") << Status(200) << QStringLiteral("القالب موقوف") << QStringLiteral("القالب موقوف");
        QTest::newRow("server's Latin words") << Status(200) << QStringLiteral("Class is full")
                                              << QStringLiteral("Class is full");
        // A 401 ended the session, whatever its text said.
        const QString ended = QStringLiteral("انتهت صلاحية الجلسة، يرجى تسجيل الدخول مجدداً");
        QTest::newRow("401 with a status line") << Status(401) << QStringLiteral("HTTP/1.1 401 Unauthorized") << ended;
        QTest::newRow("401 with the server's text") << Status(401) << QStringLiteral("Unauthorized") << ended;
        QTest::newRow("401 without text") << Status(401) << QString() << ended;
        // A refusal quoting its body as JSON shows the sentence only.
        QTest::newRow("403 quoting JSON") << Status(403)
                                          << QStringLiteral("لا تملك صلاحية الوصول لهذا المحتوى ({\"error\":\"no\"})")
                                          << QStringLiteral("لا تملك صلاحية الوصول لهذا المحتوى");
        QTest::newRow("a time-out in words") << Status() << QStringLiteral("انتهت مهلة الاتصال بالخادم")
                                             << QStringLiteral("انتهت مهلة الاتصال بالخادم");
    }

    void userWords()
    {
        QFETCH(std::optional<int>, status);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(failure_words::userWords(status, message), shown);
        QVERIFY(!failurewords_test::connectionWordsIn(failure_words::userWords(status, message)));
        // The reader's failure and the lesson plans' say the same.
        QCOMPARE(ApiException(status, message).userText(), shown);
        if (!status || *status < 200 || *status > 299) {
            QCOMPARE((plans::PlanError{plans::PlanError::Kind::Transport, message}.userText()),
                     message.trimmed().isEmpty() ? failure_words::noConnectionText()
                                                 : failure_words::userWords(std::nullopt, message));
        }
    }

    void plainTextsHoldNoConnectionWords()
    {
        for (const QString& text :
             {failure_words::noConnectionText(), failure_words::unreadableText(), failure_words::statusText(503)})
            QVERIFY2(!failurewords_test::connectionWordsIn(text), qPrintable(text));
        QVERIFY(failure_words::statusText(503).contains(QStringLiteral("503")));
    }

    // The screens write no connection or library words into what they
    // show: no exception name, no "answer too large", in any text outside
    // the failure's own description for the log (toString).
    void screensWriteNoConnectionWords()
    {
        static const QRegularExpression written(
            QStringLiteral("QStringLiteral\\(\"[^\"]*(Exception|answer too large)[^\"]*\"\\)"));
        int files = 0;
        QStringList found;
        for (const sourcelines::Line& line : sourcelines::matching(written, &files)) {
            // The reader and the network layer name what failed for the log.
            if (line.file.startsWith(QLatin1String("Services/")) || line.file.startsWith(QLatin1String("Providers/")))
                continue;
            // Lines only the log reads.
            if (line.text.contains(QLatin1String("qWarning")) || line.text.contains(QLatin1String("logFailure"))
                || line.text.contains(QLatin1String("qDebug")))
                continue;
            // A failure's description for the log.
            const bool inToString = std::any_of(line.before.cbegin(), line.before.cend(), [](const QString& text) {
                return text.contains(QLatin1String("::toString() const"));
            });
            if (!inToString)
                found << line.where();
        }
        QVERIFY(files > 100);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

VELMORA_TEST_GUILESS_MAIN(TestFailureWords)
#include "tst_failurewords.moc"
