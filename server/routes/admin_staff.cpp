// The administration's changes to the staff accounts: adding one (a
// URL-encoded form), changing one with an optional new photo (multipart) and
// deleting one. Changes are kept in the "admin_staff" document that the staff
// list serves, so the list shows them at once; photos are kept under
// "uploads/staff/" and served from there. Passwords are stored as the client
// sends them, encrypted.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

using namespace routes;

namespace admin_staff_route {

const QString kPhotoFolder = QStringLiteral("uploads/staff/");

// Whether another account than exceptId already signs in as username.
bool usernameTaken(const Json& list, const QString& username, const QString& exceptId = {})
{
    for (const Json& row : list) {
        // An edit passes the account's own id as exceptId so that it does not clash with itself;
        // an addition leaves it empty and is compared with every row that has an id.
        if (row.is_object() && sameText(field(row, "username"), username) && field(row, "id") != exceptId)
            return true;
    }
    return false;
}

Response success()
{
    return json({{"error", false}});
}

} // namespace admin_staff_route

void registerAdminStaffRoutes(SchoolServer& server)
{
    // The handlers keep a reference to the server's data and look the document up at each request,
    // so they see the list as earlier requests left it.
    SampleData& data = server.data();
    using namespace admin_staff_route;

    server.route(QStringLiteral("API/Admin_kw/Staff/Staff_Add"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const QString name = request.formValue(QStringLiteral("name"));
        const QString username = request.formValue(QStringLiteral("username"));
        const QString password = request.formValue(QStringLiteral("password"));
        // Trimming serves only this test, which refuses names made of blanks; the texts are stored
        // as they came.
        if (name.trimmed().isEmpty() || username.trimmed().isEmpty() || password.isEmpty())
            return errorAnswer(QStringLiteral("البيانات غير مكتملة"));
        Json& list = arrayDocument(data, "admin_staff");
        if (usernameTaken(list, username))
            return errorAnswer(QStringLiteral("اسم المستخدم مستخدم مسبقاً"));
        // The id is taken while the new row is not yet in the list. The photo name starts empty,
        // because this handler takes no file; an edit can fill it in.
        list.push_back({{"id", toStd(nextRowId(list))},
                        {"name", toStd(name)},
                        {"description", toStd(request.formValue(QStringLiteral("desc")))},
                        {"image1", ""},
                        {"username", toStd(username)},
                        {"password", toStd(password)},
                        {"type", toStd(request.formValue(QStringLiteral("type")))},
                        {"datecreate", toStd(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))}});
        return success();
    });

    server.route(QStringLiteral("API/Admin_kw/Staff/Staff_Edit"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMultipartPost(request))
            return *refused;
        Json& list = arrayDocument(data, "admin_staff");
        const QString id = request.partValue(QStringLiteral("id"));
        // The writes further down go through this iterator, so nothing may insert into or erase
        // from the list before them.
        const auto row = findById(list, id);
        if (row == list.end())
            return errorAnswer(QStringLiteral("الحساب غير موجود"));
        const QString username = request.partValue(QStringLiteral("username"));
        // All refusals come before the first write, so a refused edit leaves no account half
        // changed.
        if (request.partValue(QStringLiteral("name")).trimmed().isEmpty() || username.trimmed().isEmpty()
            || request.partValue(QStringLiteral("password")).isEmpty())
            return errorAnswer(QStringLiteral("البيانات غير مكتملة"));
        // Without the account's own id here, saving it under an unchanged user name would be
        // refused.
        if (usernameTaken(list, username, id))
            return errorAnswer(QStringLiteral("اسم المستخدم مستخدم مسبقاً"));
        (*row)["name"] = toStd(request.partValue(QStringLiteral("name")));
        (*row)["description"] = toStd(request.partValue(QStringLiteral("desc")));
        (*row)["username"] = toStd(username);
        (*row)["password"] = toStd(request.partValue(QStringLiteral("password")));
        (*row)["type"] = toStd(request.partValue(QStringLiteral("type")));
        const QList<RecordedPart> images = request.partsNamed(QStringLiteral("image"));
        // The photo is replaced only when the first image part has a file name and some bytes;
        // otherwise image1 keeps its value. The emptiness test has to stand first, because first()
        // may not be called on an empty list.
        if (!images.isEmpty() && images.first().hasFileName && !images.first().bytes.isEmpty())
            (*row)["image1"] = toStd(storeUpload(data, kPhotoFolder, images.first()));
        return success();
    });

    server.route(QStringLiteral("API/Admin_kw/Staff/Staff_Delete"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        Json& list = arrayDocument(data, "admin_staff");
        const auto row = findById(list, request.formValue(QStringLiteral("staff_id")));
        if (row == list.end())
            return json({{"error", true}});
        // The iterator is invalid after this, so the row must not be read below.
        list.erase(row);
        return success();
    });
}
