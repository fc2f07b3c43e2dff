#pragma once
// The student picker of the student report: a sheet of seven tenths of the
// window's height with a search field (name or id, trimmed, plain
// case-sensitive substring) over the roster. A tap on a student tells
// chosen() and closes the sheet; a dismissal only closes it.

#include "Admin/Attendance/ReportFormat.h"
#include "Admin/RisingSheet.h"

class QLabel;
class QVBoxLayout;
class TextField;

class StudentPickerSheet : public RisingSheet {
    Q_OBJECT
public:
    StudentPickerSheet(QWidget* context, QList<attendance_report::RosterStudent> roster);

    // The roster entries that the search text keeps, in roster order.
    static QList<attendance_report::RosterStudent> filter(const QList<attendance_report::RosterStudent>& roster,
                                                          const QString& search);

    TextField* searchField() const { return m_search; }
    // The students listed now.
    QList<attendance_report::RosterStudent> shown() const { return m_shown; }
    // The line of each listed student (objectName "studentPickerRow",
    // property "studentId").
    QList<QWidget*> rows() const;
    // "لا يوجد طلاب في هذا الكورس" or "لا توجد نتائج" when nothing is listed.
    QLabel* emptyLabel() const { return m_empty; }
    // As a tap on the line of the student with id.
    bool choose(const QString& studentId);
    void dismiss() { leave(); }

    static QList<StudentPickerSheet*> openSheets(const QWidget* context);

signals:
    void chosen(const attendance_report::RosterStudent& student);

protected:
    void dismissRequested() override { dismiss(); }
    void layoutContent() override;

private:
    void refill();

    QList<attendance_report::RosterStudent> m_roster;
    QList<attendance_report::RosterStudent> m_shown;
    TextField* m_search = nullptr;
    QLabel* m_empty = nullptr;
    QList<QWidget*> m_rows;
    QWidget* m_area = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_lines = nullptr;
    bool m_done = false;
};
