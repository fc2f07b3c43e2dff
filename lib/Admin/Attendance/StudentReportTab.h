#pragma once
// The report of one student: a course, then a student of its roster (read
// through the course report over all dates until tomorrow), a date range,
// and the student's marks in that course with their summary. Only the roster
// of the course chosen last is kept; choosing another course clears the
// student, the result and the error at once.

#include "Admin/Attendance/Course.h"
#include "Admin/Attendance/ReportFormat.h"
#include "Services/Network/Json.h"

#include <QWidget>

#include <optional>

class DropDown;
class QAbstractButton;
class QVBoxLayout;
namespace report_ui {
class ActionButton;
class ErrorBox;
class RangeButton;
} // namespace report_ui

class StudentReportTab : public QWidget {
    Q_OBJECT
public:
    // The student field over a roster that failed (a press reads it again)
    // and over a course without students.
    static QString rosterFailedText() { return QStringLiteral("تعذّر تحميل الطلاب، اضغط لإعادة المحاولة"); }
    static QString noStudentsText() { return QStringLiteral("لا يوجد طلاب في هذا الكورس"); }

    explicit StudentReportTab(QList<Course> courses, QWidget* parent = nullptr);

    const QList<Course>& courses() const { return m_courses; }
    std::optional<int> chosenCourse() const { return m_course; }
    bool isRosterLoading() const { return m_rosterLoading; }
    const QList<attendance_report::RosterStudent>& roster() const { return m_roster; }
    // Why the roster of the chosen course could not be read (the service's
    // state), none while it is read or was.
    std::optional<QString> rosterError() const { return m_rosterError; }
    std::optional<attendance_report::RosterStudent> chosenStudent() const { return m_student; }
    attendance_report::DateRange range() const;
    bool isSearching() const { return m_searching; }
    // The last "done" answer shown, none before one or after a new choice.
    std::optional<Json> result() const { return m_result; }
    std::optional<QString> error() const { return m_error; }
    // What the student field reads now.
    QString studentFieldText() const;

    // As choosing the course at index in the drop-down.
    void selectCourse(int index);
    // As a student coming back from the picker.
    void chooseStudent(const attendance_report::RosterStudent& student);
    // Opens the picker over the roster; only with a course chosen and the
    // roster read (a roster that failed is read again instead).
    void pickStudent();
    // Asks for the chosen student's report over the range.
    void search();

    DropDown* courseField() const { return m_courseField; }
    QAbstractButton* studentField() const { return m_studentField; }
    report_ui::RangeButton* rangeButton() const { return m_range; }
    report_ui::ActionButton* searchButton() const { return m_search; }
    report_ui::ErrorBox* errorBox() const { return m_errorBox; }
    QWidget* resultView() const { return m_resultView; }

signals:
    // The roster of the chosen course arrived (or failed: it stays empty and
    // rosterError tells why).
    void rosterLoaded();
    // A report answer was taken in (a result or an error).
    void reportFinished();

private:
    void loadRoster();
    void refresh();
    void buildResult();

    QList<Course> m_courses;
    std::optional<int> m_course;
    bool m_rosterLoading = false;
    QList<attendance_report::RosterStudent> m_roster;
    std::optional<QString> m_rosterError;
    std::optional<attendance_report::RosterStudent> m_student;
    bool m_searching = false;
    std::optional<Json> m_result;
    std::optional<QString> m_error;
    quint64 m_rosterGeneration = 0;
    quint64 m_searchGeneration = 0;

    DropDown* m_courseField = nullptr;
    QAbstractButton* m_studentField = nullptr;
    report_ui::RangeButton* m_range = nullptr;
    report_ui::ActionButton* m_search = nullptr;
    report_ui::ErrorBox* m_errorBox = nullptr;
    QWidget* m_resultView = nullptr;
    QVBoxLayout* m_resultLayout = nullptr;
};
