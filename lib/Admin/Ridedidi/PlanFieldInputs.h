#pragma once
// The inputs of a plan's fields. buildFieldWidget turns one template field
// into an input chosen by its type and binds it to the form's controller:
// the input reads its start value once, when it is created, and writes every
// change at once in the form the save expects (texts for the simple types,
// a boolean for a check box, a list for a multi-select, objects for tables,
// ratings and the five school days of a weekly grid). The form rebuilds the
// inputs when it loads other values.
//
// Every input's objectName is its key: a prefix for its kind followed by the
// field id ("text_12", "weekly_12", ...). "file" fields and unknown types
// give an empty widget of no size.

#include "Admin/Ridedidi/Template/PlanTemplate.h"
#include "Services/Network/Json.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class PlanFormController;
class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

QWidget* buildFieldWidget(const TemplateField& field, PlanFormController* controller, QWidget* parent = nullptr);

namespace plan_inputs {
// The most characters of a caption a plan form lays out (a field's label, a
// section's name): several lines of the widest form. A form lays its labels
// out again at every change of its height; a caption of thousands would hold
// the window each time.
inline constexpr qsizetype kCaptionLimit = 600;
// The school days of a weekly grid: key and label, in week order.
const std::vector<std::pair<QString, QString>>& schoolDays();
// The levels of a rating without a scale of its own.
QStringList defaultRatingScale();
// The key prefix of the input a field gets ("text_", "weekly_", ...); empty
// for a field that gets no input.
QString keyPrefix(const TemplateField& field, bool weeklyBuzz);
// A check box is ticked for the boolean true and for the text "true" (the
// save sends "true"/"false" as text, so a saved tick reloads ticked).
bool isTicked(const Json& value);
} // namespace plan_inputs

// The activity of each school day of a weekly grid, saved as one object with
// the five day keys in week order.
class WeeklyDaysWidget : public QWidget {
    Q_OBJECT
public:
    WeeklyDaysWidget(const TemplateField& field, PlanFormController* controller, QWidget* parent = nullptr);

    // The input of one day ("sunday" ... "thursday"); null for another key.
    QPlainTextEdit* dayInput(const QString& dayKey) const;

private:
    void write();

    int m_fieldId = 0;
    PlanFormController* m_controller = nullptr;
    QList<std::pair<QString, QPlainTextEdit*>> m_ctrls;
};

// A day chosen with the platform's date picker, saved as "yyyy-MM-dd".
class DateFieldWidget : public QWidget {
    Q_OBJECT
public:
    DateFieldWidget(const TemplateField& field, PlanFormController* controller, QWidget* parent = nullptr);

    QString text() const;
    // The day the picker opens on: the input's text as a date, else today.
    QDate pickerStartDay() const;
    // Opens the picker (as a tap does).
    void openPicker();

private:
    void applyPicked(const QDate& day);

    int m_fieldId = 0;
    PlanFormController* m_controller = nullptr;
    QLineEdit* m_text = nullptr;
};

// Filter chips, one per option; saved as the chosen options in the order
// they were chosen.
class MultiSelectWidget : public QWidget {
    Q_OBJECT
public:
    MultiSelectWidget(const TemplateField& field, PlanFormController* controller, QWidget* parent = nullptr);

    QStringList selected() const { return m_selected; }
    // Marks or unmarks one option (as a tap on its chip does).
    void setOptionChecked(const QString& option, bool checked);

private:
    void refreshChips();

    int m_fieldId = 0;
    PlanFormController* m_controller = nullptr;
    QStringList m_options;
    QStringList m_selected;
    QList<QWidget*> m_chips;
};

// A table with the field's options as columns; saved as {"columns", "rows"}.
// Nothing is written until the teacher changes something.
class DynamicTableWidget : public QWidget {
    Q_OBJECT
public:
    DynamicTableWidget(const TemplateField& field, PlanFormController* controller, QWidget* parent = nullptr);

    QStringList columns() const { return m_columns; }
    // The rows: objects from column name to the cell's text (new rows in
    // column order, loaded rows as stored).
    const Json& rows() const { return m_rows; }
    QTableWidget* table() const { return m_table; }
    void setCell(int row, int column, const QString& text);
    void addRow();
    void removeRow(int row);

private:
    void rebuildTable();
    void write();

    int m_fieldId = 0;
    PlanFormController* m_controller = nullptr;
    QStringList m_columns;
    Json m_rows = Json::array();
    QTableWidget* m_table = nullptr;
};

// Levels for one or more criteria; saved as {criterion: level}. Chips for a
// single criterion, a radio table for several.
class RatingWidget : public QWidget {
    Q_OBJECT
public:
    RatingWidget(const TemplateField& field, PlanFormController* controller, QWidget* parent = nullptr);

    QStringList scale() const { return m_scale; }
    QStringList criteria() const { return m_criteria; }
    bool singleCriterion() const { return m_singleCriterion; }
    // Criterion → level, including kept entries of criteria the template no
    // longer has, in the order they were loaded or chosen.
    const std::vector<std::pair<QString, QString>>& selections() const { return m_selections; }
    // The chosen level of a criterion; none when it has none.
    std::optional<QString> levelOf(const QString& criterion) const;
    // Chooses a level (as a tap on a chip or radio button does).
    void choose(const QString& criterion, const QString& level);

private:
    void refreshMarks();

    int m_fieldId = 0;
    PlanFormController* m_controller = nullptr;
    QStringList m_scale;
    QStringList m_criteria;
    bool m_singleCriterion = false;
    std::vector<std::pair<QString, QString>> m_selections;
    // Per criterion, one button per level (chips or radio buttons).
    QList<QList<QAbstractButton*>> m_buttons;
};
