#include "Services/Network/LeftPageWrites.h"

namespace net {

LeftPageWrites& leftPageWrites()
{
    static LeftPageWrites instance;
    return instance;
}

WriteActivity& writeActivity()
{
    static WriteActivity instance;
    return instance;
}

void tellLeftPage(WriteEnd end, const QString& url)
{
    emit leftPageWrites().ended(end, url);
}

} // namespace net
