#pragma once
// The headers of requests to the school server: the three every API request
// carries, in this order, and the one list every request's headers come from.

#include <QByteArray>
#include <QList>
#include <QPair>

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// "authorization" (Basic, computed once per run), "Accept", "X-API-KEY".
const HeaderList& myHeaders();
// The headers of one request in the order they are sent: myHeaders() when
// sharedHeaders, then "User-Agent" when userAgent is given (the cached reader).
// Qt moves a header set twice to the end, so each name is added once, here.
HeaderList requestHeaders(bool sharedHeaders, const QByteArray& userAgent = {});
// Forgets the computed authorization (tests that switch settings).
void resetMyHeaders();
