#include "Admin/Ridedidi/PlanFormController.h"

#include "Admin/Ridedidi/Template/PlanJsonRules.h"
#include "Services/Network/Reader.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/LeftPageWrites.h"
#include "Services/Network/Network.h"


#include <cstdint>
#include <limits>
#include <utility>

namespace plan_form_service {

using plans::Outcome;
using plans::PlanError;

const QString kAvailable = QStringLiteral("API/Ridedidi/get_available_templates");
const QString kTemplate = QStringLiteral("API/Ridedidi/get_template");
const QString kPlan = QStringLiteral("API/Ridedidi/get_plan");
const QString kSave = QStringLiteral("API/Ridedidi/save_plan");

using plan_requests::read;
using plan_requests::withQuery;

// "true"/"false" for a boolean, decimal for a number, a text as itself.
QString textForm(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return plan_json::printed(value);
}

// Reads url and makes its answer into Records (none, with why, when it does
// not read) beside the parse: a large answer is made and freed off the
// window's thread, and the reader hands the outcomes over in their order.
template <typename Records>
void readRecords(const QString& url, const QString& fixedText, QObject* context,
                 std::function<void(const Outcome<Records>&)> done,
                 std::optional<Records> (*make)(const Json& answer, QString* why))
{
    struct Made {
        std::optional<Records> records;
        QString why;
    };
    const auto prepare = [make](const Json& answer) -> std::any {
        Made made;
        made.records = make(answer, &made.why);
        return made;
    };
    plan_requests::readPrepared(url, fixedText, context, prepare,
                                [url, done = std::move(done)](net::ReadAnswer& answer, Outcome<Json>* failure) {
        if (failure) {
            done(Outcome<Records>::failure(failure->error));
            return;
        }
        Made* made = answer.preparedAs<Made>();
        if (!made || !made->records) {
            net::logFailure(QStringLiteral("GET"), url, 200, made ? made->why : QString());
            done(Outcome<Records>::failure({PlanError::Kind::Unreadable, plan_requests::unreadableText()}));
            return;
        }
        done(Outcome<Records>::success(std::move(*made->records)));
    });
}

} // namespace plan_form_service

PlanFormController::PlanFormController(PlanTemplate planTemplate)
    : m_template(std::move(planTemplate)), m_planId(std::make_shared<std::optional<int>>())
{
}

QString PlanFormController::availableTemplatesUrl(std::optional<int> classId, const QString& completionStatus,
                                                  const QString& teacherId)
{
    QList<std::pair<const char*, QString>> query{{"teacher_id", teacherId}};
    if (classId)
        query.append({"class_id", QString::number(*classId)});
    query.append({"completion_status", completionStatus});
    return plan_form_service::withQuery(plan_form_service::kAvailable, query);
}

QString PlanFormController::templateUrl(const QString& teacherId, int templateId)
{
    return plan_form_service::withQuery(plan_form_service::kTemplate,
                                        {{"template_id", QString::number(templateId)}, {"teacher_id", teacherId}});
}

QString PlanFormController::planUrl(int planId)
{
    return plan_form_service::withQuery(plan_form_service::kPlan, {{"plan_id", QString::number(planId)}});
}

QString PlanFormController::sharedPlanUrl(std::optional<int> studentId, int templateId)
{
    QList<std::pair<const char*, QString>> query{{"template_id", QString::number(templateId)}};
    if (studentId)
        query.append({"student_id", QString::number(*studentId)});
    return plan_form_service::withQuery(plan_form_service::kPlan, query);
}

void PlanFormController::fetchAvailableTemplates(std::optional<int> classId, const QString& completionStatus,
                                                 const QString& teacherId, QObject* context,
                                                 plans::AvailableDone done)
{
    using namespace plan_form_service;
    const QString url = availableTemplatesUrl(classId, completionStatus, teacherId);
    readRecords<QList<AvailableTemplate>>(url, QStringLiteral("فشل تحميل القوالب المتاحة"), context, std::move(done),
                                          [](const Json& answer, QString* why) {
        return plan_json::readList<AvailableTemplate>(json::member(answer, "templates"), why, false, "templates");
    });
}

void PlanFormController::fetchTemplate(const QString& teacherId, int templateId, QObject* context,
                                       plans::TemplateDone done)
{
    using namespace plan_form_service;
    readRecords<PlanTemplate>(templateUrl(teacherId, templateId), QStringLiteral("فشل تحميل القالب"), context,
                              std::move(done),
                              [](const Json& answer, QString* why) { return PlanTemplate::fromJson(answer, why); });
}

void PlanFormController::fetchPlan(int planId, QObject* context, plans::AnswerDone done)
{
    plan_form_service::read(planUrl(planId), QStringLiteral("فشل تحميل بيانات الخطة"), context, std::move(done));
}

