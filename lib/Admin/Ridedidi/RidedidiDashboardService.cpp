/*
 * Reads the dashboard's figures from the server, turns them into typed records and works out the
 * rectangles of the trend chart. fetch sends the request built by query, checks the success flag
 * and passes the JSON to fromJson, which checks the shape of the parts before it converts rows
 * into records. A wrong shape travels upward as an empty optional with a reason text, while a
 * missing or odd single value becomes 0 or an empty text. The chart geometry stands apart: it
 * works only on the numbers given to it and keeps no state.
 */
#include "Admin/Ridedidi/RidedidiDashboardService.h"

#include "Admin/Ridedidi/Template/PlanJsonRules.h"
#include "Services/FailureWords.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dashboard_service {

using plans::Outcome;
using plans::PlanError;
using Result = Outcome<RidedidiDashboardData>;

const QString kPath = QStringLiteral("API/Ridedidi/get_ridedidi_dashboard");
// The largest dashboard answer read, in bytes.
constexpr qint64 kAnswerBytes = 512 * 1024;

// An object of the answer: missing counts as empty; anything else than an
// object fails.
std::optional<DashboardMap> objectOf(const Json& parent, const char* key, QString* why)
{
    const Json* value = json::member(parent, key);
    DashboardMap map;
    if (!value || value->is_null())
        return map;
    // The key goes into the reason because fetch logs that text, and without it the log would not
    // tell which part was wrong.
    if (!value->is_object()) {
        *why = QString::fromLatin1(key) + QStringLiteral(" is not an object");
        return std::nullopt;
    }
    for (auto it = value->begin(); it != value->end(); ++it)
        map.insert(json::fromStd(it.key()), it.value());
    return map;
}

// Adds the key to the reason given by rows, for example "trend: not a list". The target list is
// changed only on success.
bool readRows(const Json& parent, const char* key, QList<DashboardMap>& into, QString* why)
{
    std::optional<QList<DashboardMap>> rows = RidedidiDashboardService::rows(json::member(parent, key), why);
    if (!rows) {
        *why = QString::fromLatin1(key) + QStringLiteral(": ") + *why;
        return false;
    }
    into = std::move(*rows);
    return true;
}

// Works for a type with a static fromMap that takes a DashboardMap. The order of the rows is kept,
// so a ranking arrives as it was sent.
template <class Record>
QList<Record> recordsOf(const QList<DashboardMap>& rows)
{
    QList<Record> records;
    records.reserve(rows.size());
    for (const DashboardMap& row : rows)
        records.append(Record::fromMap(row));
    return records;
}

// The result points into the map, so it holds only while the row lives and is not changed. A
// missing key gives a null pointer, which the value readers take as a missing value.
const Json* at(const DashboardMap& row, const QString& key)
{
    const auto it = row.constFind(key);
    return it == row.cend() ? nullptr : &it.value();
}

} // namespace dashboard_service

// No key is required here: a missing one leaves 0 or an empty text and does not fail the load.
TemplateProgress TemplateProgress::fromMap(const DashboardMap& row)
{
    using S = RidedidiDashboardService;
    TemplateProgress progress;
    progress.plansCount = S::integer(row, QStringLiteral("plans_count"));
    progress.fieldsExpected = S::integer(row, QStringLiteral("fields_expected"));
    progress.fieldsFilled = S::integer(row, QStringLiteral("fields_filled"));
    progress.fieldsEmpty = S::integer(row, QStringLiteral("fields_empty"));
    progress.teachersCount = S::integer(row, QStringLiteral("teachers_count"));
    progress.name = S::text(row, QStringLiteral("name_en"));
    progress.templateType = S::text(row, QStringLiteral("template_type"));
    progress.completionStatus = S::text(row, QStringLiteral("completion_status"));
    progress.deadline = S::text(row, QStringLiteral("deadline"));
    // Taken as sent, not worked out from the filled and expected counts, so the two can differ by
    // the server's rounding.
    progress.fillPercent = S::real(row, QStringLiteral("fill_percent"));
    return progress;
}

StaffActivity StaffActivity::fromMap(const DashboardMap& row)
{
    using S = RidedidiDashboardService;
    StaffActivity activity;
    activity.name = S::text(row, QStringLiteral("name"));
    activity.fieldsFilled = S::integer(row, QStringLiteral("fields_filled"));
    activity.plansTouched = S::integer(row, QStringLiteral("plans_touched"));
    activity.lastActivity = S::text(row, QStringLiteral("last_activity"));
    return activity;
}

