#pragma once
// The administrators' class transfer: every student of one class moves into
// another class with one server request, after a confirmation. The partial
// transfer (a chosen number of students) is named but not available yet.

#include <QString>
#include <QWidget>

class AppButton;
class ConfirmationDialog;
class DropDown;
class PageFrame;
class ProgressRing;
class QStackedWidget;

class ClassStudentChange : public QWidget {
    Q_OBJECT
public:
    static QString titleText() { return QStringLiteral("تحويل صفوف الطلاب"); }
    static QString wholeKind() { return QStringLiteral("تحويل كلي"); }
    static QString partialKind() { return QStringLiteral("تحويل جزئي"); }
    static QString noteHeading() { return QStringLiteral("ملاحظة"); }
    static QString wholeExplanation() { return QStringLiteral("يمكنك تحويل كل طلاب في صف معين الى صف اخر"); }
    static QString partialExplanation()
    {
        return QStringLiteral("يمكنك تحويل عدد معين من طلاب في صف معين الى صف اخر");
    }
    static QString chooseKindText() { return QStringLiteral("أختر نوع التحويل"); }
    static QString currentClassText() { return QStringLiteral("الصف الحالي"); }
    static QString targetClassText() { return QStringLiteral("الصف المطلوب"); }
    static QString transferAllText() { return QStringLiteral("تحويل الكل"); }
    static QString transferNowText() { return QStringLiteral("تحويل الان"); }
    static QString notAvailableText() { return QStringLiteral("غير متوفرة حالياً"); }
    static QString adviceText() { return QStringLiteral("قم بتحويل الصفوف من اعلى صف الى اقل صف لمنع حدوث مشاكل"); }
    static QString adviceOrderText() { return QStringLiteral("- بشكل تنازلي -"); }
    static QString chooseClassesText() { return QStringLiteral("أختر الصفوف اولاً"); }
    static QString sameClassText() { return QStringLiteral("لايجوز اختيار نفس الصف"); }
    static QString confirmTitle() { return QStringLiteral("تحويل الصفوف الطلاب"); }
    static QString confirmText() { return QStringLiteral("هل انت متاكد من عملية التحويل ؟"); }
    static QString confirmLabel() { return QStringLiteral("تحويل"); }
    static QString savedText() { return QStringLiteral("تم تعديل بنجاح"); }
    static QString connectionText() { return QStringLiteral("تاكد من الاتصال بالانترنيت"); }
    static QString failedText() { return QStringLiteral("لم يتم حفظ التعديلات"); }

    explicit ClassStudentChange(QWidget* parent = nullptr);
    ~ClassStudentChange() override;

    // "تحويل الكل": refuses missing or equal classes, otherwise asks for
    // confirmation; confirming runs changeClassAll.
    void transferAll();
    // Moves every student of currentClass into targetClass. The dialog's
    // confirm button is disabled while the request runs; the dialog closes
    // on success.
    void changeClassAll(const QString& targetClass, const QString& currentClass, ConfirmationDialog* dialog);

    bool isSending() const { return m_sending; }
    bool isPartial() const { return m_partial; }
    QString currentClass() const { return m_currentClass; }
    QString targetClass() const { return m_targetClass; }

signals:
    // A transfer request has ended, whatever its outcome.
    void transferFinished();

private:
    QWidget* buildChoiceCard(QWidget* parent);
    QWidget* buildTransferCard(QWidget* parent);
    QWidget* buildAdviceCard(QWidget* parent);
    void refresh();

    PageFrame* m_frame = nullptr;
    DropDown* m_kind = nullptr;
    QStackedWidget* m_kinds = nullptr;
    DropDown* m_current = nullptr;
    DropDown* m_target = nullptr;
    AppButton* m_transferAll = nullptr;
    AppButton* m_transferNow = nullptr;
    ProgressRing* m_sendingRing = nullptr;

    QString m_currentClass;
    QString m_targetClass;
    bool m_partial = false;
    bool m_sending = false;
};

void registerClassStudentChange();
