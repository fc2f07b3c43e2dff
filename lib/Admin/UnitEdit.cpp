#include "Admin/UnitEdit.h"

UnitEdit::UnitEdit(const QString& id, const QString& title, const QString& pdf, const QString& year,
                   const QString& classId, const QString& type, int subjectId, QWidget* parent)
    : UnitForm(Kind::Edit, Values{title, classId, subjectId, year, type}, id, pdf, parent)
{
}
