#include "Services/Network/AdminAnswer.h"

#include "Services/AppServices.h"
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

// The "error" rule on a decoded answer: a map whose "error" is a JSON
// boolean, false on success.
AdminAnswer readErrorFlag(int status, Json body)
{
    if (!json::isRow(body))
        return failure(status, QStringLiteral("answer not a map"));
    const Json* error = json::member(body, "error");
    if (!error || !error->is_boolean())
        return failure(status, QStringLiteral("\"error\" not a boolean"));
    AdminAnswer answer;
    answer.status = status;
    answer.outcome = error->get<bool>() ? AnswerOutcome::Refused : AnswerOutcome::Success;
    if (answer.outcome == AnswerOutcome::Refused)
        answer.reason = QStringLiteral("refused");
    if (const Json* message = json::member(body, "msg"))
        answer.message = json::scalarText(*message);
    answer.body = std::move(body);
    return answer;
}

// The branch requests' answer: {"status": "success" | other, "message": text}.
AdminAnswer readStatusField(int status, Json body)
{
    if (!json::isRow(body))
        return failure(status, QStringLiteral("answer not a map"));
    const Json* message = json::member(body, "message");
    if (message && !message->is_null() && !message->is_string())
        return failure(status, QStringLiteral("\"message\" not a text"));
    const Json* verdict = json::member(body, "status");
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

AdminAnswer readAnswer(const Reply& reply, AnswerRule rule)
{
    using namespace admin_answer;
    if (!reply.answered()) {
        AdminAnswer answer = failure(0, reply.errorString.isEmpty() ? QStringLiteral("no answer") : reply.errorString);
        if (reply.sent) {
            answer.outcome = AnswerOutcome::Unknown;
            answer.reason += QStringLiteral(", sent: outcome unknown");
        }
        return answer;
    }
    const int status = reply.status;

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
        && rule != AnswerRule::DecodeFirstStatusField && rule != AnswerRule::StatusOnly) {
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
    case AnswerRule::BelowServerError:
    case AnswerRule::DecodeFirstBelowServerError:
    case AnswerRule::StatusOnly:
        break;  // read above
    }
    return failure(status, QStringLiteral("unknown rule"));
}

QString unknownText(const QString& url)
{
    // The first fragment of the path that names the place to look.
    struct Place {
        const char* fragment;
        const char* place;
        bool everyone = false;  // a place every signed-in user can open, not only the staff
    };
    // More specific fragments come before the ones they hold ("AdsStaff"
    // before "Staff", the exam's marks before the grade files).
    static constexpr Place places[] = {
        {"/AdsStaff/", "الملفات المرفوعة"},
        {"/Exam/add_degree", "درجات الامتحان"},
        {"/Attendance/courses", "الكورس الدراسي"},
        {"/Admin_kw/Report/", "تقارير الطلاب"},
        {"/NewsPanel/", "شريط الأخبار"},
        {"/Pay/", "قائمة الدفعات"},
        {"addPay", "قائمة الدفعات"},
        {"Student_", "قائمة الطلاب"},
        {"/Student/StudentImg", "صورة الحساب", true},
        {"Staff", "قائمة الكادر"},
        {"degree", "درجات الطلاب"},
        {"Degree", "درجات الطلاب"},
        {"report", "تقارير الطلاب"},
        {"Attendance", "سجل الحضور"},
        {"attendance", "سجل الحضور"},
        {"Exam", "قائمة الامتحانات"},
        {"exam", "قائمة الامتحانات"},
        {"plan", "قائمة الخطط"},
        {"Plan", "قائمة الخطط"},
        {"Template", "قائمة القوالب"},
        {"template", "قائمة القوالب"},
        {"/Ads", "قائمة التبليغات"},
        {"Notification", "قائمة الإشعارات"},
        {"Contact", "رسائل التواصل"},
        {"Photos", "معرض الصور"},
        {"Video", "قائمة الفيديوهات"},
        {"Event", "قائمة الفعاليات"},
        {"News", "قائمة الأخبار"},
        {"Slider", "صور الواجهة"},
        {"Calender", "التقويم"},
        {"Class", "قائمة الصفوف"},
        {"Unit", "قائمة الوحدات"},
        {"Season", "قائمة الجلسات"},
        {"Branch", "قائمة الفروع"},
        {"Top", "لوحة المتفوقين"},
        {"Activit", "قائمة النشاطات"},
        {"activities_student", "قائمة النشاطات", true},
        {"Comment", "التعليقات", true},
        {"Like", "المنشور", true},
        {"like", "المنشور", true},
        {"Follow", "الملف الشخصي", true},
        {"follow", "الملف الشخصي", true},
        {"Post", "المنشورات", true},
    };
    const QString path = QUrl(url).path();
    const Place* found = nullptr;
    for (const Place& candidate : places) {
        if (path.contains(QLatin1String(candidate.fragment))) {
            found = &candidate;
            break;
        }
    }
    // Only a place the signed-in user can open is named; anyone else is told
    // what to do instead of where to look. (Signed out, the staff's writes
    // cannot be made at all; only the contact form is sent.)
    const SessionValues& values = session();
    if (isStudentsMessage(url))
        return QStringLiteral("لم يصل رد الخادم، وقد تكون رسالتك قد وصلت إلى المدرسة. لا ترسلها مرة أخرى الآن إلا إن "
                              "كنت متأكدًا أنها لم تصل؛ يمكنك أن تتصل بالمدرسة هاتفيًا لتتأكد، أو أن ترسلها من جديد "
                              "إن لم يصلك رد منها خلال أيام.");
    const bool staffPlacesOpen = values.anyStaff() || !values.anyRole();
    if (found && (found->everyone || staffPlacesOpen))
        return QStringLiteral("لم يصل رد الخادم، وقد يكون التغيير قد حُفظ. تحقق من %1 قبل المحاولة مرة أخرى.")
            .arg(QString::fromUtf8(found->place));
    if (staffPlacesOpen)
        return QStringLiteral("لم يصل رد الخادم، وقد يكون التغيير قد حُفظ. تحقق من القائمة قبل المحاولة مرة أخرى.");
    return QStringLiteral("لم يصل رد الخادم، وقد يكون التغيير قد حُفظ. لا تُعِد المحاولة الآن؛ افتح الصفحة من جديد "
                          "بعد قليل لترى إن ظهر التغيير.");
}

bool isStudentsMessage(const QString& url)
{
    return QUrl(url).path().contains(QLatin1String("Contact")) && !session().anyStaff();
}

QString unknownTextEnglish(const QString& url)
{
    if (isStudentsMessage(url))
        return QStringLiteral("The server did not answer, and the school may already have your message. Do not send it "
                              "again now unless you are sure it did not arrive; you can call the school to make sure, or "
                              "send it again if no answer comes within a few days.");
    return QStringLiteral("The server did not answer and the change may have been saved. Check before saving it again.");
}

QString failureText(const AdminAnswer& answer, const QString& url, const QString& failed)
{
    return answer.outcome == AnswerOutcome::Unknown ? unknownText(url.isEmpty() ? answer.url : url) : failed;
}

QString failureText(const Reply& reply, const QString& url, const QString& failed)
{
    return reply.unknown() ? unknownText(url) : failed;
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
