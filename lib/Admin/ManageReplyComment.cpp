/*
 * Shows the replies under one comment on the shared moderation page. The constructor points the
 * provider at the comment, opens the list and hands it to the base class. Each card's delete
 * action runs through a confirmation to the provider's removal call and its report.
 */
#include "Admin/ManageReplyComment.h"

#include "Admin/AdminCards.h"
#include "Providers/Comment_reply_Provider.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/ProviderList.h"

ManageReplyComment::ManageReplyComment(const QString& commentId, QWidget* parent)
    : CommentModerationList(moderation::EntryKind::Reply, QStringLiteral("Post Comments Reply"), parent),
      m_commentId(commentId)
{
    setObjectName(QStringLiteral("manageReplyComment"));
    Comment_reply_Provider& provider = ProviderList::get<Comment_reply_Provider>();
    m_provider = &provider;
    // This comment's replies, whichever comment the provider held before.
    provider.setCommentId(commentId);
    // cards() is taken in this constructor because its callbacks reach the virtual actionsFor,
    // which resolves to this class once the base is built.
    auto* list = new AdminListScaffold(provider, cards(), this);
    list->open();
    setList(list, QStringLiteral("لايوجد ردود"));
}

ManageReplyComment::~ManageReplyComment() = default;

moderation::EntryActions ManageReplyComment::actionsFor(const Json& row, int)
{
    const QString id = admin_cards::textOf(row, "id");
    const QString author = admin_cards::textOf(row, "user");
    moderation::EntryActions actions;
    actions.remove = [this, id, author] { DeleteCommentDialog(id, author); };
    return actions;
}

void ManageReplyComment::DeleteCommentDialog(const QString& replyId, const QString& authorId)
{
    // The page may be closed while the dialog or the request is still open, so both callbacks hold
    // a guarded pointer; a null one passed to reportRemoval makes the application tell the
    // outcome.
    QPointer<ManageReplyComment> self(this);
    moderation::openDeleteCommentDialog(this, [self, replyId, authorId] {
        if (!self || !self->m_provider)
            return;
        // On 200 the provider removes the reply and withdraws its notification.
        const bool sent = self->m_provider->remove_comments_post(replyId, authorId, [self](const net::Reply& reply) {
            moderation::reportRemoval(reply, QStringLiteral("API/Post/Comments/Post_Comment_reply_remove"), self);
        });
        if (!sent)
            showMessage(moderation::notDeletedText(), self);
    });
}
