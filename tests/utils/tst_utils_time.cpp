/*
 * Checks the relative-time texts, such as "5 minutes ago", and the whole-hour time-zone difference
 * that shifts a date before it is compared with now. Before each test a fixed clock and a zero
 * difference go into the shared application services, and a reset follows it, so a test may change
 * the session's language or difference freely. The difference has the opposite sign of the UTC
 * offset: UTC+3 gives -3, and convertToAgo then moves the date three hours later.
 */
#include "FixtureStarted.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/TimeDate/convertToAgo.h"
#include "Services/TimeDate/getTimezoneDifference.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// The tests run with TZ=Asia/Baghdad (UTC+3 all year).
class TestTimeUtils : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void relativeTime_data();
    void relativeTime();
    void wordOrderFollowsScreenLocale();
    void nullDateIsMomentsAgo();
    void activeLanguageOverload();
    void serverUtcTimeIsShiftedIntoLocalTime();
    void explicitDifferenceShiftsBothWays_data();
    void explicitDifferenceShiftsBothWays();

    void differenceOfZone_data();
    void differenceOfZone();
    void differenceFollowsDaylightSaving();
    void differenceOfDateTimeOffset();
    void startUpStoresLocalDifference();

private:
    // The instant the tests measure from; the fixed clock reports the same one, so the expected
    // texts do not depend on the real time.
    QDateTime m_now;
    std::shared_ptr<FixedClock> m_clock;
};

// Runs before each test and each data row. The reset comes first, so that the clock and the zero
// difference set after it are what the test sees.
void TestTimeUtils::init()
{
    AppServices::instance().reset();
    m_now = QDateTime(QDate(2024, 5, 10), QTime(9, 30, 15, 250), QTimeZone::utc());
    m_clock = std::make_shared<FixedClock>(m_now);
    services().setClock(m_clock);
    session().timezoneDifference = 0;
}

void TestTimeUtils::cleanup()
{
    AppServices::instance().reset();
}

static const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
static const QLocale arabic(QLocale::Arabic);

void TestTimeUtils::relativeTime_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<qint64>("pastMs");  // how long before now; negative lies ahead
    QTest::addColumn<QString>("expected");

    constexpr qint64 s = 1000, m = 60 * s, h = 60 * m, d = 24 * h;

    QTest::newRow("en 400 ms") << u"en"_s << 400LL << u"Moments ago"_s;
    // Less than a second away in either direction counts as now, so there is no "in 0 seconds".
    QTest::newRow("en 400 ms ahead") << u"en"_s << -400LL << u"Moments ago"_s;
    QTest::newRow("en now") << u"en"_s << 0LL << u"Moments ago"_s;
    QTest::newRow("en 1 s") << u"en"_s << s << u"1 second ago"_s;
    // Units are cut, not rounded: 59,999 ms is still 59 seconds, and 23 h 59 min is still 23
    // hours.
    QTest::newRow("en 59 s") << u"en"_s << 59 * s + 999 << u"59 seconds ago"_s;
    QTest::newRow("en 60 s") << u"en"_s << m << u"1 minute ago"_s;
    QTest::newRow("en 59 min") << u"en"_s << 59 * m + 59 * s << u"59 minutes ago"_s;
    QTest::newRow("en 23 h 59 min") << u"en"_s << 23 * h + 59 * m << u"23 hours ago"_s;
    QTest::newRow("en 24 h") << u"en"_s << d << u"1 day ago"_s;
    QTest::newRow("en 3 days") << u"en"_s << 3 * d + 5 * h << u"3 days ago"_s;
    // A future time is cut towards zero as well, so 90 minutes ahead reads "in 1 hour".
    QTest::newRow("en 90 min ahead") << u"en"_s << -(90 * m) << u"in 1 hour"_s;
    QTest::newRow("en 2 days ahead") << u"en"_s << -(2 * d) << u"in 2 days"_s;
    QTest::newRow("en 30 s ahead") << u"en"_s << -(30 * s) << u"in 30 seconds"_s;

    QTest::newRow("ar now") << u"ar"_s << 0LL << u"منذُ لحظات"_s;
    // The Arabic noun changes with the count: 30 takes the singular, 5 the plural, and 2 a dual
    // form that carries no numeral.
    QTest::newRow("ar 30 s") << u"ar"_s << 30 * s << u"منذُ 30 ثانية"_s;
    QTest::newRow("ar 5 min") << u"ar"_s << 5 * m << u"منذُ 5 دقائق"_s;
    QTest::newRow("ar 3 h") << u"ar"_s << 3 * h + 10 * m << u"منذُ 3 ساعات"_s;
    QTest::newRow("ar 2 days") << u"ar"_s << 2 * d << u"منذُ يومين"_s;
    QTest::newRow("ar 2 days ahead") << u"ar"_s << -(2 * d) << u"بعد يومين"_s;
    QTest::newRow("ar 10 min ahead") << u"ar"_s << -(10 * m) << u"بعد 10 دقائق"_s;
}

