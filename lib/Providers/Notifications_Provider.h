#pragma once
// The signed-in student's notifications outside the notification screen's own
// list: the unread counts of the main shell's badges (active student and the
// second and third stored students), the unread social count, and the
// notification list of the explore page and the notification screen (the
// model's rows). The notification type ("school" or "social") is an argument
// of every call.

#include "Providers/JsonListModel.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QPointer>

#include <optional>

class Notifications_Provider : public JsonListModel {
    Q_OBJECT
public:
    explicit Notifications_Provider(QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    // The explore page sets it before it reloads the list.
    void setLoading(bool loading) { m_isLoading = loading; }

    int totalNotifiSocial() const { return m_totalNotifiSocial; }
    int totalNotifiSchool() const { return m_totalNotifiSchool; }
    int totalNotifiSchool2() const { return m_totalNotifiSchool2; }
    int totalNotifiSchool3() const { return m_totalNotifiSchool3; }

    static QString countAddress(const QString& userId, const QString& type);
    static QString listAddress(const QString& type);

    // The unread counts of every stored student (one request per slot). The
    // counts are a signed-in student's only: for anyone else nothing is
    // asked, the counts drop to 0 and the listeners are told.
    void GetTotalNotifi_School(const QString& type = QStringLiteral("school"));
    // The active student's unread count into totalNotifiSocial (same rule).
    void GetTotalNotifi_Social(const QString& type = QStringLiteral("social"));
    // The active user's notification list. A failed read or an answer that
    // is not a list marks the load failed (rows held stay); a fresh list
    // from the server emits listRead.
    void Notifications_Show_Data(const QString& type = QStringLiteral("school"));

    // Log-out and the reset of the application: the list empties, nobody is
    // told; the counts stay.
    void clearNotifications();

    // A count answer's "total": the decimal text of a whole number, or the
    // text "null" for 0; anything else (a JSON number or null included) is
    // no count.
    static std::optional<int> totalOf(const Json& answer);

signals:
    // The server's own list arrived (not only the cached one): what the
    // screen shows is what the server holds now.
    void listRead();

private:
    // True when a student is signed in; otherwise clears the counts.
    bool clearCountsUnlessStudent();
    void readCount(QPointer<FetchStream>& slot, const QString& userId, const QString& type, int* target);

    bool m_isLoading = true;
    int m_totalNotifiSocial = 0;
    int m_totalNotifiSchool = 0;
    int m_totalNotifiSchool2 = 0;
    int m_totalNotifiSchool3 = 0;
    QPointer<FetchStream> m_listRead;
    QPointer<FetchStream> m_schoolRead;
    QPointer<FetchStream> m_school2Read;
    QPointer<FetchStream> m_school3Read;
    QPointer<FetchStream> m_socialRead;
};
