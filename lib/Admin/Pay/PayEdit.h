#pragma once
// The edit form of one recorded payment: fee type, amount, currency, method,
// year and note; the student and class are shown for orientation only. A
// successful save closes the form with the result true.
//
// The form never rewrites what it does not know: a fee type, method or year
// on the row that its picker does not list is offered as an extra choice and
// chosen, so saving without touching it sends it back unchanged. A detail the
// payment does not hold (type, method, currency, year, note) is shown unset
// and not sent unless the user gives one.

#include "Model/Payment.h"
#include "Services/Data/AsRead.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Json.h"
#include "UI/Design/StoredTextEdit.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class AppButton;
class DropDown;
class PageFrame;
class ProgressRing;
class QPlainTextEdit;
class TextField;

class PayEdit : public QWidget {
    Q_OBJECT
public:
    static QString titleText() { return QStringLiteral("تعديل بيانات الدفع"); }
    static QString studentPrefix() { return QStringLiteral("الطالب: "); }
    static QString classPrefix() { return QStringLiteral("الصف: "); }
    static QString typeLabel() { return QStringLiteral(": تصنيف الدفعة"); }
    static QString amountLabel() { return QStringLiteral("المبلغ"); }
    static QString currencyLabel() { return QStringLiteral("العملة"); }
    static QString methodLabel() { return QStringLiteral(": طريقة الدفع"); }
    static QString yearLabel() { return QStringLiteral(": السنة الدراسية"); }
    static QString noteLabel() { return QStringLiteral("ملاحظة"); }
    static QString saveText() { return QStringLiteral("حفظ التعديلات"); }
    static QString missingFieldsText() { return QStringLiteral("يرجى ملئ كل الحقول المطلوبة"); }
    static QString badAmountText() { return QStringLiteral("يرجى إدخال مبلغ صحيح لكل تصنيف محدد"); }
    static QString savedText() { return QStringLiteral("تم تعديل الدفعة بنجاح"); }
    static QString failedText() { return QStringLiteral("حدث خطأ ما"); }
    // A picker's entry for a detail the payment does not hold.
    static QString unsetText() { return QStringLiteral("غير محدد"); }
    // The year offered when the row has none.
    static QString fallbackYear();

    explicit PayEdit(Json payment, QWidget* parent = nullptr);
    // The row shared with its opener, which may make the form again.
    explicit PayEdit(std::shared_ptr<const Json> payment, QWidget* parent = nullptr);
    // The payment's record: the form edits the server's row it was read
    // from, shared, and sends back each untouched field as that row holds it.
    explicit PayEdit(const pay::Payment& payment, QWidget* parent = nullptr);
    ~PayEdit() override;

    // Checks the form and posts Pay_Edit.
    void _submitEdit();

    const Json& payment() const { return *m_payment; }
    bool isSaving() const { return m_saving; }
    QString feeType() const;
    QString method() const;
    QString year() const;
    TextField* amountField() const { return m_amount; }
    TextField* currencyField() const { return m_currency; }
    StoredTextEdit* noteEdit() const { return m_note; }
    DropDown* typePicker() const { return m_typePicker; }
    DropDown* methodPicker() const { return m_methodPicker; }
    DropDown* yearPicker() const { return m_yearPicker; }

signals:
    // The save went through; the form closes with true right after.
    void saved();
    // A save ended, whatever its outcome.
    void saveFinished();

private:
    void readAnswer(const net::AdminAnswer& answer);
    void refresh();

    // Never null; shared, as a long row costs milliseconds a copy.
    std::shared_ptr<const Json> m_payment;
    PageFrame* m_frame = nullptr;
    DropDown* m_typePicker = nullptr;
    TextField* m_amount = nullptr;
    TextField* m_currency = nullptr;
    DropDown* m_methodPicker = nullptr;
    DropDown* m_yearPicker = nullptr;
    StoredTextEdit* m_note = nullptr;
    AppButton* m_save = nullptr;
    ProgressRing* m_ring = nullptr;
    bool m_saving = false;
    // The pickers' details as read and first shown.
    as_read::Field m_readType;
    as_read::Field m_readMethod;
    as_read::Field m_readYear;
};
