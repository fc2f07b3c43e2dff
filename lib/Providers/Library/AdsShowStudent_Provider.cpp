/*
 * Fixes the query to type "Student", followed by the student's class.
 */
#include "Providers/Library/AdsShowStudent_Provider.h"

AdsShowStudent_Provider::AdsShowStudent_Provider(QObject* parent)
    : AdsShowProvider(QStringLiteral("Student"), ClassPlace::AfterType, PublicForm::PublicList, parent)
{
}
