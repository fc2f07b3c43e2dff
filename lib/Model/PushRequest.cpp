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
    FormBody form;
    switch (order) {
    case KeyOrder::Content:
        form.add(QStringLiteral("data"), data)
            .add(QStringLiteral("type"), type)
            .add(QStringLiteral("body"), body)
            .add(QStringLiteral("user"), user)
            .add(QStringLiteral("title"), title)
            .add(QStringLiteral("with_img"), boolText(withImg))
            .add(QStringLiteral("fromUser"), fromUser);
        if (payload)
            form.add(QStringLiteral("payload"), pushPayloadText(*payload));
        break;
    case KeyOrder::Social:
        form.add(QStringLiteral("type"), type)
            .add(QStringLiteral("body"), body)
            .add(QStringLiteral("title"), title)
            .add(QStringLiteral("user"), user)
            .add(QStringLiteral("data"), data)
            .add(QStringLiteral("fromUser"), fromUser)
            .add(QStringLiteral("with_img"), boolText(withImg));
        if (payload)
            form.add(QStringLiteral("payload"), pushPayloadText(*payload));
        break;
    case KeyOrder::TitleFirst:
        form.add(QStringLiteral("type"), type)
            .add(QStringLiteral("title"), title)
            .add(QStringLiteral("body"), body)
            .add(QStringLiteral("user"), user)
            .add(QStringLiteral("data"), data)
            .add(QStringLiteral("fromUser"), fromUser)
            .add(QStringLiteral("with_img"), boolText(withImg));
        if (payload)
            form.add(QStringLiteral("payload"), pushPayloadText(*payload));
        break;
    }
    if (withCode)
        form.add(QStringLiteral("code"), code);
    return form;
}

void PushRequest::send(QObject* context, net::ReplyHandler handler) const
{
    net::postForm(net::apiAddress(QStringLiteral("API/Notification/Notification")), form(), context,
                  [handler = std::move(handler)](const net::Reply& reply) {
        qDebug().noquote() << "push answer status" << reply.status;
        if (handler)
            handler(reply);
    });
}

void PushRequest::withdraw(QObject* context, net::ReplyHandler handler) const
{
    net::postForm(net::apiAddress(QStringLiteral("API/Notification/remove_Notification")), withdrawalForm(), context,
                  [handler = std::move(handler)](const net::Reply& reply) {
        qDebug().noquote() << "push withdrawal status" << reply.status;
        if (handler)
            handler(reply);
    });
}
