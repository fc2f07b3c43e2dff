#pragma once
// The two upload forms of announcements with attachments: AdsAdd publishes an
// announcement to every student, one class or one student and then asks the
// server to notify them; AdsStaffAdd publishes a staff file with an optional
// class. Both share the title and description, the five attachment kinds with
// their pickers and previews, the multipart upload with its progress, and the
// texts of the answers; the small table of adsform::Twin tells them apart.
//
// The form keeps everything after a save, never closes itself, and sends one
// upload at a time with the values and files as they were when it started.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class Card;
class DropDown;
class MultipartForm;
class PageFrame;
class QCheckBox;
class QLabel;
class QPdfDocument;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class TextField;
namespace form_pieces { class PictureGrid; }
namespace pdf { class Document; }

namespace adsform {

// What sets the two forms apart.
struct Twin {
    QString objectName;     // the screen's object name
    QString path;           // where the upload goes
    bool audienceSection;   // category and audience choices (or the student card)
    bool staffData;         // "ads_data" the uploader and "ads_class"; else the audience's
    bool audienceChecks;    // the student and class checks after title and description
    bool pushes;            // a push for a stored announcement
};
const Twin& announcementTwin();
const Twin& staffFileTwin();

// The attachment kinds in the order of their rows, with their labels.
struct AttachmentKind {
    QString value;   // sent as "file_type"
    QString label;
};
const QList<AttachmentKind>& attachmentKinds();
// The category choices ("ads", "homework", "Schedule") and the audience
// choices ("all", "class"), shown as they are.
const QStringList& categoryChoices();
const QStringList& audienceChoices();

// A student id as the student list passes it: a whole number, or none.
std::optional<qint64> parseStudentId(const QString& text);
// What a custom-mode form whose student id is not a whole number says instead
// of opening.
QString badStudentText();

// Everything an upload is made of, taken from the form when it starts.
struct Values {
    QString title;
    QString description;
    QString link;
    QString category = QStringLiteral("ads");
    QString audience = QStringLiteral("all");
    std::optional<int> classId;
    std::optional<qint64> studentId;
    QString kind = QStringLiteral("text");
    QStringList files;
};

// The text of the first check the values fail, in the form's order; none
// when they may be sent.
std::optional<QString> firstFailedCheck(const Twin& twin, const Values& values);
// "ads_data" of an announcement: the student id, the class id or "0".
QString audienceData(const Values& values);
// The upload's multipart form, parts in the server's order; uploaderId is
// the staff file's "ads_data".
MultipartForm uploadForm(const Twin& twin, const Values& values, const QString& uploaderId);

} // namespace adsform

class AdsForm : public QWidget {
    Q_OBJECT
public:
    const adsform::Twin& twin() const { return m_twin; }
    // True for an announcement opened for one fixed student.
    bool isCustomMode() const { return m_custom; }

    // The values as the form holds them now (texts as typed).
    adsform::Values values() const;
    const QString& category() const { return m_values.category; }
    const QString& audience() const { return m_values.audience; }
    std::optional<int> chosenClass() const { return m_values.classId; }
    std::optional<qint64> studentId() const { return m_values.studentId; }
    const QString& attachmentKind() const { return m_values.kind; }
    const QStringList& chosenFiles() const { return m_values.files; }
    bool isSaving() const { return m_saving; }
    double uploadPercent() const { return m_percent; }
    // The push's answer, "0" while there is none to show.
    const QString& pushMessage() const { return m_pushMessage; }

    // What the choices do.
    void setCategory(const QString& category);
    void setAudience(const QString& audience);
    // A class's box ticked or unticked: ticking chooses it (so at most one
    // is chosen), unticking the chosen one leaves none.
    void tickClass(int classId, bool ticked);
    void setAttachmentKind(const QString& kind);
    // The pickers: several images, or several files (PDFs only for the kind
    // "pdf"). A cancelled or empty pick keeps the earlier choice.
    void _pickImages();
    void _pickFiles();
    void pickImages() { _pickImages(); }
    void pickFiles() { _pickFiles(); }
    // The add button: the checks, then the upload.
    void save();
    // Uploads the values as they are now; for an announcement the awaited
    // push follows a stored one.
    void AddAds_Code();
    // One progress report of the upload.
    void setUploadProgress(qint64 sent, qint64 total);

