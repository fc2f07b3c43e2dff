#include "Providers/WholeListProvider.h"

#include "Providers/CachedRead.h"

#include <QDebug>

WholeListProvider::WholeListProvider(QObject* parent) : JsonListModel(parent) {}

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
