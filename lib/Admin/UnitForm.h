#pragma once
// The teaching-unit forms: UnitAdd uploads a new unit PDF for one class and
// then asks the server to notify that class; UnitEdit changes a stored unit
// and may replace its PDF. Both share this form and differ only in their
// picker order, the class step, the type choices, the action and what
// follows a success.
//
// The PDF travels whole as standard Base64 text in the URL-encoded form.

#include "Services/Network/FormBody.h"

#include <QString>
#include <QStringList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class DropDown;
class PageFrame;
class QLabel;
class QStackedWidget;
class TextField;

namespace unitform {

// The five unit types, in the order every type picker shows them.
const QStringList& unitTypes();
// The eight junior class titles: their units are pushed with payload "unit".
bool isJuniorClassTitle(const QString& title);
// The junior titles and the two first middle-school years: "Summary" by default.
bool isDefaultTypeTitle(const QString& title);
// The type the class step gives a class of that title.
QString defaultTypeFor(const QString& classTitle);
// The title of the first class of that id, none when it is not listed.
std::optional<QString> classTitleOf(const QString& classId);
// The push body of a unit of that type; its blanks are part of it.
QString pushBodyFor(const QString& unitType);

// The file read whole; none (with why) when it cannot be read. The forms
// send it as standard Base64.
std::optional<QByteArray> readFile(const QString& path, QString* error = nullptr);

// A form built in a worker: the form with its body encoded, or why the
// file could not be read.
struct BuiltForm {
    std::optional<FormBody> form;
    QString error;
};
// Runs build (reading a file of many megabytes and encoding the body) in a
// worker thread and hands its result to done on context's thread; done is
// not called when context is gone by then.
void buildInWorker(std::function<BuiltForm()> build, QObject* context, std::function<void(BuiltForm)> done);

// The add form, in the server's key order.
FormBody addForm(const QString& title, const QByteArray& pdf, const QString& classId, const QString& year,
                 const QString& type, const QString& subjectId, const QString& code);
// The edit form; pdf none when no new file goes with it. The keys of
// omitted ("title", "class", "year", "type", "subjectID") are left out: the
// stored values stay.
FormBody editForm(const QString& id, const QString& title, const QString& oldPdf, const QString& classId,
                  const QString& year, const QString& type, const QString& subjectId,
                  const std::optional<QByteArray>& pdf, const QStringList& omitted = {});

} // namespace unitform

class UnitForm : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Add, Edit };

    struct Values {
        QString title;
        std::optional<QString> classId;
        int subject = 0;
        QString year;
        QString type;
        // The stored subject id as the list row gave it when it is not a
        // whole number: shown as no choice and sent as given until another
        // subject is picked, so an edit never overwrites it with 0.
        std::optional<QString> givenSubject;
        // The edit's keys (as editForm names them) that the list row did not
        // carry: left out of the request until the user sets them, never
        // sent as empty.
        QStringList unread;
    };

    const Values& values() const { return m_values; }
    Kind kind() const { return m_kind; }
    const QStringList& typeChoices() const { return m_typeChoices; }
    bool fileChosen() const { return m_fileChosen; }
    const QString& chosenPath() const { return m_chosenPath; }
    bool isSaving() const { return m_saving; }
    // "0" while there is none to show.
    const QString& pushMessage() const { return m_pushMessage; }

    // What the pickers and buttons do.
    void pickSubject(int subjectId);
    void pickClass(const QString& classId);
    void pickYear(const QString& year);
    void pickType(const QString& type);
    void generateTitle();
    void chosePDF();
    // The action button: the upload (with a chosen file and a class) or the edit.
    void save();

    PageFrame* frame() const { return m_frame; }
    TextField* titleField() const { return m_titleField; }
    DropDown* subjectPicker() const { return m_subjectPicker; }
    DropDown* classPicker() const { return m_classPicker; }
    DropDown* yearPicker() const { return m_yearPicker; }
    DropDown* typePicker() const { return m_typePicker; }
    AppButton* fileButton() const { return m_fileButton; }
    QLabel* chosenLabel() const { return m_chosenLabel; }
    AppButton* saveButton() const { return m_saveButton; }
    QLabel* pushLabel() const { return m_pushLabel; }

signals:
    // A save request (and its push) has ended, whatever its outcome.
    void saveFinished();

protected:
    UnitForm(Kind kind, Values values, QString unitId, QString oldPdf, QWidget* parent);
    bool event(QEvent* event) override;

private:
    void AddUnit_Code(const QString& title, const QString& classId, const QString& year, const QString& type,
                      const QString& subject);
    void SendNotification(const QString& unitId, const QString& classId, const QString& type,
                          std::function<void()> proceed);
    void EditUnit_Code(const QString& id, const QString& title, const QString& classId, const QString& year,
                       const QString& type, const QString& subject, const QStringList& omitted = {});
    // The subject as sent: the given text, or the picked id.
    QString subjectText() const;
    void finishSaving();
    void holdSend();
    void setSaving(bool saving);
    void refreshTypePicker();
    void refreshFile();
    void refreshPushMessage();
    void applyTheme();

    const Kind m_kind;
    Values m_values;
    const QString m_unitId;
    const QString m_oldPdf;
    QStringList m_typeChoices;
    QString m_chosenPath;
    bool m_fileChosen = false;
    bool m_saving = false;
    QString m_pushMessage = QStringLiteral("0");
    QPointer<QObject> m_scope;

    PageFrame* m_frame = nullptr;
    TextField* m_titleField = nullptr;
    DropDown* m_subjectPicker = nullptr;
    DropDown* m_classPicker = nullptr;
    DropDown* m_yearPicker = nullptr;
    DropDown* m_typePicker = nullptr;
    AppButton* m_fileButton = nullptr;
    QLabel* m_chosenLabel = nullptr;
    QStackedWidget* m_actions = nullptr;
    AppButton* m_saveButton = nullptr;
    QWidget* m_savingView = nullptr;
    QLabel* m_pushLabel = nullptr;
    QList<QLabel*> m_captions;
};
