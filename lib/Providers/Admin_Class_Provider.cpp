/*
 * Gives the whole-list base the season's class address and starts the first read on construction.
 */
#include "Providers/Admin_Class_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Admin_Class_Provider::Admin_Class_Provider(QObject* parent) : WholeListProvider(parent)
{
    // Runs during construction, so an address() overridden in a further subclass would not be used
    // by this read.
    Get_Data();
}

QString Admin_Class_Provider::address() const
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Class/Class_Show.php?code=") + seasonCode());
}