void PlanFormController::fetchSharedPlan(std::optional<int> studentId, int templateId, QObject* context,
                                         plans::AnswerDone done)
{
    plan_form_service::read(sharedPlanUrl(studentId, templateId), QStringLiteral("فشل تحميل الخطة المشتركة"), context,
                            std::move(done));
}

Json PlanFormController::getValue(int fieldId) const
{
    const auto it = m_values.find(fieldId);
    return it == m_values.end() ? Json(nullptr) : it->second;
}

void PlanFormController::setValue(int fieldId, Json value)
{
    m_values[fieldId] = std::move(value);
}

void PlanFormController::reset()
{
    *m_planId = std::nullopt;
    m_values.clear();
}

std::optional<int> PlanFormController::readId(const Json* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number_integer()) {
        // Ids beyond an int are not ids the server hands out.
        if (value->is_number_unsigned())
            return value->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                       ? std::optional<int>(int(value->get<std::uint64_t>()))
                       : std::nullopt;
        const std::int64_t n = value->get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(n);
    }
    return plan_json::parseDecimal(plan_json::printed(*value));
}

bool PlanFormController::valuesReadable(const Json& answer)
{
    const Json* values = json::member(answer, "values");
    return !values || values->is_null() || net::isRowList(*values);
}

bool PlanFormController::loadFromPlanData(const Json& answer)
{
    if (!valuesReadable(answer))
        return false;
    *m_planId = readId(json::member(answer, "plan_id"));
    const Json* values = json::member(answer, "values");
    if (!values || !values->is_array())
        return true;
    for (const Json& element : *values) {
        const std::optional<int> fieldId = readId(json::member(element, "field_id"));
        if (!fieldId)
            continue;
        const Json* valueJson = json::member(element, "value_json");
        if (valueJson && !valueJson->is_null()) {
            m_values[*fieldId] = *valueJson;
            continue;
        }
        const Json* valueText = json::member(element, "value_text");
        m_values[*fieldId] = valueText ? *valueText : Json(nullptr);
    }
    return true;
}

bool PlanFormController::sendsAsJson(const TemplateField& field, const Json& value) const
{
    if (value.is_object() || value.is_array())
        return true;
    return field.fieldType == QLatin1String("table") || field.fieldType == QLatin1String("multiselect")
        || field.fieldType == QLatin1String("rating");
}

Json PlanFormController::buildValuesPayload(int sectionId) const
{
    Json payload = Json::array();
    for (const TemplateSection& section : m_template.sections) {
        if (section.id != sectionId)
            continue;
        for (const TemplateField& field : section.fields) {
            const auto it = m_values.find(field.id);
            if (it == m_values.end())
                continue;
            Json entry = Json::object();
            entry["field_id"] = field.id;
            if (sendsAsJson(field, it->second))
                entry["value_json"] = it->second;
            else if (it->second.is_null())
                entry["value_text"] = nullptr;
            else
                entry["value_text"] = json::toStd(plan_form_service::textForm(it->second));
            payload.push_back(std::move(entry));
        }
    }
    return payload;
}

Json PlanFormController::saveBody(const std::optional<QString>& periodLabel, int sectionId,
                                  std::optional<int> studentId, const QString& teacherId) const
{
    Json body = Json::object();
    body["plan_id"] = *m_planId ? Json(**m_planId) : Json(nullptr);
    body["template_id"] = m_template.id;
    body["section_id"] = sectionId;
    body["teacher_id"] = json::toStd(teacherId);
    body["student_id"] = studentId ? Json(*studentId) : Json(nullptr);
    body["period_label"] = periodLabel ? Json(json::toStd(*periodLabel)) : Json(nullptr);
    body["values"] = buildValuesPayload(sectionId);
    return body;
}

bool PlanFormController::isComplete(const Json& answer)
{
    const Json* complete = json::member(answer, "complete");
    return complete && complete->is_boolean() && complete->get<bool>();
}

void PlanFormController::saveDraft(const std::optional<QString>& periodLabel, int sectionId,
                                   std::optional<int> studentId, const QString& teacherId, QObject* context,
                                   plans::AnswerDone done)
{
    const QString url = net::apiAddress(plan_form_service::kSave);
    const QByteArray body = json::dump(saveBody(periodLabel, sectionId, studentId, teacherId));
    // Not tied to the page: once it is gone the application tells the outcome.
    net::postJson(url, body, nullptr, [url, planId = m_planId, page = net::WritePage(context),
                                       done = std::move(done)](const net::Reply& reply) {
        const plans::Outcome<Json> answer = plan_requests::writeAnswer(url, reply, "complete");
        if (answer.ok()) {
            const Json* savedId = json::member(*answer.value, "plan_id");
            if (savedId && !savedId->is_null())
                *planId = readId(savedId);
        }
        const net::WriteEnd end = plans::writeEnd(answer, &PlanFormController::isComplete);
        if (page.gone()) {
            net::tellLeftPage(end, url, reply.answered());
            return;
        }
        net::judgeWrite(end, reply.answered());
        done(answer);
    });
}
