#pragma once
// Helpers shared by the provider tests: roles in the session, short timer
// durations, a local school server around each test function, and the
// requests that server recorded.

#include "Providers/ProviderTimings.h"
#include "SchoolServer.h"
#include "Services/AppServices.h"
#include "TestSchoolServer.h"

#include <QStringList>
#include "TestWaits.h"

#include <memory>

namespace providertest {

// Puts the session into one of the roles the tests use: "guest" (no season
// code), "student" (1001, class 5), "student-kg2" (1004, class "KG2"),
// "student-sixth" (1005, class "السادس الابتدائي"), "staff" (teacher 3),
// "employee" (4), "owner" (1), "admin" (2).
inline void signIn(const QString& role)
{
    SessionValues& values = session();
    values.resetToSignedOut();
    values.seasonCode.reset();
    if (role == QLatin1String("guest"))
        return;
    values.seasonCode = QStringLiteral("25-26");
    if (role == QLatin1String("student")) {
        values.loginState = true;
        values.userLoginId = QStringLiteral("1001");
        values.userLevel = QStringLiteral("5");
        values.userLoginFullname = QStringLiteral("أحمد علي حسن");
        values.userLoginImage = QStringLiteral("student-1.jpg");
    } else if (role == QLatin1String("student-kg2") || role == QLatin1String("student-sixth")) {
        // The sample accounts student4 and student5.
        const bool kg2 = role == QLatin1String("student-kg2");
        values.loginState = true;
        values.userLoginId = kg2 ? QStringLiteral("1004") : QStringLiteral("1005");
        values.userLevel = kg2 ? QStringLiteral("KG2") : QStringLiteral("السادس الابتدائي");
        values.userLoginFullname = kg2 ? QStringLiteral("Lina Haider") : QStringLiteral("يوسف كريم");
        values.userLoginImage = kg2 ? QStringLiteral("student-1.jpg") : QStringLiteral("student-3.jpg");
    } else if (role == QLatin1String("staff")) {
        values.staffState = true;
        values.userLoginId = QStringLiteral("3");
    } else if (role == QLatin1String("employee")) {
        values.employeeState = true;
        values.userLoginId = QStringLiteral("4");
    } else if (role == QLatin1String("owner")) {
        values.ownerState = true;
        values.userLoginId = QStringLiteral("1");
    } else {
        values.adminState = true;
        values.userLoginId = QStringLiteral("2");
    }
}

// Durations short enough for tests; the defaults come back on destruction.
struct ShortTimings {
    ShortTimings()
    {
        ProviderTimings& timings = ProviderTimings::current();
        timings.endOfListBannerMs = 60;
        timings.sliderStepMs = 40;
        timings.sliderPlaceholderMs = 100000;
        timings.sliderAnimationMs = 300;
        timings.sliderRetryMs = 30;
        timings.exploreRetryMs = 50;
        timings.dashboardRetryMs = 30;
        timings.searchDebounceMs = 80;
    }
    ~ShortTimings() { ProviderTimings::reset(); }
};

// A local school server and short timings around each test function, for a
// test class to inherit next to QObject:
//   void init() { startSchool(QStringLiteral("student")); }
//   void cleanup() { stopSchool(); }
class SchoolFixture {
protected:
    // A server that does not start fails the test function.
    void startSchool(const QString& role)
    {
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        m_timings = std::make_unique<ShortTimings>();
        signIn(role);
    }

    void stopSchool()
    {
        m_timings.reset();
        m_school.reset();
    }

    SchoolServer& server() { return m_school->server(); }

    // Starts the provider's first load and waits for its rows.
    template <class Provider>
    void loadFirstPage(Provider& provider, int rows = 20)
    {
        provider.firstLoad();
        QTRY_VERIFY(!provider.isFirstLoadRunning());
        QTRY_COMPARE(int(provider.size()), rows);
    }

    std::unique_ptr<TestSchoolServer> m_school;

private:
    std::unique_ptr<ShortTimings> m_timings;
};

// The raw queries of the requests to path, in order.
inline QStringList queriesTo(const SchoolServer& server, const QString& path)
{
    QStringList queries;
    for (const RecordedRequest& request : server.requestsTo(path))
        queries.append(QString::fromUtf8(request.rawQuery));
    return queries;
}

// The keys of a recorded form, in order.
inline QStringList formKeys(const RecordedRequest& request)
{
    QStringList keys;
    for (const auto& [key, value] : request.form())
        keys.append(key);
    return keys;
}

} // namespace providertest
