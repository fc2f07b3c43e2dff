#pragma once
// Keeps typed work from being thrown away: attached to a form page, it tells
// whether the user typed anything that is not saved yet, and a back request
// (the back button, Escape, the mouse's back button) on such a page asks
// before leaving. Text the page sets itself (a loaded record, a cleared form)
// is not a change; only what the user typed is, and only while it differs
// from what the field held before the user began typing: text typed and
// erased again leaves nothing to lose.
//
// A reload replaces what the page holds as surely as leaving it: every
// reload (a pull, F5, a retry, another day or filter) goes through
// confirmReload(), which asks the same way before anything is read anew. A
// choice that empties typed input without reading anything (another
// student for a plan) goes through confirmChange().
//
// Choices count too: drop-downs, tick-boxes, radio buttons, date and number
// boxes (and buttons marked with the property "unsavedChoice"). The guard
// notes every choice's value when the user first reaches for one (a press,
// a key or the wheel on it), and a choice counts as changed while its value
// differs from that: choosing the first value again is no change. A choice
// made outside the page's inputs (a day from the date picker) is reported
// with noteChoice(); anything else with markChanged().
//
// Every page the navigator holds over its first, and every bottom sheet,
// gets a guard as it is made (ensure()), so a page with input cannot be
// left out; an input that holds no work of the user's (a search box, a
// filter) opts out with the property "unsavedIgnore". A button that opens a
// box whose typing the page keeps (a comment to add) carries the property
// "unsavedOpensInput", so that the page's input can be found behind it.
//
// A save may still be on its way when the user leaves: the guard follows
// the writes sent while its page is shown, and its question says so; once
// they end it goes (what the page held was saved) or tells how they ended.

#include "Services/Network/LeftPageWrites.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

class ConfirmationDialog;
class QAbstractButton;
class QWidget;

class UnsavedChangesGuard : public QObject {
    Q_OBJECT
public:
    // Attaches to page (as its child).
    explicit UnsavedChangesGuard(QWidget* page);
    // Its question does not outlive it.
    ~UnsavedChangesGuard() override;

    // page's own guard, made when it has none yet.
    static UnsavedChangesGuard* ensure(QWidget* page);

    // The guard of page, or of the nearest page above widget; null when none.
    static UnsavedChangesGuard* of(const QWidget* widget);

    // A guard inside page (page's own or a shown form's in it) that holds
    // changes; null when leaving page loses nothing.
    static UnsavedChangesGuard* changedIn(const QWidget* page);

    QWidget* page() const;
    // Typed input (or a reported change) not saved since the page opened or
    // was last marked clean.
    bool hasChanges() const;
    // After a save, or after the page filled its fields anew.
    void markClean();
    void markChanged() { m_reported = true; }
    // The user changed the choice key from before to after (its first before
    // is kept as the value to compare with).
    void noteChoice(const QString& key, const QVariant& before, const QVariant& after);
    // The user ticked or unticked items of the selection key (payments for
    // one receipt, exams for one report), which now holds count items. A
    // selection of two or more, made since the page was last clean, is work
    // that took a while, and leaving asks with text (English, Arabic)
    // instead of the typing question; a single tick is made again in one
    // tap and asks nothing, and nothing ticked leaves nothing to lose.
    void noteSelection(const QString& key, qsizetype count, const QString& textEn, const QString& textAr);
    // The page's list items were put into another language: the noted
    // choices of its drop-downs are compared in that language too.
    void retextNotedChoices(const std::function<std::optional<QString>(const QString&)>& translate);

    // Runs leave at once when nothing would be lost; otherwise asks first and
    // runs it only when the user confirms. Returns the open question, if any.
    ConfirmationDialog* confirmLeave(std::function<void()> leave);
    // The one entry of a page's reload: runs reload at once when the page
    // around context (or a form shown in it) holds nothing it would replace
    // (a ticked selection is kept by its items through a reload);
    // otherwise asks first, and on the user's word the page is clean and
    // reload runs. Staying keeps the input and reads nothing.
    static ConfirmationDialog* confirmReload(const QWidget* context, std::function<void()> reload);
    // A press on button (a retry) reloads through confirmReload().
    static void reloadOnPress(QAbstractButton* button, std::function<void()> reload);
    // A choice that empties the inputs inside emptied (part of a page, or
    // all of it): runs change at once when nothing typed or chosen there
    // would be lost; otherwise asks first, and runs it only on the user's
    // word. Staying keeps the input and the choice as they were; what the
    // page holds outside emptied still counts after the change.
    static ConfirmationDialog* confirmChange(const QWidget* emptied, std::function<void()> change);

    // What the question is about: leaving the page, reading it anew, or
    // another choice that empties part of it.
    enum class Purpose { Leave, Reload, Change };

    static QString titleText(const QWidget* context);
    static QString messageText(const QWidget* context, Purpose purpose = Purpose::Leave);
    // The confirming button.
    static QString leaveText(const QWidget* context, Purpose purpose = Purpose::Leave);
    // The question while a save of the page has not been answered, and
    // after one ended without saving what the page holds.
    static QString savingText(const QWidget* context, Purpose purpose = Purpose::Leave);
    static QString notSentText(const QWidget* context, Purpose purpose = Purpose::Leave);
    // A save sent whole whose outcome is not known: answered when the
    // server's answer came and could not be read.
    static QString unknownText(const QWidget* context, const QString& url, bool answered,
                               Purpose purpose = Purpose::Leave);

    // The open question, if any.
    ConfirmationDialog* question() const;

signals:
    // The user chose to leave and lose the changes.
    void discarded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // As changedIn(); a guard holding only a ticked selection counts when
    // selections is set.
    static UnsavedChangesGuard* changedIn(const QWidget* page, bool selections);
    ConfirmationDialog* ask(Purpose purpose, std::function<void()> go);
    // Notes the value of every choice of the page not noted yet.
    void noteChoices();
    // Notes what the text input holds while the user has not changed it.
    void noteText(QWidget* input);
    void closeQuestion();
    // Whether an input of the page (inside within, when given) holds
    // typing or a changed choice.
    bool inputsChanged(const QWidget* within = nullptr) const;
    // Whether a noted selection is all that would be lost.
    bool onlySelectionChanged() const;
    // What the question says now: the writes in flight, the last one's end.
    QString questionText() const;
    void writeStarted(quint64 id);
    void writeEnded(quint64 id, const QString& url, net::WriteEnd end, bool answered);

    QPointer<QWidget> m_page;
    QPointer<ConfirmationDialog> m_question;
    bool m_reported = false;
    Purpose m_purpose = Purpose::Leave;
    QList<QPair<QPointer<QWidget>, QVariant>> m_choices;
    // What each text input held before the user's first change since it was
    // set: typing back to it is no change.
    QList<QPair<QPointer<QWidget>, QVariant>> m_texts;
    QHash<QString, QPair<QVariant, QVariant>> m_noted;  // key: first before, latest after
    std::optional<std::pair<QString, QString>> m_selectionText;  // English, Arabic
    QSet<QString> m_selectionKeys;
    QSet<quint64> m_writes;  // sent while the page was shown, not ended yet
    // How the last of them ended, as its sender judged the answer.
    struct LastEnd {
        net::WriteEnd end;
        QString url;
        bool answered;  // a whole answer came
    };
    std::optional<LastEnd> m_lastEnd;
};
