/*
 * Decides which translator a request goes to: an installed one comes first, then a client for the
 * configured address, then one that only reports failure.
 */
#include "Services/Translate/Translator.h"

#include "Services/AppServices.h"
#include "Services/Translate/HttpsTranslator.h"

#include <QObject>
#include <QTimer>

namespace translation {

namespace {
std::shared_ptr<Translator>& installed()
{
    // Created at the first call, so it is ready however early install() runs.
    static std::shared_ptr<Translator> translator;
    return translator;
}
} // namespace

Translator& service()
{
    if (installed())
        return *installed();
    const QString address = appSettings().translationServiceUrl;
    if (!address.isEmpty()) {
        // One client per configured address; settings change only in tests.
        static std::unique_ptr<HttpsTranslator> client;
        // A changed address destroys the previous client, so callers should ask service() each
        // time instead of keeping the reference.
        if (!client || client->address() != address)
            client = std::make_unique<HttpsTranslator>(address);
        return *client;
    }
    static Unavailable off(QStringLiteral("not configured"));
    return off;
}

void install(std::shared_ptr<Translator> translator)
{
    installed() = std::move(translator);
}

void Unavailable::translate(const QString&, const QString&, QObject* context, Done done)
{
    // Copied so that the timer's function does not depend on this object still existing.
    const QString reason = m_reason;
    QTimer::singleShot(0, context, [done = std::move(done), reason] { done(Translation{std::nullopt, reason}); });
}

} // namespace translation
