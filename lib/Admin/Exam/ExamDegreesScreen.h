#pragma once
// Mark entry for one exam: the class roster with one mark field per student,
// the stored marks filled in, live counts and average, and one batch save of
// every filled mark. Only the rows in view are built; a student's mark text
// lives in the screen, keyed by student id, so it survives scrolling, a
// search and a fresh roster.

#include "Admin/Exam/StudentExam.h"
#include "UI/Design/PageFrame.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class AppButton;
class FetchStream;
class ProgressRing;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class TextField;
namespace exam_ui {
class EmptyState;
}
namespace exam_degrees {
class DegreeRow;
class FillBar;
class RowList;
} // namespace exam_degrees

class ExamDegreesScreen : public PageFrame {
    Q_OBJECT
public:
    // One roster row; a row whose "stud_id" is not a number has no id: it is
    // shown as an empty item and never saved, but counts in the header.
    struct Student {
        std::optional<int> studentId;
        QString name;
    };
    // Failure: the roster or the stored marks could not be read; nothing can
    // be entered or saved over marks nobody has seen.
    enum class Body { Loading, Failure, NoStudents, Rows };

    explicit ExamDegreesScreen(const StudentExam& exam, QWidget* parent = nullptr);
    ~ExamDegreesScreen() override;

    const StudentExam& exam() const { return m_exam; }
    // Either the roster or the stored marks are still loading.
    bool isLoading() const { return m_rosterLoading || m_marksLoading; }
    bool isSaving() const { return m_saving; }
    Body shownBody() const;
    const QList<Student>& students() const { return m_students; }
    // The rows the search shows, as indexes into students().
    const QList<int>& visibleRows() const { return m_visible; }
    QString searchText() const { return m_searchText; }

    // The exam's full mark as the checks use it (100 when it does not read).
    double fullMark() const;
    // The text of a student's mark ("" when none was typed or stored).
    QString markText(int studentId) const { return m_marks.value(studentId); }
    // Types text into the student's mark, as the row's field would.
    void setMarkText(int studentId, const QString& text);
    // Whether the student's mark is kept (stored, typed or its row built).
    bool hasMarkEntry(int studentId) const { return m_marks.contains(studentId); }
    // The server holds a mark for the student that is not a number.
    bool isMarkUnreadable(int studentId) const { return m_unreadable.contains(studentId); }
    // Roster rows with an id whose mark is not blank, readable or not.
    int filledCount() const;
    // The mean of the readable marks between 0 and the full mark.
    std::optional<double> average() const;

    void setSearchText(const QString& text);
    // Reads the roster and the stored marks again.
    void reload();
    // The save button: sends every filled mark in one request, or tells why not.
    void saveAll();

    TextField* searchField() const { return m_search; }
    AppButton* saveButton() const { return m_saveButton; }
    QScrollArea* listArea() const { return m_area; }
    QLabel* filledLabel() const { return m_filledLabel; }
    QLabel* averageLabel() const { return m_averageLabel; }
    // The mark field of a student whose row is built, else null.
    QLineEdit* fieldFor(int studentId) const;
    // Scrolls the student's row into view (building it) and gives its field.
    QLineEdit* showRowOf(int studentId);

signals:
    // Both loads ended and the screen shows their outcome; a fresh roster
    // from the cache's second answer emits it again.
    void loadFinished();
    // A save was answered: success as shown.
    void saveFinished(bool success);

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class exam_degrees::DegreeRow;
    friend class exam_degrees::RowList;

    // The marks the save would send: how many, and their sum.
    struct Tally {
        int filled = 0;
        double sum = 0;
    };
    Tally tally() const;
    void applyTheme();
    QWidget* buildHeader(QWidget* parent);
    void loadStudents();
    void loadDegrees();
    void takeRoster(QList<Student> roster);
    void endLoadStep();
    void markEdited(int studentId, const QString& text);
    void filterRows();
    void refresh();
    void refreshHeader();
    void refreshSaveBar();
    // Says which cleared marks the server keeps (a mark left empty is never
    // sent), by name and stored mark.
    QString keptMarksText(const QList<int>& studentIds) const;
    // Shows the stored marks of studentIds again.
    void restoreStored(const QList<int>& studentIds);

    const StudentExam m_exam;
    bool m_rosterLoading = true;
    bool m_marksLoading = true;
    bool m_rosterRead = false;    // a roster came in the current load
    bool m_rosterFailed = false;  // the current load ended without a roster
    bool m_marksFailed = false;
    bool m_saving = false;
    QList<Student> m_students;
    quint64 m_rosterGeneration = 0;
    QList<int> m_visible;
    // The mark texts by student id: one for each stored mark and each row built.
    QHash<int, QString> m_marks;
    // The readable marks the server holds, as shown, by student id.
    QHash<int, QString> m_stored;
    QSet<int> m_unreadable;
    QString m_searchText;
    QPointer<FetchStream> m_stream;
    QPointer<QObject> m_scope;

    QStackedWidget* m_stack = nullptr;
    ProgressRing* m_loadingRing = nullptr;
    exam_ui::EmptyState* m_noStudents = nullptr;
    exam_ui::EmptyState* m_failure = nullptr;
    QScrollArea* m_area = nullptr;
    exam_degrees::RowList* m_list = nullptr;
    QWidget* m_header = nullptr;
    QLabel* m_filledLabel = nullptr;
    QLabel* m_averageLabel = nullptr;
    exam_degrees::FillBar* m_fillBar = nullptr;
    TextField* m_search = nullptr;
    QWidget* m_saveBar = nullptr;
    AppButton* m_saveButton = nullptr;
    ProgressRing* m_saveRing = nullptr;
};
