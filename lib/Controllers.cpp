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
    return *headers;
}

void resetMyHeaders()
{
    cachedHeaders().reset();
}
