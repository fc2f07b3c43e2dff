#pragma once
// The grade report over several exams, in two stages on one screen: first
// the exams are chosen (class and subject filtered on the server, year, type
// and name on the screen), then their marks are read together and analysed
// per student against a pass threshold, copied as text or printed.
// Nothing here is sent to the server or kept once the screen goes.

#include "Admin/Exam/GradeReport.h"
#include "UI/Design/PageFrame.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class AppButton;
class DropDown;
class LazyRows;
class OverlayDialog;
class ProgressRing;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class TextField;
namespace exam_ui {
class EmptyState;
}

class examDegreeReport : public PageFrame {
    Q_OBJECT
public:
    enum Stage { SelectionStage = 0, ReportStage = 1 };

    explicit examDegreeReport(QWidget* parent = nullptr);
    ~examDegreeReport() override;

    // State as the screen holds it.
    bool isLoading() const { return m_loading; }
    bool isBuilding() const { return m_building; }
    // The exam list could not be read: its failure shows, with a retry.
    bool hasLoadFailed() const { return m_loadFailed; }
    // Why the latest build made no report (the marks of some exam could not
    // be read): the reader's words; none after a build that read them all.
    const std::optional<QString>& buildFailure() const { return m_buildFailure; }
    // The exams of the latest build whose marks were not read, in the
    // order of the exams.
    const QStringList& failedExams() const { return m_failedExams; }
    Stage stage() const { return m_reportStage ? ReportStage : SelectionStage; }
    const QList<StudentExam>& exams() const { return m_exams; }
    // Ticked ids in the order they were ticked, also ids no longer loaded.
    const QList<int>& tickedIds() const { return m_ticked; }
    const QList<grade_report::StudentAggregate>& report() const { return m_report; }
    double threshold() const { return m_threshold; }
    grade_report::SortMode sortMode() const { return m_sortMode; }
    std::optional<int> classFilter() const { return m_classFilter; }
    std::optional<int> subjectFilter() const { return m_subjectFilter; }
    std::optional<QString> yearFilter() const { return m_yearFilter; }
    std::optional<QString> typeFilter() const { return m_typeFilter; }

    // Derived, computed on demand.
    QList<StudentExam> selectedExams() const;
    QList<StudentExam> filteredExams() const;
    QList<grade_report::StudentAggregate> visibleReport() const;
    grade_report::ClassFigures classFigures() const;
    QString summaryText() const;

    // The user's actions.
    void setClassFilter(std::optional<int> classId);
    void setSubjectFilter(std::optional<int> subject);
    void setYearFilter(std::optional<QString> year);
    void setTypeFilter(std::optional<QString> type);
    void toggleExam(int examId);
    void clearSelection();
    void buildReport();
    void backToSelection();
    void setSortMode(grade_report::SortMode mode);
    // Opens the threshold dialog; a confirmed value becomes the threshold.
    OverlayDialog* editThreshold();
    void copySummary();
    void printReport();

    // Controls, for tests and screenshots.
    AppButton* buildButton() const { return m_buildButton; }
    QToolButton* printButton() const { return m_printButton; }
    QToolButton* thresholdButton() const { return m_thresholdButton; }
    QToolButton* copyButton() const { return m_copyButton; }
    QToolButton* sortButton() const { return m_sortButton; }
    QMenu* sortMenu() const { return m_sortMenu; }
    TextField* examSearchField() const { return m_examSearch; }
    TextField* studentSearchField() const { return m_studentSearch; }
    DropDown* classPicker() const { return m_classPicker; }
    DropDown* subjectPicker() const { return m_subjectPicker; }

signals:
    // An exam list load was applied.
    void examsLoaded();
    // A built report was put in place and the report stage shown.
    void reportBuilt();

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildSelectionStage(QWidget* page);
    void buildReportStage(QWidget* page);
    void buildAppBarActions();
    void loadExams();
    // failures: for each exam, the reader's words when its marks were not read.
    void finishBuild(const QList<StudentExam>& exams, const QList<QList<StudentDegree>>& answers,
                     const QList<std::optional<QString>>& failures);
    void goBack();

