/*
 * Shows a set of ticked payments as the server holds them now and offers one combined receipt when
 * the rows allow it. The constructor builds the page and starts the read; the answer is matched
 * against the ticked numbers, stored in the members, and rebuild() draws from those members alone.
 * What is shown follows the loading flag, the failure text, the missing numbers and the rows, so
 * these must be set before rebuild() runs. canCombine() is the one gate for the total, the heading
 * and printing.
 */
#include "Admin/Pay/PayDetailsMultiple.h"

#include "Admin/AdminCards.h"
#include "Admin/Pay/PaymentItem.h"
#include "Admin/Pay/PaymentReceipt.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QRegularExpression>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pay_combined_screen {

const QString kCheckPath = QStringLiteral("API/Admin_kw/Pay/payCheckMultiple");
constexpr int kColumnMaxWidth = 640;
constexpr int kTotalPixels = 20;

// Numbers and amounts are isolated from the label before them, in the
// direction of their own first letter (an amount reads as Arabic text).
QString isolated(const QString& text) { return QChar(0x2068) + text + QChar(0x2069); }

// ownStudent: the row names its student and class, when the rows are not
// known to be one student's.
QWidget* rowCard(const pay::Payment& row, bool ownStudent, QWidget* parent)
{
    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("combinedRow"));
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(tokens.spaceL, tokens.spaceM, tokens.spaceL, tokens.spaceM);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(tokens.spaceXs);
    if (ownStudent) {
        texts->addWidget(styledLabel(PayDetailsMultiple::studentPrefix() + row.student(),
                                     QStringLiteral("combinedRowStudent"), tokens.textLabel, QFont::Bold, card));
        texts->addWidget(styledLabel(PayDetailsMultiple::classPrefix() + row.className(),
                                     QStringLiteral("combinedRowClass"), tokens.textBody, QFont::Normal, card));
    }
    texts->addWidget(styledLabel(row.feeLabel(), QStringLiteral("combinedRowFee"), tokens.textLabel, QFont::Bold, card));
    texts->addWidget(styledLabel(PayDetailsMultiple::receiptPrefix() + isolated(row.id),
                                 QStringLiteral("combinedRowReceipt"), tokens.textBody, QFont::Normal, card));
    // The stretch gives spare width to the texts, which keeps the amount at the far edge of the
    // card.
    line->addLayout(texts, 1);
    line->addWidget(styledLabel(isolated(row.amountText()), QStringLiteral("combinedRowAmount"), tokens.textLabel,
                                QFont::Bold, card));
    return card;
}

// The rows of the ticked numbers, in the order read, one for each number (a
// number the server sent twice counts once, one nobody ticked not at all),
// and the ticked numbers no row came back for.
struct Matched {
    QList<pay::Payment> rows;
    QStringList missing;
};
// A receipt number as the server compares it: blanks dropped, a whole
// number by its value ("01043" is 1043).
QString idKey(const QString& id)
{
    // Going through joinedIds gives the key the same blank handling as the numbers sent, so a
    // number cannot be sent in one form and matched in another.
    QString key = PayDetailsMultiple::joinedIds({id});
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (digits.match(key).hasMatch()) {
        // The last digit is kept: "000" becomes "0", not an empty key that would look like a blank
        // id. Working on the text rather than on an integer means a number of any length cannot
        // overflow.
        while (key.size() > 1 && key.startsWith(u'0'))
            key.remove(0, 1);
    }
    return key;
}

