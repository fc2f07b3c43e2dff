#pragma once
// The administrators' editor of a lesson-plan template: class (on creation
// only), name, description, type, an optional deadline and week, and the
// ordered sections, each for one teacher or any teacher, holding typed
// fields. It makes a new template (blank, from a preset or as a copy) or
// updates a saved one, and tells the assigned teachers of a new template
// with a push. After a successful save the screen closes with the result
// true, so the list that opened it reloads.

#include "Admin/Ridedidi/Template/TemplateCatalog.h"
#include "Admin/Ridedidi/Template/TemplateDrafts.h"
#include "Admin/Ridedidi/Template/TemplateEnums.h"
#include "Admin/Ridedidi/Template/TemplateSummary.h"
#include "UI/Design/PageFrame.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AppButton;
class DropDown;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class StateView;
class TextField;

class CreateTemplateScreen : public PageFrame {
    Q_OBJECT
public:
    // None: a new template. An id: that template edited, or with copy true
    // taken as the start of a new one (no ids, no deadline, no week).
    explicit CreateTemplateScreen(std::optional<int> templateId = std::nullopt, bool copy = false,
                                  QWidget* parent = nullptr);
    ~CreateTemplateScreen() override;

    bool isEditMode() const { return m_editId.has_value(); }
    bool isCopyMode() const { return !m_editId && m_copyId.has_value(); }
    bool isLoading() const { return m_loading; }
    // The template being edited could not be read whole: the failure is
    // shown with a retry, and nothing can be saved over it.
    bool loadFailed() const { return m_loadFailed; }
    bool isSaving() const { return m_saving; }
    bool isBusy() const { return m_busy; }
    bool isStaffLoading() const { return m_staffLoading; }
    const QList<StaffOption>& staff() const { return m_staff; }

    // The form's values.
    QString name() const;
    QString description() const;
    QList<SectionDraft> sections() const { return m_state.drafts(); }
    const template_catalog::EditorState& editorState() const { return m_state; }
    TemplateType templateType() const { return m_state.templateType; }
    std::optional<int> classId() const { return m_classId; }
    std::optional<QDateTime> deadline() const { return m_deadline; }
    bool deadlineChanged() const { return m_deadlineChanged; }
    std::optional<QDate> weekStartDate() const { return m_weekStartDate; }
    bool weekStartDateChanged() const { return m_weekStartDateChanged; }
    bool isCollapsed(int section) const;
    // The keys last filled in automatically for a section, when any.
    std::optional<QStringList> autoFilledKeys(int section) const;

    // The controls' actions, also for driving the screen without clicks.
    void setName(const QString& name);
    void setDescription(const QString& description);
    void setClassId(std::optional<int> classId);
    void setTemplateType(TemplateType type);
    void addSection();
    void removeSection(int section);
    void toggleCollapse(int section);
    void collapseAll();
    void expandAll();
    // The drag's result: when from is before to, to is lowered by one.
    void reorderSections(int from, int to);
    // As typing in the section's name input (no redraw); autoFillFields is
    // what leaving or submitting the input runs.
    void setSectionName(int section, const QString& name);
    void autoFillFields(int section);
    void setSectionTeacher(int section, int teacherId);
    void addField(int section);
    void removeField(int section, int field);
    // As typing in the key input: key and label both take the text.
    void setFieldKey(int section, int field, const QString& key);
    void setFieldType(int section, int field, const QString& type);
    void setFieldRequired(int section, int field, bool required);
    // As typing in the options input: split at ",", parts trimmed, empty
    // parts dropped.
    void setFieldOptionsText(int section, int field, const QString& text);
    // The three preset buttons: asks first when sections exist.
    void confirmApplyPreset(TemplateType type);

    void pickDeadline();
    void clearDeadline();
    void pickWeekStartDate();
    void clearWeekStartDate();
    // "استخدام قالب سابق".
    void pickPreviousTemplate();
    // The title bar's preview: the printout this template makes, with
    // sample data, in the print preview.
    void previewTemplate();
    // The bottom button: validates in order, then creates or updates.
    void save();

    // The first problem of the sections, or none; the failing section is
    // expanded.
    std::optional<QString> validateSections();

