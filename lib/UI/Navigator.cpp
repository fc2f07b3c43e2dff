/*
 * Keeps a stack of pages as child widgets, shows the last one and slides pages in and out. Pages
 * are opened through addEntry, which builds, records, lays out and slides them. One slide runs at
 * a time; its page, value and follow-up are held in members, and finishTransition brings it to its
 * end before the stack changes again. When the scope's language changes, a queued pass makes the
 * pages over the first again or, where that would lose input or is not possible, translates their
 * texts in place.
 */
#include "UI/Navigator.h"

#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Network/LeftPageWrites.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Design/PressRules.h"
#include "UI/ScreenRegistry.h"
#include "Widget/OverlayLayer.h"
#include "Widget/PlainLabel.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QMouseEvent>
#include <QVariantAnimation>

#include <exception>

namespace {

// Set through setFollowsLanguage; a page carrying it is left as it is by rebuildForLanguage.
constexpr char kFollowsLanguage[] = "followsLanguage";

Navigator::FailureDisplay& failureDisplay()
{
    // Made on first use and shared by all navigators, so setting it does not depend on the order
    // in which static objects are made.
    static Navigator::FailureDisplay display;
    return display;
}

// The toolkit's own error display, used before the root app installs its
// error screen.
QWidget* plainFailureDisplay(const FailureDetails& details)
{
    auto* label = plainLabel(QString());
    label->setObjectName(QStringLiteral("plainFailureDisplay"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0xB7, 0x1C, 0x1C));
    palette.setColor(QPalette::WindowText, QColor(0xFF, 0xEB, 0x3B));
    label->setPalette(palette);
    label->setText(details.context.isEmpty() ? details.exception : details.context + QLatin1Char('\n') + details.exception);
    return label;
}

// Whether the user typed into a text input of page: what was typed into an
// input that asks nothing before it is left (the sign-in form, a search) is
// kept over a language switch too.
bool typedInto(const QWidget* page)
{
    for (const QWidget* input : page->findChildren<QWidget*>()) {
        if (const auto* line = qobject_cast<const QLineEdit*>(input)) {
            // Editing sets isModified and setText clears it, so a line filled by the program does
            // not count, nor does one the user has emptied again.
            if (!line->isReadOnly() && line->isModified() && !line->text().isEmpty())
                return true;
        } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(input)) {
            if (!plain->isReadOnly() && plain->document()->isModified() && !plain->document()->isEmpty())
                return true;
        } else if (const auto* rich = qobject_cast<const QTextEdit*>(input)) {
            if (!rich->isReadOnly() && rich->document()->isModified() && !rich->document()->isEmpty())
                return true;
        }
    }
    return false;
}

// Every fixed text of page, shown or not: labels, button texts, titles,
// placeholders, tool tips and list items.
QSet<QString> fixedTextsOf(const QWidget* page)
{
    QSet<QString> texts;
    QList<const QWidget*> widgets{page};
    for (const QWidget* child : page->findChildren<QWidget*>())
        widgets.append(child);
    for (const QWidget* widget : std::as_const(widgets)) {
        texts.insert(widget->toolTip());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            texts.insert(label->text());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            texts.insert(button->text());
        } else if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
            texts.insert(line->placeholderText());
        } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
            texts.insert(plain->placeholderText());
        } else if (const auto* rich = qobject_cast<const QTextEdit*>(widget)) {
            texts.insert(rich->placeholderText());
        } else if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
            texts.insert(list->placeholderText());
            // The items of an editable list are gathered too, although retranslateFixedTexts
            // leaves those alone.
            for (int index = 0; index < list->count(); ++index)
                texts.insert(list->itemText(index));
        } else if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
            texts.insert(box->title());
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            for (int index = 0; index < tabs->count(); ++index)
                texts.insert(tabs->tabText(index));
        }
    }
    return texts;
}

