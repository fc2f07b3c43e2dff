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
    providers::cachedRead(this, m_read, address(), [this](const Json& value) {
        if (std::optional<QList<Json>> rows = jsonRows(value)) {
            setLoadFailed(false);
            replaceItems(std::move(*rows));
        } else {
            qWarning() << "List answer is not a list";
            setLoadFailed(true, QStringLiteral("the answer is not a list"));
        }
        m_isLoading = false;
        notifyListeners();
    }, [this] {
        setLoadFailed(true, QStringLiteral("no answer"));
        m_isLoading = false;
        notifyListeners();
    });
    if (m_read) {
        connect(m_read, &FetchStream::refreshFailed, this, [this](const ApiException& error) {
            setLoadFailed(true, error.toString());
            notifyListeners();
        });
    }
}
