#pragma once
// What the account page does, without its widgets: which parts a role sees,
// the profile picture's upload, the check before a further sign-in, the
// switch between stored students with its follow-up, and the log-out of
// every stored account.

#include "Model/SessionValues.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Languages;

namespace account {

// The parts of the page a session sees.
struct PageLayout {
    bool studentHeader = false;  // a student is signed in
    bool staffHeader = false;    // owner, administrator, teacher or employee
    bool guestHeader = false;    // nobody
    bool logOutButton = false;   // any signed-in role
    bool studentButtons = false; // Shuffle and New Login
    bool managerTitle = false;   // "Application Manager" instead of "Setting"
};
PageLayout pageLayout(const SessionValues& values);

// The student header's picture: the shared avatar while the student has none.
QString studentAvatarUrl(const QString& image);
// The staff header's picture; none when the account has no picture (the page
// shows its own avatar then, rather than asking for "uploads/staff/null").
std::optional<QString> staffAvatarUrl(const QString& image);

// The age chip's value: empty when the birth year is not a whole number.
QString ageText(const SessionValues& values);
// The level chip's value: empty while the class is unset.
QString levelText(const QString& level);

// The active branch's address: the session's, else the configured line in
// the language.
QString addressLine(const SessionValues& values, const QString& language);

// One line of the log-out question: "#n name" and the class.
struct StudentRow {
    int slot = 1;
    QString name;
    QString level;
};
// The stored students whose name is not "null", in slot order.
QList<StudentRow> loggedInStudents(const SessionValues& values);

// Reads "user_login_id3": done(true) when slot 3 is free, so a further
// student may sign in.
void checkNewLoginAllowed(std::function<void(bool slotFree)> done);

// The profile picture's upload.
enum class UploadOutcome {
    Stored,       // the server took it; the store and the session hold the new name
    NotSaved,     // the server took it, the store refused it: only this run shows it
    Refused,      // a status outside 200-299
    BadAnswer,    // a 2xx map without a usable "image1"
    NoAnswer,     // not sent whole, after every retry
    Unknown,      // sent whole and no readable answer came: the server may have the picture
    Unreadable,   // the picked file could not be read
    SessionEnded, // a 401: the user is signed out
};
struct UploadResult {
    UploadOutcome outcome = UploadOutcome::NoAnswer;
    QString image;     // the new file name (Stored, NotSaved)
    int attempts = 0;  // requests sent
    bool ok() const { return outcome == UploadOutcome::Stored || outcome == UploadOutcome::NotSaved; }
};
// The request's path under apiBaseUrl.
QString uploadPath();
// How many times an upload whose request got no answer is sent again.
inline constexpr int kUploadRetries = 2;
// Sends the file as the student's new picture. A request that was not sent
// whole (no connection, a network error before its last byte) is sent
// again, at most kUploadRetries times; one sent whole is never repeated
// (Unknown without an answer), and an answer, whatever its status, is
// final. The upload and the stored name outlive context; done runs under
// context only.
void uploadImage(const QString& filePath, QObject* context, std::function<void(UploadResult)> done);
// The message for a failed upload, or none for a successful one.
std::optional<QString> uploadMessage(const UploadResult& result, const Languages& texts);

// The student switch: exchanges slot 1 and the slot ("2" or "3") in the
// store (every key put back when a write fails), then reloads the stored
// students' school counts and checks that notifications may be shown.
// done(false) when the slot holds no student or the store failed; nothing
// has changed then.
void switchStudent(const QString& suffix, std::function<void(bool ok)> done);
// "You have successfully logged in with your student name (name)".
QString switchedMessage(const Languages& texts, const QString& name);
QString switchFailedMessage(const Languages& texts);

// Signs every stored account out and empties the notification list.
// done(false) when the store could not be emptied.
void logOutAll(std::function<void(bool storeCleared)> done);
QString logOutIncompleteMessage(const Languages& texts);

} // namespace account
