#pragma once
// The form that changes a stored calendar event, opened on its title, days
// and times ("HH:mm:ss"); its texts are English.

#include "Admin/CalenderForm.h"

class CalenderEdit : public CalenderForm {
    Q_OBJECT
public:
    CalenderEdit(const QString& id, const QString& name, const QDate& startDate, const QDate& endDate,
                 const QString& startTime, const QString& endTime, QWidget* parent = nullptr);

    const QString& eventId() const { return m_id; }

private:
    QString m_id;
};
