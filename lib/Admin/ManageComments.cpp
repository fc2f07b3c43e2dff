#include "Admin/ManageComments.h"

#include "Admin/AdminCards.h"
#include "Admin/AdminListOpenings.h"
#include "Admin/ManageReplyComment.h"
#include "Providers/Comment_Provider.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/Navigator.h"
#include "UI/SlideRightRoute.h"

ManageComments::ManageComments(const QString& postId, const QString& kind, QWidget* parent)
    : CommentModerationList(moderation::EntryKind::Comment, kind, parent), m_postId(postId), m_kind(kind)
{
    setObjectName(QStringLiteral("manageComments"));
    AdminListScaffold* list = admin_lists::openManageComments(postId, cards(), this);
    m_provider = qobject_cast<Comment_Provider*>(list->provider());
    setList(list, QStringLiteral("لاتوجد تعليقات"));
}

ManageComments::~ManageComments() = default;

moderation::EntryActions ManageComments::actionsFor(const Json& row, int index)
{
    const QString id = admin_cards::textOf(row, "id");
    const QString item = admin_cards::textOf(row, "post");
    moderation::EntryActions actions;
    actions.remove = [this, id, item] { DeleteCommentDialog(id, item); };
    actions.replies = [this, id] { openReplies(id); };
    actions.reveal = [this, index] {
        if (m_provider)
            m_provider->changeIsFire(index);
    };
    return actions;
}

void ManageComments::DeleteCommentDialog(const QString& commentId, const QString& itemId)
{
    QPointer<ManageComments> self(this);
    moderation::openDeleteCommentDialog(this, [self, commentId, itemId] {
        if (!self || !self->m_provider)
            return;
        const bool sent = self->m_provider->remove_comments_post(commentId, itemId, [self](const net::Reply& reply) {
            moderation::reportRemoval(reply, QStringLiteral("API/Post/Comments/Post_Comment_remove"), self);
        });
        if (!sent)
            showMessage(moderation::notDeletedText(), self);
    });
}

void ManageComments::openReplies(const QString& commentId)
{
    Navigator* navigator = Navigator::of(this);
    if (navigator)
        navigator->push(SlideRightRoute([commentId]() -> QWidget* { return new ManageReplyComment(commentId); },
                                        QStringLiteral("ManageReplyComment")));
}
