#include "Admin/Pay/PayEdit.h"

#include "Admin/AdminCards.h"
#include "Admin/Pay/PaymentItem.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Constant/List_offline.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/FormPieces.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/Design/TextField.h"
#include "UI/Navigator.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"
#include "Widget/TextDirectionFollower.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <optional>

namespace pay_edit_screen {

const QString kEditPath = QStringLiteral("API/Admin_kw/Pay/Pay_Edit");
constexpr int kColumnMaxWidth = 640;
constexpr int kSpacing = 14;
constexpr int kRing = 28;
constexpr int kNoteLines = 3;
constexpr int kStudentPixels = 18;
constexpr int kClassPixels = 14;

// A stored value that is there: absent, null and empty texts are not.
std::optional<QString> present(const std::optional<QString>& text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

// Fills picker with entries (value, text) and chooses value, adding it as an
// extra entry when the list lacks it; with no value, an entry saying none is
// set comes first and is chosen.
void fillPicker(DropDown* picker, const QList<QPair<QString, QString>>& entries, const std::optional<QString>& value)
{
    if (!value)
        picker->addItem(PayEdit::unsetText(), QString());
    for (const auto& [data, text] : entries)
        picker->addItem(text, data);
    if (!value) {
        picker->setCurrentIndex(0);
        return;
    }
    int index = picker->findData(*value);
    if (index < 0) {
        picker->addItem(*value, *value);
        index = picker->count() - 1;
    }
    picker->setCurrentIndex(index);
}

QList<QPair<QString, QString>> same(const QStringList& words)
{
    QList<QPair<QString, QString>> entries;
    for (const QString& word : words)
        entries.append({word, word});
    return entries;
}

// A picker followed by its label, as the form's rows read right to left.
QHBoxLayout* labelledPicker(DropDown* picker, const QString& label, const QString& labelName, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(AppScope::themeOf(parent).tokens.spaceM);
    row->addWidget(picker, 1);
    row->addWidget(styledLabel(label, labelName, AppScope::themeOf(parent).tokens.textLabel, QFont::Bold, parent));
    return row;
}

} // namespace pay_edit_screen

QString PayEdit::fallbackYear()
{
    return items_year().value(0);
}

PayEdit::PayEdit(Json payment, QWidget* parent) : PayEdit(std::make_shared<const Json>(std::move(payment)), parent) {}

PayEdit::PayEdit(const pay::Payment& payment, QWidget* parent) : PayEdit(payment.sharedRow(), parent) {}

PayEdit::PayEdit(std::shared_ptr<const Json> shared, QWidget* parent)
    : QWidget(parent), m_payment(shared ? std::move(shared) : std::make_shared<const Json>())
{
    const Json& payment = *m_payment;
    using namespace pay_edit_screen;
    setObjectName(QStringLiteral("PayEdit"));
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    setLayoutDirection(Qt::RightToLeft);
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(titleText(), this);
    outer->addWidget(m_frame);
    const admin_cards::CentredForm form = admin_cards::centredForm(m_frame, QStringLiteral("payEditArea"), kColumnMaxWidth,
                                                                   kSpacing);
    QWidget* holder = form.form;
    QVBoxLayout* column = form.column;

    // A name and a class take a line or a few: one of megabytes is shown as
    // far as the widest line holds, laid out again at every layout.
    QLabel* student = styledLabel(studentPrefix() + pay::shownTextOf(payment, "student", kLineTextLimit),
                                  QStringLiteral("payEditStudent"), kStudentPixels, QFont::Bold, holder);
    student->setWordWrap(true);
    column->addWidget(student);
    QLabel* title = styledLabel(classPrefix() + pay::shownTextOf(payment, "title", kLineTextLimit),
                                QStringLiteral("payEditClass"), kClassPixels, QFont::Normal, holder);
    // The theme's quiet text colour, readable on the page in both themes.
    title->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(title);
    column->addWidget(admin_cards::themeDivider(holder, QStringLiteral("payEditDivider")));

    m_typePicker = new DropDown(holder);
    m_typePicker->setObjectName(QStringLiteral("payEditTypePicker"));
    // A detail the payment does not hold stays unset: sent only once chosen.
    // Each stored text is read out of the row once: a long one costs
    // milliseconds a copy.
    const std::optional<QString> storedType = pay::valueText(payment, "payment_type");
    fillPicker(m_typePicker, pay::feeTypeLabels(), present(storedType));
    m_readType = as_read::Field(storedType, feeType());
    column->addLayout(labelledPicker(m_typePicker, typeLabel(), QStringLiteral("payEditTypeLabel"), holder));

    m_amount = new TextField(holder);
    m_amount->setObjectName(QStringLiteral("payEditAmount"));
    m_amount->setPlaceholderText(amountLabel());
    m_amount->setLeadingIcon(QStringLiteral("attach_money"));
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->setStoredText(pay::valueText(payment, "money"));
    column->addWidget(m_amount);

    m_currency = new TextField(holder);
    m_currency->setObjectName(QStringLiteral("payEditCurrency"));
    m_currency->setPlaceholderText(currencyLabel());
    m_currency->setStoredText(pay::valueText(payment, "currency"));
    column->addWidget(m_currency);

    m_methodPicker = new DropDown(holder);
    m_methodPicker->setObjectName(QStringLiteral("payEditMethodPicker"));
    const std::optional<QString> storedMethod = pay::valueText(payment, "payment_method");
    fillPicker(m_methodPicker, same(pay::paymentMethods()), present(storedMethod));
    m_readMethod = as_read::Field(storedMethod, method());
    column->addLayout(labelledPicker(m_methodPicker, methodLabel(), QStringLiteral("payEditMethodLabel"), holder));

    m_yearPicker = new DropDown(holder);
    m_yearPicker->setObjectName(QStringLiteral("payEditYearPicker"));
    const std::optional<QString> storedYear = pay::valueText(payment, "year");
    // A payment stored without a year keeps none unless the user picks one.
    fillPicker(m_yearPicker, same(items_year()), present(storedYear).value_or(fallbackYear()));
    m_readYear = as_read::Field(storedYear, year());
    column->addLayout(labelledPicker(m_yearPicker, yearLabel(), QStringLiteral("payEditYearLabel"), holder));

    auto* noteEdit = new StoredTextEdit;
    auto* noteBox = new form_pieces::EditBox(noteEdit, noteLabel(), QStringLiteral("notes"), tokens.iconSize,
                                             holder);
    noteBox->setObjectName(QStringLiteral("payEditNoteBox"));
    m_note = noteEdit;
    m_note->setObjectName(QStringLiteral("payEditNote"));
    m_note->setAccessibleName(noteLabel());
    m_note->setTabChangesFocus(true);
    // Right to left for Arabic, left to right for a note in Latin letters.
    followTextDirection(m_note);
    // A note stored as the text "null" shows empty and goes back as stored.
    const std::optional<QString> storedNote = pay::valueText(payment, "note");
    m_note->setStoredText(storedNote, pay::noteOf(storedNote).value_or(QString()));
    noteBox->growWithText(kNoteLines);
    column->addWidget(noteBox);

    m_save = new AppButton(AppButton::Filled, saveText(), holder);
    m_save->setObjectName(QStringLiteral("payEditSaveButton"));
    m_save->setIconName(QStringLiteral("save"));
    connect(m_save, &QPushButton::clicked, this, &PayEdit::_submitEdit);
    column->addWidget(m_save);
    m_ring = new ProgressRing(kRing, holder);
    m_ring->setObjectName(QStringLiteral("payEditSaving"));
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    column->addStretch(1);
    refresh();
}

PayEdit::~PayEdit() = default;

QString PayEdit::feeType() const
{
    return m_typePicker->currentData().toString();
}

QString PayEdit::method() const
{
    return m_methodPicker->currentData().toString();
}

QString PayEdit::year() const
{
    return m_yearPicker->currentData().toString();
}

void PayEdit::refresh()
{
    m_save->setVisible(!m_saving);
    m_save->setEnabled(!m_saving);
    m_ring->setVisible(m_saving);
}

void PayEdit::_submitEdit()
{
    using namespace pay_edit_screen;
    if (m_saving)
        return;
    const QString amount = m_amount->text();
    // A detail the payment lacked may stay unset; one the user emptied may not.
    if (amount.isEmpty() || (m_currency->text().isEmpty() && m_currency->isEdited())) {
        showMessage(missingFieldsText(), this);
        return;
    }
    // A stored amount that is no number would make the row unreadable on
    // every payment screen.
    if (!pay::Money::parse(amount)) {
        showMessage(badAmountText(), this);
        return;
    }
    m_saving = true;
    refresh();

    // Each detail as read unless the user changed it; one the payment does
    // not hold is left out, and the server keeps it so.
    FormBody form{{QStringLiteral("id"), pay::payId(*m_payment)}};
    const auto put = [&form](const char* key, const std::optional<QString>& value) {
        if (value)
            form.add(QString::fromLatin1(key), *value);
    };
    put("money", m_amount->sendBack());
    put("currency", m_currency->sendBack());
    put("payment_method", m_readMethod.sendBack(method()));
    put("payment_type", m_readType.sendBack(feeType()));
    put("year", m_readYear.sendBack(year()));
    put("note", m_note->sendBack());
    form.add(QStringLiteral("code"), session().seasonCodeText());
    // Not tied to the page: once it is gone the application tells the outcome.
    QPointer<PayEdit> self(this);
    net::postFormAnswer(net::apiAddress(kEditPath), form, nullptr, net::AnswerRule::StatusIgnored,
                        [self](const net::AdminAnswer& answer) {
        if (self)
            self->readAnswer(answer);
        else
            write_notice::tell(answer);
    });
}

void PayEdit::readAnswer(const net::AdminAnswer& answer)
{
    using namespace pay_edit_screen;
    bool done = false;
    // The server explains a refusal in its "msg"; the rule reads it whatever the status.
    if (answer.outcome == net::AnswerOutcome::Refused) {
        if (answer.message)
            showMessage(*answer.message, this);
    } else if (!answer.succeeded()) {
        showMessage(net::failureText(answer, QString(), failedText()), this);
    } else {
        showMessage(savedText(), this);
        done = true;
    }
    m_saving = false;
    refresh();
    emit saveFinished();
    if (done) {
        emit saved();
        Navigator* navigator = Navigator::of(this);
        if (navigator && navigator->topPage() == this)
            navigator->pop(true);
    }
}
