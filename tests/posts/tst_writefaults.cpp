// Writes against a faulty local school server, one table over the kinds of
// write (a form: the account picture; JSON: a lesson plan; multipart: a new
// post; a like with its push) and the faults:
// - the server handles the request and closes without answering: the write
//   was sent once (exactly one request recorded), its outcome is unknown and
//   no follow-up (stored name, push) happens;
// - the answer comes after the read time-out: the write still ends done;
// - the context that started it (the page) is destroyed mid-request: the
//   write completes and what it changes outside the page (the stored picture
//   name, the like's push) matches the server;
// - nothing listens at the address: failed, nothing recorded.
//
// Then one table over the administration's add forms:
// - the page is left while the answer is on its way: the write is sent
//   once, the page shows nothing of its own and opens nothing (no receipt
//   over the screen the user went to); the application tells the outcome
//   (done, failed, or may have been saved with the list to check); the
//   same for the writes sent through the exam, lesson-plan, template and
//   contact request layers, and for the writes of pages that are not add
//   forms (courses, the attendance sheet, the account picture, a post's or
//   a comment's deletion, a payment's edit, the branch);
// - a second press after a stored add sends nothing until the user changes
//   something on the form; a picker opened and cancelled is no change, a
//   file, picture, date or time picked (or a value generated) is.
// And the "may have been saved" text names the list of each write's kind.

#include "../admin/AdminTestSupport.h"
#include "SignOuts.h"
#include "SourceLines.h"
#include "TestMain.h"
#include "TestSchoolServer.h"

#include "Account.h"
#include "Admin/AdsAdd.h"
#include "Admin/AdminSheet.h"
#include "Admin/AdsStaffAdd.h"
#include "Admin/Attendance/AttendanceScreen.h"
#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Attendance/Course.h"
#include "Admin/Attendance/CourseFormSheet.h"
#include "Admin/Attendance/CourseManage.h"
#include "Admin/CalenderAdd.h"
#include "Admin/DegreeAdd.h"
#include "Admin/Exam/ExamDegreesScreen.h"
#include "Admin/Exam/ExamFormScreen.h"
#include "Admin/Exam/ExamsScreen.h"
#include "Admin/ManageComments.h"
#include "Admin/ModerationComments.h"
#include "Admin/Pay/PayEdit.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Pay/Pay_Add.h"
#include "Admin/ReportAdd.h"
#include "Admin/SendCustomeNotifi.h"
#include "Admin/Ridedidi/DynamicPlanFormScreen.h"
#include "Admin/Ridedidi/PlanFieldInputs.h"
#include "Admin/Ridedidi/Template/AdminTemplateController.h"
#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "Admin/Ridedidi/Template/ManageTemplatesScreen.h"
#include "Admin/StaffAdd.h"
#include "Admin/StaffBranchPage.h"
#include "Admin/StudentAdd.h"
#include "Admin/UnitAdd.h"
#include "Admin/Website/BilingualFields.h"
#include "Admin/Website/Event_Add.h"
#include "Admin/Website/News_add.h"
#include "Admin/Website/Photos_Add.h"
#include "Admin/Website/VideoAdd.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Messages/SendLatch.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Video/VideoFrameExtractor.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/TextField.h"
#include "UI/ScreenRegistry.h"
#include "utils/lookup_lists.h"
#include "Forms/AccountActions.h"
#include "Forms/ContactUs.h"
#include "Screen/Posts/LikeRequest.h"
#include "Screen/Posts/Post_Add.h"
#include "Screen/Profile/ProfileUser.h"
#include "Services/AppServices.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/Network/WriteTransport.h"
#include "UI/AnimationTiming.h"
#include "Widget/OverlayDialog.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <span>

namespace writefaults_test {

enum class Kind { Form, Json, Multipart, Like };
enum class Scenario { CloseAfterRequest, SlowAnswer, ContextClosed, Refused };
enum class Outcome { None, Done, Failed, Unknown };

constexpr int kWaitMs = 30000;
// The read time-out of this test and the answer's delay past it.
constexpr int kReadTimeoutMs = 1500;
constexpr int kSlowAnswerMs = 3500;

QString pathOf(Kind kind)
{
    switch (kind) {
    case Kind::Form: return account::uploadPath();
    case Kind::Json: return QStringLiteral("API/Ridedidi/save_plan");
    case Kind::Multipart: return QStringLiteral("API/Post/Post_Add");
    case Kind::Like: return LikeRequest::addPath();
    }
    return {};
}

const QString kLikePushPath = QStringLiteral("API/Notification/Notification");

QString pngFile(QTemporaryDir& folder)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    return image.save(path, "PNG") ? path : QString();
}

// A post of somebody else than the signed-in student, to like.
std::pair<QString, QString> otherPost(TestSchoolServer& school)
{
    for (const Json& row : school.data().value("posts")) {
        const QString author = json::field(row, "user");
        if (!author.isEmpty() && author != QLatin1String("0") && author != session().userLoginId)
            return {json::field(row, "id"), author};
    }
    return {};
}

// The add forms of the administration.
enum class Form {
    Video, News, Event, Photos, Announcement, StaffFile, Unit, GradeFile, Report, Calendar, Payment, Student, Staff,
    // Writes of pages that send through their own request layer.
    ExamAdd, MarksSave, PlanSave, TemplateStatus, Contact,
    // Writes of pages other than add forms.
    CourseAdd, CourseEdit, CourseDelete, AttendanceSave, PictureUpload, PostDelete, PaymentEdit, BranchChange,
    CommentRemoval, SchoolPush,
    // Writes only the session's end is checked on.
    PostAdd
};

const std::pair<Form, const char*> kForms[] = {
    {Form::Video, "video"},        {Form::News, "news"},          {Form::Event, "event"},
    {Form::Photos, "photos"},      {Form::Announcement, "announcement"}, {Form::StaffFile, "staff file"},
    {Form::Unit, "unit"},          {Form::GradeFile, "grade file"}, {Form::Report, "report"},
    {Form::Calendar, "calendar"},  {Form::Payment, "payment"},    {Form::Student, "student"},
    {Form::Staff, "staff"}};

const std::pair<Form, const char*> kLayerWrites[] = {
    {Form::ExamAdd, "exam add"}, {Form::MarksSave, "exam marks"}, {Form::PlanSave, "lesson plan"},
    {Form::TemplateStatus, "template status"}, {Form::Contact, "contact message"}};

const std::pair<Form, const char*> kPageWrites[] = {
    {Form::CourseAdd, "course add"},          {Form::CourseEdit, "course edit"},
    {Form::CourseDelete, "course delete"},    {Form::AttendanceSave, "attendance save"},
    {Form::PictureUpload, "account picture"}, {Form::PostDelete, "post deletion"},
    {Form::PaymentEdit, "payment edit"},      {Form::BranchChange, "branch change"},
    {Form::CommentRemoval, "comment removal"}, {Form::SchoolPush, "school-wide push"}};

const std::pair<Form, const char*> kMoreWrites[] = {{Form::PostAdd, "new post"}};

// Who sends the write: a teacher's exams and plans, a student's message.
QString roleOf(Form form)
{
    switch (form) {
    case Form::ExamAdd:
    case Form::MarksSave:
    case Form::PlanSave:
    case Form::CourseAdd:
    case Form::CourseEdit:
    case Form::CourseDelete:
    case Form::AttendanceSave: return QStringLiteral("staff");
    case Form::Contact:
    case Form::PostAdd:
    case Form::PictureUpload:
    case Form::PostDelete: return QStringLiteral("student");
    case Form::BranchChange: return QStringLiteral("owner");
    default: break;
    }
    return QStringLiteral("admin");
}

void choose(DropDown* picker, int id)
{
    const int index = picker->findData(id);
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

QString addPathOf(Form form)
{
    switch (form) {
    case Form::Video: return QStringLiteral("API/Admin_kw/Videos/Video_Add");
    case Form::News: return QStringLiteral("API/Admin_kw/News/News_Add");
    case Form::Event: return QStringLiteral("API/Admin_kw/Event/Event_Add");
    case Form::Photos: return QStringLiteral("API/Admin_kw/Photos/Photos_Add");
    case Form::Announcement: return QStringLiteral("API/Admin_kw/Ads/Ads_Add");
    case Form::StaffFile: return QStringLiteral("API/Admin_kw/AdsStaff/Ads_Add");
    case Form::Unit: return QStringLiteral("API/Admin_kw/Unit/Unit_Add");
    case Form::GradeFile: return QStringLiteral("API/Admin_kw/Degree/Degree_Add");
    case Form::Report: return QStringLiteral("API/Admin_kw/Report/Report_Add");
    case Form::Calendar: return QStringLiteral("API/Admin_kw/Calender/Add_Calender");
    case Form::Payment: return QStringLiteral("API/Admin_kw/Pay/addPay");
    case Form::Student: return QStringLiteral("API/Admin_kw/Student/Student_Add");
    case Form::Staff: return QStringLiteral("API/Admin_kw/Staff/Staff_Add");
    case Form::ExamAdd: return QStringLiteral("API/Admin_kw/Exam/add_exam.php");
    case Form::MarksSave: return QStringLiteral("API/Admin_kw/Exam/add_degree.php");
    case Form::PlanSave: return QStringLiteral("API/Ridedidi/save_plan");
    case Form::TemplateStatus: return QStringLiteral("API/Ridedidi/update_template_status");
    case Form::Contact: return QStringLiteral("API/User/Contact/AddContact");
    case Form::CourseAdd:
    case Form::CourseEdit:
    case Form::CourseDelete: return QStringLiteral("API/Admin_kw/Attendance/courses.php");
    case Form::AttendanceSave: return QStringLiteral("API/Admin_kw/Attendance/attendance.php");
    case Form::PictureUpload: return account::uploadPath();
    case Form::PostDelete: return QStringLiteral("API/Post/Post_Delete");
    case Form::PaymentEdit: return QStringLiteral("API/Admin_kw/Pay/Pay_Edit");
    case Form::BranchChange: return QStringLiteral("API/Admin_kw/Branch/staff_branch");
    case Form::CommentRemoval: return QStringLiteral("API/Post/Comments/Post_Comment_remove");
    case Form::SchoolPush: return QStringLiteral("API/Notification/Notification");
    case Form::PostAdd: return QStringLiteral("API/Post/Post_Add");
    }
    return {};
}

const QString kSamplePdf = QStringLiteral(VELMORA_SOURCE_DIR "/server/files/uploads/activities/unit-plus-slash.pdf");

// A frame service that writes one still picture for any video, a turn of
// the event loop later.
class StillFrames final : public VideoFrameExtractor {
public:
    explicit StillFrames(QString folder) : m_folder(std::move(folder)) {}
    void extract(const QString&, QObject* context, Done done) override
    {
        const QString path = m_folder + QStringLiteral("/frame-%1.jpg").arg(++m_count);
        QTimer::singleShot(0, context, [path, done = std::move(done)] {
            QImage frame(64, 36, QImage::Format_RGB32);
            frame.fill(Qt::darkGreen);
            if (frame.save(path, "JPEG"))
                done(VideoFrame{path, QString()});
            else
                done(VideoFrame{std::nullopt, QStringLiteral("not written")});
        });
    }

private:
    QString m_folder;
    int m_count = 0;
};

// Types text at the end of edit one key event per letter, as the keyboard does.
void typeKeys(QWidget* edit, const QString& text)
{
    for (const QChar letter : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter));
        QCoreApplication::sendEvent(edit, &release);
    }
}

