#include "Providers/Library/StudentPdfListProvider.h"

#include "Model/SessionValues.h"
#include "Providers/CachedRead.h"
#include "Providers/ProviderQuery.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"

#include <QDebug>

#include <utility>

StudentPdfListProvider::StudentPdfListProvider(const QString& path, const QString& idKey, QObject* parent)
    : ChangeNotifier(parent), m_path(path), m_idKey(idKey)
{
    // A list read before is read again for the new person at once (load
    // clears the earlier person's rows first), not when a screen next asks.
    connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, [this] {
        if (!m_heldFor.isEmpty())
            load();
    });
}

QString StudentPdfListProvider::address() const
{
    const SessionValues& values = session();
    const QString start = m_path + QStringLiteral("?code=") + providers::seasonCode();
    // The student form first: a student session that also carries the
    // administrator flag reads its own rows.
    if (values.loginState)
        return net::apiAddress(start + m_idKey + providers::q(values.userLoginId));
    if (values.adminState || values.ownerState)
        return net::apiAddress(start + QStringLiteral("&admin=true"));
    return {};
}

void StudentPdfListProvider::load()
{
    const QString url = address();
    if (url != m_heldFor) {
        // Another identity: nothing of the earlier one may show or arrive.
        providers::dropRead(m_read);
        m_heldFor = url;
        const bool hadSomething = !m_items.isEmpty() || !m_isLoading;
        net::freeAside(std::exchange(m_items, {}));
        m_isLoading = true;
        m_loadFailed = false;
        m_refreshFailed = false;
        if (hadSomething)
            notifyListeners();
    }
    if (url.isEmpty())
        return;
    if (m_loadFailed) {
        // A retry shows the loading view again.
        m_loadFailed = false;
        m_isLoading = true;
        notifyListeners();
    }
    const auto fail = [this](const QString& words) {
        m_loadFailure = words;
        // Rows of this person already shown stay, marked as not refreshed;
        // with none the load failed.
        if (!m_isLoading && !m_items.isEmpty()) {
            m_refreshFailed = true;
            notifyListeners();
            return;
        }
        m_isLoading = false;
        m_loadFailed = true;
        notifyListeners();
    };
    net::ReadRequest request;
    request.url = url;
    net::read(this, m_read, std::move(request), [this, fail](net::ReadAnswer& answer) {
        if (answer.failed()) {
            // The cached rows came, the server's could not: the same.
            fail(answer.failure);
            return;
        }
        // The server's answer is the one handed over already.
        if (answer.unchanged)
            return;
        // Taken, never copied, and the rows replaced freed aside: an answer
        // may run to megabytes.
        net::freeAside(std::exchange(m_items, answer.takeRows()));
        m_isLoading = false;
        m_loadFailed = false;
        m_refreshFailed = false;
        notifyListeners();
    });
}
