/*
 * Sends the lesson-plan template requests and turns the replies into an Outcome, which holds
 * either a value or a PlanError saying what kind of failure it was. Reads pass from read through
 * readTaking to readPrepared, the one place where a read's "success" is tested. Writes pass
 * through template_service::write, where writeAnswer sorts the reply and writeEnd reduces it to
 * done, failed or unknown. A refused read therefore arrives as an error, while a refused write
 * arrives as a value whose flag the caller still has to test. Nothing is kept between calls, so
 * they need no order among themselves.
 */
#include "Admin/Ridedidi/Template/AdminTemplateController.h"

#include "Admin/Ridedidi/Template/PlanJsonRules.h"
#include "Services/FailureWords.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/LeftPageWrites.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"

namespace plan_requests {

using plans::Outcome;
using plans::PlanError;

QString unreadableText()
{
    return failure_words::unreadableText();
}

// The separator starts as "?" and turns into "&" after the first pair, so an empty list leaves the
// bare address. Only values are encoded; a key goes out as written and must already be fit for an
// address. The pair template_id and 7 adds "?template_id=7".
QString withQuery(const QString& path, const QList<std::pair<const char*, QString>>& query)
{
    QString url = net::apiAddress(path);
    QChar separator = QLatin1Char('?');
    for (const auto& [key, value] : query) {
        url += separator + QString::fromLatin1(key) + QLatin1Char('=') + percentEncode(value);
        separator = QLatin1Char('&');
    }
    return url;
}

// An ok outcome means that the server said how the write went, not that it went well. Success and
// Refused both hand over the body, so callers test isSuccess before they treat the change as made.
Outcome<Json> writeAnswer(const QString& url, const net::Reply& reply, const char* alsoMarks)
{
    net::AdminAnswer answer = net::readAnswer(reply, net::AnswerRule::SuccessFlag);
    // A save may say how it went by its own boolean alone.
    if (alsoMarks && answer.outcome == net::AnswerOutcome::Unknown && reply.answered()) {
        const std::optional<Json>& body = reply.json();
        const Json* marker = body ? json::member(*body, alsoMarks) : nullptr;
        // The marker only has to be a boolean: false turns Unknown into Success as well, because
        // either value settles how the save went. The caller then reads the value from the body.
        if (marker && marker->is_boolean()) {
            answer.outcome = net::AnswerOutcome::Success;
            answer.body = *body;
        }
    }
    // The address is filled in before the answer is logged and worded, since both of those get the
    // answer as a whole.
    answer.url = url;
    net::logAnswer(QStringLiteral("POST"), url, answer);
    switch (answer.outcome) {
    case net::AnswerOutcome::Success:
    case net::AnswerOutcome::Refused:
        return Outcome<Json>::success(std::move(answer.body));
    case net::AnswerOutcome::Unknown:
        return Outcome<Json>::failure({PlanError::Kind::Unknown, net::unknownText(answer), net::answered(answer)});
    case net::AnswerOutcome::OtherStatus:
    case net::AnswerOutcome::Failure:
        break;
    }
    // The split rests on whether a reply came at all: one that came but failed is Unreadable, none
    // is Transport. This is also the one error here that carries sessionEnded.
    return Outcome<Json>::failure({reply.answered() ? PlanError::Kind::Unreadable : PlanError::Kind::Transport,
                                   net::failureWords(answer), false, net::sessionEnded(answer)});
}

PlanError errorOf(const net::ReadAnswer& answer)
{
    // The reader's words already: a 401 ended the session, an answer too
    // large to show, one that could not be read, a failing status.
    if (answer.unreadable())
        return {PlanError::Kind::Unreadable, answer.failure};
    return {PlanError::Kind::Transport, answer.failure};
}

void read(const QString& url, const QString& fixedText, QObject* context, plans::AnswerDone done, qint64 maxBytes)
{
    // done gets the result by const reference, and that result lives on the stack of
    // readPrepared's callback or of readTaking's, so a caller copies what it wants to keep beyond
    // the call.
    readTaking(url, fixedText, context, [done = std::move(done)](Outcome<Json>& result) { done(result); }, maxBytes);
}

void readTaking(const QString& url, const QString& fixedText, QObject* context,
                std::function<void(Outcome<Json>& result)> done, qint64 maxBytes)
{
    readPrepared(url, fixedText, context, {}, [done = std::move(done)](net::ReadAnswer& answer, Outcome<Json>* failure) {
        if (failure) {
            done(*failure);
            return;
        }
        Outcome<Json> read = Outcome<Json>::success(std::move(answer.value));
        done(read);
    }, maxBytes);
}

// done runs once for an answer, in one of three ways: with the reader's failure, with a refusal,
// or with a null failure and the answer to use. The failure pointer refers to a local of the
// callback, so it must not be stored. The order matters, as answer.value is looked at only after
// the read is known not to have failed.
void readPrepared(const QString& url, const QString& fixedText, QObject* context,
                  std::function<std::any(const Json&)> prepare,
                  std::function<void(net::ReadAnswer& answer, Outcome<Json>* failure)> done, qint64 maxBytes)
{
    net::ReadRequest request;
    request.url = url;
    request.shape = net::Shape::Object;
    // A refusal comes as an object with any status.
    request.anyStatus = true;
    // One answer per read: the plans are read fresh.
    request.cached = false;
    request.maxBytes = maxBytes;
    request.prepare = std::move(prepare);
    net::read(context, std::move(request), [url, fixedText, done = std::move(done)](net::ReadAnswer& answer) {
        if (answer.failed()) {
            Outcome<Json> failed = Outcome<Json>::failure(errorOf(answer));
            done(answer, &failed);
            return;
        }
        if (!AdminTemplateController::isSuccess(answer.value)) {
            net::logFailure(QStringLiteral("GET"), url, 200, QStringLiteral("refused"));
            const Json* message = json::member(answer.value, "message");
            // The server's message wins whenever it is present and not null, printed as text even
            // if it is of another JSON type. The fixed text stands in for an absent or null one.
            Outcome<Json> refused = Outcome<Json>::failure(
                {PlanError::Kind::Refused, message && !message->is_null() ? plan_json::printed(*message) : fixedText});
            done(answer, &refused);
            return;
        }
        done(answer, nullptr);
    });
}

} // namespace plan_requests

