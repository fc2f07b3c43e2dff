// The school's payments: the lists by fee type or by year, student and class,
// recording several payments in one request, reading them back by number,
// editing and deleting one; and the student picker of the payment screens
// with the students' fee state. Changes are kept in "payments" and
// "admin_students" for the run.
//
// A stored payment also keeps the student's "stud_id" and "class_id" so the
// lists can be filtered; answers leave them out (the application reads
// neither) and add the student's current fee "state".

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace admin_pay_route {

using routes::field;
using routes::fromStd;
using routes::json;
using routes::toStd;

// The payment types addPay accepts. A new code also needs its column in costOf(), or its cost is
// stored as "0".
const QStringList& feeCodes()
{
    static const QStringList codes{QStringLiteral("tuition"), QStringLiteral("clothes"), QStringLiteral("exam"),
                                   QStringLiteral("books")};
    return codes;
}

// Gives the stored list itself, so changes made through the reference are kept. A document that is
// not an array is replaced in the store by an empty one, which lets callers append and loop at
// once.
Json& listNamed(SampleData& data, const char* name)
{
    Json& list = data.value(name);
    if (!list.is_array())
        list = Json::array();
    return list;
}

// Returns a pointer into the list, or null when no row matches; the first match wins. The pointer
// is good only while that list is not changed, since adding or erasing rows can move them.
const Json* findRow(const Json& list, const char* key, const QString& value)
{
    for (const Json& row : list) {
        if (row.is_object() && field(row, key) == value)
            return &row;
    }
    return nullptr;
}

// A payment number as the checks read it: digits only, nothing around them
// (" 12", "12abc", "+12" and "" name no payment).
bool isWholeNumber(const QString& text)
{
    // At most 18 digits, so that toLongLong() cannot overflow: the largest such number is still
    // below the 64-bit limit of about 9.2 * 10^18.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    return digits.match(text).hasMatch();
}

// The stored numbers may be texts or JSON numbers; compared by value.
bool sameId(const Json& row, const QString& id)
{
    // Both sides must be whole numbers. Otherwise a stored text such as "abc" would convert to 0
    // and match the id "0". Comparing by value makes "01001" find payment 1001.
    return isWholeNumber(id) && field(row, "pay_id").toLongLong() == id.toLongLong()
        && isWholeNumber(field(row, "pay_id"));
}

qint64 highestPayId(const Json& payments)
{
    // The floor for numbering: with no payments, or only numbers below 1000, the next payment gets
    // 1001.
    qint64 highest = 1000;
    for (const Json& row : payments) {
        const QString id = field(row, "pay_id");
        // Rows whose number cannot be read are passed over, so they do not disturb the numbering.
        if (isWholeNumber(id))
            highest = qMax(highest, id.toLongLong());
    }
    return highest;
}

// A payment as answered: without the stored ids, with the student's state.
Json answered(const Json& row, const Json& students)
{
    // Works on a copy; erasing the two ids from the stored row would break the filters in shown()
    // and the sums in totalPaid().
    Json out = row;
    const QString studentId = field(row, "stud_id", QString());
    out.erase("stud_id");
    out.erase("class_id");
    // The state is looked up at answer time and not stored with the payment, so a change by
    // Student_updateState shows on all of the student's payments, old ones too. A payment whose
    // student is no longer listed answers "0".
    if (const Json* student = findRow(students, "stud_id", studentId))
        out["state"] = toStd(field(*student, "state", QStringLiteral("0")));
    else
        out["state"] = "0";
    return out;
}

// The class title of a student: the student's own class label, then the
// class list's title.
QString classTitle(SampleData& data, const Json* student, const QString& classId)
{
    // The student's own label counts only when the class asked for is the one the student is in;
    // for another class it would be the wrong title.
    if (student && field(*student, "class_id") == classId && student->contains("class"))
        return field(*student, "class");
    if (const Json* row = findRow(listNamed(data, "admin_classes"), "id", classId))
        return field(*row, "title", QString());
    // Last resort when the class list does not know the id: the student's label even if it belongs
    // to another class, or an empty text without a student.
    return student ? field(*student, "class", QString()) : QString();
}

// The required amount of a fee type for a class ("0" when unknown).
QString costOf(SampleData& data, const QString& classId, const QString& type)
{
    // Maps each fee type to the field of the class row that holds its amount.
    static const QHash<QString, const char*> keys{{QStringLiteral("tuition"), "cost"},
                                                  {QStringLiteral("clothes"), "clothes_cost"},
                                                  {QStringLiteral("exam"), "exam_cost"},
                                                  {QStringLiteral("books"), "books_cost"}};
    const Json* row = findRow(listNamed(data, "admin_classes"), "id", classId);
    const char* key = keys.value(type, nullptr);
    if (!row || !key)
        return QStringLiteral("0");
    const QString cost = field(*row, key, QString());
    // An amount that is missing, empty or the text "null" becomes "0", so the stored cost is not
    // left blank.
    return cost.isEmpty() || cost == QLatin1String("null") ? QStringLiteral("0") : cost;
}

// The student's payments of one type and year added up, written like the
// sample ("250000", "100.5").
QString totalPaid(const Json& payments, const QString& studentId, const QString& type, const QString& year)
{
    double total = 0;
    for (const Json& row : payments) {
        // All three must match: tuition paid in another year, or another fee in the same year,
        // stays out of the sum.
        if (field(row, "stud_id") != studentId || field(row, "payment_type") != type || field(row, "year") != year)
            continue;
        bool ok = false;
        const double money = field(row, "money").trimmed().toDouble(&ok);
        if (ok && std::isfinite(money))
            total += money;
    }
    // The two decimals guarantee a point, which stops the trimming from eating the zeros of a
    // whole amount: "250000.00" loses ".00" and stays "250000", "100.50" becomes "100.5", and
    // "0.00" becomes "0".
    return QString::number(total, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// A refusal that carries a message, in the same "error" and "msg" shape as the success answers of
// addPay and Pay_Edit.
Response failure(const QString& message)
{
    return json({{"error", true}, {"msg", toStd(message)}});
}

// One {"payment_type", "money"} item of addPay; none when malformed.
struct PayItem {
    // One of feeCodes() once readItems() has accepted the item.
    QString type;
    // Kept as the text that was sent; readItems() only checks that it reads as a number.
    QString money;
};

// Accepts the list as a whole or not at all: one bad item gives no result, so addPay does not
// store part of a request.
std::optional<QList<PayItem>> readItems(const QString& text)
{
    // The last argument turns exceptions off, so broken text gives a discarded value, which the
    // next line tests for.
    const Json items = Json::parse(toStd(text), nullptr, false);
    if (items.is_discarded() || !items.is_array() || items.empty())
        return std::nullopt;
    QList<PayItem> out;
    for (const Json& item : items) {
        // Presence is tested before at(), which throws on a missing key. The amount must be a JSON
        // text: "100" in quotes passes, a bare 100 is refused.
        if (!item.is_object() || !item.contains("payment_type") || !item.contains("money")
            || !item.at("payment_type").is_string() || !item.at("money").is_string())
            return std::nullopt;
        PayItem entry{fromStd(item.at("payment_type").get<std::string>()), fromStd(item.at("money").get<std::string>())};
        bool ok = false;
        const double money = entry.money.trimmed().toDouble(&ok);
        if (!feeCodes().contains(entry.type) || !ok || !std::isfinite(money))
            return std::nullopt;
        out.append(entry);
    }
    return out;
}

// payShow's filters: "isAll=1" lists every payment of the type; otherwise the
// payments of one student in one class and year. A value of "null" (not
// chosen yet) lists nothing.
bool shown(const Json& row, const RecordedRequest& request)
{
    const QString type = request.queryValue(QStringLiteral("type"));
    // An empty type reaches this point only with "isAll=1"; in the other mode namesNothing() has
    // already answered for it.
    const bool anyType = type.isEmpty() || type == QLatin1String("all");
    if (!anyType && field(row, "payment_type") != type)
        return false;
    if (request.queryValue(QStringLiteral("isAll")) == QLatin1String("1"))
        return true;
    return field(row, "year") == request.queryValue(QStringLiteral("year"))
        && field(row, "stud_id") == request.queryValue(QStringLiteral("student"))
        && field(row, "class_id") == request.queryValue(QStringLiteral("class"));
}

// Asked by payShow before any row is tested. With "isAll=1" only the type "null" empties the list,
// and year, student and class are not looked at. Otherwise all four values must be given: a
// request without a type lists nothing, while "type=all" lists every fee of that student, class
// and year.
bool namesNothing(const RecordedRequest& request)
{
    if (request.queryValue(QStringLiteral("isAll")) == QLatin1String("1"))
        return request.queryValue(QStringLiteral("type")) == QLatin1String("null");
    for (const char* key : {"year", "student", "class", "type"}) {
        const QString value = request.queryValue(QString::fromLatin1(key));
        if (value.isEmpty() || value == QLatin1String("null"))
            return true;
    }
    return false;
}

} // namespace admin_pay_route

// All handlers work directly on the stored "payments" and "admin_students" lists, so what one
// changes the others read on the next request. Handlers that write refuse other methods than POST
// before touching anything.
void registerAdminPayRoutes(SchoolServer& server)
{
    using namespace admin_pay_route;
    using routes::requireMethod;
    SampleData& data = server.data();

    // Newest first: new payments are appended, so the stored order reversed.
    server.route(QStringLiteral("API/Admin_kw/Pay/payShow.php"), [&data](const RecordedRequest& request) {
        Json rows = Json::array();
        if (namesNothing(request))
            return json(rows);
        const Json& payments = listNamed(data, "payments");
        const Json& students = listNamed(data, "admin_students");
        for (auto it = payments.rbegin(); it != payments.rend(); ++it) {
            // The object test has to come first, since shown() and answered() read the row by its
            // field names.
            if (it->is_object() && shown(*it, request))
                rows.push_back(answered(*it, students));
        }
        return json(rows);
    });

    server.route(QStringLiteral("API/Admin_kw/Pay/addPay"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const QString studentId = request.formValue(QStringLiteral("student"));
        const QString classId = request.formValue(QStringLiteral("class"));
        const QString year = request.formValue(QStringLiteral("year"));
        const Json* student = findRow(listNamed(data, "admin_students"), "stud_id", studentId);
        if (!student)
            return failure(QStringLiteral(u"الطالب غير موجود"));
        // Both the empty text and the text "null" mean that nothing was chosen.
        if (classId.isEmpty() || classId == QLatin1String("null") || year.isEmpty() || year == QLatin1String("null"))
            return failure(QStringLiteral(u"يرجى اختيار الصف والسنة الدراسية"));
        // The last check before anything is written: every refusal happens above the first append,
        // so a failed request leaves "payments" as it was.
        const std::optional<QList<PayItem>> items = readItems(request.formValue(QStringLiteral("items")));
        if (!items)
            return failure(QStringLiteral(u"بيانات الدفعات غير صالحة"));

        const QString name = field(*student, "stud_name");
        const QString title = classTitle(data, student, classId);
        const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        Json& payments = listNamed(data, "payments");
        // The highest number is read once and counted up in the loop. If it is 1004, a request
        // with two items stores 1005 and 1006.
        qint64 next = highestPayId(payments);
        Json ids = Json::array();
        for (const PayItem& item : *items) {
            // Student name, class title and cost are copied into the payment, so it keeps the
            // values of the day it was recorded even if the class or student record changes later.
            Json row = {{"pay_id", toStd(QString::number(++next))},
                        {"stud_id", toStd(studentId)},
                        {"class_id", toStd(classId)},
                        {"student", toStd(name)},
                        {"title", toStd(title)},
                        {"payment_type", toStd(item.type)},
                        {"money", toStd(item.money)},
                        {"currency", toStd(request.formValue(QStringLiteral("currency")))},
                        {"payment_method", toStd(request.formValue(QStringLiteral("payment_method")))},
                        {"year", toStd(year)},
                        {"date", toStd(date)},
                        {"note", nullptr},
                        {"cost", toStd(costOf(data, classId, item.type))}};
            payments.push_back(row);
            // The payment is appended first so that the sum includes it, and the total is written
            // to back() because the list holds a copy of "row". Two tuition items of "100" and
            // "50" in one request, with nothing paid before, store the totals "100" and "150".
            payments.back()["total_paid_by_student"] = toStd(totalPaid(payments, studentId, item.type, year));
            // The ids are answered as JSON numbers, whereas the stored "pay_id" is text.
            ids.push_back(next);
        }
        return json({{"error", false}, {"msg", toStd(QStringLiteral(u"تم الحفظ بنجاح"))}, {"pay_ids", ids}});
    });

    // "payIds": numbers joined by ","; answered in that order, each once,
    // unknown or malformed ones left out.
    server.route(QStringLiteral("API/Admin_kw/Pay/payCheckMultiple"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const Json& payments = listNamed(data, "payments");
        const Json& students = listNamed(data, "admin_students");
        Json rows = Json::array();
        QStringList seen;
        for (const QString& id : request.formValue(QStringLiteral("payIds")).split(u',')) {
            // Repeats are found by value, so "1001,01001" answers one payment. An empty "payIds"
            // splits into a single empty text, which is refused here, and the answer is an empty
            // array.
            if (!isWholeNumber(id) || seen.contains(QString::number(id.toLongLong())))
                continue;
            seen.append(QString::number(id.toLongLong()));
            for (const Json& row : payments) {
                if (row.is_object() && sameId(row, id)) {
                    rows.push_back(answered(row, students));
                    break;
                }
            }
        }
        return json(rows);
    });

    server.route(QStringLiteral("API/Admin_kw/Pay/payCheck"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const QString id = request.formValue(QStringLiteral("payId"));
        // The answer is a list even for one payment; an unknown or malformed number gives an empty
        // one.
        Json rows = Json::array();
        for (const Json& row : listNamed(data, "payments")) {
            if (row.is_object() && sameId(row, id)) {
                rows.push_back(answered(row, listNamed(data, "admin_students")));
                break;
            }
        }
        return json(rows);
    });

    server.route(QStringLiteral("API/Admin_kw/Pay/Pay_Edit"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const QString id = request.formValue(QStringLiteral("id"));
        // Tested before the search, so a blank amount gets its own message even when the id is
        // unknown.
        if (request.formValue(QStringLiteral("money")).trimmed().isEmpty())
            return failure(QStringLiteral(u"يرجى إدخال المبلغ"));
        // The row must be taken by reference, so that storeSent() below changes the stored payment
        // and not a copy.
        for (Json& row : listNamed(data, "payments")) {
            if (!row.is_object() || !sameId(row, id))
                continue;
            // A field left out of the form keeps its stored value.
            storeSent(row, request, {"money", "currency", "payment_method", "payment_type", "year", "note"});
            return json({{"error", false}, {"msg", toStd(QStringLiteral(u"تم تعديل الدفعة بنجاح"))}});
        }
        return failure(QStringLiteral(u"الدفعة غير موجودة"));
    });

    server.route(QStringLiteral("API/Admin_kw/Pay/Pay_Delete"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const QString id = request.formValue(QStringLiteral("id"));
        Json& payments = listNamed(data, "payments");
        for (auto it = payments.begin(); it != payments.end(); ++it) {
            if (it->is_object() && sameId(*it, id)) {
                // Erasing makes the loop's iterator invalid, so the handler has to return right
                // away instead of going on to the next row.
                payments.erase(it);
                return json({{"error", false}});
            }
        }
        return json({{"error", true}});
    });

    // type "student": the picker rows of one class ("null": none yet);
    // type "studentClass": the class roster, every student without a class.
    server.route(QStringLiteral("API/Admin_kw/Student/GetData.php"), [&data](const RecordedRequest& request) {
        const QString type = request.queryValue(QStringLiteral("type"));
        const QString classId = request.queryValue(QStringLiteral("class"));
        Json rows = Json::array();
        const bool picker = type == QLatin1String("student");
        // Any other type answers an empty list rather than an error.
        if (!picker && type != QLatin1String("studentClass"))
            return json(rows);
        // Only the picker needs a class. The roster goes on without one and then lists all
        // students.
        if (picker && (classId.isEmpty() || classId == QLatin1String("null")))
            return json(rows);
        for (const Json& student : listNamed(data, "admin_students")) {
            if (!student.is_object())
                continue;
            // Asks whether "class" was sent, not whether it has a value: a roster request with
            // "class=" lists only students whose class id is empty.
            if (request.hasQuery(QStringLiteral("class")) && field(student, "class_id") != classId)
                continue;
            Json row = {{"stud_id", toStd(field(student, "stud_id"))}, {"stud_name", toStd(field(student, "stud_name"))}};
            if (picker) {
                // Looked up with the student's own class id, so classTitle() takes the label from
                // the student record first and turns to the class list only if there is none.
                row["title"] = toStd(classTitle(data, &student, field(student, "class_id")));
                row["state"] = toStd(field(student, "state", QStringLiteral("0")));
            }
            rows.push_back(row);
        }
        return json(rows);
    });

    server.route(QStringLiteral("API/Admin_kw/Student/Student_updateState"), [&data](const RecordedRequest& request) {
        if (auto refused = requireMethod(request, {"POST"}))
            return *refused;
        const QString id = request.formValue(QStringLiteral("id"));
        const QString state = request.formValue(QStringLiteral("state"));
        // Nothing but "1" and "0" is stored; other values leave the student unchanged.
        if (state != QLatin1String("1") && state != QLatin1String("0"))
            return json({{"error", true}});
        for (Json& student : listNamed(data, "admin_students")) {
            // An empty id is ruled out so that it cannot match a record whose own "stud_id" is
            // empty.
            if (student.is_object() && !id.isEmpty() && field(student, "stud_id") == id) {
                // The value that answered() adds to this student's payments and GetData shows in
                // the picker.
                student["state"] = toStd(state);
                return json({{"error", false}});
            }
        }
        return json({{"error", true}});
    });
}
