#pragma once
// The request that asks the school server to notify users, and its
// withdrawal. The server stores the notification for the users concerned and
// delivers it; a withdrawal repeats the values of the push it takes back,
// without the season code.

#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Json.h"
#include "Services/Network/Network.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string_view>

// What the receiver of a notification opens (letter case matters).
enum class PushPayloadType {
    Ads,         // "ads": the student's announcements
    Homework,    // "homework"
    Schedule,    // "Schedule": teaching units in schedule mode
    Unit,        // "unit": teaching units in unit mode
    Degree,      // "degree": grade files
    Degrees,     // "degrees": accepted like "degree", sent by nobody here
    Report,      // "report": weekly reports
    Activities,  // "activities"
    News,        // "news"
    Event,       // "event"
    Templates,   // "templates": only listed
};

QString pushPayloadText(PushPayloadType type);
std::optional<PushPayloadType> pushPayloadFromText(const QString& text);

// A push's answer as its senders read it, by the push rule
// (net::AnswerRule::StatusOk): only a 2xx whose body is JSON is read;
// anything else leaves every field but outcome at its default.
struct PushAnswer {
    net::AdminAnswer outcome;         // done, refused, failed or unknown
    bool read = false;                // a 2xx and a JSON body
    bool accepted = false;            // a map whose "status" is "ok"
    std::optional<QString> message;   // the map's "message" as text; none when absent or null
    bool messageIsText = false;       // that "message" is a JSON text
    // The image senders' reading: "message", else "status", else "0"; a value
    // that is not a map gives its own text. Empty when not read.
    QString text;
};
PushAnswer readPushAnswer(const net::Reply& reply);

struct PushRequest {
    // The order the form's keys are written in, by kind of sender.
    enum class KeyOrder {
        Content,      // data, type, body, user, title, with_img, fromUser, [payload], code
        Social,       // type, body, title, user, data, fromUser, with_img, code
        TitleFirst,   // type, title, body, user, data, fromUser, with_img, code
    };

    QString data;       // the reference the notification carries
    QString type;       // audience kind: "all", "class", "student", "staff", "user", "post"
    QString body;
    QString user;       // whom it addresses
    QString title;
    bool withImg = false;
    QString fromUser;   // the acting user
    std::optional<PushPayloadType> payload;
    QString code;       // the season code; never in a withdrawal
    KeyOrder order = KeyOrder::Content;

    // The push of one social action to one user: type "user", my name as the
    // title, me as the sender, no payload, the session's season code.
    static PushRequest social(const QString& toUser, const QString& data, const QString& body);

    // The content senders. Arguments come in the form's key order; the
    // school's names come from the settings, the acting user and the season
    // code from the session. A withdrawal carries its push's values (less
    // the code), and a payload only for announcements and events.

    // A teaching unit for a class: payload "unit" for a junior class,
    // "Schedule" otherwise.
    static PushRequest unitAdded(const QString& unitId, const QString& classId, const QString& unitKind,
                                 bool juniorClass);
    static PushRequest unitWithdrawal(const QString& unitId, const QString& classId, const QString& unitKind);
    static PushRequest degreeAdded(const QString& fileId, const QString& studentId);
    static PushRequest degreeWithdrawal(const QString& fileId, const QString& studentId);
    static PushRequest reportAdded(const QString& reportId, const QString& studentId);
    static PushRequest reportWithdrawal(const QString& reportId, const QString& studentId);
    // An announcement, homework or schedule (category: Ads, Homework or
    // Schedule) to "all" (user "0"), a "class" or a "student".
    static PushRequest adsAdded(const QString& adsId, const QString& audienceType, const QString& description,
                                const QString& audienceUser, const QString& title, PushPayloadType category);
    // From a row of the announcement list: payload "ads" whatever the
    // category was.
    static PushRequest adsWithdrawal(const QString& adsId, const QString& adsType, const QString& adsDesc,
                                     const QString& adsData, const QString& adsTitle);
    // The image pushes: data is the full URL of the stored image.
    static PushRequest activityAdded(const QString& imageFileName, const QString& activityTitle);
    static PushRequest newsAdded(const QString& imageFileName, const QString& newsTitle, const QString& firstText,
                                 const QString& secondText);
    static PushRequest eventAdded(const QString& posterFileName, const QString& eventTitle, const QString& firstText,
                                  const QString& secondText);
    // From a row of the event list, with the poster's full URL.
    static PushRequest eventWithdrawal(const QString& posterUrl, const QString& eventTitle, const QString& eventText);
    // A new lesson-plan template to its teachers (each once, in first
    // appearance, empty ids and "0" left out); none, and only a log line,
    // when no teacher remains.
    static std::optional<PushRequest> templateAdded(const QString& templateName, const QStringList& teacherIds);
    // The administrator's free text to every student: no payload.
    static PushRequest freeText(const QString& text);

    // The id an add answer gives for its new item when it names one that is
    // not the text "null" (nor empty, when emptyIsNone): the push follows
    // only then. A text or a number; anything else names none.
    static std::optional<QString> newItemId(const Json& answer, std::string_view key, bool emptyIsNone = false);

    // Whether the sender waits for this push before reporting its own
    // result: announcements, teaching units, grade files, weekly reports and
    // new posts. The others (activities, news, events, templates, free text,
    // social actions) are started without waiting.
    bool isAwaited() const;

    FormBody form() const;
    FormBody withdrawalForm() const;

    // POST to API/Notification/Notification and API/Notification/remove_Notification
    // with the shared headers. The request runs to its end even when context
    // goes first; the handler (optional) then no longer runs. After a read
    // answer an image push is also shown at once on this computer.
    void send(QObject* context, net::ReplyHandler answered = {}) const;
    // As send; proceed is what the sender does next: for an awaited push it
    // runs after answered, once the answer or the failure is in, for the
    // others at once, while the push goes on.
    void send(QObject* context, net::ReplyHandler answered, std::function<void()> proceed) const;
    void withdraw(QObject* context, net::ReplyHandler handler = {}) const;

private:
    FormBody build(bool withCode) const;
    void showLocally() const;
    // handler runs only while context lives; afterwards runs in any case.
    static void post(const QString& path, const FormBody& form, const char* logLabel, QObject* context,
                     net::ReplyHandler handler, net::ReplyHandler afterwards);
};
