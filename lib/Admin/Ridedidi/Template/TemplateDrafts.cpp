/*
 * Writes section and field drafts as JSON objects, with SectionDraft::toJson calling
 * FieldDraft::toJson for each field. Positions come from the caller or the list order and are not
 * stored in the drafts.
 */
#include "Admin/Ridedidi/Template/TemplateDrafts.h"

Json FieldDraft::toJson(int position) const
{
    Json object = Json::object();
    if (id)
        object["id"] = *id;
    object["field_key"] = json::toStd(fieldKey);
    object["label_en"] = json::toStd(labelEn);
    object["field_type"] = json::toStd(fieldType);
    if (options) {
        Json list = Json::array();
        for (const QString& option : *options)
            list.push_back(json::toStd(option));
        object["options"] = std::move(list);
    } else {
        // The key is sent even without options; a list that is set but empty gives [] instead of
        // null.
        object["options"] = nullptr;
    }
    object["order_index"] = position;
    object["is_required"] = isRequired;
    return object;
}

Json SectionDraft::toJson(int position) const
{
    Json object = Json::object();
    if (id)
        object["id"] = *id;
    object["name_en"] = json::toStd(nameEn);
    object["order_index"] = position;
    object["assigned_teacher_id"] = assignedTeacherId;
    Json list = Json::array();
    for (qsizetype i = 0; i < fields.size(); ++i)
        list.push_back(fields[i].toJson(int(i) + 1));
    object["fields"] = std::move(list);
    return object;
}
