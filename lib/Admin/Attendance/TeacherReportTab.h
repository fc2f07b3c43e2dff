#pragma once
// The report of one teacher: the teachers of the course list, a date range,
// and the marks of the teacher's courses as a summary card and one
// expandable tile per course with a block per lesson date. An answer that
// arrives after another teacher was chosen is dropped.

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

class TeacherReportTab : public QWidget {
    Q_OBJECT
public:
    explicit TeacherReportTab(QList<Course> courses, QWidget* parent = nullptr);

    const QList<attendance_report::TeacherOption>& teachers() const { return m_teachers; }
    std::optional<int> chosenTeacher() const { return m_teacher; }
    attendance_report::DateRange range() const;
    bool isSearching() const { return m_searching; }
    std::optional<Json> answer() const { return m_answer; }
    std::optional<QString> error() const { return m_error; }

    // As choosing the teacher at index: clears the answer and the error.
    void selectTeacher(int index);
    void search();

    DropDown* teacherField() const { return m_teacherField; }
    report_ui::RangeButton* rangeButton() const { return m_range; }
    report_ui::ActionButton* searchButton() const { return m_search; }
    report_ui::ErrorBox* errorBox() const { return m_errorBox; }
    // The summary card ("teacherSummaryCard") and the course tiles
    // ("teacherCourseTile", property "courseId").
    QWidget* resultView() const { return m_resultView; }

signals:
    void reportFinished();

private:
    void refresh();
    void buildResult();

    QList<attendance_report::TeacherOption> m_teachers;
    std::optional<int> m_teacher;
    bool m_searching = false;
    std::optional<Json> m_answer;
    std::optional<QString> m_error;
    quint64 m_generation = 0;

    DropDown* m_teacherField = nullptr;
    report_ui::RangeButton* m_range = nullptr;
    report_ui::ActionButton* m_search = nullptr;
    report_ui::ErrorBox* m_errorBox = nullptr;
    QWidget* m_resultView = nullptr;
    QVBoxLayout* m_resultLayout = nullptr;
};
