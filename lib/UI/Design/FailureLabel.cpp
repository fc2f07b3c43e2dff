/*
 * Writes failure text on a label, or retry text on a button, through a child object that keeps a
 * render function and runs it again when the scope changes. show and wordRetry fetch or create
 * that child and hand it a closure; the child reads the language from the scope and passes it in
 * as a flag. clear drops the closure but leaves the child in place for the next show.
 */
#include "UI/Design/FailureLabel.h"

#include "Services/FailureWords.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace failure_label {

namespace {

// Lives on its widget: words it again when the scope above it changes.
class Follower : public QObject {
public:
    explicit Follower(QWidget* owner) : QObject(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("failureWordsFollower"));
        owner->installEventFilter(this);
    }

    static Follower* of(QWidget* owner, bool make)
    {
        // The object name is the look-up key, so a second show on one label replaces the closure
        // instead of adding a rival that would write the old text back.
        auto* follower = owner->findChild<Follower*>(QStringLiteral("failureWordsFollower"), Qt::FindDirectChildrenOnly);
        return follower || !make ? follower : new Follower(owner);
    }

    // render words the widget in English (its argument) or Arabic.
    void set(std::function<void(bool)> render)
    {
        m_render = std::move(render);
        follow();
        apply();
    }

    void reset() { m_render = {}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The scope is known once the widget is in a window.
        if (watched == m_owner && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
            follow();
        return false;
    }

private:
    void follow() { AppScope::follow(m_owner, m_scope, [this] { apply(); }); }

    void apply()
    {
        if (m_render)
            m_render(AppScope::textsOf(m_owner).isEnglish());
    }

    QWidget* m_owner;
    QPointer<QObject> m_scope;
    std::function<void(bool)> m_render;
};

} // namespace

void show(QLabel* label, const QString& arabicLead, const QString& englishLead, std::function<QString()> words)
{
    // The closure holds the bare label pointer; the follower storing it is the label's child and
    // goes with it.
    Follower::of(label, true)->set([label, arabicLead, englishLead, words = std::move(words)](bool english) {
        label->setText(failure_words::ledWords(arabicLead, englishLead, words(), english));
    });
}

void show(QLabel* label, const QString& arabicLead, const QString& englishLead, const QString& words)
{
    show(label, arabicLead, englishLead, [words] { return words; });
}

void clear(QLabel* label)
{
    // The closure goes before the text, so a later language switch cannot bring the failure back.
    if (Follower* follower = Follower::of(label, false))
        follower->reset();
    label->clear();
}

void wordRetry(QAbstractButton* button)
{
    Follower::of(button, true)->set([button](bool english) {
        button->setText(failure_words::retryWords(english));
    });
}

} // namespace failure_label
