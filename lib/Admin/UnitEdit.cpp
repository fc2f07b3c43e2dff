#include "Admin/UnitEdit.h"

UnitEdit::UnitEdit(const QString& id, const QString& title, const QString& pdf, const QString& year,
                   const QString& classId, const QString& type, int subjectId, QWidget* parent)
    : UnitForm(Kind::Edit, Values{title, classId, subjectId, year, type, std::nullopt}, id, pdf, parent)
{
}

UnitEdit::UnitEdit(const QString& id, const QString& title, const QString& pdf, const QString& year,
                   const QString& classId, const QString& type, const QString& subjectId, QWidget* parent)
    : UnitForm(Kind::Edit, valuesOf(title, classId, year, type, subjectId), id, pdf, parent)
{
}

UnitForm::Values UnitEdit::valuesOf(const QString& title, const QString& classId, const QString& year,
                                    const QString& type, const QString& subjectId)
{
    bool whole = false;
    const int subject = subjectId.toInt(&whole);
    // No stored subject at all has nothing to keep: "Unspecified".
    if (whole || subjectId.trimmed().isEmpty())
        return Values{title, classId, whole ? subject : 0, year, type, std::nullopt};
    return Values{title, classId, 0, year, type, subjectId};
}
