#pragma once
// The payment entry: one student's payments of one or more fee types, saved
// with one addPay request; the new receipt numbers open their combined
// details. In student mode the student is fixed and the form also saves the
// student's fee state, with its own button.

#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Json.h"

#include <QHash>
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
class FetchStream;
class PageFrame;
class ProgressRing;
class QCheckBox;
class QLabel;
class TextField;

class Pay_Add : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool singleStudent = false;
        std::optional<QString> targetStudentId;
        std::optional<QString> targetStudentName;
        std::optional<QString> targetStudentState;  // only "1" is complete
        std::optional<QString> targetClassId;
        std::optional<QString> targetYear;
    };

    static QString titleText() { return QStringLiteral("أضافة دفع"); }
    static QString feeStateTitle() { return QStringLiteral("حالة الدفع: "); }
    static QString saveStateText() { return QStringLiteral("حفظ التغيرات"); }
    static QString classLabel() { return QStringLiteral(": المرحلة"); }
    static QString searchHint() { return QStringLiteral("ابحث..."); }
    static QString studentHint() { return QStringLiteral("اختر الطالب"); }
    static QString studentLabel() { return QStringLiteral(": الطالب"); }
    static QString typesHeading() { return QStringLiteral("تصنيف الدفعة (يمكن اختيار أكثر من نوع)"); }
    static QString amountLabel() { return QStringLiteral("المبلغ"); }
    static QString totalPrefix() { return QStringLiteral("الإجمالي: "); }
    static QString currencyLabel() { return QStringLiteral("العملة"); }
    static QString methodLabel() { return QStringLiteral(": نوع الدفع"); }
    static QString yearLabel() { return QStringLiteral("السنة الدراسية"); }
    static QString saveText() { return QStringLiteral("حفظ"); }
    static QString missingFieldsText() { return QStringLiteral("يرجى ملئ كل الحقول المطلوبة واختيار تصنيف واحد على الأقل"); }
    static QString badAmountText() { return QStringLiteral("يرجى إدخال مبلغ صحيح لكل تصنيف محدد"); }
    static QString savedText() { return QStringLiteral("تم الحفظ بنجاح"); }
    static QString failedText() { return QStringLiteral("حدث خطأ ما"); }
    static QString stateSavedText() { return QStringLiteral("تم تعديل الحالة بنجاح"); }
    static QString connectionText() { return QStringLiteral("تاكد من الاتصال بالانترنيت"); }
    static QString stateFailedText() { return QStringLiteral("لم يتم حفظ التعديلات"); }

    explicit Pay_Add(const Options& options, QWidget* parent = nullptr);
    ~Pay_Add() override;

    // Loads the students of the current class ("null" while none is chosen);
    // a newer load drops the answers of the older one.
    void getDataStudent();
    // Shows the loaded students whose name holds query (any case); clears a
    // chosen student the filter hides.
    void filterSearchResults(const QString& query);
    // Checks the form and posts addPay.
    void _submitData();
    // Saves the fee-state switch for the student.
    void StudentCheck_Code(const QString& studentId);
    // Runs after every stored payment, also when the form has closed before
    // its answer came: the list that opened the form shows it then.
    void setOnStored(std::function<void()> stored) { m_onStored = std::move(stored); }

    // What the user does on the form, also for tests.
    void chooseClass(const QString& classId);
    void chooseStudent(const QString& studentId);
    void setTicked(const QString& code, bool ticked);

    bool isSingleStudent() const { return m_options.singleStudent; }
    // The ticked fee-type codes in the order they were ticked.
    QStringList tickedTypes() const { return m_ticked; }
    TextField* amountField(const QString& code) const { return m_amounts.value(code); }
    // The running total in plain decimal form ("150000.0").
    QString totalText() const;
    std::optional<QString> classId() const { return m_classId; }
    std::optional<QString> chosenStudent() const { return m_studentId; }
    QString paymentMethod() const { return m_method; }
    QString year() const { return m_year; }
    bool feeStateOn() const;
    bool isSaving() const { return m_saving; }
    bool isStudentsLoading() const { return m_studentsLoading || m_stateSaving; }
    const QList<Json>& allStudents() const { return m_allRows; }
    const QList<Json>& shownStudents() const { return m_shownRows; }

signals:
    // The student rows changed (a delivery of the student load).
    void studentsLoaded();
    // An addPay request ended, whatever its outcome.
    void saveFinished();
    // A fee-state request ended, whatever its outcome.
    void stateSaveFinished();

private:
    QWidget* buildStudentCard(QWidget* parent);
    QWidget* buildPickerCard(QWidget* parent);
    QWidget* buildFeeCard(const QString& code, const QString& label, QWidget* parent);
    QWidget* buildDetailsCard(QWidget* parent);
    // studentId: the student the payments were sent for.
    void readAddAnswer(const net::AdminAnswer& answer, const QString& studentId);
    void openDetails(const QStringList& payIds, const QString& studentId);
    void fillStudentPicker();
    void refresh();

    Options m_options;
    std::function<void()> m_onStored;
    PageFrame* m_frame = nullptr;
    ProgressRing* m_loadingRing = nullptr;
    QCheckBox* m_stateSwitch = nullptr;
    AppButton* m_saveState = nullptr;
    DropDown* m_classPicker = nullptr;
    TextField* m_search = nullptr;
    DropDown* m_studentPicker = nullptr;
    QHash<QString, QCheckBox*> m_ticks;
    QHash<QString, TextField*> m_amounts;
    QHash<QString, QWidget*> m_amountRows;
    QLabel* m_total = nullptr;
    TextField* m_currency = nullptr;
    DropDown* m_methodPicker = nullptr;
    DropDown* m_yearPicker = nullptr;
    AppButton* m_save = nullptr;
    ProgressRing* m_savingRing = nullptr;

    QStringList m_ticked{QStringLiteral("tuition")};
    std::optional<QString> m_classId;
    std::optional<QString> m_studentId;
    QString m_method;
    QString m_year;
    QList<Json> m_allRows;
    QList<Json> m_shownRows;
    QPointer<FetchStream> m_studentStream;
    bool m_studentsLoading = false;
    bool m_stateSaving = false;
    bool m_saving = false;
};

// Registers "Pay_Add" (singleStudent, targetStudentId, targetStudentName,
// targetStudentState, targetClassId, targetYear) and "PayDetailsMultiple"
// (payIds, a list of texts).
void registerPaymentEntry();
