#pragma once
// The posts of one user profile.

#include "Providers/PagedListProvider.h"

#include <optional>

class Profile_User_Post : public PagedListProvider {
    Q_OBJECT
public:
    explicit Profile_User_Post(QObject* parent = nullptr);
    QString address(int page) const override;

    // Set by the profile screen before firstLoad; unset is sent as "null".
    const std::optional<QString>& userId() const { return m_userId; }
    void setUserId(const QString& userId) { m_userId = userId; }

    // Removes every row whose "post_id" (or, lacking it, "id") is postId; notifies.
    void removePost(const QString& postId);

private:
    std::optional<QString> m_userId;
};
