#include "Services/Network/AdminAnswer.h"

#include "Services/AppServices.h"
#include "Services/FailureWords.h"
#include "Services/Network/StoredWrites.h"

#include <QDebug>
#include <QUrl>

namespace net {

namespace admin_answer {

AdminAnswer failure(int status, const QString& reason)
{
    AdminAnswer answer;
    answer.outcome = AnswerOutcome::Failure;
    answer.status = status;
    answer.reason = reason;
    return answer;
}

AdminAnswer otherStatus(int status)
{
    AdminAnswer answer;
    answer.outcome = AnswerOutcome::OtherStatus;
    answer.status = status;
    answer.reason = QStringLiteral("status not read");
    return answer;
}

bool twoHundreds(int status)
{
    return status >= 200 && status <= 299;
}

// A 2xx whose answer does not say whether the change was made: the server
// took the request, so it may be stored. Any other status fails.
AdminAnswer withoutMarker(int status, const QString& reason)
{
    AdminAnswer answer = failure(status, reason);
    if (twoHundreds(status)) {
        answer.outcome = AnswerOutcome::Unknown;
        answer.reason += QStringLiteral(": outcome unknown");
    }
    return answer;
}

// A decoded answer whose verdict is the JSON boolean under key: a success
// when it equals success, a refusal otherwise; its messageKey (a text or a
// number) handed on.
AdminAnswer readBooleanVerdict(int status, Json body, const char* key, bool success, const char* messageKey)
{
    if (!json::isRow(body))
        return withoutMarker(status, QStringLiteral("answer not a map"));
    const Json* verdict = json::member(body, key);
    if (!verdict || !verdict->is_boolean())
        return withoutMarker(status, QStringLiteral("\"%1\" not a boolean").arg(QLatin1String(key)));
    AdminAnswer answer;
    answer.status = status;
    answer.outcome = verdict->get<bool>() == success ? AnswerOutcome::Success : AnswerOutcome::Refused;
    if (answer.outcome == AnswerOutcome::Refused)
        answer.reason = QStringLiteral("refused");
    if (const Json* message = json::member(body, messageKey))
        answer.message = json::scalarText(*message);
    answer.body = std::move(body);
    return answer;
}

// The "error" rule: "error" false on success.
AdminAnswer readErrorFlag(int status, Json body)
{
    return readBooleanVerdict(status, std::move(body), "error", false, "msg");
}

// The branch and exam requests' answer: {"status": "success" | other,
// "message": text}; a 2xx without a "status" text does not say.
AdminAnswer readStatusField(int status, Json body)
{
    if (!json::isRow(body))
        return withoutMarker(status, QStringLiteral("answer not a map"));
    const Json* message = json::member(body, "message");
    if (message && !message->is_null() && !message->is_string())
        return failure(status, QStringLiteral("\"message\" not a text"));
    const Json* verdict = json::member(body, "status");
    if (!verdict || !verdict->is_string())
        return withoutMarker(status, QStringLiteral("\"status\" not a text"));
    AdminAnswer answer;
    answer.status = status;
    const bool success = verdict && verdict->is_string() && verdict->get<std::string>() == "success";
    answer.outcome = success ? AnswerOutcome::Success : AnswerOutcome::Refused;
    if (!success)
        answer.reason = QStringLiteral("refused");
    if (message && message->is_string())
        answer.message = json::fromStd(message->get<std::string>());
    answer.body = std::move(body);
    return answer;
}

// The lesson-plan answer: {"success": true | false, "message": text or
// number}, under any status.
AdminAnswer readSuccessFlag(int status, Json body)
{
    return readBooleanVerdict(status, std::move(body), "success", true, "message");
}

// The push answer: {"status": "ok" | other, "message": text or number}; a
// value that is not a map is a refusal that says no more than itself.
AdminAnswer readStatusOk(int status, Json body)
{
    if (!json::isRow(body)) {
        AdminAnswer answer;
        answer.status = status;
        answer.outcome = AnswerOutcome::Refused;
        answer.reason = QStringLiteral("refused: answer not a map");
        answer.body = std::move(body);
        return answer;
    }
    const Json* verdict = json::member(body, "status");
    AdminAnswer answer;
    answer.status = status;
    const bool success = verdict && verdict->is_string() && verdict->get<std::string>() == "ok";
    answer.outcome = success ? AnswerOutcome::Success : AnswerOutcome::Refused;
    if (!success)
        answer.reason = QStringLiteral("refused");
    if (const Json* message = json::member(body, "message"))
        answer.message = json::scalarText(*message);
    answer.body = std::move(body);
    return answer;
}

// A 2xx whose body is no JSON: the server took the request and answered
// something the app cannot read, so the change may have been made.
AdminAnswer unreadable(int status)
{
    AdminAnswer answer = failure(status, QStringLiteral("answer not JSON: outcome unknown"));
    answer.outcome = AnswerOutcome::Unknown;
    return answer;
}

} // namespace admin_answer

namespace admin_answer {

AdminAnswer readByRule(const Reply& reply, AnswerRule rule)
{
    if (!reply.answered()) {
        AdminAnswer answer = failure(0, reply.errorString.isEmpty() ? QStringLiteral("no answer") : reply.errorString);
        if (reply.sent) {
            answer.outcome = AnswerOutcome::Unknown;
            answer.reason += QStringLiteral(", sent: outcome unknown");
        }
        return answer;
    }
    const int status = reply.status;

    // A 401 says the session has ended, under every rule (also where the
    // body is read whatever the status): the change was not made, and the
    // transport signs the user out as a read's 401 does.
    if (status == 401) {
        AdminAnswer answer = otherStatus(status);
        answer.reason = QStringLiteral("session ended");
        return answer;
    }

    // The uploads' rules read any status below 500 as their base rule does.
    if (rule == AnswerRule::BelowServerError || rule == AnswerRule::DecodeFirstBelowServerError) {
        if (status >= 500)
            return failure(status, QStringLiteral("status 500 or above"));
        rule = rule == AnswerRule::BelowServerError ? AnswerRule::Plain : AnswerRule::DecodeFirst;
    }

    // Every rule that reads the status reads any 2xx as it reads a 200: a
    // change the server stored is never reported failed for its 201. A 2xx
    // other than 200 with no body at all says it was done without saying
    // how: the change may have been made.
    const bool success = status >= 200 && status <= 299;
    if (success && status != 200 && reply.body.isEmpty() && rule != AnswerRule::StatusIgnored
        && rule != AnswerRule::DecodeFirstStatusField && rule != AnswerRule::SuccessFlag
        && rule != AnswerRule::StatusOnly) {
        AdminAnswer answer = failure(status, QStringLiteral("empty answer: outcome unknown"));
        answer.outcome = AnswerOutcome::Unknown;
        return answer;
    }

    if (rule == AnswerRule::StatusOnly) {
        if (!success)
            return otherStatus(status);
        AdminAnswer answer;
        answer.outcome = AnswerOutcome::Success;
        answer.status = status;
        return answer;
    }
    if (success && !reply.json())
        return unreadable(status);

    switch (rule) {
    case AnswerRule::StatusOk: {
        if (!success)
            return otherStatus(status);
        return readStatusOk(status, *reply.json());
    }
    case AnswerRule::Multipart: {
        if (!success)
            return failure(status, QStringLiteral("status outside 200-299"));
        std::optional<Json> body = reply.json();
        if (!body)
            return failure(status, QStringLiteral("answer not JSON"));
        return readErrorFlag(status, std::move(*body));
    }
    case AnswerRule::Plain: {
        if (!success)
            return otherStatus(status);
        std::optional<Json> body = reply.json();
        if (!body)
            return failure(status, QStringLiteral("answer not JSON"));
        return readErrorFlag(status, std::move(*body));
    }
    case AnswerRule::DecodeFirst: {
        std::optional<Json> body = reply.json();
        if (!body)
            return failure(status, QStringLiteral("answer not JSON"));
        if (!success)
            return otherStatus(status);
        return readErrorFlag(status, std::move(*body));
    }
    case AnswerRule::StatusIgnored: {
        std::optional<Json> body = reply.json();
        if (!body)
            return failure(status, QStringLiteral("answer not JSON"));
        return readErrorFlag(status, std::move(*body));
    }
    case AnswerRule::DecodeFirstStatusField: {
        std::optional<Json> body = reply.json();
        if (!body)
            return failure(status, QStringLiteral("answer not JSON"));
        return readStatusField(status, std::move(*body));
    }
    case AnswerRule::SuccessFlag: {
        std::optional<Json> body = reply.json();
        if (!body)
            return failure(status, QStringLiteral("answer not JSON"));
        return readSuccessFlag(status, std::move(*body));
    }
    case AnswerRule::BelowServerError:
    case AnswerRule::DecodeFirstBelowServerError:
    case AnswerRule::StatusOnly:
        break;  // read above
    }
    return failure(status, QStringLiteral("unknown rule"));
}

} // namespace admin_answer

AdminAnswer readAnswer(const Reply& reply, AnswerRule rule)
{
    AdminAnswer answer = admin_answer::readByRule(reply, rule);
    // Read inside a write's handler, this is the sender's verdict until it
    // gives another.
    judgeWrite(answer);
    return answer;
}

bool unreadableOutcome(const Reply& reply)
{
    return reply.unknown() || (reply.answered() && admin_answer::twoHundreds(reply.status) && !reply.json());
}

namespace admin_answer {

// The place to look after a write to a path: the first fragment of the
// path that names it, in both languages.
struct Place {
    const char* fragment;
    const char* place;
    const char* placeEnglish;
    bool everyone = false;  // a place every signed-in user can open, not only the staff
};

const Place* placeOf(const QString& url)
{
    // More specific fragments come before the ones they hold ("AdsStaff"
    // before "Staff", the exam's marks before the grade files).
    static constexpr Place places[] = {
        {"/AdsStaff/", "الملفات المرفوعة", "the uploaded files"},
        {"/Exam/add_degree", "درجات الامتحان", "the exam's marks"},
        {"/Attendance/courses", "الكورس الدراسي", "the courses"},
        {"/Admin_kw/Report/", "تقارير الطلاب", "the students' reports"},
        {"/NewsPanel/", "شريط الأخبار", "the news ticker"},
        {"/Pay/", "قائمة الدفعات", "the payments list"},
        {"addPay", "قائمة الدفعات", "the payments list"},
        {"Student_", "قائمة الطلاب", "the students list"},
        {"/Student/StudentImg", "صورة الحساب", "your account picture", true},
        {"Staff", "قائمة الكادر", "the staff list"},
        {"degree", "درجات الطلاب", "the students' marks"},
        {"Degree", "درجات الطلاب", "the students' marks"},
        {"report", "تقارير الطلاب", "the students' reports"},
        {"Attendance", "سجل الحضور", "the attendance record"},
        {"attendance", "سجل الحضور", "the attendance record"},
        {"Exam", "قائمة الامتحانات", "the exams list"},
        {"exam", "قائمة الامتحانات", "the exams list"},
        {"plan", "قائمة الخطط", "the plans list"},
        {"Plan", "قائمة الخطط", "the plans list"},
        {"Template", "قائمة القوالب", "the templates list"},
        {"template", "قائمة القوالب", "the templates list"},
        {"/Ads", "قائمة التبليغات", "the announcements list"},
        {"Notification", "قائمة الإشعارات", "the notifications list"},
        {"Contact", "رسائل التواصل", "the contact messages"},
        {"Photos", "معرض الصور", "the photo gallery"},
        {"Video", "قائمة الفيديوهات", "the videos list"},
        {"Event", "قائمة الفعاليات", "the events list"},
        {"News", "قائمة الأخبار", "the news list"},
        {"Slider", "صور الواجهة", "the front page pictures"},
        {"Calender", "التقويم", "the calendar"},
        {"Class", "قائمة الصفوف", "the classes list"},
        {"Unit", "قائمة الوحدات", "the units list"},
        {"Season", "قائمة الجلسات", "the sessions list"},
        {"Branch", "قائمة الفروع", "the branches list"},
        {"Top", "لوحة المتفوقين", "the top students board"},
        {"Activit", "قائمة النشاطات", "the activities list"},
        {"activities_student", "قائمة النشاطات", "the activities list", true},
        {"Comment", "التعليقات", "the comments", true},
        {"Like", "المنشور", "the post", true},
        {"like", "المنشور", "the post", true},
        {"Follow", "الملف الشخصي", "the profile", true},
        {"follow", "الملف الشخصي", "the profile", true},
        {"Post", "المنشورات", "the posts", true},
    };
    const QString path = QUrl(url).path();
    for (const Place& candidate : places) {
        if (path.contains(QLatin1String(candidate.fragment)))
            return &candidate;
    }
    return nullptr;
}

// Only a place the signed-in user can open is named; anyone else is told
// what to do instead of where to look. (Signed out, the staff's writes
// cannot be made at all; only the contact form is sent.)
bool staffPlacesOpen()
{
    const SessionValues& values = session();
    return values.anyStaff() || !values.anyRole();
}

} // namespace admin_answer

QString unknownText(const QString& url, bool answered)
{
    using namespace admin_answer;
    // An answer that came and could not be read is not told as none.
    const QString opening = answered ? QStringLiteral("ردّ الخادم لكن تعذرت قراءة رده")
                                     : QStringLiteral("لم يصل رد الخادم");
    if (isStudentsMessage(url))
        return opening
            + QStringLiteral("، وقد تكون رسالتك قد وصلت إلى المدرسة. لا ترسلها مرة أخرى الآن إلا إن كنت متأكدًا أنها "
                             "لم تصل؛ يمكنك أن تتصل بالمدرسة هاتفيًا لتتأكد، أو أن ترسلها من جديد إن لم يصلك رد "
                             "منها خلال أيام.");
    const QString maySaved = opening + QStringLiteral("، وقد يكون التغيير قد حُفظ. ");
    const Place* found = placeOf(url);
    if (found && (found->everyone || staffPlacesOpen()))
        return maySaved
            + QStringLiteral("تحقق من %1 قبل المحاولة مرة أخرى.").arg(QString::fromUtf8(found->place));
    if (staffPlacesOpen())
        return maySaved + QStringLiteral("تحقق من القائمة قبل المحاولة مرة أخرى.");
    return maySaved
        + QStringLiteral("لا تُعِد المحاولة الآن؛ افتح الصفحة من جديد بعد قليل لترى إن ظهر التغيير.");
}

QString unknownText(const AdminAnswer& answer, const QString& url)
{
    return unknownText(url.isEmpty() ? answer.url : url, answered(answer));
}

bool isStudentsMessage(const QString& url)
{
    return QUrl(url).path().contains(QLatin1String("Contact")) && !session().anyStaff();
}

QString unknownTextEnglish(const QString& url, bool answered)
{
    using namespace admin_answer;
    const QString opening = answered ? QStringLiteral("The server answered, but its answer could not be read")
                                     : QStringLiteral("The server did not answer");
    if (isStudentsMessage(url))
        return opening
            + QStringLiteral(", and the school may already have your message. Do not send it again now unless you are "
                             "sure it did not arrive; you can call the school to make sure, or send it again if no "
                             "answer comes within a few days.");
    const QString maySaved = opening + QStringLiteral(", and the change may have been saved. ");
    const Place* found = placeOf(url);
    if (found && (found->everyone || staffPlacesOpen()))
        return maySaved + QStringLiteral("Check %1 before trying again.").arg(QLatin1String(found->placeEnglish));
    if (staffPlacesOpen())
        return maySaved + QStringLiteral("Check the list before trying again.");
    return maySaved
        + QStringLiteral("Do not try again now; open the page again in a little while to see whether the change shows.");
}

bool sessionEnded(const AdminAnswer& answer)
{
    return answer.status == 401;
}

bool sessionEnded(const Reply& reply)
{
    return reply.status == 401;
}

QString otherStatusText(const AdminAnswer& answer, const QString& pageWords)
{
    return sessionEnded(answer) ? failureWords(answer) : pageWords;
}

QString failureText(const AdminAnswer& answer, const QString& url, const QString& failed)
{
    if (answer.outcome == AnswerOutcome::Unknown)
        return unknownText(answer, url);
    return otherStatusText(answer, failed);
}

QString failureWords(const AdminAnswer& answer)
{
    // A write never sent may carry the application's own sentence (a file
    // that could not be read), which says more than "no connection".
    const QString own = answer.status == 0 && answer.outcome == AnswerOutcome::Failure
                            ? answer.message.value_or(QString())
                            : QString();
    return failure_words::userWords(answer.status > 0 ? std::optional<int>(answer.status) : std::nullopt, own);
}

QString answerText(const AdminAnswer& answer, const QString& url, const QString& failed)
{
    switch (answer.outcome) {
    case AnswerOutcome::Success:
    case AnswerOutcome::Refused: {
        const QString said = answer.message.value_or(QString());
        return said.trimmed().isEmpty() || failure_words::hasConnectionWords(said) ? failed : said;
    }
    case AnswerOutcome::Unknown:
        return unknownText(answer, url);
    case AnswerOutcome::OtherStatus:
    case AnswerOutcome::Failure:
        break;
    }
    if (sessionEnded(answer))
        return failureWords(answer);
    // A failure before sending may carry the application's own sentence.
    if (answer.message && !answer.message->trimmed().isEmpty() && answer.status == 0)
        return *answer.message;
    return failed.isEmpty() ? failureWords(answer) : failed + QLatin1Char('\n') + failureWords(answer);
}

QString failureText(const Reply& reply, const QString& url, const QString& failed)
{
    return reply.unknown() ? unknownText(url) : failed;
}

WriteEnd writeEnd(const AdminAnswer& answer)
{
    switch (answer.outcome) {
    case AnswerOutcome::Success:
        return WriteEnd::Done;
    case AnswerOutcome::Unknown:
        return WriteEnd::Unknown;
    case AnswerOutcome::Refused:
    case AnswerOutcome::OtherStatus:
    case AnswerOutcome::Failure:
        break;
    }
    return WriteEnd::Failed;
}

bool answered(const AdminAnswer& answer)
{
    return answer.status > 0;
}

void judgeWrite(const AdminAnswer& answer)
{
    judgeWrite(writeEnd(answer), answered(answer));
}

void tellLeftPage(const AdminAnswer& answer, const QString& url)
{
    tellLeftPage(writeEnd(answer), url.isEmpty() ? answer.url : url, answered(answer));
}

void logAnswer(const QString& method, const QString& url, const AdminAnswer& answer)
{
    if (answer.succeeded())
        return;
    if (answer.outcome == AnswerOutcome::Refused) {
        qInfo().noquote() << logLine(method, url) << "refused: status" << answer.status;
        return;
    }
    logFailure(method, url, answer.status, answer.reason);
}

QObject* postFormAnswer(const QString& url, const FormBody& form, QObject* context, AnswerRule rule,
                        AnswerHandler handler)
{
    return postForm(url, form, context, [url, rule, handler = std::move(handler)](const Reply& reply) {
        AdminAnswer answer = readAnswer(reply, rule);
        answer.url = url;
        logAnswer(QStringLiteral("POST"), url, answer);
        if (answer.outcome == AnswerOutcome::Success || answer.outcome == AnswerOutcome::Unknown)
            announceStored(url);
        if (handler)
            handler(answer);
    });
}

} // namespace net
