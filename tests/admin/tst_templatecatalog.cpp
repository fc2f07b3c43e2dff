// The template editor's field catalog and presets: name normalising, the
// catalog's keys, the fields suggested per template type, when a section is
// filled automatically (and when it is left alone), the three presets, and
// the section list operations with the reorder rule.

#include "TestMain.h"

#include "Admin/Ridedidi/Template/TemplateCatalog.h"

#include <QTest>

namespace template_catalog_test {

using template_catalog::EditorSection;
using template_catalog::EditorState;

// Flattens the drafts to plain strings in list order, so a failed comparison of two lists points
// at the first entry that differs. The order of the fields is therefore part of what each caller
// checks.
QStringList keysOf(const QList<FieldDraft>& fields)
{
    QStringList keys;
    for (const FieldDraft& f : fields)
        keys.append(f.fieldKey);
    return keys;
}

QStringList labelsOf(const QList<FieldDraft>& fields)
{
    QStringList labels;
    for (const FieldDraft& f : fields)
        labels.append(f.labelEn);
    return labels;
}

QStringList typesOf(const QList<FieldDraft>& fields)
{
    QStringList types;
    for (const FieldDraft& f : fields)
        types.append(f.fieldType);
    return types;
}

// Reads the names in section order, which lets the reorder and remove tests check a whole
// arrangement with one comparison.
QStringList namesOf(const EditorState& state)
{
    QStringList names;
    for (const EditorSection& s : state.sections)
        names.append(s.draft.nameEn);
    return names;
}

// Gives each field a label equal to its key, the same pairing suggestFields() is expected to
// produce. Everything else in the draft keeps its default. An empty list of keys gives a section
// with no fields at all, which is a different case from one field with an empty key.
QList<FieldDraft> fieldsWithKeys(const QStringList& keys, const QString& type = QStringLiteral("text"))
{
    QList<FieldDraft> fields;
    for (const QString& key : keys) {
        FieldDraft f;
        f.fieldKey = key;
        f.labelEn = key;
        f.fieldType = type;
        fields.append(f);
    }
    return fields;
}

// Sets only the name and the fields. The draft has no id, the section is open and no automatic
// keys are remembered, so a test that needs any of these has to set them itself before appending
// the section.
EditorSection namedSection(const QString& name, const QStringList& keys)
{
    EditorSection s;
    s.draft.nameEn = name;
    s.draft.fields = fieldsWithKeys(keys);
    return s;
}

// Builds the expected type column for a run of equal fields: repeated("rating", 4) stands for four
// rating fields in a row. A count of zero or less gives an empty list.
QStringList repeated(const QString& text, int times)
{
    QStringList out;
    for (int i = 0; i < times; ++i)
        out.append(text);
    return out;
}

// The sub-skills in catalog order. The lists hold only what the catalog holds; the comments field
// of a rating report is not part of them and is added by the rows that expect it.
const QStringList kEnglish{QStringLiteral("Reading"), QStringLiteral("Grammar"), QStringLiteral("Vocabulary"),
                           QStringLiteral("Writing")};
const QStringList kMaths{QStringLiteral("Numbers"), QStringLiteral("Operations"), QStringLiteral("Problem Solving"),
                         QStringLiteral("Geometry")};
const QStringList kArabic{QStringLiteral("Reading"), QStringLiteral("Writing"), QStringLiteral("Dictation"),
                          QStringLiteral("Speaking")};
// Serves as key and label of the textarea that closes each section of a rating report built from
// criteria. The tests append it last because the position is checked too.
const QString kComments = QStringLiteral("Teacher comments");

// QtTest runs the private slots in the order declared and pairs each one with the slot of the same
// name ending in _data, which supplies its rows. Every test builds its own EditorState, so none
// depends on what an earlier one left behind.
class TestTemplateCatalog : public QObject {
    Q_OBJECT

private slots:
    void normalize_data();
    void normalize();
    void catalogKeys_data();
    void catalogKeys();
    void catalogSize();
    void suggestFields_data();
    void suggestFields();
    void builders();
    void autoFillFields_data();
    void autoFillFields();
    void autoFillKeepsTheRest();
    void autoFillSequence();
    void presets_data();
    void presets();
    void applyPreset_data();
    void applyPreset();
    void presetRenamedIsRefilled();
    void presetTexts();
    void reorderRule_data();
    void reorderRule();
    void reorderSections_data();
    void reorderSections();
    void reorderKeepsRemembered();
    void addSection_data();
    void addSection();
    void removeAndCollapse();
    void loadedSections();
};

// The rows fix three steps: lower case, outer blanks removed, and each inner run of blanks, tabs
// or newlines reduced to one space. "\tSocial\n\n Studies\t" thus becomes "social studies".
void TestTemplateCatalog::normalize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QStringLiteral("English") << QStringLiteral("english");
    QTest::newRow("blanks around and between") << QStringLiteral("  English   Language ")
                                               << QStringLiteral("english language");
    QTest::newRow("tabs and newlines") << QStringLiteral("\tSocial\n\n Studies\t") << QStringLiteral("social studies");
    // Only the spacing changes here. The letters come through as typed, so spellings with and
    // without hamza stay different after normalising.
    QTest::newRow("arabic untouched") << QStringLiteral(" اللغة  العربية ") << QStringLiteral("اللغة العربية");
    // Text made of blanks alone ends up empty. QString compares null and empty as equal, so the
    // row does not tell the two apart.
    QTest::newRow("blank") << QStringLiteral("   ") << QString();
}

void TestTemplateCatalog::normalize()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(template_catalog::normalize(text), expected);
}

