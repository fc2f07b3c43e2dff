/*
 * Asks for one kind of unit document with admin=true where Unit_Provider sends a class.
 */
#include "Providers/Library/Unit_Admin_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

// False keeps getData quiet when it starts, except on a retry after a failed load.
Unit_Admin_Provider::Unit_Admin_Provider(QObject* parent) : UnitListProvider(false, parent) {}

QString Unit_Admin_Provider::address(const QString& kind) const
{
    return net::apiAddress(QStringLiteral("API/activities.php?code=") + seasonCode() + QStringLiteral("&type=") + q(kind)
                           + QStringLiteral("&admin=true") + subjectPart());
}
