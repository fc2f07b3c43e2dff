/*
 * Builds the shared announcement list on the schedule provider, asks for a signed-in reader, and
 * stores the hub's flag.
 */
#include "library/AdsSchedule.h"

#include "Providers/Library/AdsShowSchedule_Provider.h"
#include "UI/ProviderList.h"

AdsSchedule::AdsSchedule(bool flag, QWidget* parent)
    : AdsListPage(ProviderList::get<AdsShowSchedule_Provider>(), QStringLiteral("Schedule"), true,
                  Audience::SignedIn, parent),
      m_flag(flag)
{
    setObjectName(QStringLiteral("adsSchedule"));
}
