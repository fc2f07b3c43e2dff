#include "Services/Messages/UnsavedChangesGuard.h"

#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Network/AdminAnswer.h"
#include "UI/AppScope.h"
#include "UI/Design/StoredTextEdit.h"
#include "localization/Languages.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// Search boxes and other inputs that hold no work of the user's opt out with
// this property.
bool counts(const QWidget* input)
{
    return !input->property("unsavedIgnore").toBool();
}

// The value of a choice input; none for other widgets.
std::optional<QVariant> choiceValue(const QWidget* input)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(input))
        return QVariant(QVariantList{combo->currentIndex(), combo->currentText()});
    if (const auto* button = qobject_cast<const QAbstractButton*>(input)) {
        const bool choice = qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)
                            || button->property("unsavedChoice").toBool();
        if (choice && button->isCheckable())
            return QVariant(button->isChecked());
        return std::nullopt;
    }
    if (const auto* box = qobject_cast<const QAbstractSpinBox*>(input); box && !box->isReadOnly()) {
        if (const auto* date = qobject_cast<const QDateTimeEdit*>(box))
            return QVariant(date->dateTime());
        return QVariant(box->text());
    }
    return std::nullopt;
}

// A text input the user types into: whether its text is the user's (its
// modified flag, set by typing and cleared when the page sets the text);
// none for other widgets.
std::optional<bool> textTyped(const QWidget* input)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(input)) {
        // The line of a spin box or drop-down is the value of that choice.
        const QWidget* owner = line->parentWidget();
        if (line->isReadOnly() || qobject_cast<const QAbstractSpinBox*>(owner) || qobject_cast<const QComboBox*>(owner))
            return std::nullopt;
        return line->isModified();
    }
    if (const auto* edit = qobject_cast<const QTextEdit*>(input); edit && !edit->isReadOnly())
        return edit->document()->isModified();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(input); plain && !plain->isReadOnly())
        return plain->document()->isModified();
    return std::nullopt;
}

// The text of a text input as the page would send it.
QVariant textValue(const QWidget* input)
{
    // The whole stored text, not the part shown: a move between parts is no edit.
    if (const auto* stored = qobject_cast<const StoredTextEdit*>(input)) {
        const std::optional<QString> sent = stored->sendBack();
        return sent ? QVariant(*sent) : QVariant();
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(input))
        return line->text();
    // Raw: a no-break space or a line separator typed is no plain space or
    // line end.
    if (const auto* edit = qobject_cast<const QTextEdit*>(input))
        return edit->document()->toRawText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(input))
        return plain->document()->toRawText();
    return {};
}

bool reachesFor(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress
           || type == QEvent::Wheel || type == QEvent::TouchBegin;
}

// What may change a text before the text input sees it.
bool reachesForText(QEvent::Type type)
{
    return reachesFor(type) || type == QEvent::InputMethod || type == QEvent::Drop
           || type == QEvent::ShortcutOverride || type == QEvent::FocusIn;
}

} // namespace

UnsavedChangesGuard::UnsavedChangesGuard(QWidget* page) : QObject(page), m_page(page)
{
    setObjectName(QStringLiteral("unsavedChangesGuard"));
    // The user's presses and keys are seen before the choice they make
    // changes its value (a drop-down's list opens from a press on it).
    qApp->installEventFilter(this);
    net::WriteActivity& writes = net::writeActivity();
    connect(&writes, &net::WriteActivity::started, this, &UnsavedChangesGuard::writeStarted);
    connect(&writes, &net::WriteActivity::ended, this, &UnsavedChangesGuard::writeEnded);
}

UnsavedChangesGuard::~UnsavedChangesGuard()
{
    closeQuestion();
}

UnsavedChangesGuard* UnsavedChangesGuard::ensure(QWidget* page)
{
    if (!page)
        return nullptr;
    if (auto* own = page->findChild<UnsavedChangesGuard*>(QString(), Qt::FindDirectChildrenOnly))
        return own;
    return new UnsavedChangesGuard(page);
}

void UnsavedChangesGuard::closeQuestion()
{
    if (m_question && m_question->isOpen())
        m_question->reject();
    m_question = nullptr;
}

ConfirmationDialog* UnsavedChangesGuard::question() const
{
    return m_question && m_question->isOpen() ? m_question.data() : nullptr;
}

void UnsavedChangesGuard::writeStarted(quint64 id)
{
    // A write sent while the page is shown comes from what the user does on it.
    if (m_page && m_page->isVisible()) {
        m_writes.insert(id);
        m_lastEnd.reset();
        if (question())
            m_question->setText(questionText());
    }
}

