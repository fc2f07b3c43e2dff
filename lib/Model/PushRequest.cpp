/*
 * Builds push messages, encodes them as forms and posts them to the notification service. The
 * builders fill a push from their arguments, the session and the settings, mostly through
 * contentPush; withdrawals take the same path, then replace the payload and drop the code. build
 * writes the fields in the key order stored with the push, and send and withdraw pass the form to
 * post. A request there outlives its sender: the sender's handler is skipped once its context is
 * destroyed, while the local notification of an image push still follows.
 */
#include "Model/PushRequest.h"

#include "NotificationController.h"
#include "Services/AppServices.h"
#include "Services/Network/AddressParts.h"

#include <QDebug>
#include <QPointer>

#include <array>
#include <utility>

namespace pushrequest_detail {

// Serves both directions, pushPayloadText and pushPayloadFromText, so the two cannot disagree.
// Matching is exact, case included: "Schedule" is found, "schedule" is not. A new enum value needs
// a row and a larger size here, or its text comes out empty.
constexpr std::array<std::pair<PushPayloadType, const char*>, 11> kPayloads{{
    {PushPayloadType::Ads, "ads"},
    {PushPayloadType::Homework, "homework"},
    {PushPayloadType::Schedule, "Schedule"},
    {PushPayloadType::Unit, "unit"},
    {PushPayloadType::Degree, "degree"},
    {PushPayloadType::Degrees, "degrees"},
    {PushPayloadType::Report, "report"},
    {PushPayloadType::Activities, "activities"},
    {PushPayloadType::News, "news"},
    {PushPayloadType::Event, "event"},
    {PushPayloadType::Templates, "templates"},
}};

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A content push from the acting user, in the content senders' key order.
PushRequest contentPush(const QString& data, const QString& type, const QString& body, const QString& user,
                        const QString& title, bool withImg, std::optional<PushPayloadType> payload)
{
    // Login id and code are taken when the push is built, not when it is sent, so a push kept for
    // later still carries the session values of its making.
    const SessionValues& values = session();
    PushRequest push;
    push.data = data;
    push.type = type;
    push.body = body;
    push.user = user;
    push.title = title;
    push.withImg = withImg;
    push.fromUser = values.userLoginId;
    push.payload = payload;
    push.code = values.seasonCodeText();
    push.order = PushRequest::KeyOrder::Content;
    return push;
}

// A withdrawal carries no code; clearing it keeps it out of a push sent by mistake too.
PushRequest withdrawalOf(PushRequest push, std::optional<PushPayloadType> payload)
{
    // Unit, degree and report withdrawals pass none here, and build then leaves the payload key
    // out; ads and event withdrawals name theirs again. The push came in by value, so the caller's
    // own stays whole.
    push.payload = payload;
    push.code.clear();
    return push;
}

QString unitBody(const QString& unitKind)
{
    // Begins and ends with a blank.
    return QStringLiteral(" تم أضافة ") + unitKind + QStringLiteral(" جديدة ");
}

QString degreeBody()
{
    return QStringLiteral("تم أضافة درجات جديدة");
}

QString reportBody()
{
    return QStringLiteral("تم أضافة تقرير جديد عنك");
}

QString imageUrl(const QString& folder, const QString& fileName)
{
    // The folder is joined to the base address as it stands, with no slash put between them;
    // callers end the folder with one.
    return net::fileAddress(appSettings().apiBaseUrl + folder, fileName);
}

QString twoTexts(const QString& first, const QString& second)
{
    return first + QStringLiteral(" \n ") + second;
}

} // namespace pushrequest_detail

// Qualified below: in a unity batch a using-directive would reach the files that follow.
namespace pushed = pushrequest_detail;

QString pushPayloadText(PushPayloadType type)
{
    for (const auto& [value, text] : pushed::kPayloads) {
        if (value == type)
            return QString::fromLatin1(text);
    }
    return {};
}

