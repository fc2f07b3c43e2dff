/*
 * Fixes the query to type "Class", the student's class following it.
 */
#include "Providers/Library/AdsShowClass_Provider.h"

AdsShowClass_Provider::AdsShowClass_Provider(QObject* parent)
    : AdsShowProvider(QStringLiteral("Class"), ClassPlace::AfterType, PublicForm::PublicList, parent)
{
}
