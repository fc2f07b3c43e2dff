// The social features: the feed, profiles, hashtags, likers, comments and
// replies with their changes (add, edit, remove, report, like), post
// deletion and follows. Changes are kept in the sample data for the run, so
// later reads show them.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

#include <algorithm>

using namespace routes;

namespace {

// Hands out a reference into the sample data, not a copy, which is how a change made by one route
// reaches the next request. A value that is missing or of another type is replaced by an empty
// array, so callers can loop, insert and erase without checking first.
Json& editableList(SampleData& data, const char* name)
{
    Json& list = data.value(name);
    if (!list.is_array())
        list = Json::array();
    return list;
}

// Local time on a 24-hour clock with padded fields, such as "2025-12-14 09:05:00", so that sorting
// these texts also sorts them by time.
QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Kinds arrive in differing case: the comment list looks up likes of "Comment", the reply list of
// "reply", and a stored like keeps the case its request used. A plain == would miss a like stored
// as "comment" when "Comment" is asked for.
bool sameKind(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The next id of a list: one above the largest numeric id.
QString nextId(const Json& list, const char* key)
{
    // Starting from 0 gives an empty list the id "1". Ids are compared as numbers, not as text:
    // "9" and "12" lead to "13", where a text comparison would take "9" for the larger.
    int highest = 0;
    for (const Json& row : list)
        highest = std::max(highest, intValue(field(row, key)));
    return QString::number(highest + 1);
}

// Returns the first match as a pointer into the list, so that callers can change the stored row in
// place, or nullptr when no row matches. Inserting into or erasing from the same list may move its
// rows; use the pointer before doing either.
Json* findRow(Json& list, const char* key, const QString& value)
{
    for (Json& row : list) {
        if (field(row, key) == value)
            return &row;
    }
    return nullptr;
}

void addToCount(Json& row, const char* key, int delta)
{
    // Counts are stored as text, so the value goes to a number and back: "4" with delta 1 becomes
    // "5". A row without the key starts from "0", and the lower bound keeps a removal at "0" from
    // storing "-1".
    row[key] = toStd(QString::number(std::max(0, intValue(field(row, key, QStringLiteral("0"))) + delta)));
}

// The stored like of user on post.
auto likeOf(const QString& post, const QString& type, const QString& likeType, const QString& user)
{
    // Four fields together identify a like; only the kind is compared without regard to case. The
    // arguments are captured by reference, so the predicate must be used while they are still
    // alive, as both callers do by passing it straight to an algorithm.
    return [&post, &type, &likeType, &user](const Json& like) {
        return field(like, "post") == post && sameKind(field(like, "type"), type)
            && field(like, "like_type") == likeType && field(like, "user") == user;
    };
}

// Likes and dislikes share one list and differ in "like_type", so a user can have one entry of
// each for the same item.
bool hasLike(const Json& likes, const QString& post, const QString& type, const QString& likeType, const QString& user)
{
    return std::any_of(likes.begin(), likes.end(), likeOf(post, type, likeType, user));
}

// The acting user's like and dislike status on each row, as a signed-in
// student's list carries them.
Json withStatus(Json rows, const Json& likes, const QString& type, const std::optional<QString>& user)
{
    // The rows came in by value, so the statuses are written to the answer's copy and the stored
    // comments or replies stay without them.
    for (Json& row : rows) {
        const QString id = field(row, "id");
        // Testing user first matters: it keeps the empty optional from being dereferenced for a
        // guest, whose rows get "0" for both statuses.
        row["user_like_status"] = user && hasLike(likes, id, type, QStringLiteral("like"), *user) ? "1" : "0";
        row["user_dislike_status"] = user && hasLike(likes, id, type, QStringLiteral("dislike"), *user) ? "1" : "0";
    }
    return rows;
}

// The user counts as signed in when the flag is exactly "true" and the user key is present. The
// key names are parameters because the routes differ: the feed sends "login" and "id", the hashtag
// page "login" and "user", the comment lists "isLogin" and "user".
std::optional<QString> signedInUser(const RecordedRequest& request, const char* flagKey, const char* userKey)
{
    if (request.queryValue(QString::fromLatin1(flagKey)) == QLatin1String("true") && request.hasQuery(QString::fromLatin1(userKey)))
        return request.queryValue(QString::fromLatin1(userKey));
    return std::nullopt;
}

// Adds the "like" mark that post rows carry. It differs from the statuses of comments and replies:
// a liked post has the text "1", any other has JSON null rather than "0", and a dislike is not
// reported.
Json postsFor(const Json& posts, const Json& likes, const std::optional<QString>& user)
{
    // A copy, so that one user's marks never end up in the stored posts.
    Json rows = posts;
    for (Json& row : rows) {
        const bool liked = user && hasLike(likes, field(row, "id"), QStringLiteral("post"), QStringLiteral("like"), *user);
        row["like"] = liked ? Json("1") : Json();
    }
    return rows;
}

bool hasTag(const Json& row, const QString& tag)
{
    // The tags sit in one text separated by a comma and a blank. Splitting compares whole tags:
    // "sport, math" contains "math" but not "mat". Empty parts are dropped, so a row without tags
    // does not match an empty search.
    const QStringList tags = field(row, "hashtag").split(QStringLiteral(", "), Qt::SkipEmptyParts);
    return tags.contains(tag);
}

// The list a like request's "type" points at.
Json* likeTarget(SampleData& data, const QString& type)
{
    if (sameKind(type, QStringLiteral("post")))
        return &editableList(data, "posts");
    if (sameKind(type, QStringLiteral("comment")))
        return &editableList(data, "comments");
    if (sameKind(type, QStringLiteral("reply")))
        return &editableList(data, "replies");
    if (sameKind(type, QStringLiteral("video")))
        return &editableList(data, "videos");
    // An unknown kind has no list; changeLike turns this null into a 422.
    return nullptr;
}

// Serves both like routes, which differ only in add. The stored entry and the item's count change
// together, and only when the state really changes, so repeating a request is harmless: with "4"
// likes, adding twice gives "5" and "5", removing twice then gives "4" and "4". A like and a
// dislike are handled independently of each other.
Response changeLike(SampleData& data, const RecordedRequest& request, bool add)
{
    if (auto refusal = requireMethod(request, {"POST"}))
        return *refusal;
    const QString post = request.formValue(QStringLiteral("post"));
    const QString user = request.formValue(QStringLiteral("user"));
    // The post details send only "post" and "user": a like of a post.
    const QString type = request.form().size() > 2 ? request.formValue(QStringLiteral("type")) : QStringLiteral("post");
    // The number of fields decides, not their names: with two or fewer, both the kind and "like"
    // are assumed. With three or more neither default applies, so the form has to carry "type" and
    // "like_type" itself.
    const QString likeType = request.form().size() > 2 ? request.formValue(QStringLiteral("like_type")) : QStringLiteral("like");
    Json* list = likeTarget(data, type);
    if (!list || (likeType != QLatin1String("like") && likeType != QLatin1String("dislike")))
        return Response::error(422, QStringLiteral("unknown like"));
    // Looked up before the likes are touched, so a request for an unknown item leaves no entry
    // behind.
    Json* row = findRow(*list, "id", post);
    if (!row)
        return Response::error(404, QStringLiteral("no such item"));
    Json& likes = editableList(data, "likes");
    // Taken before any change, because both branches below depend on the state the request found.
    const bool present = hasLike(likes, post, type, likeType, user);
    const char* countKey = likeType == QLatin1String("like") ? "total_likes" : "total_dislikes";
    // The videos list keeps one status per row (the public list answers it
    // as stored).
    if (sameKind(type, QStringLiteral("video")))
        (*row)[likeType == QLatin1String("like") ? "user_like_status" : "user_dislike_status"] = add ? "1" : "0";
    // When the entry is already as requested, neither branch runs and the answer still reports
    // success.
    if (add && !present) {
        likes.push_back({{"post", toStd(post)}, {"type", toStd(type)}, {"like_type", toStd(likeType)}, {"user", toStd(user)}});
        addToCount(*row, countKey, 1);
    } else if (!add && present) {
        // present guarantees that find_if finds an entry here. Without that check an end iterator
        // could reach erase, which is not allowed.
        likes.erase(std::find_if(likes.begin(), likes.end(), likeOf(post, type, likeType, user)));
        addToCount(*row, countKey, -1);
    }
    return json({{"error", false}});
}

// Finds the name and picture that go with a user id. An unknown id gets a substitute row that uses
// the id as both names and the text "null" as picture. Callers read "user", "fullname", "username"
// and "image1" with [] from a const Json, so a stored row needs these four keys as well.
Json userRow(SampleData& data, const QString& id)
{
    for (const Json& user : editableList(data, "social_users")) {
        if (field(user, "user") == id)
            return user;
    }
    return {{"user", toStd(id)}, {"fullname", toStd(id)}, {"username", toStd(id)}, {"image1", "null"}};
}

// A text field of a multipart form (or of a URL-encoded one).
QString formText(const RecordedRequest& request, const QString& key)
{
    // One source is used for the whole request: as soon as it has any part, the fields are read
    // from the parts and the URL-encoded form is ignored.
    return request.parts.isEmpty() ? request.formValue(key) : request.partValue(key);
}

// The file name suffix of a picture by its leading bytes; "jpg" otherwise.
QString pictureSuffix(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("png");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral("gif");
    // RIFF is a container shared with other formats such as WAV, so the format name after the four
    // size bytes has to match too. On data shorter than that, mid returns what there is and the
    // comparison simply fails.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("webp");
    return QStringLiteral("jpg");
}

bool isWholeNumber(const QString& text)
{
    // The empty text needs its own test because all_of is true for it. isDigit also accepts the
    // digits of other scripts, so the limit of 128 narrows it to 0 to 9: "1001" passes, while "",
    // "-1", "1.5" and "١٢" do not.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

// A new post: the fields "user", "title", "hashtag" and "withImg" and one
// "images[]" file part per picture. Its pictures are kept for the run under
// "uploads/post/<user>/" and the post goes to the top of the feed.
Response addPost(SampleData& data, const RecordedRequest& request)
{
    if (auto refusal = requireMethod(request, {"POST"}))
        return *refusal;
    const QString user = formText(request, QStringLiteral("user"));
    const QString title = formText(request, QStringLiteral("title"));
    // Both refusals come before the first change to the data, so a refused post leaves neither
    // files nor a row.
    if (title.isEmpty())
        return json({{"error", true}, {"msg", "the post's text is empty"}});
    // The user becomes a folder name in the picture path, so nothing but digits may get through.
    // It need not be in the user list: userRow supplies a substitute for an unknown number.
    if (!isWholeNumber(user))
        return json({{"error", true}, {"msg", "unknown user"}});
    Json& posts = editableList(data, "posts");
    // Needed before the pictures are stored, because their file names contain the post's id.
    const QString id = nextId(posts, "id");
    QStringList names;
    for (const RecordedPart& part : request.partsNamed(QStringLiteral("images[]"))) {
        // A part sent under this name without a file name is not taken as a picture.
        if (!part.hasFileName)
            continue;
        // Numbered by the pictures kept so far, so a skipped part leaves no gap: post 18 gets
        // "post-18-1.png", then "post-18-2.jpg". Of the sent file name just its presence counts;
        // the suffix comes from the bytes.
        const QString name = QStringLiteral("post-%1-%2.%3").arg(id).arg(names.size() + 1).arg(pictureSuffix(part.bytes));
        data.putFile(QStringLiteral("uploads/post/%1/%2").arg(user, name), part.bytes);
        names.append(name);
    }
    const Json author = userRow(data, user);
    // Posts carry JSON null for a missing picture, whereas the user row holds the text "null".
    const Json avatar = field(author, "image1") == QLatin1String("null") ? Json() : author["image1"];
    // Both ids are the same value. "img" joins the picture names with commas and is an empty text
    // when there are none; the counts start as the text "0", the form addToCount works on.
    posts.insert(posts.begin(), Json{{"id", toStd(id)}, {"post_id", toStd(id)}, {"post_title", toStd(title)},
        {"post_date", toStd(now())}, {"post_dateupdate", nullptr}, {"user", toStd(user)}, {"fullname", author["fullname"]},
        {"username", author["username"]}, {"image1", avatar}, {"img", toStd(names.join(QLatin1Char(',')))},
        {"hashtag", toStd(formText(request, QStringLiteral("hashtag")))}, {"total_likes", "0"}, {"total_comments", "0"}});
    return json({{"error", false}, {"msg", "the post was added"}, {"id", toStd(id)}});
}

} // namespace

void registerSocialRoutes(SchoolServer& server)
{
    // The handlers below keep a reference to this object rather than a copy, so it has to live as
    // long as the routes can be called.
    SampleData& data = server.data();

    server.route(QStringLiteral("API/Post/Post_Show.php"), [&data](const RecordedRequest& request) {
        const std::optional<QString> user = signedInUser(request, "login", "id");
        // Paging comes before marking, so the likes are searched just for the rows that are sent.
        return json(postsFor(page(editableList(data, "posts"), request), editableList(data, "likes"), user));
    });

    server.route(QStringLiteral("API/Post/Profile_User_Post.php"), [&data](const RecordedRequest& request) {
        const QString user = request.queryValue(QStringLiteral("user"));
        Json rows = Json::array();
        for (const Json& post : editableList(data, "posts")) {
            if (field(post, "user") == user)
                rows.push_back(post);
        }
        // No user is passed, so "like" is null on every row of a profile, whoever asks.
        return json(page(postsFor(rows, editableList(data, "likes"), std::nullopt), request));
    });

    server.route(QStringLiteral("API/Post/Forms/HashtagShow.php"), [&data](const RecordedRequest& request) {
        const QString tag = request.queryValue(QStringLiteral("hashtag"));
        // Exactly "Video" selects the videos; any other value, or none, searches the posts.
        const bool videos = request.queryValue(QStringLiteral("type")) == QLatin1String("Video");
        const std::optional<QString> user = signedInUser(request, "login", "user");
        Json rows = Json::array();
        for (const Json& row : editableList(data, videos ? "videos" : "posts")) {
            if (hasTag(row, tag))
                rows.push_back(row);
        }
        if (!videos) {
            rows = postsFor(rows, editableList(data, "likes"), user);
        } else if (!user) {
            // Like the videos list: only a signed-in student's rows say what he liked.
            for (Json& row : rows) {
                // The rows are copies, so the stored videos keep their statuses for a later
                // signed-in request.
                row.erase("user_like_status");
                row.erase("user_dislike_status");
            }
        }
        return json(page(rows, request));
    });

    server.route(QStringLiteral("API/Post/Forms/LikesShowUsers.php"), [&data](const RecordedRequest& request) {
        const QString post = request.queryValue(QStringLiteral("post"));
        const QString type = request.queryValue(QStringLiteral("type"));
        const QString likeType = request.queryValue(QStringLiteral("like_type"));
        Json rows = Json::array();
        for (const Json& like : editableList(data, "likes")) {
            // The same fields as in likeOf except the user, since here the users are what is being
            // asked for.
            if (field(like, "post") == post && sameKind(field(like, "type"), type) && field(like, "like_type") == likeType)
                rows.push_back(userRow(data, field(like, "user")));
        }
        return json(page(rows, request));
    });

    server.route(QStringLiteral("API/Post/Comments/Post_Comment_Show.php"), [&data](const RecordedRequest& request) {
        const QString item = request.queryValue(QStringLiteral("id"));
        const QString type = request.queryValue(QStringLiteral("type"));
        Json rows = Json::array();
        for (const Json& comment : editableList(data, "comments")) {
            if (field(comment, "post") == item && sameKind(field(comment, "type"), type))
                rows.push_back(comment);
        }
        // The "type" of the query is the kind of item commented on, while the likes looked up are
        // those of the comments themselves, hence the fixed "Comment".
        rows = withStatus(rows, editableList(data, "likes"), QStringLiteral("Comment"), signedInUser(request, "isLogin", "user"));
        return json(page(rows, request));
    });

    server.route(QStringLiteral("API/Post/Comments/Post_Comment_reply_Show.php"), [&data](const RecordedRequest& request) {
        const QString comment = request.queryValue(QStringLiteral("id"));
        Json rows = Json::array();
        for (const Json& reply : editableList(data, "replies")) {
            if (field(reply, "comment") == comment)
                rows.push_back(reply);
        }
        rows = withStatus(rows, editableList(data, "likes"), QStringLiteral("reply"), signedInUser(request, "isLogin", "user"));
        return json(page(rows, request));
    });

    server.route(QStringLiteral("API/Post/Comments/Post_Comment_Add"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString text = request.formValue(QStringLiteral("comment"));
        // Blanks alone are refused, but the text is stored as sent: " hi " keeps its outer blanks.
        if (text.trimmed().isEmpty())
            return Response::error(422, QStringLiteral("empty comment"));
        Json& comments = editableList(data, "comments");
        const QString id = nextId(comments, "id");
        const Json user = userRow(data, request.formValue(QStringLiteral("user")));
        const QString item = request.formValue(QStringLiteral("post"));
        const QString type = request.formValue(QStringLiteral("type"));
        // Inserted at the front, so the newest comment leads the list. The author's names and
        // picture are copied into the row, and both lists of likes start at "0".
        comments.insert(comments.begin(), Json{{"id", toStd(id)}, {"post", toStd(item)}, {"type", toStd(type)},
            {"comment", toStd(text)}, {"date", toStd(now())}, {"image1", user["image1"]}, {"total_replies", "0"},
            {"user", user["user"]}, {"fullname", user["fullname"]}, {"username", user["username"]},
            {"isfire", toStd(request.formValue(QStringLiteral("isfire")))}, {"total_likes", "0"}, {"total_dislikes", "0"}});
        // Just posts keep a comment total here. A comment on another kind, or on a post that is
        // not in the list, is stored without a count being changed.
        if (sameKind(type, QStringLiteral("post"))) {
            if (Json* post = findRow(editableList(data, "posts"), "id", item))
                addToCount(*post, "total_comments", 1);
        }
        return json({{"error", false}, {"id", toStd(id)}});
    });

    server.route(QStringLiteral("API/Post/Comments/Post_Comment_edit"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        // An edit replaces the text and "isfire"; the date, the author and the totals stay as they
        // were.
        Json* comment = findRow(editableList(data, "comments"), "id", request.formValue(QStringLiteral("id")));
        if (!comment)
            return Response::error(404, QStringLiteral("no such comment"));
        (*comment)["comment"] = toStd(request.formValue(QStringLiteral("comment")));
        (*comment)["isfire"] = toStd(request.formValue(QStringLiteral("isfire")));
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Post/Comments/Post_Comment_remove"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString id = request.formValue(QStringLiteral("id"));
        Json& comments = editableList(data, "comments");
        const auto it = std::find_if(comments.begin(), comments.end(), [&id](const Json& row) { return field(row, "id") == id; });
        if (it == comments.end())
            return Response::error(404, QStringLiteral("no such comment"));
        // The count goes down before the erase, because it needs the comment's "type" and "post",
        // and the iterator is no longer valid afterwards.
        if (sameKind(field(*it, "type"), QStringLiteral("post"))) {
            if (Json* post = findRow(editableList(data, "posts"), "id", field(*it, "post")))
                addToCount(*post, "total_comments", -1);
        }
        comments.erase(it);
        Json& replies = editableList(data, "replies");
        // The replies go with their comment. remove_if moves the kept rows to the front in their
        // order, and erase then cuts off the rest.
        replies.erase(std::remove_if(replies.begin(), replies.end(), [&id](const Json& row) { return field(row, "comment") == id; }),
                      replies.end());
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Post/Comments/Post_Comment_reply_Add"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString text = request.formValue(QStringLiteral("reply"));
        const QString commentId = request.formValue(QStringLiteral("comment"));
        Json* comment = findRow(editableList(data, "comments"), "id", commentId);
        // Both cases share one answer, and the null check also protects the use of comment further
        // down.
        if (text.trimmed().isEmpty() || !comment)
            return Response::error(422, QStringLiteral("empty reply or unknown comment"));
        Json& replies = editableList(data, "replies");
        const QString id = nextId(replies, "id");
        const Json user = userRow(data, request.formValue(QStringLiteral("user")));
        replies.insert(replies.begin(), Json{{"id", toStd(id)}, {"comment", toStd(commentId)}, {"reply", toStd(text)},
            {"date", toStd(now())}, {"image1", user["image1"]}, {"user", user["user"]}, {"fullname", user["fullname"]},
            {"username", user["username"]}, {"total_likes", "0"}, {"total_dislikes", "0"}});
        // The pointer is still good here: the insert above changed the replies, not the list of
        // comments it points into.
        addToCount(*comment, "total_replies", 1);
        return json({{"error", false}, {"id", toStd(id)}});
    });

    server.route(QStringLiteral("API/Post/Comments/Post_Comment_reply_Edit"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        Json* reply = findRow(editableList(data, "replies"), "id", request.formValue(QStringLiteral("id")));
        if (!reply)
            return Response::error(404, QStringLiteral("no such reply"));
        (*reply)["reply"] = toStd(request.formValue(QStringLiteral("reply")));
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Post/Comments/Post_Comment_reply_remove"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString id = request.formValue(QStringLiteral("id"));
        Json& replies = editableList(data, "replies");
        const auto it = std::find_if(replies.begin(), replies.end(), [&id](const Json& row) { return field(row, "id") == id; });
        if (it == replies.end())
            return Response::error(404, QStringLiteral("no such reply"));
        // Done while the reply still exists, since its "comment" field names the row whose total
        // goes down.
        if (Json* comment = findRow(editableList(data, "comments"), "id", field(*it, "comment")))
            addToCount(*comment, "total_replies", -1);
        replies.erase(it);
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Post/Report/Post_Report"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString reason = request.formValue(QStringLiteral("report_type"));
        const QString type = request.formValue(QStringLiteral("type"));
        // Kinds are matched exactly here, not through sameKind: "Post" is accepted with a capital,
        // "comment" and "reply" without. The reported item itself is not looked up.
        if (!QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}.contains(reason)
            || !QStringList{QStringLiteral("Post"), QStringLiteral("comment"), QStringLiteral("reply")}.contains(type))
            return Response::error(422, QStringLiteral("unknown report"));
        editableList(data, "reports").push_back({{"report_type", toStd(reason)}, {"user", toStd(request.formValue(QStringLiteral("user")))},
                                           {"data_id", toStd(request.formValue(QStringLiteral("data_id")))}, {"type", toStd(type)}});
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Post/Post_Like/add_post_like"), [&data](const RecordedRequest& request) {
        return changeLike(data, request, true);
    });
    server.route(QStringLiteral("API/Post/Post_Like/remove_post_like"), [&data](const RecordedRequest& request) {
        return changeLike(data, request, false);
    });

    server.route(QStringLiteral("API/Post/Post_Add"), [&data](const RecordedRequest& request) {
        return addPost(data, request);
    });

    server.route(QStringLiteral("API/Post/Post_Delete"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString id = request.formValue(QStringLiteral("post_id"));
        Json& posts = editableList(data, "posts");
        const auto it = std::find_if(posts.begin(), posts.end(), [&id](const Json& row) { return field(row, "id") == id; });
        // An unknown post is reported in the body, not with a 404 as for comments and replies.
        if (it == posts.end())
            return json({{"error", true}});
        posts.erase(it);
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/User/follow/follow"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        const QString to = request.formValue(QStringLiteral("toUser"));
        const QString from = request.formValue(QStringLiteral("fromUser"));
        Json& follows = editableList(data, "follows");
        // The pair's existing row is dropped whatever the operation. Adding therefore never leaves
        // a pair twice, and any "type_op" other than "add" amounts to unfollowing. Following again
        // starts with notifications on.
        follows.erase(std::remove_if(follows.begin(), follows.end(), [&](const Json& row) {
            return field(row, "toUser") == to && field(row, "fromUser") == from;
        }), follows.end());
        if (request.formValue(QStringLiteral("type_op")) == QLatin1String("add"))
            follows.push_back({{"toUser", toStd(to)}, {"fromUser", toStd(from)}, {"notifi", "true"}});
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/User/follow/follow_noti"), [&data](const RecordedRequest& request) {
        if (auto refusal = requireMethod(request, {"POST"}))
            return *refusal;
        // When the pair is not among the follows, no row changes and the answer is the same.
        for (Json& row : editableList(data, "follows")) {
            if (field(row, "toUser") == request.formValue(QStringLiteral("toUser"))
                && field(row, "fromUser") == request.formValue(QStringLiteral("fromUser")))
                row["notifi"] = toStd(request.formValue(QStringLiteral("notifi")));
        }
        return json({{"error", false}});
    });

    server.route(QStringLiteral("API/Post/Profile_Total.php"), [&data](const RecordedRequest& request) {
        const QString user = request.queryValue(QStringLiteral("user"));
        int posts = 0, followers = 0, following = 0;
        for (const Json& post : editableList(data, "posts"))
            posts += field(post, "user") == user ? 1 : 0;
        // Stays JSON null unless the loop finds that the viewer follows this profile, which sets
        // "1" for notifications on and the text "null" for off.
        Json notification;
        for (const Json& row : editableList(data, "follows")) {
            // With follows 1001 to 7, 1002 to 7 and 7 to 1001, user 7 has "2" followers and
            // follows "1".
            followers += field(row, "toUser") == user ? 1 : 0;
            following += field(row, "fromUser") == user ? 1 : 0;
            // In this query "toUser" names the viewer, who is the follower, so it is compared with
            // the row's "fromUser".
            if (field(row, "toUser") == user && field(row, "fromUser") == request.queryValue(QStringLiteral("toUser")))
                notification = row["notifi"] == "true" ? Json("1") : Json("null");
        }
        Json answer{{"post", toStd(QString::number(posts))}, {"followers", toStd(QString::number(followers))},
                    {"following", toStd(QString::number(following))}};
        // The key is absent altogether for other types, which is different from being null.
        if (request.queryValue(QStringLiteral("type")) == QLatin1String("user"))
            answer["notification"] = notification;
        return json(answer);
    });
}
