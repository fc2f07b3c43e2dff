#include "Providers/WholeListProvider.h"

#include "Providers/CachedRead.h"
#include "Services/Data/SessionIdentity.h"

#include <QDebug>

WholeListProvider::WholeListProvider(QObject* parent) : JsonListModel(parent)
{
    // The rows belong to the person signed in before: they go, and a list
    // read before is read again for the new person.
    connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, [this] {
        const bool read = m_read || !m_isLoading || !items().isEmpty();
        providers::dropRead(m_read);
        setLoadFailed(false);
        replaceItems({});
        m_isLoading = true;
        if (read)
            Get_Data();
        notifyListeners();
    });
}

void WholeListProvider::Get_Data()
{
    if (hasLoadFailed() && items().isEmpty())
        m_isLoading = true;
    setLoadFailed(false);
    providers::cachedRead(this, m_read, address(), net::Shape::List, [this](Json& value) {
        setLoadFailed(false);
        // The rows are moved out of the answer, never copied: a list may run to megabytes.
        replaceItems(jsonRows(std::move(value)).value_or(QList<Json>()));
        m_isLoading = false;
        notifyListeners();
    }, [this](const QString& words) {
        setLoadFailed(true, words);
        m_isLoading = false;
        notifyListeners();
    }, [this](const QString& words) {
        setLoadFailed(true, words);
        notifyListeners();
    });
}
