/*
 * Derives from a student's JSON row what an entry for that student shows and what its actions hand
 * to other screens. The functions keep no state and read the row at each call, so a changed row
 * needs no further update here. Names and captions go through home::displayText, while ids and the
 * payment flag are read with json::field, because they are passed on or compared. feesComplete()
 * alone decides the payment state, and both the badge and the chip text follow it.
 */
#include "Admin/StudentItem.h"

#include "Admin/AdminAvatar.h"
#include "Home/HomeRecords.h"
#include "Services/Data/encrypt_data.h"
#include "UI/ScreenRegistry.h"

namespace studentitem {

QString photoText(const Json& row)
{
    return json::field(row, "image1");
}

QString photoUrl(const Json& row)
{
    return AdminAvatar::urlFor(photoText(row), kPhotoFolder);
}

bool feesComplete(const Json& row)
{
    // Only the exact text "1" counts as paid; "0", an empty text or anything else does not.
    // StudentForm::save() writes the same two values, "1" and "0".
    return json::field(row, "state") == QLatin1String("1");
}

Badge badge(const Json& row)
{
    return feesComplete(row) ? Badge::Verified : Badge::NotPaid;
}

QString paymentChipText(const Json& row)
{
    return feesComplete(row) ? QStringLiteral("حالة الدفع: مكتملة") : QStringLiteral("حالة الدفع: غير مكتملة");
}

QString birthAndClass(const Json& row)
{
    return home::displayText(row, "birthday") + QStringLiteral(" • ") + home::displayText(row, "class");
}

namespace item_rules {
// The stored password as the login text shows it.
QString storedPassword(const Json& row)
{
    // The edit form starts from the same shownPassword() text, so the shared login and the form
    // show the same password.
    return EncryptData::shownPassword(json::member(row, "stud_password")).text;
}
} // namespace item_rules

// The map can carry the password in readable form, so it must not end up in a log.
QVariantMap shareArguments(const Json& row)
{
    return {{QStringLiteral("name"), home::displayText(row, "stud_name")},
            {QStringLiteral("username"), home::displayText(row, "stud_username")},
            {QStringLiteral("password"), item_rules::storedPassword(row)},
            {QStringLiteral("level"), home::displayText(row, "class")},
            {QStringLiteral("photo"), photoUrl(row)},
            {QStringLiteral("student"), true}};
}

// Hands over the whole row under the key that the "StudentEdit" screen looks for first.
QVariantMap editArguments(const Json& row)
{
    return {{QStringLiteral("rowJson"), screens::rowValue(row)}};
}

// QVariantMap sorts by key, so the written order is lost, and a repeated key would keep its last
// value. The order name, id comes out as targetStudentId, targetStudentName; argumentOrder()
// preserves the original.
QVariantMap QuickAction::argumentMap() const
{
    QVariantMap map;
    for (const auto& [key, value] : arguments)
        map.insert(key, value);
    return map;
}

QStringList QuickAction::argumentOrder() const
{
    QStringList order;
    for (const auto& argument : arguments)
        order << argument.first;
    return order;
}

QList<QuickAction> quickActions(const Json& row)
{
    const QString id = json::field(row, "stud_id");
    const QString name = home::displayText(row, "stud_name");
    const QString classId = json::field(row, "class_id");
    // The grade and report forms take the name before the id; the top-student
    // and announcement forms the id before the name.
    const QList<QPair<QString, QVariant>> nameFirst{{QStringLiteral("openMode"), QStringLiteral("Student")},
                                                    {QStringLiteral("targetStudentName"), name},
                                                    {QStringLiteral("targetStudentId"), id}};
    // Holds the same keys as nameFirst, so once turned into a map the two differ only in the value
    // of openMode.
    const QList<QPair<QString, QVariant>> idFirst{{QStringLiteral("openMode"), QStringLiteral("custom")},
                                                  {QStringLiteral("targetStudentId"), id},
                                                  {QStringLiteral("targetStudentName"), name}};
    // The first and last texts of an entry agree only for "PayManage" and must not be swapped in
    // the others. That entry is also the only one to pass the class id.
    return {
        {QStringLiteral("PayManage"), QStringLiteral("أضافة قسط"), QStringLiteral("attach_money"),
         {{QStringLiteral("singleStudent"), true},
          {QStringLiteral("targetClassId"), classId},
          {QStringLiteral("targetStudentId"), id},
          {QStringLiteral("targetStudentName"), name}},
         QStringLiteral("PayManage")},
        {QStringLiteral("ReportAdd"), QStringLiteral("أضافة تقرير"), QStringLiteral("summarize"), nameFirst,
         QStringLiteral("Report_Manage")},
        {QStringLiteral("DegreeAdd"), QStringLiteral("أضافة درجات"), QStringLiteral("grade"), nameFirst,
         QStringLiteral("Degree_Manage")},
        {QStringLiteral("Add_TopStudent"), QStringLiteral("طالب متميز"), QStringLiteral("star"), idFirst,
         QStringLiteral("Top_Student")},
        {QStringLiteral("AdsAdd"), QStringLiteral("أضافه أعلان"), QStringLiteral("campaign"), idFirst,
         QStringLiteral("Ads_Manage")},
    };
}

} // namespace studentitem
