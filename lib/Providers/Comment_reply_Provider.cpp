/*
 * Builds the page address of one comment's replies, sends the forms that add, edit and remove a
 * reply, and sends or withdraws the push to the comment's author. An add or removal answered with
 * status 200 has two separate effects: the rows change only if the list is still shown, while the
 * push is handled either way. An edit involves no push and only reads the list again.
 */
#include "Providers/Comment_reply_Provider.h"

#include "Model/PushRequest.h"
#include "Providers/ProviderQuery.h"

using namespace providers;

Comment_reply_Provider::Comment_reply_Provider(QObject* parent)
    : CommentListProvider(QStringLiteral("reply"), QStringLiteral("reply"), parent)
{
}

QString Comment_reply_Provider::address(int page) const
{
    const SessionValues& values = session();
    QString address = QStringLiteral("API/Post/Comments/Post_Comment_reply_Show.php?id=") + q(commentId());
    if (values.loginState)
        address += QStringLiteral("&user=") + q(values.userLoginId);
    address += QStringLiteral("&isLogin=") + flagText(values.loginState) + paging(page, limit());
    return net::apiAddress(address);
}

bool Comment_reply_Provider::add_comments_post(const QString& commentAuthorId)
{
    const QString text = commentText();
    // Kept from send time, because commentId() may name another comment when the answer comes, and
    // the push must point at the one replied to.
    const QString comment = commentId();
    const FormBody form{{QStringLiteral("reply"), text},
                        {QStringLiteral("user"), session().userLoginId},
                        {QStringLiteral("comment"), comment}};
    postChange(QStringLiteral("API/Post/Comments/Post_Comment_reply_Add"), form,
               [this, text, comment, commentAuthorId](const net::Reply& reply, bool current) {
        // Stays false when the list is no longer shown, so no reload follows; otherwise it carries
        // showAddedRow's result past the push.
        bool pending = false;
        if (current) {
            const SessionValues& now = session();
            Json row = Json::object();
            row["id"] = "";
            row["reply"] = json::toStd(text);
            row["date"] = json::toStd(localRowDate());
            row["image1"] = json::toStd(now.userLoginImage);
            row["user"] = json::toStd(now.userLoginId);
            row["fullname"] = json::toStd(now.userLoginFullname);
            row["total_likes"] = "0";
            row["total_dislikes"] = "0";
            row["user_like_status"] = "0";
            row["user_dislike_status"] = "0";
            pending = showAddedRow(std::move(row), reply);
        }
        // Told also when the author is the acting user.
        addNotification(commentAuthorId, comment);
        if (pending)
            reload();
    });
    return true;
}

bool Comment_reply_Provider::edit_comments_post(const QString& id)
{
    if (!mayChange(id, "edit"))
        return false;
    const FormBody form{{QStringLiteral("id"), id},
                        {QStringLiteral("reply"), editText()},
                        {QStringLiteral("user"), session().userLoginId},
                        {QStringLiteral("comment"), commentId()}};
    // The callback needs no id, since the whole list is read again instead of changing one row.
    postChange(QStringLiteral("API/Post/Comments/Post_Comment_reply_Edit"), form, [this](const net::Reply&, bool current) {
        if (current)
            reload();
    });
    return true;
}

bool Comment_reply_Provider::remove_comments_post(const QString& id, const QString& commentAuthorId,
                                                  std::function<void(const net::Reply&)> answered)
{
    if (!mayChange(id, "remove"))
        return false;
    const QString comment = commentId();
    // The form names the reply alone; the comment's id is captured just for withdrawing the push.
    postChange(QStringLiteral("API/Post/Comments/Post_Comment_reply_remove"), FormBody{{QStringLiteral("id"), id}},
               [this, id, comment, commentAuthorId](const net::Reply&, bool current) {
        if (current) {
            dropRowsWithId(id);
            notifyListeners();
        }
        // Outside the check on purpose: the reply is gone on the server even if its list is no
        // longer shown.
        removeNotification(commentAuthorId, comment);
    }, std::move(answered));
    return true;
}

void Comment_reply_Provider::addNotification(const QString& userId, const QString& data)
{
    PushRequest::social(userId, data, repliedText()).send(this);
}

void Comment_reply_Provider::removeNotification(const QString& userId, const QString& data)
{
    // Built from the same user, data and text as the push in addNotification, so a change to one
    // belongs in the other too.
    PushRequest::social(userId, data, repliedText()).withdraw(this);
}