// The catalog is looked up by exact, already normalised key. Each accepted spelling is an entry of
// its own, which is why several rows lead to the same sub-skills.
void TestTemplateCatalog::catalogKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QStringList>("subskills");

    QTest::newRow("english") << QStringLiteral("english") << true << kEnglish;
    QTest::newRow("english language") << QStringLiteral("english language") << true << kEnglish;
    QTest::newRow("alef without hamza") << QStringLiteral("انجليزي") << true << kEnglish;
    QTest::newRow("alef with hamza") << QStringLiteral("إنجليزي") << true << kEnglish;
    QTest::newRow("kaf spelling with hamza") << QStringLiteral("اللغة الإنكليزية") << true << kEnglish;
    // Having the article but no hamza, this spelling is not an entry, although close relatives of
    // it are. It would be found if letters were folded together, so the row guards the exact
    // match; suggestFields() has a matching row that expects no fields in a rating report.
    QTest::newRow("other arabic form") << QStringLiteral("الانجليزية") << false << QStringList();
    QTest::newRow("alef madda is not a form") << QStringLiteral("آنجليزي") << false << QStringList();
    QTest::newRow("maths") << QStringLiteral("maths") << true << kMaths;
    QTest::newRow("arabic") << QStringLiteral("العربي") << true << kArabic;
    QTest::newRow("science") << QStringLiteral("sciences") << true
                             << QStringList{QStringLiteral("Concepts"), QStringLiteral("Experiments"),
                                            QStringLiteral("Participation")};
    QTest::newRow("social") << QStringLiteral("الاجتماعيات") << true
                            << QStringList{QStringLiteral("Concepts"), QStringLiteral("Map Skills"),
                                           QStringLiteral("Participation")};
    QTest::newRow("islamic without hamza") << QStringLiteral("تربية اسلامية") << true
                                           << QStringList{QStringLiteral("Quran"), QStringLiteral("Islamic Studies"),
                                                          QStringLiteral("Participation")};
    QTest::newRow("academic") << QStringLiteral("التقييم الأكاديمي") << true
                              << QStringList{QStringLiteral("English"), QStringLiteral("Unit of Inquiry"),
                                             QStringLiteral("Mathematics"), QStringLiteral("Arabic")};
    QTest::newRow("behaviour british") << QStringLiteral("behaviour") << true
                                       << QStringList{QStringLiteral("General Behavior"), QStringLiteral("Participation"),
                                                      QStringLiteral("Cooperation"), QStringLiteral("Respect & Kindness"),
                                                      QStringLiteral("Following Orders")};
    QTest::newRow("cleanliness") << QStringLiteral("cleanliness & self-care") << true
                                 << QStringList{QStringLiteral("Personal Hygiene"), QStringLiteral("Clean Uniform"),
                                                QStringLiteral("Organized Belongings")};
    // The table itself does not ignore case. A caller has to normalise the name before the lookup,
    // as the "grouped upper case" row of suggestFields() shows from the outside.
    QTest::newRow("keys are lower case") << QStringLiteral("English") << false << QStringList();
    QTest::newRow("unknown") << QStringLiteral("history") << false << QStringList();
}

// Presence is checked on its own because value() returns an empty list for a missing key, which
// would look the same as an entry without sub-skills.
void TestTemplateCatalog::catalogKeys()
{
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QStringList, subskills);
    const auto& table = template_catalog::catalog();
    QCOMPARE(table.contains(key), present);
    if (present)
        QCOMPARE(table.value(key), subskills);
}

// Adding or dropping a spelling changes the total, so this number has to move together with the
// catalog. The second check compares addresses rather than contents: catalog() must return a
// reference to one lasting object, not a fresh table on each call.
void TestTemplateCatalog::catalogSize()
{
    // Ten English names, then 5, 4, 4, 4, 7, 4, 6 and 5 for the other rows.
    QCOMPARE(template_catalog::catalog().size(), 49);
    // Built once and shared.
    QCOMPARE(&template_catalog::catalog(), &template_catalog::catalog());
}

