// The administration's grade files and weekly reports: adding one for a
// student (grade files as a URL-encoded form, weekly reports as multipart
// text parts), replacing one's PDF and title, deleting one, and the season's
// student roster the forms pick from. A PDF arrives as Base64 text, is kept
// under a name the server chooses in "uploads/degree_pdf/" or
// "uploads/report_pdf/" and is served from there; the rows are kept in the
// "admin_degrees" and "admin_reports" documents the lists page through.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

using namespace routes;

namespace admin_grade_routes {

// What tells the two families apart at the server.
struct Family {
    const char* document;    // the rows' document
    const char* idKey;       // the row's id key, also the add answer's
    const char* yearKey;     // the row's academic-year key
    const char* dateKey;     // the row's creation time key
    QString folder;          // where the PDFs are kept
};

const Family& degrees()
{
    static const Family family{"admin_degrees", "degree_id", "year_study", "createdate",
                               QStringLiteral("uploads/degree_pdf/")};
    return family;
}

const Family& reports()
{
    static const Family family{"admin_reports", "id", "year", "datecreate", QStringLiteral("uploads/report_pdf/")};
    return family;
}

Json& listOf(SampleData& data, const char* name)
{
    Json& list = data.value(name);
    if (!list.is_array())
        list = Json::array();
    return list;
}

Json::iterator findRow(Json& list, const char* key, const QString& id)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->is_object() && !id.isEmpty() && field(*it, key) == id)
            return it;
    }
    return list.end();
}

QString nextId(const Json& list, const char* key)
{
    int highest = 0;
    for (const Json& row : list)
        highest = qMax(highest, intValue(field(row, key, QStringLiteral("0"))));
    return QString::number(highest + 1);
}

// The PDF of a Base64 text; empty when the text is not Base64 or holds nothing.
QByteArray decodePdf(const QString& base64)
{
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

Response refusal(const QString& message)
{
    return json({{"error", true}, {"msg", toStd(message)}});
}

// The values one add or edit carries, read from either kind of body.
struct Values {
    QString id;
    QString title;
    QString pdf;
    QString student;
    QString year;
    QString old;
};

Response add(SampleData& data, const Family& family, const Values& values)
{
    const QByteArray pdf = decodePdf(values.pdf);
    if (pdf.isEmpty())
        return refusal(QStringLiteral("ملف PDF غير صالح"));
    if (values.student.trimmed().isEmpty())
        return refusal(QStringLiteral("لم يتم تحديد الطالب"));
    const Json* student = nullptr;
    for (const Json& row : listOf(data, "admin_students")) {
        if (row.is_object() && field(row, "stud_id") == values.student)
            student = &row;
    }
    Json& list = listOf(data, family.document);
    const QString id = nextId(list, family.idKey);
    Json row = {{family.idKey, toStd(id)},
                {"title", toStd(values.title)},
                {family.dateKey, toStd(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))},
                {"stud_name", toStd(student ? field(*student, "stud_name") : QString())},
                {"student", toStd(values.student)},
                {family.yearKey, toStd(values.year)},
                {"pdf", toStd(storeUpload(data, family.folder, pdf, QStringLiteral("file.pdf")))}};
    if (&family == &degrees())
        row["class"] = toStd(student ? field(*student, "class_id") : QString());
    // The newest first, as the lists show them.
    list.insert(list.begin(), row);
    return json({{"error", false}, {family.idKey, toStd(id)}});
}

Response edit(SampleData& data, const Family& family, const Values& values)
{
    Json& list = listOf(data, family.document);
    const auto row = findRow(list, family.idKey, values.id);
    if (row == list.end())
        return refusal(QStringLiteral("الملف غير موجود"));
    // "old" names the stored file the new one replaces; it is only checked,
    // never opened.
    if (!isBareFileName(values.old))
        return refusal(QStringLiteral("اسم الملف القديم غير صالح"));
    const QByteArray pdf = decodePdf(values.pdf);
    if (pdf.isEmpty())
        return refusal(QStringLiteral("ملف PDF غير صالح"));
    (*row)["title"] = toStd(values.title);
    (*row)["student"] = toStd(values.student);
    (*row)[family.yearKey] = toStd(values.year);
    (*row)["pdf"] = toStd(storeUpload(data, family.folder, pdf, QStringLiteral("file.pdf")));
    return json({{"error", false}});
}

Response remove(SampleData& data, const Family& family, const RecordedRequest& request)
{
    Json& list = listOf(data, family.document);
    const auto row = findRow(list, family.idKey, request.formValue(QStringLiteral("id")));
    if (row == list.end())
        return json({{"error", true}});
    list.erase(row);
    return json({{"error", false}});
}

Values formValues(const RecordedRequest& request)
{
    return {request.formValue(QStringLiteral("id")),      request.formValue(QStringLiteral("title")),
            request.formValue(QStringLiteral("pdf")),     request.formValue(QStringLiteral("student")),
            request.formValue(QStringLiteral("year")),    request.formValue(QStringLiteral("old"))};
}

} // namespace admin_grade_routes

void registerAdminGradeRoutes(SchoolServer& server)
{
    using namespace admin_grade_routes;
    SampleData& data = server.data();

    // The season's students, whole, for the forms' pickers; with "class",
    // only that class's roster (the mark entry's).
    server.route(QStringLiteral("API/Admin_kw/Student/Student_Show.php"), [&data](const RecordedRequest& request) {
        const Json& students = listOf(data, "admin_students");
        if (!request.hasQuery(QStringLiteral("class")))
            return json(students);
        const QString classId = request.queryValue(QStringLiteral("class"));
        Json roster = Json::array();
        for (const Json& row : students) {
            if (row.is_object() && field(row, "class_id") == classId)
                roster.push_back(row);
        }
        return json(roster);
    });

    server.route(QStringLiteral("API/Admin_kw/Degree/Degree_Add"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        return add(data, degrees(), formValues(request));
    });
    server.route(QStringLiteral("API/Admin_kw/Degree/Degree_Edit"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        return edit(data, degrees(), formValues(request));
    });
    server.route(QStringLiteral("API/Admin_kw/Degree/Degree_Delete"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        return remove(data, degrees(), request);
    });

    server.route(QStringLiteral("API/Admin_kw/Report/Report_Add"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        if (request.parts.isEmpty())
            return Response::error(400, QStringLiteral("multipart form expected"));
        Values values;
        values.title = request.partValue(QStringLiteral("title"));
        values.pdf = request.partValue(QStringLiteral("pdf"));
        values.student = request.partValue(QStringLiteral("student"));
        values.year = request.partValue(QStringLiteral("year"));
        return add(data, reports(), values);
    });
    server.route(QStringLiteral("API/Admin_kw/Report/Report_Edit"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        return edit(data, reports(), formValues(request));
    });
    server.route(QStringLiteral("API/Admin_kw/Report/Report_Delete"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        return remove(data, reports(), request);
    });
}
