#pragma once
// The answer to an administration change (add, edit, delete, transfer,
// upload), read into one of four outcomes by the rule of the client that sent
// the request. Screens map the outcomes to their own texts.

#include "Services/Network/FormBody.h"
#include "Services/Network/Json.h"
#include "Services/Network/LeftPageWrites.h"
#include "Services/Network/Network.h"

#include <QString>

#include <functional>
#include <optional>

class QNetworkReply;
class QObject;

namespace net {

// Every rule that reads the status reads any 2xx as a 200 (a 2xx other than
// 200 with an empty body is Unknown: done, but not said how). A 2xx whose
// body is not JSON, or whose answer lacks the rule's marker (a boolean
// "error", a "status" text, a boolean "success"), is Unknown under every
// rule: the server took the request and may have stored it, so it is never
// told as not saved.
enum class AnswerRule {
    // Form posts: every status is an answer, but only 2xx is read: a JSON
    // object whose "error" is a JSON boolean. "error" true is a refusal.
    Plain,
    // The body is decoded before the status is looked at: a body that is not
    // JSON is a failure whatever the status; a decoded body with a status
    // outside 200-299 is another status; with 2xx it is read as Plain.
    DecodeFirst,
    // The body is decoded whatever the status, and the status is never
    // looked at: an object whose "status" is "success" succeeds, any other
    // object is a refusal. Its "message" must be a text when present.
    DecodeFirstStatusField,
    // The uploads, and every write whose success is read from its status:
    // a status outside 200-299 is a failure, and any 2xx is read as Plain
    // reads a 200 (a stored upload is never reported failed for its 201).
    Multipart,
    // The payment forms: the body is decoded whatever the status and the
    // status is never looked at; the answer is read as Plain reads a 200.
    StatusIgnored,
    // The lesson-plan writes: the body is decoded whatever the status; an
    // object whose "success" is a JSON boolean, true on success, false a
    // refusal whatever the status. Its "message" (a text or a number) is
    // handed on.
    SuccessFlag,
    // The video uploads: every status below 500 is an answer (a redirect
    // too), read as Plain reads it; 500 and above fail.
    BelowServerError,
    // The same, with the body decoded before the status is looked at, as
    // DecodeFirst: a body that is not JSON fails whatever the status.
    DecodeFirstBelowServerError,
    // The pushes: a status outside 200-299 is another status; with any 2xx
    // a map whose "status" is "ok" succeeds and any other JSON value is a
    // refusal. A map's "message" (a text or a number) is handed on.
    StatusOk,
    // The writes whose body is never read: any 2xx is done, any other
    // status is another status.
    StatusOnly,
};

enum class AnswerOutcome {
    Success,
    Refused,      // the server answered but declined the change
    OtherStatus,  // an answer with a status the rule does not read (a 401 under every rule)
    Failure,      // not sent whole, an unreadable answer, or a status the rule rejects
    Unknown,      // sent whole, no readable answer: the change may have been made
};

struct AdminAnswer {
    AnswerOutcome outcome = AnswerOutcome::Failure;
    int status = 0;                  // as in Reply: 0 when no whole answer came
    // The answer's "msg" (Plain, DecodeFirst, Multipart: a text or a number)
    // or "message" (DecodeFirstStatusField: a text), for a success or a
    // refusal, when it holds one.
    std::optional<QString> message;
    Json body;                       // the decoded answer of a success or a refusal, null otherwise
    QString reason;                  // why it is not a success, in a few words, for the log
    QString url;                     // the request's address, when the sender set it (for unknownText)

    bool succeeded() const { return outcome == AnswerOutcome::Success; }
};

// Read inside a write's handler, the outcome is also the write's verdict
// (judgeWrite) until the sender gives another.
AdminAnswer readAnswer(const Reply& reply, AnswerRule rule);

// For a write whose answer no rule reads (its own verdict): whether the
// change may have been made with nothing readable to tell: sent whole
// without an answer, or a 2xx whose body is not JSON.
bool unreadableOutcome(const Reply& reply);

// What a screen tells when a write's outcome is unknown: that no answer
// came (or, answered, that the answer could not be read), that the change
// may have been saved, and where to look (by the request's path: the
// payment list, the student list, ...) before trying again. A place only
// the staff can open is named only to the staff; anyone else is told what
// to do.
QString unknownText(const QString& url, bool answered = false);
// The same for an answer: answered when a status came; url, when empty,
// is the answer's own.
QString unknownText(const AdminAnswer& answer, const QString& url = {});
// The same in English.
QString unknownTextEnglish(const QString& url, bool answered = false);
// Whether a write to url is a message someone outside the staff sends the
// school (the contact form), which they cannot look up once sent.
bool isStudentsMessage(const QString& url);
// Whether the server said the session had ended (a 401, read as another
// status under every rule): the transport signs the user out, and the page
// says so and keeps what the user typed.
bool sessionEnded(const AdminAnswer& answer);
// The same for a write whose answer no rule reads (its own verdict).
bool sessionEnded(const Reply& reply);
// The words for a status the write's rule does not read: that the session
// ended for a 401, the page's own words for any other.
QString otherStatusText(const AdminAnswer& answer, const QString& pageWords);
// A screen's failure text failed (that the session ended for a 401), or
// unknownText when the write was sent whole and its outcome is unknown.
QString failureText(const AdminAnswer& answer, const QString& url, const QString& failed);
// Why a write failed, in the user's words (failure_words::userWords of its
// status, or of none when no answer came, or the application's own
// sentence of a write never sent); never the log's reason.
QString failureWords(const AdminAnswer& answer);
// Everything a screen tells of a write in one text: the server's message
// for a success or a refusal when it is the user's (failed otherwise: the
// screen's fixed text), unknownText for an unknown outcome, that the
// session ended for a 401, and for a failure the application's own
// sentence when it was never sent, else failed followed by failureWords.
QString answerText(const AdminAnswer& answer, const QString& url, const QString& failed);
QString failureText(const Reply& reply, const QString& url, const QString& failed);

// How a write ended, for a page that was left: done, unknown, or failed (a
// refusal, another status, a failure).
WriteEnd writeEnd(const AdminAnswer& answer);
// Whether a whole answer came (a status).
bool answered(const AdminAnswer& answer);
// The answer as the verdict of the write being handled (judgeWrite), for a
// sender that changed what readAnswer read.
void judgeWrite(const AdminAnswer& answer);
// Hands the outcome of a write whose page is gone to the application
// (tellLeftPage): its end, and whether an answer came. url, when empty, is
// the answer's own.
void tellLeftPage(const AdminAnswer& answer, const QString& url = {});

// The log line of an answer that is not a success: method, address without
// its query, status and reason; never a body, a form or a code.
void logAnswer(const QString& method, const QString& url, const AdminAnswer& answer);

using AnswerHandler = std::function<void(const AdminAnswer& answer)>;

// A URL-encoded post with the shared headers, fields in the form's order; its
// answer is read by rule and logged unless it is a success. As postForm, the
// handler never runs once context is gone.
QObject* postFormAnswer(const QString& url, const FormBody& form, QObject* context, AnswerRule rule,
                        AnswerHandler handler);

} // namespace net
