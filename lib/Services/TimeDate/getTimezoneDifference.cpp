/*
 * Turns a zone's offset from UTC into whole hours with the sign reversed, and keeps the local
 * zone's value in the session for convertToAgo.
 */
#include "Services/TimeDate/getTimezoneDifference.h"

#include "Services/AppServices.h"
#include "Services/Clock.h"

namespace {

int differenceFromOffset(int offsetFromUtcSeconds)
{
    // Integer division cuts toward zero on both sides of UTC.
    return -(offsetFromUtcSeconds / 3600);
}

} // namespace

int getTimezoneDifference(const QDateTime& moment)
{
    return differenceFromOffset(moment.offsetFromUtc());
}

int getTimezoneDifference(const QTimeZone& zone, const QDateTime& instant)
{
    return differenceFromOffset(zone.offsetFromUtc(instant));
}

void getTimezoneDifference()
{
    // toLocalTime() makes offsetFromUtc() report the local zone's offset, whatever time spec the
    // clock's value carries.
    session().timezoneDifference = getTimezoneDifference(services().clock().now().toLocalTime());
}
