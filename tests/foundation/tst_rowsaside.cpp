// Records made of a large answer off the window's thread come back in the
// order the answers came: the cached answer's rows, still being made, never
// land after the server's answer or a failure that followed them, and
// nothing lands once the screen is gone.

#include "Services/Data/RowsAside.h"
#include "TestMain.h"

#include <QSemaphore>
#include <QtTest>

#include <memory>

namespace rowsaside_test {

// An answer of count rows, each an id and a name.
QList<Json> rows(int count, int firstId)
{
    QList<Json> made;
    for (int index = 0; index < count; ++index)
        made.append(Json{{"id", firstId + index}, {"name", "طالب " + std::to_string(index)}});
    return made;
}

struct Row {
    int id = 0;
    static Row fromJson(const Json& row) { return {row.value("id", 0)}; }
};

} // namespace rowsaside_test

class TestRowsAside : public QObject {
    Q_OBJECT

private slots:
    void largeAnswersAreMadeAside_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("textLength");
        QTest::addColumn<bool>("aside");
        QTest::newRow("a class") << 30 << 20 << false;
        QTest::newRow("a school's rows") << 20000 << 20 << true;
        QTest::newRow("two rows of a megabyte") << 2 << 1000000 << true;
    }
    void largeAnswersAreMadeAside()
    {
        QFETCH(int, rowCount);
        QFETCH(int, textLength);
        QFETCH(bool, aside);
        QList<Json> answer = rowsaside_test::rows(rowCount, 1);
        for (Json& row : answer)
            row["name"] = std::string(std::size_t(textLength), 'x');
        QCOMPARE(rows_aside::large(answer), aside);
        Json list = Json::array();
        for (const Json& row : answer)
            list.push_back(row);
        Json wrapped = Json::object();
        wrapped["data"] = std::move(list);
        QCOMPARE(rows_aside::large(wrapped), aside);
    }

    // The cached answer's many rows are still being made when the server's
    // few rows and then a failure come: they are taken in that order all the same.
    void resultsKeepTheOrderOfTheAnswers()
    {
        QObject screen;
        rows_aside::Lane& lane = rows_aside::Lane::of(&screen);
        QCOMPARE(&rows_aside::Lane::of(&screen), &lane);
        auto held = std::make_shared<QSemaphore>();
        QStringList taken;
        lane.run<int>(
            true,
            [held] {
                held->acquire();
                return 1;
            },
            [&taken](int& made) { taken << QStringLiteral("cached ") + QString::number(made); });
        rows_aside::makeRows<rowsaside_test::Row>(lane, rowsaside_test::rows(3, 70),
                                                 [&taken](QList<rowsaside_test::Row>& made) {
            taken << QStringLiteral("server ") + QString::number(made.size()) + QLatin1Char('/')
                         + QString::number(made.first().id);
        });
        lane.pass([&taken] { taken << QStringLiteral("failure"); });
        QVERIFY(taken.isEmpty());
        QCOMPARE(net::parsesInFlight(), 1);
        held->release();
        QTRY_COMPARE(taken, QStringList({QStringLiteral("cached 1"), QStringLiteral("server 3/70"),
                                         QStringLiteral("failure")}));
        QCOMPARE(net::parsesInFlight(), 0);
    }

    void nothingLandsOnceTheScreenIsGone()
    {
        auto screen = std::make_unique<QObject>();
        auto held = std::make_shared<QSemaphore>();
        bool taken = false;
        rows_aside::Lane::of(screen.get())
            .run<int>(
                true,
                [held] {
                    held->acquire();
                    return 1;
                },
                [&taken](int&) { taken = true; });
        screen.reset();
        held->release();
        QTRY_COMPARE(net::parsesInFlight(), 0);
        QTest::qWait(50);
        QVERIFY(!taken);
    }
};

VELMORA_TEST_GUILESS_MAIN(TestRowsAside)
#include "tst_rowsaside.moc"
