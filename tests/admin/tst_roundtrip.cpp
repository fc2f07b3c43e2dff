// Edit forms opened on a stored record that carries every field, with
// unusual but valid values (other letter case, empty optional fields, Arabic
// and Latin, a legacy password value, "\r\n", no-break spaces and line
// separators in texts, times with seconds), or one that lacks some fields,
// saved without a change, against the local school server: the request sends
// back exactly what was read, field by field, and leaves out what was not
// read. The edit forms are found in the code: every write whose address (or
// action) names an edit or update has rows here, or a reason it sends no
// stored record back.

#include "AdminTestSupport.h"

#include "Admin/ActivitiesEdit.h"
#include "Admin/Attendance/AttendanceScreen.h"
#include "Admin/Attendance/CourseFormSheet.h"
#include "Admin/StudentDetails.h"
#include "Admin/CalenderEdit.h"
#include "Admin/EditAds.h"
#include "Admin/EditClass.h"
#include "Admin/GradeForms.h"
#include "Admin/ManageCalender.h"
#include "Admin/Exam/ExamDegreesScreen.h"
#include "Admin/Exam/ExamFormScreen.h"
#include "Admin/Pay/PayDetails.h"
#include "Admin/Ridedidi/DynamicPlanFormScreen.h"
#include "Admin/Pay/PayEdit.h"
#include "Admin/Ridedidi/RidedidiDashboardScreen.h"
#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "Admin/Ridedidi/Template/PlanTemplate.h"
#include "Admin/StaffEdit.h"
#include "Admin/StudentEdit.h"
#include "Admin/UnitEdit.h"
#include "Admin/Website/EditVideo.h"
#include "Admin/Website/Event_Edit.h"
#include "Admin/Website/NewsPanel_Edit.h"
#include "Admin/Website/News_edit.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Data/encrypt_data.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Network/WriteTransport.h"
#include "Services/SnackBar_Message.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/Design/TextField.h"
#include "UI/Navigator.h"

#include <QApplication>
#include <QDirIterator>
#include <QFocusEvent>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <tuple>

namespace round_trip_test {

// Longest wait for one step. The waits built on it return as soon as their condition holds, so a
// passing row is not slowed by it; only a step that never happens costs the full 20 seconds.
constexpr int kTimeoutMs = 20000;

// These addresses are compared as whole strings, both with what the local server recorded and with
// the literals editWritesInCode finds. Letter case and a missing or present ".php" therefore have
// to match the application's code exactly.
const QString kStudentEdit = QStringLiteral("API/Admin_kw/Student/Student_Edit");
const QString kStaffEdit = QStringLiteral("API/Admin_kw/Staff/Staff_Edit");
const QString kUnitEdit = QStringLiteral("API/Admin_kw/Unit/Unit_Edit");
const QString kTemplateUpdate = QStringLiteral("API/Ridedidi/update_template");
const QString kPayEdit = QStringLiteral("API/Admin_kw/Pay/Pay_Edit");
const QString kAttendance = QStringLiteral("API/Admin_kw/Attendance/attendance.php");
const QString kMarkSave = QStringLiteral("API/Admin_kw/Exam/add_degree.php");
const QString kClassEdit = QStringLiteral("API/Admin_kw/Class/Class_Edit");
const QString kTickerEdit = QStringLiteral("API/Admin_kw/NewsPanel/Edit_news_panel");
const QString kCalendarEdit = QStringLiteral("API/Admin_kw/Calender/Edit_Calender");
const QString kExamSave = QStringLiteral("API/Admin_kw/Exam/add_exam.php");
const QString kCourses = QStringLiteral("API/Admin_kw/Attendance/courses.php");

// A stored text a plain text editor would not give back as it is: Windows
// line ends, a no-break space, a line separator, Arabic and Latin.
const QString kOddText = QString::fromUtf16(u"First line\r\nالسطر\u00A0الثاني\u2028third — ثالث\r\n");
// Differs from kOddText on purpose of use: it opens with a no-break space and a plain one, and has
// no line end at its end. A form with two text fields gets one text in each, so fields swapped on
// the way would show.
const QString kOddArabic = QString::fromUtf16(u"\u00A0 السطر الأول\u2028Second\r\nالثالث");

// A stored text with blanks at both edges, Latin and Arabic.
const QString kEdged = QStringLiteral(" Trip رحلة ");

// A stored note of both kinds: blanks at its edges, a no-break space, a
// Windows line end and a line separator.
const QString kOddNote = QString::fromUtf16(u" شارك\u00A0بفعالية\r\nلم يكتب الواجب\u2028 ");

// Whether a variant stores its texts with blanks at their edges.
bool edged(const QString& variant)
{
    // Only the ending counts, so "edges", "news edges" and "staff file edges" all qualify.
    // everyEditFormHasRows uses the same test, which means a new variant with blanks at its edges
    // must end in this word to be recognised.
    return variant.endsWith(QLatin1String("edges"));
}

// The rows of the unchanged-save table: name, form, variant.
struct Row {
    // Name of the row in the test's output; nothing is decided by it.
    const char* name;
    // Key into two tables: the methods in unchangedSaveSendsWhatWasRead and the addresses in
    // endpointsOf. A new form needs an entry in both.
    const char* form;
    // Read by the form's own method. Often it picks a branch, but for some forms it is itself the
    // stored value: "BUZZ_GROUPED" becomes a template's type, "08:00:30" a course's start and
    // "#School,#مدرسة" a video's tags. A misspelt variant can thus run as another case instead of
    // failing.
    const char* variant;
};

// Built on the first call and shared from then on. The save test takes its rows from here and
// everyEditFormHasRows counts them, so a row added here is both run and counted without a change
// elsewhere.
const QList<Row>& rows()
{
    // Variants are also read by their parts: "staff file odd" is a staff file by its start and an
    // odd text by its end. Keep the kind of record first and the kind of text last when adding
    // one.
    static const QList<Row> table{
        {"student, legacy plain password", "student", "legacy"},
        {"student, encrypted password", "student", "encrypted"},
        {"staff, legacy plain password, owner", "staff", "legacy"},
        {"staff, encrypted password", "staff", "encrypted"},
        {"staff, description with CR LF, no-break space, line separator", "staff", "odd text"},
        {"unit, every field", "unit", "whole"},
        {"unit, row without a year", "unit", "no year"},
        {"template, type in capitals", "template", "BUZZ_GROUPED"},
        {"template, type of a later version", "template", "quiz_v2"},
        {"template, null type", "template", "null"},
        {"template, rating report", "template", "rating_report"},
        {"payment, changed since the list", "payment", "changed"},
        {"payment, no year and a null note", "payment", "no year"},
        {"payment, note stored as the text null", "payment", "null text"},
        {"payment, no method, no type, no currency", "payment", "no details"},
        {"payment, note with CR LF, no-break space, line separator", "payment", "odd note"},
        {"payment, amount with trailing zeros, currency with blanks", "payment", "amount as written"},
        {"payment, amount as a JSON number", "payment", "number amount"},
        {"class, zero and empty fees", "class", "zero fees"},
        {"class, row lacking a fee, a null fee", "class", "lacking fees"},
        {"calendar, Latin and Arabic, seconds", "calendar", "whole"},
        {"announcement, two lines", "announcement", "announcement"},
        {"announcement, CR LF, no-break space, line separator", "announcement", "odd text"},
        {"staff file, empty description", "announcement", "staff file"},
        {"staff file, CR LF, no-break space, line separator", "announcement", "staff file odd"},
        {"ticker line, unchanged", "ticker", "unchanged"},
        {"grade file, year of an earlier season", "grade file", "degree"},
        {"weekly report, Latin title", "grade file", "report"},
        {"news, texts with blanks and lines", "website", "news"},
        {"news, CR LF, no-break space, line separator", "website", "news odd"},
        {"event, poster kept", "website", "event"},
        {"event, CR LF, no-break space, line separator", "website", "event odd"},
        {"video, tags as stored", "video", "#School,#مدرسة"},
        {"video, no tags", "video", "null"},
        {"video, description with CR LF, no-break space, line separator", "video", "odd text"},
        {"plan, shared grid with an empty day", "plan", "shared"},
        {"photo activity, new cover only", "activity", "cover"},
        {"photo activity, title with CR LF, no-break space, line separator", "activity", "odd title"},
        {"course, times with seconds", "course", "08:00:30"},
        {"course, loose times", "course", "9:5:00"},
        {"course, another teacher's, edited by an administrator", "course", "admin"},
        {"course, read without a teacher", "course", "no teacher"},
        {"attendance, stored marks", "attendance", "marks"},
        // Each student's sheet opened and closed with "تم", nothing changed.
        {"attendance, every sheet done, odd notes", "attendance", "sheets done"},
        {"attendance, every sheet done, behaviour ticked", "attendance", "sheets behaviour"},
        {"plan, period label with CR LF, no-break space, line separator", "plan", "period odd"},
        {"exam marks, stored marks", "exam marks", "marks"},
        {"exam, every field", "exam", "whole"},
        // Texts stored with blanks at their edges go back with them.
        {"student, blanks at the edges", "student", "edges"},
        {"staff, blanks at the edges", "staff", "edges"},
        {"unit, blanks at the edges", "unit", "edges"},
        {"template, blanks at the edges", "template", "edges"},
        {"payment, blanks at the edges", "payment", "edges"},
        {"class, blanks at the edges", "class", "edges"},
        {"calendar, blanks at the edges", "calendar", "edges"},
        {"announcement, blanks at the edges", "announcement", "edges"},
        {"staff file, blanks at the edges", "announcement", "staff file edges"},
        {"ticker line, blanks at the edges", "ticker", "edges"},
        {"grade file, blanks at the edges", "grade file", "degree edges"},
        {"weekly report, blanks at the edges", "grade file", "report edges"},
        {"news, blanks at the edges", "website", "news edges"},
        {"event, blanks at the edges", "website", "event edges"},
        {"video, blanks at the edges", "video", "edges"},
        {"plan, blanks at the edges", "plan", "edges"},
        {"photo activity, blanks at the edges", "activity", "edges"},
        {"course, blanks at the edges", "course", "edges"},
        {"attendance, blanks at the edges", "attendance", "edges"},
        {"exam marks, blanks at the edges", "exam marks", "edges"},
        {"exam, blanks at the edges", "exam", "edges"}};
    return table;
}

// The stored-record writes each form of the table makes: an address, or an
// address and its "edit" action.
const QHash<QString, QStringList>& endpointsOf()
{
    // Coverage is counted by form: any row of "website" marks both the News and the Event address
    // as covered. Addresses such as save_plan or attendance.php name no edit, so the scan of the
    // code does not ask for them; listed here, their forms still need a row with blanks at the
    // edges.
    static const QHash<QString, QStringList> table{
        {QStringLiteral("student"), {kStudentEdit}},
        {QStringLiteral("staff"), {kStaffEdit}},
        {QStringLiteral("unit"), {kUnitEdit}},
        {QStringLiteral("template"), {kTemplateUpdate}},
        {QStringLiteral("payment"), {kPayEdit}},
        {QStringLiteral("class"), {kClassEdit}},
        {QStringLiteral("calendar"), {kCalendarEdit}},
        {QStringLiteral("announcement"),
         {QStringLiteral("API/Admin_kw/Ads/Ads_Edit"), QStringLiteral("API/Admin_kw/AdsStaff/Ads_Edit")}},
        {QStringLiteral("ticker"), {kTickerEdit}},
        {QStringLiteral("grade file"),
         {QStringLiteral("API/Admin_kw/Degree/Degree_Edit"), QStringLiteral("API/Admin_kw/Report/Report_Edit")}},
        {QStringLiteral("website"), {QStringLiteral("API/Admin_kw/News/News_Edit"), QStringLiteral("API/Admin_kw/Event/Event_Edit")}},
        {QStringLiteral("video"), {QStringLiteral("API/Admin_kw/Videos/Video_Edit")}},
        {QStringLiteral("activity"), {QStringLiteral("API/Admin_kw/Activities/Activities_Edit")}},
        {QStringLiteral("course"), {kCourses + QStringLiteral(" edit")}},
        {QStringLiteral("plan"), {QStringLiteral("API/Ridedidi/save_plan")}},
        {QStringLiteral("attendance"), {kAttendance}},
        {QStringLiteral("exam marks"), {kMarkSave}},
        {QStringLiteral("exam"), {kExamSave}}};
    return table;
}

// Writes named edit or update that this table leaves out, and why.
const QHash<QString, QString>& notRecordForms()
{
    // The keys are checked in both directions: a write found in the code and listed here needs no
    // rows, and a key the scan no longer finds fails the test. The reasons are for the reader and
    // no check reads them.
    static const QHash<QString, QString> table{
        {QStringLiteral("API/Admin_kw/Activities/Activities_image_Update"), QStringLiteral("adds pictures to a gallery")},
        {QStringLiteral("API/Admin_kw/Event/Event_image_Update"), QStringLiteral("adds pictures to a gallery")},
        {QStringLiteral("API/Admin_kw/Student/Student_updateState"), QStringLiteral("flips one switch")},
        {QStringLiteral("API/Ridedidi/update_template_status"), QStringLiteral("flips one switch")},
        {QStringLiteral("API/Notification/update_fcm_token"), QStringLiteral("the device's token, no record")},
        {QStringLiteral("API/Admin_kw/Videos/Video_Poster_Edit"), QStringLiteral("sends a new poster only")},
        {QStringLiteral("API/Admin_kw/Photos/Photos_Edit"), QStringLiteral("files chosen photos under a section")},
        // The comment sheets send the text their provider read until the
        // user types over it; the social tests drive them.
        {QStringLiteral("API/Post/Comments/Post_Comment_edit"), QStringLiteral("a comment, kept by its provider")},
        {QStringLiteral("API/Post/Comments/Post_Comment_reply_Edit"), QStringLiteral("a reply, kept by its provider")}};
    return table;
}

// Every write of the application's code that names an edit or update: an
// "API/..." address whose last part says so (reads, "get_...", aside), and
// an address posted with the action "edit".
QStringList editWritesInCode()
{
    // Matches a string literal that is an address from its opening to its closing quote, such as
    // "API/Admin_kw/Pay/Pay_Edit". An address put together from pieces, or one with a query after
    // it, does not match.
    static const QRegularExpression address(QStringLiteral("\"(API/[A-Za-z0-9_./-]+)\""));
    // Pairs a constant's name with its address, so that a call which passes the constant can be
    // turned back into the address it posts to.
    static const QRegularExpression constant(QStringLiteral("(\\w+)\\s*=\\s*QStringLiteral\\(\"(API/[^\"]+)\"\\)"));
    // Finds posts whose edit is told by the action and not by the address. In
    // call(QString(kCourses), QStringLiteral("edit")) the name inside the inner brackets,
    // kCourses, is what gets captured.
    static const QRegularExpression editAction(
        QStringLiteral("call\\(\\s*[\\w:]*\\(?\\s*(\\w+)\\s*\\)?\\s*,\\s*QStringLiteral\\(\"edit\"\\)"));
    QStringList found;
    // Walks the source tree itself, not a build product, and looks at .cpp files alone; an address
    // written in a header is not seen by this scan.
    QDirIterator files(QStringLiteral(VELMORA_SOURCE_DIR "/lib"), {QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened is passed over without a failure. everyEditFormHasRows
        // guards against a scan that read nothing by asking for three writes it knows to exist.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = address.globalMatch(text); match.hasNext();) {
            const QString path = match.next().captured(1);
            // Only the last part of the address decides, so a folder with "edit" or "update" in
            // its name does not turn every address below it into an edit.
            const QString last = path.section(QLatin1Char('/'), -1);
            if (last.startsWith(QLatin1String("get_")))
                continue;
            // Letter case is ignored because both styles occur: Pay_Edit and update_template,
            // Student_updateState and Post_Comment_edit.
            if (last.contains(QLatin1String("edit"), Qt::CaseInsensitive)
                || last.contains(QLatin1String("update"), Qt::CaseInsensitive))
                found.append(path);
        }
        // Filled before the edit calls are looked at, and anew for each file, since a constant is
        // resolved by the file it stands in.
        QHash<QString, QString> constants;
        for (auto match = constant.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch m = match.next();
            constants.insert(m.captured(1), m.captured(2));
        }
        for (auto match = editAction.globalMatch(text); match.hasNext();) {
            const QString name = match.next().captured(1);
            // A name without a known address is kept as it is. The result, say "kOther edit", then
            // matches no table and fails the coverage test, where dropping it would hide an edit
            // form. The " edit" ending is what endpointsOf adds to kCourses.
            found.append(constants.value(name, name) + QStringLiteral(" edit"));
        }
    }
    // One address can stand in several files, and a directory walk promises no order; without
    // duplicates and sorted, the list and the first failure reported stay the same from run to
    // run.
    found.removeDuplicates();
    found.sort();
    return found;
}

// Hands out one preset file to every pick.
class OneFilePicker final : public FilePicker {
public:
    // The path is fixed for the life of the picker, so a test needs a new picker for another file.
    explicit OneFilePicker(QString path) : m_path(std::move(path)) {}
    void pickFile(const QString&, const QStringList&, std::function<void(std::optional<QString>)> done) override
    {
        // Answers from the event loop and not within the call, as a real file dialog would.
        // Callers therefore have to wait for the choice. The path is copied into the callback,
        // which then does not depend on the picker still being there.
        QTimer::singleShot(0, [path = m_path, done = std::move(done)] { done(path); });
    }
    void pickFiles(const QString&, const QStringList&, std::function<void(std::optional<QStringList>)> done) override
    {
        // A request for several files gets an empty optional, also from the event loop. The forms
        // tested here pick a single file.
        QTimer::singleShot(0, [done = std::move(done)] { done(std::nullopt); });
    }

private:
    // Names a file in the temporary directory of the test that made the picker. That directory has
    // to outlive the upload, since it deletes its files when it goes.
    QString m_path;
};

// What a save sent, next to what the stored record held: each expected
// field's value, and the fields that must not be sent at all.
struct Sent {
    // Compared by name, not by position. A request may carry more fields than are listed here
    // without failing; a field that must stay out has to be named in absent.
    QList<QPair<QString, QString>> expected;
    // Kept as a list and not a map, so repeated names survive; valueOf then reads the first of
    // them.
    QList<QPair<QString, QString>> actual;
    // Names only. A field listed here fails the test even when it was sent empty, because an empty
    // value can overwrite what the server holds.
    QStringList absent;
};

// Returns the first field of that name. A missing field and one sent empty both come back as a
// string equal to "", so a caller that cares about the difference has to pass found.
QString valueOf(const QList<QPair<QString, QString>>& fields, const QString& key, bool* found = nullptr)
{
    for (const auto& [name, value] : fields) {
        if (name == key) {
            if (found)
                *found = true;
            return value;
        }
    }
    if (found)
        *found = false;
    return QString();
}

// For requests sent as multipart, where each field is a part of its own. Requests with a plain
// form body are read through RecordedRequest::form() instead.
QList<QPair<QString, QString>> partsOf(const RecordedRequest& request)
{
    QList<QPair<QString, QString>> fields;
    for (const RecordedPart& part : request.parts)
        fields.append({part.name, part.text()});
    return fields;
}

// The template update's top-level values, each as its compact JSON text.
QList<QPair<QString, QString>> jsonFieldsOf(const RecordedRequest& request)
{
    QList<QPair<QString, QString>> fields;
    // A body that is not a JSON object gives an empty list. The caller then fails with "not sent"
    // for its first expected field, which points at the save and not at the parsing.
    const std::optional<Json> body = json::parse(QByteArrayView(request.body));
    if (!body || !body->is_object())
        return fields;
    // Dumping keeps the JSON type visible in the text: null stays null while the text "null" has
    // quotes around it, and the number 1 differs from "1". A plain text value would make these
    // pairs equal.
    for (auto it = body->begin(); it != body->end(); ++it)
        fields.append({json::fromStd(it.key()), json::fromStd(it.value().dump())});
    return fields;
}

// Expected values go through the same dump as those sent in jsonFieldsOf, so both sides are
// written alike and can be compared as text.
QString jsonText(const Json& value)
{
    return json::fromStd(value.dump());
}

} // namespace round_trip_test