    PageFrame* frame() const { return m_frame; }
    TextField* titleField() const { return m_titleField; }
    QPlainTextEdit* descriptionEdit() const { return m_description; }
    TextField* linkField() const { return m_linkField; }
    DropDown* categoryPicker() const { return m_categoryPicker; }
    DropDown* audiencePicker() const { return m_audiencePicker; }
    Card* studentCard() const { return m_studentCard; }
    QLabel* allAudienceLabel() const { return m_allLabel; }
    QWidget* classList() const { return m_classList; }
    QCheckBox* classBox(int classId) const;
    QCheckBox* kindBox(const QString& kind) const;
    AppButton* filesButton() const { return m_filesButton; }
    AppButton* imagesButton() const { return m_imagesButton; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QLabel* progressLabel() const { return m_progressText; }
    QStackedWidget* preview() const { return m_preview; }
    QWidget* imageGrid() const { return m_imageGrid; }
    QLabel* fileCountLabel() const { return m_fileCount; }
    QLabel* pdfMissingLabel() const { return m_pdfMissing; }
    // The Qt document of the PDF preview (null without the PDF plug-in).
    QPdfDocument* pdfDocument() const;
    AppButton* saveButton() const { return m_saveButton; }
    QWidget* savingView() const { return m_savingView; }
    QLabel* pushLabel() const { return m_pushLabel; }

signals:
    // An upload (and its push) has ended, whatever its outcome.
    void saveFinished();
    void filesChanged();

protected:
    AdsForm(const adsform::Twin& twin, const QString& openMode, const QString& targetStudentId,
            const QString& targetStudentName, QWidget* parent);
    bool event(QEvent* event) override;

private:
    // The push of a stored announcement with the values it was sent with;
    // then runs once its answer or failure is in.
    void SendNotification(const QString& adsId, const adsform::Values& sent, std::function<void()> then);
    void buildAudienceSection(QWidget* column, const QString& targetStudentId, const QString& targetStudentName);
    QWidget* buildClassList(QWidget* parent, int height);
    QWidget* buildKindRows(QWidget* parent);
    QWidget* buildAttachmentBox(QWidget* parent);
    void chooseFiles(const QStringList& paths);
    void setSaving(bool saving);
    void finishSaving(const std::optional<QString>& message);
    static void finish(const QPointer<AdsForm>& form, const std::optional<QString>& message);
    static void finishAdded(const QPointer<AdsForm>& form);
    void refreshAudience();
    void refreshClasses();
    void refreshKind();
    void refreshPreview();
    void refreshImages();
    void refreshPdf();
    void refreshState();
    void applyTheme();

    const adsform::Twin& m_twin;
    bool m_custom = false;
    adsform::Values m_values;
    bool m_saving = false;
    double m_percent = 0;
    QString m_pushMessage = QStringLiteral("0");
    QStringList m_shownImages;
    QString m_shownPdf;
    QPointer<QObject> m_scope;

    PageFrame* m_frame = nullptr;
    TextField* m_titleField = nullptr;
    QPlainTextEdit* m_description = nullptr;
    DropDown* m_categoryPicker = nullptr;
    DropDown* m_audiencePicker = nullptr;
    Card* m_studentCard = nullptr;
    Card* m_legend = nullptr;
    QLabel* m_allLabel = nullptr;
    QWidget* m_classList = nullptr;
    QList<QCheckBox*> m_classBoxes;
    QList<QCheckBox*> m_kindBoxes;
    AppButton* m_filesButton = nullptr;
    AppButton* m_imagesButton = nullptr;
    QWidget* m_attachment = nullptr;
    QWidget* m_progressBox = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_progressText = nullptr;
    QStackedWidget* m_preview = nullptr;
    QWidget* m_uploadingView = nullptr;
    form_pieces::PictureGrid* m_imagesView = nullptr;
    QWidget* m_imageGrid = nullptr;
    QWidget* m_pdfView = nullptr;
    QStackedWidget* m_pdfStates = nullptr;
    QWidget* m_pdfPages = nullptr;
    QLabel* m_pdfMissing = nullptr;
    pdf::Document* m_pdfDocument = nullptr;
    QWidget* m_filesView = nullptr;
    QLabel* m_fileCount = nullptr;
    QWidget* m_linkView = nullptr;
    TextField* m_linkField = nullptr;
    QStackedWidget* m_actions = nullptr;
    AppButton* m_saveButton = nullptr;
    QWidget* m_savingView = nullptr;
    QLabel* m_pushLabel = nullptr;
    QList<QLabel*> m_captions;
};