namespace template_service {

using plans::Outcome;
using plans::PlanError;

const QString kList = QStringLiteral("API/Ridedidi/list_templates");
const QString kStats = QStringLiteral("API/Ridedidi/template_teacher_stats");
const QString kForEdit = QStringLiteral("API/Ridedidi/get_template_for_edit");
const QString kCreate = QStringLiteral("API/Ridedidi/create_template");
const QString kUpdate = QStringLiteral("API/Ridedidi/update_template");
const QString kStatus = QStringLiteral("API/Ridedidi/update_template_status");
const QString kDelete = QStringLiteral("API/Ridedidi/delete_template");

using plan_requests::read;

QString withQuery(const QString& path, const char* key, const QString& value)
{
    return plan_requests::withQuery(path, {{key, value}});
}

// The page is watched through WritePage while the request itself gets no context, so leaving the
// page does not cancel a write under way. done is skipped once the page is gone, and tellLeftPage
// takes over with the same verdict that judgeWrite would have had.
void write(const QString& path, const Json& body, QObject* context, plans::AnswerDone done)
{
    const QString url = net::apiAddress(path);
    // Not tied to the page: once it is gone the application tells the outcome.
    net::postJson(url, json::dump(body), nullptr,
                  [url, page = net::WritePage(context), done = std::move(done)](const net::Reply& reply) {
        const Outcome<Json> answer = plan_requests::writeAnswer(url, reply);
        const net::WriteEnd end = plans::writeEnd(answer, &AdminTemplateController::isSuccess);
        if (page.gone()) {
            net::tellLeftPage(end, url, reply.answered());
            return;
        }
        net::judgeWrite(end, reply.answered());
        done(answer);
    });
}

// A missing deadline becomes an explicit JSON null. That differs from leaving the key out, which
// is how updateBody says that nothing changed.
Json dateOrNull(const std::optional<QDateTime>& deadline)
{
    return deadline ? Json(json::toStd(AdminTemplateController::formatDeadline(*deadline))) : Json(nullptr);
}

Json weekOrNull(const std::optional<QDate>& week)
{
    return week ? Json(json::toStd(AdminTemplateController::formatWeekStart(*week))) : Json(nullptr);
}

} // namespace template_service

