#include "Model/MeetingDataSource.h"

#include <algorithm>

MeetingDataSource::MeetingDataSource(QList<Meeting> meetings) : m_meetings(std::move(meetings)) {}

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
    const Meeting& meeting = m_meetings.at(index);
    if (!meeting.to.isValid() || meeting.to <= meeting.from)
        return meeting.from.date();
    // Midnight is the start of the next day, not part of it.
    if (meeting.to.time() == QTime(0, 0))
        return std::max(meeting.from.date(), meeting.to.date().addDays(-1));
    return meeting.to.date();
}

QList<int> MeetingDataSource::eventsOn(const QDate& date) const
{
    QList<int> found;
    if (!date.isValid())
        return found;
    for (int i = 0; i < count(); ++i) {
        if (m_meetings.at(i).from.isValid() && firstDay(i) <= date && date <= lastDay(i))
            found.append(i);
    }
    std::stable_sort(found.begin(), found.end(),
                     [this](int a, int b) { return m_meetings.at(a).from < m_meetings.at(b).from; });
    return found;
}

bool MeetingDataSource::hasEventsOn(const QDate& date) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_meetings.at(i).from.isValid() && firstDay(i) <= date && date <= lastDay(i))
            return true;
    }
    return false;
}

namespace monthgrid {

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
    return monthStart(date).addMonths(months);
}

int monthsBetween(const QDate& from, const QDate& to)
{
    return (to.year() - from.year()) * 12 + (to.month() - from.month());
}

} // namespace monthgrid
