#pragma once
// What the news and event forms share: the page with its title over one
// scrolling column (a divider, the bilingual fields, then what the form
// adds), the picture chosen for upload with its preview, the action row
// that the saving dots replace while a save runs, and the reading of a
// save's answer into the screen's messages.
//
// The saves run to their end when the form is closed first (the server may
// already be storing the item); only the messages need the form.
//
// registerWebsiteForms() registers the four forms by name:
//   "News_add", "Event_Add"   no arguments
//   "News_edit"               id, title, descriptionEn, descriptionAr
//   "Event_Edit"              id, title, descriptionEn, descriptionAr, poster
//                             (the current poster's file name)

#include "Model/PushRequest.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class BilingualFields;
class PageFrame;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

void registerWebsiteForms();

namespace website_form {

// The picker's image quality: the picture is re-encoded as JPEG at it.
inline constexpr int kPictureQuality = 20;

// The picture at path, decoded and re-encoded as JPEG at kPictureQuality, as
// standard Base64 text; none, with why in error, when it is no picture.
std::optional<QString> pictureBase64(const QString& path, QString* error = nullptr);

// "لم يتم حفظ بنجاح", a line break, a blank and why.
QString notSavedText(const QString& why);

} // namespace website_form

class WebsiteForm : public QWidget {
    Q_OBJECT
public:
    PageFrame* frame() const { return m_frame; }
    BilingualFields* fields() const { return m_fields; }
    bool isSaving() const { return m_saving; }
    // The picture chosen for upload; empty while none is.
    const QString& chosenPicture() const { return m_picture; }
    bool pictureChosen() const { return !m_picture.isEmpty(); }
    QLabel* preview() const { return m_preview; }
    AppButton* saveButton() const { return m_saveButton; }
    QWidget* savingView() const { return m_savingView; }

    // Asks the picker for one picture; a cancelled picker drops the earlier
    // choice.
    void chooseImage();
    // The save button's action: the form's checks, then its request.
    virtual void save() = 0;

signals:
    // The save request has ended, whatever its outcome.
    void saveFinished();
    void pictureChanged();

protected:
    WebsiteForm(const QString& objectName, const QString& title, QWidget* parent);

    // The form's rows, in the order they are added under the fields.
    QVBoxLayout* column() const { return m_column; }
    QWidget* formWidget() const { return m_form; }
    // The preview of the chosen picture (hidden while none is).
    void addPreview();
    // A button that runs chooseImage.
    AppButton* addPictureButton(const QString& text, const QString& objectName);
    // The action row: above the save button, the status line when given.
    void addActions(const QString& saveText, QLabel* statusLine = nullptr);

    // The shared checks: all three texts, then (when needed) a picture.
    bool checkTexts();
    bool checkPicture();

    // Posts form to path, its answer read by rule: a success shows
    // successText, a refusal nothing, another status the connection hint, a
    // failure notSavedText; the saving state is set now and cleared once the
    // answer is in. Then, on a success, succeeded runs, also when the form
    // has gone meanwhile (it guards itself).
    using Succeeded = std::function<void(const net::AdminAnswer& answer)>;
    void send(const QString& path, const FormBody& form, net::AnswerRule rule, const QString& successText,
              Succeeded succeeded = {});
    // Ends a save that could not be sent, telling why.
    // why goes to the log; words (failure_words) to the screen.
    void refuseToSend(const QString& path, const QString& why, const QString& words);

    void setSaving(bool saving);
    bool event(QEvent* event) override;
    virtual void applyTheme();

private:
    void refreshPicture();

    QString m_picture;
    bool m_saving = false;
    QPointer<QObject> m_scope;

    PageFrame* m_frame = nullptr;
    QWidget* m_form = nullptr;
    QVBoxLayout* m_column = nullptr;
    BilingualFields* m_fields = nullptr;
    QLabel* m_preview = nullptr;
    QStackedWidget* m_actions = nullptr;
    AppButton* m_saveButton = nullptr;
    QWidget* m_savingView = nullptr;
};

// The entry forms (news, events): every field and a picture are required;
// after a stored item every user is notified through a push that is not
// waited for, whose answer becomes the status line and is shown here too.
class WebsiteAddForm : public WebsiteForm {
    Q_OBJECT
public:
    // "0" while there is none to show.
    const QString& pushMessage() const { return m_pushMessage; }
    QLabel* pushLabel() const { return m_pushLabel; }

    void save() override;

signals:
    // The push's answer (or its failure) came in.
    void pushFinished();

protected:
    struct Setup {
        QString objectName;
        QString title;           // the app bar's
        QString pictureButton;   // the picture button's text
        QString path;            // the add request's
        QString pictureKey;      // the form key of the Base64 picture
        QString savedText;       // shown after a stored item
        net::AnswerRule rule = net::AnswerRule::Plain;
        // The push of the stored item, from its stored picture's name and the
        // saved title, English and Arabic texts.
        std::function<PushRequest(const QString& picture, const QString& title, const QString& english,
                                        const QString& arabic)>
            push;
    };
    WebsiteAddForm(Setup setup, QWidget* parent);
    void applyTheme() override;

private:
    void add();
    void SendNotification(const QString& picture, const QString& title, const QString& english,
                          const QString& arabic);
    void refreshPushMessage();

    Setup m_setup;
    QString m_pushMessage = QStringLiteral("0");
    QLabel* m_pushLabel = nullptr;
};