void TestTimeUtils::relativeTime()
{
    QFETCH(QString, lang);
    QFETCH(qint64, pastMs);
    QFETCH(QString, expected);

    const Languages& texts = Languages::of(lang);
    const QLocale& locale = lang == u"en" ? usEnglish : arabic;
    // Subtracting pastMs puts negative rows in the future. toLocalTime() changes the
    // representation, not the instant.
    const QDateTime date = m_now.addMSecs(-pastMs).toLocalTime();
    QCOMPARE(convertToAgo(date, texts, locale), expected);
}

void TestTimeUtils::wordOrderFollowsScreenLocale()
{
    const QDateTime fiveMinutesAgo = m_now.addSecs(-5 * 60).toLocalTime();
    // The words and their order are the language's, whatever locale the
    // frame offers: Arabic stays Arabic under an en_US frame.
    QCOMPARE(convertToAgo(fiveMinutesAgo, Languages::of(u"ar"_s), usEnglish), u"منذُ 5 دقائق"_s);
    QCOMPARE(convertToAgo(fiveMinutesAgo, Languages::of(u"en"_s), QLocale(QLocale::English, QLocale::UnitedKingdom)),
             u"5 minutes ago"_s);
}

// A date-time that was never set gets the same text as the present moment, in either language,
// instead of an empty or huge value.
void TestTimeUtils::nullDateIsMomentsAgo()
{
    QCOMPARE(convertToAgo(QDateTime(), Languages::of(u"en"_s), usEnglish), u"Moments ago"_s);
    QCOMPARE(convertToAgo(QDateTime(), Languages::of(u"ar"_s), arabic), u"منذُ لحظات"_s);
}

// The overload without texts and locale looks up the session's language at the time of the call,
// so the same date changes its wording between the two calls.
void TestTimeUtils::activeLanguageOverload()
{
    const QDateTime twoHoursAgo = m_now.addSecs(-2 * 3600).toLocalTime();
    session().lang = u"en"_s;
    QCOMPARE(convertToAgo(twoHoursAgo), u"2 hours ago"_s);
    session().lang = u"ar"_s;
    QCOMPARE(convertToAgo(twoHoursAgo), u"منذُ ساعتين"_s);
}

void TestTimeUtils::serverUtcTimeIsShiftedIntoLocalTime()
{
    // The server writes UTC wall-clock times; screens read them as local.
    getTimezoneDifference();
    QCOMPARE(session().timezoneDifference, -3);
    auto serverText = [this](qint64 secondsBeforeNow) {
        // The format drops both zone and milliseconds. Now is 09:30:15.250, so a difference of 0
        // seconds reads back as 250 ms ago, which is still "Moments ago".
        return m_now.toUTC().addSecs(-secondsBeforeNow).toString(u"yyyy-MM-dd HH:mm:ss"_s);
    };
    // Text without a zone is parsed as local time: 09:30:15 UTC is taken for 09:30:15 in Baghdad,
    // three hours too early, and the difference of -3 makes up for it.
    auto readAsLocal = [](const QString& text) {
        return QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
    };
    const Languages& en = Languages::of(u"en"_s);

    QCOMPARE(convertToAgo(readAsLocal(serverText(0)), en, usEnglish), u"Moments ago"_s);
    QCOMPARE(convertToAgo(readAsLocal(serverText(5 * 60)), en, usEnglish), u"5 minutes ago"_s);
    QCOMPARE(convertToAgo(readAsLocal(serverText(-90 * 60)), en, usEnglish), u"in 1 hour"_s);
}