// Each form has one method that starts a world, puts or picks a stored record, opens the form,
// saves it untouched and returns a Sent. unchangedSaveSendsWhatWasRead selects the method by the
// row's form and makes the comparison in one place. The other tests drive the shared fields, the
// password rule and the template type directly.
class TestRoundTrip : public QObject {
    Q_OBJECT

    using Sent = round_trip_test::Sent;

    // One world for each row, holding the local server, the window and the navigator. It is null
    // until makeWorld runs and again after cleanup, so stored records changed by one row do not
    // reach the next.
    std::unique_ptr<hometest::World> m_world;

    // Valid only after makeWorld, since it goes straight through m_world.
    SchoolServer& server() { return m_world->server(); }

    // Starts the server and window for a user of the given role. The role matters to the forms: a
    // plan is saved by "staff", while the course test uses "admin" to open another teacher's
    // record.
    bool makeWorld(const QString& role)
    {
        // Assigned even when the start fails, which is what lets callers print m_world->error in
        // their check.
        m_world = std::make_unique<hometest::World>(role);
        // The host is made only for a world that is ready, and gets the window as its parent, so
        // it is deleted with it and needs no pointer here.
        if (m_world->ready)
            new MessageHost(m_world->window.get());
        return m_world->ready;
    }

    // The first request to path once it has come.
    std::optional<RecordedRequest> firstTo(const QString& path)
    {
        // Waiting runs the event loop, which the form and the local server need to make progress.
        // After the time limit the result is empty, and the caller's QVERIFY(request) ends the
        // test.
        if (!QTest::qWaitFor([&] { return !server().requestsTo(path).isEmpty(); }, round_trip_test::kTimeoutMs))
            return std::nullopt;
        // The first request is the one the save made; later ones to the same address are not
        // looked at. Where reads and writes share an address, as for courses and attendance, the
        // tests go through all requests and choose by action instead.
        return server().requestsTo(path).first();
    }

    // All share one signature so that they fit one table of member pointers. Their bodies run in a
    // lambda because QVERIFY leaves its function with a bare return, which a method returning Sent
    // does not allow. After a failed check Sent comes back incomplete, and the caller has to ask
    // QTest::currentTestFailed() before using it.
    Sent student(const QString& variant);
    Sent staff(const QString& variant);
    Sent unit(const QString& variant);
    Sent templateEdit(const QString& variant);
    Sent payment(const QString& variant);
    Sent attendance(const QString& variant);
    Sent examMarks(const QString& variant);
    Sent schoolClass(const QString& variant);
    Sent calendar(const QString& variant);
    Sent announcement(const QString& variant);
    Sent tickerLine(const QString& variant);
    Sent gradeFile(const QString& variant);
    Sent website(const QString& variant);
    Sent video(const QString& variant);
    Sent plan(const QString& variant);
    Sent activity(const QString& variant);
    Sent examForm(const QString& variant);
    Sent course(const QString& variant);

private slots:
    // Runs after each row, also after one that failed. Releasing the world closes its forms and
    // server; the clock is taken back because the attendance test pins it to a day of its own.
    void cleanup()
    {
        m_world.reset();
        services().setClock(nullptr);
    }

    // QtTest runs these slots in the order of their declaration and feeds each from the slot of
    // the same name ending in _data. everyEditFormHasRows has no such partner and runs once.
    void unchangedSaveSendsWhatWasRead_data();
    void unchangedSaveSendsWhatWasRead();
    void everyEditFormHasRows();
    void storedTextField_data();
    void storedTextField();
    void storedTextKeepsWhatWasNotTyped_data();
    void storedTextKeepsWhatWasNotTyped();
    void storedTextCutsWhereAReaderSees_data();
    void storedTextCutsWhereAReaderSees();
    void storedLineField_data();
    void storedLineField();
    void passwordThatDoesNotDecrypt_data();
    void passwordThatDoesNotDecrypt();
    void templateTypeRule_data();
    void templateTypeRule();
};

void TestRoundTrip::unchangedSaveSendsWhatWasRead_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("variant");
    for (const round_trip_test::Row& row : round_trip_test::rows())
        QTest::newRow(row.name) << QString::fromUtf8(row.form) << QString::fromUtf8(row.variant);
}

