// Lesson-plan templates end to end against the local school server, as an
// administrator: a new template from a preset with its sections given to
// teachers, who are told with one push; then edited (the saved ids go back),
// completed, reopened and deleted through both confirmations.

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "Admin/Ridedidi/Template/ManageTemplatesScreen.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/TextField.h"
#include "Widget/OverlayDialog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>

#include <memory>
#include <optional>

namespace templateflow_test {

// Upper bound for a single wait. The QTRY macros go on as soon as their condition holds, so the
// full 20 seconds pass only when something fails.
constexpr int kTimeoutMs = 20000;
// Has to be among the classes the editor's picker offers; the test looks it up there and later
// expects it in the create request.
constexpr int kClassId = 5;

// These paths are the keys under which the server's recorded requests are looked up, so each step
// can count its own calls and read their bodies.
const QString kCreate = QStringLiteral("API/Ridedidi/create_template");
const QString kUpdate = QStringLiteral("API/Ridedidi/update_template");
const QString kStatus = QStringLiteral("API/Ridedidi/update_template_status");
const QString kDelete = QStringLiteral("API/Ridedidi/delete_template");
const QString kPush = QStringLiteral("API/Notification/Notification");
const QString kName = QStringLiteral("Grade 5 Weekly Buzz");
// Begins with kName, so a prefix check for kName would pass on the renamed template too. The
// lookups through idNamed compare the whole name for that reason.
const QString kRenamed = QStringLiteral("Grade 5 Weekly Buzz (term 2)");

// Gives the first exact match, or nullopt when there is none. The id of the new template is
// learned this way, which works because the test first makes sure the name is not taken.
std::optional<int> idNamed(const QList<TemplateSummary>& templates, const QString& name)
{
    for (const TemplateSummary& summary : templates) {
        if (summary.nameEn == name)
            return summary.id;
    }
    return std::nullopt;
}

// The position of a template among those the cards show, or -1.
int indexOf(const ManageTemplatesScreen* screen, int id)
{
    // The index counts within the filtered list and is what openEdit, toggleStatus and
    // confirmDelete are given. A reload or another filter can shift it, so look it up again after
    // each one.
    const QList<TemplateSummary> shown = screen->filteredTemplates();
    for (int i = 0; i < shown.size(); ++i) {
        if (shown.at(i).id == id)
            return i;
    }
    return -1;
}

// Finds the card by its templateId property rather than by position. A card without that property
// reads as 0.
QWidget* cardOf(const ManageTemplatesScreen* screen, int id)
{
    for (QWidget* card : screen->cards()) {
        if (card->property("templateId").toInt() == id)
            return card;
    }
    return nullptr;
}

QString cardTitle(QWidget* card)
{
    // A missing card or label yields an empty string, so a title check fails with a plain mismatch
    // instead of dereferencing null.
    auto* label = card ? card->findChild<QLabel*>(QStringLiteral("templateTitle")) : nullptr;
    return label ? admintest::plain(label->text()) : QString();
}

OverlayDialog* onlyDialog(QWidget* page, const QString& name)
{
    const QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(page);
    // Null unless exactly one dialog is open and it has this name. While a closing dialog still
    // overlaps the next one the answer stays null, so a caller can poll until the change is
    // complete.
    return dialogs.size() == 1 && dialogs.first()->objectName() == name ? dialogs.first() : nullptr;
}

QJsonObject bodyOf(const RecordedRequest& request)
{
    // A body that is not a JSON object turns into an empty object, and the comparisons on its keys
    // then fail.
    return QJsonDocument::fromJson(request.body).object();
}

// One entry per section in section order, with 0 for a section that has no teacher, so the result
// compares directly with the expected list.
QList<int> teachersOf(const QList<SectionDraft>& sections)
{
    QList<int> out;
    for (const SectionDraft& section : sections)
        out.append(section.assignedTeacherId);
    return out;
}

QList<int> teachersOf(const QJsonArray& sections)
{
    QList<int> out;
    // A missing or non-numeric teacher becomes -1, which differs from the 0 expected for an
    // unassigned section. The request must therefore state the 0 explicitly.
    for (const QJsonValue& section : sections)
        out.append(section.toObject().value(QStringLiteral("assigned_teacher_id")).toInt(-1));
    return out;
}

// Q_OBJECT in a .cpp file needs the .moc include at the end of the file. Qt Test finds the test
// function through the private slots.
class TestTemplateFlow : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        // A failure here makes Qt Test skip the test function, so the test body can use m_world
        // without checking it.
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
    }
    void cleanup() { m_world.reset(); }

    void createEditCompleteReopenDelete();