void UnsavedChangesGuard::writeEnded(quint64 id, const QString& url, net::WriteEnd end, bool answered)
{
    if (!m_writes.remove(id))
        return;
    m_lastEnd = LastEnd{end, url, answered};
    if (!question())
        return;
    // The page read the answer first: a save marked it clean.
    if (!hasChanges()) {
        closeQuestion();
        return;
    }
    m_question->setText(questionText());
}

QString UnsavedChangesGuard::questionText() const
{
    if (!m_writes.isEmpty())
        return savingText(m_page, m_purpose);
    // A save the server refused leaves the plain question: nothing is saved.
    if (m_lastEnd && m_lastEnd->end == net::WriteEnd::Unknown)
        return unknownText(m_page, m_lastEnd->url, m_lastEnd->answered, m_purpose);
    if (m_lastEnd && m_lastEnd->end == net::WriteEnd::Failed && !m_lastEnd->answered)
        return notSentText(m_page, m_purpose);
    // Nothing typed is held once the noted selection is all that changed.
    if (onlySelectionChanged())
        return AppScope::textsOf(m_page).choose(m_selectionText->first, m_selectionText->second);
    return messageText(m_page, m_purpose);
}

bool UnsavedChangesGuard::eventFilter(QObject* watched, QEvent* event)
{
    // A page covered by another (a receipt opened over it) or taken away is
    // no longer what the question is about.
    if (watched == m_page && event->type() == QEvent::Hide && !event->spontaneous())
        closeQuestion();
    if (reachesForText(event->type()) && m_page && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (m_page->isAncestorOf(widget)) {
            // A text edit's presses land on its viewport.
            for (QWidget* w = widget; w && w != m_page; w = w->parentWidget()) {
                if (textTyped(w)) {
                    noteText(w);
                    break;
                }
            }
            for (const QWidget* w = widget; reachesFor(event->type()) && w && w != m_page; w = w->parentWidget()) {
                if (choiceValue(w)) {
                    noteChoices();
                    break;
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void UnsavedChangesGuard::noteChoices()
{
    if (!m_page)
        return;
    for (QWidget* input : m_page->findChildren<QWidget*>()) {
        const std::optional<QVariant> value = choiceValue(input);
        if (!value)
            continue;
        const bool noted = std::any_of(m_choices.cbegin(), m_choices.cend(),
                                       [input](const auto& choice) { return choice.first == input; });
        if (!noted)
            m_choices.append({input, *value});
    }
}

void UnsavedChangesGuard::noteText(QWidget* input)
{
    // Once the user has changed it, the text noted before stays the one to
    // compare with.
    if (textTyped(input).value_or(true))
        return;
    m_texts.removeIf([](const auto& text) { return !text.first; });
    for (auto& text : m_texts) {
        if (text.first == input) {
            text.second = textValue(input);
            return;
        }
    }
    m_texts.append({input, textValue(input)});
}

void UnsavedChangesGuard::noteChoice(const QString& key, const QVariant& before, const QVariant& after)
{
    auto it = m_noted.find(key);
    if (it == m_noted.end())
        m_noted.insert(key, {before, after});
    else
        it->second = after;
}

void UnsavedChangesGuard::noteSelection(const QString& key, qsizetype count, const QString& textEn,
                                        const QString& textAr)
{
    m_selectionText = std::make_pair(textEn, textAr);
    m_selectionKeys.insert(key);
    // Compared with nothing at stake, not with the selection held when the
    // page was last clean: a selection that served (its receipt opened) and
    // is then emptied loses nothing, and one changed since is new work.
    noteChoice(key, false, count >= 2);
}

void UnsavedChangesGuard::retextNotedChoices(const std::function<std::optional<QString>(const QString&)>& translate)
{
    for (auto& choice : m_choices) {
        if (!qobject_cast<const QComboBox*>(choice.first.data()))
            continue;
        QVariantList value = choice.second.toList();
        if (value.size() != 2)
            continue;
        if (const std::optional<QString> moved = translate(value.at(1).toString())) {
            value[1] = *moved;
            choice.second = value;
        }
    }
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
    return changedIn(page, true);
}

UnsavedChangesGuard* UnsavedChangesGuard::changedIn(const QWidget* page, bool selections)
{
    if (!page)
        return nullptr;
    for (UnsavedChangesGuard* guard : page->findChildren<UnsavedChangesGuard*>()) {
        const QWidget* form = guard->page();
        if (form && (form == page || form->isVisibleTo(page)) && guard->hasChanges()
            && (selections || !guard->onlySelectionChanged()))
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
    for (const auto& noted : m_noted) {
        if (noted.first != noted.second)
            return true;
    }
    return inputsChanged();
}

bool UnsavedChangesGuard::onlySelectionChanged() const
{
    if (m_reported || !m_selectionText)
        return false;
    for (auto it = m_noted.cbegin(); it != m_noted.cend(); ++it) {
        if (it->first != it->second && !m_selectionKeys.contains(it.key()))
            return false;
    }
    return !inputsChanged();
}

bool UnsavedChangesGuard::inputsChanged(const QWidget* within) const
{
    if (!m_page)
        return false;
    const QWidget* root = within ? within : m_page.data();
    for (const auto& [input, first] : m_choices) {
        if (!input || !counts(input) || (within && !within->isAncestorOf(input)))
            continue;
        if (const std::optional<QVariant> now = choiceValue(input); now && *now != first)
            return true;
    }
    // A text typed into is changed while it differs from what it held
    // before; one changed where the guard could not see it before (a
    // button inserting into it) counts as changed.
    for (const QWidget* input : root->findChildren<QWidget*>()) {
        if (!counts(input) || !textTyped(input).value_or(false))
            continue;
        const auto noted = std::find_if(m_texts.cbegin(), m_texts.cend(),
                                        [input](const auto& text) { return text.first == input; });
        if (noted == m_texts.cend() || noted->second != textValue(input))
            return true;
    }
    return false;
}

void UnsavedChangesGuard::markClean()
{
    // Saved, or filled anew: a question about losing it has no object now.
    closeQuestion();
    m_reported = false;
    m_lastEnd.reset();
    // The next choice the user reaches for is compared with its value then.
    m_choices.clear();
    m_noted.clear();
    m_texts.clear();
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
    return ask(Purpose::Leave, std::move(leave));
}

ConfirmationDialog* UnsavedChangesGuard::confirmReload(const QWidget* context, std::function<void()> reload)
{
    const UnsavedChangesGuard* own = of(context);
    // A selection is kept by its items through a reload: it is not replaced.
    UnsavedChangesGuard* changed = own ? changedIn(own->page(), false) : nullptr;
    if (!changed) {
        if (reload)
            reload();
        return nullptr;
    }
    return changed->ask(Purpose::Reload, std::move(reload));
}

ConfirmationDialog* UnsavedChangesGuard::confirmChange(const QWidget* emptied, std::function<void()> change)
{
    UnsavedChangesGuard* guard = of(emptied);
    const bool pageWide = guard && emptied == guard->page();
    const bool losing = guard && (pageWide ? guard->hasChanges() && !guard->onlySelectionChanged()
                                           : guard->inputsChanged(emptied));
    if (!losing) {
        if (change)
            change();
        return nullptr;
    }
    return guard->ask(Purpose::Change, std::move(change));
}

void UnsavedChangesGuard::reloadOnPress(QAbstractButton* button, std::function<void()> reload)
{
    // The question belongs to the button's page: reload never outlives it.
    connect(button, &QAbstractButton::clicked, button,
            [button, reload = std::move(reload)] { confirmReload(button, reload); });
}

ConfirmationDialog* UnsavedChangesGuard::ask(Purpose purpose, std::function<void()> go)
{
    if (!hasChanges() || !m_page) {
        if (go)
            go();
        return nullptr;
    }
    // One question at a time; a closed one (deleted later) does not count.
    if (m_question && m_question->isVisible())
        return m_question;
    m_purpose = purpose;
    QPointer<UnsavedChangesGuard> self(this);
    m_question = ConfirmationDialog::show(
        titleText(m_page), questionText(), leaveText(m_page, purpose),
        [self, purpose, go = std::move(go)](ConfirmationDialog* dialog) {
            dialog->reject();
            // A change empties only its part: the rest of the page still counts.
            if (self && purpose != Purpose::Change) {
                self->markClean();
                if (purpose == Purpose::Leave)
                    emit self->discarded();
            }
            if (go)
                go();
        },
        m_page);
    m_question->setObjectName(QStringLiteral("unsavedChangesDialog"));
    return m_question;
}

QString UnsavedChangesGuard::titleText(const QWidget* context)
{
    return AppScope::textsOf(context).choose(QStringLiteral("Unsaved changes"), QStringLiteral("تغييرات غير محفوظة"));
}

QString UnsavedChangesGuard::messageText(const QWidget* context, Purpose purpose)
{
    if (purpose == Purpose::Change)
        return AppScope::textsOf(context).choose(
            QStringLiteral("What you typed here is not saved, and this choice empties it. Change and lose it?"),
            QStringLiteral("لم يُحفظ ما كتبته في هذه الصفحة، وهذا الاختيار يمحوه. هل تريد التغيير وفقدانه؟"));
    if (purpose == Purpose::Reload)
        return AppScope::textsOf(context).choose(
            QStringLiteral("What you typed here is not saved. Reload the page and lose it?"),
            QStringLiteral("لم يُحفظ ما كتبته في هذه الصفحة. هل تريد إعادة تحميلها وفقدانه؟"));
    return AppScope::textsOf(context).choose(
        QStringLiteral("What you typed here is not saved. Leave the page and lose it?"),
        QStringLiteral("لم يُحفظ ما كتبته في هذه الصفحة. هل تريد مغادرتها وفقدانه؟"));
}

QString UnsavedChangesGuard::leaveText(const QWidget* context, Purpose purpose)
{
    if (purpose == Purpose::Change)
        return AppScope::textsOf(context).choose(QStringLiteral("Change"), QStringLiteral("تغيير"));
    if (purpose == Purpose::Reload)
        return AppScope::textsOf(context).choose(QStringLiteral("Reload"), QStringLiteral("إعادة التحميل"));
    return AppScope::textsOf(context).choose(QStringLiteral("Leave"), QStringLiteral("مغادرة"));
}

QString UnsavedChangesGuard::savingText(const QWidget* context, Purpose purpose)
{
    if (purpose == Purpose::Change)
        return AppScope::textsOf(context).choose(
            QStringLiteral("What you typed is being saved and the server has not answered yet. Changing does not "
                           "stop the save, and you will be told how it ends. Change anyway?"),
            QStringLiteral("يجري حفظ ما كتبته ولم يصل رد الخادم بعد. التغيير لا يوقف الحفظ، وستُبلَّغ بنتيجته. "
                           "هل تريد التغيير؟"));
    if (purpose == Purpose::Reload)
        return AppScope::textsOf(context).choose(
            QStringLiteral("What you typed is being saved and the server has not answered yet. Reloading does not "
                           "stop the save, and you will be told how it ends. Reload the page?"),
            QStringLiteral("يجري حفظ ما كتبته ولم يصل رد الخادم بعد. إعادة التحميل لا توقف الحفظ، وستُبلَّغ "
                           "بنتيجته. هل تريد إعادة تحميل الصفحة؟"));
    return AppScope::textsOf(context).choose(
        QStringLiteral("What you typed is being saved and the server has not answered yet. Leaving does not stop "
                       "the save, and you will be told how it ends. Leave the page?"),
        QStringLiteral("يجري حفظ ما كتبته ولم يصل رد الخادم بعد. المغادرة لا توقف الحفظ، وستُبلَّغ بنتيجته. "
                       "هل تريد مغادرة الصفحة؟"));
}

QString UnsavedChangesGuard::notSentText(const QWidget* context, Purpose purpose)
{
    if (purpose == Purpose::Change)
        return AppScope::textsOf(context).choose(
            QStringLiteral("The save could not be sent: what you typed is not saved. Change and lose it?"),
            QStringLiteral("تعذّر إرسال الحفظ، فلم يُحفظ ما كتبته. هل تريد التغيير وفقدانه؟"));
    if (purpose == Purpose::Reload)
        return AppScope::textsOf(context).choose(
            QStringLiteral("The save could not be sent: what you typed is not saved. Reload the page and lose it?"),
            QStringLiteral("تعذّر إرسال الحفظ، فلم يُحفظ ما كتبته. هل تريد إعادة تحميل الصفحة وفقدانه؟"));
    return AppScope::textsOf(context).choose(
        QStringLiteral("The save could not be sent: what you typed is not saved. Leave the page and lose it?"),
        QStringLiteral("تعذّر إرسال الحفظ، فلم يُحفظ ما كتبته. هل تريد مغادرة الصفحة وفقدانه؟"));
}

QString UnsavedChangesGuard::unknownText(const QWidget* context, const QString& url, bool answered, Purpose purpose)
{
    const bool reload = purpose == Purpose::Reload;
    if (purpose == Purpose::Change)
        return AppScope::textsOf(context).choose(net::unknownTextEnglish(url, answered) + QStringLiteral(" Change anyway?"),
                                                 net::unknownText(url, answered) + QStringLiteral(" هل تريد التغيير؟"));
    return AppScope::textsOf(context).choose(
        net::unknownTextEnglish(url, answered)
            + (reload ? QStringLiteral(" Reload the page?") : QStringLiteral(" Leave the page?")),
        net::unknownText(url, answered)
            + (reload ? QStringLiteral(" هل تريد إعادة تحميل الصفحة؟") : QStringLiteral(" هل تريد مغادرة الصفحة؟")));
}
