#include "Admin/Pay/PayDetails.h"

#include "Admin/AdminCards.h"
#include "Admin/Pay/PayDetailsMultiple.h"
#include "Admin/Pay/PayEdit.h"
#include "Admin/Pay/PaymentReceipt.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Data/number_to_word_arabic.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/LongTextView.h"
#include "UI/Design/PageFrame.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"

#include <QApplication>
#include <QEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPair>
#include <QPushButton>
#include <QTextLayout>
#include <QtMath>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace pay_details_screen {

const QString kDeletePath = QStringLiteral("API/Admin_kw/Pay/Pay_Delete");
constexpr int kColumnMaxWidth = 640;

// Whether a value both copies of a payment hold differs (the list's rows and
// the check's may carry different sets of keys).
bool differs(const Json& current, const Json& shown)
{
    if (!current.is_object() || !shown.is_object())
        return current != shown;
    for (auto it = current.begin(); it != current.end(); ++it) {
        const auto other = shown.find(it.key());
        if (other != shown.end() && *other != it.value())
            return true;
    }
    return false;
}
constexpr int kLinePixels = 18;
constexpr int kLineGap = 10;
constexpr int kDividerInset = 48;
const QColor kTealAccent(0x64, 0xFF, 0xDA);
const QColor kPinkAccent(0xFF, 0x40, 0x81);
const QColor kRedAccent(0xFF, 0x52, 0x52);

// An amount kept left to right as one unit (its sign stays on its left),
// then the blanks and the currency in the line's own direction.
QString withCurrency(const QString& amount, const QString& blanks, const QString& currency)
{
    return bidi::isolateLtr(amount) + blanks + currency;
}

// Where a refusal to open is told: the active window, else the first shown
// application window (a factory has no screen of its own yet).
QWidget* messageContext()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen)
            return window;
    }
    return nullptr;
}

// A selectable wrapped line measured with a layout of its own, once for
// each width asked: the label measured every size asked on its document
// (its hint at 80 characters, its minimum at no width, each height asked)
// and laid the document out again after each, for fourteen lines of up to
// hundreds of characters. The label still draws and selects the text.
class DetailLine : public QLabel {
public:
    DetailLine(QWidget* parent, int hintWidth) : QLabel(parent), m_hintWidth(hintWidth) {}

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override
    {
        for (const auto& [known, height] : m_heights) {
            if (known == width)
                return height;
        }
        const QMargins margins = contentsMargins();
        const int inner = std::max(1, width - margins.left() - margins.right());
        QTextLayout layout(text(), font());
        QTextOption option(alignment());
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(layoutDirection());
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        qreal lines = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(inner);
            lines += line.height();
        }
        layout.endLayout();
        const int height = std::max(qCeil(lines), fontMetrics().height()) + margins.top() + margins.bottom();
        // A pass asks a few widths (the hint's, the page's); a resize asks new ones.
        if (m_heights.size() >= 4)
            m_heights.removeFirst();
        m_heights.append({width, height});
        return height;
    }

    QSize sizeHint() const override { return {m_hintWidth, heightForWidth(m_hintWidth)}; }

    // Narrow as a few letters: the column's width decides, the height follows it.
    QSize minimumSizeHint() const override
    {
        const QMargins margins = contentsMargins();
        return {fontMetrics().averageCharWidth() * 4 + margins.left() + margins.right(),
                fontMetrics().height() + margins.top() + margins.bottom()};
    }

protected:
    void changeEvent(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ContentsRectChange:
        case QEvent::LayoutDirectionChange:
            m_heights.clear();
            break;
        default:
            break;
        }
        QLabel::changeEvent(event);
    }

private:
    int m_hintWidth;
    mutable QList<QPair<int, int>> m_heights;
};

QLabel* detailLine(const QString& text, const QString& objectName, int pixels, QFont::Weight weight, QWidget* parent)
{
    auto* line = new DetailLine(parent, kColumnMaxWidth);
    line->setObjectName(objectName);
    line->setFont(withPixelSize(line->font(), pixels, weight));
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignCenter);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setPlainText(line, text);
    return line;
}

