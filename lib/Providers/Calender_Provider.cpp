#include "Providers/Calender_Provider.h"

#include "Providers/CachedRead.h"
#include "Providers/JsonListModel.h"
#include "Providers/ProviderQuery.h"

#include <QDebug>

using namespace providers;

Calender_Provider::Calender_Provider(QObject* parent) : ChangeNotifier(parent), m_random(std::random_device{}()) {}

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
    cachedRead(this, m_read, address(), [this](const Json& value) { onAnswer(value); }, [this] {
        m_isLoading = false;
        notifyListeners();
    });
}

void Calender_Provider::onAnswer(const Json& value)
{
    std::optional<QList<Json>> rows = jsonRows(value);
    if (!rows) {
        qWarning().noquote() << "Calendar answer is not a list";
        m_isLoading = false;
        notifyListeners();
        return;
    }
    m_calendarRows = *rows;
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
