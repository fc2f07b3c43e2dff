#include "Providers/Top_Student_Provider.h"

#include "Providers/CachedRead.h"
#include "Providers/JsonListModel.h"
#include "Providers/ProviderQuery.h"
#include "Services/Data/SessionIdentity.h"

#include <QDebug>

using namespace providers;

Top_Student_Provider::Top_Student_Provider(QObject* parent) : ChangeNotifier(parent)
{
    // The top students are the season's: another season's or branch's list
    // goes and, when it was read before, is read again.
    connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, [this] {
        const bool read = m_read || !m_isLoading;
        dropRead(m_read);
        m_topStudentList.clear();
        m_hasList = false;
        m_failed = false;
        m_stale = false;
        m_isLoading = true;
        notifyListeners();
        if (read)
            Show_Data();
    });
}

QString Top_Student_Provider::address() const
{
    return net::apiAddress(QStringLiteral("API/Student_Top.php?code=") + seasonCode());
}

void Top_Student_Provider::Show_Data()
{
    // A new read: the list is marked again only if this one fails too (its
    // cached answer notifies at once).
    m_stale = false;
    if (hasFailed()) {
        m_failed = false;
        m_isLoading = true;
        notifyListeners();
    }
    cachedRead(this, m_read, address(), net::Shape::List, [this](Json& value) {
        m_topStudentList = jsonRows(std::move(value)).value_or(QList<Json>());
        m_hasList = true;
        m_failed = false;
        m_stale = false;
        m_isLoading = false;
        notifyListeners();
    }, [this](const QString& failure) {
        m_failure = failure;
        m_failed = true;
        m_isLoading = false;
        notifyListeners();
    }, [this](const QString&) {
        m_stale = !m_topStudentList.isEmpty();
        m_isLoading = false;
        notifyListeners();
    });
}
