/*
 * Sends stored change addresses to listeners through one lazily built object.
 */
#include "Services/Network/StoredWrites.h"

namespace net {

StoredWrites& storedWrites()
{
    static StoredWrites instance;
    return instance;
}

void announceStored(const QString& url)
{
    emit storedWrites().stored(url);
}

} // namespace net
