/*
 * Indexes a list of events once, then answers day queries from that index. The constructor fills
 * parallel lists of first and last Julian days plus an order by start time; eventsOn() walks that
 * order and lets touches() compare plain integers. An event keeps its list position as its index
 * throughout. The monthgrid functions are separate date arithmetic without state.
 */
#include "Model/MeetingDataSource.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// A day number no valid date has: the event touches no day.
constexpr qint64 kNoDay = std::numeric_limits<qint64>::min();

} // namespace

MeetingDataSource::MeetingDataSource(QList<Meeting> meetings) : m_meetings(std::move(meetings))
{
    const qsizetype count = m_meetings.size();
    m_firstDays.reserve(count);
    m_lastDays.reserve(count);
    QList<qint64> starts;
    starts.reserve(count);
    // firstDay() and lastDay() read m_meetings, which is already filled here.
    for (int i = 0; i < count; ++i) {
        const Meeting& meeting = m_meetings.at(i);
        const bool valid = meeting.from.isValid();
        m_firstDays.append(valid ? firstDay(i).toJulianDay() : kNoDay);
        m_lastDays.append(valid ? lastDay(i).toJulianDay() : kNoDay);
        // The 0 only gives an event without a valid start some place in the order; kNoDay keeps it
        // out of every day.
        starts.append(valid ? meeting.from.toMSecsSinceEpoch() : 0);
    }
    // Indices are sorted, not events, and the stable sort keeps list order for equal starts.
    m_byStart.resize(count);
    std::iota(m_byStart.begin(), m_byStart.end(), 0);
    std::stable_sort(m_byStart.begin(), m_byStart.end(), [&starts](int a, int b) { return starts.at(a) < starts.at(b); });
}

bool MeetingDataSource::touches(int index, qint64 day) const
{
    // Both ends count: an event from the 3rd to the 5th touches three days.
    return m_firstDays.at(index) != kNoDay && m_firstDays.at(index) <= day && day <= m_lastDays.at(index);
}

QDateTime MeetingDataSource::getStartTime(int index) const
{
    return m_meetings.at(index).from;
}

QDateTime MeetingDataSource::getEndTime(int index) const
{
    return m_meetings.at(index).to;
}

QString MeetingDataSource::getSubject(int index) const
{
    return m_meetings.at(index).eventName;
}

QColor MeetingDataSource::getColor(int index) const
{
    return m_meetings.at(index).background;
}

bool MeetingDataSource::isAllDay(int index) const
{
    return m_meetings.at(index).isAllDay;
}

QDate MeetingDataSource::firstDay(int index) const
{
    return m_meetings.at(index).from.date();
}

QDate MeetingDataSource::lastDay(int index) const
{
    // An event from 10 March 22:00 to 12 March 00:00 ends on 11 March. The max keeps the result
    // from falling before the first day.
    const Meeting& meeting = m_meetings.at(index);
    if (!meeting.to.isValid() || meeting.to <= meeting.from)
        return meeting.from.date();
    // Midnight is the start of the next day, not part of it.
    if (meeting.to.time() == QTime(0, 0))
        return std::max(meeting.from.date(), meeting.to.date().addDays(-1));
    return meeting.to.date();
}

QList<int> MeetingDataSource::eventsOn(const QDate& date, int most) const
{
    QList<int> found;
    // Zero must be caught here, because the limit is tested only after an append. A negative limit
    // never equals the size, so it means no limit.
    if (!date.isValid() || most == 0)
        return found;
    const qint64 day = date.toJulianDay();
    for (int index : m_byStart) {
        if (!touches(index, day))
            continue;
        found.append(index);
        if (found.size() == most)
            break;
    }
    return found;
}

bool MeetingDataSource::hasEventsOn(const QDate& date) const
{
    // A limit of 1 stops the walk at the first hit.
    return !eventsOn(date, 1).isEmpty();
}

namespace monthgrid {

// The remainder turns Sunday's 7 into 0 and leaves Monday 1 to Saturday 6.
int weekdayColumn(const QDate& date)
{
    // Qt counts Monday 1 … Sunday 7.
    return date.dayOfWeek() % kDaysPerWeek;
}

QDate monthStart(const QDate& date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate firstGridDate(int year, int month)
{
    // 1 May 2024 is a Wednesday, column 3, so its grid begins on Sunday 28 April.
    const QDate first(year, month, 1);
    return first.addDays(-weekdayColumn(first));
}

QList<QDate> gridDates(int year, int month)
{
    QList<QDate> dates;
    dates.reserve(kCells);
    const QDate first = firstGridDate(year, month);
    for (int i = 0; i < kCells; ++i)
        dates.append(first.addDays(i));
    return dates;
}

QDate addMonths(const QDate& date, int months)
{
    // Starting from the first avoids clamped days: 31 January plus one month gives 1 February.
    return monthStart(date).addMonths(months);
}

int monthsBetween(const QDate& from, const QDate& to)
{
    // November 2023 to February 2024 gives 12 + (2 - 11) = 3; an earlier `to` gives a negative
    // number.
    return (to.year() - from.year()) * 12 + (to.month() - from.month());
}

} // namespace monthgrid
