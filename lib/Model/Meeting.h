#pragma once
// One event of the school calendar as the calendar page shows it.

#include <QColor>
#include <QDateTime>
#include <QString>

struct Meeting {
    QString eventName;
    QDateTime from;
    QDateTime to;
    QColor background;
    bool isAllDay = false;
};
