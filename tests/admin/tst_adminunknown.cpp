// Writes of the administration screens whose answer never comes: the local
// school server stores the request and then closes the connection without
// answering. Each screen sends its write once, says that the change may have
// been saved and where to look (never its success or failure text), keeps
// what the user typed or the list as it was, and sends no push that only a
// success may send. A stored template's push goes out also when its editor
// was left before the answer came.

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/ActivitiesAdd.h"
#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Exam/ExamDegreesScreen.h"
#include "Admin/Exam/ExamFormScreen.h"
#include "Admin/Exam/ExamWidgets.h"
#include "Admin/Exam/ExamsScreen.h"
#include "Admin/ManageComments.h"
#include "Admin/ManageReplyComment.h"
#include "Admin/ModerationComments.h"
#include "Admin/Ridedidi/DynamicPlanFormScreen.h"
#include "Admin/Ridedidi/PlanFieldInputs.h"
#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "Admin/Ridedidi/Template/ManageTemplatesScreen.h"
#include "Admin/SendCustomeNotifi.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/WriteTransport.h"
#include "Services/Platform/PlatformServices.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/TextField.h"
#include "Widget/OverlayDialog.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace admin_unknown_test {

// An upper limit and not a delay: the waits that use it end as soon as their condition holds.
constexpr int kTimeoutMs = 20000;
// For the custom notification this is the write under test. For the other writes, requests here
// are counted to see whether a push went out.
const QString kPushPath = QStringLiteral("API/Notification/Notification");
// Counted by templatesShown() to tell whether the list was read again.
const QString kTemplateListPath = QStringLiteral("API/Ridedidi/list_templates");
const QString kExamsPath = QStringLiteral("API/Admin_kw/Exam/get_exams.php");

// One value for each user action under test. A new value needs a case in act() and a row in the
// data functions, which carry it as a column.
enum class Write {
    ActivityAdd,
    CommentRemoval,
    ReplyRemoval,
    CustomPush,
    PlanSave,
    TemplateCreate,
    TemplateUpdate,
    TemplateStatus,
    TemplateDelete,
    ExamAdd,
    ExamEdit,
    ExamDelete,
    MarksSave,
};

// What a screen shows once its write has ended, and whether what the user
// typed (or the list the user acted on) is still as it was.
struct Shown {
    // Gives an empty text on the screens that report a running save, so a poll cannot match before
    // the write has ended. Both functions hold plain pointers to widgets of the world and may be
    // called only while that world exists.
    std::function<QString()> message;
    // Called after the message has appeared, and in unknownOutcomeIsTold() once more after all
    // writes have ended.
    std::function<bool()> kept;
};

// The moderation card of entry id under page, or null.
QWidget* entryCard(const QWidget* page, const QString& id)
{
    // The comments page and the replies page name their cards differently. Trying both names lets
    // one lookup serve both pages.
    for (const QString& name : {QStringLiteral("moderationComment"), QStringLiteral("moderationReply")}) {
        if (QWidget* card = admintest::cardOf(page, name, "entryId", id, admintest::Seen::InPage))
            return card;
    }
    return nullptr;
}

