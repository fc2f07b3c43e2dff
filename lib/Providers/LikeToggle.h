#pragma once
// The local change of a row after a like or dislike request was accepted:
// the acting user's status flips between "1" and "0" and the count moves by
// one, written back as text.

#include "Services/Network/Json.h"

#include <QString>

#include <algorithm>

inline bool isLikeType(const QString& likeType)
{
    return likeType == QLatin1String("like") || likeType == QLatin1String("dislike");
}

// False (row unchanged) for a like type other than "like" or "dislike" and
// for a row that is not a map.
inline bool toggleLikeRow(Json& row, const QString& likeType)
{
    if (!json::isRow(row))
        return false;
    const char* statusKey = nullptr;
    const char* countKey = nullptr;
    if (likeType == QLatin1String("like")) {
        statusKey = "user_like_status";
        countKey = "total_likes";
    } else if (likeType == QLatin1String("dislike")) {
        statusKey = "user_dislike_status";
        countKey = "total_dislikes";
    } else {
        return false;
    }
    const bool on = json::field(row, statusKey) == QLatin1String("1");
    // Widened so that moving a count at the edge of int cannot overflow.
    const qint64 count = json::field(row, countKey, QStringLiteral("0")).toInt();
    json::setField(row, statusKey, on ? QStringLiteral("0") : QStringLiteral("1"));
    // Never below nothing, even when the row's count lagged behind its status.
    json::setField(row, countKey, QString::number(on ? std::max<qint64>(0, count - 1) : count + 1));
    return true;
}
