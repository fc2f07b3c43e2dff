#pragma once
// The report tabs' own date-range picker: a dialog inside the window with
// the first and the last day on two buttons over one calendar, limited to
// 1 January 2020 through 1 January 2100. A click on a day sets the end
// being edited; after the first day the last one is edited, and the last
// day never precedes the first. Opening never blocks; done runs once, with
// the range on confirmation or none when the user cancels.

#include "Admin/Attendance/ReportFormat.h"
#include "Widget/OverlayDialog.h"

#include <functional>
#include <optional>

class QCalendarWidget;

class DateRangePicker : public OverlayDialog {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<attendance_report::DateRange> range)>;

    // Opens over the root app around context on initial.
    static DateRangePicker* pick(QWidget* context, attendance_report::DateRange initial, Done done);

    QCalendarWidget* calendar() const { return m_calendar; }
    AppButton* startButton() const { return m_startButton; }
    AppButton* endButton() const { return m_endButton; }
    AppButton* confirmButton() const { return m_confirm; }
    AppButton* cancelButton() const { return m_cancel; }
    // Which end the calendar sets: the last day (true) or the first.
    bool isEditingEnd() const { return m_editingEnd; }
    void setEditingEnd(bool end);
    attendance_report::DateRange chosenRange() const { return m_range; }

    // The open pickers over the root app around context, oldest first.
    static QList<DateRangePicker*> openPickers(const QWidget* context);

private:
    DateRangePicker(QWidget* context, attendance_report::DateRange initial);
    void take(QDate date);
    void refresh();

    attendance_report::DateRange m_range;
    bool m_editingEnd = false;
    QCalendarWidget* m_calendar = nullptr;
    AppButton* m_startButton = nullptr;
    AppButton* m_endButton = nullptr;
    AppButton* m_confirm = nullptr;
    AppButton* m_cancel = nullptr;
};
