#pragma once
// The one-line form of the news ticker's add and edit screens: a title, one
// text field and the button that sends it, which gives way to the saving row
// while the request runs. A blank line is refused before anything is sent.
// The form stays open with its text whatever the answer.

#include <QString>
#include <QWidget>

#include <functional>

class AppButton;
class FormBody;
class PageFrame;
class QLabel;
class QStackedWidget;
class TextField;

class NewsPanelForm : public QWidget {
    Q_OBJECT
public:
    static QString blankRefusal() { return QStringLiteral("املئ حقول البيانات اولاً"); }

    bool isSaving() const { return m_saving; }
    QString text() const;
    PageFrame* frame() const { return m_frame; }
    TextField* field() const { return m_field; }
    AppButton* saveButton() const { return m_save; }
    QWidget* savingView() const { return m_savingView; }

signals:
    // A request has ended, whatever its outcome.
    void saveFinished();

protected:
    struct Texts {
        QString title;
        QString hint;
        QString button;
        QString buttonIcon;
        QString success;
        bool dividerAbove = false;
    };
    NewsPanelForm(const Texts& texts, const QString& start, QWidget* parent);

    // The button's press: what the screen does with the field's text.
    virtual void submit() = 0;
    // Whether text may be sent; says why not when it may not.
    bool acceptsLine(const QString& text);
    // Sends form to path; failure maps a failure's reason to its message.
    void send(const QString& path, const FormBody& form, std::function<QString(const QString& reason)> failure);

    void changeEvent(QEvent* event) override;

private:
    void setSaving(bool saving);
    void applyTheme();

    QString m_success;
    bool m_saving = false;
    PageFrame* m_frame = nullptr;
    TextField* m_field = nullptr;
    QStackedWidget* m_actions = nullptr;
    AppButton* m_save = nullptr;
    QWidget* m_savingView = nullptr;
    QLabel* m_savingText = nullptr;
};
