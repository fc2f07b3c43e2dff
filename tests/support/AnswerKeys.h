#pragma once
// Every key a provider, screen, the sign-in or the update check reads from a
// server answer: the hostile-answer tests and the fuzz target fill rows with
// wrong-typed values under each of them.

inline constexpr const char* kAnswerKeys[] = {
    "id", "post_id", "title", "name", "image", "image1", "img", "video", "poster", "description", "hashtag", "user",
    "fullname", "username", "date", "comment", "reply", "total_likes", "total_dislikes", "user_like_status",
    "user_dislike_status", "total_comments", "total_replies", "isfire", "like", "start", "end", "panel_title",
    "gallery", "total", "see", "not", "other", "status", "state", "class", "birthday", "type", "code", "branch",
    "branch_name", "year", "students", "message", "error", "version", "download_url",
};
