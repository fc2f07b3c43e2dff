#pragma once
// Adds an exam or edits one: name, type (preset chips or free text), class,
// subject, teacher (from the school's staff list), full mark and academic
// year. The teacher chosen becomes the exam's owner. The screen closes with
// the result true after a successful save, so the list reloads.

#include "Admin/Exam/ExamApi.h"
#include "Admin/Exam/StudentExam.h"
#include "UI/Design/PageFrame.h"

#include <QList>
#include <QString>

#include <optional>

class AppButton;
class DropDown;
class ProgressRing;
class QAbstractButton;
class QLabel;
class QStackedWidget;
class TextField;
namespace exam_ui {
class TypeChip;
}

class ExamFormScreen : public PageFrame {
    Q_OBJECT
public:
    // The preset types offered above the type field.
    static const QStringList& presetTypes();

    explicit ExamFormScreen(const std::optional<StudentExam>& exam = std::nullopt, QWidget* parent = nullptr);
    ~ExamFormScreen() override;

    bool isEditMode() const { return m_exam.has_value(); }
    bool isStaffLoading() const { return m_staffLoading; }
    bool isSaving() const { return m_saving; }
    const QList<exams::StaffEntry>& staff() const { return m_staff; }

    std::optional<int> classId() const { return m_classId; }
    std::optional<int> subjectId() const { return m_subjectId; }
    std::optional<int> staffId() const { return m_staffId; }

    // Validates every field, showing the texts of the invalid ones; true when
    // all are valid and class, subject and teacher are chosen.
    bool validate();
    // The bottom button: validates, then adds or edits the exam.
    void save();
    // Reads the staff list again (the staff field's retry).
    void loadStaffList();

    TextField* nameField() const { return m_name; }
    TextField* typeField() const { return m_type; }
    TextField* fullMarkField() const { return m_fullMark; }
    TextField* yearField() const { return m_year; }
    QList<exam_ui::TypeChip*> typeChips() const { return m_chips; }
    DropDown* classPicker() const { return m_classPicker; }
    DropDown* subjectPicker() const { return m_subjectPicker; }
    // Null until the staff list has loaded with entries.
    DropDown* staffPicker() const { return m_staffPicker; }
    QWidget* classField() const { return m_classField; }
    QWidget* subjectField() const { return m_subjectField; }
    QWidget* staffField() const { return m_staffField; }
    QAbstractButton* staffRetryButton() const { return m_retry; }
    AppButton* saveButton() const { return m_saveButton; }

signals:
    // The staff list read ended (with or without entries).
    void staffLoaded();
    // A save was answered: success as shown.
    void saveFinished(bool success);

private:
    QWidget* sectionCard(const QString& title, const QString& iconName, const QList<QWidget*>& children,
                         const QString& objectName);
    QWidget* buildInfoSection();
    QWidget* buildClassSection();
    QWidget* buildMarkSection();
    void buildSaveBar();
    void refreshChips();
    void refreshStaffField();
    void refreshSaveButton();

    const std::optional<StudentExam> m_exam;
    std::optional<int> m_classId;
    std::optional<int> m_subjectId;
    std::optional<int> m_staffId;
    QList<exams::StaffEntry> m_staff;
    bool m_staffLoading = true;
    bool m_saving = false;
    quint64 m_staffGeneration = 0;

    TextField* m_name = nullptr;
    TextField* m_type = nullptr;
    TextField* m_fullMark = nullptr;
    TextField* m_year = nullptr;
    QList<exam_ui::TypeChip*> m_chips;
    DropDown* m_classPicker = nullptr;
    DropDown* m_subjectPicker = nullptr;
    DropDown* m_staffPicker = nullptr;
    QWidget* m_classField = nullptr;
    QWidget* m_subjectField = nullptr;
    QWidget* m_staffField = nullptr;
    QStackedWidget* m_staffStack = nullptr;
    QWidget* m_staffLoadingBox = nullptr;
    QWidget* m_staffFailedBox = nullptr;
    QLabel* m_staffFailedText = nullptr;
    QAbstractButton* m_retry = nullptr;
    AppButton* m_saveButton = nullptr;
    ProgressRing* m_saveRing = nullptr;
};
