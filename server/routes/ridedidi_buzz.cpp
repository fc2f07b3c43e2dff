// Lesson-plan printouts: a weekly activity grid's printable report, built from the stored plans.
//
// A grouped template prints one column per field (skill) under its section;
// a flat one one column per section, its fields' texts of a day one under
// the other. A plan marked "report_groups" gets its column groups from the
// server; the others leave them to the client. "week_start_time" on a plan
// makes the week's start a date and a time, as some servers send it.

#include "routes/RidedidiStore.h"
#include "routes/Routes.h"

using namespace routes;

namespace ridedidi_buzz_route {

using namespace ridedidi_route;

struct Day {
    const char* key;
    const char* name;
};
const Day kDays[] = {{"sunday", "Sunday"},
                     {"monday", "Monday"},
                     {"tuesday", "Tuesday"},
                     {"wednesday", "Wednesday"},
                     {"thursday", "Thursday"}};

// The stored value row of a field in a plan, or null.
const Json* valueRow(const Json& plan, int fieldId)
{
    if (!plan.contains("values") || !plan["values"].is_array())
        return nullptr;
    for (const Json& value : plan["values"])
        if (value.is_object() && idOf(value, "field_id") == fieldId)
            return &value;
    return nullptr;
}

// A field's text of one day, when its stored value is a day map.
QString dayText(const Json* stored, const char* day)
{
    if (!stored || !stored->is_object() || !stored->contains(day))
        return QString();
    const Json& text = (*stored)[day];
    return text.is_null() ? QString() : textOf(text);
}

Response weeklyBuzzReport(SampleData& data, const RecordedRequest& request)
{
    Json& root = doc(data);
    const std::optional<int> id = queryId(request, QStringLiteral("plan_id"));
    const Json* plan = id ? planById(root, *id) : nullptr;
    if (!plan)
        return json({{"success", false}, {"message", "الخطة غير موجودة"}}, 404);
    const Json* tpl = templateById(root, idOf(*plan, "template_id"));
    if (!tpl)
        return json({{"success", false}, {"message", "القالب غير موجود"}}, 404);
    const QString type = field(*tpl, "template_type", QString());
    if (!type.toLower().startsWith(QStringLiteral("buzz")))
        return json({{"success", false}, {"message", "الخطة ليست خطة نشاط أسبوعي"}});
    const bool grouped = type.toLower() == QStringLiteral("buzz_grouped");

    Json rows = Json::array();
    Json groups = Json::array();
    for (const Json* section : childrenOf(root["sections"], "template_id", idOf(*tpl))) {
        const QString sectionName = field(*section, "name_en", QString());
        Json columns = Json::array();
        QStringList flatDays[5];
        QString flatTeacher;
        for (const Json* fieldRow : childrenOf(root["fields"], "section_id", idOf(*section))) {
            const Json* value = valueRow(*plan, idOf(*fieldRow));
            const Json* stored = storedValue(*plan, idOf(*fieldRow));
            if (!value || !stored || !stored->is_object() || !stored->contains("sunday"))
                continue;
            const QString teacher = staffName(data, idOf(*value, "teacher_id"));
            const QString column = field(*fieldRow, "label_en", QString());
            columns.push_back(toStd(column));
            for (int d = 0; d < 5; ++d) {
                const QString text = dayText(stored, kDays[d].key);
                if (grouped) {
                    rows.push_back({{"column_en", toStd(column)},
                                    {"subject_ar", toStd(sectionName)},
                                    {"day_en", kDays[d].name},
                                    {"day_key", kDays[d].key},
                                    {"activity", toStd(text)},
                                    {"teacher_name", toStd(teacher)}});
                } else if (!text.trimmed().isEmpty()) {
                    flatDays[d] << text;
                }
            }
            if (flatTeacher.isEmpty())
                flatTeacher = teacher;
        }
        if (columns.empty())
            continue;
        if (!grouped) {
            // Older answers name a flat grid's column "subject_en".
            for (int d = 0; d < 5; ++d)
                rows.push_back({{"subject_en", toStd(sectionName)},
                                {"subject_ar", toStd(sectionName)},
                                {"day_en", kDays[d].name},
                                {"day_key", kDays[d].key},
                                {"activity", toStd(flatDays[d].join(QLatin1Char('\n')))},
                                {"teacher_name", toStd(flatTeacher)}});
            columns = Json::array({toStd(sectionName)});
        }
        groups.push_back({{"title_en", toStd(sectionName)}, {"columns", columns}});
    }

    Json weekStart = tpl->value("week_start_date", Json(nullptr));
    if (weekStart.is_string() && plan->contains("week_start_time"))
        weekStart = toStd(fromStd(weekStart.get<std::string>()) + QLatin1Char(' ') + field(*plan, "week_start_time", QString()));

    Json answer = {{"success", true}, {"rows", rows}, {"week_start_date", weekStart}};
    if (plan->value("report_groups", false))
        answer["groups"] = groups;
    answer["is_grouped"] = grouped;
    answer["school_name"] = "Velmora International School";
    answer["title_en"] = tpl->value("name_en", Json(nullptr));
    answer["period_label"] = plan->value("period_label", Json(nullptr));
    return json(answer);
}

} // namespace ridedidi_buzz_route

void registerRidedidiBuzzReportRoutes(SchoolServer& server)
{
    addScript(server, QStringLiteral("API/Ridedidi/get_weekly_buzz_report.php"), "GET", &ridedidi_buzz_route::weeklyBuzzReport);
}
