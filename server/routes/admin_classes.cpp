// The administration's changes to the classes and to the top-students list:
// a class's title and fees, adding a top student and deleting one. Changes
// are kept in the documents the lists serve ("admin_classes",
// "top_students"), so the next read shows them.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <algorithm>

using namespace routes;

namespace admin_classes_route {

// The reference points into the sample data itself, so what callers push, erase or assign through
// it is what the next request reads. A document that is missing or of another shape is replaced by
// an empty array, even when the caller only wanted to read it, which lets callers loop and append
// without checking.
Json& listNamed(SampleData& data, const char* name)
{
    Json& list = data.value(name);
    if (!list.is_array())
        list = Json::array();
    return list;
}

Response answer(bool error)
{
    return json({{"error", error}});
}

// Scans the groups of all years, because a deletion names an entry by its id alone and two years
// must not share one. With ids 4 and 7 in one year and 5 in another it returns 7, so the next
// entry gets 8; with no entries it returns 0 and the first gets 1. Deleting the highest entry
// frees its number for reuse.
int highestTopId(const Json& groups)
{
    int highest = 0;
    for (const Json& group : groups) {
        if (!group.is_object() || !group.contains("students") || !group["students"].is_array())
            continue;
        for (const Json& entry : group["students"])
            highest = qMax(highest, intValue(field(entry, "top_id", QStringLiteral("0"))));
    }
    return highest;
}

// The text under key of the row of list whose idKey is id; fallback otherwise.
QString lookUp(const Json& list, const char* idKey, const QString& id, const char* key, const QString& fallback)
{
    for (const Json& row : list) {
        if (row.is_object() && field(row, idKey) == id)
            return field(row, key, fallback);
    }
    return fallback;
}

// Presence alone counts: a key sent with an empty value is still sent.
bool sentInForm(const RecordedRequest& request, const char* key)
{
    // Held in a local so that begin and end belong to the same list.
    const QList<QPair<QString, QString>> form = request.form();
    return std::any_of(form.begin(), form.end(), [key](const auto& pair) { return pair.first == QLatin1String(key); });
}

} // namespace admin_classes_route

void registerAdminClassRoutes(SchoolServer& server)
{
    // The handlers keep this reference, so the data must live as long as the routes do.
    SampleData& data = server.data();
    using namespace admin_classes_route;

    server.route(QStringLiteral("API/Admin_kw/Class/Class_Edit"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        static const char* const keys[] = {"title", "cost", "books_cost", "exam_cost", "clothes_cost"};
        // The school's script reads each key of its form: one left out is a
        // notice printed before the answer, which is then no JSON.
        QByteArray notices;
        // One notice for each absent key, in the order of the array: a form with just "title" and
        // "cost" collects three.
        for (const char* key : keys) {
            if (!sentInForm(request, key))
                notices += QByteArrayLiteral("<br />\n<b>Warning</b>:  Undefined array key \"") + key
                    + QByteArrayLiteral("\" in <b>Class_Edit.php</b> on line <b>9</b><br />\n");
        }
        const QString id = request.formValue(QStringLiteral("subj_id"));
        Json* found = nullptr;
        for (Json& row : listNamed(data, "admin_classes")) {
            if (row.is_object() && field(row, "id") == id) {
                found = &row;
                break;
            }
        }
        // Stored as sent: a cleared fee stays the empty text.
        if (found) {
            // All five keys are written, so a key the form left out does not keep its earlier
            // value in the row.
            for (const char* key : keys)
                (*found)[key] = toStd(request.formValue(QString::fromLatin1(key)));
        }
        if (notices.isEmpty())
            return answer(!found);
        // Notices change only the printed body: the row has already been updated, and the JSON
        // after them still tells whether the class was found.
        Response printed = answer(!found);
        printed.body.prepend(notices);
        return printed;
    });

    server.route(QStringLiteral("API/Admin_kw/Top/Add_Top"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const QString student = request.formValue(QStringLiteral("student"));
        const QString classId = request.formValue(QStringLiteral("class"));
        const QString year = request.formValue(QStringLiteral("year"));
        // Score and type may be empty; these three may not.
        if (student.isEmpty() || classId.isEmpty() || year.isEmpty())
            return answer(true);
        Json& groups = listNamed(data, "top_students");
        // The entry stores the student's name and the class title as texts, so renaming either
        // later leaves it unchanged. An id without a matching row is stored itself in place of the
        // name.
        Json entry = {{"top_id", toStd(QString::number(highestTopId(groups) + 1))},
                      {"student", toStd(lookUp(data.value("admin_students"), "stud_id", student, "stud_name", student))},
                      {"class", toStd(lookUp(data.value("admin_classes"), "id", classId, "title", classId))},
                      {"score", toStd(request.formValue(QStringLiteral("score")))},
                      {"type", toStd(request.formValue(QStringLiteral("type")))},
                      {"image1", "null"}};
        for (Json& group : groups) {
            if (group.is_object() && field(group, "year") == year) {
                // Indexing a group that lacks "students" creates a null there, which this check
                // then turns into an array.
                if (!group["students"].is_array())
                    group["students"] = Json::array();
                group["students"].push_back(std::move(entry));
                return answer(false);
            }
        }
        // Reached only when no group has the year, so the entry has not been moved from yet.
        groups.push_back({{"year", toStd(year)}, {"students", Json::array({std::move(entry)})}});
        return answer(false);
    });

    server.route(QStringLiteral("API/Admin_kw/Top/Delete_Top"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const QString id = request.formValue(QStringLiteral("top_id"));
        for (Json& group : listNamed(data, "top_students")) {
            if (!group.is_object() || !group.contains("students") || !group["students"].is_array())
                continue;
            Json& entries = group["students"];
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if (field(*it, "top_id") == id) {
                    // Erasing invalidates the iterator, so the handler returns at once. A group
                    // that loses its last entry stays, with an empty list.
                    entries.erase(it);
                    return answer(false);
                }
            }
        }
        return answer(true);
    });
}