std::optional<PushPayloadType> pushPayloadFromText(const QString& text)
{
    for (const auto& [value, name] : pushed::kPayloads) {
        if (text == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

// Does not go through contentPush: the title is the sender's full name instead of a given title or
// the school's, and the keys go out in the Social order.
PushRequest PushRequest::social(const QString& toUser, const QString& data, const QString& body)
{
    const SessionValues& values = session();
    PushRequest push;
    push.type = QStringLiteral("user");
    push.body = body;
    push.title = values.userLoginFullname;
    push.user = toUser;
    push.data = data;
    push.fromUser = values.userLoginId;
    push.withImg = false;
    push.code = values.seasonCodeText();
    push.order = KeyOrder::Social;
    return push;
}

PushRequest PushRequest::unitAdded(const QString& unitId, const QString& classId, const QString& unitKind,
                                   bool juniorClass)
{
    return pushed::contentPush(unitId, QStringLiteral("class"), pushed::unitBody(unitKind), classId,
                               appSettings().schoolDisplayName, false,
                               juniorClass ? PushPayloadType::Unit : PushPayloadType::Schedule);
}

PushRequest PushRequest::unitWithdrawal(const QString& unitId, const QString& classId, const QString& unitKind)
{
    // The false has no effect, since juniorClass only picks the payload and withdrawalOf removes
    // it. The body is built again from unitKind, so pass the kind the push was made with to get
    // the same text.
    return pushed::withdrawalOf(unitAdded(unitId, classId, unitKind, false), std::nullopt);
}

PushRequest PushRequest::degreeAdded(const QString& fileId, const QString& studentId)
{
    return pushed::contentPush(fileId, QStringLiteral("student"), pushed::degreeBody(), studentId,
                               appSettings().schoolDisplayName, false, PushPayloadType::Degree);
}

PushRequest PushRequest::degreeWithdrawal(const QString& fileId, const QString& studentId)
{
    // Built from degreeAdded, so a change to that push's fields reaches its withdrawal too.
    return pushed::withdrawalOf(degreeAdded(fileId, studentId), std::nullopt);
}

PushRequest PushRequest::reportAdded(const QString& reportId, const QString& studentId)
{
    return pushed::contentPush(reportId, QStringLiteral("student"), pushed::reportBody(), studentId,
                               appSettings().schoolDisplayName, false, PushPayloadType::Report);
}

PushRequest PushRequest::reportWithdrawal(const QString& reportId, const QString& studentId)
{
    return pushed::withdrawalOf(reportAdded(reportId, studentId), std::nullopt);
}

PushRequest PushRequest::adsAdded(const QString& adsId, const QString& audienceType, const QString& description,
                                  const QString& audienceUser, const QString& title, PushPayloadType category)
{
    // The caller's category is also what isAwaited looks at, so it decides whether a follow-up
    // waits for the answer.
    return pushed::contentPush(adsId, audienceType, description, audienceUser, title, false, category);
}

PushRequest PushRequest::adsWithdrawal(const QString& adsId, const QString& adsType, const QString& adsDesc,
                                       const QString& adsData, const QString& adsTitle)
{
    // The payload is Ads whatever category the push itself was given, as the category is not among
    // the arguments here.
    return pushed::withdrawalOf(adsAdded(adsId, adsType, adsDesc, adsData, adsTitle, PushPayloadType::Ads),
                                PushPayloadType::Ads);
}

PushRequest PushRequest::activityAdded(const QString& imageFileName, const QString& activityTitle)
{
    // The data field holds the image's full address. The true for withImg does more than fill a
    // form field: send then also shows the notification on this device once the answer has been
    // read.
    return pushed::contentPush(pushed::imageUrl(QStringLiteral("uploads/activities_student/"), imageFileName),
                               QStringLiteral("all"), activityTitle, QStringLiteral("0"),
                               QStringLiteral("نشاط جديد في ") + appSettings().schoolShortName, true,
                               PushPayloadType::Activities);
}

PushRequest PushRequest::newsAdded(const QString& imageFileName, const QString& newsTitle, const QString& firstText,
                                   const QString& secondText)
{
    return pushed::contentPush(pushed::imageUrl(QStringLiteral("uploads/News/"), imageFileName), QStringLiteral("all"),
                               pushed::twoTexts(firstText, secondText), QStringLiteral("0"), newsTitle, true,
                               PushPayloadType::News);
}

PushRequest PushRequest::eventAdded(const QString& posterFileName, const QString& eventTitle, const QString& firstText,
                                    const QString& secondText)
{
    return pushed::contentPush(pushed::imageUrl(QStringLiteral("uploads/Events/Posters/"), posterFileName),
                               QStringLiteral("all"), pushed::twoTexts(firstText, secondText), QStringLiteral("0"),
                               eventTitle, true, PushPayloadType::Event);
}

PushRequest PushRequest::eventWithdrawal(const QString& posterUrl, const QString& eventTitle, const QString& eventText)
{
    // Takes finished values where eventAdded takes parts. To repeat the fields of the push, pass
    // the full poster address and the text as twoTexts joined it, not the file name and the two
    // texts.
    const PushRequest push = pushed::contentPush(posterUrl, QStringLiteral("all"), eventText, QStringLiteral("0"),
                                                 eventTitle, true, PushPayloadType::Event);
    return pushed::withdrawalOf(push, PushPayloadType::Event);
}

std::optional<PushRequest> PushRequest::templateAdded(const QString& templateName, const QStringList& teacherIds)
{
    QStringList teachers;
    for (const QString& id : teacherIds) {
        // Drops empty ids, "0" and repeats, keeping the first order: "7", "", "0", "7", "12" end
        // up as "7,12". The contains search walks the list for each id, which suits short lists.
        if (!id.isEmpty() && id != QLatin1String("0") && !teachers.contains(id))
            teachers.append(id);
    }
    // With no teacher left the audience would be an empty text, so no push is made and the caller
    // has to handle none.
    if (teachers.isEmpty()) {
        qDebug() << "template push skipped: no teacher";
        return std::nullopt;
    }
    return pushed::contentPush(templateName, QStringLiteral("staff"),
                               QStringLiteral("تمت إضافة قالب جديد: ") + templateName,
                               teachers.join(QLatin1Char(',')), QStringLiteral("قالب جديد"), false,
                               PushPayloadType::Templates);
}

PushRequest PushRequest::freeText(const QString& text)
{
    // Having no payload and a type other than "post", this push is not awaited: a follow-up given
    // to send runs at once.
    return pushed::contentPush(QStringLiteral("0"), QStringLiteral("all"), text, QStringLiteral("0"),
                               appSettings().schoolDisplayName, false, std::nullopt);
}

// Reads the id of a newly added item from the server's answer, for use as the data of a push. None
// when the key is absent or its value has no scalar text.
std::optional<QString> PushRequest::newItemId(const Json& answer, std::string_view key, bool emptyIsNone)
{
    const Json* value = json::member(answer, key);
    if (!value)
        return std::nullopt;
    std::optional<QString> id = json::scalarText(*value);
    // The text "null" is refused like a missing id. An empty id is refused only on the caller's
    // wish; otherwise it comes back as an empty text, distinct from none.
    if (!id || *id == QLatin1String("null") || (emptyIsNone && id->isEmpty()))
        return std::nullopt;
    return id;
}

bool PushRequest::isAwaited() const
{
    // The type "post" waits whatever its payload, so it has to be tested before a missing payload
    // answers no.
    if (type == QLatin1String("post"))
        return true;
    if (!payload)
        return false;
    // There is no default label, so a compiler can warn about a payload without a case. Until it
    // gets one, such a payload falls through to false and is not awaited.
    switch (*payload) {
    case PushPayloadType::Ads:
    case PushPayloadType::Homework:
    case PushPayloadType::Schedule:
    case PushPayloadType::Unit:
    case PushPayloadType::Degree:
    case PushPayloadType::Report:
        return true;
    case PushPayloadType::Degrees:
    case PushPayloadType::Activities:
    case PushPayloadType::News:
    case PushPayloadType::Event:
    case PushPayloadType::Templates:
        break;
    }
    return false;
}

PushAnswer readPushAnswer(const net::Reply& reply)
{
    PushAnswer answer;
    answer.outcome = net::readAnswer(reply, net::AnswerRule::StatusOk);
    answer.accepted = answer.outcome.succeeded();
    // A refusal is the one failure read further, because its body can still carry the server's
    // message. Other failures return with their outcome alone, before read is set.
    if (!answer.accepted && answer.outcome.outcome != net::AnswerOutcome::Refused)
        return answer;
    const Json& value = answer.outcome.body;
    answer.read = true;
    // A body that is a bare value or a list has no members to look up, so its own text becomes the
    // answer's text.
    if (!value.is_object()) {
        answer.text = json::textOf(value);
        return answer;
    }
    const Json* status = json::member(value, "status");
    // A null message counts as absent. messageIsText keeps whether it was a JSON string, which the
    // text alone no longer shows.
    if (const Json* message = json::member(value, "message"); message && !message->is_null()) {
        answer.message = json::textOf(*message);
        answer.messageIsText = message->is_string();
    }
    // The message comes before the status, and "0" stands in when neither is there: {"message":
    // null, "status": 1} gives "1", and {} gives "0".
    if (answer.message)
        answer.text = *answer.message;
    else if (status && !status->is_null())
        answer.text = json::textOf(*status);
    else
        answer.text = QStringLiteral("0");
    return answer;
}

FormBody PushRequest::form() const
{
    return build(true);
}

FormBody PushRequest::withdrawalForm() const
{
    return build(false);
}

// Shared by form and withdrawalForm, which differ only in whether the code is added.
FormBody PushRequest::build(bool withCode) const
{
    // The enumerators index both kKeys and values, so all three must keep the same sequence, with
    // FieldCount last because it sizes the arrays.
    enum Field { Data, Type, Body, User, Title, WithImg, FromUser, FieldCount };
    using Order = std::array<Field, FieldCount>;
    static constexpr std::array<const char*, FieldCount> kKeys{
        "data", "type", "body", "user", "title", "with_img", "fromUser"};
    // Each order must name every field once. A shorter list would still compile, its missing
    // entries becoming zero, which is Data, so data would be sent twice and another field not at
    // all.
    static constexpr Order kContent{Data, Type, Body, User, Title, WithImg, FromUser};
    static constexpr Order kSocial{Type, Body, Title, User, Data, FromUser, WithImg};
    static constexpr Order kTitleFirst{Type, Title, Body, User, Data, FromUser, WithImg};

    const std::array<QString, FieldCount> values{data, type, body, user, title, pushed::boolText(withImg), fromUser};
    // Anything other than Social and TitleFirst gets the content order.
    const Order& keyOrder = order == KeyOrder::Social ? kSocial : order == KeyOrder::TitleFirst ? kTitleFirst : kContent;
    FormBody form;
    for (const Field field : keyOrder)
        form.add(QString::fromLatin1(kKeys[field]), values[field]);
    // The payload, then the code, follow the ordered fields in all three orders. Without a payload
    // the key is left out, not sent empty.
    if (payload)
        form.add(QStringLiteral("payload"), pushPayloadText(*payload));
    if (withCode)
        form.add(QStringLiteral("code"), code);
    return form;
}

void PushRequest::send(QObject* context, net::ReplyHandler answered) const
{
    net::ReplyHandler echo;
    if (withImg) {
        // Holds a copy of the push, since this object may be gone when the answer arrives. The
        // read flag is also set for a refusal, so the notification appears after any answer that
        // could be read, not only an accepted one.
        echo = [push = *this](const net::Reply& reply) {
            if (readPushAnswer(reply).read)
                push.showLocally();
        };
    }
    // The echo goes in as the last handler, which post runs even when the context is gone.
    post(QStringLiteral("API/Notification/Notification"), form(), "push answer status", context, std::move(answered),
         std::move(echo));
}

void PushRequest::send(QObject* context, net::ReplyHandler answered, std::function<void()> proceed) const
{
    if (!isAwaited()) {
        // A push that is not awaited lets proceed run straight after the request is started,
        // before its answer is known; answered still gets the reply later.
        send(context, std::move(answered));
        if (proceed)
            proceed();
        return;
    }
    const QPointer<QObject> guard(context);
    // A QPointer is null both for a context that was never given and for one destroyed since. This
    // flag tells them apart, so a caller without a context still gets its calls.
    const bool guarded = context != nullptr;
    // post puts its own guard around this handler: if the context is destroyed before the answer
    // comes, neither answered nor proceed runs. proceed does not depend on success; a failed push
    // continues as well.
    send(context, [guard, guarded, answered = std::move(answered),
                   proceed = std::move(proceed)](const net::Reply& reply) {
        if (answered)
            answered(reply);
        // The answer's handler may have closed the sender.
        if (proceed && (!guarded || guard))
            proceed();
    });
}

void PushRequest::withdraw(QObject* context, net::ReplyHandler handler) const
{
    // The empty last handler means a withdrawal shows nothing locally, even for a push with an
    // image.
    post(QStringLiteral("API/Notification/remove_Notification"), withdrawalForm(), "push withdrawal status", context,
         std::move(handler), {});
}

void PushRequest::showLocally() const
{
    // The type is written as "all" whatever this push's own type is, and the screen is an empty
    // text when there is no payload.
    const NotificationPayload notificationPayload{
        {QStringLiteral("screen"), payload ? pushPayloadText(*payload) : QString()},
        {QStringLiteral("type"), QStringLiteral("all")},
        {QStringLiteral("data"), data},
    };
    NotificationController::showNotification(QStringLiteral("999"), title, data, body, notificationPayload, true,
                                             QStringLiteral("social"), 0);
}

// Common end of send and withdraw. The label is kept as a bare pointer until the answer arrives,
// so it must outlive the request, as the string literals passed here do.
void PushRequest::post(const QString& path, const FormBody& form, const char* logLabel, QObject* context,
                       net::ReplyHandler handler, net::ReplyHandler afterwards)
{
    // Taken before the request starts, so a context destroyed while waiting is noticed; the raw
    // pointer is not used in the handler.
    const QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    // Not tied to context: a push or withdrawal runs to its end when its sender goes first.
    net::postForm(net::apiAddress(path), form, nullptr,
                  [logLabel, guard, guarded, handler = std::move(handler),
                   afterwards = std::move(afterwards)](const net::Reply& reply) {
                      qDebug().noquote() << logLabel << reply.status;
                      // The caller's handler runs first and only while its context lives. The one
                      // after it is not tied to the context, so whatever it captures must be its
                      // own copy, as the echo in send is.
                      if (handler && (!guarded || guard))
                          handler(reply);
                      if (afterwards)
                          afterwards(reply);
                  });
}