private:
    SchoolServer& server() { return m_world->server(); }

    CreateTemplateScreen* topEditor()
    {
        // Null while the top page is something else, so the same call serves as the condition to
        // wait on and as the way to get the editor.
        return qobject_cast<CreateTemplateScreen*>(m_world->navigator->topPage());
    }

    // Waits for the editor on top to close and the list under it to load again.
    bool backToList(ManageTemplatesScreen* list, QSignalSpy& reloaded)
    {
        m_world->navigator->finishTransition();
        // The QTRY macros leave the enclosing function with a plain return, which a function
        // returning bool does not allow. The void lambda takes that return, and a failed first
        // wait also skips the second.
        [&] {
            QTRY_COMPARE_WITH_TIMEOUT(m_world->navigator->topPage(), static_cast<QWidget*>(list), kTimeoutMs);
            // isLoading() alone could be false before the reload has begun, so a loadFinished
            // signal is required as well. The spy has to be created or cleared before the action
            // that causes the reload.
            QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty() && !list->isLoading(), kTimeoutMs);
        }();
        // Turns a failure recorded inside the lambda into a result; the caller must wrap the call
        // in QVERIFY to stop there.
        return !QTest::currentTestFailed();
    }

    // Built anew by init and destroyed by cleanup, so pages and recorded requests do not outlive
    // one test function.
    std::unique_ptr<hometest::World> m_world;
};