    // The local midnight of the Sunday on or after d's day.
    static QDateTime nextSunday(const QDateTime& d);
    // "dd/MM/yyyy - HH:mm" and "dd/MM/yyyy".
    static QString formatDeadlineDisplay(const QDateTime& deadline);
    static QString formatDateDisplay(const QDate& date);
    // The eleven field types the editor offers, in order.
    static const QStringList& fieldTypes();
    // The type selector's label of a type.
    static QString typeLabel(TemplateType type);
    // The assigned teachers of sections: 0 left out, each once, in order of
    // first appearance.
    static QList<int> assignedTeacherIds(const QList<SectionDraft>& sections);
    // The push telling the teachers of a new template; nothing without ids.
    // Started without waiting; context going first only drops the log line.
    static void sendTemplateNotification(const QString& name, const QList<int>& teacherIds, QObject* context);

    // Controls, for tests and screenshots. Section and field controls live
    // in the cards and are named ("sectionName", "teacherSelector",
    // "fieldKey", ...); cards are named "sectionCard" / "collapsedSection".
    TextField* nameField() const { return m_nameField; }
    TextField* descriptionField() const { return m_descriptionField; }
    DropDown* classPicker() const { return m_classPicker; }
    DropDown* typePicker() const { return m_typePicker; }
    AppButton* saveButton() const { return m_saveButton; }
    QToolButton* previewButton() const { return m_previewButton; }
    QWidget* sectionsList() const { return m_sectionsHost; }

signals:
    void staffLoaded();
    // A template load into the form ended (ok false after a failure).
    void templateLoaded(bool ok);
    // A save was answered; on success the screen is closing.
    void saveFinished(bool success);
    // The previous templates' fetch ended (also when it failed or was empty).
    void previousTemplatesFetched();
    // A preview was handed to the print preview (true) or could not be.
    void previewFinished(bool shown);

private:
    void buildForm();
    void rebuildSections();
    void refreshHeader();
    void refreshDates();
    void refreshSaveButton();
    QWidget* buildSectionCard(int index);
    QWidget* buildCollapsedHeader(int index);
    QWidget* buildFieldRow(int section, int field);
    QWidget* dragHandle(int index);
    QString teacherLabel(const SectionDraft& section) const;
    void applyPreset(TemplateType type);
    void fail(int section);
    void showMessage(const QString& text, bool error);
    void loadStaffList();
    void loadTemplateInto(int templateId, bool asCopy);
    bool validSection(int section) const;
    bool validField(int section, int field) const;

    const std::optional<int> m_editId;
    const std::optional<int> m_copyId;

    // Sections with their collapsed flags and auto-filled keys, and the type.
    template_catalog::EditorState m_state;
    bool m_saving = false;
    bool m_loading = false;
    bool m_loadFailed = false;
    // The type as the stored template holds it (text or null), sent back
    // unchanged unless another type is chosen; none when it had no type.
    std::optional<Json> m_readType;
    bool m_busy = false;
    std::optional<int> m_classId;
    QList<StaffOption> m_staff;
    bool m_staffLoading = true;
    std::optional<QDateTime> m_deadline;
    bool m_deadlineChanged = false;
    std::optional<QDate> m_weekStartDate;
    bool m_weekStartDateChanged = false;
    quint64 m_loadGeneration = 0;
    // Bumped on every redraw of the sections, so that a control of a card
    // already replaced changes nothing.
    quint64 m_buildGeneration = 0;

    QStackedWidget* m_stack = nullptr;
    StateView* m_loadFailure = nullptr;
    TextField* m_nameField = nullptr;
    TextField* m_descriptionField = nullptr;
    DropDown* m_classPicker = nullptr;
    DropDown* m_typePicker = nullptr;
    QLabel* m_classLine = nullptr;
    QLabel* m_deadlineText = nullptr;
    QToolButton* m_deadlineClear = nullptr;
    QLabel* m_weekText = nullptr;
    QToolButton* m_weekClear = nullptr;
    QLabel* m_sectionsHeading = nullptr;
    QWidget* m_collapseAllButton = nullptr;
    QWidget* m_expandAllButton = nullptr;
    QWidget* m_previousButton = nullptr;
    QWidget* m_sectionsHost = nullptr;
    QVBoxLayout* m_sectionsLayout = nullptr;
    AppButton* m_saveButton = nullptr;
    QToolButton* m_previewButton = nullptr;
};
