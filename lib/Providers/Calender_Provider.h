#pragma once
// The school calendar turned into calendar events, each with a colour drawn
// from a palette.

#include "Model/Meeting.h"
#include "Providers/ChangeNotifier.h"
#include "Services/Network/Json.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QColor>
#include <QList>
#include <QPointer>

#include <random>

class Calender_Provider : public ChangeNotifier {
    Q_OBJECT
public:
    explicit Calender_Provider(QObject* parent = nullptr);

    // The date-time form of a row's "start" and "end" (local time).
    static QString dateFormat() { return QStringLiteral("yyyy-MM-dd HH:mm:ss"); }
    // The ten palette colours, in order.
    static QList<QColor> palette();
    // Colours are drawn from the first this many palette positions.
    static constexpr int kDrawnColours = 9;

    const QList<Json>& calendarRows() const { return m_calendarRows; }
    bool isLoading() const { return m_isLoading; }
    // The last read brought no calendar (no answer, or not a list) and none
    // is held: a failure, never an empty month.
    bool hasFailed() const { return m_failed && m_meetings.isEmpty(); }
    // The events held could not be read again (the last read failed): they
    // stay shown, marked as not refreshed.
    bool isStale() const { return m_stale && !m_meetings.isEmpty(); }
    const QList<Meeting>& meetings() const { return m_meetings; }
    const QList<QColor>& colorCollection() const { return m_colorCollection; }

    QString address() const;

    // Appends the palette to colorCollection (the calendar page does so each
    // time it opens).
    void initializeEventColor();
    // Reads the calendar; every non-empty answer replaces the events.
    void Calender_Show_Data();

private:
    void onAnswer(const Json& value);
    void onSessionChanged();

    QList<Json> m_calendarRows;
    bool m_isLoading = true;
    bool m_failed = false;
    bool m_stale = false;
    QList<Meeting> m_meetings;
    QList<QColor> m_colorCollection;
    QPointer<FetchStream> m_read;
    std::mt19937 m_random;
};
