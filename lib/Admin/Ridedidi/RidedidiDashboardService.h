#pragma once
// The lesson-plan progress dashboard's one read: everything the dashboard
// shows comes computed from "get_ridedidi_dashboard" for a period; the app
// only reads, rounds and lays out the numbers. The readers below are lenient
// about numbers sent as texts and strict about the shape of the answer: a
// present object or list of the wrong form fails the whole load. A JSON null
// reads as a missing value everywhere.

#include "Admin/Ridedidi/Template/AdminTemplateController.h"
#include "Services/Network/Json.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QObject;

// One object of the answer, keys as sent.
using DashboardMap = QMap<QString, Json>;

// One template's progress.
struct TemplateProgress {
    int plansCount = 0;
    int fieldsExpected = 0;
    int fieldsFilled = 0;
    int fieldsEmpty = 0;
    int teachersCount = 0;
    QString name;
    QString templateType;
    QString completionStatus;
    QString deadline;
    double fillPercent = 0;

    static TemplateProgress fromMap(const DashboardMap& row);
};

// One staff member's activity in the period.
struct StaffActivity {
    QString name;
    int fieldsFilled = 0;
    int plansTouched = 0;
    QString lastActivity; // a date text, shown as it comes

    static StaffActivity fromMap(const DashboardMap& row);
};

// The whole answer, built once and never changed.
struct RidedidiDashboardData {
    DashboardMap overview;
    DashboardMap byType;
    DashboardMap fields;
    DashboardMap notes;
    DashboardMap staff;
    QList<DashboardMap> trend;
    QList<DashboardMap> byClass;
    QList<DashboardMap> recentActivity;
    QList<DashboardMap> recentNotes;
    QList<StaffActivity> top;
    QList<StaffActivity> bottom;
    QList<TemplateProgress> templates;
    QList<TemplateProgress> overdue;
    QString generatedAt;

    // none (with why) when a part has the wrong form.
    static std::optional<RidedidiDashboardData> fromJson(const Json& answer, QString* why);
};

// Where the trend chart draws its bars and its two labels.
struct BarsGeometry {
    QList<QRectF> bars;      // one per value, in order
    int max = 1;             // the largest value, at least 1
    qreal baseY = 0;         // the bars' common bottom
    qreal labelTop = 0;      // the labels' top
    QString firstLabel;      // starts at x = 0
    QString lastLabel;       // ends at x = width
};

class RidedidiDashboardService {
public:
    static constexpr qreal kLabelRoom = 18;  // under the bars
    static constexpr qreal kLabelOffset = 12; // labels' top above the foot

    using Done = std::function<void(const plans::Outcome<RidedidiDashboardData>& result)>;

    // from: the period's first day (none: no limit). done never runs once
    // context is gone.
    static void fetch(std::optional<QDate> from, int trendDays, QObject* context, Done done);
    // The query as sent: "date_from=yyyy-MM-dd&trend_days=n", without
    // "date_from" when there is no start date.
    static QString query(std::optional<QDate> from, int trendDays);

    // The value readers; a null pointer and a JSON null are a missing value.
    // Text form; missing: "".
    static QString text(const Json* value);
    // A JSON integer as is; anything else its text (missing: "0") read as a
    // whole number, 0 when it is not one (2.5 and "2.0" included).
    static int integer(const Json* value);
    // A JSON number as is; anything else its text (missing: "0") read as a
    // real number, 0 when it is not one.
    static double real(const Json* value);
    // Missing: no rows; otherwise a list of objects, else none (with why).
    static std::optional<QList<DashboardMap>> rows(const Json* value, QString* why);

    // The same over one key of a map.
    static QString text(const DashboardMap& row, const QString& key);
    static int integer(const DashboardMap& row, const QString& key);
    static double real(const DashboardMap& row, const QString& key);

    // The trend chart on an area of size: slot w = width / n; bar i from
    // i·w + 0.15·w, 0.7·w wide, standing on height − 18, value·(height − 18)/max
    // high; labels' top at height − 12.
    static BarsGeometry barsGeometry(const QList<int>& values, const QString& firstDate, const QString& lastDate,
                                     QSizeF size);
};
