#pragma once
// The short-video page's and the hosted-video player's rules without their
// widgets: values derived from a feed row, what a like or dislike tap asks
// for, and the video id of a hosted-video link.

#include <QString>
#include <QStringList>

namespace shortvideo {

// The tags of a row's "hashtag" text: none for "null" or empty, otherwise
// the text split at ", " (blank tags dropped); the first most of them when
// most is not negative (a text of megabytes is read no further).
QStringList hashtags(const QString& hashtagText, qsizetype most = -1);

// The most tags a short video's page shows: more than its row of tags ever
// fits, and few enough to make at once.
inline constexpr qsizetype kShownHashtags = 10;

// apiBaseUrl + "userprofile/img_avatar1.png" for "null" (or no file),
// otherwise apiBaseUrl + "uploads/Student/" + image.
QString avatarUrl(const QString& image);

// apiBaseUrl + "Video/" + file.
QString videoUrl(const QString& file);

// Liked or disliked: the status text is "1".
bool isOn(const QString& status);

// A description of this many characters or more is cut to two lines with a
// Read More button.
inline constexpr int kLongDescription = 50;
bool isLongDescription(const QString& description);

enum class TapRequest {
    AskToSignIn,  // a guest (or staff): nothing is sent or changed
    Add,          // add_post_like
    Remove,       // remove_post_like
};

// What a tap on like (or dislike) asks for, given whether a student is
// signed in and the row's current status: "1" removes it, anything else
// adds it; the same rule for likes and dislikes.
TapRequest tapRequest(bool studentSignedIn, const QString& rowStatus);

// The 11-character video id of a hosted-video link (watch, short, embed and
// share links, or a bare id); empty when the link holds none.
QString hostedVideoId(const QString& link);
// The embedded player's page for an id, under the videoEmbedBase setting.
QString hostedEmbedUrl(const QString& videoId);

} // namespace shortvideo