// The one open dialog over page named name, or null.
OverlayDialog* dialogNamed(const QWidget* page, const QString& name)
{
    // A dialog that is listed but not visible is passed over, so callers that wait on this get one
    // the user could press.
    for (OverlayDialog* dialog : OverlayDialog::openDialogs(page)) {
        if (dialog->objectName() == name && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Picks an entry as a user would. In Qt's combo boxes, setting the index from code does not emit
// activated, which stands for a user's choice, so it is emitted by hand for the listeners of that
// signal.
void choose(DropDown* picker, int id)
{
    const int index = picker->findData(id);
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

} // namespace admin_unknown_test

// Needed to carry the enum through a QTest data column and QFETCH. The macro has to stand outside
// any namespace and before the first such use.
Q_DECLARE_METATYPE(admin_unknown_test::Write)

class TestAdminUnknown : public QObject {
    Q_OBJECT

    using Shown = admin_unknown_test::Shown;

    // Made anew by each test function and released in cleanup(), so the request counts start from
    // nothing in each row.
    std::unique_ptr<hometest::World> m_world;
    // Shared with the platform services, which get it in init(). A test sets its next file here
    // before pressing the button that asks for one.
    std::shared_ptr<admintest::PresetPicker> m_picker;
    // Holds the cover picture for one row; the directory is deleted with the object.
    std::unique_ptr<QTemporaryDir> m_files;

    // Usable only after the test function has made m_world.
    SchoolServer& server() { return m_world->server(); }

    // A cover the activity form can read.
    QString coverFile()
    {
        // A real JPEG is written instead of a stub, since the form has to decode it. An empty path
        // tells the caller that writing failed.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(0x1E, 0x88, 0xE5));
        const QString path = m_files->filePath(QStringLiteral("cover.jpg"));
        return image.save(path, "JPEG") ? path : QString();
    }

    // Like the other action functions, it returns nothing when the screen could not be brought to
    // the point of sending. The test then stops at QVERIFY(shown) and does not wait for a message
    // that cannot come.
    std::optional<Shown> activityAdd()
    {
        auto* add = admintest::pushOver(*m_world, new ActivitiesAdd);
        add->titleEdit()->setPlainText(QStringLiteral("رحلة علمية إلى المتحف"));
        // Set before the click, because the click is what asks the picker for a file.
        m_picker->next = coverFile();
        add->coverButton()->click();
        // The form is saved only once it has taken the cover, so the request is that of a complete
        // activity.
        if (!QTest::qWaitFor([add] { return add->imageChosen(); }, kTimeout()))
            return std::nullopt;
        add->saveButton()->click();
        return Shown{[add] { return admintest::shownMessage(add); },
                     [add] { return add->titleText() == QStringLiteral("رحلة علمية إلى المتحف") && add->imageChosen(); }};
    }

    // "حذف" in the entry's menu, then "موافق".
    static bool removeEntry(QWidget* page, const QString& id)
    {
        using namespace admin_unknown_test;
        // The card appears only after the page has read its entries, so it is awaited before its
        // menu action is looked up.
        if (!QTest::qWaitFor([page, id] { return entryCard(page, id); }, kTimeout()))
            return false;
        auto* remove = entryCard(page, id)->findChild<QAction*>(QStringLiteral("entryDeleteAction"));
        if (!remove)
            return false;
        // The action is triggered directly, without opening the menu it belongs to.
        remove->trigger();
        OverlayDialog* dialog = nullptr;
        // The lambda stores the dialog and tests it in one step, so the pointer used after the
        // wait is the one that ended it.
        if (!QTest::qWaitFor([&] { return (dialog = dialogNamed(page, QStringLiteral("deleteCommentDialog"))); },
                             kTimeout()))
            return false;
        dialog->findChild<QAbstractButton*>(QStringLiteral("deleteCommentOk"))->click();
        return true;
    }

    // A template so that the comments page and the replies page both keep their own type. The two
    // differ here only in the page and the entry id.
    template <class Page>
    std::optional<Shown> entryRemoval(Page* page, const QString& id)
    {
        admintest::pushOver(*m_world, page);
        // In Qt a widget counts as visible only when its window is shown, and dialogNamed()
        // accepts only a visible dialog.
        m_world->window->show();
        if (!removeEntry(page, id))
            return std::nullopt;
        // The entry stays: nothing says it is gone.
        return Shown{[page] { return admintest::shownMessage(page); },
                     [page, id] { return admin_unknown_test::entryCard(page, id) != nullptr; }};
    }

    // Here the push is the write itself. Its data row therefore expects one request at the push
    // path and leaves the check for an empty push path switched off.
    std::optional<Shown> customPush()
    {
        auto* page = admintest::pushOver(*m_world, new SendCustomeNotifi);
        page->contentField()->setText(QStringLiteral("عطلة رسمية يوم الخميس"));
        page->sendButton()->click();
        return Shown{[page] { return admintest::shownMessage(page); },
                     [page] { return page->contentField()->text() == QStringLiteral("عطلة رسمية يوم الخميس"); }};
    }

    std::optional<Shown> planSave()
    {
        // The sample activity grid (template 3) and its shared plan.
        auto* screen = admintest::pushOver(*m_world, new DynamicPlanFormScreen(3));
        // The field looked up next is built from the loaded form, so both the end of loading and
        // the form's version are awaited.
        if (!QTest::qWaitFor([screen] { return !screen->isLoading() && screen->formVersion() == 1; }, kTimeout()))
            return std::nullopt;
        auto* weekly = screen->fieldsHost()->findChild<WeeklyDaysWidget*>(QStringLiteral("weekly_11"));
        if (!weekly)
            return std::nullopt;
        // One value goes into the grid and one into the period field, so that the later check
        // covers both kinds of input.
        weekly->dayInput(QStringLiteral("monday"))->setPlainText(QStringLiteral("Spelling"));
        screen->periodField()->setText(QStringLiteral("الأسبوع 2"));
        admintest::press(screen->saveButton());
        // A text shown while the plan is still being submitted is not reported; only the one after
        // it counts.
        return Shown{[screen] { return screen->isSubmitting() ? QString() : attendance_ui::snackText(screen); },
                     [this, screen, weekly] {
                         // Both inputs must survive, and the form must still be the top page:
                         // leaving it would tell the user that the plan was saved.
                         return weekly->dayInput(QStringLiteral("monday"))->toPlainText() == QStringLiteral("Spelling")
                             && screen->periodField()->text() == QStringLiteral("الأسبوع 2")
                             && m_world->navigator->topPage() == screen;
                     }};
    }

    // Without an id the editor starts a new template; with one it loads that template. Staff and
    // template are loaded separately, so both must have ended before a caller fills anything in.
    // Null means that the time ran out.
    CreateTemplateScreen* openEditor(std::optional<int> templateId)
    {
        auto* screen = admintest::pushOver(*m_world, new CreateTemplateScreen(templateId, false));
        if (!QTest::qWaitFor([screen] { return !screen->isStaffLoading() && !screen->isLoading(); }, kTimeout()))
            return nullptr;
        return screen;
    }

    // Takes the name and number of sections the editor should still hold after the write. The
    // caller passes them as plain values, so they are not read from the screen under test.
    Shown editorShown(CreateTemplateScreen* screen, const QString& name, qsizetype sections)
    {
        return Shown{[screen] { return screen->isSaving() ? QString() : attendance_ui::snackText(screen); },
                     [this, screen, name, sections] {
                         return screen->name() == name && screen->sections().size() == sections
                             && m_world->navigator->topPage() == screen;
                     }};
    }

    // A new template named "Term plan" with one section for teacher 7, whom a
    // stored template's push reaches.
    static void fillNewTemplate(CreateTemplateScreen* screen)
    {
        screen->setClassId(5);
        screen->setName(QStringLiteral("Term plan"));
        screen->addSection();
        // The new section is the last one: in an editor that had none, the size is now 1 and the
        // index 0.
        const int section = int(screen->sections().size()) - 1;
        // The field the new section brings along is removed first, so the one added below has
        // index 0 and is filled from a blank state.
        screen->removeField(section, 0);
        screen->setSectionName(section, QStringLiteral("English"));
        // The same id is expected as the receiver in templatePushOutlivesItsEditor(), so the two
        // must change together.
        screen->setSectionTeacher(section, 7);
        screen->addField(section);
        screen->setFieldKey(section, 0, QStringLiteral("Reading"));
        screen->setFieldType(section, 0, QStringLiteral("rating"));
    }

    std::optional<Shown> templateCreate()
    {
        CreateTemplateScreen* screen = openEditor(std::nullopt);
        if (!screen)
            return std::nullopt;
        fillNewTemplate(screen);
        screen->saveButton()->click();
        // A new editor starts without sections and fillNewTemplate() adds one, hence 1.
        return editorShown(screen, QStringLiteral("Term plan"), 1);
    }

    std::optional<Shown> templateUpdate()
    {
        // The sample template 1 with its three sections.
        CreateTemplateScreen* screen = openEditor(1);
        // The number of sections is checked before the write as well. If the sample template
        // changed, the test would stop here and not blame the editor for a lost section.
        if (!screen || screen->sections().size() != 3)
            return std::nullopt;
        // Only the name is changed; the three sections must come through the write untouched.
        screen->setName(QStringLiteral("Weekly Evaluation — Grade 5 (v2)"));
        screen->saveButton()->click();
        return editorShown(screen, QStringLiteral("Weekly Evaluation — Grade 5 (v2)"), 3);
    }

    ManageTemplatesScreen* openTemplates()
    {
        auto* screen = admintest::pushOver(*m_world, new ManageTemplatesScreen);
        // An ended load is not enough: the callers take the first card, which an empty list does
        // not have.
        if (!QTest::qWaitFor([screen] { return !screen->isLoading() && !screen->cards().isEmpty(); }, kTimeout()))
            return nullptr;
        return screen;
    }

    // The template list as it was: not read again, every card still there.
    Shown templatesShown(ManageTemplatesScreen* screen)
    {
        // Counted now and compared later, so this function has to be called before the write is
        // started.
        const qsizetype cards = screen->cards().size();
        return Shown{[screen] { return attendance_ui::snackText(screen); },
                     [this, screen, cards] {
                         // The one request is the read made when the page opened. A second would
                         // mean that the list was reloaded as after a success.
                         return server().requestsTo(admin_unknown_test::kTemplateListPath).size() == 1
                             && screen->cards().size() == cards;
                     }};
    }

    std::optional<Shown> templateStatus()
    {
        ManageTemplatesScreen* screen = openTemplates();
        if (!screen)
            return std::nullopt;
        auto* toggle = screen->cards().first()->findChild<QAbstractButton*>(QStringLiteral("toggleStatusButton"));
        if (!toggle)
            return std::nullopt;
        // Taken before the press, so the card count is that of the untouched list.
        Shown shown = templatesShown(screen);
        admintest::press(toggle);
        return shown;
    }

    std::optional<Shown> templateDelete()
    {
        using namespace admin_unknown_test;
        ManageTemplatesScreen* screen = openTemplates();
        if (!screen)
            return std::nullopt;
        auto* remove = screen->cards().first()->findChild<QAbstractButton*>(QStringLiteral("deleteTemplateButton"));
        if (!remove)
            return std::nullopt;
        Shown shown = templatesShown(screen);
        admintest::press(remove);
        OverlayDialog* first = nullptr;
        // Deleting is confirmed in two dialogs, one after the other. Each is awaited under its own
        // name, so the second tap cannot land on the first dialog.
        if (!QTest::qWaitFor([&] { return (first = dialogNamed(screen, QStringLiteral("deleteTemplateDialog"))); },
                             kTimeout()))
            return std::nullopt;
        hometest::tap(first->findChild<AppButton*>(QStringLiteral("deleteTemplateConfirm")));
        OverlayDialog* last = nullptr;
        if (!QTest::qWaitFor([&] { return (last = dialogNamed(screen, QStringLiteral("deleteTemplateFinalDialog"))); },
                             kTimeout()))
            return std::nullopt;
        hometest::tap(last->findChild<AppButton*>(QStringLiteral("deleteTemplateFinalConfirm")));
        return shown;
    }

    std::optional<Shown> examAdd()
    {
        auto* form = admintest::pushOver(*m_world, new ExamFormScreen);
        // The staff picker can offer a person only after the staff has loaded, and choose() needs
        // the id to be there.
        if (!QTest::qWaitFor([form] { return !form->isStaffLoading(); }, kTimeout()))
            return std::nullopt;
        form->nameField()->setText(QStringLiteral("امتحان الكسور"));
        form->typeField()->setText(QStringLiteral("يومي"));
        form->fullMarkField()->setText(QStringLiteral("20"));
        form->yearField()->setText(QStringLiteral("2025-2026"));
        // The three ids are entries of the sample data: class 5, subject 3 and staff member 3.
        admin_unknown_test::choose(form->classPicker(), 5);
        admin_unknown_test::choose(form->subjectPicker(), 3);
        admin_unknown_test::choose(form->staffPicker(), 3);
        form->saveButton()->click();
        // Nothing is reported while the form is saving, so the toast compared is the one that
        // follows the answer or the lost connection.
        return Shown{[form] { return form->isSaving() ? QString() : exam_ui::toastText(form); },
                     [this, form] {
                         return form->nameField()->text() == QStringLiteral("امتحان الكسور")
                             && form->fullMarkField()->text() == QStringLiteral("20")
                             && m_world->navigator->topPage() == form;
                     }};
    }

    // The sample exams list of the signed-in teacher and the first exam the
    // teacher may change.
    std::pair<ExamsScreen*, std::optional<StudentExam>> openExams()
    {
        // A null screen comes with no exam, so callers need to test only the exam before using
        // either. A loaded list without an exam of the teacher's own also ends there.
        auto* screen = admintest::pushOver(*m_world, new ExamsScreen);
        if (!QTest::qWaitFor([screen] { return !screen->isLoading(); }, kTimeout()))
            return {nullptr, std::nullopt};
        for (const StudentExam& exam : screen->exams()) {
            // The exam is copied into the result, so it stays valid even if the screen later
            // replaces its list.
            if (ExamsScreen::isOwn(exam))
                return {screen, exam};
        }
        return {screen, std::nullopt};
    }

    // Finds the card by the id it carries as a property. A card without that property reads as 0
    // and so matches no real id.
    static QWidget* examCard(ExamsScreen* screen, int examId)
    {
        for (QWidget* card : screen->cards()) {
            if (card->property("examId").toInt() == examId)
                return card;
        }
        return nullptr;
    }

    std::optional<Shown> examEdit()
    {
        auto [list, exam] = openExams();
        if (!exam)
            return std::nullopt;
        QWidget* card = examCard(list, exam->examId);
        // The card may be missing, so it is tested before its action is looked up; either gap
        // leaves edit null.
        auto* edit = card ? card->findChild<QAction*>(QStringLiteral("examEditAction")) : nullptr;
        if (!edit)
            return std::nullopt;
        edit->trigger();
        // The page change is brought to its end at once, so that topPage() below is the form and
        // not a page on its way in or out.
        m_world->navigator->finishTransition();
        // The form is opened by the list itself and not built here, so its type has to be checked;
        // the cast gives null if another page is on top.
        auto* form = qobject_cast<ExamFormScreen*>(m_world->navigator->topPage());
        if (!form || !QTest::qWaitFor([form] { return !form->isStaffLoading(); }, kTimeout()))
            return std::nullopt;
        form->nameField()->setText(QStringLiteral("امتحان معدّل"));
        form->saveButton()->click();
        return Shown{[form] { return form->isSaving() ? QString() : exam_ui::toastText(form); },
                     [this, form] {
                         return form->nameField()->text() == QStringLiteral("امتحان معدّل")
                             && m_world->navigator->topPage() == form;
                     }};
    }

    std::optional<Shown> examDelete()
    {
        auto [screen, exam] = openExams();
        if (!exam)
            return std::nullopt;
        QWidget* card = examCard(screen, exam->examId);
        auto* remove = card ? card->findChild<QAction*>(QStringLiteral("examDeleteAction")) : nullptr;
        if (!remove)
            return std::nullopt;
        // The reads so far are counted before the deletion starts. The later check compares with
        // this number and does not assume how often opening the page reads the list.
        const qsizetype reads = server().requestsTo(admin_unknown_test::kExamsPath).size();
        remove->trigger();
        // The dialog is expected as soon as the action has run, without a wait, and exactly one
        // may be open, so the confirm button pressed below belongs to it.
        const QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(screen);
        if (dialogs.size() != 1)
            return std::nullopt;
        dialogs.first()->findChild<AppButton*>(QStringLiteral("examDeleteConfirm"))->click();
        // Not read again: the exam stays listed.
        return Shown{[screen] { return exam_ui::toastText(screen); },
                     [this, screen, reads, id = exam->examId] {
                         return server().requestsTo(admin_unknown_test::kExamsPath).size() == reads
                             && examCard(screen, id) != nullptr;
                     }};
    }

    std::optional<Shown> marksSave()
    {
        auto [list, exam] = openExams();
        if (!exam)
            return std::nullopt;
        auto* screen = admintest::pushOver(*m_world, new ExamDegreesScreen(*exam));
        if (!QTest::qWaitFor([screen] { return !screen->isLoading(); }, kTimeout()))
            return std::nullopt;
        std::optional<int> student;
        for (const ExamDegreesScreen::Student& row : screen->students()) {
            // A row may lack a student id, and fieldFor() needs one, so the first row that has it
            // is used.
            if (row.studentId) {
                student = row.studentId;
                break;
            }
        }
        QLineEdit* field = nullptr;
        // An absent student is tested first, which keeps the lambda from reading an empty
        // optional. The input is awaited because it may appear only after loading has ended.
        if (!student || !QTest::qWaitFor([&] { return (field = screen->fieldFor(*student)); }, kTimeout()))
            return std::nullopt;
        field->setText(QStringLiteral("19"));
        admintest::press(screen->saveButton());
        return Shown{[screen] { return screen->isSaving() ? QString() : exam_ui::toastText(screen); },
                     [screen, student] {
                         // The input is looked up again rather than remembered, so the check reads
                         // what the page shows now. A missing input counts as a lost mark.
                         QLineEdit* kept = screen->fieldFor(*student);
                         return kept && kept->text() == QStringLiteral("19");
                     }};
    }

    // The single entry point for both data-driven tests: it opens the right screen, performs the
    // write and hands back how to observe it. The fault has to be set on the server before this is
    // called, because the request leaves from within.
    std::optional<Shown> act(admin_unknown_test::Write write)
    {
        using admin_unknown_test::Write;
        // There is no default case, so a compiler can warn when a new value of Write is not
        // handled.
        switch (write) {
        case Write::ActivityAdd: return activityAdd();
        case Write::CommentRemoval:
            // The sample comments of post 300.
            return entryRemoval(new ManageComments(QStringLiteral("300"), QStringLiteral("Post")), QStringLiteral("898"));
        case Write::ReplyRemoval:
            // The sample replies to comment 899.
            return entryRemoval(new ManageReplyComment(QStringLiteral("899")), QStringLiteral("4999"));
        case Write::CustomPush: return customPush();
        case Write::PlanSave: return planSave();
        case Write::TemplateCreate: return templateCreate();
        case Write::TemplateUpdate: return templateUpdate();
        case Write::TemplateStatus: return templateStatus();
        case Write::TemplateDelete: return templateDelete();
        case Write::ExamAdd: return examAdd();
        case Write::ExamEdit: return examEdit();
        case Write::ExamDelete: return examDelete();
        case Write::MarksSave: return marksSave();
        }
        return std::nullopt;
    }

    static int kTimeout() { return admin_unknown_test::kTimeoutMs; }

private slots:
    // Runs before each row and ahead of the world, so the screens find the picker in place and no
    // stored values of an earlier row, such as another role's.
    void init()
    {
        m_files = std::make_unique<QTemporaryDir>();
        m_picker = std::make_shared<admintest::PresetPicker>();
        platform().setFilePicker(m_picker);
        CacheHelper().clearStorage();
    }

    void cleanup()
    {
        // Every write has ended before the server goes.
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, admin_unknown_test::kTimeoutMs);
        // The world goes first because its screens use the platform services and files that are
        // released after it.
        m_world.reset();
        platform().reset();
        CacheHelper().clearStorage();
        m_files.reset();
    }

    // Each row names the write, the role that signs in and the path whose answer is lost. The path
    // must be the one the write really uses, since the fault and the request count both depend on
    // it.
    void unknownOutcomeIsTold_data()
    {
        using admin_unknown_test::Write;
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("pushOnSuccess");  // a stored change would be followed by a push
        QTest::newRow("activity add") << Write::ActivityAdd << QStringLiteral("admin")
                                      << QStringLiteral("API/Admin_kw/Activities/Activities_Add") << true;
        QTest::newRow("comment removal") << Write::CommentRemoval << QStringLiteral("admin")
                                         << QStringLiteral("API/Post/Comments/Post_Comment_remove") << false;
        QTest::newRow("reply removal") << Write::ReplyRemoval << QStringLiteral("admin")
                                       << QStringLiteral("API/Post/Comments/Post_Comment_reply_remove") << false;
        QTest::newRow("custom notification") << Write::CustomPush << QStringLiteral("admin")
                                             << admin_unknown_test::kPushPath << false;
        QTest::newRow("plan save") << Write::PlanSave << QStringLiteral("staff")
                                   << QStringLiteral("API/Ridedidi/save_plan") << false;
        QTest::newRow("template create") << Write::TemplateCreate << QStringLiteral("admin")
                                         << QStringLiteral("API/Ridedidi/create_template") << true;
        QTest::newRow("template update") << Write::TemplateUpdate << QStringLiteral("admin")
                                         << QStringLiteral("API/Ridedidi/update_template") << false;
        QTest::newRow("template status") << Write::TemplateStatus << QStringLiteral("admin")
                                         << QStringLiteral("API/Ridedidi/update_template_status") << false;
        QTest::newRow("template delete") << Write::TemplateDelete << QStringLiteral("admin")
                                         << QStringLiteral("API/Ridedidi/delete_template") << false;
        // Adding, editing and deleting an exam all go to the same path. The rows do not disturb
        // each other's counts because each has its own world and server.
        QTest::newRow("exam add") << Write::ExamAdd << QStringLiteral("staff")
                                  << QStringLiteral("API/Admin_kw/Exam/add_exam.php") << false;
        QTest::newRow("exam edit") << Write::ExamEdit << QStringLiteral("staff")
                                   << QStringLiteral("API/Admin_kw/Exam/add_exam.php") << false;
        QTest::newRow("exam delete") << Write::ExamDelete << QStringLiteral("staff")
                                     << QStringLiteral("API/Admin_kw/Exam/add_exam.php") << false;
        QTest::newRow("marks save") << Write::MarksSave << QStringLiteral("staff")
                                    << QStringLiteral("API/Admin_kw/Exam/add_degree.php") << false;
    }

    void unknownOutcomeIsTold()
    {
        using admin_unknown_test::Write;
        QFETCH(Write, write);
        QFETCH(QString, role);
        QFETCH(QString, path);
        QFETCH(bool, pushOnSuccess);
        // The language is fixed to Arabic in both data-driven tests, in which the expected texts
        // are compared word for word.
        m_world = std::make_unique<hometest::World>(role, QStringLiteral("ar"), QSize(900, 1000));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // Until cleared: a copy sent again would be stored and dropped too.
        Fault fault;
        fault.closeAfterRequest = true;
        server().setFault(path, fault);

        const std::optional<Shown> shown = act(write);
        QVERIFY(shown);
        // The expected text is worked out from the path, so each row compares with the hint on
        // where to look that belongs to its own write.
        const QString unknown = net::unknownText(net::apiAddress(path));
        QTRY_COMPARE_WITH_TIMEOUT(shown->message(), unknown, admin_unknown_test::kTimeoutMs);
        QVERIFY(shown->kept());

        // The requests are counted only after all writes have ended; counted earlier, a repeated
        // one could still be on its way and be missed.
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, admin_unknown_test::kTimeoutMs);
        QCOMPARE(server().requestsTo(path).size(), 1);
        // Checked only in the rows where a stored change would send a push. The custom
        // notification could not pass this, as its own request is at that path.
        if (pushOnSuccess)
            QVERIFY(server().requestsTo(admin_unknown_test::kPushPath).isEmpty());
        // Still told, nothing else over it.
        QCOMPARE(shown->message(), unknown);
        QVERIFY(shown->kept());
    }

    // The exam and plan writes answered without their verdict ("status" or
    // "success"), or with what is not JSON: the server took the change and
    // may have stored it. Told as that, with where to check, never in the
    // failure's words nor as the server's "saved".
    void answeredWithoutVerdictIsTold_data()
    {
        using admin_unknown_test::Write;
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("place");
        // A normal 200 answer with readable JSON and even a "saved" message, but with neither
        // "status" nor "success". The screen must not take the message as proof.
        Fault saved{.status = 200, .body = R"({"message": "تم الحفظ"})"};
        Fault unreadable;
        unreadable.malformed = true;
        // The Arabic names of the places where the user should check; they become part of the
        // expected text.
        const QString exams = QStringLiteral("قائمة الامتحانات");
        const QString templates = QStringLiteral("قائمة القوالب");
        // Nine writes, each listed once and combined below with both kinds of answer, which makes
        // 18 rows. The place is a QString because it holds Arabic, while the other texts are plain
        // ASCII and can pass through fromLatin1().
        const struct {
            const char* name;
            Write write;
            const char* role;
            const char* path;
            QString place;
        } writes[] = {
            {"plan save", Write::PlanSave, "staff", "API/Ridedidi/save_plan", QStringLiteral("قائمة الخطط")},
            {"template create", Write::TemplateCreate, "admin", "API/Ridedidi/create_template", templates},
            {"template update", Write::TemplateUpdate, "admin", "API/Ridedidi/update_template", templates},
            {"template status", Write::TemplateStatus, "admin", "API/Ridedidi/update_template_status", templates},
            {"template delete", Write::TemplateDelete, "admin", "API/Ridedidi/delete_template", templates},
            {"exam add", Write::ExamAdd, "staff", "API/Admin_kw/Exam/add_exam.php", exams},
            {"exam edit", Write::ExamEdit, "staff", "API/Admin_kw/Exam/add_exam.php", exams},
            {"exam delete", Write::ExamDelete, "staff", "API/Admin_kw/Exam/add_exam.php", exams},
            {"marks save", Write::MarksSave, "staff", "API/Admin_kw/Exam/add_degree.php",
             QStringLiteral("درجات الامتحان")},
        };
        for (const auto& row : writes) {
            // std::pair deduces const char* for both labels although the literals differ in
            // length, so the two pairs have one type and can stand in the same list.
            for (const auto& [answer, fault] : {std::pair{"saved without verdict", saved},
                                                std::pair{"not JSON", unreadable}}) {
                // Builds names such as "plan save, not JSON", which tell write and answer apart in
                // the test report.
                QTest::addRow("%s, %s", row.name, answer) << row.write << QString::fromLatin1(row.role)
                                                          << QString::fromLatin1(row.path) << fault << row.place;
            }
        }
    }

    void answeredWithoutVerdictIsTold()
    {
        using admin_unknown_test::Write;
        QFETCH(Write, write);
        QFETCH(QString, role);
        QFETCH(QString, path);
        QFETCH(Fault, fault);
        QFETCH(QString, place);
        m_world = std::make_unique<hometest::World>(role, QStringLiteral("ar"), QSize(900, 1000));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // Only this path gives the odd answer; the reads that fill the screens are served as
        // usual.
        server().setFault(path, fault);

        const std::optional<Shown> shown = act(write);
        QVERIFY(shown);
        // Unlike a lost answer, where the text follows from the address, this one is built from
        // the place given in the row.
        const QString expected = admintest::answeredUnknownText(place);
        QTRY_COMPARE_WITH_TIMEOUT(shown->message(), expected, admin_unknown_test::kTimeoutMs);
        QVERIFY(shown->kept());
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, admin_unknown_test::kTimeoutMs);
        // An answer without a verdict must not lead to a second try, which could store the change
        // twice.
        QCOMPARE(server().requestsTo(path).size(), 1);
        // Nothing else over it: no push, no other words.
        QVERIFY(server().requestsTo(admin_unknown_test::kPushPath).isEmpty());
        QCOMPARE(shown->message(), expected);
        // Neither success's colour nor failure's on the exam pages.
        if (QWidget* toast = m_world->window->findChild<QWidget*>(QStringLiteral("examToast"))) {
            // The toast exists only on the exam pages, so the other rows skip this block. An empty
            // toastSuccess() stands for neither success nor failure.
            QVERIFY(toast->parentWidget());
            QCOMPARE(exam_ui::toastSuccess(toast->parentWidget()), std::nullopt);
        }
    }

    void templatePushOutlivesItsEditor()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        const QString createPath = QStringLiteral("API/Ridedidi/create_template");
        // The answer is held back for 1.5 seconds, which leaves time to close the editor while the
        // request is still open.
        server().setFault(createPath, admintest::slow(1500));
        // A QPointer turns null when the screen is deleted. That is how the test below knows that
        // the editor is really gone and not merely hidden.
        QPointer<CreateTemplateScreen> screen = openEditor(std::nullopt);
        QVERIFY(screen);
        fillNewTemplate(screen);
        screen->saveButton()->click();
        // The editor is left while the server holds the answer back.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(createPath).size(), 1, kTimeout());
        // The editor is popped only after the server has recorded the request, so the write is
        // under way when its screen goes.
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!screen);
        // The stored template's teachers still hear of it.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(admin_unknown_test::kPushPath).size(), 1, kTimeout());
        const RecordedRequest push = server().requestsTo(admin_unknown_test::kPushPath).first();
        // The receiver and the text come from what fillNewTemplate() entered: teacher 7 and the
        // template's name. The push therefore carries the editor's values although the editor no
        // longer exists.
        QCOMPARE(push.formValue(QStringLiteral("user")), QStringLiteral("7"));
        QCOMPARE(push.formValue(QStringLiteral("data")), QStringLiteral("Term plan"));
        // Leaving the editor must not have sent the template a second time.
        QCOMPARE(server().requestsTo(createPath).size(), 1);
    }
};

VELMORA_TEST_MAIN(TestAdminUnknown)
#include "tst_adminunknown.moc"
