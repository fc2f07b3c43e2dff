#pragma once
// The request that asks the school server to notify users, and its
// withdrawal. The server stores the notification for the users concerned and
// delivers it; a withdrawal repeats the values of the push it takes back,
// without the season code.

#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"

#include <QString>

#include <optional>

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

    FormBody form() const;
    FormBody withdrawalForm() const;

    // POST to API/Notification/Notification and API/Notification/remove_Notification
    // with the shared headers; the handler (optional) gets the answer.
    void send(QObject* context, net::ReplyHandler handler = {}) const;
    void withdraw(QObject* context, net::ReplyHandler handler = {}) const;

private:
    FormBody build(bool withCode) const;
    static void post(const QString& path, const FormBody& form, const char* logLabel, QObject* context,
                     net::ReplyHandler handler);
};