// Retranslates the fixed texts of page (labels, button texts, titles,
// placeholders, tool tips, the items of a list that is not typed into) that
// are keyed or bilingual texts of from; what was typed is never touched. A
// text in stays is left: a page made now shows it as it is (a text written
// in one language only that happens to equal a keyed one).
void retranslateFixedTexts(QWidget* page, const Languages& from, const Languages& to, const QSet<QString>& stays)
{
    const auto apply = [&from, &to, &stays](const QString& text, const auto& set) {
        if (stays.contains(text))
            return;
        // A text without a translation gives no value, and the setter is not called.
        if (const std::optional<QString> moved = Languages::translated(text, from, to))
            set(*moved);
    };
    QList<QWidget*> widgets = page->findChildren<QWidget*>();
    // findChildren does not include page itself, whose own tool tip needs translating too.
    widgets.prepend(page);
    for (QWidget* widget : std::as_const(widgets)) {
        apply(widget->toolTip(), [widget](const QString& text) { widget->setToolTip(text); });
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            apply(label->text(), [label](const QString& text) { label->setText(text); });
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            apply(button->text(), [button](const QString& text) { button->setText(text); });
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            apply(line->placeholderText(), [line](const QString& text) { line->setPlaceholderText(text); });
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            apply(plain->placeholderText(), [plain](const QString& text) { plain->setPlaceholderText(text); });
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
            apply(rich->placeholderText(), [rich](const QString& text) { rich->setPlaceholderText(text); });
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            apply(list->placeholderText(), [list](const QString& text) { list->setPlaceholderText(text); });
            // An editable list's line is typed text; its choice stays.
            if (!list->isEditable()) {
                // Renaming the item at its index keeps the current choice and the item's data,
                // which clearing and filling the list again would lose.
                for (int index = 0; index < list->count(); ++index)
                    apply(list->itemText(index), [list, index](const QString& text) { list->setItemText(index, text); });
            }
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            apply(box->title(), [box](const QString& text) { box->setTitle(text); });
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int index = 0; index < tabs->count(); ++index)
                apply(tabs->tabText(index), [tabs, index](const QString& text) { tabs->setTabText(index, text); });
        }
    }
}

// Lies under a page sliding in, over the pages below it: a press there (the
// second press of the double click that opened the page, on a card the
// page has not covered yet) goes nowhere.
class SlideShield : public QWidget {
public:
    explicit SlideShield(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("slideShield"));
        setAttribute(Qt::WA_NoMousePropagation);
    }

protected:
    // Accepted whatever the button: a press of the back button on the shield would otherwise go up
    // to the navigator and pop the page that is just sliding in.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
};

} // namespace

// The owner is also the QObject parent. maybePop finds the scope among the page's children and
// reads that parent to tell whether the scope counts, and the scope goes when its owner does.
PopScope::PopScope(QWidget* owner, bool canPop, std::function<void()> onPopInvoked)
    : QObject(owner), m_canPop(canPop), m_onPopInvoked(std::move(onPopInvoked))
{
    setObjectName(QStringLiteral("popScope"));
}

void PopScope::invoke()
{
    if (m_onPopInvoked)
        m_onPopInvoked();
}

Navigator::Navigator(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigator"));
    // A page that opens under the pointer takes nothing of the double click
    // that opened it.
    design::installPressRules();
}

Navigator::~Navigator()
{
    // A slide still running is dropped without its follow-up, so no result handler is called from
    // a navigator that is being destroyed.
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
    }
}

Navigator* Navigator::of(const QWidget* widget)
{
    // The search begins at the widget itself, and with nested navigators the innermost one is
    // found.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(w)))
            return navigator;
    }
    return nullptr;
}

void Navigator::setFailureDisplay(FailureDisplay display)
{
    failureDisplay() = std::move(display);
}

// Falls back to the plain label when no display is set or the set one returns null, so callers get
// a widget in either case.
QWidget* Navigator::buildFailureDisplay(const FailureDetails& details)
{
    if (failureDisplay()) {
        if (QWidget* shown = failureDisplay()(details))
            return shown;
    }
    return plainFailureDisplay(details);
}

