/*
 * Builds the page address of one item's comment list and sends the forms that add, edit and remove
 * its comments. Changes go through postChange, and their callbacks touch the list only while it is
 * still the one shown. A successful add puts a locally built row on top, an edit reads the list
 * again, and a removal drops the rows in place. The item's id and type must be set first, because
 * the address and the forms both carry them.
 */
#include "Providers/Comment_Provider.h"

#include "Providers/ProviderQuery.h"

using namespace providers;

Comment_Provider::Comment_Provider(QObject* parent)
    : CommentListProvider(QStringLiteral("comment"), QStringLiteral("Comment"), parent)
{
}

QString Comment_Provider::address(int page) const
{
    const SessionValues& values = session();
    QString address = QStringLiteral("API/Post/Comments/Post_Comment_Show.php?id=") + q(postId())
        + QStringLiteral("&type=") + q(type());
    // A visitor's address has no user parameter at all, while isLogin is sent in both cases.
    if (values.loginState)
        address += QStringLiteral("&user=") + q(values.userLoginId);
    address += QStringLiteral("&isLogin=") + flagText(values.loginState) + paging(page, limit());
    return net::apiAddress(address);
}

bool Comment_Provider::add_comments_post()
{
    const SessionValues& values = session();
    // Copied at send time, so the new row shows what was sent even if the field changes before the
    // answer.
    const QString text = commentText();
    const FormBody form{{QStringLiteral("post"), postId()},
                        {QStringLiteral("user"), values.userLoginId},
                        {QStringLiteral("comment"), text},
                        {QStringLiteral("type"), type()},
                        {QStringLiteral("isfire"), QStringLiteral("0")}};
    postChange(QStringLiteral("API/Post/Comments/Post_Comment_Add"), form, [this, text](const net::Reply& reply, bool current) {
        if (!current)
            return;
        const SessionValues& now = session();
        Json row = Json::object();
        // Filled in by showAddedRow, from the answer or with a placeholder.
        row["id"] = "";
        row["post"] = json::toStd(postId());
        row["comment"] = json::toStd(text);
        row["date"] = json::toStd(localRowDate());
        row["image1"] = json::toStd(now.userLoginImage);
        row["total_replies"] = "0";
        row["user"] = json::toStd(now.userLoginId);
        row["fullname"] = json::toStd(now.userLoginFullname);
        row["isfire"] = "0";
        row["total_likes"] = "0";
        row["total_dislikes"] = "0";
        row["user_like_status"] = "0";
        row["user_dislike_status"] = "0";
        // True means the row holds only a placeholder id, so it cannot be edited or removed until
        // the list is read again.
        if (showAddedRow(std::move(row), reply))
            reload();
    });
    return true;
}

bool Comment_Provider::edit_comments_post(const QString& id, const QString& itemId)
{
    if (!mayChange(id, "edit"))
        return false;
    const FormBody form{{QStringLiteral("id"), id},
                        {QStringLiteral("post"), itemId},
                        {QStringLiteral("user"), session().userLoginId},
                        {QStringLiteral("comment"), editText()},
                        {QStringLiteral("type"), type()},
                        {QStringLiteral("isfire"), QStringLiteral("0")}};
    // reload empties the edit text, so an edit the server refuses leaves the typed text in place.
    postChange(QStringLiteral("API/Post/Comments/Post_Comment_edit"), form, [this](const net::Reply&, bool current) {
        if (current)
            reload();
    });
    return true;
}

bool Comment_Provider::remove_comments_post(const QString& id, const QString& itemId,
                                            std::function<void(const net::Reply&)> answered)
{
    if (!mayChange(id, "remove"))
        return false;
    const FormBody form{{QStringLiteral("id"), id},
                        {QStringLiteral("post"), itemId},
                        {QStringLiteral("user"), session().userLoginId},
                        {QStringLiteral("type"), type()}};
    postChange(QStringLiteral("API/Post/Comments/Post_Comment_remove"), form, [this, id](const net::Reply&, bool current) {
        if (current)
            removeComment(id);
    }, std::move(answered));
    return true;
}

void Comment_Provider::removeComment(const QString& id)
{
    // dropRowsWithId tells nobody, so the notification comes last and covers the removed rows.
    dropRowsWithId(id);
    clearCommentText();
    notifyListeners();
}

void Comment_Provider::changeIsFire(qsizetype row)
{
    // Nothing is sent, so the next read of the list brings back the server's value.
    updateItem(row, [](Json& item) { json::setField(item, "isfire", QStringLiteral("0")); });
    notifyListeners();
}
