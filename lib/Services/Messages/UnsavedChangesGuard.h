#pragma once
// Keeps typed work from being thrown away: attached to a form page, it tells
// whether the user typed anything that is not saved yet, and a back request
// (the back button, Escape, the mouse's back button) on such a page asks
// before leaving. Text the page sets itself (a loaded record, a cleared form)
// is not a change; only what the user typed is. A page whose inputs are not
// text fields reports its own changes with markChanged().

#include <QObject>
#include <QPointer>

#include <functional>

class ConfirmationDialog;
class QWidget;

class UnsavedChangesGuard : public QObject {
    Q_OBJECT
public:
    // Attaches to page (as its child).
    explicit UnsavedChangesGuard(QWidget* page);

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

    // Runs leave at once when nothing would be lost; otherwise asks first and
    // runs it only when the user confirms. Returns the open question, if any.
    ConfirmationDialog* confirmLeave(std::function<void()> leave);

    static QString titleText(const QWidget* context);
    static QString messageText(const QWidget* context);
    static QString leaveText(const QWidget* context);

signals:
    // The user chose to leave and lose the changes.
    void discarded();

private:
    QPointer<QWidget> m_page;
    QPointer<ConfirmationDialog> m_question;
    bool m_reported = false;
};
