/*
 * Proposes fields for a section from a table of subjects and applies changes to the editor's
 * section list. A section name goes through suggestFields, which looks its normalized form up in
 * catalog() and shapes the sub-skills by template type; autoFillFields then writes the result into
 * the section if its keys show no edit. The shared state is EditorState: each EditorSection holds
 * its draft, collapsed flag and autoFilledKeys together, so moving or removing an entry keeps them
 * matched. Presets record their keys in the same autoFilledKeys, which is how they stay open to
 * refilling.
 */
#include "Admin/Ridedidi/Template/TemplateCatalog.h"

#include <algorithm>
#include <initializer_list>

namespace template_catalog {

namespace template_catalog_detail {

const QString kFieldText = QStringLiteral("text");
const QString kFieldRating = QStringLiteral("rating");
const QString kFieldTextarea = QStringLiteral("textarea");
const QString kKeySeparator = QStringLiteral("|");

// The name goes into both key and label as given; id and options stay unset and the field is not
// required.
FieldDraft field(const QString& name, const QString& type)
{
    FieldDraft draft;
    draft.fieldKey = name;
    draft.labelEn = name;
    draft.fieldType = type;
    return draft;
}

// Each item must be a zero-terminated UTF-16 literal, since fromUtf16 gets no length and reads up
// to the terminator.
QStringList list(std::initializer_list<const char16_t*> items)
{
    QStringList out;
    out.reserve(qsizetype(items.size()));
    for (const char16_t* item : items)
        out.append(QString::fromUtf16(item));
    return out;
}

// Blank keys stay in the result as empty strings, so the list keeps the number and order of the
// fields and can be compared as a whole.
QStringList trimmedKeys(const QList<FieldDraft>& fields)
{
    QStringList keys;
    keys.reserve(fields.size());
    for (const FieldDraft& f : fields)
        keys.append(f.fieldKey.trimmed());
    return keys;
}

// Spreads each row into one entry per alias, so "math" and "maths" carry equal sub-skill lists. An
// alias must be written with single blanks and none at its ends: insertion lower-cases it but does
// not fold white space, while lookups arrive fully normalized.
QHash<QString, QStringList> buildCatalog()
{
    struct Row {
        QStringList names;
        QStringList subskills;
    };
    const QList<Row> rows = {
        {list({u"english", u"english language", u"انكليزي", u"انجليزي", u"إنكليزي", u"إنجليزي", u"اللغة الانكليزية",
               u"اللغة الانجليزية", u"اللغة الإنكليزية", u"اللغة الإنجليزية"}),
         list({u"Reading", u"Grammar", u"Vocabulary", u"Writing"})},
        {list({u"mathematics", u"math", u"maths", u"رياضيات", u"الرياضيات"}),
         list({u"Numbers", u"Operations", u"Problem Solving", u"Geometry"})},
        {list({u"arabic", u"عربي", u"اللغة العربية", u"العربي"}),
         list({u"Reading", u"Writing", u"Dictation", u"Speaking"})},
        {list({u"science", u"sciences", u"علوم", u"العلوم"}), list({u"Concepts", u"Experiments", u"Participation"})},
        {list({u"social studies", u"social", u"اجتماعيات", u"الاجتماعيات"}),
         list({u"Concepts", u"Map Skills", u"Participation"})},
        {list({u"islamic", u"islamic studies", u"religion", u"تربية اسلامية", u"تربية إسلامية", u"التربية الإسلامية",
               u"التربية الاسلامية"}),
         list({u"Quran", u"Islamic Studies", u"Participation"})},
        {list({u"academic evaluation", u"academic", u"تقييم أكاديمي", u"التقييم الأكاديمي"}),
         list({u"English", u"Unit of Inquiry", u"Mathematics", u"Arabic"})},
        {list({u"behavior & attitude", u"behavior", u"behaviour", u"سلوك", u"السلوك", u"السلوك والمشاركة"}),
         list({u"General Behavior", u"Participation", u"Cooperation", u"Respect & Kindness", u"Following Orders"})},
        {list({u"cleanliness & self-care", u"cleanliness", u"نظافة", u"النظافة", u"النظافة والعناية"}),
         list({u"Personal Hygiene", u"Clean Uniform", u"Organized Belongings"})},
    };
    QHash<QString, QStringList> table;
    for (const Row& row : rows) {
        // An alias that stood in two rows would keep the sub-skills of the later one, as insert
        // replaces the value of an existing key.
        for (const QString& name : row.names)
            table.insert(name.toLower(), row.subskills);
    }
    return table;
}

SectionDraft section(const QString& name, QList<FieldDraft> fields)
{
    SectionDraft draft;
    draft.nameEn = name;
    draft.fields = std::move(fields);
    return draft;
}

bool validIndex(const EditorState& state, qsizetype index)
{
    return index >= 0 && index < state.sections.size();
}

} // namespace template_catalog_detail

namespace detail = template_catalog_detail;

QList<SectionDraft> EditorState::drafts() const
{
    QList<SectionDraft> out;
    out.reserve(sections.size());
    for (const EditorSection& s : sections)
        out.append(s.draft);
    return out;
}

// Without remembered keys, autoFillFields can refill a loaded section only while its keys are all
// blank, and not at all if it has an id.
void EditorState::setLoadedSections(const QList<SectionDraft>& loaded)
{
    sections.clear();
    sections.reserve(loaded.size());
    for (const SectionDraft& draft : loaded)
        sections.append(EditorSection{draft, true, std::nullopt});
}

const QHash<QString, QStringList>& catalog()
{
    // Initialized on the first call and kept until the program ends, so references and iterators
    // into the table stay valid between calls.
    static const QHash<QString, QStringList> table = detail::buildCatalog();
    return table;
}

QString normalize(const QString& text)
{
    // simplified() trims and folds every run of white space into one blank.
    return text.simplified().toLower();
}

QList<FieldDraft> subjectSubskillFields(const QStringList& names)
{
    QList<FieldDraft> fields;
    fields.reserve(names.size());
    for (const QString& name : names)
        fields.append(detail::field(name, detail::kFieldText));
    return fields;
}

QList<FieldDraft> ratingCriteriaFields(const QStringList& names)
{
    QList<FieldDraft> fields;
    fields.reserve(names.size() + 1);
    for (const QString& name : names)
        fields.append(detail::field(name, detail::kFieldRating));
    fields.append(detail::field(QStringLiteral("Teacher comments"), detail::kFieldTextarea));
    return fields;
}

SectionDraft simpleSubject(const QString& name)
{
    return detail::section(name, {detail::field(name, detail::kFieldTextarea)});
}

// For " Maths " a rating report gets four "rating" fields plus "Teacher comments", a grouped grid
// gets four "text" fields, and a flat grid gets one "textarea" keyed "Maths". The flat case
// returns before the lookup because its answer does not depend on the catalog.
QList<FieldDraft> suggestFields(const QString& name, TemplateType type)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (type == TemplateType::buzzFlat)
        return {detail::field(trimmed, detail::kFieldTextarea)};

