// The student forms and the class transfer of the administration: the user
// name check, adding and changing a student and moving a whole class. The
// changes are kept in the "admin_students" document that the student list
// reads, so the list shows them at its next load. Passwords arrive and are
// kept as the client's cipher text.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

using namespace routes;

namespace admin_student_forms_route {

// The school's classes by id, as the application lists them.
QString classTitle(const QString& id)
{
    static const QList<QPair<int, QString>> classes{
        {8, QStringLiteral("Nursery")},
        {6, QStringLiteral("KG1")},
        {7, QStringLiteral("KG2")},
        {1, QStringLiteral(u"أول ابتدائي")},
        {2, QStringLiteral(u"ثاني ابتدائي")},
        {3, QStringLiteral(u"ثالث ابتدائي")},
        {4, QStringLiteral(u"رابع ابتدائي")},
        {5, QStringLiteral(u"خامس ابتدائي")},
        {10, QStringLiteral(u"السادس الابتدائي")},
        {13, QStringLiteral(u"الاول متوسط 7")},
        {14, QStringLiteral(u"الثاني متوسط 8")},
        {15, QStringLiteral(u"الثالث متوسط 9")},
        {16, QStringLiteral(u"الرابع الاعدادي 10")},
        {17, QStringLiteral(u"الخامس الاعدادي 11")},
        {18, QStringLiteral(u"السادس الاعدادي 12")},
        {9, QStringLiteral(u"شركة ابل")},
    };
    bool whole = false;
    // toInt gives 0 for text that is no number, and whole keeps such text from matching a class.
    // As numbers are compared, "06" finds "KG1" just like "6".
    const int number = id.toInt(&whole);
    for (const auto& [classId, title] : classes) {
        if (whole && classId == number)
            return title;
    }
    // An empty title marks an unknown class: add and transfer refuse on it, and setClass falls
    // back to the id.
    return QString();
}

// The reference leads into the kept data, so what callers write through it lasts. A document that
// is not an array is replaced by an empty one, so they can loop and insert without a check.
Json& students(SampleData& data)
{
    Json& list = data.value("admin_students");
    if (!list.is_array())
        list = Json::array();
    return list;
}

// The argument is the error flag, not the success: changed(true) answers a refusal and
// changed(false) an accepted request.
Response changed(bool error)
{
    return json({{"error", error}});
}

// Whether a student other than exceptId, or a staff account, signs in as
// name.
bool usernameTaken(SampleData& data, const QString& name, const QString& exceptId = QString())
{
    for (const Json& row : students(data)) {
        // An empty exceptId spares no student, as a new one needs; an edit passes the student's
        // own id so the name can stay.
        if (sameText(field(row, "stud_username", QString()), name)
            && (exceptId.isEmpty() || field(row, "stud_id", QString()) != exceptId))
            return true;
    }
    // exceptId is a student id and plays no part here, so a staff account with the same number
    // still blocks the name.
    const Json& staff = data.value("admin_staff");
    if (staff.is_array()) {
        for (const Json& row : staff) {
            if (sameText(field(row, "username", QString()), name))
                return true;
        }
    }
    return false;
}

QString nextStudentId(SampleData& data)
{
    // Starting from 0 gives "1" for an empty list; after a highest id of 41 comes "42", and gaps
    // below are not filled.
    int highest = 0;
    for (const Json& row : students(data))
        highest = std::max(highest, intValue(field(row, "stud_id", QString())));
    return QString::number(highest + 1);
}

void setClass(Json& row, const QString& classId)
{
    row["class_id"] = toStd(classId);
    const QString title = classTitle(classId);
    // Id and title are written together so they stay in step. A class outside the list shows its
    // id: "99" gets the title "99".
    row["class"] = toStd(title.isEmpty() ? classId : title);
}

Response checkUsername(SampleData& data, const RecordedRequest& request)
{
    const QString name = request.formValue(QStringLiteral("uname"));
    // A free name is answered with JSON null, a taken one with an object repeating it. No id is
    // passed, so a student's present name counts as taken too.
    if (!usernameTaken(data, name))
        return json(Json());
    return json({{"username", toStd(name)}});
}

Response add(SampleData& data, const RecordedRequest& request)
{
    const QString username = request.formValue(QStringLiteral("username"));
    const QString classId = request.formValue(QStringLiteral("class"));
    // Everything is checked before the row is built, so a refusal changes nothing.
    if (username.trimmed().isEmpty() || classTitle(classId).isEmpty() || usernameTaken(data, username))
        return changed(true);
    Json row = Json::object();
    row["stud_id"] = toStd(nextStudentId(data));
    row["stud_name"] = toStd(request.formValue(QStringLiteral("name")));
    row["birthday"] = toStd(request.formValue(QStringLiteral("birthday")));
    row["gender"] = toStd(request.formValue(QStringLiteral("gender")));
    setClass(row, classId);
    row["stud_username"] = toStd(username);
    row["stud_password"] = toStd(request.formValue(QStringLiteral("password")));
    row["state"] = "0";
    row["image1"] = nullptr;
    row["date"] = toStd(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The newest student leads the list.
    Json& list = students(data);
    list.insert(list.begin(), std::move(row));
    return changed(false);
}

Response edit(SampleData& data, const RecordedRequest& request)
{
    const QString id = request.formValue(QStringLiteral("id"));
    const QString username = request.formValue(QStringLiteral("username"));
    const QString classId = request.formValue(QStringLiteral("class"));
    const QString state = request.formValue(QStringLiteral("state"));
    // Only "1" and "0" are accepted as state. The class is not checked, so setClass may store an
    // unlisted one under its id.
    if (username.trimmed().isEmpty() || usernameTaken(data, username, id)
        || (state != QLatin1String("1") && state != QLatin1String("0")))
        return changed(true);
    for (Json& row : students(data)) {
        if (field(row, "stud_id", QString()) != id)
            continue;
        row["stud_name"] = toStd(request.formValue(QStringLiteral("name")));
        setClass(row, classId);
        row["gender"] = toStd(request.formValue(QStringLiteral("gender")));
        row["birthday"] = toStd(request.formValue(QStringLiteral("birthday")));
        row["state"] = toStd(state);
        row["stud_username"] = toStd(username);
        // The password comes as "pass" here, whereas add reads it from "password".
        row["stud_password"] = toStd(request.formValue(QStringLiteral("pass")));
        return changed(false);
    }
    return changed(true);
}

Response transfer(SampleData& data, const RecordedRequest& request)
{
    const QString from = request.formValue(QStringLiteral("class_old"));
    const QString to = request.formValue(QStringLiteral("class_new"));
    // Only a whole class can be moved, marked by "all". The new class has to be a listed one; the
    // old one need not be.
    if (request.formValue(QStringLiteral("change_type")) != QLatin1String("all") || from.isEmpty() || to.isEmpty()
        || from == to || classTitle(to).isEmpty())
        return changed(true);
    for (Json& row : students(data)) {
        // Moving "6" to "7" leaves a row with class_id "7" and class "KG2". The old id is compared
        // as text, and a class without students still answers success.
        if (field(row, "class_id", QString()) == from)
            setClass(row, to);
    }
    return changed(false);
}

} // namespace admin_student_forms_route

void registerAdminStudentFormRoutes(SchoolServer& server)
{
    using namespace admin_student_forms_route;
    const auto post = [&server](const QString& path, Response (*handler)(SampleData&, const RecordedRequest&)) {
        // handler is copied because it is a parameter of post, which has returned before a request
        // arrives; server is held by reference and must outlive the route.
        server.route(path, [&server, handler](const RecordedRequest& request) {
            if (auto refused = requireMethod(request, {"POST"}))
                return *refused;
            return handler(server.data(), request);
        });
    };
    post(QStringLiteral("API/Admin_kw/Student/Check_username"), &checkUsername);
    post(QStringLiteral("API/Admin_kw/Student/Student_Add"), &add);
    post(QStringLiteral("API/Admin_kw/Student/Student_Edit"), &edit);
    post(QStringLiteral("API/Admin_kw/Student/ClassStudent_Change"), &transfer);
}
