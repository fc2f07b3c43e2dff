#include "Providers/Calender_Provider.h"

#include "Services/FailureWords.h"

#include "Providers/CachedRead.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Providers/ProviderQuery.h"
#include "Services/Data/SessionIdentity.h"

#include <QDebug>

#include <utility>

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
    m_source = MeetingDataSource();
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
    // Each opening of the calendar asks again: the palette once, never a
    // longer copy of it.
    m_colorCollection = palette();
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
    net::ReadRequest request;
    request.url = address();
    request.shape = net::Shape::List;
    const QList<QColor> colours = m_colorCollection.isEmpty() ? palette() : m_colorCollection.mid(0, kDrawnColours);
    const quint32 seed = quint32(m_random());
    request.prepare = [colours, seed](const Json& list) -> std::any { return readCalendar(list, colours, seed); };
    net::read(this, m_read, std::move(request), [this](net::ReadAnswer& answer) {
        if (answer.failed()) {
            if (answer.stale)
                m_stale = !meetings().isEmpty();
            else
                m_failed = true;
            m_failure = answer.failure;
            m_isLoading = false;
            notifyListeners();
            return;
        }
        // The server's answer is the one handed over already.
        if (answer.unchanged)
            return;
        Read* read = answer.preparedAs<Read>();
        onAnswer(read ? std::move(*read) : Read{});
    });
}

Calender_Provider::Read Calender_Provider::readCalendar(const Json& list, const QList<QColor>& colours, quint32 seed)
{
    Read read;
    if (!list.is_array())
        return read;
    read.rows.reserve(qsizetype(list.size()));
    for (const Json& row : list)
        read.rows.append(row);
    if (read.rows.isEmpty() || colours.isEmpty())
        return read;
    // Converted whole or not at all: a row with a bad date keeps the events
    // shown before.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> position(0, std::min<int>(kDrawnColours, int(colours.size())) - 1);
    QList<Meeting> meetings;
    meetings.reserve(read.rows.size());
    for (const Json& row : std::as_const(read.rows)) {
        Meeting meeting;
        meeting.eventName = json::field(row, "name");
        meeting.from = QDateTime::fromString(json::field(row, "start"), dateFormat());
        meeting.to = QDateTime::fromString(json::field(row, "end"), dateFormat());
        if (!meeting.from.isValid() || !meeting.to.isValid())
            return read;
        meeting.background = colours.at(position(random));
        meeting.isAllDay = false;
        meetings.append(std::move(meeting));
    }
    read.events = MeetingDataSource(std::move(meetings));
    return read;
}

void Calender_Provider::onAnswer(Read read)
{
    // What is replaced of a long calendar goes aside.
    auto replaced = std::make_shared<std::pair<QList<Json>, MeetingDataSource>>(
        std::exchange(m_calendarRows, std::move(read.rows)), MeetingDataSource());
    m_failed = false;
    m_stale = false;
    if (!m_calendarRows.isEmpty()) {
        if (m_colorCollection.isEmpty())
            initializeEventColor();
        if (read.events) {
            replaced->second = std::exchange(m_source, std::move(*read.events));
        } else {
            qWarning().noquote() << "Calendar row with a date not in the form" << dateFormat();
            // Unusable: a failure unless earlier events stay shown.
            m_failed = true;
            m_failure = failure_words::unreadableText();
            m_stale = !meetings().isEmpty();
        }
    }
    if (replaced->first.size() >= net::kFreeAsideRows || replaced->second.count() >= net::kFreeAsideRows)
        net::freeAside(std::move(replaced));
    m_isLoading = false;
    notifyListeners();
}
