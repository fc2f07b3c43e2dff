#pragma once
// The lesson-plan store shared by the template, plan and printout scripts:
// the "ridedidi" document (templates, sections, fields, plans with their
// values) and the lookups the scripts have in common. Defined in ridedidi.cpp.

#include "routes/RouteSupport.h"

#include <QList>
#include <QString>

#include <optional>

namespace ridedidi_route {

// The document, its relative sample dates fixed the first time it is read.
Json& doc(SampleData& data);
// A row's id (an integer or a digit text); 0 when unreadable.
int idOf(const Json& row, const char* key = "id");
Json* templateById(Json& root, int id);
Json* planById(Json& root, int id);
// The administration's name of a staff member; empty when unknown.
QString staffName(const SampleData& data, int id);
// The rows of list whose key is id, in "order_index" order.
QList<const Json*> childrenOf(const Json& list, const char* key, int id);
// A student's name from the administration's students; null when unknown.
Json studentName(const SampleData& data, const Json& student);
// The stored value of a field in a plan ("value_json" first); null pointer when none.
const Json* storedValue(const Json& plan, int fieldId);
bool sectionFilled(const Json& root, const Json& plan, int sectionId);
bool planComplete(const Json& root, const Json& plan);
QString classNameOf(const SampleData& data, const QString& classId);
std::optional<int> queryId(const RecordedRequest& request, const QString& key);

} // namespace ridedidi_route
