#pragma once
// The template editor's help with sections: a catalog of subjects and their
// sub-skills that fills a newly named section's fields, the three ready-made
// presets, and the editor's section list with what it remembers per section
// (collapsed, keys last filled in automatically). Widget-free, so the rules
// are tested without the screen.

#include "Admin/Ridedidi/Template/TemplateDrafts.h"
#include "Admin/Ridedidi/Template/TemplateEnums.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace template_catalog {

// One section of the editor. What the editor remembers about a section lives
// beside its draft, so it follows the section when sections move or go.
struct EditorSection {
    SectionDraft draft;
    bool collapsed = false;
    // The field keys (trimmed) last filled in automatically; none when the
    // section was never filled automatically.
    std::optional<QStringList> autoFilledKeys;
};

// The part of the editor's state that the catalog and the presets work on.
struct EditorState {
    TemplateType templateType = TemplateType::ratingReport;
    QList<EditorSection> sections;

    // The drafts in order, as saved.
    QList<SectionDraft> drafts() const;
    // Replaces the sections by loaded ones: all collapsed, none remembered as
    // filled automatically.
    void setLoadedSections(const QList<SectionDraft>& loaded);
};

// Lower-cased subject name -> its sub-skills, built once on first use and
// shared. Arabic names are keys letter for letter (with and without hamza).
const QHash<QString, QStringList>& catalog();

// Trimmed, lower-cased, every run of white space made one blank.
QString normalize(const QString& text);

// One "text" field per name (key and label the name), in order.
QList<FieldDraft> subjectSubskillFields(const QStringList& names);
// One "rating" field per name, then "Teacher comments" as a "textarea".
QList<FieldDraft> ratingCriteriaFields(const QStringList& names);
// A section of that name with one "textarea" field keyed by the name.
SectionDraft simpleSubject(const QString& name);

// The fields proposed for a section name (trimmed by the caller or not) in a
// template of the given type; empty when there is no suggestion (a rating
// report without a catalog entry, or a blank name).
QList<FieldDraft> suggestFields(const QString& name, TemplateType type);

// Fills the section at index from suggestFields when it may: never a section
// with an id or a blank name, and only when its keys are all empty or still
// the ones filled in last time. True when the fields were replaced (redraw).
bool autoFillFields(EditorState& state, qsizetype index);

// The preset sections of a type: no ids, any teacher, no required field.
QList<SectionDraft> presetSections(TemplateType type);
// A preset replaces the sections only after a question when there are some.
bool presetNeedsConfirmation(const EditorState& state);
// Switches the type, replaces all sections by the preset's, collapsed and
// remembered as filled automatically.
void applyPreset(EditorState& state, TemplateType type);

// Confirmation texts of the preset buttons.
QString presetConfirmTitle();   // "استبدال الأقسام الحالية؟"
QString presetConfirmText();    // "سيتم حذف الأقسام ... بالقالب الجاهز."
QString presetConfirmCancel();  // "إلغاء"
QString presetConfirmAccept();  // "استبدال"
// The preset buttons' labels: "تقرير تقييم", "نشاط أسبوعي (قسم واحد)",
// "نشاط أسبوعي (حسب المادة)".
QString presetButtonLabel(TemplateType type);

// The insertion index after a drag from oldIndex to newIndex, where newIndex
// counts the dragged section still in place: lowered by one when moving down.
int onReorderSections(int oldIndex, int newIndex);
// Moves the section by that rule; out-of-range indexes change nothing.
void reorderSections(EditorState& state, int oldIndex, int newIndex);

// Section operations of the editor, keeping the remembered state with them.
// A new section: empty name, any teacher, one field with an empty key of type
// "textarea" in weekly grids and "rating" in rating reports; expanded.
void addSection(EditorState& state);
void removeSection(EditorState& state, qsizetype index);
void toggleCollapse(EditorState& state, qsizetype index);
void setAllCollapsed(EditorState& state, bool collapsed);

} // namespace template_catalog
