#pragma once
// The users who liked or disliked one item (post, comment, reply or video).

#include "Providers/PagedListProvider.h"

class LikesShowUsers_Porvider : public PagedListProvider {
    Q_OBJECT
public:
    explicit LikesShowUsers_Porvider(QObject* parent = nullptr);
    QString address(int page) const override;

    // Set by the likers screen before firstLoad. type: "Post", "Comment",
    // "reply" or "Video"; likeType: "like" or "dislike".
    const QString& postId() const { return m_postId; }
    const QString& type() const { return m_type; }
    const QString& likeType() const { return m_likeType; }
    void setPostId(const QString& postId) { m_postId = postId; }
    void setType(const QString& type) { m_type = type; }
    void setLikeType(const QString& likeType) { m_likeType = likeType; }

private:
    QString m_postId;
    QString m_type;
    QString m_likeType;
};
