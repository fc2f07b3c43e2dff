// The administration's changes to the home news ticker: a line added, its
// text changed, a line deleted. Changes are kept in the "news_panel" document
// that "API/Explore/news_panel.php" serves, so the explore page and the
// ticker's administration list show them on their next read.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>

using namespace routes;

namespace admin_news_panel_route {

Json& panelList(SampleData& data)
{
    Json& list = data.value("news_panel");
    if (!list.is_array())
        list = Json::array();
    return list;
}

Json::iterator findLine(Json& list, const QString& id)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->is_object() && field(*it, "panel_id") == id)
            return it;
    }
    return list.end();
}

QString nextLineId(const Json& list)
{
    int highest = 0;
    for (const Json& row : list)
        highest = qMax(highest, intValue(field(row, "panel_id", QStringLiteral("0"))));
    return QString::number(highest + 1);
}

Response answer(bool error)
{
    return json({{"error", error}});
}

} // namespace admin_news_panel_route

void registerAdminNewsPanelRoutes(SchoolServer& server)
{
    SampleData& data = server.data();
    using namespace admin_news_panel_route;

    server.route(QStringLiteral("API/Admin_kw/NewsPanel/Add_news_panel"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const QString title = request.formValue(QStringLiteral("title"));
        // A blank line would scroll as nothing.
        if (title.trimmed().isEmpty() || request.formValue(QStringLiteral("code")).isEmpty())
            return answer(true);
        Json& list = panelList(data);
        Json row = Json::object();
        row["panel_id"] = toStd(nextLineId(list));
        row["panel_title"] = toStd(title);
        row["panel_date"] = toStd(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        list.push_back(row);
        return answer(false);
    });

    server.route(QStringLiteral("API/Admin_kw/NewsPanel/Edit_news_panel"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const QString title = request.formValue(QStringLiteral("title"));
        if (title.trimmed().isEmpty())
            return answer(true);
        Json& list = panelList(data);
        const auto row = findLine(list, request.formValue(QStringLiteral("id")));
        if (row == list.end())
            return answer(true);
        (*row)["panel_title"] = toStd(title);
        return answer(false);
    });

    server.route(QStringLiteral("API/Admin_kw/NewsPanel/Delete_news_panel"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        Json& list = panelList(data);
        const auto row = findLine(list, request.formValue(QStringLiteral("id")));
        if (row == list.end())
            return answer(true);
        list.erase(row);
        return answer(false);
    });
}