// An answer that arrived without success counts as Failed, as does an error of a kind other than
// Unknown. Only Unknown stays apart, because there the change may have been stored. The value is
// dereferenced only after ok() has shown that there is one.
net::WriteEnd plans::writeEnd(const Outcome<Json>& answer, bool (*succeeded)(const Json&))
{
    if (answer.ok())
        return succeeded(*answer.value) ? net::WriteEnd::Done : net::WriteEnd::Failed;
    return answer.error.kind == PlanError::Kind::Unknown ? net::WriteEnd::Unknown : net::WriteEnd::Failed;
}

QString plans::PlanError::toString() const
{
    return QStringLiteral("Exception: ") + message;
}

QString plans::PlanError::userText() const
{
    // An unreadable answer did arrive, so its words are chosen with status 200. The other kinds
    // pass no status and leave the choice to the message alone.
    switch (kind) {
    case Kind::Unreadable:
        return failure_words::userWords(200, message);
    case Kind::Transport:
    case Kind::Refused:
    case Kind::Unknown:
        break;
    }
    return failure_words::userWords(std::nullopt, message);
}

QString plans::PlanError::kindName() const
{
    switch (kind) {
    case Kind::Refused:
        return QStringLiteral("refused");
    case Kind::Unreadable:
        return QStringLiteral("unreadable");
    case Kind::Transport:
        return QStringLiteral("transport");
    case Kind::Unknown:
        return QStringLiteral("unknown");
    }
    return QString();
}

void AdminTemplateController::fetchAllTemplates(const QString& completionStatus, QObject* context,
                                                plans::SummariesDone done)
{
    using namespace template_service;
    using Result = Outcome<QList<TemplateSummary>>;
    const QString url = withQuery(kList, "completion_status", completionStatus);
    read(url, QStringLiteral("فشل تحميل القوالب"), context, [url, done = std::move(done)](const Outcome<Json>& answer) {
        if (!answer.ok()) {
            done(Result::failure(answer.error));
            return;
        }
        QString why;
        std::optional<QList<TemplateSummary>> rows =
            plan_json::readList<TemplateSummary>(json::member(*answer.value, "templates"), &why, false, "templates");
        // A list that cannot be read fails the whole fetch instead of passing for an empty one.
        // The reason goes to the log, and the caller gets the general words for an unreadable
        // answer.
        if (!rows) {
            net::logFailure(QStringLiteral("GET"), url, 200, why);
            done(Result::failure({PlanError::Kind::Unreadable, plan_requests::unreadableText()}));
            return;
        }
        done(Result::success(std::move(*rows)));
    });
}

void AdminTemplateController::fetchTemplateStats(int templateId, QObject* context, plans::AnswerDone done)
{
    using namespace template_service;
    read(withQuery(kStats, "template_id", QString::number(templateId)), QStringLiteral("فشل تحميل الإحصائية"), context,
         std::move(done));
}

void AdminTemplateController::fetchTemplateForEdit(int templateId, QObject* context, plans::AnswerDone done)
{
    using namespace template_service;
    read(withQuery(kForEdit, "template_id", QString::number(templateId)), QStringLiteral("فشل تحميل بيانات القالب"),
         context, std::move(done));
}

void AdminTemplateController::createTemplate(const plans::TemplateCreate& request, QObject* context,
                                             plans::AnswerDone done)
{
    template_service::write(template_service::kCreate, createBody(request), context, std::move(done));
}

void AdminTemplateController::updateTemplate(const plans::TemplateUpdate& request, QObject* context,
                                             plans::AnswerDone done)
{
    template_service::write(template_service::kUpdate, updateBody(request), context, std::move(done));
}

