/*
 * Turns a stored unit into the starting values of the edit form. The subject id decides the path:
 * a number goes straight in, while a text first passes valuesOf, which separates whole numbers
 * from other text. fromRow reads a list row, fills gaps with empty text and records in unread
 * which keys were missing, so the base form can leave them out of the request.
 */
#include "Admin/UnitEdit.h"

UnitEdit::UnitEdit(const QString& id, const QString& title, const QString& pdf, const QString& year,
                   const QString& classId, const QString& type, int subjectId, QWidget* parent)
    : UnitForm(Kind::Edit, Values{title, classId, subjectId, year, type, std::nullopt, {}}, id, pdf, parent)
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
    // toInt accepts "12" but fails on "12a" and on an empty text alike, so whole alone cannot tell
    // a missing subject from an unreadable one.
    const int subject = subjectId.toInt(&whole);
    // No stored subject at all has nothing to keep: "Unspecified".
    if (whole || subjectId.trimmed().isEmpty())
        return Values{title, classId, whole ? subject : 0, year, type, std::nullopt, {}};
    // Subject 0 is only a filler here: subjectText sends givenSubject while it is set.
    return Values{title, classId, 0, year, type, subjectId, {}};
}

UnitEdit::UnitEdit(const QString& id, const QString& pdf, const Values& values, QWidget* parent)
    : UnitForm(Kind::Edit, values, id, pdf, parent)
{
}

UnitEdit* UnitEdit::fromRow(const Json& row, QWidget* parent)
{
    auto text = [&row](std::string_view key) -> std::optional<QString> {
        const Json* value = json::member(row, key);
        if (!value || value->is_null())
            return std::nullopt;
        return json::textOf(*value);
    };
    // The class id; older rows name it "class".
    const std::optional<QString> classId = text("class_id").value_or(QString()).isEmpty() ? text("class") : text("class_id");
    // Missing values become empty text here; the list below keeps them apart from values that are
    // truly empty.
    Values values = valuesOf(text("title").value_or(QString()), classId.value_or(QString()),
                             text("year").value_or(QString()), text("type").value_or(QString()),
                             text("subjectID").value_or(QString()));
    const QList<QPair<QString, bool>> carried{{QStringLiteral("title"), text("title").has_value()},
                                              {QStringLiteral("class"), classId.has_value()},
                                              {QStringLiteral("year"), text("year").has_value()},
                                              {QStringLiteral("type"), text("type").has_value()},
                                              {QStringLiteral("subjectID"), text("subjectID").has_value()}};
    for (const auto& [key, present] : carried) {
        if (!present)
            values.unread.append(key);
    }
    // With no parent the caller owns the form.
    return new UnitEdit(text("id").value_or(QString()), text("pdf").value_or(QString()), values, parent);
}