// Three rules meet in these rows. A flat grid ignores the catalog and gives one textarea named
// after the section. A grouped grid gives the catalog's sub-skills as text fields and falls back
// to that single textarea for an unknown name. A rating report gives the sub-skills as ratings
// plus the comments field, and nothing for an unknown name.
void TestTemplateCatalog::suggestFields_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("types");

    // The template type travels through the table as an int and is cast back in the test, so the
    // column works with a type QtTest already knows.
    const auto rating = int(TemplateType::ratingReport);
    const auto flat = int(TemplateType::buzzFlat);
    const auto grouped = int(TemplateType::buzzGrouped);
    const QString textarea = QStringLiteral("textarea");
    const QString maths = QStringLiteral("رياضيات");

    QTest::newRow("flat Music") << flat << QStringLiteral("Music") << QStringList{QStringLiteral("Music")}
                                << QStringList{textarea};
    QTest::newRow("grouped Music") << grouped << QStringLiteral("Music") << QStringList{QStringLiteral("Music")}
                                   << QStringList{textarea};
    // An unknown subject in a rating report gives no fields at all, not a lone comments field.
    // ratingCriteriaFields() with no names does return that lone field, so the unknown case has to
    // be caught before the builder is used.
    QTest::newRow("rating Music") << rating << QStringLiteral("Music") << QStringList() << QStringList();
    QTest::newRow("grouped رياضيات") << grouped << maths << kMaths << repeated(QStringLiteral("text"), 4);
    // Four sub-skills become four ratings, and the comments textarea makes five fields. Keys and
    // types are separate lists that match by position, so both sides are extended together.
    QTest::newRow("rating رياضيات") << rating << maths << (kMaths + QStringList{kComments})
                                    << (repeated(QStringLiteral("rating"), 4) + QStringList{textarea});
    QTest::newRow("flat رياضيات ignores the catalog") << flat << maths << QStringList{maths} << QStringList{textarea};
    QTest::newRow("rating History") << rating << QStringLiteral("History") << QStringList() << QStringList();
    QTest::newRow("grouped History") << grouped << QStringLiteral("History") << QStringList{QStringLiteral("History")}
                                     << QStringList{textarea};
    QTest::newRow("flat History") << flat << QStringLiteral("History") << QStringList{QStringLiteral("History")}
                                  << QStringList{textarea};
    // The name is normalised for the lookup only: "  English   Language " finds the entry "english
    // language".
    QTest::newRow("rating spaced English Language")
        << rating << QStringLiteral("  English   Language ") << (kEnglish + QStringList{kComments})
        << (repeated(QStringLiteral("rating"), 4) + QStringList{textarea});
    QTest::newRow("grouped upper case") << grouped << QStringLiteral("ENGLISH") << kEnglish
                                        << repeated(QStringLiteral("text"), 4);
    // When the name itself becomes the key, only its ends are trimmed. The two spaces inside "Art
    // Club" and the capitals stay, so the normalised form used for the lookup must not leak into
    // the field.
    QTest::newRow("flat keeps the trimmed name, not the normalised one")
        << flat << QStringLiteral("  Art  Club ") << QStringList{QStringLiteral("Art  Club")} << QStringList{textarea};
    QTest::newRow("grouped unknown keeps the trimmed name")
        << grouped << QStringLiteral(" Unit ") << QStringList{QStringLiteral("Unit")} << QStringList{textarea};
    QTest::newRow("rating other arabic form") << rating << QStringLiteral("الانجليزية") << QStringList() << QStringList();
    // A grouped grid would normally fall back to a textarea for a name it does not know. A blank
    // name must be stopped before that, or the result would be a field with an empty key.
    QTest::newRow("blank") << grouped << QStringLiteral("  ") << QStringList() << QStringList();
}

// Comparing the labels with the keys list as well holds the rule that a suggested field is
// labelled with its own key. The loop then checks that suggestions are plain new drafts: no id,
// not required, no options. For rows that expect no fields the loop has nothing to check.
void TestTemplateCatalog::suggestFields()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, types);

    const QList<FieldDraft> fields = template_catalog::suggestFields(name, TemplateType(type));
    QCOMPARE(keysOf(fields), keys);
    QCOMPARE(labelsOf(fields), keys);
    QCOMPARE(typesOf(fields), types);
    for (const FieldDraft& f : fields) {
        QVERIFY(!f.id);
        QVERIFY(!f.isRequired);
        QVERIFY(!f.options);
    }
}

// Checks the builders directly with names that are not in any catalog, so the results depend on
// the arguments alone.
void TestTemplateCatalog::builders()
{
    const QStringList names{QStringLiteral("A"), QStringLiteral("B")};

    const QList<FieldDraft> sub = template_catalog::subjectSubskillFields(names);
    QCOMPARE(keysOf(sub), names);
    QCOMPARE(typesOf(sub), repeated(QStringLiteral("text"), 2));

    const QList<FieldDraft> criteria = template_catalog::ratingCriteriaFields(names);
    QCOMPARE(keysOf(criteria), names + QStringList{kComments});
    QCOMPARE(labelsOf(criteria), names + QStringList{kComments});
    QCOMPARE(typesOf(criteria), (QStringList{QStringLiteral("rating"), QStringLiteral("rating"), QStringLiteral("textarea")}));
    // The comments field does not depend on there being any criteria, so an empty list of names
    // still gives one field.
    QCOMPARE(keysOf(template_catalog::ratingCriteriaFields({})), QStringList{kComments});

    // The name is used twice, as the section's name and as the key of its only field, which is a
    // textarea.
    const SectionDraft simple = template_catalog::simpleSubject(QStringLiteral("PE"));
    QCOMPARE(simple.nameEn, QStringLiteral("PE"));
    QVERIFY(!simple.id);
    QCOMPARE(simple.assignedTeacherId, 0);
    QCOMPARE(keysOf(simple.fields), QStringList{QStringLiteral("PE")});
    QCOMPARE(typesOf(simple.fields), QStringList{QStringLiteral("textarea")});
}