// Turns a missing builder, a null page and an exception alike into a failure page. addEntry counts
// on this: it uses the result without a null check.
QWidget* Navigator::build(const SlideRightRoute& route)
{
    const QString context = route.name.isEmpty() ? QString() : QStringLiteral("building the page ") + route.name;
    try {
        if (QWidget* page = route.builder ? route.builder() : nullptr)
            return page;
        return buildFailureDisplay(FailureDetails{context, QStringLiteral("the page could not be made")});
    } catch (const std::exception& failure) {
        return buildFailureDisplay(FailureDetails{context, QString::fromLocal8Bit(failure.what())});
    } catch (...) {
        return buildFailureDisplay(FailureDetails{context, QStringLiteral("unknown failure")});
    }
}

void Navigator::push(SlideRightRoute route, ResultHandler onResult)
{
    // The running slide ends first, with its follow-up, so that a result handler still waiting
    // from an earlier pop is called before the new page is built.
    finishTransition();
    addEntry(route, route.name, std::move(onResult), true);
}

bool Navigator::pushNamed(const QString& name, const QVariant& arguments, ResultHandler onResult)
{
    // The home builder goes before the generator for "/"; without one the generator is asked for
    // that name like for others.
    if (name == QLatin1String("/") && m_homeBuilder) {
        push(SlideRightRoute(m_homeBuilder, name), std::move(onResult));
        return true;
    }
    if (!m_generator)
        return false;
    std::optional<SlideRightRoute> route = m_generator(name, arguments);
    if (!route)
        return false;
    // The name becomes the entry's key and appears in the failure text, so a route without one
    // takes the name asked for.
    if (route->name.isEmpty())
        route->name = name;
    push(*route, std::move(onResult));
    return true;
}

bool Navigator::pushMade(const SlideRightRoute::Builder& make, const QString& name, ResultHandler onResult)
{
    // Made before the push, so that a null page leaves the stack alone and returns false, where
    // push would show a failure page. An exception from make goes on to the caller.
    QWidget* page = make ? make() : nullptr;
    if (!page)
        return false;
    push(SlideRightRoute::madeAgainBy(page, make, name), std::move(onResult));
    return true;
}

bool Navigator::pop(const QVariant& result)
{
    // The first page stays: with one entry nothing is popped and no handler is called.
    if (m_entries.size() <= 1)
        return false;
    finishTransition();
    Entry leaving = m_entries.takeLast();
    // The page is closed from the moment it is left: it goes now and a
    // picture of it slides out. Its writes go on without it, and what their
    // answers say is told by the application, never by a page the user has
    // left while it slides away.
    const int duration = animation::scaled(leaving.reverseMs);
    QPointer<QWidget> picture;
    if (QWidget* page = leaving.page) {
        net::pageClosing(page);
        // With no time to slide, or a page that is not visible, no picture is taken; slide then
        // gets null and runs the follow-up at once.
        if (duration > 0 && page->isVisible()) {
            auto* shot = new QLabel(this);
            shot->setObjectName(QStringLiteral("leavingPagePicture"));
            shot->setAttribute(Qt::WA_TransparentForMouseEvents);
            shot->setPixmap(page->grab());
            shot->setGeometry(page->geometry());
            picture = shot;
        }
        page->hide();
        page->deleteLater();
    }
    // Shown before the slide starts, since it is seen as soon as the picture moves off it. The
    // picture is raised afterwards to lie over it.
    if (QWidget* below = topPage()) {
        below->setGeometry(areaFor(below));
        below->show();
    }
    if (picture) {
        picture->show();
        picture->raise();
    }
    emit pagesChanged();
    ResultHandler onResult = std::move(leaving.onResult);
    // The handler gets the result when the slide ends, by which time the stack is already one
    // shorter. A push or pop in the meantime ends the slide through finishTransition and so calls
    // the handler earlier; it is not lost.
    slide(picture, false, duration, [this, picture, onResult, result] {
        if (picture)
            picture->deleteLater();
        showOnlyTop();
        emit transitionFinished();
        if (onResult)
            onResult(result);
    });
    focusTop();
    return true;
}

