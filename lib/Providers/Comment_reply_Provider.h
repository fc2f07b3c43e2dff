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
    bool remove_comments_post(const QString& id, const QString& commentAuthorId);
    bool Report_Comment(const QString& reason, const QString& id);
    bool add_comment_like(const QString& id, const QString& authorId, const QString& likeType);
    bool remove_comment_like(const QString& id, const QString& authorId, const QString& likeType);

    // The reply push ("رد على تعليقك") and its withdrawal.
    void addNotification(const QString& userId, const QString& data);
    void removeNotification(const QString& userId, const QString& data);
    // The like push of a reply and its withdrawal (data: the comment's id).
    void addNotification_like(const QString& authorId, const QString& likeType);
    void removeNotification_like(const QString& authorId, const QString& likeType);

    static QString repliedText() { return QStringLiteral("رد على تعليقك"); }

private:
    bool sendLike(const QString& path, bool add, const QString& id, const QString& authorId, const QString& likeType);

    std::optional<QString> m_commentId;
};
