// The exam scripts: exams per season code, marks kept per (exam, student),
// and the staff list the exam form offers as teachers. Every script answers
// an object whose "status" is "success" or "error" with a "message" the
// application shows as it is; the staff list answers {"success": true,
// "staff": [...]}. Staff names come from the administration's staff, student
// names from its student list.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QRegularExpression>

using namespace routes;

namespace exam_route {

// The exams document: {"exams": [...], "degrees": [...]}.
Json& doc(SampleData& data)
{
    // A reference into the stored data: additions, edits and deletions made through it last for
    // later requests.
    Json& value = data.value("exams");
    if (!value.is_object())
        value = Json::object();
    // Creates missing lists and replaces values that are not arrays, so the scripts can iterate
    // and append without checks of their own.
    for (const char* key : {"exams", "degrees"}) {
        if (!value[key].is_array())
            value[key] = Json::array();
    }
    return value;
}

// The entries of extra are copied in last, so one named "status" or "message" would replace the
// standard value.
Response success(const QString& message, Json extra = Json::object())
{
    Json answer = {{"status", "success"}, {"message", toStd(message)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer[it.key()] = it.value();
    return json(answer);
}

Response failure(const QString& message)
{
    return json({{"status", "error"}, {"message", toStd(message)}});
}

// The pointer leads into the list and holds only until the list changes; null means no row
// matched.
const Json* rowById(const Json& list, const char* key, const QString& id)
{
    for (const Json& row : list) {
        if (row.is_object() && field(row, key) == id)
            return &row;
    }
    return nullptr;
}

// An empty name stands for an unknown id. examRow relies on this to decide whether to write
// staff_name.
QString staffName(const SampleData& data, const QString& id)
{
    const Json* row = rowById(data.value("admin_staff"), "id", id);
    return row ? field(*row, "name", QString()) : QString();
}

QString studentName(const SampleData& data, const QString& id)
{
    const Json* row = rowById(data.value("admin_students"), "stud_id", id);
    return row ? field(*row, "stud_name", QString()) : QString();
}

// The season code of a request: the form's, else the query's.
QString codeOf(const RecordedRequest& request)
{
    // A code in the form wins, and the query is read only when the form's is empty. The two
    // reading scripts use this; the two saving scripts take the form's code alone.
    const QString code = request.formValue(QStringLiteral("code"));
    return code.isEmpty() ? request.queryValue(QStringLiteral("code")) : code;
}

bool validCode(const QString& code)
{
    // The literal text "null" is refused like an empty code.
    return !code.isEmpty() && code != QLatin1String("null");
}

// A whole number as the form sends it.
bool isWhole(const QString& text)
{
    // Digits only, at least one: "12" passes, while "", "-1" and "1.5" fail. Being static, the
    // pattern is built once, on the first call.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+$"));
    return pattern.match(text).hasMatch();
}

bool isReal(const QString& text)
{
    // Digits with an optional decimal part: "20" and "17.5" pass, while "", ".5", "5." and "-3"
    // fail.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return pattern.match(text).hasMatch();
}

// An exam as the scripts answer it: without its season code, with the
// teacher's name when the teacher is known.
Json examRow(const SampleData& data, const Json& exam)
{
    // A copy, so that erasing "code" leaves the stored exam findable by its season.
    Json row = exam;
    row.erase("code");
    const QString name = staffName(data, field(exam, "staff_id", QString()));
    if (!name.isEmpty())
        row["staff_name"] = toStd(name);
    return row;
}

// Matches the id and the season code together, so an exam of another season is reported as
// missing. The iterator lets saveExam change or erase the exam in place.
Json::iterator findExam(Json& exams, const QString& id, const QString& code)
{
    for (auto it = exams.begin(); it != exams.end(); ++it) {
        if (it->is_object() && field(*it, "exam_id") == id && field(*it, "code") == code)
            return it;
    }
    return exams.end();
}

Response getExams(SampleData& data, const RecordedRequest& request)
{
    const QString code = codeOf(request);
    if (!validCode(code))
        return failure(QStringLiteral("رمز الموسم مطلوب"));
    const QString classId = request.formValue(QStringLiteral("class"));
    const QString subject = request.formValue(QStringLiteral("subject"));
    Json rows = Json::array();
    for (const Json& exam : doc(data)["exams"]) {
        if (!exam.is_object() || field(exam, "code") != code)
            continue;
        // An empty filter lets every exam through. Classes are compared with sameText, subjects
        // exactly.
        if ((!classId.isEmpty() && !sameText(field(exam, "class"), classId))
            || (!subject.isEmpty() && field(exam, "subject") != subject))
            continue;
        rows.push_back(examRow(data, exam));
    }
    return json({{"status", "success"}, {"data", rows}});
}

Response getDegrees(SampleData& data, const RecordedRequest& request)
{
    const QString code = codeOf(request);
    if (!validCode(code))
        return failure(QStringLiteral("رمز الموسم مطلوب"));
    Json& root = doc(data);
    const auto exam = findExam(root["exams"], request.formValue(QStringLiteral("exam_id")), code);
    if (exam == root["exams"].end())
        return failure(QStringLiteral("الامتحان غير موجود"));
    // The exam's part of every row is prepared once here, including the teacher's name, and
    // repeated for each mark below.
    const Json examInfo = examRow(data, *exam);
    Json rows = Json::array();
    for (const Json& mark : root["degrees"]) {
        if (!mark.is_object() || field(mark, "exam_id") != field(examInfo, "exam_id"))
            continue;
        Json row = {{"degree_id", mark.value("degree_id", Json(nullptr))}};
        // Marks store none of these fields except exam_id, so they are filled from the exam. One
        // the exam lacks becomes null, such as staff_name for an unknown teacher, which keeps the
        // same keys in every row.
        for (const char* key : {"exam_id", "exam_name", "class", "exam_type", "subject", "staff_id", "staff_name",
                                "full_degree", "year"})
            row[key] = examInfo.value(key, Json(nullptr));
        const QString student = field(mark, "stud_id");
        row["stud_id"] = toStd(student);
        row["stud_name"] = toStd(studentName(data, student));
        row["degree"] = mark.value("degree", Json(nullptr));
        // A mark without its own date takes the exam's, and null if that is missing too.
        row["date"] = mark.value("date", examInfo.value("date", Json(nullptr)));
        rows.push_back(row);
    }
    return json({{"status", "success"}, {"data", rows}});
}

// add_exam.php: "exam_id" makes it an edit, "action" "delete" a deletion
// (with the exam's marks), anything else an addition.
Response saveExam(SampleData& data, const RecordedRequest& request)
{
    const QString code = request.formValue(QStringLiteral("code"));
    if (!validCode(code))
        return failure(QStringLiteral("رمز الموسم مطلوب"));
    Json& root = doc(data);
    Json& exams = root["exams"];
    const QString examId = request.formValue(QStringLiteral("exam_id"));
    // Deletion comes before the field checks because it needs only the id and the code.
    if (request.formValue(QStringLiteral("action")) == QLatin1String("delete")) {
        const auto exam = findExam(exams, examId, code);
        if (exam == exams.end())
            return failure(QStringLiteral("الامتحان غير موجود"));
        exams.erase(exam);
        // The marks are tied to the exam only by exam_id, so they have to be removed along with
        // it.
        Json& marks = root["degrees"];
        marks.erase(std::remove_if(marks.begin(), marks.end(),
                                   [&examId](const Json& mark) { return field(mark, "exam_id") == examId; }),
                    marks.end());
        return success(QStringLiteral("تم حذف الامتحان"));
    }
    // Empty values pass here so that an edit may leave these fields out; an addition refuses them
    // further down.
    for (const char* key : {"class", "subject", "staff_id"}) {
        const QString value = request.formValue(QString::fromLatin1(key));
        if (!value.isEmpty() && !isWhole(value))
            return failure(QStringLiteral("قيمة غير صالحة: %1").arg(QString::fromLatin1(key)));
    }
    // The full degree and the exam's name are required for edits as well as additions. An empty
    // full degree fails isReal.
    const QString fullDegree = request.formValue(QStringLiteral("full_degree"));
    if (!isReal(fullDegree))
        return failure(QStringLiteral("الدرجة الكاملة غير صالحة"));
    if (request.formValue(QStringLiteral("exam_name")).trimmed().isEmpty())
        return failure(QStringLiteral("اسم الامتحان مطلوب"));
    if (!examId.isEmpty()) {
        const auto exam = findExam(exams, examId, code);
        if (exam == exams.end())
            return failure(QStringLiteral("الامتحان غير موجود"));
        // Fields that were not sent keep their stored values. The id and the code are skipped
        // because they identify the exam, and its marks refer to the id.
        for (const auto& [key, value] : request.form()) {
            if (key == QLatin1String("exam_id") || key == QLatin1String("code"))
                continue;
            (*exam)[toStd(key)] = toStd(value);
        }
        return success(QStringLiteral("تم تعديل الامتحان"));
    }
    // These checks apply to additions alone, since an edit has returned by now. "branch" is not
    // among them and may be stored empty.
    for (const char* key : {"class", "exam_type", "subject", "staff_id", "year"}) {
        if (request.formValue(QString::fromLatin1(key)).trimmed().isEmpty())
            return failure(QStringLiteral("حقل مطلوب: %1").arg(QString::fromLatin1(key)));
    }
    const QString id = nextRowId(exams, "exam_id");
    Json row = {{"exam_id", toStd(id)}};
    for (const char* key : {"exam_name", "class", "exam_type", "subject", "staff_id", "full_degree", "year", "branch"})
        row[key] = toStd(request.formValue(QString::fromLatin1(key)));
    row["date"] = toStd(nowText());
    row["code"] = toStd(code);
    exams.push_back(row);
    // The new id is returned so that the client can go on to save marks for this exam.
    return success(QStringLiteral("تمت إضافة الامتحان"), {{"exam_id", toStd(id)}});
}

// add_degree.php: "degrees" is a JSON list of {"stud_id", "degree"}; each
// replaces that student's mark in the exam.
Response saveDegrees(SampleData& data, const RecordedRequest& request)
{
    const QString code = request.formValue(QStringLiteral("code"));
    if (!validCode(code))
        return failure(QStringLiteral("رمز الموسم مطلوب"));
    Json& root = doc(data);
    const QString examId = request.formValue(QStringLiteral("exam_id"));
    if (findExam(root["exams"], examId, code) == root["exams"].end())
        return failure(QStringLiteral("الامتحان غير موجود"));
    Json batch;
    try {
        // Parsing throws on malformed text, an empty field included, and the handler below turns
        // that into an ordinary error answer.
        batch = Json::parse(toStd(request.formValue(QStringLiteral("degrees"))));
    } catch (const Json::exception&) {
        return failure(QStringLiteral("بيانات الدرجات غير صالحة"));
    }
    if (!batch.is_array())
        return failure(QStringLiteral("بيانات الدرجات غير صالحة"));
    // The whole batch is checked before anything is written, so one bad entry leaves every stored
    // mark as it was. The degree must be a JSON number: 17.5 passes, the text "17.5" does not.
    for (const Json& entry : batch) {
        if (!entry.is_object() || !entry.contains("stud_id") || !entry.contains("degree") || !entry["degree"].is_number())
            return failure(QStringLiteral("بيانات الدرجات غير صالحة"));
    }
    Json& marks = root["degrees"];
    // Taken once, so all marks of a batch carry the same time.
    const QString date = nowText();
    for (const Json& entry : batch) {
        const QString student = textOf(entry["stud_id"]);
        Json row = {{"exam_id", toStd(examId)},
                    {"stud_id", toStd(student)},
                    {"degree", toStd(textOf(entry["degree"]))},
                    {"date", toStd(date)}};
        // The search runs again for each entry and sees rows added earlier in the batch. If a
        // student appears twice, the later degree therefore replaces the first.
        auto found = std::find_if(marks.begin(), marks.end(), [&](const Json& mark) {
            return field(mark, "exam_id") == examId && field(mark, "stud_id") == student;
        });
        if (found != marks.end()) {
            // The old row's id must be read before the row is overwritten, so that a corrected
            // mark keeps its degree_id.
            row["degree_id"] = found->value("degree_id", Json(nullptr));
            *found = row;
        } else {
            // Each new row is appended before the next entry asks for an id, so the ids are worked
            // out from a list that includes it.
            row["degree_id"] = toStd(nextRowId(marks, "degree_id"));
            marks.push_back(row);
        }
    }
    // Counts the entries processed, new and replaced alike; a student listed twice counts as 2.
    return success(QStringLiteral("تم حفظ الدرجات"), {{"saved", batch.size()}});
}

// The request is unnamed because nothing in it is needed; the parameter stays so that the
// signature matches the other scripts.
Response staffList(SampleData& data, const RecordedRequest&)
{
    Json staff = Json::array();
    for (const Json& row : data.value("admin_staff")) {
        // Just the id and the name are copied, so other fields of a staff row do not reach the
        // answer.
        if (row.is_object())
            staff.push_back({{"id", row.value("id", Json(nullptr))}, {"name", row.value("name", Json(nullptr))}});
    }
    return json({{"success", true}, {"staff", staff}});
}

} // namespace exam_route

void registerExamRoutes(SchoolServer& server)
{
    using namespace exam_route;
    addScript(server, QStringLiteral("API/Admin_kw/Exam/get_exams.php"), "POST", &getExams);
    addScript(server, QStringLiteral("API/Admin_kw/Exam/get_student_degrees.php"), "POST", &getDegrees);
    addScript(server, QStringLiteral("API/Admin_kw/Exam/add_exam.php"), "POST", &saveExam);
    addScript(server, QStringLiteral("API/Admin_kw/Exam/add_degree.php"), "POST", &saveDegrees);
    addScript(server, QStringLiteral("API/Ridedidi/get_staff_list.php"), "GET", &staffList);
}
