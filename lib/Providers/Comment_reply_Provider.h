#pragma once
// The replies to one comment and every change to them. A new reply tells the
// comment's author through a push, withdrawn when the reply is removed.

#include "Providers/CommentListProvider.h"

#include <optional>

class Comment_reply_Provider : public CommentListProvider {
    Q_OBJECT
public:
    explicit Comment_reply_Provider(QObject* parent = nullptr);
    QString address(int page) const override;

    // Set by the replies screen before firstLoad; unset is sent as "null".
    QString commentId() const { return m_commentId.value_or(QStringLiteral("null")); }
    void setCommentId(const QString& commentId) { m_commentId = commentId; }

    // Each sends one form and acts on status 200 only; false when nothing
    // was sent (a row whose server id is not known yet).
    bool add_comments_post(const QString& commentAuthorId);
    bool edit_comments_post(const QString& id);
    // answered (optional) hears the removal's answer or failure.
    bool remove_comments_post(const QString& id, const QString& commentAuthorId,
                              std::function<void(const net::Reply&)> answered = {});

    // The reply push ("رد على تعليقك") and its withdrawal.
    void addNotification(const QString& userId, const QString& data);
    void removeNotification(const QString& userId, const QString& data);

    static QString repliedText() { return QStringLiteral("رد على تعليقك"); }

protected:
    // A like push of a reply points at the comment.
    QString likePushData() const override { return commentId(); }

private:
    std::optional<QString> m_commentId;
};
