#pragma once
// The exam area's requests: the season's exams, one exam's marks, the staff
// list for the exam form, exam add/edit/delete and the one-batch mark save.
// URL-encoded form posts (the staff list is a GET), all with the shared
// headers; reads go through the shared reader. Reads resolve to an empty list on any failure, or call failed
// instead when the caller gives it (a caller that writes over what it read
// must tell an empty answer from none); writes to the answer read by the
// shared rule (net::AnswerRule::DecodeFirstStatusField): done, refused with
// the server's message, failed, or unknown when the change may be stored (a
// 2xx without its "status", or sent whole without an answer); a write never
// sent (no season code) fails with its reason in the user's words as its
// message. Nothing is thrown, cached or shared between calls. Callbacks
// never run once context is gone; a write then still ends, and its outcome
// goes to net::tellLeftPage.

#include "Admin/Exam/StudentDegree.h"
#include "Admin/Exam/StudentExam.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Json.h"

#include <QList>
#include <QString>

#include <any>
#include <functional>
#include <optional>

class FormBody;
class QObject;

namespace exams {

// One entry of the staff list: the id as an integer, the name as the server
// sent it.
struct StaffEntry {
    int id = 0;
    Json name;
    // The name as text, made with the entry (beside the parse, off the
    // window's thread for a long list).
    QString text;
    const QString& nameText() const { return text; }
};

// One student's mark in a batch save.
struct MarkEntry {
    int studentId = 0;
    double degree = 0;
};

using ExamsDone = std::function<void(const QList<StudentExam>& exams)>;
using DegreesDone = std::function<void(const QList<StudentDegree>& degrees)>;
using StaffDone = std::function<void(const QList<StaffEntry>& staff)>;
// The staff list with what the caller made of it beside the entries (a
// form's picker items), off the window's thread for a long list.
using StaffMake = std::function<std::any(const QList<StaffEntry>& staff)>;
struct StaffRead {
    QList<StaffEntry> staff;
    std::any made;
};
using StaffReadDone = std::function<void(StaffRead& read)>;
using AnswerDone = std::function<void(const net::AdminAnswer& answer)>;
// What went wrong, in the user's words.
using Failed = std::function<void(const QString& failure)>;

} // namespace exams

class ExamApi {
public:
    // Filters are sent only when given; the season code goes out as its text,
    // "null" when none is known.
    static void getExams(std::optional<int> classId, std::optional<int> subject, QObject* context,
                         exams::ExamsDone done, exams::Failed failed = {});
    static void getStudentDegreesByExam(int examId, QObject* context, exams::DegreesDone done,
                                        exams::Failed failed = {});
    // Without failed, a failure gives an empty list.
    static void fetchStaffList(QObject* context, exams::StaffDone done, exams::Failed failed = {});
    // The same with make run on the entries beside them (in the read's
    // worker: it reads its argument only); nothing made without the season
    // code or entries.
    static void fetchStaffList(QObject* context, exams::StaffMake make, exams::StaffReadDone done,
                               exams::Failed failed = {});

    // Texts are trimmed by the caller. "branch" is always "1" on add.
    static void addExam(int classId, const QString& examName, const QString& examType, int staffId, int subject,
                        const QString& year, double fullDegree, QObject* context, exams::AnswerDone done);
    static void editExam(int examId, const QString& examName, const QString& examType, double fullDegree,
                         const QString& year, std::optional<int> classId, std::optional<int> staffId,
                         std::optional<int> subject, QObject* context, exams::AnswerDone done);
    // The server deletes the exam's marks with it.
    static void deleteExam(int examId, QObject* context, exams::AnswerDone done);
    static void saveDegreesBatch(const QList<exams::MarkEntry>& degrees, int examId, QObject* context,
                                 exams::AnswerDone done);

    // A real as its shortest text that reads back to the same value, always
    // with a fraction part: 100 → "100.0", 12.5 → "12.5".
    static QString realText(double value);
    // The compact JSON text of a batch: [{"stud_id":15,"degree":85.0}].
    static QString degreesText(const QList<exams::MarkEntry>& degrees);

private:
    static void fetchDegrees(const FormBody& form, QObject* context, exams::DegreesDone done, exams::Failed failed);
    static void postToExam(const FormBody& form, QObject* context, exams::AnswerDone done);
    static void postToDegree(const FormBody& form, QObject* context, exams::AnswerDone done);
};