    // Only the lookup uses the normalized name, so "Social   Studies" finds "social studies",
    // while a field made from the name keeps its letter case and inner blanks. Comparing iterators
    // from separate catalog() calls works because both refer to the same table.
    const auto entry = catalog().constFind(normalize(trimmed));
    const bool known = entry != catalog().constEnd();
    if (type == TemplateType::ratingReport)
        return known ? ratingCriteriaFields(*entry) : QList<FieldDraft>();
    return known ? subjectSubskillFields(*entry) : QList<FieldDraft>{detail::field(trimmed, detail::kFieldTextarea)};
}

// Meant to be called after a section's name changes. Every path that returns false leaves the
// draft and the remembered keys as they were.
bool autoFillFields(EditorState& state, qsizetype index)
{
    if (!detail::validIndex(state, index))
        return false;
    EditorSection& target = state.sections[index];
    const QString name = target.draft.nameEn.trimmed();
    if (target.draft.id || name.isEmpty())
        return false;

    // Only untouched fields are replaced: all keys blank, or exactly the keys
    // filled in last time.
    const QStringList current = detail::trimmedKeys(target.draft.fields);
    // Keys are compared by number, order and trimmed text. A changed label, type or option does
    // not count as an edit here.
    const QString currentJoined = current.join(detail::kKeySeparator);
    // all_of is true for an empty list, so a section with no fields at all also counts as
    // untouched.
    const bool allBlank = std::all_of(current.cbegin(), current.cend(), [](const QString& k) { return k.isEmpty(); });
    // Changing one filled-in key stops further refills; typing the old key back makes the section
    // eligible again.
    const bool stillAutoFilled = target.autoFilledKeys && target.autoFilledKeys->join(detail::kKeySeparator) == currentJoined;
    if (!allBlank && !stillAutoFilled)
        return false;

    QList<FieldDraft> suggested = suggestFields(name, state.templateType);
    // A name without a suggestion keeps the old fields. In a rating report, "Math" renamed to
    // "Chess" still shows the mathematics criteria, and since the remembered keys still match, a
    // further rename to "Science" replaces them.
    if (suggested.isEmpty())
        return false;
    const QStringList keys = detail::trimmedKeys(suggested);
    // Renaming "Math" to "Maths" suggests the same keys, so the existing fields stay and no redraw
    // is asked for.
    if (keys.join(detail::kKeySeparator) == currentJoined)
        return false;
    // The keys were taken from suggested above because this move empties it.
    target.draft.fields = std::move(suggested);
    target.autoFilledKeys = keys;
    return true;
}

