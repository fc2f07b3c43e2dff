/*
 * Reads unread counts and one notification list through cachedRead and holds them for the screens.
 * Each count and the list has its own slot, so they can run side by side, while a repeated request
 * replaces its predecessor. Counts pass from readCount through totalOf into a field; list answers
 * replace the model's rows. A change of session identity drops all five reads and resets counts,
 * rows and flags before listeners are told.
 */
#include "Providers/Notifications_Provider.h"

#include "Providers/CachedRead.h"
#include "Providers/ProviderQuery.h"
#include "Services/Data/SessionIdentity.h"

#include <QDebug>
#include <QRegularExpression>

using namespace providers;

Notifications_Provider::Notifications_Provider(QObject* parent) : JsonListModel(parent)
{
    // Another person's list and counts never show under the new one's name:
    // everything goes until the screens read the new person's.
    connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, [this] {
        // Dropped before the reset, so that a late answer cannot refill what is cleared below.
        for (QPointer<FetchStream>* slot : {&m_listRead, &m_schoolRead, &m_school2Read, &m_school3Read, &m_socialRead})
            dropRead(*slot);
        m_totalNotifiSocial = m_totalNotifiSchool = m_totalNotifiSchool2 = m_totalNotifiSchool3 = 0;
        m_isLoading = true;
        setLoadFailed(false);
        replaceItems({});
        notifyListeners();
    });
}

QString Notifications_Provider::countAddress(const QString& userId, const QString& type)
{
    return net::apiAddress(QStringLiteral("API/Notification/Notification_Count.php?id=") + q(userId)
                           + QStringLiteral("&type=") + q(type));
}

QString Notifications_Provider::listAddress(const QString& type)
{
    return net::apiAddress(QStringLiteral("API/Notification/Notifications_Show.php?id=") + q(session().userLoginId)
                           + QStringLiteral("&type=") + q(type));
}

std::optional<int> Notifications_Provider::totalOf(const Json& answer)
{
    const Json* total = json::member(answer, "total");
    if (!total || !total->is_string())
        return std::nullopt;
    const QString text = json::textOf(*total);
    if (text == QLatin1String("null"))
        return 0;
    // toInt alone would also accept " 5 " with its spaces; "+7" passes here and gives 7.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    if (!wholeNumber.match(text).hasMatch())
        return std::nullopt;
    // The pattern sets no length, so the range is decided here: "2147483648" matches it but is no
    // count.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// target is written when an answer arrives, so it must live as long as the read; the callers pass
// fields of this object. An answer without a usable total leaves the earlier count standing.
void Notifications_Provider::readCount(QPointer<FetchStream>& slot, const QString& userId, const QString& type, int* target)
{
    cachedRead(this, slot, countAddress(userId, type), net::Shape::Object, [this, target](const Json& value) {
        if (const std::optional<int> total = totalOf(value)) {
            *target = *total;
            notifyListeners();
        } else {
            qWarning().noquote() << "Notification count answer without a whole-number total";
        }
    });
}

// Both callers clear both kinds of count: a social request without a signed-in student empties the
// school badges too.
bool Notifications_Provider::clearCountsUnlessStudent()
{
    if (session().loginState)
        return true;
    // A guest, a signed-out user or staff has no student counts: nothing is
    // asked (no "id=null" request), earlier reads stop and the badges clear.
    dropRead(m_schoolRead);
    dropRead(m_school2Read);
    dropRead(m_school3Read);
    dropRead(m_socialRead);
    m_totalNotifiSchool = m_totalNotifiSchool2 = m_totalNotifiSchool3 = m_totalNotifiSocial = 0;
    notifyListeners();
    return false;
}

void Notifications_Provider::GetTotalNotifi_School(const QString& type)
{
    if (!clearCountsUnlessStudent())
        return;
    const SessionValues& values = session();
    // One slot per student: a read started in a shared slot would drop the one before it, leaving
    // only the last student's count.
    readCount(m_schoolRead, values.userLoginId, type, &m_totalNotifiSchool);
    if (values.student2)
        readCount(m_school2Read, values.userLoginId2, type, &m_totalNotifiSchool2);
    if (values.student3)
        readCount(m_school3Read, values.userLoginId3, type, &m_totalNotifiSchool3);
}

void Notifications_Provider::GetTotalNotifi_Social(const QString& type)
{
    if (!clearCountsUnlessStudent())
        return;
    readCount(m_socialRead, session().userLoginId, type, &m_totalNotifiSocial);
}

void Notifications_Provider::Notifications_Show_Data(const QString& type)
{
    // A retry after a failure with nothing shown loads again.
    if (hasLoadFailed() && items().isEmpty()) {
        // With rows held, neither the loading flag nor the earlier failure changes until an answer
        // comes.
        m_isLoading = true;
        setLoadFailed(false);
        notifyListeners();
    }
    // Whether the last value yielded was a list; the read ends without an
    // error also when the server's answer equals the cached one.
    auto usable = std::make_shared<bool>(false);
    // May deliver twice for one call, the cached list and then a differing fresh one, which
    // replaces the first.
    cachedRead(this, m_listRead, listAddress(type), net::Shape::List, [this, usable](Json& value) {
        *usable = true;
        setLoadFailed(false);
        replaceItems(jsonRows(std::move(value)).value_or(QList<Json>()));
        m_isLoading = false;
        notifyListeners();
    }, [this, usable](const QString& words) {
        *usable = false;
        setLoadFailed(true, words);
        m_isLoading = false;
        notifyListeners();
    }, [this, usable](const QString& words) {
        *usable = false;
        // The cached list had already set usable; with it withdrawn, the end of the read does not
        // announce rows the server failed to confirm.
        setLoadFailed(true, words);
        notifyListeners();
    });
    if (!m_listRead)
        return;
    // Checked at the end of the read, not on each value, so that a cached list is not announced
    // before the server has answered.
    connect(m_listRead, &FetchStream::finished, this, [this, usable] {
        if (*usable)
            emit listRead();
    });
}

void Notifications_Provider::clearNotifications()
{
    // The failure goes with the rows, so the emptied list does not still count as a failed load.
    setLoadFailed(false);
    replaceItems({});
}
