#pragma once
// The daily attendance sheet of one course: the class roster of the chosen
// date with the marks stored for it, marked on screen (present, absent,
// excused, bad behaviour, a participation note) and saved with one mark
// request per student. Anybody who can open the sheet may mark on screen;
// only the course's own teacher saves or deletes the day's marks.

#include "Admin/Attendance/AttendanceMark.h"
#include "Admin/Attendance/Course.h"
#include "Admin/Attendance/StudentAttendance.h"
#include "Services/Network/Json.h"
#include "UI/Design/PageFrame.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LazyRows;
class AppButton;
class OverlayDialog;
class ProgressRing;
class PullToRefresh;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class StudentSheet;
class TextField;
namespace attendance_sheet {
class BodyState;
class SaveRun;
class StatChip;
class StudentCard;
} // namespace attendance_sheet

class AttendanceScreen : public PageFrame {
    Q_OBJECT
public:
    // What the body shows.
    enum class Body { Loading, Failure, NoStudents, NoMatches, Rows };

    explicit AttendanceScreen(Course course, QWidget* parent = nullptr);
    ~AttendanceScreen() override;

    const Course& course() const { return m_course; }
    QDate sheetDate() const { return m_sheetDate; }
    // The date as sent and shown: 2025-03-09.
    QString dateText() const;
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return !m_saveRun.isNull(); }
    // The day's deletion was sent and is not answered yet.
    bool isDeleting() const { return m_deleting; }
    std::optional<QString> loadError() const { return m_loadError; }
    // The sheet, in name order.
    const QList<StudentAttendance>& rows() const { return m_rows; }
    // The rows the search shows, as indexes into rows().
    QList<int> filteredRows() const;
    QString searchText() const { return m_searchText; }
    // Rows of the whole sheet with that mark, whatever the search shows.
    int countOf(AttendanceMark mark) const;
    // Saving and deleting the day belong to the course's own teacher.
    bool canEdit() const;
    // Why the sheet of another teacher's course only shows.
    static QString readOnlyText()
    {
        return QStringLiteral("هذا الصف لمدرّس آخر: يمكنك عرض الحضور فقط، والتعديل والحفظ لمدرّس الصف.");
    }
    Body shownBody() const { return m_body; }

    // A quick mark on the row's card.
    void setMark(int row, AttendanceMark mark);
    // Every row the search shows takes mark.
    void markAll(AttendanceMark mark);
    // Opens the details sheet of the row; it is returned open.
    StudentSheet* editStudent(int row);
    void reload();
    // The date button: a day between 2020-01-01 and 2100-01-01; a picked
    // day, the one shown included, loads again. Not while a save runs.
    void pickDate();
    // The save button: asks first when students are unmarked, then sends
    // every row's mark, one at a time, under the date shown when it starts.
    void saveAll();
    // The delete button: asks, then deletes the stored marks of the day.
    void deleteDay();

    QToolButton* dateButton() const { return m_dateButton; }
    QToolButton* deleteDayButton() const { return m_deleteButton; }
    QToolButton* markAllButton() const { return m_markAllButton; }
    QMenu* markAllMenu() const { return m_markAllMenu; }
    TextField* searchField() const { return m_search; }
    AppButton* saveButton() const { return m_saveButton; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    // The cards shown, in list order; each carries its row's "studentId".
    QList<QWidget*> cards() const;

    // The row's first character as its avatar shows it ("?" for no name).
    static QString avatarText(const QString& name);
    // Orders names by their code points (not by locale).
    static bool namesInOrder(const QString& left, const QString& right);
    // The sheet from a roster answer's rows and the stored marks' rows: one
    // row per roster row, stored keys over the roster's, a later stored row
    // of a student over an earlier one, in name order.
    static QList<StudentAttendance> mergeRows(const Json& roster, const Json& stored);
    // Whether the rows on screen are those of that load (a save reads them
    // only then).
    bool rowsGenerationIs(quint64 generation) const;

signals:
    // A load ended, either way, and the body shows its outcome.
    void loadFinished();
    // A save sent its last request; failures counts the refused ones.
    void saveFinished(int failures);
    // The day's deletion was answered.
    void deleteFinished(bool deleted);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyTheme();
    void load();
    void loadMarks(std::shared_ptr<const Json> roster, quint64 generation);
    // Shows the sheet merged from the marks' answer, or its failure.
    void applySheet(std::optional<QList<StudentAttendance>> sheet, const Json& answer);
    void finishLoad();
    // Tells the page's guard that row changed from before.
    void noteChange(int row, const StudentAttendance& before);
    void startSave();
    void finishSave(int failures, int sent, int unknown, int unread, bool sessionEnded);
    void sendDelete();
    void openDate(const QDate& date);

    void buildHeader();
    void buildBody();
    // Brings every part of the screen in line with the state.
    void refresh();
    void refreshCards();
    void refreshCounters();
    void refreshButtons();

    const Course m_course;
    QDate m_sheetDate;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    QList<StudentAttendance> m_rows;
    QString m_searchText;
    Body m_body = Body::Loading;
    QPointer<attendance_sheet::SaveRun> m_saveRun;
    bool m_deleting = false;
    quint64 m_loadGeneration = 0;
    quint64 m_rowsGeneration = 0;  // counts the times the rows were replaced
    quint64 m_cardsGeneration = 0;
    // The day the rows were read for: they stay on screen while that day is read again.
    QDate m_rowsDate;
    std::function<void()> m_refreshDone;

    QPointer<QObject> m_scope;
    QToolButton* m_dateButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QLabel* m_eventIcon = nullptr;
    QLabel* m_dateLabel = nullptr;
    QToolButton* m_markAllButton = nullptr;
    QLabel* m_readOnlyNote = nullptr;
    QMenu* m_markAllMenu = nullptr;
    QList<attendance_sheet::StatChip*> m_counters;
    TextField* m_search = nullptr;
    QStackedWidget* m_stack = nullptr;
    attendance_sheet::BodyState* m_state = nullptr;
    QScrollArea* m_area = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    LazyRows* m_lazyCards = nullptr;
    // The rows the cards stand for, made or not yet: each row's place in
    // m_rows and the row as its card shows it.
    QList<std::pair<int, StudentAttendance>> m_shownRows;
    PullToRefresh* m_pull = nullptr;
    AppButton* m_saveButton = nullptr;
    ProgressRing* m_saveRing = nullptr;
};

// Registers "AttendanceScreen": argument "course", the course's row as JSON
// text; a row that does not read gives no screen.
void registerAttendanceSheet();
