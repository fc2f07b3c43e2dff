#pragma once
// The school calendar turned into calendar events, each with a colour drawn
// from a palette.

#include "Model/Meeting.h"
#include "Model/MeetingDataSource.h"
#include "Providers/ChangeNotifier.h"
#include "Services/Network/Json.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QColor>
#include <QList>
#include <QPointer>

#include <optional>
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
    bool hasFailed() const { return m_failed && meetings().isEmpty(); }
    // Why the last read failed, in the reader's words (empty for events
    // that came and could not be read).
    const QString& failure() const { return m_failure; }
    // The events held could not be read again (the last read failed): they
    // stay shown, marked as not refreshed.
    bool isStale() const { return m_stale && !meetings().isEmpty(); }
    const QList<Meeting>& meetings() const { return m_source.appointments(); }
    // The events held, indexed for the month view.
    const MeetingDataSource& dataSource() const { return m_source; }
    const QList<QColor>& colorCollection() const { return m_colorCollection; }

    QString address() const;

    // Makes colorCollection the palette (the calendar page asks each time it
    // opens; it stays the palette, however often).
    void initializeEventColor();
    // Reads the calendar; every non-empty answer replaces the events.
    void Calender_Show_Data();

    // What a calendar answer makes: its rows and, when every row's dates
    // read, its events indexed (none otherwise). Made where the answer is
    // parsed, off the window's thread for a large one; colours are drawn from
    // colours by a generator seeded with seed.
    struct Read {
        QList<Json> rows;
        std::optional<MeetingDataSource> events;
    };
    static Read readCalendar(const Json& list, const QList<QColor>& colours, quint32 seed);

private:
    void onAnswer(Read read);
    void onSessionChanged();

    QList<Json> m_calendarRows;
    bool m_isLoading = true;
    bool m_failed = false;
    QString m_failure;
    bool m_stale = false;
    MeetingDataSource m_source;
    QList<QColor> m_colorCollection;
    QPointer<FetchStream> m_read;
    std::mt19937 m_random;
};
