#pragma once
// The calendar view's data source over a list of events, and the month-grid
// rules the view lays its days out by.

#include "Model/Meeting.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class MeetingDataSource {
public:
    MeetingDataSource() = default;
    // Reads every event's days and start once (local-time conversions are
    // slow): a calendar of tens of thousands of events is indexed off the
    // window's thread and then asked about its days cheaply.
    explicit MeetingDataSource(QList<Meeting> meetings);

    const QList<Meeting>& appointments() const { return m_meetings; }
    int count() const { return int(m_meetings.size()); }

    // The view's five questions about the event at index.
    QDateTime getStartTime(int index) const;
    QDateTime getEndTime(int index) const;
    QString getSubject(int index) const;
    QColor getColor(int index) const;
    bool isAllDay(int index) const;

    // The first and the last day the event touches. An event that ends at
    // midnight ends on the day before; one that ends before it starts
    // touches its first day only.
    QDate firstDay(int index) const;
    QDate lastDay(int index) const;
    bool spansDays(int index) const { return firstDay(index) != lastDay(index); }

    // The events that touch date, by start time (then list order); the
    // first most of them when most is not negative.
    QList<int> eventsOn(const QDate& date, int most = -1) const;
    bool hasEventsOn(const QDate& date) const;

private:
    // Whether the event at index touches the day of Julian day number day.
    bool touches(int index, qint64 day) const;

    QList<Meeting> m_meetings;
    // Per event: the Julian day numbers of its first and last day (none for
    // an event without a valid start).
    QList<qint64> m_firstDays;
    QList<qint64> m_lastDays;
    // The events' indices by start time, then list order.
    QList<int> m_byStart;
};

namespace monthgrid {

// The month view always shows six weeks, each from Sunday to Saturday.
inline constexpr int kWeeks = 6;
inline constexpr int kDaysPerWeek = 7;
inline constexpr int kCells = kWeeks * kDaysPerWeek;

// The column of date in a week that begins on Sunday: 0 for Sunday … 6 for
// Saturday.
int weekdayColumn(const QDate& date);
// The first day of the month of date.
QDate monthStart(const QDate& date);
// The Sunday on or before the first of the month: the grid's first cell.
QDate firstGridDate(int year, int month);
// The 42 dates of the grid, week by week.
QList<QDate> gridDates(int year, int month);
// The month `months` away from the month of date (its first day).
QDate addMonths(const QDate& date, int months);
// Months from the month of `from` to the month of `to`.
int monthsBetween(const QDate& from, const QDate& to);

} // namespace monthgrid