// Runs one row of the table and compares request and record by the field's name. The form's method
// decides what to expect; this function knows nothing about a single form except which method
// belongs to it.
void TestRoundTrip::unchangedSaveSendsWhatWasRead()
{
    QFETCH(QString, form);
    QFETCH(QString, variant);
    // Has to name the same forms as endpointsOf. A form missing here stops at the check below the
    // table.
    const QHash<QString, Sent (TestRoundTrip::*)(const QString&)> cases{
        {QStringLiteral("student"), &TestRoundTrip::student},
        {QStringLiteral("staff"), &TestRoundTrip::staff},
        {QStringLiteral("unit"), &TestRoundTrip::unit},
        {QStringLiteral("template"), &TestRoundTrip::templateEdit},
        {QStringLiteral("payment"), &TestRoundTrip::payment},
        {QStringLiteral("attendance"), &TestRoundTrip::attendance},
        {QStringLiteral("exam marks"), &TestRoundTrip::examMarks},
        {QStringLiteral("exam"), &TestRoundTrip::examForm},
        {QStringLiteral("class"), &TestRoundTrip::schoolClass},
        {QStringLiteral("calendar"), &TestRoundTrip::calendar},
        {QStringLiteral("announcement"), &TestRoundTrip::announcement},
        {QStringLiteral("ticker"), &TestRoundTrip::tickerLine},
        {QStringLiteral("grade file"), &TestRoundTrip::gradeFile},
        {QStringLiteral("website"), &TestRoundTrip::website},
        {QStringLiteral("video"), &TestRoundTrip::video},
        {QStringLiteral("plan"), &TestRoundTrip::plan},
        {QStringLiteral("activity"), &TestRoundTrip::activity},
        {QStringLiteral("course"), &TestRoundTrip::course}};
    // Needed before the call: for an unknown key QHash::value would return a null member pointer,
    // and calling through it is undefined.
    QVERIFY(cases.contains(form));
    const Sent sent = (this->*cases.value(form))(variant);
    // A failed check inside the form's method has only left its lambda. Without this return the
    // half-filled result would be compared too and bury the real failure under others.
    if (QTest::currentTestFailed())
        return;
    // The save is answered before the server goes with the test.
    QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, round_trip_test::kTimeoutMs);
    // A form that sends nothing for an unchanged record says so by expecting nothing.
    QVERIFY(!sent.expected.isEmpty() || sent.actual.isEmpty());
    // Presence is checked before the value. A field that was left out reads as "", which would
    // otherwise pass for a stored empty text.
    for (const auto& [key, value] : sent.expected) {
        bool found = false;
        const QString actual = round_trip_test::valueOf(sent.actual, key, &found);
        QVERIFY2(found, qPrintable(QStringLiteral("not sent: ") + key));
        QVERIFY2(actual == value, qPrintable(key + QStringLiteral(": sent ") + actual + QStringLiteral(", read ") + value));
    }
    // The value is of no interest here, only whether the name occurs at all.
    for (const QString& key : sent.absent) {
        bool found = false;
        round_trip_test::valueOf(sent.actual, key, &found);
        QVERIFY2(!found, qPrintable(QStringLiteral("sent without being read: ") + key));
    }
}

// A new edit form, or a write of one, has rows in the table above.
void TestRoundTrip::everyEditFormHasRows()
{
    using namespace round_trip_test;
    // The list comes from the source code, so a new edit form fails this test as soon as its
    // address appears there, before anyone has thought of adding rows for it.
    const QStringList writes = editWritesInCode();
    // The scan finds the writes it is meant to find.
    for (const QString& known : QStringList{kPayEdit, kStaffEdit, kCourses + QStringLiteral(" edit")})
        QVERIFY2(writes.contains(known), qPrintable(known));
    // Collected from the rows and not from endpointsOf, so a form that lost its last row no longer
    // covers its addresses.
    QSet<QString> covered;
    for (const Row& row : rows()) {
        const QString form = QString::fromUtf8(row.form);
        // A row whose form has no addresses would cover nothing without anyone noticing, so the
        // missing entry is reported by the form's name.
        QVERIFY2(endpointsOf().contains(form), row.form);
        for (const QString& endpoint : endpointsOf().value(form))
            covered.insert(endpoint);
    }
    // Each write found in the code has to be explained in one of two ways: by a row of its form or
    // by a reason in notRecordForms.
    for (const QString& write : writes) {
        if (notRecordForms().contains(write))
            continue;
        QVERIFY2(covered.contains(write), qPrintable(QStringLiteral("an edit form without rows: ") + write));
    }
    // Every edit form found has a row whose texts carry blanks at their edges.
    for (const QString& form : endpointsOf().keys()) {
        // Looks at each form once, not at each address: one row with the right ending is enough
        // for a form with two addresses.
        const bool hasEdges = std::any_of(rows().cbegin(), rows().cend(), [&form](const Row& row) {
            return QString::fromUtf8(row.form) == form && edged(QString::fromUtf8(row.variant));
        });
        QVERIFY2(hasEdges, qPrintable(QStringLiteral("no row with blanks at the edges: ") + form));
    }
    // A reason for a write the code no longer makes goes with it.
    for (const QString& left : notRecordForms().keys())
        QVERIFY2(writes.contains(left), qPrintable(QStringLiteral("no longer in the code: ") + left));
}

