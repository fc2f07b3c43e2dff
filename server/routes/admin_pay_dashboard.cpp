// The season's payment figures per class, computed from the kept payments:
// per class its students, required and paid amounts and one summary per fee
// type. The answer mixes the value forms the real server sends (texts and
// numbers, every "is_fully_paid" form) and ends with classes the payments do
// not cover: one "KG" class with nothing required and no "types", and one
// without a title whose creation date does not read as a date.

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <QMap>
#include <QSet>

namespace admin_pay_dashboard_route {

using routes::field;
using routes::json;
using routes::toStd;

// A student enters paidBy with the first row for the type, even when its money reads as 0, and
// stays absent when no row names the type.
struct TypeFigures {
    double cost = 0;
    QMap<QString, double> paidBy;  // student → amount paid for the type
};

// The students belong to the class as a whole, because each fee type is measured against all of
// them: one who paid only for books still counts as owing tuition once the class has a tuition
// entry.
struct ClassFigures {
    QString id;
    QString title;
    QStringList students;
    QMap<QString, TypeFigures> types;
};

double amount(const Json& row, const char* key)
{
    bool ok = false;
    const double value = field(row, key, QString()).toDouble(&ok);
    return ok ? value : 0.0;
}

// The fully-paid flag in the form of the n-th type, as the server varies it.
Json fullyPaidForm(bool fullyPaid, int n)
{
    if (fullyPaid) {
        switch (n % 3) {
        case 0: return true;
        case 1: return 1;
        default: return "1";
        }
    }
    switch (n % 3) {
    case 0: return false;
    case 1: return "0";
    // Null tells dashboard() to omit the key. With n = 5 a paid type gives "1" and an unpaid one
    // no key.
    default: return Json();  // left out below
    }
}

// Works in two passes, grouping the rows by class and fee type before building the answer, since
// the required amounts need the final student count and the highest cost.
Json dashboard(const Json& payments)
{
    QList<ClassFigures> classes;
    for (const Json& row : payments) {
        if (!row.is_object())
            continue;
        const QString classId = field(row, "class_id", QString());
        auto found = std::find_if(classes.begin(), classes.end(), [&](const ClassFigures& c) { return c.id == classId; });
        if (found == classes.end()) {
            classes.append(ClassFigures{classId, field(row, "title", QString()), {}, {}});
            // append may move the list's storage and invalidate the earlier iterator, so it is
            // taken again from the new end.
            found = classes.end() - 1;
        }
        const QString student = field(row, "stud_id", QString());
        if (!found->students.contains(student))
            found->students.append(student);
        TypeFigures& type = found->types[field(row, "payment_type", QString())];
        // Rows of one type may name different costs; the highest holds for the whole class, so 100
        // and 150 give 150.
        type.cost = qMax(type.cost, amount(row, "cost"));
        // Part payments add up per student: 100 and 50 towards a cost of 150 make the type paid.
        type.paidBy[student] += amount(row, "money");
    }

    // Only these types are reported. Rows of another type still add their student to the class
    // count and so can raise the required amounts.
    static const char* const codes[] = {"tuition", "clothes", "exam", "books"};
    static const char* const dates[] = {"2024-09-01 10:00:00", "2025-01-15T08:30:00", "2023-10-05"};
    Json answer = Json::array();
    int typeNumber = 0;
    for (qsizetype c = 0; c < classes.size(); ++c) {
        const ClassFigures& figures = classes.at(c);
        const qint64 studentCount = figures.students.size();
        double required = 0;
        double paid = 0;
        Json types = Json::object();
        for (const char* code : codes) {
            const auto type = figures.types.constFind(QString::fromLatin1(code));
            if (type == figures.types.cend())
                continue;
            qint64 paidStudents = 0;
            double typePaid = 0;
            for (double value : type->paidBy) {
                typePaid += value;
                // Only students with a row for the type are visited, so one without any stays
                // unpaid even at a cost of 0.
                if (value >= type->cost)
                    ++paidStudents;
            }
            // With a cost of 150000 and three students, two paid in full and one with 500 paid,
            // 450000 is required and 300500 paid.
            const double typeRequired = type->cost * double(studentCount);
            required += typeRequired;
            paid += typePaid;
            // The 'f' format keeps large amounts out of exponent notation, which QString::number
            // would by default use for 4500000.
            Json summary = {{"total_students", studentCount},
                            {"paid_students", QString::number(paidStudents).toStdString()},
                            {"unpaid_students", studentCount - paidStudents},
                            {"cost", QString::number(type->cost, 'f', 0).toStdString()},
                            {"total_paid_amount", typePaid},
                            {"total_required_amount", QString::number(typeRequired, 'f', 2).toStdString()}};
            const Json flag = fullyPaidForm(paidStudents == studentCount, typeNumber++);
            if (!flag.is_null())
                summary["is_fully_paid"] = flag;
            types[code] = summary;
        }
        answer.push_back({{"id", toStd(figures.id)},
                          {"title", toStd(figures.title)},
                          {"total_students", QString::number(studentCount).toStdString()},
                          {"total_required_amount", QString::number(required, 'f', 2).toStdString()},
                          {"total_paid_amount", paid},
                          {"createdate", dates[c % 3]},
                          {"types", types}});
    }
    answer.push_back({{"id", "91"},
                      {"title", "KG1"},
                      {"total_students", "12"},
                      {"total_required_amount", "0"},
                      {"total_paid_amount", 0},
                      {"createdate", "2025-09-01 08:00:00"}});
    // The totals agree with the tuition summary: 3 students at 150000 make 450000. The transport
    // summary carries no amounts.
    answer.push_back({{"id", "92"},
                      {"total_students", 3},
                      {"total_required_amount", "450000"},
                      {"total_paid_amount", "300000.5"},
                      {"createdate", "garbage"},
                      {"types", {{"tuition", {{"total_students", 3}, {"paid_students", 2}, {"unpaid_students", 1},
                                              {"cost", 150000}, {"total_paid_amount", "300000.5"},
                                              {"total_required_amount", 450000}, {"is_fully_paid", "yes"}}},
                                 {"transport", {{"total_students", 3}, {"is_fully_paid", true}}}}}});
    return answer;
}

} // namespace admin_pay_dashboard_route

void registerAdminPayDashboardRoutes(SchoolServer& server)
{
    SampleData& data = server.data();
    server.route(QStringLiteral("API/Admin_kw/Pay/payDashboard.php"), [&data](const RecordedRequest&) {
        const Json& payments = data.value("payments");
        // Payments that are not an array count as empty, which leaves just the two fixed classes
        // in the answer.
        return admin_pay_dashboard_route::json(
            admin_pay_dashboard_route::dashboard(payments.is_array() ? payments : Json::array()));
    });
}
