#include "Services/Messages/UnsavedChangesGuard.h"

#include "Services/Messages/ConfirmationDialog.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

namespace {

// Search boxes and other inputs that hold no work of the user's opt out with
// this property.
bool counts(const QWidget* input)
{
    return !input->property("unsavedIgnore").toBool();
}

} // namespace

UnsavedChangesGuard::UnsavedChangesGuard(QWidget* page) : QObject(page), m_page(page)
{
    setObjectName(QStringLiteral("unsavedChangesGuard"));
}

UnsavedChangesGuard* UnsavedChangesGuard::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* guard = w->findChild<UnsavedChangesGuard*>(QString(), Qt::FindDirectChildrenOnly))
            return guard;
    }
    return nullptr;
}

UnsavedChangesGuard* UnsavedChangesGuard::changedIn(const QWidget* page)
{
    if (!page)
        return nullptr;
    for (UnsavedChangesGuard* guard : page->findChildren<UnsavedChangesGuard*>()) {
        const QWidget* form = guard->page();
        if (form && (form == page || form->isVisibleTo(page)) && guard->hasChanges())
            return guard;
    }
    return nullptr;
}

QWidget* UnsavedChangesGuard::page() const
{
    return m_page.data();
}

bool UnsavedChangesGuard::hasChanges() const
{
    if (m_reported)
        return true;
    if (!m_page)
        return false;
    // A line edit's modified flag is set by typing and cleared by setText();
    // a document's by editing and by setting its whole text.
    for (const QLineEdit* edit : m_page->findChildren<QLineEdit*>()) {
        if (edit->isModified() && !edit->isReadOnly() && counts(edit))
            return true;
    }
    for (const QTextEdit* edit : m_page->findChildren<QTextEdit*>()) {
        if (edit->document()->isModified() && !edit->isReadOnly() && counts(edit))
            return true;
    }
    for (const QPlainTextEdit* edit : m_page->findChildren<QPlainTextEdit*>()) {
        if (edit->document()->isModified() && !edit->isReadOnly() && counts(edit))
            return true;
    }
    return false;
}

void UnsavedChangesGuard::markClean()
{
    m_reported = false;
    if (!m_page)
        return;
    for (QLineEdit* edit : m_page->findChildren<QLineEdit*>())
        edit->setModified(false);
    for (QTextEdit* edit : m_page->findChildren<QTextEdit*>())
        edit->document()->setModified(false);
    for (QPlainTextEdit* edit : m_page->findChildren<QPlainTextEdit*>())
        edit->document()->setModified(false);
}

ConfirmationDialog* UnsavedChangesGuard::confirmLeave(std::function<void()> leave)
{
    if (!hasChanges() || !m_page) {
        if (leave)
            leave();
        return nullptr;
    }
    // One question at a time; a closed one (deleted later) does not count.
    if (m_question && m_question->isVisible())
        return m_question;
    QPointer<UnsavedChangesGuard> self(this);
    m_question = ConfirmationDialog::show(
        titleText(m_page), messageText(m_page), leaveText(m_page),
        [self, leave = std::move(leave)](ConfirmationDialog* dialog) {
            dialog->reject();
            if (self) {
                self->markClean();
                emit self->discarded();
            }
            if (leave)
                leave();
        },
        m_page);
    m_question->setObjectName(QStringLiteral("unsavedChangesDialog"));
    return m_question;
}

QString UnsavedChangesGuard::titleText(const QWidget* context)
{
    return AppScope::textsOf(context).choose(QStringLiteral("Unsaved changes"), QStringLiteral("تغييرات غير محفوظة"));
}

QString UnsavedChangesGuard::messageText(const QWidget* context)
{
    return AppScope::textsOf(context).choose(
        QStringLiteral("What you typed here is not saved. Leave the page and lose it?"),
        QStringLiteral("لم يُحفظ ما كتبته في هذه الصفحة. هل تريد مغادرتها وفقدانه؟"));
}

QString UnsavedChangesGuard::leaveText(const QWidget* context)
{
    return AppScope::textsOf(context).choose(QStringLiteral("Leave"), QStringLiteral("مغادرة"));
}
