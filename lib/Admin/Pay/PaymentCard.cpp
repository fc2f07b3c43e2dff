/*
 * Builds and paints one payment as a card that can be opened or ticked. The functions in the
 * namespace turn the payment into text lines and the theme into a set of colours; the constructor
 * lays these out, and applyTheme() puts the colours on, again when the theme scope calls back.
 * Mouse and key input meet in activate(), which emits a signal and changes nothing itself. A new
 * tick has to come back through setSelection(), which stores the state that the check box and
 * paintEvent() show.
 */
#include "Admin/Pay/PaymentCard.h"

#include "Admin/Pay/PaymentItem.h"
#include "Services/TimeDate/convertToAgo.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/color_scheme.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace paymentcard {

// The card's own room for its shadow, as the plain card keeps it.
constexpr int kShadowRoom = 3;
// Used for both the label's fixed size and the pixmap drawn in it, so the two stay equal.
constexpr int kMarkSide = 22;

Colours colours(const ThemeData& theme)
{
    if (theme.isDark()) {
        // Lighter shades keep the blue and the red readable on a dark card.
        return {QColor(0x64, 0xB5, 0xF6), QColor(0xEF, 0x53, 0x50), QColor(0x64, 0xB5, 0xF6),
                QColor(0xFF, 0x8A, 0x80), QColor(0x1C, 0x3A, 0x55)};
    }
    return {QColor(0x1E, 0x88, 0xE5), QColor(0xE5, 0x39, 0x35), QColor(0x1E, 0x88, 0xE5),
            QColor(0xFF, 0x52, 0x52), QColor(227, 242, 253)};
}

// The name and the class are isolated so that Latin letters or digits in them can't reorder the
// Arabic labels around them. A class of nothing but spaces counts as none and drops its whole
// part, bullet included.
QString studentLine(const pay::Payment& payment)
{
    // The class tells two students of one name apart before one is ticked.
    QString line = QStringLiteral("الطالب: ") + bidi::isolate(payment.student());
    if (!payment.className().trimmed().isEmpty())
        line += QStringLiteral(" • الصف: ") + bidi::isolate(payment.className());
    return line;
}

QString amountLine(const pay::Payment& payment)
{
    return QStringLiteral("المبلغ: ") + bidi::isolate(payment.amountText());
}

QString methodLine(const pay::Payment& payment)
{
    return QStringLiteral("طريقة الدفع: ") + bidi::isolate(payment.method());
}

// Without a parsed time the stored date text is shown as it is. With one, the line holds day,
// clock and the time elapsed; dayText() and clockText() are dereferenced unchecked, so both must
// have a value whenever time() has one.
QString dateLine(const pay::Payment& payment)
{
    const std::optional<QDateTime> at = payment.time();
    if (!at)
        return QStringLiteral("التاريخ: ") + bidi::isolateLtr(payment.date());
    return QStringLiteral("التاريخ: ") + bidi::isolateLtr(*payment.dayText() + u' ' + *payment.clockText())
        + QStringLiteral(" - ") + bidi::isolate(convertToAgo(*at));
}

// An exact match on the stored method text: any other spelling, even with an extra space, gets the
// colour of the other methods.
bool paidByCard(const pay::Payment& payment)
{
    return payment.method() == QStringLiteral("فيزا");
}

} // namespace paymentcard

PaymentCard::PaymentCard(pay::Payment payment, bool selectionMode, bool selected, QWidget* parent)
    : Card(parent), m_payment(std::move(payment))
{
    // Read the member from here on: the parameter has already been moved from.
    const pay::Payment& row = m_payment;
    setObjectName(QStringLiteral("paymentCard"));
    setProperty("payId", m_payment.id);
    // Right to left also mirrors the rows: the check box, added first, stands at the right edge
    // and the fees mark at the left.
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_check = new QCheckBox(this);
    m_check->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_check->setObjectName(QStringLiteral("paymentCheck"));
    // Keyboard focus stays on the card, so its own key handling decides what a key does.
    m_check->setFocusPolicy(Qt::NoFocus);
    // Qt has already flipped the box when clicked arrives. On an unticked card it goes on, is set
    // back to off here, and turns on again only when setSelection() is called with true. Calling
    // setChecked() doesn't emit clicked, so neither reset starts this handler again.
    connect(m_check, &QCheckBox::clicked, this, [this] {
        // The list decides; the box shows what it decided.
        m_check->setChecked(m_selected);
        emit toggleRequested();
    });
    header->addWidget(m_check);
    m_student = styledLabel(paymentcard::studentLine(row), QStringLiteral("paymentStudent"), 16, QFont::Bold, this);
    m_student->setMinimumWidth(1);
    m_student->setWordWrap(true);
    header->addWidget(m_student, 1);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("paymentStateMark"));
    m_state->setFixedSize(paymentcard::kMarkSide, paymentcard::kMarkSide);
    const bool complete = row.feesComplete;
    m_state->setProperty("complete", complete);
    m_state->setToolTip(complete ? QStringLiteral("الأقساط مكتملة") : QStringLiteral("الأقساط غير مكتملة"));
    header->addWidget(m_state, 0, Qt::AlignTop);
    column->addLayout(header);

    m_fee = styledLabel(row.feeLabel(), QStringLiteral("paymentFeeChip"), 12, QFont::DemiBold, this);
    m_fee->setContentsMargins(10, 3, 10, 3);
    // The alignment keeps the chip as wide as its text; without it the column would stretch it
    // across the card.
    column->addWidget(m_fee, 0, Qt::AlignLeading);

    auto* amountRow = new QHBoxLayout;
    amountRow->setSpacing(10);
    m_amount = styledLabel(paymentcard::amountLine(row), QStringLiteral("paymentAmount"), 14, QFont::DemiBold, this);
    amountRow->addWidget(m_amount);
    m_separator = new QWidget(this);
    m_separator->setObjectName(QStringLiteral("paymentMethodSeparator"));
    m_separator->setFixedSize(3, 20);
    m_separator->setAttribute(Qt::WA_StyledBackground, true);
    amountRow->addWidget(m_separator);
    m_method = styledLabel(paymentcard::methodLine(row), QStringLiteral("paymentMethod"), 14, QFont::Normal, this);
    // This label doesn't wrap, so without the tiny minimum a long method text would force the
    // whole card wider.
    m_method->setMinimumWidth(1);
    amountRow->addWidget(m_method, 1);
    column->addLayout(amountRow);

    m_date = styledLabel(QString(), QStringLiteral("paymentDate"), 12, QFont::Normal, this);
    // The label starts empty and takes its text from this function, because the elapsed part goes
    // stale while the card is open.
    relative_time::follow(m_date, [this]() -> QString { return paymentcard::dateLine(m_payment); });
    m_date->setWordWrap(true);
    m_date->setMinimumWidth(1);
    column->addWidget(m_date);

    setSelection(selectionMode, selected);
    // Comes last because it colours the labels, mark and separator created above.
    applyTheme();
}

