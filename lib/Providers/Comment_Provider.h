#pragma once
// The comments of one item (post, news, event, activity or video) and every
// change to them: add, edit, remove, report, like and dislike with their
// withdrawal, and the local reveal of a hidden comment. Likes of another
// user's comment tell that user through a push.

#include "Providers/CommentListProvider.h"

#include <optional>

class Comment_Provider : public CommentListProvider {
    Q_OBJECT
public:
    explicit Comment_Provider(QObject* parent = nullptr);
    QString address(int page) const override;

    // Set by the comments screen before firstLoad; unset is sent as "null".
    // type as the screens pass it: "Post", "post", "News", "Event",
    // "activities", "Video".
    QString postId() const { return m_postId.value_or(QStringLiteral("null")); }
    QString type() const { return m_type.value_or(QStringLiteral("null")); }
    void setPostId(const QString& postId) { m_postId = postId; }
    void setType(const QString& type) { m_type = type; }

    // Each sends one form and acts on status 200 only; false when nothing
    // was sent (a row whose server id is not known yet).
    bool add_comments_post();
    bool edit_comments_post(const QString& id, const QString& itemId);
    // answered (optional) hears the removal's answer or failure.
    bool remove_comments_post(const QString& id, const QString& itemId,
                              std::function<void(const net::Reply&)> answered = {});

    // Local only: removes the rows with that id and empties the new-comment
    // text; notifies.
    void removeComment(const QString& id);
    // Local only: shows a hidden comment's text ("isfire" becomes "0"); notifies.
    void changeIsFire(qsizetype row);

protected:
    // A like push points at the commented item.
    QString likePushData() const override { return postId(); }

private:
    std::optional<QString> m_postId;
    std::optional<QString> m_type;
};
