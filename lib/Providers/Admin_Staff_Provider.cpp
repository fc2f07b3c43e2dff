#include "Providers/Admin_Staff_Provider.h"

#include "Providers/ProviderQuery.h"
#include "Services/Network/Network.h"

using namespace providers;

namespace admin_staff_provider {

// More of a name than a label lays out: a name of megabytes costs no more.
constexpr qsizetype kNameRead = 4000;

QString nameOf(const Json& row)
{
    const QString text = json::fieldPrefix(row, "name", kNameRead);
    return text == QLatin1String("null") ? QString() : text;
}

// Tens of thousands of names are read in the reader's worker, not on the
// window's thread.
std::any pickerNames(const Json& rows)
{
    QList<Admin_Staff_Provider::PickerName> names;
    if (!rows.is_array())
        return names;
    names.reserve(qsizetype(rows.size()));
    for (const Json& row : rows) {
        QString id = json::field(row, "id");
        if (id == QLatin1String("null"))
            id.clear();
        if (!id.isEmpty())
            names.append({std::move(id), nameOf(row)});
    }
    return names;
}

} // namespace admin_staff_provider

Admin_Staff_Provider::Admin_Staff_Provider(QObject* parent) : WholeListProvider(parent)
{
    Get_Data();
}

QString Admin_Staff_Provider::address() const
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Staff/Staff_show.php?code=") + seasonCode());
}

FetchStream::Prepare Admin_Staff_Provider::preparer() const
{
    return admin_staff_provider::pickerNames;
}

void Admin_Staff_Provider::takePrepared(std::any& prepared)
{
    if (auto* names = std::any_cast<QList<PickerName>>(&prepared))
        m_names = std::move(*names);
}

void Admin_Staff_Provider::onItemsReplaced()
{
    net::freeAside(std::exchange(m_names, {}));
}
