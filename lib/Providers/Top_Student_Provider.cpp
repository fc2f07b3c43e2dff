#include "Providers/Top_Student_Provider.h"

#include "Providers/CachedRead.h"
#include "Providers/JsonListModel.h"
#include "Providers/ProviderQuery.h"

#include <QDebug>

using namespace providers;

Top_Student_Provider::Top_Student_Provider(QObject* parent) : ChangeNotifier(parent) {}

QString Top_Student_Provider::address() const
{
    return net::apiAddress(QStringLiteral("API/Student_Top.php?code=") + seasonCode());
}

void Top_Student_Provider::Show_Data()
{
    cachedRead(this, m_read, address(), [this](const Json& value) {
        if (std::optional<QList<Json>> rows = jsonRows(value)) {
            qDebug().noquote() << "dataX==" << rows->size() << "rows";
            m_topStudentList = std::move(*rows);
            m_hasList = true;
        } else {
            qWarning().noquote() << "Top students answer is not a list";
        }
        m_isLoading = false;
        notifyListeners();
    }, [this] {
        m_isLoading = false;
        notifyListeners();
    });
}