// Taken together, the rows allow a fill only when the section has no id, its name is not blank,
// there is a suggestion that differs from the present keys, and the present fields are either all
// blank or still those remembered from the last automatic fill. Failing any one of these leaves
// the fields as they are and gives false.
void TestTemplateCatalog::autoFillFields_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("keys");          // current field keys
    QTest::addColumn<bool>("remembered");           // whether keys were filled automatically before
    QTest::addColumn<QStringList>("autoKeys");      // the keys remembered
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("expectedKeys");

    const auto rating = int(TemplateType::ratingReport);
    const auto flat = int(TemplateType::buzzFlat);
    const auto grouped = int(TemplateType::buzzGrouped);
    const QStringList englishRating = kEnglish + QStringList{kComments};
    const QStringList arabicRating = kArabic + QStringList{kComments};
    // One field with an empty key is what addSection() leaves in a new section, so this is the
    // usual starting point for a first fill.
    const QStringList blankKey{QString()};

    QTest::newRow("new section with one blank key")
        << rating << false << QStringLiteral("English") << blankKey << false << QStringList() << true << englishRating;
    QTest::newRow("section without fields") << grouped << false << QStringLiteral("English") << QStringList() << false
                                            << QStringList() << true << kEnglish;
    // Two fields are present, but neither key has anything left after trimming. The count of
    // fields does not matter, only whether some key has text.
    QTest::newRow("keys of blanks only count as empty")
        << grouped << false << QStringLiteral("رياضيات") << QStringList{QStringLiteral("  "), QString()} << false
        << QStringList() << true << kMaths;
    QTest::newRow("spaced English Language") << rating << false << QStringLiteral("  English   Language ") << blankKey
                                             << false << QStringList() << true << englishRating;
    // Name and blank field would both allow a fill, so the id alone is what prevents it here.
    QTest::newRow("saved section is never filled")
        << rating << true << QStringLiteral("English") << blankKey << false << QStringList() << false << blankKey;
    // Here the keys still equal the remembered ones, which would allow a refill in a section
    // without an id. The id takes precedence over that as well.
    QTest::newRow("saved auto-filled section is never refilled")
        << rating << true << QStringLiteral("عربي") << englishRating << true << englishRating << false << englishRating;
    QTest::newRow("blank name") << rating << false << QStringLiteral("   ") << blankKey << false << QStringList() << false
                                << blankKey;
    // An empty suggestion must not be applied: the blank field stays in place instead of being
    // replaced by an empty list.
    QTest::newRow("no suggestion in a rating report")
        << rating << false << QStringLiteral("History") << blankKey << false << QStringList() << false << blankKey;
    // "Poems" has text and nothing is remembered, so it counts as the user's own field and
    // outweighs the known subject name.
    QTest::newRow("own fields are kept") << grouped << false << QStringLiteral("English")
                                         << QStringList{QStringLiteral("Poems")} << false << QStringList() << false
                                         << QStringList{QStringLiteral("Poems")};
    // The five present keys equal the five remembered ones, so nothing typed by the user would be
    // lost and the whole list is exchanged for the Arabic one.
    QTest::newRow("unedited auto-filled renamed English to Arabic")
        << rating << false << QStringLiteral("عربي") << englishRating << true << englishRating << true << arabicRating;
    // One differing key out of five is enough to keep all of them. The fill replaces the list as a
    // whole or not at all; it does not merge the untouched keys with new ones.
    QTest::newRow("auto-filled with an edited key")
        << rating << false << QStringLiteral("عربي")
        << (QStringList{QStringLiteral("Reading"), QStringLiteral("Grammar 2"), QStringLiteral("Vocabulary"),
                        QStringLiteral("Writing"), kComments})
        << true << englishRating << false
        << (QStringList{QStringLiteral("Reading"), QStringLiteral("Grammar 2"), QStringLiteral("Vocabulary"),
                        QStringLiteral("Writing"), kComments});
    // The first five keys still match, but six present keys against five remembered ones is a
    // difference, so an added field protects the section too.
    QTest::newRow("auto-filled with an added field") << rating << false << QStringLiteral("عربي")
                                                     << (englishRating + QStringList{QStringLiteral("Extra")}) << true
                                                     << englishRating << false
                                                     << (englishRating + QStringList{QStringLiteral("Extra")});
    // Stray blanks around a key do not count as an edit: " Reading" and "Grammar " match the
    // remembered "Reading" and "Grammar", so the section is still refilled.
    QTest::newRow("auto-filled keys compare trimmed")
        << grouped << false << QStringLiteral("Math")
        << QStringList{QStringLiteral(" Reading"), QStringLiteral("Grammar "), QStringLiteral("Vocabulary"),
                       QStringLiteral("Writing")}
        << true << kEnglish << true << kMaths;
    // The new name is another spelling of the same subject and suggests the very keys already
    // present. The result is false, so the return value means that the fields changed, not merely
    // that a suggestion was found.
    QTest::newRow("same keys again change nothing")
        << rating << false << QStringLiteral("انجليزي") << englishRating << true << englishRating << false
        << englishRating;
    // The remembered keys also work for a name that became its own field. "Music" is unedited, so
    // it gives way to "Art".
    QTest::newRow("flat renamed Music to Art") << flat << false << QStringLiteral("Art")
                                               << QStringList{QStringLiteral("Music")} << true
                                               << QStringList{QStringLiteral("Music")} << true
                                               << QStringList{QStringLiteral("Art")};
    // A rating report has no suggestion for this name, so the earlier English fields stay under
    // the new title instead of being cleared.
    QTest::newRow("auto-filled, renamed to nothing known")
        << rating << false << QStringLiteral("History") << englishRating << true << englishRating << false
        << englishRating;
}

// Builds one section from the row and fills it at index 0. The row decides separately whether the
// section has an id and whether it remembers keys, so the two conditions can be tested apart.
void TestTemplateCatalog::autoFillFields()
{
    QFETCH(int, type);
    QFETCH(bool, saved);
    QFETCH(QString, name);
    QFETCH(QStringList, keys);
    QFETCH(bool, remembered);
    QFETCH(QStringList, autoKeys);
    QFETCH(bool, changed);
    QFETCH(QStringList, expectedKeys);

    EditorState state;
    state.templateType = TemplateType(type);
    EditorSection s = namedSection(name, keys);
    // Only the presence of an id matters to the rows; the number is arbitrary.
    if (saved)
        s.draft.id = 41;
    // The remembered keys are optional, so a section that was never filled differs from one that
    // remembers an empty list. The value is set only when the row asks for it.
    if (remembered)
        s.autoFilledKeys = autoKeys;
    state.sections.append(s);

    QCOMPARE(template_catalog::autoFillFields(state, 0), changed);
    // The list holds its own copy of the section, so the result has to be read from the state; the
    // local one still has the old fields.
    const EditorSection& after = state.sections.at(0);
    QCOMPARE(keysOf(after.draft.fields), expectedKeys);
    // After a fill the remembered keys must be the new ones. With the old ones left in place, the
    // next rename would see a difference and treat the automatic fields as edited.
    if (changed) {
        QVERIFY(after.autoFilledKeys);
        QCOMPARE(*after.autoFilledKeys, expectedKeys);
        QCOMPARE(labelsOf(after.draft.fields), expectedKeys);
    } else {
        // A refused fill neither adds nor drops what is remembered. An edited section therefore
        // keeps its old list, and keys edited back to it would match again.
        QCOMPARE(after.autoFilledKeys.has_value(), remembered);
        if (remembered)
            QCOMPARE(*after.autoFilledKeys, autoKeys);
    }
}

