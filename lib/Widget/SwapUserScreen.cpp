/*
 * Shows the student switch as a stack of three pages driven by two flags and an error text, which
 * refreshView turns into what is visible. A press on the swap button starts a chain of callbacks:
 * the store switch, the notification setup, the refresh of counts and session, and last the timed
 * close. The dialog may be destroyed during any of these waits, so the callbacks hold a QPointer
 * and test it before use. A failed switch leads back to the question page, where the user can try
 * again.
 */
#include "Widget/SwapUserScreen.h"

#include "NotificationController.h"
#include "Services/Platform/NotificationService.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Scheduler.h"
#include "UI/Design/ProgressRing.h"
#include "Widget/SwapUserLogic.h"
#include "main.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The values are indexes into the stack, so they must match the order in which the constructor
// adds the pages.
enum StatePage { QuestionPage = 0, SwitchingPage = 1, SwitchedPage = 2 };

// Returns the page and hands its layout back through the second parameter.
QWidget* column(QWidget* parent, QVBoxLayout** layout)
{
    auto* page = new QWidget(parent);
    *layout = new QVBoxLayout(page);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(12);
    return page;
}

} // namespace

void SwapUserDialog::setOptions(Options options)
{
    SwapUserDialog::options() = std::move(options);
}

// One set of options serves every dialog. It is read at the moment of use, so a change also
// reaches a dialog already open.
SwapUserDialog::Options& SwapUserDialog::options()
{
    static Options current;
    return current;
}

SwapUserDialog::SwapUserDialog(const QString& userSuffix, QWidget* context)
    : OverlayDialog(context), m_userSuffix(userSuffix)
{
    setObjectName(QStringLiteral("swapUserDialog"));
    setBarrierDismissible(false);
    setCornerRadius(10);

    m_states = new QStackedWidget(this);
    m_states->setObjectName(QStringLiteral("swapStates"));

    // Each call of column points this at the new page's layout, so a page must be filled before
    // the next one is begun.
    QVBoxLayout* layout = nullptr;
    QWidget* question = column(m_states, &layout);
    auto* questionLabel = new QLabel(QStringLiteral("هل تريد تبديل المستخدم؟"), question);
    questionLabel->setObjectName(QStringLiteral("questionLabel"));
    questionLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(questionLabel);
    m_errorLabel = new QLabel(question);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setStyleSheet(QStringLiteral("color: red;"));
    m_errorLabel->hide();
    layout->addWidget(m_errorLabel);
    m_states->addWidget(question);

    QWidget* switching = column(m_states, &layout);
    auto* ring = new ProgressRing(36, switching);
    layout->addWidget(ring, 0, Qt::AlignHCenter);
    auto* switchingLabel = new QLabel(QStringLiteral("يتم تبديل المستخدم..."), switching);
    switchingLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(switchingLabel);
    m_states->addWidget(switching);

    QWidget* switched = column(m_states, &layout);
    auto* check = new QLabel(QStringLiteral("✔"), switched);
    check->setAlignment(Qt::AlignCenter);
    check->setStyleSheet(QStringLiteral("color: green; font-size: 40px;"));
    layout->addWidget(check);
    auto* switchedLabel = new QLabel(QStringLiteral("تم تبديل المستخدم بنجاح!"), switched);
    switchedLabel->setObjectName(QStringLiteral("switchedLabel"));
    switchedLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(switchedLabel);
    m_states->addWidget(switched);

    setContent(m_states);
    m_swapButton = addAction(QStringLiteral("تبديل"), QStringLiteral("swapButton"));
    m_cancelButton = addAction(QStringLiteral("إلغاء"), QStringLiteral("cancelButton"));
    connect(m_swapButton, &QPushButton::clicked, this, &SwapUserDialog::swapUser);
    connect(m_cancelButton, &QPushButton::clicked, this, &OverlayDialog::reject);
    // Must come last, since it uses the labels and buttons made above.
    refreshView();
}

void SwapUserDialog::refreshView()
{
    // The buttons belong to the question page alone; during and after a switch neither is shown.
    const bool asking = !m_switching && !m_switched;
    m_states->setCurrentIndex(m_switching ? SwitchingPage : m_switched ? SwitchedPage : QuestionPage);
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_swapButton->setVisible(asking);
    m_cancelButton->setVisible(asking);
}

void SwapUserDialog::swapUser()
{
    // A second run after a success would exchange the slots again and bring the former student
    // back.
    if (m_switching || m_switched)
        return;
    // Set before the call below, so a further call is turned away while the store is at work.
    m_switching = true;
    m_error.clear();
    refreshView();

    QPointer<SwapUserDialog> self(this);
    swapuser::swapStudentSlot(m_userSuffix, [self](const SwapResult& result) {
        // The dialog went while the store was switched: the session values
        // were set by the switch all the same, so they match the store.
        if (!self)
            return;
        if (!result.ok) {
            // With both flags off the question and its buttons return, now with the error text
            // beneath.
            self->m_switching = false;
            self->m_switched = false;
            self->m_error = QStringLiteral("حدث خطأ أثناء تبديل المستخدم.");
            self->refreshView();
            return;
        }
        // Success is shown as soon as the store has switched; the steps that follow do not alter
        // that result.
        self->m_switched = true;
        self->m_switching = false;
        self->refreshView();
        NotificationController::initializeLocalNotifications([self] {
            if (!self)
                return;
            self->refreshAfterSwap([self] {
                if (!self)
                    return;
                Scheduler& scheduler = options().scheduler ? *options().scheduler : qtScheduler();
                // The delay starts only after the refresh has reported back, including an answer
                // to the notification rationale, so the dialog does not close under it.
                scheduler.singleShot(options().autoCloseMs, self, [self] {
                    // The user may have closed the dialog during the delay; it must not be
                    // finished a second time.
                    if (self && self->isOpen())
                        self->done(Accepted);
                });
            });
        });
    });
}

void SwapUserDialog::refreshAfterSwap(std::function<void()> done)
{
    if (options().refreshSchoolCounts)
        options().refreshSchoolCounts();
    // A checkSession option replaces the default check rather than adding to it, whereas
    // refreshSchoolCounts has no default and is skipped when unset.
    if (options().checkSession)
        options().checkSession();
    else
        velmora::updateFcmTokenAndCheckSession();
    QPointer<SwapUserDialog> self(this);
    // The lambda is mutable so that done can be moved on into the rationale callback; in a const
    // one std::move would copy it.
    platform().notifications().isNotificationAllowed([self, done = std::move(done)](bool allowed) mutable {
        // When the dialog is gone no rationale is displayed, but done still runs and makes its own
        // check.
        if (allowed || !self) {
            if (done)
                done();
            return;
        }
        // The answer is ignored: the chain goes on whether or not the user agrees.
        NotificationController::displayNotificationRationale([done = std::move(done)](bool) {
            if (done)
                done();
        });
    });
}

SwapUserDialog* showSwapUserDialog(QWidget* context, const QString& userSuffix, std::function<void()> done)
{
    auto* dialog = new SwapUserDialog(userSuffix, context);
    // The result code is dropped, so done runs alike after a switch and a cancel. Connected before
    // open so that no finish is missed.
    QObject::connect(dialog, &OverlayDialog::finished, dialog, [done = std::move(done)](int) {
        if (done)
            done();
    });
    dialog->open();
    return dialog;
}
