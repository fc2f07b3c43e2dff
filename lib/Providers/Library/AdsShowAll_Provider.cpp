/*
 * Fixes the query to type "All", with the class after it.
 */
#include "Providers/Library/AdsShowAll_Provider.h"

AdsShowAll_Provider::AdsShowAll_Provider(QObject* parent)
    : AdsShowProvider(QStringLiteral("All"), ClassPlace::AfterType, PublicForm::PublicList, parent)
{
}