// Works in two steps: the objects first, then the lists. The text in why is written only when the
// result is none.
std::optional<RidedidiDashboardData> RidedidiDashboardData::fromJson(const Json& answer, QString* why)
{
    using namespace dashboard_service;
    QString reason;
    RidedidiDashboardData data;
    // All four parts are read before the check, so when several are wrong the reason names the
    // last of them. With a bad overview and a bad staff it says "staff is not an object".
    std::optional<DashboardMap> overview = objectOf(answer, "overview", &reason);
    std::optional<DashboardMap> fields = objectOf(answer, "fields", &reason);
    std::optional<DashboardMap> notes = objectOf(answer, "notes", &reason);
    std::optional<DashboardMap> staff = objectOf(answer, "staff", &reason);
    if (!overview || !fields || !notes || !staff) {
        *why = reason;
        return std::nullopt;
    }
    // The types sit inside the overview object. Without an overview the result is a present but
    // empty map; a bare nullopt would count as a failure in the check below.
    const Json* overviewJson = json::member(answer, "overview");
    std::optional<DashboardMap> byType =
        overviewJson ? objectOf(*overviewJson, "by_type", &reason) : std::optional<DashboardMap>(DashboardMap());
    if (!byType) {
        *why = reason;
        return std::nullopt;
    }
    data.overview = std::move(*overview);
    data.byType = std::move(*byType);
    data.fields = std::move(*fields);
    data.notes = std::move(*notes);
    data.staff = std::move(*staff);

    // The empty object takes the place of missing notes or staff, so their lists are looked up in
    // the same way and come out empty instead of failing the load.
    const Json* notesJson = json::member(answer, "notes");
    const Json* staffJson = json::member(answer, "staff");
    const Json empty = Json::object();
    QList<DashboardMap> top;
    QList<DashboardMap> bottom;
    QList<DashboardMap> templates;
    QList<DashboardMap> overdue;
    // The chain stops at the first bad list, so the reason belongs to that one. Lists already
    // stored in data are dropped with it on failure.
    const bool read = readRows(notesJson ? *notesJson : empty, "recent", data.recentNotes, &reason)
        && readRows(staffJson ? *staffJson : empty, "top", top, &reason)
        && readRows(staffJson ? *staffJson : empty, "bottom", bottom, &reason)
        && readRows(answer, "trend", data.trend, &reason) && readRows(answer, "by_class", data.byClass, &reason)
        && readRows(answer, "recent_activity", data.recentActivity, &reason)
        && readRows(answer, "templates", templates, &reason) && readRows(answer, "overdue", overdue, &reason);
    if (!read) {
        *why = reason;
        return std::nullopt;
    }
    data.top = recordsOf<StaffActivity>(top);
    data.bottom = recordsOf<StaffActivity>(bottom);
    data.templates = recordsOf<TemplateProgress>(templates);
    data.overdue = recordsOf<TemplateProgress>(overdue);
    data.generatedAt = RidedidiDashboardService::text(json::member(answer, "generated_at"));
    return data;
}

QString RidedidiDashboardService::text(const Json* value)
{
    return value && !value->is_null() ? json::textOf(*value) : QString();
}

int RidedidiDashboardService::integer(const Json* value)
{
    // Treats a JSON null like a missing value, so both end up as the text "0" below.
    if (value && value->is_null())
        value = nullptr;
    if (value && value->is_number_integer()) {
        const qint64 whole = value->get<qint64>();
        // A whole number outside the int range becomes 0 instead of being cut to a wrong value:
        // 3000000000 is above 2147483647 and gives 0.
        if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())
            return int(whole);
        return 0;
    }
    const QString printed = value ? json::textOf(*value) : QStringLiteral("0");
    return plan_json::parseDecimal(printed.trimmed()).value_or(0);
}

double RidedidiDashboardService::real(const Json* value)
{
    if (value && value->is_null())
        value = nullptr;
    // Whole JSON numbers take this path too, so 40 becomes 40.0.
    if (value && value->is_number())
        return value->get<double>();
    const QString printed = value ? json::textOf(*value) : QStringLiteral("0");
    bool ok = false;
    const double number = printed.trimmed().toDouble(&ok);
    // Texts such as "nan" or "inf" would poison the ring and the rounding.
    return ok && std::isfinite(number) ? number : 0;
}

// One element that is not an object fails the whole list; it is not skipped, so a short list never
// hides a malformed answer.
std::optional<QList<DashboardMap>> RidedidiDashboardService::rows(const Json* value, QString* why)
{
    QList<DashboardMap> list;
    if (!value || value->is_null())
        return list;
    if (!value->is_array()) {
        *why = QStringLiteral("not a list");
        return std::nullopt;
    }
    for (const Json& element : *value) {
        if (!element.is_object()) {
            *why = QStringLiteral("an element is not an object");
            return std::nullopt;
        }
        DashboardMap row;
        for (auto it = element.begin(); it != element.end(); ++it)
            row.insert(json::fromStd(it.key()), it.value());
        list.append(std::move(row));
    }
    return list;
}

