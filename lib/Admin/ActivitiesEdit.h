#pragma once
// The edit form of a school activity: its title and a new cover, which is
// required (the title is never sent alone). The cover travels as in the add
// form; after a stored edit the form closes. It also opens the activity's
// photo-set editor.

#include <QPointer>
#include <QString>
#include <QWidget>

class AppButton;
class PageFrame;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
namespace activity_form { class TitleBox; }

class ActivitiesEdit : public QWidget {
    Q_OBJECT
public:
    // image: the file name of the activity's current cover.
    ActivitiesEdit(const QString& id, const QString& title, const QString& image, QWidget* parent = nullptr);

    const QString& id() const { return m_id; }
    const QString& oldImage() const { return m_oldImage; }
    QString titleText() const;
    bool imageChosen() const { return m_imageChosen; }
    const QString& chosenPath() const { return m_chosenPath; }
    bool isSaving() const { return m_saving; }

    void pickCover();
    // "تحديث ألأن": the edit, only with a new cover.
    void save();
    // Opens the photo-set editor of this activity.
    void openImages();

    PageFrame* frame() const { return m_frame; }
    QPlainTextEdit* titleEdit() const;
    AppButton* coverButton() const { return m_coverButton; }
    QLabel* chosenLabel() const { return m_chosenLabel; }
    AppButton* imagesButton() const { return m_imagesButton; }
    AppButton* saveButton() const { return m_saveButton; }
    QWidget* savingView() const { return m_savingView; }

signals:
    // The edit request has ended, whatever its outcome.
    void saveFinished();

protected:
    bool event(QEvent* event) override;

private:
    void EditActivities_Code(const QString& title);
    void setSaving(bool saving);
    void refreshCover();
    void applyTheme();
    void leaveForm();

    const QString m_id;
    const QString m_oldImage;
    QString m_chosenPath;
    bool m_imageChosen = false;
    bool m_saving = false;
    QPointer<QObject> m_scope;

    PageFrame* m_frame = nullptr;
    activity_form::TitleBox* m_title = nullptr;
    AppButton* m_coverButton = nullptr;
    QLabel* m_chosenLabel = nullptr;
    AppButton* m_imagesButton = nullptr;
    QStackedWidget* m_actions = nullptr;
    AppButton* m_saveButton = nullptr;
    QWidget* m_savingView = nullptr;
};
