/*
 * Moves the students of one class into another with a single form post, started by an
 * administrator. The constructor stacks three cards in a scrolled column: the explanation with the
 * choice of kind, the transfer controls and the advice. The drop-down handlers store the chosen
 * kind and class ids in members and call refresh, which turns that state into the visible page,
 * button and ring. The button runs transferAll, which checks the two ids and asks for
 * confirmation; confirming runs changeClassAll, which posts the request and keeps m_sending set
 * until the answer arrives.
 */
#include "Admin/ClassStudentChange.h"

#include "Admin/AdminCards.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"
#include "utils/lookup_lists.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace class_transfer_screen {

Q_LOGGING_CATEGORY(lcClassTransfer, "velmora.admin.transfer")

const QString kTransferPath = QStringLiteral("API/Admin_kw/Student/ClassStudent_Change");

// An upper bound in pixels: a wider window leaves the cards at 640, a narrower one shrinks them.
constexpr int kColumnMaxWidth = 640;
constexpr int kSendingRing = 28;

// The values serve both as row numbers in the kind drop-down and as page numbers in m_kinds, so
// the items and the pages have to be added in this order.
enum KindIndex { Whole = 0, Partial = 1 };

// A hairline between the card's lines.
QWidget* transferDivider(QWidget* parent)
{
    return admin_cards::themeDivider(parent, QStringLiteral("transferDivider"));
}

// Word wrap lets a long sentence take more lines instead of widening the card to its full length.
QLabel* wrapping(const QString& text, const QString& objectName, int pixels, QFont::Weight weight, QWidget* parent)
{
    QLabel* label = styledLabel(text, objectName, pixels, weight, parent);
    label->setWordWrap(true);
    return label;
}

// Installs the layout on the card by passing it as the parent, so the card must not have a layout
// yet.
QVBoxLayout* cardColumn(Card* card)
{
    const DesignTokens& tokens = AppScope::themeOf(card).tokens;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    column->setSpacing(tokens.spaceM);
    return column;
}

// Reads classesList() once, when the screen is built; a list that changes later does not reach an
// open picker. Each item shows the title and carries the id as its data, which is what the
// handlers read.
DropDown* classPicker(const QString& objectName, QWidget* parent)
{
    auto* picker = new DropDown(parent);
    picker->setObjectName(objectName);
    for (const LookupRow& row : classesList())
        picker->addItem(row.title, row.idText());
    // QComboBox selects the first item added to an empty box. Without this reset the picker would
    // show a class while m_currentClass or m_targetClass is still empty, and transferAll would
    // refuse a choice that looks made.
    picker->setCurrentIndex(-1);
    return picker;
}

} // namespace class_transfer_screen

ClassStudentChange::ClassStudentChange(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClassStudentChange"));
    setLayoutDirection(Qt::RightToLeft);
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(titleText(), this);
    outer->addWidget(m_frame);
    // The frame's own margins go, so the scroll area reaches its edges; the spacing sits inside
    // the content and scrolls with it.
    m_frame->body()->setContentsMargins(0, 0, 0, 0);

    QScrollArea* area = design::contentScrollArea(m_frame->bodyWidget(), QStringLiteral("transferArea"));
    auto* content = new QWidget(area);
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    auto* holder = new QWidget(content);
    holder->setMaximumWidth(class_transfer_screen::kColumnMaxWidth);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens.spaceL);
    column->addWidget(buildChoiceCard(holder));
    column->addWidget(buildTransferCard(holder));
    column->addWidget(buildAdviceCard(holder));
    // Takes the spare height of a tall window, so the cards keep their own heights at the top.
    column->addStretch(1);
    // Once the holder has reached its maximum width, the layout centres it in the remaining space,
    // since no alignment is given.
    centring->addWidget(holder, 1);
    area->setWidget(content);
    m_frame->body()->addWidget(area, 1);

    // Needs the page stack, the button and the ring, all made in buildTransferCard, so it comes
    // after the cards are built.
    refresh();
}

ClassStudentChange::~ClassStudentChange() = default;

