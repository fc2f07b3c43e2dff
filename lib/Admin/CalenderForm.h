#pragma once
// The calendar event forms: CalenderAdd writes a new event of the season,
// CalenderEdit changes a stored one. Both share this form: a title, two days
// chosen in the date picker and two times of day chosen in the time picker,
// sent as "yyyy-MM-dd HH:mm:ss" texts. They differ in their texts (the edit
// form's are English), in how the title is sent and in the last form key.
//
// Only the day of each date is used; the time of day always comes from the
// time fields. No check compares the end with the start: the server decides.

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

class AppButton;
class FormBody;
class PageFrame;
class QLabel;
class TextField;

namespace calenderform {

// The first and the last day the date pickers offer.
QDate firstDay();
QDate lastDay();
// A request's date-time text: the day "yyyy-MM-dd", a blank and the time text.
QString dateTimeText(const QDate& date, const QString& time);
// A picked time as the time fields hold it: "HH:mm:00".
QString timeText(const QTime& time);

// The forms in the server's key order.
FormBody addForm(const QString& title, const QString& start, const QString& end, const QString& code);
FormBody editForm(const QString& title, const QString& start, const QString& end, const QString& id);

} // namespace calenderform

class CalenderForm : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Add, Edit };

    Kind kind() const { return m_kind; }
    QDate startDate() const { return m_startDate; }
    QDate endDate() const { return m_endDate; }
    QString startTime() const;
    QString endTime() const;
    bool isSaving() const { return m_saving; }

    // What a tap on the date and time fields runs.
    void selectStartDate();
    void selectEndDate();
    void selectStartTime();
    void selectEndTime();
    // The send button: validates, then sends the event.
    void save();
    // Sends the event with these texts; saving lasts until its answer.
    void AddcCalender_Code(const QString& title, const QString& start, const QString& end);

    PageFrame* frame() const { return m_frame; }
    QLabel* heading() const { return m_heading; }
    TextField* titleField() const { return m_titleField; }
    TextField* startDateField() const { return m_startDateField; }
    TextField* endDateField() const { return m_endDateField; }
    TextField* startTimeField() const { return m_startTimeField; }
    TextField* endTimeField() const { return m_endTimeField; }
    AppButton* sendButton() const { return m_sendButton; }
    QWidget* savingView() const { return m_savingView; }

signals:
    // A picked day differs from the field's and was taken.
    void datesChanged();
    // A send has ended, whatever its outcome.
    void saveFinished();

protected:
    // Both dates start as the day the form is made (the application clock).
    CalenderForm(Kind kind, QString eventId, QWidget* parent);
    // The form's start: its values before the user changes any.
    void begin(const QString& title, const QDate& startDate, const QDate& endDate, const QString& startTime,
               const QString& endTime);
    bool event(QEvent* event) override;

private:
    struct Texts;
    static const Texts& textsFor(Kind kind);

    // True when every input passes; the refusals show under their inputs.
    bool validate();
    void pickDate(QDate CalenderForm::*date);
    void pickTime(TextField* field);
    void choiceMade();
    void showDates();
    void setSaving(bool saving);
    void applyTheme();

    const Kind m_kind;
    const QString m_eventId;
    QDate m_startDate;
    QDate m_endDate;
    bool m_saving = false;
    QPointer<QObject> m_scope;

    PageFrame* m_frame = nullptr;
    QLabel* m_heading = nullptr;
    TextField* m_titleField = nullptr;
    TextField* m_startDateField = nullptr;
    TextField* m_endDateField = nullptr;
    TextField* m_startTimeField = nullptr;
    TextField* m_endTimeField = nullptr;
    QWidget* m_sendArea = nullptr;
    AppButton* m_sendButton = nullptr;
    QWidget* m_savingView = nullptr;
    QList<QLabel*> m_captions;
};