TestRoundTrip::Sent TestRoundTrip::student(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        // The admin role opens the student form. All later steps need the server, which is why
        // this check comes first.
        QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
        // A legacy value stored before passwords were encrypted, or one
        // encrypted under the key in use.
        const QString stored = variant == QLatin1String("legacy") ? QStringLiteral("Student1pass")
                                                                  : server().encryptPassword(QStringLiteral("كلمة-سر-2"));
        // The usual name mixes Latin and Arabic; in the "edges" row it is only the edged text, so
        // trimming on load or on save would change it.
        const std::string name = edged(variant) ? json::toStd(kEdged) : "Sara Kareem سارة";
        // Holds both the class title and its id, and a state of "0". The id and the "0" are
        // expected back, so a form that sent the title, or fell back to an active state, would
        // fail.
        const Json row{{"stud_id", "1002"},          {"stud_name", name},               {"birthday", "2016"},
                       {"gender", "أنثى"},           {"class", "رابع ابتدائي"},         {"class_id", "4"},
                       {"stud_username", "Student2"}, {"stud_password", json::toStd(stored)},
                       {"state", "0"},               {"image1", ""},                    {"date", "2025-12-27 09:07:00"}};
        // The form is made from the row as a list would hold it, not read again from the server,
        // so this row alone defines what was read.
        StudentEdit* form = admintest::pushOver(*m_world, StudentEdit::fromRow(row));
        form->submit();
        const std::optional<RecordedRequest> request = firstTo(kStudentEdit);
        QVERIFY(request);
        sent.actual = request->form();
        // The password expected is the stored value itself, cipher text or plain, not what the
        // password field shows. "class" carries class_id, "4", and not the title.
        sent.expected = {{"id", "1002"},          {"name", json::fromStd(name)}, {"class", "4"},
                         {"gender", "أنثى"},      {"birthday", "2016"},         {"state", "0"},
                         {"username", "Student2"}, {"pass", stored}};
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::staff(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
        // One flag changes several things together: the legacy row is the owner, with id "1", a
        // picture and a password stored as plain text. The others are staff member "3" without a
        // picture.
        const bool legacy = variant == QLatin1String("legacy");
        const QString description = variant == QLatin1String("odd text") ? kOddText
                                    : edged(variant)                    ? kEdged
                                                                        : QString();
        const QString name = edged(variant) ? kEdged : legacy ? QStringLiteral("مالك المدرسة") : QStringLiteral("Mr. Omar Saleh");
        const QString stored = legacy ? QStringLiteral("Owner1pass") : server().encryptPassword(QStringLiteral("Teacher1pass"));
        // The type is part of the record: were "owner" sent back as "staff", saving an unchanged
        // form would take the owner's role away.
        const Json row{{"id", legacy ? "1" : "3"},
                       {"name", json::toStd(name)},
                       {"description", json::toStd(description)},
                       {"image1", legacy ? "staff-1.jpg" : ""},
                       {"username", legacy ? "Owner" : "teacher"},
                       {"password", json::toStd(stored)},
                       {"type", legacy ? "owner" : "staff"},
                       {"datecreate", "2024-09-01 09:00:00"}};
        auto* form = admintest::pushOver(*m_world, new StaffEdit(row));
        form->save();
        const std::optional<RecordedRequest> request = firstTo(kStaffEdit);
        QVERIFY(request);
        // This edit is sent as multipart, so its fields are read from the parts.
        sent.actual = partsOf(*request);
        // old_img goes back even when it is empty, so the row without a picture expects the field
        // with the value "". A field that is missing altogether would fail.
        sent.expected = {{"id", legacy ? "1" : "3"},
                         {"name", name},
                         {"desc", description},
                         {"username", legacy ? "Owner" : "teacher"},
                         {"password", stored},
                         {"type", legacy ? "owner" : "staff"},
                         {"old_img", legacy ? "staff-1.jpg" : ""}};
        // No picture was chosen, so no file part may be there; old_img alone says which picture
        // stays.
        sent.absent = {QStringLiteral("image")};
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::unit(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
        // The sample's unit rows carry every field the list gives.
        const Json& units = server().data().value("admin_units");
        QVERIFY(units.is_array() && !units.empty());
        // A copy: the changes made below reach the form but not the server's own list.
        Json row = units.at(1);
        // Checks the sample itself. If it lost a key, the expected value taken from the row would
        // no longer be a stored one, and the test would compare nothing of worth for that field.
        for (const char* key : {"id", "title", "subjectID", "class_id", "class_title", "type", "pdf", "year"})
            QVERIFY2(row.contains(key), key);
        // A subject this version does not list, kept as stored.
        row["subjectID"] = "abc";
        if (edged(variant))
            row["title"] = json::toStd(kEdged);
        // The key is removed, not emptied. The form has to remember that it never read a year,
        // because an empty one sent back would be a change.
        const bool noYear = variant == QLatin1String("no year");
        if (noYear)
            row.erase("year");
        UnitEdit* form = admintest::pushOver(*m_world, UnitEdit::fromRow(row));
        form->save();
        const std::optional<RecordedRequest> request = firstTo(kUnitEdit);
        QVERIFY(request);
        sent.actual = request->form();
        // "old" repeats the name of the stored PDF and hasNewFile is the text "false"; together
        // they say that the file stays as it is.
        sent.expected = {{"id", json::field(row, "id")},
                         {"title", json::field(row, "title")},
                         {"old", json::field(row, "pdf")},
                         {"class", json::field(row, "class_id")},
                         {"type", json::field(row, "type")},
                         {"subjectID", QStringLiteral("abc")},
                         {"hasNewFile", QStringLiteral("false")}};
        if (noYear)
            sent.absent = {QStringLiteral("year")};
        else
            sent.expected.append({QStringLiteral("year"), json::field(row, "year")});
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::templateEdit(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
        // The variant is the stored type itself except in two rows: "null" stands for a JSON null,
        // not for that word, and "edges" uses an ordinary type since there the blanks are in the
        // texts.
        const Json type = variant == QLatin1String("null") ? Json(nullptr)
                          : edged(variant)                  ? Json("rating_report")
                                                            : Json(json::toStd(variant));
        // A reference into the server's data, because this screen is opened by id and loads the
        // record itself. Changes have to be in place before the screen is made.
        Json& templates = server().data().value("ridedidi")["templates"];
        Json* stored = nullptr;
        // The ids are JSON numbers here, so they are compared as JSON values; the text "1" would
        // not match.
        for (Json& row : templates) {
            if (row.value("id", Json(0)) == Json(1))
                stored = &row;
        }
        QVERIFY(stored);
        (*stored)["template_type"] = type;
        (*stored)["description"] = edged(variant) ? json::toStd(kEdged) : "";
        if (edged(variant))
            (*stored)["name_en"] = json::toStd(kEdged);
        const QString name = json::field(*stored, "name_en");
        // Id 1 is the template prepared above; everything else the screen knows about it comes
        // from the server.
        auto* screen = admintest::pushOver(*m_world, new CreateTemplateScreen(1));
        // Both loads have to end first. Saving earlier would send a form that does not hold the
        // whole record yet.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading() && !screen->isStaffLoading(), kTimeoutMs);
        QVERIFY(!screen->loadFailed());
        screen->save();
        const std::optional<RecordedRequest> request = firstTo(kTemplateUpdate);
        QVERIFY(request);
        sent.actual = jsonFieldsOf(*request);
        // These are JSON texts: template_id is the bare number 1, the names have their quotes, and
        // the null type is expected as null. A known type in capitals has to come back in
        // capitals.
        sent.expected = {{"template_id", "1"},
                         {"template_type", jsonText(type)},
                         {"name_en", jsonText(Json(json::toStd(name)))},
                         {"description", jsonText(Json(edged(variant) ? json::toStd(kEdged) : ""))}};
        // Untouched dates are left to the server.
        sent.absent = {QStringLiteral("deadline"), QStringLiteral("week_start_date")};
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::payment(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
        // What the list read earlier: 250000 and another note and method. The server is changed to
        // 275000 right after, so a form that saved from this copy would send 250000 back and undo
        // the other user's change.
        const Json listCopy = json::parse(QStringLiteral(R"({"pay_id":"1001","student":"أحمد علي حسن",
            "title":"خامس ابتدائي","payment_type":"tuition","money":"250000","currency":"د.ع",
            "payment_method":"نقداً","year":"2026-2027","date":"2026-03-05 14:07:00","note":"الدفعة الأولى",
            "cost":"700000","total_paid_by_student":"250000"})"))
                                  .value_or(Json::object());
        // Since the list was read, someone else changed the payment.
        Json* stored = nullptr;
        // Takes the address of the server's own row, so the assignments below change what the edit
        // form will read.
        for (Json& row : server().data().value("payments")) {
            if (json::field(row, "pay_id") == QLatin1String("1001"))
                stored = &row;
        }
        QVERIFY(stored);
        (*stored)["money"] = "275000";
        (*stored)["note"] = "Second part — الجزء الثاني";
        (*stored)["payment_method"] = "فيزا";
        // Here the year is missing and the note is null: two ways of having no value, and neither
        // may be sent.
        const bool noYear = variant == QLatin1String("no year");
        if (noYear) {
            stored->erase("year");
            (*stored)["note"] = nullptr;
        } else if (variant == QLatin1String("null text")) {
            (*stored)["note"] = "null";
        } else if (variant == QLatin1String("no details")) {
            // Recorded before the form had these details.
            for (const char* key : {"payment_method", "payment_type", "currency"})
                stored->erase(key);
        } else if (variant == QLatin1String("odd note")) {
            (*stored)["note"] = json::toStd(kOddText);
        } else if (edged(variant)) {
            (*stored)["note"] = json::toStd(kEdged);
            (*stored)["currency"] = " د.ع ";
        } else if (variant == QLatin1String("amount as written")) {
            // The record reads 275000.5; the form sends what was stored.
            (*stored)["money"] = "275000.50";
            (*stored)["currency"] = " د.ع ";
        } else if (variant == QLatin1String("number amount")) {
            (*stored)["money"] = 275000.5;
        }
        // What the server holds when the edit opens (a save then changes it).
        sent.expected = {{"id", "1001"}};
        // The order of the keys matters, because absent is filled in the same order and the two
        // checks after the loop compare it as a list. For "no details" it gives currency,
        // payment_method, payment_type.
        for (const char* key : {"money", "currency", "payment_method", "payment_type", "year", "note"}) {
            // What the payment does not hold is not sent, so the server keeps it so.
            if (json::member(*stored, key) && !json::member(*stored, key)->is_null())
                sent.expected.append({QString::fromLatin1(key), json::field(*stored, key)});
            else
                sent.absent.append(QString::fromLatin1(key));
        }
        // These two checks test the setup: they make sure that the rows about missing fields
        // really lack those fields, since otherwise they would pass without testing anything.
        QVERIFY(!noYear || sent.absent == QStringList({"year", "note"}));
        QVERIFY(variant != QLatin1String("no details")
                || sent.absent == QStringList({"currency", "payment_method", "payment_type"}));
        // Opened from the old copy, the way the list opens it, so that the path from details to
        // edit is part of the test.
        auto* details = admintest::pushOver(*m_world, new PayDetails(listCopy));
        details->openEdit();
        // openEdit does not hand back the form, so its arrival is seen by the type of the top
        // page. It may take a while, and the check is repeated until then.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<PayEdit*>(m_world->navigator->topPage()), kTimeoutMs);
        // Ends the page animation before the form is used, so the submit meets a page that has
        // settled.
        m_world->navigator->finishTransition();
        auto* form = qobject_cast<PayEdit*>(m_world->navigator->topPage());
        QVERIFY(form);
        form->_submitEdit();
        const std::optional<RecordedRequest> request = firstTo(kPayEdit);
        QVERIFY(request);
        sent.actual = request->form();
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::attendance(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("staff")), qPrintable(m_world->error));
        // 9 March 2026 is a Monday, the day the course below is held on, and also the date of the
        // stored marks. With the real date the sheet would not find them.
        services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 9), QTime(10, 0))));
        // Three students are added under class 77, the class of the course below, so the sheet can
        // list exactly the students the marks are written for.
        Json& roster = server().data().value("admin_students");
        roster.push_back({{"stud_id", "7701"}, {"stud_name", "Amal"}, {"class_id", "77"}});
        roster.push_back({{"stud_id", "7702"}, {"stud_name", "بدر"}, {"class_id", "77"}});
        roster.push_back({{"stud_id", "7703"}, {"stud_name", "Dana"}, {"class_id", "77"}});
        const Json course{{"cour_id", "90"}, {"subject", "3"}, {"day", "الاثنين"}, {"date_start", "08:00:00"},
                          {"date_end", "08:45:00"}, {"teacher", "3"}, {"class", "77"}};
        // The server's copy has a code as well, while the course handed to the screen has none.
        Json stored = course;
        stored["code"] = "25-26";
        Json& data = server().data().value("attendance");
        data["courses"].push_back(stored);
        // Each entry is student, attendance type, behaviour flag and note. The three notes cover
        // the cases a note can take: a text, null and an empty text.
        QList<std::tuple<const char*, const char*, const char*, Json>> marks{
            {"7701", "غياب", "1", Json(edged(variant) ? json::toStd(kEdged) : "talked — تكلّم")},
            {"7702", "مجاز", "0", Json(nullptr)},
            {"7703", "حضور", "0", Json("")}};
        // In these rows the second note consists only of a line end, a no-break space and a line
        // separator. It looks blank but is not empty, so it has to go back as stored when its
        // sheet is closed with "تم".
        const bool sheets = variant.startsWith(QLatin1String("sheets"));
        if (sheets) {
            marks[0] = {"7701", "غياب", "1", Json(json::toStd(kOddNote))};
            marks[1] = {"7702", "مجاز", "0", Json(json::toStd(QString::fromUtf16(u"\r\n\u00A0\u2028")))};
        }
        for (const auto& [student, type, bad, note] : marks)
            data["marks"].push_back({{"course", "90"}, {"date", "2026-03-09"}, {"user", student}, {"a_type", type},
                                     {"isBehaviorBad", bad}, {"participation", note}});
        auto* sheet = admintest::pushOver(*m_world, new AttendanceScreen(Course::fromJson(course)));
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->isLoading(), kTimeoutMs);
        // A screen that shows an error or an empty list could also finish loading and save; this
        // makes sure there are rows to save.
        QCOMPARE(sheet->shownBody(), AttendanceScreen::Body::Rows);
        // The user opens each student's sheet and presses "تم"; with the
        // behaviour ticked on the way, only that goes back changed.
        const bool tick = variant == QLatin1String("sheets behaviour");
        // The condition starts with sheets, so for the other variants the loop does not run and
        // the marks are saved without a sheet being opened.
        for (int row = 0; sheets && row < sheet->rows().size(); ++row) {
            StudentSheet* opened = sheet->editStudent(row);
            QVERIFY(opened);
            // A click flips the switch. Student 7701 is already marked "1" and must be left alone,
            // so that after the loop all three stand at "1", as expected below.
            if (tick && !sheet->rows().at(row).badBehaviour)
                opened->findChild<QAbstractButton*>(QStringLiteral("attendanceBehaviourSwitch"))->click();
            opened->findChild<QAbstractButton*>(QStringLiteral("attendanceEditDone"))->click();
            // One sheet has to be gone before the next opens, otherwise the controls looked up by
            // name could belong to the wrong one.
            QTRY_VERIFY_WITH_TIMEOUT(!opened->isVisible(), kTimeoutMs);
        }
        // Connected before the save, so that even a signal sent from within saveAll() is counted.
        QSignalSpy saved(sheet, &AttendanceScreen::saveFinished);
        sheet->saveAll();
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, kTimeoutMs);
        // One request per student, each field prefixed with the student.
        for (const RecordedRequest& request : server().requestsTo(kAttendance)) {
            // The attendance address serves other actions too, such as reading the sheet; only the
            // requests that mark a student are saves.
            if (request.formValue(QStringLiteral("action")) != QLatin1String("mark"))
                continue;
            const QString user = request.formValue(QStringLiteral("user"));
            // Fields of several requests go into one list, so each gets its student in front:
            // 7701's type becomes "7701/a_type". Only fields that were sent are added, which keeps
            // a missing note apart from an empty one.
            for (const char* key : {"a_type", "isBehaviorBad", "participation"}) {
                bool found = false;
                const QString value = valueOf(request.form(), QString::fromLatin1(key), &found);
                if (found)
                    sent.actual.append({user + QLatin1Char('/') + QLatin1String(key), value});
            }
        }
        // Worked out from the same marks the server was given. Of the plain "marks" row, 7701
        // keeps a note, while 7702 with null and 7703 with an empty text must send none.
        for (const auto& [student, type, bad, note] : marks) {
            const QString user = QString::fromLatin1(student);
            sent.expected.append({user + QStringLiteral("/a_type"), QString::fromUtf8(type)});
            sent.expected.append({user + QStringLiteral("/isBehaviorBad"),
                                  variant == QLatin1String("sheets behaviour") ? QStringLiteral("1")
                                                                                : QString::fromLatin1(bad)});
            // An empty note reads as none, as the server gives it back.
            if (note.is_string() && !note.get<std::string>().empty())
                sent.expected.append({user + QStringLiteral("/participation"), json::textOf(note)});
            else
                sent.absent.append(user + QStringLiteral("/participation"));
        }
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::examMarks(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("staff")), qPrintable(m_world->error));
        Json& students = server().data().value("admin_students");
        // The students are new and belong to the class of the exam below, so the screen has to
        // join them with their marks by id.
        students.push_back({{"stud_id", "9001"}, {"stud_name", "Bilal"}, {"class_id", "77"}});
        students.push_back({{"stud_id", "9002"}, {"stud_name", "حسن"}, {"class_id", "77"}});
        Json& exams = server().data().value("exams");
        exams["exams"].push_back({{"exam_id", "900"}, {"exam_name", "اختبار"}, {"class", "77"},
                                  {"exam_type", "شهري"}, {"subject", "3"}, {"staff_id", "3"},
                                  {"full_degree", "20.0"}, {"year", "2025-2026"}, {"branch", "1"},
                                  {"date", "2026-02-01 09:00:00"}, {"code", "25-26"}});
        // This mark is stored as text and the next one as the number 0. A stored zero is a mark,
        // not a gap, so it has to be sent like the other.
        exams["degrees"].push_back({{"degree_id", "9100"}, {"exam_id", "900"}, {"stud_id", "9001"},
                                    {"degree", edged(variant) ? " 17.5 " : "17.5"}});
        exams["degrees"].push_back({{"degree_id", "9101"}, {"exam_id", "900"}, {"stud_id", "9002"}, {"degree", 0}});
        // Describes the exam already put on the server, since the screen takes an exam object and
        // not a row. Id 900 links it to the two marks.
        StudentExam exam;
        exam.examId = 900;
        exam.examName = QStringLiteral("اختبار");
        exam.classId = 77;
        exam.subject = 3;
        exam.staffId = 3;
        exam.fullDegree = 20;
        auto* screen = admintest::pushOver(*m_world, new ExamDegreesScreen(exam));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), kTimeoutMs);
        screen->saveAll();
        const std::optional<RecordedRequest> request = firstTo(kMarkSave);
        QVERIFY(request);
        // All marks travel in one form field as a JSON array, so a single request is enough to
        // check both students.
        const std::optional<Json> batch = json::parse(request->formValue(QStringLiteral("degrees")));
        QVERIFY(batch && batch->is_array());
        // The mark has to be a JSON number: 17.5 prints as "17.5" and 0 as "0", while an entry
        // without a mark would show as "-1". The blanks around " 17.5 " are therefore not expected
        // back, only its value.
        for (const Json& entry : *batch)
            sent.actual.append({json::textOf(entry.value("stud_id", Json(nullptr))),
                                QString::number(entry.value("degree", Json(-1.0)).get<double>())});
        sent.expected = {{"9001", "17.5"}, {"9002", "0"}};
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::examForm(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("staff")), qPrintable(m_world->error));
        StudentExam exam;
        // An exam with an id opens the form as an edit. The record is built here and not read, so
        // the fields set below are all the form knows.
        exam.examId = 1;
        const bool edges = edged(variant);
        exam.examName = edges ? kEdged : QStringLiteral("Quiz 3 — اختبار الكسور");
        exam.classId = 5;
        exam.examType = edges ? QStringLiteral(" Weekly ") : QStringLiteral("Weekly");
        exam.subject = 3;
        exam.staffId = 3;
        // A fraction, so that rounding to a whole number on the way would show.
        exam.fullDegree = 12.5;
        exam.year = edges ? QStringLiteral(" 2024-2025 ") : QStringLiteral("2024-2025");
        exam.branch = 1;
        auto* form = admintest::pushOver(*m_world, new ExamFormScreen(exam));
        // The teacher is chosen from a list that arrives later. Saving waits for it, so that the
        // arrival of the list is shown not to disturb the stored teacher.
        QTRY_VERIFY_WITH_TIMEOUT(!form->isStaffLoading(), kTimeoutMs);
        form->saveButton()->click();
        const std::optional<RecordedRequest> request = firstTo(kExamSave);
        QVERIFY(request);
        sent.actual = request->form();
        // "weekly" in other letters or the year without its blanks would be a change, so the texts
        // are expected as they were set. The branch is set in the exam but must not be sent.
        sent.expected = {{"exam_id", "1"},        {"exam_name", exam.examName}, {"class", "5"},
                         {"exam_type", exam.examType}, {"subject", "3"},        {"staff_id", "3"},
                         {"full_degree", "12.5"}, {"year", exam.year}};
        // An edit is not an addition.
        sent.absent = {QStringLiteral("branch"), QStringLiteral("action")};
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::schoolClass(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
        // Fees of zero open empty; an empty one and an amount with blanks.
        Json row{{"subj_id", "6"}, {"title", edged(variant) ? json::toStd(kEdged) : "KG1 روضة"}, {"cost", "0"},
                 {"books_cost", "0.00"},
                 {"exam_cost", ""}, {"clothes_cost", " 75000 "}, {"total_students", "24"}};
        // All three values keep their blanks, the last one a no-break space in front. " 0 " is a
        // zero with blanks: a form that shows zero fees as empty still has to send the text it
        // read.
        if (edged(variant)) {
            // Fees with blanks at their edges, a zero among them.
            row["cost"] = " 1500000 ";
            row["books_cost"] = " 0 ";
            row["exam_cost"] = "\u00A050000 ";
        }
        // books_cost is missing and exam_cost is null. Unlike the payment form, this one sends
        // both, as empty texts.
        if (variant == QLatin1String("lacking fees")) {
            row.erase("books_cost");
            row["exam_cost"] = nullptr;
        }
        using as_read::valueOf;
        // Mind the order of the arguments: after the cost come clothes, exam and books, which is
        // not the order of the row. valueOf is here the one from as_read, not the helper that
        // looks up sent fields.
        auto* form = admintest::pushOver(
            *m_world, new EditClass(valueOf(row, "title"), valueOf(row, "cost"), valueOf(row, "clothes_cost"),
                                    valueOf(row, "exam_cost"), valueOf(row, "books_cost"),
                                    json::field(row, "subj_id"), json::field(row, "total_students")));
        QSignalSpy finished(form, &EditClass::saveFinished);
        // Uses the form's own button, so the test also covers the way from the button to the save.
        admintest::press(form->saveButton());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        const std::optional<RecordedRequest> request = firstTo(kClassEdit);
        QVERIFY(request);
        sent.actual = request->form();
        sent.expected = {{"subj_id", "6"}};
        // Every key goes; one the row lacks (or holds as null) as the empty text.
        for (const char* key : {"title", "cost", "books_cost", "exam_cost", "clothes_cost"}) {
            // Missing and null are treated alike, and the expected value is then the empty text.
            // Otherwise the field's text is taken as stored, " 75000 " with its blanks.
            const Json* value = json::member(row, key);
            sent.expected.append(
                {QString::fromLatin1(key), value && !value->is_null() ? json::field(row, key) : QString()});
        }
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::calendar(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
        // The start has 30 seconds and the end a time before ten o'clock. Cutting the time to
        // minutes or dropping the leading zero of 07 would both be seen.
        const Json row{{"id_calender", "2"},
                       {"name", edged(variant) ? json::toStd(kEdged) : "Parents' evening أمسية الأهل"},
                       {"start", "2025-10-02 17:00:30"}, {"end", "2025-10-03 07:05:00"},
                       {"datecreate", "2025-09-14 11:14:00"}};
        // Splits the two stored stamps into the separate dates and times the form takes. The test
        // starts from the stored row, so splitting them and joining them again are both covered.
        const std::optional<managecalender::EditValues> when = managecalender::editValuesOf(row);
        QVERIFY(when);
        auto* form = admintest::pushOver(
            *m_world, new CalenderEdit(json::field(row, "id_calender"), json::field(row, "name"), when->startDate,
                                       when->endDate, when->startTime, when->endTime));
        QSignalSpy finished(form, &CalenderForm::saveFinished);
        form->save();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        const std::optional<RecordedRequest> request = firstTo(kCalendarEdit);
        QVERIFY(request);
        sent.actual = request->form();
        // The stamps must come back whole, "2025-10-02 17:00:30" and not "17:00:00", although the
        // form held date and time apart.
        sent.expected = {{"id", "2"},
                         {"title", json::field(row, "name")},
                         {"start", json::field(row, "start")},
                         {"end", json::field(row, "end")}};
        sent.absent = {QStringLiteral("code")};
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::announcement(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
        const bool staffFile = variant.startsWith(QLatin1String("staff file"));
        // Two endings mean the same here, "odd text" for an announcement and "staff file odd" for
        // a staff file.
        const bool odd = variant.endsWith(QLatin1String("odd text")) || variant.endsWith(QLatin1String(" odd"));
        const QString id = staffFile ? QStringLiteral("31") : QStringLiteral("12");
        const QString title = edged(variant) ? kEdged
                              : staffFile    ? QStringLiteral("Timetable — الجدول")
                                             : QStringLiteral("رحلة Trip");
        // The first condition that fits wins, so odd and edged texts apply to both kinds, and only
        // the plain staff file row has an empty description.
        const QString text = odd              ? kOddText
                             : edged(variant) ? QStringLiteral("  السطر الأول\nSecond line  ")
                             : staffFile      ? QString()
                                              : QStringLiteral("السطر الأول\nSecond line  ");
        // EditAdsStaff is used through its base, so the steps below are the same for both. The two
        // differ in the address they save to.
        EditAds* form = staffFile ? new EditAdsStaff(id, title, text) : new EditAds(id, title, text);
        admintest::pushOver(*m_world, form);
        QSignalSpy finished(form, &EditAds::saveFinished);
        form->EditClass_Code();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        // The address is asked from the form, so this checks that the fields go to the form's own
        // address; the table in endpointsOf is not consulted.
        const std::optional<RecordedRequest> request = firstTo(form->path());
        QVERIFY(request);
        sent.actual = request->form();
        sent.expected = {{"ads_id", id}, {"ads_title", title}, {"ads_desc", text}};
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::tickerLine(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
        // Even the ordinary text begins with a blank. A form that trimmed what it shows would see
        // a difference from the stored title and take it for an edit.
        auto* form = admintest::pushOver(*m_world, new NewsPanel_Edit(edged(variant) ? kEdged : QStringLiteral(" Open day يوم مفتوح"),
                                                                      QStringLiteral("4")));
        QCOMPARE(form->text(), form->panelTitle());
        // For an unchanged line this form is expected to send nothing. The result therefore has an
        // empty expected list, and the caller accepts that only if actual is empty too.
        admintest::press(form->saveButton());
        // Every send starts by marking the form busy, so an idle form sent nothing.
        QVERIFY(!form->isSaving());
        QCoreApplication::processEvents();
        // Collects the fields of every request to this address, not just the first, since one is
        // already too many here.
        for (const RecordedRequest& request : server().requestsTo(kTickerEdit))
            sent.actual.append(request.form());
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::gradeFile(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
        // The edit replaces the PDF; everything else goes back as read.
        QTemporaryDir dir;
        // The directory removes itself at the end of the lambda. By then the save has finished, so
        // the file was there for as long as the form could need it.
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("file.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A very small file with the marks a PDF begins and ends with; only its name and presence
        // matter to the fields compared.
        file.write("%PDF-1.4\n%%EOF\n");
        file.close();
        PlatformServices::instance().setFilePicker(std::make_shared<OneFilePicker>(path));
        const bool degree = variant.startsWith(QLatin1String("degree"));
        const gradeforms::Family family = degree ? gradeforms::Family::Degree : gradeforms::Family::Report;
        const std::string degreeTitle = edged(variant) ? json::toStd(kEdged) : "Term 1 درجات الفصل";
        const std::string reportTitle = edged(variant) ? json::toStd(kEdged) : "week 3 report";
        // The two kinds of file name their fields differently: degree_id and year_study for the
        // one, id and year for the other. The form has to read each by its own names and send both
        // under the same ones.
        const Json row = degree ? Json{{"degree_id", "31"}, {"title", degreeTitle}, {"student", "1002"},
                                       {"stud_name", "Sara Kareem"}, {"class", "4"}, {"year_study", "2019-2020"},
                                       {"pdf", "Grades-Term1.PDF"}, {"createdate", "2020-01-10 09:30:00"}}
                                : Json{{"id", "12"}, {"title", reportTitle}, {"student", "1001"},
                                       {"stud_name", "أحمد علي حسن"}, {"class", "5"}, {"year", "2025-2026"},
                                       {"pdf", "report-w3.pdf"}, {"createdate", "2025-10-10 09:30:00"}};
        // As the list opens it, from the row.
        GradeEditForm* form = admintest::pushOver(
            *m_world, makeGradeEditForm(family, {{QStringLiteral("rowJson"), json::dumpText(row)}}));
        // The form is made from text parameters, so a row that cannot be read would end in no
        // form; stop here before using it.
        QVERIFY(form);
        // The season's students arrive after the form opens, and change nothing read.
        QTRY_VERIFY_WITH_TIMEOUT(!form->students().isEmpty(), kTimeoutMs);
        QSignalSpy chosen(form, &GradeForm::fileChosen);
        form->fileButton()->click();
        // wait() notices only signals that come after it starts. The second half accepts one that
        // had already been recorded by then.
        QVERIFY(chosen.wait(kTimeoutMs) || !chosen.isEmpty());
        QSignalSpy finished(form, &GradeForm::saveFinished);
        form->actionButton()->click();
        QVERIFY(finished.wait(kTimeoutMs) || !finished.isEmpty());
        const QString editPath = degree ? QStringLiteral("API/Admin_kw/Degree/Degree_Edit")
                                        : QStringLiteral("API/Admin_kw/Report/Report_Edit");
        const std::optional<RecordedRequest> request = firstTo(editPath);
        QVERIFY(request);
        // Reads whichever body the request has, since a save with a file can be sent as parts.
        sent.actual = request->parts.isEmpty() ? request->form() : partsOf(*request);
        // "old" names the PDF being replaced, with its stored letter case. The year is that of the
        // record, "2019-2020", even though the students loaded belong to another season.
        sent.expected = {{"id", json::field(row, degree ? "degree_id" : "id")},
                         {"title", json::field(row, "title")},
                         {"old", json::field(row, "pdf")},
                         {"student", json::field(row, "student")},
                         {"year", json::field(row, degree ? "year_study" : "year")}};
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::website(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
        const bool news = variant.startsWith(QLatin1String("news"));
        const bool odd = variant.endsWith(QLatin1String(" odd"));
        const QString id = news ? QStringLiteral("7") : QStringLiteral("3");
        const QString title = odd              ? QString::fromUtf16(u"Open\u00A0Day\u2028اليوم المفتوح")
                              : edged(variant) ? kEdged
                                               : QStringLiteral("Open Day — اليوم المفتوح ");
        // The two languages get different texts, and the English one has an empty line within and
        // a blank at its end. Joined lines, trimmed ends or swapped fields would each give a
        // mismatch.
        const QString english = odd ? kOddText : QStringLiteral("First line\n\nthird LINE ");
        const QString arabic = odd ? kOddArabic : QStringLiteral("  السطر الأول\nSTEM 2026");
        // The cast is needed because the two branches are pointers to different classes, and the
        // conditional expression finds no common type by itself.
        WebsiteForm* form = news ? static_cast<WebsiteForm*>(new News_edit(id, title, english, arabic))
                                 : new Event_Edit(id, title, english, arabic, QStringLiteral("Poster-3.JPG"));
        admintest::pushOver(*m_world, form);
        QSignalSpy finished(form, &WebsiteForm::saveFinished);
        form->save();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        const std::optional<RecordedRequest> request =
            firstTo(news ? QStringLiteral("API/Admin_kw/News/News_Edit") : QStringLiteral("API/Admin_kw/Event/Event_Edit"));
        QVERIFY(request);
        sent.actual = request->form();
        sent.expected = {{"id", id}, {"title", title}};
        // News and events name the same texts differently: desc_en against description_en. The
        // values expected are the same variables that were given to the form.
        sent.expected.append({news ? QStringLiteral("desc_en") : QStringLiteral("description_en"), english});
        sent.expected.append({news ? QStringLiteral("desc_ar") : QStringLiteral("description_ar"), arabic});
        // No new poster: the stored one stays.
        if (!news)
            sent.absent = {QStringLiteral("poster"), QStringLiteral("posterOLD")};
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::video(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
        const bool odd = variant == QLatin1String("odd text");
        const QString description = odd              ? kOddText
                                    : edged(variant) ? kEdged
                                                     : QStringLiteral("Match day — يوم المباراة \n");
        // Outside the odd and edged rows the variant is the stored tag text. In the "no tags" row
        // that is the word "null", which has to go back as such and not as an empty field.
        const QString hashtag = odd ? QStringLiteral("#School") : edged(variant) ? QStringLiteral(" #School ") : variant;
        // The last argument is the text "null", not a null pointer; nothing about it is expected
        // in the request.
        auto* form = admintest::pushOver(*m_world,
                                         new EditVideo(QStringLiteral("24"), description, hashtag, QStringLiteral("null")));
        QSignalSpy finished(form, &EditVideo::updateFinished);
        form->updateVideo();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        const std::optional<RecordedRequest> request = firstTo(QStringLiteral("API/Admin_kw/Videos/Video_Edit"));
        QVERIFY(request);
        sent.actual = partsOf(*request);
        // The description may end in a blank and a line end, as in the usual row, and both belong
        // to what was stored.
        sent.expected = {{"id", "24"}, {"description", description}, {"hashtag", hashtag}};
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::plan(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("staff")), qPrintable(m_world->error));
        // The shared plan of template 3: this teacher's weekly field, one day
        // left empty, Arabic and Latin text.
        Json* stored = nullptr;
        // The server's own plan is changed in place, because the screen is opened by id and reads
        // it from there.
        for (Json& row : server().data().value("ridedidi")["plans"]) {
            if (row.value("id", Json(0)) == Json(3))
                stored = &row;
        }
        QVERIFY(stored);
        Json week;
        for (Json& value : (*stored)["values"]) {
            // Only field 10 is touched. Its week is copied after the change and before the save,
            // so the expected value cannot follow whatever the save writes to the server.
            if (value.value("field_id", Json(0)) == Json(10)) {
                value["value_json"]["thursday"] = edged(variant) ? json::toStd(kEdged) : "Quiz — اختبار قصير";
                week = value["value_json"];
            }
        }
        // Fails if the sample no longer has field 10; otherwise the test would expect an empty
        // value without saying why.
        QVERIFY(week.is_object());
        const bool period = variant == QLatin1String("period odd");
        if (period)
            (*stored)["period_label"] = json::toStd(kOddNote);
        auto* screen = admintest::pushOver(*m_world, new DynamicPlanFormScreen(3));
        // The template and the stored plan arrive separately. Submitting before both are there
        // would send fields without their stored values.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading() && !screen->isPlanPending(), kTimeoutMs);
        QVERIFY(!screen->errorText());
        QSignalSpy finished(screen, &DynamicPlanFormScreen::submitFinished);
        screen->submit();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        const std::optional<RecordedRequest> request = firstTo(QStringLiteral("API/Ridedidi/save_plan"));
        QVERIFY(request);
        const std::optional<Json> body = json::parse(QByteArrayView(request->body));
        QVERIFY(body && body->is_object() && (*body)["values"].is_array());
        for (const Json& value : (*body)["values"]) {
            // Each value is listed under its field's id, as in "field 10", which also keeps these
            // names apart from period_label.
            const QString field = QStringLiteral("field ") + json::textOf(value.value("field_id", Json(nullptr)));
            // A value is held either as JSON or as text, depending on the field; both are dumped
            // the same way. The whole week is compared at once, so the empty day has to come back
            // as well.
            sent.actual.append({field, jsonText(value.contains("value_json") ? value["value_json"]
                                                                                : value.value("value_text", Json(nullptr)))});
        }
        sent.expected = {{QStringLiteral("field 10"), jsonText(week)}};
        // Only the row about the label compares it. It sits at the top of the body and not among
        // the values, so it is added by hand on both sides.
        if (period) {
            sent.actual.append({QStringLiteral("period_label"), json::textOf(body->value("period_label", Json(nullptr)))});
            sent.expected.append({QStringLiteral("period_label"), kOddNote});
        }
        // The other teacher's section is not this teacher's to send.
        sent.absent = {QStringLiteral("field 12")};
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::activity(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
        // The edit always carries a new cover; the title and the old cover's
        // name go back as read.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("cover.png"));
        // A real, though tiny, picture, so that the chosen file can be read as an image and not
        // only found by its name.
        QImage cover(4, 4, QImage::Format_RGB32);
        cover.fill(Qt::darkGreen);
        QVERIFY(cover.save(path));
        PlatformServices::instance().setFilePicker(std::make_shared<OneFilePicker>(path));
        const QString title = variant == QLatin1String("odd title") ? kOddArabic
                              : edged(variant)                      ? kEdged
                                                                    : QStringLiteral(" Science Club — نادي العلوم\n2026");
        auto* form = admintest::pushOver(*m_world, new ActivitiesEdit(QStringLiteral("5"), title,
                                                                      QStringLiteral("Cover-5.JPG")));
        // The picker answers from the event loop, so the cover is not there yet when this call
        // returns; the wait below is what makes the save possible.
        form->pickCover();
        QTRY_VERIFY_WITH_TIMEOUT(form->imageChosen(), kTimeoutMs);
        QSignalSpy finished(form, &ActivitiesEdit::saveFinished);
        form->save();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kTimeoutMs);
        const std::optional<RecordedRequest> request = firstTo(QStringLiteral("API/Admin_kw/Activities/Activities_Edit"));
        QVERIFY(request);
        sent.actual = request->form();
        // "old" is the name of the cover being replaced. Its capitals matter, since file names can
        // differ by letter case alone.
        sent.expected = {{"id", "5"}, {"title", title}, {"old", "Cover-5.JPG"}};
    }();
    return sent;
}

TestRoundTrip::Sent TestRoundTrip::course(const QString& variant)
{
    using namespace round_trip_test;
    Sent sent;
    [&] {
        // The teacher's course, its start as stored (with seconds, or loosely
        // written by another client); or teacher 3's course opened by the
        // administrator (user 2), whose edit must not make it hers; or a
        // course stored without a teacher, which gets none.
        const bool byAdmin = variant == QLatin1String("admin");
        const bool noTeacher = variant == QLatin1String("no teacher");
        QVERIFY2(makeWorld(byAdmin ? QStringLiteral("admin") : QStringLiteral("staff")), qPrintable(m_world->error));
        const bool edges = edged(variant);
        // The rows about teachers and blanks use a plain start time, and the other rows use the
        // variant. "9:5:00" has to come back like that and not as "09:05:00".
        const QString start = byAdmin || noTeacher || edges ? QStringLiteral("08:00:00") : variant;
        // A day name stored with blanks at its edges.
        const QString day = edges ? QStringLiteral(" الاثنين ") : QStringLiteral("الاثنين");
        // Ends 59 seconds into the minute, in all rows, so a form that rounds or drops seconds
        // fails whatever the start is.
        const QString end = QStringLiteral("08:45:59");
        // The teacher is "3" also when the administrator opens the course, so a form that put in
        // the signed-in user would send another id.
        Json row{{"cour_id", "91"}, {"subject", "3"}, {"day", json::toStd(day)}, {"date_start", json::toStd(start)},
                 {"date_end", json::toStd(end)}, {"teacher", "3"}, {"class", "4"}};
        if (noTeacher)
            row.erase("teacher");
        Json stored = row;
        stored["code"] = "25-26";
        server().data().value("attendance")["courses"].push_back(stored);
        // The sheet needs a page to lie over, so a plain widget is pushed in place of the course
        // list.
        QWidget* page = admintest::pushOver(*m_world, new QWidget);
        auto* sheet = new CourseFormSheet(page, Course::fromJson(row));
        // Confirms that the course was taken as an existing one. As a new course it would be saved
        // with another action, and the search below would find nothing.
        QVERIFY(sheet->isEdit());
        QSignalSpy saved(sheet, &CourseFormSheet::saved);
        sheet->submitButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, kTimeoutMs);
        std::optional<RecordedRequest> edit;
        // Going through all requests leaves the last edit in the variable. Other actions use the
        // same address, so its first request need not be the save.
        for (const RecordedRequest& request : server().requestsTo(kCourses)) {
            if (request.formValue(QStringLiteral("action")) == QLatin1String("edit"))
                edit = request;
        }
        QVERIFY(edit);
        sent.actual = edit->form();
        sent.expected = {{"cour_id", "91"}, {"subject", "3"}, {"day", day}, {"date_start", start},
                         {"date_end", end}, {"class", "4"}};
        if (noTeacher)
            sent.absent = {QStringLiteral("teacher")};
        else
            sent.expected.append({QStringLiteral("teacher"), QStringLiteral("3")});
    }();
    return sent;
}

void TestRoundTrip::storedTextField_data()
{
    // False means that the record had no such field, which is passed as an empty optional. That
    // differs from a stored empty text: untouched, the first gives nothing back and the second
    // gives "".
    QTest::addColumn<bool>("carried");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("action");    // "", "prepend" (types "X" first), "replace", "type"
    QTest::addColumn<bool>("partShown");
    QTest::addColumn<QString>("sent");      // what goes back; "-" for nothing
    const QString odd = round_trip_test::kOddText;
    // Longer than is shown, with a line end and a character of two halves
    // where the shown part ends.
    const qsizetype limit = StoredTextEdit::kShownLimit;
    // limit - 1 letters put "\r" in the last place that is shown and "\n" just behind it, so a cut
    // by count alone would split the pair. The next text does the same with the two halves of an
    // emoji.
    QString crlf = QString(limit - 1, QLatin1Char('a')) + QStringLiteral("\r\n") + QString(limit, QLatin1Char('b'));
    QString pair = QString(limit - 1, QLatin1Char('a')) + QString::fromUtf16(u"\U0001F600") + QString(limit, QLatin1Char('c'));
    QTest::newRow("odd text, untouched") << true << odd << "" << false << odd;
    // Only the typed letter changes: line ends, line separators and no-break
    // spaces elsewhere go back as stored.
    QTest::newRow("odd text, edited") << true << odd << "prepend" << false << QStringLiteral("X") + odd;
    QTest::newRow("long, CR LF at the cut, untouched") << true << crlf << "" << true << crlf;
    QTest::newRow("long, CR LF at the cut, edited") << true << crlf << "prepend" << true << QStringLiteral("X") + crlf;
    QTest::newRow("long, two halves at the cut, edited") << true << pair << "prepend" << true << QStringLiteral("X") + pair;
    QTest::newRow("long, replaced") << true << crlf << "replace" << true << "new text";
    // Every part can be edited; the parts the user leaves as shown go back
    // as stored, a walk through the parts is no edit.
    QTest::newRow("long, parts walked, untouched") << true << crlf << "walk" << true << crlf;
    QTest::newRow("long, edited, then parts walked") << true << crlf << "prepend-walk" << true << QStringLiteral("X") + crlf;
    // The emoji does not fit whole into the first part, so that part ends after limit - 1 letters
    // and the second begins with the emoji. "Y" typed at the start of the second part thus lands
    // right before it.
    QTest::newRow("long, second part edited") << true << pair << "next-prepend" << true
                                              << QString(limit - 1, QLatin1Char('a')) + QStringLiteral("Y")
                                                     + QString::fromUtf16(u"\U0001F600") + QString(limit, QLatin1Char('c'));
    // Typing at the end of the last part must add to the very end of the stored text, not to the
    // end of the first part.
    QTest::newRow("long, last part edited at its end") << true << crlf << "last-append" << true << crlf + QStringLiteral("Z");
    QTest::newRow("not carried, untouched") << false << QString() << "" << false << "-";
    QTest::newRow("not carried, typed") << false << QString() << "type" << false << "typed";
    QTest::newRow("empty, untouched") << true << QString() << "" << false << QString();
}

// The shared text field of the edit forms: what it gives back.
void TestRoundTrip::storedTextField()
{
    QFETCH(bool, carried);
    QFETCH(QString, stored);
    QFETCH(QString, action);
    QFETCH(bool, partShown);
    QFETCH(QString, sent);
    StoredTextEdit edit;
    edit.setStoredText(carried ? std::optional<QString>(stored) : std::nullopt);
    QCOMPARE(edit.isPartShown(), partShown);
    // A text document counts its closing paragraph mark as a character, so a part of the full
    // length gives kShownLimit + 1 and an empty one gives 1.
    QVERIFY(edit.document()->characterCount() <= StoredTextEdit::kShownLimit + 1);
    // Loading a text changes the document too; that must not count as an edit by the user.
    QVERIFY(!edit.isEdited());
    if (action == QLatin1String("prepend")) {
        // A new cursor stands at position 0, so the letter goes in front of the part that is
        // shown. The change is made in the document, without keys or focus.
        QTextCursor cursor(edit.document());
        cursor.insertText(QStringLiteral("X"));
    } else if (action == QLatin1String("replace")) {
        edit.replaceText(QStringLiteral("new text"));
    } else if (action == QLatin1String("type")) {
        edit.setFocus();
        QTest::keyClicks(&edit, QStringLiteral("typed"));
    } else if (action == QLatin1String("next-prepend")) {
        // The edit is made in a part that was not on show at the start, so its place has to be
        // counted on from the parts before it.
        QVERIFY(edit.showNextPart());
        QCOMPARE(edit.partNumber(), 2);
        QTextCursor cursor(edit.document());
        cursor.insertText(QStringLiteral("Y"));
    } else if (action == QLatin1String("last-append")) {
        while (edit.showNextPart()) {
        }
        QCOMPARE(edit.partNumber(), edit.partCount());
        QTextCursor cursor(edit.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("Z"));
    } else if (action.endsWith(QLatin1String("walk"))) {
        if (action.startsWith(QLatin1String("prepend"))) {
            QTextCursor cursor(edit.document());
            cursor.insertText(QStringLiteral("X"));
        }
        int parts = 1;
        while (edit.showNextPart()) {
            ++parts;
            QVERIFY(edit.document()->characterCount() <= StoredTextEdit::kShownLimit + 1);
        }
        QCOMPARE(parts, edit.partCount());
        // The texts are 2 * limit + 1 characters long, and two parts hold at most 2 * limit, so at
        // least three are needed.
        QVERIFY(parts >= 3);
        while (edit.showPreviousPart()) {
        }
        QCOMPARE(edit.partNumber(), 1);
    }
    // A walk through the parts replaces what the document holds, yet it is not an edit; every
    // other action with a name is.
    QCOMPARE(edit.isEdited(), !action.isEmpty() && action != QLatin1String("walk"));
    const std::optional<QString> back = edit.sendBack();
    if (sent == QLatin1String("-")) {
        QVERIFY(!back);
    } else {
        QVERIFY(back);
        // The size first: for texts this long a difference in length says more than the texts
        // themselves, and the plain check after it keeps them out of the output.
        QCOMPARE(back->size(), sent.size());
        QVERIFY(*back == sent);
    }
}

void TestRoundTrip::storedTextKeepsWhatWasNotTyped_data()
{
    // Parts are counted from 1, as partNumber() does.
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("marker"); // the caret is put right after it
    QTest::addColumn<QString>("keys");   // "\n": Enter, "\b": Backspace, "<": Home
    QTest::addColumn<QString>("typed");  // what the stored text gains where the caret ends
    // Counted in stored characters, not in keys: one Backspace over a line end takes two of them.
    QTest::addColumn<int>("erased");     // how many stored characters before it go
    QTest::addColumn<int>("back");       // how many stored characters before the marker's end it ends
    // Every part holds "\r\n", U+2028 and U+00A0 in each of its sentences.
    QTest::newRow("typed in part 2") << 2 << "#0100" << "Y" << "Y" << 0 << 0;
    QTest::newRow("typed in part 3") << 3 << "#0170" << "abc" << "abc" << 0 << 0;
    // Enter makes a paragraph in the editor. Which characters it stands for is taken from the
    // text, whose lines end in "\r\n", so two characters are gained.
    QTest::newRow("line end typed in part 2: the text's own") << 2 << "#0100" << "\n" << "\r\n" << 0 << 0;
    QTest::newRow("erased in part 2") << 2 << "#0100" << "\b" << "" << 1 << 0;
    // The caret at the line's start: one Backspace takes the whole "\r\n".
    QTest::newRow("line end erased in part 2") << 2 << "#0100" << "<\b" << "" << 2 << 5;
    // After both letters are erased, the text equals the stored one again, and the field has to
    // say that it is not edited.
    QTest::newRow("typed and erased back in part 2") << 2 << "#0100" << "YZ\b\b" << "" << 0 << 0;
    QTest::newRow("typed in part 1") << 1 << "#0010" << "Y" << "Y" << 0 << 0;
}

// An edit in one part of a long text sends back the stored text with only
// the user's change: before and after walking the parts.
void TestRoundTrip::storedTextKeepsWhatWasNotTyped()
{
    QFETCH(int, part);
    QFETCH(QString, marker);
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(int, erased);
    QFETCH(int, back);
    const QString stored = admintest::longStoredText(15000);
    QString expected = stored;
    // Where the caret ends up in the stored text. For "<\b" the marker "#0100" starts its line:
    // going back its 5 characters gives the line's start, and the 2 before that are the "\r\n" to
    // be erased.
    const qsizetype at = stored.indexOf(marker) + marker.size() - back;
    expected.replace(at - erased, erased, typed);

    StoredTextEdit edit;
    edit.setStoredText(stored);
    const int parts = edit.partCount();
    QVERIFY(parts >= 3);
    for (int shown = 1; shown < part; ++shown)
        QVERIFY(edit.showNextPart());
    // Searched in the part that is shown, so the position counts from the start of that part. The
    // plain text has one character for each position of the document, which is why the index can
    // be used for the cursor.
    const qsizetype inPart = edit.toPlainText().indexOf(marker);
    QVERIFY2(inPart >= 0, "the marker is not in the part shown");
    QTextCursor cursor(edit.document());
    cursor.setPosition(int(inPart + marker.size()));
    edit.setTextCursor(cursor);
    edit.setFocus();
    // Real key presses go through the editor's own handling, unlike the cursor edits in
    // storedTextField, so Enter, Backspace and Home act as they do for a user.
    for (const QChar key : keys) {
        if (key == QLatin1Char('\n'))
            QTest::keyClick(&edit, Qt::Key_Return);
        else if (key == QLatin1Char('\b'))
            QTest::keyClick(&edit, Qt::Key_Backspace);
        else if (key == QLatin1Char('<'))
            QTest::keyClick(&edit, Qt::Key_Home);
        else
            QTest::keyClicks(&edit, QString(key));
    }
    // Compared with the text and not with the number of keys, so the row that types and erases
    // again expects no edit.
    QCOMPARE(edit.isEdited(), expected != stored);
    QCOMPARE(edit.holdsStoredText(), expected == stored);
    QCOMPARE(edit.partNumber(), part);
    // The first pass looks at the text right after typing. Then all parts are walked forth and
    // back, which makes the editor store and reload each one, and the second pass must find the
    // same text.
    for (int walk = 0; walk < 2; ++walk) {
        const std::optional<QString> back = edit.sendBack();
        QVERIFY(back);
        QCOMPARE(back->size(), expected.size());
        // Only worked out for the message. The sizes were found equal just above, so the index is
        // valid in both texts.
        QVERIFY2(*back == expected, qPrintable(QStringLiteral("first difference at %1").arg([&] {
                     qsizetype i = 0;
                     while (i < back->size() && back->at(i) == expected.at(i))
                         ++i;
                     return i;
                 }())));
        while (edit.showNextPart()) {
        }
        while (edit.showPreviousPart()) {
        }
    }
    // One small edit must not cut the text anew and leave the user in another part than before.
    QCOMPARE(edit.partCount(), parts);
}

void TestRoundTrip::storedTextCutsWhereAReaderSees_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("lineEnds");  // line ends in stored
    QTest::addColumn<bool>("atWords");  // every part but the last ends after a space
    const qsizetype limit = StoredTextEdit::kShownLimit;
    // The letter takes the last place shown and its two marks follow behind the limit. A cut there
    // would start the next part with marks that have no letter.
    QTest::newRow("letter and its marks at the cut")
        << QString(limit - 1, QLatin1Char('a')) + QString::fromUtf16(u"\u0628\u0651\u064E") + QString(limit, QLatin1Char('c'))
        << 0 << false;
    QTest::newRow("marks of a letter across the cut")
        << QString(limit - 2, QLatin1Char('a')) + QString::fromUtf16(u"\u0628\u0651\u064E\u0652") + QString(limit, QLatin1Char('c'))
        << 0 << false;
    QTest::newRow("CR LF at the cut") << QString(limit - 1, QLatin1Char('a')) + QStringLiteral("\r\n") + QString(limit, QLatin1Char('b'))
                                      << 1 << false;
    // Three emoji joined by U+200D. The first takes two places and its joiner the last one before
    // the limit, so the cut would fall right behind the joiner.
    QTest::newRow("joined emoji at the cut")
        << QString(limit - 3, QLatin1Char('a')) + QString::fromUtf16(u"\U0001F469\u200D\U0001F469\u200D\U0001F467")
               + QString(limit, QLatin1Char('c'))
        << 0 << false;
    // Each repeat has two words with marks and a space after each, which leaves a space within
    // reach of any cut; every part except the last can therefore end after one.
    QTest::newRow("Arabic words") << QStringLiteral("كلمةٌ مشكولةٌ ").repeated(1000) << 0 << true;
    // The last space before the cut lies a few hundred characters back.
    QTest::newRow("a long run without spaces across the cut")
        << QStringLiteral("كلمة ").repeated(int(limit - 150) / 5) + QString(300, QLatin1Char('x'))
               + QStringLiteral(" كلمة").repeated(1000)
        << 0 << true;
}

// A long text is cut into parts where a reader sees a break: a letter keeps
// its marks, a "\r\n" stays whole, joined emoji stay joined, and between
// words where there are words.
void TestRoundTrip::storedTextCutsWhereAReaderSees()
{
    QFETCH(QString, stored);
    QFETCH(int, lineEnds);
    QFETCH(bool, atWords);
    StoredTextEdit edit;
    edit.setStoredText(stored);
    QVERIFY(edit.isPartShown());
    // Characters that belong to the one before them: marks of three kinds, the second half of a
    // pair, and the joiner. A part that begins with one has been cut through something a reader
    // sees as a whole.
    const auto joins = [](QChar c) {
        return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining
               || c.category() == QChar::Mark_Enclosing || c.isLowSurrogate() || c.unicode() == 0x200D;
    };
    int separators = 0;
    QString before;
    do {
        // The raw text is taken because toPlainText() would turn paragraph marks and no-break
        // spaces into other characters. A line end appears here as one paragraph mark.
        const QString part = edit.document()->toRawText();
        QVERIFY(!part.isEmpty());
        QVERIFY(part.size() <= StoredTextEdit::kShownLimit);
        // Summed over all parts. A "\r\n" cut in two would count as two line ends and give a
        // higher sum than expected.
        separators += int(part.count(QChar::ParagraphSeparator));
        if (!before.isEmpty()) {
            QVERIFY2(!joins(part.front()), qPrintable(QStringLiteral("a part starts with U+%1")
                                                          .arg(part.front().unicode(), 4, 16, QLatin1Char('0'))));
            // Looks at the cut from the other side: a part must not end with the first half of a
            // pair or with a joiner that waits for the next emoji.
            QVERIFY(!before.back().isHighSurrogate() && before.back().unicode() != 0x200D);
            if (atWords)
                QVERIFY(before.back().isSpace());
        }
        before = part;
    } while (edit.showNextPart());
    QCOMPARE(separators, lineEnds);
    // Every part has been on show by now, and the stored text still has to come back unchanged.
    QCOMPARE(edit.sendBack(), std::optional<QString>(stored));
}

void TestRoundTrip::storedLineField_data()
{
    // The stored text may have line ends, which a one-line field cannot show as such; it has to
    // keep them all the same.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("action");  // "", "focus", "clear", "append", "keys", "set"
    QTest::addColumn<QString>("sent");
    const qsizetype limit = TextField::kShownLimit;
    // Past what is shown, with a line end and a character of two halves
    // where the cut falls.
    const QString crlf = QString(limit - 1, QLatin1Char('a')) + QStringLiteral("\r\n") + QString(limit, QLatin1Char('b'));
    const QString pair =
        QString(limit - 1, QLatin1Char('a')) + QString::fromUtf16(u"\U0001F600") + QString(limit, QLatin1Char('c'));
    // Longer than a line edit holds (32767 characters).
    const QString huge = QString(40000, QLatin1Char('d'));
    QTest::newRow("short, untouched") << QStringLiteral("ab\r\ncd") << "" << QStringLiteral("ab\r\ncd");
    QTest::newRow("long, CR LF at the cut, untouched") << crlf << "" << crlf;
    QTest::newRow("long, two halves at the cut, untouched") << pair << "" << pair;
    QTest::newRow("past a line's room, untouched") << huge << "" << huge;
    // Reaching for the field shows the whole text; that alone is no edit.
    QTest::newRow("long, focused, untouched") << crlf << "focus" << crlf;
    // Even on focus the line holds just the first 32767 of the 40000 characters. What goes back
    // must still be the whole text, so it cannot be taken from the line.
    QTest::newRow("past a line's room, focused, untouched") << huge << "focus" << huge;
    QTest::newRow("long, cleared") << pair << "clear" << QString();
    // The expected text keeps the full emoji in the middle. Typing happens after the whole text
    // has replaced the cut one, so neither the ellipsis nor the cut may reach the result.
    QTest::newRow("long, typed at its end") << pair << "append" << pair + QStringLiteral("Z");
    // Keys reaching the field first show the whole text, then type into it.
    QTest::newRow("long, typed into at once") << pair << "keys" << QStringLiteral("Y") + pair;
    QTest::newRow("long, replaced by the form") << crlf << "set" << QStringLiteral("new");
}

// The one-line field of the edit forms shows a long stored text cut until the
// user reaches for it, and still gives back exactly what it read.
void TestRoundTrip::storedLineField()
{
    QFETCH(QString, stored);
    QFETCH(QString, action);
    QFETCH(QString, sent);
    TextField field;
    field.setStoredText(stored);
    QLineEdit* line = field.lineEdit();
    // Exactly kShownLimit characters still fit; the cut begins one above that.
    const bool cut = stored.size() > TextField::kShownLimit;
    QCOMPARE(field.isCutShown(), cut);
    // What is laid out: a cut form, the text's start and an ellipsis.
    QVERIFY(line->text().size() <= TextField::kShownLimit + 1);
    // The cut form is the start of the text with U+2026 behind it. Without that last character it
    // has to be found at the very start of what was stored.
    if (cut) {
        QVERIFY(line->text().endsWith(QChar(0x2026)));
        QVERIFY(stored.startsWith(line->text().chopped(1)));
    }
    QVERIFY(!field.isEdited());
    // text() speaks for the whole value even while the line shows it cut, up to the length a line
    // can hold. Code that reads it does not see the ellipsis.
    QCOMPARE(field.text(), stored.left(line->maxLength()));
    if (action == QLatin1String("focus") || action == QLatin1String("clear") || action == QLatin1String("append")) {
        // The event is sent by hand, so the result does not depend on the test's window getting
        // the focus from the system.
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(line, &in);
        QVERIFY(!field.isCutShown());
        // The line edit now holds what it holds of the whole text.
        QCOMPARE(line->text(), stored.left(32767));
        QVERIFY(!field.isEdited());
    }
    if (action == QLatin1String("clear")) {
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
    } else if (action == QLatin1String("append")) {
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral("Z"));
    } else if (action == QLatin1String("keys")) {
        // No focus event comes first here: the Home key itself has to bring in the whole text, and
        // the letter then goes in front of it.
        QTest::keyClick(line, Qt::Key_Home);
        QTest::keyClicks(line, QStringLiteral("Y"));
    } else if (action == QLatin1String("set")) {
        field.setText(QStringLiteral("new"));
    }
    // Focus is left out: reaching for the field is not a change.
    const bool edited = action == QLatin1String("clear") || action == QLatin1String("append")
                        || action == QLatin1String("keys") || action == QLatin1String("set");
    QCOMPARE(field.isEdited(), edited);
    // After an edit the line is what counts, and both ways of reading the field have to agree on
    // it.
    if (edited)
        QCOMPARE(field.text(), line->text());
    const std::optional<QString> back = field.sendBack();
    QVERIFY(back);
    QCOMPARE(back->size(), sent.size());
    QVERIFY(*back == sent);
}

void TestRoundTrip::passwordThatDoesNotDecrypt_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("decrypts");
    QTest::newRow("legacy plain value") << QStringLiteral("Student1pass") << false;
    QTest::newRow("not Base64 at all") << QStringLiteral("كلمة سر") << false;
    QTest::newRow("Base64 with other fill bits") << QStringLiteral("QR==") << false;
    QTest::newRow("empty") << QString() << true;
    // The "enc:" start is a sign for the test, not part of any stored value. Encrypting needs the
    // key in use, so it is left until the world is running.
    QTest::newRow("encrypted Latin") << QStringLiteral("enc:Student1pass") << true;
    QTest::newRow("encrypted Arabic") << QStringLiteral("enc:كلمة-سر-2") << true;
}

// Decryption tells a value encrypted under the key in use from one that is
// not, and the edit forms show the latter as it is stored.
void TestRoundTrip::passwordThatDoesNotDecrypt()
{
    QFETCH(QString, stored);
    QFETCH(bool, decrypts);
    QVERIFY2(makeWorld(QStringLiteral("admin")), qPrintable(m_world->error));
    QString plain;
    if (stored.startsWith(QLatin1String("enc:"))) {
        // Removes the four characters of the sign. What remains is both the text to encrypt and
        // the one the field has to show later.
        plain = stored.mid(4);
        stored = EncryptData::encryptSalsa20(plain).value_or(QString());
        QVERIFY(!stored.isEmpty());
    }
    // An empty optional means that the value is not cipher text under this key. An empty stored
    // value counts as readable and gives an empty text.
    const std::optional<QString> read = EncryptData::tryDecryptSalsa20(stored);
    QCOMPARE(read.has_value(), decrypts);
    if (decrypts)
        QCOMPARE(*read, plain);

    // The record has only the fields this test needs; the stored password is the one that matters.
    const Json row{{"stud_id", "1001"}, {"stud_name", "x"}, {"class_id", "5"}, {"stud_username", "student1"},
                   {"stud_password", json::toStd(stored)}, {"state", "1"}};
    StudentEdit* form = admintest::pushOver(*m_world, StudentEdit::fromRow(row));
    auto* field = form->findChild<TextField*>(QStringLiteral("studentPasswordField"));
    QVERIFY(field);
    // A value that is not cipher text is shown as stored.
    QCOMPARE(field->text(), decrypts ? plain : stored);
    // The hint tells the user which case it is: a password that could be read, or one that is kept
    // as stored.
    QCOMPARE(field->lineEdit()->placeholderText(), decrypts ? StudentForm::passwordHint() : StudentForm::keptPasswordHint());

    // A new password typed over one that does not decrypt is sent encrypted.
    if (!decrypts) {
        field->setText(QStringLiteral("New-pass 9"));
        form->submit();
        const std::optional<RecordedRequest> request = firstTo(round_trip_test::kStudentEdit);
        QVERIFY(request);
        // Works as a comparison because the same text gives the same cipher text under one key. A
        // form that kept sending the old value, or sent the new one as plain text, fails here.
        QCOMPARE(request->formValue(QStringLiteral("pass")), EncryptData::encryptSalsa20(QStringLiteral("New-pass 9")).value());
        // The answer to the save has to arrive while the server still runs, since cleanup takes
        // the world away right after.
        QTRY_COMPARE_WITH_TIMEOUT(net::writesInFlight(), 0, round_trip_test::kTimeoutMs);
    }
}

void TestRoundTrip::templateTypeRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");  // -1: not a type this version knows
    QTest::addColumn<QString>("label");
    QTest::newRow("rating_report") << "rating_report" << int(TemplateType::ratingReport) << "تقرير تقييم";
    // Letter case does not change the type that is recognised. The stored spelling is a separate
    // matter and is kept by the template form's save.
    QTest::newRow("Rating_Report") << "Rating_Report" << int(TemplateType::ratingReport) << "تقرير تقييم";
    QTest::newRow("BUZZ_GROUPED") << "BUZZ_GROUPED" << int(TemplateType::buzzGrouped) << "Buzz مجمّع";
    QTest::newRow("Buzz_Flat") << "Buzz_Flat" << int(TemplateType::buzzFlat) << "Buzz مسطّح";
    // A type unknown here is no error: its label is simply the stored text.
    QTest::newRow("quiz_v2") << "quiz_v2" << -1 << "quiz_v2";
    QTest::newRow("empty") << "" << -1 << "";
}

