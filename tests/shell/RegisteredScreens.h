/*
 * Lists screen names with the role that opens each one, and builds the argument map for a given
 * name out of rows of the sample data. The two halves meet only through the name text:
 * argumentsFor compares it exactly, case included, with the names that visited lists, so renaming
 * a screen means changing both. Rows travel either as data under a single key, or field by field
 * as text through decorated. A screen that needs nothing has no branch and gets an empty map.
 */
#pragma once
// The screens registered by name, as the walks over all of them open each:
// who opens it, with which arguments (rows and texts of the local server's
// sample), and the registered screens no walk opens, with the reason. (The
// plan form and the combined payments are opened through their openers with
// the pages of BuilderPages.h.)

#include "SampleData.h"
#include "UI/ScreenRegistry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <tuple>

namespace registeredscreens {

// Turns one field of a row into the text a screen is handed, whatever JSON type the field has: the
// string Amal stays Amal, the number 7 becomes "7" and true becomes "true". A missing field and a
// null one both give an empty string, so a caller's argument is still set under its key, only
// empty.
inline QString decorated(const Json& row, const char* key)
{
    // Looking the key up with find leaves the const row as it is and makes an absent field
    // testable, where indexing a const row by a missing key would not be valid.
    const auto it = row.find(key);
    if (it == row.end() || it->is_null())
        return {};
    // A string is taken by its value because dump would write it as JSON, with quotes around it
    // and escapes inside, and the screen would then show those. Other types have no such quotes,
    // so their JSON form serves as the text.
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

// Gives the whole row as one JSON text, for a screen whose argument is text to be parsed. In
// argumentsFor only Comments_reply takes its row this way; the others that take a whole row get it
// through screens::rowValue.
inline QString dump(const Json& row)
{
    return QString::fromStdString(row.dump());
}

// The registered screens visited: name, role, whether it shows a text of
// the server once loaded in a widget the walk reads (labels, buttons,
// tooltips, fields, items). Lists that paint their cards' texts
// themselves (announcements, events, payments) or start empty (a hashtag
// search) are walked all the same, for the widgets they do have.
inline QList<std::tuple<QString, QString, bool>> visited()
{
    const QString admin = QStringLiteral("admin");
    const QString student = QStringLiteral("student");
    const QString staff = QStringLiteral("staff");
    // Each entry is name, role and the shows flag, in the order the calls below are made. The
    // fields are told apart by position alone, so name and role, both strings, must not be
    // swapped.
    QList<std::tuple<QString, QString, bool>> list;
    // The lambda appends to the local list by reference and takes the name as Latin-1, so the
    // names below must stay within that character set.
    auto add = [&list](const char* name, const QString& role, bool shows) {
        list.append({QString::fromLatin1(name), role, shows});
    };
    // Administration lists and their details and edit forms.
    add("Dashboard", admin, false);
    add("Student_Manage", admin, true);
    // The add forms carry false, as they are given no row and argumentsFor has no branch for them;
    // the matching edit forms are filled from a sample row and carry true.
    add("StudentAdd", admin, false);
    add("StudentEdit", admin, true);
    add("Staff_Manage", admin, true);
    add("StaffAdd", admin, false);
    add("StaffEdit", admin, true);
    add("StaffDetails_Show", admin, true);
    add("Class_Manage", admin, true);
    add("Unit_Manage", admin, true);
    add("UnitAdd", admin, false);
    add("UnitEdit", admin, true);
    add("Degree_Manage", admin, true);
    add("DegreeAdd", admin, false);
    add("DegreeEdit", admin, true);
    add("Report_Manage", admin, true);
    add("ReportAdd", admin, false);
    add("ReportEdit", admin, true);
    add("Top_Student", admin, true);
    add("Add_TopStudent", admin, false);
    add("Ads_Manage", admin, true);
    add("AdsAdd", admin, false);
    add("EditAds", admin, true);
    // Being handed arguments does not by itself make the flag true: this screen gets an ad's id
    // and a fixed count, and is still listed with false.
    add("Ads_Views", admin, false);
    add("AdsStaff_Manage", admin, true);
    add("AdsStaffAdd", admin, false);
    add("EditAdsStaff", admin, true);
    add("DashboardStaff", admin, false);
    add("ManageCalender", admin, true);
    add("Activities_Manage", admin, true);
    add("Admin_Notifications", admin, true);
    add("SendCustomeNotifi", admin, false);
    add("ManagePost", admin, true);
    add("Users_Show", admin, true);
    add("Contact_List", admin, true);
    add("PayManage", admin, false);
    add("Pay_Add", admin, false);
    add("PayDashboard", admin, false);
    add("PayDetails", admin, true);
    add("PayCheck", admin, false);
    add("News_Manage", admin, true);
    add("News_add", admin, false);
    add("News_edit", admin, true);
    add("Event_Manage", admin, false);
    add("Event_Add", admin, false);
    add("Event_Edit", admin, true);
    add("Event_Images", admin, false);
    add("NewsPanel_Manage", admin, true);
    add("NewsPanel_Add", admin, false);
    add("NewsPanel_Edit", admin, true);
    add("Slider_Manage", admin, false);
    add("Photos_Manage", admin, false);
    add("Photos_Add", admin, false);
    add("Video_Manage", admin, true);
    add("VideoAdd", admin, false);
    add("EditVideo", admin, true);
    // Gets the same five arguments as EditVideo, from the same video row, yet the two differ in
    // the flag.
    add("Video_Poster_Edit", admin, false);
    add("Season_Manage", admin, false);
    add("StaffBranchPage", admin, false);
    add("ClassStudentChange", admin, false);
    add("Share_Screen", admin, true);
    add("AttendanceManage", staff, false);
    add("CourseManage", admin, true);
    // Opened as staff with the first course of the sample's attendance data as its argument, so
    // that list must hold at least one course.
    add("AttendanceScreen", staff, false);
    add("ReportScreen", admin, false);
    add("ExamsScreen", admin, true);
    add("examDegreeReport", admin, false);
    add("ManageTemplatesScreen", admin, true);
    add("RidedidiHomeScreen", staff, true);
    add("RidedidiDashboardScreen", admin, true);
    add("SelectPlanToPrintScreen", staff, true);
    // The print views of a filled plan: a weekly report, a weekly activity.
    add("PrintReportScreen", staff, false);
    add("PrintWeeklyBuzzScreen", staff, false);
    // Student area and social screens.
    add("AdsShow", student, false);
    add("AdsHomework", student, false);
    add("Degrees", student, true);
    add("Report", student, true);
    add("Unit", student, true);
    // Listed among the student screens but opened as admin; the role comes from each entry, not
    // from the group it stands in.
    add("Unit_Admin", admin, true);
    add("Complaints", student, false);
    add("Comments", student, true);
    add("Comments_reply", student, true);
    add("Posts_Details", student, true);
    add("Post_Add", admin, false);
    add("ProfileUser", student, true);
    add("Hashtag", student, false);
    add("LikesShowUsers", student, false);
    add("VideosRunPlayer", student, true);
    add("Help", student, false);
    add("Policies", student, false);
    add("About_App", student, false);
    return list;
}

// Registered screens not walked here, and why.
inline QHash<QString, QString> leftOut()
{
    // Empty, so no screen is excused here. PayDetailsMultiple has a branch in argumentsFor but is
    // neither listed in visited nor named here.
    return {};
}

// The arguments an opener passes, from the hostile sample: a row as data, as
// the lists hand theirs on (the student form still reads its row as text).
inline QVariantMap argumentsFor(const QString& screen, SampleData& data)
{
    // These rows are looked up on each call, before the name is compared, so even a screen that
    // takes no arguments depends on the sample having them. The positions are not checked here.
    const Json& news = data.value("news")[0];
    const Json& event = data.value("events")[0];
    const Json& video = data.value("videos")[0];
    const Json& post = data.value("posts")[0];
    const Json& comment = data.value("comments")[0];
    const Json& ad = data.value("ads")[0];
    // Position 2 is the third staff row, so the sample needs at least three. StaffEdit and
    // StaffDetails_Show both receive this same row.
    const Json& staff = data.value("admin_staff")[2];
    const Json& pupil = data.value("admin_students")[0];
    const Json& panel = data.value("news_panel")[0];
    const Json& template0 = data.value("ridedidi")["templates"][0];
    // Stays empty unless one of the branches below matches; a name such as Dashboard passes
    // through the whole chain and adds nothing.
    QVariantMap map;
    // Values keep the type they are given: planId goes in as an integer and standalone as a
    // boolean, while an id read through decorated is text even where the row holds a number.
    // Setting a key twice keeps the last value.
    auto set = [&map](const char* key, const QVariant& value) { map.insert(QString::fromLatin1(key), value); };
    // One chain of comparisons, so the first branch that matches is the only one that fills the
    // map. The keys are the argument names the screens are opened with, and they often differ from
    // the row's field names: title comes from ads_title for an ad, for example.
    if (screen == QLatin1String("StudentEdit"))
        set("rowJson", screens::rowValue(pupil));
    else if (screen == QLatin1String("StaffEdit") || screen == QLatin1String("StaffDetails_Show"))
        set("rowJson", screens::rowValue(staff));
    else if (screen == QLatin1String("UnitEdit"))
        set("rowJson", screens::rowValue(data.value("admin_units")[0]));
    else if (screen == QLatin1String("DegreeEdit"))
        set("rowJson", screens::rowValue(data.value("admin_degrees")[0]));
    else if (screen == QLatin1String("ReportEdit"))
        set("rowJson", screens::rowValue(data.value("admin_reports")[0]));
    else if (screen == QLatin1String("PayDetails"))
        set("paymentJson", screens::rowValue(data.value("payments")[0]));
    else if (screen == QLatin1String("PayDetailsMultiple"))
        set("payIds", QStringList{decorated(data.value("payments")[0], "pay_id"), decorated(data.value("payments")[1], "pay_id")});
    else if (screen == QLatin1String("PrintReportScreen"))
        set("planId", 1);
    else if (screen == QLatin1String("PrintWeeklyBuzzScreen")) {
        set("planId", 3);
        set("templateType", QStringLiteral("buzz_grouped"));
    } else if (screen == QLatin1String("AttendanceScreen"))
        set("course", screens::rowValue(data.value("attendance")["courses"][0]));
    else if (screen == QLatin1String("EditAds") || screen == QLatin1String("EditAdsStaff")) {
        set("id", decorated(ad, "id"));
        set("title", decorated(ad, "ads_title"));
        set("description", decorated(ad, "ads_desc"));
    } else if (screen == QLatin1String("Ads_Views")) {
        set("id", decorated(ad, "id"));
        set("viewCount", QStringLiteral("3"));
    } else if (screen == QLatin1String("News_edit") || screen == QLatin1String("Event_Edit")) {
        // Both forms take the same five arguments, so only the row differs. The branch admits just
        // these two names, which is why anything other than News_edit here means the event row.
        // The field is spelled Poster in the row but poster in the map.
        const Json& row = screen == QLatin1String("News_edit") ? news : event;
        set("id", decorated(row, "id"));
        set("title", decorated(row, "title"));
        set("descriptionEn", decorated(row, "description_en"));
        set("descriptionAr", decorated(row, "description_ar"));
        set("poster", decorated(row, "Poster"));
    } else if (screen == QLatin1String("Event_Images")) {
        set("id", QStringLiteral("30"));
    } else if (screen == QLatin1String("NewsPanel_Edit")) {
        set("panelId", decorated(panel, "panel_id"));
        set("panelTitle", decorated(panel, "panel_title"));
    } else if (screen == QLatin1String("EditVideo") || screen == QLatin1String("Video_Poster_Edit")) {
        set("id", decorated(video, "id"));
        set("description", decorated(video, "description"));
        set("hashtag", decorated(video, "hashtag"));
        set("poster", decorated(video, "poster"));
        set("video", decorated(video, "video"));
    } else if (screen == QLatin1String("VideosRunPlayer")) {
        set("video", QString());
        set("hashtag", decorated(video, "hashtag"));
        set("description", decorated(video, "description"));
        set("date", decorated(video, "date"));
    } else if (screen == QLatin1String("Share_Screen")) {
        set("photo", decorated(pupil, "image1"));
        set("image", decorated(pupil, "image1"));
        set("name", decorated(pupil, "stud_name"));
        set("level", QStringLiteral("5"));
        set("username", decorated(pupil, "stud_username"));
    } else if (screen == QLatin1String("SelectPlanToPrintScreen")) {
        set("templateId", decorated(template0, "id"));
        set("templateName", decorated(template0, "name_en"));
    } else if (screen == QLatin1String("Comments")) {
        set("id", decorated(comment, "post"));
        set("type", decorated(comment, "type"));
        set("author", QStringLiteral("0"));
    } else if (screen == QLatin1String("Comments_reply")) {
        set("comment", dump(comment));
        set("type", decorated(comment, "type"));
    } else if (screen == QLatin1String("Posts_Details")) {
        set("images", QStringList{QStringLiteral("post-1.jpg")});
        set("id", decorated(post, "id"));
        set("author", decorated(post, "user"));
        set("totalLikes", QStringLiteral("3"));
        set("totalComments", QStringLiteral("2"));
        set("like", QStringLiteral("null"));
        set("text", decorated(post, "post_title"));
        set("date", decorated(post, "post_date"));
    } else if (screen == QLatin1String("ProfileUser")) {
        set("user", decorated(comment, "user"));
        set("fullName", decorated(comment, "fullname"));
        set("image", decorated(comment, "image1"));
        set("userName", decorated(comment, "username"));
        set("mode", QStringLiteral("student"));
    } else if (screen == QLatin1String("Hashtag")) {
        set("tag", decorated(video, "hashtag").split(QLatin1Char(',')).first());
        set("type", QStringLiteral("video"));
    } else if (screen == QLatin1String("LikesShowUsers")) {
        set("id", decorated(post, "id"));
        set("type", QStringLiteral("Post"));
        set("likeType", QStringLiteral("like"));
    } else if (screen == QLatin1String("AdsShow")) {
        set("type", QStringLiteral("All"));
        set("embedded", false);
    } else if (screen == QLatin1String("Unit")) {
        set("type", QStringLiteral("unit"));
        set("standalone", true);
    } else if (screen == QLatin1String("Degrees") || screen == QLatin1String("Report")
               || screen == QLatin1String("Unit_Admin")) {
        set("standalone", true);
    } else if (screen == QLatin1String("Complaints")) {
        set("asset", QStringLiteral("complaints.pdf"));
    } else if (screen == QLatin1String("Post_Add")) {
        set("author", QStringLiteral("0"));
    } else if (screen == QLatin1String("PrintReportScreen")) {
        // The sample's first plan, and its grouped weekly plan.
        set("planId", 1);
    } else if (screen == QLatin1String("PrintWeeklyBuzzScreen")) {
        set("planId", 3);
        set("templateType", QStringLiteral("buzz_grouped"));
    }
    return map;
}

} // namespace registeredscreens