    // Refreshes what the state shows.
    void refresh();
    void refreshAppBar();
    void refreshSelection();
    // The ticked exams changed: a selection that took a while asks before
    // the page is left.
    void noteSelection();
    void refreshChipRow();
    void refreshSelectedBar();
    // The ticks shown after one changed: the cards, the ticked row and the
    // build button; the list itself stays.
    void refreshTicks();
    // The made exam cards show the ticks held.
    void showTicks();
    void refreshExamList();
    void refreshBuildButton();
    void refreshReport();
    void refreshStudentRows();
    // The card of one student of the report, at position (from 0).
    QWidget* studentRow(const grade_report::StudentAggregate& student, int position, const QList<StudentExam>& exams,
                        const QStringList& types);

    bool m_loading = true;
    bool m_loadFailed = false;
    quint64 m_loadGeneration = 0;
    QList<StudentExam> m_exams;
    QList<int> m_ticked;
    std::optional<int> m_classFilter;
    std::optional<int> m_subjectFilter;
    std::optional<QString> m_yearFilter;
    std::optional<QString> m_typeFilter;
    QString m_examSearchText;
    bool m_reportStage = false;
    bool m_building = false;
    std::optional<QString> m_buildFailure;
    QStringList m_failedExams;
    QList<grade_report::StudentAggregate> m_report;
    double m_threshold = 50;
    grade_report::SortMode m_sortMode = grade_report::SortMode::rankDesc;
    QString m_studentSearchText;
    QSet<QString> m_expanded;

    QToolButton* m_printButton = nullptr;
    QToolButton* m_thresholdButton = nullptr;
    QToolButton* m_copyButton = nullptr;
    QStackedWidget* m_stages = nullptr;

    // Selection stage.
    QStackedWidget* m_selectionStates = nullptr;
    TextField* m_examSearch = nullptr;
    QToolButton* m_examSearchClear = nullptr;
    DropDown* m_classPicker = nullptr;
    DropDown* m_subjectPicker = nullptr;
    QScrollArea* m_chipScroll = nullptr;
    QWidget* m_chipRow = nullptr;
    QScrollArea* m_selectedScroll = nullptr;
    QWidget* m_selectedRow = nullptr;
    QScrollArea* m_examScroll = nullptr;
    QWidget* m_examList = nullptr;
    // The exams' cards, made as the list scrolls to them.
    LazyRows* m_examCards = nullptr;
    // The exams the cards stand for (made or not yet) and the filters they were chosen by.
    QList<StudentExam> m_examRows;
    QStringList m_examFilters{QStringLiteral("-")};
    QWidget* m_noExamMatch = nullptr;
    QWidget* m_bottomBar = nullptr;
    AppButton* m_buildButton = nullptr;
    ProgressRing* m_buildRing = nullptr;
    exam_ui::EmptyState* m_examsFailure = nullptr;

    // Report stage.
    QScrollArea* m_reportScroll = nullptr;
    QWidget* m_reportEmpty = nullptr;
    exam_ui::EmptyState* m_reportFailure = nullptr;
    QWidget* m_reportHeader = nullptr;
    QWidget* m_distribution = nullptr;
    QWidget* m_studentTools = nullptr;
    TextField* m_studentSearch = nullptr;
    QToolButton* m_sortButton = nullptr;
    QMenu* m_sortMenu = nullptr;
    QWidget* m_studentRows = nullptr;
    // The students' rows, made as the report scrolls to them.
    LazyRows* m_studentCards = nullptr;
    // The students the rows stand for (made or not yet), and what they were
    // chosen and drawn by: the exams, their types, the pass mark, the order,
    // the search and the theme.
    QList<grade_report::StudentAggregate> m_studentLines;
    QString m_studentContext;
    QWidget* m_noStudentMatch = nullptr;
};

// Registers "examDegreeReport" (no arguments) with the screen registry.
void registerExamDegreeReport();
