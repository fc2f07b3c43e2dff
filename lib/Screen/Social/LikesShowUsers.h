#pragma once
// The users who liked, or disliked, one post, comment, reply or short video,
// page by page; a row opens the user's profile. Arabic in both languages.

#include "Screen/Social/SocialListPage.h"

class LikesShowUsers_Porvider;

class LikesShowUsers : public SocialListPage {
    Q_OBJECT
public:
    LikesShowUsers(const QString& id, const QString& type, const QString& likeType, QWidget* parent = nullptr);

    static QString titleFor(const QString& likeType);
    static QString emptyTextFor(const QString& likeType);
    // A row's avatar: "uploads/Student/" + image1, the default avatar when
    // image1 is "null" or missing.
    static QString avatarUrl(const Json& row);
    // The profile arguments of a row (missing values as "null").
    static QVariantMap profileArguments(const Json& row);

protected:
    void applyQuery() override;
    bool holdsOwnQuery() const override;
    QWidget* buildRow(const Json& row, int index, QWidget* parent) override;

private:
    LikesShowUsers_Porvider& m_provider;
    QString m_id;
    QString m_type;
    QString m_likeType;
};
