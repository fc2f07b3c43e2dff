#pragma once
// The replies to one comment for an administrator: every reply can be
// deleted, whoever wrote it; a deletion the server took is followed by the
// withdrawal of the reply's notification to its author. The list is the
// shared Comment_reply_Provider's, set to the comment when the screen opens
// and closed when it goes. Likes show "0" and do nothing.

#include "Admin/ModerationComments.h"

#include <QPointer>

class Comment_reply_Provider;

class ManageReplyComment : public moderation::CommentModerationList {
    Q_OBJECT
public:
    explicit ManageReplyComment(const QString& commentId, QWidget* parent = nullptr);
    ~ManageReplyComment() override;

    const QString& commentId() const { return m_commentId; }

    // The delete confirmation of a reply by author; "موافق" sends the
    // removal, whose failure is told.
    void DeleteCommentDialog(const QString& replyId, const QString& authorId);

protected:
    moderation::EntryActions actionsFor(const Json& row, int index) override;

private:
    QString m_commentId;
    QPointer<Comment_reply_Provider> m_provider;
};
