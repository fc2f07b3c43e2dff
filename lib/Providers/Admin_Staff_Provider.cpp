#include "Providers/Admin_Staff_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Admin_Staff_Provider::Admin_Staff_Provider(QObject* parent) : WholeListProvider(parent)
{
    Get_Data();
}

QString Admin_Staff_Provider::address() const
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Staff/Staff_show.php?code=") + seasonCode());
}
