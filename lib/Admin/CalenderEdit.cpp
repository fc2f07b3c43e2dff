/*
 * Keeps its own copy of the id for eventId(); the base constructor takes the one for the request.
 */
#include "Admin/CalenderEdit.h"

CalenderEdit::CalenderEdit(const QString& id, const QString& name, const QDate& startDate, const QDate& endDate,
                           const QString& startTime, const QString& endTime, QWidget* parent)
    : CalenderForm(Kind::Edit, id, parent), m_id(id)
{
    begin(name, startDate, endDate, startTime, endTime);
}
