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
    net::read(this, m_read, std::move(request), [this](net::ReadAnswer& answer) {
        if (answer.failed()) {
            setLoadFailed(true, answer.failure);
            // After the cached rows (stale), the load ended with them already.
            if (!answer.stale)
                m_isLoading = false;
            notifyListeners();
            return;
        }
        // The server's answer is the one handed over already.
        if (answer.unchanged)
            return;
        setLoadFailed(false);
        // Moved out of the answer, never copied.
        replaceItems(answer.takeRows());
        m_isLoading = false;
        notifyListeners();
    });
}
