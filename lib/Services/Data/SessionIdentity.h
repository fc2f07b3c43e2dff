#pragma once
// Who is signed in, and the one signal of a change of person. Whatever
// changes the session values (sign-in, a student switch, log-out, another
// student added, the start-up restore) calls noteSessionChange() once it is
// done; every provider and screen holding one person's data listens to
// changed() and reloads or clears before anything of the new person shows.

#include "Model/SessionValues.h"

#include <QObject>
#include <QString>

class SessionIdentity : public QObject {
    Q_OBJECT
public:
    static SessionIdentity& instance();

    // The person the values name: the role flags, the active id, the season
    // and the branch.
    static QString of(const SessionValues& values);

    // The identity seen at the last check (the signed-out one at first).
    const QString& last() const { return m_last; }
    // Compares the session with the last check and emits changed() when
    // another person is signed in now.
    void check();
    // Takes the session as it is as the last identity, telling nobody
    // (tests that set the session by hand).
    void adopt();

signals:
    void changed();

private:
    SessionIdentity();
    QString m_last;
};

// Call after changing the session values: tells the listeners when the
// person changed.
void noteSessionChange();