void AdminTemplateController::updateTemplateStatus(CompletionStatus status, int templateId, QObject* context,
                                                   plans::AnswerDone done)
{
    template_service::write(template_service::kStatus, statusBody(status, templateId), context, std::move(done));
}

void AdminTemplateController::deleteTemplate(int templateId, QObject* context, plans::AnswerDone done)
{
    template_service::write(template_service::kDelete, deleteBody(templateId), context, std::move(done));
}

Json AdminTemplateController::sectionsJson(const QList<SectionDraft>& sections)
{
    Json list = Json::array();
    // The position sent comes from the place in the list, not from anything stored in the draft,
    // so moving a section in the list is enough to renumber it.
    for (qsizetype i = 0; i < sections.size(); ++i)
        list.push_back(sections[i].toJson(int(i) + 1));
    return list;
}

// A create sends both date keys, as null when nothing was chosen, and it is the one body that
// carries the class and the visibility.
Json AdminTemplateController::createBody(const plans::TemplateCreate& request)
{
    using namespace template_service;
    Json body = Json::object();
    body["name_en"] = json::toStd(request.nameEn);
    body["description"] = json::toStd(request.description);
    body["visibility"] = "teacher";
    body["class_id"] = request.classId;
    body["created_by"] = json::toStd(request.createdBy);
    body["template_type"] = json::toStd(plan_enums::templateTypeJson(request.templateType));
    body["deadline"] = dateOrNull(request.deadline);
    body["week_start_date"] = weekOrNull(request.weekStartDate);
    body["sections"] = sectionsJson(request.sections);
    return body;
}

// The deadline and the week each have three states here: key absent for unchanged, null for
// cleared, a text for a new value. A caller that changes a date without setting its flag sends
// nothing about it.
Json AdminTemplateController::updateBody(const plans::TemplateUpdate& request)
{
    using namespace template_service;
    Json body = Json::object();
    body["template_id"] = request.templateId;
    body["name_en"] = json::toStd(request.nameEn);
    body["description"] = json::toStd(request.description);
    body["created_by"] = json::toStd(request.createdBy);
    // typeAsRead may hold a JSON null, which is a value of its own and goes out as null. Only an
    // empty optional falls back to the name of templateType.
    body["template_type"] = request.typeAsRead ? *request.typeAsRead
                                               : Json(json::toStd(plan_enums::templateTypeJson(request.templateType)));
    body["sections"] = sectionsJson(request.sections);
    // Untouched values are left out, so the server keeps the saved ones.
    if (request.deadlineChanged)
        body["deadline"] = dateOrNull(request.deadline);
    if (request.weekStartDateChanged)
        body["week_start_date"] = weekOrNull(request.weekStartDate);
    return body;
}

Json AdminTemplateController::statusBody(CompletionStatus status, int templateId)
{
    Json body = Json::object();
    body["template_id"] = templateId;
    body["completion_status"] = json::toStd(plan_enums::completionStatusJson(status));
    return body;
}

Json AdminTemplateController::deleteBody(int templateId)
{
    Json body = Json::object();
    body["template_id"] = templateId;
    return body;
}

QString AdminTemplateController::formatDeadline(const QDateTime& deadline)
{
    // The zeros are literal text in the pattern, so 14:05:37 goes out as 14:05:00. No time zone is
    // written, which is why the value is turned into local time first.
    return deadline.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:00"));
}

QString AdminTemplateController::formatWeekStart(const QDate& weekStart)
{
    return weekStart.toString(QStringLiteral("yyyy-MM-dd"));
}

// The number 1, the text "true" and a missing key all count as no success. Reads and writes share
// this test, so loosening it would change what both of them accept.
bool AdminTemplateController::isSuccess(const Json& answer)
{
    const Json* success = json::member(answer, "success");
    return success && success->is_boolean() && success->get<bool>();
}

QString AdminTemplateController::messageOf(const Json& answer)
{
    const Json* message = json::member(answer, "message");
    return message && !message->is_null() ? plan_json::printed(*message) : QString();
}
