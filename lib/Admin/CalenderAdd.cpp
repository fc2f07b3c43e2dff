/*
 * Opens the form untitled, on the dates the base constructor has set.
 */
#include "Admin/CalenderAdd.h"

CalenderAdd::CalenderAdd(QWidget* parent) : CalenderForm(Kind::Add, QString(), parent)
{
    begin(QString(), startDate(), endDate(), QStringLiteral("00:00:00"), QStringLiteral("23:59:00"));
}
