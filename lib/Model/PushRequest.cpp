#include "Model/PushRequest.h"

#include "Services/AppServices.h"

#include <QDebug>

#include <array>
#include <utility>

namespace {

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

} // namespace

QString pushPayloadText(PushPayloadType type)
{
    for (const auto& [value, text] : kPayloads) {
        if (value == type)
            return QString::fromLatin1(text);
    }
    return {};
}

std::optional<PushPayloadType> pushPayloadFromText(const QString& text)
{
    for (const auto& [value, name] : kPayloads) {
        if (text == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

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

FormBody PushRequest::form() const
{
    return build(true);
}

FormBody PushRequest::withdrawalForm() const
{
    return build(false);
}

FormBody PushRequest::build(bool withCode) const
{
    enum Field { Data, Type, Body, User, Title, WithImg, FromUser, FieldCount };
    using Order = std::array<Field, FieldCount>;
    static constexpr std::array<const char*, FieldCount> kKeys{
        "data", "type", "body", "user", "title", "with_img", "fromUser"};
    static constexpr Order kContent{Data, Type, Body, User, Title, WithImg, FromUser};
    static constexpr Order kSocial{Type, Body, Title, User, Data, FromUser, WithImg};
    static constexpr Order kTitleFirst{Type, Title, Body, User, Data, FromUser, WithImg};

    const std::array<QString, FieldCount> values{data, type, body, user, title, boolText(withImg), fromUser};
    const Order& keyOrder = order == KeyOrder::Social ? kSocial : order == KeyOrder::TitleFirst ? kTitleFirst : kContent;
    FormBody form;
    for (const Field field : keyOrder)
        form.add(QString::fromLatin1(kKeys[field]), values[field]);
    if (payload)
        form.add(QStringLiteral("payload"), pushPayloadText(*payload));
    if (withCode)
        form.add(QStringLiteral("code"), code);
    return form;
}

void PushRequest::send(QObject* context, net::ReplyHandler handler) const
{
    post(QStringLiteral("API/Notification/Notification"), form(), "push answer status", context, std::move(handler));
}

void PushRequest::withdraw(QObject* context, net::ReplyHandler handler) const
{
    post(QStringLiteral("API/Notification/remove_Notification"), withdrawalForm(), "push withdrawal status", context,
         std::move(handler));
}

void PushRequest::post(const QString& path, const FormBody& form, const char* logLabel, QObject* context,
                       net::ReplyHandler handler)
{
    net::postForm(net::apiAddress(path), form, context, [logLabel, handler = std::move(handler)](const net::Reply& reply) {
        qDebug().noquote() << logLabel << reply.status;
        if (handler)
            handler(reply);
    });
}
