#pragma once
// One payment in the payments list: the student with the fee-state mark, the
// fee label, the amount with the payment method, and the date with its age.
// A tap opens the payment, or, while the list selects payments for a shared
// receipt, ticks or unticks it; a ticked card is tinted blue.

#include "Model/Payment.h"
#include "Services/Network/Json.h"
#include "UI/Design/Card.h"
#include "Widget/TapTracker.h"

#include <QColor>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
struct ThemeData;

namespace paymentcard {

// The card's signal colours in a theme: the separator beside the method
// (blue for "فيزا", red for any other method), the fee-state mark (blue when
// the fees are complete, red otherwise) and the background of a ticked card.
struct Colours {
    QColor visa;
    QColor otherMethod;
    QColor complete;
    QColor incomplete;
    QColor selected;
};
Colours colours(const ThemeData& theme);

// The card's lines as shown (names and numbers isolated in the Arabic line).
// "الطالب: " + student, then " • الصف: " + the class ("title") when the row
// names one.
QString studentLine(const pay::Payment& payment);
// "المبلغ: " + the amount as the receipt prints it (exact, grouped), a blank
// and the currency; the stored money when it is not a number.
QString amountLine(const pay::Payment& payment);
// "طريقة الدفع: " + the method as stored.
QString methodLine(const pay::Payment& payment);
// "التاريخ: " + the day and the time as the details show them
// ("2026-03-05 14:09:30") + " - " + its age; the date as stored when it is
// not a date-time.
QString dateLine(const pay::Payment& payment);
// Whether the method is the card ("فيزا").
bool paidByCard(const pay::Payment& payment);

} // namespace paymentcard

class PaymentCard : public Card {
    Q_OBJECT
public:
    PaymentCard(pay::Payment payment, bool selectionMode, bool selected, QWidget* parent = nullptr);

    const pay::Payment& payment() const { return m_payment; }
    const Json& row() const { return m_payment.row(); }
    QString payId() const { return m_payment.id; }
    bool selectionMode() const { return m_selectionMode; }
    bool isSelected() const { return m_selected; }
    // The list's selection changed: shows or hides the check box and tints.
    void setSelection(bool selectionMode, bool selected);

    // The colours drawn now (they follow the theme).
    QColor separatorColour() const;
    QColor stateColour() const;
    // The card's background: the tint while ticked, the card colour otherwise.
    QColor backgroundColour() const;

    QCheckBox* checkBox() const { return m_check; }
    QLabel* studentLabel() const { return m_student; }
    QLabel* feeLabel() const { return m_fee; }
    QLabel* amountLabel() const { return m_amount; }
    QLabel* methodLabel() const { return m_method; }
    QLabel* dateLabel() const { return m_date; }
    QLabel* stateMark() const { return m_state; }
    QWidget* separator() const { return m_separator; }

signals:
    // Selection mode: the card asks to be ticked or unticked.
    void toggleRequested();
    // Otherwise: the card asks for the payment's details.
    void detailsRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void activate();
    void applyTheme();

    pay::Payment m_payment;
    bool m_selectionMode = false;
    bool m_selected = false;
    TapTracker m_tap;
    QPointer<QObject> m_scope;

    QCheckBox* m_check = nullptr;
    QLabel* m_student = nullptr;
    QLabel* m_state = nullptr;
    QLabel* m_fee = nullptr;
    QLabel* m_amount = nullptr;
    QWidget* m_separator = nullptr;
    QLabel* m_method = nullptr;
    QLabel* m_date = nullptr;
};