// A new template type needs its own case here, otherwise it falls through to the empty list at the
// end and applyPreset would leave the editor without sections.
QList<SectionDraft> presetSections(TemplateType type)
{
    using detail::list;
    switch (type) {
    case TemplateType::ratingReport:
        return {
            detail::section(QStringLiteral("Academic Evaluation"),
                            ratingCriteriaFields(list({u"English", u"Unit of Inquiry", u"Mathematics", u"Arabic"}))),
            detail::section(QStringLiteral("Behavior & Attitude"),
                            ratingCriteriaFields(list({u"General Behavior", u"Participation", u"Cooperation",
                                                       u"Respect & Kindness", u"Following Orders"}))),
            detail::section(QStringLiteral("Cleanliness & Self-care"),
                            ratingCriteriaFields(list({u"Personal Hygiene", u"Clean Uniform", u"Organized Belongings"}))),
        };
    case TemplateType::buzzFlat: {
        QList<SectionDraft> sections;
        for (const QString& name : list({u"English", u"Mathematics", u"Arabic", u"Unit of Inquiry", u"PE", u"Art"}))
            sections.append(simpleSubject(name));
        return sections;
    }
    // Only English is split into sub-skills; the other subjects are single columns whose one field
    // repeats the section name.
    case TemplateType::buzzGrouped: {
        QList<SectionDraft> sections{detail::section(
            QStringLiteral("English"), subjectSubskillFields(list({u"Reading", u"Grammar", u"Vocabulary", u"Writing"})))};
        for (const QString& name : list({u"Mathematics", u"Arabic", u"Sciences", u"Art", u"PH", u"Unit"}))
            sections.append(simpleSubject(name));
        return sections;
    }
    }
    return {};
}

bool presetNeedsConfirmation(const EditorState& state)
{
    return !state.sections.isEmpty();
}

// Discards the current sections without asking, so the caller has to check presetNeedsConfirmation
// and get the answer first.
void applyPreset(EditorState& state, TemplateType type)
{
    state.templateType = type;
    const QList<SectionDraft> preset = presetSections(type);
    state.sections.clear();
    state.sections.reserve(preset.size());
    // Preset sections count as filled automatically, so renaming one of them
    // before editing its fields still refills it.
    for (const SectionDraft& draft : preset)
        state.sections.append(EditorSection{draft, true, detail::trimmedKeys(draft.fields)});
}

QString presetConfirmTitle()
{
    return QStringLiteral("استبدال الأقسام الحالية؟");
}

QString presetConfirmText()
{
    return QStringLiteral("سيتم حذف الأقسام والحقول التي أضفتها واستبدالها بالقالب الجاهز.");
}

QString presetConfirmCancel()
{
    return QStringLiteral("إلغاء");
}

QString presetConfirmAccept()
{
    return QStringLiteral("استبدال");
}

// The rating report's label stands after the switch, so it also serves a value outside the three
// enumerators.
QString presetButtonLabel(TemplateType type)
{
    switch (type) {
    case TemplateType::buzzFlat:
        return QStringLiteral("نشاط أسبوعي (قسم واحد)");
    case TemplateType::buzzGrouped:
        return QStringLiteral("نشاط أسبوعي (حسب المادة)");
    case TemplateType::ratingReport:
        break;
    }
    return QStringLiteral("تقرير تقييم");
}

// Dragging the first of three sections to the end gives oldIndex 0 and newIndex 3. Taking it out
// leaves two, so it goes in at 2. A newIndex of oldIndex or oldIndex + 1 puts the section back
// where it was.
int onReorderSections(int oldIndex, int newIndex)
{
    return oldIndex < newIndex ? newIndex - 1 : newIndex;
}

void reorderSections(EditorState& state, int oldIndex, int newIndex)
{
    const qsizetype count = state.sections.size();
    // newIndex may equal count: a drop after the last section.
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count)
        return;
    const int target = onReorderSections(oldIndex, newIndex);
    // The removal must come before the insertion, since target is counted in the shortened list.
    // Moving the whole EditorSection takes its collapsed flag and remembered keys along.
    EditorSection moved = state.sections.takeAt(oldIndex);
    state.sections.insert(target, std::move(moved));
}

// The single field has a blank key, which is what lets autoFillFields replace it once the section
// gets a name.
void addSection(EditorState& state)
{
    FieldDraft first;
    first.fieldType = state.templateType == TemplateType::ratingReport ? detail::kFieldRating : detail::kFieldTextarea;
    SectionDraft draft;
    draft.fields.append(first);
    state.sections.append(EditorSection{draft, false, std::nullopt});
}

// An index outside the list is ignored, as in toggleCollapse.
void removeSection(EditorState& state, qsizetype index)
{
    if (detail::validIndex(state, index))
        state.sections.removeAt(index);
}

void toggleCollapse(EditorState& state, qsizetype index)
{
    if (detail::validIndex(state, index))
        state.sections[index].collapsed = !state.sections[index].collapsed;
}

void setAllCollapsed(EditorState& state, bool collapsed)
{
    for (EditorSection& s : state.sections)
        s.collapsed = collapsed;
}

} // namespace template_catalog
