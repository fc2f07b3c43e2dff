#pragma once
// The add form of a school activity: a title of any length and a cover
// picture, sent as one URL-encoded form with the cover re-encoded as a light
// JPEG in standard Base64. After the server has stored it, every user is
// notified of the new activity (without waiting for that push, whose answer
// becomes the form's status line). The form stays open with its values.
//
// activity_form holds what the activity screens share: the title box, the
// cover button with its picker and line, the cover's encoding and the action
// row of the edit and photo-set screens.

#include "UI/Design/FormPieces.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class StoredTextEdit;
class PageFrame;
class QLabel;
class QPixmap;
class QPlainTextEdit;
class QStackedWidget;

namespace activity_form {

// The JPEG quality the cover is re-encoded at, as the image picker asks for.
inline constexpr int kCoverQuality = 30;

// The name filters of the picture pickers.
QStringList imageFilters();

// The picture at path re-encoded as JPEG at quality (transparent parts laid
// over white); none, with why in error, when it cannot be read or written.
std::optional<QByteArray> encodeCover(const QString& path, int quality = kCoverQuality, QString* error = nullptr);
// encodeCover as standard Base64 text.
std::optional<QString> coverBase64(const QString& path, QString* error = nullptr);

// The cover button's box: light red while nothing is chosen, light teal once
// a picture is.
QColor coverTint(bool chosen, bool dark);

// The multi-line title field with its hint and text icon; it grows with its
// text and has no length limit, and runs in the direction of its text.
class TitleBox : public form_pieces::EditBox {
    Q_OBJECT
public:
    TitleBox(const QString& hint, QWidget* parent);

    // The title's editor, which gives a stored title back as read.
    StoredTextEdit* storedEdit() const;
};

// The picture at path for a preview at most height high and four heights
// wide, turned as the camera held it; a null pixmap when it cannot be read.
QPixmap previewPicture(const QString& path, int height);

// The cover picker button of the add and edit forms.
AppButton* coverButton(QWidget* parent);
// Asks the file picker for one cover picture; chosen gets its path, empty
// when the picker was cancelled, unless owner is gone by then.
void pickCover(QWidget* owner, const std::function<void(const QString&)>& chosen);
// The line under the cover button telling that a picture is chosen.
QLabel* chosenLabel(QWidget* parent);
// The cover button and its line follow the choice: the button's tint, with
// the album icon once a picture is chosen, and the line shown in teal.
void showCoverChoice(AppButton* button, QLabel* chosenLabel, bool chosen);

// The action of the edit and photo-set screens: a text button centred in its
// row (the stack's first page), which the saving row replaces while a
// request runs.
struct ActionStack {
    QStackedWidget* stack = nullptr;
    AppButton* button = nullptr;
    QWidget* savingView = nullptr;
};
ActionStack actionStack(const QString& text, const QString& objectName, const QString& iconName, QWidget* parent);

} // namespace activity_form

class ActivitiesAdd : public QWidget {
    Q_OBJECT
public:
    explicit ActivitiesAdd(QWidget* parent = nullptr);

    QString titleText() const;
    bool imageChosen() const { return m_imageChosen; }
    const QString& chosenPath() const { return m_chosenPath; }
    bool isSaving() const { return m_saving; }
    // "0" while there is none to show.
    const QString& pushMessage() const { return m_pushMessage; }

    // The cover button: asks the picker for one picture.
    void pickCover();
    // "أضافة ألأن": the upload, only with a chosen picture.
    void save();

    PageFrame* frame() const { return m_frame; }
    QPlainTextEdit* titleEdit() const;
    AppButton* coverButton() const { return m_coverButton; }
    QLabel* preview() const { return m_preview; }
    QLabel* chosenLabel() const { return m_chosenLabel; }
    AppButton* saveButton() const { return m_saveButton; }
    QWidget* savingView() const { return m_savingView; }
    QLabel* pushLabel() const { return m_pushLabel; }

signals:
    // The add request has ended, whatever its outcome (the push may go on).
    void saveFinished();
    // The push's answer (or its failure) came in; a read answer is then the
    // status line.
    void pushFinished();

protected:
    bool event(QEvent* event) override;

private:
    void AddActivities_Code(const QString& title);
    void SendNotification(const QString& imageName, const QString& title);
    void setSaving(bool saving);
    void refreshCover();
    void refreshPushMessage();
    void applyTheme();

    QString m_chosenPath;
    bool m_imageChosen = false;
    bool m_saving = false;
    QString m_pushMessage = QStringLiteral("0");
    QPointer<QObject> m_scope;

    PageFrame* m_frame = nullptr;
    activity_form::TitleBox* m_title = nullptr;
    AppButton* m_coverButton = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_chosenLabel = nullptr;
    QStackedWidget* m_actions = nullptr;
    AppButton* m_saveButton = nullptr;
    QWidget* m_savingView = nullptr;
    QLabel* m_pushLabel = nullptr;
};
