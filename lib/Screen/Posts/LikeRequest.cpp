#include "Screen/Posts/LikeRequest.h"

#include "Model/PushRequest.h"
#include "Services/AppServices.h"
#include "Services/Network/Network.h"

#include <QPointer>

#include <utility>

QString LikeRequest::addPath()
{
    return QStringLiteral("API/Post/Post_Like/add_post_like");
}

QString LikeRequest::removePath()
{
    return QStringLiteral("API/Post/Post_Like/remove_post_like");
}

FormBody LikeRequest::form() const
{
    FormBody body{{QStringLiteral("post"), post}, {QStringLiteral("user"), user}};
    if (keys == Keys::Full) {
        body.add(QStringLiteral("type"), type);
        body.add(QStringLiteral("like_type"), likeType);
    }
    return body;
}

void LikeRequest::send(bool withdraw, QObject* context, net::AnswerHandler done) const
{
    const QString url = net::apiAddress(withdraw ? removePath() : addPath());
    net::postFormAnswer(url, form(), context, net::AnswerRule::StatusOnly, std::move(done));
}

// Helpers of this file only, named apart from the rest of its unity batch.
namespace likerequest_detail {

const QString& likedPushText()
{
    static const QString text = QStringLiteral("حاز منشورك على اعجاب");
    return text;
}

// The push of a post like to its author, as each sender words it.
PushRequest postLikePush(const QString& postId, const QString& author, post::LikeSender sender)
{
    PushRequest push = PushRequest::social(author, postId, likedPushText());
    if (sender == post::LikeSender::Details) {
        push.title = QStringLiteral("أعجاب");
        push.body = session().userLoginFullname + QLatin1Char(' ') + likedPushText();
        push.order = PushRequest::KeyOrder::TitleFirst;
    }
    return push;
}

} // namespace likerequest_detail

namespace post {

using namespace likerequest_detail;

bool sendPostLike(const QString& postId, const QString& author, bool liked, LikeSender sender, QObject* context,
                  std::function<void(bool accepted)> done, std::function<void()> unknown)
{
    const SessionValues& values = session();
    if (!values.loginState)
        return false;
    LikeRequest request;
    request.post = postId;
    request.user = values.userLoginId;
    request.type = QStringLiteral("post");
    request.keys = sender == LikeSender::Details ? LikeRequest::Keys::PostAndUser : LikeRequest::Keys::Full;
    // The push is built now, so a later change of account cannot alter it.
    const PushRequest push = postLikePush(postId, author, sender);
    const bool ownPost = author == values.userLoginId;
    // The like and its push run to their end when context goes first (a
    // page closed, a card scrolled away); only done goes with it.
    const bool withContext = context != nullptr;
    QPointer<QObject> guard(context);
    request.send(liked, nullptr, [liked, ownPost, push, withContext, guard, done = std::move(done),
                                  unknown = std::move(unknown)](const net::AdminAnswer& answer) {
        const bool accepted = answer.succeeded();
        if (accepted && !ownPost) {
            if (liked)
                push.withdraw(nullptr);
            else
                push.send(nullptr);
        }
        if (withContext && !guard)
            return;
        if (answer.outcome == net::AnswerOutcome::Unknown && unknown)
            unknown();
        if (done)
            done(accepted);
    });
    return true;
}

} // namespace post
