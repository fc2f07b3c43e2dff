#pragma once
// The details of one recorded payment: every field of the row, the amount in
// words and the student's totals for the payment's fee type. From its app bar
// the payment is edited (the details close after a save) or deleted after a
// confirmation sheet; a button prints its single receipt.
//
// The row is read once into its record (pay::Payment). Amounts are shown as
// the receipt prints them; a money, cost, paid total or date that does not
// parse is shown as received rather than as a number it is not, and a cost
// or paid total the row lacks shows "—", never 0.

#include "Admin/AdminSheet.h"
#include "Admin/Pay/PaymentItem.h"
#include "Model/Payment.h"
#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class AppButton;
class PageFrame;
class QLabel;

class PayDetails : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLineCount = 14;

    static QString titleText() { return QStringLiteral("تفاصيل الدفع"); }
    static QString editText() { return QStringLiteral("تعديل"); }
    static QString deleteText() { return QStringLiteral("حذف عملية الدفع"); }
    static QString printText() { return QStringLiteral("طباعة وصل الدفع"); }
    static QString noNoteText() { return QStringLiteral("لايوجد"); }
    static QString sheetTitle() { return QStringLiteral("هل انت متاكد من عملية الحذف"); }
    static QString sheetPrefix() { return QStringLiteral("العنوان : "); }
    static QString confirmText() { return QStringLiteral("حذف الان"); }
    static QString deletedText() { return QStringLiteral("تم الحذف بنجاح"); }
    static QString notDeletedText() { return QStringLiteral("لم يتم حذف بنجاح"); }
    static QString badRowText() { return QStringLiteral("تعذر عرض بيانات الدفعة"); }
    static QString goneText() { return QStringLiteral("هذه الدفعة لم تعد موجودة، فلم يُطبع وصلها"); }
    static QString editGoneText() { return QStringLiteral("هذه الدفعة لم تعد موجودة، فلا يمكن تعديلها"); }
    static QString changedText() { return QStringLiteral("تغيّرت بيانات الدفعة منذ فتحها: طُبع الوصل كما يحفظها الخادم الآن"); }

    explicit PayDetails(Json payment, QWidget* parent = nullptr);
    // The row shared with its list, never copied.
    explicit PayDetails(std::shared_ptr<const Json> payment, QWidget* parent = nullptr);
    ~PayDetails() override;

    const Json& payment() const { return m_record.row(); }
    const pay::Payment& record() const { return m_record; }
    bool isBusy() const { return m_busy; }
    // Line n (1..14) as shown.
    QString lineText(int n) const;
    AdminSheet* sheet() const { return m_sheet.data(); }

    // Reads the payment again and pushes the edit form over the server's copy
    // (none when the payment is gone or cannot be read: what the form would
    // send back must be what the server holds now); closes the details when
    // the form reports a save.
    void openEdit();
    bool isOpeningEdit() const { return m_openingEdit; }
    // The confirmation sheet of the deletion.
    AdminSheet* PayDelete(const QString& title, const QString& payId);
    // Sends the deletion; done tells the sheet whether it goes.
    void PayDelete_Code(const QString& payId, AdminSheet::Done done = {});
    // Reads the payment again and previews the receipt of the server's copy
    // (none when the payment is gone or cannot be read).
    void _generatePdf();
    bool isPrinting() const { return m_printing; }

signals:
    // A deletion request ended, whatever its outcome.
    void deleteFinished();

private:
    void setBusy(bool busy);
    void closeSelf();

    // The row as handed over, read once into its record.
    pay::Payment m_record;
    PageFrame* m_frame = nullptr;
    AppButton* m_edit = nullptr;
    AppButton* m_delete = nullptr;
    AppButton* m_print = nullptr;
    QList<QLabel*> m_lines;
    QPointer<AdminSheet> m_sheet;
    // The sheet's report of the deletion that runs, if any.
    AdminSheet::Done m_pendingDone;
    bool m_busy = false;
    bool m_printing = false;
    bool m_openingEdit = false;
};

// Makes the screen known to the screen registry as "PayDetails" ("paymentJson":
// the row, as screens::rowValue makes it or as JSON text; anything that is not
// a JSON object opens nothing).
void registerPayDetails();
