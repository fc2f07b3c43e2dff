/*
 * Reads the system's current date and time as local time.
 */
#include "Services/Clock.h"

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}