// Compares by idKey on both sides but keeps the ticked text for naming. With "01043", " 7 " and
// "9" ticked and rows 1043, 7, 7 and 55 read, the keys are 1043, 7 and 9: rows gets 1043 and the
// first 7, the second 7 and 55 are skipped, and missing gets "9".
Matched matchTicked(const QStringList& ticked, const QList<pay::Payment>& read)
{
    QStringList wanted;
    for (const QString& id : ticked) {
        // An id made of blanks alone is left out of the request by joinedIds, so it must not be
        // reported as missing either.
        if (!idKey(id).isEmpty())
            wanted << id.trimmed();
    }
    // Runs parallel to wanted: the loop over the missing numbers relies on the same index meaning
    // the same ticked id in both lists.
    QStringList wantedKeys;
    for (const QString& id : std::as_const(wanted))
        wantedKeys << idKey(id);
    Matched matched;
    QStringList found;
    for (const pay::Payment& row : read) {
        const QString key = idKey(row.id);
        // The found keys are checked as well as the wanted ones, since a row counted twice would
        // be added twice to the total.
        if (!wantedKeys.contains(key) || found.contains(key))
            continue;
        found << key;
        matched.rows << row;
    }
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        // An exact repeat among the ticked numbers is named once. The text kept is the trimmed
        // one, so the user sees the number with its leading zeros as it was ticked.
        if (!found.contains(wantedKeys.at(i)) && !matched.missing.contains(wanted.at(i)))
            matched.missing << wanted.at(i);
    }
    return matched;
}

// The class of every row when they all have the same.
std::optional<QString> sharedClass(const QList<pay::Payment>& rows)
{
    // Needs at least one row, as constFirst() may not be called on an empty list. rebuild()
    // returns before this point when m_rows is empty.
    const QString& title = rows.constFirst().className();
    for (const pay::Payment& row : rows) {
        if (row.className() != title)
            return std::nullopt;
    }
    return title;
}

} // namespace pay_combined_screen

// The state view and the scroll area share the frame's body and rebuild() shows one of them at a
// time. Both, and m_column, must exist before the first rebuild(), which uses them without a null
// check.
PayDetailsMultiple::PayDetailsMultiple(const QStringList& payIdList, const QString& studentId, QWidget* parent)
    : QWidget(parent), m_payIds(payIdList), m_studentId(studentId)
{
    using namespace pay_combined_screen;
    setObjectName(QStringLiteral("PayDetailsMultiple"));
    setLayoutDirection(Qt::RightToLeft);
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(titleText(), this);
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);

    m_state = new StateView(m_frame->bodyWidget());
    m_state->setObjectName(QStringLiteral("combinedState"));
    // A failed read is told in place, with a retry.
    connect(m_state, &StateView::retryRequested, this, [this] {
        // Set before rebuild(), which tests the loading flag first; otherwise the page would not
        // go back to the loading view while the new read runs.
        m_loading = true;
        m_failure.clear();
        rebuild();
        _loadPayments();
    });
    m_frame->body()->addWidget(m_state, 1);

    QScrollArea* area = design::contentScrollArea(m_frame->bodyWidget(), QStringLiteral("combinedArea"));
    m_content = area;
    auto* content = new QWidget(area);
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    auto* holder = new QWidget(content);
    // On a page wider than this the column stops growing, so an amount does not drift far from the
    // texts it belongs to.
    holder->setMaximumWidth(kColumnMaxWidth);
    m_column = new QVBoxLayout(holder);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(tokens.spaceS);
    centring->addWidget(holder, 1);
    area->setWidget(content);
    m_frame->body()->addWidget(area, 1);

    // m_loading starts out true, so this first call only puts up the loading view; the rows are
    // drawn when the read ends.
    rebuild();
    _loadPayments();
}

PayDetailsMultiple::~PayDetailsMultiple() = default;

// Removes white space inside a number too, not only around it: " 12 ", "" and "1 3" give "12,13".
// An empty list, or one of blanks alone, gives an empty string.
QString PayDetailsMultiple::joinedIds(const QStringList& payIdList)
{
    QStringList ids;
    for (const QString& id : payIdList) {
        QString plain = id;
        plain.remove(QRegularExpression(QStringLiteral("\\s")));
        if (!plain.isEmpty())
            ids.append(plain);
    }
    return ids.join(QLatin1Char(','));
}

