#include "Providers/Library/Unit_Provider.h"

#include "Providers/CachedRead.h"
#include "Providers/ProviderQuery.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/AppServices.h"

#include <QDebug>

using namespace providers;

UnitListProvider::UnitListProvider(bool notifyOnStart, QObject* parent)
    : JsonListModel(parent), m_notifyOnStart(notifyOnStart)
{
    // The documents follow the person's class: the earlier person's go, and
    // the kind read before is read again for the new one.
    connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, [this] {
        dropRead(m_read);
        replaceItems({});
        m_loading = true;
        setLoadFailed(false);
        notifyListeners();
        if (!m_kind.isEmpty())
            getData(m_kind);
    });
}

QString UnitListProvider::subjectPart() const
{
    return m_subject ? QStringLiteral("&subjectID=") + QString::number(*m_subject) : QString();
}

void UnitListProvider::getData(const QString& kind)
{
    m_kind = kind;
    m_loading = true;
    // A retry shows the loading view again, not the earlier failure.
    const bool wasFailed = hasLoadFailed();
    setLoadFailed(false);
    if (m_notifyOnStart || wasFailed)
        notifyListeners();
    // The slot holds one read: starting this one drops an earlier one still
    // answering for another kind or subject.
    cachedRead(
        this, m_read, address(kind), net::Shape::List,
        [this](Json& value) {
            // The rows are moved out of the answer, never copied: a list may run to megabytes.
            replaceItems(jsonRows(std::move(value)).value_or(QList<Json>()));
            m_loading = false;
            setLoadFailed(false);
            notifyListeners();
        },
        [this](const QString& words) { failLoad(words); },
        [this](const QString& words) {
            // The cached rows of this kind stay, marked as not refreshed.
            m_loading = false;
            setLoadFailed(true, words);
            notifyListeners();
        });
}

void UnitListProvider::failLoad(const QString& error)
{
    // Rows held from another kind or subject must not pass for this one's.
    replaceItems({});
    m_loading = false;
    setLoadFailed(true, error);
    notifyListeners();
}

void UnitListProvider::applyFilterSubject(std::optional<int> subject)
{
    m_subject = subject;
    getData(m_kind);
}

void UnitListProvider::clearFilterSubject()
{
    applyFilterSubject(std::nullopt);
}

Unit_Provider::Unit_Provider(QObject* parent) : UnitListProvider(true, parent) {}

QString Unit_Provider::address(const QString& kind) const
{
    return net::apiAddress(QStringLiteral("API/activities.php?code=") + seasonCode() + QStringLiteral("&type=") + q(kind)
                           + QStringLiteral("&class=") + q(session().userLevel) + subjectPart());
}