QString RidedidiDashboardService::text(const DashboardMap& row, const QString& key)
{
    return text(dashboard_service::at(row, key));
}

int RidedidiDashboardService::integer(const DashboardMap& row, const QString& key)
{
    return integer(dashboard_service::at(row, key));
}

double RidedidiDashboardService::real(const DashboardMap& row, const QString& key)
{
    return real(dashboard_service::at(row, key));
}

// Builds only digits, dashes and fixed names, so nothing needs percent encoding. A start of 1
// March 2025 with 30 days gives "date_from=2025-03-01&trend_days=30".
QString RidedidiDashboardService::query(std::optional<QDate> from, int trendDays)
{
    QString text;
    if (from)
        text = QStringLiteral("date_from=") + from->toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('&');
    return text + QStringLiteral("trend_days=") + QString::number(trendDays);
}

// The handler ends in one of four ways: a failed read, a refusal, an unreadable answer or the
// data. Each path calls done once and then leaves.
void RidedidiDashboardService::fetch(std::optional<QDate> from, int trendDays, QObject* context, Done done)
{
    using namespace dashboard_service;
    const QString url = net::apiAddress(kPath) + QLatin1Char('?') + query(from, trendDays);
    const QString method = QStringLiteral("GET");
    net::ReadRequest request;
    request.url = url;
    request.shape = net::Shape::Object;
    request.cached = false;
    // Figures and a few short lists: an answer past this is not one.
    request.maxBytes = kAnswerBytes;
    // The handler runs after fetch may have returned, so it holds its own url and method for the
    // log and takes over done.
    net::read(context, std::move(request), [url, method, done = std::move(done)](net::ReadAnswer& read) {
        if (read.failed()) {
            done(Result::failure(plan_requests::errorOf(read)));
            return;
        }
        const Json* answer = &read.value;
        // A read that went through can still carry a refusal in its body. The flag is checked
        // before the shape, since a refusal need not contain the dashboard's parts.
        if (!plan_json::trueOnly(json::member(*answer, "success"))) {
            net::logFailure(method, url, 200, QStringLiteral("refused"));
            const Json* message = json::member(*answer, "message");
            // The server's own message is shown when there is one; otherwise a fixed text stands
            // in.
            done(Result::failure({PlanError::Kind::Refused, message && !message->is_null()
                                                               ? plan_json::printed(*message)
                                                               : QStringLiteral("تعذر جلب إحصائيات الخطط")}));
            return;
        }
        QString why;
        std::optional<RidedidiDashboardData> data = RidedidiDashboardData::fromJson(*answer, &why);
        if (!data) {
            // The exact reason goes to the log only; the user gets the general text for unreadable
            // answers.
            net::logFailure(method, url, 200, why);
            done(Result::failure({PlanError::Kind::Unreadable, failure_words::unreadableText()}));
            return;
        }
        done(Result::success(std::move(*data)));
    });
}

// Example: the values 2 and 4 on an area of 200 by 98 give baseY 80, max 4 and slots of 100. The
// first bar starts at 15 and is 70 wide and 40 high, with its top at 40; the second starts at 115
// and is 80 high, with its top at 0.
BarsGeometry RidedidiDashboardService::barsGeometry(const QList<int>& values, const QString& firstDate,
                                                    const QString& lastDate, QSizeF size)
{
    BarsGeometry geometry;
    geometry.baseY = size.height() - kLabelRoom;
    geometry.labelTop = size.height() - kLabelOffset;
    // The maximum starts at 1, so a list of zeros gives flat bars and no division by zero below.
    for (int value : values)
        geometry.max = std::max(geometry.max, value);
    geometry.firstLabel = firstDate;
    geometry.lastLabel = lastDate + QStringLiteral("  (الأقصى ") + QString::number(geometry.max) + QLatin1Char(')');
    // Leaves before the division by the count, but after the labels and the base line are set, so
    // an empty chart still has both.
    if (values.isEmpty())
        return geometry;
    const qreal slot = size.width() / qreal(values.size());
    for (int i = 0; i < values.size(); ++i) {
        const qreal left = i * slot + 0.15 * slot;
        // The multiplication by baseY comes first and makes the sum floating point. Dividing the
        // two ints first would cut 2 / 4 to 0.
        const qreal height = values.at(i) * geometry.baseY / geometry.max;
        geometry.bars.append(QRectF(left, geometry.baseY - height, 0.7 * slot, height));
    }
    return geometry;
}