void TestTimeUtils::explicitDifferenceShiftsBothWays_data()
{
    QTest::addColumn<int>("difference");
    QTest::addColumn<QString>("expected");

    // The date lies exactly four hours before now before the shift.
    QTest::newRow("west of UTC: 2 hours earlier") << 2 << u"6 hours ago"_s;
    QTest::newRow("east of UTC: 3 hours later") << -3 << u"1 hour ago"_s;
    // Four hours ago moved six hours later lies two hours ahead, so the wording must be chosen
    // after the shift.
    QTest::newRow("east of UTC: past turns future") << -6 << u"in 2 hours"_s;
    QTest::newRow("none") << 0 << u"4 hours ago"_s;
}

void TestTimeUtils::explicitDifferenceShiftsBothWays()
{
    QFETCH(int, difference);
    QFETCH(QString, expected);
    session().timezoneDifference = difference;
    const QDateTime fourHoursAgo = m_now.addSecs(-4 * 3600).toLocalTime();
    QCOMPARE(convertToAgo(fourHoursAgo, Languages::of(u"en"_s), usEnglish), expected);
}

void TestTimeUtils::differenceOfZone_data()
{
    QTest::addColumn<int>("offsetSeconds");
    QTest::addColumn<int>("expected");

    QTest::newRow("UTC+3") << 3 * 3600 << -3;
    QTest::newRow("UTC") << 0 << 0;
    QTest::newRow("UTC-5") << -5 * 3600 << 5;
    // Half hours are cut towards zero: 19800 / 3600 is 5.5, which becomes 5 and then -5. In the
    // same way UTC-0:30 gives 0.
    QTest::newRow("UTC+5:30") << 5 * 3600 + 1800 << -5;
    QTest::newRow("UTC-3:30") << -(3 * 3600 + 1800) << 3;
    QTest::newRow("UTC+5:45") << 5 * 3600 + 2700 << -5;
    QTest::newRow("UTC-0:30") << -1800 << 0;
    QTest::newRow("UTC+14") << 14 * 3600 << -14;
    QTest::newRow("UTC-12") << -12 * 3600 << 12;
}

void TestTimeUtils::differenceOfZone()
{
    QFETCH(int, offsetSeconds);
    QFETCH(int, expected);
    const QTimeZone zone(offsetSeconds);
    QVERIFY(zone.isValid());
    QCOMPARE(getTimezoneDifference(zone, m_now), expected);
    // The overload for a date-time takes the offset the value itself carries and must agree with
    // the one given a zone and an instant.
    QCOMPARE(getTimezoneDifference(m_now.toTimeZone(zone)), expected);
}

void TestTimeUtils::differenceFollowsDaylightSaving()
{
    const QTimeZone newYork("America/New_York");
    REQUIRE_INSTALLED(newYork.isValid(), "time-zone data for America/New_York");
    const QDateTime summer(QDate(2024, 7, 1), QTime(12, 0), QTimeZone::utc());
    const QDateTime winter(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc());
    // New York is at UTC-4 in July and UTC-5 in January, so the instant passed in decides the
    // result, not the day the test runs.
    QCOMPARE(getTimezoneDifference(newYork, summer), 4);
    QCOMPARE(getTimezoneDifference(newYork, winter), 5);
}

void TestTimeUtils::differenceOfDateTimeOffset()
{
    const QDateTime kolkata(QDate(2024, 5, 10), QTime(15, 0), QTimeZone(5 * 3600 + 1800));
    QCOMPARE(getTimezoneDifference(kolkata), -5);
    QCOMPARE(getTimezoneDifference(m_now), 0);  // a UTC date-time
    QCOMPARE(getTimezoneDifference(m_now.toLocalTime()), -3);
}

void TestTimeUtils::startUpStoresLocalDifference()
{
    // No zone has a difference of 42, so the -3 below can only come from the call.
    session().timezoneDifference = 42;
    getTimezoneDifference();
    QCOMPARE(session().timezoneDifference, -3);
}

VELMORA_TEST_GUILESS_MAIN(TestTimeUtils)
#include "tst_utils_time.moc"
