#pragma once
// The administration dashboard's statistics, for today or for all time. Every
// counter is a text exactly as the server's value prints, "0" at first.

#include "Providers/CachedRead.h"
#include "Providers/ChangeNotifier.h"
#include "Services/Network/Json.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QList>
#include <QPointer>

// field, answer key, key inside it; in declaration order.
#define VELMORA_DASHBOARD_COUNTERS(X) \
    X(totalStudent, "Student", "total") \
    X(totalStaff, "Staff", "total") \
    X(totalClasses, "Classes", "total") \
    X(totalActivities, "Activities", "total") \
    X(totalDegree, "Degree", "total") \
    X(totalReport, "Report", "total") \
    X(totalUnit, "Unit", "total") \
    X(totalAds, "Ads", "total") \
    X(totalStudentLogin, "Student_Login", "total") \
    X(totalVideo, "Video", "total") \
    X(totalImage, "Image", "total") \
    X(totalBook, "Book", "total") \
    X(totalNews, "News", "total") \
    X(totalEvent, "Event", "total") \
    X(storageTotal, "Storage", "total") \
    X(storageUsed, "Storage", "used") \
    X(storageFree, "Storage", "free") \
    X(totalUsersActiveToday, "usersActiveToday", "total") \
    X(totalContact, "Contact", "total") \
    X(totalNotifi, "notifi_total", "total") \
    X(totalNotifiToday, "notifi_today", "total") \
    X(totalVersionTrue, "versionTrue", "total") \
    X(totalVersionFalse, "versionFalse", "total") \
    X(totalLogin, "login", "total")

class Admin_Dashboard_Provider : public ChangeNotifier {
    Q_OBJECT
public:
    enum class Counter {
#define VELMORA_COUNTER_ENUM(field, key, sub) field,
        VELMORA_DASHBOARD_COUNTERS(VELMORA_COUNTER_ENUM)
#undef VELMORA_COUNTER_ENUM
        Count
    };
    struct CounterSource {
        const char* field;
        const char* key;
        const char* sub;
    };
    static const QList<CounterSource>& counterSources();

    explicit Admin_Dashboard_Provider(QObject* parent = nullptr);

#define VELMORA_COUNTER_GETTER(field, key, sub) \
    const QString& field() const { return m_values.at(int(Counter::field)); }
    VELMORA_DASHBOARD_COUNTERS(VELMORA_COUNTER_GETTER)
#undef VELMORA_COUNTER_GETTER
    const QString& value(Counter counter) const { return m_values.at(int(counter)); }

    // "today" at first, or "all".
    const QString& type() const { return m_type; }
    bool isLoading() const { return m_isLoading; }
    // Whether a complete answer has arrived in this run.
    bool hasAnswer() const { return m_hasAnswer; }
    // Why the last read gave no figures (in the user's words): a failure
    // with nothing cached, or an answer lacking a counter. Empty once a
    // complete answer has come since. The flags above stay as they are.
    const QString& failure() const { return m_failure; }

    QString address() const;

    // Reads the totals for type(); when the read cannot start (no server
    // address), tries again after 3 s.
    void GetAllTotal();
    // Switches between "today" and "all" and reads again, without notifying.
    void changeType();

signals:
    // The read failed with nothing cached or its answer lacked a counter;
    // emitted before the listeners are notified.
    void loadFailed(const QString& message);

private:
    void onAnswer(const Json& value);
    void onFailure(const QString& message);

    QList<QString> m_values;
    QString m_type = QStringLiteral("today");
    bool m_isLoading = true;
    bool m_hasAnswer = false;
    QString m_failure;
    QPointer<FetchStream> m_read;
    providers::StartRetry m_startRetry;
};