void PaymentCard::setSelection(bool selectionMode, bool selected)
{
    m_selectionMode = selectionMode;
    m_selected = selected;
    // A hidden box takes no room in the header, so the student line moves into its place outside
    // selection mode.
    m_check->setVisible(selectionMode);
    m_check->setChecked(selected);
    setProperty("selected", selected);
    update();
}

// Makes the same choice as the separator's style sheet in applyTheme(); change both together.
QColor PaymentCard::separatorColour() const
{
    const paymentcard::Colours hues = paymentcard::colours(AppScope::themeOf(this));
    return paymentcard::paidByCard(m_payment) ? hues.visa : hues.otherMethod;
}

// Mirrors the choice of icon colour in applyTheme(), so the two must stay in step.
QColor PaymentCard::stateColour() const
{
    const paymentcard::Colours hues = paymentcard::colours(AppScope::themeOf(this));
    return m_payment.feesComplete ? hues.complete : hues.incomplete;
}

QColor PaymentCard::backgroundColour() const
{
    return m_selected ? paymentcard::colours(AppScope::themeOf(this)).selected : background();
}

// An unselected card is left to the base class. A selected one is drawn completely here, with a
// tint and an outline and no shadow.
void PaymentCard::paintEvent(QPaintEvent* event)
{
    if (!m_selected) {
        Card::paintEvent(event);
        return;
    }
    const ThemeData& theme = AppScope::themeOf(this);
    const qreal radius = theme.cardCornerRadius;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int room = paymentcard::kShadowRoom;
    // Leaves 3 pixels at each side, 2 above and 4 below: a 300 by 120 card gets an area of 294 by
    // 114 starting at (3, 2).
    const QRectF area = QRectF(rect()).adjusted(room, room - 1, -room, -room - 1);
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    painter.fillPath(path, backgroundColour());
    // The outline takes this colour on every selected card, whatever the payment method.
    painter.setPen(QPen(paymentcard::colours(theme).visa, 1.2));
    painter.drawPath(path);
}

void PaymentCard::mousePressEvent(QMouseEvent* event)
{
    if (m_tap.press(event, rect()))
        event->accept();
}

void PaymentCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_tap.release(event, rect()))
        activate();
    event->accept();
}

// Keys that don't open the card go on to the base class.
void PaymentCard::keyPressEvent(QKeyEvent* event)
{
    if (TapTracker::opensOnKey(event)) {
        activate();
        return;
    }
    Card::keyPressEvent(event);
}

// The mode is read at the moment of the tap, so one card serves both uses without being rebuilt.
void PaymentCard::activate()
{
    if (m_selectionMode)
        emit toggleRequested();
    else
        emit detailsRequested();
}

bool PaymentCard::event(QEvent* event)
{
    const bool handled = Card::event(event);
    // The theme is looked up from the card's place in the widget tree, which a new parent can
    // change, so the scope is followed again after the base class has handled the event.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

// Touches colours and the icon only, never the texts, so it can run any number of times once the
// constructor has made the child widgets.
void PaymentCard::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    const paymentcard::Colours hues = paymentcard::colours(theme);
    const bool complete = m_payment.feesComplete;
    m_state->setPixmap(assets::icon(complete ? QStringLiteral("verified") : QStringLiteral("cancel"),
                                    complete ? hues.complete : hues.incomplete)
                           .pixmap(paymentcard::kMarkSide, paymentcard::kMarkSide));
    m_separator->setStyleSheet(QStringLiteral("background: %1; border-radius: 1px;")
                                   .arg((paymentcard::paidByCard(m_payment) ? hues.visa : hues.otherMethod).name()));
    // HexArgb keeps the alpha of the scheme colours; a plain name() would drop it.
    m_fee->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; }")
                             .arg(theme.scheme->secondaryContainer.name(QColor::HexArgb),
                                  theme.scheme->onSecondaryContainer.name(QColor::HexArgb)));
    // The tint of a ticked card is light in the light theme: its text stays dark.
    const QColor text = theme.scheme->onSurface;
    setTextColour(m_student, text);
    setTextColour(m_amount, text);
    setTextColour(m_method, text);
    setTextColour(m_date, theme.scheme->onSurfaceVariant);
    setTextColour(m_check, text, {QPalette::WindowText, QPalette::Text});
    update();
}