QWidget* ClassStudentChange::buildChoiceCard(QWidget* parent)
{
    using namespace class_transfer_screen;
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("transferChoiceCard"));
    QVBoxLayout* column = cardColumn(card);
    column->addWidget(wrapping(noteHeading(), QStringLiteral("transferNoteHeading"), tokens.textTitle, QFont::Bold, card));
    column->addWidget(transferDivider(card));
    column->addWidget(wrapping(wholeKind(), QStringLiteral("wholeKindTitle"), tokens.textLabel, QFont::Bold, card));
    column->addWidget(wrapping(wholeExplanation(), QStringLiteral("wholeKindText"), tokens.textBody, QFont::Normal, card));
    column->addWidget(wrapping(partialKind(), QStringLiteral("partialKindTitle"), tokens.textLabel, QFont::Bold, card));
    column->addWidget(
        wrapping(partialExplanation(), QStringLiteral("partialKindText"), tokens.textBody, QFont::Normal, card));
    column->addWidget(transferDivider(card));
    column->addWidget(wrapping(chooseKindText(), QStringLiteral("chooseKindText"), tokens.textLabel, QFont::Normal, card));
    m_kind = new DropDown(card);
    m_kind->setObjectName(QStringLiteral("transferKindChoice"));
    m_kind->setFont(withPixelSize(m_kind->font(), tokens.textBody, QFont::Bold));
    m_kind->addItem(wholeKind(), wholeKind());
    m_kind->addItem(partialKind(), partialKind());
    m_kind->setCurrentIndex(Whole);
    // The activated signal comes from the user's choice, not from setCurrentIndex, so the preset
    // above does not pass through here; it agrees with m_partial starting as false.
    connect(m_kind, &QComboBox::activated, this, [this](int index) {
        m_partial = index == Partial;
        refresh();
    });
    column->addWidget(m_kind);
    column->addWidget(transferDivider(card));
    return card;
}

QWidget* ClassStudentChange::buildTransferCard(QWidget* parent)
{
    using namespace class_transfer_screen;
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("transferCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    // Both pages are built once and only swapped by refresh.
    m_kinds = new QStackedWidget(card);
    m_kinds->setObjectName(QStringLiteral("transferKinds"));
    column->addWidget(m_kinds);

    // The whole class. The choices live as long as the screen, so switching
    // the kind back shows them again.
    auto* whole = new QWidget(m_kinds);
    whole->setObjectName(QStringLiteral("wholeTransfer"));
    auto* wholeColumn = new QVBoxLayout(whole);
    wholeColumn->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    wholeColumn->setSpacing(tokens.spaceM);
    wholeColumn->addWidget(wrapping(wholeKind(), QStringLiteral("wholeHeading"), tokens.textTitle, QFont::Bold, whole));
    wholeColumn->addWidget(transferDivider(whole));
    wholeColumn->addWidget(
        wrapping(currentClassText(), QStringLiteral("currentClassText"), tokens.textLabel, QFont::Normal, whole));
    m_current = classPicker(QStringLiteral("currentClassChoice"), whole);
    // Keeps the id from the item's data, not the title, because the request and the same-class
    // check both work on ids.
    connect(m_current, &QComboBox::activated, this, [this](int index) {
        m_currentClass = m_current->itemData(index).toString();
        refresh();
    });
    wholeColumn->addWidget(m_current);
    wholeColumn->addWidget(transferDivider(whole));
    wholeColumn->addWidget(
        wrapping(targetClassText(), QStringLiteral("targetClassText"), tokens.textLabel, QFont::Normal, whole));
    m_target = classPicker(QStringLiteral("targetClassChoice"), whole);
    connect(m_target, &QComboBox::activated, this, [this](int index) {
        m_targetClass = m_target->itemData(index).toString();
        refresh();
    });
    wholeColumn->addWidget(m_target);
    wholeColumn->addWidget(transferDivider(whole));
    m_transferAll = new AppButton(AppButton::Filled, transferAllText(), whole);
    m_transferAll->setObjectName(QStringLiteral("transferAllButton"));
    m_transferAll->setIconName(QStringLiteral("shuffle"));
    connect(m_transferAll, &QPushButton::clicked, this, &ClassStudentChange::transferAll);
    wholeColumn->addWidget(m_transferAll);
    // Shares the column with the button above; refresh shows exactly one of the two, so the ring
    // appears where the button was.
    m_sendingRing = new ProgressRing(kSendingRing, whole);
    m_sendingRing->setObjectName(QStringLiteral("transferSending"));
    wholeColumn->addWidget(m_sendingRing, 0, Qt::AlignHCenter);
    m_kinds->addWidget(whole);

    auto* partial = new QWidget(m_kinds);
    partial->setObjectName(QStringLiteral("partialTransfer"));
    auto* partialColumn = new QVBoxLayout(partial);
    partialColumn->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    partialColumn->setSpacing(tokens.spaceM);
    partialColumn->addWidget(
        wrapping(partialKind(), QStringLiteral("partialHeading"), tokens.textTitle, QFont::Bold, partial));
    partialColumn->addWidget(transferDivider(partial));
    partialColumn->addWidget(
        wrapping(notAvailableText(), QStringLiteral("partialNotAvailable"), tokens.textLabel, QFont::Normal, partial));
    partialColumn->addWidget(transferDivider(partial));
    m_transferNow = new AppButton(AppButton::Filled, transferNowText(), partial);
    m_transferNow->setObjectName(QStringLiteral("transferNowButton"));
    m_transferNow->setIconName(QStringLiteral("shuffle"));
    m_transferNow->setEnabled(false);
    partialColumn->addWidget(m_transferNow);
    partialColumn->addStretch(1);
    m_kinds->addWidget(partial);
    return card;
}

QWidget* ClassStudentChange::buildAdviceCard(QWidget* parent)
{
    using namespace class_transfer_screen;
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("transferAdviceCard"));
    QVBoxLayout* column = cardColumn(card);
    column->addWidget(wrapping(noteHeading(), QStringLiteral("adviceHeading"), tokens.textTitle, QFont::Bold, card));
    column->addWidget(transferDivider(card));
    column->addWidget(wrapping(adviceText(), QStringLiteral("adviceText"), tokens.textBody, QFont::Normal, card));
    QLabel* order = wrapping(adviceOrderText(), QStringLiteral("adviceOrderText"), tokens.textBody, QFont::Bold, card);
    order->setAlignment(Qt::AlignCenter);
    column->addWidget(order);
    return card;
}

