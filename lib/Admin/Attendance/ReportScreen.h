#pragma once
// The attendance reports: the season's courses, loaded once, and three tabs
// over them (a student, a course, a teacher). Only the tab shown lives: a
// tab left starts from its defaults when it comes back.

#include "Admin/Attendance/Course.h"
#include "UI/Design/PageFrame.h"

#include <QList>

#include <optional>

class AppButton;
class StateView;
class CourseReportTab;
class ProgressRing;
class QLabel;
class QStackedWidget;
class QToolButton;
class StudentReportTab;
class TeacherReportTab;

class ReportScreen : public PageFrame {
    Q_OBJECT
public:
    enum Tab { StudentTab = 0, CourseTab = 1, TeacherTab = 2 };

    explicit ReportScreen(QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_loadError; }
    const QList<Course>& courses() const { return m_courses; }
    // Loads the courses again (what the retry button does).
    void reload();

    int currentTab() const { return m_tab; }
    // Shows the tab, made anew unless it is the one shown.
    void setCurrentTab(int tab);
    QToolButton* tabButton(int tab) const;
    // The page of the tab shown; null while the courses load or failed.
    QWidget* currentTabPage() const { return m_page; }
    StudentReportTab* studentTab() const;
    CourseReportTab* courseTab() const;
    TeacherReportTab* teacherTab() const;

    QLabel* failureLabel() const;
    AppButton* retryButton() const;

signals:
    // A course load ended (either way) and the body shows its outcome.
    void loadFinished();
    // The page of a tab was made.
    void tabShown(int tab);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildTabBar();
    void load();
    void showTabPage();
    void refreshTabBar();

    bool m_loading = true;
    std::optional<QString> m_loadError;
    QList<Course> m_courses;
    quint64 m_generation = 0;
    int m_tab = StudentTab;

    QList<QToolButton*> m_tabButtons;
    QStackedWidget* m_states = nullptr;
    ProgressRing* m_ring = nullptr;
    StateView* m_failureView = nullptr;
    QWidget* m_pageHost = nullptr;
    QWidget* m_page = nullptr;
};

// Registers "ReportScreen" (no arguments) with the screen registry.
void registerAttendanceReports();
