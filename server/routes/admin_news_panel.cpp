// The administration's changes to the home news ticker: a line added, its
// text changed, a line deleted. Changes are kept in the "news_panel" document
// that "API/Explore/news_panel.php" serves, so the explore page and the
// ticker's administration list show them on their next read.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

namespace admin_news_panel_route {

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
        Json& list = arrayDocument(data, "news_panel");
        Json row = Json::object();
        row["panel_id"] = toStd(nextRowId(list, "panel_id"));
        row["panel_title"] = toStd(title);
        row["panel_date"] = toStd(nowText());
        list.push_back(row);
        return answer(false);
    });

    server.route(QStringLiteral("API/Admin_kw/NewsPanel/Edit_news_panel"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const QString title = request.formValue(QStringLiteral("title"));
        if (title.trimmed().isEmpty())
            return answer(true);
        Json& list = arrayDocument(data, "news_panel");
        const auto row = findById(list, request.formValue(QStringLiteral("id")), "panel_id");
        if (row == list.end())
            return answer(true);
        (*row)["panel_title"] = toStd(title);
        return answer(false);
    });

    server.route(QStringLiteral("API/Admin_kw/NewsPanel/Delete_news_panel"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        Json& list = arrayDocument(data, "news_panel");
        const auto row = findById(list, request.formValue(QStringLiteral("id")), "panel_id");
        if (row == list.end())
            return answer(true);
        list.erase(row);
        return answer(false);
    });
}