// Sends the numbers with the session's season code and calls done with either the rows or a
// failure text. The rows are not yet matched to payIds here: the caller does that, and must expect
// extra, repeated or absent ones.
void pay::readCurrentRows(const QStringList& payIds, QObject* context, CurrentRowsDone done)
{
    using namespace pay_combined_screen;
    net::ReadRequest request;
    request.url = net::apiAddress(kCheckPath);
    request.form = FormBody{{QStringLiteral("payIds"), PayDetailsMultiple::joinedIds(payIds)},
                            {QStringLiteral("code"), session().seasonCodeText()}};
    // Anything but a list of payments (an object, a list holding other
    // values, a row without its number or with an amount that does not
    // read) is a failure: never read as "this payment is gone".
    request.unwrap = pay::paymentRows;
    request.prepare = pay::preparePayments;
    net::read(context, std::move(request), [done = std::move(done)](net::ReadAnswer& answer) {
        // Null when the answer carries no prepared list; the payments are then built here from the
        // raw rows.
        QList<pay::Payment>* prepared = answer.preparedAs<QList<pay::Payment>>();
        if (answer.failed()) {
            done(std::nullopt, answer.failure);
            return;
        }
        auto rows = std::make_shared<QList<pay::Payment>>(prepared ? std::move(*prepared)
                                                                   : pay::paymentsOf(answer.takeRows()));
        // done receives its own QList, which shares its data with this one, so rows is still
        // filled afterwards and its size can be tested below.
        done(*rows, QString());
        // The caller keeps the few it matched: a long list goes aside.
        if (rows->size() >= net::kFreeAsideRows)
            net::freeAside(std::move(rows));
    });
}

void PayDetailsMultiple::_loadPayments()
{
    pay::readCurrentRows(m_payIds, this, [this](const std::optional<QList<pay::Payment>>& rows, const QString& failure) {
        // After a failed read this matches against an empty list, which puts every ticked number
        // in matched.missing. That is why the missing numbers are taken over only when rows holds
        // a value: a lost connection must not be told as deleted payments.
        const pay_combined_screen::Matched matched =
            pay_combined_screen::matchTicked(m_payIds, rows.value_or(QList<pay::Payment>()));
        m_rows = matched.rows;
        // A list read whole that lacks a ticked payment: it was deleted since.
        m_missingIds = rows ? matched.missing : QStringList();
        m_failure = rows ? QString() : failure;
        // Cleared before rebuild(), which would otherwise stay on the loading view, and before
        // loaded() is emitted, so a listener finds the final state.
        m_loading = false;
        rebuild();
        emit loaded();
    });
}

QString PayDetailsMultiple::mixedText()
{
    return pay::mixedRowsText();
}

QString PayDetailsMultiple::missingText(const QStringList& payIds)
{
    // One number takes the singular wording, several the plural with the Arabic comma between
    // them. Each number is isolated left to right so that its digits and signs keep their order
    // within the Arabic sentence.
    QStringList numbers;
    for (const QString& id : payIds)
        numbers << bidi::isolateLtr(id);
    return (payIds.size() == 1 ? QStringLiteral("الدفعة رقم ") : QStringLiteral("الدفعات رقم "))
        + numbers.join(QStringLiteral("، "))
        + QStringLiteral(" لم تعد موجودة: حُذفت بعد اختيارها، ولا يُطبع وصل مجمّع بدونها");
}

bool PayDetailsMultiple::canCombine() const
{
    // The missing numbers are checked apart from combinedRefusal, which is given only the rows
    // that came back and so cannot tell that some are absent.
    return !m_rows.isEmpty() && m_missingIds.isEmpty() && !pay::combinedRefusal(rows(), m_studentId);
}

QString PayDetailsMultiple::refusalText() const
{
    // Both reasons can hold at once, for instance a deleted payment among rows that are refused as
    // well; each then stands on its own line.
    QStringList why;
    if (!m_missingIds.isEmpty())
        why << missingText(m_missingIds);
    if (!m_rows.isEmpty()) {
        if (const std::optional<QString> refusal = pay::combinedRefusal(rows(), m_studentId))
            why << *refusal;
    }
    return why.join(QLatin1Char('\n'));
}