void TestTemplateFlow::createEditCompleteReopenDelete()
{
    auto* list = m_world->show(new ManageTemplatesScreen);
    QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading(), kTimeoutMs);
    QVERIFY(!list->loadError());
    // A template left with this name would make idNamed ambiguous later, so the test stops here
    // instead.
    QVERIFY(!idNamed(list->templates(), kName));
    // Baseline for the counts: one more after the create, the same again after the delete.
    const qsizetype before = list->templates().size();
    QVERIFY(list->newButton());

    // The new-template editor, over the list.
    hometest::tap(list->newButton());
    QTRY_VERIFY_WITH_TIMEOUT(topEditor(), kTimeoutMs);
    m_world->navigator->finishTransition();
    CreateTemplateScreen* editor = topEditor();
    QVERIFY(!editor->isEditMode() && !editor->isCopyMode());
    QTRY_VERIFY_WITH_TIMEOUT(!editor->isStaffLoading() && !editor->isLoading(), kTimeoutMs);

    // Two teachers of the staff list: 7 and 9 when it has them.
    QList<int> staffIds;
    for (const StaffOption& option : editor->staff()) {
        // Id 0 stands for no teacher in the sections, and repeats are dropped so that two entries
        // mean two different people.
        if (option.id != 0 && !staffIds.contains(option.id))
            staffIds.append(option.id);
    }
    QVERIFY2(staffIds.size() >= 2, "the staff list offers two teachers");
    const int first = staffIds.contains(7) ? 7 : staffIds.at(0);
    // Picks somebody other than first. With staff 3, 7 the first is 7, and since position 1 holds
    // that same 7, position 0 gives 3. With staff 9, 4 the first is 9, so 9 is ruled out here and
    // position 1 gives 4.
    const int second = staffIds.contains(9) && first != 9 ? 9 : staffIds.at(staffIds.at(1) == first ? 0 : 1);
    QVERIFY(first != second);

    DropDown* classes = editor->classPicker();
    QVERIFY(classes);
    const int classIndex = classes->findData(kClassId);
    QVERIFY2(classIndex >= 0, "the class is offered");
    classes->setCurrentIndex(classIndex);
    // Emitted by hand to play the part of a user's pick; the next check shows that the editor took
    // the class over.
    emit classes->activated(classIndex);
    QCOMPARE(editor->classId(), std::optional<int>(kClassId));
    editor->nameField()->setText(kName);
    QCOMPARE(editor->name(), kName);

    // No sections yet: the preset applies without a question.
    auto* preset = editor->findChild<AppButton*>(QStringLiteral("presetFlatButton"));
    QVERIFY(preset);
    // The form scrolls: the button may lie below the window's fold.
    preset->click();
    QVERIFY(OverlayDialog::openDialogs(editor).isEmpty());
    QCOMPARE(editor->templateType(), TemplateType::buzzFlat);
    const qsizetype sectionCount = editor->sections().size();
    // Sections 0 to 2 get teachers now and section 3 during the edit, so four are needed for the
    // indexes to be valid.
    QVERIFY(sectionCount >= 4);
    for (int i = 0; i < sectionCount; ++i)
        QVERIFY(editor->isCollapsed(i));

    editor->setSectionTeacher(0, first);
    editor->setSectionTeacher(1, second);
    // The first teacher is used twice on purpose, so that the push has a repeat to merge.
    editor->setSectionTeacher(2, first);
    // Expected teachers by section, 0 where none is set: 7, 9, 7, 0 and so on with the preferred
    // ids. The edit step updates this list too.
    QList<int> assigned(sectionCount, 0);
    assigned[0] = first;
    assigned[1] = second;
    assigned[2] = first;
    QCOMPARE(teachersOf(editor->sections()), assigned);

    // Both spies must exist before the click, or a signal sent early would be missed.
    QSignalSpy saved(editor, &CreateTemplateScreen::saveFinished);
    QSignalSpy reloaded(list, &ManageTemplatesScreen::loadFinished);
    editor->saveButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, kTimeoutMs);
    QCOMPARE(saved.first().first().toBool(), true);
    QCOMPARE(server().requestsTo(kCreate).size(), 1);
    const QJsonObject created = bodyOf(server().requestsTo(kCreate).first());
    QCOMPARE(created.value(QStringLiteral("name_en")).toString(), kName);
    QCOMPARE(created.value(QStringLiteral("class_id")).toInt(), kClassId);
    QCOMPARE(created.value(QStringLiteral("template_type")).toString(), QStringLiteral("buzz_flat"));
    QCOMPARE(teachersOf(created.value(QStringLiteral("sections")).toArray()), assigned);

    // The editor closed and the list shows the new template.
    QVERIFY(backToList(list, reloaded));
    QCOMPARE(list->templates().size(), before + 1);
    const std::optional<int> id = idNamed(list->templates(), kName);
    // Guards the dereferences of id that follow through the rest of the test.
    QVERIFY(id);
    QVERIFY2(cardTitle(cardOf(list, *id)).startsWith(kName), qPrintable(cardTitle(cardOf(list, *id))));

    // One push to the two teachers, each once.
    QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(kPush).size(), 1, kTimeoutMs);
    const RecordedRequest push = server().requestsTo(kPush).first();
    // Sections 7, 9, 7, 0 give "7,9": the repeat is merged, the unassigned 0 is left out, and the
    // order is that of first appearance.
    QCOMPARE(push.formValue(QStringLiteral("user")), QStringLiteral("%1,%2").arg(first).arg(second));
    QCOMPARE(push.formValue(QStringLiteral("type")), QStringLiteral("staff"));
    QCOMPARE(push.formValue(QStringLiteral("data")), kName);

    // Edit: the saved sections come back collapsed, with their ids and teachers.
    list->openEdit(indexOf(list, *id));
    QTRY_VERIFY_WITH_TIMEOUT(topEditor(), kTimeoutMs);
    m_world->navigator->finishTransition();
    // This is a new page; the pointer to the create editor must not be used after that one has
    // closed.
    editor = topEditor();
    QVERIFY(editor->isEditMode());
    QTRY_VERIFY_WITH_TIMEOUT(!editor->isStaffLoading() && !editor->isLoading(), kTimeoutMs);
    QCOMPARE(editor->name(), kName);
    QCOMPARE(editor->classId(), std::optional<int>(kClassId));
    QCOMPARE(editor->templateType(), TemplateType::buzzFlat);
    QCOMPARE(editor->sections().size(), sectionCount);
    QCOMPARE(teachersOf(editor->sections()), assigned);
    // Ids are collected flat, section by section and field by field. The update request is read in
    // the same order, so comparing the lists also checks the order.
    QList<int> sectionIds;
    QList<int> fieldIds;
    for (const SectionDraft& section : editor->sections()) {
        QVERIFY(section.id);
        sectionIds.append(*section.id);
        for (const FieldDraft& field : section.fields) {
            QVERIFY(field.id);
            fieldIds.append(*field.id);
        }
    }
    QVERIFY(!fieldIds.isEmpty());

    editor->setName(kRenamed);
    editor->setSectionTeacher(3, second);
    assigned[3] = second;
    QSignalSpy updated(editor, &CreateTemplateScreen::saveFinished);
    // The spy still holds the reload that followed the create, which would satisfy backToList at
    // once.
    reloaded.clear();
    editor->saveButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(updated.size(), 1, kTimeoutMs);
    QCOMPARE(updated.first().first().toBool(), true);
    QCOMPARE(server().requestsTo(kUpdate).size(), 1);
    const QJsonObject update = bodyOf(server().requestsTo(kUpdate).first());
    QCOMPARE(update.value(QStringLiteral("template_id")).toInt(), *id);
    QCOMPARE(update.value(QStringLiteral("name_en")).toString(), kRenamed);
    // The class is sent on create but must not be part of an update.
    QVERIFY(!update.contains(QStringLiteral("class_id")));
    const QJsonArray sentSections = update.value(QStringLiteral("sections")).toArray();
    QCOMPARE(teachersOf(sentSections), assigned);
    QList<int> sentSectionIds;
    QList<int> sentFieldIds;
    for (const QJsonValue& section : sentSections) {
        // An entry sent without an id becomes -1 and breaks the comparison with the saved ids
        // below.
        sentSectionIds.append(section.toObject().value(QStringLiteral("id")).toInt(-1));
        for (const QJsonValue& field : section.toObject().value(QStringLiteral("fields")).toArray())
            sentFieldIds.append(field.toObject().value(QStringLiteral("id")).toInt(-1));
    }
    QCOMPARE(sentSectionIds, sectionIds);
    QCOMPARE(sentFieldIds, fieldIds);

    QVERIFY(backToList(list, reloaded));
    // The same id under the new name shows that the template was changed in place, not saved as a
    // second one.
    QCOMPARE(idNamed(list->templates(), kRenamed), id);
    QVERIFY(!idNamed(list->templates(), kName));
    QVERIFY(cardTitle(cardOf(list, *id)).startsWith(kRenamed));
    // An update tells nobody.
    QCOMPARE(server().requestsTo(kPush).size(), 1);

    // Complete: it leaves the open templates for the completed ones.
    QSignalSpy toggled(list, &ManageTemplatesScreen::toggleFinished);
    reloaded.clear();
    list->toggleStatus(indexOf(list, *id));
    QTRY_COMPARE_WITH_TIMEOUT(toggled.size(), 1, kTimeoutMs);
    QCOMPARE(toggled.first().first().toBool(), true);
    // Compared as raw bytes, so key order and the absence of spaces count too. For id 12 the body
    // is {"template_id":12,"completion_status":"completed"}.
    QCOMPARE(server().requestsTo(kStatus).last().body,
             QStringLiteral(R"({"template_id":%1,"completion_status":"completed"})").arg(*id).toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty() && !list->isLoading(), kTimeoutMs);
    QCOMPARE(indexOf(list, *id), -1);

    // Changing the filter loads the list again, so the spy is emptied before the change and the
    // index is looked up after it.
    reloaded.clear();
    list->setStatusFilter(ManageTemplatesScreen::StatusFilter::completed);
    QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty() && !list->isLoading(), kTimeoutMs);
    const int completedAt = indexOf(list, *id);
    QVERIFY(completedAt >= 0);
    QCOMPARE(list->filteredTemplates().at(completedAt).completionStatus, CompletionStatus::completed);

    // Reopen from the completed list.
    reloaded.clear();
    // completedAt is still valid, because nothing has reloaded the list since it was found.
    list->toggleStatus(completedAt);
    QTRY_COMPARE_WITH_TIMEOUT(toggled.size(), 2, kTimeoutMs);
    QCOMPARE(toggled.last().first().toBool(), true);
    QCOMPARE(server().requestsTo(kStatus).size(), 2);
    QCOMPARE(server().requestsTo(kStatus).last().body,
             QStringLiteral(R"({"template_id":%1,"completion_status":"incomplete"})").arg(*id).toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty() && !list->isLoading(), kTimeoutMs);
    QCOMPARE(indexOf(list, *id), -1);

    reloaded.clear();
    list->setStatusFilter(ManageTemplatesScreen::StatusFilter::incomplete);
    QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty() && !list->isLoading(), kTimeoutMs);
    const int reopenedAt = indexOf(list, *id);
    QVERIFY(reopenedAt >= 0);
    QCOMPARE(list->filteredTemplates().at(reopenedAt).completionStatus, CompletionStatus::incomplete);

    // Delete, through both confirmations.
    OverlayDialog* firstDialog = list->confirmDelete(reopenedAt);
    QVERIFY(firstDialog);
    QCOMPARE(firstDialog->objectName(), QStringLiteral("deleteTemplateDialog"));
    hometest::tap(firstDialog->findChild<AppButton*>(QStringLiteral("deleteTemplateConfirm")));
    OverlayDialog* lastDialog = nullptr;
    // The assignment inside the condition runs on each poll, so lastDialog holds the final dialog
    // once the wait succeeds. The extra parentheses keep the macro argument whole and mark the
    // assignment as intended.
    QTRY_VERIFY_WITH_TIMEOUT((lastDialog = onlyDialog(list, QStringLiteral("deleteTemplateFinalDialog"))), kTimeoutMs);
    // The first confirmation alone must not send anything; the delete request belongs to the
    // second.
    QVERIFY(server().requestsTo(kDelete).isEmpty());
    QSignalSpy deleted(list, &ManageTemplatesScreen::deleteFinished);
    reloaded.clear();
    hometest::tap(lastDialog->findChild<AppButton*>(QStringLiteral("deleteTemplateFinalConfirm")));
    QTRY_COMPARE_WITH_TIMEOUT(deleted.size(), 1, kTimeoutMs);
    QCOMPARE(deleted.first().first().toBool(), true);
    QCOMPARE(server().requestsTo(kDelete).size(), 1);
    QCOMPARE(server().requestsTo(kDelete).first().body,
             QStringLiteral(R"({"template_id":%1})").arg(*id).toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty() && !list->isLoading(), kTimeoutMs);
    QCOMPARE(indexOf(list, *id), -1);
    QVERIFY(!cardOf(list, *id));
    // The filter is back on the open templates, so this count can be set against the one taken at
    // the start.
    QCOMPARE(list->templates().size(), before);

    // Gone under every status.
    reloaded.clear();
    list->setStatusFilter(ManageTemplatesScreen::StatusFilter::all);
    QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty() && !list->isLoading(), kTimeoutMs);
    // Without this check a failed load that left the list empty would pass for a deleted template.
    QVERIFY(!list->loadError());
    QVERIFY(!idNamed(list->templates(), kRenamed));
    // Still the single push from the create: completing, reopening and deleting have added none.
    QCOMPARE(server().requestsTo(kPush).size(), 1);
}

} // namespace templateflow_test

using templateflow_test::TestTemplateFlow;
VELMORA_TEST_MAIN(TestTemplateFlow)
#include "tst_templateflow.moc"
