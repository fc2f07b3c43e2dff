/*
 * Builds the shared request headers from the settings on first use and keeps them, so a later
 * settings change shows only after resetMyHeaders; requestHeaders copies them, when asked, into
 * one request's own list.
 */
#include "Controllers.h"

#include "Services/AppServices.h"

#include <optional>

namespace {
std::optional<HeaderList>& cachedHeaders()
{
    static std::optional<HeaderList> headers;
    return headers;
}
} // namespace

const HeaderList& myHeaders()
{
    auto& headers = cachedHeaders();
    if (!headers) {
        const AppSettings& settings = appSettings();
        headers = HeaderList{
            {QByteArrayLiteral("authorization"), "Basic " + settings.apiCredential.toUtf8().toBase64()},
            {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")},
            {QByteArrayLiteral("X-API-KEY"), settings.apiKey.toUtf8()},
        };
    }
    // The reference points into the cached list, so it must not be kept across a reset.
    return *headers;
}

HeaderList requestHeaders(bool sharedHeaders, const QByteArray& userAgent)
{
    HeaderList headers;
    if (sharedHeaders)
        headers = myHeaders();
    if (!userAgent.isEmpty())
        headers.append({QByteArrayLiteral("User-Agent"), userAgent});
    return headers;
}

void resetMyHeaders()
{
    cachedHeaders().reset();
}