// One rule for the type's text, wherever it is read.
void TestRoundTrip::templateTypeRule()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, label);
    // Empty for an unknown text, which lets callers tell such a type from a real rating report.
    const std::optional<TemplateType> known = plan_enums::knownTemplateType(text);
    QCOMPARE(known.has_value(), type >= 0);
    if (known)
        QCOMPARE(int(*known), type);
    bool ok = true;
    const Json value(json::toStd(text));
    // This reader has to return some type, so "quiz_v2" gives ratingReport and leaves ok true.
    // Whoever needs to know whether the type was known has to ask knownTemplateType instead.
    QCOMPARE(int(plan_enums::templateTypeFromJson(&value, ok)), type >= 0 ? type : int(TemplateType::ratingReport));
    QVERIFY(ok);
    QCOMPARE(RidedidiDashboardScreen::typeLabel(text), label);
    PlanTemplate plan;
    plan.templateType = text;
    // For an unknown text type is -1, so no student may be required, although the reader above
    // falls back to ratingReport. The rule thus has to look at the text and not at the fallback.
    QCOMPARE(plan.requiresStudent(), type == int(TemplateType::ratingReport));
    QCOMPARE(PlanTemplate::isGroupedBuzzType(text), type == int(TemplateType::buzzGrouped));
    // Both Buzz types count here, while the check before it accepts the grouped one alone.
    QCOMPARE(PlanTemplate::isBuzzType(text), type == int(TemplateType::buzzFlat) || type == int(TemplateType::buzzGrouped));
}

// The test class is declared in a .cpp file, so the code moc makes for its Q_OBJECT has to be
// included at the end of this one, after the class.
VELMORA_TEST_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
