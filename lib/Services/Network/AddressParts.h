#pragma once
// Values from the server or the user inside a request address. Encoded, a
// value stays one value: it cannot add a query key ("1&x=2"), end the query
// or the path ("#", "?"), or leave its folder ("../a").

#include "Services/Network/FormBody.h"

#include <QString>
#include <QUrl>

namespace net {

// A value after "key=" in a query.
inline QString queryValue(const QString& value)
{
    return percentEncode(value);
}

// One path segment: a file or folder name. Everything but letters, digits
// and "-._~" is encoded, "/" included. A name of dots alone names no file,
// and QUrl decodes a "%2E" back into a dot, so "." and ".." would still name
// this folder or the one above: their percent signs are encoded once more,
// and the server looks for a file of that odd name instead.
inline QString pathSegment(const QString& name)
{
    if (!name.isEmpty() && name.count(u'.') == name.size())
        return QString(name).replace(u'.', QStringLiteral("%252E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

} // namespace net
