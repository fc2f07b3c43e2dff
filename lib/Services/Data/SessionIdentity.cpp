/*
 * Reduces the session to one comparable string and emits changed() when it differs from the one
 * kept in m_last. noteSessionChange() runs that check on the single shared instance, while adopt()
 * updates m_last silently.
 */
#include "Services/Data/SessionIdentity.h"

#include "Services/AppServices.h"

#include <QDebug>

SessionIdentity::SessionIdentity() : m_last(of(SessionValues{})) {}

SessionIdentity& SessionIdentity::instance()
{
    static SessionIdentity identity;
    return identity;
}

QString SessionIdentity::of(const SessionValues& values)
{
    const QString roles = QString::number(int(values.loginState)) + QString::number(int(values.adminState))
        + QString::number(int(values.ownerState)) + QString::number(int(values.staffState))
        + QString::number(int(values.employeeState));
    // The parts are joined with a character no id, code or branch holds.
    return roles + QChar(0x1f) + values.userLoginId + QChar(0x1f) + values.seasonCodeText() + QChar(0x1f)
        + values.branchId;
}

void SessionIdentity::check()
{
    const QString now = of(session());
    if (now == m_last)
        return;
    // Stored before the signal, so a listener that calls check() again finds no difference and
    // does not recurse.
    m_last = now;
    qDebug() << "The signed-in person changed";
    emit changed();
}

void SessionIdentity::adopt()
{
    m_last = of(session());
}

void noteSessionChange()
{
    SessionIdentity::instance().check();
}
