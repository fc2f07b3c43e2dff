// The attendance scripts: weekly lesson slots per season code, daily marks
// kept per (course, date, student), and reports that count the stored marks
// over a date range. Every script is a URL-encoded POST with an "action"
// field and answers an object whose "state" is "done" on success. Rosters
// come from the administration's student list; teacher names from its staff.
// Sample marks are written "days_ago" and dated from the day the server runs.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDate>
#include <QTime>

#include <cmath>

using namespace routes;

namespace attendance_route {

const QString kPresent = QStringLiteral("حضور");
// Counts::add compares a mark's a_type with this text and the next one. A type that matches
// neither is counted as present, so a change to either text moves stored marks into the present
// count.
const QString kAbsent = QStringLiteral("غياب");
const QString kExcused = QStringLiteral("مجاز");

// The attendance document; sample marks written "days_ago" are dated from
// today the first time it is read (the sample data loads after the routes).
Json& doc(SampleData& data)
{
    // This is a reference into the stored data, so whatever callers change through doc() stays
    // changed for later requests.
    Json& value = data.value("attendance");
    if (!value.is_object())
        value = Json::object();
    // Indexing a missing key inserts null, which is not an array and is replaced at once. After
    // this loop both keys hold arrays, so the scripts iterate, append and erase without checking
    // again.
    for (const char* key : {"courses", "marks"}) {
        if (!value[key].is_array())
            value[key] = Json::array();
    }
    for (Json& mark : value["marks"]) {
        if (mark.is_object() && mark.contains("days_ago")) {
            // A days_ago that is not an integer counts as 0, which dates the mark today. With 3 on
            // the 10th of a month, addDays(-3) gives the 7th.
            const int daysAgo = mark["days_ago"].is_number_integer() ? mark["days_ago"].get<int>() : 0;
            mark["date"] = toStd(QDate::currentDate().addDays(-daysAgo).toString(Qt::ISODate));
            // The key must go once the date is set. If it stayed, every later call would date the
            // mark again, and the mark would drift forward as the server runs past midnight.
            mark.erase("days_ago");
        }
    }
    return value;
}

// Refusals use the same "state" key as done(), so a client reads one field to tell success from
// each kind of failure.
Response state(const char* text)
{
    return json({{"state", text}});
}

// The entries of extra are copied in after "state", so an extra key named "state" would replace
// "done".
Response done(Json extra = Json::object())
{
    Json answer = {{"state", "done"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer[it.key()] = it.value();
    return json(answer);
}

// Returns the first match as a pointer into the list, or null. The pointer holds only while the
// list is not changed, so use it before any append or erase.
const Json* findById(const Json& list, const char* key, const QString& id)
{
    for (const Json& row : list) {
        if (row.is_object() && field(row, key) == id)
            return &row;
    }
    return nullptr;
}

// An unknown id gives an empty name instead of an error, so a course whose teacher is not on the
// staff list is still answered.
QString staffName(const SampleData& data, const QString& id)
{
    const Json* row = findById(data.value("admin_staff"), "id", id);
    return row ? field(*row, "name", QString()) : QString();
}

QString studentName(const SampleData& data, const QString& id)
{
    const Json* row = findById(data.value("admin_students"), "stud_id", id);
    return row ? field(*row, "stud_name", QString()) : QString();
}

// Builds new rows with just the id and the name, so report() can add its counts to them without
// touching the administration's student list.
Json roster(const SampleData& data, const QString& classId)
{
    Json rows = Json::array();
    for (const Json& student : data.value("admin_students")) {
        if (student.is_object() && field(student, "class_id") == classId)
            rows.push_back({{"stud_id", toStd(field(student, "stud_id"))},
                            {"stud_name", toStd(field(student, "stud_name", QString()))}});
    }
    return rows;
}

// A course row as the list answers it: without its season code, with the
// teacher's name.
Json courseRow(const SampleData& data, const Json& course)
{
    // Works on a copy. Erasing "code" from the stored course would make findCourse miss it from
    // then on.
    Json row = course;
    row.erase("code");
    row["teacher_name"] = toStd(staffName(data, field(course, "teacher", QString())));
    return row;
}

// Both the id and the season code must match, so a course asked for under another season's code
// counts as not found. The result is an iterator because the caller edits or erases the course in
// place; end() means no match.
Json::iterator findCourse(Json& courses, const QString& id, const QString& code)
{
    for (auto it = courses.begin(); it != courses.end(); ++it) {
        if (it->is_object() && field(*it, "cour_id") == id && field(*it, "code") == code)
            return it;
    }
    return courses.end();
}

// Both ends are inclusive. A start or end that is empty or not an ISO date leaves that side open,
// so with neither given every validly dated mark passes. A mark whose own date cannot be read is
// never in range.
bool inRange(const Json& mark, const QString& start, const QString& end)
{
    const QDate date = QDate::fromString(field(mark, "date", QString()), Qt::ISODate);
    const QDate from = QDate::fromString(start, Qt::ISODate);
    const QDate to = QDate::fromString(end, Qt::ISODate);
    return date.isValid() && (!from.isValid() || date >= from) && (!to.isValid() || date <= to);
}

// A running tally for one report or one student. Each add() raises exactly one counter, so total()
// equals the number of marks added.
struct Counts {
    int present = 0;
    int absent = 0;
    int excused = 0;
    int total() const { return present + absent + excused; }
    void add(const QString& type)
    {
        if (sameText(type, kAbsent))
            ++absent;
        else if (sameText(type, kExcused))
            ++excused;
        else
            ++present;
    }
    // Present share in percent, one decimal; null without marks.
    Json rate() const
    {
        // Without this check the division below would be zero by zero. Null also lets a client
        // tell "no marks yet" from a true rate of 0.
        if (total() == 0)
            return nullptr;
        // Scaling by 1000 before rounding and dividing by 10 after keeps one decimal: 2 present of
        // 3 gives 666.67, rounded to 667, answered as 66.7. The factor is a double, so the
        // division is not an integer one.
        return std::round(1000.0 * present / total()) / 10.0;
    }
};

// A text form value that must not be empty.
bool required(const RecordedRequest& request, std::initializer_list<const char*> keys)
{
    // A value of spaces alone counts as missing. Trimming serves this test only; callers store the
    // value as it was sent.
    for (const char* key : keys) {
        if (request.formValue(QString::fromLatin1(key)).trimmed().isEmpty())
            return false;
    }
    return true;
}

// Tells a field that was sent empty from one that was not sent at all. The "mark" action needs
// this to store participation as empty text in the first case and as null in the second.
bool hasField(const RecordedRequest& request, const QString& key)
{
    // The form is kept in a local so that begin and end surely belong to the same container.
    const auto form = request.form();
    return std::any_of(form.begin(), form.end(), [&key](const auto& entry) { return entry.first == key; });
}

// The order of the branches matters: "list" takes its season code from the query, the rest from
// the form, and "add" must run before the lookup because a new course has no id yet.
Response courses(SampleData& data, const RecordedRequest& request)
{
    const QString action = request.formValue(QStringLiteral("action"));
    Json& list = doc(data)["courses"];
    if (action == QLatin1String("list")) {
        const QString code = request.queryValue(QStringLiteral("code"));
        // The day filter applies only when a day was sent; otherwise the whole season is listed.
        const bool byDay = !request.formValue(QStringLiteral("day")).isEmpty();
        Json rows = Json::array();
        for (const Json& course : list) {
            if (!course.is_object() || field(course, "code") != code)
                continue;
            if (byDay && !sameText(field(course, "day"), request.formValue(QStringLiteral("day"))))
                continue;
            rows.push_back(courseRow(data, course));
        }
        return done({{"data", rows}});
    }
    // From here on the code comes from the form and is required, as it either labels the new
    // course or helps find the existing one.
    const QString code = request.formValue(QStringLiteral("code"));
    if (code.isEmpty())
        return state("missing_code");
    if (action == QLatin1String("add")) {
        if (!required(request, {"subject", "day", "teacher", "class"}))
            return state("missing_fields");
        // The new id is one above the highest in use across all seasons: ids 3 and 7 give 8, and
        // an empty list gives 1. Gaps left by deleted courses are not filled, but deleting the
        // highest course frees its id.
        int highest = 0;
        for (const Json& course : list)
            highest = qMax(highest, intValue(field(course, "cour_id", QStringLiteral("0"))));
        Json row = {{"cour_id", toStd(QString::number(highest + 1))}};
        // Fields sent empty are stored as null. That can happen to date_start and date_end, which
        // the check above does not ask for.
        for (const char* key : {"subject", "day", "date_start", "date_end", "teacher", "class"}) {
            const QString value = request.formValue(QString::fromLatin1(key));
            row[key] = value.isEmpty() ? Json(nullptr) : Json(toStd(value));
        }
        row["code"] = toStd(code);
        list.push_back(row);
        return done();
    }
    // Shared by "edit" and "delete". An unknown action whose course does not exist therefore
    // answers "not_found", not "unknown_action".
    const auto course = findCourse(list, request.formValue(QStringLiteral("cour_id")), code);
    if (course == list.end())
        return state("not_found");
    if (action == QLatin1String("edit")) {
        // Writes each sent field over the stored one and leaves unsent fields as they were. The
        // three skipped keys steer the request; the code and the id found the course and must not
        // change, since marks refer to it by cour_id.
        for (const auto& [key, value] : request.form()) {
            if (key == QLatin1String("action") || key == QLatin1String("code") || key == QLatin1String("cour_id"))
                continue;
            (*course)[toStd(key)] = value.isEmpty() ? Json(nullptr) : Json(toStd(value));
        }
        return done();
    }
    if (action == QLatin1String("delete")) {
        // The id is copied first because erasing the course invalidates the iterator, and the
        // marks still have to be matched against it.
        const QString id = field(*course, "cour_id");
        list.erase(course);
        // The course's marks go with it. Ids can be given out again, as "add" only looks at the
        // courses present, and a new course would otherwise inherit the old marks.
        Json& marks = doc(data)["marks"];
        marks.erase(std::remove_if(marks.begin(), marks.end(),
                                   [&id](const Json& mark) { return field(mark, "course") == id; }),
                    marks.end());
        return done();
    }
    return state("unknown_action");
}

// Saves, lists and deletes marks. A mark is identified by course, date and student together.
Response attendanceScript(SampleData& data, const RecordedRequest& request)
{
    const QString action = request.formValue(QStringLiteral("action"));
    Json& marks = doc(data)["marks"];
    const QString course = request.formValue(QStringLiteral("course"));
    const QString date = request.formValue(QStringLiteral("date"));
    // Handled ahead of the form's code check below because this action sends its code in the
    // query.
    if (action == QLatin1String("delete_by_class")) {
        if (request.queryValue(QStringLiteral("code")).isEmpty() || course.isEmpty() || date.isEmpty())
            return state("missing_fields");
        // The size is taken before erasing so that the difference is the number removed: 10 marks
        // before and 7 after answer "deleted": 3. No match is still a success, with 0.
        const auto before = marks.size();
        marks.erase(std::remove_if(marks.begin(), marks.end(),
                                   [&](const Json& mark) {
                                       return field(mark, "course") == course && field(mark, "date") == date;
                                   }),
                    marks.end());
        return done({{"deleted", before - marks.size()}});
    }
    if (request.formValue(QStringLiteral("code")).isEmpty())
        return state("missing_code");
    if (action == QLatin1String("list")) {
        Json rows = Json::array();
        for (const Json& mark : marks) {
            if (field(mark, "course") != course || field(mark, "date") != date)
                continue;
            // The mark stores just the student's id, so the name is looked up anew for each answer
            // and follows changes in the student list.
            const QString student = field(mark, "user");
            rows.push_back({{"stud_id", toStd(student)},
                            {"stud_name", toStd(studentName(data, student))},
                            {"a_type", mark.value("a_type", Json(nullptr))},
                            {"isBehaviorBad", mark.value("isBehaviorBad", Json("0"))},
                            {"participation", mark.value("participation", Json(nullptr))}});
        }
        return done({{"data", rows}});
    }
    if (action == QLatin1String("mark")) {
        if (!required(request, {"user", "course", "a_type", "date"}))
            return state("missing_fields");
        // A date that does not parse would be stored but skipped by inRange in every report, so it
        // is refused here.
        if (!QDate::fromString(date, Qt::ISODate).isValid())
            return state("bad_date");
        const QString student = request.formValue(QStringLiteral("user"));
        // The row is built complete before the search, as it serves both to replace an old mark
        // and to append a new one. "time" is the server's clock at saving, not a time from the
        // form.
        Json row = {{"course", toStd(course)},
                    {"date", toStd(date)},
                    {"user", toStd(student)},
                    {"a_type", toStd(request.formValue(QStringLiteral("a_type")))},
                    {"isBehaviorBad", toStd(request.formValue(QStringLiteral("isBehaviorBad")))},
                    {"participation", hasField(request, QStringLiteral("participation"))
                                          ? Json(toStd(request.formValue(QStringLiteral("participation"))))
                                          : Json(nullptr)},
                    {"year", toStd(request.formValue(QStringLiteral("year")))},
                    {"time", toStd(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")))}};
        // Marking a student again replaces the earlier mark as a whole, so fields left out this
        // time do not keep their old values. Appending instead would make the reports count that
        // student twice for one day.
        for (Json& mark : marks) {
            if (field(mark, "course") == course && field(mark, "date") == date && field(mark, "user") == student) {
                mark = row;
                return done();
            }
        }
        marks.push_back(row);
        return done();
    }
    return state("unknown_action");
}

// Each report filters the marks, tallies them with Counts and answers the result. The start and
// end dates are optional, as inRange leaves a missing side open.
Response report(SampleData& data, const RecordedRequest& request)
{
    const QString action = request.formValue(QStringLiteral("action"));
    const QString code = request.formValue(QStringLiteral("code"));
    const QString start = request.formValue(QStringLiteral("start_date"));
    const QString end = request.formValue(QStringLiteral("end_date"));
    if (code.isEmpty())
        return state("missing_code");
    Json& root = doc(data);
    const Json& marks = root["marks"];
    // Not const because findCourse takes a mutable list. Within this function the name hides the
    // courses() script above.
    Json& courses = root["courses"];
    if (action == QLatin1String("course_report")) {
        const auto course = findCourse(courses, request.formValue(QStringLiteral("course")), code);
        if (course == courses.end())
            return state("not_found");
        const QString id = field(*course, "cour_id");
        Json rows = Json::array();
        // Starts from the class roster, not from the marks, so a student without marks still gets
        // a row with zero counts and a null rate. Marks of students no longer in the class do not
        // appear. Each row is a copy that receives the counts.
        for (Json student : roster(data, field(*course, "class"))) {
            Counts counts;
            for (const Json& mark : marks) {
                if (field(mark, "course") == id && field(mark, "user") == field(student, "stud_id") && inRange(mark, start, end))
                    counts.add(field(mark, "a_type"));
            }
            student["present_count"] = counts.present;
            student["absent_count"] = counts.absent;
            student["excused_count"] = counts.excused;
            student["attendance_rate"] = counts.rate();
            rows.push_back(student);
        }
        return done({{"data", rows}});
    }
    if (action == QLatin1String("student_report")) {
        const QString student = request.formValue(QStringLiteral("stud_id"));
        const QString onlyCourse = request.formValue(QStringLiteral("course"));
        Counts counts;
        Json rows = Json::array();
        for (const Json& mark : marks) {
            if (field(mark, "user") != student || !inRange(mark, start, end))
                continue;
            if (!onlyCourse.isEmpty() && field(mark, "course") != onlyCourse)
                continue;
            // A mark carries no season code, so its course is looked up to check the season. A
            // mark whose course is gone is left out.
            const Json* course = findById(courses, "cour_id", field(mark, "course"));
            if (!course || field(*course, "code") != code)
                continue;
            // Counted only after all filters have passed, together with its row, so the summary's
            // total equals the number of rows.
            counts.add(field(mark, "a_type"));
            rows.push_back({{"subject_id", toStd(field(*course, "subject"))},
                            {"a_type", mark.value("a_type", Json(nullptr))},
                            {"date", mark.value("date", Json(nullptr))},
                            {"time", mark.value("time", Json(nullptr))}});
        }
        const Json summary = {{"total", counts.total()},
                              {"present", counts.present},
                              {"absent", counts.absent},
                              {"excused", counts.excused},
                              {"attendance_rate", counts.rate()}};
        return done({{"summary", summary}, {"data", rows}});
    }
    if (action == QLatin1String("teacher_report")) {
        const QString teacher = request.formValue(QStringLiteral("teacher"));
        Counts counts;
        Json rows = Json::array();
        for (const Json& mark : marks) {
            // The teacher is read from the course, not from the mark. After an edit gives a course
            // to another teacher, its earlier marks appear in the new teacher's report.
            const Json* course = findById(courses, "cour_id", field(mark, "course"));
            if (!course || field(*course, "teacher") != teacher || field(*course, "code") != code
                || !inRange(mark, start, end))
                continue;
            // As in the student report, the tally and the rows grow together and must stay behind
            // the same filters.
            counts.add(field(mark, "a_type"));
            rows.push_back({{"cour_id", course->value("cour_id", Json(nullptr))},
                            {"subject_id", course->value("subject", Json(nullptr))},
                            {"day", course->value("day", Json(nullptr))},
                            {"date_start", course->value("date_start", Json(nullptr))},
                            {"date_end", course->value("date_end", Json(nullptr))},
                            {"date", mark.value("date", Json(nullptr))},
                            {"a_type", mark.value("a_type", Json(nullptr))},
                            {"stud_name", toStd(studentName(data, field(mark, "user")))},
                            {"time", mark.value("time", Json(nullptr))},
                            {"participation", mark.value("participation", Json(nullptr))},
                            {"isBehaviorBad", mark.value("isBehaviorBad", Json("0"))}});
        }
        const Json summary = {{"total", counts.total()},
                              {"present", counts.present},
                              {"absent", counts.absent},
                              {"excused", counts.excused},
                              {"attendance_rate", counts.rate()}};
        return done({{"summary", summary}, {"data", rows}});
    }
    return state("unknown_action");
}

} // namespace attendance_route

// The three scripts share one document through doc(), so a mark saved by attendance.php shows in
// the next report.php answer.
void registerAttendanceRoutes(SchoolServer& server)
{
    using namespace attendance_route;
    addScript(server, QStringLiteral("API/Admin_kw/Attendance/courses.php"), "POST", &courses);
    addScript(server, QStringLiteral("API/Admin_kw/Attendance/attendance.php"), "POST", &attendanceScript);
    addScript(server, QStringLiteral("API/Admin_kw/Attendance/report.php"), "POST", &report);
}