// The first input of page the user types into.
QWidget* firstTypingInput(QWidget* page)
{
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isEnabled())
            continue;
        if (auto* line = qobject_cast<QLineEdit*>(widget); line && !line->isReadOnly())
            return line;
        if (auto* text = qobject_cast<QPlainTextEdit*>(widget); text && !text->isReadOnly())
            return text;
    }
    return nullptr;
}

// The open dialog called name over the application of page.
OverlayDialog* openDialog(const QWidget* page, const QString& name)
{
    for (OverlayDialog* dialog : OverlayDialog::openDialogs(page)) {
        if (dialog->objectName() == name)
            return dialog;
    }
    return nullptr;
}

} // namespace writefaults_test

Q_DECLARE_METATYPE(writefaults_test::Kind)
Q_DECLARE_METATYPE(writefaults_test::Form)
Q_DECLARE_METATYPE(write_notice::Outcome)
Q_DECLARE_METATYPE(writefaults_test::Scenario)
Q_DECLARE_METATYPE(writefaults_test::Outcome)

class TestWriteFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSchoolServer> m_school;
    QTemporaryDir m_files;

    // Starts one write of kind under context; outcome is set when its
    // handler runs.
    void start(writefaults_test::Kind kind, QObject* context, writefaults_test::Outcome* outcome)
    {
        using namespace writefaults_test;
        switch (kind) {
        case Kind::Form:
            account::uploadImage(pngFile(m_files), context, [outcome](const account::UploadResult& result) {
                *outcome = result.ok() ? Outcome::Done
                    : result.outcome == account::UploadOutcome::Unknown ? Outcome::Unknown : Outcome::Failed;
            });
            break;
        case Kind::Json: {
            // The weekly grid of template 2, one section for any teacher.
            const QByteArray body = R"({"plan_id":null,"template_id":2,"section_id":4,"teacher_id":"3",)"
                                    R"("student_id":null,"period_label":null,"values":[{"field_id":9,"value_text":"Tablet"}]})";
            const QString url = net::apiAddress(pathOf(kind));
            net::postJson(url, body, context, [outcome, url](const net::Reply& reply) {
                const plans::Outcome<Json> answer = plan_requests::writeAnswer(url, reply, "complete");
                *outcome = answer.ok() ? Outcome::Done
                    : answer.error.kind == plans::PlanError::Kind::Unknown ? Outcome::Unknown : Outcome::Failed;
            });
            break;
        }
        case Kind::Multipart: {
            MultipartForm form;
            form.addText(QStringLiteral("user"), session().userLoginId)
                .addText(QStringLiteral("title"), QStringLiteral("رحلة الصف الخامس"))
                .addText(QStringLiteral("hashtag"), QString())
                .addText(QStringLiteral("withImg"), QStringLiteral("true"))
                .addFile(QStringLiteral("images[]"), pngFile(m_files), QStringLiteral("1"), "image/png");
            form.post(net::apiAddress(pathOf(kind)), context, net::AnswerRule::Multipart,
                      [outcome](const net::AdminAnswer& answer) {
                *outcome = answer.succeeded() ? Outcome::Done
                    : answer.outcome == net::AnswerOutcome::Unknown ? Outcome::Unknown : Outcome::Failed;
            });
            break;
        }
        case Kind::Like: {
            const auto [postId, author] = otherPost(*m_school);
            auto unknown = std::make_shared<bool>(false);
            QVERIFY(post::sendPostLike(postId, author, false, post::LikeSender::Feed, context,
                                       [outcome, unknown](bool accepted) {
                *outcome = accepted ? Outcome::Done : *unknown ? Outcome::Unknown : Outcome::Failed;
            }, [unknown] { *unknown = true; }));
            break;
        }
        }
    }

    int postsCount() { return int(m_school->data().value("posts").size()); }

    // An add form made ready to send: its page, its send button and the
    // signal its write's end raises.
    struct Prepared {
        QPointer<QWidget> page;
        QPointer<QAbstractButton> send;
        const char* finished = nullptr;
        // The user's action that sends, when it is more than a press on send
        // (a choice in a list, a question answered).
        std::function<void()> press = {};
        // The requests one action sends (one per student of a sheet).
        int writes = 1;
    };

    std::unique_ptr<hometest::World> m_world;
    std::shared_ptr<admintest::PresetPicker> m_picker;

    // The add form of form, pushed over a first page and filled as a user
    // fills it, up to the press on send.
    Prepared prepare(writefaults_test::Form form)
    {
        using namespace writefaults_test;
        hometest::World& world = *m_world;
        const auto picked = [this](int answered, const std::function<bool()>& done) {
            return QTest::qWaitFor([&] { return m_picker->answered > answered && done(); }, kWaitMs);
        };
        switch (form) {
        case Form::Video: {
            auto* add = admintest::pushOver(world, new VideoAdd);
            QSignalSpy settled(add, &VideoAdd::frameSettled);
            m_picker->next = videoFile();
            add->pickVideo();
            if (!settled.wait(kWaitMs))
                return {};
            add->descriptionEdit()->setPlainText(QStringLiteral("حفل التخرج"));
            return {add, add->publishButton(), SIGNAL(uploadFinished())};
        }
        case Form::News:
        case Form::Event: {
            WebsiteForm* add = nullptr;
            if (form == Form::News)
                add = admintest::pushOver(world, new News_add);
            else
                add = admintest::pushOver(world, new Event_Add);
            add->fields()->titleEdit()->setPlainText(QStringLiteral("يوم العلوم"));
            add->fields()->englishEdit()->setPlainText(QStringLiteral("Science day"));
            add->fields()->arabicEdit()->setPlainText(QStringLiteral("يوم العلوم في المدرسة"));
            m_picker->next = pngFile(m_files);
            const int answered = m_picker->answered;
            add->chooseImage();
            if (!picked(answered, [add] { return add->pictureChosen(); }))
                return {};
            return {add, add->saveButton(), SIGNAL(saveFinished())};
        }
        case Form::Photos: {
            auto* add = admintest::pushOver(world, new Photos_Add);
            m_picker->nextFiles = QStringList{pngFile(m_files)};
            const int answered = m_picker->answered;
            add->pickButton()->click();
            if (!picked(answered, [add] { return !add->files().isEmpty(); }))
                return {};
            typeKeys(add->galleryField()->lineEdit(), QStringLiteral("رحلة الربيع"));
            return {add, add->addButton(), SIGNAL(uploadFinished())};
        }
        case Form::Announcement:
        case Form::StaffFile: {
            AdsForm* add = nullptr;
            if (form == Form::Announcement)
                add = admintest::pushOver(world, new AdsAdd(QStringLiteral("all"), QString(), QString()));
            else
                add = admintest::pushOver(world, new AdsStaffAdd);
            add->titleField()->setText(QStringLiteral("اجتماع أولياء الأمور"));
            add->descriptionEdit()->setPlainText(QStringLiteral("يوم الخميس في القاعة"));
            return {add, add->saveButton(), SIGNAL(saveFinished())};
        }
        case Form::Unit: {
            auto* add = admintest::pushOver(world, new UnitAdd);
            for (const LookupRow& row : classesList()) {
                if (row.title == QLatin1String("KG2"))
                    add->pickClass(row.idText());
            }
            m_picker->next = samplePdf();
            const int answered = m_picker->answered;
            add->chosePDF();
            if (!picked(answered, [add] { return add->fileChosen(); }))
                return {};
            return {add, add->saveButton(), SIGNAL(saveFinished())};
        }
        case Form::GradeFile:
        case Form::Report: {
            GradeAddForm* add = nullptr;
            const QString name = QStringLiteral("Sara Kareem");
            const QString id = QStringLiteral("1002");
            if (form == Form::GradeFile)
                add = admintest::pushOver(world, new DegreeAdd(QStringLiteral("Student"), name, id));
            else
                add = admintest::pushOver(world, new ReportAdd(QStringLiteral("Student"), name, id));
            add->titleField()->setText(QStringLiteral("الفصل الأول"));
            m_picker->next = samplePdf();
            QSignalSpy chosen(add, &GradeForm::fileChosen);
            add->fileButton()->click();
            if (chosen.isEmpty() && !chosen.wait(kWaitMs))
                return {};
            return {add, add->actionButton(), SIGNAL(saveFinished())};
        }
        case Form::Calendar: {
            auto* add = admintest::pushOver(world, new CalenderAdd);
            add->titleField()->setText(QStringLiteral("رحلة"));
            add->startTimeField()->setText(QStringLiteral("08:00:00"));
            add->endTimeField()->setText(QStringLiteral("09:00:00"));
            return {add, add->sendButton(), SIGNAL(saveFinished())};
        }
        case Form::Payment: {
            // From the student's payments, as the user goes.
            auto* list = admintest::pushOver(world, new PayManage(true, QStringLiteral("5"), QStringLiteral("1001"),
                                                                  QStringLiteral("أحمد علي حسن")));
            if (!QTest::qWaitFor([list] { return !list->isLoading(); }, kWaitMs))
                return {};
            admintest::press(list->addForStudentButton());
            world.navigator->finishTransition();
            auto* add = qobject_cast<Pay_Add*>(world.navigator->topPage());
            if (!add || !add->amountField(QStringLiteral("tuition")))
                return {};
            typeKeys(add->amountField(QStringLiteral("tuition"))->lineEdit(), QStringLiteral("125000"));
            return {add, add->findChild<QAbstractButton*>(QStringLiteral("paySaveButton")), SIGNAL(saveFinished())};
        }
        case Form::Student: {
            auto* add = admintest::pushOver(world, new StudentAdd);
            add->findChild<TextField*>(QStringLiteral("studentNameField"))->lineEdit()->insert(QStringLiteral("سارة علي"));
            QTest::keyClicks(add->findChild<TextField*>(QStringLiteral("studentBirthField"))->lineEdit(),
                             QStringLiteral("2012"));
            add->generatePassword();
            QSignalSpy checked(add, &StudentForm::checkFinished);
            add->generateUsername();
            if (!QTest::qWaitFor([&] { return !checked.isEmpty() && !add->isChecking(); }, kWaitMs)
                || !add->isUsernameFree())
                return {};
            auto* classes = add->findChild<DropDown*>(QStringLiteral("studentClassChoice"));
            const int index = classes->findData(QStringLiteral("5"));
            classes->setCurrentIndex(index);
            emit classes->activated(index);
            return {add, add->findChild<AppButton*>(QStringLiteral("saveStudentButton")), SIGNAL(saveFinished())};
        }
        case Form::Staff: {
            auto* add = admintest::pushOver(world, new StaffAdd);
            add->nameField()->lineEdit()->setText(QStringLiteral("سارة علي"));
            add->usernameField()->lineEdit()->setText(QStringLiteral("user_abc123"));
            add->passwordField()->lineEdit()->setText(QStringLiteral("123456"));
            return {add, add->actionButton(), SIGNAL(saveFinished())};
        }
        case Form::ExamAdd: {
            auto* add = admintest::pushOver(world, new ExamFormScreen);
            if (!QTest::qWaitFor([add] { return !add->isStaffLoading(); }, kWaitMs))
                return {};
            add->nameField()->setText(QStringLiteral("امتحان الكسور"));
            add->typeField()->setText(QStringLiteral("يومي"));
            add->fullMarkField()->setText(QStringLiteral("20"));
            add->yearField()->setText(QStringLiteral("2025-2026"));
            choose(add->classPicker(), 5);
            choose(add->subjectPicker(), 3);
            choose(add->staffPicker(), 3);
            return {add, add->saveButton()};
        }
        case Form::MarksSave: {
            // The first exam of the signed-in teacher's list, one mark typed.
            auto* list = admintest::pushOver(world, new ExamsScreen);
            if (!QTest::qWaitFor([list] { return !list->isLoading(); }, kWaitMs))
                return {};
            std::optional<StudentExam> exam;
            for (const StudentExam& row : list->exams()) {
                if (ExamsScreen::isOwn(row)) {
                    exam = row;
                    break;
                }
            }
            if (!exam)
                return {};
            auto* marks = admintest::pushOver(world, new ExamDegreesScreen(*exam));
            if (!QTest::qWaitFor([marks] { return !marks->isLoading(); }, kWaitMs))
                return {};
            std::optional<int> student;
            for (const ExamDegreesScreen::Student& row : marks->students()) {
                if (row.studentId) {
                    student = row.studentId;
                    break;
                }
            }
            QLineEdit* field = nullptr;
            if (!student || !QTest::qWaitFor([&] { return (field = marks->fieldFor(*student)); }, kWaitMs))
                return {};
            field->setText(QStringLiteral("19"));
            return {marks, marks->saveButton()};
        }
        case Form::PlanSave: {
            // The sample activity grid (template 3) and its shared plan.
            auto* plan = admintest::pushOver(world, new DynamicPlanFormScreen(3));
            if (!QTest::qWaitFor([plan] { return !plan->isLoading() && plan->formVersion() == 1; }, kWaitMs))
                return {};
            auto* weekly = plan->fieldsHost()->findChild<WeeklyDaysWidget*>(QStringLiteral("weekly_11"));
            if (!weekly)
                return {};
            weekly->dayInput(QStringLiteral("monday"))->setPlainText(QStringLiteral("Spelling"));
            plan->periodField()->setText(QStringLiteral("الأسبوع 2"));
            return {plan, plan->saveButton()};
        }
        case Form::TemplateStatus: {
            auto* templates = admintest::pushOver(world, new ManageTemplatesScreen);
            if (!QTest::qWaitFor([templates] { return !templates->isLoading() && !templates->cards().isEmpty(); },
                                 kWaitMs))
                return {};
            return {templates,
                    templates->cards().first()->findChild<QAbstractButton*>(QStringLiteral("toggleStatusButton"))};
        }
        case Form::Contact: {
            auto* contact = admintest::pushOver(world, new ContactUs);
            if (!contact->form())
                return {};
            contact->subjectField()->lineEdit()->setText(QStringLiteral("موعد الاجتماع"));
            contact->messageEdit()->setPlainText(QStringLiteral("متى يبدأ اجتماع أولياء الأمور هذا الأسبوع؟"));
            return {contact, contact->findChild<QAbstractButton*>(QStringLiteral("contactSendButton"))};
        }
        case Form::CourseAdd:
        case Form::CourseEdit:
        case Form::CourseDelete: {
            // The teacher's own courses; the first one is theirs.
            auto* courses = admintest::pushOver(world, new CourseManage);
            if (!QTest::qWaitFor([courses] { return !courses->isLoading(); }, kWaitMs) || courses->courses().isEmpty())
                return {};
            if (form == Form::CourseDelete) {
                OverlayDialog* question = courses->deleteCourse(0);
                if (!question)
                    return {};
                return {courses, question->findChild<AppButton*>(QStringLiteral("courseDeleteConfirm"))};
            }
            CourseFormSheet* sheet = form == Form::CourseAdd ? courses->openForm()
                                                             : courses->openForm(courses->courses().first());
            if (!sheet)
                return {};
            if (form == Form::CourseAdd) {
                sheet->subjectField()->setCurrentIndex(sheet->subjectField()->findData(3));
                sheet->dayField()->setCurrentIndex(sheet->dayField()->findData(QStringLiteral("الاثنين")));
                sheet->classField()->setCurrentIndex(sheet->classField()->findData(8));
            }
            return {courses, sheet->submitButton()};
        }
        case Form::AttendanceSave: {
            // A course of the signed-in teacher over a class of one student.
            world.server().data().value("admin_students").push_back(
                {{"stud_id", "7701"}, {"stud_name", "Amal"}, {"class_id", "77"}});
            const Json course{{"cour_id", "90"},          {"subject", "3"},      {"day", "الاثنين"},
                              {"date_start", "08:00:00"}, {"date_end", "08:45:00"}, {"teacher", "3"},
                              {"class", "77"}};
            Json stored = course;
            stored["code"] = "25-26";
            world.server().data().value("attendance")["courses"].push_back(stored);
            auto* sheet = admintest::pushOver(world, new AttendanceScreen(Course::fromJson(course)));
            if (!QTest::qWaitFor([sheet] { return !sheet->isLoading(); }, kWaitMs) || sheet->rows().size() != 1)
                return {};
            Prepared prepared{sheet, sheet->saveButton()};
            // The student is not marked yet: the sheet asks first.
            prepared.press = [sheet] {
                sheet->saveButton()->click();
                if (OverlayDialog* question = openDialog(sheet, QStringLiteral("attendanceUnmarkedDialog")))
                    question->findChild<AppButton*>(QStringLiteral("attendanceUnmarkedContinue"))->click();
            };
            return prepared;
        }
        case Form::PictureUpload: {
            auto* page = admintest::pushOver(world, new Account);
            m_picker->next = pngFile(m_files);
            const int answered = m_picker->answered;
            auto* change = page->findChild<QAbstractButton*>(QStringLiteral("changePictureButton"));
            if (!change)
                return {};
            change->click();
            QAbstractButton* update = nullptr;
            if (!picked(answered, [&] {
                    return (update = page->findChild<QAbstractButton*>(QStringLiteral("updatePictureButton")));
                }))
                return {};
            return {page, update};
        }
        case Form::PostDelete: {
            // A post of the signed-in student's own, without pictures.
            auto* page = admintest::pushOver(world, new ProfileUser(session().userLoginId, session().userLoginFullname,
                                                                    QStringLiteral("null"), QStringLiteral("ahmad"),
                                                                    QStringLiteral("other")));
            QWidget* card = nullptr;
            if (!QTest::qWaitFor([&] {
                    for (QWidget* each : page->postCards()) {
                        if (each->property("postId").toString() == QLatin1String("299"))
                            card = each;
                    }
                    return card != nullptr;
                }, kWaitMs))
                return {};
            auto* remove = card->findChild<QAction*>(QStringLiteral("profilePostAction"));
            if (!remove)
                return {};
            remove->trigger();
            OverlayDialog* question = openDialog(page, QStringLiteral("confirmationDialog"));
            if (!question)
                return {};
            return {page, question->findChild<QPushButton*>(QStringLiteral("confirmButton"))};
        }
        case Form::PaymentEdit: {
            const std::optional<Json> row = json::parse(QStringLiteral(
                R"({"pay_id":"1001","student":"أحمد علي حسن","title":"خامس ابتدائي","payment_type":"tuition",)"
                R"("money":"250000","currency":"د.ع","payment_method":"نقداً","year":"2026-2027",)"
                R"("date":"2026-03-05 14:07:00","note":"الدفعة الأولى","cost":"700000","total_paid_by_student":"250000"})"));
            if (!row)
                return {};
            auto* page = admintest::pushOver(world, new PayEdit(*row));
            return {page, page->findChild<AppButton*>(QStringLiteral("payEditSaveButton"))};
        }
        case Form::BranchChange: {
            auto* page = new StaffBranchPage(nullptr);
            QSignalSpy loaded(page, &StaffBranchPage::loadFinished);
            admintest::pushOver(world, page);
            auto* choice = page->findChild<DropDown*>(QStringLiteral("branchChoice"));
            if ((loaded.isEmpty() && !loaded.wait(kWaitMs)) || !choice || choice->count() < 2)
                return {};
            Prepared prepared{page, nullptr};
            prepared.press = [choice] { emit choice->activated(1); };
            return prepared;
        }
        case Form::PostAdd: {
            auto* add = admintest::pushOver(world, new Post_Add(QStringLiteral("0")));
            add->findChild<QPlainTextEdit*>(QStringLiteral("postDescription"))
                ->setPlainText(QStringLiteral("رحلة الصف الخامس"));
            return {add, add->findChild<AppButton*>(QStringLiteral("postPublish"))};
        }
        case Form::SchoolPush: {
            auto* push = admintest::pushOver(world, new SendCustomeNotifi);
            push->findChild<TextField*>(QStringLiteral("contentField"))->setText(QStringLiteral("تبدأ العطلة يوم الخميس"));
            return {push, push->findChild<QAbstractButton*>(QStringLiteral("sendButton")), SIGNAL(sendFinished(bool))};
        }
        case Form::CommentRemoval: {
            // The first comment of the sample data, on its post.
            QString commentId;
            QString postId;
            for (const Json& row : world.server().data().value("comments")) {
                commentId = json::field(row, "id");
                postId = json::field(row, "post");
                if (!commentId.isEmpty() && !postId.isEmpty())
                    break;
            }
            auto* page = admintest::pushOver(world, new ManageComments(postId, QStringLiteral("Post")));
            moderation::EntryCard* card = nullptr;
            if (!QTest::qWaitFor([&] {
                    for (QWidget* each : admintest::cards(page, QStringLiteral("moderationComment"))) {
                        if (each->property("entryId").toString() == commentId)
                            card = static_cast<moderation::EntryCard*>(each);
                    }
                    return card != nullptr;
                }, kWaitMs))
                return {};
            auto* remove = card->findChild<QAction*>(QStringLiteral("entryDeleteAction"));
            if (!remove)
                return {};
            remove->trigger();
            OverlayDialog* question = nullptr;
            if (!QTest::qWaitFor([&] { return (question = openDialog(page, QStringLiteral("deleteCommentDialog"))); },
                                 kWaitMs))
                return {};
            return {page, question->findChild<QAbstractButton*>(QStringLiteral("deleteCommentOk"))};
        }
        }
        return {};
    }

    // The sample PDF as a file of the run's own, which a test may take away.
    QString samplePdf()
    {
        const QString path = m_files.filePath(QFileInfo(writefaults_test::kSamplePdf).fileName());
        QFile::remove(path);
        return QFile::copy(writefaults_test::kSamplePdf, path) ? path : QString();
    }

    // Stand-in bytes for a video: the frame service is a fake, and the
    // upload sends the bytes as they are.
    QString videoFile()
    {
        const QString path = m_files.filePath(QStringLiteral("Sports Day.mp4"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        QByteArray bytes;
        for (int i = 0; i < 4096; ++i)
            bytes.append(char((i * 7) % 251));
        file.write(bytes);
        return path;
    }

    // The world of the user who sends form (the administrator's is there
    // already); the contact form at a width it lays out at.
    bool worldOf(writefaults_test::Form form, const QString& language = QStringLiteral("ar"))
    {
        using namespace writefaults_test;
        if (roleOf(form) == QLatin1String("admin") && language == QLatin1String("ar"))
            return true;
        write_notice::setHost(nullptr);
        m_world.reset();
        m_world = std::make_unique<hometest::World>(roleOf(form), language,
                                                    form == Form::Contact ? QSize(500, 700) : QSize(1280, 720));
        if (!m_world->ready) {
            qWarning().noquote() << m_world->error;
            return false;
        }
        write_notice::setHost(m_world->window.get());
        return true;
    }

    // A row of formLanguageRows: its form made ready in its user's world,
    // in its language, and the address it writes to.
    struct LanguageRow {
        writefaults_test::Form form;
        QString language;
        QString path;
        Prepared prepared;
    };
    LanguageRow languageRow()
    {
        QFETCH(writefaults_test::Form, form);
        QFETCH(QString, language);
        LanguageRow row{form, language, writefaults_test::addPathOf(form), {}};
        if (worldOf(form, language))
            row.prepared = prepare(form);
        return row;
    }

    // The user's action that sends the prepared form.
    static void sendFrom(const Prepared& prepared)
    {
        if (prepared.press)
            prepared.press();
        else
            prepared.send->click();
    }

    using FormRows = std::span<const std::pair<writefaults_test::Form, const char*>>;

    // A row for every form of lists, in Arabic, and for the forms named in
    // English too.
    static void formLanguageRows(std::initializer_list<FormRows> lists,
                                 std::initializer_list<std::pair<writefaults_test::Form, const char*>> inEnglish)
    {
        QTest::addColumn<writefaults_test::Form>("form");
        QTest::addColumn<QString>("language");
        for (const FormRows rows : lists) {
            for (const auto& [form, name] : rows)
                QTest::addRow("%s", name) << form << QStringLiteral("ar");
        }
        for (const auto& [form, name] : inEnglish)
            QTest::addRow("%s, in English", name) << form << QStringLiteral("en");
    }

    static void formRows()
    {
        QTest::addColumn<writefaults_test::Form>("form");
        for (const auto& [form, name] : writefaults_test::kForms)
            QTest::newRow(name) << form;
    }

    bool usesForms() const
    {
        const QByteArray name = QTest::currentTestFunction();
        return name == "closedPageSpeaksThroughTheApplication" || name == "closedPageSilentThroughItsSlide"
               || name == "secondPressSendsNothing"
               || name == "onlyARealPickSendsAgain" || name == "layersGoWithTheirPage"
               || name == "successStatusesAndUnreadableAnswers" || name == "leftPageUnreadableAnswerIsToldAsAnswered"
               || name == "unreadablePickedFileIsToldInWords" || name == "sessionEndOnEveryWrite";
    }

private slots:
    void initTestCase()
    {
        // The payment list opens its entry form by name.
        registerPaymentEntry();
    }
    void cleanupTestCase()
    {
        screens::unregisterScreen(QStringLiteral("Pay_Add"));
        screens::unregisterScreen(QStringLiteral("PayDetailsMultiple"));
    }

    void init()
    {
        if (usesForms()) {
            m_picker = std::make_shared<admintest::PresetPicker>();
            platform().setFilePicker(m_picker);
            videoframes::install(std::make_shared<writefaults_test::StillFrames>(m_files.path()));
            m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
            QVERIFY2(m_world->ready, qPrintable(m_world->error));
            write_notice::setHost(m_world->window.get());
            return;
        }
        m_school = std::make_unique<TestSchoolServer>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
        SessionValues& values = session();
        values.loginState = true;
        values.userLoginId = QStringLiteral("1001");
        values.userLoginFullname = QStringLiteral("أحمد علي حسن");
        values.userLoginImage = QStringLiteral("student-1.jpg");
        values.seasonCode = QStringLiteral("25-26");
        net::setReadTimeoutMs(writefaults_test::kReadTimeoutMs);
    }
    void cleanup()
    {
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, writefaults_test::kWaitMs);
        net::setReadTimeoutMs(0);
        m_school.reset();
        if (m_world) {
            write_notice::setHost(nullptr);
            m_world.reset();
            platform().reset();
            videoframes::install(nullptr);
            m_picker.reset();
        }
    }

    // A page left while its write's answer is on its way: the write is sent
    // once and ends; the page shows nothing and opens nothing (the payment's
    // details stay closed), and the application tells the outcome.
    void closedPageSpeaksThroughTheApplication_data()
    {
        using namespace writefaults_test;
        QTest::addColumn<Form>("form");
        QTest::addColumn<write_notice::Outcome>("outcome");
        // The answer comes while the page slides out (with the page's own
        // animation), not after the slide was ended at once.
        QTest::addColumn<bool>("sliding");
        const std::pair<write_notice::Outcome, const char*> outcomes[] = {
            {write_notice::Outcome::Done, "done"},
            {write_notice::Outcome::Failed, "failed"},
            {write_notice::Outcome::Unknown, "may have been saved"}};
        const auto rows = [&outcomes](Form form, const char* formName) {
            for (const auto& [outcome, outcomeName] : outcomes)
                QTest::addRow("%s: %s", formName, outcomeName) << form << outcome << false;
            QTest::addRow("%s: done while sliding out", formName) << form << write_notice::Outcome::Done << true;
        };
        for (const auto& [form, formName] : kForms)
            rows(form, formName);
        for (const auto& [form, formName] : kLayerWrites)
            rows(form, formName);
        for (const auto& [form, formName] : kPageWrites)
            rows(form, formName);
    }
    void closedPageSpeaksThroughTheApplication()
    {
        using namespace writefaults_test;
        QFETCH(Form, form);
        QFETCH(write_notice::Outcome, outcome);
        QFETCH(bool, sliding);
        const QString path = addPathOf(form);
        QVERIFY(worldOf(form));
        const Prepared prepared = prepare(form);
        QVERIFY(prepared.page && (prepared.send || prepared.press));
        // Set once the page has read what it shows: some pages read from the
        // address they write to.
        Fault late;
        late.delayMs = 600;
        late.times = 1;
        if (outcome == write_notice::Outcome::Failed) {
            late.status = 500;
            late.body = QByteArrayLiteral(R"({"error":true})");
        } else if (outcome == write_notice::Outcome::Unknown) {
            late.closeAfterRequest = true;
        }
        m_world->server().setFault(path, late);
        const qsizetype readBefore = m_world->server().requestsTo(path).size();
        const auto sent = [&] { return int(m_world->server().requestsTo(path).size() - readBefore); };

        Navigator* navigator = m_world->navigator;
        const int depth = navigator->depth();
        const QPointer<QWidget> below = navigator->pageAt(depth - 2);
        QSignalSpy told(MessageHost::of(m_world->window.get()), &MessageHost::shown);
        if (prepared.press)
            prepared.press();
        else
            prepared.send->click();

        // The user leaves once the server has the request, before its answer.
        QTRY_COMPARE_WITH_TIMEOUT(sent(), 1, kWaitMs);
        // A slide long enough for the answer to come while the page goes.
        const double scale = animation::durationScale();
        animation::setDurationScale(sliding ? 40.0 : scale);
        navigator->pop();
        animation::setDurationScale(scale);
        if (!sliding)
            navigator->finishTransition();
        // Closed from the back press on, not from the slide's end.
        QTRY_VERIFY_WITH_TIMEOUT(!prepared.page, kWaitMs);
        QVERIFY(told.isEmpty());
        QCOMPARE(navigator->isAnimating(), sliding);

        QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), kWaitMs);
        QCOMPARE(navigator->isAnimating(), sliding);
        navigator->finishTransition();
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kWaitMs);
        QTest::qWait(200);  // a text or a page of the form's own would be there by now
        QStringList texts;
        for (const QList<QVariant>& shown : std::as_const(told))
            texts.append(shown.at(0).toString());
        QCOMPARE(texts, QStringList{write_notice::text(outcome, net::apiAddress(path))});
        QCOMPARE(sent(), prepared.writes);
        QCOMPARE(navigator->depth(), depth - 1);
        QCOMPARE(navigator->topPage(), below.data());
        // Nor does a question of the page's stay over the screen the user went to.
        QVERIFY(OverlayDialog::openDialogs(navigator).isEmpty());
    }

    // A page is silent at every moment of its slide-out, which runs with
    // its real animation: an answer on its way at the back press (0 ms:
    // taken while the page is being pictured for its slide, before the page
    // is destroyed) or coming 30, 55 or 100 ms after it is told by the
    // application, never by the page. The rows after 0 ms guard the rest of
    // the slide.
    // Before: an answer that came while the page was being closed found it
    // alive, and the page showed its own success or failure text.
    void closedPageSilentThroughItsSlide_data()
    {
        using namespace writefaults_test;
        QTest::addColumn<Form>("form");
        QTest::addColumn<int>("afterPressMs");
        QTest::addColumn<write_notice::Outcome>("outcome");
        const std::pair<Form, const char*> forms[] = {
            {Form::Payment, "payment"}, {Form::Student, "student"}, {Form::Announcement, "announcement"}};
        for (const auto& [form, name] : forms) {
            for (const int after : {0, 30, 55, 100}) {
                QTest::addRow("%s, done %d ms after the press", name, after) << form << after
                                                                             << write_notice::Outcome::Done;
                QTest::addRow("%s, failed %d ms after the press", name, after) << form << after
                                                                               << write_notice::Outcome::Failed;
            }
        }
    }
    void closedPageSilentThroughItsSlide()
    {
        using namespace writefaults_test;
        QFETCH(Form, form);
        QFETCH(int, afterPressMs);
        QFETCH(write_notice::Outcome, outcome);
        const QString path = addPathOf(form);
        QVERIFY(worldOf(form));
        const Prepared prepared = prepare(form);
        QVERIFY(prepared.page && (prepared.send || prepared.press));
        // The answer is held for a while after the request comes; the back
        // press is timed from the request too, so that the answer comes
        // afterPressMs after it.
        constexpr int kHeldMs = 400;
        Fault held;
        held.delayMs = kHeldMs;
        held.times = 1;
        if (outcome == write_notice::Outcome::Failed) {
            held.status = 500;
            held.body = QByteArrayLiteral(R"({"error":true})");
        }
        m_world->server().setFault(path, held);
        Navigator* navigator = m_world->navigator;
        const int depth = navigator->depth();
        QSignalSpy told(MessageHost::of(m_world->window.get()), &MessageHost::shown);
        const double scale = animation::durationScale();
        animation::setDurationScale(1.0);
        const auto restoreScale = qScopeGuard([scale] { animation::setDurationScale(scale); });
        bool pressed = false;
        bool answerWaitedAtPress = false;
        const auto press = [&] {
            if (afterPressMs == 0) {
                // The server has written its answer: the press comes once it
                // waits for the window's thread, as one on its way does.
                QDeadlineTimer deadline(kWaitMs);
                while (net::answersWaiting() == 0 && !deadline.hasExpired())
                    QThread::yieldCurrentThread();
                answerWaitedAtPress = net::answersWaiting() > 0;
            }
            pressed = true;
            navigator->pop();
        };
        QMetaObject::Connection onRequest = connect(
            &m_world->server(), &SchoolServer::requestReceived, this,
            [&, path](const RecordedRequest& request) {
                if (request.path != path)
                    return;
                // Started after the server's own timer, so that at 0 ms the
                // answer is written first.
                QTimer::singleShot(0, this, [&] {
                    QTimer::singleShot(std::max(kHeldMs - afterPressMs, 0), Qt::PreciseTimer, this, press);
                });
            });
        if (prepared.press)
            prepared.press();
        else
            prepared.send->click();
        QTRY_VERIFY_WITH_TIMEOUT(pressed, kWaitMs);
        disconnect(onRequest);
        if (afterPressMs == 0)
            QVERIFY(answerWaitedAtPress);
        QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!navigator->isAnimating(), kWaitMs);
        QStringList texts;
        for (const QList<QVariant>& shown : std::as_const(told))
            texts.append(shown.at(0).toString());
        QCOMPARE(texts, QStringList{write_notice::text(outcome, net::apiAddress(path))});
        QVERIFY(!prepared.page);
        QCOMPARE(navigator->depth(), depth - 1);
    }

    // A page left before its answer, and the answer comes whole but cannot
    // be read (a 200 that is not JSON): the server took the request, so the
    // change may have been saved. The application says that the server
    // answered (not that no answer came) and where to check, in the
    // interface's language; a write whose body is never read (the contact
    // form's, a comment's removal) is done by its status. A request layer hands the end over
    // with the answer's arrival.
    // Before: the layers' notice said no answer came, and in Arabic only.
    void leftPageUnreadableAnswerIsToldAsAnswered_data()
    {
        using namespace writefaults_test;
        formLanguageRows({FormRows(kForms), FormRows(kLayerWrites), FormRows(kPageWrites)},
                         {{Form::ExamAdd, "exam add"}, {Form::AttendanceSave, "attendance save"},
                          {Form::Payment, "payment"}});
    }
    void leftPageUnreadableAnswerIsToldAsAnswered()
    {
        using namespace writefaults_test;
        const LanguageRow row = languageRow();
        const auto& [form, language, path, prepared] = row;
        QVERIFY(prepared.page && (prepared.send || prepared.press));
        Fault unreadable;
        unreadable.delayMs = 600;
        unreadable.times = 1;
        unreadable.malformed = true;
        m_world->server().setFault(path, unreadable);
        const qsizetype before = m_world->server().requestsTo(path).size();
        QSignalSpy handed(&net::leftPageWrites(), &net::LeftPageWrites::ended);
        QSignalSpy told(MessageHost::of(m_world->window.get()), &MessageHost::shown);
        sendFrom(prepared);
        QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(path).size() - before, qsizetype(1), kWaitMs);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_VERIFY_WITH_TIMEOUT(!prepared.page, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kWaitMs);
        QTest::qWait(200);
        QCOMPARE(told.size(), 1);
        const QString text = told.first().at(0).toString();
        const bool english = language == QLatin1String("en");
        // The contact form and a comment's removal read only the status.
        if (form == Form::Contact || form == Form::CommentRemoval) {
            QCOMPARE(text, QStringLiteral("تم حفظ التغيير الذي أرسلته من صفحة غادرتها."));
            return;
        }
        QVERIFY2(text.contains(english ? QStringLiteral("The server answered, but its answer could not be read")
                                       : QStringLiteral("ردّ الخادم لكن تعذرت قراءة رده")),
                 qPrintable(text));
        QVERIFY2(text.contains(english ? QStringLiteral("may have been saved") : QStringLiteral("قد يكون التغيير قد حُفظ")),
                 qPrintable(text));
        QVERIFY2(!text.contains(english ? QStringLiteral("did not answer") : QStringLiteral("لم يصل")), qPrintable(text));
        // Where to check, named in either language.
        QVERIFY2(text.contains(english ? QStringLiteral("Check the ") : QStringLiteral("تحقق من")), qPrintable(text));
        // A layer that hands its end over says the answer came.
        for (const QList<QVariant>& end : std::as_const(handed)) {
            QCOMPARE(end.at(0).value<net::WriteEnd>(), net::WriteEnd::Unknown);
            QVERIFY(end.at(2).toBool());
        }
    }

    // The writes whose pages word their own failure: the template editor's
    // save, the templates list's status change and deletion, a course's
    // deletion; failed by a failing status or refused without a message of
    // the server's, in a window started in one language and, for some rows,
    // switched to the other before the press: the failure is told in the
    // language the window shows then, lead included, never the server's
    // body.
    // Before: "فشل حفظ القالب" (with the Arabic lead), "فشل تحديث حالة
    // القالب" and "فشل الحذف" whatever the language, the template's status
    // change and deletion said nothing of why, and "فشل الحذف: " stood
    // before a course's English words.
    void ownWriteFailureWords_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("status");  // 200: refused without a message
        QTest::addColumn<QString>("started");
        QTest::addColumn<QString>("language");
        for (const char* write : {"save", "status", "delete", "course delete"}) {
            for (const int status : {503, 200}) {
                // A course's refusal says the server's own state.
                if (status == 200 && qstrcmp(write, "course delete") == 0)
                    continue;
                for (const auto& [started, language] : {std::pair{"ar", "ar"}, std::pair{"en", "en"},
                                                        std::pair{"ar", "en"}, std::pair{"en", "ar"}}) {
                    // An Arabic save's failure and an Arabic refusal were
                    // told so already.
                    if (qstrcmp(language, "ar") == 0
                        && (status == 200 || qstrcmp(write, "save") == 0 || qstrcmp(write, "course delete") == 0))
                        continue;
                    QTest::addRow("%s %d %s->%s", write, status, started, language)
                        << QString::fromLatin1(write) << status << QString::fromLatin1(started)
                        << QString::fromLatin1(language);
                }
            }
        }
    }
    void ownWriteFailureWords()
    {
        using namespace writefaults_test;
        QFETCH(QString, write);
        QFETCH(int, status);
        QFETCH(QString, started);
        QFETCH(QString, language);
        const bool course = write == QLatin1String("course delete");
        m_world = std::make_unique<hometest::World>(course ? QStringLiteral("staff") : QStringLiteral("admin"), started);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        write_notice::setHost(m_world->window.get());
        hometest::World& world = *m_world;

        // The page, made ready up to the press that sends.
        QPointer<QWidget> page;
        std::function<void()> press;
        QString path;
        if (course) {
            const Prepared prepared = prepare(Form::CourseDelete);
            QVERIFY(prepared.page && prepared.send);
            page = prepared.page;
            press = [send = prepared.send] { QTest::mouseClick(send, Qt::LeftButton); };
            path = addPathOf(Form::CourseDelete);
        } else if (write == QLatin1String("save")) {
            // The sample template 1, renamed.
            auto* editor = admintest::pushOver(world, new CreateTemplateScreen(1, false));
            QVERIFY(QTest::qWaitFor([editor] { return !editor->isStaffLoading() && !editor->isLoading(); }, kWaitMs));
            editor->setName(QStringLiteral("Weekly Evaluation (v2)"));
            page = editor;
            press = [editor] { QTest::mouseClick(editor->saveButton(), Qt::LeftButton); };
            path = QStringLiteral("API/Ridedidi/update_template");
        } else {
            auto* templates = admintest::pushOver(world, new ManageTemplatesScreen);
            QVERIFY(QTest::qWaitFor([templates] { return !templates->isLoading() && !templates->cards().isEmpty(); },
                                    kWaitMs));
            page = templates;
            QWidget* card = templates->cards().first();
            if (write == QLatin1String("status")) {
                auto* toggle = card->findChild<QAbstractButton*>(QStringLiteral("toggleStatusButton"));
                QVERIFY(toggle);
                press = [toggle] { admintest::press(toggle); };
                path = QStringLiteral("API/Ridedidi/update_template_status");
            } else {
                auto* remove = card->findChild<QAbstractButton*>(QStringLiteral("deleteTemplateButton"));
                QVERIFY(remove);
                // Both questions answered yes.
                press = [templates, remove] {
                    admintest::press(remove);
                    OverlayDialog* first = nullptr;
                    if (!QTest::qWaitFor([&] { return (first = openDialog(templates, QStringLiteral("deleteTemplateDialog"))); },
                                         kWaitMs))
                        return;
                    hometest::tap(first->findChild<AppButton*>(QStringLiteral("deleteTemplateConfirm")));
                    OverlayDialog* last = nullptr;
                    if (!QTest::qWaitFor(
                            [&] { return (last = openDialog(templates, QStringLiteral("deleteTemplateFinalDialog"))); },
                            kWaitMs))
                        return;
                    hometest::tap(last->findChild<AppButton*>(QStringLiteral("deleteTemplateFinalConfirm")));
                };
                path = QStringLiteral("API/Ridedidi/delete_template");
            }
        }
        if (language != started) {
            world.setLanguage(language);
            QCoreApplication::processEvents();
        }

        Fault fault;
        fault.status = status;
        // A refusal without a message, or a page of the way to the server.
        fault.body = status == 200 ? QByteArrayLiteral(R"({"success":false})")
                                   : QByteArrayLiteral("<html><body>server page</body></html>");
        world.server().setFault(path, fault);
        const qsizetype sentBefore = world.server().requestsTo(path).size();
        press();
        QTRY_VERIFY_WITH_TIMEOUT(!attendance_ui::snackText(page).isEmpty(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kWaitMs);
        QCOMPARE(world.server().requestsTo(path).size() - sentBefore, qsizetype(1));

        // What the user reads, from what each write is and how it failed.
        const bool english = language == QLatin1String("en");
        const QHash<QString, std::pair<QString, QString>> fixed{
            {QStringLiteral("save"), {QStringLiteral("فشل حفظ القالب"), QStringLiteral("Could not save the template")}},
            {QStringLiteral("status"),
             {QStringLiteral("فشل تحديث حالة القالب"), QStringLiteral("Could not change the template's status")}},
            {QStringLiteral("delete"), {QStringLiteral("فشل الحذف"), QStringLiteral("Could not delete")}},
            {QStringLiteral("course delete"), {QStringLiteral("فشل الحذف"), QStringLiteral("Could not delete")}}};
        const QString what = english ? fixed.value(write).second : fixed.value(write).first;
        const QString expected =
            status == 200 ? QString(what + (english ? QStringLiteral(".") : QString()))
                          : QString(what + QStringLiteral(": ")
                                    + (english ? QStringLiteral("The server could not answer (code 503).")
                                               : QStringLiteral("تعذر الاتصال بالخادم (رمز 503)")));
        static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{2066}-\\x{2069}]"));
        QCOMPARE(attendance_ui::snackText(page).remove(marks), expected);
    }

    // The picked file is gone by the time the user presses send: a form
    // that reads it then sends nothing and says so in the user's words, in
    // the interface's language; never the file system's own text. A form
    // that read the file when it was picked sends as usual.
    // Before: "No such file or directory" on the Arabic line, or "check the
    // connection" for a file that was never sent.
    void unreadablePickedFileIsToldInWords_data()
    {
        using namespace writefaults_test;
        formLanguageRows({FormRows(kForms)},
                         {{Form::Unit, "unit"}, {Form::GradeFile, "grade file"}, {Form::News, "news"}});
    }
    void unreadablePickedFileIsToldInWords()
    {
        using namespace writefaults_test;
        const LanguageRow row = languageRow();
        const auto& [form, language, path, prepared] = row;
        QVERIFY(prepared.page && (prepared.send || prepared.press));
        QDir folder(m_files.path());
        for (const QString& name : folder.entryList(QDir::Files))
            QVERIFY(folder.remove(name));
        const qsizetype before = m_world->server().requestsTo(path).size();
        QSignalSpy told(MessageHost::of(m_world->window.get()), &MessageHost::shown);
        sendFrom(prepared);
        QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kWaitMs);
        if (m_world->server().requestsTo(path).size() > before) {
            qInfo() << "sent: the form had read its file, or holds none";
            return;
        }
        // The sentence, after the form's own "not saved" where it has one.
        const QString text = told.first().at(0).toString();
        QVERIFY2(text.endsWith(language == QLatin1String("en")
                                   ? QStringLiteral("The chosen file could not be read, so nothing was sent. Choose the file again.")
                                   : QStringLiteral("تعذرت قراءة الملف المختار، فلم يُرسل شيء. اختر الملف من جديد.")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("الاتصال")), qPrintable(text));
    }

    // Any 2xx with its success marker is done, as the page's own success;
    // a 2xx the app cannot read is "may have been saved" (a repeat could
    // make it twice), unless the write reads only its status.
    void successStatusesAndUnreadableAnswers_data()
    {
        using namespace writefaults_test;
        QTest::addColumn<Form>("form");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");  // empty: an answer came that does not say; it may have been saved
        const QString pushSent = SendCustomeNotifi::sentText();
        const QString contactSent = QStringLiteral("تم الإرسال بنجاح");
        const QString postDeleted = QStringLiteral("تم الحذف المنشور بنجاح");
        QTest::newRow("school-wide push: 201 ok") << Form::SchoolPush << 201 << QByteArray(R"({"status":"ok"})") << pushSent;
        QTest::newRow("school-wide push: 202 ok") << Form::SchoolPush << 202
                                                  << QByteArray(R"({"status":"ok","message":"3"})") << pushSent;
        QTest::newRow("school-wide push: 200 not JSON") << Form::SchoolPush << 200 << QByteArray("queued") << QString();
        QTest::newRow("school-wide push: 202 not JSON") << Form::SchoolPush << 202 << QByteArray("<p>ok</p>") << QString();
        QTest::newRow("contact: 201") << Form::Contact << 201 << QByteArray(R"({"error":false})") << contactSent;
        QTest::newRow("contact: 202 not JSON") << Form::Contact << 202 << QByteArray("accepted") << contactSent;
        QTest::newRow("post deletion: 201") << Form::PostDelete << 201 << QByteArray(R"({"error":false})") << postDeleted;
        QTest::newRow("post deletion: 202") << Form::PostDelete << 202 << QByteArray(R"({"error":false})") << postDeleted;
        QTest::newRow("post deletion: 200 not JSON") << Form::PostDelete << 200 << QByteArray("deleted") << QString();
    }
    void successStatusesAndUnreadableAnswers()
    {
        using namespace writefaults_test;
        QFETCH(Form, form);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        const QString path = addPathOf(form);
        QVERIFY(worldOf(form));
        const Prepared prepared = prepare(form);
        QVERIFY(prepared.page && (prepared.send || prepared.press));
        Fault answer;
        answer.status = status;
        answer.body = body;
        answer.times = 1;
        m_world->server().setFault(path, answer);
        const qsizetype before = m_world->server().requestsTo(path).size();
        QSignalSpy told(MessageHost::of(m_world->window.get()), &MessageHost::shown);
        if (prepared.press)
            prepared.press();
        else
            prepared.send->click();
        QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kWaitMs);
        QCOMPARE(told.first().at(0).toString(), text.isEmpty() ? net::unknownText(net::apiAddress(path), true) : text);
        QCOMPARE(m_world->server().requestsTo(path).size() - before, qsizetype(1));
    }

    // After a stored add a second press publishes nothing; a change of the
    // user's makes the form ready to send again.
    void secondPressSendsNothing_data() { formRows(); }
    void secondPressSendsNothing()
    {
        using namespace writefaults_test;
        QFETCH(Form, form);
        const QString path = addPathOf(form);
        const Prepared prepared = prepare(form);
        QVERIFY(prepared.page && prepared.send);
        QSignalSpy finished(prepared.page.data(), prepared.finished);
        QVERIFY(finished.isValid());
        prepared.send->click();
        QVERIFY(!finished.isEmpty() || finished.wait(kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kWaitMs);
        QCOMPARE(m_world->server().requestsTo(path).size(), 1);

        QVERIFY(!prepared.send->isEnabled());
        prepared.send->click();
        QTest::qWait(300);  // a second upload would have reached the server by now
        QCOMPARE(net::writesInFlight(), 0);
        QCOMPARE(m_world->server().requestsTo(path).size(), 1);

        QWidget* input = firstTypingInput(prepared.page);
        QVERIFY(input);
        typeKeys(input, QStringLiteral("x"));
        QVERIFY(prepared.send->isEnabled());
    }

    // A question or sheet goes with the page it was opened from (nothing of
    // a page the user left stays over the next one), and only with it: one
    // opened from a page below, or from outside the pages, stays.
    void layersGoWithTheirPage_data()
    {
        QTest::addColumn<QString>("layer");  // "dialog", "confirmation" or "sheet"
        QTest::addColumn<QString>("from");   // "page", "card" (inside the page), "page below" or "window"
        QTest::addColumn<bool>("stays");
        for (const char* layer : {"dialog", "confirmation", "sheet"}) {
            QTest::addRow("%s of the page", layer) << QString::fromLatin1(layer) << QStringLiteral("page") << false;
            QTest::addRow("%s of a card on the page", layer) << QString::fromLatin1(layer) << QStringLiteral("card") << false;
            QTest::addRow("%s of the page below", layer) << QString::fromLatin1(layer) << QStringLiteral("page below") << true;
            QTest::addRow("%s of the window", layer) << QString::fromLatin1(layer) << QStringLiteral("window") << true;
        }
    }
    void layersGoWithTheirPage()
    {
        QFETCH(QString, layer);
        QFETCH(QString, from);
        QFETCH(bool, stays);
        Navigator* navigator = m_world->navigator;
        auto* below = new QWidget;
        m_world->show(below);
        QPointer<QWidget> page = admintest::pushOver(*m_world, new QWidget);
        auto* card = new QWidget(page);
        QWidget* context = from == QLatin1String("page")         ? page.data()
                           : from == QLatin1String("card")       ? card
                           : from == QLatin1String("page below") ? below
                                                                 : static_cast<QWidget*>(m_world->window.get());
        QPointer<QWidget> opened;
        if (layer == QLatin1String("dialog")) {
            auto* dialog = new OverlayDialog(context);
            dialog->setText(QStringLiteral("هل تريد المتابعة؟"));
            dialog->open();
            opened = dialog;
        } else if (layer == QLatin1String("confirmation")) {
            opened = ConfirmationDialog::show(QStringLiteral("تأكيد"), QStringLiteral("هل أنت متاكد من الحذف"),
                                              QStringLiteral("حذف"), [](ConfirmationDialog*) {}, context);
        } else {
            auto* sheet = new AdminSheet(context);
            sheet->open();
            opened = sheet;
        }
        QVERIFY(opened && opened->isVisible());

        QVERIFY(navigator->pop());
        navigator->finishTransition();
        QTRY_VERIFY_WITH_TIMEOUT(!page, writefaults_test::kWaitMs);
        if (!stays) {
            QTRY_VERIFY_WITH_TIMEOUT(!opened, writefaults_test::kWaitMs);
            return;
        }
        QTest::qWait(100);  // a layer going with the page would be gone by now
        QVERIFY(opened && opened->isVisible());
        delete opened.data();
    }

    // After a stored add, a picker opened and cancelled is no change: send
    // stays off and a press on it sends nothing. A file, pictures or a time
    // picked, or a value a button fills in, makes the form ready again; a
    // button that changes nothing (the password shown) does not.
    void onlyARealPickSendsAgain_data()
    {
        using namespace writefaults_test;
        QTest::addColumn<Form>("form");
        QTest::addColumn<QString>("button");  // pressed after the add; empty: the start time's field
        QTest::addColumn<bool>("picks");      // the picker answers (else it is cancelled)
        QTest::addColumn<bool>("ready");      // send is on again afterwards
        const std::tuple<Form, const char*, const char*> pickers[] = {
            {Form::Video, "video", "videoPickButton"},
            {Form::News, "news", "websitePictureButton"},
            {Form::Event, "event", "websitePictureButton"},
            {Form::Photos, "photos", "photosAddPick"},
            {Form::Announcement, "announcement", "adsPickImages"},
            {Form::StaffFile, "staff file", "adsPickImages"},
            {Form::Unit, "unit", "unitFileButton"},
            {Form::GradeFile, "grade file", "gradeFileButton"},
            {Form::Report, "report", "gradeFileButton"},
            {Form::Calendar, "calendar", ""}};
        for (const auto& [form, name, button] : pickers) {
            QTest::addRow("%s: picker cancelled", name) << form << QString::fromLatin1(button) << false << false;
            QTest::addRow("%s: picked", name) << form << QString::fromLatin1(button) << true << true;
        }
        QTest::newRow("student: password generated")
            << Form::Student << QStringLiteral("generatePasswordButton") << false << true;
        QTest::newRow("student: user name generated")
            << Form::Student << QStringLiteral("generateUsernameButton") << false << true;
        QTest::newRow("staff: password generated")
            << Form::Staff << QStringLiteral("staffRandomPasswordButton") << false << true;
        QTest::newRow("staff: password shown") << Form::Staff << QStringLiteral("trailingAction") << false << false;
    }
    void onlyARealPickSendsAgain()
    {
        using namespace writefaults_test;
        QFETCH(Form, form);
        QFETCH(QString, button);
        QFETCH(bool, picks);
        QFETCH(bool, ready);
        auto clock = std::make_shared<admintest::PresetDateTimePicker>();
        platform().setDateTimePicker(clock);
        const QString path = addPathOf(form);
        const Prepared prepared = prepare(form);
        QVERIFY(prepared.page && prepared.send);
        if (auto* ads = qobject_cast<AdsForm*>(prepared.page.data())) {
            // Pictures come with an announcement of pictures.
            ads->setAttachmentKind(QStringLiteral("img"));
            m_picker->nextFiles = QStringList{pngFile(m_files)};
            const int answered = m_picker->answered;
            ads->pickImages();
            QTRY_VERIFY_WITH_TIMEOUT(m_picker->answered > answered, kWaitMs);
            QCOMPARE(ads->chosenFiles().size(), 1);
        }
        QSignalSpy finished(prepared.page.data(), prepared.finished);
        prepared.send->click();
        QVERIFY(!finished.isEmpty() || finished.wait(kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kWaitMs);
        QCOMPARE(m_world->server().requestsTo(path).size(), 1);
        QVERIFY(!prepared.send->isEnabled());

        // What the pickers answer with: the user's pick, or nothing.
        const bool pdf = form == Form::Unit || form == Form::GradeFile || form == Form::Report;
        m_picker->next = picks ? std::optional<QString>(form == Form::Video ? videoFile()
                                                        : pdf              ? kSamplePdf
                                                                           : pngFile(m_files))
                               : std::nullopt;
        m_picker->nextFiles = picks ? std::optional<QStringList>(QStringList{pngFile(m_files)}) : std::nullopt;
        clock->nextTime = picks ? std::optional<QTime>(QTime(10, 15)) : std::nullopt;
        const int asked = m_picker->asked + clock->asked;
        const int answered = m_picker->answered + clock->answered;
        if (button.isEmpty()) {
            auto* calendar = qobject_cast<CalenderForm*>(prepared.page.data());
            QVERIFY(calendar);
            calendar->selectStartTime();
        } else {
            QAbstractButton* pressed = nullptr;
            for (auto* each : prepared.page->findChildren<QAbstractButton*>(button)) {
                if (each->isVisibleTo(prepared.page))
                    pressed = each;
            }
            QVERIFY2(pressed, qPrintable(button));
            pressed->click();
        }
        if (m_picker->asked + clock->asked > asked)
            QTRY_VERIFY_WITH_TIMEOUT(m_picker->answered + clock->answered > answered, kWaitMs);
        QCoreApplication::processEvents();
        QCOMPARE(prepared.send->isEnabled(), ready);
        if (ready)
            return;
        prepared.send->click();
        QTest::qWait(300);  // a second upload would have reached the server by now
        QCOMPARE(net::writesInFlight(), 0);
        QCOMPARE(m_world->server().requestsTo(path).size(), 1);
    }

    // The "may have been saved" text names the list where each kind of
    // write shows.
    // The server says the session has ended (a 401) to a write: whatever
    // the write's rule and wherever the page words another status itself,
    // the user is told the session ended, in the interface's language, is
    // signed out once as by a read's 401, and the page stays with what was
    // typed on it.
    // Before: "check your internet connection" (or nothing, or the server's
    // body) and the session kept.
    void sessionEndOnEveryWrite_data()
    {
        using namespace writefaults_test;
        formLanguageRows({FormRows(kForms), FormRows(kLayerWrites), FormRows(kPageWrites), FormRows(kMoreWrites)},
                         {{Form::Calendar, "calendar"}, {Form::Payment, "payment"}, {Form::Staff, "staff"},
                          {Form::ExamAdd, "exam add"}, {Form::PlanSave, "lesson plan"},
                          {Form::AttendanceSave, "attendance save"}, {Form::Contact, "contact message"}});
    }
    void sessionEndOnEveryWrite()
    {
        using namespace writefaults_test;
        const LanguageRow row = languageRow();
        const auto& [form, language, path, prepared] = row;
        QVERIFY(prepared.page && (prepared.send || prepared.press));
        const bool english = language == QLatin1String("en");
        // What the user typed on the page, to find it there afterwards.
        const auto typed = [page = prepared.page] {
            QStringList texts;
            for (const QLineEdit* line : page->findChildren<QLineEdit*>())
                texts << line->text();
            for (const QPlainTextEdit* text : page->findChildren<QPlainTextEdit*>())
                texts << text->toPlainText();
            return texts;
        };
        const QStringList before = typed();
        // The refusal as the server words it, in its own language.
        Fault ended;
        ended.status = 401;
        ended.body = QByteArrayLiteral(R"({"error":true,"status":"error","success":false,"message":"Unauthorized"})");
        m_world->server().setFault(path, ended);
        const qsizetype sentBefore = m_world->server().requestsTo(path).size();
        SignOutCount signOuts;
        QSignalSpy told(MessageHost::of(m_world->window.get()), &MessageHost::shown);
        sendFrom(prepared);
        // A sheet's marks stop at the first 401: the session is over.
        QTRY_VERIFY_WITH_TIMEOUT(m_world->server().requestsTo(path).size() > sentBefore, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(signOuts.count() > 0, kWaitMs);
        QTest::qWait(200);  // a second sign-out or a later text would be there by now
        QCOMPARE(signOuts.count(), 1);
        QVERIFY(session().sessionEnded);
        QVERIFY(!session().anyRole());

        // Told in a notice or on the page (its own line, a question).
        QStringList texts;
        for (const QList<QVariant>& shown : std::as_const(told))
            texts << shown.at(0).toString();
        for (const QLabel* label : m_world->window->findChildren<QLabel*>()) {
            if (label->isVisible())
                texts << label->text();
        }
        const QString all = texts.join(QLatin1Char('\n'));
        const QString endedWords = english ? QStringLiteral("Your session has ended")
                                           : QStringLiteral("انتهت صلاحية الجلسة");
        QVERIFY2(all.contains(endedWords), qPrintable(texts.join(QStringLiteral(" | "))));
        for (const QString& text : std::as_const(texts)) {
            QVERIFY2(!text.contains(QStringLiteral("الانترنيت")) && !text.contains(QStringLiteral("Unauthorized")),
                     qPrintable(text));
        }
        QVERIFY(prepared.page);
        QCOMPARE(typed(), before);
    }

    // Found from the code: every place that words a status its write's rule
    // does not read itself goes through the shared words, which say the
    // session ended for a 401 (the table above drives the forms it reaches).
    // Before: twelve places said "check your internet connection" for it.
    void otherStatusIsWordedInOnePlace()
    {
        int files = 0;
        const QList<sourcelines::Line> found =
            sourcelines::matching(QRegularExpression(QStringLiteral("AnswerOutcome::OtherStatus")), &files);
        QVERIFY(files > 100);
        const QStringList shared{QStringLiteral("otherStatusText("), QStringLiteral("failureText("),
                                 QStringLiteral("failureWords("), QStringLiteral("answerText("),
                                 QStringLiteral("sessionEnded(")};
        int wording = 0;
        for (const sourcelines::Line& line : found) {
            if (line.file.startsWith(QLatin1String("Services/Network/AdminAnswer")))
                continue;
            QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/lib/") + line.file);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
            // What this status runs: its case (and the cases it falls into)
            // up to its first break or return, or the expression it chooses.
            const bool aCase = line.text.trimmed().startsWith(QLatin1String("case "));
            QString runs;
            bool statements = false;
            for (int i = line.number; i < lines.size() && i < line.number + 12; ++i) {
                const QString text = lines.at(i).trimmed();
                if (aCase && statements && text.startsWith(QLatin1String("case ")))
                    break;
                // The log's lines word nothing for the user.
                if (!text.startsWith(QLatin1String("q")) || !text.contains(QLatin1String("()")))
                    runs += text + QLatin1Char('\n');
                statements = statements || !text.startsWith(QLatin1String("case "));
                if (aCase ? (text.contains(QLatin1String("break;")) || text.startsWith(QLatin1String("return")))
                          : text.endsWith(QLatin1Char(';')))
                    break;
            }
            runs.prepend(line.text.trimmed() + QLatin1Char('\n'));
            if (!runs.contains(QLatin1Char('"')) && !runs.contains(QLatin1String("Text()"))
                && !runs.contains(QLatin1String("kConnection")) && !runs.contains(QLatin1String("kOtherStatusText")))
                continue;  // words nothing itself
            ++wording;
            const bool throughShared = std::any_of(shared.cbegin(), shared.cend(),
                                                   [&runs](const QString& call) { return runs.contains(call); });
            QVERIFY2(throughShared, qPrintable(line.where() + QStringLiteral("\n") + runs));
        }
        QVERIFY2(wording >= 12, qPrintable(QString::number(wording)));
    }

    void unknownTextNamesTheList_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("place");
        const std::pair<const char*, const char*> rows[] = {
            {"API/Admin_kw/AdsStaff/Ads_Add", "الملفات المرفوعة"},
            {"API/Admin_kw/AdsStaff/Ads_Edit", "الملفات المرفوعة"},
            {"API/Admin_kw/AdsStaff/Ads_Delete", "الملفات المرفوعة"},
            {"API/Admin_kw/Staff/Staff_Edit", "قائمة الكادر"},
            {"API/Admin_kw/Exam/add_degree.php", "درجات الامتحان"},
            {"API/Admin_kw/Exam/add_exam.php", "قائمة الامتحانات"},
            {"API/Admin_kw/Degree/Degree_Edit", "درجات الطلاب"},
            {"API/Admin_kw/Report/Report_Add", "تقارير الطلاب"},
            {"API/Admin_kw/Report/Report_Edit", "تقارير الطلاب"},
            {"API/Post/Report/Post_Report", "المنشورات"},
            {"API/Admin_kw/NewsPanel/Add_news_panel", "شريط الأخبار"},
            {"API/Admin_kw/News/News_Add", "قائمة الأخبار"},
            {"API/Admin_kw/Attendance/courses.php", "الكورس الدراسي"},
            {"API/Admin_kw/Attendance/attendance.php", "سجل الحضور"},
            {"API/Admin_kw/Pay/addPay", "قائمة الدفعات"},
            {"API/Admin_kw/Student/Student_Add", "قائمة الطلاب"},
            {"API/Admin_kw/Videos/Video_Add", "قائمة الفيديوهات"},
            {"API/Admin_kw/Photos/Photos_Add", "معرض الصور"},
            {"API/Admin_kw/Unit/Unit_Add", "قائمة الوحدات"},
            {"API/Admin_kw/Calender/Add_Calender", "التقويم"},
            {"API/Admin_kw/Event/Event_Add", "قائمة الفعاليات"},
            {"API/Admin_kw/Ads/Ads_Add", "قائمة التبليغات"},
            {"API/Ridedidi/save_plan", "قائمة الخطط"},
        };
        for (const auto& [path, place] : rows)
            QTest::newRow(path) << QString::fromUtf8(path) << QString::fromUtf8(place);
    }
    // To the staff, who can open every one of these lists.
    void unknownTextNamesTheList()
    {
        QFETCH(QString, path);
        QFETCH(QString, place);
        const SessionValues kept = session();
        session().adminState = true;
        const QString text = net::unknownText(net::apiAddress(path));
        session() = kept;
        QVERIFY2(text.contains(QStringLiteral("تحقق من ") + place + QStringLiteral(" قبل")), qPrintable(text));
    }

    // A student is sent to no list only the staff see: a place of their own
    // is named, else what to do is said (the contact messages are the
    // staff's: a student's message is not sent again at once).
    void unknownTextForAStudent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("says");
        QTest::newRow("contact") << "API/User/Contact/AddContact" << "لا ترسلها مرة أخرى الآن";
        QTest::newRow("comment") << "API/Post/Comment/Comment_Add" << "تحقق من التعليقات قبل";
        QTest::newRow("profile photo") << "API/Student/StudentImg" << "تحقق من صورة الحساب قبل";
        QTest::newRow("staff list") << "API/Admin_kw/Staff/Staff_Edit" << "لا تُعِد المحاولة الآن";
    }
    void unknownTextForAStudent()
    {
        QFETCH(QString, path);
        QFETCH(QString, says);
        const SessionValues kept = session();
        session() = SessionValues();
        session().loginState = true;
        const QString text = net::unknownText(net::apiAddress(path));
        session() = kept;
        QVERIFY2(text.contains(says), qPrintable(text));
        for (const char* staffOnly : {"رسائل التواصل", "قائمة الكادر"})
            QVERIFY2(!text.contains(QString::fromUtf8(staffOnly)), qPrintable(text));
    }

    void writeFaults_data()
    {
        using namespace writefaults_test;
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Scenario>("scenario");
        const std::pair<Kind, const char*> kinds[] = {
            {Kind::Form, "form"}, {Kind::Json, "JSON"}, {Kind::Multipart, "multipart"}, {Kind::Like, "like"}};
        const std::pair<Scenario, const char*> scenarios[] = {{Scenario::CloseAfterRequest, "closed after the request"},
                                                              {Scenario::SlowAnswer, "answer after the read time-out"},
                                                              {Scenario::ContextClosed, "page closed mid-request"},
                                                              {Scenario::Refused, "connection refused"}};
        for (const auto& [kind, kindName] : kinds) {
            for (const auto& [scenario, scenarioName] : scenarios)
                QTest::addRow("%s: %s", kindName, scenarioName) << kind << scenario;
        }
    }
    void writeFaults()
    {
        using namespace writefaults_test;
        QFETCH(Kind, kind);
        QFETCH(Scenario, scenario);
        const QString path = pathOf(kind);
        const int postsBefore = postsCount();
        const QString imageBefore = session().userLoginImage;

        Fault fault;
        if (scenario == Scenario::CloseAfterRequest)
            fault.closeAfterRequest = true;
        else if (scenario == Scenario::SlowAnswer)
            fault.delayMs = kSlowAnswerMs;
        else if (scenario == Scenario::ContextClosed)
            fault.delayMs = 1500;
        fault.times = 1;
        m_school->server().setFault(path, fault);

        if (scenario == Scenario::Refused) {
            // A port nothing listens on.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 port = probe.serverPort();
            probe.close();
            AppSettings settings = appSettings();
            settings.apiBaseUrl = QStringLiteral("https://127.0.0.1:%1/").arg(port);
            services().setSettings(settings);
        }

        auto context = std::make_unique<QObject>();
        Outcome outcome = Outcome::None;
        QSignalSpy received(&m_school->server(), &SchoolServer::requestReceived);
        start(kind, context.get(), &outcome);
        if (QTest::currentTestFailed())
            return;

        if (scenario == Scenario::ContextClosed) {
            // The page goes once the server has the request; the write goes on.
            QTRY_VERIFY_WITH_TIMEOUT(!m_school->server().requestsTo(path).isEmpty(), kWaitMs);
            context.reset();
            QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kWaitMs);
            // The follow-up of the like is sent by the application, not the page.
            if (kind == Kind::Like)
                QTRY_COMPARE_WITH_TIMEOUT(m_school->server().requestsTo(kLikePushPath).size(), 1, kWaitMs);
            QCOMPARE(outcome, Outcome::None);  // nobody left to tell
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(outcome != Outcome::None, kWaitMs);
        }

        const int sent = int(m_school->server().requestsTo(path).size());
        switch (scenario) {
        case Scenario::CloseAfterRequest:
            QCOMPARE(outcome, Outcome::Unknown);
            QCOMPARE(sent, 1);
            break;
        case Scenario::SlowAnswer:
            QCOMPARE(outcome, Outcome::Done);
            QCOMPARE(sent, 1);
            break;
        case Scenario::ContextClosed:
            QCOMPARE(sent, 1);
            break;
        case Scenario::Refused:
            QCOMPARE(outcome, Outcome::Failed);
            QCOMPARE(received.size(), 0);
            QVERIFY(m_school->server().requests().isEmpty());
            break;
        }

        // What the write changes outside the page follows the server.
        const bool stored = scenario != Scenario::Refused;
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, kWaitMs);
        QTest::qWait(200);  // a push that should not follow would be recorded by now
        switch (kind) {
        case Kind::Form:
            if (scenario == Scenario::SlowAnswer || scenario == Scenario::ContextClosed)
                QVERIFY2(session().userLoginImage.startsWith(QStringLiteral("student-1001-")),
                         qPrintable(session().userLoginImage));
            else
                QCOMPARE(session().userLoginImage, imageBefore);  // unknown: nothing read, nothing stored
            break;
        case Kind::Multipart:
            QCOMPARE(postsCount(), postsBefore + (stored ? 1 : 0));
            break;
        case Kind::Like: {
            // A push only after an answer that accepted the like.
            const bool answered = scenario == Scenario::SlowAnswer || scenario == Scenario::ContextClosed;
            QCOMPARE(m_school->server().requestsTo(kLikePushPath).size(), answered ? 1 : 0);
            break;
        }
        case Kind::Json:
            break;
        }
    }

    // The rules a person sets by hand read as the faults a test sets.
    void faultRulesByHand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("readable");
        QTest::newRow("every rule") << "API/a=close; /uploads/=delay:300;API/b=status:500;API/c=cut:5;API/d=drop;API/e=malformed"
                                    << QStringList{"API/a", "uploads/", "API/b", "API/c", "API/d", "API/e"} << true;
        QTest::newRow("unknown rule") << "API/a=close;API/b=slow" << QStringList{} << false;
        QTest::newRow("no path") << "=close" << QStringList{} << false;
        QTest::newRow("status out of range") << "API/a=status:99" << QStringList{} << false;
        QTest::newRow("delay not a number") << "API/a=delay:soon" << QStringList{} << false;
    }
    void faultRulesByHand()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paths);
        QFETCH(bool, readable);
        QString error;
        const QList<QPair<QString, Fault>> rules = Fault::parseRules(text, &error);
        QStringList read;
        for (const auto& rule : rules)
            read << rule.first;
        QCOMPARE(read, paths);
        QCOMPARE(error.isEmpty(), readable);
        if (!readable)
            return;
        QVERIFY(rules[0].second.closeAfterRequest);
        QCOMPARE(rules[1].second.delayMs, 300);
        QCOMPARE(rules[2].second.status, 500);
        QCOMPARE(rules[3].second.truncateBodyTo, 5);
        QVERIFY(rules[4].second.drop);
        QVERIFY(rules[5].second.malformed);
    }

    // The read time-out of this test is short; the slow answers above last
    // longer than it, which a read does not survive.
    void readsStillTimeOut()
    {
        Fault slow;
        slow.delayMs = writefaults_test::kSlowAnswerMs;
        slow.times = 1;
        m_school->server().setFault(QStringLiteral("API/Slider.php"), slow);
        std::optional<net::Reply> result;
        net::get(net::apiAddress(QStringLiteral("API/Slider.php")), this,
                 [&result](const net::Reply& reply) { result = reply; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), writefaults_test::kWaitMs);
        QVERIFY(!result->answered());
    }

    // A write given up after its limit with no byte moving: unknown, sent once.
    void silentServerEndsUnknown()
    {
        const QString path = QStringLiteral("API/User/Contact/AddContact");
        Fault silent;
        silent.delayMs = 60000;
        silent.times = 1;
        m_school->server().setFault(path, silent);
        net::setWriteLimit(std::chrono::milliseconds(1500));
        std::optional<net::Reply> result;
        net::postForm(net::apiAddress(path), FormBody{{QStringLiteral("id"), QStringLiteral("1001")}}, this,
                      [&result](const net::Reply& reply) { result = reply; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), writefaults_test::kWaitMs);
        net::setWriteLimit(std::chrono::milliseconds(0));
        QVERIFY(result->unknown());
        QCOMPARE(result->error, QNetworkReply::TimeoutError);
        QCOMPARE(m_school->server().requestsTo(path).size(), 1);
        // The sender is told the message may have arrived, not sent to a
        // list only the staff see.
        const SessionValues kept = session();
        session() = SessionValues();
        session().loginState = true;
        const QString told = net::unknownText(net::apiAddress(path));
        session() = kept;
        QVERIFY2(told.contains(QStringLiteral("قد تكون رسالتك قد وصلت")), qPrintable(told));
    }
};

VELMORA_TEST_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
