#pragma once
// The form that changes a class's title and its four fees. It opens filled
// from the list's row (a fee of zero opens empty), sends the fields as typed
// (a field left as it opened goes back as stored, and one the row lacked is
// left out) and stays open with its values whatever the answer.

#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class PageFrame;
class QLabel;
class QStackedWidget;
class TextField;

// The text a fee field starts with: empty when the fee, trimmed, is empty or
// reads as a number equal to zero; otherwise the fee as given, blanks kept.
QString _zeroToEmpty(const QString& fee);

class EditClass : public QWidget {
    Q_OBJECT
public:
    // The title and fees as the row held them (none: the row lacked it).
    using Stored = std::optional<QString>;
    EditClass(const Stored& title, const Stored& cost, const Stored& clothesCost, const Stored& examCost,
              const Stored& booksCost, const QString& classId, const QString& totalStudents, QWidget* parent = nullptr);

    // Sends the fields for the class; one save at a time.
    void EditClass_Code(const QString& classId);

    bool isSaving() const { return m_saving; }
    TextField* titleField() const { return m_title; }
    TextField* costField() const { return m_cost; }
    TextField* booksField() const { return m_books; }
    TextField* examField() const { return m_exam; }
    TextField* clothesField() const { return m_clothes; }
    AppButton* saveButton() const { return m_save; }

signals:
    void saveFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setSaving(bool saving);
    void applyTheme();

    QString m_classId;
    bool m_saving = false;
    PageFrame* m_frame = nullptr;
    QLabel* m_students = nullptr;
    TextField* m_title = nullptr;
    TextField* m_cost = nullptr;
    TextField* m_books = nullptr;
    TextField* m_exam = nullptr;
    TextField* m_clothes = nullptr;
    QStackedWidget* m_actions = nullptr;
    AppButton* m_save = nullptr;
    QLabel* m_savingText = nullptr;
};

// Makes the classes screen known to the screen registry as "Class_Manage".
void registerClassScreens();
