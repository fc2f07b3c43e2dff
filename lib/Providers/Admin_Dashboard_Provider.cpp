#include "Providers/Admin_Dashboard_Provider.h"

#include "Providers/CachedRead.h"
#include "Providers/ProviderQuery.h"
#include "Providers/ProviderTimings.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Network/Reader.h"

#include <QDebug>

#include <algorithm>

using namespace providers;

const QList<Admin_Dashboard_Provider::CounterSource>& Admin_Dashboard_Provider::counterSources()
{
    static const QList<CounterSource> sources{
#define VELMORA_COUNTER_SOURCE(field, key, sub) {#field, key, sub},
        VELMORA_DASHBOARD_COUNTERS(VELMORA_COUNTER_SOURCE)
#undef VELMORA_COUNTER_SOURCE
    };
    return sources;
}

Admin_Dashboard_Provider::Admin_Dashboard_Provider(QObject* parent)
    : ChangeNotifier(parent), m_values(int(Counter::Count), QStringLiteral("0"))
{
    // The figures are the season's and branch's: another's start at "0",
    // loading, and are read again when they were read before.
    connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, [this] {
        const bool read = m_read || !m_isLoading;
        dropRead(m_read);
        m_values.fill(QStringLiteral("0"));
        m_hasAnswer = false;
        m_failure.clear();
        m_isLoading = true;
        notifyListeners();
        if (read)
            GetAllTotal();
    });
}

QString Admin_Dashboard_Provider::address() const
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Total/Total.php?code=") + seasonCode() + QStringLiteral("&type=")
                           + q(m_type) + QStringLiteral("&version=") + q(appSettings().appVersion));
}

void Admin_Dashboard_Provider::GetAllTotal()
{
    if (!m_startRetry.ready(this, ProviderTimings::current().dashboardRetryMs, "Dashboard read", [this] { GetAllTotal(); }))
        return;
    // The reader's failure carries the user's words for it; a failed
    // refresh leaves the figures read for this person, season and branch.
    net::ReadRequest request;
    request.url = address();
    request.shape = net::Shape::Object;
    net::read(this, m_read, std::move(request), [this](net::ReadAnswer& answer) {
        if (!answer.failed())
            onAnswer(answer.value);
        else if (!answer.stale)
            onFailure(answer.failure);
    });
}

void Admin_Dashboard_Provider::onFailure(const QString& message)
{
    m_isLoading = false;
    m_failure = message;
    emit loadFailed(message);
    notifyListeners();
}

void Admin_Dashboard_Provider::onAnswer(const Json& value)
{
    // All counters from one answer or none: an answer lacking a key keeps the
    // figures shown and still ends the loading state.
    const QList<CounterSource>& sources = counterSources();
    const bool complete = std::all_of(sources.cbegin(), sources.cend(), [&value](const CounterSource& source) {
        return json::member(value, source.key) != nullptr;
    });
    m_isLoading = false;
    if (complete) {
        for (qsizetype index = 0; index < sources.size(); ++index)
            m_values[index] = json::field(*json::member(value, sources.at(index).key), sources.at(index).sub);
        m_hasAnswer = true;
        m_failure.clear();
    } else {
        qWarning().noquote() << "Dashboard answer lacks a counter";
        m_failure = QStringLiteral("وصلت الاحصائيات من الخادم ناقصة");
        emit loadFailed(m_failure);
    }
    notifyListeners();
}

void Admin_Dashboard_Provider::changeType()
{
    m_type = m_type == QLatin1String("all") ? QStringLiteral("today") : QStringLiteral("all");
    GetAllTotal();
}
