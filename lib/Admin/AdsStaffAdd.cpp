/*
 * Hands the shared form its staff file setup; AdsForm does the rest.
 */
#include "Admin/AdsStaffAdd.h"

AdsStaffAdd::AdsStaffAdd(QWidget* parent) : AdsForm(adsform::staffFileTwin(), QString(), QString(), QString(), parent)
{
}
