#pragma once
// What a page says about a failed request. The connection and the libraries
// speak in their own words ("RemoteHostClosedError", "FormatException: …",
// "answer too large", "Error transferring … server replied: …"); those go to
// the log only. A page shows the text it was given when that is the user's
// (the server's refusal, a sentence the application wrote), and otherwise
// the failure in plain words by its status.

#include <QString>

#include <optional>

namespace failure_words {

// Whether text carries what the connection or a library said: an error or
// exception name, a status line, an address, the reader's own English
// reasons, or the prefixes that quote such a text.
bool hasConnectionWords(const QString& text);

// The failure in the user's words: message when it is theirs; otherwise by
// status: 200 (an answer that could not be read), another status (the
// server failed; its number given for whoever the user asks), none (no
// answer at all).
QString userWords(std::optional<int> status, const QString& message = {});

// The three plain texts userWords chooses from.
QString unreadableText();
QString statusText(int status);
QString noConnectionText();

} // namespace failure_words
