#include "Providers/Calender_Provider.h"

#include "Providers/CachedRead.h"
#include "Providers/JsonListModel.h"
#include "Providers/ProviderQuery.h"
#include "Services/Data/SessionIdentity.h"

#include <QDebug>

using namespace providers;

Calender_Provider::Calender_Provider(QObject* parent) : ChangeNotifier(parent), m_random(std::random_device{}())
{
    connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, &Calender_Provider::onSessionChanged);
}

void Calender_Provider::onSessionChanged()
{
    // The calendar is the season's: another season's or branch's events
    // never show; a calendar read before is read again.
    const bool read = m_read || !m_isLoading;
    dropRead(m_read);
    m_calendarRows.clear();
    m_meetings.clear();
    m_failed = false;
    m_stale = false;
    m_isLoading = true;
    notifyListeners();
    if (read)
        Calender_Show_Data();
}

QList<QColor> Calender_Provider::palette()
{
    static const QList<QColor> colours{
        QColor::fromRgba(0xFF0F8644), QColor::fromRgba(0xFF8B1FA9), QColor::fromRgba(0xFFD20100),
        QColor::fromRgba(0xFFFC571D), QColor::fromRgba(0xFF36B37B), QColor::fromRgba(0xFF01A1EF),
        QColor::fromRgba(0xFF3D4FB5), QColor::fromRgba(0xFFE47C73), QColor::fromRgba(0xFF636363),
        QColor::fromRgba(0xFF0A8043),
    };
    return colours;
}

QString Calender_Provider::address() const
{
    return net::apiAddress(QStringLiteral("API/Calender.php?code=") + seasonCode());
}

void Calender_Provider::initializeEventColor()
{
    m_colorCollection.append(palette());
}

void Calender_Provider::Calender_Show_Data()
{
    // A new read: the events are marked again only if this one fails too
    // (its cached answer notifies at once).
    m_stale = false;
    if (hasFailed()) {
        m_isLoading = true;
        m_failed = false;
        notifyListeners();
    }
    cachedRead(this, m_read, address(), net::Shape::List, [this](const Json& value) { onAnswer(value); }, [this](const QString&) {
        m_failed = true;
        m_isLoading = false;
        notifyListeners();
    }, [this](const QString&) {
        m_stale = !m_meetings.isEmpty();
        m_isLoading = false;
        notifyListeners();
    });
}

void Calender_Provider::onAnswer(const Json& value)
{
    std::optional<QList<Json>> rows = jsonRows(value);
    if (!rows) {
        qWarning().noquote() << "Calendar answer is not a list";
        m_failed = true;
        m_stale = !m_meetings.isEmpty();
        m_isLoading = false;
        notifyListeners();
        return;
    }
    m_calendarRows = *rows;
    m_failed = false;
    m_stale = false;
    if (!rows->isEmpty()) {
        if (m_colorCollection.isEmpty())
            initializeEventColor();
        // Converted whole or not at all: a row with a bad date keeps the
        // events shown before.
        QList<Meeting> meetings;
        std::uniform_int_distribution<int> position(0, std::min<int>(kDrawnColours, int(m_colorCollection.size())) - 1);
        for (const Json& row : *rows) {
            Meeting meeting;
            meeting.eventName = json::field(row, "name");
            meeting.from = QDateTime::fromString(json::field(row, "start"), dateFormat());
            meeting.to = QDateTime::fromString(json::field(row, "end"), dateFormat());
            if (!meeting.from.isValid() || !meeting.to.isValid()) {
                qWarning().noquote() << "Calendar row with a date not in the form" << dateFormat();
                meetings.clear();
                // Unusable: a failure unless earlier events stay shown.
                m_failed = true;
                m_stale = !m_meetings.isEmpty();
                break;
            }
            meeting.background = m_colorCollection.at(position(m_random));
            meeting.isAllDay = false;
            meetings.append(meeting);
        }
        if (!meetings.isEmpty())
            m_meetings = std::move(meetings);
    }
    m_isLoading = false;
    notifyListeners();
}