// A divider inset on both sides.
QWidget* insetDivider(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(kDividerInset, 0, kDividerInset, 0);
    row->addWidget(admin_cards::themeDivider(holder, QStringLiteral("payDetailsDivider")));
    return holder;
}

} // namespace pay_details_screen

PayDetails::PayDetails(Json payment, QWidget* parent)
    : PayDetails(std::make_shared<const Json>(std::move(payment)), parent)
{
}

PayDetails::PayDetails(std::shared_ptr<const Json> payment, QWidget* parent)
    : QWidget(parent), m_record(pay::Payment::of(std::move(payment)))
{
    using namespace pay_details_screen;
    setObjectName(QStringLiteral("PayDetails"));
    setLayoutDirection(Qt::RightToLeft);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(titleText(), this);
    outer->addWidget(m_frame);

    m_edit = new AppButton(AppButton::Filled, editText(), m_frame);
    m_edit->setObjectName(QStringLiteral("payEditButton"));
    m_edit->setIconName(QStringLiteral("edit"));
    m_edit->setAccent(kTealAccent);
    connect(m_edit, &QPushButton::clicked, this, &PayDetails::openEdit);
    m_frame->addAction(m_edit);
    m_delete = new AppButton(AppButton::Filled, deleteText(), m_frame);
    m_delete->setObjectName(QStringLiteral("payDeleteButton"));
    m_delete->setIconName(QStringLiteral("delete"));
    m_delete->setAccent(kPinkAccent);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        PayDelete(m_record.student() + QStringLiteral(" - ") + m_record.className(), m_record.id);
    });
    m_frame->addAction(m_delete);

    const admin_cards::CentredForm form =
        admin_cards::centredForm(m_frame, QStringLiteral("payDetailsArea"), kColumnMaxWidth, kLineGap);
    QWidget* holder = form.form;
    QVBoxLayout* column = form.column;

    const pay::Payment& record = m_record;
    const Json& row = record.row();
    // A currency, fee type, date, year or method is a few words: more of one
    // is shown cut short, as the page lays out every line wrapped (the
    // currency four times) and a long one would hold the window.
    constexpr qsizetype kShortField = 200;
    // A note shows a paragraph on the page (its lines are laid out at every
    // layout); the button under it reads it whole.
    constexpr qsizetype kNoteShown = 2 * kLineTextLimit;
    const auto shortText = [](const QString& text) { return shownText(text, kShortField); };
    // Read out of the row no further than shown.
    const auto shortField = [&row, &shortText](const char* key) {
        return shortText(pay::shownTextOf(row, key, kShortField));
    };
    const QString currency = shortField("currency");
    const QString label = pay::feeLabel(shortField("payment_type"));
    const QString date = shortField("date");
    const std::optional<QString> day = record.dayText();
    const std::optional<QString> clock = record.clockText();

    // Every figure as the receipt prints it; one that does not read is shown
    // as stored, one the row lacks as "—" (and then no remainder either).
    const auto figure = [&shortText](const std::optional<pay::Money>& amount, const std::optional<QString>& stored) {
        return amount ? amount->exactGroupedText() : stored ? shortText(*stored) : pay::absentText();
    };
    const std::optional<pay::Money>& amount = record.amount;
    const QString costText = figure(record.cost, record.costStored);
    const QString paidText = figure(record.paid, record.paidStored);
    const std::optional<pay::Money> remaining = record.remaining();
    const QString remainingText = remaining ? figure(remaining, std::nullopt) : pay::absentText();
    const QString twoBlanks = QStringLiteral("  ");
    // A note stored as the text "null" is none, as pay::noteOf reads it.
    std::optional<QString> note;
    if (const Json* stored = json::member(row, "note"); stored && !stored->is_null() && !stored->is_structured()) {
        note = pay::shownTextOf(row, "note", kNoteShown);
        if (*note == QLatin1String("null"))
            note.reset();
    }

    const QStringList texts{
        QStringLiteral("رقم الدفع: ") + bidi::isolateLtr(record.id),
        QStringLiteral("الطالب: ") + bidi::isolate(pay::shownTextOf(row, "student", kLineTextLimit)),
        QStringLiteral("الصف: ") + bidi::isolate(pay::shownTextOf(row, "title", kLineTextLimit)),
        QStringLiteral("تصنيف الدفعة: ") + label,
        QStringLiteral("السنة: ") + bidi::isolateLtr(shortField("year")),
        QStringLiteral("المبلغ: ") + (amount ? withCurrency(figure(amount, std::nullopt), QStringLiteral(" "), currency)
                                              : bidi::isolate(figure(std::nullopt, record.amountStored))),
        QStringLiteral("المبلغ كتابتاً: ") + (amount ? pay::amountInWords(*amount) : QString()),
        QStringLiteral("طريقة الدفع: ")
            + bidi::isolate(shortField("payment_method")),
        QStringLiteral("التاريخ: ") + bidi::isolateLtr(day.value_or(date)),
        QStringLiteral("الوقت: ") + bidi::isolateLtr(clock.value_or(QString())),
        QStringLiteral("المبلغ الكلي المطلوب (") + label + QStringLiteral("): ")
            + withCurrency(costText, twoBlanks, currency),
        QStringLiteral("المبلغ المتبقي: ") + withCurrency(remainingText, twoBlanks, currency),
        QStringLiteral("المبلغ المدفوع: ") + withCurrency(paidText, twoBlanks, currency),
        QStringLiteral("الملاحظة: ") + bidi::isolate(note ? shownText(*note, kNoteShown) : noNoteText()),
    };
    for (int i = 0; i < texts.size(); ++i) {
        const bool bold = i == 0 || i == 3;
        QLabel* line = detailLine(texts.at(i), QStringLiteral("payLine%1").arg(i + 1), kLinePixels,
                                  bold ? QFont::Bold : QFont::Normal, holder);
        m_lines.append(line);
        column->addWidget(line);
        if (i == 9)
            column->addWidget(insetDivider(holder));
    }
    // The note is read whole only when the button is pressed.
    long_text::addWholeTextButton(column, QStringLiteral("الملاحظة"), note && note->size() > kNoteShown,
                                  [payment = record.sharedRow()] { return pay::noteOf(*payment).value_or(QString()); });
    column->addWidget(insetDivider(holder));

    m_print = new AppButton(AppButton::Filled, printText(), holder);
    m_print->setObjectName(QStringLiteral("payPrintButton"));
    m_print->setIconName(QStringLiteral("print"));
    connect(m_print, &QPushButton::clicked, this, &PayDetails::_generatePdf);
    column->addWidget(m_print, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

PayDetails::~PayDetails()
{
    // The answer of a running deletion no longer reaches this screen: the
    // sheet is released first, then it goes with its payment.
    if (m_pendingDone)
        m_pendingDone(false);
    if (m_sheet)
        m_sheet->dismiss();
}

QString PayDetails::lineText(int n) const
{
    if (n < 1 || n > m_lines.size())
        return {};
    return m_lines.at(n - 1)->text();
}

void PayDetails::openEdit()
{
    if (m_openingEdit || !Navigator::of(this))
        return;
    const QString id = m_record.id;
    QPointer<PayDetails> self(this);
    // The record's row is shared, not copied, on its way to the form: every
    // stored text of a payment may run to megabytes.
    auto open = [self](const pay::Payment& payment) {
        Navigator* navigator = self ? Navigator::of(self) : nullptr;
        if (!navigator)
            return;
        SlideRightRoute route([payment]() -> QWidget* { return new PayEdit(payment); });
        route.name = QStringLiteral("PayEdit");
        navigator->push(std::move(route), [self](const QVariant& result) {
            if (self && result.typeId() == QMetaType::Bool && result.toBool())
                self->closeSelf();
        });
    };
    if (id.isEmpty()) {
        // Nothing to read it again by; the form cannot save such a row either.
        open(m_record);
        return;
    }
    // The list's copy may be stale: the form re-sends every field, and would
    // undo a change made elsewhere since the list was read.
    m_openingEdit = true;
    m_edit->setEnabled(false);
    pay::readCurrentRows({id}, this, [self, id, open](const std::optional<QList<pay::Payment>>& rows,
                                                      const QString& failure) {
        if (!self)
            return;
        self->m_openingEdit = false;
        self->m_edit->setEnabled(!self->m_busy);
        if (!rows) {
            showMessage(failure, self);
            return;
        }
        const auto current = std::find_if(rows->cbegin(), rows->cend(),
                                          [&id](const pay::Payment& row) { return row.id == id; });
        if (current == rows->cend()) {
            showMessage(editGoneText(), self);
            return;
        }
        open(*current);
    });
}

AdminSheet* PayDetails::PayDelete(const QString& title, const QString& payId)
{
    using namespace pay_details_screen;
    if (m_sheet && m_sheet->isOpen())
        return m_sheet;
    auto* sheet = new AdminSheet(this);
    sheet->setObjectName(QStringLiteral("payDeleteSheet"));
    sheet->setLayoutDirection(Qt::RightToLeft);
    sheet->setTitle(sheetTitle());
    sheet->setText(sheetPrefix() + bidi::isolate(title));
    sheet->setConfirm(confirmText(), QStringLiteral("delete"), kRedAccent);
    sheet->setRequest([this, payId](AdminSheet::Done done) { PayDelete_Code(payId, std::move(done)); });
    m_sheet = sheet;
    sheet->open();
    return sheet;
}

void PayDetails::PayDelete_Code(const QString& payId, AdminSheet::Done done)
{
    using namespace pay_details_screen;
    if (m_busy)
        return;
    setBusy(true);
    m_pendingDone = done;
    const FormBody form{{QStringLiteral("id"), payId}, {QStringLiteral("code"), session().seasonCodeText()}};
    QPointer<PayDetails> self(this);
    net::postFormAnswer(net::apiAddress(kDeletePath), form, nullptr, net::AnswerRule::Plain,
                        [self, done](const net::AdminAnswer& answer) {
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        const bool deleted = admin_cards::reportAnswer(answer, self, deletedText(), notDeletedText());
        self->setBusy(false);
        self->m_pendingDone = {};
        if (done)
            done(deleted);
        emit self->deleteFinished();
        // The sheet went with done; the details follow it.
        if (deleted)
            self->closeSelf();
    });
}

void PayDetails::_generatePdf()
{
    // The shown copy was read with the list and may have been edited or
    // deleted since: the receipt holds what the server holds now.
    if (m_printing)
        return;
    const QString id = m_record.id;
    if (id.isEmpty()) {
        pay::printSingleReceipt(this, m_record, {}, m_print);
        return;
    }
    m_printing = true;
    if (m_print)
        m_print->setEnabled(false);
    QPointer<PayDetails> self(this);
    pay::readCurrentRows({id}, this, [self, id](const std::optional<QList<pay::Payment>>& rows, const QString& failure) {
        if (!self)
            return;
        self->m_printing = false;
        if (self->m_print)
            self->m_print->setEnabled(true);
        if (!rows) {
            showMessage(failure, self);
            return;
        }
        const auto current = std::find_if(rows->cbegin(), rows->cend(),
                                          [&id](const pay::Payment& row) { return row.id == id; });
        if (current == rows->cend()) {
            showMessage(goneText(), self);
            return;
        }
        const bool changed = pay_details_screen::differs(current->row(), self->m_record.row());
        pay::printSingleReceipt(self, *current, [self, changed](bool shown, const QString&) {
            if (shown && changed)
                showMessage(changedText(), self);
        }, self->m_print);
    });
}

void PayDetails::setBusy(bool busy)
{
    m_busy = busy;
    m_edit->setEnabled(!busy);
    m_delete->setEnabled(!busy);
}

void PayDetails::closeSelf()
{
    Navigator* navigator = Navigator::of(this);
    if (navigator && navigator->topPage() == this)
        navigator->pop();
}

void registerPayDetails()
{
    screens::registerScreen(QStringLiteral("PayDetails"), [](const QVariantMap& arguments) -> QWidget* {
        std::shared_ptr<const Json> row = screens::sharedRow(arguments, QStringLiteral("paymentJson"));
        if (!row) {
            qWarning().noquote() << "PayDetails not opened: the payment is not a JSON object";
            showMessage(PayDetails::badRowText(), pay_details_screen::messageContext());
            return nullptr;
        }
        return new PayDetails(std::move(row));
    });
}
