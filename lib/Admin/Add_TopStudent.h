#pragma once
// Adds one top-student entry: a class, a student, an academic year, a period
// and a score. Opened from the top-students list ("all": the student is
// picked from the season's students) or for one student from the student
// list ("custom": the student is fixed). The form keeps its values after a
// save, so a further entry can follow at once.

#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AppButton;
class DropDown;
class PageFrame;
class ProgressRing;
class QLabel;
class QStackedWidget;
class StateView;
class TextField;

class Add_TopStudent : public QWidget {
    Q_OBJECT
public:
    Add_TopStudent(const QString& openMode, const QString& targetStudentId, const QString& targetStudentName,
                   QWidget* parent = nullptr);
    ~Add_TopStudent() override;

    // Reads the season's students for the picker ("all" mode).
    void loadStudents();
    // Checks the class, then the student, then sends the entry.
    void save();

    QString openMode() const { return m_openMode; }
    QString chosenClass() const;
    QString chosenStudent() const;
    QString year() const;
    QString type() const;
    bool isSaving() const { return m_saving; }
    bool isLoadingStudents() const { return m_loadingStudents; }
    const QList<Json>& studentRows() const { return m_students; }

    DropDown* classPicker() const { return m_class; }
    DropDown* studentPicker() const { return m_student; }
    DropDown* yearPicker() const { return m_year; }
    DropDown* typePicker() const { return m_type; }
    TextField* scoreField() const { return m_score; }
    AppButton* saveButton() const { return m_save; }
    StateView* studentFailure() const { return m_studentFailure; }

signals:
    void studentsLoaded();
    void saveFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setSaving(bool saving);
    void applyTheme();

    QString m_openMode;
    QString m_targetId;
    QString m_targetName;
    QList<Json> m_students;
    bool m_loadingStudents = false;
    bool m_saving = false;
    QPointer<FetchStream> m_read;

    PageFrame* m_frame = nullptr;
    DropDown* m_class = nullptr;
    QStackedWidget* m_studentStates = nullptr;
    ProgressRing* m_studentRing = nullptr;
    StateView* m_studentFailure = nullptr;
    DropDown* m_student = nullptr;
    DropDown* m_year = nullptr;
    DropDown* m_type = nullptr;
    TextField* m_score = nullptr;
    QStackedWidget* m_actions = nullptr;
    AppButton* m_save = nullptr;
    QList<QLabel*> m_captions;
};

// Makes "Top_Student" and "Add_TopStudent" (openMode, targetStudentId,
// targetStudentName) known to the screen registry.
void registerTopStudentScreens();
