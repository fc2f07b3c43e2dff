#include "Providers/WholeListProvider.h"

#include "Providers/CachedRead.h"
#include "Services/Network/Reader.h"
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
    net::ReadRequest request;
    request.url = address();
    request.prepare = preparer();
    net::read(this, m_read, std::move(request), [this](net::ReadAnswer& answer) {
        if (answer.failed()) {
            // After the cached list was handed over, the rows stay (not
            // refreshed); otherwise the load has ended without a list.
            setLoadFailed(true, answer.failure);
            if (!answer.stale)
                m_isLoading = false;
            notifyListeners();
            return;
        }
        // The server's answer is the one handed over already.
        if (answer.unchanged)
            return;
        setLoadFailed(false);
        // Moved, not copied: what is left of a long list is freed off the
        // window's thread, as are the rows it replaces.
        replaceItems(answer.takeRows());
        takePrepared(answer.prepared);
        m_isLoading = false;
        notifyListeners();
    });
}
