#pragma once
// The form that changes the title and description of an announcement
// (EditAds) or of a staff file (EditAdsStaff). It opens filled, checks that
// neither text is blank, sends both as typed and stays open with its values
// whatever the answer. The push of an announcement is neither withdrawn nor
// sent again; the list shows the change after its next reload.

#include "UI/Design/StoredTextEdit.h"
#include <QWidget>

class AppButton;
class PageFrame;
class QLabel;
class QPlainTextEdit;

class QStackedWidget;
class TextField;

class EditAds : public QWidget {
    Q_OBJECT
public:
    EditAds(const QString& announcementId, const QString& announcementTitle, const QString& announcementText,
            QWidget* parent = nullptr);

    // The button: the checks, then the change.
    void save();
    // Sends the two texts; one save at a time.
    void EditClass_Code();

    QString id() const { return m_id; }
    // The path the change is posted to, under the API's address.
    QString path() const { return m_path; }
    bool isSaving() const { return m_saving; }
    PageFrame* frame() const { return m_frame; }
    TextField* titleField() const { return m_title; }
    QPlainTextEdit* descriptionEdit() const { return m_description; }
    AppButton* saveButton() const { return m_save; }
    QWidget* savingView() const { return m_savingView; }

signals:
    // A save has ended, whatever its outcome.
    void saveFinished();

protected:
    EditAds(const QString& path, const QString& objectName, const QString& id, const QString& title, const QString& text,
            QWidget* parent);

    void changeEvent(QEvent* event) override;

private:
    void setSaving(bool saving);
    void applyTheme();

    QString m_id;
    QString m_path;
    bool m_saving = false;
    PageFrame* m_frame = nullptr;
    TextField* m_title = nullptr;
    QWidget* m_descriptionBox = nullptr;
    StoredTextEdit* m_description = nullptr;
    QStackedWidget* m_actions = nullptr;
    AppButton* m_save = nullptr;
    QWidget* m_savingView = nullptr;
    QLabel* m_savingText = nullptr;
};

// The same form for a staff file, posting to the staff files' path.
class EditAdsStaff : public EditAds {
    Q_OBJECT
public:
    EditAdsStaff(const QString& fileId, const QString& fileTitle, const QString& fileText, QWidget* parent = nullptr);
};