// Returns true when the request was dealt with, which does not mean that a page was popped: a
// refusing scope or a question about unsaved input counts as well. The key and mouse handlers
// accept their event on that answer.
bool Navigator::maybePop()
{
    QWidget* top = topPage();
    if (!top)
        return false;
    QList<PopScope*> refusing;
    QList<PopScope*> scopes = top->findChildren<PopScope*>();
    for (PopScope* scope : scopes) {
        // Scopes in a hidden part of the page, such as a tab not shown, have no say. isVisibleTo
        // judges this relative to the page, whatever the state of the widgets above it.
        auto* owner = qobject_cast<QWidget*>(scope->parent());
        if (!scope->canPop() && owner && (owner == top || owner->isVisibleTo(top)))
            refusing.append(scope);
    }
    if (!refusing.isEmpty()) {
        // Called only after all scopes have been judged, since a callback may change the page.
        for (PopScope* scope : refusing)
            scope->invoke();
        return true;
    }
    // Comes after the scopes, so they can refuse on the first page too.
    if (!canPop())
        return false;
    // A form with typed, unsaved input asks first.
    if (UnsavedChangesGuard* guard = UnsavedChangesGuard::changedIn(top)) {
        // The answer may come later. The page is popped only if it still exists and is still on
        // top, otherwise the pop would hit another page.
        QPointer<QWidget> page(top);
        guard->confirmLeave([this, page] {
            if (page && topPage() == page)
                pop();
        });
        return true;
    }
    return pop();
}

bool Navigator::pushNamedAndRemoveAll(const QString& name, bool animate)
{
    // A reset handler takes over "/" completely: the stack is not touched here. Otherwise the home
    // builder is tried, then the generator.
    if (name == QLatin1String("/") && m_homeReset) {
        m_homeReset();
        return true;
    }
    std::optional<SlideRightRoute> route;
    if (name == QLatin1String("/") && m_homeBuilder)
        route = SlideRightRoute(m_homeBuilder, name);
    else if (m_generator)
        route = m_generator(name, QVariant());
    // Decided before anything is removed, so an unknown name leaves the stack as it was.
    if (!route)
        return false;
    finishTransition();
    // The stack is emptied first so that the new page counts as the first: it gets the whole area
    // without the top inset, no unsaved-changes guard and no shield. The result handlers of the
    // old entries are dropped without being called.
    const QList<Entry> old = std::exchange(m_entries, {});
    addEntry(*route, name, {}, animate);
    for (const Entry& entry : old) {
        if (entry.page) {
            net::pageClosing(entry.page);
            entry.page->hide();
            entry.page->deleteLater();
        }
    }
    return true;
}

void Navigator::setPages(const QList<RouterPage>& pages)
{
    finishTransition();
    // Pages are kept as long as the keys agree from the bottom up. Going from A, B, C to A, B, D
    // keeps two, removes C and adds D; going to B, C keeps none, although both keys occur in the
    // old stack. A kept page is not built again, even if its route differs.
    qsizetype kept = 0;
    while (kept < pages.size() && kept < m_entries.size() && m_entries[kept].key == pages[kept].key
           && m_entries[kept].page)
        ++kept;
    if (kept == pages.size() && kept == m_entries.size())
        return;
    while (m_entries.size() > kept) {
        Entry gone = m_entries.takeLast();
        if (gone.page) {
            net::pageClosing(gone.page);
            gone.page->hide();
            gone.page->deleteLater();
        }
    }
    // Only the last new page slides in; the ones under it are put in place at once.
    for (qsizetype i = kept; i < pages.size(); ++i)
        addEntry(pages[i].route, pages[i].key, {}, i == pages.size() - 1);
    // The stack only became shorter. When pages were added, addEntry has already sent the signal
    // and sees to what is shown.
    if (kept == pages.size()) {
        showOnlyTop();
        emit pagesChanged();
    }
}

