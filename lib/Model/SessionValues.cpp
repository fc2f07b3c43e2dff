/*
 * Builds a default value, carries the age, contact, language, look and time offset into it, then
 * overwrites itself in one assignment.
 */
#include "Model/SessionValues.h"

void SessionValues::resetToSignedOut()
{
    SessionValues fresh;
    fresh.userBirthYear = QString();
    fresh.userAgeYears = userAgeYears;
    fresh.theAddress = theAddress;
    fresh.thePhone = thePhone;
    fresh.lang = lang;
    fresh.uiModern = uiModern;
    fresh.timezoneDifference = timezoneDifference;
    *this = fresh;
}