// Fills the second of two sections and checks that only its fields and remembered keys change. The
// teacher and the collapsed flag are set to values other than the defaults, so a section rebuilt
// from scratch would be noticed.
void TestTemplateCatalog::autoFillKeepsTheRest()
{
    EditorState state;
    state.templateType = TemplateType::buzzGrouped;
    state.sections.append(namedSection(QStringLiteral("Other"), {QStringLiteral("Mine")}));
    EditorSection target = namedSection(QStringLiteral(" Science "), {QString()});
    target.draft.assignedTeacherId = 7;
    target.collapsed = true;
    state.sections.append(target);

    QVERIFY(template_catalog::autoFillFields(state, 1));
    const SectionDraft& filled = state.sections.at(1).draft;
    QCOMPARE(filled.nameEn, QStringLiteral(" Science "));  // the name as typed stays
    QCOMPARE(filled.assignedTeacherId, 7);
    QVERIFY(state.sections.at(1).collapsed);
    QCOMPARE(keysOf(filled.fields),
             (QStringList{QStringLiteral("Concepts"), QStringLiteral("Experiments"), QStringLiteral("Participation")}));
    // The other section is untouched.
    QCOMPARE(keysOf(state.sections.at(0).draft.fields), QStringList{QStringLiteral("Mine")});
    QVERIFY(!state.sections.at(0).autoFilledKeys);

    // Out of range: nothing.
    QVERIFY(!template_catalog::autoFillFields(state, 2));
    // With two sections, 2 is the first index past the end and -1 lies before the start. Both must
    // give false without reaching into the list.
    QVERIFY(!template_catalog::autoFillFields(state, -1));
}

void TestTemplateCatalog::autoFillSequence()
{
    // Name a new section, rename it while untouched, edit a key, rename again.
    EditorState state;
    // No template type is chosen here. The comments field expected below appears only if a new
    // EditorState starts as a rating report, so changing that default would break this test.
    template_catalog::addSection(state);
    state.sections[0].draft.nameEn = QStringLiteral("English");
    QVERIFY(template_catalog::autoFillFields(state, 0));
    QCOMPARE(keysOf(state.sections[0].draft.fields), kEnglish + QStringList{kComments});

    // The second fill depends on the first having stored its keys: the English keys are no longer
    // blank, and only their match with the remembered list lets the Arabic ones replace them.
    state.sections[0].draft.nameEn = QStringLiteral("اللغة العربية");
    QVERIFY(template_catalog::autoFillFields(state, 0));
    QCOMPARE(keysOf(state.sections[0].draft.fields), kArabic + QStringList{kComments});

    // Index 2 held "Dictation". Changing it makes the list differ from the remembered Arabic keys,
    // so the rename to a known subject in the next step no longer fills anything.
    state.sections[0].draft.fields[2].fieldKey = QStringLiteral("Spelling");
    state.sections[0].draft.nameEn = QStringLiteral("Maths");
    QVERIFY(!template_catalog::autoFillFields(state, 0));
    QCOMPARE(state.sections[0].draft.fields[2].fieldKey, QStringLiteral("Spelling"));
    // The maths suggestion would also have five fields, four sub-skills and the comments, so the
    // size shows only that nothing was added or lost. The check of the edited key above is what
    // proves the old list was kept.
    QCOMPARE(state.sections[0].draft.fields.size(), 5);
}

// Each section's fields are written as one string so that key, type and order are compared at
// once. This works because no key contains ":" or ";".
void TestTemplateCatalog::presets_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QStringList>("fields");  // per section: keys joined with ";", each "key:type"

    // Each criteria list ends with the comments textarea, which gives five, six and four fields
    // for the three sections.
    QTest::newRow("rating report")
        << int(TemplateType::ratingReport)
        << QStringList{QStringLiteral("Academic Evaluation"), QStringLiteral("Behavior & Attitude"),
                       QStringLiteral("Cleanliness & Self-care")}
        << QStringList{QStringLiteral("English:rating;Unit of Inquiry:rating;Mathematics:rating;Arabic:rating;"
                                      "Teacher comments:textarea"),
                       QStringLiteral("General Behavior:rating;Participation:rating;Cooperation:rating;"
                                      "Respect & Kindness:rating;Following Orders:rating;Teacher comments:textarea"),
                       QStringLiteral("Personal Hygiene:rating;Clean Uniform:rating;Organized Belongings:rating;"
                                      "Teacher comments:textarea")};
    QTest::newRow("flat grid") << int(TemplateType::buzzFlat)
                               << QStringList{QStringLiteral("English"), QStringLiteral("Mathematics"),
                                              QStringLiteral("Arabic"), QStringLiteral("Unit of Inquiry"),
                                              QStringLiteral("PE"), QStringLiteral("Art")}
                               << QStringList{QStringLiteral("English:textarea"), QStringLiteral("Mathematics:textarea"),
                                              QStringLiteral("Arabic:textarea"), QStringLiteral("Unit of Inquiry:textarea"),
                                              QStringLiteral("PE:textarea"), QStringLiteral("Art:textarea")};
    // Only English is split into sub-skills. "Sciences" is a catalog name too, and suggestFields()
    // would give it three text fields in a grouped grid, yet the preset wants a single textarea.
    // The preset can therefore not be derived from the section names alone.
    QTest::newRow("grouped grid")
        << int(TemplateType::buzzGrouped)
        << QStringList{QStringLiteral("English"), QStringLiteral("Mathematics"), QStringLiteral("Arabic"),
                       QStringLiteral("Sciences"), QStringLiteral("Art"), QStringLiteral("PH"), QStringLiteral("Unit")}
        << QStringList{QStringLiteral("Reading:text;Grammar:text;Vocabulary:text;Writing:text"),
                       QStringLiteral("Mathematics:textarea"), QStringLiteral("Arabic:textarea"),
                       QStringLiteral("Sciences:textarea"), QStringLiteral("Art:textarea"), QStringLiteral("PH:textarea"),
                       QStringLiteral("Unit:textarea")};
}