QString PayDetailsMultiple::totalText() const
{
    if (!canCombine())
        return {};
    // The sum is kept in pay::Money and turned into text once at the end. The first row's currency
    // labels the whole sum, which is right only because canCombine() was checked above.
    pay::Money total;
    for (const pay::Payment& row : m_rows)
        total += row.amount.value_or(pay::Money());
    return pay::moneyText(total, m_rows.first().currency());
}

void PayDetailsMultiple::_generatePdf()
{
    // Checked again because this method is public and can be called without the button. The button
    // is looked up by the object name rebuild() gives it, so the two names must stay equal.
    if (canCombine())
        pay::printCombinedPayments(this, m_rows, m_studentId, findChild<QWidget*>(QStringLiteral("combinedPrintButton")));
}

void PayDetailsMultiple::rebuild()
{
    using namespace pay_combined_screen;
    // The order of the tests matters: m_rows is also empty while loading and after a failure, so
    // the empty case may be judged only once both are ruled out.
    if (m_loading) {
        m_state->showLoading();
        m_state->show();
        m_content->hide();
        return;
    }
    if (!m_failure.isEmpty()) {
        m_state->showFailure(m_failure);
        m_state->show();
        m_content->hide();
        return;
    }
    if (m_rows.isEmpty()) {
        // The reader tells an empty list from a failure: an empty list means
        // every ticked payment was deleted since, and the page names them.
        m_state->showEmpty(m_missingIds.isEmpty() ? emptyText() : missingText(m_missingIds));
        m_state->show();
        m_content->hide();
        return;
    }
    m_state->hide();
    m_content->show();
    // From here on widgets are appended to m_column and nothing is taken out first, so a second
    // pass with rows would list them twice. Retry comes from m_state, which has just been hidden.
    QWidget* holder = m_column->parentWidget();
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    // Refused rows may be two students: no heading names one of them for all.
    const bool combined = canCombine();
    if (combined) {
        const pay::Payment& first = m_rows.first();
        m_column->addWidget(styledLabel(studentPrefix() + first.student(),
                                        QStringLiteral("combinedStudent"), tokens.textTitle, QFont::Bold, holder));
        m_column->addSpacing(tokens.spaceS);
        if (const std::optional<QString> className = sharedClass(m_rows)) {
            m_column->addWidget(styledLabel(classPrefix() + *className, QStringLiteral("combinedClass"),
                                            tokens.textLabel + 1, QFont::Normal, holder));
        }
        m_column->addWidget(admin_cards::themeDivider(holder, QStringLiteral("combinedDivider")));
    }
    // The cards name student and class when no heading can speak for them. One student with rows
    // in two classes gets a student heading, no class heading, and both names on each card.
    for (const pay::Payment& row : std::as_const(m_rows))
        m_column->addWidget(rowCard(row, !combined || !sharedClass(m_rows), holder));
    m_column->addWidget(admin_cards::themeDivider(holder, QStringLiteral("combinedDivider")));
    if (combined) {
        m_column->addWidget(styledLabel(totalPrefix() + isolated(totalText()), QStringLiteral("combinedTotal"),
                                        kTotalPixels, QFont::Bold, holder));
        m_column->addSpacing(tokens.spaceXl);
        auto* print = new AppButton(AppButton::Filled, printText(), holder);
        print->setObjectName(QStringLiteral("combinedPrintButton"));
        print->setIconName(QStringLiteral("print"));
        connect(print, &QPushButton::clicked, this, &PayDetailsMultiple::_generatePdf);
        m_column->addWidget(print);
    } else {
        QLabel* mixed = styledLabel(refusalText(), QStringLiteral("combinedMixed"), tokens.textLabel, QFont::Bold, holder);
        mixed->setWordWrap(true);
        QPalette palette = mixed->palette();
        // WindowText is the role a QLabel paints its text with.
        palette.setColor(QPalette::WindowText, AppScope::themeOf(this).scheme->error);
        mixed->setPalette(palette);
        m_column->addWidget(mixed);
    }
    // Takes up the spare height, so that a short list stays at the top instead of spreading out.
    m_column->addStretch(1);
}
