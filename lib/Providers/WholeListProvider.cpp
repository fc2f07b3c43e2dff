#include "Providers/WholeListProvider.h"

#include "Providers/CachedRead.h"

#include <QDebug>

WholeListProvider::WholeListProvider(QObject* parent) : JsonListModel(parent) {}

void WholeListProvider::Get_Data()
{
    providers::cachedRead(this, m_read, address(), [this](const Json& value) {
        if (std::optional<QList<Json>> rows = jsonRows(value))
            replaceItems(std::move(*rows));
        else
            qWarning().noquote() << "List answer is not a list";
        m_isLoading = false;
        notifyListeners();
    }, [this] {
        m_isLoading = false;
        notifyListeners();
    });
}
