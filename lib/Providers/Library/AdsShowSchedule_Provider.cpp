/*
 * Asks for type "Schedule", giving the class on page 0 only.
 */
#include "Providers/Library/AdsShowSchedule_Provider.h"

AdsShowSchedule_Provider::AdsShowSchedule_Provider(QObject* parent)
    : AdsShowProvider(QStringLiteral("Schedule"), ClassPlace::BeforeTypeFirstPageOnly, PublicForm::Nothing, parent)
{
}