UnsavedChangesGuard* Navigator::changedForm() const
{
    // A sheet open over the pages first: it is on top.
    if (QWidget* host = overlayHostFor(this)) {
        const QList<OverlayLayer*> layers = host->findChildren<OverlayLayer*>(QString(), Qt::FindDirectChildrenOnly);
        // Qt keeps child widgets in stacking order with the topmost last, so going backwards finds
        // the uppermost open sheet first.
        for (qsizetype i = layers.size() - 1; i >= 0; --i) {
            if (!layers[i]->isOpen())
                continue;
            if (UnsavedChangesGuard* guard = UnsavedChangesGuard::changedIn(layers[i]))
                return guard;
        }
    }
    // Covered pages are searched too, from the top down, because their input would be lost as
    // well.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (UnsavedChangesGuard* guard = UnsavedChangesGuard::changedIn(m_entries[i].page))
            return guard;
    }
    return nullptr;
}

QString Navigator::languageAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].language : QString();
}

void Navigator::setFollowsLanguage(QWidget* page, bool follows)
{
    if (page)
        page->setProperty(kFollowsLanguage, follows);
}

QString Navigator::currentLanguage() const
{
    const AppScope* scope = AppScope::of(this);
    return scope ? scope->languageCode() : QString();
}

// Called on adding a page, on a change of parent and on being shown, because the scope is found
// from the navigator's place in the widget tree.
void Navigator::followScope()
{
    AppScope::follow(this, m_scope, [this] {
        // Rebuilt once the change has gone through: the page that switched
        // the language may be among the ones replaced.
        if (m_rebuildQueued)
            return;
        // Several changes before the queued call runs lead to one rebuild. The flag is cleared
        // before rebuilding, so a change made during the rebuild queues another.
        m_rebuildQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_rebuildQueued = false;
            rebuildForLanguage();
        }, Qt::QueuedConnection);
    });
}

void Navigator::rebuildForLanguage()
{
    // Empty when there is no scope, and then there is no language to move the pages to.
    const QString language = currentLanguage();
    if (language.isEmpty())
        return;
    // A sliding page may be among those replaced, so the slide is ended while its page still
    // exists.
    finishTransition();
    bool replaced = false;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        QWidget* old = entry.page;
        if (!old || entry.language == language)
            continue;
        // A page made before the navigator found its scope was made in the
        // scope's language.
        if (i == 0 || entry.language.isEmpty() || old->property(kFollowsLanguage).toBool()) {
            // The first page, a page of unknown language and one marked as following the language
            // are only noted as being in the new one, neither replaced nor translated.
            entry.language = language;
            continue;
        }
        // Typed work is never thrown away for a language: the form stays,
        // its fixed texts in the new language, as does a page that cannot
        // be made again.
        if (!entry.again || UnsavedChangesGuard::changedIn(old) || typedInto(old)) {
            const Languages& from = Languages::of(entry.language);
            const Languages& to = Languages::of(language);
            // What a page made now shows, to tell the texts that change with
            // the language from those written in one language only.
            QSet<QString> stays;
            // The probe is made just to read its texts and is then thrown away. If making it
            // fails, stays is empty and all texts with a translation are changed.
            if (entry.again) {
                QWidget* probe = nullptr;
                try {
                    probe = entry.again();
                } catch (...) {
                    probe = nullptr;
                }
                // A builder may hand back the page already in use; deleting that as a probe would
                // take away the user's form.
                if (probe && probe != old) {
                    probe->hide();
                    probe->setParent(this);
                    stays = fixedTextsOf(probe);
                    probe->deleteLater();
                }
            }
            retranslateFixedTexts(old, from, to, stays);
            // The choices noted by the guards go through the same mapping as the visible texts,
            // stays included, so the two keep matching.
            for (UnsavedChangesGuard* guard : old->findChildren<UnsavedChangesGuard*>())
                guard->retextNotedChoices([&from, &to, &stays](const QString& text) {
                    return stays.contains(text) ? std::nullopt : Languages::translated(text, from, to);
                });
            entry.language = language;
            continue;
        }
        QWidget* fresh = nullptr;
        try {
            fresh = entry.again();
        } catch (...) {
            fresh = nullptr;
        }
        // The old page stays, and so does its recorded language, which makes the next language
        // change try again.
        if (!fresh || fresh == old)
            continue;
        fresh->setParent(this);
        // As in addEntry: the first entry does not get this far, so each page replaced here lies
        // over it and needs a guard.
        UnsavedChangesGuard::ensure(fresh);
        fresh->setGeometry(areaFor(fresh));
        // A covered page is replaced while hidden and must not come up over the top one.
        fresh->setVisible(old->isVisible());
        // Only page and language change. Key, result handler and place in the stack remain, so a
        // later pop still answers whoever opened the page.
        entry.page = fresh;
        entry.language = language;
        old->hide();
        old->deleteLater();
        replaced = true;
    }
    if (!replaced)
        return;
    showOnlyTop();
    // A new child widget lies above its older siblings. If only a lower page was replaced, the
    // unchanged top page would otherwise end up under it.
    if (QWidget* top = topPage())
        top->raise();
    emit pagesChanged();
    focusTop();
}

