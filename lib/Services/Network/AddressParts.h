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

// Whether a name the server gave can stand for one file or folder in an
// address: not blank, not dots alone, and no "/" or "\\" in it. Such a
// name is a path, and no stored file is named by one.
inline bool isFileName(const QString& name)
{
    if (name.trimmed().isEmpty() || name.count(u'.') == name.size())
        return false;
    return !name.contains(u'/') && !name.contains(u'\\');
}

// The address of the file name in folder (an address ending in "/"), the
// name as one path segment. Empty, so nothing is asked for, when name is not
// a file name or folder is empty (a folder refused before): an empty name would ask for the folder itself, a path-like
// one for another file. Every address holding a server's name is built here.
inline QString fileAddress(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || !isFileName(name))
        return {};
    return folder + pathSegment(name);
}

// The folder named name in folder, ending in "/"; empty as fileAddress.
inline QString folderAddress(const QString& folder, const QString& name)
{
    const QString address = fileAddress(folder, name);
    return address.isEmpty() ? address : address + u'/';
}

} // namespace net
