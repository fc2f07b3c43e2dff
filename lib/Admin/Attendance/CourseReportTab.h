#pragma once
// The report of one course: every student of its class over a date range,
// sorted by name, with the counts of each mark and the attendance rate in
// its colour (green from 80, amber from 50, red below), under the number of
// students and their mean rate.

#include "Admin/Attendance/Course.h"
#include "Admin/Attendance/ReportFormat.h"
#include "Services/Network/Json.h"

#include <QWidget>

#include <optional>

class DropDown;
class QVBoxLayout;
namespace report_ui {
class ActionButton;
class ErrorBox;
class RangeButton;
} // namespace report_ui

class CourseReportTab : public QWidget {
    Q_OBJECT
public:
    explicit CourseReportTab(QList<Course> courses, QWidget* parent = nullptr);

    const QList<Course>& courses() const { return m_courses; }
    std::optional<int> chosenCourse() const { return m_course; }
    attendance_report::DateRange range() const;
    bool isSearching() const { return m_searching; }
    // The rows of the last answer, sorted by name; none before an answer.
    std::optional<QList<Json>> rows() const { return m_rows; }
    std::optional<QString> error() const { return m_error; }

    // As choosing the course at index: the shown rows stay until the next
    // request.
    void selectCourse(int index);
    void search();

    DropDown* courseField() const { return m_courseField; }
    report_ui::RangeButton* rangeButton() const { return m_range; }
    report_ui::ActionButton* searchButton() const { return m_search; }
    report_ui::ErrorBox* errorBox() const { return m_errorBox; }
    // The summary bar and the rows (objectName "courseReportRow").
    QWidget* resultView() const { return m_resultView; }

signals:
    void reportFinished();

private:
    void refresh();
    void buildResult();

    QList<Course> m_courses;
    std::optional<int> m_course;
    bool m_searching = false;
    std::optional<QList<Json>> m_rows;
    std::optional<QString> m_error;

    DropDown* m_courseField = nullptr;
    report_ui::RangeButton* m_range = nullptr;
    report_ui::ActionButton* m_search = nullptr;
    report_ui::ErrorBox* m_errorBox = nullptr;
    QWidget* m_resultView = nullptr;
    QVBoxLayout* m_summaryLayout = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
};
