#include "Services/Network/AdminAnswer.h"

#include <QDebug>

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

} // namespace admin_answer

AdminAnswer readAnswer(const Reply& reply, AnswerRule rule)
{
    using namespace admin_answer;
    if (!reply.answered())
        return failure(0, reply.errorString.isEmpty() ? QStringLiteral("no answer") : reply.errorString);
    const int status = reply.status;

    // The uploads' rules read any status below 500 as their base rule does.
    if (rule == AnswerRule::BelowServerError || rule == AnswerRule::DecodeFirstBelowServerError) {
        if (status >= 500)
            return failure(status, QStringLiteral("status 500 or above"));
        rule = rule == AnswerRule::BelowServerError ? AnswerRule::Plain : AnswerRule::DecodeFirst;
    }

    switch (rule) {
    case AnswerRule::MultipartAnySuccess: {
        if (status < 200 || status > 299)
            return failure(status, QStringLiteral("status outside 200-299"));
        std::optional<Json> body = json::parse(QByteArrayView(reply.body));
        if (!body)
            return failure(status, QStringLiteral("answer not JSON"));
        return readErrorFlag(status, std::move(*body));
    }
    case AnswerRule::Multipart:
        if (status < 200 || status > 299)
            return failure(status, QStringLiteral("status outside 200-299"));
        [[fallthrough]];
    case AnswerRule::Plain: {
        if (status != 200)
            return otherStatus(status);
        std::optional<Json> body = json::parse(QByteArrayView(reply.body));
        if (!body)
            return failure(status, QStringLiteral("answer not JSON"));
        return readErrorFlag(status, std::move(*body));
    }
    case AnswerRule::DecodeFirst: {
        std::optional<Json> body = json::parse(QByteArrayView(reply.body));
        if (!body)
            return failure(status, QStringLiteral("answer not JSON"));
        if (status != 200)
            return otherStatus(status);
        return readErrorFlag(status, std::move(*body));
    }
    case AnswerRule::StatusIgnored: {
        std::optional<Json> body = json::parse(QByteArrayView(reply.body));
        if (!body)
            return failure(status, QStringLiteral("answer not JSON"));
        return readErrorFlag(status, std::move(*body));
    }
    case AnswerRule::DecodeFirstStatusField: {
        std::optional<Json> body = json::parse(QByteArrayView(reply.body));
        if (!body)
            return failure(status, QStringLiteral("answer not JSON"));
        return readStatusField(status, std::move(*body));
    }
    case AnswerRule::BelowServerError:
    case AnswerRule::DecodeFirstBelowServerError:
        break;  // read above as their base rules
    }
    return failure(status, QStringLiteral("unknown rule"));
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

QNetworkReply* postFormAnswer(const QString& url, const FormBody& form, QObject* context, AnswerRule rule,
                              AnswerHandler handler)
{
    return postForm(url, form, context, [url, rule, handler = std::move(handler)](const Reply& reply) {
        const AdminAnswer answer = readAnswer(reply, rule);
        logAnswer(QStringLiteral("POST"), url, answer);
        if (handler)
            handler(answer);
    });
}

} // namespace net