bool Navigator::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // ParentChange tells of a new direct parent only; Show also covers a navigator whose ancestors
    // were put into a window later.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        followScope();
    return handled;
}

QWidget* Navigator::topPage() const
{
    // Null also when the entry is there but its page was deleted elsewhere, so callers check it
    // even with a stack that is not empty.
    return m_entries.isEmpty() ? nullptr : m_entries.last().page.data();
}

QWidget* Navigator::pageAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].page.data() : nullptr;
}

QString Navigator::keyAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].key : QString();
}

bool Navigator::isAnimating() const
{
    return !m_animation.isNull();
}

void Navigator::finishTransition()
{
    if (!m_animation)
        return;
    QVariantAnimation* running = m_animation.data();
    // Cleared and disconnected before stopping, so the finished handler of slide cannot run the
    // follow-up a second time.
    m_animation = nullptr;
    running->disconnect(this);
    const qreal end = running->endValue().toReal();
    running->stop();
    running->deleteLater();
    if (m_sliding)
        place(m_sliding, end);
    // Taken out of the member before the call, because the follow-up may start a new slide that
    // stores its own.
    if (auto done = std::exchange(m_animationDone, {}))
        done();
}

void Navigator::addEntry(const SlideRightRoute& route, const QString& key, ResultHandler onResult, bool animate)
{
    followScope();
    QWidget* page = build(route);
    page->setParent(this);
    // How to make the page again: its route's builder, or the registry's
    // screen of its name.
    SlideRightRoute::Builder again;
    const QString screenName = page->property(screens::kNameProperty).toString();
    // If the route does not make fresh pages and the page carries no screen name, again stays
    // empty, and a language switch translates the page in place.
    if (route.makesFresh && route.builder)
        again = route.builder;
    else if (!screenName.isEmpty())
        again = [screenName, arguments = page->property(screens::kArgumentsProperty).toMap()] {
            return screens::make(screenName, arguments);
        };
    // Every page over the first asks before typed input or a changed choice
    // of its is lost.
    if (!m_entries.isEmpty())
        UnsavedChangesGuard::ensure(page);
    // The language is noted as the page is made; rebuildForLanguage compares it later to find the
    // pages left behind.
    m_entries.append(Entry{page, key, std::move(onResult), route.reverseMs, std::move(again), currentLanguage()});
    page->setGeometry(areaFor(page));
    page->show();
    page->raise();
    emit pagesChanged();
    // With a duration of 0 slide runs the follow-up at once, so transitionFinished comes before
    // this method returns.
    const int duration = animate ? animation::scaled(route.forwardMs) : 0;
    QPointer<QWidget> shield;
    if (duration > 0 && m_entries.size() > 1) {
        shield = new SlideShield(this);
        shield->setGeometry(areaFor(page));
        // Directly beneath the new page and thus above all older ones, so that only the part not
        // yet covered is blocked.
        shield->stackUnder(page);
        shield->show();
    }
    slide(page, true, duration, [this, shield] {
        if (shield) {
            shield->hide();
            shield->deleteLater();
        }
        showOnlyTop();
        emit transitionFinished();
    });
    focusTop();
}

