#pragma once
// The administrators' lesson-plan template service: the template list, one
// template's statistics, one template for editing, create, update, the
// completed/reopened status and deletion. Stateless: every operation sends
// one request (with the shared headers) and hands what came back to done,
// which never runs once context is gone (a write then still ends, and its
// outcome goes to net::tellLeftPage). Nothing is cached or retried.
//
// The three reads succeed only when the answer's "success" is the JSON
// boolean true; otherwise they fail with its "message" or the operation's
// fixed text. The four writes give the answer object whatever its "success"
// (the caller reads "success" and "message"), through the shared answer
// rule: unknown when the change may be stored (sent whole without an answer
// that says), failed otherwise. A read fails when no answer arrives or the
// answer is not a JSON object.

#include "Admin/Ridedidi/Template/TemplateDrafts.h"
#include "Admin/Ridedidi/Template/TemplateEnums.h"
#include "Admin/Ridedidi/Template/TemplateSummary.h"
#include "Services/Network/Json.h"
#include "Services/Network/LeftPageWrites.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <any>
#include <functional>
#include <optional>
#include <utility>

class QObject;

namespace plans {

// Why a lesson-plan request failed.
struct PlanError {
    enum class Kind {
        Refused,     // the server answered without success: its message or the fixed text
        Unreadable,  // an answer arrived but could not be read (not JSON, not an object, a bad row)
        Transport,   // not sent whole, or (reads) no whole answer arrived
        Unknown,     // a write sent whole without a whole answer: it may be stored
    };
    Kind kind = Kind::Refused;
    QString message;
    bool answered = false;  // Unknown: an answer came and could not be read
    bool sessionEnded = false;  // a write answered 401: the user is signed out

    // "Exception: " + message, for the log; never shown.
    QString toString() const;
    // What a screen tells the user (failure_words::userWords): the server's own
    // message for a refusal, words of the failure for the rest (no
    // exception or network names).
    QString userText() const;
    // "refused", "unreadable" or "transport": what the log says of a failure.
    QString kindName() const;
};

// The value of an operation, or why it failed.
template <class T>
struct Outcome {
    std::optional<T> value;
    PlanError error;

    bool ok() const { return value.has_value(); }
    static Outcome success(T result) { return Outcome{std::move(result), {}}; }
    static Outcome failure(PlanError why) { return Outcome{std::nullopt, std::move(why)}; }
};

using SummariesDone = std::function<void(const Outcome<QList<TemplateSummary>>& result)>;
using AnswerDone = std::function<void(const Outcome<Json>& result)>;

// How a write's answer ended, for a page that was left: Done when succeeded
// holds for the answer, Unknown when it was sent whole without a whole answer.
net::WriteEnd writeEnd(const Outcome<Json>& answer, bool (*succeeded)(const Json&));

// What a create sends; texts trimmed by the caller.
struct TemplateCreate {
    int classId = 0;
    QString createdBy;                      // the signed-in user's id, sent as a JSON text
    std::optional<QDateTime> deadline;
    QString description;
    QString nameEn;
    QList<SectionDraft> sections;
    TemplateType templateType = TemplateType::ratingReport;
    std::optional<QDate> weekStartDate;
};

// What an update sends: never the class; the deadline and the week only when
// changed during the edit (null when cleared).
struct TemplateUpdate {
    QString createdBy;
    std::optional<QDateTime> deadline;
    bool deadlineChanged = false;
    QString description;
    QString nameEn;
    QList<SectionDraft> sections;
    int templateId = 0;
    TemplateType templateType = TemplateType::ratingReport;
    // The type exactly as the stored template holds it, sent in place of
    // templateType when the edit did not change it.
    std::optional<Json> typeAsRead;
    std::optional<QDate> weekStartDate;
    bool weekStartDateChanged = false;
};

} // namespace plans

namespace net { struct Reply; }

// How the lesson-plan area's services read the server: GET addresses with
// their query, answers that must be JSON objects (details to the log only,
// never the body), and reads that succeed only on "success": true.
namespace net { struct ReadAnswer; }

namespace plan_requests {

// failure_words::unreadableText(): an answer that is not a readable object.
QString unreadableText();
// path?k1=v1&k2=v2..., values URL-encoded, in the given order.
QString withQuery(const QString& path, const QList<std::pair<const char*, QString>>& query);
// A write's answer by the shared rule (net::AnswerRule::SuccessFlag): the
// answer object when it says whether it was done ("success" a boolean, or
// the boolean alsoMarks names); Unknown, in the words that say where to
// check, when it was sent whole and no such answer came (none, not JSON, or
// a 2xx without the marker); otherwise the failure in the user's words.
plans::Outcome<Json> writeAnswer(const QString& url, const net::Reply& reply, const char* alsoMarks = nullptr);
// A failed read as the area's error, in the reader's words: Unreadable when
// an answer came and could not be read, Transport otherwise.
plans::PlanError errorOf(const net::ReadAnswer& answer);
// Reads url through the shared reader: done gets the answer object when it
// reports success, a refusal as readAnswer says, or the failure in the
// user's words. maxBytes bounds an answer that is small by nature (0: none).
void read(const QString& url, const QString& fixedText, QObject* context, plans::AnswerDone done, qint64 maxBytes = 0);
// The same, the answer handed over to keep (moved out rather than copied):
// a large one is then made into records and freed off the window's thread.
void readTaking(const QString& url, const QString& fixedText, QObject* context,
                std::function<void(plans::Outcome<Json>& result)> done, qint64 maxBytes = 0);
// The same with prepare run on the answer object beside its parse (off the
// window's thread when large), its result in answer.prepared; failure is set
// (the answer then unused) when the read failed or was refused.
void readPrepared(const QString& url, const QString& fixedText, QObject* context,
                  std::function<std::any(const Json&)> prepare,
                  std::function<void(net::ReadAnswer& answer, plans::Outcome<Json>* failure)> done,
                  qint64 maxBytes = 0);

} // namespace plan_requests

class AdminTemplateController {
public:
    // completionStatus: "incomplete", "completed" or "all".
    static void fetchAllTemplates(const QString& completionStatus, QObject* context, plans::SummariesDone done);
    // The answer with its "sections" and "teacher_stats" lists.
    static void fetchTemplateStats(int templateId, QObject* context, plans::AnswerDone done);
    // The answer with its "template" object and "sections" list.
    static void fetchTemplateForEdit(int templateId, QObject* context, plans::AnswerDone done);

    static void createTemplate(const plans::TemplateCreate& request, QObject* context, plans::AnswerDone done);
    static void updateTemplate(const plans::TemplateUpdate& request, QObject* context, plans::AnswerDone done);
    static void updateTemplateStatus(CompletionStatus status, int templateId, QObject* context, plans::AnswerDone done);
    static void deleteTemplate(int templateId, QObject* context, plans::AnswerDone done);

    // The bodies as sent, keys in order.
    static Json createBody(const plans::TemplateCreate& request);
    static Json updateBody(const plans::TemplateUpdate& request);
    static Json statusBody(CompletionStatus status, int templateId);
    static Json deleteBody(int templateId);
    // The n-th section written with position n, from 1.
    static Json sectionsJson(const QList<SectionDraft>& sections);

    // Local date and time as "yyyy-MM-dd HH:mm:00": seconds never go out.
    static QString formatDeadline(const QDateTime& deadline);
    // "yyyy-MM-dd".
    static QString formatWeekStart(const QDate& weekStart);

    // Whether a write's answer reports success (the JSON boolean true) and
    // its "message" as text ("" when absent or null).
    static bool isSuccess(const Json& answer);
    static QString messageOf(const Json& answer);
};