void ClassStudentChange::transferAll()
{
    qCDebug(class_transfer_screen::lcClassTransfer).noquote()
        << "transfer from class" << m_currentClass << "to class" << m_targetClass;
    // Emptiness is tested before equality: two unset ids are equal too, and would otherwise bring
    // up the same-class message instead of the request to choose.
    if (m_currentClass.isEmpty() || m_targetClass.isEmpty()) {
        showMessage(chooseClassesText(), this);
        return;
    }
    if (m_currentClass == m_targetClass) {
        showMessage(sameClassText(), this);
        return;
    }
    // The dialog's callback gets its own copies of both ids, so it transfers the pair that was
    // checked here even if the members change while the dialog is open. The guarded pointer covers
    // a screen destroyed before the user confirms.
    const QPointer<ClassStudentChange> self(this);
    const QString target = m_targetClass;
    const QString current = m_currentClass;
    ConfirmationDialog::show(confirmTitle(), confirmText(), confirmLabel(),
                             [self, target, current](ConfirmationDialog* dialog) {
                                 if (self)
                                     self->changeClassAll(target, current, dialog);
                             },
                             this);
}

// m_sending works as the lock: it is set before the post and cleared in the answer. A second call
// in between returns at once, sends nothing and leaves its dialog as it is.
void ClassStudentChange::changeClassAll(const QString& targetClass, const QString& currentClass,
                                        ConfirmationDialog* dialog)
{
    if (m_sending)
        return;
    // The dialog can be closed and destroyed while the request runs, so it is held through a
    // guarded pointer and tested before each use.
    const QPointer<ConfirmationDialog> heldDialog(dialog);
    // One confirmation sends one request.
    auto setConfirmEnabled = [heldDialog](bool enabled) {
        if (!heldDialog)
            return;
        // The button is looked up by object name. If the dialog names it otherwise, nothing is
        // disabled, and m_sending alone stops a second request.
        if (auto* confirm = heldDialog->findChild<QPushButton*>(QStringLiteral("confirmButton")))
            confirm->setEnabled(enabled);
    };
    // The state is set before the post, so an answer can undo it however early it arrives.
    m_sending = true;
    setConfirmEnabled(false);
    refresh();

    // With class 3 chosen as current and 4 as target, this sends class_old=3, class_new=4 and
    // change_type=all, plus the season code of the session. Swapping the first two would move
    // students the wrong way.
    const FormBody form{{QStringLiteral("class_old"), currentClass},
                        {QStringLiteral("class_new"), targetClass},
                        {QStringLiteral("change_type"), QStringLiteral("all")},
                        {QStringLiteral("code"), session().seasonCodeText()}};
    const QString url = net::apiAddress(class_transfer_screen::kTransferPath);
    net::postFormAnswer(url, form, nullptr, net::AnswerRule::Plain,
                        [self = QPointer<ClassStudentChange>(this), heldDialog, setConfirmEnabled](
                            const net::AdminAnswer& answer) {
        // The screen was left before the answer came. The server may have moved the students all
        // the same, so the outcome is still told, without touching any member.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        // reportAnswer stands first so that the outcome is reported even when the dialog is gone.
        // The dialog closes only when it returns true; otherwise it stays open, and its button is
        // enabled again below for another try.
        if (admin_cards::reportAnswer(answer, self, savedText(), failedText()) && heldDialog)
            heldDialog->reject();
        // Released on success and on failure alike, and before refresh, which reads it to bring
        // the button back. The signal goes last, so a listener finds isSending() false.
        self->m_sending = false;
        setConfirmEnabled(true);
        self->refresh();
        emit self->transferFinished();
    });
}

// Derives the visible state from m_partial and m_sending alone, so it can be called after any
// change and as often as needed. Code that sets either member has to call it, or the screen keeps
// showing the old state.
void ClassStudentChange::refresh()
{
    m_kinds->setCurrentIndex(m_partial ? class_transfer_screen::Partial : class_transfer_screen::Whole);
    m_transferAll->setVisible(!m_sending);
    m_sendingRing->setVisible(m_sending);
}

// The factory ignores the route's parameters and makes the screen without a parent, so its caller
// has to take ownership.
void registerClassStudentChange()
{
    screens::registerScreen(QStringLiteral("ClassStudentChange"),
                            [](const QVariantMap&) -> QWidget* { return new ClassStudentChange; });
}
