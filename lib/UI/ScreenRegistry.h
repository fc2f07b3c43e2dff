#pragma once
// Screens of one area that another area opens or embeds without linking to
// its class: the owner registers a factory under the screen's name, the
// user asks for it by name with its arguments. A name nobody registered
// gives null, and the caller shows its own stand-in.
//
// Names and arguments in use:
//   "Comments"     id, type ("News", "Event", ...), author  (embedded list)
//   "AdsShow"      type ("All", "Class", "Student"; any other text opens
//                  on All), embedded (bool)
//   "AdsHomework"  embedded (bool)
//   "Posts_Details" images (list), id, author, totalLikes, totalComments,
//                  like ("null" when not liked), text, date
//   "Post_Add"     author (the school account: "0")
//   "VideosRunPlayer" video (full address), hashtag, description, date (its
//                  age as shown), created (the server's date-time: the age
//                  follows the clock)
//   "Degrees", "Report"  standalone (bool)
//   "Unit"         type ("unit" or "Schedule"), standalone (bool)
//   "Unit_Admin"   standalone (bool)
//   "Complaints"   asset (the procedure document's asset name)
//   "Help", "Policies", "About_App"  the account page's information pages
//   "Dashboard", "Admin_Notifications", "Season_Manage", "StaffBranchPage"
//                  and the other administration screens the hub names
//                  (its button names, e.g. "Student_Manage", "Ads_Manage");
//                  "PayManage" takes singleStudent (bool)
//   "News_edit"    id, title, descriptionEn, descriptionAr
//   "Event_Edit"   id, title, descriptionEn, descriptionAr, poster
//   "Event_Images" id (the event's)
//   "EditVideo"    id, description, hashtag, poster, video
//   "AttendanceScreen" course (the course row)
//   "PayDetails"   paymentJson (the payment row)
//
// A row one page hands the next travels as data (rowValue), so a row of
// megabytes is never written out as text and parsed again on the window's
// thread; a factory reads it with row(), which also takes a row's JSON text.

#include "Services/Network/Json.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

using SharedJson = std::shared_ptr<const Json>;
Q_DECLARE_METATYPE(SharedJson)

namespace screens {

using Factory = std::function<QWidget*(const QVariantMap& arguments)>;

// Replaces an earlier factory of the same name.
void registerScreen(const QString& name, Factory factory);
void unregisterScreen(const QString& name);
bool has(const QString& name);
// Every registered name, sorted.
QStringList names();
// The screen, or null when none is registered (or the factory gave none).
// The screen carries its name and arguments in the properties below.
QWidget* make(const QString& name, const QVariantMap& arguments = {});

// An argument holding row as data.
QVariant rowValue(Json row);
// An argument sharing row with its holder (a list's record): a row of
// megabytes goes to the next page without a copy.
QVariant rowValue(std::shared_ptr<const Json> row);
// The row arguments[key] holds: one rowValue made, or a row's JSON text;
// none when it holds neither or the value is no JSON object.
std::optional<Json> row(const QVariantMap& arguments, const QString& key);
// The same, shared with the argument's holder when it was shared (no copy).
std::shared_ptr<const Json> sharedRow(const QVariantMap& arguments, const QString& key);

inline constexpr char kNameProperty[] = "screenName";
inline constexpr char kArgumentsProperty[] = "screenArguments";

} // namespace screens