// Turns each section into the "key:type" form of the table while checking that the drafts are new:
// no id, no teacher, no options and nothing required. Names and fields are compared after the
// loop, so a missing or extra section shows up there.
void TestTemplateCatalog::presets()
{
    QFETCH(int, type);
    QFETCH(QStringList, sections);
    QFETCH(QStringList, fields);

    const QList<SectionDraft> preset = template_catalog::presetSections(TemplateType(type));
    QStringList names;
    QStringList described;
    for (const SectionDraft& s : preset) {
        names.append(s.nameEn);
        QVERIFY(!s.id);
        QCOMPARE(s.assignedTeacherId, 0);
        QStringList parts;
        for (const FieldDraft& f : s.fields) {
            QVERIFY(!f.id);
            QVERIFY(!f.isRequired);
            QVERIFY(!f.options);
            QCOMPARE(f.labelEn, f.fieldKey);
            parts.append(f.fieldKey + QLatin1Char(':') + f.fieldType);
        }
        described.append(parts.join(QLatin1Char(';')));
    }
    QCOMPARE(names, sections);
    QCOMPARE(described, fields);
}

// The type before always differs from the one applied, so a preset that forgot to switch the
// template type would fail. The counts 0, 3 and 1 cover the empty editor and the smallest one that
// needs confirmation.
void TestTemplateCatalog::applyPreset_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("existing");

    QTest::newRow("grouped over a rating report, empty") << int(TemplateType::ratingReport)
                                                         << int(TemplateType::buzzGrouped) << 0;
    QTest::newRow("rating over a flat grid with sections") << int(TemplateType::buzzFlat)
                                                           << int(TemplateType::ratingReport) << 3;
    QTest::newRow("flat over a grouped grid with one section") << int(TemplateType::buzzGrouped)
                                                               << int(TemplateType::buzzFlat) << 1;
}

void TestTemplateCatalog::applyPreset()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, existing);

    EditorState state;
    state.templateType = TemplateType(from);
    // The old sections carry ids from 100 upwards and a teacher, values a preset never has.
    // Anything carried over into the new sections would fail the checks below.
    for (int i = 0; i < existing; ++i) {
        EditorSection s = namedSection(QStringLiteral("Mine %1").arg(i), {QStringLiteral("k")});
        s.draft.id = 100 + i;
        s.draft.assignedTeacherId = 9;
        state.sections.append(s);
    }
    // Has to be asked before the preset is applied, since it depends on the sections now in the
    // state. The function only reports; applyPreset() replaces the sections without asking.
    QCOMPARE(template_catalog::presetNeedsConfirmation(state), existing > 0);

    template_catalog::applyPreset(state, TemplateType(to));
    QCOMPARE(int(state.templateType), to);
    const QList<SectionDraft> preset = template_catalog::presetSections(TemplateType(to));
    // Equal sizes show that the old sections were replaced and not added to: the flat preset over
    // one section must give six, not seven.
    QCOMPARE(state.sections.size(), preset.size());
    for (qsizetype i = 0; i < preset.size(); ++i) {
        const EditorSection& s = state.sections.at(i);
        QCOMPARE(s.draft.nameEn, preset.at(i).nameEn);
        QCOMPARE(keysOf(s.draft.fields), keysOf(preset.at(i).fields));
        QVERIFY(!s.draft.id);
        QCOMPARE(s.draft.assignedTeacherId, 0);
        QVERIFY2(s.collapsed, qPrintable(s.draft.nameEn));
        // A preset counts as an automatic fill, so each section remembers its own keys. That is
        // what later allows a rename to refill it.
        QVERIFY(s.autoFilledKeys);
        QCOMPARE(*s.autoFilledKeys, keysOf(preset.at(i).fields));
    }
    // Sections that came from a preset count like any others, even untouched, so applying a second
    // preset asks again.
    QVERIFY(template_catalog::presetNeedsConfirmation(state));
}

void TestTemplateCatalog::presetRenamedIsRefilled()
{
    // A preset section still counts as filled automatically.
    EditorState state;
    template_catalog::applyPreset(state, TemplateType::buzzGrouped);
    // Section 0 is English with its four sub-skills. They equal what the preset remembered, so the
    // new name may replace them.
    state.sections[0].draft.nameEn = QStringLiteral("رياضيات");
    QVERIFY(template_catalog::autoFillFields(state, 0));
    QCOMPARE(keysOf(state.sections[0].draft.fields), kMaths);

    // A one-field subject of the preset, renamed to another unknown subject.
    state.sections[6].draft.nameEn = QStringLiteral("Music");
    // Section 6 is the last of the seven, "Unit", whose only key is its own name. A grouped grid
    // falls back to a textarea named after an unknown subject, so there is a suggestion to apply
    // here; a rating report would have none.
    QVERIFY(template_catalog::autoFillFields(state, 6));
    QCOMPARE(keysOf(state.sections[6].draft.fields), QStringList{QStringLiteral("Music")});
}

