#pragma once

#include <QStringList>

// The academic years the year pickers offer, newest first; each text is both
// label and value.
const QStringList& items_year();
