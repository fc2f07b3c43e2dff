#pragma once
// The forms that write one student's PDF files: a grade file or a weekly
// report, added for a student (then the student is notified) or replacing a
// stored one. The two families share every step; they differ in texts,
// paths, the add request's encoding (a URL-encoded form for grade files,
// multipart text parts with upload progress for weekly reports) and the id
// key of the add answer.
//
// An add form opens for one fixed student ("Student", from the student
// list's quick actions) or lets the user pick the student ("Main", any other
// mode), loading the season's students through the cached reader. An edit
// form always offers the student picker and needs a new PDF before it sends.

#include "Services/Network/Json.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class AppButton;
class DropDown;
class PageFrame;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QToolButton;
class StateView;
class TextField;

namespace gradeforms {

enum class Family { Degree, Report };

struct FamilyTexts {
    QString addTitle;
    QString editTitle;
    QString defaultTitle;
    QString addHint;
    QString editHint;
    QString fileButton;        // before a file is chosen
    QString fileButtonChosen;  // once one is
    QString addPath;
    QString editPath;
    QString deletePath;
    QString pdfFolder;         // under the server's address
};
const FamilyTexts& textsOf(Family family);

// Every open mode other than "Student" lets the user pick the student.
bool isStudentMode(const QString& openMode);

// The whole file as standard Base64; none, with the reason in error, when it
// cannot be read.
std::optional<QByteArray> readBase64(const QString& path, QString* error);

// The stored PDF's address.
QString pdfUrl(Family family, const QString& pdfName);

// What the lists of stored files do with one row: show its PDF, open its edit
// form, delete it. deleteFile tells the user how the deletion went, then done
// whether the file is gone; done never runs once context is gone, but the
// deletion goes on and deleted (the push withdrawal) runs after a success.
void openPdf(QWidget* from, Family family, const Json& row);
void openEditForm(QWidget* from, Family family, const Json& row);
void deleteFile(Family family, const QString& fileId, const QString& pdf, QWidget* context,
                std::function<void(bool deleted)> done, std::function<void()> deleted = {});

// The file button: a rounded box, red while no file is chosen and teal once
// one is.
class FileButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FileButton(QWidget* parent = nullptr);
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    QColor tint() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_chosen = false;
};

} // namespace gradeforms

// What the add and edit forms share: the title with its generator, the
// student and year pickers, the file and the action with its busy state.
class GradeForm : public QWidget {
    Q_OBJECT
public:
    gradeforms::Family family() const { return m_family; }

    // Reads the season's students: the cached list first, then the fresh one
    // when it differs; each replaces the picker's items.
    void GetStudentData();
    // The platform's picker for one PDF; a cancel clears the choice.
    void chosePDF();
    // The title goes back to the family's default.
    void generateTitle();
    // The action button: sends when the form is complete, else nothing.
    virtual void submit() = 0;

    QString title() const;
    QString pickedStudent() const { return m_picked; }
    QString year() const { return m_year; }
    bool hasChosenFile() const { return m_chosen; }
    QString chosenPath() const { return m_path; }
    bool isSaving() const { return m_saving; }
    const QList<Json>& students() const { return m_students; }

    PageFrame* frame() const { return m_frame; }
    TextField* titleField() const { return m_title; }
    QToolButton* shuffleButton() const { return m_shuffle; }
    DropDown* studentPicker() const { return m_studentPicker; }
    DropDown* yearPicker() const { return m_yearPicker; }
    gradeforms::FileButton* fileButton() const { return m_file; }
    QLabel* chosenLabel() const { return m_chosenText; }
    AppButton* actionButton() const { return m_action; }
    QWidget* busyView() const { return m_busy; }

signals:
    void studentsChanged();
    void fileChosen(bool chosen);
    // A save (add or edit) has ended, whatever its outcome.
    void saveFinished();

protected:
    GradeForm(gradeforms::Family family, bool editForm, QWidget* parent);
    ~GradeForm() override;

    // The form's column, for the parts a form adds.
    QWidget* formColumn() const { return m_column; }
    QStackedWidget* states() const { return m_states; }
    QWidget* formView() const { return m_formArea; }
    // Builds the rows; withStudentPicker: the picker row (else the form adds
    // its own student lines at studentSlot()).
    void buildRows(bool withStudentPicker, const QString& hint, const QString& actionLabel);
    int studentSlot() const { return m_studentSlot; }
    // Where a form's own rows go between the file button and its text.
    int progressSlot() const;
    void setPicked(const QString& student) { m_picked = student; }
    void setYear(const QString& year);
    void setSaving(bool saving);
    virtual void onStudents() {}
    // The students could not be read: told in the message bar, in words.
    virtual void onStudentsFailed(const QString& words);
    bool event(QEvent* event) override;
    virtual void applyTheme();

private:
    // The student picker's items: each student's name with their id.
    using StudentItems = QList<std::pair<QString, QVariant>>;
    void fillStudentPicker(const StudentItems& items);
    void refreshFile();

