#pragma once
// Small helpers shared by the route files.

#include "SampleData.h"
#include "SchoolServer.h"

#include <initializer_list>
#include <optional>
#include <string>

namespace routes {

inline constexpr int kDefaultPageSize = 20;

// A JSON answer (UTF-8, non-ASCII kept).
Response json(const Json& value, int status = 200);

// PHP's intval: the leading whole number of text, 0 when there is none.
int intValue(const QString& text);
// intValue of a query value, fallback when the key is absent.
int queryInt(const RecordedRequest& request, const QString& key, int fallback);

// The rows of list for "_page" (from 0) and "_limit" (20 when absent):
// [] past the end, so only an empty page ends a list.
Json page(const Json& list, const RecordedRequest& request);

// An answer 405 unless the request's method is one of methods.
std::optional<Response> requireMethod(const RecordedRequest& request, std::initializer_list<const char*> methods);
// A script on the sample data: path answers requests of method through
// handle, any other method with 405.
using Script = Response (*)(SampleData& data, const RecordedRequest& request);
void addScript(SchoolServer& server, const QString& path, const char* method, Script handle);
// An answer 405 unless the request is a POST, 400 unless it is multipart.
std::optional<Response> requireMultipartPost(const RecordedRequest& request);

std::string toStd(const QString& text);
QString fromStd(const std::string& text);
// The text form of a value: null → "null", texts as they are, others as JSON.
QString textOf(const Json& value);
// The text form of row[key]; fallback when row is not a map or lacks key.
QString field(const Json& row, const char* key, const QString& fallback = QStringLiteral("null"));
// Whether a stored name and one the request names are the same, whether
// either carries hostile text's decoration or not.
bool sameText(const QString& stored, const QString& wanted);
// Stores in row each of keys the request's form sent, as sent; a key the
// form left out keeps what row held, or its lack.
void storeSent(Json& row, const RecordedRequest& request, std::initializer_list<const char*> keys);

// Keeps an uploaded file for the run under folder ("uploads/ads/") with a
// name the server chooses, and returns that name (without the folder). The
// client's file name lends only its extension, and only a plain one (letters
// and digits). Folders under "uploads/", "Photos/", "Video/" and
// "userprofile/" are then served by GET like the files on disk.
QString storeUpload(SampleData& data, const QString& folder, const QByteArray& bytes, const QString& clientFileName);
QString storeUpload(SampleData& data, const QString& folder, const RecordedPart& part);

// Whether a file name the client sends back ("old", "oldpdf", "img",
// "old_img", "oldimg") is a bare name such as the server gives: no folder, no
// "." or "..", no control character. Routes take such a name only as a key
// among the run's stored uploads, never as a path to open or remove.
bool isBareFileName(const QString& name);
// Forgets the stored upload folder + name unless a row of list still names it
// under key; an empty name, "null" or one that is not bare is never touched.
void forgetUnlessNamed(SampleData& data, const Json& list, const char* key, const QString& folder, const QString& name);

// The document name of data, made an empty list when it is not a list.
Json& arrayDocument(SampleData& data, const char* name);
// The row of list whose key is id; list.end() when there is none.
Json::iterator findById(Json& list, const QString& id, const char* key = "id");
// One more than the highest key of list's rows (as intValue reads it); "1"
// for an empty list.
QString nextRowId(const Json& list, const char* key = "id");

// Strict standard Base64 of a picture; none for an empty text, one outside
// the alphabet or one that decodes to nothing.
std::optional<QByteArray> strictBase64Picture(const QString& text);

// The refusal the admin forms read: {"error": true, "msg": message}.
Response errorAnswer(const QString& message);

// The current local time as the sample documents write it
// ("yyyy-MM-dd HH:mm:ss").
QString nowText();

} // namespace routes
