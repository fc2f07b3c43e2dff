/*
 * Shared groundwork for the route handlers: it checks a request's method, reads loosely typed
 * values as text or numbers, edits the rows of the sample documents, keeps uploads and builds JSON
 * answers. Rows may hold an id as a number or as text, so lookups go through textOf and field and
 * compare text. The changes go into the SampleData passed in, so a later request sees what an
 * earlier one stored.
 */
#include "routes/RouteSupport.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace routes {

Response json(const Json& value, int status)
{
    // The replace handler turns invalid UTF-8 into U+FFFD; the default one would throw while the
    // answer is being written.
    return Response::json(QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace)), status);
}

// Reads an optional sign and then digits, ignoring what follows: " 12abc" gives 12, while "abc", a
// lone "-" or a number too large for int gives 0.
int intValue(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))
        ++end;
    // isDigit also accepts digits of other scripts, such as Arabic-Indic ones, so the bound keeps
    // the scan to ASCII.
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128)
        ++end;
    bool ok = false;
    const int value = trimmed.left(end).toInt(&ok);
    return ok ? value : 0;
}

int queryInt(const RecordedRequest& request, const QString& key, int fallback)
{
    return request.hasQuery(key) ? intValue(request.queryValue(key)) : fallback;
}

Json page(const Json& list, const RecordedRequest& request)
{
    return SampleData::page(list, queryInt(request, QStringLiteral("_page"), 0),
                            queryInt(request, QStringLiteral("_limit"), kDefaultPageSize));
}

// An empty result means the handler may go on; otherwise the caller returns the refusal, whose
// Allow header lists the methods, as in "GET, POST".
std::optional<Response> requireMethod(const RecordedRequest& request, std::initializer_list<const char*> methods)
{
    for (const char* method : methods) {
        if (request.method == QLatin1String(method))
            return std::nullopt;
    }
    Response refusal = Response::error(405, QStringLiteral("method %1 not allowed").arg(request.method));
    QByteArray allowed;
    for (const char* method : methods)
        allowed += (allowed.isEmpty() ? "" : ", ") + QByteArray(method);
    refusal.headers.append({QByteArrayLiteral("Allow"), allowed});
    return refusal;
}

void addScript(SchoolServer& server, const QString& path, const char* method, Script handle)
{
    // The handler keeps the method pointer and a reference to the server's data, so both must live
    // as long as the route; a string literal does.
    server.route(path, [&data = server.data(), method, handle](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {method}))
            return *refused;
        return handle(data, request);
    });
}

std::string toStd(const QString& text)
{
    return text.toStdString();
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

QString textOf(const Json& value)
{
    if (value.is_null())
        return QStringLiteral("null");
    if (value.is_string())
        return fromStd(value.get<std::string>());
    return fromStd(value.dump());
}

QString field(const Json& row, const char* key, const QString& fallback)
{
    if (!row.is_object())
        return fallback;
    const auto it = row.find(key);
    // The fallback covers a missing key only: a key stored as null still reads "null", even when
    // the fallback is "0".
    return it == row.end() ? fallback : textOf(*it);
}

bool sameText(const QString& stored, const QString& wanted)
{
    return SampleData::plain(stored) == SampleData::plain(wanted);
}

void storeSent(Json& row, const RecordedRequest& request, std::initializer_list<const char*> keys)
{
    const QList<QPair<QString, QString>> form = request.form();
    for (const char* key : keys) {
        for (const auto& [name, value] : form) {
            if (name == QLatin1String(key)) {
                row[key] = toStd(value);
                // When the form repeats a name, its first value wins.
                break;
            }
        }
    }
}

QString storeUpload(SampleData& data, const QString& folder, const QByteArray& bytes, const QString& clientFileName)
{
    Json& count = data.value("stored_upload_count");
    if (!count.is_number_integer())
        count = 0;
    // The counter is itself a document and is shared by all folders, so uploads to different
    // folders get different numbers too.
    count = count.get<int>() + 1;
    QString name = QStringLiteral("upload-%1").arg(count.get<int>());
    // Only the part after the last dot counts: "Photo.JPG" as the first upload becomes
    // "upload-1.jpg", and an ending over 8 characters is dropped.
    const QString suffix = QFileInfo(clientFileName).suffix().toLower();
    const bool plainSuffix = !suffix.isEmpty() && suffix.size() <= 8
        && std::all_of(suffix.begin(), suffix.end(), [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
    if (plainSuffix)
        name += QLatin1Char('.') + suffix;
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    data.putFile(path + name, bytes);
    return name;
}

QString storeUpload(SampleData& data, const QString& folder, const RecordedPart& part)
{
    return storeUpload(data, folder, part.bytes, part.fileName);
}

bool isBareFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32
               || c.unicode() == 127;
    });
}

// Call this after the row has been changed or erased, or its own entry still keeps the file. The
// folder must end with a slash, since the name is appended directly.
void forgetUnlessNamed(SampleData& data, const Json& list, const char* key, const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String("null") || !isBareFileName(name))
        return;
    for (const Json& row : list) {
        if (field(row, key) == name)
            return;
    }
    data.removeFile(folder + name);
}

Json& arrayDocument(SampleData& data, const char* name)
{
    Json& list = data.value(name);
    if (!list.is_array())
        list = Json::array();
    return list;
}

// Gives the first match; inserting into or erasing from the list invalidates the iterator.
Json::iterator findById(Json& list, const QString& id, const char* key)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->is_object() && field(*it, key) == id)
            return it;
    }
    return list.end();
}

QString nextRowId(const Json& list, const char* key)
{
    int highest = 0;
    // Compares numbers, not text: ids "9" and "10" give "11". Unreadable ids count as 0.
    for (const Json& row : list)
        highest = qMax(highest, intValue(field(row, key, QStringLiteral("0"))));
    return QString::number(highest + 1);
}

std::optional<QByteArray> strictBase64Picture(const QString& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.isEmpty() || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

Response errorAnswer(const QString& message)
{
    // Sent with status 200, so the client has to look at "error" to notice the refusal.
    return json({{"error", true}, {"msg", toStd(message)}});
}

QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<Response> requireMultipartPost(const RecordedRequest& request)
{
    // The method is checked first, so a GET without parts gets 405, not 400.
    if (auto refused = requireMethod(request, {"POST"}))
        return refused;
    if (request.parts.isEmpty())
        return Response::error(400, QStringLiteral("multipart form expected"));
    return std::nullopt;
}

} // namespace routes
