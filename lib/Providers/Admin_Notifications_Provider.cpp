/*
 * Keeps three tab totals and a separate copy for the selected tab, and runs the deletion of the
 * season's notifications. Notifications_Total fills the three from one answer, then changeType
 * copies one of them into the shown total, so it has to run after a read for the new figure to
 * appear. Deletion takes two steps: a request for confirmation, then the post itself, whose
 * outcome goes out as a message. A change of session identity resets all the figures.
 */
#include "Providers/Admin_Notifications_Provider.h"

#include "Providers/CachedRead.h"
#include "Providers/ProviderQuery.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Network/AdminAnswer.h"

#include <QDebug>

using namespace providers;

Admin_Notifications_Provider::Admin_Notifications_Provider(QObject* parent) : ChangeNotifier(parent)
{
    // The totals are the season's: another season's or person's start at 0
    // and are read again when they were read before.
    connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, [this] {
        // Must be worked out before the reset below wipes the evidence: a read still under way, or
        // a total other than "0", means the figures were wanted. If all three are "0" and no read
        // is pending, nothing is fetched.
        const bool read = m_read || m_totalSee != QLatin1String("0") || m_totalNot != QLatin1String("0")
            || m_totalOther != QLatin1String("0");
        dropRead(m_read);
        // The shown total is reset too, since it is a copy and would otherwise keep the former
        // season's figure.
        m_currentTotal = m_totalSee = m_totalNot = m_totalOther = QStringLiteral("0");
        notifyListeners();
        if (read)
            Notifications_Total();
    });
}

QString Admin_Notifications_Provider::totalsAddress() const
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Notification/Notification.php?code=") + seasonCode()
                           + QStringLiteral("&type=total"));
}

void Admin_Notifications_Provider::Notifications_Total()
{
    cachedRead(this, m_read, totalsAddress(), net::Shape::Object, [this](const Json& value) {
        // All three or none.
        const Json* see = json::member(value, "see");
        const Json* notSeen = json::member(value, "not");
        const Json* other = json::member(value, "other");
        if (!see || !notSeen || !other) {
            // Leaves without notifying, so the earlier totals stay on show unchanged.
            qWarning().noquote() << "Notification totals answer lacks a tab";
            return;
        }
        m_totalSee = json::field(*see, "total");
        m_totalNot = json::field(*notSeen, "total");
        m_totalOther = json::field(*other, "total");
        notifyListeners();
    });
}

// Copies the text as it is now: if the tab is chosen while its total is "0" and "12" arrives
// later, the shown total stays "0" until this is called again.
void Admin_Notifications_Provider::changeType(int tabIndex)
{
    switch (tabIndex) {
    case 0:
        m_currentTotal = m_totalSee;
        break;
    case 1:
        m_currentTotal = m_totalNot;
        break;
    case 2:
        m_currentTotal = m_totalOther;
        break;
    // An index outside 0 to 2 keeps the total already shown.
    default:
        break;
    }
    notifyListeners();
}

void Admin_Notifications_Provider::NotificationDeleteALL()
{
    emit confirmationRequested();
}

void Admin_Notifications_Provider::AdsDelete_CodeALL()
{
    notifyListeners();
    const FormBody form{{QStringLiteral("delete_all"), QStringLiteral("true")},
                        {QStringLiteral("code"), session().seasonCodeText()}};
    const QString url = net::apiAddress(QStringLiteral("API/Admin_kw/Notification/Notification_Delete_all"));
    // Every outcome ends in the same notification below; only the message differs.
    net::postFormAnswer(url, form, this, net::AnswerRule::Plain, [this](const net::AdminAnswer& answer) {
        QString message;
        switch (answer.outcome) {
        case net::AnswerOutcome::Success:
            message = deletedText();
            break;
        case net::AnswerOutcome::Refused:
            break;  // told nothing; the sheet may be used again
        case net::AnswerOutcome::OtherStatus:
            message = net::otherStatusText(answer, connectionText());
            break;
        case net::AnswerOutcome::Failure:
        case net::AnswerOutcome::Unknown:
            // Unknown: the list may already be empty.
            message = net::failureText(answer, answer.url, notDeletedText());
            break;
        }
        // Empty only for a refusal, unless a text helper returns nothing; the message goes out
        // before listeners are notified.
        if (!message.isEmpty())
            emit messageRequested(message);
        notifyListeners();
    });
}
