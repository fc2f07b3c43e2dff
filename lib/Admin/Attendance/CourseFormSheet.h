#pragma once
// The sheet in which a course is added or edited: subject, day and class
// choices, optional start and end times and the submit button. Choices are
// checked only when the button is pressed ("مطلوب" under each empty one).
// On success the sheet tells saved() and goes; a failure keeps it open with
// what was entered and says why in a red bar.

#include "Admin/Attendance/Course.h"
#include "Admin/RisingSheet.h"
#include "Services/Data/AsRead.h"

#include <QTime>

#include <optional>

class AppButton;
class DropDown;
class ProgressRing;
class QLabel;
class QVBoxLayout;

class CourseFormSheet : public RisingSheet {
    Q_OBJECT
public:
    // course: the course to edit; none adds one.
    CourseFormSheet(QWidget* context, std::optional<Course> course);

    bool isEdit() const { return m_course.has_value(); }

    // A stored time back as a time of day: "H:M[:...]" with a decimal hour
    // and minute (no range check, seconds ignored); none for anything else.
    static std::optional<QTime> parseTime(const std::optional<QString>& text);
    // "HH:MM:00".
    static QString fmtTime(QTime time);

    std::optional<int> formSubjectId() const { return m_subjectId; }
    std::optional<QString> formWeekday() const { return m_weekday; }
    std::optional<int> formClassId() const { return m_classId; }
    std::optional<QTime> formStartTime() const { return m_startTime; }
    std::optional<QTime> formEndTime() const { return m_endTime; }
    bool isSaving() const { return m_saving; }

    DropDown* subjectField() const { return m_subject; }
    DropDown* dayField() const { return m_day; }
    DropDown* classField() const { return m_class; }
    // The "مطلوب" lines under the three choices, in that order.
    QList<QLabel*> errorLabels() const { return m_errors; }
    AppButton* startButton() const { return m_startButton; }
    AppButton* endButton() const { return m_endButton; }
    AppButton* submitButton() const { return m_submit; }

    // Closes the sheet; it deletes itself afterwards.
    void dismiss() { leave(); }

    static QList<CourseFormSheet*> openSheets(const QWidget* context);

signals:
    // The server took the course; the sheet is going.
    void saved();

protected:
    void dismissRequested() override { dismiss(); }
    void changeEvent(QEvent* event) override;

private:
    void build();
    DropDown* addChoice(QVBoxLayout* column, const QString& caption, const QString& iconName,
                        const QString& objectName);
    void fillForm();
    void pickTime(bool start);
    bool validate();
    void save();
    void setSaving(bool saving);
    QString submitText() const;
    void refreshTimes();
    void applyTheme();

    std::optional<Course> m_course;
    std::optional<int> m_subjectId;
    std::optional<QString> m_weekday;
    std::optional<int> m_classId;
    std::optional<QTime> m_startTime;
    std::optional<QTime> m_endTime;
    // The course's times as read, sent back so unless another is picked.
    as_read::Field m_readStart;
    as_read::Field m_readEnd;
    bool m_saving = false;

    QWidget* m_form = nullptr;
    DropDown* m_subject = nullptr;
    DropDown* m_day = nullptr;
    DropDown* m_class = nullptr;
    QList<QLabel*> m_errors;
    QList<QLabel*> m_icons;
    QLabel* m_heading = nullptr;
    QLabel* m_headingIcon = nullptr;
    AppButton* m_startButton = nullptr;
    AppButton* m_endButton = nullptr;
    AppButton* m_submit = nullptr;
    ProgressRing* m_busy = nullptr;
};
