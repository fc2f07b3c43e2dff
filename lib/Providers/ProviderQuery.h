#pragma once
// Pieces of the providers' request addresses.

#include "Services/AppServices.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"

#include <QString>

namespace providers {

// A value inserted into a query, percent-encoded.
inline QString q(const QString& value)
{
    return percentEncode(value);
}

// "true" or "false".
inline QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The season code as queries carry it ("null" for a guest), encoded.
inline QString seasonCode()
{
    return q(session().seasonCodeText());
}

// "&_page=" + page + "&_limit=" + limit.
inline QString paging(int page, int limit)
{
    return QStringLiteral("&_page=") + QString::number(page) + QStringLiteral("&_limit=") + QString::number(limit);
}

} // namespace providers
