#pragma once
// The rules of a post row (PostItem) as the feed, its cards, the post details
// and the moderation list read them. Rows stay JSON maps; every value is read
// through the checked accessors, and a null or missing value never fails.

#include "Services/Network/Json.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace post {

// "img" split at ","; none when it is null, missing, "null" or empty (blank
// pieces are left out).
QStringList images(const Json& row);
// "hashtag" split at ", "; none when it is null, missing, "null" or empty.
// No more than kShownHashtags tags, each cut to kHashtagLimit characters,
// read from no more than kHashtagsRead characters of the field: a field of
// megabytes would otherwise make thousands of chips.
inline constexpr int kShownHashtags = 24;
inline constexpr qsizetype kHashtagLimit = 200;
inline constexpr qsizetype kHashtagsRead = 8000;
QStringList hashtags(const Json& row);
// Liked only while a student is signed in and "like" is present and not null.
bool isLiked(const Json& row);
// "total_likes" as a whole number; 0 when it is none.
int likeCount(const Json& row);
// The counter beside the heart: "أعجاب" at 0, otherwise the number.
QString likeCounterText(int count);
// The school account's posts ("user" "0").
bool isSchoolAccount(const Json& row);
// The name line: the school account always full name + "/ @" + user name;
// anybody else the full name alone when the user name is "null" or missing.
QString nameLine(const Json& row);
// The edit stamp: "post_dateupdate" + " : اخر تعديل "; none when it is JSON
// null or missing (only null means never edited; an empty text is a stamp).
std::optional<QString> editStamp(const Json& row);
// The edit stamp as a line shows it: the date and time one left-to-right
// unit, so "2025-12-10 09:00:00" does not split around its blank.
std::optional<QString> shownEditStamp(const Json& row);
// The author's avatar: "uploads/Student/" + "image1", or the default
// "userprofile/img_avatar1.png" when "image1" is null, the text "null",
// missing or empty.
QString avatarUrl(const Json& row);
// The folder of the post's pictures: "uploads/post/" + author + "/"; the
// author's id as one path segment (net::folderAddress; empty when it is
// empty or a path).
QString imageBase(const Json& row);
// One picture of the post (net::fileAddress: empty for an empty or
// path-like name).
QString imageUrl(const Json& row, const QString& fileName);
// Whether "delete" is offered: a signed-in student's own post.
bool isOwnPost(const Json& row);
// The like value handed to the details page: the row's "like" as text while
// a student is signed in, else "null".
QString likeValueForDetails(const Json& row);

// A text shorter than 20 UTF-16 units is shown whole with its links; longer
// ones are folded.
inline constexpr int kShortTextLimit = 20;
bool isShortText(const QString& text);
// Plain text as rich text: everything escaped, then web addresses (shown
// without "http://" or "https://", a final "." left outside) and e-mail
// addresses made links. Only http, https and mailto links are made.
QString linkifyShortText(const QString& text, const QColor& linkColour);

// The picture grid of a feed card.
struct Grid {
    int columns = 0;     // as many as pictures, at most 3
    int areaHeight = 0;  // 140 for up to three pictures, 300 for four or more, 0 for none
    int tiles = 0;       // at most 6
    int more = 0;        // the "+N" on the sixth tile: pictures beyond six
};
Grid gridFor(int pictures);

} // namespace post
