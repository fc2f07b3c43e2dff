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

// The failure in the user's words, in the language of the interface
// (English when it is English, Arabic otherwise): a 401 always says the
// session ended; message when it is theirs (the reader's own sentences
// among them); otherwise by status: any 2xx (an answer that could not be read),
// another status (the server failed; its number given for whoever the user
// asks), none (no answer at all).
QString userWords(std::optional<int> status, const QString& message = {});

// text in English (inEnglish) or Arabic when it is one of the sentences
// userWords gives, in either language (a failing status's among them);
// any other text as it is. A page worded before the language changed says
// it again in the new one.
QString wordsIn(const QString& text, bool inEnglish);
// The same in the language of the interface.
QString wordsIn(const QString& text);
// A failure told after a lead of the page's own ("Error: ", "Could not
// load the template: "): the lead and words (wordsIn) both in English
// (inEnglish) or Arabic, so no Arabic lead stands before English words.
QString ledWords(const QString& arabicLead, const QString& englishLead, const QString& words, bool inEnglish);
// The same in the language of the interface.
QString ledWords(const QString& arabicLead, const QString& englishLead, const QString& words);
// The lead most pages put before a failure: "خطأ: " / "Error: ".
QString errorLead(bool inEnglish);
// The button that reads a failed load again.
QString retryWords(bool inEnglish);

// Whether text says that the session ended, in either language.
bool saysSessionEnded(const QString& text);

// The plain texts userWords chooses from, in Arabic.
QString unreadableText();
QString statusText(int status);
QString noConnectionText();
// A 401: the user was signed out.
QString sessionEndedText();
// An answer past the size limit, dropped unread.
QString tooLargeText();
// A write stopped before sending: the picked file could not be opened,
// read or decoded (the file system's own text goes to the log only).
QString fileUnreadableText();
// A write stopped before sending: no school season is chosen.
QString noSeasonText();

// The same two in the interface's language.
QString fileUnreadableWords();
QString noSeasonWords();

} // namespace failure_words