// Fixes the exact wording shown to the user, so a change of text has to be made here as well. The
// confirmation warns that sections and fields will be deleted, which is what applyPreset() does to
// the existing list.
void TestTemplateCatalog::presetTexts()
{
    QCOMPARE(template_catalog::presetButtonLabel(TemplateType::ratingReport), QStringLiteral("تقرير تقييم"));
    QCOMPARE(template_catalog::presetButtonLabel(TemplateType::buzzFlat), QStringLiteral("نشاط أسبوعي (قسم واحد)"));
    QCOMPARE(template_catalog::presetButtonLabel(TemplateType::buzzGrouped), QStringLiteral("نشاط أسبوعي (حسب المادة)"));
    QCOMPARE(template_catalog::presetConfirmTitle(), QStringLiteral("استبدال الأقسام الحالية؟"));
    QCOMPARE(template_catalog::presetConfirmText(),
             QStringLiteral("سيتم حذف الأقسام والحقول التي أضفتها واستبدالها بالقالب الجاهز."));
    QCOMPARE(template_catalog::presetConfirmCancel(), QStringLiteral("إلغاء"));
    QCOMPARE(template_catalog::presetConfirmAccept(), QStringLiteral("استبدال"));
}

// The new index is a gap counted while the moved section is still in the list. Taking the section
// out shifts everything below it up by one, so a target further down is lowered by one: from 0 to
// 3 becomes 2. A target above is not affected by the removal.
void TestTemplateCatalog::reorderRule_data()
{
    QTest::addColumn<int>("oldIndex");
    QTest::addColumn<int>("newIndex");
    QTest::addColumn<int>("expected");

    QTest::newRow("down is lowered by one") << 0 << 3 << 2;
    QTest::newRow("down to the end") << 1 << 4 << 3;
    // The gap just below a section is its present place: 3 is lowered to 2, where it already was.
    // Callers get the old index back and nothing moves.
    QTest::newRow("down by one slot is no move") << 2 << 3 << 2;
    QTest::newRow("up stays") << 3 << 0 << 0;
    QTest::newRow("same place") << 2 << 2 << 2;
}

// The rule works on the two indexes alone and does not know how many sections there are, so the
// range check belongs to reorderSections().
void TestTemplateCatalog::reorderRule()
{
    QFETCH(int, oldIndex);
    QFETCH(int, newIndex);
    QFETCH(int, expected);
    QCOMPARE(template_catalog::onReorderSections(oldIndex, newIndex), expected);
}

void TestTemplateCatalog::reorderSections_data()
{
    QTest::addColumn<int>("oldIndex");
    QTest::addColumn<int>("newIndex");
    QTest::addColumn<QString>("order");

    // Taking A out of ABCD leaves BCD; the gap 3 is lowered to 2, and inserting A there gives
    // BCAD.
    QTest::newRow("first after the third") << 0 << 3 << QStringLiteral("BCAD");
    // The new index may equal the number of sections, here 4, and means the end of the list.
    QTest::newRow("first to the end") << 0 << 4 << QStringLiteral("BCDA");
    QTest::newRow("last to the top") << 3 << 0 << QStringLiteral("DABC");
    QTest::newRow("second before the fourth") << 1 << 3 << QStringLiteral("ACBD");
    QTest::newRow("onto its own slot") << 1 << 2 << QStringLiteral("ABCD");
    // The limits of the two indexes differ. With four sections, 4 is a valid gap to drop into but
    // not a section that can be moved, while 5 is out of range even as a gap. In each of these
    // cases the order stays as it was.
    QTest::newRow("old out of range") << 4 << 0 << QStringLiteral("ABCD");
    QTest::newRow("new out of range") << 0 << 5 << QStringLiteral("ABCD");
    QTest::newRow("negative") << -1 << 2 << QStringLiteral("ABCD");
}

// Names of one letter let the resulting order be written and compared as a single short string.
void TestTemplateCatalog::reorderSections()
{
    QFETCH(int, oldIndex);
    QFETCH(int, newIndex);
    QFETCH(QString, order);

    EditorState state;
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")})
        state.sections.append(namedSection(name, {name}));
    template_catalog::reorderSections(state, oldIndex, newIndex);
    QCOMPARE(namesOf(state).join(QString()), order);
}

// Only B is collapsed and remembers keys, and it moves from index 1 to 0. The test shows that the
// whole section travels, not just its draft.
void TestTemplateCatalog::reorderKeepsRemembered()
{
    EditorState state;
    state.sections.append(namedSection(QStringLiteral("A"), {QStringLiteral("a")}));
    EditorSection b = namedSection(QStringLiteral("B"), {QStringLiteral("b")});
    b.collapsed = true;
    b.autoFilledKeys = QStringList{QStringLiteral("b")};
    state.sections.append(b);
    state.sections.append(namedSection(QStringLiteral("C"), {QStringLiteral("c")}));

    template_catalog::reorderSections(state, 1, 0);
    QCOMPARE(namesOf(state), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    QVERIFY(state.sections[0].collapsed);
    QVERIFY(state.sections[0].autoFilledKeys);
    // A now sits at the index B had. Flags kept by position instead of within the section would
    // show up here as a collapsed A.
    QVERIFY(!state.sections[1].collapsed);
    QVERIFY(!state.sections[1].autoFilledKeys);
    // The drafts must follow the new order of the sections.
    QCOMPARE(state.drafts().size(), 3);
    QCOMPARE(state.drafts().at(0).nameEn, QStringLiteral("B"));
}

void TestTemplateCatalog::addSection_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("fieldType");

    QTest::newRow("rating report") << int(TemplateType::ratingReport) << QStringLiteral("rating");
    QTest::newRow("flat grid") << int(TemplateType::buzzFlat) << QStringLiteral("textarea");
    QTest::newRow("grouped grid") << int(TemplateType::buzzGrouped) << QStringLiteral("textarea");
}

