#pragma once
// The three headers every request to the school API carries, in this order.

#include <QByteArray>
#include <QList>
#include <QPair>

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// "authorization" (Basic, computed once per run), "Accept", "X-API-KEY".
const HeaderList& myHeaders();
// Forgets the computed authorization (tests that switch settings).
void resetMyHeaders();
