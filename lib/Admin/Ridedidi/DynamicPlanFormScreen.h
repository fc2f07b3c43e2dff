#pragma once
// The screen on which a teacher fills a lesson plan: the template with only
// the sections the server lets him fill, the section to fill, for evaluation
// reports the student (from the class roster; his saved plan loads when he is
// chosen), the period, the section's field inputs and the save "إرسال
// للمراجعة". Activity grids have one plan shared by every teacher of the
// template, loaded when the form opens. A template whose deadline passed
// opens only for an existing plan; for a new one a dialog says the form is
// closed and the screen goes. A save the server reports complete closes the
// screen with true; any other answer keeps it open with what was typed.

#include "Admin/Ridedidi/Template/PlanTemplate.h"
#include "Services/Network/Json.h"
#include "Services/Network/Reader.h"
#include "UI/Design/PageFrame.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class AppButton;
class DropDown;
class FetchStream;
class OverlayDialog;
class PlanFormController;
class ProgressRing;
class QLabel;
class QListWidget;
class QStackedWidget;
class QVBoxLayout;
class TextField;

class DynamicPlanFormScreen : public PageFrame {
    Q_OBJECT
public:
    // planId: the saved plan to edit; none for a new plan or the shared plan
    // of an activity grid, which the form finds by itself.
    explicit DynamicPlanFormScreen(int templateId, std::optional<int> planId = std::nullopt,
                                   QWidget* parent = nullptr);
    ~DynamicPlanFormScreen() override;

    int templateId() const { return m_templateId; }
    std::optional<int> planId() const { return m_planId; }
    bool isLoading() const { return m_loading; }
    // The failed load's text in the interface's language, shown after
    // "خطأ: "; none while there is none.
    std::optional<QString> errorText() const;
    bool isSubmitting() const { return m_submitting; }
    // The stored plan the form fills (shared, or the chosen student's) is
    // asked for and not read yet: nothing can be sent over it.
    bool isPlanPending() const { return m_planPending; }
    // The template's sections this teacher may fill, in its order.
    const QList<TemplateSection>& sections() const { return m_sections; }
    std::optional<int> selectedSectionId() const { return m_selectedSection; }
    std::optional<int> selectedStudentId() const { return m_selectedStudentId; }
    std::optional<QString> selectedStudentName() const { return m_selectedStudentName; }
    // Part of every input's key; raised whenever the inputs must start again
    // from the controller's values.
    int formVersion() const { return m_formVersion; }
    // The loaded template's controller; null until a template has loaded.
    PlanFormController* controller() const { return m_controller.get(); }

    bool isLoadingStudents() const { return m_loadingStudents; }
    // Why the roster cannot be shown (nothing cached, no readable answer),
    // in the interface's language.
    std::optional<QString> rosterError() const;
    const QList<Json>& students() const { return m_rosterRows.rows(); }
    const QList<Json>& filteredStudents() const { return m_filteredStudents; }

    AppButton* saveButton() const { return m_saveButton; }
    TextField* periodField() const { return m_periodField; }
    TextField* studentSearchField() const { return m_searchField; }
    QListWidget* studentList() const { return m_studentList; }
    DropDown* sectionPicker() const { return m_sectionPicker; }
    // The holder of the selected section's inputs; each input sits in a box
    // named "field_<id>_<formVersion>".
    QWidget* fieldsHost() const { return m_fieldsHost; }

    // What the controls do, also for driving the screen without clicks.
    void retry();
    void selectSection(int sectionId);
    void selectStudent(const Json& row);
    void clearStudent();
    void submit();

    // The section's name, with " — أ. " and its teacher when one is named.
    static QString sectionDisplayLabel(const TemplateSection& section);
    // The same as shown inside an Arabic line: each name isolated.
    static QString shownSectionLabel(const TemplateSection& section);
    // A save answer counts as complete only for the JSON boolean true.
    static bool isComplete(const Json& answer);

signals:
    // The template load ended, in the form or in the error state.
    void loadFinished();
    // A plan answer (shared, or the chosen student's) was taken: applied, or
    // shown as the failure it is.
    void planLoaded();
    // A plan answer arrived for a student no longer chosen and was dropped.
    void stalePlanDropped();
    // A roster answer or failure was taken.
    void rosterUpdated();
    // The roster read ended (after its cached and fresh answers).
    void rosterDone();
    // A save ended: complete or not; false also when no answer was readable.
    void submitFinished(bool complete);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildPages();
    void applyRosterStyle();
    QWidget* buildFormPage();
    void loadTemplateAndPlan();
    void takeTemplate(quint64 generation, const PlanTemplate& planTemplate);
    void finishLoad(quint64 generation, std::unique_ptr<PlanFormController> controller,
                    QList<TemplateSection> sections);
    void failLoad(quint64 generation, const QString& text);
    void showClosedDialog();
    void loadSharedPlan();
    void getDataStudent(std::optional<int> classId);
    void filterStudentResults();
    void showMessage(const QString& text, bool failure);

    void refreshAll();
    void refreshPage();
    void refreshSection();
    void refreshStudent();
    void refreshRoster();
    void rebuildFields();
    void refreshSaveButton();
    const TemplateSection* selectedSection() const;
    bool needsStudent() const;

    const int m_templateId;
    const std::optional<int> m_planId;

    std::unique_ptr<PlanFormController> m_controller;
    bool m_loading = true;
    // The failure's words, and what the page says before them (a saved
    // plan that could not be read) in Arabic and English.
    std::optional<QString> m_error;
    QString m_errorLeadArabic;
    QString m_errorLeadEnglish;
    bool m_submitting = false;
    bool m_planPending = false;
    std::optional<int> m_selectedStudentId;
    std::optional<QString> m_selectedStudentName;
    int m_formVersion = 0;
    std::optional<int> m_selectedSection;
    QList<TemplateSection> m_sections;
    QList<Json> m_filteredStudents;
    bool m_loadingStudents = false;
    std::optional<QString> m_rosterError;

    // Loads overlap (a retry, a second student chosen quickly): only the
    // latest one's answer is taken.
    quint64 m_loadGeneration = 0;
    quint64 m_planGeneration = 0;
    QPointer<FetchStream> m_roster;
    // The roster shown, held for the class it was read for ("": every class).
    net::KeyedRows<QList<Json>> m_rosterRows;

    QStackedWidget* m_pages = nullptr;
    QLabel* m_errorLabel = nullptr;
    QLabel* m_sectionLine = nullptr;
    QWidget* m_sectionChoice = nullptr;
    DropDown* m_sectionPicker = nullptr;
    QWidget* m_studentBlock = nullptr;
    QWidget* m_searchBlock = nullptr;
    TextField* m_searchField = nullptr;
    ProgressRing* m_rosterRing = nullptr;
    QListWidget* m_studentList = nullptr;
    QLabel* m_noStudents = nullptr;
    QWidget* m_rosterFailure = nullptr;
    QLabel* m_rosterFailureText = nullptr;
    QWidget* m_chosenBox = nullptr;
    QLabel* m_chosenName = nullptr;
    AppButton* m_changeStudent = nullptr;
    TextField* m_periodField = nullptr;
    QLabel* m_chooseSectionHint = nullptr;
    QLabel* m_fieldsTitle = nullptr;
    QWidget* m_fieldsHost = nullptr;
    QVBoxLayout* m_fieldsLayout = nullptr;
    AppButton* m_saveButton = nullptr;
    ProgressRing* m_saveRing = nullptr;
};

// Registers "DynamicPlanFormScreen": arguments "templateId" (integer) and an
// optional "planId" (integer).
void registerDynamicPlanFormScreen();
