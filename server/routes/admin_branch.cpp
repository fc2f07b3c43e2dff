// The owner's branch switch: one POST path with two actions. "list" answers
// the staff account of the session code with its branch and the school's
// branches; "update_branch" moves that account to another branch. The
// account is the first staff account whose sign-in hands out the code, and
// its branch is kept in its sign-in answer, so a later sign-in sees the move.
// The branches are the "branches" document, seeded here unless the data
// folder brings one; their ids come as numbers while accounts hold texts, as
// the school's server answers them.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

using namespace routes;

namespace admin_branch_route {

Json sampleBranches()
{
    return Json::array({
        {{"id", 1}, {"name", "الفرع الأول"}},
        {{"id", 2}, {"name", "الفرع الثاني"}},
        {{"id", 3}, {"name", "فرع الكرادة"}},
    });
}

QString staffTypeLabel(const QString& type)
{
    if (type == QLatin1String("owner"))
        return QStringLiteral("مالك");
    if (type == QLatin1String("admin"))
        return QStringLiteral("مدير");
    if (type == QLatin1String("staff"))
        return QStringLiteral("استاذ");
    if (type == QLatin1String("employee"))
        return QStringLiteral("موظف");
    return type;
}

// The sign-in answer of the session's staff account, or null.
Json* staffAnswer(SampleData& data, const QString& code)
{
    if (code.isEmpty() || code == QLatin1String("null"))
        return nullptr;
    Json& accounts = data.value("accounts");
    if (!accounts.is_array())
        return nullptr;
    for (Json& account : accounts) {
        if (field(account, "kind") != QLatin1String("staff") || !account.contains("answer"))
            continue;
        Json& answer = account["answer"];
        if (answer.is_object() && field(answer, "code", QString()) == code)
            return &answer;
    }
    return nullptr;
}

// The branch whose id reads as id, or null.
const Json* findBranch(const Json& branches, const QString& id)
{
    if (!branches.is_array())
        return nullptr;
    for (const Json& branch : branches) {
        if (field(branch, "id") == id)
            return &branch;
    }
    return nullptr;
}

Response refusal(const char* message)
{
    return json({{"status", "error"}, {"message", message}});
}

Response list(SampleData& data, const Json& answer)
{
    Json staff = {{"name", answer.value("name", Json())},
                  {"type", toStd(staffTypeLabel(field(answer, "type", QString())))}};
    // An account without a branch is listed without one.
    if (answer.contains("branch"))
        staff["branch"] = answer["branch"];
    return json({{"status", "success"},
                 {"message", "تم جلب بيانات الموظف"},
                 {"staff", std::move(staff)},
                 {"branches", data.value("branches")}});
}

Response update(SampleData& data, Json& answer, const QString& branchId)
{
    bool whole = false;
    branchId.toLongLong(&whole);
    const Json* branch = whole ? findBranch(data.value("branches"), branchId) : nullptr;
    if (!branch)
        return refusal("الفرع المطلوب غير موجود");
    answer["branch"] = toStd(branchId);
    answer["branch_name"] = branch->value("name", Json());
    return json({{"status", "success"}, {"message", "تم تحديث الفرع بنجاح"}});
}

} // namespace admin_branch_route

void registerAdminBranchRoutes(SchoolServer& server)
{
    SampleData& data = server.data();
    if (data.value("branches").is_null())
        data.value("branches") = admin_branch_route::sampleBranches();

    server.route(QStringLiteral("API/Admin_kw/Branch/staff_branch"), [&data](const RecordedRequest& request) {
        using namespace admin_branch_route;
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        Json* answer = staffAnswer(data, request.formValue(QStringLiteral("code")));
        if (!answer)
            return refusal("الجلسة غير صالحة");
        const QString action = request.formValue(QStringLiteral("action"));
        if (action == QLatin1String("list"))
            return list(data, *answer);
        if (action == QLatin1String("update_branch"))
            return update(data, *answer, request.formValue(QStringLiteral("branch_id")));
        return refusal("طلب غير معروف");
    });
}