// Expects that no slide is running: the members for animation and follow-up are overwritten here,
// which is why the public methods call finishTransition first.
void Navigator::slide(QWidget* page, bool entering, int durationMs, std::function<void()> done)
{
    const qreal from = entering ? 0.0 : 1.0;
    const qreal to = entering ? 1.0 : 0.0;
    if (durationMs <= 0 || !page) {
        if (page)
            place(page, to);
        done();
        return;
    }
    m_sliding = page;
    auto* running = new QVariantAnimation(this);
    running->setStartValue(from);
    running->setEndValue(to);
    running->setDuration(durationMs);
    connect(running, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_sliding)
            place(m_sliding, value.toReal());
    });
    connect(running, &QVariantAnimation::finished, this, [this, running] {
        // Ignores an animation that is no longer the current one.
        if (m_animation != running)
            return;
        // Cleared before the follow-up, so that isAnimating is false in a handler of
        // transitionFinished and a new slide can begin there.
        m_animation = nullptr;
        running->deleteLater();
        if (auto finished = std::exchange(m_animationDone, {}))
            finished();
    });
    m_animation = running;
    m_animationDone = std::move(done);
    // Set to the starting place before the first frame, or the page could flash at its final one.
    // m_sliding is already set, as place records the value only for that page.
    place(page, from);
    running->start();
}

void Navigator::place(QWidget* page, qreal t)
{
    if (page == m_sliding)
        m_slideValue = t;
    const QRect area = areaFor(page);
    // The offset is a share of the height and moves the page vertically: 0.25 in an area 800 high
    // puts it 200 lower.
    page->setGeometry(area.translated(0, qRound(pagetransition::offsetAt(t) * area.height())));
}

QRect Navigator::areaFor(const QWidget* page) const
{
    // The first page fills the navigator, under the inset too. With an inset of 56 and a height of
    // 800 the others start at 56 and are 744 high; the picture of a leaving page counts among
    // those.
    if (m_topInset <= 0 || m_entries.isEmpty() || m_entries.first().page == page)
        return rect();
    return rect().adjusted(0, m_topInset, 0, 0);
}

void Navigator::setTopInset(int inset)
{
    m_topInset = qMax(0, inset);
    // Needed because the inset also decides whether the first page is visible beside the top one.
    showOnlyTop();
}

void Navigator::showOnlyTop()
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (QWidget* page = m_entries[i].page) {
            const bool top = i == m_entries.size() - 1;
            if (top)
                page->setGeometry(areaFor(page));
            // The first page shows through the top inset.
            page->setVisible(top || (i == 0 && m_topInset > 0));
        }
    }
}

void Navigator::focusTop()
{
    if (QWidget* top = topPage()) {
        // Focus that already lies on a widget inside the page is kept, such as a field that took
        // it while the page was built.
        if (!top->isAncestorOf(focusWidget()))
            top->setFocus(Qt::OtherFocusReason);
    }
}

void Navigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Hidden pages are resized as well, so they already have the right size when a pop shows them.
    for (const Entry& entry : m_entries) {
        if (!entry.page)
            continue;
        // m_sliding still names the last page after its slide has ended, so the animation is
        // tested too. During a slide the page keeps its share of the way in the new size.
        if (entry.page == m_sliding && m_animation)
            place(entry.page, m_slideValue);
        else
            entry.page->setGeometry(areaFor(entry.page));
    }
    // The picture of a leaving page is not among the entries, so the loop does not reach it.
    if (m_sliding && m_animation)
        place(m_sliding, m_slideValue);
}

void Navigator::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) && maybePop()) {
        event->accept();
        return;
    }
    // A key not used here goes on to the parent, so a navigator around this one can take it when
    // this one has nothing to pop.
    event->ignore();
}

void Navigator::mousePressEvent(QMouseEvent* event)
{
    // The mouse's back button follows the same path as Escape, including refusing scopes and the
    // question about unsaved input.
    if (event->button() == Qt::BackButton && maybePop()) {
        event->accept();
        return;
    }
    event->ignore();
}
