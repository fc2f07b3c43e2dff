#pragma once
// The one like request of posts, comments, replies and short videos, and the
// post-like push to the post's author.

#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"

#include <QObject>
#include <QString>

#include <functional>

struct LikeRequest {
    enum class Keys {
        Full,         // post, user, type, like_type
        PostAndUser,  // the post details page's form
    };
    QString post;       // the liked item's id
    QString user;       // the acting student
    QString type;       // "post", "Comment", "reply", "Video"
    QString likeType = QStringLiteral("like");
    Keys keys = Keys::Full;

    static QString addPath();     // "API/Post/Post_Like/add_post_like"
    static QString removePath();  // "API/Post/Post_Like/remove_post_like"
    FormBody form() const;
    // POST with the shared headers; done gets the outcome by the status
    // (any 2xx is done; sent whole without an answer is unknown: the like
    // may be stored). The body is never read.
    void send(bool withdraw, QObject* context, net::AnswerHandler done = {}) const;
};

namespace post {

enum class LikeSender { Feed, Details };

// A post like by the signed-in student: false (nothing sent) when no
// student is signed in. Otherwise sends add (liked false) or withdraw
// (liked true) in the sender's form; after a 200 answer, and when the author
// is somebody else, sends the like push or its withdrawal (feed: title the
// student's name; details: "أعجاب"). done gets whether the like was accepted;
// unknown runs first when the request was sent whole and no answer came (it
// may be stored). The like and its push go on when context is destroyed;
// done and unknown then no longer run.
bool sendPostLike(const QString& postId, const QString& author, bool liked, LikeSender sender, QObject* context,
                  std::function<void(bool accepted)> done = {}, std::function<void()> unknown = {});

} // namespace post
