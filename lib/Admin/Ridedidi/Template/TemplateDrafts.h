#pragma once
// The template editor's working copies of a section and its fields, changed
// in place while editing and written back as the JSON the template service
// sends.

#include "Services/Network/Json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct FieldDraft {
    std::optional<int> id;                 // the saved field's id; none for a new or copied field
    QString fieldKey;                      // the key, which is also the visible name
    QString labelEn;                       // the editor keeps it equal to the key
    QString fieldType = QStringLiteral("text");
    std::optional<QStringList> options;    // choices, column names or scale
    bool isRequired = false;

    // "id" (only when set), "field_key", "label_en", "field_type", "options"
    // (null without options), "order_index" (position, 1-based), "is_required".
    Json toJson(int position) const;
};

struct SectionDraft {
    std::optional<int> id;        // the saved section's id; none for a new or copied section
    QString nameEn;               // a subject or a heading
    QList<FieldDraft> fields;     // in display order
    int assignedTeacherId = 0;    // 0: any teacher of the plan

    // "id" (only when set), "name_en" (untrimmed), "order_index" (position,
    // 1-based), "assigned_teacher_id", "fields" (numbered from 1 in order,
    // whatever ids they carry).
    Json toJson(int position) const;
};
