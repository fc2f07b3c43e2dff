// The administration's changes to the teaching units: adding one with its PDF
// as Base64 text in a URL-encoded form, changing one with an optional new PDF,
// deleting one and deleting all of them. Changes are kept in the
// "admin_units" document that the unit list serves; PDFs are kept under
// "uploads/activities/" with names the server chooses and served from there.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

using namespace routes;

namespace admin_units_route {

// Four POST handlers work on one shared array of unit rows, which each fetches through unitList,
// so a change is there for the next request. A form is checked before anything is stored or
// altered, and a refusal leaves the rows as they were. Adding takes an id from the present rows,
// fills a new row and records the stored PDF's name in it; editing and deleting first look the row
// up by its id.
const QString kPdfFolder = QStringLiteral("uploads/activities/");

// Hands out the live document, not a copy, so callers bind it to Json& and their changes stay. A
// document that is not an array is replaced by an empty one, which lets callers loop, insert and
// erase without checking.
Json& unitList(SampleData& data)
{
    Json& list = data.value("admin_units");
    if (!list.is_array())
        list = Json::array();
    return list;
}

// The result points into the given list: compare it with that list's end(), and do not use it
// after an insert or erase. The first of several equal ids wins.
Json::iterator findUnit(Json& list, const QString& id)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->is_object() && field(*it, "id") == id)
            return it;
    }
    return list.end();
}

// One more than the highest id, counting a row without an id as 0: ids 3 and 7 give "8", an empty
// list gives "1". Once the highest row is deleted, its number is given out again.
QString nextUnitId(const Json& list)
{
    int highest = 0;
    for (const Json& row : list)
        highest = qMax(highest, intValue(field(row, "id", QStringLiteral("0"))));
    return QString::number(highest + 1);
}

// The title of a class of the sample classes, empty when unknown.
QString classTitle(const SampleData& data, const QString& classId)
{
    // The data is const here, so a missing or odd document cannot be reset as unitList does; it
    // just yields no title.
    const Json& classes = data.value("admin_classes");
    if (classes.is_array()) {
        for (const Json& row : classes) {
            if (row.is_object() && field(row, "id") == classId)
                return field(row, "name", QString());
        }
    }
    return {};
}

// Strict standard Base64; none for text outside the alphabet.
std::optional<QByteArray> decodePdf(const QString& text)
{
    // Characters outside Latin-1 become "?", which is not in the Base64 alphabet, so they fail the
    // decoding too.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Empty text decodes without error to zero bytes, so it needs its own test.
    if (!decoded || text.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

// Shared by adding and editing. It overwrites each of its keys from the form, so an edit has to
// send all the texts again; "id", "datacreate" and "pdf" are left to the callers.
void fillRow(Json& row, const SampleData& data, const RecordedRequest& request)
{
    const QString cls = request.formValue(QStringLiteral("class"));
    row["title"] = toStd(request.formValue(QStringLiteral("title")));
    row["class"] = toStd(cls);
    row["class_id"] = toStd(cls);
    row["class_title"] = toStd(classTitle(data, cls));
    row["year"] = toStd(request.formValue(QStringLiteral("year")));
    row["type"] = toStd(request.formValue(QStringLiteral("type")));
    row["subjectID"] = toStd(request.formValue(QStringLiteral("subjectID")));
}

Response refusal(const QString& message)
{
    return json({{"error", true}, {"msg", toStd(message)}});
}

} // namespace admin_units_route

void registerAdminUnitRoutes(SchoolServer& server)
{
    SampleData& data = server.data();
    using namespace admin_units_route;

    server.route(QStringLiteral("API/Admin_kw/Unit/Unit_Add"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const std::optional<QByteArray> pdf = decodePdf(request.formValue(QStringLiteral("pdf")));
        if (!pdf)
            return refusal(QStringLiteral("الملف غير صالح"));
        if (request.formValue(QStringLiteral("class")).isEmpty())
            return refusal(QStringLiteral("اختر الصف"));
        Json& list = unitList(data);
        // Taken before the new row joins the list, since the number comes from the rows already
        // there.
        const QString id = nextUnitId(list);
        Json row = Json::object();
        row["id"] = toStd(id);
        fillRow(row, data, request);
        row["datacreate"] = toStd(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        row["pdf"] = toStd(storeUpload(data, kPdfFolder, *pdf, QStringLiteral("unit.pdf")));
        // The newest unit comes first, as the list pages them.
        list.insert(list.begin(), row);
        return json({{"error", false}, {"msg", "تم الرفع"}, {"id", toStd(id)}});
    });

    server.route(QStringLiteral("API/Admin_kw/Unit/Unit_Edit"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        Json& list = unitList(data);
        const auto row = findUnit(list, request.formValue(QStringLiteral("id")));
        if (row == list.end())
            return refusal(QStringLiteral("الملف غير موجود"));
        std::optional<QByteArray> pdf;
        // Only the exact text "true" brings in a new PDF; otherwise the row keeps the file name it
        // has.
        if (request.formValue(QStringLiteral("hasNewFile")) == QLatin1String("true")) {
            pdf = decodePdf(request.formValue(QStringLiteral("pdf")));
            if (!pdf)
                return refusal(QStringLiteral("الملف غير صالح"));
        }
        // Reached only once a new PDF has decoded, so a bad file cannot leave the row half
        // changed.
        fillRow(*row, data, request);
        if (pdf)
            (*row)["pdf"] = toStd(storeUpload(data, kPdfFolder, *pdf, QStringLiteral("unit.pdf")));
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Admin_kw/Unit/Unit_Delete"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        Json& list = unitList(data);
        const auto row = findUnit(list, request.formValue(QStringLiteral("id")));
        if (row == list.end())
            return refusal(QStringLiteral("الملف غير موجود"));
        list.erase(row);
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Admin_kw/Unit/Unit_Delete_All"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        if (request.formValue(QStringLiteral("code")).isEmpty())
            return refusal(QStringLiteral("رمز الجلسة مطلوب"));
        // Assigning through the reference empties the document itself, and the next unit added
        // gets id "1" again.
        unitList(data) = Json::array();
        return json({{"error", false}});
    });
}