// Starts from a filled preset, where each section is collapsed and remembers its keys, so a new
// section that copied its neighbours would be caught.
void TestTemplateCatalog::addSection()
{
    QFETCH(int, type);
    QFETCH(QString, fieldType);

    EditorState state;
    state.templateType = TemplateType(type);
    template_catalog::applyPreset(state, TemplateType(type));
    const qsizetype before = state.sections.size();
    template_catalog::addSection(state);
    QCOMPARE(state.sections.size(), before + 1);
    // The new section goes to the end, so the indexes of the existing ones stay valid.
    const EditorSection& added = state.sections.last();
    QVERIFY(!added.collapsed);
    // Nothing is remembered yet. The first automatic fill is allowed because the only key is
    // blank, not because of a match with earlier keys.
    QVERIFY(!added.autoFilledKeys);
    QVERIFY(!added.draft.id);
    QVERIFY(added.draft.nameEn.isEmpty());
    QCOMPARE(added.draft.assignedTeacherId, 0);
    // One blank field is there from the start, and its type follows the template: a rating in a
    // rating report, a textarea in both grids.
    QCOMPARE(added.draft.fields.size(), 1);
    QVERIFY(added.draft.fields[0].fieldKey.isEmpty());
    QVERIFY(added.draft.fields[0].labelEn.isEmpty());
    QVERIFY(!added.draft.fields[0].isRequired);
    QCOMPARE(added.draft.fields[0].fieldType, fieldType);
}

// Works on the rating preset, whose three sections all start collapsed. Toggling index 1 twice
// must open and close that section alone, leaving its neighbour as it was.
void TestTemplateCatalog::removeAndCollapse()
{
    EditorState state;
    template_catalog::applyPreset(state, TemplateType::ratingReport);
    template_catalog::toggleCollapse(state, 1);
    QVERIFY(state.sections[0].collapsed);
    QVERIFY(!state.sections[1].collapsed);
    template_catalog::toggleCollapse(state, 1);
    QVERIFY(state.sections[1].collapsed);

    // Sets the same value on every section whatever its current one; it does not flip them one by
    // one. Both directions are checked across the whole list.
    template_catalog::setAllCollapsed(state, false);
    for (const EditorSection& s : state.sections)
        QVERIFY(!s.collapsed);
    template_catalog::setAllCollapsed(state, true);
    for (const EditorSection& s : state.sections)
        QVERIFY(s.collapsed);

    // What was remembered goes with the section.
    template_catalog::removeSection(state, 0);
    QCOMPARE(namesOf(state),
             (QStringList{QStringLiteral("Behavior & Attitude"), QStringLiteral("Cleanliness & Self-care")}));
    // Two sections are left, so 5 and -1 are both out of range. The calls must be ignored: the
    // size stays 2 and the first section stays collapsed.
    template_catalog::removeSection(state, 5);
    template_catalog::toggleCollapse(state, -1);
    QCOMPARE(state.sections.size(), 2);
    QVERIFY(state.sections[0].collapsed);
}

// Loading fills the editor from existing drafts. The first one has an id, a teacher and a field;
// the second is a default draft, to show that the editor flags do not depend on the contents.
void TestTemplateCatalog::loadedSections()
{
    SectionDraft saved;
    saved.id = 12;
    saved.nameEn = QStringLiteral("English");
    saved.assignedTeacherId = 7;
    saved.fields = fieldsWithKeys({QStringLiteral("Reading")}, QStringLiteral("rating"));

    EditorState state;
    // Applied first so that six sections with remembered keys are in place. Loading must replace
    // them all, leaving two sections that remember nothing.
    template_catalog::applyPreset(state, TemplateType::buzzFlat);
    state.setLoadedSections({saved, SectionDraft()});
    QCOMPARE(state.sections.size(), 2);
    for (const EditorSection& s : state.sections) {
        QVERIFY(s.collapsed);
        QVERIFY(!s.autoFilledKeys);
    }
    // The drafts come back as they were loaded, including the id and the teacher.
    const QList<SectionDraft> drafts = state.drafts();
    QCOMPARE(drafts.at(0).id, std::optional<int>(12));
    QCOMPARE(drafts.at(0).assignedTeacherId, 7);
    QCOMPARE(keysOf(drafts.at(0).fields), QStringList{QStringLiteral("Reading")});

    // A loaded section keeps its fields whatever its new name.
    state.sections[0].draft.nameEn = QStringLiteral("Maths");
    // Two rules each forbid the fill: the section has an id, and its key "Reading" has text
    // without being remembered as automatic.
    QVERIFY(!template_catalog::autoFillFields(state, 0));
    QCOMPARE(keysOf(state.sections[0].draft.fields), QStringList{QStringLiteral("Reading")});
}

} // namespace template_catalog_test

using template_catalog_test::TestTemplateCatalog;
VELMORA_TEST_MAIN(TestTemplateCatalog)
#include "tst_templatecatalog.moc"
