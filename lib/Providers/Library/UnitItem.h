#pragma once
// A teaching-unit document as the server lists it (a map: "title",
// "datacreate", "subjectID", "pdf"), and the five kinds of document in the
// order of the units screens' tabs.

#include "Services/Network/Json.h"

#include <QString>
#include <QStringList>

namespace units {

using UnitItem = Json;

enum Kind { WeeklyBuzz, Newsletter, Summary, Schedule, WeeklyPlan, KindCount };

// The code sent as "type": "Unit-Weekly Buzz", "Unit-newsletter", "Summary",
// "Schedule", "Unit-Weekly Plan".
QString kindCode(int position);
const QStringList& kindCodes();
bool isTabPosition(int position);

// The folder of the documents' files under the server's base address.
inline QString documentFolder() { return QStringLiteral("uploads/activities/"); }

// The subject id of a row's "subjectID" read as a decimal whole number; 0
// when it is missing or not a number.
qint64 subjectNumber(const UnitItem& row);

} // namespace units
