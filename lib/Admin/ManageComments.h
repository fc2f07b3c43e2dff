#pragma once
// The comments of one post for an administrator: every comment can be
// deleted, whoever wrote it, and leads to the moderation of its replies. The
// list is the shared Comment_Provider's, set to the post and the kind "Post"
// when the screen opens and closed when it goes. Likes show "0" and do
// nothing; a swipe only chooses an action, the card stays.

#include "Admin/ModerationComments.h"

#include <QPointer>

class Comment_Provider;

class ManageComments : public moderation::CommentModerationList {
    Q_OBJECT
public:
    // kind: the item kind of the comments, also the screen's title.
    ManageComments(const QString& postId, const QString& kind, QWidget* parent = nullptr);
    ~ManageComments() override;

    const QString& postId() const { return m_postId; }
    const QString& kind() const { return m_kind; }

    // The delete confirmation of a comment of item itemId; "موافق" sends the
    // removal, whose failure is told.
    void DeleteCommentDialog(const QString& commentId, const QString& itemId);
    // Pushes the moderation of the comment's replies.
    void openReplies(const QString& commentId);

protected:
    moderation::EntryActions actionsFor(const Json& row, int index) override;

private:
    QString m_postId;
    QString m_kind;
    QPointer<Comment_Provider> m_provider;
};