    gradeforms::Family m_family;
    bool m_editForm = false;
    QList<Json> m_students;
    QString m_picked;
    QString m_year;
    QString m_path;
    bool m_chosen = false;
    bool m_saving = false;
    QPointer<FetchStream> m_read;
    QPointer<QObject> m_scope;

    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_formArea = nullptr;
    QWidget* m_column = nullptr;
    TextField* m_title = nullptr;
    QToolButton* m_shuffle = nullptr;
    DropDown* m_studentPicker = nullptr;
    DropDown* m_yearPicker = nullptr;
    gradeforms::FileButton* m_file = nullptr;
    QLabel* m_chosenText = nullptr;
    QStackedWidget* m_actionStack = nullptr;
    AppButton* m_action = nullptr;
    QWidget* m_busy = nullptr;
    QList<QLabel*> m_captions;
    int m_studentSlot = 0;
};

// The add forms: DegreeAdd and ReportAdd.
class GradeAddForm : public GradeForm {
    Q_OBJECT
public:
    bool isStudentMode() const { return m_studentMode; }
    QString targetStudentId() const { return m_targetId; }
    bool isLoadingStudents() const { return m_loadingStudents; }
    // "0" while there is none.
    QString pushMessage() const { return m_pushMessage; }
    bool isUploading() const { return m_uploading; }
    double uploadPercent() const { return m_percent; }

    QLabel* pushMessageLabel() const { return m_pushLabel; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* progressLabel() const { return m_progressText; }
    QWidget* loadingView() const { return m_loadingView; }
    StateView* failureView() const { return m_failure; }

    void submit() override;
    // The uploads, given the title, the student and the year.
    void AddDegree_Code(const QString& title, const QString& student, const QString& year);
    void AddReport_Code(const QString& title, const QString& student, const QString& year);
    // One progress report of the weekly-report upload.
    void setUploadProgress(qint64 sent, qint64 total);

protected:
    GradeAddForm(gradeforms::Family family, const QString& openMode, const QString& targetStudentName,
                 const QString& targetStudentId, QWidget* parent);

    void onStudents() override;
    void onStudentsFailed(const QString& words) override;
    void applyTheme() override;

private:
    // Notifies the student of the new file, then runs then (also after a
    // failure of the push, which is only logged).
    void SendNotification(const QString& fileId, const QString& student, std::function<void()> then);
    void setPushMessage(const QString& message);
    void setUploading(bool uploading);
    void showState();
    // The end of an upload: the message (none once the form went) and the
    // saving state cleared.
    static void finishUpload(const QPointer<GradeAddForm>& form, const QString& message);
    static void finishAdded(const QPointer<GradeAddForm>& form);

    bool m_studentMode = false;
    QString m_targetName;
    QString m_targetId;
    bool m_loadingStudents = false;
    bool m_studentsFailed = false;
    QString m_studentsFailure;
    QString m_pushMessage = QStringLiteral("0");
    bool m_uploading = false;
    double m_percent = 0;

    QWidget* m_loadingView = nullptr;
    StateView* m_failure = nullptr;
    QLabel* m_pushLabel = nullptr;
    QWidget* m_progressBox = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
};

// The edit forms: DegreeEdit and ReportEdit.
class GradeEditForm : public GradeForm {
    Q_OBJECT
public:
    QString fileId() const { return m_fileId; }
    QString oldPdf() const { return m_oldPdf; }

    void submit() override;
    // The edit, given the file id, the title, the student and the year.
    void EditDegree_Code(const QString& fileId, const QString& title, const QString& student, const QString& year);
    void EditReport_Code(const QString& fileId, const QString& title, const QString& student, const QString& year);

protected:
    GradeEditForm(gradeforms::Family family, const QString& fileId, const QString& fileTitle, const QString& oldPdf,
                  const QString& fileStudent, const QString& fileYear, QWidget* parent);

private:
    void edit(const QString& fileId, const QString& title, const QString& student, const QString& year);

    QString m_fileId;
    QString m_oldPdf;
};

// The edit forms' arguments from a list row ("rowJson": the row's compact
// JSON text), or from their own names.
GradeEditForm* makeGradeEditForm(gradeforms::Family family, const QVariantMap& arguments);

// Makes "DegreeAdd", "ReportAdd", "DegreeEdit", "ReportEdit", "Degree_Manage"
// and "Report_Manage" known to the screen registry.
void registerGradeAdminScreens();
