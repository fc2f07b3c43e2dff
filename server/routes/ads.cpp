// The student area's announcement list, "API/Ads/Ads_Show.php", by type and
// audience: a signed-in student ("login=true" with "id" and "class") gets
// the rows of the type meant for them, an administrator or owner
// ("admin=true") every row of the type, everybody else ("login=false") the
// public list (the "All" rows) or, with "type=Homework", the public homework.
// The rows of data/ads.json carry who they are for ("type", "class",
// "student", "public"); those keys stay on the server. Their dates were
// written around 14 December 2025 at 13:00 and are answered moved by whole
// hours so that the newest fall within the last hours.
//
// Also the stand-in for the hosted-video player, "embed/<id>": a small page
// in place of the hosting service's, so that the announcements' videos show
// something without internet.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

using namespace routes;

namespace ads_route {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The class of the student account with that id; empty when none.
QString classOfStudent(const SampleData& data, const QString& id)
{
    const Json& accounts = data.value("accounts");
    if (!accounts.is_array())
        return {};
    for (const Json& account : accounts) {
        const Json answer = account.value("answer", Json::object());
        if (field(account, "kind") == QLatin1String("student") && field(answer, "id") == id)
            return field(answer, "class", QString());
    }
    return {};
}

// Whether row is one the request's audience may read.
bool meant(const Json& row, const RecordedRequest& request, const QString& studentClass)
{
    const QString type = request.queryValue(QStringLiteral("type"));
    const QString rowType = field(row, "type");
    if (request.queryValue(QStringLiteral("login")) == QLatin1String("true")) {
        if (rowType != type)
            return false;
        if (type == QLatin1String("All"))
            return true;
        if (type == QLatin1String("Student"))
            return field(row, "student") == request.queryValue(QStringLiteral("id"));
        return !studentClass.isEmpty() && sameText(field(row, "class"), studentClass);
    }
    if (request.queryValue(QStringLiteral("admin")) == QLatin1String("true"))
        return rowType == type;
    if (request.queryValue(QStringLiteral("login")) == QLatin1String("false")) {
        if (!request.hasQuery(QStringLiteral("type")))
            return rowType == QLatin1String("All");
        return type == QLatin1String("Homework") && rowType == type && field(row, "public") == QLatin1String("1");
    }
    return false;
}

// The row as the client sees it, its date moved by hours.
Json answered(Json row, qint64 hours)
{
    for (const char* key : {"type", "class", "student", "public"})
        row.erase(key);
    const QDateTime at = QDateTime::fromString(field(row, "ads_date"), kDateFormat);
    if (at.isValid() && hours != 0)
        row["ads_date"] = toStd(at.addSecs(hours * 3600).toString(kDateFormat));
    return row;
}

QByteArray htmlEscaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// A dark 16:9 box with a play mark and the video's id.
QByteArray playerPage(const QString& id)
{
    return QByteArrayLiteral(
               "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
               "<title>Video ") + htmlEscaped(id) + QByteArrayLiteral("</title><style>"
               "html,body{margin:0;height:100%;background:#000}"
               ".box{position:absolute;inset:0;margin:auto;width:100%;max-height:100%;aspect-ratio:16/9;"
               "background:linear-gradient(135deg,#1f1f24,#0b0b0d);display:flex;flex-direction:column;"
               "align-items:center;justify-content:center;font-family:sans-serif;color:#d8d8de}"
               ".play{width:0;height:0;border-top:28px solid transparent;border-bottom:28px solid transparent;"
               "border-left:46px solid #e53935;margin-left:10px}"
               ".ring{width:96px;height:96px;border-radius:50%;background:rgba(255,255,255,.08);display:flex;"
               "align-items:center;justify-content:center}"
               ".id{margin-top:18px;font-size:15px;letter-spacing:.06em;opacity:.8}"
               "</style></head><body><div class=\"box\"><div class=\"ring\"><div class=\"play\"></div></div>"
               "<div class=\"id\">") + htmlEscaped(id) + QByteArrayLiteral("</div></div></body></html>\n");
}

} // namespace ads_route

void registerAdsRoutes(SchoolServer& server)
{
    SampleData& data = server.data();

    server.route(QStringLiteral("API/Ads/Ads_Show.php"), [&data](const RecordedRequest& request) {
        const Json& rows = data.value("ads");
        Json selected = Json::array();
        if (!rows.is_array())
            return json(selected);
        // A schedule's further pages come without the class: the student's own.
        QString studentClass = request.queryValue(QStringLiteral("class"));
        if (!request.hasQuery(QStringLiteral("class")))
            studentClass = ads_route::classOfStudent(data, request.queryValue(QStringLiteral("id")));
        const QDateTime written(QDate(2025, 12, 14), QTime(13, 0));
        const qint64 hours = written.secsTo(QDateTime::currentDateTime()) / 3600;
        for (const Json& row : rows) {
            if (ads_route::meant(row, request, studentClass))
                selected.push_back(ads_route::answered(row, hours));
        }
        return json(page(selected, request));
    });

    server.route(QStringLiteral("embed/"), [](const RecordedRequest& request) {
        Response response;
        response.contentType = "text/html; charset=utf-8";
        response.body = ads_route::playerPage(request.path.mid(int(qstrlen("embed/"))));
        return response;
    }, SchoolServer::HeaderCheck::None);
}
