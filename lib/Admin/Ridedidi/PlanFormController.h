#pragma once
// The teachers' side of the lesson-plan service: the templates made available
// to a teacher, one template with the sections he may fill, a saved plan (by
// its id, or by template and student), the values typed field by field, and
// the save of one section's values.
//
// The reads are static and stateless: each sends one GET (with the shared
// headers) and succeeds only when the answer's "success" is the JSON boolean
// true; otherwise it fails with the answer's "message" or a fixed text. A
// controller holds the values of one template's plan and the id of the plan
// that the next save updates. Its save gives back the answer whatever its
// "success" (the form decides from "complete" and "message") and fails only
// when no readable answer arrives; then nothing of the controller changes.

#include "Admin/Ridedidi/Template/AdminTemplateController.h"
#include "Admin/Ridedidi/Template/PlanTemplate.h"
#include "Services/Network/Json.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QObject;

namespace plans {
using AvailableDone = std::function<void(const Outcome<QList<AvailableTemplate>>& result)>;
using TemplateDone = std::function<void(const Outcome<PlanTemplate>& result)>;
} // namespace plans

class PlanFormController {
public:
    explicit PlanFormController(PlanTemplate planTemplate);

    // The teacher's templates of one completion status ("incomplete",
    // "completed" or "all"), narrowed to one class when classId is given.
    static void fetchAvailableTemplates(std::optional<int> classId, const QString& completionStatus,
                                        const QString& teacherId, QObject* context, plans::AvailableDone done);
    // One template as this teacher fills it (each section's "can_fill").
    static void fetchTemplate(const QString& teacherId, int templateId, QObject* context, plans::TemplateDone done);
    // A saved plan by its id: the whole answer.
    static void fetchPlan(int planId, QObject* context, plans::AnswerDone done);
    // The plan of a template (and student): the whole answer, its "plan_id"
    // null when none exists yet.
    static void fetchSharedPlan(std::optional<int> studentId, int templateId, QObject* context,
                                plans::AnswerDone done);

    // Whether a save's answer reports the plan saved ("complete" is true).
    static bool isComplete(const Json& answer);

    // The URLs the reads send, query parameters in order.
    static QString availableTemplatesUrl(std::optional<int> classId, const QString& completionStatus,
                                         const QString& teacherId);
    static QString templateUrl(const QString& teacherId, int templateId);
    static QString planUrl(int planId);
    static QString sharedPlanUrl(std::optional<int> studentId, int templateId);

    const PlanTemplate& planTemplate() const { return m_template; }
    // The plan the next save updates; none until one is loaded or saved.
    std::optional<int> planId() const { return *m_planId; }
    // Every field's value that has one, over all sections.
    const std::map<int, Json>& values() const { return m_values; }

    // The field's value; null when it has none.
    Json getValue(int fieldId) const;
    bool hasValue(int fieldId) const { return m_values.count(fieldId) != 0; }
    // Replaces the field's entry; null makes an entry too.
    void setValue(int fieldId, Json value);
    // Forgets the plan id and every value.
    void reset();

    // Takes the plan id and adds the values of a plan answer: "value_json"
    // when present and not null, else "value_text"; ids given as digit texts
    // count, unreadable ids are skipped, a later duplicate wins. Values of
    // other fields stay.
    // An answer whose "values" does not read (valuesReadable) loads nothing
    // and gives false.
    bool loadFromPlanData(const Json& answer);
    // Whether a plan answer's "values" can be read: absent, null or a list
    // of objects. A list holding anything else is a plan that could not be
    // read, never one without values (an empty form a teacher would type
    // over what was stored).
    static bool valuesReadable(const Json& answer);

    // The value objects of one section's fields that have a value, in the
    // template's order.
    Json buildValuesPayload(int sectionId) const;
    // The save's body, keys in the order the server documents.
    Json saveBody(const std::optional<QString>& periodLabel, int sectionId, std::optional<int> studentId,
                  const QString& teacherId) const;
    // Saves one section; an answer's non-null "plan_id" becomes planId (also
    // when the controller is gone before the answer, harmlessly).
    void saveDraft(const std::optional<QString>& periodLabel, int sectionId, std::optional<int> studentId,
                   const QString& teacherId, QObject* context, plans::AnswerDone done);

    // Whether a value of this field goes as "value_json".
    bool sendsAsJson(const TemplateField& field, const Json& value) const;
    // A JSON integer as is, else its printed form parsed; none when that
    // fails (null, absent, a non-number text).
    static std::optional<int> readId(const Json* value);

private:
    PlanTemplate m_template;
    // Shared with a running save, which may answer after the controller is gone.
    std::shared_ptr<std::optional<int>> m_planId;
    std::map<int, Json> m_values;
};
