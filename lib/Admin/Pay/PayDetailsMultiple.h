#pragma once
// Several payments of one student shown together from their receipt
// numbers, as the server holds them now, with their total and the combined
// receipt. Rows that cannot be known to be one student's, of more than one
// currency, or with an amount that does not read, are listed without a total
// or a receipt, each under its own student and class, under why: one receipt
// cannot honestly sum them.

#include "Model/Payment.h"
#include "Services/Network/Json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class PageFrame;
class QLabel;
class QVBoxLayout;
class StateView;

namespace pay {
// Reads the payments of payIds as the server holds them now. done gets the
// payments (those the server still has), or none and the text to tell when
// the read failed: an answer that is not a list of payments, each with its
// number and an amount that reads, is a failure, never a payment "gone". It
// never runs once context is gone. The records share their rows, so a long
// row is never copied on its way to a screen.
using CurrentRowsDone = std::function<void(std::optional<QList<Payment>> payments, const QString& failure)>;
void readCurrentRows(const QStringList& payIds, QObject* context, CurrentRowsDone done);
} // namespace pay

class PayDetailsMultiple : public QWidget {
    Q_OBJECT
public:
    static QString titleText() { return QStringLiteral("وصل دفع مجمّع"); }
    static QString studentPrefix() { return QStringLiteral("الطالب: "); }
    static QString classPrefix() { return QStringLiteral("الصف: "); }
    static QString receiptPrefix() { return QStringLiteral("رقم الوصل: "); }
    static QString totalPrefix() { return QStringLiteral("الإجمالي: "); }
    static QString printText() { return QStringLiteral("طباعة الوصل المجمّع"); }
    static QString emptyText() { return QStringLiteral("تعذّر تحميل بيانات الدفعات"); }
    static QString mixedText();
    static QString connectionText() { return QStringLiteral("تأكد من الاتصال بالإنترنت"); }
    static QString failedText() { return QStringLiteral("حدث خطأ ما"); }
    // The ticked payments the server no longer has, named: a combined
    // receipt without them would be short of what was ticked.
    static QString missingText(const QStringList& payIds);

    // studentId: the student whose list the numbers were picked from, empty
    // when they came from a list of all students (pay::combinedRefusal).
    explicit PayDetailsMultiple(const QStringList& payIdList, const QString& studentId = {}, QWidget* parent = nullptr);
    ~PayDetailsMultiple() override;

    // The "payIds" value sent: the numbers trimmed, joined by "," without
    // blanks, empty ones left out.
    static QString joinedIds(const QStringList& payIdList);

    const QStringList& payIds() const { return m_payIds; }
    bool isLoading() const { return m_loading; }
    // What the failed read said; empty while loading or after a read.
    const QString& failureText() const { return m_failure; }
    QList<Json> rows() const { return pay::rowsOf(m_rows); }
    const QList<pay::Payment>& payments() const { return m_rows; }
    // The ticked numbers the read did not bring back while it brought back
    // others (deleted on the server since they were ticked).
    const QStringList& missingIds() const { return m_missingIds; }
    // Every ticked payment still there, one student, one currency and
    // readable amounts: the rows can be summed into one receipt.
    bool canCombine() const;
    // Why they cannot (the missing payments first); empty when they can or
    // nothing is loaded.
    QString refusalText() const;
    // The total line's amount, exact as the receipt prints it ("150,000.6
    // د.ع"); empty while the rows cannot be combined.
    QString totalText() const;
    // The combined receipt of the rows.
    void _generatePdf();

signals:
    // The load ended, whatever its outcome.
    void loaded();

private:
    void _loadPayments();
    void rebuild();

    QStringList m_payIds;
    QString m_studentId;
    PageFrame* m_frame = nullptr;
    StateView* m_state = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    QList<pay::Payment> m_rows;
    QStringList m_missingIds;
    QString m_failure;  // the failed read, in the user's words
    bool m_loading = true;
};
