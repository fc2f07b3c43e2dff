#pragma once
// The server writes UTC wall-clock times; the relative-time text moves them
// into local time by this many hours: UTC minus local time, in whole hours,
// cut toward zero (UTC+3 gives -3, UTC+5:30 gives -5, UTC-3:30 gives 3).

#include <QDateTime>
#include <QTimeZone>

// The difference at the instant and in the zone of the given date-time.
int getTimezoneDifference(const QDateTime& moment);
// The difference of the zone at the given instant (daylight saving counts).
int getTimezoneDifference(const QTimeZone& zone, const QDateTime& instant);

// Computes the difference for the local zone at the clock's present moment
// and stores it in the session's timezoneDifference. Called once at start.
void getTimezoneDifference();
